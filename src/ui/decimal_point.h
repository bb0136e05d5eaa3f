#pragma once
// Typed numbers: the decimal key of a German or Russian keypad types a comma,
// which number entry reads as the decimal point ("1,5" is 1.5, never 15).
// Files keep the point whatever the locale.
#include <QString>

inline QString withDecimalPoint(const QString& typed)
{
    QString s = typed;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

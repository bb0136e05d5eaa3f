#include "model/hw_types.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

bool sameFloatValue(double a, double b)
{
    if (a == b)
        return true;
    const double mag = std::max(std::fabs(a), std::fabs(b));
    const double eps = std::max(mag * 1.25e-6, 6.25e-37);
    return std::fabs(a - b) <= eps;
}

TRectF TRectF::Normalized() const
{
    return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
}

TRectF TRectF::United(const TRectF& o) const
{
    return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right), std::max(Bottom, o.Bottom)};
}

bool TRectF::IntersectsWith(const TRectF& o) const
{
    return Left <= o.Right && o.Left <= Right && Top <= o.Bottom && o.Top <= Bottom;
}

QString strokeDashName(TStrokeDash d)
{
    switch (d) {
    case TStrokeDash::Solid: return QStringLiteral("Solid");
    case TStrokeDash::Dash: return QStringLiteral("Dash");
    case TStrokeDash::Dot: return QStringLiteral("Dot");
    case TStrokeDash::DashDot: return QStringLiteral("DashDot");
    case TStrokeDash::DashDotDot: return QStringLiteral("DashDotDot");
    case TStrokeDash::Custom: return QStringLiteral("Custom");
    }
    return QStringLiteral("Solid");
}

bool strokeDashFromName(const QString& name, TStrokeDash& out)
{
    static const TStrokeDash all[] = {TStrokeDash::Solid, TStrokeDash::Dash, TStrokeDash::Dot,
                                      TStrokeDash::DashDot, TStrokeDash::DashDotDot, TStrokeDash::Custom};
    for (TStrokeDash d : all) {
        if (strokeDashName(d).compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            out = d;
            return true;
        }
    }
    return false;
}

TGUID newGuid()
{
    return QUuid::createUuid();
}

QString guidToString(const TGUID& g)
{
    return g.toString(QUuid::WithBraces).toUpper();
}

bool guidFromString(const QString& s, TGUID& out)
{
    static const QRegularExpression re(
        QStringLiteral("^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$"));
    const QString t = s.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    if (t.startsWith(QLatin1Char('{')) != t.endsWith(QLatin1Char('}')))
        return false;
    QString withBraces = t.startsWith(QLatin1Char('{')) ? t : QLatin1Char('{') + t + QLatin1Char('}');
    out = QUuid::fromString(withBraces);
    return true;
}

QString userDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("hidewright_cad"));
}

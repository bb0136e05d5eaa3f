#include "editing/font_names.h"

#include <QFontDatabase>
#include <QSet>

#include <algorithm>

QStringList cleanFontFamilies(const QStringList& families)
{
    QStringList names;
    QSet<QString> seen;
    for (QString family : families) {
        const qsizetype foundry = family.indexOf(QStringLiteral(" ["));
        if (foundry > 0 && family.endsWith(QLatin1Char(']')))
            family.truncate(foundry);
        if (family.isEmpty() || family.startsWith(QLatin1Char('@')) || seen.contains(family))
            continue;
        seen.insert(family);
        names << family;
    }
    // Stable: names that differ only in case keep the database's order.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QStringList systemFontFamilies()
{
    // The font database adds fontconfig's generic names as families of their
    // own; they are stand-ins chosen per machine, not installed fonts, and a
    // text set in one would look different elsewhere.
    static const QStringList generic{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"),
                                     QStringLiteral("Serif")};
    QStringList families = QFontDatabase::families();
    families.removeIf([](const QString& f) { return generic.contains(f); });
    return cleanFontFamilies(families);
}

QStringList fontNamesFromLines(const QString& text)
{
    QStringList names;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QStringList fontPreviewSample(const QString& langId)
{
    QStringList lines{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
                      QStringLiteral("0123456789 3.14 3,14"), QStringLiteral("-+*/;@!\"#$%&'(){}[]<>?_\\=~|^")};
    if (langId == QLatin1String("ja"))
        lines << QStringLiteral("これは日本語です。あいうえおかきくけこ。");
    return lines;
}

/*
 * parseBladeText turns typed text into numbers, bladeCountsFrom turns such numbers into a list
 * without repeats, and bladeCountsText writes a group's list out again. remakeHole redraws one
 * hole from an iron, and rebuildHoleOutlines runs it over a whole document. None of them opens a
 * window: errors come back as return values.
 */
#include "stitching/iron_group_editing.h"

#include "model/hw_path.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/hole_chains.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

TBladeTextError parseBladeText(const QString& text, std::vector<int>& counts)
{
    counts.clear();
    static const QRegularExpression separators(QStringLiteral("[ ,]"));
    // Empty parts are kept so that they fail below: "2, 4" splits into "2", "" and "4" and ends as
    // Format.
    const QStringList parts = text.split(separators, Qt::KeepEmptyParts);
    std::vector<int> read;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok)
            return TBladeTextError::Format;
        if (n <= 0)
            return TBladeTextError::NotPositive;
        read.push_back(n);
    }
    // The caller's list is filled after every part has passed, so an error leaves it empty.
    counts = std::move(read);
    return TBladeTextError::None;
}

std::vector<int> bladeCountsFrom(const std::vector<int>& typed)
{
    // Typed 4 2 4 1 gives 1 4 2.
    std::vector<int> out{1};
    for (int n : typed)
        if (std::find(out.begin(), out.end(), n) == out.end())
            out.push_back(n);
    return out;
}

QString bladeCountsText(const TPrickingIronGroup& group)
{
    QStringList parts;
    for (int n : group.AvailableBlades())
        parts << QString::number(n);
    return parts.join(QLatin1Char(' '));
}

bool remakeHole(THW_Path& hole, TPrickingIron* iron, bool inverted)
{
    TPrickingIron* use = iron ? iron : hole.PrickingIron();
    if (!use)
        return false;
    // The stored rotation is the direction alone: the iron adds its blade angle.
    hole.createStichPath(hole.StoredCenter(), inverted, use, hole.Rotation(), 0.0f);
    return true;
}

int rebuildHoleOutlines(TShapeList& doc)
{
    int n = 0;
    for (THW_Path* s : doc.shapes())
        if (isStitchingHole(s) && remakeHole(*s, nullptr, s->StitchInversed()))
            ++n;
    return n;
}

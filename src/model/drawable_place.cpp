/*
 * Judges a pattern by the four moved edges of its box, added in double; a NaN, an infinity or an
 * edge at exactly 131072 fails, and drawablePlacement then returns the fallback.
 */
#include "model/drawable_place.h"

#include <algorithm>
#include <cmath>

bool keepsDetailAt(const TRectF& box, const TPointF& offset)
{
    const double edges[] = {double(box.Left) + double(offset.x), double(box.Right) + double(offset.x),
                            double(box.Top) + double(offset.y), double(box.Bottom) + double(offset.y)};
    return std::all_of(std::begin(edges), std::end(edges),
                       [](double v) { return std::isfinite(v) && std::fabs(v) < kDetailedCoordinate; });
}

TPointF drawablePlacement(const TRectF& box, const TPointF& wanted, const TPointF& fallback)
{
    return keepsDetailAt(box, wanted) ? wanted : fallback;
}

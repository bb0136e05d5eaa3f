// Outline segments, the point-on-outline test and lengths along the outline.
#include "model/hw_path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kMeasureFlatness = 0.25;

TPathData flattenedCopy(const TPathData& data)
{
    TPathData tmp = data;
    tmp.Flatten(kMeasureFlatness);
    return tmp;
}

// The segments of the outline that are measured (closing segments are not
// part of it), as their start and end in order, the curves flattened first.
template <class F>
void forEachMeasuredSegment(const TPathData& data, F&& f)
{
    // An outline without curves is walked as it is: flattening would only
    // copy its points.
    const std::vector<TPathPoint>& own = data.Points();
    const bool curved = std::any_of(own.begin(), own.end(),
                                    [](const TPathPoint& p) { return p.Kind == TPathPointKind::CurveTo; });
    TPathData flat;
    if (curved)
        flat = flattenedCopy(data);
    TPointF prev;
    for (const TPathPoint& p : curved ? flat.Points() : own) {
        if (p.Kind == TPathPointKind::MoveTo) {
            prev = p.Point;
        } else if (p.Kind == TPathPointKind::LineTo) {
            f(prev, p.Point);
            prev = p.Point;
        }
    }
}

float segmentLength(const TRectF& s)
{
    return calcDistance(s.TopLeft(), s.BottomRight());
}

void checkDirection(int direction)
{
    if (direction != 1 && direction != -1)
        throw std::invalid_argument("direction must be +1 or -1");
}

// Index of the first segment of non-zero length holding the point, or -1.
int segmentHolding(const std::vector<TRectF>& segments, const TPointF& rp)
{
    for (size_t i = 0; i < segments.size(); ++i) {
        const TPointF a = segments[i].TopLeft();
        const TPointF b = segments[i].BottomRight();
        if (a == b)
            continue;
        if (isPointOnSegment(a, b, rp, 0.01f))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

std::vector<TRectF> THW_Path::getIntervals(bool DoReverse) const
{
    std::vector<TRectF> segments;
    segments.reserve(static_cast<size_t>(FData.Count()));
    forEachMeasuredSegment(FData, [&](const TPointF& a, const TPointF& b) { segments.emplace_back(a, b); });
    if (DoReverse) {
        std::vector<TRectF> reversed;
        reversed.reserve(segments.size());
        for (auto it = segments.rbegin(); it != segments.rend(); ++it)
            reversed.emplace_back(it->BottomRight(), it->TopLeft());
        return reversed;
    }
    return segments;
}

bool THW_Path::isOnPath(TPointF rp, int& intervalIdx, float /*Threshold*/) const
{
    const int i = segmentHolding(getIntervals(false), rp);
    if (i < 0)
        return false;
    intervalIdx = i;
    return true;
}

double THW_Path::calcTotalLength() const
{
    // Summed in double: an outline of many short segments would otherwise
    // read long or short by the rounding of every addition.
    double total = 0.0;
    forEachMeasuredSegment(FData, [&](const TPointF& a, const TPointF& b) { total += segmentLength(TRectF(a, b)); });
    return total;
}

float THW_Path::calcLengthBetween(int fromIndex, int toIndex, int direction) const
{
    checkDirection(direction);
    // A walk against the order of the indexes cannot reach its target on an
    // open outline; only an ellipse's outline is a loop.
    const bool loop = FKind == THW_ShapeKind::Ellipse;
    if (!loop && ((fromIndex < toIndex && direction < 0) || (fromIndex > toIndex && direction > 0)))
        return std::numeric_limits<float>::quiet_NaN();
    const std::vector<TRectF> segments = getIntervals(false);
    const int n = static_cast<int>(segments.size());
    if (fromIndex < 0 || fromIndex >= n || toIndex < 0 || toIndex >= n)
        throw std::out_of_range("segment index outside the outline");

    // Walk from one segment to the other, counting both in full; on a loop the
    // walk may pass the end of the list once and go on from its other end.
    double total = 0.0;
    int i = fromIndex;
    bool wrapped = false;
    for (;;) {
        total += segmentLength(segments[static_cast<size_t>(i)]);
        if (i == toIndex)
            return float(total);
        i += direction;
        if (i < 0 || i >= n) {
            if (wrapped)
                return std::numeric_limits<float>::quiet_NaN();
            wrapped = true;
            i = direction > 0 ? 0 : n - 1;
        }
    }
}

float THW_Path::calcLengthFromAnIndex(int fromIndex, int direction) const
{
    checkDirection(direction);
    const TPathData tmp = flattenedCopy(FData);
    const std::vector<TPathPoint>& pts = tmp.Points();
    const int n = static_cast<int>(pts.size());
    if (fromIndex < 0 || fromIndex >= n)
        throw std::out_of_range("point index outside the outline");
    double total = 0.0;
    for (int i = fromIndex; i + direction >= 0 && i + direction < n; i += direction)
        total += calcDistance(pts[static_cast<size_t>(i)].Point, pts[static_cast<size_t>(i + direction)].Point);
    return float(total);
}

float THW_Path::calcLengthFromAPoint(TPointF fromPt, int direction) const
{
    checkDirection(direction);
    const std::vector<TRectF> segments = getIntervals(false);
    const int i = segmentHolding(segments, fromPt);
    if (i < 0)
        return 0.0f;
    double total = 0.0;
    if (direction > 0) {
        total = calcDistance(fromPt, segments[static_cast<size_t>(i)].BottomRight());
        for (size_t k = static_cast<size_t>(i) + 1; k < segments.size(); ++k)
            total += segmentLength(segments[k]);
    } else {
        total = calcDistance(fromPt, segments[static_cast<size_t>(i)].TopLeft());
        for (int k = i - 1; k >= 0; --k)
            total += segmentLength(segments[static_cast<size_t>(k)]);
    }
    return float(total);
}

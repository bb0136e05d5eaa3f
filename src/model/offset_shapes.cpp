#include "model/offset_shapes.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/shape_kind.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

// An offset shape keeps no less than this radius, width or height.
constexpr double kSmallestSize = 0.01;

std::unique_ptr<THW_Path> blankShape()
{
    return std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
}

TPointF along(const TPointF& p, const TPointF& u, double s)
{
    return TPointF(p.x + s * u.x, p.y + s * u.y);
}

// Same single-precision value: within 0.0001 or 0.01 % of the smaller magnitude.
bool sameValue(float a, float b)
{
    const double tol = std::max(1e-4, 1e-4 * std::min(std::fabs(double(a)), std::fabs(double(b))));
    return std::fabs(double(a) - b) <= tol;
}


// The arc moved outwards by s (inwards when s is negative) about its centre;
// null when too little radius is left.
std::unique_ptr<THW_Path> arcCopy(const THW_Path& arc, double s)
{
    THW_Path& src = const_cast<THW_Path&>(arc);
    const TPointF c = src.GetCenter();
    const double rw = double(arc.Width()) + s, rh = double(arc.Height()) + s;
    if (rw <= kSmallestSize || rh <= kSmallestSize)
        return nullptr;
    auto out = blankShape();
    out->drawArcPath(c, TPointF(rw, rh), along(arc.StartPt(), calcUnitVector(c, arc.StartPt()), s),
                     along(arc.EndPt(), calcUnitVector(c, arc.EndPt()), s), arc.SweepAngle());
    return out;
}

// One of the curve's two copies at distance d: for a straight vertical (or
// horizontal) curve the one moved towards larger x (y) when `plus`, else the
// other; for any other curve the copy at +d or at -d. Null when the copy's
// points are not finite.
std::unique_ptr<THW_Path> bezierCopy(const THW_Path& curve, double d, bool plus)
{
    const TPointF P0 = curve.StartPt(), P1 = curve.BezierCp1(), P2 = curve.BezierCp2(), P3 = curve.EndPt();
    auto out = blankShape();
    const auto moved = [&](double dx, double dy) {
        const auto mv = [dx, dy](const TPointF& p) { return TPointF(p.x + dx, p.y + dy); };
        out->drawBezierPath(mv(P0), mv(P1), mv(P2), mv(P3));
        return std::move(out);
    };
    const double s = plus ? d : -d;
    if (sameValue(P0.x, P1.x) && sameValue(P0.x, P2.x) && sameValue(P0.x, P3.x))
        return moved(s, 0);
    if (sameValue(P0.y, P1.y) && sameValue(P0.y, P2.y) && sameValue(P0.y, P3.y))
        return moved(0, s);
    const TCubicBezier pick = offsetBezier(TCubicBezier{P0, P1, P2, P3}, float(s));
    for (const TPointF& q : {pick.P0, pick.P1, pick.P2, pick.P3})
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return nullptr;
    out->drawBezierPath(pick.P0, pick.P1, pick.P2, pick.P3);
    return out;
}

} // namespace

TPointF offsetPointFromSegment(const TPointF& p, const TPointF& a, const TPointF& b, const TPointF& m, double d)
{
    if (roundToHundredths(a.x) == roundToHundredths(b.x))
        return TPointF(p.x + (m.x >= a.x ? d : -d), p.y);
    if (roundToHundredths(a.y) == roundToHundredths(b.y))
        return TPointF(p.x, p.y + (m.y >= a.y ? d : -d));
    const double o = -1.0 / ((double(b.y) - a.y) / (double(b.x) - a.x));
    const double t = std::sqrt(1.0 / (o * o + 1.0));
    const TPointF c1(p.x + d * t, p.y + d * t * o), c2(p.x - d * t, p.y - d * t * o);
    return calcDistance(c2, m) > calcDistance(c1, m) ? c1 : c2;
}

std::unique_ptr<THW_Path> offsetLine(const THW_Path& line, const TPointF& m, double d)
{
    const TPointF a = line.StartPt(), b = line.EndPt();
    auto out = blankShape();
    out->drawLinePath(offsetPointFromSegment(a, a, b, m, d), offsetPointFromSegment(b, a, b, m, d));
    return out;
}

std::unique_ptr<THW_Path> offsetArc(const THW_Path& arc, const TPointF& m, double d)
{
    THW_Path& src = const_cast<THW_Path&>(arc);
    const TPointF c = src.GetCenter();
    auto probe = blankShape();
    probe->drawLinePath(c, m);
    const bool outwards = !findIntersections(&src, probe.get(), nullptr, false).empty();
    return arcCopy(arc, outwards ? d : -d);
}

std::unique_ptr<THW_Path> offsetEllipse(const THW_Path& ellipse, const TPointF& m, double d)
{
    THW_Path& src = const_cast<THW_Path&>(ellipse);
    const TPointF c = src.GetCenter();
    const double s = calcDistance(c, m) > ellipse.Width() / 2.0 ? d : -d;
    const double w = double(ellipse.Width()) + 2 * s, h = double(ellipse.Height()) + 2 * s;
    if (w <= kSmallestSize || h <= kSmallestSize)
        return nullptr;
    auto out = blankShape();
    out->drawEllipsePath(c, float(w), float(h));
    return out;
}

std::unique_ptr<THW_Path> offsetBezier(const THW_Path& curve, const TPointF& m, double d)
{
    const TPointF P0 = curve.StartPt(), P1 = curve.BezierCp1(), P2 = curve.BezierCp2(), P3 = curve.EndPt();
    if (sameValue(P0.x, P1.x) && sameValue(P0.x, P2.x) && sameValue(P0.x, P3.x))
        return bezierCopy(curve, d, m.x > P0.x);
    if (sameValue(P0.y, P1.y) && sameValue(P0.y, P2.y) && sameValue(P0.y, P3.y))
        return bezierCopy(curve, d, m.y > P0.y);
    const TCubicBezier src{P0, P1, P2, P3};
    const TCubicBezier plus = offsetBezier(src, float(d)), minus = offsetBezier(src, float(-d));
    // Each copy's ends lie d from the curve's ends along its normals: the copy
    // whose ends lie nearer the mouse is on its side.
    const double sumPlus = double(calcDistance(plus.P0, m)) + calcDistance(plus.P3, m);
    const double sumMinus = double(calcDistance(minus.P0, m)) + calcDistance(minus.P3, m);
    return bezierCopy(curve, d, sumMinus > sumPlus);
}

std::unique_ptr<THW_Path> offsetShape(const THW_Path& shape, const TPointF& m, double d)
{
    if (isKind(shape, THW_ShapeKind::Line))
        return offsetLine(shape, m, d);
    if (isKind(shape, THW_ShapeKind::Bezier))
        return offsetBezier(shape, m, d);
    if (isKind(shape, THW_ShapeKind::Ellipse))
        return offsetEllipse(shape, m, d);
    if (isKind(shape, THW_ShapeKind::Arc))
        return offsetArc(shape, m, d);
    return nullptr;
}

// ---- closed outlines ----------------------------------------------------------------------------

namespace {

// Ends closer than this meet.
constexpr double kOutlineGap = 0.1;

bool isOutlinePiece(const THW_Path* s)
{
    return s && (isKind(*s, THW_ShapeKind::Line) || isKind(*s, THW_ShapeKind::Bezier) ||
                 isKind(*s, THW_ShapeKind::Arc));
}

double pointDistance(const TPointF& a, const TPointF& b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

double distanceToSegment(const TPointF& p, const TPointF& a, const TPointF& b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(double(p.x) - (a.x + t * dx), double(p.y) - (a.y + t * dy));
}

double distanceToOutline(const TPointF& p, const THW_Path& shape)
{
    double best = std::numeric_limits<double>::infinity();
    for (const TRectF& s : shape.getIntervals(false))
        best = std::min(best, distanceToSegment(p, s.TopLeft(), s.BottomRight()));
    return best;
}

// Twice the signed area of the polygon: positive when its inside lies to the
// left of its edges, (-dy, dx), as it is walked.
double signedArea2(const std::vector<TPointF>& poly)
{
    double a = 0.0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const TPointF& p = poly[i];
        const TPointF& q = poly[(i + 1) % n];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a;
}

// The copy of a piece of a closed outline on the side the unit normal `toward`
// points to from the piece's longest flattened segment; null when that side
// gives none.
std::unique_ptr<THW_Path> copyTowards(const THW_Path& shape, const TPointF& q, const TPointF& toward, double d)
{
    std::unique_ptr<THW_Path> a, b;
    if (isKind(shape, THW_ShapeKind::Line)) {
        // The line's own side rule, asked from a point 1 mm off either side.
        a = offsetLine(shape, along(q, toward, 1.0), d);
        b = offsetLine(shape, along(q, toward, -1.0), d);
    } else if (isKind(shape, THW_ShapeKind::Arc)) {
        a = arcCopy(shape, d);
        b = arcCopy(shape, -d);
    } else {
        a = bezierCopy(shape, d, true);
        b = bezierCopy(shape, d, false);
    }
    // The wanted copy passes d from q on the normal's side, the other on the far side.
    const TPointF here = along(q, toward, d), there = along(q, toward, -d);
    for (std::unique_ptr<THW_Path>* c : {&a, &b})
        if (*c && distanceToOutline(here, **c) < distanceToOutline(there, **c))
            return std::move(*c);
    return nullptr;
}

} // namespace

std::vector<TClosedOutline> closedOutlinesAmong(const std::vector<THW_Path*>& shapes)
{
    std::vector<TClosedOutline> result;
    // Ends of the pieces, 2 i the start and 2 i + 1 the end of shapes[i],
    // filed by the cell of a grid as wide as the gap they may leave.
    const auto endOf = [&](size_t e) { return e % 2 == 0 ? shapes[e / 2]->StartPt() : shapes[e / 2]->EndPt(); };
    const auto cellOf = [](const TPointF& p) {
        return std::make_pair(std::int64_t(std::floor(double(p.x) / kOutlineGap)),
                              std::int64_t(std::floor(double(p.y) / kOutlineGap)));
    };
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<size_t>> cells;
    for (size_t i = 0; i < shapes.size(); ++i)
        if (isOutlinePiece(shapes[i]))
            for (size_t e : {2 * i, 2 * i + 1})
                cells[cellOf(endOf(e))].push_back(e);
    // The one other end meeting each end; none when no end or more than one meets it.
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    std::vector<size_t> partner(2 * shapes.size(), kNone);
    for (const auto& [cell, ends] : cells)
        for (size_t e : ends) {
            const TPointF p = endOf(e);
            size_t found = kNone;
            int count = 0;
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    const auto it = cells.find({cell.first + dx, cell.second + dy});
                    if (it == cells.end())
                        continue;
                    for (size_t f : it->second)
                        if (f != e && pointDistance(p, endOf(f)) <= kOutlineGap) {
                            found = f;
                            ++count;
                        }
                }
            if (count == 1)
                partner[e] = found;
        }
    // Walks each piece's chain once; a chain is an outline when every junction
    // joins exactly two ends and the walk comes back to where it began.
    std::vector<bool> walked(shapes.size(), false);
    for (size_t first = 0; first < shapes.size(); ++first) {
        if (walked[first] || !isOutlinePiece(shapes[first]))
            continue;
        TClosedOutline outline;
        bool closed = false;
        size_t at = first;
        bool reversed = false;
        while (true) {
            walked[at] = true;
            outline.Shapes.push_back(shapes[at]);
            outline.Reversed.push_back(reversed);
            const size_t leave = 2 * at + (reversed ? 0 : 1);
            const size_t next = partner[leave];
            if (next == kNone || partner[next] != leave)
                break;
            const size_t nextShape = next / 2;
            if (nextShape == first) {
                closed = next == 2 * first && outline.Shapes.size() > 1;
                break;
            }
            if (walked[nextShape])
                break;
            at = nextShape;
            reversed = next % 2 == 1;
        }
        if (!closed)
            continue;
        for (size_t k = 0; k < outline.Shapes.size(); ++k)
            for (const TRectF& s : outline.Shapes[k]->getIntervals(outline.Reversed[k]))
                outline.Polygon.push_back(s.TopLeft());
        if (outline.Polygon.size() >= 3)
            result.push_back(std::move(outline));
    }
    return result;
}

bool outlineContains(const TClosedOutline& outline, const TPointF& p)
{
    bool inside = false;
    const std::vector<TPointF>& poly = outline.Polygon;
    for (size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        if ((yi > p.y) != (yj > p.y) && double(p.x) < (xj - xi) * (double(p.y) - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

std::vector<std::unique_ptr<THW_Path>> offsetCopies(const std::vector<THW_Path*>& shapes, const TPointF& m, double d)
{
    std::vector<std::unique_ptr<THW_Path>> copies(shapes.size());
    std::map<const THW_Path*, std::pair<const TClosedOutline*, size_t>> inOutline;
    const std::vector<TClosedOutline> outlines = closedOutlinesAmong(shapes);
    for (const TClosedOutline& o : outlines)
        for (size_t k = 0; k < o.Shapes.size(); ++k)
            inOutline[o.Shapes[k]] = {&o, k};
    // Per outline: whether the copies go to the left of its pieces as it is walked.
    std::map<const TClosedOutline*, bool> towardsLeft;
    for (const TClosedOutline& o : outlines)
        towardsLeft[&o] = (signedArea2(o.Polygon) > 0.0) == outlineContains(o, m);

    for (size_t i = 0; i < shapes.size(); ++i) {
        const auto it = inOutline.find(shapes[i]);
        if (it == inOutline.end()) {
            copies[i] = offsetShape(*shapes[i], m, d);
            continue;
        }
        const TClosedOutline& o = *it->second.first;
        const size_t k = it->second.second;
        // The piece's longest flattened segment, as the outline is walked.
        TPointF a, b;
        double longest = -1.0;
        for (const TRectF& s : shapes[i]->getIntervals(o.Reversed[k])) {
            const double len = pointDistance(s.TopLeft(), s.BottomRight());
            if (len > longest) {
                longest = len;
                a = s.TopLeft();
                b = s.BottomRight();
            }
        }
        if (longest <= 0.0)
            continue;
        const TPointF q((double(a.x) + b.x) / 2.0, (double(a.y) + b.y) / 2.0);
        const TPointF left(-(double(b.y) - a.y) / longest, (double(b.x) - a.x) / longest);
        copies[i] = copyTowards(*shapes[i], q, towardsLeft[&o] ? left : TPointF(-left.x, -left.y), d);
    }
    return copies;
}

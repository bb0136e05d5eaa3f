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

namespace {

// ---- corners of an offset outline -------------------------------------------------------------

constexpr double kDegreesPerRadian = 57.29577951308232;
// Two lines meet at a point no farther than this many offset distances from
// their corner; a sharper outside corner is rounded.
constexpr double kMiterLimit = 10.0;

struct TDir {
    double x = 0.0, y = 0.0;
};

double crossOf(const TDir& a, const TDir& b)
{
    return a.x * b.y - a.y * b.x;
}

TDir dirOf(const TPointF& from, const TPointF& to)
{
    return {double(to.x) - from.x, double(to.y) - from.y};
}

// The walking direction of a piece where the walk leaves it (`atEnd`) or
// enters it, from its flattened outline.
TDir walkDirection(const THW_Path& shape, bool reversed, bool atEnd)
{
    const std::vector<TRectF> segs = shape.getIntervals(reversed);
    TDir best;
    const auto take = [&best](const TRectF& s) {
        const TDir v = dirOf(s.TopLeft(), s.BottomRight());
        if (std::hypot(v.x, v.y) <= 1e-9)
            return false;
        best = v;
        return true;
    };
    if (atEnd) {
        for (auto it = segs.rbegin(); it != segs.rend(); ++it)
            if (take(*it))
                break;
    } else {
        for (const TRectF& seg : segs)
            if (take(seg))
                break;
    }
    return best;
}

TPointF endPoint(const THW_Path& p, bool shapeEnd)
{
    return shapeEnd ? p.EndPt() : p.StartPt();
}

// Moves one end of a line, curve or arc onto q: a curve's control point next
// to it moves along, an arc keeps its centre, radii and sweep.
void moveEnd(THW_Path& p, bool shapeEnd, const TPointF& q)
{
    if (isKind(p, THW_ShapeKind::Line)) {
        p.drawLinePath(shapeEnd ? p.StartPt() : q, shapeEnd ? q : p.EndPt());
    } else if (isKind(p, THW_ShapeKind::Bezier)) {
        TPointF P0 = p.StartPt(), P1 = p.BezierCp1(), P2 = p.BezierCp2(), P3 = p.EndPt();
        if (shapeEnd) {
            P2 = TPointF(double(P2.x) + (double(q.x) - P3.x), double(P2.y) + (double(q.y) - P3.y));
            P3 = q;
        } else {
            P1 = TPointF(double(P1.x) + (double(q.x) - P0.x), double(P1.y) + (double(q.y) - P0.y));
            P0 = q;
        }
        p.drawBezierPath(P0, P1, P2, P3);
    } else if (isKind(p, THW_ShapeKind::Arc)) {
        p.drawArcPath(p.StoredCenter(), TPointF(p.Width(), p.Height()), shapeEnd ? p.StartPt() : q,
                      shapeEnd ? q : p.EndPt(), p.SweepAngle());
    }
}

struct TBezierD {
    double x[4], y[4];
};

TBezierD bezierOf(const THW_Path& p)
{
    const TPointF P[4] = {p.StartPt(), p.BezierCp1(), p.BezierCp2(), p.EndPt()};
    TBezierD b;
    for (int i = 0; i < 4; ++i) {
        b.x[i] = P[i].x;
        b.y[i] = P[i].y;
    }
    return b;
}

void bezierPointAt(const TBezierD& b, double t, double& x, double& y)
{
    const double u = 1.0 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    x = w0 * b.x[0] + w1 * b.x[1] + w2 * b.x[2] + w3 * b.x[3];
    y = w0 * b.y[0] + w1 * b.y[1] + w2 * b.y[2] + w3 * b.y[3];
}

// The parameter of the curve's point nearest q: sampled, then narrowed down.
double nearestBezierParameter(const TBezierD& b, double qx, double qy)
{
    const auto dist2 = [&](double t) {
        double x = 0, y = 0;
        bezierPointAt(b, t, x, y);
        return (x - qx) * (x - qx) + (y - qy) * (y - qy);
    };
    constexpr int kSamples = 256;
    int best = 0;
    double bestD = dist2(0.0);
    for (int i = 1; i <= kSamples; ++i) {
        const double dd = dist2(double(i) / kSamples);
        if (dd < bestD) {
            bestD = dd;
            best = i;
        }
    }
    double lo = std::max(0.0, double(best - 1) / kSamples), hi = std::min(1.0, double(best + 1) / kSamples);
    for (int i = 0; i < 60; ++i) {
        const double a = lo + (hi - lo) / 3.0, c = hi - (hi - lo) / 3.0;
        if (dist2(a) < dist2(c))
            hi = c;
        else
            lo = a;
    }
    return (lo + hi) / 2.0;
}

// The nearest point of the piece to q: on a line's own straight line (which
// may be extended), on a curve, or on an arc's circle.
TPointF nearestOnPiece(const THW_Path& p, const TPointF& q)
{
    if (isKind(p, THW_ShapeKind::Line)) {
        const TPointF a = p.StartPt();
        const TDir u = dirOf(a, p.EndPt());
        const double len2 = u.x * u.x + u.y * u.y;
        if (len2 <= 0.0)
            return a;
        const double t = ((double(q.x) - a.x) * u.x + (double(q.y) - a.y) * u.y) / len2;
        return TPointF(a.x + t * u.x, a.y + t * u.y);
    }
    if (isKind(p, THW_ShapeKind::Arc)) {
        const TPointF c = p.StoredCenter();
        const double dx = double(q.x) - c.x, dy = double(q.y) - c.y, len = std::hypot(dx, dy);
        if (len <= 0.0)
            return q;
        return TPointF(c.x + p.Width() * dx / len, c.y + p.Height() * dy / len);
    }
    const TBezierD b = bezierOf(p);
    double x = 0, y = 0;
    bezierPointAt(b, nearestBezierParameter(b, q.x, q.y), x, y);
    return TPointF(x, y);
}

// The crossing of the two pieces' flattened outlines nearest `corner`, made
// exact by projecting it in turn onto each piece; false when they do not cross.
bool crossingNear(const THW_Path& a, const THW_Path& b, const TPointF& corner, TPointF& at)
{
    const std::vector<TRectF> sa = a.getIntervals(false), sb = b.getIntervals(false);
    double best = std::numeric_limits<double>::infinity();
    for (const TRectF& s : sa)
        for (const TRectF& t : sb) {
            const TDir r = dirOf(s.TopLeft(), s.BottomRight()), q = dirOf(t.TopLeft(), t.BottomRight());
            const double den = crossOf(r, q);
            if (std::fabs(den) <= 1e-12)
                continue;
            const TDir w = dirOf(s.TopLeft(), t.TopLeft());
            const double u = crossOf(w, q) / den, v = crossOf(w, r) / den;
            if (u < 0.0 || u > 1.0 || v < 0.0 || v > 1.0)
                continue;
            const TPointF x(s.Left + u * r.x, s.Top + u * r.y);
            const double dist = pointDistance(x, corner);
            if (dist < best) {
                best = dist;
                at = x;
            }
        }
    if (!std::isfinite(best))
        return false;
    for (int i = 0; i < 40; ++i)
        at = nearestOnPiece(a, nearestOnPiece(b, at));
    return true;
}

// Cuts a curve or arc at its point nearest q, keeping the part before it
// (`keepStart`) or after it; sets q to the point cut at. False when q is no
// inner point of the piece.
bool cutCurve(THW_Path& p, bool keepStart, TPointF& q)
{
    if (isKind(p, THW_ShapeKind::Bezier)) {
        const TBezierD b = bezierOf(p);
        const double t = nearestBezierParameter(b, q.x, q.y);
        if (t <= 1e-6 || t >= 1.0 - 1e-6)
            return false;
        const auto lerp = [](double a, double c, double s) { return a + (c - a) * s; };
        double x01 = lerp(b.x[0], b.x[1], t), y01 = lerp(b.y[0], b.y[1], t);
        double x12 = lerp(b.x[1], b.x[2], t), y12 = lerp(b.y[1], b.y[2], t);
        double x23 = lerp(b.x[2], b.x[3], t), y23 = lerp(b.y[2], b.y[3], t);
        double x012 = lerp(x01, x12, t), y012 = lerp(y01, y12, t);
        double x123 = lerp(x12, x23, t), y123 = lerp(y12, y23, t);
        const TPointF mid(lerp(x012, x123, t), lerp(y012, y123, t));
        if (keepStart)
            p.drawBezierPath(p.StartPt(), TPointF(x01, y01), TPointF(x012, y012), mid);
        else
            p.drawBezierPath(mid, TPointF(x123, y123), TPointF(x23, y23), p.EndPt());
        q = mid;
        return true;
    }
    if (!isKind(p, THW_ShapeKind::Arc))
        return false;
    q = nearestOnPiece(p, q);
    const TPointF c = p.StoredCenter();
    const double sweep = p.SweepAngle();
    const double at = std::atan2((double(q.y) - c.y) / p.Height(), (double(q.x) - c.x) / p.Width()) * kDegreesPerRadian;
    double delta = std::fmod(at - p.StartAngle(), 360.0);
    if (sweep > 0.0 && delta < 0.0)
        delta += 360.0;
    if (sweep < 0.0 && delta > 0.0)
        delta -= 360.0;
    if (std::fabs(delta) <= 1e-4 || std::fabs(delta) >= std::fabs(sweep) - 1e-4)
        return false;
    const TPointF radii(p.Width(), p.Height());
    if (keepStart)
        p.drawArcPath(c, radii, p.StartPt(), q, float(delta));
    else
        p.drawArcPath(c, radii, q, p.EndPt(), float(sweep - delta));
    return true;
}

// The arc of radius d about the corner from one copy's end to the next one's
// start, the short way round.
std::unique_ptr<THW_Path> roundJoin(const TPointF& corner, const TPointF& from, const TPointF& to, double d)
{
    const double a0 = std::atan2(double(from.y) - corner.y, double(from.x) - corner.x) * kDegreesPerRadian;
    const double a1 = std::atan2(double(to.y) - corner.y, double(to.x) - corner.x) * kDegreesPerRadian;
    double sweep = std::fmod(a1 - a0, 360.0);
    if (sweep > 180.0)
        sweep -= 360.0;
    if (sweep <= -180.0)
        sweep += 360.0;
    auto out = blankShape();
    out->drawArcPath(corner, TPointF(d, d), from, to, float(sweep));
    return out;
}

// Makes the copies of a closed outline's pieces (copies[k] belongs to piece k
// as walked) meet at every corner; `towardsLeft` tells the side they lie on.
// Round joins go to `joins`. False when a line's copy would turn round: the
// offset is too large for the outline.
bool joinCorners(const TClosedOutline& o, std::vector<THW_Path*>& copies, bool towardsLeft, double d,
                 std::vector<std::unique_ptr<THW_Path>>& joins)
{
    const size_t n = o.Shapes.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t l = (k + 1) % n;
        THW_Path* a = copies[k];
        THW_Path* b = copies[l];
        if (!a || !b)
            continue;
        // The copies' ends that meet here: a's walked end, b's walked start.
        const bool aEnd = !o.Reversed[k], bEnd = o.Reversed[l];
        const TPointF corner = endPoint(*o.Shapes[k], aEnd);
        const TPointF ea = endPoint(*a, aEnd), sb = endPoint(*b, bEnd);
        const bool aLine = isKind(*a, THW_ShapeKind::Line), bLine = isKind(*b, THW_ShapeKind::Line);
        // Whether the outline turns here towards the copies' side (they
        // overlap and are cut) or away from it (they leave a gap).
        const TDir wa = walkDirection(*o.Shapes[k], o.Reversed[k], true);
        const TDir wb = walkDirection(*o.Shapes[l], o.Reversed[l], false);
        const double turn = crossOf(wa, wb);
        const bool inside = (turn > 0.0) == towardsLeft;
        // Line ends are kept to 0.0001 mm (every undo snapshot rounds them):
        // where a line takes part, the copies meet on that grid.
        const auto onGrid = [aLine, bLine](const TPointF& p) {
            return aLine || bLine ? roundPointTo4Decimals(p) : p;
        };
        const auto meetAt = [&](const TPointF& p) {
            moveEnd(*a, aEnd, p);
            moveEnd(*b, bEnd, p);
        };
        // The gap closed by an arc of radius d about the corner.
        const auto joinRound = [&] {
            const TPointF from = onGrid(ea), to = onGrid(sb);
            moveEnd(*a, aEnd, from);
            moveEnd(*b, bEnd, to);
            joins.push_back(roundJoin(corner, from, to, d));
        };
        if (aLine && bLine) {
            const TDir u = dirOf(a->StartPt(), a->EndPt()), v = dirOf(b->StartPt(), b->EndPt());
            const double den = crossOf(u, v);
            const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
            if (lu <= 0.0 || lv <= 0.0)
                continue;
            if (std::fabs(den) <= 1e-9 * lu * lv) {
                // Straight on, the copies share the point already; a line
                // turning right round is left as it is.
                if (wa.x * wb.x + wa.y * wb.y > 0.0)
                    meetAt(onGrid(ea));
                continue;
            }
            const double t = crossOf(dirOf(a->StartPt(), b->StartPt()), v) / den;
            const TPointF x(a->StartPt().x + t * u.x, a->StartPt().y + t * u.y);
            // A needle-sharp outside corner would reach far out: it is rounded.
            if (!inside && pointDistance(x, corner) > kMiterLimit * d) {
                joinRound();
                continue;
            }
            meetAt(onGrid(x));
            continue;
        }
        if (pointDistance(ea, sb) <= kOutlineGap) {
            // A rounded corner: the copies already meet but for rounding.
            meetAt(onGrid(bLine && !aLine ? sb : ea));
            continue;
        }
        if (!inside) {
            joinRound();
            continue;
        }
        TPointF x;
        if (!crossingNear(*a, *b, corner, x))
            continue;  // the corner stays as it is
        if (!aLine && !cutCurve(*a, aEnd, x))
            continue;
        if (!bLine) {
            TPointF y = x;
            if (!cutCurve(*b, bEnd, y))
                continue;
            x = y;
        }
        meetAt(onGrid(x));
    }
    // A line's copy keeps its direction and some length.
    for (size_t k = 0; k < n; ++k) {
        if (!copies[k] || !isKind(*copies[k], THW_ShapeKind::Line))
            continue;
        const TDir src = dirOf(o.Shapes[k]->StartPt(), o.Shapes[k]->EndPt());
        const TDir cp = dirOf(copies[k]->StartPt(), copies[k]->EndPt());
        if (src.x * cp.x + src.y * cp.y <= 0.0 || std::hypot(cp.x, cp.y) <= kSmallestSize)
            return false;
    }
    return true;
}

} // namespace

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

    // The copy of shapes[i], as it comes before any corner is joined.
    const auto plainCopy = [&](size_t i) -> std::unique_ptr<THW_Path> {
        const auto it = inOutline.find(shapes[i]);
        if (it == inOutline.end())
            return offsetShape(*shapes[i], m, d);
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
            return nullptr;
        const TPointF q((double(a.x) + b.x) / 2.0, (double(a.y) + b.y) / 2.0);
        const TPointF left(-(double(b.y) - a.y) / longest, (double(b.x) - a.x) / longest);
        return copyTowards(*shapes[i], q, towardsLeft[&o] ? left : TPointF(-left.x, -left.y), d);
    };
    for (size_t i = 0; i < shapes.size(); ++i)
        copies[i] = plainCopy(i);

    // The copies of each outline meet at its corners.
    std::map<const THW_Path*, size_t> indexOf;
    for (size_t i = 0; i < shapes.size(); ++i)
        indexOf.emplace(shapes[i], i);
    std::vector<std::unique_ptr<THW_Path>> joins;
    for (const TClosedOutline& o : outlines) {
        std::vector<THW_Path*> pieces;
        for (const THW_Path* s : o.Shapes)
            pieces.push_back(copies[indexOf.at(s)].get());
        std::vector<std::unique_ptr<THW_Path>> made;
        if (joinCorners(o, pieces, towardsLeft[&o], d, made)) {
            for (std::unique_ptr<THW_Path>& j : made)
                joins.push_back(std::move(j));
            continue;
        }
        // Too small for the offset: the copies stay as they came.
        for (const THW_Path* s : o.Shapes) {
            const size_t i = indexOf.at(s);
            copies[i] = plainCopy(i);
        }
    }
    for (std::unique_ptr<THW_Path>& j : joins)
        copies.push_back(std::move(j));
    return copies;
}

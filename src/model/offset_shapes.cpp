#include "model/offset_shapes.h"

#include "model/auto_pricking.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/offset_curves.h"
#include "model/shape_kind.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

// An offset shape keeps no less than this radius, width, height or length.
constexpr double kSmallestSize = 0.01;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Ends closer than this meet.
constexpr double kOutlineGap = 0.1;

std::unique_ptr<THW_Path> blankShape()
{
    return std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
}

// Same single-precision value: within 0.0001 or 0.01 % of the smaller magnitude.
bool sameValue(float a, float b)
{
    const double tol = std::max(1e-4, 1e-4 * std::min(std::fabs(double(a)), std::fabs(double(b))));
    return std::fabs(double(a) - b) <= tol;
}

bool straightVertical(const THW_Path& c)
{
    const TPointF P0 = c.StartPt();
    return sameValue(P0.x, c.BezierCp1().x) && sameValue(P0.x, c.BezierCp2().x) && sameValue(P0.x, c.EndPt().x);
}

bool straightHorizontal(const THW_Path& c)
{
    const TPointF P0 = c.StartPt();
    return sameValue(P0.y, c.BezierCp1().y) && sameValue(P0.y, c.BezierCp2().y) && sameValue(P0.y, c.EndPt().y);
}

// The curve moved by (dx, dy), all four points alike.
std::unique_ptr<THW_Path> movedCurve(const THW_Path& c, double dx, double dy)
{
    const auto mv = [dx, dy](const TPointF& p) { return TPointF(p.x + dx, p.y + dy); };
    auto out = blankShape();
    out->drawBezierPath(mv(c.StartPt()), mv(c.BezierCp1()), mv(c.BezierCp2()), mv(c.EndPt()));
    return out;
}

// One of the curve's two one-cubic copies at distance d: for a straight
// vertical (or horizontal) curve the one moved towards larger x (y) when
// `plus`, else the other; for any other curve the copy at +d or at -d. Null
// when the copy's points are not finite.
std::unique_ptr<THW_Path> bezierCopy(const THW_Path& curve, double d, bool plus)
{
    const double s = plus ? d : -d;
    if (straightVertical(curve))
        return movedCurve(curve, s, 0);
    if (straightHorizontal(curve))
        return movedCurve(curve, 0, s);
    const TCubicBezier pick =
        offsetBezier(TCubicBezier{curve.StartPt(), curve.BezierCp1(), curve.BezierCp2(), curve.EndPt()}, float(s));
    for (const TPointF& q : {pick.P0, pick.P1, pick.P2, pick.P3})
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return nullptr;
    auto out = blankShape();
    out->drawBezierPath(pick.P0, pick.P1, pick.P2, pick.P3);
    return out;
}

// A line of the copy: its ends kept to 0.0001 mm (every undo snapshot rounds
// line ends so), so that what meets it there meets it exactly.
TVec2 onLineGrid(const TVec2& p)
{
    const TPointF r = roundPointTo4Decimals(p.toPointF());
    return TVec2(r);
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

std::unique_ptr<THW_Path> offsetBezier(const THW_Path& curve, const TPointF& m, double d)
{
    const TPointF P0 = curve.StartPt(), P1 = curve.BezierCp1(), P2 = curve.BezierCp2(), P3 = curve.EndPt();
    if (straightVertical(curve))
        return bezierCopy(curve, d, m.x > P0.x);
    if (straightHorizontal(curve))
        return bezierCopy(curve, d, m.y > P0.y);
    const TCubicBezier src{P0, P1, P2, P3};
    const TCubicBezier plus = offsetBezier(src, float(d)), minus = offsetBezier(src, float(-d));
    // Each copy's ends lie d from the curve's ends along its normals: the copy
    // whose ends lie nearer the mouse is on its side.
    const double sumPlus = double(calcDistance(plus.P0, m)) + calcDistance(plus.P3, m);
    const double sumMinus = double(calcDistance(minus.P0, m)) + calcDistance(minus.P3, m);
    return bezierCopy(curve, d, sumMinus > sumPlus);
}

// ---- the copy of one piece ----------------------------------------------------------------------

namespace {

// The copy of one shape (or of the part of it between two parameters) at a
// signed distance along its normal (TPieceCurve::normal), with the points
// where it meets its neighbours.
struct TOffsetPart {
    const THW_Path* Source = nullptr;
    TPieceCurve Curve;
    double S = 0.0;
    double T0 = 0.0, T1 = 1.0;
    bool HasFrom = false, HasTo = false;
    TVec2 From, To;

    bool isLine() const { return Curve.kind() == TPieceCurve::Kind::Line; }
    TVec2 startPoint() const { return HasFrom ? From : Curve.parallelPoint(T0, S); }
    TVec2 endPoint() const { return HasTo ? To : Curve.parallelPoint(T1, S); }
    // One end moved to parameter t, meeting its neighbour at p.
    void setEnd(bool shapeEnd, double t, const TVec2& p)
    {
        if (shapeEnd) {
            T1 = t;
            To = p;
            HasTo = true;
        } else {
            T0 = t;
            From = p;
            HasFrom = true;
        }
    }
    void setEndPoint(bool shapeEnd, const TVec2& p) { setEnd(shapeEnd, shapeEnd ? T1 : T0, p); }
    TVec2 end(bool shapeEnd) const { return shapeEnd ? endPoint() : startPoint(); }
    double param(bool shapeEnd) const { return shapeEnd ? T1 : T0; }
};

TOffsetPart partOf(const THW_Path& shape, double s)
{
    TOffsetPart p;
    p.Source = &shape;
    TPieceCurve::ofShape(shape, p.Curve);
    p.S = s;
    return p;
}

// The shapes that draw the part; a problem when it has none.
TOffsetProblem shapesOfPart(const TOffsetPart& p, std::vector<std::unique_ptr<THW_Path>>& out)
{
    const TVec2 a = p.startPoint(), b = p.endPoint();
    if (p.isLine()) {
        const TVec2 src = p.Curve.point(1.0) - p.Curve.point(0.0);
        if ((b - a).dot(src) <= 0.0 || (b - a).length() <= kSmallestSize)
            return TOffsetProblem::NoRoom;
        auto line = blankShape();
        line->drawLinePath(a.toPointF(), b.toPointF());
        out.push_back(std::move(line));
        return TOffsetProblem::None;
    }
    if (!(p.T1 > p.T0))
        return TOffsetProblem::NoRoom;
    if (p.Curve.isCircular()) {
        const TVec2 c = p.Curve.centre();
        // Inwards the radius shrinks by the distance: none left, no copy.
        const double tm = (p.T0 + p.T1) / 2.0;
        const bool outwards = (p.Curve.point(tm) - c).dot(p.Curve.normal(tm)) >= 0.0;
        const double r = p.Curve.radiusX() + (outwards ? p.S : -p.S);
        if (!(r > kSmallestSize))
            return TOffsetProblem::NoRoom;
        const bool whole = p.Source && isKind(*p.Source, THW_ShapeKind::Ellipse);
        auto arc = blankShape();
        if (whole)
            arc->drawEllipsePath(c.toPointF(), float(2.0 * r), float(2.0 * r));
        else
            arc->drawArcPath(c.toPointF(), TPointF(r, r), a.toPointF(), b.toPointF(),
                             float(p.Curve.sweep() * (p.T1 - p.T0) * kDegreesPerRadian));
        out.push_back(std::move(arc));
        return TOffsetProblem::None;
    }
    std::vector<TCubic> cubics;
    if (!fitParallel(p.Curve, p.S, p.T0, p.T1, a, b, kOffsetTolerance, cubics))
        return TOffsetProblem::BendTooTight;
    for (const TCubic& c : cubics) {
        auto curve = blankShape();
        curve->drawBezierPath(c[0].toPointF(), c[1].toPointF(), c[2].toPointF(), c[3].toPointF());
        out.push_back(std::move(curve));
    }
    return TOffsetProblem::None;
}

// The signed distance along the piece's normal that puts its copy on the
// side of m, by the tool's rule for a shape of its kind; 0 for a shape the
// tool skips.
double sideOf(const THW_Path& shape, const TPointF& m, double d, TOffsetPart& part)
{
    if (!TPieceCurve::ofShape(shape, part.Curve))
        return 0.0;
    const TPieceCurve& c = part.Curve;
    if (isKind(shape, THW_ShapeKind::Line)) {
        // The point the line's own side rule moves its middle to.
        const TPointF a = shape.StartPt(), b = shape.EndPt();
        const TPointF mid((double(a.x) + b.x) / 2.0, (double(a.y) + b.y) / 2.0);
        const TVec2 moved(offsetPointFromSegment(mid, a, b, m, d));
        return (moved - TVec2(mid)).dot(c.normal(0.5)) >= 0.0 ? d : -d;
    }
    if (isKind(shape, THW_ShapeKind::Ellipse) || isKind(shape, THW_ShapeKind::Arc)) {
        THW_Path& src = const_cast<THW_Path&>(shape);
        const TPointF centre = src.GetCenter();
        bool outwards = false;
        if (isKind(shape, THW_ShapeKind::Ellipse)) {
            outwards = calcDistance(centre, m) > shape.Width() / 2.0;
        } else {
            // Out when the line from the centre to the mouse crosses the arc.
            auto probe = blankShape();
            probe->drawLinePath(centre, m);
            outwards = !findIntersections(&src, probe.get(), nullptr, false).empty();
        }
        const TVec2 away = c.point(0.5) - c.centre();
        return (away.dot(c.normal(0.5)) >= 0.0) == outwards ? d : -d;
    }
    // A curve: the copy whose ends lie nearer the mouse, each end d from the
    // curve's along its normal; a straight vertical (horizontal) curve goes
    // towards larger x (y) when the mouse is there.
    if (straightVertical(shape) || straightHorizontal(shape)) {
        const bool vertical = straightVertical(shape);
        const TVec2 towards = vertical ? TVec2(m.x > shape.StartPt().x ? 1.0 : -1.0, 0.0)
                                       : TVec2(0.0, m.y > shape.StartPt().y ? 1.0 : -1.0);
        return towards.dot(c.normal(0.5)) >= 0.0 ? d : -d;
    }
    const TVec2 mm(m);
    const double plus = (c.parallelPoint(0.0, d) - mm).length() + (c.parallelPoint(1.0, d) - mm).length();
    const double minus = (c.parallelPoint(0.0, -d) - mm).length() + (c.parallelPoint(1.0, -d) - mm).length();
    return minus > plus ? d : -d;
}

// The copy of a shape that closes no outline with the others.
TOffsetProblem copyOfShape(const THW_Path& shape, const TPointF& m, double d,
                           std::vector<std::unique_ptr<THW_Path>>& out)
{
    TOffsetPart part;
    part.Source = &shape;
    const double s = sideOf(shape, m, d, part);
    if (s == 0.0)
        return TOffsetProblem::None;
    part.S = s;
    if (isKind(shape, THW_ShapeKind::Bezier) && (straightVertical(shape) || straightHorizontal(shape))) {
        // A straight curve is moved whole.
        const TVec2 by = part.Curve.normal(0.5) * s;
        out.push_back(movedCurve(shape, by.x, by.y));
        return TOffsetProblem::None;
    }
    if (isKind(shape, THW_ShapeKind::Ellipse)) {
        // Inwards by half the width or height or more, nothing is left.
        const double w = double(shape.Width()), h = double(shape.Height());
        const bool inwards = (part.Curve.point(0.0) - part.Curve.centre()).dot(part.Curve.normal(0.0)) * s < 0.0;
        if (inwards && (w - 2.0 * d <= kSmallestSize || h - 2.0 * d <= kSmallestSize))
            return TOffsetProblem::NoRoom;
        if (!part.Curve.isCircular()) {
            // Walked once round: the last cubic ends where the first starts.
            const TVec2 first = part.Curve.parallelPoint(0.0, s);
            part.HasFrom = part.HasTo = true;
            part.From = part.To = first;
        }
    }
    return shapesOfPart(part, out);
}

} // namespace

// ---- closed outlines ----------------------------------------------------------------------------

namespace {

bool isOutlinePiece(const THW_Path* s)
{
    return s && (isKind(*s, THW_ShapeKind::Line) || isKind(*s, THW_ShapeKind::Bezier) ||
                 isKind(*s, THW_ShapeKind::Arc));
}

double pointDistance(const TPointF& a, const TPointF& b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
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

// Two lines meet at a point no farther than this many offset distances from
// their corner; a sharper outside corner is rounded.
constexpr double kMiterLimit = 10.0;
// The copies' ends this close meet where they are: the outline goes on
// smoothly there, or its pieces' ends were left a hair's breadth apart.
constexpr double kSameEnd = 0.002;
// Near-smooth: the directions at a corner differ by less than this (sine).
constexpr double kSmoothTurn = 0.02;
// A copy coming nearer than this to the outline than the distance has turned
// inside out somewhere.
constexpr double kInsideOutSlack = 0.02;

double polygonArea2(const std::vector<TPointF>& poly)
{
    double a = 0.0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const TPointF& p = poly[i];
        const TPointF& q = poly[(i + 1) % n];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a;
}

// The parallel of a part as a row of points, with their parameters.
void sampleParallel(const TOffsetPart& p, std::vector<TVec2>& pts, std::vector<double>& ts)
{
    pts.clear();
    ts.clear();
    const int n = p.isLine() ? 1 : 256;
    for (int i = 0; i <= n; ++i) {
        const double t = p.T0 + (p.T1 - p.T0) * i / n;
        ts.push_back(t);
        pts.push_back(p.Curve.parallelPoint(t, p.S));
    }
}

// Where the parallels of two parts cross nearest the corner: their
// parameters ta and tb; false when they do not cross. Lines count as
// their whole straight line.
bool crossingNear(const TOffsetPart& a, const TOffsetPart& b, const TVec2& corner, double& ta, double& tb)
{
    std::vector<TVec2> pa, pb;
    std::vector<double> sa, sb;
    sampleParallel(a, pa, sa);
    sampleParallel(b, pb, sb);
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < pa.size(); ++i)
        for (size_t j = 0; j + 1 < pb.size(); ++j) {
            const TVec2 r = pa[i + 1] - pa[i], q = pb[j + 1] - pb[j];
            const double den = r.cross(q);
            if (std::fabs(den) <= 1e-15)
                continue;
            const TVec2 w = pb[j] - pa[i];
            double u = w.cross(q) / den, v = w.cross(r) / den;
            const bool lineA = a.isLine(), lineB = b.isLine();
            if ((!lineA && (u < 0.0 || u > 1.0)) || (!lineB && (v < 0.0 || v > 1.0)))
                continue;
            if ((lineA && (u < -1.0 || u > 2.0)) || (lineB && (v < -1.0 || v > 2.0)))
                continue;
            const TVec2 x = pa[i] + r * u;
            const double dist = (x - corner).length();
            if (dist < best) {
                best = dist;
                ta = sa[i] + (sa[i + 1] - sa[i]) * u;
                tb = sb[j] + (sb[j + 1] - sb[j]) * v;
            }
        }
    if (!std::isfinite(best))
        return false;
    // Made exact by Newton steps on both parameters.
    for (int i = 0; i < 30; ++i) {
        const TVec2 f = a.Curve.parallelPoint(ta, a.S) - b.Curve.parallelPoint(tb, b.S);
        if (f.length() < 1e-12)
            break;
        const double h = 1e-7;
        const TVec2 da = (a.Curve.parallelPoint(ta + h, a.S) - a.Curve.parallelPoint(ta - h, a.S)) * (0.5 / h);
        const TVec2 db = (b.Curve.parallelPoint(tb + h, b.S) - b.Curve.parallelPoint(tb - h, b.S)) * (-0.5 / h);
        const double det = da.cross(db);
        if (std::fabs(det) <= 1e-300)
            break;
        ta -= f.cross(db) / det;
        tb -= da.cross(f) / det;
    }
    return std::isfinite(ta) && std::isfinite(tb);
}

// The arc of radius d about the corner from one copy's end to the next one's
// start, the short way round.
std::unique_ptr<THW_Path> roundJoin(const TVec2& corner, const TVec2& from, const TVec2& to, double d)
{
    const double a0 = std::atan2(from.y - corner.y, from.x - corner.x) * kDegreesPerRadian;
    const double a1 = std::atan2(to.y - corner.y, to.x - corner.x) * kDegreesPerRadian;
    double sweep = std::fmod(a1 - a0, 360.0);
    if (sweep > 180.0)
        sweep -= 360.0;
    if (sweep <= -180.0)
        sweep += 360.0;
    auto out = blankShape();
    out->drawArcPath(corner.toPointF(), TPointF(d, d), from.toPointF(), to.toPointF(), float(sweep));
    return out;
}

// The walking direction of a part where the walk leaves it (`atEnd`) or
// enters it.
TVec2 walkDirection(const TOffsetPart& p, bool reversed, bool atEnd)
{
    const bool shapeEnd = atEnd != reversed;
    const TVec2 u = p.Curve.unitTangent(shapeEnd ? 1.0 : 0.0);
    return reversed ? TVec2(-u.x, -u.y) : u;
}

// Makes the copies of a closed outline's pieces (parts[k] belongs to piece k
// as walked) meet at every corner; round joins go to `joins`. A problem when
// the copy turns inside out.
TOffsetProblem joinCorners(const TClosedOutline& o, std::vector<TOffsetPart>& parts, bool towardsLeft, double d,
                           std::vector<std::unique_ptr<THW_Path>>& joins)
{
    const size_t n = o.Shapes.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t l = (k + 1) % n;
        TOffsetPart& a = parts[k];
        TOffsetPart& b = parts[l];
        // The copies' ends that meet here: a's walked end, b's walked start.
        const bool aEnd = !o.Reversed[k], bEnd = o.Reversed[l];
        const TVec2 corner(aEnd ? o.Shapes[k]->EndPt() : o.Shapes[k]->StartPt());
        const TVec2 ea = a.end(aEnd), sb = b.end(bEnd);
        const bool anyLine = a.isLine() || b.isLine();
        const auto grid = [anyLine](const TVec2& p) { return anyLine ? onLineGrid(p) : p; };
        // Whether the outline turns here towards the copies' side (they
        // overlap and are cut) or away from it (they leave a gap).
        const TVec2 wa = walkDirection(a, o.Reversed[k], true), wb = walkDirection(b, o.Reversed[l], false);
        const double turn = wa.cross(wb);
        const bool inside = (turn > 0.0) == towardsLeft;
        const auto meetAt = [&](double ta, double tb, const TVec2& p) {
            a.setEnd(aEnd, ta, p);
            b.setEnd(bEnd, tb, p);
        };
        // The gap closed by an arc of radius d about the corner.
        const auto joinRound = [&] {
            const TVec2 from = grid(ea), to = grid(sb);
            a.setEndPoint(aEnd, from);
            b.setEndPoint(bEnd, to);
            joins.push_back(roundJoin(corner, from, to, d));
        };
        const bool smooth = std::fabs(turn) < kSmoothTurn && wa.dot(wb) > 0.0;
        if ((ea - sb).length() <= kSameEnd || (smooth && (ea - sb).length() <= kOutlineGap)) {
            // A smooth corner: the copies already meet but for rounding (on
            // the line's end where a line takes part).
            const TVec2 p = grid(b.isLine() && !a.isLine() ? sb : ea);
            meetAt(a.param(aEnd), b.param(bEnd), p);
            continue;
        }
        if (a.isLine() && b.isLine()) {
            double ta = 0.0, tb = 0.0;
            const TVec2 u = a.Curve.point(1.0) - a.Curve.point(0.0), v = b.Curve.point(1.0) - b.Curve.point(0.0);
            const double den = u.cross(v);
            if (std::fabs(den) <= 1e-9 * u.length() * v.length()) {
                // Straight on, the copies share the point already; a line
                // turning right round leaves no room.
                if (wa.dot(wb) > 0.0) {
                    meetAt(a.param(aEnd), b.param(bEnd), grid(ea));
                    continue;
                }
                return TOffsetProblem::NoRoom;
            }
            const TVec2 a0 = a.Curve.parallelPoint(0.0, a.S), b0 = b.Curve.parallelPoint(0.0, b.S);
            ta = (b0 - a0).cross(v) / den;
            tb = (b0 - a0).cross(u) / den;
            const TVec2 x = a0 + u * ta;
            // A needle-sharp outside corner would reach far out: it is rounded.
            if (!inside && (x - corner).length() > kMiterLimit * d) {
                joinRound();
                continue;
            }
            meetAt(ta, tb, grid(x));
            continue;
        }
        if (!inside) {
            joinRound();
            continue;
        }
        double ta = 0.0, tb = 0.0;
        if (!crossingNear(a, b, corner, ta, tb))
            return TOffsetProblem::NoRoom;
        meetAt(ta, tb, grid(a.Curve.parallelPoint(ta, a.S)));
    }
    return TOffsetProblem::None;
}

// Whether any point of the copy comes nearer the outline than the distance:
// then the copy has turned inside out somewhere, or crosses itself.
bool comesTooNear(const TClosedOutline& o, const std::vector<const THW_Path*>& copy, double d)
{
    TSegmentGrid grid;
    grid.build(o.Polygon, true, std::max(1.0, d));
    const size_t n = o.Polygon.size();
    const double limit = d - kInsideOutSlack;
    for (const THW_Path* c : copy)
        for (const TRectF& seg : c->getIntervals(false))
            for (const TPointF& q : {seg.TopLeft(), seg.BottomRight()}) {
                bool near = false;
                grid.forEachNear(q, d, [&](size_t i) {
                    const TPointF& a = o.Polygon[i];
                    const TPointF& b = o.Polygon[(i + 1) % n];
                    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len2 = dx * dx + dy * dy;
                    double t = len2 > 0.0 ? ((double(q.x) - a.x) * dx + (double(q.y) - a.y) * dy) / len2 : 0.0;
                    t = std::clamp(t, 0.0, 1.0);
                    if (std::hypot(double(q.x) - (a.x + t * dx), double(q.y) - (a.y + t * dy)) < limit)
                        near = true;
                });
                if (near)
                    return true;
            }
    return false;
}

// The copy of one closed outline: its pieces' copies (in the outline's
// walking order, each with the index of its shape) and the round joins.
TOffsetProblem copyOfOutline(const TClosedOutline& o, bool towardsLeft, double d,
                             std::vector<std::pair<const THW_Path*, std::vector<std::unique_ptr<THW_Path>>>>& pieces,
                             std::vector<std::unique_ptr<THW_Path>>& joins)
{
    std::vector<TOffsetPart> parts;
    for (size_t k = 0; k < o.Shapes.size(); ++k) {
        // The walk's left is the shape's own normal, or its opposite when
        // the shape is walked backwards.
        const double s = (towardsLeft != o.Reversed[k]) ? d : -d;
        parts.push_back(partOf(*o.Shapes[k], s));
        // A circle or arc left with no radius, a curve bending too tightly.
        const TOffsetPart& p = parts.back();
        if (p.Curve.isCircular()) {
            const bool outwards = (p.Curve.point(0.5) - p.Curve.centre()).dot(p.Curve.normal(0.5)) >= 0.0;
            if (p.Curve.radiusX() + (outwards ? s : -s) <= kSmallestSize)
                return TOffsetProblem::NoRoom;
        }
    }
    std::vector<std::unique_ptr<THW_Path>> made;
    const TOffsetProblem joined = joinCorners(o, parts, towardsLeft, d, made);
    if (joined != TOffsetProblem::None)
        return joined;
    std::vector<const THW_Path*> all;
    for (TOffsetPart& p : parts) {
        std::vector<std::unique_ptr<THW_Path>> shapes;
        const TOffsetProblem problem = shapesOfPart(p, shapes);
        if (problem != TOffsetProblem::None) {
            pieces.clear();
            return problem;
        }
        for (std::unique_ptr<THW_Path>& s : shapes)
            all.push_back(s.get());
        pieces.emplace_back(p.Source, std::move(shapes));
    }
    for (std::unique_ptr<THW_Path>& j : made)
        all.push_back(j.get());
    if (comesTooNear(o, all, d)) {
        pieces.clear();
        return TOffsetProblem::NoRoom;
    }
    for (std::unique_ptr<THW_Path>& j : made)
        joins.push_back(std::move(j));
    return TOffsetProblem::None;
}

void count(TOffsetResult& r, TOffsetProblem problem, int shapes)
{
    if (problem == TOffsetProblem::NoRoom)
        r.NoRoom += shapes;
    else if (problem == TOffsetProblem::BendTooTight)
        r.BendTooTight += shapes;
}

} // namespace

TOffsetResult offsetCopies(const std::vector<THW_Path*>& shapes, const TPointF& m, double d)
{
    TOffsetResult result;
    if (!(d > 0.0) || !std::isfinite(d))
        return result;
    const std::vector<TClosedOutline> outlines = closedOutlinesAmong(shapes);
    std::map<const THW_Path*, std::vector<std::unique_ptr<THW_Path>>> copyOf;
    std::map<const THW_Path*, bool> inOutline;
    std::vector<std::unique_ptr<THW_Path>> joins;
    for (const TClosedOutline& o : outlines) {
        for (const THW_Path* s : o.Shapes)
            inOutline[s] = true;
        // The copies go to the left of the pieces as walked when that is the
        // mouse's side of the outline.
        const bool towardsLeft = (polygonArea2(o.Polygon) > 0.0) == outlineContains(o, m);
        std::vector<std::pair<const THW_Path*, std::vector<std::unique_ptr<THW_Path>>>> pieces;
        const TOffsetProblem problem = copyOfOutline(o, towardsLeft, d, pieces, joins);
        count(result, problem, int(o.Shapes.size()));
        for (auto& [s, made] : pieces)
            copyOf[s] = std::move(made);
    }
    for (const THW_Path* s : shapes) {
        if (!s)
            continue;
        if (inOutline.count(s)) {
            auto it = copyOf.find(s);
            if (it != copyOf.end())
                for (std::unique_ptr<THW_Path>& c : it->second)
                    result.Copies.push_back(std::move(c));
            continue;
        }
        std::vector<std::unique_ptr<THW_Path>> made;
        count(result, copyOfShape(*s, m, d, made), 1);
        for (std::unique_ptr<THW_Path>& c : made)
            result.Copies.push_back(std::move(c));
    }
    for (std::unique_ptr<THW_Path>& j : joins)
        result.Copies.push_back(std::move(j));
    return result;
}

#include "model/offset_shapes.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/shape_kind.h"

#include <algorithm>
#include <cmath>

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
    const double s = outwards ? d : -d;
    const double rw = double(arc.Width()) + s, rh = double(arc.Height()) + s;
    if (rw <= kSmallestSize || rh <= kSmallestSize)
        return nullptr;
    auto out = blankShape();
    out->drawArcPath(c, TPointF(rw, rh), along(arc.StartPt(), calcUnitVector(c, arc.StartPt()), s),
                     along(arc.EndPt(), calcUnitVector(c, arc.EndPt()), s), arc.SweepAngle());
    return out;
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
    auto out = blankShape();
    const auto moved = [&](double dx, double dy) {
        const auto mv = [dx, dy](const TPointF& p) { return TPointF(p.x + dx, p.y + dy); };
        out->drawBezierPath(mv(P0), mv(P1), mv(P2), mv(P3));
        return std::move(out);
    };
    if (sameValue(P0.x, P1.x) && sameValue(P0.x, P2.x) && sameValue(P0.x, P3.x))
        return moved(m.x > P0.x ? d : -d, 0);
    if (sameValue(P0.y, P1.y) && sameValue(P0.y, P2.y) && sameValue(P0.y, P3.y))
        return moved(0, m.y > P0.y ? d : -d);
    const TCubicBezier src{P0, P1, P2, P3};
    const TCubicBezier plus = offsetBezier(src, float(d)), minus = offsetBezier(src, float(-d));
    // Each copy's ends lie d from the curve's ends along its normals: the copy
    // whose ends lie nearer the mouse is on its side.
    const double sumPlus = double(calcDistance(plus.P0, m)) + calcDistance(plus.P3, m);
    const double sumMinus = double(calcDistance(minus.P0, m)) + calcDistance(minus.P3, m);
    const TCubicBezier& pick = sumMinus > sumPlus ? plus : minus;
    for (const TPointF& q : {pick.P0, pick.P1, pick.P2, pick.P3})
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return nullptr;
    out->drawBezierPath(pick.P0, pick.P1, pick.P2, pick.P3);
    return out;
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

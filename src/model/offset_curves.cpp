/*
 * Approximates the parallel of a line, cubic or elliptical arc at a signed distance s by a chain
 * of cubic Béziers. TPieceCurve gives the three kinds one parameter t from 0 to 1, with the point,
 * tangent, normal and curvature that the rest builds on. fitParallel first refuses a parallel that
 * turns back, then cuts arcs into quarters and hands each part to fitPiece. There a candidate
 * cubic is built and measured against the true parallel, and the part is halved until the error is
 * within tolerance or the depth runs out. A positive s lies on the side of normal().
 */
#include "model/offset_curves.h"

#include "model/hw_path.h"
#include "model/shape_kind.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
// A cubic is cut in two at most this many times over: a parallel that still
// strays after that is one no cubic can follow (it turns back).
constexpr int kMaxDepth = 18;

// Bernstein weights, which add up to 1: at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, the mix
// candidateCubic solves for.
TVec2 cubicPoint(const TCubic& b, double t)
{
    const double u = 1.0 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return {w0 * b[0].x + w1 * b[1].x + w2 * b[2].x + w3 * b[3].x, w0 * b[0].y + w1 * b[1].y + w2 * b[2].y + w3 * b[3].y};
}

TVec2 cubicDerivative(const TCubic& b, double t)
{
    const double u = 1.0 - t;
    const TVec2 a = (b[1] - b[0]) * (3 * u * u), c = (b[2] - b[1]) * (6 * u * t), d = (b[3] - b[2]) * (3 * t * t);
    return a + c + d;
}

TVec2 cubicSecond(const TCubic& b, double t)
{
    const TVec2 a = (b[2] - b[1] * 2.0 + b[0]) * (6 * (1.0 - t)), c = (b[3] - b[2] * 2.0 + b[1]) * (6 * t);
    return a + c;
}

// The parameter of the cubic's point nearest q: a scan, then Newton steps.
double nearestOnCubic(const TCubic& b, const TVec2& q)
{
    // Newton steps only find a nearby stationary point, so the scan of 33 points picks the start
    // that decides which one.
    constexpr int kScan = 32;
    double best = 0.0, bestD = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= kScan; ++i) {
        const double t = double(i) / kScan;
        const TVec2 d = cubicPoint(b, t) - q;
        if (d.dot(d) < bestD) {
            bestD = d.dot(d);
            best = t;
        }
    }
    double t = best;
    for (int i = 0; i < 12; ++i) {
        const TVec2 d = cubicPoint(b, t) - q, d1 = cubicDerivative(b, t), d2 = cubicSecond(b, t);
        // g is half the slope of the squared distance to q and g1 the slope of g, so g / g1 is the
        // Newton step towards g = 0.
        const double g = d.dot(d1), g1 = d1.dot(d1) + d.dot(d2);
        if (!(std::fabs(g1) > 1e-300))
            break;
        const double next = std::clamp(t - g / g1, 0.0, 1.0);
        if (std::fabs(next - t) < 1e-14)
            break;
        t = next;
    }
    return t;
}

}  // namespace

double TVec2::length() const
{
    return std::hypot(x, y);
}

// Stored angles are turned from degrees into radians. For a kind without a curve the result is
// false and `curve` is left untouched.
bool TPieceCurve::ofShape(const THW_Path& shape, TPieceCurve& curve)
{
    if (isKind(shape, THW_ShapeKind::Line)) {
        curve = line(TVec2(shape.StartPt()), TVec2(shape.EndPt()));
        return true;
    }
    if (isKind(shape, THW_ShapeKind::Bezier)) {
        curve = bezier(TVec2(shape.StartPt()), TVec2(shape.BezierCp1()), TVec2(shape.BezierCp2()), TVec2(shape.EndPt()));
        return true;
    }
    if (isKind(shape, THW_ShapeKind::Arc)) {
        // An arc's width and height go in as its radii, while the ellipse below halves them;
        // mixing the two up would double or halve the curve.
        curve = arc(TVec2(shape.StoredCenter()), shape.Width(), shape.Height(), double(shape.StartAngle()) * kDegToRad,
                    double(shape.SweepAngle()) * kDegToRad);
        return true;
    }
    if (isKind(shape, THW_ShapeKind::Ellipse)) {
        curve = arc(TVec2(shape.StoredCenter()), shape.Width() / 2.0, shape.Height() / 2.0, 0.0, 2.0 * kPi);
        return true;
    }
    return false;
}

TPieceCurve TPieceCurve::line(const TVec2& a, const TVec2& b)
{
    TPieceCurve c;
    c.FKind = Kind::Line;
    c.FP[0] = a;
    c.FP[1] = b;
    return c;
}

TPieceCurve TPieceCurve::bezier(const TVec2& p0, const TVec2& p1, const TVec2& p2, const TVec2& p3)
{
    TPieceCurve c;
    c.FKind = Kind::Bezier;
    c.FP[0] = p0;
    c.FP[1] = p1;
    c.FP[2] = p2;
    c.FP[3] = p3;
    return c;
}

TPieceCurve TPieceCurve::arc(const TVec2& centre, double rx, double ry, double a0, double sweep)
{
    TPieceCurve c;
    c.FKind = Kind::Arc;
    c.FCentre = centre;
    c.FRx = rx;
    c.FRy = ry;
    c.FA0 = a0;
    c.FSweep = sweep;
    return c;
}

// The tolerance is relative for radii above 1 and an absolute 1e-9 below that.
bool TPieceCurve::isCircular() const
{
    return FKind == Kind::Arc && std::fabs(FRx - FRy) <= 1e-9 * std::max(1.0, std::fabs(FRx));
}

TVec2 TPieceCurve::point(double t) const
{
    switch (FKind) {
    case Kind::Line:
        return FP[0] + (FP[1] - FP[0]) * t;
    case Kind::Bezier:
        return cubicPoint({FP[0], FP[1], FP[2], FP[3]}, t);
    case Kind::Arc:
        break;
    }
    // The angle is the ellipse's parameter, which matches the direction seen from the centre at
    // every angle only when both radii are equal.
    const double a = FA0 + t * FSweep;
    return {FCentre.x + FRx * std::cos(a), FCentre.y + FRy * std::sin(a)};
}

TVec2 TPieceCurve::derivative(double t) const
{
    switch (FKind) {
    case Kind::Line:
        return FP[1] - FP[0];
    case Kind::Bezier:
        return cubicDerivative({FP[0], FP[1], FP[2], FP[3]}, t);
    case Kind::Arc:
        break;
    }
    const double a = FA0 + t * FSweep;
    // The sweep is a factor here because the slope is taken by t, not by the angle; the second
    // derivative carries it squared.
    return {-FRx * std::sin(a) * FSweep, FRy * std::cos(a) * FSweep};
}

TVec2 TPieceCurve::secondDerivative(double t) const
{
    switch (FKind) {
    case Kind::Line:
        return {0.0, 0.0};
    case Kind::Bezier:
        return cubicSecond({FP[0], FP[1], FP[2], FP[3]}, t);
    case Kind::Arc:
        break;
    }
    const double a = FA0 + t * FSweep;
    return {-FRx * std::cos(a) * FSweep * FSweep, -FRy * std::sin(a) * FSweep * FSweep};
}

TVec2 TPieceCurve::unitTangent(double t) const
{
    TVec2 d = derivative(t);
    double len = d.length();
    if (!(len > 1e-12)) {
        // A control point on its end point: the curve leaves towards the next
        // point that differs.
        if (FKind == Kind::Bezier) {
            d = t < 0.5 ? (FP[2] - FP[0]) : (FP[3] - FP[1]);
            if (!(d.length() > 1e-12))
                d = t < 0.5 ? (FP[3] - FP[0]) : (FP[3] - FP[0]);
        }
        len = d.length();
        // A piece shrunk to a point has no direction; a fixed unit vector avoids dividing by zero
        // below.
        if (!(len > 1e-12))
            return {1.0, 0.0};
    }
    return d * (1.0 / len);
}

TVec2 TPieceCurve::normal(double t) const
{
    const TVec2 u = unitTangent(t);
    // The tangent turned by +90 degrees: (1, 0) gives (0, 1). On an arc with a positive sweep this
    // points towards the centre.
    return {-u.y, u.x};
}

// Signed: positive where the piece bends towards normal(). A circle of radius 5 gives 0.2 with a
// positive sweep and -0.2 with a negative one.
double TPieceCurve::curvature(double t) const
{
    const TVec2 d1 = derivative(t), d2 = secondDerivative(t);
    const double len = d1.length();
    if (!(len > 1e-12))
        return 0.0;
    return d1.cross(d2) / (len * len * len);
}

TVec2 TPieceCurve::parallelPoint(double t, double s) const
{
    return point(t) + normal(t) * s;
}

double TPieceCurve::nearestParameter(const TVec2& q, double t0, double t1) const
{
    if (FKind == Kind::Line) {
        const TVec2 u = FP[1] - FP[0];
        const double len2 = u.dot(u);
        // The foot of the perpendicular needs no search on a line; a line of zero length takes 0
        // before the clamp.
        const double t = len2 > 0.0 ? (q - FP[0]).dot(u) / len2 : 0.0;
        return std::clamp(t, std::min(t0, t1), std::max(t0, t1));
    }
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    constexpr int kScan = 48;
    double best = lo, bestD = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= kScan; ++i) {
        const double t = lo + (hi - lo) * i / kScan;
        const TVec2 d = point(t) - q;
        if (d.dot(d) < bestD) {
            bestD = d.dot(d);
            best = t;
        }
    }
    double t = best;
    for (int i = 0; i < 16; ++i) {
        const TVec2 d = point(t) - q, d1 = derivative(t), d2 = secondDerivative(t);
        const double g = d.dot(d1), g1 = d1.dot(d1) + d.dot(d2);
        if (!(std::fabs(g1) > 1e-300))
            break;
        // Clamping keeps the answer inside the asked part of the piece, so a neighbouring part
        // cannot be matched by mistake.
        const double next = std::clamp(t - g / g1, lo, hi);
        if (std::fabs(next - t) < 1e-15)
            break;
        t = next;
    }
    return t;
}

// Expects t0 below t1, which fitParallel checks first. A line, or a distance of 0, has nothing
// that could turn back.
bool parallelTurnsBack(const TPieceCurve& c, double s, double t0, double t1)
{
    if (c.kind() == TPieceCurve::Kind::Line || s == 0.0)
        return false;
    // With radius 5 and positive curvature, s = 3 leaves a radius of 2 and passes, s = 5 leaves 0
    // and turns back, and s = -3 widens it to 8.
    if (c.isCircular()) {
        // The radius left on the parallel's side.
        return c.radiusX() - (c.curvature(0.0) > 0.0 ? s : -s) <= 1e-6;
    }
    // The parallel runs at 1 - s k times the piece's speed: it turns back
    // where that reaches 0. Sampled finely, then narrowed round the least.
    const auto speed = [&](double t) { return 1.0 - s * c.curvature(t); };
    constexpr int kSamples = 256;
    double worst = std::numeric_limits<double>::infinity(), at = t0;
    for (int i = 0; i <= kSamples; ++i) {
        const double t = t0 + (t1 - t0) * i / kSamples;
        const double f = speed(t);
        if (f < worst) {
            worst = f;
            at = t;
        }
    }
    // The least value is sought within one sample step either side of the worst sample, cut off at
    // the ends of the range.
    double lo = std::max(t0, at - (t1 - t0) / kSamples), hi = std::min(t1, at + (t1 - t0) / kSamples);
    // Each round drops a third of the bracket, so 60 rounds shrink it to about 3e-11 of its width.
    for (int i = 0; i < 60; ++i) {
        const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
        if (speed(a) < speed(b))
            hi = b;
        else
            lo = a;
    }
    worst = std::min(worst, speed((lo + hi) / 2.0));
    return !(worst > 1e-6);
}

// Measures both ways and returns the larger error. The first loop alone would accept a cubic that
// stays close to the parallel but misses part of it. End points are skipped, since the candidate
// starts and ends on the points it was given.
double parallelDeviation(const TPieceCurve& c, double s, double t0, double t1, const TCubic& cubic)
{
    const double want = std::fabs(s);
    double worst = 0.0;
    // Every sampled point of the cubic lies |s| from the piece, on the
    // parallel's side...
    constexpr int kSamples = 24;
    double lastT = t0;
    for (int i = 1; i < kSamples; ++i) {
        const TVec2 q = cubicPoint(cubic, double(i) / kSamples);
        const double t = c.nearestParameter(q, t0, t1);
        const TVec2 off = q - c.point(t);
        double dev = std::fabs(off.length() - want);
        // Distance alone cannot tell the sides apart: with s = 2, a point 2 away on the wrong side
        // would score 0, but here it scores 4. The nearest parameter must also not fall from one
        // sample to the next, beyond a slack of 1e-9.
        if (off.dot(c.normal(t)) * s < 0.0 || t + 1e-9 < lastT)
            dev = std::max(dev, want + off.length());  // on the wrong side, or going back
        lastT = t;
        worst = std::max(worst, dev);
    }
    // ...and the cubic passes by every sampled point of the parallel.
    constexpr int kBack = 8;
    for (int i = 1; i < kBack; ++i) {
        const TVec2 p = c.parallelPoint(t0 + (t1 - t0) * i / kBack, s);
        const TVec2 q = cubicPoint(cubic, nearestOnCubic(cubic, p));
        worst = std::max(worst, (q - p).length());
    }
    return worst;
}

namespace {

// The cubic from `a` to `b` leaving and arriving along the piece's tangents
// at t0 and t1 and passing, half way, through the parallel's point at the
// middle parameter.
TCubic candidateCubic(const TPieceCurve& c, double s, double t0, double t1, const TVec2& a, const TVec2& b)
{
    const TVec2 T0 = c.unitTangent(t0), T3 = c.unitTangent(t1);
    const TVec2 M = c.parallelPoint((t0 + t1) / 2.0, s);
    const double chord = (b - a).length();
    // (a + 3 (a + x T0) + 3 (b - y T3) + b) / 8 = M, solved for x and y.
    const TVec2 rhs = (M * 8.0 - a * 4.0 - b * 4.0) * (1.0 / 3.0);
    const TVec2 negT3(-T3.x, -T3.y);
    // Cramer's rule for x T0 + y (-T3) = rhs. For a quarter circle of radius 1 from (1, 0) to (0,
    // 1), both come out near 0.5523. Parallel tangents make det vanish, and the handles stay at a
    // third of the chord.
    const double det = T0.cross(negT3);
    double x = chord / 3.0, y = chord / 3.0;
    if (std::fabs(det) > 1e-6) {
        const double fx = rhs.cross(negT3) / det, fy = T0.cross(rhs) / det;
        // A negative handle would leave against the tangent and a very long one could loop, so
        // such a solution is dropped for the thirds; the deviation test then decides whether to
        // split.
        if (fx > 0.0 && fy > 0.0 && fx < 2.0 * chord && fy < 2.0 * chord) {
            x = fx;
            y = fy;
        }
    }
    return {a, a + T0 * x, b - T3 * y, b};
}

// Appends the cubics in order from t0 to t1. A failure may leave some of them in `out`;
// fitParallel removes those.
bool fitPiece(const TPieceCurve& c, double s, double t0, double t1, const TVec2& a, const TVec2& b, double tolerance,
              int depth, std::vector<TCubic>& out)
{
    const TCubic cubic = candidateCubic(c, s, t0, t1, a, b);
    if (parallelDeviation(c, s, t0, t1, cubic) <= tolerance) {
        out.push_back(cubic);
        return true;
    }
    // At this depth the part spans 1/262144 of the parameter range fitting began with.
    if (depth >= kMaxDepth)
        return false;
    const double tm = (t0 + t1) / 2.0;
    const TVec2 m = c.parallelPoint(tm, s);
    // Both halves share the point m, so their cubics join without a gap. The first half runs
    // first, which keeps the order, and its failure skips the second.
    return fitPiece(c, s, t0, tm, a, m, tolerance, depth + 1, out) &&
           fitPiece(c, s, tm, t1, m, b, tolerance, depth + 1, out);
}

}  // namespace

// The chain starts exactly at `from` and ends exactly at `to`. Cubics are added after what `out`
// already holds, and on failure it is left as it was.
bool fitParallel(const TPieceCurve& c, double s, double t0, double t1, const TVec2& from, const TVec2& to,
                 double tolerance, std::vector<TCubic>& out)
{
    if (!(t1 > t0) || parallelTurnsBack(c, s, t0, t1))
        return false;
    // Ends moved onto a neighbour's (pieces of an outline left a hair's
    // breadth apart) take the cubics at most that far off the parallel.
    tolerance += std::max((from - c.parallelPoint(t0, s)).length(), (to - c.parallelPoint(t1, s)).length());
    // A long arc or ellipse starts out in quarters, so that no cubic has to
    // bend through more than a quarter turn.
    int parts = 1;
    // A full ellipse gives 4 parts and a sweep of 100 degrees gives 2. Taking off 1e-9 keeps
    // rounding from turning an exact quarter into two parts.
    if (c.kind() == TPieceCurve::Kind::Arc)
        parts = std::max(1, int(std::ceil(std::fabs(c.sweep()) * (t1 - t0) / (kPi / 2.0) - 1e-9)));
    const size_t before = out.size();
    TVec2 a = from;
    for (int k = 0; k < parts; ++k) {
        // The last part takes t1 and `to` themselves, so rounding in the division cannot shift the
        // end.
        const double u0 = t0 + (t1 - t0) * k / parts, u1 = k + 1 == parts ? t1 : t0 + (t1 - t0) * (k + 1) / parts;
        const TVec2 b = k + 1 == parts ? to : c.parallelPoint(u1, s);
        if (!fitPiece(c, s, u0, u1, a, b, tolerance, 0, out)) {
            // Drops only what this call added, including parts that had already fitted.
            out.resize(before);
            return false;
        }
        a = b;
    }
    return true;
}

#include "canvas/arc_geometry.h"

#include "model/geometry.h"

#include <cmath>

namespace {

// The angle of p about c in degrees, growing in the turning sense of a
// positive sweep (x towards y, clockwise on screen).
double angleAbout(const TPointF& c, const TPointF& p)
{
    return std::atan2(double(p.y) - c.y, double(p.x) - c.x) * 180.0 / 3.14159265358979323846;
}

// From a to b the short way: (-180, 180].
double shortSweep(double a, double b)
{
    double d = std::fmod(b - a, 360.0);
    if (d <= -180.0)
        d += 360.0;
    else if (d > 180.0)
        d -= 360.0;
    return d;
}

// From a the positive way round: [0, 360).
double positiveTurn(double a, double b)
{
    double d = std::fmod(b - a, 360.0);
    if (d < 0.0)
        d += 360.0;
    return d;
}

} // namespace

bool getArcCenters(const TPointF& p, const TPointF& q, double r, TPointF& c1, TPointF& c2)
{
    const double mx = (double(p.x) + q.x) / 2.0;
    const double my = (double(p.y) + q.y) / 2.0;
    const double half = std::hypot(double(p.x) - mx, double(p.y) - my);
    const double h2 = r * r - half * half;
    double h = 0.0;
    if (h2 > 0.0)
        h = std::sqrt(h2);
    else if (h2 == 0.0)
        h = 0.0009;
    else
        return false;
    if (!std::isfinite(h))
        return false;
    const TPointF n = rotateUnitVector(calcUnitVector(p, q), 90.0);
    c1 = TPointF(mx + n.x * h, my + n.y * h);
    c2 = TPointF(mx - n.x * h, my - n.y * h);
    return true;
}

bool getCircleCenterFrom3Points(const TPointF& s, TPointF& e, TPointF& q, TPointF& center, int& rotationSign)
{
    const float se = calcDistance(s, e);
    if (calcDistance(s, q) > se || calcDistance(e, q) > se)
        std::swap(e, q);
    // The perpendicular bisectors of s-q and e-q, each 10000 mm to either side.
    auto bisector = [](const TPointF& a, const TPointF& b, TPointF& from, TPointF& to) {
        const TPointF m((double(a.x) + b.x) / 2.0, (double(a.y) + b.y) / 2.0);
        const TPointF n = rotateUnitVector(calcUnitVector(a, b), 90.0);
        from = m + n * 10000.0;
        to = m - n * 10000.0;
    };
    TPointF a1, a2, b1, b2;
    bisector(s, q, a1, a2);
    bisector(e, q, b1, b2);
    if (calcUnitVector(s, q) == TPointF() || calcUnitVector(e, q) == TPointF())
        return false;
    TPointF c;
    if (!calcSegmentCrossPoint(a1, a2, b1, b2, c) || !std::isfinite(c.x) || !std::isfinite(c.y))
        return false;
    // Three points (practically) on a line: the bisectors meet far outside.
    if (calcDistance(c, s) >= 10000.0f)
        return false;
    center = c;
    rotationSign = getRotationSign(s, q, c);
    return true;
}

TArcFromClicks arcFromClicks(const std::vector<TPointF>& clicked, TArcMode mode, double radius, double ratio)
{
    TArcFromClicks r;
    if (clicked.size() < 2)
        return r;
    const TPointF S = clicked[0];
    TPointF E = clicked[1];
    if (mode != TArcMode::ThreePoints) {
        const double g = calcDistance(S, E);
        const double rad = mode == TArcMode::Radius ? radius : g / 2.0 / (ratio / 100.0);
        // A radius of nothing (or not a number) makes no arc: the click is dropped.
        if (!(std::isfinite(rad) && rad > 0.0) || g <= 0.0) {
            r.DropLast = true;
            return r;
        }
        const TPointF u = calcUnitVector(S, E);
        if (g > 2.0 * rad)
            E = S + u * (2.0 * rad);
        TPointF c1, c2;
        bool centres = getArcCenters(S, E, rad, c1, c2);
        if (!centres) {
            E = S + u * (2.0 * rad * 0.9999);
            centres = getArcCenters(S, E, rad, c1, c2);
            r.SecondReplaced = true;
        }
        r.End = E;
        r.Start = S;
        r.Radius = static_cast<float>(rad);
        r.HasCenters = centres;
        r.C1 = c1;
        r.C2 = c2;
        if (clicked.size() == 2) {
            r.DropLast = !centres;
            return r;
        }
        if (!centres) {
            r.DropLast = true;
            return r;
        }
        const TPointF P3 = clicked[2];
        TPointF C = calcDistance(P3, c2) > calcDistance(P3, c1) ? c2 : c1;
        double sweep = shortSweep(angleAbout(C, S), angleAbout(C, E));
        if (calcDistance(c1, c2) < 0.01f) {
            // A half circle (the centres practically coincide): it bulges to
            // the side of the third click.
            C = c1;
            const double half = std::fabs(shortSweep(angleAbout(c1, S), angleAbout(c1, E)));
            const TPointF u = calcUnitVector(c1, S);
            const TPointF plus = c1 + rotateUnitVector(u, 90.0) * rad;
            const TPointF minus = c1 + rotateUnitVector(u, -90.0) * rad;
            sweep = calcDistance(plus, P3) < calcDistance(minus, P3) ? half : -half;
        }
        r.Center = C;
        r.Sweep = static_cast<float>(sweep);
        r.Made = true;
        return r;
    }
    if (clicked.size() < 3)
        return r;
    TPointF Q = clicked[2];
    TPointF C;
    int sign = 0;
    if (!getCircleCenterFrom3Points(S, E, Q, C, sign)) {
        r.DropLast = true;
        return r;
    }
    r.Center = C;
    r.Radius = calcDistance(S, C);
    r.Start = S;
    r.End = E;
    // From S to E the way that passes Q.
    const double aS = angleAbout(C, S);
    const double toE = positiveTurn(aS, angleAbout(C, E));
    const double toQ = positiveTurn(aS, angleAbout(C, Q));
    r.Sweep = static_cast<float>(toQ < toE ? toE : toE - 360.0);
    r.RotationSign = sign;
    r.Made = std::isfinite(r.Radius) && r.Radius > 0.0f && std::isfinite(r.Sweep);
    r.DropLast = !r.Made;
    return r;
}

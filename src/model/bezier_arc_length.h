#pragma once
// Arc length of a cubic Bezier curve by the 10-point Gauss-Legendre rule, and
// the point at a given arc length from the start.
#include "model/hw_types.h"

struct TBezierCurve {
    TPointF P0, P1, P2, P3;  // start, control 1, control 2, end

    // B(t) = (1-t)^3 P0 + 3(1-t)^2 t P1 + 3(1-t) t^2 P2 + t^3 P3.
    TPointF pointAt(double t) const;
    // Arc length between two parameters.
    double lengthBetween(double t0, double t1) const;
    double totalLength() const;
    // The point `length` along the curve from its start; `total` receives the
    // whole length. At or below 0 the start, at or beyond the whole length the end.
    TPointF pointAtLength(double length, double& total) const;
};

// Arc length of cubic Bezier curves (10-point Gauss-Legendre quadrature).
#include "model/bezier_arc_length.h"

#include <cmath>

namespace {

// Nodes on [-1, 1] in ascending order and their weights.
constexpr double kNodes[10] = {-0.9739065285171717, -0.8650633666889845, -0.6794095682990244, -0.4333953941292472,
                               -0.1488743389816312, 0.1488743389816312,  0.4333953941292472,  0.6794095682990244,
                               0.8650633666889845,  0.9739065285171717};
// Symmetric about the middle and summing to 2, the width of [-1, 1]; entry i belongs to kNodes[i],
// so the two tables must keep the same order.
constexpr double kWeights[10] = {0.0666713443086881, 0.1494513491505806, 0.219086362515982,  0.2692667193099963,
                                 0.2955242247147529, 0.2955242247147529, 0.2692667193099963, 0.219086362515982,
                                 0.1494513491505806, 0.0666713443086881};

} // namespace

TPointF TBezierCurve::pointAt(double t) const
{
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    return {b0 * P0.x + b1 * P1.x + b2 * P2.x + b3 * P3.x, b0 * P0.y + b1 * P1.y + b2 * P2.y + b3 * P3.y};
}

// Integrates the speed |B'(t)|, where B'(t) = 3u²a + 6utb + 3t²c and a, b, c are the control
// polygon's sides. The nodes are mapped by t = m + h * node, which is why the sum is scaled by h;
// swapped parameters give a negative length.
double TBezierCurve::lengthBetween(double t0, double t1) const
{
    const double h = (t1 - t0) / 2.0, m = (t0 + t1) / 2.0;
    const double ax = double(P1.x) - P0.x, ay = double(P1.y) - P0.y;
    const double bx = double(P2.x) - P1.x, by = double(P2.y) - P1.y;
    const double cx = double(P3.x) - P2.x, cy = double(P3.y) - P2.y;
    double sum = 0.0;
    for (int i = 0; i < 10; ++i) {
        const double t = m + h * kNodes[i], u = 1.0 - t;
        const double dx = 3.0 * u * u * ax + 6.0 * u * t * bx + 3.0 * t * t * cx;
        const double dy = 3.0 * u * u * ay + 6.0 * u * t * by + 3.0 * t * t * cy;
        sum += kWeights[i] * std::sqrt(dx * dx + dy * dy);
    }
    return h * sum;
}

double TBezierCurve::totalLength() const
{
    return lengthBetween(0.0, 1.0);
}

TPointF TBezierCurve::pointAtLength(double length, double& total) const
{
    // Set before the early returns, so the caller gets the whole length on every path.
    total = totalLength();
    if (total <= 0.0 || length <= 0.0)
        return P0;
    if (length >= total)
        return P3;
    double cum[65];
    cum[0] = 0.0;
    for (int i = 1; i <= 64; ++i)
        cum[i] = cum[i - 1] + lengthBetween((i - 1) / 64.0, i / 64.0);
    // The last piece is the default: a length beyond cum[63] lands there without a test, even if
    // the 64 pieces add up to slightly less than the total.
    int idx = 64;
    for (int i = 1; i <= 63; ++i) {
        if (length <= cum[i]) {
            idx = i;
            break;
        }
    }
    const double tStart = (idx - 1) / 64.0;
    double lo = tStart, hi = idx / 64.0;
    // 31 halvings shrink the 1/64 wide bracket to 2^-37 in t.
    for (int k = 0; k < 31; ++k) {
        const double mid = (lo + hi) / 2.0;
        if (length > cum[idx - 1] + lengthBetween(tStart, mid))
            lo = mid;
        else
            hi = mid;
    }
    return pointAt((lo + hi) / 2.0);
}

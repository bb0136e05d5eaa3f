#include "model/mandala_geometry.h"

#include "model/geometry.h"
#include "model/hw_path.h"

#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// A point whose direction is exactly on a boundary can come out of the
// single-precision angle a few millionths of a degree beyond it; it still
// belongs to the sector (never to the last one by default).
constexpr float kBoundarySlack = 1e-3f;

TPointF directionOf(double degrees)
{
    const double a = degrees * kDegToRad;
    return TPointF(std::cos(a), std::sin(a));
}

}  // namespace

int mandalaSectionCount(double boxValue)
{
    if (!std::isfinite(boxValue))
        return 0;
    const double r = std::nearbyint(boxValue);
    // Far outside any usable count: keep the cast defined.
    if (r < -1.0 || r > 1.0e6)
        return r < 0 ? -1 : 1000001;
    return static_cast<int>(r);
}

bool isUsableMandalaSectionCount(int n)
{
    return n >= kMinMandalaSections && n <= kMaxMandalaSections;
}

bool hasUsableMandalaRecord(const THW_Path& shape)
{
    const int n = shape.NumMandalaSections();
    const int s = shape.MandalaSectionID();
    return isUsableMandalaSectionCount(n) && s >= 0 && s < n;
}

float mandalaSectionStep(int n)
{
    return static_cast<float>(360.0 / n);
}

double getMandalaSectionAngle(int n, int k, double rotation)
{
    return 360.0 / n * k + rotation;
}

void getMandalaSectionEdges(int n, int k, double rotation, TPointF& d1, TPointF& d2)
{
    d1 = directionOf(getMandalaSectionAngle(n, k, rotation));
    d2 = directionOf(getMandalaSectionAngle(n, k + 1 < n ? k + 1 : 0, rotation));
}

TPointF rotateToMandalaSection(int n, int k, const TPointF& centre, const TPointF& point)
{
    if (n == 0 || k % n == 0)
        return point;
    return rotatePointByMatrix(point, double(mandalaSectionStep(n)) * k, centre);
}

TPointF rotateFromMandalaSection(int n, int k, const TPointF& centre, const TPointF& point)
{
    if (n == 0 || k % n == 0)
        return point;
    return rotatePointByMatrix(point, -double(mandalaSectionStep(n)) * k, centre);
}

int findMandalaSection(int n, double rotation, const TPointF& centre, const TPointF& point)
{
    const TPointF v = point - centre;
    const float step = mandalaSectionStep(n);
    for (int k = 0; k <= n - 2; ++k) {
        TPointF d1, d2;
        getMandalaSectionEdges(n, k, rotation, d1, d2);
        // Within one sector angle of both boundaries and between them: the two
        // angles add up to the sector's. (With three sectors the direction
        // opposite a sector lies 120 degrees from both of its boundaries too.)
        if (double(angleBetweenVectors(v, d1)) + angleBetweenVectors(v, d2) <= double(step) + kBoundarySlack)
            return k;
    }
    return n - 1;
}

TPointF mandalaPointToSectionZero(int n, double rotation, const TPointF& centre, const TPointF& point, int& k)
{
    k = findMandalaSection(n, rotation, centre, point);
    return k == 0 ? point : rotateFromMandalaSection(n, k, centre, point);
}

TPointF mandalaMirrorAxis(int n, int k, double rotation)
{
    TPointF d1, d2;
    getMandalaSectionEdges(n, k, rotation, d1, d2);
    const double bx = (double(d1.x) + d2.x) / 2.0;
    const double by = (double(d1.y) + d2.y) / 2.0;
    const double len = std::hypot(bx, by);
    // Opposite boundaries (two sectors): the line at right angles to the start.
    if (n == 2 || len < 1e-6)
        return TPointF(-d1.y, d1.x);
    return TPointF(bx / len, by / len);
}

TPointF mirrorPointAcrossLine(const TPointF& point, const TPointF& linePoint, const TPointF& direction)
{
    const double dx = direction.x, dy = direction.y;
    const double dd = dx * dx + dy * dy;
    if (dd == 0.0)
        return point;
    const double px = double(point.x) - linePoint.x;
    const double py = double(point.y) - linePoint.y;
    const double t = (px * dx + py * dy) / dd;
    // The foot of the perpendicular from the point to the line.
    const TPointF foot(linePoint.x + t * dx, linePoint.y + t * dy);
    return reflectPoint(point, foot);
}

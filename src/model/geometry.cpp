// Stateless geometry routines of the model.
#include "model/geometry.h"
#include "model/segment_distance.h"

#include "model/hw_path.h"
#include "model/path_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;

// Int() truncates toward zero; halves go away from zero.
double roundHalfAway(double v, double scale)
{
    const double s = v * scale;
    // The half is added away from zero before the cut: at scale 100, -0.125 becomes -12.5, then
    // -13, and gives -0.13.
    return std::trunc(v >= 0 ? s + 0.5 : s - 0.5) / scale;
}

// Arc cosine of a cosine that rounding may have pushed just beyond +-1.
double safeAcos(double c)
{
    if (std::isnan(c))
        return c;
    return std::acos(std::clamp(c, -1.0, 1.0));
}

bool isZeroVector(const TPointF& v)
{
    return v == TPointF(0.0f, 0.0f);
}

}  // namespace

// ---- rounding, comparison, small conversions -------------------------------

float roundToHundredths(float x)
{
    return static_cast<float>(roundHalfAway(x, 100.0));
}

TPointF roundPointTo4Decimals(const TPointF& p)
{
    return TPointF(roundHalfAway(p.x, 10000.0), roundHalfAway(p.y, 10000.0));
}

double roundToDecimals(double v, int digits)
{
    // Powers of ten from a table: this runs in every segment crossing.
    static constexpr double kPowers[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // The range check keeps the table index valid; other digit counts, negative ones included, go
    // through pow, so -1 rounds to tens.
    const double scale = (digits >= 0 && digits <= 9) ? kPowers[digits] : std::pow(10.0, digits);
    // In the default rounding mode ties go to the even neighbour: with 0 digits 2.5 gives 2, where
    // roundHalfAway would give 3.
    return std::nearbyint(v * scale) / scale;
}

float calcDistance(const TPointF& p1, const TPointF& p2)
{
    // Squares are formed in double, so a difference of 1e30, whose square exceeds a float, still
    // gives a finite distance.
    const double dx = double(p1.x) - p2.x;
    const double dy = double(p1.y) - p2.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

bool isSamePoint(const TPointF& p1, const TPointF& p2, float tolerance)
{
    if (tolerance != 0.0f)
        return calcDistance(p1, p2) < tolerance;
    // Zero tolerance compares rounding cells, not distance: 0.006 and 0.014 both round to 0.01 and
    // match, while 0.004 and 0.006 round to 0.00 and 0.01 and differ.
    return roundToHundredths(p1.x) == roundToHundredths(p2.x) && roundToHundredths(p1.y) == roundToHundredths(p2.y);
}

QString alphaColorToHex(TAlphaColor color)
{
    return QStringLiteral("%1").arg(static_cast<qulonglong>(color), 8, 16, QLatin1Char('0')).toUpper();
}

// ---- vectors ----------------------------------------------------------------

TPointF calcUnitVector(const TPointF& from, const TPointF& to)
{
    const float d = calcDistance(from, to);
    if (d == 0.0f)
        return TPointF(0.0f, 0.0f);
    return TPointF((double(to.x) - from.x) / d, (double(to.y) - from.y) / d);
}

TPointF perpendicularOf(const TPointF& v, bool flag)
{
    return flag ? TPointF(v.y, -v.x) : TPointF(-v.y, v.x);
}

double vectorAngle(const TPointF& v)
{
    if (isZeroVector(v))
        return 0.0;
    // The arc cosine covers only 0 to pi, so a negative y is mirrored into the other half turn:
    // (0, -1) gives pi/2, then 3*pi/2.
    const double a = safeAcos(v.x / v.length());
    if (v.y < 0) {
        const double r = 2.0 * kPi - a;
        // A tiny negative y can leave the cosine at 1 and a at 0; the result would then be a full
        // turn, outside the half-open range, so it becomes 0.
        return r >= 2.0 * kPi ? 0.0 : r;
    }
    return a;
}

TPointF rotateUnitVector(const TPointF& v, double degrees)
{
    // Only the direction of v counts, not its length; a zero vector starts from angle 0.
    const double t = vectorAngle(v) + degrees / 180.0 * kPi;
    return TPointF(std::cos(t), std::sin(t));
}

float cosBetweenVectors(const TPointF& va, const TPointF& vb)
{
    // There is no direction to compare and the division below would be 0/0; -1 makes the angle
    // routines read this case as 180 degrees.
    if (isZeroVector(va) || isZeroVector(vb))
        return -1.0f;
    const double dot = double(va.x) * vb.x + double(va.y) * vb.y;
    return static_cast<float>(dot / (va.length() * vb.length()));
}

float angleBetweenVectors(const TPointF& va, const TPointF& vb)
{
    return static_cast<float>(safeAcos(cosBetweenVectors(va, vb)) / kPi * 180.0);
}

float triangleHeight(float a, float b, float c)
{
    // A segment of zero length has no line: the distance is that from its point.
    if (c == 0.0f)
        return a;
    // Heron's formula: the root of q is the area, and twice the area over c is the height. Sides
    // 3, 4, 5 give s = 6, q = 36 and a height of 6 / 0.5 / 5 = 2.4.
    const float s = (double(a) + b + c) / 2.0;
    // For points nearly in line, rounded side lengths can break the triangle inequality and make q
    // slightly negative; the height is then 0 instead of the NaN of a negative root.
    const float q = double(s) * (double(s) - a) * (double(s) - b) * (double(s) - c);
    if (q < 0)
        return 0.0f;
    return static_cast<float>(std::sqrt(double(q)) / 0.5 / c);
}

// ---- rotations and angles ---------------------------------------------------

TPointF reflectPoint(const TPointF& point, const TPointF& centre)
{
    return TPointF(2.0 * centre.x - point.x, 2.0 * centre.y - point.y);
}

TPointF rotatePointAround(const TPointF& point, const TPointF& center, double degrees)
{
    const double r = degrees * kDegToRad;
    const double dx = double(point.x) - center.x;
    const double dy = double(point.y) - center.y;
    return TPointF(dx * std::cos(r) - dy * std::sin(r) + center.x, dx * std::sin(r) + dy * std::cos(r) + center.y);
}

TPointF rotatePointByMatrix(const TPointF& point, double degrees, const TPointF& center)
{
    // The point travels as the second point of a small path, hence index 1 at the end. The
    // rotation matrix turns about the origin, so the centre is moved there first and back
    // afterwards.
    TPathData path;
    path.MoveTo(TPointF(0.0f, 0.0f));
    path.LineTo(point);
    path.Translate(-center.x, -center.y);
    path.ApplyMatrix(TMatrix::CreateRotation(degrees * kPi / 180.0));
    path.Translate(center.x, center.y);
    return path.Point(1).Point;
}

int getRotationSign(const TPointF& p1, const TPointF& p2, const TPointF& center)
{
    // The arc cosine gives the angle without its sense, so p1 is turned both ways and the result
    // nearer to p2 decides. An exact tie gives 1.
    const TPointF u1 = calcUnitVector(center, p1);
    const TPointF u2 = calcUnitVector(center, p2);
    const double a = safeAcos(cosBetweenVectors(u1, u2)) * kRadToDeg;
    const TPointF qPlus = rotatePointAround(p1, center, a);
    const TPointF qMinus = rotatePointAround(p1, center, -a);
    return calcDistance(p2, qPlus) > calcDistance(p2, qMinus) ? -1 : 1;
}

float calcAngleAtVertex(const TPointF& vertex, const TPointF& p1, const TPointF& p2, bool reflex, float signHint)
{
    const TPointF u1 = calcUnitVector(vertex, p1);
    const TPointF u2 = calcUnitVector(vertex, p2);
    const float a = static_cast<float>(safeAcos(cosBetweenVectors(u1, u2)) / kPi * 180.0);
    // A nonzero hint fixes the sign by itself and p2's side is not examined: 90 degrees with
    // reflex set and a hint of -1 gives -270.
    if (signHint != 0.0f) {
        const float r = reflex ? 360.0f - a : a;
        return signHint < 0 ? -r : r;
    }
    const float d = calcDistance(vertex, p2);
    // Without a hint, the direction to p1 is turned both ways and stretched to p2's distance; the
    // candidate that meets p2 to hundredths tells the sense. A reflex angle goes round the other
    // way and so takes the opposite sign: 90 becomes -270.
    const TPointF qPlus = vertex + rotateUnitVector(u1, a) * d;
    const TPointF qMinus = vertex + rotateUnitVector(u1, -a) * d;
    if (isSamePoint(p2, qPlus, 0.0f))
        return reflex ? a - 360.0f : a;
    if (isSamePoint(p2, qMinus, 0.0f))
        return reflex ? 360.0f - a : -a;
    return a;
}

float calcArcPointAngle(const TPointF& center, const TPointF& point, const TPointF& radius)
{
    // Only the x offset enters the cosine. Rounding to 5 decimals absorbs single-precision noise,
    // so a point at the extreme left or right of the arc gives exactly 180 or 0.
    double q = roundToDecimals((double(point.x) - center.x) / radius.x, 5);
    // A zero radius gives no quotient; the point is taken at angle 0.
    if (std::isnan(q))
        q = 1.0;
    q = std::clamp(q, -1.0, 1.0);
    double angle = std::acos(q) * kRadToDeg;
    // The cosine cannot tell the two halves apart, so y supplies the sign: a point with a smaller
    // y than the centre gets a negative angle, and results run from -180 to 180.
    if (center.y > point.y)
        angle = -angle;
    return static_cast<float>(angle);
}

// ---- lines, segments and circles --------------------------------------------

bool isPointOnSegment(const TPointF& segStart, const TPointF& segEnd, const TPointF& point, float tolerance)
{
    const TPointF d = segEnd - segStart;
    const TPointF w = point - segStart;
    // The cross product is the distance from the line times the segment's length, so the tolerance
    // is not a distance: with a segment 100 long, a tolerance of 1 admits points up to 0.01 off.
    const float cross = double(w.y) * d.x - double(w.x) * d.y;
    if (std::fabs(cross) > tolerance)
        return false;
    const double dot = double(w.x) * d.x + double(w.y) * d.y;
    const double dd = double(d.x) * d.x + double(d.y) * d.y;
    // The dot product grows from 0 at the start to dd at the end; both ends count as on the
    // segment, but there is no tolerance beyond them.
    return !(dot < 0 || dot > dd);
}

bool isPointNearSegment(const TPointF& segStart, const TPointF& segEnd, const TPointF& point, double tolerance)
{
    const double ax = segStart.x, ay = segStart.y;
    const double dx = double(segEnd.x) - ax, dy = double(segEnd.y) - ay;
    const double wx = double(point.x) - ax, wy = double(point.y) - ay;
    const double dd = dx * dx + dy * dy;
    // The nearest point of the segment: its projection, held between the ends.
    double t = dd > 0.0 ? (wx * dx + wy * dy) / dd : 0.0;
    // Holding t between the ends makes this a true distance, here compared squared. For (0,
    // 0)-(10, 0) and the point (13, 4), t = 1.3 becomes 1 and the remainder (3, 4) is 5 long. A
    // segment of no length keeps t = 0 and measures from its start.
    t = std::clamp(t, 0.0, 1.0);
    const double ex = wx - t * dx, ey = wy - t * dy;
    return ex * ex + ey * ey <= tolerance * tolerance;
}

bool calcSegmentCrossPoint(const TPointF& a1In, const TPointF& a2In, const TPointF& b1In, const TPointF& b2In,
                           TPointF& pt)
{
    auto r4 = [](float v) { return static_cast<float>(roundToDecimals(v, 4)); };
    const TPointF a1(r4(a1In.x), r4(a1In.y));
    const TPointF a2(r4(a2In.x), r4(a2In.y));
    const TPointF b1(r4(b1In.x), r4(b1In.y));
    const TPointF b2(r4(b2In.x), r4(b2In.y));

    // Lines whose ends differ by no more than 0.001 in a coordinate count as exactly vertical or
    // horizontal, which keeps very steep or very small slopes out of the divisions below.
    const bool vA = std::fabs(double(a1.x) - a2.x) <= 0.001;
    const bool hA = std::fabs(double(a1.y) - a2.y) <= 0.001;
    const bool vB = std::fabs(double(b1.x) - b2.x) <= 0.001;
    const bool hB = std::fabs(double(b1.y) - b2.y) <= 0.001;

    // The slope 0 of a vertical line only avoids a division by zero; the branches below work from
    // its abscissa instead.
    const float mA = vA ? 0.0f : static_cast<float>((double(a2.y) - a1.y) / (double(a2.x) - a1.x));
    const float cA = double(a1.y) - double(mA) * a1.x;
    const float mB = vB ? 0.0f : static_cast<float>((double(b2.y) - b1.y) / (double(b2.x) - b1.x));
    const float cB = double(b1.y) - double(mB) * b1.x;

    // Slopes within 0.001 of each other count as parallel, but only when both exceed 0.001 in
    // size; flat and vertical lines are left to the branches below.
    if (std::fabs(double(mA) - mB) <= 0.001 && std::fabs(mA) > 0.001 && std::fabs(mB) > 0.001)
        return false;

    double x = 0, y = 0;
    // Horizontal lines are dealt with first, so the later branches may divide by or multiply with
    // real slopes. For y = 2 against the line (0, 0)-(4, 4), mB = 1 and cB = 0 give x = 2.
    if (hA) {
        y = (double(a1.y) + a2.y) / 2.0;
        if (vB)
            x = (double(b1.x) + b2.x) / 2.0;
        else if (hB)
            return false;
        else
            x = (double(cA) - cB) / mB;
    } else if (hB) {
        y = (double(b1.y) + b2.y) / 2.0;
        x = vA ? (double(a1.x) + a2.x) / 2.0 : (double(cB) - cA) / mA;
    } else if (vA) {
        if (vB)
            return false;
        x = a1.x;
        y = double(mB) * x + cB;
    } else if (vB) {
        x = b1.x;
        y = double(mA) * x + cA;
    } else {
        // Equal slopes (even nearly flat ones) have no crossing.
        if (mA == mB)
            return false;
        x = (double(cB) - cA) / (double(mA) - mB);
        y = double(mA) * x + cA;
    }
    const TPointF result(x, y);
    // The test follows the narrowing to float, which can turn a large double into an infinity; pt
    // is written only after it passes.
    if (!std::isfinite(result.x) || !std::isfinite(result.y))
        return false;
    pt = result;
    return true;
}

bool projectPointOnLine(const TPointF& point, const THW_Path& line, TPointF& normal, float& distance, TPointF& foot)
{
    const TPointF start = line.StartPt();
    const TPointF end = line.EndPt();
    const TPointF u = calcUnitVector(start, end);
    const TPointF n = perpendicularOf(u, false);
    // The height has no sign, so the foot may lie on either side of the point along n, and both
    // places are tried below.
    distance = triangleHeight(calcDistance(point, start), calcDistance(point, end), calcDistance(start, end));
    const TPointF f1 = point + n * distance;
    const TPointF f2 = point - n * distance;
    // The wrong candidate lies twice the distance off the line and is therefore farther from the
    // start. For the line (0, 0)-(10, 0) and the point (3, 4), they are (3, 8) and (3, 0); the
    // second wins and normal becomes (0, -1), pointing from the point to its foot.
    if (calcDistance(start, f2) > calcDistance(start, f1)) {
        foot = f1;
        normal = n;
    } else {
        foot = f2;
        normal = -n;
    }
    int idx = 0;
    // The outputs are filled in either way; false only means that the foot is not on the outline
    // within 0.1, for instance beyond an end.
    return line.isOnPath(foot, idx, 0.1f);
}

double ellipseCircumference(double width, double height)
{
    const double a = std::fabs(width) / 2.0;
    const double b = std::fabs(height) / 2.0;
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::numeric_limits<double>::quiet_NaN();
    const double sum = a + b;
    if (sum == 0.0)
        return 0.0;
    const double scale = kPi * sum;
    // h runs from 0 for a circle to 1 when one diameter is zero. The series then tends to 4/pi, so
    // width 10 and height 0 approach 20, the line there and back.
    const double h = ((a - b) / sum) * ((a - b) / sum);
    if (h == 0.0)
        return scale;
    // Term n is binom(1/2, n)^2 h^n. From term n on, each term is at most
    // (n / (n + 1))^3 of the one before (and at most h of it), so what
    // remains after term n is below term n times n / 2, and below term n
    // times h / (1 - h).
    constexpr double kLeftOver = 1e-4;  // mm
    double coeff = 1.0;                 // binom(1/2, n)
    double hn = 1.0;                    // h^n
    double total = 1.0;
    for (int n = 1; n < 2000000; ++n) {
        // Each binomial follows from the one before: 0.5 for n = 1, then 0.5 * (-0.5) / 2 =
        // -0.125. The sign drops out in the square.
        coeff *= (1.5 - n) / n;
        hn *= h;
        const double term = coeff * coeff * hn;
        total += term;
        const double rest = term * std::min(n / 2.0, h < 1.0 ? h / (1.0 - h) : n / 2.0);
        // For very large ellipses the relative limit takes over, since an absolute 1e-4 could be
        // finer than a double can resolve in the total.
        if (scale * rest < std::max(kLeftOver, scale * total * 1e-12))
            break;
    }
    return scale * total;
}

int calcCircleSegmentIntersections(const TPointF& segStart, const TPointF& segEnd, const TPointF& center, float radius,
                                   TPointFArray& points, double eps)
{
    points.clear();
    const double dx = double(segEnd.x) - segStart.x;
    const double dy = double(segEnd.y) - segStart.y;
    const double sx = double(segStart.x) - center.x;
    const double sy = double(segStart.y) - center.y;
    const double r2 = double(radius) * radius;
    const double ss = sx * sx + sy * sy;

    // A segment this short is treated as a point, because A below would be close to zero as a
    // divisor. It meets the circle only if its start lies on it.
    if (eps > std::fabs(dx) && eps > std::fabs(dy)) {
        if (std::fabs(ss - r2) <= 1e-9) {
            points.push_back(segStart);
            return 1;
        }
        return 0;
    }

    // Puts the point start + t * (dx, dy) into the circle's equation, with t = 0 at the start and
    // 1 at the end. For (-10, 0)-(10, 0) and radius 5 about the origin, A = 400, B = -400, C = 75
    // and t = 0.25 and 0.75, giving (-5, 0) and (5, 0).
    const double A = dx * dx + dy * dy;
    const double B = 2.0 * (sx * dx + sy * dy);
    const double C = ss - r2;
    const double disc = B * B - 4.0 * A * C;
    if (disc < -eps)
        return 0;

    double candidates[2];
    int nCandidates = 0;
    // A discriminant within eps of zero counts as a tangent with one root, so the square root in
    // the other branch gets only positive values.
    if (std::fabs(disc) <= eps) {
        candidates[nCandidates++] = -B / (2.0 * A);
    } else {
        const double root = std::sqrt(disc);
        // The smaller root comes first, so the points are listed in order from segStart to segEnd.
        candidates[nCandidates++] = (-B - root) / (2.0 * A);
        candidates[nCandidates++] = (-B + root) / (2.0 * A);
    }
    double firstX = 0, firstY = 0;
    for (int i = 0; i < nCandidates && points.size() < 2; ++i) {
        const double t = candidates[i];
        // The range is widened by eps so that a crossing right at an end survives rounding.
        if (t < -eps || t > 1.0 + eps)
            continue;
        const double px = segStart.x + t * dx;
        const double py = segStart.y + t * dy;
        // Two roots that nearly coincide are reported as one point.
        if (!points.empty() && std::fabs(px - firstX) < 1e-5 && std::fabs(py - firstY) < 1e-5)
            continue;
        if (points.empty()) {
            firstX = px;
            firstY = py;
        }
        points.push_back(TPointF(px, py));
    }
    return static_cast<int>(points.size());
}

// ---- Bezier offset ------------------------------------------------------------

void TLine::setByPoints(const TPointF& p1, const TPointF& p2)
{
    const float dx = p2.x - p1.x;
    // Only the fields of the chosen kind are written and the others keep their old values, so
    // Linetype must be checked before a, b or x is read.
    if (dx != 0.0f) {
        Linetype = QStringLiteral("normal");
        a = static_cast<float>((double(p2.y) - p1.y) / dx);
        b = static_cast<float>(double(p1.y) - double(a) * p1.x);
    } else {
        Linetype = QStringLiteral("vertical");
        x = p1.x;
    }
}

bool TLine::crossPoint(const TLine& other, TPointF& pt) const
{
    const bool selfVertical = Linetype == QLatin1String("vertical");
    const bool selfNormal = Linetype == QLatin1String("normal");
    const bool otherVertical = other.Linetype == QLatin1String("vertical");
    const bool otherNormal = other.Linetype == QLatin1String("normal");
    TPointF result;
    if (selfVertical && otherVertical)
        return false;
    if (selfVertical && otherNormal) {
        result = TPointF(double(x), double(other.a) * x + other.b);
    } else if (selfNormal && otherVertical) {
        result = TPointF(double(other.x), double(a) * other.x + b);
    } else if (selfNormal && otherNormal) {
        // Parallel lines (equal slopes, flat or not) do not cross.
        if (a == other.a)
            return false;
        // Setting both equations equal gives the abscissa: y = x and y = -x + 4 meet at (0 - 4) /
        // (-1 - 1) = 2.
        const double cx = (double(b) - other.b) / (double(other.a) - a);
        result = TPointF(cx, double(a) * cx + b);
    } else {
        return false;
    }
    if (!std::isfinite(result.x) || !std::isfinite(result.y))
        return false;
    pt = result;
    return true;
}

TPointF TCubicBezier::pointAt(float t) const
{
    const double tt = t;
    // These are the derivatives of the Bernstein weights; they sum to zero, and at t = 0 they
    // leave 3 * (P1 - P0), at t = 1 3 * (P3 - P2).
    const double k0 = -3.0 * (1.0 - tt) * (1.0 - tt);
    const double k1 = 9.0 * tt * tt - 12.0 * tt + 3.0;
    const double k2 = -9.0 * tt * tt + 6.0 * tt;
    const double k3 = 3.0 * tt * tt;
    const double dX = k0 * P0.x + k1 * P1.x + k2 * P2.x + k3 * P3.x;
    const double dY = k0 * P0.y + k1 * P1.y + k2 * P2.y + k3 * P3.y;
    return TPointF(dY, dX);
}

// Moves the ends along their normals, shifts the leg P1-P2 sideways by the same distance, and
// takes the new control points where that leg crosses the shifted end legs. The end tangents thus
// keep their directions.
TCubicBezier offsetBezier(const TCubicBezier& bezier, float distance)
{
    const double d = distance;
    auto normalOf = [d](const TPointF& tangent) {
        // The tangent arrives with its coordinates exchanged, so the cosine belongs to dY and the
        // sine to dX, and the normal is (dY, -dX) scaled to d. A curve heading towards +x is moved
        // by (0, -d).
        const double theta = std::atan2(double(tangent.y), double(tangent.x));
        return TPointF(std::cos(theta) * d, -std::sin(theta) * d);
    };
    const TPointF n0 = normalOf(bezier.pointAt(0.0f));
    const TPointF n1 = normalOf(bezier.pointAt(1.0f));

    TCubicBezier r;
    r.P0 = bezier.P0 + n0;
    r.P3 = bezier.P3 + n1;

    TLine middle;
    middle.setByPoints(bezier.P1, bezier.P2);
    // A slope does not tell which way the leg runs; s restores that from P1 to P2, so the middle
    // leg moves to the same side as the ends.
    const float s = bezier.P1.y > bezier.P2.y ? -1.0f : 1.0f;
    if (middle.Linetype == QLatin1String("vertical")) {
        middle.x = static_cast<float>(middle.x + s * d);
    } else {
        // A flat leg has a signed-zero slope: s / a is an infinity and phi +-90 degrees.
        const double phi = std::atan2(double(s / middle.a), 1.0);
        // The intercept shifts along y, by more than d when the leg is sloped: for a slope of 1
        // with y growing from P1 to P2, phi is 45 degrees and b falls by 1.414 * d.
        middle.b = static_cast<float>(middle.b + d / (-std::sin(phi)));
    }

    TLine first;
    // Both points are moved by the same normal, so this line stays parallel to the original leg
    // P0-P1; the last leg is built likewise with n1.
    first.setByPoints(r.P0, bezier.P1 + n0);
    TLine last;
    last.setByPoints(r.P3, bezier.P2 + n1);

    // Where a leg is parallel to the middle one (a straight curve, say) there is
    // no crossing: the control point is moved by its end's normal instead.
    if (!middle.crossPoint(first, r.P1))
        r.P1 = bezier.P1 + n0;
    if (!middle.crossPoint(last, r.P2))
        r.P2 = bezier.P2 + n1;
    return r;
}

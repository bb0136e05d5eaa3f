/*
 * Checks the plane geometry helpers with small figures whose results can be worked out by hand:
 * rounding, angles, rotations, distances, crossings, curve offsets and the perimeter of an
 * ellipse. The cases dwell on degenerate input, such as zero vectors, segments without length,
 * parallel lines and zero radii, where a plain formula would divide by zero. Several functions
 * hand back their result through a reference and report success separately, so the tests preset
 * that variable to see whether a failed call wrote to it.
 */
#include "model/geometry.h"
#include "model/segment_distance.h"
#include "model/hw_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The tolerance holds for each axis on its own, not for the distance between the points. A
// tolerance of 0 asks for equal values.
void expectPoint(const TPointF& p, double x, double y, double tol = 1e-4)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

}  // namespace

TEST(Geometry, RoundToHundredthsFollowsTheSingleValue)
{
    // The outcome depends on the float nearest to the decimal, not on the decimal as written.
    // 0.025f is stored slightly above 0.025 and goes up to 0.03, while 1.005f and 0.015f are
    // stored slightly below and go down to 1.00 and 0.01.
    struct Case { float in; float out; } cases[] = {
        {2.345f, 2.35f}, {1.005f, 1.00f}, {0.005f, 0.0f}, {-0.004f, 0.0f},
        {-2.345f, -2.35f}, {0.025f, 0.03f}, {0.015f, 0.01f}, {12.0f, 12.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(roundToHundredths(c.in), c.out) << c.in;
}

TEST(Geometry, RoundPointTo4DecimalsRoundsHalvesAwayFromZero)
{
    const TPointF p = roundPointTo4Decimals(TPointF(1.23456789, -1.23456789));
    EXPECT_FLOAT_EQ(p.x, 1.2346f);
    EXPECT_FLOAT_EQ(p.y, -1.2346f);
}

TEST(Geometry, IsSamePointByToleranceOrHundredths)
{
    // With a tolerance of 0 the points still match if they round to the same hundredths: 0.004
    // becomes 0.00, but 0.006 becomes 0.01.
    EXPECT_TRUE(isSamePoint(TPointF(0.004f, 0.0f), TPointF(0.0f, 0.0f), 0.0f));
    EXPECT_FALSE(isSamePoint(TPointF(0.006f, 0.0f), TPointF(0.0f, 0.0f), 0.0f));
    // The tolerance itself is excluded: a gap of 0.1 is not within 0.1, while 0.09 is.
    EXPECT_FALSE(isSamePoint(TPointF(0.1f, 0.0f), TPointF(0.0f, 0.0f), 0.1f));
    EXPECT_TRUE(isSamePoint(TPointF(0.09f, 0.0f), TPointF(0.0f, 0.0f), 0.1f));
    EXPECT_FLOAT_EQ(calcDistance(TPointF(0.0f, 0.0f), TPointF(3.0f, 4.0f)), 5.0f);
}

TEST(Geometry, AlphaColorToHexIsUpperCaseArgb)
{
    EXPECT_EQ(alphaColorToHex(0xFF00A0B1u), QStringLiteral("FF00A0B1"));
    EXPECT_EQ(alphaColorToHex(0x0000000Fu), QStringLiteral("0000000F"));
}

TEST(Geometry, VectorsAndAngles)
{
    // Two equal points have no direction; the result is the zero vector instead of a division by
    // zero.
    expectPoint(calcUnitVector(TPointF(1.0f, 1.0f), TPointF(1.0f, 1.0f)), 0, 0, 0);
    expectPoint(calcUnitVector(TPointF(0.0f, 0.0f), TPointF(3.0f, 4.0f)), 0.6, 0.8);
    // With true, (x, y) becomes (y, -x); with false it becomes (-y, x).
    expectPoint(perpendicularOf(TPointF(1.0f, 2.0f), true), 2, -1, 0);
    expectPoint(perpendicularOf(TPointF(1.0f, 2.0f), false), -2, 1, 0);

    EXPECT_DOUBLE_EQ(vectorAngle(TPointF(1.0f, 0.0f)), 0.0);
    EXPECT_NEAR(vectorAngle(TPointF(-1.0f, 0.0f)), kPi, 1e-12);
    // Angles run upwards from 0, so the direction (0, -1) gives 1.5 pi and not -pi / 2.
    EXPECT_NEAR(vectorAngle(TPointF(0.0f, -1.0f)), 1.5 * kPi, 1e-12);
    EXPECT_DOUBLE_EQ(vectorAngle(TPointF(0.0f, 0.0f)), 0.0);

    // The angle is in degrees and the result has length 1, whatever the length of the input, here
    // 5.
    expectPoint(rotateUnitVector(TPointF(5.0f, 0.0f), 90.0), 0, 1, 1e-6);

    // A zero vector has no angle to anything; by convention the cosine is -1, which makes the
    // angle 180 degrees.
    EXPECT_FLOAT_EQ(cosBetweenVectors(TPointF(0.0f, 0.0f), TPointF(1.0f, 0.0f)), -1.0f);
    EXPECT_FLOAT_EQ(angleBetweenVectors(TPointF(0.0f, 0.0f), TPointF(1.0f, 0.0f)), 180.0f);
    EXPECT_NEAR(angleBetweenVectors(TPointF(1.0f, 0.0f), TPointF(0.0f, 3.0f)), 90.0, 1e-5);
    // Parallel vectors whose cosine rounds beyond 1 still give an angle, not NaN.
    const float a = angleBetweenVectors(TPointF(0.1f, 0.3f), TPointF(0.2f, 0.6f));
    EXPECT_FALSE(std::isnan(a));
    EXPECT_NEAR(a, 0.0, 0.05);
}

TEST(Geometry, TriangleHeight)
{
    // The third side is the base: the 3-4-5 triangle has area 6, so the height is 2 * 6 / 5 = 2.4.
    EXPECT_NEAR(triangleHeight(3, 4, 5), 2.4, 1e-6);
    // Sides 1, 1 and 3 cannot close a triangle. The height is 0 rather than the root of a negative
    // number.
    EXPECT_FLOAT_EQ(triangleHeight(1, 1, 3), 0.0f);
    // A zero base: the distance from the single point.
    EXPECT_FLOAT_EQ(triangleHeight(2, 2, 0), 2.0f);
}

TEST(Geometry, Rotations)
{
    const TPointF c(1.0f, 1.0f);
    expectPoint(rotatePointAround(TPointF(2.0f, 1.0f), c, 90), 1, 2, 1e-6);
    // Both rotations have to agree, though they take the centre and the angle in opposite order.
    // Negative angles and angles past 180 are included.
    for (double deg : {0.0, 30.0, 90.0, -45.0, 200.0}) {
        const TPointF a = rotatePointAround(TPointF(7.0f, -3.0f), c, deg);
        const TPointF b = rotatePointByMatrix(TPointF(7.0f, -3.0f), deg, c);
        expectPoint(b, a.x, a.y, 1e-5);
    }
    // The sign is that of the cross product about the origin: 1 * 1 - 0 * 0 is positive, and 1 *
    // -1 - 0 * 0 is negative.
    EXPECT_EQ(getRotationSign(TPointF(1.0f, 0.0f), TPointF(0.0f, 1.0f), TPointF(0.0f, 0.0f)), 1);
    EXPECT_EQ(getRotationSign(TPointF(1.0f, 0.0f), TPointF(0.0f, -1.0f), TPointF(0.0f, 0.0f)), -1);
}

TEST(Geometry, CalcAngleAtVertex)
{
    const TPointF v(0.0f, 0.0f), p1(1.0f, 0.0f);
    EXPECT_NEAR(calcAngleAtVertex(v, p1, TPointF(0.0f, 1.0f), false, 0), 90, 1e-4);
    EXPECT_NEAR(calcAngleAtVertex(v, p1, TPointF(0.0f, -1.0f), false, 0), -90, 1e-4);
    // The flag asks for the way round the other side: 90 turns into 90 - 360 = -270, and -90 into
    // 270.
    EXPECT_NEAR(calcAngleAtVertex(v, p1, TPointF(0.0f, 1.0f), true, 0), -270, 1e-4);
    EXPECT_NEAR(calcAngleAtVertex(v, p1, TPointF(0.0f, -1.0f), true, 0), 270, 1e-4);
    // A last argument of -1 or 1 that already agrees with the sign of the angle leaves the result
    // as it was with 0.
    EXPECT_NEAR(calcAngleAtVertex(v, p1, TPointF(0.0f, 1.0f), true, -1), -270, 1e-4);
    EXPECT_NEAR(calcAngleAtVertex(v, p1, TPointF(0.0f, 1.0f), false, 1), 90, 1e-4);
}

TEST(Geometry, CalcArcPointAngle)
{
    const TPointF c(0.0f, 0.0f), r(5.0f, 5.0f);
    // The cosine alone cannot tell the upper half from the lower; the sign of the y offset decides
    // between 90 and -90.
    EXPECT_NEAR(calcArcPointAngle(c, TPointF(0.0f, -5.0f), r), -90, 1e-4);
    EXPECT_NEAR(calcArcPointAngle(c, TPointF(0.0f, 5.0f), r), 90, 1e-4);
    EXPECT_NEAR(calcArcPointAngle(c, TPointF(-5.0f, 0.0f), r), 180, 1e-4);
    // A quotient beyond 1 is clamped to 0 degrees.
    EXPECT_FLOAT_EQ(calcArcPointAngle(c, TPointF(5.00001f, 0.0f), r), 0.0f);
    EXPECT_FLOAT_EQ(calcArcPointAngle(c, TPointF(6.0f, 0.0f), r), 0.0f);
    // With zero radii the quotient would be 0 / 0, and the result still has to be a number.
    EXPECT_FALSE(std::isnan(calcArcPointAngle(c, c, TPointF(0.0f, 0.0f))));
}

TEST(Geometry, IsPointOnSegmentBoundsCrossProduct)
{
    const TPointF a(0.0f, 0.0f), b(100.0f, 0.0f);
    // The allowance bounds the cross product, which grows with the segment's length. Over 100 mm
    // an offset of 0.00005 gives 0.005 and passes; 0.0002 gives 0.02 and fails.
    EXPECT_TRUE(isPointOnSegment(a, b, TPointF(50.0f, 0.00005f), 0.01f));
    EXPECT_FALSE(isPointOnSegment(a, b, TPointF(50.0f, 0.0002f), 0.01f));
    // Points in line with the segment have a cross product of 0, so it takes the range check to
    // turn them away past either end.
    EXPECT_FALSE(isPointOnSegment(a, b, TPointF(-0.1f, 0.0f), 0.01f));
    EXPECT_FALSE(isPointOnSegment(a, b, TPointF(100.1f, 0.0f), 0.01f));
    EXPECT_TRUE(isPointOnSegment(a, b, b, 0.01f));
}

TEST(Geometry, IsPointNearSegmentMeasuresTheDistanceInMillimetres)
{
    // Short and long segments, near and far from the origin: the allowance
    // is the distance alone.
    struct Case {
        const char* name;
        TPointF a, b, p;
        bool near;
    } cases[] = {
        {"on a 100 mm segment", {0, 0}, {100, 0}, {50, 0.009f}, true},
        {"beside a 100 mm segment", {0, 0}, {100, 0}, {50, 0.011f}, false},
        {"on a 0.1 mm segment", {0, 0}, {0.1f, 0}, {0.05f, 0.009f}, true},
        {"beside a 0.1 mm segment", {0, 0}, {0.1f, 0}, {0.05f, 0.05f}, false},
        {"just past the end", {0, 0}, {100, 0}, {100.006f, 0.006f}, true},
        {"past the end", {0, 0}, {100, 0}, {100.02f, 0}, false},
        {"before the start", {0, 0}, {100, 0}, {-0.02f, 0}, false},
        {"far out on a slant", {600, 600}, {935.46823f, 817.85561f}, {767.73411f, 708.92781f}, true},
        {"far out beside a slant", {600, 600}, {935.46823f, 817.85561f}, {767.73411f, 708.94781f}, false},
    };
    // Past an end the distance to the end point counts: (100.006, 0.006) lies about 0.0085 from it
    // and passes. The last slanted point is 0.02 off in y, which is about 0.017 at a right angle
    // to the segment, so it fails.
    for (const Case& c : cases)
        EXPECT_EQ(isPointNearSegment(c.a, c.b, c.p, 0.01), c.near) << c.name;
}

TEST(Geometry, CalcSegmentCrossPoint)
{
    struct Case {
        TPointF a1, a2, b1, b2;
        bool found;
        // Where the lines cross, even if that is outside both segments. For the last row, 0.0005 x
        // = 1 + 0.00025 x gives x = 4000 and y = 2.
        TPointF expected;
    } cases[] = {
        {{0.0f, 0.0f}, {10.0f, 0.0f}, {5.0f, -5.0f}, {5.0f, 5.0f}, true, {5.0f, 0.0f}},
        {{0.0f, 0.0f}, {10.0f, 0.0f}, {0.0f, 3.0f}, {10.0f, 3.0f}, false, {}},
        {{0.0f, 0.0f}, {0.0f, 10.0f}, {3.0f, 0.0f}, {3.0f, 10.0f}, false, {}},
        {{0.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 1.0f}, {10.0f, 11.0f}, false, {}},
        // The segments do not reach each other: the crossing of their lines.
        {{0.0f, 0.0f}, {1.0f, 1.0f}, {10.0f, 0.0f}, {9.0f, 1.0f}, true, {5.0f, 5.0f}},
        {{0.0f, 0.0f}, {10.0f, 0.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}, true, {0.0f, 0.0f}},
        {{1.0f, -4.0f}, {1.0f, 4.0f}, {0.0f, 0.0f}, {2.0f, 4.0f}, true, {1.0f, 2.0f}},
        // Nearly flat lines of equal slope: no crossing, never an infinite point.
        {{0.0f, 0.0f}, {1000.0f, 0.5f}, {0.0f, 1.0f}, {1000.0f, 1.5f}, false, {}},
        // Nearly flat lines of different slopes still cross far away.
        {{0.0f, 0.0f}, {1000.0f, 0.5f}, {0.0f, 1.0f}, {1000.0f, 1.25f}, true, {4000.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        // A marker that no case expects as a crossing, so a write on failure is noticed.
        TPointF pt(-99.0f, -99.0f);
        const bool found = calcSegmentCrossPoint(c.a1, c.a2, c.b1, c.b2, pt);
        EXPECT_EQ(found, c.found) << c.a1.x << "," << c.a1.y << " " << c.b1.x << "," << c.b1.y;
        if (c.found) {
            EXPECT_NEAR(pt.x, c.expected.x, 1e-2);
            EXPECT_NEAR(pt.y, c.expected.y, 1e-2);
        } else {
            EXPECT_TRUE(pt.exactlyEquals(TPointF(-99.0f, -99.0f))) << "pt written on failure";
        }
    }
}

TEST(Geometry, ProjectPointOnLine)
{
    THW_Path line(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
    line.drawLinePath(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    TPointF normal, foot;
    float distance = 0;
    EXPECT_TRUE(projectPointOnLine(TPointF(4.0f, 3.0f), line, normal, distance, foot));
    EXPECT_NEAR(distance, 3.0, 1e-4);
    expectPoint(foot, 4, 0, 1e-3);
    // The normal points from the given point towards the line: down for a point above it, up for
    // one below.
    expectPoint(normal, 0, -1, 1e-6);

    EXPECT_TRUE(projectPointOnLine(TPointF(6.0f, -2.0f), line, normal, distance, foot));
    expectPoint(foot, 6, 0, 1e-3);
    expectPoint(normal, 0, 1, 1e-6);

    // Beyond the end: the foot lies on the infinite line but not on the shape.
    EXPECT_FALSE(projectPointOnLine(TPointF(14.0f, 3.0f), line, normal, distance, foot));
    expectPoint(foot, 14, 0, 1e-3);
}

TEST(Geometry, CalcCircleSegmentIntersections)
{
    const TPointF c(0.0f, 0.0f);
    TPointFArray pts;
    // The points come in order from the first end of the segment to the second, and the returned
    // count matches the size of the list.
    EXPECT_EQ(calcCircleSegmentIntersections(TPointF(-10.0f, 0.0f), TPointF(10.0f, 0.0f), c, 5, pts, 1e-12), 2);
    ASSERT_EQ(pts.size(), 2u);
    expectPoint(pts[0], -5, 0);
    expectPoint(pts[1], 5, 0);

    // The line y = 5 touches the circle, so the two equal roots have to be reported once. The list
    // is refilled by each call, not added to.
    EXPECT_EQ(calcCircleSegmentIntersections(TPointF(-10.0f, 5.0f), TPointF(10.0f, 5.0f), c, 5, pts, 1e-12), 1);
    ASSERT_EQ(pts.size(), 1u);
    expectPoint(pts[0], 0, 5);

    // The line would meet the circle at -5 and 5, but the segment ends inside it, so neither point
    // counts.
    EXPECT_EQ(calcCircleSegmentIntersections(TPointF(-1.0f, 0.0f), TPointF(1.0f, 0.0f), c, 5, pts, 1e-12), 0);
    EXPECT_TRUE(pts.empty());
    EXPECT_EQ(calcCircleSegmentIntersections(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f), c, 5, pts, 1e-12), 1);
    expectPoint(pts[0], 5, 0);
    // A segment of no length on the circle.
    EXPECT_EQ(calcCircleSegmentIntersections(TPointF(5.0f, 0.0f), TPointF(5.0f, 0.0f), c, 5, pts, 1e-9), 1);
    EXPECT_EQ(calcCircleSegmentIntersections(TPointF(4.0f, 0.0f), TPointF(4.0f, 0.0f), c, 5, pts, 1e-9), 0);
}

TEST(Geometry, TLineSetByPointsAndCrossPoint)
{
    TLine vertical, diagonal, flat1, flat2, par1, par2;
    // Linetype tells which fields apply: x for a vertical line, the slope a and the intercept b
    // for a normal one. A vertical line has no finite slope.
    vertical.setByPoints(TPointF(2.0f, 0.0f), TPointF(2.0f, 5.0f));
    EXPECT_EQ(vertical.Linetype, QStringLiteral("vertical"));
    EXPECT_FLOAT_EQ(vertical.x, 2.0f);
    diagonal.setByPoints(TPointF(0.0f, 0.0f), TPointF(1.0f, 1.0f));
    EXPECT_EQ(diagonal.Linetype, QStringLiteral("normal"));
    EXPECT_FLOAT_EQ(diagonal.a, 1.0f);
    EXPECT_FLOAT_EQ(diagonal.b, 0.0f);

    TPointF pt;
    // Asked from either side, the crossing of x = 2 with y = x is the same point.
    ASSERT_TRUE(vertical.crossPoint(diagonal, pt));
    expectPoint(pt, 2, 2, 0);
    ASSERT_TRUE(diagonal.crossPoint(vertical, pt));
    expectPoint(pt, 2, 2, 0);
    EXPECT_FALSE(vertical.crossPoint(vertical, pt));

    flat1.setByPoints(TPointF(0.0f, 0.0f), TPointF(1.0f, 0.0f));
    flat2.setByPoints(TPointF(0.0f, 3.0f), TPointF(1.0f, 3.0f));
    EXPECT_FALSE(flat1.crossPoint(flat2, pt));

    // Equal non-zero slopes: parallel, reported as no crossing.
    par1.setByPoints(TPointF(0.0f, 0.0f), TPointF(1.0f, 2.0f));
    par2.setByPoints(TPointF(0.0f, 1.0f), TPointF(1.0f, 3.0f));
    pt = TPointF(-7.0f, -7.0f);
    EXPECT_FALSE(par1.crossPoint(par2, pt));
    EXPECT_TRUE(pt.exactlyEquals(TPointF(-7.0f, -7.0f)));

    TLine unknown;
    // A type that is not known yields no crossing instead of one worked out from unset fields.
    unknown.Linetype = QStringLiteral("other");
    EXPECT_FALSE(unknown.crossPoint(diagonal, pt));
}

TEST(Geometry, CubicBezierDerivativeWithSwappedCoordinates)
{
    TCubicBezier b{TPointF(0.0f, 0.0f), TPointF(1.0f, 2.0f), TPointF(3.0f, 3.0f), TPointF(4.0f, 0.0f)};
    // The result is the derivative and not a point on the curve: 3 (P1 - P0) = (3, 6) at the
    // start, returned with x and y swapped.
    expectPoint(b.pointAt(0.0f), 6, 3, 1e-6);
    // At the end: 3 (P3 - P2) = (3, -9), swapped.
    expectPoint(b.pointAt(1.0f), -9, 3, 1e-6);
}

TEST(Geometry, OffsetBezierOfAnArch)
{
    TCubicBezier arch{TPointF(0.0f, 0.0f), TPointF(0.0f, 10.0f), TPointF(10.0f, 10.0f), TPointF(10.0f, 0.0f)};
    // A positive distance moves to the right of the direction of travel, which is inwards here.
    // The legs become x = 1, y = 9 and x = 9, and the inner control points sit where these lines
    // cross.
    const TCubicBezier r = offsetBezier(arch, 1.0f);
    expectPoint(r.P0, 1, 0);
    expectPoint(r.P1, 1, 9);
    expectPoint(r.P2, 9, 9);
    expectPoint(r.P3, 9, 0);

    // A negative distance goes to the left and so widens the arch: the legs move to x = -2, y = 12
    // and x = 12.
    const TCubicBezier out = offsetBezier(arch, -2.0f);
    expectPoint(out.P0, -2, 0);
    expectPoint(out.P1, -2, 12);
    expectPoint(out.P2, 12, 12);
    expectPoint(out.P3, 12, 0);
}

TEST(Geometry, OffsetBezierOfASlantedLeg)
{
    // Middle leg of slope 1; every offset control point lies at the offset
    // distance from the leg lines it sits on.
    TCubicBezier b{TPointF(0.0f, 0.0f), TPointF(0.0f, 10.0f), TPointF(10.0f, 20.0f), TPointF(20.0f, 20.0f)};
    const float d = 1.5f;
    const TCubicBezier r = offsetBezier(b, d);
    // Distance from p to the endless line through a and c: the cross product divided by the length
    // of the leg.
    auto distToLine = [](const TPointF& p, const TPointF& a, const TPointF& c) {
        const double dx = double(c.x) - a.x, dy = double(c.y) - a.y;
        return std::fabs((double(p.x) - a.x) * dy - (double(p.y) - a.y) * dx) / std::sqrt(dx * dx + dy * dy);
    };
    EXPECT_NEAR(distToLine(r.P1, b.P1, b.P2), d, 1e-3);
    EXPECT_NEAR(distToLine(r.P2, b.P1, b.P2), d, 1e-3);
    EXPECT_NEAR(distToLine(r.P1, b.P0, b.P1), d, 1e-3);
    EXPECT_NEAR(distToLine(r.P2, b.P2, b.P3), d, 1e-3);
    // Same side as the end points: to the right of the curve's direction.
    expectPoint(r.P0, 1.5, 0);
    // The last leg runs towards greater x, so its right side is towards smaller y: 20 - 1.5 =
    // 18.5.
    expectPoint(r.P3, 20, 18.5);
}

TEST(Geometry, OffsetBezierOfAStraightCurveStaysFinite)
{
    // All the legs lie on one line, so the moved legs never cross at a single point. The control
    // points then have to be shifted square to the line, from (1, 0) to (1, -2).
    TCubicBezier straight{TPointF(0.0f, 0.0f), TPointF(1.0f, 0.0f), TPointF(2.0f, 0.0f), TPointF(3.0f, 0.0f)};
    const TCubicBezier r = offsetBezier(straight, 2.0f);
    for (const TPointF& p : {r.P0, r.P1, r.P2, r.P3}) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_NEAR(p.y, -2.0, 1e-5);
    }
    EXPECT_NEAR(r.P1.x, 1.0, 1e-5);
    EXPECT_NEAR(r.P2.x, 2.0, 1e-5);

    TCubicBezier slanted{TPointF(0.0f, 0.0f), TPointF(1.0f, 1.0f), TPointF(2.0f, 2.0f), TPointF(3.0f, 3.0f)};
    const TCubicBezier s = offsetBezier(slanted, 1.0f);
    for (const TPointF& p : {s.P0, s.P1, s.P2, s.P3}) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_NEAR(double(p.x) - p.y, std::sqrt(2.0), 1e-4);  // on the line moved by 1
    }
}

TEST(EllipseCircumference, MatchesThePerimeterToAThousandthOfAMillimetre)
{
    // Reference perimeters from a fine numerical integration of the arc length.
    struct Case {
        // Width and height are full axes, not half axes: 20 by 20 is a circle with a perimeter of
        // 20 pi, about 62.83.
        double width, height, perimeter;
    };
    // Swapped sides give the same perimeter and a negative width counts by its size. At height 0
    // the ellipse collapses to a line travelled twice, 2 * 100 = 200.
    const Case cases[] = {
        {20, 20, 62.831853},       {25.75, 25.75, 80.896011}, {30, 20, 79.327198},  {20, 30, 79.327198},
        {100, 50, 242.211206},     {200, 1, 400.030923},      {100, 0, 200.0},      {2000, 10, 4000.309233},
        {-30, 20, 79.327198},      {0, 0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ellipseCircumference(c.width, c.height), c.perimeter, 0.0005)
            << c.width << " x " << c.height;
}

TEST(EllipseCircumference, NonFiniteSizesGiveNoNumber)
{
    // An infinite side gives NaN as well, not infinity, so one isnan check covers both.
    EXPECT_TRUE(std::isnan(ellipseCircumference(std::numeric_limits<double>::quiet_NaN(), 10)));
    EXPECT_TRUE(std::isnan(ellipseCircumference(10, std::numeric_limits<double>::infinity())));
}

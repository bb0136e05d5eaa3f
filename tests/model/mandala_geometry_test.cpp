/*
 * Checks the geometry of a mandala, a circle cut into equal sectors numbered from 0, with angles
 * in degrees counted from a rotation. The tests start with which counts and records are usable, go
 * on to finding a point's sector and turning or mirroring points between sectors, and end with
 * rotating whole path data. Expected values are mostly small worked angles. Points are compared
 * within a tolerance, except where a result must equal its input exactly.
 */
#include "model/mandala_geometry.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/path_data.h"
#include "test_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

using testshapes::pointAtAngle;
using testshapes::expectNearPoint;

}  // namespace

TEST(MandalaGeometry, SectionCountRoundsHalfToEven)
{
    // The ties tell this apart from rounding halves up: 6.5 gives 6, while 7.5 gives 8 and 35.5
    // gives 36.
    struct Case { double box; int n; } cases[] = {
        {6.4, 6}, {6.5, 6}, {6.6, 7}, {7.5, 8}, {2.0, 2}, {35.5, 36}, {36.0, 36},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mandalaSectionCount(c.box), c.n) << c.box;
}

TEST(MandalaGeometry, SectionCountOfUnusableValuesIsRefused)
{
    // Usable counts run from 2 to 36, and 1.4 and 36.6 round to 1 and 37, just outside. NaN,
    // infinity and 1e300 do not fit an int, so they must be caught before any conversion.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                     -1e300, 0.0, 1.0, 1.4, 36.6, 1000000.0, -3.0})
        EXPECT_FALSE(isUsableMandalaSectionCount(mandalaSectionCount(v))) << v;
    EXPECT_TRUE(isUsableMandalaSectionCount(mandalaSectionCount(2.4)));
}

TEST(MandalaGeometry, RecordIsUsableOnlyWithCountAndSectionInRange)
{
    // The section must lie from 0 to count - 1, so section 5 of 6 passes and section 6 does not. A
    // bad count fails whatever the section is.
    struct Case { int n; int s; bool ok; } cases[] = {
        {6, 0, true}, {6, 5, true}, {6, 6, false}, {6, 9, false}, {6, -1, false},
        {0, 0, false}, {-3, 0, false}, {1000000, 3, false}, {1, 0, false}, {36, 35, true}, {37, 0, false},
    };
    for (const Case& c : cases) {
        auto p = testshapes::line(1, testshapes::P(0, 0), testshapes::P(1, 0));
        p->setMandalaID(5);
        p->setNumMandalaSections(c.n);
        p->setMandalaSectionID(c.s);
        EXPECT_EQ(hasUsableMandalaRecord(*p), c.ok) << c.n << " " << c.s;
    }
}

TEST(MandalaGeometry, SectionOfAPoint)
{
    const TPointF c(0.0f, 0.0f);
    // With rotation 15 the six sectors start at 15, 75, 135 and so on. An angle of 10 therefore
    // falls in sector 5, and 75, right on a boundary, still counts as sector 0.
    struct Case { double rotation; double angle; int sector; } cases[] = {
        {0, 45, 0}, {0, 75, 1}, {0, 330, 5}, {0, 60, 0}, {0, 0, 0}, {0, 120, 1}, {0, 300, 4}, {0, 359, 5},
        {15, 45, 0}, {15, 10, 5}, {15, 75, 0}, {15, 80, 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(findMandalaSection(6, k.rotation, c, pointAtAngle(c, 10.0, k.angle)), k.sector)
            << "rotation " << k.rotation << " angle " << k.angle;
}

TEST(MandalaGeometry, PointsOnEveryBoundaryBelongToTheLowerSector)
{
    // Centre off the origin and many counts: a point exactly on the start of
    // sector k (k > 0) is in sector k - 1, never pushed into the last sector.
    const TPointF c(12.5f, -7.25f);
    // Starts at three because two sectors follow a rule of their own, tested below.
    for (int n = 3; n <= 36; ++n)
        for (int k = 1; k < n; ++k)
            EXPECT_EQ(findMandalaSection(n, 0.0, c, pointAtAngle(c, 37.0, getMandalaSectionAngle(n, k, 0.0))), k - 1)
                << "n " << n << " k " << k;
}

TEST(MandalaGeometry, CentreIsInTheLastSectorAndTwoSectorsTakeEverything)
{
    const TPointF c(3.0f, 4.0f);
    // The centre has no direction of its own; the result is fixed at count - 1 whatever the
    // rotation.
    EXPECT_EQ(findMandalaSection(6, 0.0, c, c), 5);
    EXPECT_EQ(findMandalaSection(12, 15.0, c, c), 11);
    EXPECT_EQ(findMandalaSection(2, 0.0, c, c), 1);
    // Three sectors: the direction opposite sector 0 is 120 degrees from both
    // of its boundaries but lies on the boundary of sectors 1 and 2.
    EXPECT_EQ(findMandalaSection(3, 0.0, c, pointAtAngle(c, 9.0, 240.0)), 1);
    // Sector 1 covers the angles up to and including 240, so 250 is already in sector 2.
    EXPECT_EQ(findMandalaSection(3, 0.0, c, pointAtAngle(c, 9.0, 250.0)), 2);
    // Angles past the half turn, such as 200 and 300, also give sector 0 here, unlike with three
    // or more sectors.
    for (double a : {0.0, 90.0, 180.0, 200.0, 300.0})
        EXPECT_EQ(findMandalaSection(2, 0.0, c, pointAtAngle(c, 5.0, a)), 0) << a;
}

TEST(MandalaGeometry, StartAngleAndEdges)
{
    // Each of 6 sectors spans 60 degrees, so sector 2 starts at 2 * 60 + 15 = 135.
    EXPECT_DOUBLE_EQ(getMandalaSectionAngle(6, 2, 15.0), 135.0);
    TPointF d1, d2;
    getMandalaSectionEdges(6, 5, 0.0, d1, d2);
    expectNearPoint(d1, std::cos(300 * kPi / 180), std::sin(300 * kPi / 180), 1e-6);
    expectNearPoint(d2, 1.0, 0.0, 1e-6);  // the last sector closes on sector 0
    // Sector 1 of 4 runs from 90 + 10 to 180 + 10 degrees. The edges are unit directions, not
    // points on the mandala.
    getMandalaSectionEdges(4, 1, 10.0, d1, d2);
    expectNearPoint(d1, std::cos(100 * kPi / 180), std::sin(100 * kPi / 180), 1e-6);
    expectNearPoint(d2, std::cos(190 * kPi / 180), std::sin(190 * kPi / 180), 1e-6);
}

TEST(MandalaGeometry, RotatingIntoAndBackOutOfASector)
{
    const TPointF c(0.0f, 0.0f);
    // (10, 0) into sector 1 of 6 lies at 60 degrees.
    expectNearPoint(rotateToMandalaSection(6, 1, c, TPointF(10.0f, 0.0f)), 5.0, 8.66025);
    // The distance from the centre is kept, so twice the radius gives twice both coordinates.
    expectNearPoint(rotateToMandalaSection(6, 1, c, TPointF(20.0f, 0.0f)), 10.0, 17.3205);
    // Clockwise on screen: sector 3 of 4 is a quarter turn back.
    expectNearPoint(rotateToMandalaSection(4, 3, c, TPointF(10.0f, 0.0f)), 0.0, -10.0);
    const TPointF off(5.0f, 5.0f), p(17.0f, 2.0f);
    // Going there and back must cancel out for each sector, also about a centre off the origin.
    for (int k = 0; k < 7; ++k) {
        const TPointF there = rotateToMandalaSection(7, k, off, p);
        expectNearPoint(rotateFromMandalaSection(7, k, off, there), p.x, p.y);
        EXPECT_NEAR(calcDistance(there, off), calcDistance(p, off), 1e-4);
    }
    // Whole rounds leave the point bit for bit.
    EXPECT_TRUE(rotateToMandalaSection(6, 0, off, p).exactlyEquals(p));
    // Sector 6 of 6 is a full turn. Sending it through sine and cosine could leave rounding
    // errors, which the exact comparison would reveal.
    EXPECT_TRUE(rotateFromMandalaSection(6, 6, off, p).exactlyEquals(p));
}

TEST(MandalaGeometry, PointToSectionZero)
{
    const TPointF c(1.0f, 2.0f);
    // Starts at a value that is no sector, so an output left unset would be noticed.
    int k = -1;
    // 130 degrees lies in sector 2, which starts at 120, so the point is turned back by 120 to 10
    // degrees.
    const TPointF p = pointAtAngle(c, 10.0, 130.0);
    const TPointF back = mandalaPointToSectionZero(6, 0.0, c, p, k);
    EXPECT_EQ(k, 2);
    const TPointF expect = pointAtAngle(c, 10.0, 10.0);
    expectNearPoint(back, expect.x, expect.y);
    const TPointF inZero = pointAtAngle(c, 10.0, 20.0);
    // A point already in sector 0 must come back exactly as it was, not turned by zero degrees
    // with rounding.
    EXPECT_TRUE(mandalaPointToSectionZero(6, 0.0, c, inZero, k).exactlyEquals(inZero));
    EXPECT_EQ(k, 0);
}

TEST(MandalaGeometry, MirrorAxisHalvesTheSector)
{
    // The axis lies at rotation + (k + 0.5) * 360 / n. For sector 2 of 6 that is 2.5 * 60 = 150,
    // and for sector 0 of 8 at -20 it is 22.5 - 20 = 2.5.
    struct Case { int n; int k; double rotation; double axisDegrees; } cases[] = {
        {6, 0, 0.0, 30.0}, {6, 2, 0.0, 150.0}, {6, 5, 0.0, 330.0}, {4, 1, 10.0, 145.0}, {8, 0, -20.0, 2.5},
        // Two sectors: the line at right angles to the start direction.
        {2, 0, 0.0, 90.0}, {2, 1, 0.0, 270.0}, {2, 0, 30.0, 120.0},
    };
    for (const Case& c : cases) {
        const TPointF b = mandalaMirrorAxis(c.n, c.k, c.rotation);
        // A direction along the line, either way round.
        const TPointF e = pointAtAngle(TPointF(0.0f, 0.0f), 1.0, c.axisDegrees);
        // The dot product of two unit directions is 1 or -1 when they share a line, so the
        // absolute value accepts either sense.
        EXPECT_NEAR(std::fabs(double(b.x) * e.x + double(b.y) * e.y), 1.0, 1e-6) << c.n << " " << c.k;
    }
}

TEST(MandalaGeometry, MirrorPointAcrossLineAndReflectPoint)
{
    const TPointF c(0.0f, 0.0f);
    const TPointF axis = mandalaMirrorAxis(6, 0, 0.0);
    // (10, 0) mirrored across the 30 degree line lies at 60 degrees.
    expectNearPoint(mirrorPointAcrossLine(TPointF(10.0f, 0.0f), c, axis), 5.0, 8.66025);
    // A point on the line stays; mirroring twice gives the point back.
    const TPointF on = pointAtAngle(c, 7.0, 30.0);
    expectNearPoint(mirrorPointAcrossLine(on, c, axis), on.x, on.y);
    const TPointF q(3.0f, -11.0f);
    // The axis is only a direction; the line's position comes from the point passed with it, here
    // (2, 1) instead of the origin.
    const TPointF m = mirrorPointAcrossLine(mirrorPointAcrossLine(q, TPointF(2.0f, 1.0f), axis), TPointF(2.0f, 1.0f),
                                            axis);
    expectNearPoint(m, q.x, q.y);
    // Two sectors at rotation 0: the y axis.
    expectNearPoint(mirrorPointAcrossLine(TPointF(4.0f, 3.0f), c, mandalaMirrorAxis(2, 0, 0.0)), -4.0, 3.0);
    // Reflects through the second point: 2 * 3 - 1 = 5 and 2 * -1 - 2 = -4.
    expectNearPoint(reflectPoint(TPointF(1.0f, 2.0f), TPointF(3.0f, -1.0f)), 5.0, -4.0, 1e-6);
}

TEST(MandalaGeometry, RotatePathDataAboutACentre)
{
    // Holds a line, a curve and a close, so control points must turn along with the end points,
    // and the kinds must survive.
    TPathData d;
    d.MoveTo(TPointF(10.0f, 0.0f));
    d.LineTo(TPointF(20.0f, 0.0f));
    d.CurveTo(TPointF(20.0f, 5.0f), TPointF(15.0f, 5.0f), TPointF(10.0f, 5.0f));
    d.ClosePath();
    const TPathData before = d;
    // The centre is the path's own first point, so that point stays in place while the others turn
    // around it.
    const TPointF c(10.0f, 0.0f);
    rotatePathDataAbout(d, 90.0, c);
    ASSERT_EQ(d.Count(), before.Count());
    for (int i = 0; i < d.Count(); ++i) {
        EXPECT_EQ(d.Point(i).Kind, before.Point(i).Kind);
        // Takes the expected place from the single-point rotation, so both functions must agree on
        // the direction of turning.
        const TPointF expect = rotatePointByMatrix(before.Point(i).Point, 90.0, c);
        expectNearPoint(d.Point(i).Point, expect.x, expect.y, 1e-5);
    }
    // A fixed check beside the comparison above: 10 to the right of the centre becomes 10 along
    // positive y.
    expectNearPoint(d.Point(1).Point, 10.0, 10.0, 1e-5);
    // The copy that shared the points is untouched.
    expectNearPoint(before.Point(1).Point, 20.0, 0.0, 0.0);
    TPathData empty;
    // A path without points must be accepted and stay empty.
    rotatePathDataAbout(empty, 45.0, c);
    EXPECT_TRUE(empty.IsEmpty());
}

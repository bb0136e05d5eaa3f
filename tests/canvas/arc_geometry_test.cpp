// The arc tool's geometry without a window.
#include "canvas/arc_geometry.h"

#include "canvas_test_support.h"
#include "model/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the arc functions on plain points with results that can be worked out by hand, first the
// two centre finders and then arcFromClicks() in its three modes. Sweeps are compared by size
// only, because their sign depends on the direction of turning; the helper along() then shows
// which side the arc really passes.
constexpr double kPi = 3.14159265358979323846;

// The point of the arc at the fraction t of its sweep.
TPointF along(const TArcFromClicks& a, double t)
{
    // The start angle plus the fraction t of the signed sweep, turned from degrees into radians.
    // With the centre (10, 0), the start (0, 0) and a sweep of 180, t = 0.5 gives 180 + 90 = 270
    // degrees, the point (10, -10).
    const double r = calcDistance(a.Center, a.Start);
    const double a0 = std::atan2(double(a.Start.y) - a.Center.y, double(a.Start.x) - a.Center.x);
    const double ang = a0 + a.Sweep * kPi / 180.0 * t;
    return Pt(a.Center.x + r * std::cos(ang), a.Center.y + r * std::sin(ang));
}

TEST(ArcCenters, TwoCentresEitherSideOfTheChord)
{
    TPointF c1, c2;
    // Half the chord is 10, so the centres lie sqrt(20 * 20 - 10 * 10), about 17.32, from its
    // middle. Which side c1 takes is left open; c2 must mirror it.
    ASSERT_TRUE(getArcCenters(Pt(0, 0), Pt(20, 0), 20, c1, c2));
    EXPECT_NEAR(c1.x, 10, 1e-5);
    EXPECT_NEAR(std::fabs(c1.y), std::sqrt(300.0), 1e-4);
    EXPECT_NEAR(c2.y, -c1.y, 1e-5);
    EXPECT_NEAR(calcDistance(c1, Pt(0, 0)), 20, 1e-4);
    // A chord of exactly 2r: both just off its middle.
    ASSERT_TRUE(getArcCenters(Pt(0, 0), Pt(20, 0), 10, c1, c2));
    EXPECT_NEAR(std::fabs(c1.y), 0.0009, 1e-6);
    EXPECT_NEAR(c1.x, 10, 1e-6);
    // A radius of 5 spans at most 10, and the chord is 20.
    EXPECT_FALSE(getArcCenters(Pt(0, 0), Pt(20, 0), 5, c1, c2));
}

TEST(CircleFromThreePoints, CentreExchangeAndLine)
{
    TPointF e = Pt(20, 0), q = Pt(10, 10), c;
    int sign = 0;
    ASSERT_TRUE(getCircleCenterFrom3Points(Pt(0, 0), e, q, c, sign));
    EXPECT_NEAR(c.x, 10, 1e-4);
    EXPECT_NEAR(c.y, 0, 1e-4);
    EXPECT_NE(sign, 0);
    // The farthest point becomes the end.
    e = Pt(10, 10);
    q = Pt(20, 0);
    ASSERT_TRUE(getCircleCenterFrom3Points(Pt(0, 0), e, q, c, sign));
    EXPECT_EQ(e, Pt(20, 0));
    EXPECT_EQ(q, Pt(10, 10));
    e = Pt(10, 0);
    q = Pt(20, 0);
    EXPECT_FALSE(getCircleCenterFrom3Points(Pt(0, 0), e, q, c, sign));
}

TEST(ArcFromClicks, RadiusModePullsAFarEndInAndMakesAHalfCircleTowardsTheThirdClick)
{
    for (double side : {-1.0, 1.0}) {
        // A radius of 20 reaches at most 40, so the end at 60 moves back along the chord to 40.
        const TArcFromClicks a = arcFromClicks({Pt(0, 0), Pt(60, 0), Pt(20, 15 * side)}, TArcMode::Radius, 20, 100);
        ASSERT_TRUE(a.Made);
        EXPECT_NEAR(a.End.x, 40, 1e-3);
        EXPECT_NEAR(a.End.y, 0, 1e-6);
        EXPECT_FLOAT_EQ(a.Radius, 20.0f);
        EXPECT_NEAR(std::fabs(a.Sweep), 180.0, 0.01);
        const TPointF mid = along(a, 0.5);
        EXPECT_NEAR(mid.x, 20, 1e-2);
        EXPECT_NEAR(mid.y, 20 * side, 1e-2);
    }
}

TEST(ArcFromClicks, RatioModeOneHundredIsAHalfCircleAndFiftyIsSixtyDegrees)
{
    TArcFromClicks a = arcFromClicks({Pt(0, 0), Pt(30, 0), Pt(15, 10)}, TArcMode::Ratio, 0, 100);
    ASSERT_TRUE(a.Made);
    EXPECT_NEAR(a.Radius, 15, 1e-5);
    EXPECT_NEAR(along(a, 0.5).y, 15, 1e-2);
    EXPECT_EQ(a.End, Pt(30, 0));
    // The radius is half the chord divided by the ratio: 15 / 0.5 = 30. The sweep is then 2 *
    // asin(15 / 30) = 60 degrees.
    a = arcFromClicks({Pt(0, 0), Pt(30, 0), Pt(15, -10)}, TArcMode::Ratio, 0, 50);
    ASSERT_TRUE(a.Made);
    EXPECT_NEAR(a.Radius, 30, 1e-5);
    EXPECT_NEAR(std::fabs(a.Sweep), 60.0, 1e-3);
    EXPECT_LT(along(a, 0.5).y, 0.0f);  // bulging to the click
}

TEST(ArcFromClicks, RadiusModeThirdClickOnTheFirstCentresSideTakesTheShortArcAboutTheOther)
{
    TPointF c1, c2;
    ASSERT_TRUE(getArcCenters(Pt(0, 0), Pt(20, 0), 20, c1, c2));
    const TArcFromClicks a = arcFromClicks({Pt(0, 0), Pt(20, 0), c1}, TArcMode::Radius, 20, 100);
    ASSERT_TRUE(a.Made);
    EXPECT_NEAR(calcDistance(a.Center, c2), 0, 1e-4);
    EXPECT_NEAR(std::fabs(a.Sweep), 60.0, 1e-3);
    // It bulges towards the click (the side of c1).
    const TPointF mid = along(a, 0.5);
    // The middle of the arc is about 2.68 off the chord on c1's side, so it is 14.64 from c1,
    // against 17.32 for the chord's middle.
    EXPECT_LT(calcDistance(mid, c1), calcDistance(Pt(10, 0), c1));
}

TEST(ArcFromClicks, ThreePointsPassTheThirdAndEndAtTheFarthest)
{
    TArcFromClicks a = arcFromClicks({Pt(0, 0), Pt(20, 0), Pt(10, -10)}, TArcMode::ThreePoints, 0, 0);
    ASSERT_TRUE(a.Made);
    EXPECT_NEAR(a.Radius, 10, 1e-4);
    EXPECT_NEAR(along(a, 0.5).x, 10, 1e-3);
    EXPECT_NEAR(along(a, 0.5).y, -10, 1e-3);
    // A third click beyond the second: the arc ends there and passes the second.
    a = arcFromClicks({Pt(0, 0), Pt(10, 10), Pt(20, 0)}, TArcMode::ThreePoints, 0, 0);
    ASSERT_TRUE(a.Made);
    EXPECT_EQ(a.End, Pt(20, 0));
    EXPECT_NEAR(along(a, 0.5).x, 10, 1e-3);
    EXPECT_NEAR(along(a, 0.5).y, 10, 1e-3);
    // A long way round when the third point asks for it.
    a = arcFromClicks({Pt(0, 0), Pt(10, 10), Pt(10, -10)}, TArcMode::ThreePoints, 0, 0);
    ASSERT_TRUE(a.Made);
    // About the centre (10, 0) the start lies at 180 degrees and the end at 90. Passing (10, -10)
    // at 270 means going the long way, 270 degrees instead of 90.
    EXPECT_NEAR(std::fabs(a.Sweep), 270.0, 1e-2);
}

TEST(ArcFromClicks, NoArcFromALineOrASizeOfNothing)
{
    struct TCase {
        std::vector<TPointF> clicks;
        TArcMode mode;
        double radius, ratio;
    };
    // NaN compares false with everything, so a test for zero or less alone would let it through.
    const double nan = std::nan("");
    const TCase cases[] = {
        {{Pt(0, 0), Pt(10, 0), Pt(20, 0)}, TArcMode::ThreePoints, 0, 0},
        {{Pt(0, 0), Pt(10, 0), Pt(5, 5)}, TArcMode::Radius, 0, 100},
        {{Pt(0, 0), Pt(10, 0), Pt(5, 5)}, TArcMode::Radius, -3, 100},
        {{Pt(0, 0), Pt(10, 0), Pt(5, 5)}, TArcMode::Radius, nan, 100},
        {{Pt(0, 0), Pt(10, 0), Pt(5, 5)}, TArcMode::Ratio, 20, 0},
        {{Pt(0, 0), Pt(10, 0), Pt(5, 5)}, TArcMode::Ratio, 20, -50},
        {{Pt(0, 0), Pt(0, 0), Pt(5, 5)}, TArcMode::Ratio, 20, 100},
    };
    for (const TCase& c : cases) {
        const TArcFromClicks a = arcFromClicks(c.clicks, c.mode, c.radius, c.ratio);
        EXPECT_FALSE(a.Made);
        EXPECT_TRUE(a.DropLast);
    }
    // Two points: nothing yet, the second kept.
    const TArcFromClicks two = arcFromClicks({Pt(0, 0), Pt(10, 0)}, TArcMode::Radius, 20, 100);
    EXPECT_FALSE(two.Made);
    EXPECT_FALSE(two.DropLast);
    // In radius mode two clicks already fix both possible centres, since the chord of 10 is within
    // 2 * 20.
    EXPECT_TRUE(two.HasCenters);
}

} // namespace

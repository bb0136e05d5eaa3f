// Stitching holes: outlines by blade letter, turns, thread points, ruler cross.
#include "model/hw_path.h"
#include "model/pricking_iron.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Turns first and moves second, so the turn is about the hole's own centre and not about the
// origin of the drawing. A turn of 90 degrees takes (1, 0) to (0, 1) before the centre is added.
TPointF turnAndMove(double x, double y, double degrees, TPointF at)
{
    const double c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
    return TPointF(x * c - y * s + at.x, x * s + y * c + at.y);
}

// Returned by value, so each test keeps the iron in a local variable. A hole stores the iron's
// address, and passing a temporary would leave that pointer dangling.
TPrickingIron makeIron(const QString& letter, float w, float h, float angle)
{
    TPrickingIron iron;
    iron.setBladeType(letter);
    iron.setWidth(w);
    iron.setHeight(h);
    iron.setAngle(angle);
    return iron;
}

// Returns a copy, so the points stay valid when the shape is rebuilt afterwards.
std::vector<TPathPoint> pointsOf(const THW_Path& p)
{
    return p.Data().Points();
}

void expectNear(const TPointF& actual, const TPointF& expected, double tol = 1e-5)
{
    EXPECT_NEAR(actual.x, expected.x, tol) << "x of (" << expected.x << ", " << expected.y << ")";
    EXPECT_NEAR(actual.y, expected.y, tol) << "y of (" << expected.x << ", " << expected.y << ")";
}

// The outline must be exactly this sequence of kinds and points.
void expectOutline(const THW_Path& p, const std::vector<TPathPointKind>& kinds, const std::vector<TPointF>& pts)
{
    // Only the number of points is checked against the outline, so callers must pass as many kinds
    // as points.
    const auto actual = pointsOf(p);
    ASSERT_EQ(actual.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(int(actual[i].Kind), int(kinds[i])) << "point " << i;
        expectNear(actual[i].Point, pts[i]);
    }
}

const TPathPointKind M = TPathPointKind::MoveTo;
const TPathPointKind L = TPathPointKind::LineTo;

} // namespace

TEST(HolesTest, DiamondIsTheRhombusTurnedAgainstTheIronAngle)
{
    // A width of 0.8 and a height of 2.2 put the corners 0.4 and 1.1 from the centre. The outline
    // returns to its first corner with a line, which makes five points for four corners.
    TPrickingIron iron = makeIron("D", 0.8f, 2.2f, 32.0f);
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "not inverted");
        // Starts out dashed and 0.5 thick on purpose: building a hole must overwrite both, giving
        // a solid line of thickness 1.
        THW_Path p(36, 0xFF000000u, 0.5f, TStrokeDash::Dash, 1);
        p.createStichPath(TPointF(10.0f, 10.0f), inverted, &iron, 0.0f, 0.0f);
        // The iron angle is subtracted for a normal hole and added for an inverted one, so the two
        // outlines mirror each other.
        const double turn = inverted ? 32.0 : -32.0;
        const TPointF c(10.0f, 10.0f);
        expectOutline(p, {M, L, L, L, L},
                      {turnAndMove(0, -1.1, turn, c), turnAndMove(0.4, 0, turn, c), turnAndMove(0, 1.1, turn, c),
                       turnAndMove(-0.4, 0, turn, c), turnAndMove(0, -1.1, turn, c)});
        EXPECT_EQ(p.kind(), THW_ShapeKind::StitchHole);
        EXPECT_EQ(p.StitchType(), "D");
        EXPECT_EQ(p.StitchInversed(), inverted);
        EXPECT_EQ(p.PrickingIron(), &iron);
        EXPECT_FLOAT_EQ(p.Width(), 0.8f);
        EXPECT_FLOAT_EQ(p.Height(), 2.2f);
        EXPECT_FLOAT_EQ(p.Thickness(), 1.0f);
        EXPECT_EQ(p.Dash(), TStrokeDash::Solid);
        // For a hole the start and the stored centre are the place it was put, not a corner or
        // mean taken from its outline.
        EXPECT_TRUE(p.StartPt().exactlyEquals(c));
        EXPECT_TRUE(p.StoredCenter().exactlyEquals(c));
        EXPECT_FLOAT_EQ(p.Rotation(), 0.0f);
    }
}

TEST(HolesTest, FrenchHoleAddsTheStitchingDirectionToTheIronAngle)
{
    TPrickingIron iron = makeIron("F", 0.25f, 2.0f, 45.0f);
    THW_Path p(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 2);
    const TPointF c(-3.0f, 7.5f);
    p.createStichPath(c, false, &iron, 30.0f, 0.0f);
    // The stitching direction adds to the turn and the iron angle comes off: 30 - 45 = -15
    // degrees. Rotation() still reports the 30 that was passed in, without the iron's share.
    const double turn = 30.0 - 45.0;
    expectOutline(p, {M, L, L, L, L},
                  {turnAndMove(-0.125, -1, turn, c), turnAndMove(0.125, -1, turn, c), turnAndMove(0.125, 1, turn, c),
                   turnAndMove(-0.125, 1, turn, c), turnAndMove(-0.125, -1, turn, c)});
    EXPECT_FLOAT_EQ(p.Rotation(), 30.0f);
    EXPECT_EQ(p.StitchType(), "F");
}

TEST(HolesTest, FlatHoleIgnoresTheIronAngleInItsFigure)
{
    // An iron angle on a flat blade does not slant the figure.
    TPrickingIron iron = makeIron("L", 0.3f, 2.0f, 20.0f);
    THW_Path p(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 3);
    p.createStichPath(TPointF(5.0f, 5.0f), false, &iron, 90.0f, 0.0f);
    // Had the iron's 20 degrees been applied, the figure would stand at 70 degrees and its box
    // would measure about 1.98 by 0.97 instead of 2.0 by 0.3.
    const TRectF box = p.getBoundary(false);
    // Rotation 90: the long side lies along x.
    EXPECT_NEAR(box.Width(), 2.0, 1e-5);
    EXPECT_NEAR(box.Height(), 0.3, 1e-5);
    expectNear(box.CenterPoint(), TPointF(5.0f, 5.0f));
    EXPECT_EQ(p.StitchType(), "L");
}

TEST(HolesTest, FlatAndRoundBuildersKeepTheInvertedFlag)
{
    TPrickingIron flat = makeIron("L", 0.3f, 2.0f, 0.0f);
    TPrickingIron round = makeIron("R", 1.2f, 1.2f, 0.0f);
    THW_Path p(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 3);
    // The flag is set beforehand and false is passed in, so a builder that stored its argument
    // would clear it. The diamond builder does store it; the flat and round ones must not.
    p.setStitchInversed(true);
    p.createStichPath(TPointF(0.0f, 0.0f), false, &flat, 0.0f, 0.0f);
    EXPECT_TRUE(p.StitchInversed());
    p.createStichPath(TPointF(0.0f, 0.0f), false, &round, 0.0f, 0.0f);
    EXPECT_TRUE(p.StitchInversed());
}

TEST(HolesTest, RoundHoleIsACircleAroundItsCentre)
{
    // The iron's height plays no part: a round blade's diameter is its width.
    TPrickingIron iron = makeIron("R", 1.2f, 2.0f, 0.0f);
    THW_Path p(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 4);
    p.createStichPath(TPointF(10.0f, 10.0f), false, &iron, 37.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.Width(), 1.2f);
    EXPECT_FLOAT_EQ(p.Height(), 1.2f);
    const TRectF box = p.getBoundary(false);
    // The centre plus and minus half the width, 10 - 0.6 and 10 + 0.6. The turn of 37 degrees
    // leaves no trace in the box of a circle.
    EXPECT_NEAR(box.Left, 9.4, 1e-5);
    EXPECT_NEAR(box.Top, 9.4, 1e-5);
    EXPECT_NEAR(box.Right, 10.6, 1e-5);
    EXPECT_NEAR(box.Bottom, 10.6, 1e-5);
    // Curves are kept, and every curve end lies on the circle.
    int curves = 0;
    const auto pts = pointsOf(p);
    for (size_t i = 0; i < pts.size(); ++i) {
        if (pts[i].Kind != TPathPointKind::CurveTo)
            continue;
        ++curves;
        // A cubic curve is stored as three consecutive points, two controls and then its end, so
        // only each third one has to lie on the circle.
        if (curves % 3 == 0) {
            const double dx = pts[i].Point.x - 10.0, dy = pts[i].Point.y - 10.0;
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 0.6, 1e-5);
        }
    }
    // Four quarter curves of three points each.
    EXPECT_EQ(curves, 12);
}

TEST(HolesTest, RulerCrossLiesThroughTheHoleCentre)
{
    TPrickingIron round = makeIron("R", 1.2f, 1.2f, 0.0f);
    THW_Path p(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 5);
    // The last argument is the length of each arm from the centre: 3 around (10, 10) reaches from
    // 7 to 13. A value of 0, as in the other tests, gives no cross.
    p.createStichPath(TPointF(10.0f, 10.0f), false, &round, 0.0f, 3.0f);
    const auto pts = pointsOf(p);
    ASSERT_GE(pts.size(), 4u);
    EXPECT_EQ(pts[0].Kind, M);
    // The cross comes before the hole in the outline, horizontal line first, so code that reads
    // hole points by index has to skip four points when a cross is present.
    expectNear(pts[0].Point, TPointF(7.0f, 10.0f));
    expectNear(pts[1].Point, TPointF(13.0f, 10.0f));
    EXPECT_EQ(pts[2].Kind, M);
    expectNear(pts[2].Point, TPointF(10.0f, 7.0f));
    expectNear(pts[3].Point, TPointF(10.0f, 13.0f));
    // The box takes in the cross: the hole alone would span only 9.4 to 10.6.
    const TRectF box = p.getBoundary(false);
    expectNear(box.TopLeft(), TPointF(7.0f, 7.0f));
    expectNear(box.BottomRight(), TPointF(13.0f, 13.0f));

    // A slanted blade turns its cross with it.
    TPrickingIron diamond = makeIron("D", 0.8f, 2.2f, 32.0f);
    THW_Path d(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 6);
    d.createStichPath(TPointF(1.0f, 2.0f), false, &diamond, 10.0f, 2.0f);
    const auto dp = pointsOf(d);
    // Four points for the cross and five for the rhombus, which therefore begins at index 4. All
    // of them share one turn, 10 - 32 = -22 degrees.
    ASSERT_EQ(dp.size(), 9u);
    expectNear(dp[0].Point, turnAndMove(-2, 0, -22.0, TPointF(1.0f, 2.0f)));
    expectNear(dp[3].Point, turnAndMove(0, 2, -22.0, TPointF(1.0f, 2.0f)));
    expectNear(dp[4].Point, turnAndMove(0, -1.1, -22.0, TPointF(1.0f, 2.0f)));
}

TEST(HolesTest, BladesWithoutWidthAreASingleLine)
{
    for (const char* letter : {"D", "F", "L"}) {
        SCOPED_TRACE(letter);
        // With no width the two long sides would fall on each other, so the figure shrinks to one
        // line of two points, from half the height above the centre to half below it.
        TPrickingIron iron = makeIron(letter, 0.0f, 2.0f, 0.0f);
        THW_Path p(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 7);
        p.createStichPath(TPointF(0.0f, 0.0f), false, &iron, 0.0f, 0.0f);
        expectOutline(p, {M, L}, {TPointF(0.0f, -1.0f), TPointF(0.0f, 1.0f)});
    }
}

// One hole and where its thread should enter and leave. The in and out points are measured from
// the centre before any turn, so the expected positions still have to pass through turnAndMove.
struct ThreadCase {
    const char* letter;
    float w, h, ironAngle, rotation;
    bool inverted;
    double inX, inY, outX, outY;  // in the hole's own frame
};

TEST(HolesTest, ThreadPointsFollowTheBladeLetterAndTurn)
{
    // The offsets are fixed shares of the blade size. The height share is 0.375 for R, F and L and
    // 0.325 for D, so 0.325 * 2.2 = 0.715. The width share is 0.15 for D and F, 0.05 for L and
    // none for R. The out point is the in point with both signs flipped.
    const ThreadCase cases[] = {
        {"R", 1.2f, 1.2f, 0.0f, 0.0f, false, 0.0, -0.45, 0.0, 0.45},
        {"R", 1.5f, 9.0f, 15.0f, 20.0f, true, 0.0, -0.5625, 0.0, 0.5625},  // round: height = width, turned by angle
        {"D", 0.8f, 2.2f, 32.0f, 0.0f, false, 0.12, -0.715, -0.12, 0.715},
        {"D", 0.8f, 2.2f, 32.0f, 45.0f, true, 0.12, -0.715, -0.12, 0.715},
        {"F", 0.25f, 2.0f, 45.0f, 0.0f, false, 0.0375, -0.75, -0.0375, 0.75},
        {"F", 0.25f, 2.0f, 45.0f, -60.0f, true, 0.0375, -0.75, -0.0375, 0.75},
        {"L", 0.3f, 2.0f, 0.0f, 90.0f, false, 0.015, -0.75, -0.015, 0.75},
        {"L", 0.3f, 2.0f, 10.0f, 0.0f, false, 0.015, -0.75, -0.015, 0.75},  // points turn by the angle, figure not
    };
    const TPointF c(4.0f, -2.0f);
    for (const ThreadCase& tc : cases) {
        SCOPED_TRACE(std::string(tc.letter) + " rotation " + std::to_string(tc.rotation));
        TPrickingIron iron = makeIron(tc.letter, tc.w, tc.h, tc.ironAngle);
        THW_Path p(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 8);
        p.createStichPath(c, tc.inverted, &iron, tc.rotation, 0.0f);
        // Flat and round builders leave the flag as it was (false here).
        const bool slantInverted = p.StitchInversed();
        // The sign follows the flag read back from the shape, not the one passed in. The second
        // row asks for an inverted round hole, the flag stays false, and the turn is 20 - 15 = 5
        // degrees.
        const double turn = tc.rotation + (slantInverted ? tc.ironAngle : -tc.ironAngle);
        expectNear(p.StitchIn(), turnAndMove(tc.inX, tc.inY, turn, c));
        expectNear(p.StitchOut(), turnAndMove(tc.outX, tc.outY, turn, c));
    }
}

TEST(HolesTest, FrenchEntryPointOfTheDefaultIron)
{
    TPrickingIron iron = makeIron("F", 0.25f, 2.0f, 45.0f);
    THW_Path p(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 9);
    p.createStichPath(TPointF(0.0f, 0.0f), false, &iron, 0.0f, 0.0f);
    const double r = -45.0 * kDeg;
    // The turn is written out here instead of calling turnAndMove, as a check that does not lean
    // on that helper. At -45 degrees the point (0.0375, -0.75) comes to about (-0.504, -0.557).
    expectNear(p.StitchIn(), TPointF(0.0375 * std::cos(r) + 0.75 * std::sin(r), 0.0375 * std::sin(r) - 0.75 * std::cos(r)));
}

TEST(HolesTest, UnknownBladeLetterKeepsTheOutlineButTakesThePlace)
{
    TPrickingIron flat = makeIron("L", 0.3f, 2.0f, 0.0f);
    TPrickingIron odd = makeIron("X", 5.0f, 5.0f, 0.0f);
    THW_Path p(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 10);
    p.createStichPath(TPointF(1.0f, 1.0f), false, &flat, 0.0f, 0.0f);
    const QString before = p.Data().GetPathString();
    // No builder matches the letter, so the flat hole's points stay at their old place, while the
    // centre, start, rotation and iron are taken over. After such a call the stored centre no
    // longer describes the outline.
    p.createStichPath(TPointF(20.0f, 30.0f), false, &odd, 45.0f, 0.0f);
    EXPECT_EQ(p.Data().GetPathString(), before);
    EXPECT_TRUE(p.StoredCenter().exactlyEquals(TPointF(20.0f, 30.0f)));
    EXPECT_TRUE(p.StartPt().exactlyEquals(TPointF(20.0f, 30.0f)));
    EXPECT_FLOAT_EQ(p.Rotation(), 45.0f);
    EXPECT_EQ(p.PrickingIron(), &odd);
}

TEST(HolesTest, HoleWithoutIronDoesNotCrash)
{
    THW_Path p(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 11);
    // Without an iron there is no blade to build from, but the place is still recorded.
    p.createStichPath(TPointF(2.0f, 3.0f), false, nullptr, 0.0f, 0.0f);
    EXPECT_EQ(p.PrickingIron(), nullptr);
    EXPECT_TRUE(p.StoredCenter().exactlyEquals(TPointF(2.0f, 3.0f)));
}

TEST(HolesTest, RebuildingDropsTheCachedBox)
{
    TPrickingIron iron = makeIron("R", 1.0f, 1.0f, 0.0f);
    THW_Path p(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 12);
    p.createStichPath(TPointF(0.0f, 0.0f), false, &iron, 0.0f, 0.0f);
    // This call also fills the cache. If the rebuild below did not drop it, the next check would
    // still see -0.5 instead of 100 - 0.5 = 99.5.
    EXPECT_NEAR(p.getBoundary(false).Left, -0.5, 1e-6);
    p.createStichPath(TPointF(100.0f, 0.0f), false, &iron, 0.0f, 0.0f);
    EXPECT_NEAR(p.getBoundary(false).Left, 99.5, 1e-5);
}

TEST(HolesTest, DefaultHoleSizes)
{
    struct Row {
        const char* letter;
        float w, h, a;
    };
    // Letters outside D, F, L and R, the empty one included, fall back to a 1 by 1 hole with no
    // angle. The lookup is case sensitive, so a small d gets the fallback and not the diamond's
    // sizes.
    const Row rows[] = {{"D", 0.8f, 2.2f, 32.0f}, {"F", 0.25f, 2.0f, 45.0f}, {"L", 0.3f, 2.0f, 0.0f},
                        {"R", 1.2f, 1.2f, 0.0f},  {"X", 1.0f, 1.0f, 0.0f},   {"", 1.0f, 1.0f, 0.0f},
                        {"d", 1.0f, 1.0f, 0.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.letter);
        // Negative starting values match no expected size, so an output that was never written
        // would fail the check.
        float w = -1, h = -1, a = -1;
        getDefaultHoleSize(r.letter, w, h, a);
        EXPECT_FLOAT_EQ(w, r.w);
        EXPECT_FLOAT_EQ(h, r.h);
        EXPECT_FLOAT_EQ(a, r.a);
    }
}

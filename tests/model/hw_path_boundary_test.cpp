// Shape boxes, snap points, Bezier arc length and comparisons.
#include "model/bezier_arc_length.h"
#include "model/hw_path.h"
#include "model/pricking_iron.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The shape comes back with an empty outline, so each test decides what goes into it, either
// through a draw method or as path text.
std::unique_ptr<THW_Path> newShape(int id = 1)
{
    return std::make_unique<THW_Path>(0, 0xFF000000u, 0.5f, TStrokeDash::Solid, id);
}

// Writes the path text straight into the outline data and bypasses the draw methods, so the shape
// keeps the kind it was constructed with. Setting the text does not drop a cached box. That does
// no harm here because the shape is new, but a test that changes the text later has to call
// resetBoundary() before it asks getBoundary() again.
std::unique_ptr<THW_Path> otherShape(const QString& pathText)
{
    auto p = newShape();
    p->Data().SetPathString(pathText);
    return p;
}

// Sizes are compared first with an ASSERT, which leaves this helper before the loop could index
// past the end of a shorter list. It leaves only the helper, so the calling test carries on after
// a mismatch.
void expectPoints(const TPointFArray& actual, const std::vector<TPointF>& expected, double tol = 1e-5)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tol) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tol) << "point " << i;
    }
}

// Compares the four sides as they are stored, in the order left, top, right, bottom. Nothing is
// sorted, so a rectangle whose right side is smaller than its left can be expected as such.
void expectRect(const TRectF& r, double l, double t, double rt, double b, double tol = 1e-5)
{
    EXPECT_NEAR(r.Left, l, tol);
    EXPECT_NEAR(r.Top, t, tol);
    EXPECT_NEAR(r.Right, rt, tol);
    EXPECT_NEAR(r.Bottom, b, tol);
}

const TBezierCurve kArch{TPointF(0.0f, 0.0f), TPointF(0.0f, 10.0f), TPointF(10.0f, 10.0f), TPointF(10.0f, 0.0f)};

} // namespace

// ---- boxes ---------------------------------------------------------------------

TEST(BoundaryTest, BoxOfAnEllipseSkipsTheLoneCentreMove)
{
    auto p = newShape();
    // The sizes are full width and height, not radii: 10 by 4 around (20, 30) spans 15 to 25 and
    // 28 to 32.
    p->drawEllipsePath(TPointF(20.0f, 30.0f), 10.0f, 4.0f);
    expectRect(p->getBoundary(true), 15, 28, 25, 32, 1e-4);
    // The point list starts at the ring's left end, not at the lone move to the centre.
    const TPointFArray pts = p->getControlPoints(false, true, false);
    // front() on an empty vector is undefined, so the test has to stop here if the list came back
    // empty.
    ASSERT_FALSE(pts.empty());
    EXPECT_NEAR(pts.front().x, 15.0, 1e-4);
    EXPECT_NEAR(pts.front().y, 30.0, 1e-4);
}

// getBoundary(true) does more than return the box: it also writes the box's corners into the start
// and end points and the mean of the listed points into the stored centre.
TEST(BoundaryTest, BoxSetsStartEndAndTheMeanCountingRepeatedPoints)
{
    auto p = otherShape("M0,0 C0,10 10,10 10,0");
    // Listed: start, start, control 1, control 2, end.
    expectPoints(p->getControlPoints(false, true, false),
                 {TPointF(0.0f, 0.0f), TPointF(0.0f, 0.0f), TPointF(0.0f, 10.0f), TPointF(10.0f, 10.0f), TPointF(10.0f, 0.0f)});
    expectRect(p->getBoundary(true), 0, 0, 10, 10);
    EXPECT_TRUE(p->StartPt().exactlyEquals(TPointF(0.0f, 0.0f)));
    // The end becomes the bottom-right corner of the box, (10, 10), not the point (10, 0) where
    // the curve stops.
    EXPECT_TRUE(p->EndPt().exactlyEquals(TPointF(10.0f, 10.0f)));
    // The start is listed twice and counts twice: x is (0 + 0 + 0 + 10 + 10) / 5 = 4 and y is (0 +
    // 0 + 10 + 10 + 0) / 5 = 4. Without the repeat the mean would be 5 in both.
    EXPECT_NEAR(p->StoredCenter().x, 4.0, 1e-6);
    EXPECT_NEAR(p->StoredCenter().y, 4.0, 1e-6);
}

// The ends and the centre are written only when the box is really computed with the argument true.
// A box answered from the cache has no such side effect, even when the caller passes true.
TEST(BoundaryTest, CachedBoxLeavesEndsAndCentreAlone)
{
    auto p = otherShape("M2,2 L8,4");
    // These markers lie outside the outline, so overwriting them with the box corner (2, 2) or
    // with a mean of the points would show at once.
    p->setStartPt(TPointF(-1.0f, -1.0f));
    p->setCenter(TPointF(-7.0f, -7.0f));
    // Computes and caches the box with the argument false, which leaves the markers alone. The
    // call with true that follows then finds the cache filled.
    expectRect(p->getBoundary(false), 2, 2, 8, 4);
    p->getBoundary(true);
    EXPECT_TRUE(p->StartPt().exactlyEquals(TPointF(-1.0f, -1.0f)));
    EXPECT_TRUE(p->StoredCenter().exactlyEquals(TPointF(-7.0f, -7.0f)));
    // The cache answers until it is dropped.
    p->Data().SetPathString("M100,100 L200,200");
    expectRect(p->getBoundary(false), 2, 2, 8, 4);
    // Changing the outline data directly does not tell the shape that its box is out of date.
    // Until this call the old box of 2 to 8 is still returned for an outline that runs from 100 to
    // 200.
    p->resetBoundary();
    expectRect(p->getBoundary(false), 100, 100, 200, 200);
}

// With no points to measure, the box is built from the stored start and end as they stand. Moving
// the end afterwards shows in the next call without a reset, because nothing was kept.
TEST(BoundaryTest, EmptyOutlineGivesTheStoredEndsUncached)
{
    auto p = newShape();
    p->setStartPt(TPointF(5.0f, 6.0f));
    p->setEndPt(TPointF(1.0f, 2.0f));
    const TRectF r = p->getBoundary(true);
    expectRect(r, 5, 6, 1, 2);  // not normalised
    p->setEndPt(TPointF(9.0f, 9.0f));
    expectRect(p->getBoundary(false), 5, 6, 9, 9);  // not cached either
}

// Recomputes box, ends and mean from getControlPoints(false, true, false) and demands exact
// equality, so getBoundary must visit the same points, repeats included, and sum them in the same
// order and precision.
TEST(BoundaryTest, BoxEndsAndCentreAreThoseOfTheListedOutlinePoints)
{
    // Lines, curves, moves after moves, closed subpaths, a line of no length, the
    // centre move of an ellipse and a ring of arcs: the box, the ends it sets
    // and the mean are those of the point list, to the last bit.
    const char* paths[] = {"M0,0 L1,1 M7,7",
                           "M0,0 M5,5 L6,6",
                           "M0,0 L1,0 L1,1 Z M3,3 L4,4",
                           "M-3.25,2.5 C-1,9 4,-7 8.125,1 L2,2 C3,3 4,4 5,5",
                           "M1.5,1.5 L1.5,1.5",
                           "M0.1,0.2 L0.3,0.7 L-0.9,0.4 L0.1,0.2 Z M0.1,0.2 L2.2,-1.1"};
    std::vector<std::unique_ptr<THW_Path>> shapes;
    for (const char* text : paths)
        shapes.push_back(otherShape(text));
    shapes.push_back(newShape());
    // The ellipse and the arc go through their draw methods, so that the outlines those methods
    // build are measured too, next to the outlines given as text.
    shapes.back()->drawEllipsePath(TPointF(20.3f, -30.7f), 10.1f, 4.3f);
    shapes.push_back(newShape());
    shapes.back()->drawArcPath(TPointF(1.0f, 2.0f), TPointF(7.0f, 7.0f), TPointF(8.0f, 2.0f), TPointF(1.0f, 9.0f), 90.0f);
    for (const auto& p : shapes) {
        SCOPED_TRACE(p->Data().GetPathString().toStdString());
        const TPointFArray pts = p->getControlPoints(false, true, false);
        ASSERT_FALSE(pts.empty());
        // Sums are kept in double and narrowed only when the mean is stored. Summing in float
        // would round at each step and could miss the exact comparison below. The extremes come
        // from float coordinates, so turning them back into float loses nothing.
        double l = pts[0].x, r = pts[0].x, t = pts[0].y, b = pts[0].y, sx = 0.0, sy = 0.0;
        for (const TPointF& q : pts) {
            l = std::min(l, double(q.x));
            r = std::max(r, double(q.x));
            t = std::min(t, double(q.y));
            b = std::max(b, double(q.y));
            sx += q.x;
            sy += q.y;
        }
        // The shapes are new, so this call computes the box and therefore sets the ends and the
        // centre checked below. A box cached earlier would leave them unset.
        const TRectF box = p->getBoundary(true);
        EXPECT_EQ(box.Left, float(l));
        EXPECT_EQ(box.Top, float(t));
        EXPECT_EQ(box.Right, float(r));
        EXPECT_EQ(box.Bottom, float(b));
        EXPECT_TRUE(p->StartPt().exactlyEquals(TPointF(l, t)));
        EXPECT_TRUE(p->EndPt().exactlyEquals(TPointF(r, b)));
        EXPECT_TRUE(p->StoredCenter().exactlyEquals(TPointF(sx / double(pts.size()), sy / double(pts.size()))));
    }
}

TEST(BoundaryTest, MinMaxRectSkipsClosePointsAndIsNotCached)
{
    auto empty = newShape();
    // An empty outline gives a default rectangle here, while getBoundary falls back to the stored
    // ends.
    EXPECT_EQ(empty->getMinMaxRect(), TRectF());
    auto p = otherShape("M1,1 L4,1 L4,3 Z M-2,7 L-1,8");
    expectRect(p->getMinMaxRect(), -2, 1, 4, 8);
    // No resetBoundary() is needed between the two calls, since getMinMaxRect measures the outline
    // afresh.
    p->Data().SetPathString("M0,0 L1,1");
    expectRect(p->getMinMaxRect(), 0, 0, 1, 1);
}

// calcCenter changes the outline: it shifts it so that its centre lies on the origin, and returns
// the centre as it is after the shift, not the one before. Here the centre (20, 40) is taken off
// both points, leaving (-10, -20) and (10, 20).
TEST(BoundaryTest, CalcCenterMovesTheOutlineToTheOrigin)
{
    auto p = otherShape("M10,20 L30,60");
    const TPointF c = p->calcCenter();
    EXPECT_TRUE(c.exactlyEquals(TPointF(0.0f, 0.0f)));
    expectRect(p->getMinMaxRect(), -10, -20, 10, 20);
    // Drops any cached box first, so the next line measures the shifted outline.
    p->resetBoundary();
    expectRect(p->getBoundary(false), -10, -20, 10, 20);
}

TEST(BoundaryTest, PointInsideAndBoxesTouching)
{
    auto a = otherShape("M0,0 L10,10");
    // The test is against the box, borders included, not against the drawn line: (10, 0) is a
    // corner of the box but lies well away from the diagonal.
    EXPECT_TRUE(a->isAPointInsideShape(TPointF(10.0f, 0.0f)));
    EXPECT_TRUE(a->isAPointInsideShape(TPointF(5.0f, 5.0f)));
    EXPECT_FALSE(a->isAPointInsideShape(TPointF(10.001f, 5.0f)));

    struct Row {
        const char* other;
        bool touching;
    };
    // The first shape's box runs from 0 to 10 both ways, and each row places the second box beside
    // it. Gaps of 0.005 still count as touching and gaps of 0.02 do not, tried on different sides
    // because each side has its own comparison.
    const Row rows[] = {
        {"M10.005,0 L20,10", true},   // gap within 0.01
        {"M10.02,0 L20,10", false},   // gap beyond
        {"M-20,0 L-0.005,5", true},
        {"M-20,0 L-0.02,5", false},
        {"M0,10.005 L5,20", true},
        {"M0,10.02 L5,20", false},
        {"M0,-20 L5,-0.02", false},
        {"M2,2 L3,3", true},          // inside
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.other);
        auto b = otherShape(r.other);
        EXPECT_EQ(a->doesItIntersectWith(*b), r.touching);
        // Asked the other way round as well, since the answer must not depend on which shape does
        // the asking.
        EXPECT_EQ(b->doesItIntersectWith(*a), r.touching);
    }
}

// ---- snap points by kind ---------------------------------------------------------

TEST(ControlPointsTest, CircleGivesNinePointsInOrder)
{
    auto p = newShape();
    p->drawEllipsePath(TPointF(0.0f, 0.0f), 10.0f, 10.0f);
    // The diagonal points of a circle of radius 5 lie at 5 / sqrt(2), about 3.54, on both axes.
    const double q = 5.0 / std::sqrt(2.0);
    // The order is part of the contract: from the point with the smallest y round by way of
    // positive x in steps of 45 degrees, with the centre last.
    expectPoints(p->getControlPoints(false, false, false),
                 {TPointF(0.0f, -5.0f), TPointF(q, -q), TPointF(5.0f, 0.0f), TPointF(q, q), TPointF(0.0f, 5.0f),
                  TPointF(-q, q), TPointF(-5.0f, 0.0f), TPointF(-q, -q), TPointF(0.0f, 0.0f)});
}

TEST(ControlPointsTest, EllipseGivesFivePoints)
{
    auto p = newShape();
    p->drawEllipsePath(TPointF(0.0f, 0.0f), 10.0f, 4.0f);
    // Unlike the circle, the ellipse lists its centre first, then the two ends of the vertical
    // axis and the two of the horizontal one.
    expectPoints(p->getControlPoints(false, false, false),
                 {TPointF(0.0f, 0.0f), TPointF(0.0f, 2.0f), TPointF(0.0f, -2.0f), TPointF(5.0f, 0.0f), TPointF(-5.0f, 0.0f)});
    // Nearly round counts as a circle only within 0.001.
    auto nearly = newShape();
    nearly->drawEllipsePath(TPointF(0.0f, 0.0f), 10.0f, 10.0005f);
    EXPECT_EQ(nearly->getControlPoints(false, false, false).size(), 9u);
    // Redrawing the same shape must change its answer from nine points to five, so the choice
    // follows the present size: the axes now differ by 0.01 where they differed by 0.0005.
    nearly->drawEllipsePath(TPointF(0.0f, 0.0f), 10.0f, 10.01f);
    EXPECT_EQ(nearly->getControlPoints(false, false, false).size(), 5u);
}

TEST(ControlPointsTest, ArcGivesEndsQuarterPointsAndOptionalCentre)
{
    auto p = newShape();
    // The arguments are centre, radii, start, end and sweep: a quarter of a circle of radius 10
    // around (1, 1).
    p->drawArcPath(TPointF(1.0f, 1.0f), TPointF(10.0f, 10.0f), TPointF(11.0f, 1.0f), TPointF(1.0f, 11.0f), 90.0f);
    // A quarter of the 90 degree sweep is 22.5 degrees, or pi / 8, so the inner points lie at
    // 22.5, 45 and 67.5 degrees. The last swaps the sine and cosine of the first.
    const double c = 10.0 * std::cos(M_PI / 8), s = 10.0 * std::sin(M_PI / 8), h = 10.0 / std::sqrt(2.0);
    const std::vector<TPointF> expected = {TPointF(11.0f, 1.0f), TPointF(1.0 + c, 1.0 + s), TPointF(1.0 + h, 1.0 + h),
                                           TPointF(1.0 + s, 1.0 + c), TPointF(1.0f, 11.0f)};
    expectPoints(p->getControlPoints(false, false, false), expected, 1e-4);
    auto withCentre = expected;
    withCentre.push_back(TPointF(1.0f, 1.0f));
    // The first argument asks for the centre, which is appended after the points on the arc so
    // that their indexes stay the same.
    expectPoints(p->getControlPoints(true, false, false), withCentre, 1e-4);
}

TEST(ControlPointsTest, DotHoleLineTextAndOther)
{
    auto dot = newShape();
    dot->drawDotPath(TPointF(3.0f, 4.0f), 1.0f);
    // A dot answers with its centre alone. Asking for the centre or the quarter points as well
    // must not list it again.
    expectPoints(dot->getControlPoints(true, false, true), {TPointF(3.0f, 4.0f)});

    // Declared before the hole because the shape keeps the iron's address, so the iron has to
    // outlive it.
    TPrickingIron iron;
    auto hole = newShape();
    hole->createStichPath(TPointF(7.0f, 8.0f), false, &iron, 0.0f, 0.0f);
    expectPoints(hole->getControlPoints(false, false, false), {TPointF(7.0f, 8.0f)});

    auto line = newShape();
    line->drawLinePath(TPointF(0.0f, 0.0f), TPointF(8.0f, -4.0f));
    // With the third argument true the line is split into quarters: (8, -4) / 4 gives steps of (2,
    // -1), listed from start to end.
    expectPoints(line->getControlPoints(false, false, true),
                 {TPointF(0.0f, 0.0f), TPointF(2.0f, -1.0f), TPointF(4.0f, -2.0f), TPointF(6.0f, -3.0f), TPointF(8.0f, -4.0f)});

    auto other = otherShape("M1,2 L5,2 L3,9");
    // A shape of no special kind offers the corners of its box, beginning at the top left and
    // going on to the top right. The outline's own point (3, 9) is not among them, as only the box
    // from (1, 2) to (5, 9) counts.
    expectPoints(other->getControlPoints(false, false, false),
                 {TPointF(1.0f, 2.0f), TPointF(5.0f, 2.0f), TPointF(5.0f, 9.0f), TPointF(1.0f, 9.0f)});
}

// With the second argument true the raw outline is walked instead of the snap points for the kind.
// Repeats are intended: in the second row (1, 1) appears once as the end of the line and once more
// before the move to (7, 7). getBoundary averages this same list, so dropping repeats would shift
// the stored centre.
TEST(ControlPointsTest, EveryPathPointWalk)
{
    struct Row {
        const char* path;
        std::vector<TPointF> expected;
    };
    const Row rows[] = {
        {"M0,0 M5,5 L6,6", {TPointF(5.0f, 5.0f), TPointF(6.0f, 6.0f)}},  // a move followed by a move is dropped
        {"M0,0 L1,1 M7,7", {TPointF(0.0f, 0.0f), TPointF(1.0f, 1.0f), TPointF(1.0f, 1.0f), TPointF(7.0f, 7.0f)}},
        {"M0,0 L1,0 L1,1 Z M3,3 L4,4",
         {TPointF(0.0f, 0.0f), TPointF(1.0f, 0.0f), TPointF(1.0f, 1.0f), TPointF(1.0f, 1.0f), TPointF(3.0f, 3.0f),
          TPointF(4.0f, 4.0f)}},
        {"", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        auto p = otherShape(r.path);
        expectPoints(p->getControlPoints(false, true, false), r.expected);
    }
}

TEST(ControlPointsTest, BezierQuarterPointsByArcLengthAreCached)
{
    auto p = newShape();
    p->drawBezierPath(kArch.P0, kArch.P1, kArch.P2, kArch.P3);
    // Without the third argument a Bezier gives only its two ends, so the arc length work is left
    // to callers who ask for it.
    expectPoints(p->getControlPoints(false, false, false), {kArch.P0, kArch.P3});
    // Indexes 2, 3 and 4 hold the points at a quarter, a half and three quarters of the length.
    const TPointFArray q = p->getControlPoints(false, false, true);
    ASSERT_EQ(q.size(), 5u);
    // The half-way point of this symmetric arch is its apex; the quarter
    // points mirror each other.
    EXPECT_NEAR(q[3].x, 5.0, 1e-4);
    EXPECT_NEAR(q[3].y, 7.5, 1e-4);
    EXPECT_NEAR(q[2].x + q[4].x, 10.0, 1e-4);
    EXPECT_NEAR(q[2].y, q[4].y, 1e-4);
    const TBezierCurve curve = kArch;
    double total = 0;
    // Equal parameters must give exactly zero, not a small remainder.
    EXPECT_EQ(curve.lengthBetween(0.3, 0.3), 0.0);
    // The arch is 20 long, so its quarter point lies at length 5. It is worked out separately here
    // to check the shape's answer against the curve itself.
    const TPointF quarter = curve.pointAtLength(5.0, total);
    EXPECT_NEAR(q[2].x, quarter.x, 1e-6);
    EXPECT_NEAR(q[2].y, quarter.y, 1e-6);

    // The cache answers until the shape is rebuilt, with the points first
    // found, bit for bit.
    const TPointFArray again = p->getControlPoints(false, false, true);
    ASSERT_EQ(again.size(), 5u);
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_TRUE(again[i].exactlyEquals(q[i])) << i;
    // A copy takes no cache along and finds the same points.
    const TPointFArray copied = p->createCopy()->getControlPoints(false, false, true);
    ASSERT_EQ(copied.size(), 5u);
    for (size_t i = 0; i < copied.size(); ++i)
        EXPECT_TRUE(copied[i].exactlyEquals(q[i])) << i;
    // Rebuilding has to drop the cached points. The new curve is a straight run from 0 to 40, so
    // its middle is x = 20, while a stale cache would still answer 5.
    p->drawBezierPath(TPointF(0.0f, 0.0f), TPointF(0.0f, 0.0f), TPointF(40.0f, 0.0f), TPointF(40.0f, 0.0f));
    const TPointFArray r = p->getControlPoints(false, false, true);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_NEAR(r[3].x, 20.0, 1e-3);
}

// Both methods skip repeated points. At the front (0, 0) comes twice, so the second answer is the
// first point that differs, (3, 4); at the back the doubled (6, 8) is stepped over to reach (3, 4)
// again.
TEST(ControlPointsTest, FirstAndLastTwoPoints)
{
    auto p = otherShape("M0,0 L0,0 L3,4 L6,8 L6,8");
    // The value (-1, -1) occurs in none of these outlines, so it shows whether a method wrote to
    // an argument or left it alone.
    TPointF a(-1.0f, -1.0f), b(-1.0f, -1.0f);
    p->getFirstTwoPoints(a, b);
    EXPECT_TRUE(a.exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_TRUE(b.exactlyEquals(TPointF(3.0f, 4.0f)));
    a = b = TPointF(-1.0f, -1.0f);
    // The second argument receives the very last point and the first one the differing point
    // before it, so the pair stays in path order.
    p->getLastTwoPoints(a, b);
    EXPECT_TRUE(b.exactlyEquals(TPointF(6.0f, 8.0f)));
    EXPECT_TRUE(a.exactlyEquals(TPointF(3.0f, 4.0f)));

    // Nothing different: the other point keeps its value.
    auto single = otherShape("M2,2 L2,2");
    a = b = TPointF(-1.0f, -1.0f);
    single->getFirstTwoPoints(a, b);
    EXPECT_TRUE(a.exactlyEquals(TPointF(2.0f, 2.0f)));
    EXPECT_TRUE(b.exactlyEquals(TPointF(-1.0f, -1.0f)));
    a = b = TPointF(-1.0f, -1.0f);
    single->getLastTwoPoints(a, b);
    EXPECT_TRUE(b.exactlyEquals(TPointF(2.0f, 2.0f)));
    EXPECT_TRUE(a.exactlyEquals(TPointF(-1.0f, -1.0f)));

    // An empty outline has no point to give, so both arguments keep their values and the caller
    // has to initialise them.
    auto empty = newShape();
    a = b = TPointF(-1.0f, -1.0f);
    empty->getLastTwoPoints(a, b);
    EXPECT_TRUE(a.exactlyEquals(TPointF(-1.0f, -1.0f)));
    EXPECT_TRUE(b.exactlyEquals(TPointF(-1.0f, -1.0f)));
}

// ---- Bezier arc length -----------------------------------------------------------

TEST(BezierCurveTest, LengthsByGaussLegendre)
{
    EXPECT_NEAR(kArch.totalLength(), 20.0, 1e-4);
    EXPECT_NEAR(kArch.lengthBetween(0.0, 0.5), 10.0, 1e-4);
    // The last control point leaves the x axis, so the curve bends. Its ends are 5 apart (3
    // across, 4 up), and any bent curve must be longer than that.
    const TBezierCurve straight{TPointF(0.0f, 0.0f), TPointF(1.0f, 0.0f), TPointF(2.0f, 0.0f), TPointF(3.0f, 4.0f)};
    // Evenly spaced control points make the speed constant, so the numerical integration has
    // almost no error here and the tolerance can be far tighter than for the arch.
    const TBezierCurve line{TPointF(0.0f, 0.0f), TPointF(1.0f, 1.0f), TPointF(2.0f, 2.0f), TPointF(3.0f, 3.0f)};
    EXPECT_NEAR(line.totalLength(), 3.0 * std::sqrt(2.0), 1e-9);
    EXPECT_GT(straight.totalLength(), 5.0);
    const TPointF mid = kArch.pointAt(0.5);
    EXPECT_FLOAT_EQ(mid.x, 5.0f);
    EXPECT_FLOAT_EQ(mid.y, 7.5f);
}

// pointAtLength also reports the whole length through its second argument, on each call. Lengths
// outside the curve are clamped to its ends, which come back bit for bit and not as the result of
// a search.
TEST(BezierCurveTest, PointAtLength)
{
    // A curve with uneven speed: arc length, not the parameter, places the point.
    const TBezierCurve uneven{TPointF(0.0f, 0.0f), TPointF(0.0f, 0.0f), TPointF(1.0f, 0.0f), TPointF(10.0f, 0.0f)};
    double total = 0.0;
    // Along this curve x = 3t^2 + 7t^3, so t = 0.5 gives only 1.625, while half the length is 5.
    // Treating the length share as the parameter would therefore fail clearly. The curve runs
    // straight along x, so the expected x is the length itself.
    for (double len : {0.5, 2.5, 5.0, 7.5, 9.9}) {
        const TPointF p = uneven.pointAtLength(len, total);
        EXPECT_NEAR(total, 10.0, 1e-6);
        EXPECT_NEAR(p.x, len, 1e-4) << len;
        EXPECT_NEAR(p.y, 0.0, 1e-9);
    }
    EXPECT_TRUE(uneven.pointAtLength(-1.0, total).exactlyEquals(uneven.P0));
    EXPECT_TRUE(uneven.pointAtLength(0.0, total).exactlyEquals(uneven.P0));
    EXPECT_TRUE(uneven.pointAtLength(10.0, total).exactlyEquals(uneven.P3));
    EXPECT_TRUE(uneven.pointAtLength(50.0, total).exactlyEquals(uneven.P3));

    // All four points coincide, so the length is zero and a share of it cannot be formed by
    // division. The point itself is expected, with a total of exactly 0.
    const TBezierCurve point{TPointF(4.0f, 4.0f), TPointF(4.0f, 4.0f), TPointF(4.0f, 4.0f), TPointF(4.0f, 4.0f)};
    EXPECT_TRUE(point.pointAtLength(3.0, total).exactlyEquals(TPointF(4.0f, 4.0f)));
    EXPECT_EQ(total, 0.0);

    // On the arch, the point 15 mm along lies 5 mm (by arc length) before the end.
    const TPointF p15 = kArch.pointAtLength(15.0, total);
    const TPointF p5 = kArch.pointAtLength(5.0, total);
    EXPECT_NEAR(p15.x, 10.0 - p5.x, 1e-4);
    EXPECT_NEAR(p15.y, p5.y, 1e-4);
}

TEST(BezierCurveTest, NearestParameter)
{
    auto p = newShape();
    p->drawBezierPath(kArch.P0, kArch.P1, kArch.P2, kArch.P3);
    TPointF actual(-1.0f, -1.0f);
    // The nearest point is the start of the curve, and both the parameter and the point written to
    // the second argument must be exact there.
    EXPECT_EQ(p->findNearestBezierT(TPointF(-3.0f, -3.0f), actual), 0.0f);
    EXPECT_TRUE(actual.exactlyEquals(TPointF(0.0f, 0.0f)));
    // The query lies 1.5 straight above the apex, so the search must settle on t = 0.5 and report
    // the point on the curve, not the one asked about.
    EXPECT_NEAR(p->findNearestBezierT(TPointF(5.0f, 9.0f), actual), 0.5f, 1e-6);
    EXPECT_NEAR(actual.x, 5.0, 1e-6);
    EXPECT_NEAR(actual.y, 7.5, 1e-6);
    EXPECT_NEAR(p->findNearestBezierT(TPointF(12.0f, -1.0f), actual), 1.0f, 1e-6);
}

// ---- range and rectangle tests -------------------------------------------------------

TEST(RangeTest, InRangeTable)
{
    // One row describes a view rectangle and how to test it. Without partial the whole box must
    // lie in the view; with it an overlap is enough, and touching borders count in both cases.
    struct Row {
        const char* what;
        bool hole;
        bool partial;
        TPointF a, b;  // view corners, in any order
        bool expected;
    };
    // The shape's box is (10, 10)-(20, 20).
    const Row rows[] = {
        {"whole inside", false, false, TPointF(0.0f, 0.0f), TPointF(30.0f, 30.0f), true},
        {"whole, corners swapped", false, false, TPointF(30.0f, 0.0f), TPointF(0.0f, 30.0f), true},
        {"whole, borders count", false, false, TPointF(10.0f, 10.0f), TPointF(20.0f, 20.0f), true},
        {"whole, sticking out", false, false, TPointF(0.0f, 0.0f), TPointF(19.0f, 30.0f), false},
        {"partial overlap", false, true, TPointF(0.0f, 0.0f), TPointF(12.0f, 12.0f), true},
        {"partial, touching border", false, true, TPointF(0.0f, 0.0f), TPointF(10.0f, 50.0f), true},
        {"partial, level but to the right", false, true, TPointF(0.0f, 0.0f), TPointF(9.0f, 30.0f), false},
        {"partial, view inside the box", false, true, TPointF(12.0f, 12.0f), TPointF(14.0f, 14.0f), true},
        {"hole, one corner inside", true, true, TPointF(15.0f, 15.0f), TPointF(30.0f, 30.0f), true},
        {"hole, top-right corner inside", true, true, TPointF(15.0f, 0.0f), TPointF(30.0f, 12.0f), true},
        {"hole, view inside its box", true, true, TPointF(12.0f, 12.0f), TPointF(14.0f, 14.0f), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The box is the same in each row, and only the kind changes below. Holes follow a
        // narrower partial rule: one corner of their box must lie in the view. A view from 12 to
        // 14 lies inside the box and holds no corner, so it misses a hole but hits another shape.
        auto p = otherShape("M10,10 L20,20");
        if (r.hole)
            p->setKind(THW_ShapeKind::StitchHole);
        EXPECT_EQ(p->inRange(r.a, r.b, r.partial), r.expected);
    }
}

TEST(RangeTest, IsInRectTable)
{
    // No outline is drawn: isInRect works from the stored start and end alone. The start is the
    // larger corner here, so the method has to sort the two itself.
    auto p = newShape();
    p->setStartPt(TPointF(10.0f, 20.0f));
    p->setEndPt(TPointF(0.0f, 5.0f));  // corners in either order
    struct Row {
        TPointF pt;
        bool inside;
    };
    // Points exactly on a corner count as inside. The outside rows miss by as little as 0.1, so
    // there is no generous tolerance.
    const Row rows[] = {{TPointF(5.0f, 10.0f), true},  {TPointF(0.0f, 5.0f), true},   {TPointF(10.0f, 20.0f), true},
                        {TPointF(-0.1f, 10.0f), false}, {TPointF(5.0f, 20.1f), false}, {TPointF(10.1f, 4.0f), false}};
    for (const Row& r : rows)
        EXPECT_EQ(p->isInRect(r.pt), r.inside) << r.pt.x << ", " << r.pt.y;
}

// ---- duplicates --------------------------------------------------------------------

TEST(IdenticalTest, ByKind)
{
    auto line = [](TPointF a, TPointF b) {
        auto p = newShape();
        p->drawLinePath(a, b);
        return p;
    };
    // The centre is fixed at the origin and one radius serves both axes, so two arcs can share
    // their ends and sweep and differ in radius alone.
    auto arc = [](TPointF s, TPointF e, float sweep, float r) {
        auto p = newShape();
        p->drawArcPath(TPointF(0.0f, 0.0f), TPointF(r, r), s, e, sweep);
        return p;
    };
    auto ellipse = [](float w, float h) {
        auto p = newShape();
        p->drawEllipsePath(TPointF(1.0f, 1.0f), w, h);
        return p;
    };
    auto dot = [](TPointF c, float r) {
        auto p = newShape();
        p->drawDotPath(c, r);
        return p;
    };
    auto bez = [](TPointF s, TPointF c1, TPointF c2, TPointF e) {
        auto p = newShape();
        p->drawBezierPath(s, c1, c2, e);
        return p;
    };
    TPrickingIron iron;
    // Holds the iron by reference, and the shapes it makes keep the iron's address, so the iron
    // has to stay alive as long as the rows do.
    auto hole = [&iron](TPointF c, float rot) {
        auto p = newShape();
        p->createStichPath(c, false, &iron, rot, 0.0f);
        return p;
    };

    // Each row owns both of its shapes, which makes it movable but not copyable. That is why the
    // rows are pushed one at a time: a vector filled from a braced list would have to copy them.
    struct Row {
        const char* what;
        std::unique_ptr<THW_Path> a, b;
        bool identical;
    };
    std::vector<Row> rows;
    const TPointF o(0.0f, 0.0f), x(10.0f, 0.0f), y(0.0f, 10.0f);
    rows.push_back({"line, same", line(o, x), line(o, x), true});
    rows.push_back({"line, reversed", line(o, x), line(x, o), true});
    rows.push_back({"line, within a hundredth", line(o, x), line(TPointF(0.004f, 0.0f), x), true});
    // Together with the row above this pins the comparison: 0.004 rounds to 0.00 and passes, 0.006
    // rounds to 0.01 and fails. A plain difference limit of 0.01 would accept both.
    rows.push_back({"line, beyond a hundredth", line(o, x), line(TPointF(0.006f, 0.0f), x), false});
    // The Bezier has its controls on its ends and draws the same straight segment, yet a different
    // kind is enough to tell the two apart.
    rows.push_back({"line vs bezier", line(o, x), bez(o, o, x, x), false});
    // Dots are compared by centre only, so the size plays no part.
    rows.push_back({"dot, different sizes", dot(y, 1.0f), dot(y, 3.0f), true});
    rows.push_back({"dot, different centres", dot(y, 1.0f), dot(x, 1.0f), false});
    rows.push_back({"ellipse, same", ellipse(4.0f, 2.0f), ellipse(4.0f, 2.0f), true});
    // Ellipse sizes are held to a finer measure than line ends: a width that differs by 0.001
    // already makes another shape.
    rows.push_back({"ellipse, other width", ellipse(4.0f, 2.0f), ellipse(4.001f, 2.0f), false});
    // For holes the place decides and the turn is ignored.
    rows.push_back({"hole, same place other turn", hole(x, 0.0f), hole(x, 30.0f), true});
    rows.push_back({"hole, other place", hole(x, 0.0f), hole(y, 0.0f), false});
    // The same arc drawn backwards swaps its ends and flips the sign of the sweep, and still
    // counts as a duplicate.
    rows.push_back({"arc, other way round", arc(x, y, 90.0f, 10.0f), arc(y, x, -90.0f, 10.0f), true});
    rows.push_back({"arc, other radius", arc(x, y, 90.0f, 10.0f), arc(x, y, 90.0f, 10.5f), false});
    rows.push_back({"bezier, reversed ends same controls", bez(o, TPointF(1.0f, 5.0f), TPointF(9.0f, 5.0f), x),
                    bez(x, TPointF(1.0f, 5.0f), TPointF(9.0f, 5.0f), o), true});
    rows.push_back({"bezier, other control", bez(o, TPointF(1.0f, 5.0f), TPointF(9.0f, 5.0f), x),
                    bez(o, TPointF(1.0f, 6.0f), TPointF(9.0f, 5.0f), x), false});
    rows.push_back({"other, same outline", otherShape("M0,0 L1,1 Z"), otherShape("M0,0 L1,1 Z"), true});
    rows.push_back({"other, other outline", otherShape("M0,0 L1,1 Z"), otherShape("M0,0 L1,2 Z"), false});
    for (Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.a->isIdentical(*r.b), r.identical);
        EXPECT_EQ(r.b->isIdentical(*r.a), r.identical);
    }

    // Kinds outside the table are never duplicates.
    auto u1 = otherShape("M0,0 L1,1");
    auto u2 = otherShape("M0,0 L1,1");
    // Both shapes keep the same outline, which would make them duplicates under their earlier
    // kind. Only the unknown kind text causes the refusal.
    u1->setKindText(QStringLiteral("NOTHING"));
    u2->setKindText(QStringLiteral("NOTHING"));
    EXPECT_FALSE(u1->isIdentical(*u2));
}

// ---- line crossings -------------------------------------------------------------------

TEST(CrossPointTest, LinesTable)
{
    // The expected x and y are read only when the row crosses; the zeros in the other rows are
    // fillers.
    struct Row {
        const char* what;
        TPointF a1, a2, b1, b2;
        bool crosses;
        double x, y;
    };
    // The lines are taken as endless, not as segments: in the third row the horizontal runs only
    // from x = 0 to 1, yet the crossing is at (4, 4). In the last row the slopes are 1 and (105.4
    // - 5) / 100 = 1.004, which is near enough to count as parallel.
    const Row rows[] = {
        {"vertical and horizontal", TPointF(3.0f, -5.0f), TPointF(3.0f, 5.0f), TPointF(-5.0f, 2.0f), TPointF(5.0f, 2.0f), true, 3, 2},
        {"horizontal and vertical", TPointF(-5.0f, 2.0f), TPointF(5.0f, 2.0f), TPointF(3.0f, -5.0f), TPointF(3.0f, 5.0f), true, 3, 2},
        {"slope and horizontal", TPointF(0.0f, 0.0f), TPointF(10.0f, 10.0f), TPointF(0.0f, 4.0f), TPointF(1.0f, 4.0f), true, 4, 4},
        {"horizontal and slope", TPointF(0.0f, 4.0f), TPointF(1.0f, 4.0f), TPointF(0.0f, 0.0f), TPointF(10.0f, 10.0f), true, 4, 4},
        {"slope and vertical", TPointF(0.0f, 1.0f), TPointF(10.0f, 21.0f), TPointF(2.0f, 0.0f), TPointF(2.0f, 1.0f), true, 2, 5},
        {"two slopes", TPointF(0.0f, 0.0f), TPointF(10.0f, 10.0f), TPointF(0.0f, 10.0f), TPointF(10.0f, 0.0f), true, 5, 5},
        {"two horizontals", TPointF(0.0f, 0.0f), TPointF(1.0f, 0.0f), TPointF(0.0f, 1.0f), TPointF(1.0f, 1.0f), false, 0, 0},
        {"two verticals", TPointF(0.0f, 0.0f), TPointF(0.0f, 1.0f), TPointF(1.0f, 0.0f), TPointF(1.0f, 1.0f), false, 0, 0},
        {"slopes within 0.005", TPointF(0.0f, 0.0f), TPointF(100.0f, 100.0f), TPointF(0.0f, 5.0f), TPointF(100.0f, 105.4f), false, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto a = newShape();
        auto b = newShape();
        a->drawLinePath(r.a1, r.a2);
        b->drawLinePath(r.b1, r.b2);
        // Marker values that no row expects, so a write on failure would be noticed. Both
        // overloads must agree and leave their arguments alone when there is no crossing.
        float x = -99.0f, y = -99.0f;
        EXPECT_EQ(a->calcCrossPointWith(*b, x, y), r.crosses);
        TPointF pt(-99.0f, -99.0f);
        EXPECT_EQ(a->calcCrossPointWith(*b, pt), r.crosses);
        if (r.crosses) {
            EXPECT_NEAR(x, r.x, 1e-4);
            EXPECT_NEAR(y, r.y, 1e-4);
            EXPECT_NEAR(pt.x, r.x, 1e-4);
            EXPECT_NEAR(pt.y, r.y, 1e-4);
        } else {
            EXPECT_EQ(x, -99.0f);  // untouched
            EXPECT_TRUE(pt.exactlyEquals(TPointF(-99.0f, -99.0f)));
        }
    }
    float a = 1, b = 2, c = 3;
    // A shape without a line in it has no line parameters, and the method says so through its
    // return value.
    EXPECT_FALSE(newShape()->getLineParams(a, b, c));
}

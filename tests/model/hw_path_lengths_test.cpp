/*
 * Pins how a path shape cuts its outline into segments and measures along them. Each test builds a
 * shape, either through a draw call or by setting a path string on its data, and then queries it.
 * Two index spaces meet here: calcLengthBetween counts segments, while calcLengthFromAnIndex
 * counts points, so an outline of four points has segments 0 to 2 but points 0 to 3. The direction
 * argument is 1 for forward and -1 for backward. Expected lengths come from 3-4-5 triangles,
 * circle circumferences or a separate sum over the segments.
 */
#include "model/geometry.h"
#include "model/hw_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// The shape starts without an outline, which the empty-path checks below rely on.
std::unique_ptr<THW_Path> newShape()
{
    return std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
}

// A polyline (0,0) -> (3,4) -> (3,10) -> (11,16): segment lengths 5, 6, 10.
std::unique_ptr<THW_Path> polyline()
{
    auto p = newShape();
    p->Data().SetPathString(QStringLiteral("M0,0 L3,4 L3,10 L11,16"));
    return p;
}

}  // namespace

TEST(HWPathLengths, LineSegmentsAndLength)
{
    auto p = newShape();
    p->drawLinePath(TPointF(0.0f, 0.0f), TPointF(3.0f, 4.0f));
    const auto segs = p->getIntervals(false);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_TRUE(segs[0].TopLeft().exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_TRUE(segs[0].BottomRight().exactlyEquals(TPointF(3.0f, 4.0f)));
    EXPECT_FLOAT_EQ(p->calcTotalLength(), 5.0f);

    // The point halfway along the 5 long line leaves 2.5 in either direction. The third point lies
    // 0.3 beside the line and yields 0 instead of an error.
    EXPECT_FLOAT_EQ(p->calcLengthFromAPoint(TPointF(1.5f, 2.0f), 1), 2.5f);
    EXPECT_FLOAT_EQ(p->calcLengthFromAPoint(TPointF(1.5f, 2.0f), -1), 2.5f);
    EXPECT_FLOAT_EQ(p->calcLengthFromAPoint(TPointF(1.5f, 2.5f), 1), 0.0f);

    // Against the order of the indexes an open outline gives NaN before any
    // index is looked at; in order, an index beyond the outline is an error.
    EXPECT_TRUE(std::isnan(p->calcLengthBetween(3, 1, 1)));
    EXPECT_THROW(p->calcLengthBetween(0, 1, 1), std::out_of_range);
    // Both end segments are included, so going from a segment to itself gives its own length.
    EXPECT_FLOAT_EQ(p->calcLengthBetween(0, 0, -1), 5.0f);
}

TEST(HWPathLengths, PolylineSegmentsReversed)
{
    auto p = polyline();
    const auto fwd = p->getIntervals(false);
    const auto rev = p->getIntervals(true);
    ASSERT_EQ(fwd.size(), 3u);
    ASSERT_EQ(rev.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // TopLeft holds a segment's start and BottomRight its end, whatever their positions.
        // Reversing therefore flips both the order of the segments and the two corners of each,
        // and normalising these rectangles would lose the direction.
        EXPECT_TRUE(rev[i].TopLeft().exactlyEquals(fwd[2 - i].BottomRight()));
        EXPECT_TRUE(rev[i].BottomRight().exactlyEquals(fwd[2 - i].TopLeft()));
    }
    EXPECT_FLOAT_EQ(p->calcTotalLength(), 21.0f);
}

TEST(HWPathLengths, LengthsBetweenSegments)
{
    auto p = polyline();
    // Both ends count in full: 0 to 1 forward is 5 + 6 = 11, and 2 to 1 backward is 10 + 6 = 16.
    struct Case { int from, to, dir; float expected; } cases[] = {
        {0, 2, 1, 21.0f}, {2, 0, -1, 21.0f}, {1, 1, 1, 6.0f}, {1, 1, -1, 6.0f},
        {0, 1, 1, 11.0f}, {2, 1, -1, 16.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(p->calcLengthBetween(c.from, c.to, c.dir), c.expected) << c.from << "->" << c.to;
    // These indexes exist, but getting from one to the other in the given direction would mean
    // wrapping, which an open outline cannot do.
    EXPECT_TRUE(std::isnan(p->calcLengthBetween(2, 1, 1)));
    EXPECT_TRUE(std::isnan(p->calcLengthBetween(0, 1, -1)));
}

TEST(HWPathLengths, LengthBetweenWrapsOnceAroundAnEllipse)
{
    auto e = newShape();
    e->drawEllipsePath(TPointF(0.0f, 0.0f), 20.0f, 20.0f);
    const auto segs = e->getIntervals(false);
    const int n = static_cast<int>(segs.size());
    // Guarantees that segments 1, 2 and 3 exist and that the loops below have something to add.
    ASSERT_GT(n, 10);
    auto len = [&](int i) { return calcDistance(segs[size_t(i)].TopLeft(), segs[size_t(i)].BottomRight()); };

    float expected = 0;
    // Going forward from 3 to 1 runs to the last segment and continues at 0, leaving out just
    // segment 2.
    for (int i = 3; i < n; ++i)
        expected += len(i);
    expected += len(0) + len(1);
    EXPECT_NEAR(e->calcLengthBetween(3, 1, 1), expected, 1e-3);

    float back = len(1) + len(0);
    for (int i = n - 1; i >= 3; --i)
        back += len(i);
    EXPECT_NEAR(e->calcLengthBetween(1, 3, -1), back, 1e-3);
    // Equal indexes mean one segment, not a full turn around the loop.
    EXPECT_NEAR(e->calcLengthBetween(2, 2, -1), len(2), 1e-6);

    // The circumference of the polyline, closing on its start point.
    EXPECT_NEAR(e->calcTotalLength(), 2 * 3.14159265 * 10, 0.05);
}

TEST(HWPathLengths, IndexesOutsideTheOutlineAreCheckedErrors)
{
    auto p = polyline();
    EXPECT_THROW(p->calcLengthBetween(0, 3, 1), std::out_of_range);
    EXPECT_THROW(p->calcLengthBetween(-1, 1, 1), std::out_of_range);
    // The indexes are valid here, so the direction 0 alone causes the error, which has its own
    // exception type.
    EXPECT_THROW(p->calcLengthBetween(0, 1, 0), std::invalid_argument);
    // Four points make 3 the last valid index; 4 is the first one beyond.
    EXPECT_THROW(p->calcLengthFromAnIndex(4, 1), std::out_of_range);
    EXPECT_THROW(p->calcLengthFromAnIndex(-1, -1), std::out_of_range);

    auto e = newShape();
    e->drawEllipsePath(TPointF(0.0f, 0.0f), 20.0f, 20.0f);
    const int n = static_cast<int>(e->getIntervals(false).size());
    // A target beyond the loop used to walk forever.
    EXPECT_THROW(e->calcLengthBetween(2, n, 1), std::out_of_range);
    EXPECT_THROW(e->calcLengthBetween(2, -5, -1), std::out_of_range);

    auto empty = newShape();
    EXPECT_THROW(empty->calcLengthBetween(0, 0, 1), std::out_of_range);
}

TEST(HWPathLengths, LengthFromAnIndexCountsEveryPoint)
{
    auto p = polyline();
    EXPECT_FLOAT_EQ(p->calcLengthFromAnIndex(0, 1), 21.0f);
    EXPECT_FLOAT_EQ(p->calcLengthFromAnIndex(1, 1), 16.0f);
    EXPECT_FLOAT_EQ(p->calcLengthFromAnIndex(3, -1), 21.0f);
    EXPECT_FLOAT_EQ(p->calcLengthFromAnIndex(2, -1), 11.0f);
    // Nothing lies ahead of the last point, so this is 0 and not an error.
    EXPECT_FLOAT_EQ(p->calcLengthFromAnIndex(3, 1), 0.0f);

    // A jump to the next subpath's move point is counted.
    auto two = newShape();
    // The lines are 4 and 6 long and the jump from (4,0) to (4,3) is 3. Walking the points gives
    // 13, while the total length leaves the jump out and gives 10.
    two->Data().SetPathString(QStringLiteral("M0,0 L4,0 M4,3 L10,3"));
    EXPECT_FLOAT_EQ(two->calcLengthFromAnIndex(0, 1), 13.0f);
    EXPECT_FLOAT_EQ(two->calcTotalLength(), 10.0f);
}

TEST(HWPathLengths, LengthFromAPointOnAPolyline)
{
    auto p = polyline();
    // The point is 3 into the middle segment, which is 6 long: 3 + 10 = 13 remain ahead and 3 + 5
    // = 8 lie behind.
    EXPECT_FLOAT_EQ(p->calcLengthFromAPoint(TPointF(3.0f, 7.0f), 1), 13.0f);
    EXPECT_FLOAT_EQ(p->calcLengthFromAPoint(TPointF(3.0f, 7.0f), -1), 8.0f);
    EXPECT_FLOAT_EQ(p->calcLengthFromAPoint(TPointF(0.0f, 0.0f), 1), 21.0f);
    EXPECT_FLOAT_EQ(p->calcLengthFromAPoint(TPointF(20.0f, 0.0f), 1), 0.0f);
}

TEST(HWPathLengths, IsOnPathSkipsZeroLengthSegments)
{
    auto p = newShape();
    p->Data().SetPathString(QStringLiteral("M0,0 L5,0 L5,0 L5,5"));
    // No call here would store -7, so finding it again shows that a miss leaves the index
    // untouched.
    int idx = -7;
    EXPECT_TRUE(p->isOnPath(TPointF(5.0f, 0.0f), idx, 0.1f));
    EXPECT_EQ(idx, 0);
    // The zero-length segment 1 is never reported but keeps its number, so the vertical line is
    // segment 2.
    EXPECT_TRUE(p->isOnPath(TPointF(5.0f, 2.0f), idx, 0.1f));
    EXPECT_EQ(idx, 2);
    idx = -7;
    EXPECT_FALSE(p->isOnPath(TPointF(2.0f, 0.01f), idx, 0.1f));
    EXPECT_EQ(idx, -7);

    auto empty = newShape();
    EXPECT_FALSE(empty->isOnPath(TPointF(0.0f, 0.0f), idx, 0.1f));
    EXPECT_TRUE(empty->getIntervals(false).empty());
    EXPECT_FLOAT_EQ(empty->calcTotalLength(), 0.0f);
}

TEST(HWPathLengths, ClosingSegmentIsNotCounted)
{
    auto p = newShape();
    p->Data().SetPathString(QStringLiteral("M0,0 L10,0 L10,10 Z"));
    // The closing side from (10,10) back to (0,0) would add about 14.14, yet neither the segment
    // list nor the length includes it.
    EXPECT_EQ(p->getIntervals(false).size(), 2u);
    EXPECT_FLOAT_EQ(p->calcTotalLength(), 20.0f);
}

TEST(HWPathLengths, CurvesStillInTheOutlineAreFlattened)
{
    // The dot builder leaves curves in its outline, so the segments must come from flattening
    // during the query.
    auto d = newShape();
    d->drawDotPath(TPointF(0.0f, 0.0f), 5.0f);
    const auto segs = d->getIntervals(false);
    EXPECT_GT(segs.size(), 100u);
    EXPECT_NEAR(d->calcTotalLength(), 2 * 3.14159265 * 5, 0.05);
}

TEST(HWPathLengths, BezierLengthIsThatOfItsPolyline)
{
    auto b = newShape();
    b->drawBezierPath(TPointF(0.0f, 0.0f), TPointF(0.0f, 10.0f), TPointF(10.0f, 10.0f), TPointF(10.0f, 0.0f));
    float sum = 0;
    const auto& pts = b->Data().Points();
    for (size_t i = 1; i < pts.size(); ++i)
        sum += calcDistance(pts[i - 1].Point, pts[i].Point);
    EXPECT_NEAR(b->calcTotalLength(), sum, 1e-4);
    // The exact curve is some 20 mm long.
    EXPECT_NEAR(sum, 20.0, 0.3);
}

// A long zigzag of 20,000 segments of 6.708 mm: a sum in single precision
// reads it about 5 mm long; summed in double it is exact to the hundredth.
TEST(HWPathLengths, LengthOfManySegmentsIsSummedInDouble)
{
    QString d = QStringLiteral("M0,0");
    const int n = 20000;
    // Odd points lie at y = 6 and even ones at 0, so each step is 3 across and 6 up or down:
    // sqrt(9 + 36) = 6.708, about 134,164 in all.
    for (int i = 1; i <= n; ++i)
        d += QStringLiteral(" L%1,%2").arg(i * 3).arg(i % 2 == 1 ? 6 : 0);
    auto p = newShape();
    p->Data().SetPathString(d);
    ASSERT_EQ(p->getIntervals(false).size(), size_t(n));
    // The reference sum must be a double too, or it would drift in the same way as the error it is
    // meant to expose.
    double exact = 0.0;
    for (const TRectF& s : p->getIntervals(false))
        exact += double(calcDistance(s.TopLeft(), s.BottomRight()));
    EXPECT_NEAR(p->calcTotalLength(), exact, 0.005);
    EXPECT_NEAR(p->calcTotalLength(), n * std::sqrt(45.0), 0.01);
}

/*
 * Pins what the builders of a path shape store and what outline they produce, then how later
 * operations change both. A shape carries two descriptions of itself: the defining values (kind,
 * end points, control points, angles, sizes) and the point list in Data(). The draw calls set
 * both, and converting, splitting or reversing has to keep them in step, so the tests compare the
 * one with the other. Lines, arcs, beziers and ellipses end up as straight pieces, while a dot
 * keeps its curves. Tests that replace the path string by hand change the outline after or without
 * a draw call.
 */
#include "model/hw_path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::unique_ptr<THW_Path> newShape(int id = 1)
{
    return std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, id);
}

// A tolerance of 0 demands exactly equal coordinates.
void expectPoint(const TPointF& p, double x, double y, double tol = 1e-4)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// Every point of the outline lies on the circle about c with radius r.
void expectOnCircle(const TPathData& d, const TPointF& c, double r, double tol)
{
    // This tests the points and not the chords between them. It does not suit an ellipse's
    // outline, whose first point is the centre itself.
    for (const TPathPoint& p : d.Points())
        EXPECT_NEAR(calcDistance(p.Point, c), r, tol);
}

int countKind(const TPathData& d, TPathPointKind k)
{
    int n = 0;
    for (const TPathPoint& p : d.Points())
        n += p.Kind == k ? 1 : 0;
    return n;
}

}  // namespace

TEST(HWPathOutlines, LineParameters)
{
    // A difference in x of 0.004 still counts as vertical and 0.006 does not. A vertical line
    // stores 2147483648 as its slope and 0 as its offset. Otherwise a and b are those of y = a*x +
    // b: from (1,1) to (3,5), a = 4 / 2 = 2 and b = 1 - 2 = -1. A nearly horizontal line gets
    // slope 0, not 0.0004.
    struct Case {
        TPointF st, ep;
        bool vertical, horizontal;
        float a, b;
    } cases[] = {
        {{0.0f, 0.0f}, {0.004f, 10.0f}, true, false, 2147483648.0f, 0.0f},
        {{0.0f, 0.0f}, {10.0f, 0.004f}, false, true, 0.0f, 0.0f},
        {{3.0f, 7.0f}, {9.0f, 7.0f}, false, true, 0.0f, 7.0f},
        {{1.0f, 1.0f}, {3.0f, 5.0f}, false, false, 2.0f, -1.0f},
        {{5.0f, 5.0f}, {5.0f, 5.0f}, true, false, 2147483648.0f, 0.0f},  // degenerate: vertical
        {{0.0f, 0.0f}, {0.006f, 10.0f}, false, false, 10.0f / 0.006f, 0.0f},
    };
    for (const Case& c : cases) {
        auto p = newShape();
        p->drawLinePath(c.st, c.ep);
        EXPECT_EQ(p->kind(), THW_ShapeKind::Line);
        EXPECT_EQ(p->IsVerticalLine(), c.vertical) << c.ep.x << "," << c.ep.y;
        EXPECT_EQ(p->IsHorizontalLine(), c.horizontal) << c.ep.x << "," << c.ep.y;
        EXPECT_FLOAT_EQ(p->Line_param_a(), c.a);
        EXPECT_FLOAT_EQ(p->Line_param_b(), c.b);
        ASSERT_EQ(p->Data().Count(), 2);
        EXPECT_EQ(p->Data().Point(0).Kind, TPathPointKind::MoveTo);
        EXPECT_EQ(p->Data().Point(1).Kind, TPathPointKind::LineTo);
        // The end point stays as given; a nearly vertical or horizontal line is not straightened.
        EXPECT_TRUE(p->Data().Point(1).Point.exactlyEquals(c.ep));
    }
}

TEST(HWPathOutlines, BuilderReadsItsArgumentsBeforeChangingFields)
{
    // If the accessors hand out references to the fields, storing the new start first would also
    // change the end argument, and both ends would become (3,4).
    auto p = newShape();
    p->drawLinePath(TPointF(1.0f, 2.0f), TPointF(3.0f, 4.0f));
    // Reversing by passing the shape's own fields.
    p->drawLinePath(p->EndPt(), p->StartPt());
    expectPoint(p->StartPt(), 3, 4, 0);
    expectPoint(p->EndPt(), 1, 2, 0);
}

TEST(HWPathOutlines, BezierIsFlattenedOntoTheCurve)
{
    auto p = newShape();
    const TPointF s(0.0f, 0.0f), c1(0.0f, 10.0f), c2(10.0f, 10.0f), e(10.0f, 0.0f);
    p->drawBezierPath(s, c1, c2, e);
    EXPECT_EQ(p->kind(), THW_ShapeKind::Bezier);
    EXPECT_EQ(countKind(p->Data(), TPathPointKind::CurveTo), 0);
    EXPECT_EQ(countKind(p->Data(), TPathPointKind::MoveTo), 1);
    EXPECT_TRUE(p->Data().Point(0).Point.exactlyEquals(s));
    EXPECT_TRUE(p->Data().LastPoint().exactlyEquals(e));
    // About 0.3 mm per segment along a curve some 20 mm long.
    const int segments = p->Data().Count() - 1;
    // A length of 20 at 0.3 per segment is about 67 segments; the bounds leave room for uneven
    // steps.
    EXPECT_GT(segments, 50);
    EXPECT_LT(segments, 90);
    // The control points outlive the flattening, so the exact curve stays known although the
    // outline has lines only.
    EXPECT_TRUE(p->BezierCp1().exactlyEquals(c1));
    EXPECT_TRUE(p->BezierCp2().exactlyEquals(c2));
}

TEST(HWPathOutlines, ArcFlatnessTable)
{
    // The rows follow r/20 at 0.4, r/30 at 0.5 and 0.6, r/40 at 1.0 and 1.2, and r/50 at 2.0 and
    // 4.9, then a fixed 0.3 from the row for 5.0 on. The value thus jumps from 0.098 to 0.3
    // between 4.9 and 5.0.
    struct Case { float r; float flatness; } cases[] = {
        {0.4f, 0.02f}, {0.6f, 0.02f}, {1.2f, 0.03f}, {4.9f, 0.098f}, {5.0f, 0.3f}, {50.0f, 0.3f},
        {0.5f, 0.5f / 30.0f}, {1.0f, 0.025f}, {2.0f, 0.04f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(THW_Path::arcFlatness(c.r), c.flatness, 1e-6) << c.r;
}

TEST(HWPathOutlines, ArcSweepIsNormalised)
{
    // Whole turns are removed and the sign is kept, so -400 becomes -40 and not 320. A full turn
    // of 360 becomes 0 and leaves an empty outline; it does not draw a circle.
    struct Case { float in; float stored; } cases[] = {
        {400.0f, 40.0f}, {360.0f, 0.0f}, {-360.0f, 0.0f}, {-400.0f, -40.0f}, {90.0f, 90.0f}, {359.0f, 359.0f},
    };
    for (const Case& c : cases) {
        auto p = newShape();
        p->drawArcPath(TPointF(0.0f, 0.0f), TPointF(10.0f, 10.0f), TPointF(10.0f, 0.0f), TPointF(0.0f, 10.0f), c.in);
        EXPECT_FLOAT_EQ(p->SweepAngle(), c.stored) << c.in;
        if (c.stored == 0.0f)
            EXPECT_TRUE(p->Data().IsEmpty()) << c.in;
        else
            EXPECT_FALSE(p->Data().IsEmpty()) << c.in;
    }
}

TEST(HWPathOutlines, ArcDefiningValuesAndOutline)
{
    auto p = newShape();
    const TPointF c(5.0f, 5.0f);
    p->drawArcPath(c, TPointF(10.0f, 10.0f), TPointF(5.0f, -5.0f), TPointF(15.0f, 5.0f), 90.0f);
    EXPECT_EQ(p->kind(), THW_ShapeKind::Arc);
    // The start lies 10 below the centre in y and level with it in x, which is an angle of -90
    // degrees.
    EXPECT_NEAR(p->StartAngle(), -90.0, 1e-4);
    // For an arc these are the radii as passed in, not the full extents that an ellipse is given.
    EXPECT_FLOAT_EQ(p->Width(), 10.0f);
    EXPECT_FLOAT_EQ(p->Height(), 10.0f);
    EXPECT_TRUE(p->StoredCenter().exactlyEquals(c));
    EXPECT_EQ(countKind(p->Data(), TPathPointKind::CurveTo), 0);
    expectPoint(p->Data().Point(0).Point, 5, -5);
    expectPoint(p->Data().LastPoint(), 15, 5);
    expectOnCircle(p->Data(), c, 10.0, 3e-3);  // cubic arcs stray 2.7e-4 of r
    // Flatness 0.3 on a quarter of 15.7 mm.
    EXPECT_NEAR(p->Data().Count() - 1, 52, 3);

    // A small arc is flattened finer: r = 1 asks for 1/40, clamped to 0.05.
    auto small = newShape();
    small->drawArcPath(TPointF(0.0f, 0.0f), TPointF(1.0f, 1.0f), TPointF(1.0f, 0.0f), TPointF(-1.0f, 0.0f), 180.0f);
    // Half a circle of radius 1 is 3.14 long, and at 0.05 per segment that makes about 63.
    EXPECT_NEAR(small->Data().Count() - 1, 63, 2);
    expectOnCircle(small->Data(), TPointF(0.0f, 0.0f), 1.0, 1e-3);
}

TEST(HWPathOutlines, ArcSweepDirection)
{
    // A positive sweep turns from +x towards +y.
    auto p = newShape();
    p->drawArcPath(TPointF(0.0f, 0.0f), TPointF(10.0f, 10.0f), TPointF(10.0f, 0.0f), TPointF(0.0f, 10.0f), 90.0f);
    // Both end points lie on the axes, so the middle point is the one that shows through which
    // quadrant the arc turns.
    const TPointF mid = p->Data().Point(p->Data().Count() / 2).Point;
    EXPECT_GT(mid.x, 0.0f);
    EXPECT_GT(mid.y, 0.0f);
    auto n = newShape();
    n->drawArcPath(TPointF(0.0f, 0.0f), TPointF(10.0f, 10.0f), TPointF(10.0f, 0.0f), TPointF(0.0f, -10.0f), -90.0f);
    EXPECT_LT(n->Data().Point(n->Data().Count() / 2).Point.y, 0.0f);
}

TEST(HWPathOutlines, EllipseAndDot)
{
    auto e = newShape();
    e->drawEllipsePath(TPointF(10.0f, 20.0f), 8.0f, 4.0f);
    EXPECT_EQ(e->kind(), THW_ShapeKind::Ellipse);
    EXPECT_TRUE(e->StartPt().exactlyEquals(TPointF(10.0f, 20.0f)));
    // The end point holds the centre plus half of each size: 10 + 8/2 = 14 and 20 + 4/2 = 22. It
    // is not a point on the outline.
    EXPECT_TRUE(e->EndPt().exactlyEquals(TPointF(14.0f, 22.0f)));
    // A lone move to the centre, then the flattened ellipse from its left end.
    ASSERT_GT(e->Data().Count(), 3);
    EXPECT_EQ(e->Data().Point(0).Kind, TPathPointKind::MoveTo);
    EXPECT_TRUE(e->Data().Point(0).Point.exactlyEquals(TPointF(10.0f, 20.0f)));
    EXPECT_EQ(e->Data().Point(1).Kind, TPathPointKind::MoveTo);
    expectPoint(e->Data().Point(1).Point, 6, 20);
    expectPoint(e->Data().LastPoint(), 6, 20);
    EXPECT_EQ(countKind(e->Data(), TPathPointKind::CurveTo), 0);
    // The outline returns to its own start, but that does not make it fillable; the triangle
    // ending in Z further down is.
    EXPECT_FALSE(e->fillPath());

    auto d = newShape();
    d->drawDotPath(TPointF(1.0f, 1.0f), 0.5f);
    EXPECT_EQ(d->kind(), THW_ShapeKind::Dot);
    EXPECT_TRUE(d->StartPt().exactlyEquals(TPointF(1.0f, 1.0f)));
    EXPECT_TRUE(d->EndPt().exactlyEquals(TPointF(1.0f, 1.0f)));
    // The dot is given a radius, and both sizes store twice that: 2 * 0.5 = 1.
    EXPECT_FLOAT_EQ(d->Width(), 1.0f);
    EXPECT_FLOAT_EQ(d->Height(), 1.0f);
    EXPECT_EQ(countKind(d->Data(), TPathPointKind::CurveTo), 12);  // not flattened
    EXPECT_FALSE(d->fillPath());
}

TEST(HWPathOutlines, FillPathAndCleanPathData)
{
    auto p = newShape();
    EXPECT_FALSE(p->fillPath());
    p->Data().SetPathString(QStringLiteral("M0,0 L10,0 L10,10 Z"));
    EXPECT_TRUE(p->fillPath());

    // Lone moves to the origin are dropped, however many lead the path. The expected strings end
    // in a space because one is written after each element.
    p->Data().SetPathString(QStringLiteral("M0,0 M0,0 M5,5 L6,6"));
    p->cleanPathData();
    EXPECT_EQ(p->Data().GetPathString(), QStringLiteral("M5,5 L6,6 "));

    // This move to the origin starts a line, so it has to stay.
    p->Data().SetPathString(QStringLiteral("M0,0 L6,6"));
    p->cleanPathData();
    EXPECT_EQ(p->Data().GetPathString(), QStringLiteral("M0,0 L6,6 "));

    // A lone move to some other place stays as well.
    p->Data().SetPathString(QStringLiteral("M1,0 M5,5 L6,6"));
    p->cleanPathData();
    EXPECT_EQ(p->Data().GetPathString(), QStringLiteral("M1,0 M5,5 L6,6 "));
}

TEST(HWPathOutlines, SplitArcPieces)
{
    // The arc itself becomes the last piece, so the number of pieces is copies + 1: 100 degrees
    // gives one copy and two pieces of 50, and 270 gives three copies and four pieces of 67.5.
    // Exactly 90 is not split, but exactly 180 makes three pieces of 60, not two of 90. The sign
    // of the sweep carries over to the pieces.
    struct Case { float sweep; int copies; float piece; } cases[] = {
        {90.0f, 0, 90.0f}, {100.0f, 1, 50.0f}, {180.0f, 2, 60.0f}, {270.0f, 3, 67.5f}, {-100.0f, 1, -50.0f},
        {359.0f, 3, 89.75f},
    };
    for (const Case& c : cases) {
        auto arc = newShape(9);
        const TPointF center(2.0f, 3.0f);
        const TPointF start(12.0f, 3.0f);
        // The end is derived from the sweep, so that the two agree when the arc is drawn.
        const TPointF end = rotatePointAround(start, center, c.sweep);
        arc->drawArcPath(center, TPointF(10.0f, 10.0f), start, end, c.sweep);
        auto pieces = arc->splitArc();
        ASSERT_EQ(static_cast<int>(pieces.size()), c.copies) << c.sweep;
        // Follows the chain of pieces: each must start where the one before it ended. With no
        // copies the loop is skipped, and the checks after it show that the arc kept its start,
        // end and sweep.
        TPointF expectedStart = start;
        for (auto& piece : pieces) {
            // The copies take over the ID and GUID of the arc they were cut from, so neither tells
            // the pieces apart.
            EXPECT_EQ(piece->ID(), 9);
            EXPECT_EQ(piece->GUID(), arc->GUID());
            EXPECT_EQ(piece->kind(), THW_ShapeKind::Arc);
            EXPECT_NEAR(piece->SweepAngle(), c.piece, 1e-3);
            expectPoint(piece->StartPt(), expectedStart.x, expectedStart.y, 1e-3);
            expectOnCircle(piece->Data(), center, 10.0, 3e-3);
            expectedStart = piece->EndPt();
        }
        // The source arc has shrunk to the final piece: it begins at the end of the last copy and
        // keeps its original end point.
        EXPECT_NEAR(arc->SweepAngle(), c.piece, 1e-3) << c.sweep;
        expectPoint(arc->StartPt(), expectedStart.x, expectedStart.y, 1e-3);
        expectPoint(arc->EndPt(), end.x, end.y, 1e-3);
        expectPoint(arc->Data().LastPoint(), end.x, end.y, 2e-3);
    }
    auto line = newShape();
    line->drawLinePath(TPointF(0.0f, 0.0f), TPointF(1.0f, 1.0f));
    EXPECT_TRUE(line->splitArc().empty());
    EXPECT_EQ(line->kind(), THW_ShapeKind::Line);
}

TEST(HWPathOutlines, ConvertQuarterArcToBezier)
{
    auto p = newShape();
    p->drawArcPath(TPointF(0.0f, 0.0f), TPointF(10.0f, 10.0f), TPointF(10.0f, 0.0f), TPointF(0.0f, 10.0f), 90.0f);
    p->convertArcToBezier();
    EXPECT_EQ(p->kind(), THW_ShapeKind::Bezier);
    // The distance from an end point to its control point is r * 4/3 * tan(sweep / 4), along the
    // tangent. For 90 degrees that is 10 * 4/3 * tan(22.5) = 5.5228.
    const double k = 10.0 * 4.0 / 3.0 * std::tan(22.5 * 3.14159265358979323846 / 180.0);
    EXPECT_NEAR(k, 5.5228, 1e-4);
    expectPoint(p->BezierCp1(), 10, k, 1e-3);
    expectPoint(p->BezierCp2(), k, 10, 1e-3);
    // The arc values stay.
    EXPECT_FLOAT_EQ(p->SweepAngle(), 90.0f);
    EXPECT_FLOAT_EQ(p->Width(), 10.0f);
    expectOnCircle(p->Data(), TPointF(0.0f, 0.0f), 10.0, 0.01);

    // The other way round.
    auto n = newShape();
    n->drawArcPath(TPointF(0.0f, 0.0f), TPointF(10.0f, 10.0f), TPointF(0.0f, 10.0f), TPointF(10.0f, 0.0f), -90.0f);
    n->convertArcToBezier();
    expectPoint(n->BezierCp1(), k, 10, 1e-3);
    expectPoint(n->BezierCp2(), 10, k, 1e-3);
}

TEST(HWPathOutlines, QuarterArcsOfAnyRadiusBecomeCurvesOnTheirOwnSide)
{
    // Quarter arcs in the four quadrants, both ways round, up to radii where
    // single precision no longer tells 1 mm beside a point 10 m away.
    for (double r : {0.5, 50.0, 8192.0, 9000.0, 10000.0, 16180.0}) {
        for (int q = 0; q < 4; ++q) {
            for (double sweep : {90.0, -90.0}) {
                // The centre lies away from the origin and differs in x and y, so that a swapped
                // axis or a forgotten offset shows up.
                const TPointF c(float(r), float(-r / 3));
                const double a0 = q * M_PI / 2, a1 = a0 + sweep * M_PI / 180;
                const TPointF s(c.x + r * std::cos(a0), c.y + r * std::sin(a0));
                const TPointF e(c.x + r * std::cos(a1), c.y + r * std::sin(a1));
                auto p = newShape();
                p->drawArcPath(c, TPointF(float(r), float(r)), s, e, float(sweep));
                p->convertArcToBezier();
                ASSERT_EQ(p->kind(), THW_ShapeKind::Bezier);
                // The curve's middle lies on the circle, halfway round the arc.
                const TPointF b0 = p->StartPt(), b1 = p->BezierCp1(), b2 = p->BezierCp2(), b3 = p->EndPt();
                // A cubic at its halfway parameter is (b0 + 3*b1 + 3*b2 + b3) / 8. Control points
                // on the wrong side of the chord would put this point 0.41 r from the centre
                // instead of r, far beyond the tolerance.
                const double mx = (double(b0.x) + 3.0 * b1.x + 3.0 * b2.x + b3.x) / 8.0;
                const double my = (double(b0.y) + 3.0 * b1.y + 3.0 * b2.y + b3.y) / 8.0;
                const double am = (a0 + a1) / 2;
                // The tolerance grows with the radius, as rounding of the coordinates does, and
                // the fixed part covers the small radii.
                EXPECT_NEAR(mx, c.x + r * std::cos(am), r * 1e-3 + 1e-3) << r << " " << q << " " << sweep;
                EXPECT_NEAR(my, c.y + r * std::sin(am), r * 1e-3 + 1e-3) << r << " " << q << " " << sweep;
            }
        }
    }
}

TEST(HWPathOutlines, ConvertHalfArcToBezier)
{
    auto p = newShape();
    p->drawArcPath(TPointF(0.0f, 0.0f), TPointF(5.0f, 5.0f), TPointF(5.0f, 0.0f), TPointF(-5.0f, 0.0f), 180.0f);
    p->convertArcToBezier();
    // A quarter of 180 degrees is 45 and its tangent is 1, which leaves r * 4/3 = 6.667. The
    // curve's middle then reaches 6 * 6.667 / 8 = 5, exactly the radius.
    const double k = 5.0 * 4.0 / 3.0;
    expectPoint(p->BezierCp1(), 5, k, 1e-3);
    expectPoint(p->BezierCp2(), -5, k, 1e-3);

    auto big = newShape();
    big->drawArcPath(TPointF(0.0f, 0.0f), TPointF(5.0f, 5.0f), TPointF(5.0f, 0.0f),
                     rotatePointAround(TPointF(5.0f, 0.0f), TPointF(0.0f, 0.0f), 200), 200.0f);
    // A sweep of 180 is still converted, but 200 is refused: kind and outline stay as they were,
    // with no error raised.
    const QString before = big->Data().GetPathString();
    big->convertArcToBezier();
    EXPECT_EQ(big->kind(), THW_ShapeKind::Arc);
    EXPECT_EQ(big->Data().GetPathString(), before);
}

TEST(HWPathOutlines, ReversePath)
{
    auto b = newShape();
    const TPointF s(0.0f, 0.0f), c1(0.0f, 10.0f), c2(10.0f, 10.0f), e(10.0f, 0.0f);
    b->drawBezierPath(s, c1, c2, e);
    // This has to be a copy, because reversePath changes the list that Points() refers to.
    const std::vector<TPathPoint> before = b->Data().Points();
    b->reversePath();
    EXPECT_TRUE(b->StartPt().exactlyEquals(e));
    EXPECT_TRUE(b->EndPt().exactlyEquals(s));
    EXPECT_TRUE(b->BezierCp1().exactlyEquals(c2));
    EXPECT_TRUE(b->BezierCp2().exactlyEquals(c1));
    const std::vector<TPathPoint>& after = b->Data().Points();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.front().Kind, TPathPointKind::MoveTo);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i].Point.exactlyEquals(before[before.size() - 1 - i].Point)) << i;
    // Reversing moves the points but not their kinds: the old last point becomes the move, and the
    // old first one is now an ordinary line point.
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_EQ(after[i].Kind, TPathPointKind::LineTo);

    auto arc = newShape();
    arc->drawArcPath(TPointF(0.0f, 0.0f), TPointF(10.0f, 10.0f), TPointF(10.0f, 0.0f), TPointF(0.0f, 10.0f), 90.0f);
    arc->reversePath();
    // Swapping the ends of an arc also needs the opposite sweep, or it would bulge to the other
    // side.
    EXPECT_FLOAT_EQ(arc->SweepAngle(), -90.0f);
    expectPoint(arc->Data().Point(0).Point, 0, 10);
    expectPoint(arc->Data().LastPoint(), 10, 0);

    auto ell = newShape();
    ell->drawEllipsePath(TPointF(0.0f, 0.0f), 4.0f, 4.0f);
    // An ellipse is left alone by reversePath, so its leading move to the centre stays in front.
    const QString ellBefore = ell->Data().GetPathString();
    ell->reversePath();
    EXPECT_EQ(ell->Data().GetPathString(), ellBefore);
}

TEST(HWPathOutlines, ReversePathDropsRepeatsAndStopsAtAFurtherSubpath)
{
    auto p = newShape();
    // The draw call makes the shape a line; its outline is then replaced with strings that contain
    // repeats and subpaths.
    p->drawLinePath(TPointF(0.0f, 0.0f), TPointF(1.0f, 0.0f));
    p->Data().SetPathString(QStringLiteral("M0,0 L1,0 L1,0 L2,0"));
    p->reversePath();
    // The doubled (1,0) comes out once, so no zero-length segment remains.
    EXPECT_EQ(p->Data().GetPathString(), QStringLiteral("M2,0 L1,0 L0,0 "));

    p->Data().SetPathString(QStringLiteral("M0,0 L1,0 M5,5 L6,5"));
    p->reversePath();
    // The walk runs back from the last point and ends at the first move it meets, (5,5). The
    // earlier subpath from (0,0) to (1,0) is gone from the outline afterwards.
    EXPECT_EQ(p->Data().GetPathString(), QStringLiteral("M6,5 L5,5 "));
}

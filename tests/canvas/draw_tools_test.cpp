/*
 * Feeds clicks to the handlers that draw lines, rectangles, circles, ellipses, dots and Bezier
 * curves, and checks what reaches the document. The handlers share one environment, which points
 * at the state, the clicked points and the snap points and carries the options and the callbacks.
 * Clicks gather in the shared list until a shape has enough of them; then the shape is made and
 * the list is emptied. A refused last click leaves the earlier points in place, so a test must
 * clear them or finish the shape before it starts another.
 */
#include "canvas/draw_tools.h"

#include "canvas_test_shapes.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

// The environment keeps plain pointers to the members here and its callbacks capture the fixture,
// so it must not be used beyond the fixture's life. The document owns the shapes that are added to
// it; the pointers in the list of shown paths are only borrowed.
class DrawTools : public ::testing::Test {
protected:
    THWState state;
    std::vector<TPointF> clicked;
    std::vector<TPointF> snaps;
    TDrawToolEnv env;
    int undoPushes = 0;
    int repaints = 0;
    std::vector<THW_Path*> shown;

    void SetUp() override
    {
        env.State = &state;
        env.Clicked_Points = &clicked;
        env.FSnapPoints = &snaps;
        env.PalletIndex = 3;
        env.LineToolActive = true;
        // The callbacks only count or record, so a test can tell how often a handler asked for a
        // snapshot, a repaint or the path's details.
        env.pushUndoSnapshot = [this] { ++undoPushes; };
        env.repaint = [this] { ++repaints; };
        env.showPathInfo = [this](THW_Path* p) { shown.push_back(p); };
        state.FCurrentColor = 0xFF123456u;
        state.FCurrentThickness = 0.7f;
        state.FCurrentDash = TStrokeDash::DashDot;
    }
    TShapeList& doc() { return state.PathList(); }
    // Makes both clicks with the same flags and returns the result of the second. The list of
    // clicked points must be empty on entry, or the first click here would finish a pending shape.
    // Note the order: shift comes before rect here, but the handler takes rect before shift.
    THW_Path* line(TPointF a, TPointF b, bool shift = false, bool rect = false)
    {
        handleLineToolClick(env, a, rect, shift, false, true, true, true);
        return handleLineToolClick(env, b, rect, shift, false, true, true, true);
    }
};

TEST_F(DrawTools, LineFromTwoClicksInTheCurrentStyleOnTheActiveLayer)
{
    const int layer = doc().addLayer(-1, QString(), true);
    state.FActiveLayer = layer;
    THW_Path* crossing = addLine(doc(), Pt(5, -5), Pt(5, 5), layer, state.getNewID());

    // The first click only stores the point: no shape, no snapshot.
    EXPECT_EQ(handleLineToolClick(env, Pt(0, 0), false, false, false, true, true, true), nullptr);
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(undoPushes, 0);

    THW_Path* p = handleLineToolClick(env, Pt(10, 0), false, false, false, true, true, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_EQ(doc().Last(), p);
    EXPECT_EQ(p->kind(), THW_ShapeKind::Line);
    EXPECT_TRUE(p->StartPt().exactlyEquals(Pt(0, 0)));
    EXPECT_TRUE(p->EndPt().exactlyEquals(Pt(10, 0)));
    EXPECT_EQ(p->LayerID(), layer);
    EXPECT_EQ(p->PalletIndex(), 3);
    EXPECT_EQ(p->Color(), 0xFF123456u);
    EXPECT_FLOAT_EQ(p->Thickness(), 0.7f);
    EXPECT_EQ(p->Dash(), TStrokeDash::DashDot);
    // The crossing line took ID 1 from the state's counter, and the tool takes the next one from
    // the same counter.
    EXPECT_EQ(p->ID(), 2);
    EXPECT_TRUE(p->Selected());
    EXPECT_EQ(undoPushes, 1);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(shown, std::vector<THW_Path*>{p});
    EXPECT_TRUE(clicked.empty());
    // The crossing with the existing line was found.
    ASSERT_EQ(state.Intersections().Count(), 1);
    const TIntersection* it = state.Intersections()[0];
    EXPECT_EQ(it->Point(), Pt(5, 0));
    // Which of the two lines is stored as the first path is left open, so both orders pass.
    EXPECT_TRUE((it->Path1() == p && it->Path2() == crossing) || (it->Path1() == crossing && it->Path2() == p));
}

TEST_F(DrawTools, FlagsOfTheLineHandler)
{
    // With the last three flags off the line is still made, but it is not selected and neither a
    // snapshot nor a repaint is asked for.
    handleLineToolClick(env, Pt(0, 0), false, false, false, false, false, false);
    THW_Path* p = handleLineToolClick(env, Pt(3, 4), false, false, false, false, false, false);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Selected());
    EXPECT_EQ(undoPushes, 0);
    EXPECT_EQ(repaints, 0);
    // In mandala mode with intersections off no meeting points are made.
    env.FIsMandalaMode = env.FSkipMandalaIntersections = true;
    // This line crosses the first one at (1.5,2), so a count of zero shows that the search was
    // skipped and not that there was nothing to find.
    line(Pt(0, 4), Pt(3, 0));
    EXPECT_EQ(state.Intersections().Count(), 0);
}

TEST_F(DrawTools, ShiftKeepsTheLineOnAnAxis)
{
    // The larger of the two distances from the first point decides the axis, whatever its sign:
    // for (-4,-9) 9 beats 4, so the line is vertical. A tie, as in (5,5), goes to the horizontal.
    struct TCase {
        TPointF second, expected;
    } cases[] = {{Pt(10, 3), Pt(10, 0)}, {Pt(3, 10), Pt(0, 10)}, {Pt(5, 5), Pt(5, 0)}, {Pt(-4, -9), Pt(0, -9)}};
    for (const TCase& c : cases) {
        THW_Path* p = line(Pt(0, 0), c.second, true);
        ASSERT_NE(p, nullptr);
        // An exact comparison, because the coordinate across the axis has to be that of the first
        // point with no rounding left in it.
        EXPECT_TRUE(p->EndPt().exactlyEquals(c.expected)) << c.second.x << "," << c.second.y;
    }
    // The horizontal option works as Shift does.
    env.Options.rbLineHorizontal = true;
    // Despite the option's name the result can be vertical: 7 is larger than 2, so x is brought
    // back to 0.
    EXPECT_TRUE(line(Pt(0, 0), Pt(2, 7))->EndPt().exactlyEquals(Pt(0, 7)));
    // Other tools' previews use the nearest diagonal.
    EXPECT_TRUE(constrainToAxis(Pt(1, 1), Pt(4, -1), false).exactlyEquals(Pt(4, -2)));
    // Both coordinates take the larger distance, here 5, and keep their own signs, so (-1,5)
    // becomes (-5,5).
    EXPECT_TRUE(constrainToAxis(Pt(0, 0), Pt(-1, 5), false).exactlyEquals(Pt(-5, 5)));
}

TEST_F(DrawTools, FixedLengthKeepsTheMouseDirection)
{
    env.Options.chkLineLength = true;
    env.Options.nbLineLength1 = 25;
    // The mouse offset (3,4) has length 5, so it is scaled by 25 / 5 to (15,20) and added to the
    // start (1,1), giving (16,21).
    THW_Path* p = line(Pt(1, 1), Pt(4, 5));
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(calcDistance(p->StartPt(), p->EndPt()), 25.0, 1e-4);
    EXPECT_NEAR(p->EndPt().x, 16.0, 1e-4);
    EXPECT_NEAR(p->EndPt().y, 21.0, 1e-4);
}

TEST_F(DrawTools, RelativeAngleFromALineEndingAtTheFirstPoint)
{
    addLine(doc(), Pt(-10, 0), Pt(0, 0), 0, state.getNewID());
    env.Options.rbLineRelativeAngle = true;
    env.Options.nbLineAngle = 90;
    // The reference runs from (0,0) back along the line towards -x; turned by
    // +-90 degrees it points up or down, whichever is nearer the cursor.
    THW_Path* p = line(Pt(0, 0), Pt(3, 8));
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->EndPt().x, 0.0, 1e-4);
    // Only the direction is constrained. The length stays the cursor's distance from the first
    // point, the root of 3 * 3 + 8 * 8 = 73.
    EXPECT_NEAR(p->EndPt().y, std::sqrt(73.0), 1e-4);

    TPointF ref, dir;
    float angle = 0;
    bool rel = false;
    // Asks the helper directly to see the values it reports. The line just drawn touches (0,0)
    // too, but the reference is still (-1,0), taken from the older line that ends there. With the
    // cursor below, the other of the two turned directions wins.
    const TPointF q = applyFixedLineAngleLength(env, Pt(0, 0), Pt(3, -8), ref, dir, angle, rel);
    EXPECT_TRUE(rel);
    EXPECT_FLOAT_EQ(angle, 90.0f);
    EXPECT_NEAR(ref.x, -1.0, 1e-6);
    EXPECT_NEAR(q.y, -std::sqrt(73.0), 1e-4);

    // Angle 0 behaves as no option: the clicked point stands.
    env.Options.nbLineAngle = 0;
    EXPECT_TRUE(line(Pt(0, 0), Pt(3, 8))->EndPt().exactlyEquals(Pt(3, 8)));
    // No line ends at the first point: no constraint either.
    env.Options.nbLineAngle = 45;
    EXPECT_TRUE(line(Pt(50, 50), Pt(53, 58))->EndPt().exactlyEquals(Pt(53, 58)));
}

TEST_F(DrawTools, FirstLinePointOffersTangentPointsOfCircles)
{
    addCircle(doc(), Pt(0, 0), 20);
    addCircle(doc(), Pt(50, 0), 10);
    handleLineToolClick(env, Pt(25, 20), false, false, false, true, true, true);
    // The click is about 32 from both centres and so outside both circles. Two tangents run from
    // such a point to each circle, which makes four points.
    EXPECT_EQ(snaps.size(), 4u);
    // The second click finishes the line, and the tangent points offered for it must go with it.
    handleLineToolClick(env, Pt(25, 40), false, false, false, true, true, true);
    EXPECT_TRUE(snaps.empty());
    // The rectangle tool offers none.
    handleLineToolClick(env, Pt(25, 20), true, false, false, true, true, true);
    EXPECT_TRUE(snaps.empty());
}

TEST_F(DrawTools, RectangleIsFourLinesFromTheFirstCornerWhicheverWayItIsDrawn)
{
    // Both passes draw into the same document, so the counts are compared with those taken before
    // each pass.
    for (const auto& [a, b] : {std::pair{Pt(0, 0), Pt(20, 10)}, std::pair{Pt(20, 10), Pt(0, 0)}}) {
        const int before = doc().Count();
        const int pushesBefore = undoPushes;
        line(a, b, false, true);
        ASSERT_EQ(doc().Count(), before + 4);
        // One snapshot for all four lines, so a rectangle is a single undo step.
        EXPECT_EQ(undoPushes, pushesBefore + 1);
        // The outline goes along x first. The first corner is repeated at the end so that the
        // fourth line can be checked as the one that closes it.
        const TPointF corners[] = {a, Pt(b.x, a.y), b, Pt(a.x, b.y), a};
        for (int i = 0; i < 4; ++i) {
            const THW_Path* s = doc()[before + i];
            EXPECT_EQ(s->kind(), THW_ShapeKind::Line);
            EXPECT_TRUE(s->StartPt().exactlyEquals(corners[i]));
            EXPECT_TRUE(s->EndPt().exactlyEquals(corners[i + 1]));
        }
        std::vector<int> ids;
        for (int i = 0; i < 4; ++i)
            ids.push_back(doc()[before + i]->ID());
        // A set drops duplicates, so a size of four means that no two sides share an ID.
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 4u);
    }
    // Corners of a rectangle meet end to end.
    EXPECT_GE(state.Intersections().Count(), 4);
}

TEST_F(DrawTools, RectangleOfNoWidthIsOneLineAndFixedSidesGrowRightAndDown)
{
    // With no width the sides would fall on each other, so a single line from corner to corner is
    // made.
    line(Pt(0, 0), Pt(0, 10), false, true);
    ASSERT_EQ(doc().Count(), 1);
    EXPECT_TRUE(doc()[0]->EndPt().exactlyEquals(Pt(0, 10)));

    env.Options.chkRectWidth = true;
    env.Options.nbRectWidth1 = 30;
    env.Options.chkRectHeight = true;
    env.Options.nbRectHeight1 = 15;
    // The second click is up and to the left, yet the fixed sides run right and down from the
    // first corner: 100 + 30 and 100 + 15 give the far corner (130,115).
    line(Pt(100, 100), Pt(90, 90), false, true);
    ASSERT_EQ(doc().Count(), 5);
    // Index 0 is the single line from above and index 1 the top side, so index 2 is the right
    // side.
    EXPECT_TRUE(doc()[2]->StartPt().exactlyEquals(Pt(130, 100)));
    EXPECT_TRUE(doc()[2]->EndPt().exactlyEquals(Pt(130, 115)));
}

TEST_F(DrawTools, SizesOfNothingNeverReachTheDocument)
{
    // Comparisons with NaN are false and infinity is greater than zero, so a plain test for zero
    // or less would let both through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Fixed rectangle width 0, negative or not finite: the second click is dropped.
    env.Options.chkRectWidth = true;
    for (float w : {0.0f, -5.0f, nan, inf}) {
        env.Options.nbRectWidth1 = w;
        // The refused click of the round before left its first corner. Without this the next first
        // click would be taken as a second one.
        clicked.clear();
        EXPECT_EQ(line(Pt(0, 0), Pt(10, 10), false, true), nullptr);
        EXPECT_EQ(doc().Count(), 0);
        ASSERT_EQ(clicked.size(), 1u);  // the first corner stays
    }
    env.Options.chkRectWidth = false;
    clicked.clear();
    // Fixed line length 0 or not finite.
    env.Options.chkLineLength = true;
    for (float len : {0.0f, -1.0f, nan}) {
        env.Options.nbLineLength1 = len;
        clicked.clear();
        EXPECT_EQ(line(Pt(0, 0), Pt(10, 10)), nullptr);
        EXPECT_EQ(doc().Count(), 0);
    }
    env.Options.chkLineLength = false;
    clicked.clear();
    // A point that is not finite is no click.
    EXPECT_EQ(handleLineToolClick(env, Pt(nan, 0), false, false, false, true, true, true), nullptr);
    EXPECT_TRUE(clicked.empty());
    // A dot needs a single click, so the coordinate has to be refused at once, before a shape is
    // made.
    EXPECT_EQ(handleDotToolClick(env, Pt(inf, 1), true), nullptr);
    EXPECT_EQ(doc().Count(), 0);
    // Holds for all the cases above: a refused click must not leave an empty undo step.
    EXPECT_EQ(undoPushes, 0);
}

TEST_F(DrawTools, CircleOrEllipseFromCentreAndBoxCorner)
{
    auto circle = [this](TPointF c, TPointF corner, bool shift) {
        handleCircleToolClick(env, c, shift, true, true);
        return handleCircleToolClick(env, corner, shift, true, true);
    };
    // rx 10, ry 10.005: one circle of diameter 20.
    auto made = circle(Pt(50, 50), Pt(60, 60.005f), false);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->kind(), THW_ShapeKind::Ellipse);
    // The diameter is twice the x radius, not twice 10.005. Radii that differ by 0.005 count as
    // equal, while the 0.02 of the next case does not.
    EXPECT_FLOAT_EQ(made[0]->Width(), 20.0f);
    EXPECT_FLOAT_EQ(made[0]->Height(), 20.0f);
    EXPECT_EQ(made[0]->StoredCenter(), Pt(50, 50));
    EXPECT_TRUE(made[0]->Selected());
    EXPECT_EQ(undoPushes, 0);  // the caller pushes the snapshot
    EXPECT_TRUE(clicked.empty());
    // ry 10.02: four quarter curves, joined end to end.
    made = circle(Pt(0, 0), Pt(-10, 10.02f), false);
    ASSERT_EQ(made.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(made[i]->kind(), THW_ShapeKind::Bezier);
        // The index wraps round, so the end of the fourth curve is also compared with the start of
        // the first.
        EXPECT_LT(calcDistance(made[i]->EndPt(), made[(i + 1) % 4]->StartPt()), 1e-5);
        EXPECT_EQ(made[i]->LayerID(), state.FActiveLayer);
    }
    // The corner was clicked at x = -10, but radii are sizes without a sign: the first curve still
    // runs from (0,ry) to (rx,0).
    EXPECT_EQ(made[0]->StartPt(), Pt(0, 10.02f));
    EXPECT_LT(calcDistance(made[0]->EndPt(), Pt(10, 0)), 1e-5);
    // The usual handle length for a quarter circle as a cubic curve, 4/3 * tan(pi/8) or about
    // 0.5523 of the radius, so about 5.523 here.
    EXPECT_NEAR(made[0]->BezierCp1().x, 10 * 4.0 / 3.0 * std::tan(M_PI / 8), 1e-4);
    EXPECT_EQ(doc().Count(), 5);
    // With Shift the smaller radius becomes the larger.
    made = circle(Pt(0, 0), Pt(3, 8), true);
    ASSERT_EQ(made.size(), 1u);
    // Radii 3 and 8 both become 8, which gives a single circle of width 16.
    EXPECT_FLOAT_EQ(made[0]->Width(), 16.0f);
}

TEST_F(DrawTools, FixedEllipseSizes)
{
    env.Options.chkEllipseXlen = true;
    env.Options.nbEllipseXlen1 = 40;
    handleCircleToolClick(env, Pt(5, 5), false, true, true);
    auto made = handleCircleToolClick(env, Pt(-100, 3), false, true, true);
    // With only the width fixed the height follows it, so one circle results. Taking the 2 between
    // the y coordinates as a radius would have given four curves.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FLOAT_EQ(made[0]->Width(), 40.0f);
    EXPECT_EQ(made[0]->StoredCenter(), Pt(5, 5));
    env.Options.chkEllipseYlen = true;
    env.Options.nbEllipseYlen1 = 10;
    handleCircleToolClick(env, Pt(0, 0), false, true, true);
    made = handleCircleToolClick(env, Pt(1, 1), false, true, true);
    EXPECT_EQ(made.size(), 4u);
    // Sizes 40 and 10 mean radii 20 and 5. Two quarters on from (0,5), the outline is at (0,-5).
    EXPECT_LT(calcDistance(made[1]->EndPt(), Pt(0, -5)), 1e-5);
}

TEST_F(DrawTools, CircleOfNoRadiusIsIgnoredAndKeepsItsCentre)
{
    handleCircleToolClick(env, Pt(5, 5), false, true, true);
    EXPECT_TRUE(handleCircleToolClick(env, Pt(5, 20), false, true, true).empty());  // rx 0
    EXPECT_EQ(doc().Count(), 0);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_TRUE(clicked[0].exactlyEquals(Pt(5, 5)));
    // With Shift the same click is a circle of radius 15.
    const auto made = handleCircleToolClick(env, Pt(5, 20), true, true, true);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FLOAT_EQ(made[0]->Width(), 30.0f);
    // A fixed width of 0 is no circle either.
    env.Options.chkEllipseXlen = true;
    env.Options.nbEllipseXlen1 = 0;
    handleCircleToolClick(env, Pt(0, 0), false, true, true);
    // The click itself would give a radius of 10, and Shift is on, but the fixed width of 0 still
    // decides.
    EXPECT_TRUE(handleCircleToolClick(env, Pt(10, 10), true, true, true).empty());
    EXPECT_EQ(doc().Count(), 1);
}

TEST_F(DrawTools, CircleReturnOnlyLeavesTheDocumentAlone)
{
    // Takes over the curves when the fifth argument is false. The returned pointers refer to the
    // shapes held here, so this vector must live as long as they are used.
    std::vector<std::unique_ptr<THW_Path>> owned;
    handleCircleToolClick(env, Pt(0, 0), false, true, false, &owned);
    const auto made = handleCircleToolClick(env, Pt(10, 5), false, true, false, &owned);
    EXPECT_EQ(made.size(), 4u);
    EXPECT_EQ(owned.size(), 4u);
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(state.Intersections().Count(), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(owned[0]->Selected());  // the curves are not marked selected
}

TEST_F(DrawTools, DotOrStampedPart)
{
    const int layer = doc().addLayer(-1, QString(), true);
    state.FActiveLayer = layer;
    THW_Path* dot = handleDotToolClick(env, Pt(3, 4), true);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->kind(), THW_ShapeKind::Dot);
    EXPECT_EQ(dot->Center(), Pt(3, 4));
    EXPECT_EQ(dot->LayerID(), layer);
    EXPECT_TRUE(dot->Selected());
    EXPECT_EQ(undoPushes, 1);
    EXPECT_EQ(repaints, 1);
    // One click is enough for a dot, so no point may stay behind for the next tool.
    EXPECT_TRUE(clicked.empty());

    // With a part offered the dot tool stamps it and makes no DOT.
    auto part = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 99);
    part->drawLinePath(Pt(0, 0), Pt(1, 1));
    // Taken before the callback moves the part into the document, because the unique pointer is
    // null after that.
    THW_Path* stampedShape = part.get();
    // Returning true tells the handler that a part was placed, and the shape goes back through the
    // reference. The part is moved out, so this callback can serve one click only.
    env.stampRepositoryPart = [&](const TPointF&, THW_Path*& stamped) {
        doc().add(std::move(part), layer);
        stamped = stampedShape;
        return true;
    };
    EXPECT_EQ(handleDotToolClick(env, Pt(7, 7), true), stampedShape);
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_TRUE(stampedShape->Selected());
    EXPECT_EQ(undoPushes, 1);  // the stamp pushes its own snapshot
    // Unlike the snapshot, the repaint still comes from the handler when a part is stamped.
    EXPECT_EQ(repaints, 2);
}

TEST_F(DrawTools, BezierFromFourClicks)
{
    // The clicks are taken in the order start, first control point, second control point, end.
    const TPointF pts[] = {Pt(0, 0), Pt(5, 10), Pt(15, 10), Pt(20, 0)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(handleBezierToolClick(env, pts[i], true, true, true), nullptr);
    // Three clicks are not enough: nothing is added or repainted until the fourth arrives.
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(repaints, 0);
    THW_Path* c = handleBezierToolClick(env, pts[3], true, true, true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind(), THW_ShapeKind::Bezier);
    EXPECT_TRUE(c->StartPt().exactlyEquals(pts[0]));
    EXPECT_TRUE(c->BezierCp1().exactlyEquals(pts[1]));
    EXPECT_TRUE(c->BezierCp2().exactlyEquals(pts[2]));
    EXPECT_TRUE(c->EndPt().exactlyEquals(pts[3]));
    EXPECT_EQ(undoPushes, 1);
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(clicked.empty());
}

} // namespace

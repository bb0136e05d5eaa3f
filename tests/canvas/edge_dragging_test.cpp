// The drag of path ends without a window: which ends a press grabs, where they
// are during the drag, and the rebuild at the release.
#include "canvas/edge_dragging.h"

#include "canvas/draw_tools.h"
#include "canvas/view_transform.h"
#include "canvas_test_support.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the dragging of path ends on a bare document, with neither window nor events. A press at
// a model point fills a list of grabbed ends from the selected shapes; during the drag the ends
// are computed from that list and the cursor while the shapes stay as they are; the release writes
// the new ends and asks for undo steps through a callback. This order matters, since preview and
// release both work on the list the press filled.
constexpr double kPi = 3.14159265358979323846;

// Angles run from the x axis towards positive y: round (0, 0) with radius 10, 90 degrees gives (0,
// 10).
TPointF onCircle(TPointF c, double r, double degrees)
{
    const double a = degrees * kPi / 180.0;
    return Pt(c.x + r * std::cos(a), c.y + r * std::sin(a));
}

// The end is the start turned by the signed sweep, so a negative sweep runs the other way. The
// document takes ownership; the raw pointer is taken first because the move empties p.
THW_Path* addArc(TShapeList& doc, TPointF c, float r, double fromDeg, double sweep)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    p->drawArcPath(c, Pt(r, r), onCircle(c, r, fromDeg), onCircle(c, r, fromDeg + sweep), float(sweep));
    THW_Path* raw = p.get();
    doc.add(std::move(p), 0);
    return raw;
}

class EdgeDragging : public ::testing::Test {
protected:
    THWState state;
    TViewTransform view;  // 10 px per mm, origin at the corner
    TEdgeDraggingList list;
    TEllipseHandleGrab grab;
    // Counts the undo steps asked for; SetUp hooks it to the environment handed to the release.
    int pushes = 0;
    TFinishEdgeEnv env;

    void SetUp() override { env.pushUndoSnapshot = [this] { ++pushes; }; }
    TShapeList& doc() { return state.PathList(); }
    int selectedCount()
    {
        int n = 0;
        for (const THW_Path* s : doc().shapes())
            n += s->Selected() ? 1 : 0;
        return n;
    }
    // The code under test takes the press in pixels, so the point goes through the view first. The
    // selected count is taken anew at each call, as a lone selected dot is treated differently
    // from one of several.
    bool collect(TPointF mm, bool ellipseHandles = false)
    {
        const TPointF px = view.realToScreenPt(mm);
        return collectDraggingEdgesOfSelection(doc().shapes(), view, px.x, px.y, ellipseHandles, selectedCount(),
                                               list, grab);
    }
    TEdgeDragCursor cursorAt(TPointF p, bool shift = false, bool ctrl = false)
    {
        TEdgeDragCursor c;
        c.Point = p;
        c.Shift = shift;
        c.Ctrl = ctrl;
        c.IsEdgeDragging = true;
        return c;
    }
};

TEST_F(EdgeDragging, InfosAtAPointKeepOnlyTheNearestEnds)
{
    THW_Path* off = addLine(doc(), Pt(0.05, 0), Pt(20, 0));
    THW_Path* exact = addLine(doc(), Pt(0, 10), Pt(0, 0));
    addLine(doc(), Pt(0.2, 0), Pt(0.2, 5));  // beyond 0.1 mm
    TEdgeDraggingList at = getEdgeDraggingInfosAt(state, Pt(0, 0));
    ASSERT_EQ(at.size(), 1u);
    // Two lines have an end within 0.1 mm, but the one at distance 0 displaces the one at 0.05.
    EXPECT_EQ(at[0].FHWPath, exact);
    EXPECT_TRUE(at[0].FDraggingEndPt);
    EXPECT_FALSE(at[0].FDraggingStartPt);
    EXPECT_EQ(at[0].FDistance, 0.0f);

    // Without the exact one the one 0.05 mm away is the nearest.
    doc().remove(exact);
    at = getEdgeDraggingInfosAt(state, Pt(0, 0));
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0].FHWPath, off);
    EXPECT_TRUE(at[0].FDraggingStartPt);
    EXPECT_NEAR(at[0].FDistance, 0.05, 1e-6);

    EXPECT_TRUE(getEdgeDraggingInfosAt(state, Pt(50, 50)).empty());
}

TEST_F(EdgeDragging, InfosAtAPointListMeetingPoints)
{
    THW_Path* a = addLine(doc(), Pt(0, 10), Pt(20, 10));
    THW_Path* b = addLine(doc(), Pt(10, 0), Pt(10, 20));
    // The crossing at (10, 10) is recorded here so that it can be found; the four line ends are 10
    // mm away from it, which leaves it as the single entry.
    state.addPathIntersections(doc().shapes(), state.Intersections(), b);
    const TEdgeDraggingList at = getEdgeDraggingInfosAt(state, Pt(10, 10));
    ASSERT_EQ(at.size(), 1u);
    ASSERT_NE(at[0].FIntersection, nullptr);
    EXPECT_EQ(at[0].FHWPath, nullptr);
    const bool pair = (at[0].FIntersection->Path1() == a && at[0].FIntersection->Path2() == b) ||
                      (at[0].FIntersection->Path1() == b && at[0].FIntersection->Path2() == a);
    EXPECT_TRUE(pair);
}

TEST_F(EdgeDragging, ASharedCornerOfTwoSelectedLinesGrabsBothAndTheReleaseMovesBoth)
{
    THW_Path* a = addLine(doc(), Pt(10, 10), Pt(30, 10));
    THW_Path* b = addLine(doc(), Pt(30, 10), Pt(30, 30));
    // Shares the corner but is not selected, so neither press nor release may touch it.
    THW_Path* unselected = addLine(doc(), Pt(30, 10), Pt(50, 10));
    a->SetSelected(true);
    b->SetSelected(true);
    ASSERT_TRUE(collect(Pt(30, 10)));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].FHWPath, a);
    EXPECT_TRUE(list[0].FDraggingEndPt);
    EXPECT_EQ(list[1].FHWPath, b);
    EXPECT_TRUE(list[1].FDraggingStartPt);

    // During the drag the painters see the corner at the cursor; nothing changes yet.
    const TDraggedPathEnds preview = dragPathEnd(*a, list, cursorAt(Pt(35, 15)));
    EXPECT_EQ(preview.Start, Pt(10, 10));
    EXPECT_EQ(preview.End, Pt(35, 15));
    EXPECT_EQ(a->EndPt(), Pt(30, 10));

    finishEdgeDragging(state, list, cursorAt(Pt(35, 15)), env);
    EXPECT_EQ(a->StartPt(), Pt(10, 10));
    EXPECT_EQ(a->EndPt(), Pt(35, 15));
    EXPECT_EQ(b->StartPt(), Pt(35, 15));
    EXPECT_EQ(b->EndPt(), Pt(30, 30));
    EXPECT_EQ(unselected->StartPt(), Pt(30, 10));
    EXPECT_EQ(pushes, 2);  // one undo step per grabbed end
    // Both ends are found at the moved corner.
    int ends = 0;
    for (const TEdgeDraggingInfo& e : getEdgeDraggingInfosAt(state, Pt(35, 15)))
        ends += (e.FHWPath == a && e.FDraggingEndPt) || (e.FHWPath == b && e.FDraggingStartPt) ? 1 : 0;
    EXPECT_EQ(ends, 2);
}

TEST_F(EdgeDragging, AShortLineGivesOnlyThePressedEndAndNeverCollapses)
{
    // 1 mm at 10 px/mm: both ends lie within 10 px of the press.
    THW_Path* l = addLine(doc(), Pt(10, 10), Pt(11, 10));
    l->SetSelected(true);
    // The press is 8 px from the start and 2 px from the end, so the nearer end wins. Grabbing
    // both would bring them to the same cursor point and leave a line of no length.
    ASSERT_TRUE(collect(Pt(10.8, 10)));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].FDraggingEndPt);
    // Taken before the release, so that it can be compared with the ends the release writes.
    const TDraggedPathEnds preview = dragPathEnd(*l, list, cursorAt(Pt(15, 12)));
    finishEdgeDragging(state, list, cursorAt(Pt(15, 12)), env);
    EXPECT_EQ(l->StartPt(), Pt(10, 10));
    EXPECT_EQ(l->EndPt(), Pt(15, 12));
    EXPECT_EQ(preview.Start, l->StartPt());
    EXPECT_EQ(preview.End, l->EndPt());

    ASSERT_TRUE(collect(Pt(10.2, 10)));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].FDraggingStartPt);
}

TEST_F(EdgeDragging, AClosedCurveFollowsWithBothEndsAndTheirHandles)
{
    THW_Path* c = addBezier(doc(), Pt(10, 10), Pt(30, 0), Pt(30, 20), Pt(10, 10));
    c->SetSelected(true);
    ASSERT_TRUE(collect(Pt(10, 10)));
    // Unlike on the short line, both ends are taken, since they coincide and the curve has to stay
    // closed. The move of (2, 3) carries the handles along: (30, 0) becomes (32, 3).
    ASSERT_EQ(list.size(), 2u);
    finishEdgeDragging(state, list, cursorAt(Pt(12, 13)), env);
    EXPECT_EQ(c->StartPt(), Pt(12, 13));
    EXPECT_EQ(c->EndPt(), Pt(12, 13));
    EXPECT_EQ(c->BezierCp1(), Pt(32, 3));
    EXPECT_EQ(c->BezierCp2(), Pt(32, 23));
}

TEST_F(EdgeDragging, OpenCurveHandlesFollowTheirEndUnlessShiftIsHeld)
{
    THW_Path* c = addBezier(doc(), Pt(0, 0), Pt(10, -10), Pt(20, -10), Pt(30, 0));
    c->SetSelected(true);
    ASSERT_TRUE(collect(Pt(30, 0)));
    finishEdgeDragging(state, list, cursorAt(Pt(35, 5)), env);
    EXPECT_EQ(c->BezierCp1(), Pt(10, -10));
    // The end moved by (5, 5) and took its own handle along from (20, -10); the handle of the
    // start stays.
    EXPECT_EQ(c->BezierCp2(), Pt(25, -5));
    ASSERT_TRUE(collect(Pt(35, 5)));
    finishEdgeDragging(state, list, cursorAt(Pt(40, 5), true), env);
    EXPECT_EQ(c->EndPt(), Pt(40, 5));
    EXPECT_EQ(c->BezierCp2(), Pt(25, -5));
}

TEST_F(EdgeDragging, ShiftKeepsALinesDirectionAndOnlyItsLengthFollows)
{
    THW_Path* l = addLine(doc(), Pt(0, 0), Pt(10, 0));
    l->SetSelected(true);
    ASSERT_TRUE(collect(Pt(10, 0)));
    const TDraggedPathEnds d = dragPathEnd(*l, list, cursorAt(Pt(0, 20), true));
    // The cursor is 20 mm from the fixed start, and that distance becomes the length along the old
    // direction. A projection of the cursor onto the line would give 0.
    EXPECT_NEAR(d.End.x, 20.0, 1e-5);
    EXPECT_NEAR(d.End.y, 0.0, 1e-5);
}

TEST_F(EdgeDragging, GroupedShapesAndAnIdleDragKeepTheirEnds)
{
    THW_Path* l = addLine(doc(), Pt(0, 0), Pt(10, 0));
    l->SetSelected(true);
    ASSERT_TRUE(collect(Pt(10, 0)));
    TEdgeDragCursor idle = cursorAt(Pt(20, 20));
    idle.IsEdgeDragging = false;
    EXPECT_EQ(dragPathEnd(*l, list, idle).End, Pt(10, 0));
    // Grouped after the press, so the list still holds the end; preview and release each have to
    // check the group themselves.
    l->setGroupID(7);
    EXPECT_EQ(dragPathEnd(*l, list, cursorAt(Pt(20, 20))).End, Pt(10, 0));
    finishEdgeDragging(state, list, cursorAt(Pt(20, 20)), env);
    EXPECT_EQ(l->EndPt(), Pt(10, 0));
}

TEST_F(EdgeDragging, ALoneDotMovesWithItsOwnSize)
{
    THW_Path* dot = addDot(doc(), Pt(5, 5));
    // The second argument is half the width: 1.5 here, 3 in the check after the move.
    dot->drawDotPath(Pt(5, 5), 1.5f);
    THW_Path* other = addDot(doc(), Pt(50, 50));
    dot->SetSelected(true);
    ASSERT_TRUE(collect(Pt(5, 5)));
    finishEdgeDragging(state, list, cursorAt(Pt(8, 9)), env);
    EXPECT_EQ(dot->StartPt(), Pt(8, 9));
    EXPECT_FLOAT_EQ(dot->Width(), 3.0f);
    // With two shapes selected a dot is not grabbed.
    other->SetSelected(true);
    EXPECT_FALSE(collect(Pt(8, 9)));
}

TEST_F(EdgeDragging, EllipseHandlesStartASelectionDragAnchoredAtTheCentre)
{
    THW_Path* e = addCircle(doc(), Pt(20, 20), 10);
    e->SetSelected(true);
    EXPECT_FALSE(collect(Pt(20, 20), false));
    ASSERT_TRUE(collect(Pt(20, 20), true));
    EXPECT_TRUE(grab.ShapeDragging);
    EXPECT_TRUE(grab.RotationCenterSpecified);
    EXPECT_EQ(grab.RotationCenter, Pt(20, 20));
    // The first grab set both flags; without this reset the checks for the corner would read its
    // leftovers.
    grab = {};
    ASSERT_TRUE(collect(Pt(15, 25), true));  // a corner of its box
    EXPECT_TRUE(list[0].FDraggingEndPt);
    EXPECT_TRUE(grab.ShapeDragging);
    EXPECT_FALSE(grab.RotationCenterSpecified);
}

TEST_F(EdgeDragging, EntriesOfShapesNoLongerInTheDocumentAreSkipped)
{
    THW_Path* a = addLine(doc(), Pt(0, 0), Pt(10, 0));
    THW_Path* b = addLine(doc(), Pt(10, 0), Pt(10, 10));
    a->SetSelected(true);
    b->SetSelected(true);
    ASSERT_TRUE(collect(Pt(10, 0)));
    // The list keeps its entry for a, so the release has to test that the shape is still in the
    // document before it uses the pointer. The skipped entry asks for no undo step.
    doc().remove(a);
    finishEdgeDragging(state, list, cursorAt(Pt(12, 2)), env);
    EXPECT_EQ(b->StartPt(), Pt(12, 2));
    EXPECT_EQ(pushes, 1);
}

// Angles are in degrees. The sign of a sweep tells the turning sense, and its size may go beyond
// 180.
struct TArcCase {
    double sweep;        // the arc starts at 0 degrees
    double cursorDeg;    // where its end is dragged
    bool ctrl;
    double expected;     // the new sweep
};

class ArcRule : public EdgeDragging, public ::testing::WithParamInterface<TArcCase> {};

TEST_P(ArcRule, TheEndTurnsOnItsCircleAndSnapsToWholeAngles)
{
    const TArcCase c = GetParam();
    THW_Path* arc = addArc(doc(), Pt(50, 50), 20, 0, c.sweep);
    arc->SetSelected(true);
    ASSERT_TRUE(collect(arc->EndPt()));
    ASSERT_EQ(list.size(), 1u);
    const TPointF cursor = onCircle(Pt(50, 50), 25, c.cursorDeg);  // off the circle: it is brought back
    const TDraggedPathEnds d = dragPathEnd(*arc, list, cursorAt(cursor, false, c.ctrl));
    EXPECT_NEAR(d.Sweep, c.expected, 2e-3);
    EXPECT_NEAR(calcDistance(d.End, Pt(50, 50)), 20.0, 1e-3);
    // The release gets the same cursor as the preview and has to reach the same sweep.
    finishEdgeDragging(state, list, cursorAt(cursor, false, c.ctrl), env);
    EXPECT_NEAR(arc->SweepAngle(), c.expected, 2e-3);
    EXPECT_EQ(arc->StartPt(), onCircle(Pt(50, 50), 20, 0));
}

// 94.3 lies 0.7 from 95 and is pulled there, 92.6 is too far from a snap angle and stays, and Ctrl
// turns the pull off. Dragging the end of a -90 arc to 160 gives 160 - 360 = -200: the turning
// sense is kept instead of flipping to a positive sweep.
INSTANTIATE_TEST_SUITE_P(Sweeps, ArcRule,
                         ::testing::Values(TArcCase{90, 92.6, false, 92.6}, TArcCase{90, 94.3, false, 95.0},
                                           TArcCase{90, 94.3, true, 94.3}, TArcCase{90, 60.05, false, 60.0},
                                           TArcCase{90, 200, false, 200.0},
                                           TArcCase{-90, -100, false, -100.0},
                                           TArcCase{-90, 160, false, -200.0}));

TEST_F(EdgeDragging, DraggingAnArcsStartKeepsItsEndAndTurningSense)
{
    THW_Path* arc = addArc(doc(), Pt(0, 0), 10, 0, 90);
    arc->SetSelected(true);
    ASSERT_TRUE(collect(arc->StartPt()));
    ASSERT_TRUE(list[0].FDraggingStartPt);
    // The end stays at 90 degrees and the start goes back to -30, so the sweep grows to 90 + 30 =
    // 120.
    const TDraggedPathEnds d = dragPathEnd(*arc, list, cursorAt(onCircle(Pt(0, 0), 10, -30)));
    EXPECT_NEAR(d.Sweep, 120.0, 2e-3);
    EXPECT_EQ(d.End, arc->EndPt());
    EXPECT_NEAR(d.Start.x, onCircle(Pt(0, 0), 10, -30).x, 1e-4);
    EXPECT_NEAR(d.Start.y, onCircle(Pt(0, 0), 10, -30).y, 1e-4);
}

TEST_F(EdgeDragging, RelativeLineDirectionUsesTheLinesEndingExactlyThere)
{
    addLine(doc(), Pt(0.05, 0), Pt(0.05, 10));  // 0.05 mm off: not the reference
    addLine(doc(), Pt(-10, 0), Pt(0, 0));
    float angle = 90.0f;
    bool relative = true;
    TPointF ref;
    const TPointF dir = getRelativeLineDirection(state, Pt(0, 0), Pt(1, 5), angle, relative, ref);
    EXPECT_TRUE(relative);
    EXPECT_NEAR(ref.x, -1.0, 1e-6);
    EXPECT_NEAR(dir.x, 0.0, 1e-5);
    EXPECT_NEAR(std::fabs(dir.y), 1.0, 1e-5);
    EXPECT_GT(dir.y, 0.0f);
}

} // namespace

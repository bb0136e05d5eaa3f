#include "canvas/selection_drag.h"

#include "canvas/snap_targets.h"
#include "canvas/snapping.h"
#include "canvas_test_shapes.h"
#include "model/move_shape.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

namespace {

// 10 pixels per millimetre, model origin at the pixel origin, no grid.
class SelectionDrag : public ::testing::Test {
protected:
    TShapeList doc;
    TIntersections its;
    TSnapEnv snap;
    TSelectionDragEnv env;
    TSelectionDragState st;
    int moves = 0;

    void SetUp() override
    {
        snap.View.initViewTransform();
        snap.PathList = &doc;
        snap.Intersections = &its;
        snap.SelectionDragging = true;
        env.View = snap.View;
        env.FindSnapPoint = [this](const TPointF& sp, float tol, TPointF& out) {
            return findSnapPoint(snap, sp.x, sp.y, tol, doc.shapes(), true, out, false);
        };
        env.MoveShapeBy = [this](THW_Path* p, const TPointF& d) {
            ++moves;
            moveShapeBy(*p, d);
        };
    }
    // One move from pixel `from` to pixel `to` of a drag pressed at `press`
    // (the step counts from the press; `from` keeps the calls readable).
    TSelectionDragStep move(TPointF press, TPointF /*from*/, TPointF to, bool shift = false)
    {
        return dragSelection(env, doc.shapes(), press, to.x, to.y, shift, st);
    }
};

TEST_F(SelectionDrag, MovesByTheMouseStepInMillimetres)
{
    THW_Path* line = addLine(doc, Pt(10, 10), Pt(30, 10));
    THW_Path* still = addLine(doc, Pt(100, 100), Pt(120, 100));
    line->SetSelected(true);
    const TSelectionDragStep s = move(Pt(150, 100), Pt(150, 100), Pt(273, 141));
    EXPECT_EQ(s.Delta, Pt(12.3, 4.1));
    EXPECT_TRUE(s.Adjust.exactlyEquals(Pt(0, 0)));
    EXPECT_EQ(line->StartPt(), Pt(22.3, 14.1));
    EXPECT_EQ(line->EndPt(), Pt(42.3, 14.1));
    EXPECT_EQ(still->StartPt(), Pt(100, 100));
    EXPECT_EQ(st.FCummulativeShiftDistance, Pt(12.3, 4.1));
    move(Pt(150, 100), Pt(273, 141), Pt(283, 141));
    EXPECT_EQ(st.FCummulativeShiftDistance, Pt(13.3, 4.1));
}

TEST_F(SelectionDrag, NearestSelectedEndSnapsAndOwnEndsAreNoTargets)
{
    THW_Path* line = addLine(doc, Pt(0, 0), Pt(20, 0));
    THW_Path* other = addLine(doc, Pt(20, 0), Pt(20, 10));  // selected too: not a target
    addLine(doc, Pt(40.25, 5.1), Pt(60, 5.1));                 // target of the moved end (20, 0) -> (40, 5)
    line->SetSelected(true);
    other->SetSelected(true);
    const TSelectionDragStep s = move(Pt(0, 0), Pt(0, 0), Pt(200, 50));
    EXPECT_EQ(s.Delta, Pt(20, 5));
    EXPECT_NEAR(s.Adjust.x, 0.25f, 1e-4);
    EXPECT_NEAR(s.Adjust.y, 0.1f, 1e-4);
    EXPECT_NEAR(line->EndPt().x, 40.25f, 1e-4);
    EXPECT_NEAR(line->EndPt().y, 5.1f, 1e-4);
    // The cumulative distance holds the movement made, the snap included.
    EXPECT_NEAR(st.FCummulativeShiftDistance.x, 20.25f, 1e-4);
    EXPECT_NEAR(st.FCummulativeShiftDistance.y, 5.1f, 1e-4);
    // Beyond 3 pixels (0.3 mm) nothing snaps.
    const TSelectionDragStep far = move(Pt(0, 0), Pt(200, 50), Pt(240, 50));
    EXPECT_TRUE(far.Adjust.exactlyEquals(Pt(0, 0)));
}

// A dragged chain searches each point where two pieces meet once, and
// snaps exactly as a search at every end would: to the nearest snap point,
// the first found of equally near ones.
TEST_F(SelectionDrag, AChainSearchesEachJunctionOnceAndSnapsAsEveryEndWould)
{
    std::vector<THW_Path*> chain;
    for (int i = 0; i < 12; ++i) {
        chain.push_back(addLine(doc, Pt(2.0 * i, (i % 2) * 1.5), Pt(2.0 * (i + 1), ((i + 1) % 2) * 1.5)));
        chain.back()->SetSelected(true);
    }
    // Targets by the junctions once moved by (20, 10): two equally near
    // different junctions, a nearer one farther along the chain.
    addLine(doc, Pt(22.2, 11.5), Pt(22.2, 30.0));  // 0.2 right of (22, 11.5)
    addLine(doc, Pt(26.0, 11.7), Pt(26.0, 40.0));  // 0.2 below (26, 11.5)
    addLine(doc, Pt(34.1, 11.5), Pt(34.1, 50.0));  // 0.1 right of (34, 11.5): the nearest
    int searches = 0;
    const auto search = env.FindSnapPoint;
    env.FindSnapPoint = [&](const TPointF& sp, float tol, TPointF& out) {
        ++searches;
        return search(sp, tol, out);
    };
    // What a search at every selected end finds: the nearest, ties to the first.
    const TPointF delta(20.0f, 10.0f);
    bool any = false;
    float best = 0.0f;
    TPointF expected(0.0f, 0.0f);
    for (THW_Path* p : chain)
        for (const TPointF& end : {p->StartPt(), p->EndPt()}) {
            const TPointF r = end + delta;
            TPointF sp;
            if (!search(snap.View.realToScreenPt(r), 3.0f, sp) || sp.exactlyEquals(r))
                continue;
            const float d = calcDistance(sp, r);
            if (!any || d < best) {
                any = true;
                best = d;
                expected = sp - r;
            }
        }
    ASSERT_TRUE(any);
    const TSelectionDragStep s = move(Pt(0, 0), Pt(0, 0), Pt(200, 100));
    EXPECT_EQ(s.Delta, Pt(20, 10));
    EXPECT_TRUE(s.Adjust.exactlyEquals(expected)) << s.Adjust.x << ", " << s.Adjust.y;
    EXPECT_NEAR(s.Adjust.x, 0.1f, 1e-4);
    EXPECT_EQ(searches, 13);
}

// A step of a drag in which no shape or only the last one can be snapped to
// (a floating paste of a whole drawing): with the targets of the shapes that
// stay put kept for the drag, as the window does, the step's searches weigh
// no shape however long the list; and it snaps as the searches over the
// shapes do.
TEST_F(SelectionDrag, AStepWithEverythingSelectedWeighsNoShapeWithTheTargetsKept)
{
    constexpr int kLines = 3000;
    for (int i = 0; i < kLines; ++i) {
        THW_Path* l = addLine(doc, Pt(3.0 * (i % 100), 3.0 * (i / 100)), Pt(3.0 * (i % 100) + 2.0, 3.0 * (i / 100)));
        l->SetSelected(true);
    }
    size_t weighed = 0;
    TSnapTargets targets;
    // One step's snap, 0.5 mm to the right, with the targets kept (as the
    // window searches) or reading the shapes.
    const auto step = [&](bool kept) {
        TSnapEnv e = snap;
        e.ShapesWeighed = &weighed;
        if (kept) {
            EXPECT_TRUE(targets.prepare(e, doc.shapes(), false, kSelectionDragSnapPixels));
            e.Targets = &targets;
        }
        TSelectionDragEnv d = env;
        d.FindSnapPoint = [&](const TPointF& sp, float tol, TPointF& out) {
            return findSnapPoint(e, sp.x, sp.y, tol, doc.shapes(), true, out, false);
        };
        return calcSelectionDragStep(d, doc.shapes(), Pt(0, 0), 5.0f, 0.0f, false, st);
    };
    EXPECT_TRUE(step(true).Adjust.exactlyEquals(Pt(0, 0)));
    EXPECT_EQ(weighed, 0u);

    // The last shape alone takes part: 0.15 mm right of the first line's end
    // once moved. The step snaps to it as the searches over the shapes do.
    addLine(doc, Pt(2.65, 0), Pt(2.65, -20));
    weighed = 0;
    const TSelectionDragStep s = step(true);
    EXPECT_NEAR(s.Adjust.x, 0.15f, 1e-4);
    EXPECT_EQ(weighed, 0u);
    EXPECT_TRUE(s.Adjust.exactlyEquals(step(false).Adjust));
}

// The targets answer only the searches they were prepared for: another
// choice of holes, another length of the list reads the shapes; prepared
// again, they answer for it.
TEST_F(SelectionDrag, TheTargetsAnswerOnlyTheSearchTheyWerePreparedFor)
{
    THW_Path* hole = addDot(doc, Pt(50, 50));
    hole->setKind(THW_ShapeKind::StitchHole);
    THW_Path* selected = addLine(doc, Pt(0, 0), Pt(10, 0));
    selected->SetSelected(true);
    TSnapTargets targets;
    snap.Targets = &targets;
    ASSERT_TRUE(targets.prepare(snap, doc.shapes(), true, 5.0f));
    TPointF out;
    // Holes left out, selected ones too: nothing takes part, nothing found.
    EXPECT_FALSE(findSnapPoint(snap, 0.5f, 0.0f, 5.0f, doc.shapes(), true, out, true));
    // Selected ones taking part: the line's end is found.
    EXPECT_TRUE(findSnapPoint(snap, 0.5f, 0.0f, 5.0f, doc.shapes(), false, out, true));
    EXPECT_EQ(out, Pt(0, 0));
    // Holes taking part: the hole.
    EXPECT_TRUE(findSnapPoint(snap, 500.5f, 500.0f, 5.0f, doc.shapes(), true, out, false));
    EXPECT_EQ(out, Pt(50, 50));
    // A shape added: the list is longer, read again.
    addLine(doc, Pt(100, 0), Pt(110, 0));
    EXPECT_TRUE(findSnapPoint(snap, 1000.5f, 0.0f, 5.0f, doc.shapes(), true, out, true));
    EXPECT_EQ(out, Pt(100, 0));
    // Prepared again for it, the targets find it too.
    const size_t gathered = targets.gatherings();
    ASSERT_TRUE(targets.prepare(snap, doc.shapes(), true, 5.0f));
    EXPECT_EQ(targets.gatherings(), gathered + 1);
    out = Pt(-1, -1);
    EXPECT_TRUE(findSnapPoint(snap, 1000.5f, 0.0f, 5.0f, doc.shapes(), true, out, true));
    EXPECT_EQ(out, Pt(100, 0));
    EXPECT_FALSE(findSnapPoint(snap, 500.5f, 500.0f, 5.0f, doc.shapes(), true, out, true));
}

TEST_F(SelectionDrag, StitchingHolesMoveButDoNotSnap)
{
    THW_Path* hole = addDot(doc, Pt(0, 0));
    hole->setKind(THW_ShapeKind::StitchHole);
    hole->SetSelected(true);
    addLine(doc, Pt(10.2, 0), Pt(20, 0));  // 0.2 mm from where the hole lands
    const TSelectionDragStep s = move(Pt(0, 0), Pt(0, 0), Pt(100, 0));
    EXPECT_TRUE(s.Adjust.exactlyEquals(Pt(0, 0)));
    EXPECT_EQ(hole->StartPt(), Pt(10, 0));
}

TEST_F(SelectionDrag, ShiftLocksTheAxisMovedFarthestSincePress)
{
    THW_Path* line = addLine(doc, Pt(10, 10), Pt(30, 10));
    line->SetSelected(true);
    const TPointF press = Pt(200, 100);
    // Mostly to the right: x follows, y stays (the small y step is dropped).
    move(press, press, Pt(300, 120), true);
    EXPECT_EQ(line->StartPt(), Pt(20, 10));
    move(press, Pt(300, 120), Pt(313, 150), true);
    EXPECT_EQ(line->StartPt(), Pt(21.3, 10));
    // Now farther down than sideways: the lock switches, x goes back to where
    // it was and y follows the cursor's 23 mm since the press.
    move(press, Pt(313, 150), Pt(300, 330), true);
    EXPECT_NEAR(line->StartPt().x, 10.0f, 1e-4);
    EXPECT_NEAR(line->StartPt().y, 33.0f, 1e-4);
    EXPECT_NEAR(st.FCummulativeShiftDistance.x, 0.0f, 1e-4);
}

TEST_F(SelectionDrag, ShiftStepsAreRoundedToHundredths)
{
    THW_Path* line = addLine(doc, Pt(0, 0), Pt(10, 0));
    line->SetSelected(true);
    env.View.FScale = Pt(3, 3);  // a pixel is 0.333 mm
    const TSelectionDragStep s = move(Pt(0, 0), Pt(0, 0), Pt(1, 0), true);
    EXPECT_FLOAT_EQ(s.Delta.x, 0.33f);
    EXPECT_FLOAT_EQ(s.Delta.y, 0.0f);
}

TEST_F(SelectionDrag, AnchorSnapsAndStaysOnItsTarget)
{
    THW_Path* line = addLine(doc, Pt(0, 0), Pt(20, 0));
    line->SetSelected(true);
    addLine(doc, Pt(50.2, 30.1), Pt(60, 30.1));
    st.FIsRotationCenterSpecified = true;
    st.FRotationCenter = Pt(20, 0);
    const TSelectionDragStep s = move(Pt(200, 0), Pt(200, 0), Pt(500, 300));
    EXPECT_NEAR(s.Adjust.x, 0.2f, 1e-4);
    EXPECT_NEAR(s.Adjust.y, 0.1f, 1e-4);
    EXPECT_NEAR(st.FRotationCenter.x, 50.2f, 1e-4);
    EXPECT_NEAR(st.FRotationCenter.y, 30.1f, 1e-4);
    EXPECT_NEAR(line->EndPt().x, 50.2f, 1e-4);
    EXPECT_NEAR(line->StartPt().y, 30.1f, 1e-4);
}

TEST_F(SelectionDrag, AnchorFallsOnTheGridOnlyWithinThreePixels)
{
    THW_Path* line = addLine(doc, Pt(0, 0), Pt(20, 0));
    line->SetSelected(true);
    env.FShowGrid = true;
    env.FGridTick = 5.0f;
    st.FIsRotationCenterSpecified = true;
    st.FRotationCenter = Pt(0, 0);
    // r = (9.8, 5.1): the grid point (10, 5) is 0.22 mm away, below 0.3.
    TSelectionDragStep s = move(Pt(0, 0), Pt(0, 0), Pt(98, 51));
    EXPECT_NEAR(s.Adjust.x, 0.2f, 1e-4);
    EXPECT_NEAR(s.Adjust.y, -0.1f, 1e-4);
    EXPECT_NEAR(line->StartPt().x, 10.0f, 1e-4);
    EXPECT_NEAR(line->StartPt().y, 5.0f, 1e-4);
    // 0.4 mm from the next grid point: not taken.
    s = move(Pt(0, 0), Pt(98, 51), Pt(134, 51));
    EXPECT_TRUE(s.Adjust.exactlyEquals(Pt(0, 0)));
    // Without an anchor the grid is not used.
    st.FIsRotationCenterSpecified = false;
    s = move(Pt(0, 0), Pt(134, 51), Pt(135, 51));
    EXPECT_TRUE(s.Adjust.exactlyEquals(Pt(0, 0)));
}

TEST_F(SelectionDrag, SmallStepsAndOneLargeStepEndInOnePlace)
{
    // The anchor on a 1 mm grid: a drag of 6.4 mm in steps of 0.1 mm, each of
    // which alone stays within the grid point's pull, moves as far as one
    // step of 6.4 mm does.
    env.FShowGrid = true;
    env.FGridTick = 1.0f;
    for (int step : {1, 3, 7, 64}) {
        SCOPED_TRACE(step);
        doc.clearAll();
        st = TSelectionDragState();
        THW_Path* line = addLine(doc, Pt(10, 10), Pt(30, 10));
        line->SetSelected(true);
        st.FIsRotationCenterSpecified = true;
        st.FRotationCenter = Pt(20, 10);
        const TPointF press = Pt(200, 100);
        int x = 0;
        for (x = step; x <= 64; x += step)
            move(press, Pt(200 + x - step, 100), Pt(200 + x, 100));
        if (x - step != 64)
            move(press, Pt(200 + x - step, 100), Pt(264, 100));
        // 26.4 lies 0.4 mm from the nearest grid point: not pulled.
        EXPECT_NEAR(line->StartPt().x, 16.4f, 1e-4);
        EXPECT_NEAR(st.FRotationCenter.x, 26.4f, 1e-4);
        // Back within the pull (0.3 mm): the grid point.
        move(press, Pt(264, 100), Pt(262, 101));
        EXPECT_NEAR(line->StartPt().x, 16.0f, 1e-4);
        EXPECT_NEAR(line->StartPt().y, 10.0f, 1e-4);
        EXPECT_NEAR(st.FCummulativeShiftDistance.x, 6.0f, 1e-4);
    }
}

TEST_F(SelectionDrag, LoneCircleTakesTheTangentSnap)
{
    THW_Path* circle = addCircle(doc, Pt(0, 0), 10);
    // The circle's end point (its box corner, 5, 5) lands at (5, 25): an end snap is found there too.
    addLine(doc, Pt(5.1, 25), Pt(30, 25));
    circle->SetSelected(true);
    int asked = 0;
    env.SnapCircleTangent = [&](THW_Path* c, TPointF& off) {
        ++asked;
        EXPECT_EQ(c, circle);
        off = Pt(0.5, -0.25);
        return true;
    };
    const TSelectionDragStep s = move(Pt(0, 0), Pt(0, 0), Pt(0, 200));
    EXPECT_NEAR(s.Adjust.x, 0.1f, 1e-4);
    EXPECT_EQ(asked, 1);
    EXPECT_NEAR(circle->GetCenter().x, 0.5f, 1e-4);
    EXPECT_NEAR(circle->GetCenter().y, 19.75f, 1e-4);
    // With a second shape selected the tangent snap is not asked.
    addLine(doc, Pt(-50, -50), Pt(-40, -50))->SetSelected(true);
    move(Pt(0, 0), Pt(0, 200), Pt(0, 210));
    EXPECT_EQ(asked, 1);
}

TEST_F(SelectionDrag, AMandalaSetMovesThroughItsFirstMember)
{
    for (int i = 0; i < 4; ++i) {
        THW_Path* s = addLine(doc, Pt(i * 10, 0), Pt(i * 10, 5));
        s->setMandalaID(2);
        s->SetSelected(true);
    }
    addLine(doc, Pt(0, 50), Pt(5, 50))->SetSelected(true);
    move(Pt(0, 0), Pt(0, 0), Pt(10, 10));
    EXPECT_EQ(moves, 2);
}

TEST_F(SelectionDrag, NearestHandleOfTheSelectedShapesOnly)
{
    THW_Path* line = addLine(doc, Pt(0, 0), Pt(20, 0));
    THW_Path* arc = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0).release();
    arc->drawArcPath(Pt(50, 0), Pt(10, 10), Pt(60, 0), Pt(50, 10), 90.0f);
    doc.add(std::unique_ptr<THW_Path>(arc), 0);
    THW_Path* curve = addBezier(doc, Pt(0, 30), Pt(5, 40), Pt(15, 40), Pt(20, 30));
    TPointF h;
    EXPECT_FALSE(nearestSelectedHandle({line, arc, curve}, Pt(0, 0), h));
    line->SetSelected(true);
    arc->SetSelected(true);
    curve->SetSelected(true);
    // A line offers the points of its outline (its ends), not its quarter points.
    ASSERT_TRUE(nearestSelectedHandle({line, arc, curve}, Pt(6, 1), h));
    EXPECT_EQ(h, Pt(0, 0));
    ASSERT_TRUE(nearestSelectedHandle({line, arc, curve}, Pt(14, 1), h));
    EXPECT_EQ(h, Pt(20, 0));
    // An arc its ends and centre only.
    ASSERT_TRUE(nearestSelectedHandle({line, arc, curve}, Pt(51, 1), h));
    EXPECT_EQ(h, Pt(50, 0));
    // A curve its ends (not its control points nor quarter points).
    ASSERT_TRUE(nearestSelectedHandle({curve}, Pt(9, 37), h));
    EXPECT_TRUE(h == Pt(0, 30) || h == Pt(20, 30));
    EXPECT_EQ(dragAnchorHandles(*curve).size(), 2u);
    // A tie keeps the earlier point.
    ASSERT_TRUE(nearestSelectedHandle({curve}, Pt(10, 30), h));
    EXPECT_EQ(h, Pt(0, 30));
}

TEST_F(SelectionDrag, TextHandlesAreTheEightBoxPoints)
{
    THW_Path* t = addOtherRect(doc, 0, 0, 40, 10);
    t->setKind(THW_ShapeKind::Text);
    const std::vector<TPointF> h = dragAnchorHandles(*t);
    const std::vector<TPointF> expect = {Pt(0, 0),  Pt(40, 10), Pt(40, 0), Pt(0, 10),
                                         Pt(20, 0), Pt(0, 5),   Pt(20, 10), Pt(40, 5)};
    EXPECT_EQ(h, expect);
    // An ellipse: its control points and then its centre again.
    THW_Path* e = addCircle(doc, Pt(100, 100), 10);
    const std::vector<TPointF> eh = dragAnchorHandles(*e);
    ASSERT_EQ(eh.size(), 10u);
    EXPECT_EQ(eh.back(), Pt(100, 100));
}

struct TRecorder {
    std::vector<THW_Path*> removed, added, mandala;
    std::vector<bool> mandalaWith;
    TBezierHandleEnv env()
    {
        TBezierHandleEnv e;
        e.RemoveIntersections = [this](THW_Path* p) { removed.push_back(p); };
        e.AddIntersections = [this](THW_Path* p) { added.push_back(p); };
        e.UpdateMandalaCopies = [this](THW_Path* p, bool w) {
            mandala.push_back(p);
            mandalaWith.push_back(w);
        };
        return e;
    }
};

TEST_F(SelectionDrag, HandleDragChangesOnlyThatControlPoint)
{
    THW_Path* c = addBezier(doc, Pt(0, 0), Pt(5, 10), Pt(15, 10), Pt(20, 0));
    TRecorder rec;
    TBezierEditingInfo info;
    info.p = c;
    info.IsCP1 = false;
    info.IsBezierEditing = true;
    moveBezierControlPoint(info, Pt(18, 20), rec.env());
    EXPECT_TRUE(c->StartPt().exactlyEquals(Pt(0, 0)));
    EXPECT_TRUE(c->EndPt().exactlyEquals(Pt(20, 0)));
    EXPECT_TRUE(c->BezierCp1().exactlyEquals(Pt(5, 10)));
    EXPECT_TRUE(c->BezierCp2().exactlyEquals(Pt(18, 20)));
    EXPECT_FALSE(info.IsBezierEditing);
    EXPECT_EQ(rec.removed, (std::vector<THW_Path*>{c}));
    EXPECT_EQ(rec.added, (std::vector<THW_Path*>{c}));
    // The outline follows the new handle: its box now reaches higher.
    EXPECT_GT(c->getBoundary(false).Bottom, 8.0f);

    info.IsCP1 = true;
    moveBezierControlPoint(info, Pt(1, -5), rec.env());
    EXPECT_TRUE(c->BezierCp1().exactlyEquals(Pt(1, -5)));
    EXPECT_TRUE(c->BezierCp2().exactlyEquals(Pt(18, 20)));
}

TEST_F(SelectionDrag, HandleDragOfAMandalaItemRefreshesItsCopies)
{
    THW_Path* c = addBezier(doc, Pt(0, 0), Pt(5, 10), Pt(15, 10), Pt(20, 0));
    c->setMandalaID(9);
    TRecorder rec;
    TBezierEditingInfo info{true, c, true};
    moveBezierControlPoint(info, Pt(2, 2), rec.env());
    EXPECT_EQ(rec.mandala, (std::vector<THW_Path*>{c}));
    EXPECT_EQ(rec.mandalaWith, (std::vector<bool>{true}));
    EXPECT_TRUE(rec.added.empty());
    EXPECT_TRUE(info.IsBezierEditing);
}

TEST_F(SelectionDrag, ShiftMirrorsTheNeighbouringHandleThroughTheNode)
{
    THW_Path* a = addBezier(doc, Pt(0, 0), Pt(5, 10), Pt(15, 10), Pt(20, 0));
    THW_Path* b = addBezier(doc, Pt(20, 0), Pt(25, -10), Pt(35, -10), Pt(40, 0));
    TRecorder rec;
    TBezierEditingInfo info{false, a, false};
    const TPointF c = Pt(17, 6);
    moveBezierControlPoint(info, c, rec.env());
    ASSERT_TRUE(mirrorOppositeControlPoint(info, doc.shapes(), c, rec.env()));
    EXPECT_NEAR(b->BezierCp1().x, 23.0f, 1e-4);
    EXPECT_NEAR(b->BezierCp1().y, -6.0f, 1e-4);
    EXPECT_TRUE(b->BezierCp2().exactlyEquals(Pt(35, -10)));
    EXPECT_TRUE(b->StartPt().exactlyEquals(Pt(20, 0)));
    // Smooth: the two handles on one line through the node at equal distances.
    const TPointF n = a->EndPt();
    const TPointF u = a->BezierCp2() - n, v = b->BezierCp1() - n;
    EXPECT_NEAR(u.x * v.y - u.y * v.x, 0.0, 1e-3);
    EXPECT_NEAR(u.length(), v.length(), 1e-4);
    EXPECT_EQ(rec.removed.back(), b);
    EXPECT_EQ(rec.added.back(), b);

    // The neighbour joined at its end gets its control point 2.
    THW_Path* d = addBezier(doc, Pt(-20, 0), Pt(-15, 5), Pt(-5, 5), Pt(0, 0));
    TBezierEditingInfo start{false, a, true};
    ASSERT_TRUE(mirrorOppositeControlPoint(start, doc.shapes(), Pt(3, 4), rec.env()));
    EXPECT_NEAR(d->BezierCp2().x, -3.0f, 1e-4);
    EXPECT_NEAR(d->BezierCp2().y, -4.0f, 1e-4);
}

TEST_F(SelectionDrag, NoMirrorWhereOnlyALineMeetsTheCurve)
{
    THW_Path* a = addBezier(doc, Pt(0, 0), Pt(5, 10), Pt(15, 10), Pt(20, 0));
    THW_Path* line = addLine(doc, Pt(20, 0), Pt(40, 0));
    TRecorder rec;
    TBezierEditingInfo info{false, a, false};
    EXPECT_FALSE(mirrorOppositeControlPoint(info, doc.shapes(), Pt(17, 6), rec.env()));
    EXPECT_TRUE(line->StartPt().exactlyEquals(Pt(20, 0)));
    EXPECT_TRUE(line->EndPt().exactlyEquals(Pt(40, 0)));
    EXPECT_TRUE(rec.removed.empty());
}

} // namespace

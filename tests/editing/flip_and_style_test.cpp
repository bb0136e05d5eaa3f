/*
 * Checks the selection commands that mirror, reverse and restyle shapes, first on single shapes
 * and then through a whole document. The command tests share one path: build a TEditingDoc, settle
 * it so that meeting points and a first snapshot exist, select shapes, note the undo count, run
 * the command and compare shapes, return value and pushes. Selecting after settling and counting
 * from a noted value keeps the setup's own snapshot out of the result. What the commands do when
 * nothing can change differs, and much of the checking is about that difference.
 */
#include "meeting_points_check.h"
#include "canvas/flip_shapes.h"
#include "editing/line_style_steps.h"
#include "model/move_shape.h"

#include "editing_test_support.h"
#include "model/json.h"
#include "model/pricking_iron.h"

#include <gtest/gtest.h>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// The tolerance absorbs float rounding, since mirrored coordinates are computed from a centre
// rather than copied.
void expectPt(const TPointF& a, double x, double y)
{
    EXPECT_NEAR(a.x, x, 1e-4);
    EXPECT_NEAR(a.y, y, 1e-4);
}

// ---- mirroring one shape ---------------------------------------------------------------------------

TEST(FlipShapeAbout, HoleTurns)
{
    // A horizontal flip turns an angle r into 180 - r and a vertical one into -r, both brought
    // into 0..360. So 30 gives 150 or 330, and 390 flipped horizontally gives -210, which becomes
    // 150. The last row pins that 0 flipped vertically stays 0 and does not become 360.
    struct Row {
        float rotation;
        bool horizontal;
        float expected;
    };
    const Row rows[] = {
        {30.0f, true, 150.0f}, {30.0f, false, 330.0f}, {-30.0f, false, 30.0f}, {-30.0f, true, 210.0f},
        {390.0f, true, 150.0f}, {0.0f, false, 0.0f},
    };
    TPrickingIron iron;
    iron.setBladeType(QStringLiteral("D"));
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.rotation << (r.horizontal ? " horizontally" : " vertically"));
        THW_Path h(36, 0xFFFFFFFFu, 1.0f, TStrokeDash::Solid, 1);
        h.createStichPath(P(2, 3), false, &iron, r.rotation, 0.0f);
        flipShapeAbout(h, P(10, 10), r.horizontal);
        EXPECT_NEAR(h.Rotation(), r.expected, 1e-4);
        // About (10, 10) the hole at (2, 3) goes to x = 2 * 10 - 2 = 18 or to y = 2 * 10 - 3 = 17;
        // the other coordinate must stay as it was.
        expectPt(h.StartPt(), r.horizontal ? 18 : 2, r.horizontal ? 3 : 17);
        // The outline was rebuilt at the mirrored place.
        const TRectF b = h.Data().GetBounds();
        EXPECT_TRUE(b.Contains(h.StartPt()));
    }
}

TEST(FlipShapeAbout, ArcMirrorsCentreAndEndsAndTurnsItsSweep)
{
    THW_Path arc(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
    arc.drawArcPath(P(0, 0), P(10, 10), P(10, 0), P(0, 10), 90.0f);
    flipShapeAbout(arc, P(20, 0), true);
    expectPt(arc.StoredCenter(), 40, 0);
    expectPt(arc.StartPt(), 30, 0);
    expectPt(arc.EndPt(), 40, 10);
    // Mirroring swaps the sense of turning, so the sweep changes sign while start and end keep
    // their roles. The radius is a length and stays 10.
    EXPECT_FLOAT_EQ(arc.SweepAngle(), -90.0f);
    EXPECT_FLOAT_EQ(arc.Width(), 10.0f);
    // The outline runs on the mirrored quarter circle.
    for (const TPathPoint& q : arc.Data().Points()) {
        // The ends alone would not show a wrong sweep: turning +90 from (30, 0) about (40, 0)
        // stays on the same circle but runs to (40, -10). The y bound catches that, and the x
        // bound keeps the points on the left half.
        EXPECT_NEAR(calcDistance(q.Point, P(40, 0)), 10.0, 0.05);
        EXPECT_LE(q.Point.x, 40.001f);
        EXPECT_GE(q.Point.y, -0.001f);
    }
}

TEST(FlipShapeAbout, OtherKinds)
{
    THW_Path line(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
    line.drawLinePath(P(0, 1), P(4, 3));
    flipShapeAbout(line, P(0, 5), false);
    expectPt(line.StartPt(), 0, 9);
    expectPt(line.EndPt(), 4, 7);

    THW_Path curve(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 2);
    curve.drawBezierPath(P(0, 0), P(1, 5), P(9, 5), P(10, 0));
    flipShapeAbout(curve, P(5, 0), false);
    expectPt(curve.BezierCp1(), 1, -5);
    expectPt(curve.BezierCp2(), 9, -5);
    // The curve rises to three quarters of its control height, 0.75 * 5 = 3.75, so its mirrored
    // top is near -3.75. A boundary still taken from the old outline would have its top near 0 and
    // fail here.
    EXPECT_LT(curve.getBoundary(false).Top, -3.0f);

    THW_Path other(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 3);
    // With no kind set and no draw call, the shape has just its outline, so the flip has to mirror
    // the path points themselves: x = 1 becomes 9 and x = 3 becomes 7.
    other.Data().SetPathString(QStringLiteral("M1,1 L3,1 L3,2 Z"));
    flipShapeAbout(other, P(5, 0), true);
    expectPt(other.Data().Point(0).Point, 9, 1);
    expectPt(other.Data().Point(2).Point, 7, 2);

    // A text is left as it is, outline and start point alike, so that its letters stay readable.
    THW_Path text(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 4);
    text.setKind(THW_ShapeKind::Text);
    text.Data().SetPathString(QStringLiteral("M1,1 L3,1"));
    text.setStartPt(P(1, 1));
    flipShapeAbout(text, P(5, 0), true);
    expectPt(text.Data().Point(0).Point, 1, 1);
    expectPt(text.StartPt(), 1, 1);
}

TEST(FlipShapeAbout, DotReadFromAFileKeepsItsSizeThroughMoveAndFlip)
{
    THW_Path made(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
    made.drawDotPath(P(2, 2), 0.5f);
    TJsonValue rec = made.toJson();
    // The dot drawn with 0.5 is written with a width of 1.0, so a rebuild that mixed up the two
    // values would halve or double the dot.
    ASSERT_EQ(rec.get(QStringLiteral("w")).text(), QStringLiteral("1.0"));

    THW_Path dot(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    dot.loadJson(rec, nullptr);
    ASSERT_EQ(dot.kind(), THW_ShapeKind::Dot);
    // The centre goes from (2, 2) to (3, 2) by the move, then to (-3, 2) and (-3, -2) by the two
    // flips. Each step must leave the size alone, in the record and in the outline.
    moveShapeBy(dot, P(1, 0));
    flipShapeAbout(dot, P(0, 0), true);
    flipShapeAbout(dot, P(0, 0), false);
    expectPt(dot.StartPt(), -3, -2);
    EXPECT_EQ(dot.toJson().get(QStringLiteral("w")).text(), QStringLiteral("1.0"));
    EXPECT_EQ(dot.toJson().get(QStringLiteral("h")).text(), QStringLiteral("1.0"));
    const TRectF b = dot.Data().GetBounds();
    EXPECT_NEAR(b.Width(), 1.0, 1e-4);
}

// ---- the flip command ---------------------------------------------------------------------------------

TEST(FlipSelectedPaths, MirrorsAboutTheSelectionBoxAndPushesOnce)
{
    TEditingDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(10, 0, 10, 4);
    THW_Path* c = d.line(2, -5, 2, 5);  // crosses a, unselected
    d.settle();
    a->setSelected(true);
    b->setSelected(true);
    const int before = d.undoCount();
    EXPECT_TRUE(flipSelectedPaths(d.state, true));
    // Box 0..10 wide: the centre line is x = 5.
    expectPt(a->StartPt(), 10, 0);
    expectPt(a->EndPt(), 0, 0);
    expectPt(b->StartPt(), 0, 0);
    expectPt(c->StartPt(), 2, -5);
    EXPECT_EQ(d.undoCount() - before, 1);
    EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
    // The crossing of a and c was redone, not lost.
    bool crossing = false;
    // After the flip a still covers x = 0..10 on y = 0, so it meets the unmoved c at (2, 0) again,
    // and the point can be looked for at its old place.
    for (const TIntersection* it : d.state.Intersections())
        crossing |= isSamePoint(it->Point(), P(2, 0), 0.0f);
    EXPECT_TRUE(crossing);
}

TEST(FlipSelectedPaths, ManyFlippedShapesMeetAsWhenFlippedOneByOne)
{
    // Two documents alike: one flipped by the command, one shape by shape
    // (take its points away, mirror it, give it its points against the whole
    // drawing), which is what the command must equal.
    auto build = [](TEditingDoc& d) {
        d.line(0, 0, 10, 3);     // selected
        d.line(-4, -6, 6, 8);    // crosses it and stays
        d.line(1, 8, 9, -2);     // selected, crosses the first
        d.circle(8, 1, 5);       // stays
        d.circle(3, 3, 4);       // selected
        d.line(12, -5, 12, 10);  // stays, beside the box
        d.settle();
        for (int i : {0, 2, 4})
            d.doc()[i]->setSelected(true);
    };
    TEditingDoc batched, oneByOne;
    build(batched);
    build(oneByOne);
    // Guards the comparison below, which would prove little if the drawing had few or no meeting
    // points.
    ASSERT_GT(batched.state.Intersections().Count(), 4);
    ASSERT_TRUE(flipSelectedPaths(batched.state, true));

    std::vector<THW_Path*> sel;
    for (THW_Path* p : oneByOne.doc().shapes())
        if (p->Selected())
            sel.push_back(p);
    // The centre is taken once, before the first shape moves. Taken inside the loop, it would
    // shift as the box of partly mirrored shapes changed.
    const TPointF c = THWState::calcBoundaryOfPaths(sel).CenterPoint();
    for (THW_Path* p : sel) {
        THWState::removeIntersectionsOf(oneByOne.state.Intersections(), p);
        flipShapeAbout(*p, c, true);
        // Points found here against selected shapes still waiting for their turn are temporary:
        // they go away when that shape is processed, and are then found again at its mirrored
        // place.
        addPathIntersectionsOf(oneByOne.doc(), oneByOne.doc().shapes(), oneByOne.state.Intersections(), p);
    }

    EXPECT_TRUE(sameMeetingPoints(batched.state.Intersections(), oneByOne.state.Intersections(), &batched.doc(),
                                  &oneByOne.doc()));
    EXPECT_TRUE(meetingPointsNameLiveShapes(batched.state));
}

TEST(FlipSelectedPaths, UndoCounts)
{
    struct Row {
        const char* what;
        bool selectText, selectLine;
        int pushes;
    };
    // A selected text counts as a selection, so the command returns true and pushes a step
    // although the text itself does not change. With nothing selected it returns false and pushes
    // nothing, yet still asks for a repaint.
    const Row rows[] = {
        {"nothing selected", false, false, 0},
        {"only a text", true, false, 1},
        {"a line", false, true, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TEditingDoc d;
        THW_Path* t = d.text(0, 0);
        THW_Path* l = d.line(0, 0, 10, 0);
        d.settle();
        t->setSelected(r.selectText);
        l->setSelected(r.selectLine);
        const QString textBefore = t->Data().GetPathString();
        const int before = d.undoCount();
        const int repaints = d.repaints;
        EXPECT_EQ(flipSelectedPaths(d.state, false), r.pushes > 0);
        EXPECT_EQ(d.undoCount() - before, r.pushes);
        EXPECT_EQ(t->Data().GetPathString(), textBefore);
        EXPECT_GT(d.repaints, repaints);
    }
}

TEST(FlipSelectedPaths, MandalaCopiesFollowWithMeetingPoints)
{
    TEditingDoc d;
    THW_Path* m1 = d.line(0, 0, 10, 0);
    THW_Path* m2 = d.line(0, 0, 0, 10);
    m1->setMandalaID(5);
    m2->setMandalaID(5);
    d.settle();
    m1->setSelected(true);
    m2->setSelected(true);
    std::vector<std::pair<THW_Path*, bool>> calls;
    flipSelectedPaths(d.state, true, [&](THW_Path* p, bool withIntersections) { calls.emplace_back(p, withIntersections); });
    // One member stands for the set.
    ASSERT_EQ(calls.size(), 1u);
    // The first member in the list is the one passed on. The flag is true because a flip moves the
    // shape, so the copies' meeting points have to follow; the style steps pass false.
    EXPECT_EQ(calls[0].first, m1);
    EXPECT_TRUE(calls[0].second);
}

// ---- reversing ----------------------------------------------------------------------------------------

TEST(ReverseSelectedPaths, ReversesOnAnyLayerAndPushesWhenSomethingTurned)
{
    TEditingDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(0, 5, 10, 5, 1);
    auto dot = d.state.createPath(0);
    dot->drawDotPath(P(3, 3), 0.45f);
    THW_Path* dt = d.add(std::move(dot));
    d.settle();

    dt->setSelected(true);
    int before = d.undoCount();
    // A dot has no direction to reverse: the count is 0 and no undo step is spent on it.
    EXPECT_EQ(reverseSelectedPaths(d.state), 0);
    EXPECT_EQ(d.undoCount(), before);

    a->setSelected(true);
    b->setSelected(true);
    before = d.undoCount();
    // The dot is still selected, so a result of 2 shows that it is skipped without stopping the
    // lines on layers 0 and 1 from being reversed.
    EXPECT_EQ(reverseSelectedPaths(d.state), 2);
    expectPt(a->StartPt(), 10, 0);
    expectPt(b->StartPt(), 10, 5);
    expectPt(a->Data().Point(0).Point, 10, 0);
    EXPECT_EQ(d.undoCount() - before, 1);
    ASSERT_TRUE(d.state.UndoHistory().performUndo());
    // Read through the list, not through a, because a pointer taken before an undo need not name a
    // shape of the restored document.
    expectPt(d.doc().First()->StartPt(), 0, 0);
}

// ---- opacity and thickness steps -----------------------------------------------------------------------------

THW_Path* addOther(TEditingDoc& d, float opacity)
{
    // Gives the shape an outline but no kind, which makes it a free outline that the opacity steps
    // act on, unlike a line.
    auto p = d.state.createPath(0);
    p->Data().SetPathString(QStringLiteral("M0,0 L5,0 L5,5 Z"));
    p->setOpacity(opacity);
    return d.add(std::move(p));
}

TEST(ChangeOpacityOfSelection, StepsFreeOutlinesOnlyWithinTheirLimits)
{
    TEditingDoc d;
    THW_Path* o = addOther(d, 0.5f);
    THW_Path* l = d.line(0, 0, 10, 0);
    l->setOpacity(0.5f);
    d.settle();
    o->setSelected(true);
    l->setSelected(true);

    struct Step {
        bool raise;
        float expected;
        int pushes;
    };
    // Each step is 0.1 and the lower limit is 0.2: 0.5, 0.4, 0.3, 0.2, then no change. The step
    // that changes nothing must push nothing.
    const Step down[] = {{false, 0.4f, 1}, {false, 0.3f, 1}, {false, 0.2f, 1}, {false, 0.2f, 0}};
    for (const Step& s : down) {
        const int before = d.undoCount();
        changeOpacityOfSelection(d.state, s.raise);
        EXPECT_NEAR(o->Opacity(), s.expected, 1e-5);
        EXPECT_EQ(d.undoCount() - before, s.pushes);
        EXPECT_FLOAT_EQ(l->Opacity(), 0.5f);
    }
    // A step up from 0.95 is cut to 1.0 instead of reaching 1.05, and still counts as a change;
    // the next one finds the shape at the limit and returns 0.
    o->setOpacity(0.95f);
    EXPECT_EQ(changeOpacityOfSelection(d.state, true), 1);
    EXPECT_FLOAT_EQ(o->Opacity(), 1.0f);
    const int before = d.undoCount();
    EXPECT_EQ(changeOpacityOfSelection(d.state, true), 0);
    EXPECT_EQ(d.undoCount(), before);
}

TEST(ChangeThicknessOfSelection, HalfMillimetreStepsAndAPushEveryNotch)
{
    struct Row {
        float thickness;
        float delta;
        float expected;
    };
    // The limit is tested before the step, so 19.8 may still rise to 20.3, but 20.3 stays. Just
    // the sign of delta matters, not its size, and 0 counts as downward: 5.0 becomes 4.5.
    const Row rows[] = {
        {19.8f, 120.0f, 20.3f}, {20.3f, 120.0f, 20.3f}, {1.2f, -120.0f, 0.7f}, {0.7f, -120.0f, 0.7f}, {5.0f, 0.0f, 4.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.thickness << " by " << r.delta);
        TEditingDoc d;
        THW_Path* l = d.line(0, 0, 10, 0);
        auto dot = d.state.createPath(0);
        dot->drawDotPath(P(3, 3), 0.45f);
        dot->setThickness(r.thickness);
        THW_Path* dt = d.add(std::move(dot));
        d.settle();
        l->setThickness(r.thickness);
        l->setSelected(true);
        dt->setSelected(true);
        const int before = d.undoCount();
        changeThicknessOfSelection(d.state, r.delta);
        EXPECT_NEAR(l->Thickness(), r.expected, 1e-5);
        EXPECT_FLOAT_EQ(dt->Thickness(), r.thickness);  // dots are left out
        // Holds for the rows at a limit too, where the thickness does not change, unlike the
        // opacity steps.
        EXPECT_EQ(d.undoCount() - before, 1);
    }
}

TEST(ChangeThicknessOfSelection, NothingSelectedStillPushesOnePerNotch)
{
    TEditingDoc d;
    d.line(0, 0, 10, 0);
    d.settle();
    const int before = d.undoCount();
    for (int notch = 0; notch < 3; ++notch)
        EXPECT_EQ(changeThicknessOfSelection(d.state, 120.0f), 0);
    // The return value counts changed shapes, not undo steps, so three notches return 0 each and
    // still leave three steps.
    EXPECT_EQ(d.undoCount() - before, 3);
}

TEST(LineStyleSteps, MandalaCopiesFollowWithoutMeetingPoints)
{
    TEditingDoc d;
    THW_Path* o = addOther(d, 0.5f);
    o->setMandalaID(9);
    d.settle();
    o->setSelected(true);
    std::vector<bool> withIntersections;
    const TUpdateMandalaCopies hook = [&](THW_Path* p, bool w) {
        EXPECT_EQ(p, o);
        withIntersections.push_back(w);
    };
    changeOpacityOfSelection(d.state, false, hook);
    changeThicknessOfSelection(d.state, 1.0f, hook);
    // One call from each command, both with false: opacity and thickness do not move the outline,
    // so meeting points stay valid.
    EXPECT_EQ(withIntersections, (std::vector<bool>{false, false}));
}

}  // namespace

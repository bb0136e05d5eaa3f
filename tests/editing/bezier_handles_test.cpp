// The Bezier handle commands without a window: where the opponent's handle
// goes, which shape is the opponent, the tangent line, and when nothing
// happens (no snapshot).
#include "editing/bezier_handles.h"

#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// The tolerance absorbs single precision rounding in handles that are found through a square root
// or a division.
void expectPt(const TPointF& a, double x, double y)
{
    EXPECT_NEAR(a.x, x, 1e-4);
    EXPECT_NEAR(a.y, y, 1e-4);
}

// ---- geometry ----------------------------------------------------------------------------------------

TEST(BezierHandleGeometry, OpponentHandleOfEachCommand)
{
    // Joint (0, 0), edited handle (-10, 0), opponent handle (3, 4).
    const TPointF N(P(0, 0)), E(P(-10, 0)), E2(P(3, 4));
    TPointF out;
    // The opponent keeps its own length, 5 for (3, 4), and turns to point straight away from the
    // edited handle: (1, 0) * 5.
    ASSERT_TRUE(opponentHandleInLine(N, E, N, E2, out));
    expectPt(out, 5, 0);
    // Here the direction of (3, 4) stays and the length becomes that of the edited handle: (3, 4)
    // * 10 / 5 = (6, 8).
    ASSERT_TRUE(opponentHandleSameLength(N, E, N, E2, out));
    expectPt(out, 6, 8);
    // The mirror needs no old opponent handle: joint + (joint - edited handle) gives both
    // direction and length.
    ASSERT_TRUE(opponentHandleMirrored(N, E, N, out));
    expectPt(out, 10, 0);
    TPointF s, e;
    ASSERT_TRUE(tangentLineAtJoint(N, E, s, e));
    expectPt(s, 0, 0);
    expectPt(e, 10, 0);

    // A slanted handle at a joint off the origin.
    ASSERT_TRUE(opponentHandleInLine(P(5, 5), P(2, 1), P(5, 5), P(5, 15), out));
    expectPt(out, 11, 13);
    ASSERT_TRUE(opponentHandleMirrored(P(5, 5), P(2, 1), P(5, 5), out));
    expectPt(out, 8, 9);
}

// A handle on its joint has length 0 and so no direction to pass on. The functions then return
// false and leave the output as it was, which the start value (-1, -1) makes visible at the end.
TEST(BezierHandleGeometry, AHandleOnItsJointMovesNothing)
{
    const TPointF N(P(4, 4));
    TPointF out(P(-1, -1)), s, e;
    EXPECT_FALSE(opponentHandleInLine(N, N, N, P(7, 8), out));
    EXPECT_FALSE(opponentHandleSameLength(N, N, N, P(7, 8), out));
    EXPECT_FALSE(opponentHandleMirrored(N, N, N, out));
    EXPECT_FALSE(tangentLineAtJoint(N, N, s, e));
    // Same length keeps the opponent's direction: none when its handle lies on its joint.
    EXPECT_FALSE(opponentHandleSameLength(N, P(0, 4), N, N, out));
    expectPt(out, -1, -1);
}

// ---- the commands -------------------------------------------------------------------------------------

struct THandleDoc {
    TTestEditor ed;
    TShapeList& doc() { return ed.state().PathList(); }
    // The list takes over the shape, so the plain pointer is fetched before the move. It stays
    // usable as long as the shape is in the document or is held by whoever removed it.
    THW_Path* add(std::unique_ptr<THW_Path> p)
    {
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }
    // c1 is the handle next to a and c2 the one next to b. Which of them a command reads or moves
    // depends on the end that lies at the joint.
    THW_Path* curve(TPointF a, TPointF c1, TPointF c2, TPointF b)
    {
        auto p = ed.state().createPath(0);
        p->drawBezierPath(a, c1, c2, b);
        return add(std::move(p));
    }
    THW_Path* line(TPointF a, TPointF b)
    {
        auto p = ed.state().createPath(0);
        p->drawLinePath(a, b);
        return add(std::move(p));
    }
    // Puts the editor in the state the commands start from, a handle of p being edited. cp1 has to
    // name the handle at the joint: true when p starts there, false when it ends there.
    void edit(THW_Path* p, bool cp1)
    {
        ed.canvas().FBezierEditInfo.IsBezierEditing = true;
        ed.canvas().FBezierEditInfo.p = p;
        ed.canvas().FBezierEditInfo.IsCP1 = cp1;
    }
};

// Uses the numbers of the geometry test, so the expected points are the same. What is new is the
// way through the command name to the right handle of the right shape, with a single snapshot for
// undo.
TEST(BezierHandleCommands, EachCommandMovesTheOpponentsHandleInOneStep)
{
    struct Row {
        const char* action;
        double x, y;
    };
    const Row rows[] = {
        {"actBezierCp_makeOpponentFlat", 5, 0},
        {"actBezierCp_makeOpponentSameLength", 6, 8},
        {"actBezierCp_makeOpponentSymmetric", 10, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        // The edited curve ends at the joint (its control point 2); the
        // opponent starts there (its control point 1 is next to the joint).
        THandleDoc d;
        THW_Path* edited = d.curve(P(-40, 0), P(-30, 10), P(-10, 0), P(0, 0));
        THW_Path* opp = d.curve(P(0, 0), P(3, 4), P(30, 10), P(40, 0));
        rebuildIntersections(d.doc(), d.ed.state().Intersections());
        d.edit(edited, false);
        const int pushes = d.ed.UndoPushes;
        ASSERT_TRUE(runCommand(QString::fromLatin1(r.action), d.ed));
        expectPt(opp->BezierCp1(), r.x, r.y);
        // The opponent's far handle, the joint and the edited curve have to stay where they are.
        expectPt(opp->BezierCp2(), 30, 10);
        expectPt(opp->StartPt(), 0, 0);
        expectPt(edited->BezierCp2(), -10, 0);
        EXPECT_EQ(d.ed.UndoPushes, pushes + 1);
        EXPECT_GE(d.ed.Repaints, 1);
    }
}

// Both curves run the other way round than above: the edited one starts at the joint and the
// opponent ends there. The mirrored point (10, 0) must therefore go to control point 2, and
// control point 1 keeps its place.
TEST(BezierHandleCommands, AnOpponentJoinedAtItsEndHasItsSecondHandleMoved)
{
    THandleDoc d;
    THW_Path* edited = d.curve(P(0, 0), P(-10, 0), P(-30, 10), P(-40, 0));
    THW_Path* opp = d.curve(P(40, 0), P(30, 10), P(3, 4), P(0, 0));
    d.edit(edited, true);
    actBezierCp_makeOpponentSymmetricExecute(d.ed);
    expectPt(opp->BezierCp2(), 10, 0);
    expectPt(opp->BezierCp1(), 30, 10);
}

// Two curves could be the opponent, so without a selection none is chosen and no snapshot is
// taken. The steps build on each other, and UndoPushes counts on through the whole test.
TEST(BezierHandleCommands, OfThreeCurvesAtOneJointTheSelectedOneIsTheOpponent)
{
    THandleDoc d;
    THW_Path* edited = d.curve(P(-40, 0), P(-30, 10), P(-10, 0), P(0, 0));
    THW_Path* first = d.curve(P(0, 0), P(0, 5), P(10, 30), P(0, 40));
    THW_Path* second = d.curve(P(0, 0), P(5, -5), P(30, -10), P(40, -40));
    d.edit(edited, false);

    // None selected: the first two commands do nothing; the mirror looks for a line.
    actBezierCp_makeOpponentFlatExecute(d.ed);
    actBezierCp_makeOpponentSameLengthExecute(d.ed);
    actBezierCp_makeOpponentSymmetricExecute(d.ed);
    EXPECT_EQ(d.ed.UndoPushes, 0);
    expectPt(first->BezierCp1(), 0, 5);
    expectPt(second->BezierCp1(), 5, -5);

    // With a line at the joint the mirror has a partner, although the two curves remain undecided.
    // The line becomes the tangent from the joint, as long as the edited handle: 10.
    THW_Path* tail = d.line(P(0, 0), P(7, 7));
    actBezierCp_makeOpponentSymmetricExecute(d.ed);
    expectPt(tail->StartPt(), 0, 0);
    expectPt(tail->EndPt(), 10, 0);
    EXPECT_FALSE(d.ed.canvas().FBezierEditInfo.IsBezierEditing);
    EXPECT_EQ(d.ed.UndoPushes, 1);

    // Turning the line into a tangent ended the handle editing, so it has to be set up again
    // before the next command.
    d.edit(edited, false);
    second->SetSelected(true);
    actBezierCp_makeOpponentFlatExecute(d.ed);
    expectPt(first->BezierCp1(), 0, 5);
    // The handle (5, -5) keeps its length of sqrt(50), about 7.07, and is laid along the x axis.
    expectPt(second->BezierCp1(), std::sqrt(50.0), 0);
    EXPECT_EQ(d.ed.UndoPushes, 2);
}

TEST(BezierHandleCommands, MirroringAgainstALineMakesItTheTangentWithItsMeetingPoints)
{
    THandleDoc d;
    THW_Path* edited = d.curve(P(-40, 0), P(-30, 10), P(-10, 0), P(0, 0));
    THW_Path* joined = d.line(P(0, 0), P(0, -25));
    // At first the joined line runs along x = 0 and does not meet this one at x = 5. The crossing
    // looked for at the end exists only if the command brings the intersections up to date after
    // moving the line.
    THW_Path* cross = d.line(P(5, -10), P(5, 10));
    rebuildIntersections(d.doc(), d.ed.state().Intersections());
    d.edit(edited, false);
    actBezierCp_makeOpponentSymmetricExecute(d.ed);
    expectPt(joined->StartPt(), 0, 0);
    expectPt(joined->EndPt(), 10, 0);
    EXPECT_EQ(joined->kind(), THW_ShapeKind::Line);
    EXPECT_EQ(d.ed.UndoPushes, 1);
    // The tangent now crosses the upright line at (5, 0).
    bool found = false;
    // The other line may be either partner of the pair, so both are compared.
    for (const TIntersection* it : d.ed.state().getIntersectionsOfPath(joined))
        found = found || (it->Path1() == cross || it->Path2() == cross);
    EXPECT_TRUE(found);
}

// Each row takes away one condition and keeps the other two, so a failure points to the check
// concerned. Both a curve and a line are at hand, which covers both kinds of opponent.
TEST(BezierHandleCommands, NothingHappensWithoutAHandleANeighbourOrADirection)
{
    struct Row {
        const char* name;
        bool editing;
        bool neighbour;
        bool handleOnJoint;
    };
    const Row rows[] = {
        {"no handle being edited", false, true, false},
        {"no neighbour at the joint", true, false, false},
        {"the edited handle lies on its joint", true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        THandleDoc d;
        THW_Path* edited = d.curve(P(-40, 0), P(-30, 10), r.handleOnJoint ? P(0, 0) : P(-10, 0), P(0, 0));
        THW_Path* opp = d.curve(r.neighbour ? P(0, 0) : P(1, 1), P(3, 4), P(30, 10), P(40, 0));
        THW_Path* tail = d.line(r.neighbour ? P(0, 0) : P(1, 1), P(0, -25));
        d.edit(edited, false);
        // Has to follow edit(), which switches the editing on.
        d.ed.canvas().FBezierEditInfo.IsBezierEditing = r.editing;
        // runCommand returns true even though nothing changes, so the proof lies in the snapshot
        // count and the points below.
        for (const char* a : {"actBezierCp_makeOpponentFlat", "actBezierCp_makeOpponentSameLength",
                              "actBezierCp_makeOpponentSymmetric", "actBezierMenu"})
            ASSERT_TRUE(runCommand(QString::fromLatin1(a), d.ed));
        // The same with only a line at the joint.
        const std::unique_ptr<THW_Path> gone = d.doc().remove(opp);
        actBezierCp_makeOpponentSymmetricExecute(d.ed);
        EXPECT_EQ(d.ed.UndoPushes, 0);
        expectPt(gone->BezierCp1(), 3, 4);
        expectPt(tail->EndPt(), 0, -25);
    }
}

}  // namespace

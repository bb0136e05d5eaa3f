/*
 * Checks grouping, group boxes and their frames, aligning and reordering of shapes by running the
 * editing functions on small drawings built in memory. Most tests add lines through GroupDoc,
 * settle it, select shapes, call one operation, then look at return values, shape positions or
 * order, and the undo count. Operations find their targets through the selection flags and group
 * ids on the shapes, so a test has to set both before the call. The box cache in the state is
 * shared between the calls of a test, and several tests fill it on purpose to see whether a later
 * call drops it. The drawing tests compare pixels in a QImage.
 */
#include "editing/align_order.h"
#include "canvas/flip_shapes.h"
#include "canvas/groups.h"

#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "editing_test_support.h"
#include "canvas/mandala_items.h"
#include "model/pricking_iron.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// A document with undo counts: the first snapshot is taken by settle().
struct GroupDoc : TEditingDoc {
    // Clears the flags of the whole document first, so what an earlier step selected cannot leak
    // into the next one. An empty list therefore just deselects everything. The order of the list
    // has no effect, because only flags are set.
    void selectOnly(std::initializer_list<THW_Path*> shapes)
    {
        for (THW_Path* p : doc().shapes())
            p->setSelected(false);
        for (THW_Path* p : shapes)
            p->setSelected(true);
    }
    // Looks at shape ids and group ids together, so a new group id above this value clashes with
    // neither kind. An empty document, or one with no positive ids, gives 0.
    int largestId() const
    {
        int m = 0;
        for (const THW_Path* p : state.PathList().shapes())
            m = std::max({m, p->ID(), p->GroupID()});
        return m;
    }
};

// ---- grouping and ungrouping ----------------------------------------------------------------------

TEST(Groups, RegroupingFlattensIntoOneFreshGroup)
{
    GroupDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(0, 5, 10, 5);
    THW_Path* c = d.line(0, 9, 10, 9);
    THW_Path* e = d.line(0, 20, 10, 20);
    d.settle();

    // settle() has left one snapshot, so the count of 2 below means that grouping added exactly
    // one step.
    d.selectOnly({a, b});
    const int first = createGroup(d.state);
    ASSERT_GT(first, 0);
    EXPECT_EQ(d.undoCount(), 2);

    d.selectOnly({a, b, c});
    // Read after the first grouping and before the second, so the ceiling already includes the
    // first group's id. The strict comparison below then rules out reuse of that id as well as of
    // any shape's id.
    const int ceiling = d.largestId();
    const int second = createGroup(d.state);
    EXPECT_EQ(d.undoCount(), 3);
    EXPECT_NE(second, first);
    EXPECT_GT(second, ceiling);
    for (THW_Path* p : {a, b, c})
        EXPECT_EQ(p->GroupID(), second);
    EXPECT_EQ(e->GroupID(), 0);
    // The old id is gone from the document and is never handed out again.
    EXPECT_TRUE(getPathsOfGroup(d.doc().shapes(), first).empty());
    EXPECT_GT(d.state.getNewID(), second);
}

TEST(Groups, GroupNeedsTwoSelectedShapes)
{
    GroupDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    d.line(0, 5, 10, 5);
    d.settle();
    // Covers an empty selection and a single selected shape. Both must return 0, the value that
    // also marks an ungrouped shape, and leave the undo count at the 1 from settle().
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        d.selectOnly({});
        if (n == 1)
            a->setSelected(true);
        EXPECT_EQ(createGroup(d.state), 0);
        EXPECT_EQ(a->GroupID(), 0);
        EXPECT_EQ(d.undoCount(), 1);
    }
}

TEST(Groups, GroupingTakesSelectedShapesOfEveryLayer)
{
    GroupDoc d;
    // The last argument is the layer: the two shapes lie on layers 0 and 1 and must still end up
    // in one group.
    THW_Path* a = d.line(0, 0, 10, 0, 0);
    THW_Path* b = d.line(0, 5, 10, 5, 1);
    d.settle();
    d.selectOnly({a, b});
    const int id = createGroup(d.state);
    EXPECT_EQ(a->GroupID(), id);
    EXPECT_EQ(b->GroupID(), id);
}

TEST(Groups, UngroupFromOneMemberFreesAndSelectsTheWholeGroup)
{
    GroupDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(0, 5, 10, 5);
    THW_Path* c = d.line(0, 9, 10, 9);
    THW_Path* other = d.line(0, 30, 10, 30);
    d.settle();
    d.selectOnly({a, b, c});
    createGroup(d.state);
    d.selectOnly({other});
    // The id is set by hand because createGroup() refuses a single shape. It gives the drawing a
    // second group that is not selected, which ungrouping must leave alone.
    const int otherGroup = d.state.getNewID();
    other->setGroupID(otherGroup);
    d.selectOnly({b});
    // Taken after the setup, so the grouping step above is already counted and only the ungrouping
    // can raise the number.
    const int before = d.undoCount();

    EXPECT_TRUE(selectGroupMembersOrUngroup(d.state, true));
    for (THW_Path* p : {a, b, c}) {
        EXPECT_EQ(p->GroupID(), 0);
        EXPECT_TRUE(p->Selected());
    }
    EXPECT_EQ(other->GroupID(), otherGroup);
    EXPECT_FALSE(other->Selected());
    EXPECT_EQ(d.undoCount(), before + 1);
    // Nothing grouped is selected any more: nothing changes, no snapshot.
    EXPECT_FALSE(selectGroupMembersOrUngroup(d.state, true));
    EXPECT_EQ(d.undoCount(), before + 1);
}

TEST(Groups, TakingTheRestOfAGroupRecordsNoStep)
{
    GroupDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(0, 5, 10, 5);
    THW_Path* c = d.line(0, 9, 10, 9);
    d.settle();
    d.selectOnly({a, b, c});
    createGroup(d.state);
    // With false as the second argument the call extends the selection instead of ungrouping. It
    // returns true only if that adds a shape, so the first call takes b and c and the second, with
    // all three selected, returns false.
    d.selectOnly({a});
    const int before = d.undoCount();

    EXPECT_TRUE(selectGroupMembersOrUngroup(d.state, false));
    EXPECT_TRUE(b->Selected());
    EXPECT_TRUE(c->Selected());
    EXPECT_EQ(d.undoCount(), before);

    EXPECT_FALSE(selectGroupMembersOrUngroup(d.state, false));
    EXPECT_EQ(d.undoCount(), before);
}

TEST(Groups, IdsInDrawingOrderOfFirstAppearance)
{
    GroupDoc d;
    THW_Path* a = d.line(0, 0, 1, 0);
    THW_Path* b = d.line(0, 1, 1, 1);
    THW_Path* c = d.line(0, 2, 1, 2);
    THW_Path* e = d.line(0, 3, 1, 3);
    // The ids are deliberately out of numeric order. The selected shapes a, b, c carry 70, 50, 70
    // in drawing order, which gives {70, 50}; sorting, or following the order of the selectOnly()
    // list, would give {50, 70}.
    a->setGroupID(70);
    b->setGroupID(50);
    c->setGroupID(70);
    e->setGroupID(60);
    d.selectOnly({b, c, a});
    EXPECT_EQ(getSelectedGroupIds(d.doc().shapes()), (std::vector<int>{70, 50}));
    EXPECT_EQ(getAllGroupIds(d.doc().shapes()), (std::vector<int>{70, 50, 60}));
    EXPECT_EQ(getPathsOfGroup(d.doc().shapes(), 70), (std::vector<THW_Path*>{a, c}));
}

// ---- the box cache --------------------------------------------------------------------------------

TEST(GroupBoundary, CachedUntilDroppedAndEmptiedBySnapshots)
{
    GroupDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(0, 5, 20, 5);
    a->setGroupID(9);
    b->setGroupID(9);
    // Settled after the group ids are set, so the first snapshot contains group 9 and the undo
    // further down can still find it by its id.
    d.settle();
    EXPECT_EQ(getGroupBoundary(d.state, 9), TRectF(0, 0, 20, 5));
    // Moved behind the cache's back: the cached box stands until dropped.
    b->drawLinePath(P(0, 5), P(30, 5));
    EXPECT_EQ(getGroupBoundary(d.state, 9), TRectF(0, 0, 20, 5));

    // Only a is selected although b is the one that moved: one selected member is enough to drop
    // the box of the whole group.
    d.selectOnly({a});
    invalidateSelectedGroupBoundaries(d.state);
    EXPECT_EQ(getGroupBoundary(d.state, 9), TRectF(0, 0, 30, 5));

    b->drawLinePath(P(0, 5), P(40, 5));
    // Here b is named directly and is not selected, so this way of dropping a box must depend on
    // the list of shapes and not on the selection.
    invalidateGroupBoundariesOf(d.state, {b});
    EXPECT_EQ(getGroupBoundary(d.state, 9), TRectF(0, 0, 40, 5));

    // Push, undo, redo and clearing the drawing each empty the whole cache.
    b->drawLinePath(P(0, 5), P(50, 5));
    d.state.UndoHistory().pushUndoSnapshot();
    EXPECT_TRUE(d.state.FGroupBoundary.isEmpty());
    // Asking for the box also fills the cache again. Without that, the isEmpty() check after the
    // undo would pass even if the undo dropped nothing.
    EXPECT_EQ(getGroupBoundary(d.state, 9), TRectF(0, 0, 50, 5));
    d.state.UndoHistory().performUndo();
    EXPECT_TRUE(d.state.FGroupBoundary.isEmpty());
    // Back to the first snapshot: the edits after it were never recorded.
    EXPECT_EQ(getGroupBoundary(d.state, 9).Right, 20.0f);
    d.state.UndoHistory().performRedo();
    EXPECT_TRUE(d.state.FGroupBoundary.isEmpty());
    // The result is not needed; the call only refills the cache so that clearDrawing() has
    // something to empty.
    getGroupBoundary(d.state, 9);
    d.state.UndoHistory().clearDrawing();
    EXPECT_TRUE(d.state.FGroupBoundary.isEmpty());
}

TEST(GroupBoundary, FramesOfSelectedGroupsInPixelsWidenedByTwo)
{
    GroupDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(0, 5, 10, 5);
    THW_Path* c = d.line(50, 50, 60, 60);
    a->setGroupID(4);
    b->setGroupID(4);
    c->setGroupID(8);
    // One selected member must bring up the frame around both a and b, while group 8 has no
    // selected member and gets none.
    d.selectOnly({a});
    TViewTransform view;
    view.FScale = P(2.0f, 2.0f);
    view.FOffset = P(100.0f, 10.0f);
    const std::vector<TRectF> frames = groupBoundaryFrames(d.state, view);
    ASSERT_EQ(frames.size(), 1u);
    // The corners are converted to pixels first and widened by 2 afterwards, so the margin stays
    // the same at any zoom.
    const TPointF tl = view.realToScreenPt(P(0, 0));
    const TPointF br = view.realToScreenPt(P(10, 5));
    EXPECT_FLOAT_EQ(frames[0].Left, tl.x - 2);
    EXPECT_FLOAT_EQ(frames[0].Top, tl.y - 2);
    EXPECT_FLOAT_EQ(frames[0].Right, br.x + 2);
    EXPECT_FLOAT_EQ(frames[0].Bottom, br.y + 2);
}

// Groups whose members lie scattered through the drawing order, some only
// partly selected, one box cached before: each frame is the box of all its
// members, in the order of the selected groups.
TEST(GroupBoundary, FramesOfGroupsWithScatteredMembersAreTheBoxesOfAllTheirMembers)
{
    GroupDoc d;
    // Group id by position in the drawing order, with 0 for a shape in no group. Group 5, for
    // instance, has members 0, 2, 7 and 13. Its box reaches x = 3.3 * 13 + 2.1 + 1 = 46, while its
    // selected member 0 ends at 2.1, so a frame built from selected members alone would fail.
    const int groupOf[] = {5, 9, 5, 0, 12, 12, 9, 5, 30, 12, 0, 9, 30, 5, 41};
    std::vector<THW_Path*> shapes;
    for (int i = 0; i < int(std::size(groupOf)); ++i) {
        THW_Path* p = d.line(3.3 * i, 1.7 * (i % 4), 3.3 * i + 2.1 + i % 3, 9.1 - i % 5);
        p->setGroupID(groupOf[i]);
        shapes.push_back(p);
    }
    // Group 30 not at all selected, group 12 by one member, the rest by
    // their first; group 9's box asked for (and cached) before.
    d.selectOnly({shapes[0], shapes[1], shapes[9], shapes[3], shapes[14]});
    getGroupBoundary(d.state, 9);
    TViewTransform view;
    view.FScale = P(1.37f, 1.37f);
    view.FOffset = P(11.25f, 7.5f);
    const std::vector<TRectF> frames = groupBoundaryFrames(d.state, view);
    // The selected positions 0, 1, 3, 9 and 14 carry the ids 5, 9, 0, 12 and 41. The ungrouped
    // shape at position 3 adds no frame, which leaves four.
    const std::vector<int> ids = {5, 9, 12, 41};
    ASSERT_EQ(frames.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        const TRectF box = THWState::calcBoundaryOfPaths(getPathsOfGroup(d.doc().shapes(), ids[i]));
        const TPointF tl = view.realToScreenPt(box.TopLeft());
        const TPointF br = view.realToScreenPt(box.BottomRight());
        // Compared exactly, without a float tolerance, so the expected value has to be worked out
        // in the same steps: box, conversion to pixels, then the margin.
        EXPECT_EQ(frames[i], TRectF(tl.x - 2.0f, tl.y - 2.0f, br.x + 2.0f, br.y + 2.0f));
        EXPECT_EQ(getGroupBoundary(d.state, ids[i]), box);
    }
    // Making the frames must not compute or store a box for a group without a selected member.
    EXPECT_FALSE(d.state.FGroupBoundary.contains(30));
}

// ---- align ------------------------------------------------------------------------------------------

TEST(Align, OffsetsByKind)
{
    const TRectF b(0, 0, 100, 50);
    const TRectF r(20, 10, 40, 30);
    struct Row {
        TAlignKind kind;
        double dx, dy;
    };
    // The offset moves r so that its edge or middle meets that of b. Right gives 100 - 40 = 60,
    // MiddleH gives 50 - 30 = 20 and MiddleV gives 25 - 20 = 5. The other axis stays at 0.
    const Row rows[] = {
        {TAlignKind::Left, -20, 0},   {TAlignKind::Right, 60, 0},  {TAlignKind::MiddleH, 20, 0},
        {TAlignKind::Top, 0, -10},    {TAlignKind::Bottom, 0, 20}, {TAlignKind::MiddleV, 0, 5},
    };
    for (const Row& row : rows) {
        const TPointF d = alignOffset(row.kind, b, r);
        EXPECT_DOUBLE_EQ(d.x, row.dx);
        EXPECT_DOUBLE_EQ(d.y, row.dy);
    }
    TAlignKind k{};
    EXPECT_TRUE(alignKindOfAction(QStringLiteral("actAlignMiddleV"), k));
    EXPECT_EQ(k, TAlignKind::MiddleV);
    // The name shares the beginning "actAlign" with the real actions, so a match on the prefix
    // alone is not enough.
    EXPECT_FALSE(alignKindOfAction(QStringLiteral("actAlignment"), k));
}

TEST(Align, LeftMovesAGroupAsABlockAndASingleShapeToTheSelectionsEdge)
{
    GroupDoc d;
    // The group's leftmost point is 30; the single shape starts at 5.
    THW_Path* g1 = d.line(30, 0, 40, 0);
    THW_Path* g2 = d.line(45, 10, 60, 10);
    THW_Path* single = d.line(5, 40, 20, 40);
    // Lies further left than the selected shapes but is not selected. It must neither move nor
    // pull the target edge from 5 to 0.
    THW_Path* crossing = d.line(0, -5, 0, 50);
    d.settle();
    d.selectOnly({g1, g2});
    createGroup(d.state);
    d.selectOnly({g1, g2, single});
    const int before = d.undoCount();

    EXPECT_TRUE(alignSelection(d.state, TAlignKind::Left));
    // The group's box starts at 30 and the selection's at 5, so both members move by -25: g1 from
    // 30 to 5, g2 from 45 to 20.
    EXPECT_FLOAT_EQ(g1->StartPt().x, 5.0f);
    EXPECT_FLOAT_EQ(g2->StartPt().x, 20.0f);  // the inner offset of 15 stays
    EXPECT_FLOAT_EQ(g2->EndPt().x, 35.0f);
    EXPECT_FLOAT_EQ(single->StartPt().x, 5.0f);
    EXPECT_FLOAT_EQ(g1->StartPt().y, 0.0f);
    EXPECT_EQ(d.undoCount(), before + 1);
    EXPECT_EQ(crossing->StartPt().x, 0.0f);
    EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
    // The meeting points are those of the shapes where they now stand.
    TIntersections fresh;
    // Built from scratch as a reference. An equal count shows that the state's own list was
    // brought up to date after the move.
    rebuildIntersections(d.doc(), fresh);
    EXPECT_EQ(d.state.Intersections().Count(), fresh.Count());
}

TEST(Align, DoesNothingWithFewerThanTwoShapes)
{
    GroupDoc d;
    THW_Path* a = d.line(30, 0, 40, 0);
    d.line(5, 10, 20, 10);
    d.settle();
    for (bool one : {false, true}) {
        d.selectOnly({});
        if (one)
            a->setSelected(true);
        EXPECT_FALSE(alignSelection(d.state, TAlignKind::Left));
        EXPECT_FLOAT_EQ(a->StartPt().x, 30.0f);
        EXPECT_EQ(d.undoCount(), 1);
    }
}

TEST(Align, AfterAFlipTheGroupIsAlignedByItsNewBox)
{
    GroupDoc d;
    // Mirrored about x = 70 (the middle of all three), the group moves from
    // 20..40 to 100..120 and the other shape from 100..120 to 20..40.
    THW_Path* g1 = d.line(20, 0, 30, 0);
    THW_Path* g2 = d.line(30, 5, 40, 5);
    THW_Path* other = d.line(100, 20, 120, 20);
    d.settle();
    d.selectOnly({g1, g2});
    createGroup(d.state);
    // The paint asks for the box: it is cached.
    EXPECT_EQ(getGroupBoundary(d.state, g1->GroupID()).Left, 20.0f);

    d.selectOnly({g1, g2, other});
    // An assertion that stops the test, since the numbers below hold only for a flipped drawing.
    ASSERT_TRUE(flipSelectedPaths(d.state, true));
    // Takes the minimum over both ends of each line, because mirroring swaps them: g1 then starts
    // at 120 and ends at 110.
    const auto groupLeft = [&] { return std::min({g1->StartPt().x, g1->EndPt().x, g2->StartPt().x, g2->EndPt().x}); };
    ASSERT_FLOAT_EQ(groupLeft(), 100.0f);
    ASSERT_FLOAT_EQ(other->EndPt().x, 20.0f);
    // The box cached before the flip began at 20, which is also the selection's left edge now.
    // Aligning by that old box would give an offset of 0 and leave the group at 100; the new box
    // gives 20 - 100 = -80.
    EXPECT_TRUE(alignSelection(d.state, TAlignKind::Left));
    // The group's left edge meets the selection's left edge at 20.
    EXPECT_FLOAT_EQ(groupLeft(), 20.0f);
    EXPECT_FLOAT_EQ(std::max({g1->StartPt().x, g1->EndPt().x, g2->StartPt().x, g2->EndPt().x}), 40.0f);
    EXPECT_FLOAT_EQ(other->EndPt().x, 20.0f);
}

// ---- drawing order --------------------------------------------------------------------------------

TEST(Order, SendToBackReversesBringToFrontKeepsOrder)
{
    struct Row {
        bool front;
        std::vector<int> expected;  // by the letters' positions 0..3 (x, A, y, B)
    };
    // A and B, at positions 1 and 3, are selected. Bringing to front puts them at the end as A, B.
    // Sending to back acts as if each were put at the start in turn, first A and then B, so B ends
    // up before A.
    const Row rows[] = {{true, {0, 2, 1, 3}}, {false, {3, 1, 0, 2}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.front ? "front" : "back");
        GroupDoc d;
        // A braced list is evaluated from left to right, so the positions in s match the drawing
        // order.
        std::vector<THW_Path*> s = {d.line(0, 0, 1, 0), d.line(0, 1, 1, 1), d.line(0, 2, 1, 2), d.line(0, 3, 1, 3)};
        d.settle();
        d.selectOnly({s[1], s[3]});
        const int moved = row.front ? bringSelectionToFront(d.state) : sendSelectionToBack(d.state);
        EXPECT_EQ(moved, 2);
        std::vector<THW_Path*> expect;
        for (int i : row.expected)
            expect.push_back(s[static_cast<size_t>(i)]);
        EXPECT_EQ(d.doc().shapes(), expect);
        // Two shapes moved, but the whole operation is one undo step on top of the one from
        // settle().
        EXPECT_EQ(d.undoCount(), 2);
    }
}

TEST(Order, HolesAreNeverReorderedAndNothingSelectedPushesNothing)
{
    GroupDoc d;
    TPrickingIron iron;
    iron.setBladeType(QStringLiteral("D"));
    THW_Path* a = d.line(0, 0, 1, 0);
    auto h = d.state.createPath(36);
    h->createStichPath(P(3, 3), false, &iron, 0.0f, 0.0f);
    THW_Path* hole = d.add(std::move(h));
    THW_Path* b = d.line(0, 2, 1, 2, 1);
    d.settle();
    d.selectOnly({hole, b});
    // The hole is selected too, yet only b counts as moved. The hole keeps its place after a, and
    // b goes to the very back without changing its layer.
    EXPECT_EQ(sendSelectionToBack(d.state), 1);
    EXPECT_EQ(d.doc().shapes(), (std::vector<THW_Path*>{b, a, hole}));
    EXPECT_EQ(b->LayerID(), 1);
    EXPECT_EQ(d.undoCount(), 2);

    d.selectOnly({});
    EXPECT_EQ(bringSelectionToFront(d.state), 0);
    EXPECT_EQ(d.undoCount(), 2);
}

TEST(Order, AMandalaItemComesToTheFrontWithItsWholeSet)
{
    THWState state;
    int snapshots = 0;
    // This test works on a bare THWState instead of GroupDoc, so it counts the snapshots through
    // the callback.
    state.FOnPushUndoSnapshot = [&] { ++snapshots; };
    std::vector<TPointF> clicked, snaps;
    TMandalaEnv env;
    // The environment keeps pointers to these locals, so they have to outlive its use.
    env.Tools.State = &state;
    env.Tools.Clicked_Points = &clicked;
    env.Tools.FSnapPoints = &snaps;
    env.Tools.FIsMandalaMode = true;
    env.NumSectionsValue = 4.0;
    env.FLastMandalaCenter = P(0, 0);

    auto plain = state.createPath(0);
    plain->drawLinePath(P(100, 100), P(110, 100));
    // The raw pointer is taken before the shape is moved into the list, because plain no longer
    // holds it afterwards.
    THW_Path* first = plain.get();
    state.PathList().add(std::move(plain), 0);
    const std::vector<THW_Path*> set = addMandalaLines(env, P(10, 1), P(20, 2), false, 0, 0xFF000000u,
                                                       1.0f, TStrokeDash::Solid, true);
    ASSERT_EQ(set.size(), 4u);
    auto last = state.createPath(0);
    last->drawLinePath(P(200, 100), P(210, 100));
    THW_Path* lastShape = last.get();
    state.PathList().add(std::move(last), 0);

    // Only one of the four is selected, and the set lies between first and lastShape. All four
    // must move past lastShape and keep their order among themselves.
    set[2]->setSelected(true);
    EXPECT_EQ(bringSelectionToFront(state), 4);
    const std::vector<THW_Path*>& order = state.PathList().shapes();
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], first);
    EXPECT_EQ(order[1], lastShape);
    EXPECT_EQ(std::vector<THW_Path*>(order.begin() + 2, order.end()), set);
    EXPECT_EQ(snapshots, 1);
}

}  // namespace

namespace {

TEST(GroupBoundary, DrawnWhiteAndDottedAroundTheFrame)
{
    GroupDoc d;
    THW_Path* a = d.line(10, 10, 30, 10);
    THW_Path* b = d.line(10, 30, 30, 30);
    a->setGroupID(3);
    b->setGroupID(3);
    a->setSelected(true);
    TViewTransform view;
    view.FScale = P(1.0f, 1.0f);
    view.FOffset = P(0.0f, 0.0f);
    QImage img(60, 60, QImage::Format_ARGB32);
    img.fill(Qt::black);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&img);
        TCanvas canvas(painter, img.width(), img.height());
        drawGroupBoundaries(canvas, d.state, view);
    }
    // The frame runs 2 pixels outside the box (8..32); inside and far away
    // nothing is drawn.
    const auto lit = [&img](int x, int y) { return img.pixelColor(x, y).red() > 100; };
    int marked = 0;
    // Looks at three rows, because a thin line at y = 8 may be painted on a neighbouring row.
    // There are 21 columns from 10 to 30, so a count below 21 proves at least one gap.
    for (int x = 10; x <= 30; ++x)
        if (lit(x, 7) || lit(x, 8) || lit(x, 9))
            ++marked;
    EXPECT_GT(marked, 4);
    EXPECT_LT(marked, 21);  // dotted, not solid
    EXPECT_FALSE(lit(20, 20));
    EXPECT_FALSE(lit(20, 12));
    EXPECT_FALSE(lit(50, 50));
}

// Hundreds of frames at every fraction of a pixel, crossing one another:
// drawn in one go as each one drawn alone.
TEST(GroupBoundary, ManyFramesDrawnAtOnceAreTheFramesDrawnOneByOne)
{
    GroupDoc d;
    for (int i = 0; i < 400; ++i) {
        // Sets the frames out in 20 columns and 20 rows with uneven shifts. Boxes can be up to 9.3
        // wide while columns are about 6.13 apart, so neighbours overlap.
        const double x = (i % 20) * 6.13 + (i % 7) * 0.29, y = (i / 20) * 4.71 + (i % 5) * 0.37;
        THW_Path* a = d.line(x, y, x + 4.3 + i % 6, y + 1.1);
        THW_Path* b = d.line(x + 1.7, y + 3.9 + i % 4, x + 0.4, y + 0.6);
        a->setGroupID(100 + i);
        b->setGroupID(100 + i);
        // Exactly one member of each group is selected: b when i is divisible by 3, otherwise a.
        // All 400 groups therefore get a frame.
        a->setSelected(i % 3 != 0);
        b->setSelected(i % 3 == 0);
    }
    TViewTransform view;
    view.FScale = P(2.31f, 2.31f);
    view.FOffset = P(3.4f, 2.8f);
    QImage together(300, 240, QImage::Format_ARGB32_Premultiplied);
    together.fill(QColor(40, 60, 90));
    // Both pictures start from the same ground, so any difference comes from the drawing. The
    // third copy stays untouched for the count at the end.
    QImage alone = together.copy();
    const QImage before = together.copy();
    {
        QPainter painter(&together);
        painter.setRenderHint(QPainter::Antialiasing, true);
        TCanvas canvas(painter, together.width(), together.height());
        drawGroupBoundaries(canvas, d.state, view);
    }
    {
        QPainter painter(&alone);
        painter.setRenderHint(QPainter::Antialiasing, true);
        TCanvas canvas(painter, alone.width(), alone.height());
        canvas.setStroke(0xFFFFFFFFu, 1.0f, TStrokeDash::Dot);
        // The reference picture. Where frames cross, partly covered pixels are blended more than
        // once, and drawing in one go has to arrive at the same colours.
        for (const TRectF& f : groupBoundaryFrames(d.state, view))
            canvas.drawRect(f, 1.0f);
    }
    EXPECT_EQ(together, alone);
    // Two pictures with nothing drawn on them would also be equal. Requiring more than 5000
    // changed pixels out of 300 * 240 = 72000 shows that frames really were painted.
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            changed += before.pixel(x, y) != together.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 5000);
}

}  // namespace

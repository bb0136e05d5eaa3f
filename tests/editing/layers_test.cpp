// Layer commands on an editor without a window: the order and ids of new
// layers, which layer is active after a deletion, merging and flattening,
// duplicates on the layer below, and how many undo steps each command records.
#include "meeting_points_check.h"
#include "editing/layers.h"

#include "ui/prompts.h"
#include "canvas/command_table.h"
#include "canvas/editor_envs.h"
#include "canvas/mandala_items.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <memory>

namespace {

// An editor with layers 0, 1 and 2 ("Layer 1" .. "Layer 3"), one line on
// each (on layer k the line y = 10 k), layer 1 active, the first snapshot taken.
struct LayerDoc {
    TTestEditor e;
    THW_Path* lines[3] = {};

    // The prompt script is static and so shared by all editors, which is why it is cleared here
    // and again in the destructor. A test has to queue its answers after building a LayerDoc,
    // because answers queued earlier are dropped.
    LayerDoc()
    {
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        // A new editor already has layer 0, so these two calls give the ids 1 and 2. The loop
        // below depends on that, since k serves as layer id and as array index.
        doc().addLayer(-1, QString(), true);
        doc().addLayer(-1, QString(), true);
        for (int k = 0; k < 3; ++k)
            lines[k] = line(0, 10.0f * k, 40, 10.0f * k, k);
        // The lines went straight into the shape list and not through a command, so their meeting
        // points are computed here, once all three are in place.
        rebuildIntersections(doc(), e.state().Intersections());
        e.state().FActiveLayer = 1;
        e.UndoPushes = 0;
    }
    ~LayerDoc() { TPrompts::clearScript(); }

    TShapeList& doc() { return e.state().PathList(); }
    int active() { return e.state().FActiveLayer; }
    // The shape list takes ownership of the path and the caller gets a borrowed pointer, good only
    // while the path stays in the document. A caller that needs meeting points for the new line
    // rebuilds them itself.
    THW_Path* line(float x1, float y1, float x2, float y2, int layer)
    {
        auto p = e.state().createPath(0);
        p->drawLinePath(TPointF(x1, y1), TPointF(x2, y2));
        // Taken before the move, which leaves p empty.
        THW_Path* raw = p.get();
        doc().add(std::move(p), layer);
        return raw;
    }
    std::vector<int> layers() { return doc().Layers(); }
    // Returns the undo steps recorded by this command alone, as the counter's difference. A
    // command that changes nothing must still return true from runCommand, so a result of 0 means
    // "handled, but no step".
    int run(const char* action)
    {
        const int before = e.UndoPushes;
        EXPECT_TRUE(runCommand(QString::fromLatin1(action), e)) << action;
        return e.UndoPushes - before;
    }
};

TEST(LayerIds, ANewLayerGoesBelowTheActiveOneAndIsNamedAfterTheLargestId)
{
    LayerDoc d;
    EXPECT_EQ(d.run("actLayer_AddNewLayer"), 1);
    // The largest id was 2, so the new layer gets 3 and is placed right after the active layer 1.
    // Names count from one, so id 3 is called "Layer 4". The active layer stays where it was.
    EXPECT_EQ(d.layers(), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(d.active(), 1);
    EXPECT_EQ(d.doc().LayerName(3), QStringLiteral("Layer 4"));
    EXPECT_TRUE(d.doc().layerVisible(3));
    EXPECT_FALSE(d.doc().IsIndependentLayer(3));

    // With the last layer active the new one is appended.
    d.e.state().FActiveLayer = 2;
    d.run("actLayer_AddNewLayer");
    // Position decides, not the id: layer 2 is last in 0, 1, 3, 2 although 3 is larger. The next
    // free id is 4.
    EXPECT_EQ(d.layers(), (std::vector<int>{0, 1, 3, 2, 4}));
    EXPECT_EQ(d.active(), 2);
}

TEST(LayerDelete, TheLayerAboveOrTheOneMovingIntoPlaceBecomesActive)
{
    struct Row {
        int active;
        int expectActive;
        std::vector<int> expectLayers;
    };
    const Row rows[] = {
        {2, 1, {0, 1}},  // the last row: the one above
        {1, 2, {0, 2}},  // a middle row: the one that moves into its place
        {0, 1, {1, 2}},
    };
    for (const Row& r : rows) {
        LayerDoc d;
        d.e.state().FActiveLayer = r.active;
        // Each layer holds one line, so the deletion asks first and needs this answer. It is
        // queued after the LayerDoc is built, whose constructor clears the script.
        TPrompts::queueButton(mrYes);
        EXPECT_EQ(d.run("actLayer_DeleteLayer"), 1) << r.active;
        EXPECT_EQ(d.layers(), r.expectLayers) << r.active;
        EXPECT_EQ(d.active(), r.expectActive) << r.active;
        EXPECT_EQ(countPathsOnLayer(d.doc(), r.active), 0);
        EXPECT_EQ(d.doc().Count(), 2);
        // Meeting points refer to their paths by pointer, so none may remain that names a path of
        // the deleted layer.
        for (const TIntersection* it : d.e.state().Intersections()) {
            EXPECT_TRUE(d.doc().contains(it->Path1()));
            EXPECT_TRUE(d.doc().contains(it->Path2()));
        }
    }
}

TEST(LayerDelete, OnlyYesDeletesALayerThatHoldsShapes)
{
    struct Row {
        const char* name;
        TModalResult answer;  // mrNone: the question closed without an answer
        bool deleted;
    };
    const Row rows[] = {
        {"yes", mrYes, true},
        {"no", mrNo, false},
        {"esc", mrCancel, false},
        {"closed", mrNone, false},
    };
    for (const Row& r : rows) {
        LayerDoc d;
        TPrompts::queueButton(r.answer);
        const int steps = d.run("actLayer_DeleteLayer");
        // One question and no more. This is an ASSERT because the next line reads the first
        // message.
        ASSERT_EQ(TPrompts::messages().size(), 1u) << r.name;
        EXPECT_EQ(TPrompts::messages()[0], QStringLiteral("confirmDeleteLayer")) << r.name;
        EXPECT_EQ(d.doc().isLayer(1), !r.deleted) << r.name;
        EXPECT_EQ(d.doc().Count(), r.deleted ? 2 : 3) << r.name;
        EXPECT_EQ(steps, r.deleted ? 1 : 0) << r.name;
    }
}

TEST(LayerDelete, AnEmptyLayerGoesWithoutAQuestionAndTheLastLayerStays)
{
    LayerDoc d;
    d.run("actLayer_AddNewLayer");
    // Layer 3 was just created and holds no shape, unlike the three layers LayerDoc starts with.
    // No answer is queued, and the message list has to stay empty.
    d.e.state().FActiveLayer = 3;
    EXPECT_EQ(d.run("actLayer_DeleteLayer"), 1);
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    EXPECT_FALSE(d.doc().isLayer(3));

    // A bare editor has a single layer. The command is still accepted, but the layer stays and no
    // step is recorded.
    TTestEditor one;
    EXPECT_TRUE(runCommand(QStringLiteral("actLayer_DeleteLayer"), one));
    EXPECT_EQ(one.state().PathList().Layers().size(), 1u);
    EXPECT_EQ(one.UndoPushes, 0);
}

// The edge cases of the layer commands with the undo steps each records.
TEST(LayerCommands, TableOfOutcomesAndUndoSteps)
{
    // prepare alters a fresh LayerDoc before the command and check inspects it afterwards. The
    // steps cover the command alone, because run() first reads the counter when prepare is done.
    struct Row {
        const char* action;
        std::function<void(LayerDoc&)> prepare;
        std::function<void(LayerDoc&)> check;
        int steps;
    };
    // With an empty prepare, layer 1 is active in the middle of 0, 1, 2. MoveUp swaps it with 0
    // and gives 1, 0, 2; MoveDown swaps it with 2 and gives 0, 2, 1. From the first or last place
    // the same commands change nothing and record nothing.
    const std::vector<Row> rows = {
        {"actLayer_MoveUp", [](LayerDoc&) {},
         [](LayerDoc& d) { EXPECT_EQ(d.layers(), (std::vector<int>{1, 0, 2})); }, 1},
        {"actLayer_MoveUp", [](LayerDoc& d) { d.e.state().FActiveLayer = 0; },
         [](LayerDoc& d) { EXPECT_EQ(d.layers(), (std::vector<int>{0, 1, 2})); }, 0},
        {"actLayer_MoveDown", [](LayerDoc&) {},
         [](LayerDoc& d) { EXPECT_EQ(d.layers(), (std::vector<int>{0, 2, 1})); }, 1},
        {"actLayer_MoveDown", [](LayerDoc& d) { d.e.state().FActiveLayer = 2; },
         [](LayerDoc& d) { EXPECT_EQ(d.layers(), (std::vector<int>{0, 1, 2})); }, 0},
        {"actLayer_ToggleIndependentLayer", [](LayerDoc&) {},
         [](LayerDoc& d) { EXPECT_TRUE(d.doc().IsIndependentLayer(1)); }, 2},
        {"actLayer_HideOtherLayers", [](LayerDoc&) {},
         [](LayerDoc& d) {
             EXPECT_FALSE(d.doc().layerVisible(0));
             EXPECT_TRUE(d.doc().layerVisible(1));
             EXPECT_FALSE(d.doc().layerVisible(2));
         },
         0},
        {"actLayer_ShowAllLayers",
         [](LayerDoc& d) {
             d.doc().setLayerVisible(0, false);
             d.doc().setLayerVisible(2, false);
         },
         [](LayerDoc& d) {
             for (int id : d.layers())
                 EXPECT_TRUE(d.doc().layerVisible(id));
         },
         0},
        {"actLayer_MergeIntoBelow", [](LayerDoc& d) { d.e.state().FActiveLayer = 2; },
         [](LayerDoc& d) { EXPECT_EQ(d.layers(), (std::vector<int>{0, 1, 2})); }, 0},
        {"actLayer_MergeIntoBelow",
         [](LayerDoc& d) {
             // The active upper layer survives a merge: layer 1 disappears and its line moves to
             // layer 0. The name and the independent flag are set beforehand to show that the
             // upper layer keeps its own.
             d.e.state().FActiveLayer = 0;
             d.doc().setLayerName(0, QStringLiteral("Top"));
             d.doc().setIsIndependentLayer(0, true);
         },
         [](LayerDoc& d) {
             EXPECT_EQ(d.layers(), (std::vector<int>{0, 2}));
             EXPECT_EQ(d.lines[1]->LayerID(), 0);
             EXPECT_EQ(d.doc().LayerName(0), QStringLiteral("Top"));
             EXPECT_TRUE(d.doc().IsIndependentLayer(0));
             EXPECT_EQ(d.active(), 0);
         },
         1},
        {"actLayer_FlattenAllLayers", [](LayerDoc& d) { d.doc().setLayerVisible(2, false); },
         [](LayerDoc& d) {
             // Layer 2 was hidden before the command, yet its line is taken along. All three lines
             // end on layer 0, which also replaces layer 1 as the active one.
             EXPECT_EQ(d.layers(), (std::vector<int>{0}));
             for (THW_Path* l : d.lines)
                 EXPECT_EQ(l->LayerID(), 0);
             EXPECT_EQ(d.active(), 0);
         },
         1},
        {"actLayer_IgnoreLayer", [](LayerDoc&) {}, [](LayerDoc& d) { EXPECT_TRUE(d.e.canvas().FIgnoreLayer); }, 0},
        {"actLayer_MoveToAnotherLayer", [](LayerDoc&) {},
         [](LayerDoc& d) { EXPECT_TRUE(d.e.canvas().FIsLayerMoveMode); }, 0},
        {"actLayer_HighlightShapesOnCurrentLayer", [](LayerDoc&) {},
         [](LayerDoc& d) { EXPECT_TRUE(d.e.isChecked(QStringLiteral("chkHighlightActiveLayer"))); }, 0},
    };
    int i = 0;
    for (const Row& r : rows) {
        // The row number tells apart rows that share an action name, such as the two for MoveUp.
        SCOPED_TRACE(testing::Message() << "row " << i++ << " " << r.action);
        LayerDoc d;
        r.prepare(d);
        EXPECT_EQ(d.run(r.action), r.steps);
        r.check(d);
    }
}

TEST(LayerCommands, RenamingRecordsOneStepAlsoWhenCancelled)
{
    struct Row {
        const char* name;
        bool cancel;
        QString typed;
        QString expect;
    };
    const Row rows[] = {
        {"typed", false, QStringLiteral("Lining"), QStringLiteral("Lining")},
        {"empty", false, QString(), QStringLiteral("Layer 2")},
        {"cancelled", true, QString(), QStringLiteral("Layer 2")},
    };
    for (const Row& r : rows) {
        LayerDoc d;
        // The reply must be queued before run(), since the command asks for the name while it
        // runs. An empty text and a cancelled prompt are different replies, but both keep the old
        // name "Layer 2".
        if (r.cancel)
            TPrompts::queueCancel();
        else
            TPrompts::queueText(r.typed);
        EXPECT_EQ(d.run("actLayer_ChangeName"), 1) << r.name;
        EXPECT_EQ(d.doc().LayerName(1), r.expect) << r.name;
        // The logged caption proves that the name prompt was opened. By the name alone, the empty
        // and cancelled rows would look like a command that never asked.
        ASSERT_FALSE(TPrompts::log().empty());
        EXPECT_EQ(TPrompts::log().back().caption, QStringLiteral("CaptionLayerChangeName"));
    }
}

TEST(LayerCommands, AnIndependentLayerLosesItsMeetingPointsWithOtherLayers)
{
    LayerDoc d;
    // A line of layer 1 crossing the lines of layers 0 and 2, and one of its own.
    THW_Path* cross = d.line(20, -5, 20, 25, 1);
    rebuildIntersections(d.doc(), d.e.state().Intersections());
    // A pair counts when cross is one of its two paths and the paths lie on different layers. The
    // vertical line at x = 20 meets y = 0 on layer 0 and y = 20 on layer 2; its crossing with y =
    // 10 on its own layer 1 does not count.
    auto meetsOtherLayer = [&d, cross] {
        for (const TIntersection* it : d.e.state().Intersections())
            if ((it->Path1() == cross || it->Path2() == cross) &&
                it->Path1()->LayerID() != it->Path2()->LayerID())
                return true;
        return false;
    };
    // Without this check, the opposite expectation after the toggle would also hold if no meeting
    // points had been found in the first place.
    ASSERT_TRUE(meetsOtherLayer());
    d.run("actLayer_ToggleIndependentLayer");
    EXPECT_FALSE(meetsOtherLayer());
    // Both steps hold the same state: the first undo shows no change.
    const TUndoHistory& h = d.e.state().UndoHistory();
    // The next two lines read the last two entries of the list, so it must hold at least two.
    ASSERT_GE(h.UndoCount(), 2);
    EXPECT_TRUE(h.UndoList().back()->layers().IsIndependentLayer(1));
    EXPECT_TRUE(h.UndoList()[h.UndoList().size() - 2]->layers().IsIndependentLayer(1));
}

TEST(LayerCommands, ShapesMovedBetweenLayersMeetAsWhenMovedOneByOne)
{
    // Layer 2 is independent, so a shape taken onto or off it changes which
    // shapes it meets; the commands must give the meeting points that moving
    // the shapes one after the other gives.
    struct Row {
        const char* action;
        bool interleaved;  // each shape's layer set just before its points are renewed
    };
    const Row rows[] = {
        {"actLayer_MergeIntoBelow", true},
        {"actLayer_FlattenAllLayers", true},
        {"actLayer_MoveSelectedShapesToTheLayerBelow", false},
    };
    // Both documents are filled by the same calls in the same order, so they can be compared shape
    // by shape. The extra lines cross lines of other layers, and the three shapes on layer 1 are
    // left selected.
    auto build = [](LayerDoc& d) {
        d.doc().setIsIndependentLayer(2, true);
        d.line(5, -5, 5, 25, 1);
        d.line(10, -5, 30, 25, 2);
        d.line(15, 25, 35, -5, 1);
        d.line(25, -5, 25, 25, 0);
        d.line(2, 18, 38, 18, 2);
        rebuildIntersections(d.doc(), d.e.state().Intersections());
        for (THW_Path* p : d.doc().shapes())
            p->setSelected(p->LayerID() == 1);
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        LayerDoc batched, oneByOne;
        build(batched);
        build(oneByOne);
        const int below = 2;  // below the active layer 1
        const bool flatten = std::string(r.action) == "actLayer_FlattenAllLayers";
        const bool merge = std::string(r.action) == "actLayer_MergeIntoBelow";
        // Flattening gathers everything on layer 0, merging brings layer 2 up into the active
        // layer 1, and the move sends the selection from 1 down to 2.
        const int to = flatten ? 0 : merge ? 1 : below;
        // The shapes are collected before any layer id changes, because the conditions read those
        // ids. Flattening takes six shapes, merging three and moving three.
        std::vector<THW_Path*> taken;
        for (THW_Path* p : oneByOne.doc().shapes())
            if (flatten ? p->LayerID() != 0 : merge ? p->LayerID() == below : p->Selected())
                taken.push_back(p);
        ASSERT_GE(taken.size(), 2u);
        TIntersections& list = oneByOne.e.state().Intersections();
        // Here every taken shape is on its new layer before the first one is renewed. In the
        // interleaved rows a shape is renewed while later ones still lie on their old layer, and
        // such a pair is looked at again when the later shape has its turn.
        if (!r.interleaved)
            for (THW_Path* p : taken)
                p->setLayerID(to);
        for (THW_Path* p : taken) {
            // The old points go first, because they were found while the shape was on its former
            // layer.
            THWState::removeIntersectionsOf(list, p);
            p->setLayerID(to);
            addPathIntersectionsOf(oneByOne.doc(), oneByOne.doc().shapes(), list, p);
        }

        batched.run(r.action);
        // Makes sure the comparison below is not between two nearly empty lists.
        ASSERT_GT(list.Count(), 3);
        EXPECT_TRUE(sameMeetingPoints(batched.e.state().Intersections(), list, &batched.doc(), &oneByOne.doc()));
        for (int i = 0; i < batched.doc().Count(); ++i)
            EXPECT_EQ(batched.doc()[i]->LayerID(), oneByOne.doc()[i]->LayerID()) << i;
    }
}

TEST(LayerSelection, MovingTheSelectionBelowMakesThatLayerActive)
{
    LayerDoc d;
    d.lines[1]->setSelected(true);
    EXPECT_EQ(d.run("actLayer_MoveSelectedShapesToTheLayerBelow"), 1);
    EXPECT_EQ(d.lines[1]->LayerID(), 2);
    // The active layer follows the moved shapes. Layer 2 is also the last one, so the second run
    // below has nowhere to send its selection and records no step.
    EXPECT_EQ(d.active(), 2);
    EXPECT_FALSE(d.lines[1]->Selected());

    // Nothing below the last layer.
    d.lines[2]->setSelected(true);
    EXPECT_EQ(d.run("actLayer_MoveSelectedShapesToTheLayerBelow"), 0);
    EXPECT_EQ(d.lines[2]->LayerID(), 2);
}

TEST(LayerSelection, DuplicatesBelowTakeFreshIdsAndTheTargetBecomesIndependent)
{
    LayerDoc d;
    d.e.canvas().FIsMandalaMode = true;
    TMandalaEnv env = mandalaEnvOf(d.e);
    // The line runs from 10 to 20 units right of this centre. One call yields the six members of a
    // mandala set, all on the active layer 1.
    env.FLastMandalaCenter = TPointF(100.0f, 100.0f);
    const std::vector<THW_Path*> item = addMandalaLines(env, TPointF(110.0f, 100.0f), TPointF(120.0f, 100.0f), false, 0,
                                                        0xFF000000u, 1.0f, TStrokeDash::Solid, true);
    ASSERT_EQ(item.size(), 6u);
    for (THW_Path* p : item)
        ASSERT_EQ(p->LayerID(), 1);
    // Two grouped lines, a mandala member and a free line are selected.
    THW_Path* g1 = d.line(0, 50, 10, 50, 1);
    THW_Path* g2 = d.line(0, 60, 10, 60, 1);
    g1->setGroupID(500);
    g2->setGroupID(500);
    // Only one of the six mandala members is selected, but the command copies the whole set. Four
    // selected shapes therefore give 3 + 6 = 9 copies, and the document grows from 11 shapes to
    // 20.
    for (THW_Path* p : {g1, g2, item[0], d.lines[1]})
        p->setSelected(true);
    const int before = d.doc().Count();

    EXPECT_EQ(d.run("actLayer_DuplicateSelectedShapesOnBelowLayer"), 1);
    EXPECT_EQ(d.active(), 2);
    EXPECT_TRUE(d.doc().IsIndependentLayer(2));
    EXPECT_EQ(layerRowText(d.doc(), 2), QStringLiteral("** Layer 3 **"));
    // Three shapes and the six members of a new set.
    EXPECT_EQ(d.doc().Count(), before + 3 + 6);
    // A set keeps each id once, so it is as large as the document only if no copy reuses an id.
    QSet<int> ids;
    for (const THW_Path* p : d.doc().shapes())
        ids.insert(p->ID());
    EXPECT_EQ(ids.size(), d.doc().Count());
    int newGroup = -1, grouped = 0;
    QSet<int> newSets;
    for (const THW_Path* p : d.doc().shapes()) {
        // Leaves just the copies: the originals are still on layer 1, and lines[2] was on layer 2
        // from the start.
        if (p->LayerID() != 2 || p == d.lines[2])
            continue;
        if (p->GroupID() > 0) {
            ++grouped;
            EXPECT_NE(p->GroupID(), 500);
            // newGroup is -1 until the first grouped copy turns up. The second must carry the same
            // id, so the two copies form a group of their own, apart from the originals' group
            // 500.
            EXPECT_TRUE(newGroup < 0 || newGroup == p->GroupID());
            newGroup = p->GroupID();
        }
        if (p->MandalaID() > 0)
            newSets.insert(p->MandalaID());
    }
    EXPECT_EQ(grouped, 2);
    ASSERT_EQ(newSets.size(), 1);
    EXPECT_NE(*newSets.begin(), item[0]->MandalaID());
    EXPECT_EQ(getMandalaItems(d.doc(), *newSets.begin()).size(), 6u);
}

TEST(LayerSelection, TheShapeUnderTheCursorOnAnotherLayerIsFoundAndActivated)
{
    LayerDoc d;
    // Ten pixels to the millimetre and no offset: pixel (150, 200) is the point (15, 20) mm, on
    // the line y = 20 that runs from x = 0 to 40.
    d.e.canvas().View.FScale = TPointF(10.0f, 10.0f);
    d.e.canvas().View.FOffset = TPointF(0.0f, 0.0f);
    // The cursor on the line of layer 2 (y = 20 mm, 200 px).
    d.e.canvas().FLastMousePos = TPointF(150.0f, 200.0f);
    THW_Path* found = findShapeOfOtherLayerAt(d.e, 150, 200);
    EXPECT_EQ(found, d.lines[2]);
    // The active layer's own line is not "another layer's".
    EXPECT_EQ(findShapeOfOtherLayerAt(d.e, 150, 100), nullptr);
    // A hidden layer's shape is not under the cursor; shown again, it is.
    const int active = d.e.state().FActiveLayer;
    for (int id : d.doc().Layers())
        if (id != active)
            d.doc().setLayerVisible(id, false);
    EXPECT_EQ(findShapeOfOtherLayerAt(d.e, 150, 200), nullptr);
    d.doc().setLayerVisible(2, true);
    EXPECT_EQ(findShapeOfOtherLayerAt(d.e, 150, 200), d.lines[2]);
    // The active layer changes from 1 to 2, yet no undo step is recorded.
    EXPECT_EQ(d.run("actLayer_ActivateLayerOfSelectedShape"), 0);
    EXPECT_EQ(d.active(), 2);
}

TEST(LayerSettle, AMissingActiveLayerFallsToTheFirstVisibleOrFirstLayer)
{
    LayerDoc d;
    // None of the layers 0, 1 and 2 has the id 7. With layer 0 hidden, the first visible one in
    // list order is 1.
    d.e.state().FActiveLayer = 7;
    d.doc().setLayerVisible(0, false);
    EXPECT_EQ(settleActiveLayer(d.e.state()), 1);
    d.e.state().FActiveLayer = 7;
    for (int id : d.layers())
        d.doc().setLayerVisible(id, false);
    EXPECT_EQ(settleActiveLayer(d.e.state()), 0);
    // The loop runs over a copy of the ids, because deleteLayer changes the list being walked.
    for (int id : std::vector<int>(d.layers()))
        d.doc().deleteLayer(id);
    d.e.state().FActiveLayer = 7;
    // The ids were deleted in the order 0, 1, 2, so the layer 0 found here is a new one: settling
    // leaves a document with one layer even when it had none.
    EXPECT_EQ(settleActiveLayer(d.e.state()), 0);
    EXPECT_EQ(d.layers(), (std::vector<int>{0}));
}

} // namespace

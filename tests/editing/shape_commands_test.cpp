// Delete, Clear All, Delete duplicates, the flips and Reverse direction as
// commands of the table, run on a window-free editor: what the document holds
// afterwards, the undo steps, the prompts and what the editor was asked for.
#include "editing/shape_commands.h"

#include "ui/prompts.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "editing_test_support.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// Each test gets a fresh fixture and so its own editor and document, but the prompt script belongs
// to TPrompts and outlives them. It is cleared on both sides so that no queued answer or logged
// question passes from one test to the next.
class ShapeCommands : public ::testing::Test {
protected:
    void SetUp() override { TPrompts::clearScript(); }
    void TearDown() override { TPrompts::clearScript(); }

    THWState& st() { return ed.state(); }
    TShapeList& doc() { return st().PathList(); }

    // The layer is created on first use, so a test can name layer 1 without preparing it. The raw
    // pointer is taken before the move because the document owns the shape from then on. It serves
    // only while the document keeps that shape, which is why checks after an undo go through doc()
    // or a count.
    THW_Path* add(std::unique_ptr<THW_Path> p, int layer)
    {
        if (!doc().isLayer(layer))
            doc().addLayer(layer, QStringLiteral("Layer %1").arg(layer + 1), true);
        THW_Path* raw = p.get();
        doc().add(std::move(p), layer);
        return raw;
    }
    THW_Path* line(float x1, float y1, float x2, float y2, int layer = 0)
    {
        auto p = st().createPath(0);
        p->drawLinePath(P(x1, y1), P(x2, y2));
        return add(std::move(p), layer);
    }
    THW_Path* circle(float cx, float cy, float d, int layer = 0)
    {
        auto p = st().createPath(0);
        p->drawEllipsePath(P(cx, cy), d, d);
        return add(std::move(p), layer);
    }
    THW_Path* text(float x, float y)
    {
        auto p = st().createPath(0);
        p->setKind(THW_ShapeKind::Text);
        // QString::arg fills every place that bears the lowest number left, so each repeated
        // marker needs one argument. For text(0, 0) the path becomes M0,0 L5,0 L5,3 Z, and the
        // start and end points set below lie on its first side, (0,0) and (5,0).
        p->Data().SetPathString(QStringLiteral("M%1,%2 L%3,%2 L%3,%4 Z").arg(x).arg(y).arg(x + 5).arg(y + 3));
        p->setStartPt(P(x, y));
        p->setEndPt(P(x + 5, y));
        return add(std::move(p), 0);
    }
    // Meeting points rebuilt and the drawing recorded as the state to come back
    // to; the editor's counters start from here.
    void settle()
    {
        rebuildIntersections(doc(), st().Intersections());
        st().UndoHistory().pushUndoSnapshot();
        // Reset last, so that a later "UndoPushes == 1" counts the command under test alone.
        // Selections are made after settle() and are therefore not part of the recorded state.
        ed.UndoPushes = ed.Repaints = ed.SelectionRefreshes = ed.LayerListRefreshes = 0;
    }
    // Reads the length of the history itself, whereas ed.UndoPushes counts what was asked of the
    // editor. A test that checks both notices a step recorded past the editor.
    int undoCount() const { return ed.state().UndoHistory().UndoCount(); }

    TTestEditor ed;
};

TEST_F(ShapeCommands, EveryCommandOfTheseShapesIsInTheTable)
{
    // A test that expects no change, such as Reverse with nothing selected, cannot tell a missing
    // command from one that had nothing to do. This check by name closes that gap.
    for (const char* name : {"actDeleteSelectedShapes", "actClearAll", "actDeleteDuplicates", "actFlipHorizontally",
                             "actFlipVertically", "actReversePath"})
        EXPECT_TRUE(hasCommand(QString::fromLatin1(name))) << name;
}

// ---- Delete ---------------------------------------------------------------------------------------

TEST_F(ShapeCommands, DeleteTakesTheSelectionOfTheActiveLayerWithOneUndoStep)
{
    // All three lines pass through (5,5). With a gone, b and c still cross there, so the meeting
    // points have to be brought up to date and not merely emptied.
    THW_Path* a = line(0, 0, 10, 10);
    THW_Path* b = line(0, 10, 10, 0);
    THW_Path* c = line(5, -5, 5, 15, 1);
    settle();
    ASSERT_GT(st().Intersections().Count(), 0);
    a->setSelected(true);
    c->setSelected(true);
    // c is selected too but lies on layer 1, so it must survive: Delete takes only what is both
    // selected and on the active layer.
    st().FActiveLayer = 0;
    ed.canvas().FFirstSelection = a;

    ASSERT_TRUE(runCommand(QStringLiteral("actDeleteSelectedShapes"), ed));

    // Comparing pointers shows that the survivors are the same objects in the same order, not
    // copies.
    EXPECT_EQ(doc().shapes(), (std::vector<THW_Path*>{b, c}));
    EXPECT_EQ(ed.UndoPushes, 1);
    EXPECT_GE(ed.Repaints, 2);  // the routine's and the command's own
    EXPECT_GE(ed.SelectionRefreshes, 1);
    EXPECT_TRUE(meetingPointsNameLiveShapes(st()));

    // Undo brings the line back with its meeting points; Redo takes it again.
    ASSERT_TRUE(runCommand(QStringLiteral("actUndo"), ed));
    // Only counts are compared from here on, since a, b and c need not point at the shapes the
    // document holds after an undo.
    EXPECT_EQ(doc().Count(), 3);
    EXPECT_GT(st().Intersections().Count(), 0);
    EXPECT_TRUE(meetingPointsNameLiveShapes(st()));
    ASSERT_TRUE(runCommand(QStringLiteral("actRedo"), ed));
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_TRUE(meetingPointsNameLiveShapes(st()));
}

TEST_F(ShapeCommands, DeleteWithNothingSelectedRecordsNoStep)
{
    line(0, 0, 10, 10);
    settle();
    const int steps = undoCount();
    runCommand(QStringLiteral("actDeleteSelectedShapes"), ed);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(ed.UndoPushes, 0);
    EXPECT_EQ(undoCount(), steps);
    // A repaint is expected even when nothing was deleted; only the undo step depends on there
    // being a selection.
    EXPECT_GE(ed.Repaints, 1);
}

TEST_F(ShapeCommands, ADeletedTextBeingEditedLeavesNoPointerBehind)
{
    THW_Path* t = text(0, 0);
    line(0, 0, 10, 10);
    settle();
    t->setSelected(true);
    // The canvas holds a plain pointer to a shape the document owns. Once the text is deleted that
    // pointer would dangle, so the command has to reset it.
    ed.canvas().FEditingText = t;
    int leaves = 0;
    // The service is replaced by a counter. The check below asks for at least one call, so leaving
    // the editing twice is allowed.
    ed.services().leaveTextEditing = [&leaves] { ++leaves; };

    runCommand(QStringLiteral("actDeleteSelectedShapes"), ed);

    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(ed.canvas().FEditingText, nullptr);
    EXPECT_GE(leaves, 1);
}

TEST_F(ShapeCommands, AMiddleClickServiceCanRunTheDeleteCommand)
{
    // The window's middle click runs the command registered under the action.
    THW_Path* a = line(0, 0, 10, 10);
    settle();
    a->setSelected(true);
    // The service is wired to the command by hand, as there is no window here. One call has to
    // give one undo step, so neither the service nor the command may record a second.
    ed.services().deleteSelectedShapes = [this] { runCommand(QStringLiteral("actDeleteSelectedShapes"), ed); };
    ed.services().deleteSelectedShapes();
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(ed.UndoPushes, 1);
}

// ---- Clear All ------------------------------------------------------------------------------------

TEST_F(ShapeCommands, ClearAllAnsweredNoChangesNothing)
{
    line(0, 0, 10, 10);
    line(0, 10, 10, 0, 1);
    settle();
    // The answer is queued before the command runs, because the question is asked and answered
    // inside runCommand.
    TPrompts::queueButton(mrNo);

    runCommand(QStringLiteral("actClearAll"), ed);

    // ASSERT stops the test here when no question was logged, since reading log()[0] from an empty
    // log would be undefined. No translation was inserted, so the text expected below is the key
    // itself.
    ASSERT_EQ(TPrompts::log().size(), 1u);
    EXPECT_EQ(TPrompts::log()[0].text, QStringLiteral("OK2RemoveAll"));
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_EQ(doc().Layers().size(), 2u);
    EXPECT_EQ(ed.UndoPushes, 0);
}

TEST_F(ShapeCommands, ClearAllLetsTheMandalaToolBringItsCentreIntoSightAgain)
{
    line(0, 0, 10, 10);
    settle();
    // The same editor goes through No and then Yes: the tag must still be 1 after the first and be
    // 0 after the second, so the reset has to come after the answer and not before the question.
    ed.setTag(QStringLiteral("sbMandala"), 1);
    TPrompts::queueButton(mrNo);
    runCommand(QStringLiteral("actClearAll"), ed);
    EXPECT_EQ(ed.tagOf(QStringLiteral("sbMandala")), 1) << "a cancelled Clear All keeps it";

    TPrompts::queueButton(mrYes);
    runCommand(QStringLiteral("actClearAll"), ed);
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(ed.tagOf(QStringLiteral("sbMandala")), 0);
}

TEST_F(ShapeCommands, ClearAllAnsweredYesLeavesOneActiveLayerAndCanBeUndone)
{
    ed.Translations.insert(QStringLiteral("OK2RemoveAll"), QStringLiteral("Is it okay to delete all the shapes?"));
    line(0, 0, 10, 10);
    line(0, 10, 10, 0, 1);
    settle();
    // Set after settle(), so the recorded state does not contain the memo. Finding it after the
    // command means that Clear All itself left it alone.
    doc().setMemo(QStringLiteral("cut from the shoulder"));
    ed.canvas().Clicked_Points = {P(1, 1)};
    TPrompts::queueButton(mrYes);

    runCommand(QStringLiteral("actClearAll"), ed);

    EXPECT_EQ(TPrompts::messages(), QStringList{QStringLiteral("Is it okay to delete all the shapes?")});
    EXPECT_EQ(doc().Count(), 0);
    // Two layers go in and one has to remain. The size is asserted before Layers()[0] is read, and
    // the active layer must be that remaining one, or new shapes would go to a layer that is gone.
    ASSERT_EQ(doc().Layers().size(), 1u);
    EXPECT_EQ(st().FActiveLayer, doc().Layers()[0]);
    EXPECT_EQ(st().Intersections().Count(), 0);
    // Points clicked for a shape not yet finished are cleared with the drawing.
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
    EXPECT_EQ(ed.UndoPushes, 1);
    EXPECT_EQ(ed.LayerListRefreshes, 1);
    // The memo is no shape: it stays.
    EXPECT_EQ(doc().Memo(), QStringLiteral("cut from the shoulder"));

    ASSERT_TRUE(runCommand(QStringLiteral("actUndo"), ed));
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_EQ(doc().Layers().size(), 2u);
    // The two lines cross at (5,5) from different layers, so an undo that brought back the shapes
    // without their meeting points would fail here.
    EXPECT_GT(st().Intersections().Count(), 0);
    EXPECT_TRUE(meetingPointsNameLiveShapes(st()));
}

// ---- Delete duplicates ----------------------------------------------------------------------------

TEST_F(ShapeCommands, DeleteDuplicatesTellsHowManyWentWithABlankBeforeTheCount)
{
    ed.Translations.insert(QStringLiteral("duplicates_deleted"), QStringLiteral("Number of deleted duplicates:"));
    // The field left counts circles only; the line added to each document is the extra 1 in the
    // Count() check. In the first row three equal circles on layer 0 lose two, and the one on
    // layer 1 stays because duplicates are matched within a layer: 1 + 1 = 2 circles, 3 shapes
    // with the line.
    struct TCase {
        const char* what;
        int equalOnLayer0;
        bool oneOnLayer1;
        const char* message;
        int left;
        int pushes;
    };
    const TCase cases[] = {
        {"three equal circles and one on another layer", 3, true, "Number of deleted duplicates: 2", 2, 1},
        {"no duplicate: the message still comes, nothing recorded", 1, true, "Number of deleted duplicates: 0", 2, 0},
    };
    for (const TCase& tc : cases) {
        SCOPED_TRACE(tc.what);
        // Each row has its own editor, so its document and counters start from nothing. The prompt
        // log is shared, so it is cleared as well; otherwise the second row would also see the
        // first row's message.
        TTestEditor e;
        // The translated text ends in a colon with no blank after it, so the blank before the
        // number in the expected message has to come from the command.
        e.Translations = ed.Translations;
        TPrompts::clearScript();
        THWState& s = e.state();
        s.PathList().addLayer(1, QStringLiteral("Layer 2"), true);
        for (int i = 0; i < tc.equalOnLayer0; ++i) {
            auto p = s.createPath(0);
            p->drawEllipsePath(P(5, 5), 4, 4);
            s.PathList().add(std::move(p), 0);
        }
        if (tc.oneOnLayer1) {
            auto p = s.createPath(0);
            p->drawEllipsePath(P(5, 5), 4, 4);
            s.PathList().add(std::move(p), 1);
        }
        // The line runs through the centre of the circles and cuts them at (3,5) and (7,5). The
        // meeting points therefore name circles that are about to be deleted, which gives the last
        // check of the loop something to catch.
        auto l = s.createPath(0);
        l->drawLinePath(P(0, 5), P(10, 5));
        s.PathList().add(std::move(l), 0);
        rebuildIntersections(s.PathList(), s.Intersections());

        runCommand(QStringLiteral("actDeleteDuplicates"), e);

        EXPECT_EQ(TPrompts::messages(), QStringList{QString::fromLatin1(tc.message)});
        EXPECT_EQ(s.PathList().Count(), tc.left + 1);
        EXPECT_EQ(e.UndoPushes, tc.pushes);
        EXPECT_TRUE(meetingPointsNameLiveShapes(s));
    }
}

// ---- flips and Reverse direction ---------------------------------------------------------------------

TEST_F(ShapeCommands, EachFlipActionMirrorsItsOwnWay)
{
    struct TCase {
        const char* action;
        TPointF start, end;
    };
    // A line from (0,0) to (10,4) in a box centred at (5,2).
    const TCase cases[] = {
        {"actFlipHorizontally", P(10, 0), P(0, 4)},
        {"actFlipVertically", P(0, 4), P(10, 0)},
    };
    for (const TCase& tc : cases) {
        SCOPED_TRACE(tc.action);
        TTestEditor e;
        auto p = e.state().createPath(0);
        p->drawLinePath(P(0, 0), P(10, 4));
        p->setSelected(true);
        // Taken before the move; the flip has to change this very object, as the checks below read
        // through the pointer.
        THW_Path* raw = p.get();
        e.state().PathList().add(std::move(p), 0);

        ASSERT_TRUE(runCommand(QString::fromLatin1(tc.action), e));

        // A horizontal flip maps x to 2*5 - x, so the start (0,0) goes to (10,0) and the end
        // (10,4) to (0,4). A vertical flip maps y to 2*2 - y, which gives (0,4) and (10,0). Start
        // and end keep their roles; only the coordinates are mirrored.
        EXPECT_NEAR(raw->StartPt().x, tc.start.x, 1e-4);
        EXPECT_NEAR(raw->StartPt().y, tc.start.y, 1e-4);
        EXPECT_NEAR(raw->EndPt().x, tc.end.x, 1e-4);
        EXPECT_NEAR(raw->EndPt().y, tc.end.y, 1e-4);
        EXPECT_EQ(e.UndoPushes, 1);
        EXPECT_GE(e.Repaints, 1);
    }
}

TEST_F(ShapeCommands, AFlipWithOnlyATextSelectedRecordsOneStepAndNothingSelectedNone)
{
    THW_Path* t = text(0, 0);
    settle();
    // Run first with nothing selected, so the single step counted further down can only come from
    // the second flip.
    runCommand(QStringLiteral("actFlipHorizontally"), ed);
    EXPECT_EQ(ed.UndoPushes, 0);

    t->setSelected(true);
    const TPointF before = t->StartPt();
    runCommand(QStringLiteral("actFlipHorizontally"), ed);
    EXPECT_EQ(ed.UndoPushes, 1);
    // The text keeps its start point, yet the step counted above is still recorded: what decides
    // is that something is selected, not that something moved.
    EXPECT_EQ(t->StartPt().x, before.x);
}

TEST_F(ShapeCommands, AFlippedMandalaItemBringsItsCopiesAlong)
{
    THW_Path* item = line(0, 0, 10, 4);
    THW_Path* plain = line(20, 0, 30, 4);
    // Both lines are selected and flipped, but only this one has a mandala id set, so only it may
    // be handed to the service.
    item->setMandalaID(3);
    item->setSelected(true);
    plain->setSelected(true);
    settle();
    std::vector<THW_Path*> followed;
    ed.services().updateMandalaCopies = [&followed](THW_Path* p) { followed.push_back(p); };

    runCommand(QStringLiteral("actFlipVertically"), ed);

    // Comparing the whole list also checks the number of calls: a second update for the same item
    // would fail.
    EXPECT_EQ(followed, std::vector<THW_Path*>{item});
}

TEST_F(ShapeCommands, ReverseTurnsTheSelectedLinesOnEveryLayerWithOneUndoStep)
{
    THW_Path* a = line(0, 0, 10, 0);
    // Lies on layer 1. Unlike Delete, Reverse does not stop at the active layer, so this line has
    // to turn as well.
    THW_Path* b = line(0, 5, 10, 5, 1);
    THW_Path* c = line(0, 9, 10, 9);
    settle();
    a->setSelected(true);
    b->setSelected(true);

    ASSERT_TRUE(runCommand(QStringLiteral("actReversePath"), ed));

    // Reversing swaps the ends: a ran from (0,0) to (10,0) and now starts at (10,0). The
    // unselected c keeps its start.
    EXPECT_EQ(a->StartPt(), P(10, 0));
    EXPECT_EQ(b->StartPt(), P(10, 5));
    EXPECT_EQ(c->StartPt(), P(0, 9));
    EXPECT_EQ(ed.UndoPushes, 1);

    ASSERT_TRUE(runCommand(QStringLiteral("actUndo"), ed));
    // Read through the document and not through a, because the undo may have put other objects in
    // its place.
    EXPECT_EQ(doc()[0]->StartPt(), P(0, 0));
}

TEST_F(ShapeCommands, ReverseWithNothingSelectedRecordsNoStep)
{
    line(0, 0, 10, 0);
    settle();
    runCommand(QStringLiteral("actReversePath"), ed);
    EXPECT_EQ(ed.UndoPushes, 0);
    EXPECT_EQ(doc()[0]->StartPt(), P(0, 0));
}

}  // namespace

/*
 * Drives the undo and redo actions of a real main window and checks the document, the canvas state
 * and the top bar buttons after each step. The fixture builds the window and attaches its history.
 * Its line helper adds a shape the way a tool does, which also records a snapshot. The top undo
 * snapshot stands for the live document, so undo needs at least two snapshots to have a state to
 * go back to. Shape pointers held across an undo may dangle, so the tests look shapes up in the
 * list again.
 */
#include "app/frm_hidewright.h"
#include "ui/prompts.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/undo_history.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QToolButton>
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// A window over an empty per-user folder whose options record the terms of
// use as accepted.
class UndoActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        ASSERT_TRUE(FHome.ready());
        // The gate is static, so it is set before the window is built and is already in force
        // whenever the window consults it.
        TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
        w = std::make_unique<TfrmHidewright>();
        w->attachUndoHistory();
    }

    void TearDown() override
    {
        // The window goes while the gate is still set. The gate is then cleared because, being
        // static, it would carry over into the next test.
        w.reset();
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        TPrompts::clearScript();
    }

    THWState& s() { return w->hwState(); }
    QAction* undo() { return w->action(QStringLiteral("actUndo")); }
    QAction* redo() { return w->action(QStringLiteral("actRedo")); }

    // Ownership of the new path moves into the document, and the returned pointer is only
    // borrowed: it is good until an undo or a clear frees the shape. Each call adds one snapshot,
    // so the first line takes the undo count from 1 to 2.
    THW_Path* addLine(TPointF a, TPointF b)
    {
        auto p = s().createPath(0);
        p->drawLinePath(a, b);
        return s().addNewShape(std::move(p));
    }

    // Declared before the window so that it is constructed first and destroyed last.
    TAcceptedUserFolder FHome{"[Demo]\r\nLoadAtStartup=0\r\n"};
    std::unique_ptr<TfrmHidewright> w;
};

}  // namespace

TEST_F(UndoActionsTest, ShortcutsAndEnablingFollowTheStacks)
{
    ASSERT_NE(undo(), nullptr);
    ASSERT_NE(redo(), nullptr);
    EXPECT_EQ(undo()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(redo()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    // The window starts with the first snapshot of its empty document.
    EXPECT_EQ(s().UndoHistory().UndoCount(), 1);
    // The single snapshot is the current state itself, with nothing below it.
    EXPECT_FALSE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());

    addLine(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    EXPECT_TRUE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());

    undo()->trigger();
    EXPECT_EQ(s().PathList().Count(), 0);
    EXPECT_FALSE(undo()->isEnabled());
    EXPECT_TRUE(redo()->isEnabled());

    redo()->trigger();
    EXPECT_EQ(s().PathList().Count(), 1);
    EXPECT_TRUE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());

    // The backdrop tool enables both (its placement has its own history).
    w->sbBackdrop->setChecked(true);
    EXPECT_TRUE(redo()->isEnabled());
    w->sbSelect->setChecked(true);  // the tools are exclusive
    EXPECT_FALSE(w->sbBackdrop->isChecked());
    EXPECT_FALSE(redo()->isEnabled());
}

TEST_F(UndoActionsTest, UndoForgetsFreedShapesClickedPointsAndTheStroke)
{
    THW_Path* line = addLine(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    s().PathList().setMemo(QStringLiteral("keep me"));
    // From here to the hook, several holders are pointed at the line that the undo will free. Any
    // of them left unchanged would be a dangling pointer.
    w->canvas().FFirstSelection = line;
    w->canvas().FLastRightClickMousePosItem = line;
    w->canvas().FBezierEditInfo.p = line;
    w->canvas().FBezierEditInfo.IsBezierEditing = true;
    w->canvas().FStitchingCount = 3;
    w->canvas().Clicked_Points = {TPointF(1.0f, 1.0f)};
    THW_Path* elsewhere = line;
    // Stands in for an owner of shape pointers outside the canvas, which learns of the loss only
    // through this hook.
    w->forgetShapePointersHook = [&] { elsewhere = nullptr; };

    undo()->trigger();
    EXPECT_EQ(s().PathList().Count(), 0);
    EXPECT_EQ(w->canvas().FFirstSelection, nullptr);
    EXPECT_EQ(w->canvas().FLastRightClickMousePosItem, nullptr);
    EXPECT_EQ(w->canvas().FBezierEditInfo.p, nullptr);
    EXPECT_FALSE(w->canvas().FBezierEditInfo.IsBezierEditing);
    EXPECT_EQ(w->canvas().FStitchingCount, 0);
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    EXPECT_EQ(elsewhere, nullptr);
    // The memo was set after the line's snapshot was pushed, yet it survives, because undo does
    // not restore it from the snapshot.
    EXPECT_EQ(s().PathList().Memo(), QStringLiteral("keep me"));
    EXPECT_TRUE(s().PathList().IsChanged());
    EXPECT_FALSE(s().PathList().LastOperatedTime().isNull());

    // Redo keeps the clicked points of the tool.
    w->canvas().Clicked_Points = {TPointF(2.0f, 2.0f)};
    w->canvas().FFirstSelection = nullptr;
    redo()->trigger();
    EXPECT_EQ(s().PathList().Count(), 1);
    EXPECT_EQ(w->canvas().Clicked_Points.size(), 1u);
}

TEST_F(UndoActionsTest, WithTheBackdropToolDownUndoAndRedoLeaveTheShapesAlone)
{
    addLine(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    addLine(TPointF(0.0f, 5.0f), TPointF(10.0f, 5.0f));
    // Three snapshots exist here: empty, one line, two lines. The undo leaves two on the undo
    // stack and one on the redo stack.
    undo()->trigger();
    ASSERT_EQ(s().PathList().Count(), 1);
    w->sbBackdrop->setChecked(true);
    undo()->trigger();
    redo()->trigger();
    EXPECT_EQ(s().PathList().Count(), 1);
    EXPECT_EQ(s().UndoHistory().UndoCount(), 2);
    EXPECT_EQ(s().UndoHistory().RedoCount(), 1);
}

TEST_F(UndoActionsTest, WheelStepsCountedOnTheHistoryArePushedOnce)
{
    THW_Path* line = addLine(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    const int count = s().UndoHistory().UndoCount();
    // The counter holds net wheel steps: 3 - 3 = 0, so taking the pending snapshot pushes nothing.
    s().UndoHistory().FRequireSnapshotRotate = 3;
    s().UndoHistory().FRequireSnapshotRotate -= 3;
    s().UndoHistory().takePendingUndoSnapshot();
    EXPECT_EQ(s().UndoHistory().UndoCount(), count);

    // Changes the shape without a push; the counter of 1 set next is what marks the change as
    // pending.
    line->drawLinePath(TPointF(0.0f, 0.0f), TPointF(10.0f, 1.0f));
    s().UndoHistory().FRequireSnapshotRotate = 1;
    undo()->trigger();
    // The rotation was pushed first, then undone.
    EXPECT_EQ(s().UndoHistory().FRequireSnapshotRotate, 0);
    ASSERT_EQ(s().PathList().Count(), 1);
    EXPECT_TRUE(s().PathList()[0]->EndPt().exactlyEquals(TPointF(10.0f, 0.0f)));
    // With count at 2, the pending push makes 3 and the undo brings it back to 2.
    EXPECT_EQ(s().UndoHistory().UndoCount(), count);
}

TEST_F(UndoActionsTest, ClearDrawingEmptiesTheDocumentAndTheToolPointsOnly)
{
    addLine(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    w->canvas().Clicked_Points = {TPointF(1.0f, 1.0f)};
    w->canvas().FFirstSelection = s().PathList()[0];
    const int count = s().UndoHistory().UndoCount();
    w->clearDrawing();
    EXPECT_EQ(s().PathList().Count(), 0);
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    EXPECT_EQ(w->canvas().FFirstSelection, nullptr);
    // Clearing the drawing neither pushes nor drops a snapshot, so undo stays possible until the
    // stacks themselves are cleared.
    EXPECT_EQ(s().UndoHistory().UndoCount(), count);
    w->clearUndoStacks();
    EXPECT_FALSE(undo()->isEnabled());
}

namespace {

// The Undo and Redo buttons of the top bar run the actions, follow their enabled
// state and take their captions in the chosen language.
TEST_F(UndoActionsTest, TopBarButtonsRunTheActionsAndFollowThem)
{
    auto* btnUndo = w->findChild<QAbstractButton*>(QStringLiteral("btnUndo"));
    // Object names are matched with case, and this one starts with a capital unlike its neighbour.
    auto* btnRedo = w->findChild<QAbstractButton*>(QStringLiteral("BtnRedo"));
    ASSERT_NE(btnUndo, nullptr);
    ASSERT_NE(btnRedo, nullptr);
    EXPECT_FALSE(btnUndo->isEnabled());
    addLine(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    EXPECT_TRUE(btnUndo->isEnabled());
    // A click on a disabled button does nothing in Qt, so this step relies on the enabled state
    // checked just before.
    btnUndo->click();
    EXPECT_EQ(s().PathList().Count(), 0);
    EXPECT_TRUE(btnRedo->isEnabled());
    btnRedo->click();
    EXPECT_EQ(s().PathList().Count(), 1);

    w->setLanguage(QStringLiteral("ja"));
    // Checked against the action and then against the literal text, since two captions left
    // untranslated would also be equal.
    EXPECT_EQ(btnUndo->text(), undo()->text());
    EXPECT_EQ(btnUndo->text(), QString::fromUtf8("\xE5\x85\x83\xE3\x81\xAB\xE6\x88\xBB\xE3\x81\x99")); // 元に戻す
    w->setLanguage(QStringLiteral("en"));
    EXPECT_EQ(btnUndo->text(), QStringLiteral("Undo"));
}

} // namespace

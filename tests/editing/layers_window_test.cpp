// The layer list and the copy buffer on the real window: keys, menu actions,
// clicks on rows and check boxes, the enabled state, one undo step per change
// taken back by Ctrl+Z, and copy in one window with paste in another.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "editing/copy_buffer.h"
#include "app/window_editing.h"
#include "editing/frm_move_or_copy.h"
#include "ui/number_box.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the window w of the base fixture through real key and mouse events. The helpers that take
// a window also serve a second one; the short forms act on w.
class LayersWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before w is used.
        if (HasFatalFailure())
            return;
        TPrompts::setScripted(true);
        // Parks the pointer in the lower right corner of the canvas, so that each test starts from
        // the same place, away from the points where lines are drawn.
        QTest::mouseMove(w->pbox, QPoint(w->pbox->width() - 2, w->pbox->height() - 2));
    }
    void TearDown() override
    {
        // The hook is static and outlives the test, while the lambda a test installs may capture
        // its local variables by reference. It has to be cleared before another test can open the
        // dialog.
        TfrmMoveOrCopy::execHook = nullptr;
        TWindowTest::TearDown();
    }
    static void key(TfrmHidewright& win, Qt::Key k, Qt::KeyboardModifiers mods)
    {
        QTest::keyClick(win.pbox, k, mods);
    }
    // Ctrl+Alt is the default because the layer shortcuts use it: key(Qt::Key_N) sends Ctrl+Alt+N.
    // Copy, paste and undo pass Ctrl alone.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier | Qt::AltModifier) { key(*w, k, mods); }
    QListWidget* list() { return w->lbLayers; }
    std::vector<int> rowLayers(TfrmHidewright& win)
    {
        // Reads the layer id stored with each row, from top to bottom. Row numbers and ids differ
        // as soon as a layer is inserted in the middle.
        std::vector<int> out;
        for (int r = 0; r < win.lbLayers->count(); ++r)
            out.push_back(win.lbLayers->item(r)->data(Qt::UserRole).toInt());
        return out;
    }
    std::vector<int> rowLayers() { return rowLayers(*w); }
    static void clickRow(TfrmHidewright& win, int row)
    {
        // The click lands four pixels inside the right edge, away from the check box, so it picks
        // the row and does not toggle visibility. The rectangle is in viewport coordinates, so the
        // event goes to the viewport and not to the list itself.
        const QRect r = win.lbLayers->visualItemRect(win.lbLayers->item(row));
        QTest::mouseClick(win.lbLayers->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.right() - 4, r.center().y()));
    }
    void clickRow(int row) { clickRow(*w, row); }
    void clickCheckBox(int row)
    {
        const QPoint p = layerCheckBoxRect(list(), row).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }
    bool enabled(const char* name) { return w->action(QString::fromLatin1(name))->isEnabled(); }
    void drawLine(QPoint a, QPoint b)
    {
        // L picks the line tool, the two clicks set the ends and Escape leaves the tool, so that
        // later clicks and keys do not go on drawing. The pointer is moved before each click, as a
        // user's would be.
        QTest::keyClick(w->pbox, Qt::Key_L);
        for (QPoint p : {a, b}) {
            QTest::mouseMove(w->pbox, p);
            QTest::mouseClick(w->pbox, Qt::LeftButton, Qt::NoModifier, p);
        }
        QTest::keyClick(w->pbox, Qt::Key_Escape);
    }
    int active() { return w->hwState().FActiveLayer; }
};

TEST_F(LayersWindow, NewLayersByKeyAndARowClickSendNewShapesThere)
{
    ASSERT_EQ(rowLayers(), std::vector<int>{0});
    const int before = undoCount();
    // The first key gives 0, 1. Layer 0 stays active, so the second new layer, with id 2, goes
    // between them.
    key(Qt::Key_N);
    key(Qt::Key_N);
    // The second one went directly below the active first layer.
    EXPECT_EQ(rowLayers(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("Layer 3"));
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(undoCount(), before + 2);

    // Row 2 holds layer 1, because the order is 0, 2, 1.
    clickRow(2);
    EXPECT_EQ(active(), 1);
    EXPECT_EQ(w->hwState().FActiveLayer, 1);
    EXPECT_EQ(list()->currentRow(), 2);
    drawLine(QPoint(100, 100), QPoint(300, 100));
    ASSERT_EQ(doc().Count(), 1);
    THW_Path* drawn = doc().shapes()[0];
    EXPECT_EQ(drawn->LayerID(), 1);

    // Copy, pick another row, paste: the copy lands on the newly active layer.
    drawn->setSelected(true);
    // setSelected changes the path alone. The window has to refresh before Ctrl+C, since Copy is
    // disabled without a selection and a disabled action does not answer its shortcut.
    w->refreshSelectionInfo();
    key(Qt::Key_C, Qt::ControlModifier);
    clickRow(1);
    EXPECT_EQ(active(), 2);
    const int beforePaste = undoCount();
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc().Count(), 2);
    EXPECT_EQ(doc().shapes()[1]->LayerID(), 2);
    EXPECT_TRUE(w->canvas().FIsShapeDragging);
    EXPECT_EQ(undoCount(), beforePaste + 1);
    // The paste left the copy hanging on the pointer. Undo has to remove the shape and end the
    // drag as well, or the drag would go on with a shape that is gone.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_FALSE(w->canvas().FIsShapeDragging);
}

TEST_F(LayersWindow, ACheckBoxHidesItsLayerWithoutMovingTheActiveOne)
{
    key(Qt::Key_N);
    key(Qt::Key_N);
    ASSERT_EQ(rowLayers(), (std::vector<int>{0, 2, 1}));
    const int before = undoCount();
    // Row 2 holds layer 1. Unlike a click elsewhere on the row, this leaves layer 0 active, and
    // the change is recorded as one undo step.
    clickCheckBox(2);
    EXPECT_FALSE(doc().layerVisible(1));
    EXPECT_EQ(list()->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(undoCount(), before + 1);

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(doc().layerVisible(1));
    EXPECT_EQ(list()->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(active(), 0);
}

TEST_F(LayersWindow, ADoubleClickShowsOnlyItsLayerWhenSomeWereHidden)
{
    key(Qt::Key_N);
    key(Qt::Key_N);
    const int before = undoCount();
    // A double click as the platform delivers it: press, release, press,
    // double click, release.
    auto dbl = [this](int row) {
        const QRect r = list()->visualItemRect(list()->item(row));
        const QPoint p(r.right() - 4, r.center().y());
        QWidget* vp = list()->viewport();
        // Events are sent straight to the viewport and handled before the call returns. On a
        // release the left button is the cause of the event but no longer held, hence the empty
        // set of buttons.
        auto send = [vp, p](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(p), vp->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    };
    // All visible: all stay visible.
    dbl(1);
    for (int id : doc().Layers())
        EXPECT_TRUE(doc().layerVisible(id)) << id;
    clickCheckBox(2);
    ASSERT_FALSE(doc().layerVisible(1));
    // The count is one above the start: hiding by the check box recorded a step, the double click
    // before it did not.
    const int afterHide = undoCount();
    EXPECT_EQ(afterHide, before + 1);
    // Layer 1 is hidden now, so this double click on layer 0 also hides layer 2, which was still
    // visible, and leaves layer 1 hidden. No undo step is added.
    dbl(0);
    EXPECT_TRUE(doc().layerVisible(0));
    EXPECT_FALSE(doc().layerVisible(2));
    EXPECT_FALSE(doc().layerVisible(1));
    EXPECT_EQ(list()->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(undoCount(), afterHide);
}

TEST_F(LayersWindow, ShortcutsAndEnabledStateFollowTheList)
{
    auto shortcut = [this](const char* name) { return w->action(QString::fromLatin1(name))->shortcut().toString(); };
    EXPECT_EQ(shortcut("actLayer_DeleteLayer"), QStringLiteral("Ctrl+Alt+D"));
    EXPECT_EQ(shortcut("actLayer_DuplicateSelectedShapesOnBelowLayer"), QString());
    EXPECT_EQ(shortcut("actLayer_HideOtherLayers"), QString());
    EXPECT_EQ(shortcut("actLayer_AddNewLayer"), QStringLiteral("Ctrl+Alt+N"));
    EXPECT_EQ(shortcut("actCopyToClipboard"), QStringLiteral("Ctrl+C"));
    EXPECT_EQ(shortcut("actCutToClipboard"), QStringLiteral("Ctrl+X"));
    EXPECT_EQ(shortcut("actPasteFromClipboard"), QStringLiteral("Ctrl+V"));
    EXPECT_EQ(shortcut("actMoveOrCopyWithSetDistance"), QStringLiteral("Ctrl+Shift+C"));
    // No two actions of the window answer Ctrl+Alt+D, and no layer action Ctrl+Alt+H.
    int deleteKeys = 0;
    for (QAction* a : w->actions()) {
        if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+Alt+D")))
            ++deleteKeys;
        if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+Alt+H"))) {
            EXPECT_FALSE(a->objectName().startsWith(QStringLiteral("actLayer"))) << a->objectName().toStdString();
        }
    }
    EXPECT_EQ(deleteKeys, 1);

    // With a single layer there is nothing to delete, reorder, merge, hide or show, so all of
    // these are off.
    for (const char* name : {"actLayer_DeleteLayer", "actLayer_MoveUp", "actLayer_MoveDown", "actLayer_MergeIntoBelow",
                             "actLayer_FlattenAllLayers", "actLayer_HideOtherLayers", "actLayer_ShowAllLayers"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("actPasteFromClipboard"));
    EXPECT_FALSE(enabled("actCopyToClipboard"));
    // Layer 0 stays active at the top of two rows, so it can go down or merge but not up. After
    // the click on row 1 the active layer is the last one, and the three states are reversed.
    key(Qt::Key_N);
    EXPECT_FALSE(enabled("actLayer_MoveUp"));
    EXPECT_TRUE(enabled("actLayer_MoveDown"));
    EXPECT_TRUE(enabled("actLayer_MergeIntoBelow"));
    EXPECT_TRUE(enabled("actLayer_DeleteLayer"));
    clickRow(1);
    EXPECT_TRUE(enabled("actLayer_MoveUp"));
    EXPECT_FALSE(enabled("actLayer_MoveDown"));
    EXPECT_FALSE(enabled("actLayer_MergeIntoBelow"));

    // Ctrl+Alt+D deletes the empty active layer without a question.
    const int before = undoCount();
    key(Qt::Key_D);
    EXPECT_EQ(rowLayers(), std::vector<int>{0});
    EXPECT_EQ(active(), 0);
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    EXPECT_EQ(undoCount(), before + 1);
    // Undo brings back the deleted layer with its old id 1 in its old place.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rowLayers(), (std::vector<int>{0, 1}));
}

TEST_F(LayersWindow, TheMinusButtonKeepsTheShapesUnlessTheAnswerIsYes)
{
    key(Qt::Key_N);
    clickRow(1);
    line(Pt(0, 0), Pt(10, 0), 1);
    // The line was added without a command. This snapshot records it, so that the Ctrl+Z after the
    // deletion returns to a state that contains the line.
    w->pushUndoSnapshot();
    const int before = undoCount();
    auto* minus = w->findChild<QAbstractButton*>(QStringLiteral("btnDeleteLayer"));
    ASSERT_NE(minus, nullptr);
    // The refused deletion must leave shape, layer and undo count as they were, so the confirmed
    // one further down accounts for the single new step.
    TPrompts::queueButton(mrCancel);  // Esc
    minus->click();
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(rowLayers(), (std::vector<int>{0, 1}));
    EXPECT_EQ(undoCount(), before);

    TPrompts::queueButton(mrYes);
    minus->click();
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(rowLayers(), std::vector<int>{0});
    EXPECT_EQ(undoCount(), before + 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(rowLayers(), (std::vector<int>{0, 1}));
}

TEST_F(LayersWindow, AnIndependentLayerShowsRedBetweenStars)
{
    key(Qt::Key_N);
    const int before = undoCount();
    w->action(QStringLiteral("actLayer_ToggleIndependentLayer"))->trigger();
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("** Layer 1 **"));
    EXPECT_EQ(list()->item(0)->foreground().color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("Layer 2"));
    // The toggle records two steps with the same state, so one Ctrl+Z would still show the stars;
    // the second brings back the plain name.
    EXPECT_EQ(undoCount(), before + 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("Layer 1"));
}

TEST_F(LayersWindow, TheMoveModeSendsTheSelectionToThePickedRow)
{
    key(Qt::Key_N);
    THW_Path* a = line(Pt(0, 0), Pt(10, 0), 0);
    w->pushUndoSnapshot();
    a->setSelected(true);
    const int before = undoCount();
    // Switches on the move mode, in which a click on a row sends the selection to that layer and
    // makes it active. The move ends the mode and clears the selection, all in one undo step.
    key(Qt::Key_Q);
    EXPECT_TRUE(w->canvas().FIsLayerMoveMode);
    clickRow(1);
    EXPECT_EQ(a->LayerID(), 1);
    EXPECT_EQ(active(), 1);
    EXPECT_FALSE(w->canvas().FIsLayerMoveMode);
    EXPECT_FALSE(a->Selected());
    EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(LayersWindow, CtrlAltIFlipsLayerIgnoreModeWithoutAnUndoStep)
{
    key(Qt::Key_N);
    ASSERT_EQ(active(), 0);
    const int before = undoCount();
    key(Qt::Key_I);
    EXPECT_TRUE(w->canvas().FIgnoreLayer);
    // The flag has to reach the paint context as well, since drawing gets its settings from there.
    EXPECT_TRUE(w->drawingArea().makePaintContext().FIgnoreLayer);
    key(Qt::Key_I);
    EXPECT_FALSE(w->canvas().FIgnoreLayer);
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(undoCount(), before);
}

TEST_F(LayersWindow, MoveByADistanceThroughTheDialog)
{
    THW_Path* a = line(Pt(0, 0), Pt(10, 0), 0);
    w->pushUndoSnapshot();
    a->setSelected(true);
    w->refreshSelectionInfo();
    const int before = undoCount();
    int shown = 0;
    // The hook stands in for the modal dialog, fills in its fields and returns Accepted as if the
    // user had confirmed. The counter shows that it ran at all; otherwise the expectations inside
    // it could be skipped unnoticed.
    TfrmMoveOrCopy::execHook = [&shown](TfrmMoveOrCopy& dlg) {
        ++shown;
        EXPECT_EQ(dlg.objectName(), QStringLiteral("frmMoveOrCopy"));
        dlg.nbDistanceX->setValue(10.0);
        dlg.nbDistanceY->setValue(-5.0);
        dlg.chkCopyInsteadOfMove->setChecked(true);
        return int(QDialog::Accepted);
    };
    key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(doc().Count(), 2);
    const THW_Path* copy = doc().shapes()[1];
    // The original starts at (0, 0), so the copy starts at (10, -5). The small tolerance allows
    // for float rounding.
    EXPECT_NEAR(copy->StartPt().x, 10.0, 1e-5);
    EXPECT_NEAR(copy->StartPt().y, -5.0, 1e-5);
    // A copy placed by distance is already in position, so it does not hang on the pointer as a
    // Ctrl+V paste does.
    EXPECT_FALSE(w->canvas().FIsShapeDragging);
    // Copy records nothing; the paste one step.
    EXPECT_EQ(undoCount(), before + 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 1);
}

TEST_F(LayersWindow, CopyInOneWindowPasteInAnother)
{
    TPrickingIron odd;
    odd.setBladeType(QStringLiteral("Q"));
    odd.setPitch(3.85f);
    THW_Path* a = line(Pt(0, 0), Pt(10, 0), 0);
    auto hole = w->hwState().createPath(36);
    hole->createStichPath(TPointF(5.0f, 5.0f), false, &odd, 0.0f, 0.0f);
    // Taken before the move hands the path to the shape list.
    THW_Path* h = hole.get();
    doc().add(std::move(hole), 0);
    a->setSelected(true);
    h->setSelected(true);
    w->refreshSelectionInfo();
    ASSERT_TRUE(enabled("actCopyToClipboard"));
    key(Qt::Key_C, Qt::ControlModifier);

    // A second window of the same user; its counter has gone further.
    auto w2 = std::make_unique<TfrmHidewright>();
    ASSERT_TRUE(showWithPlainView(*w2));
    for (int i = 0; i < 40; ++i)
        w2->hwState().getNewID();
    key(*w2, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    clickRow(*w2, 1);
    ASSERT_EQ(w2->hwState().FActiveLayer, 1);
    // Pasted shapes must get ids above this one, from the second window's own counter, and not
    // keep those they had in the first window.
    const int lastId = w2->hwState().FLastID;
    const int irons = w2->tvPrickingIrons->topLevelItemCount();
    const int before = w2->hwState().UndoHistory().UndoCount();
    key(*w2, Qt::Key_V, Qt::ControlModifier);

    const TShapeList& doc2 = w2->hwState().PathList();
    ASSERT_EQ(doc2.Count(), 2);
    for (const THW_Path* p : doc2.shapes()) {
        EXPECT_GT(p->ID(), lastId);
        EXPECT_EQ(p->LayerID(), 1);
        EXPECT_TRUE(p->Selected());
    }
    // The iron travels with the hole and is named after its pitch of 3.85. It joins the second
    // window's unknown irons, while the tree of irons keeps its number of top-level entries.
    EXPECT_EQ(doc2.shapes()[1]->PrickingIron()->Name(), QStringLiteral("Unknown 3.85mm"));
    EXPECT_EQ(w2->tvPrickingIrons->topLevelItemCount(), irons);
    EXPECT_EQ(w2->unknownIrons().size(), 1u);
    EXPECT_EQ(w2->hwState().UndoHistory().UndoCount(), before + 1);
    key(*w2, Qt::Key_Z, Qt::ControlModifier);
    // doc2 is a reference, so it shows the document as it is after the undo.
    EXPECT_EQ(doc2.Count(), 0);
    // The first window is untouched.
    EXPECT_EQ(doc().Count(), 2);
}

} // namespace

// A new user's first minutes on the real window: pick a tool by its key, draw
// with two clicks, undo and redo with the keyboard, and watch the commands and
// top-bar buttons follow what is on the drawing.
#include "app/frm_hidewright.h"

#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

class FirstDrawing : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        QTest::mouseMove(w->pbox, QPoint(w->pbox->width() - 2, w->pbox->height() - 2));
    }
    void click(QPoint p)
    {
        QTest::mouseMove(w->pbox, p);
        QTest::mouseClick(w->pbox, Qt::LeftButton, Qt::NoModifier, p);
    }
    bool enabled(const char* actionName) { return w->action(QString::fromLatin1(actionName))->isEnabled(); }
    QAbstractButton* button(const char* name) { return w->findChild<QAbstractButton*>(QString::fromLatin1(name)); }
};

TEST_F(FirstDrawing, CtrlZUndoesTheFirstLineAndCtrlShiftZBringsItBack)
{
    QTest::keyClick(w->pbox, Qt::Key_L);
    ASSERT_TRUE(w->sbLine->isChecked());
    click(QPoint(100, 100));
    click(QPoint(300, 100));
    ASSERT_EQ(doc().shapes().size(), 1u);
    EXPECT_TRUE(doc().shapes()[0]->Selected());

    // The selection-dependent commands follow the new, selected line at once.
    for (const char* name : {"actUndo", "actCutToClipboard", "actCopyToClipboard", "actDeleteSelectedShapes"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("actRedo"));

    // The shortcuts work without the menu command having run once.
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(doc().shapes().empty());
    EXPECT_TRUE(enabled("actRedo"));
    EXPECT_FALSE(enabled("actUndo"));
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(doc().shapes().size(), 1u);
}

TEST_F(FirstDrawing, TotalLengthShowsAfterARectangle)
{
    QTest::keyClick(w->pbox, Qt::Key_R);
    ASSERT_TRUE(w->sbRect->isChecked());
    click(QPoint(100, 100));
    click(QPoint(300, 200));
    ASSERT_GE(doc().shapes().size(), 1u);
    // 20 mm by 10 mm at 10 pixels a millimetre.
    EXPECT_TRUE(w->lblTotalLength->text().contains(QStringLiteral("60.00"))) << w->lblTotalLength->text().toStdString();
}

TEST_F(FirstDrawing, TopBarButtonsFollowTheirActionsFromStartToSelection)
{
    // Nothing drawn: nothing to delete, flip, mirror or undo.
    for (const char* name : {"btnUndo", "BtnRedo", "btnDelete", "btnFlipHorizontally", "btnFlipVertically",
                             "btnLineSymmetry"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(button("btnResetView")->isEnabled());

    QTest::keyClick(w->pbox, Qt::Key_L);
    click(QPoint(100, 100));
    click(QPoint(300, 100));
    QTest::keyClick(w->pbox, Qt::Key_L);
    click(QPoint(100, 300));
    click(QPoint(300, 300));
    ASSERT_EQ(doc().shapes().size(), 2u);
    for (const char* name : {"btnUndo", "btnDelete", "btnFlipHorizontally", "btnFlipVertically", "btnLineSymmetry"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    EXPECT_FALSE(button("BtnRedo")->isEnabled());

    // A button's state is its action's, also after a translation touched the action.
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        const QString bound = b->property("action").toString();
        if (bound.isEmpty())
            continue;
        EXPECT_EQ(b->isEnabled(), w->action(bound)->isEnabled()) << b->objectName().toStdString();
    }
    w->setLanguage(QStringLiteral("de"));
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(doc().shapes().empty());
    for (const char* name : {"btnUndo", "btnDelete", "btnFlipHorizontally", "btnLineSymmetry"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(button("BtnRedo")->isEnabled());
}

} // namespace

// Mandala items in the main window: the drawing tools in mandala mode, the
// copies following a moved shape, and the mirror command with Ctrl+Y.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas/mandala_items.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <QAction>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs mandala drawing from mouse click to model: a test picks a tool, clicks on the paint box,
// then reads the shapes and the undo count. The view is fixed at 10 px/mm with no offset, so pixel
// (300, 210) is (30, 21) mm, and with six sections one drawn line yields six shapes.
class MandalaWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The prompt script is shared by all windows, so it is cleared before and after each test
        // to keep answers from passing between them.
        TPrompts::clearScript();
        ASSERT_TRUE(FHome.ready());
        w = std::make_unique<TfrmHidewright>();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // 10 px per mm, the model origin at the drawing area's corner, no grid.
        w->view().FScale = TPointF(10.0f, 10.0f);
        w->view().FOffset = TPointF(0.0f, 0.0f);
        w->canvas().FShowGrid = false;
        QTest::mouseMove(w->pbox, QPoint(w->pbox->width() - 2, w->pbox->height() - 2));
        // Set on the canvas directly and not through the panel's switch, which may move the view
        // to the centre and upset the pixel positions used here.
        w->canvas().FIsMandalaMode = true;
        w->canvas().FLastMandalaCenter = TPointF(20.0f, 20.0f);
        TNumberBox* n = w->numberBox(QStringLiteral("nbMandala_NumSections"));
        ASSERT_NE(n, nullptr);
        // Stated although it is the default, since the shape counts in the tests depend on it.
        n->setValue(6);
    }
    void TearDown() override
    {
        w.reset();
        TPrompts::clearScript();
    }

    TShapeList& doc() { return w->hwState().PathList(); }
    int undoCount() { return w->hwState().UndoHistory().UndoCount(); }
    void click(QPoint p)
    {
        QTest::mouseMove(w->pbox, p);
        QTest::mouseClick(w->pbox, Qt::LeftButton, Qt::NoModifier, p);
    }

    // Declared before w, so the folder is ready before a window is created and outlives it. The
    // setting keeps the demo project out, because the tests count shapes from an empty document.
    TAcceptedUserFolder FHome{"LoadDemoProjectAtStartup=0\r\n"};
    std::unique_ptr<TfrmHidewright> w;
};

}  // namespace

TEST_F(MandalaWindow, LineToolInMandalaModeMakesOneItemWithOneUndoStep)
{
    const int undoBefore = undoCount();
    w->sbLine->click();
    click(QPoint(300, 210));  // (30, 21) mm
    click(QPoint(400, 230));  // (40, 23) mm
    ASSERT_EQ(doc().Count(), 6);
    EXPECT_TRUE(shapeIdsAreDistinct(doc()));
    EXPECT_EQ(undoCount(), undoBefore + 1);
    // The collected points are used up, so the next click would begin a new line.
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    const int id = doc().First()->MandalaID();
    EXPECT_GT(id, 0);
    EXPECT_EQ(getMandalaItems(doc(), id).size(), 6u);
    int selected = 0;
    for (THW_Path* p : doc().shapes()) {
        EXPECT_EQ(p->MandalaCenter(), TPointF(20.0f, 20.0f));
        selected += p->Selected() ? 1 : 0;
    }
    // Only one of the six shapes is left selected; other tests rely on this to find the line that
    // was drawn.
    EXPECT_EQ(selected, 1);
    // The drawn line itself is there, unbent.
    THW_Path* drawn = findMandalaItemOfSection(getMandalaItems(doc(), id), 0);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->StartPt(), TPointF(30.0f, 21.0f));
    EXPECT_EQ(drawn->EndPt(), TPointF(40.0f, 23.0f));
    // One undo takes the whole item back out.
    ASSERT_TRUE(w->hwState().UndoHistory().performUndo());
    EXPECT_EQ(doc().Count(), 0);
}

// Turning a circle about its own centre gives the same circle, so copies would lie on top of one
// another. The item is made of one arc per section instead.
TEST_F(MandalaWindow, CircleOnTheCentreBecomesArcs)
{
    const int undoBefore = undoCount();
    w->sbCircle->click();
    click(QPoint(200, 200));  // the centre
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    // The first click only stores a point; the shapes appear with the second.
    EXPECT_EQ(w->canvas().Clicked_Points[0], TPointF(20.0f, 20.0f));
    click(QPoint(300, 300));  // the corner of its box: radius 10 mm
    ASSERT_EQ(doc().Count(), 6);
    for (THW_Path* p : doc().shapes())
        EXPECT_EQ(p->kind(), THW_ShapeKind::Arc);
    EXPECT_EQ(undoCount(), undoBefore + 1);
    EXPECT_TRUE(shapeIdsAreDistinct(doc()));
}

TEST_F(MandalaWindow, MovedShapeBringsItsCopiesAlong)
{
    w->sbLine->click();
    click(QPoint(300, 210));
    click(QPoint(400, 230));
    ASSERT_EQ(doc().Count(), 6);
    THW_Path* drawn = nullptr;
    for (THW_Path* p : doc().shapes())
        if (p->Selected())
            drawn = p;
    ASSERT_NE(drawn, nullptr);
    const int undoBefore = undoCount();
    // Moves the start from (30, 21) to (30, 26), so its distance to the centre grows from about
    // 10.05 to 11.66 mm. Copies left behind would keep the old distance and fail the loop below.
    w->drawingArea().moveShapeBy(drawn, TPointF(0.0f, 5.0f), true);
    EXPECT_EQ(undoCount(), undoBefore);
    for (THW_Path* p : doc().shapes()) {
        // Every copy's start keeps its distance to the centre with the moved one.
        EXPECT_NEAR(calcDistance(p->StartPt(), TPointF(20.0f, 20.0f)),
                    calcDistance(drawn->StartPt(), TPointF(20.0f, 20.0f)), 1e-3);
    }
    // A palette restyle reaches the copies through the window's hook.
    ASSERT_TRUE(bool(w->updateMandalaCopiesHook));
    drawn->setColor(0xFF123456u);
    w->updateMandalaCopiesHook(drawn, false);
    for (THW_Path* p : doc().shapes())
        EXPECT_EQ(p->Color(), 0xFF123456u);
}

TEST_F(MandalaWindow, CtrlYMirrorsTheSelectedItemAndNothingElse)
{
    QAction* mirror = w->action(QStringLiteral("actMirrorMandalaItem"));
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    // Nothing selected: no shape, no undo step.
    const int undoBefore = undoCount();
    // trigger() does nothing on a disabled action. Enabling it by force makes the command itself
    // run and cope with an empty selection.
    mirror->setEnabled(true);
    mirror->trigger();
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(undoCount(), undoBefore);

    w->sbLine->click();
    click(QPoint(300, 210));
    click(QPoint(400, 230));
    ASSERT_EQ(doc().Count(), 6);
    const int afterLine = undoCount();
    mirror->setEnabled(true);
    mirror->trigger();
    // Mirroring adds six shapes and keeps the six that were there, all within one undo step.
    EXPECT_EQ(doc().Count(), 12);
    EXPECT_EQ(undoCount(), afterLine + 1);
    EXPECT_TRUE(shapeIdsAreDistinct(doc()));
}

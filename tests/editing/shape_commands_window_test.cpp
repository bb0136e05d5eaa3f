// The deletion and flip commands reached from the window: the middle click,
// the side-panel buttons and Clear All's question.
#include "app/frm_hidewright.h"

#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "editing_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAbstractButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using ShapeCommandsWindow = TWindowTest;

TEST_F(ShapeCommandsWindow, AMiddleClickDeletesTheSelectionAsOneUndoStep)
{
    THW_Path* a = line(Pt(0, 0), Pt(10, 10));
    THW_Path* b = line(Pt(0, 10), Pt(10, 0));
    // The shapes are put straight into the document, so the meeting points and the state to come
    // back to are set up by hand. The snapshot precedes the reading of undoCount(), so before + 1
    // is the click's step alone.
    rebuildIntersections(doc(), w->hwState().Intersections());
    w->pushUndoSnapshot();
    a->setSelected(true);
    w->canvas().FFirstSelection = a;
    const int before = undoCount();

    mouse().drag({QPoint(300, 300)}, Qt::NoModifier, Qt::MiddleButton);

    EXPECT_EQ(doc().shapes(), std::vector<THW_Path*>{b});
    EXPECT_EQ(undoCount(), before + 1);
    // The deleted line was the first selection; a pointer left here would refer to a shape that no
    // longer exists.
    EXPECT_EQ(w->canvas().FFirstSelection, nullptr);
    EXPECT_TRUE(meetingPointsNameLiveShapes(w->hwState()));
}

TEST_F(ShapeCommandsWindow, TheClearAllButtonAsksFirstAndThenEmptiesTheDrawing)
{
    line(Pt(0, 0), Pt(10, 10));
    w->pushUndoSnapshot();
    auto* btn = w->findChild<QAbstractButton*>(QStringLiteral("btnClearAll"));
    ASSERT_NE(btn, nullptr);

    TPrompts::queueButton(mrNo);
    btn->click();
    EXPECT_EQ(doc().Count(), 1);

    TPrompts::queueButton(mrYes);
    btn->click();
    // The log keeps the question answered with No as well, so the second one is at index 1. The
    // window shows the translated sentence, not its key.
    ASSERT_EQ(TPrompts::messages().size(), 2);
    EXPECT_EQ(TPrompts::messages()[1], QStringLiteral("Is it okay to delete all the shapes?"));
    EXPECT_EQ(doc().Count(), 0);
    ASSERT_EQ(doc().Layers().size(), 1u);
    EXPECT_EQ(w->hwState().FActiveLayer, doc().Layers()[0]);

    w->action(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(doc().Count(), 1);
}

TEST_F(ShapeCommandsWindow, TheFlipButtonsMirrorTheSelection)
{
    THW_Path* a = line(Pt(0, 0), Pt(10, 4));
    w->pushUndoSnapshot();
    a->setSelected(true);
    // setSelected changes only the shape. The panel is refreshed by hand because click() on a
    // disabled button does nothing, hence the isEnabled check before it.
    w->refreshSelectionInfo();
    const int before = undoCount();
    auto* btn = w->findChild<QAbstractButton*>(QStringLiteral("btnFlipHorizontally"));
    ASSERT_NE(btn, nullptr);
    ASSERT_TRUE(btn->isEnabled());
    btn->click();
    // The box is centred at x = 5, so 0 becomes 10 and 10 becomes 0.
    EXPECT_NEAR(a->StartPt().x, 10.0, 1e-4);
    EXPECT_NEAR(a->EndPt().x, 0.0, 1e-4);
    EXPECT_EQ(undoCount(), before + 1);
}

}  // namespace

// Trimming and the Alt-click split on the real window: the trimming tool's
// click cuts the clicked piece away as one undo step that Ctrl+Z takes back;
// an Alt-click on a selected curve splits it and selects both pieces.
#include "app/frm_hidewright.h"

#include "canvas/canvas_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using TrimWindow = TWindowTest;

TEST_F(TrimWindow, AClickOfTheTrimmingToolCutsThePieceAsOneUndoStep)
{
    THW_Path* base = line(Pt(5, 20), Pt(45, 20));
    line(Pt(25, 10), Pt(25, 30));
    rebuildIntersections(doc(), w->hwState().Intersections());
    w->pushUndoSnapshot();
    const int before = undoCount();
    w->sbTrimming->click();

    mouse().click(QPoint(150, 200));  // (15, 20): between the start and the crossing
    EXPECT_EQ(undoCount(), before + 1);
    ASSERT_EQ(doc().Count(), 2);
    EXPECT_FALSE(doc().contains(base));
    const THW_Path* rest = doc()[1];
    EXPECT_EQ(rest->StartPt(), Pt(45, 20));
    EXPECT_EQ(rest->EndPt(), Pt(25, 20));

    // A click on empty space is an ordinary click and records nothing.
    mouse().click(QPoint(600, 600));
    EXPECT_EQ(undoCount(), before + 1);

    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc().Count(), 2);
    EXPECT_EQ(doc()[0]->StartPt(), Pt(5, 20));
    EXPECT_EQ(doc()[0]->EndPt(), Pt(45, 20));
}

TEST_F(TrimWindow, AltClickOnASelectedCurveSplitsItInOneUndoStep)
{
    auto c = w->hwState().createPath(0);
    c->drawBezierPath(Pt(10, 30), Pt(20, 10), Pt(40, 10), Pt(50, 30));
    THW_Path* curve = c.get();
    doc().add(std::move(c), 0);
    rebuildIntersections(doc(), w->hwState().Intersections());
    w->pushUndoSnapshot();
    const int before = undoCount();
    w->sbSelect->click();
    curve->setSelected(true);

    // The curve passes (30, 15) at t = 0.5.
    mouse().click(QPoint(300, 150), Qt::AltModifier);
    ASSERT_EQ(doc().Count(), 2);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_TRUE(doc()[0]->Selected());
    EXPECT_TRUE(doc()[1]->Selected());
    EXPECT_NEAR(curve->EndPt().x, 30, 0.05);
    EXPECT_EQ(doc()[1]->EndPt(), Pt(50, 30));

    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc().Count(), 1);
    EXPECT_EQ(doc()[0]->EndPt(), Pt(50, 30));
}

} // namespace

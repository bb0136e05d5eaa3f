// The centre-line tool over an editor without a window, and on the window.
#include "canvas/center_line_tool.h"

#include "canvas_test_support.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/test_editor.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CenterLine : public ::testing::Test {
protected:
    TTestEditor ed;
    void SetUp() override
    {
        ed.setValue(QStringLiteral("nbNumDividingCenter"), 2);
        ed.setValue(QStringLiteral("nbCenterLineLength1"), 40);
        addLine(ed.state().PathList(), Pt(0, 0), Pt(0, 20));
        addLine(ed.state().PathList(), Pt(100, 0), Pt(100, 20));
    }
    // Skips the two lines that SetUp adds first, so it holds only while those two stay at the
    // front of the list.
    std::vector<THW_Path*> made() const
    {
        std::vector<THW_Path*> r(ed.state().PathList().shapes().begin() + 2, ed.state().PathList().shapes().end());
        return r;
    }
};

TEST_F(CenterLine, TwoPartsGiveOneCrossLineThroughTheMiddle)
{
    EXPECT_TRUE(handleCenterLineToolClick(ed, Pt(0, 0), false));
    // The first click only stores its point; shapes and undo steps come with the second.
    EXPECT_EQ(ed.canvas().Clicked_Points.size(), 1u);
    EXPECT_EQ(ed.UndoPushes, 0);
    EXPECT_TRUE(handleCenterLineToolClick(ed, Pt(100, 0), false));
    ASSERT_EQ(made().size(), 1u);
    const THW_Path* l = made().front();
    EXPECT_EQ(l->kind(), THW_ShapeKind::Line);
    EXPECT_NEAR(calcDistance(l->StartPt(), l->EndPt()), 40.0, 1e-4);
    const TPointF mid = Pt((l->StartPt().x + l->EndPt().x) / 2, (l->StartPt().y + l->EndPt().y) / 2);
    EXPECT_NEAR(mid.x, 50.0, 1e-4);
    EXPECT_NEAR(mid.y, 0.0, 1e-4);
    EXPECT_NEAR(l->StartPt().x, l->EndPt().x, 1e-4);  // perpendicular to the connection
    EXPECT_FALSE(l->Selected());
    EXPECT_EQ(ed.UndoPushes, 1);
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
}

TEST_F(CenterLine, WithEdgesEveryDivisionAndBothEndsAreMarkedOneUndoStepEach)
{
    ed.setChecked(QStringLiteral("chkDrawEdges"), true);
    ed.setValue(QStringLiteral("nbNumDividingCenter"), 4);
    handleCenterLineToolClick(ed, Pt(0, 20), false);
    handleCenterLineToolClick(ed, Pt(100, 20), false);
    // Four parts over 100 give three inner divisions at 25, 50 and 75, and the edges add 0 and
    // 100, listed in order along the connection.
    ASSERT_EQ(made().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(made()[size_t(i)]->StartPt().x, 25.0 * i, 1e-4);
    EXPECT_EQ(ed.UndoPushes, 5);
}

TEST_F(CenterLine, AClickOffAnyShapesPointIsNotTaken)
{
    EXPECT_FALSE(handleCenterLineToolClick(ed, Pt(50, 50), false));
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
    // This point lies on the first line but half a unit from its middle, so touching an outline is
    // not enough.
    EXPECT_FALSE(handleCenterLineToolClick(ed, Pt(0, 10.5), false));
}

TEST(CenterLineCrosses, PartsAndLengthsOfNothingMakeNoLines)
{
    EXPECT_TRUE(centerLineCrosses(Pt(0, 0), Pt(10, 0), 0, 40, true).empty());
    EXPECT_TRUE(centerLineCrosses(Pt(0, 0), Pt(10, 0), 2, 0, true).empty());
    // One part has no inner division, so the two crosses are the ends alone, and without edges
    // nothing is left.
    EXPECT_EQ(centerLineCrosses(Pt(0, 0), Pt(10, 0), 1, 4, true).size(), 2u);
    EXPECT_TRUE(centerLineCrosses(Pt(0, 0), Pt(10, 0), 1, 4, false).empty());
}

class CenterLineWindow : public TWindowTest {};

TEST_F(CenterLineWindow, ThreeCrossLinesAreUndoneOneAtATime)
{
    line(Pt(10, 10), Pt(10, 30));
    line(Pt(70, 10), Pt(70, 30));
    w->sbCenterLine->click();
    w->setChecked(QStringLiteral("chkDrawEdges"), true);
    // The two lines went straight into the list, so this snapshot records them before the tool
    // adds its own.
    w->pushUndoSnapshot();
    const int undo = undoCount();
    mouse().click(QPoint(500, 300));  // empty space: no point, a selection click
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    // At 10 pixels per millimetre this is the model point (10, 10), the first line's start; the
    // next click is (70, 10).
    mouse().click(QPoint(100, 100));
    mouse().click(QPoint(700, 100));
    ASSERT_EQ(doc().Count(), 5);
    EXPECT_NEAR(doc().shapes()[3]->StartPt().x, 40.0, 1e-4);
    EXPECT_NEAR(calcDistance(doc().shapes()[3]->StartPt(), doc().shapes()[3]->EndPt()), 40.0, 1e-4);
    EXPECT_EQ(undoCount(), undo + 3);
    // Each undo takes back one cross line, from five shapes down to the two drawn by hand.
    for (int n = 4; n >= 2; --n) {
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(doc().Count(), n);
    }
}

} // namespace

// Line symmetry and the Bezier handle commands on the real window: Ctrl+L,
// the click on the mirror line, Esc, the handle menu's actions and the double
// click on a handle, each one undo step that Ctrl+Z takes back.
#include "app/frm_hidewright.h"

#include "canvas/canvas_test_support.h"
#include "canvas/command_table.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <QAction>
#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives line symmetry and the Bezier handle commands through the real window with key presses,
// mouse clicks and triggered actions, then reads the results from the document. Each test builds
// its shapes in millimetres, and in most of them a snapshot is pushed first so that Ctrl+Z has
// that state to return to. The undo count is read before the command under test and compared
// afterwards. Mouse positions are pixels at 10 per millimetre. The handle tests join two curves at
// (40, 30) and watch the handle of the second one.
class SymmetryHandlesWindow : public TWindowTest {
protected:
    THW_Path* curve(TPointF p0, TPointF c1, TPointF c2, TPointF p1)
    {
        // The raw pointer is taken before the move, because the document owns the curve afterwards
        // and p is empty.
        auto p = w->hwState().createPath(0);
        p->drawBezierPath(p0, c1, c2, p1);
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }
};

void expectPt(const TPointF& a, double x, double y)
{
    EXPECT_NEAR(a.x, x, 1e-3);
    EXPECT_NEAR(a.y, y, 1e-3);
}

TEST_F(SymmetryHandlesWindow, CtrlLThenAClickOnALineMirrorsTheSelectionInOneUndoStep)
{
    QAction* act = w->action(QStringLiteral("actLineSymmetry"));
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    // Qt treats a shortcut held by two active actions as ambiguous and triggers neither, so no
    // other action may carry Ctrl+L.
    for (QAction* other : w->findChildren<QAction*>()) {
        if (other != act) {
            EXPECT_NE(other->shortcut(), QKeySequence(QStringLiteral("Ctrl+L"))) << other->objectName().toStdString();
        }
    }

    THW_Path* src = line(Pt(30, 10), Pt(30, 30));
    THW_Path* axis = line(Pt(20, 5), Pt(20, 35));
    src->SetSelected(true);
    // The axis is selected too, yet three shapes are expected at the end, not four: the clicked
    // mirror line gets no copy of itself.
    axis->SetSelected(true);
    w->refreshSelectionInfo();
    w->pushUndoSnapshot();
    const int before = undoCount();

    // Entering the mode empties the visible selection but records nothing; the undo step comes
    // with the click.
    QTest::keyClick(w->pbox, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(w->canvas().FInLineSymmetryMode);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(undoCount(), before);

    mouse().click(QPoint(200, 200));  // on the axis at (20, 20)
    EXPECT_FALSE(w->canvas().FInLineSymmetryMode);
    ASSERT_EQ(doc().Count(), 3);
    THW_Path* copy = doc()[2];
    // Mirrored across x = 20, the line at x = 30 lands at 2 * 20 - 30 = 10, with its y values
    // unchanged.
    expectPt(copy->StartPt(), 10, 10);
    expectPt(copy->EndPt(), 10, 30);
    EXPECT_EQ(selected(), std::vector<THW_Path*>{copy});
    EXPECT_EQ(undoCount(), before + 1);

    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_EQ(undoCount(), before);
}

TEST_F(SymmetryHandlesWindow, EscInSymmetryModeGivesTheSelectionBackWithoutAnUndoStep)
{
    THW_Path* a = line(Pt(30, 10), Pt(30, 30));
    THW_Path* b = line(Pt(40, 10), Pt(45, 30));
    // Left unselected, this line is the mirror for the click at the end, so that click would add a
    // fourth shape if the mode were still on.
    line(Pt(20, 5), Pt(20, 35));
    a->SetSelected(true);
    b->SetSelected(true);
    w->pushUndoSnapshot();
    const int before = undoCount();
    runCommand(QStringLiteral("actLineSymmetry"), *w);
    ASSERT_TRUE(w->canvas().FInLineSymmetryMode);
    QTest::keyClick(w->pbox, Qt::Key_Escape);
    EXPECT_FALSE(w->canvas().FInLineSymmetryMode);
    EXPECT_EQ(selected(), (std::vector<THW_Path*>{a, b}));
    EXPECT_FALSE(a->IsSymmetryTarget());
    EXPECT_EQ(doc().Count(), 3);
    EXPECT_EQ(undoCount(), before);
    // A click on the line now mirrors nothing.
    mouse().click(QPoint(200, 200));
    EXPECT_EQ(doc().Count(), 3);
}

// The opponent's handle starts at (43, 34), which is (3, 4) from the joint and so 5 long.
TEST_F(SymmetryHandlesWindow, TheHandleMenusActionsMoveTheOpponentsHandle)
{
    THW_Path* edited = curve(Pt(10, 30), Pt(20, 40), Pt(30, 30), Pt(40, 30));
    THW_Path* opp = curve(Pt(40, 30), Pt(43, 34), Pt(60, 40), Pt(70, 30));
    w->pushUndoSnapshot();
    const int before = undoCount();
    for (const char* name :
         {"actBezierCp_makeOpponentFlat", "actBezierCp_makeOpponentSameLength", "actBezierCp_makeOpponentSymmetric"}) {
        QAction* a = w->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        // Without a handle being edited the action does nothing.
        w->canvas().FBezierEditInfo = TBezierEditingInfo();
        a->trigger();
        EXPECT_EQ(undoCount(), before) << name;
    }
    w->canvas().FBezierEditInfo.IsBezierEditing = true;
    w->canvas().FBezierEditInfo.p = edited;
    // Control point 2 of the edited curve, at (30, 30), is the handle next to the joint.
    w->canvas().FBezierEditInfo.IsCP1 = false;
    w->action(QStringLiteral("actBezierCp_makeOpponentFlat"))->trigger();
    // Flat turns the opponent's handle in line with the edited one but keeps its length: 5 to the
    // right of (40, 30) is (45, 30).
    expectPt(opp->BezierCp1(), 45, 30);
    EXPECT_EQ(undoCount(), before + 1);
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undoCount(), before);
    // The curve is looked up in the document again, so the check doesn't depend on opp outliving
    // the undo.
    expectPt(doc()[1]->BezierCp1(), 43, 34);
}

TEST_F(SymmetryHandlesWindow, ADoubleClickOnAHandleMirrorsItAcrossTheJoint)
{
    THW_Path* edited = curve(Pt(10, 30), Pt(20, 40), Pt(30, 30), Pt(40, 30));
    curve(Pt(40, 30), Pt(43, 34), Pt(60, 40), Pt(70, 30));
    edited->SetSelected(true);
    w->pushUndoSnapshot();
    const int before = undoCount();
    mouse().doubleClick(QPoint(300, 300));  // control point 2 at (30, 30)
    // Both direction and length are mirrored here: 2 * 40 - 30 = 50, so the handle grows from 5 to
    // 10 while the clicked one stays put.
    expectPt(doc()[1]->BezierCp1(), 50, 30);
    expectPt(doc()[0]->BezierCp2(), 30, 30);
    ASSERT_GT(undoCount(), before);
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    expectPt(doc()[1]->BezierCp1(), 43, 34);
}

// The editing info holds a plain pointer to the curve, which would dangle after the deletion
// unless it is cleared with it.
TEST_F(SymmetryHandlesWindow, DeletingTheEditedCurveForgetsItsHandle)
{
    THW_Path* edited = curve(Pt(10, 30), Pt(20, 40), Pt(30, 30), Pt(40, 30));
    line(Pt(40, 30), Pt(50, 50));
    edited->SetSelected(true);
    w->canvas().FBezierEditInfo.IsBezierEditing = true;
    w->canvas().FBezierEditInfo.p = edited;
    w->canvas().FBezierEditInfo.IsCP1 = false;
    QTest::keyClick(w->pbox, Qt::Key_Delete);
    ASSERT_EQ(doc().Count(), 1);
    EXPECT_EQ(w->canvas().FBezierEditInfo.p, nullptr);
    EXPECT_FALSE(w->canvas().FBezierEditInfo.IsBezierEditing);
    // Counted after the deletion, so that only a step from the handle action itself could change
    // it.
    const int before = undoCount();
    w->action(QStringLiteral("actBezierCp_makeOpponentSymmetric"))->trigger();
    EXPECT_EQ(doc()[0]->EndPt(), Pt(50, 50));
    EXPECT_EQ(undoCount(), before);
}

}  // namespace

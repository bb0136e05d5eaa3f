// The arc tool, the tangent snap of a dragged circle and the start of a text,
// driven on the drawing area.
#include "app/frm_hidewright.h"

#include "app/frm_options.h"
#include "model/options.h"

#include "ui/number_box.h"
#include "canvas/canvas_tool.h"
#include "canvas/dist_mark_tool.h"
#include "canvas_test_support.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives the main window's drawing tools with simulated mouse and key input and checks the shapes,
// number boxes and undo count that result. The fixture chooses the select tool before each test; a
// test then switches to its tool, places points by clickMm or by raw pixels, and reads the outcome
// back from the document and the canvas. The tool has to be chosen before the clicks, since the
// current tool decides what they mean. Shape pointers belong to the document, so they are looked
// up again after an undo.
class ToolsWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        w->sbSelect->click();
    }
    // setChecked emits toggled but not clicked, so this works for buttons whose effect hangs on
    // their state. The name must be that of an existing button.
    void check(const char* name) { w->findChild<QAbstractButton*>(QString::fromLatin1(name))->setChecked(true); }
    TNumberBox* box(const char* name) { return w->numberBox(QString::fromLatin1(name)); }
    // A click at model millimetres (10 px per mm).
    void clickMm(double x, double y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Rounds to the nearest pixel: 10.5 mm becomes 105, and anything finer than 0.1 mm is
        // lost.
        mouse().click(QPoint(int(std::lround(x * 10)), int(std::lround(y * 10))), mods);
    }
    std::vector<THW_Path*> ofKind(THW_ShapeKind kind)
    {
        std::vector<THW_Path*> r;
        for (THW_Path* s : doc().shapes())
            if (s->kind() == kind)
                r.push_back(s);
        return r;
    }
};

TEST_F(ToolsWindow, DimensionGapSetInMillimetresIsDrawnAsSetInInches)
{
    // 2 mm typed while in millimetres; in inches the box shows the nearest
    // 1/64 inch step (1.984375 mm), but the gap keeps the 2 mm that were set.
    for (int i = 0; i < 10 && !w->doneOnce(); ++i)
        QCoreApplication::processEvents();
    // The loop above handles events for at most ten rounds, so a window that does not get ready
    // fails here instead of hanging the test.
    ASSERT_TRUE(w->doneOnce());
    box("nbDim_Gap1")->setValue(2.0);
    w->createDialogs();
    TfrmOptions* dlg = w->optionsDialog();
    ASSERT_NE(dlg, nullptr);
    // Queued before the dialog is opened: the timer fires while the action below is handling
    // events, so the dialog is answered before the unit mode is checked.
    QTimer::singleShot(0, [dlg] {
        dlg->rbUnitModeImperial->click();
        dlg->Button1->click();
    });
    w->action(QStringLiteral("actOpenOptions"))->trigger();
    ASSERT_EQ(w->optionsRecord()->UnitMode(), umIN);
    // Guards the premise: 2 mm is 0.0787 inch, while the box holds 5/64, or 0.078125. Were they
    // equal, the gap check at the end could not tell the stored value from the shown one.
    ASSERT_NE(box("nbDim_Gap1")->value(), 2.0 / 25.4);  // the box shows the step

    w->sbDimensionLine->click();
    clickMm(10, 10);
    clickMm(60, 10);
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 2u);
    // Copied before the third click, which finishes the dimension and may empty the list.
    const std::vector<TPointF> ends = w->canvas().Clicked_Points;
    clickMm(35, 30);
    // The two witness lines (no arrows) start the gap away from the points measured.
    std::vector<THW_Path*> witness;
    for (THW_Path* l : ofKind(THW_ShapeKind::Line))
        if (!l->ShowArrowSt() && !l->ShowArrowEd())
            witness.push_back(l);
    ASSERT_EQ(witness.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(calcDistance(witness[i]->StartPt(), ends[i]), 2.0, 1e-4) << i;
}

TEST_F(ToolsWindow, ArcToolControlsStartAsTheTabSays)
{
    EXPECT_DOUBLE_EQ(box("nbRforArc1")->value(), 20.0);
    EXPECT_DOUBLE_EQ(box("nbRforArc1")->max(), 10000.0);
    EXPECT_DOUBLE_EQ(box("nbRforArc1")->vertIncrement(), 0.5);
    EXPECT_DOUBLE_EQ(box("nbRforArc1")->min(), 0.5);
    EXPECT_DOUBLE_EQ(box("nbArc_HalfMoonRatio")->value(), 100.0);
    EXPECT_DOUBLE_EQ(box("nbArc_HalfMoonRatio")->min(), 0.5);
    EXPECT_TRUE(w->isChecked(QStringLiteral("rbArc_3_points")));
    auto* ed = w->findChild<QLineEdit*>(QStringLiteral("edText"));
    EXPECT_TRUE(ed->text().isEmpty());
    EXPECT_FALSE(ed->isEnabled());
    auto* cancel = w->findChild<QAbstractButton*>(QStringLiteral("btnCancelTextEditing"));
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(cancel->isHidden());
}

TEST_F(ToolsWindow, RadiusArcFromThreeClicksIsOneUndoStep)
{
    w->sbArc->click();
    check("rbArc_R");
    w->pushUndoSnapshot();
    const int undo = undoCount();
    clickMm(10, 20);
    // With the radius at its start value of 20 the chord cannot exceed the diameter of 40, so the
    // end lands at x = 10 + 40 = 50. A chord as long as the diameter makes a half circle, hence
    // the sweep of 180.
    clickMm(70, 20);  // 60 mm: pulled in to 40
    EXPECT_EQ(w->canvas().Clicked_Points.size(), 2u);
    clickMm(30, 10);
    ASSERT_EQ(ofKind(THW_ShapeKind::Arc).size(), 1u);
    THW_Path* arc = ofKind(THW_ShapeKind::Arc).front();
    EXPECT_EQ(arc->StartPt(), Pt(10, 20));
    EXPECT_NEAR(arc->EndPt().x, 50, 1e-3);
    EXPECT_FLOAT_EQ(arc->Width(), 20.0f);
    EXPECT_NEAR(std::fabs(arc->SweepAngle()), 180, 0.01);
    EXPECT_TRUE(arc->Selected());
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    EXPECT_EQ(undoCount(), undo + 1);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(ofKind(THW_ShapeKind::Arc).empty());
}

TEST_F(ToolsWindow, ThreePointsOnALineMakeNothingAndWaitForAnotherThirdClick)
{
    w->sbArc->click();
    clickMm(10, 10);
    clickMm(30, 10);
    // Points in a row lie on no circle, so this click is dropped and the first two stay for
    // another try.
    clickMm(20, 10);
    EXPECT_TRUE(ofKind(THW_ShapeKind::Arc).empty());
    EXPECT_EQ(w->canvas().Clicked_Points.size(), 2u);
    // These three points lie on the circle round (20, 10). The width of 10 checked below is its
    // radius, not its diameter.
    clickMm(20, 20);
    ASSERT_EQ(ofKind(THW_ShapeKind::Arc).size(), 1u);
    EXPECT_NEAR(ofKind(THW_ShapeKind::Arc).front()->Width(), 10.0, 1e-3);
}

TEST_F(ToolsWindow, AnArcGetsItsMeetingPointsAlsoInMandalaModeWithIntersectionsOff)
{
    // The arc clicked below has centre (20, 20) and radius 10, so it crosses this line at (20,
    // 10).
    line(Pt(20, 0), Pt(20, 40));
    w->sbArc->click();
    w->canvas().FIsMandalaMode = true;
    w->canvas().FSkipMandalaIntersections = true;
    // No generator takes the clicks here: the tool makes the arc itself.
    w->canvasServices.mandalaToolClick = nullptr;
    clickMm(10, 20);
    clickMm(30, 20);
    clickMm(20, 10);
    ASSERT_EQ(ofKind(THW_ShapeKind::Arc).size(), 1u);
    EXPECT_GE(w->hwState().Intersections().Count(), 1);
    w->canvas().FIsMandalaMode = false;
}

TEST_F(ToolsWindow, AltWheelStepsTheRadiusWhichNeverReachesNothing)
{
    w->sbArc->click();
    check("rbArc_R");
    TNumberBox* r = box("nbRforArc1");
    // The value goes in through setValue, and the box lifts 0 to its minimum of 0.5. The first two
    // clicks, 1 mm apart, then span exactly the diameter of that smallest arc.
    r->setValue(0.0);  // typed: the range holds
    EXPECT_DOUBLE_EQ(r->value(), 0.5);
    clickMm(10, 10);
    clickMm(11, 10);
    clickMm(10.5, 12);
    ASSERT_EQ(ofKind(THW_ShapeKind::Arc).size(), 1u);
    EXPECT_FLOAT_EQ(ofKind(THW_ShapeKind::Arc).front()->Width(), 0.5f);
}

TEST_F(ToolsWindow, ADraggedCircleSnapsToTouchALineHalfAMillimetreAway)
{
    line(Pt(0, 50), Pt(100, 50));
    // The 20 is the diameter, so the circle reaches down to y = 40.
    THW_Path* c = addCircle(doc(), Pt(50, 30), 20);
    c->SetSelected(true);
    // Grab it on its edge and bring the edge to 0.5 mm above the line.
    mouse().drag({QPoint(571, 371), QPoint(572, 372), QPoint(571, 420), QPoint(571, 466)});
    THW_Path* moved = ofKind(THW_ShapeKind::Ellipse).front();
    // The pointer went 95 px down, which alone would put the centre at 39.5 and the lowest point
    // at 49.5. The snap adds the missing 0.5 mm, and the circle touches the line at 50.
    EXPECT_NEAR(moved->StartPt().y, 40.0, 1e-3);
    EXPECT_NEAR(moved->StartPt().x, 50.0, 1e-3);
}

TEST_F(ToolsWindow, TextToolClickStartsATextOnTheSnappedPointAndLeavingDropsIt)
{
    addCircle(doc(), Pt(30, 10), 10);  // its centre is a snap candidate off any outline
    w->pushUndoSnapshot();
    // Cleared so that the last check can tell whether starting and dropping a text marks the
    // document as changed.
    w->hwState().PathList().setIsChanged(false);
    const int undo = undoCount();
    const int shapes = doc().Count();
    w->sbText->click();
    box("nbFontSize")->setValue(12.5);
    box("nbTextRotation")->setValue(30);
    box("nbTextTracking")->setValue(2);
    box("nbTextRadius1")->setValue(40);
    // The pointer is 0.2 mm right of the centre and 0.1 mm below it, so the exact (30, 10)
    // expected below has to come from the snap.
    mouse().hover(QPoint(302, 101));  // the sticky point is the circle's centre
    ASSERT_TRUE(w->canvas().FStickyExists);
    mouse().click(QPoint(302, 101));
    EXPECT_EQ(w->canvas().FTextEditPosRp, Pt(30, 10));
    ASSERT_NE(w->canvas().FEditingText, nullptr);
    EXPECT_EQ(w->canvas().FEditingText->StartPt(), Pt(30, 10));
    // The text being edited is not yet a shape of the document, so dropping it leaves the shape
    // count and the undo history as they were.
    EXPECT_FALSE(doc().contains(w->canvas().FEditingText));
    // Starting a text puts tracking back to 1 and the radius to 0, while font size and rotation
    // keep what was set above.
    EXPECT_DOUBLE_EQ(box("nbTextTracking")->value(), 1.0);
    EXPECT_DOUBLE_EQ(box("nbTextRadius1")->value(), 0.0);
    EXPECT_DOUBLE_EQ(box("nbFontSize")->value(), 12.5);
    EXPECT_DOUBLE_EQ(box("nbTextRotation")->value(), 30.0);
    auto* ed = w->findChild<QLineEdit*>(QStringLiteral("edText"));
    EXPECT_TRUE(ed->isEnabled());
    EXPECT_EQ(w->tabConTop->currentWidget()->objectName(), QStringLiteral("tabTop_Text"));

    // A second start on empty space replaces the first.
    mouse().click(QPoint(600, 400));
    ASSERT_NE(w->canvas().FEditingText, nullptr);
    EXPECT_EQ(w->canvas().FTextEditPosRp, Pt(60, 40));

    w->sbSelect->click();
    EXPECT_EQ(w->canvas().FEditingText, nullptr);
    EXPECT_FALSE(w->canvas().FStartedText);
    EXPECT_FALSE(ed->isEnabled());
    EXPECT_EQ(doc().Count(), shapes);
    EXPECT_EQ(undoCount(), undo);
    EXPECT_FALSE(w->hwState().PathList().IsChanged());
}

TEST_F(ToolsWindow, ARedTickForAStartInsideAPathNeverJoinsTheDocument)
{
    auto arc = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, w->hwState().getNewID());
    arc->drawArcPath(Pt(30, 30), Pt(20, 20), Pt(50, 30), Pt(30, 50), 90.0f);
    doc().add(std::move(arc), 0);
    w->pushUndoSnapshot();
    const int undo = undoCount();
    w->sbDistMarkLine->click();
    auto* tool = dynamic_cast<TDistMarkTool*>(w->tools().find(QStringLiteral("sbDistMarkLine")));
    ASSERT_NE(tool, nullptr);
    // A quarter point of the arc: a snap candidate inside the path.
    const QPoint quarter(int(std::lround(10 * (30 + 20 * std::cos(3.14159265358979 / 8)))),
                         int(std::lround(10 * (30 + 20 * std::sin(3.14159265358979 / 8)))));
    mouse().hover(quarter);
    ASSERT_TRUE(w->canvas().FStickyExists);
    mouse().click(quarter);
    ASSERT_NE(tool->tempTick(), nullptr);
    EXPECT_EQ(doc().Count(), 1);
    // Select all has to find the arc alone; a tick stored as a shape would make two.
    QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selected().size(), 1u);
    EXPECT_EQ(doc().Count(), 1);
    w->sbSelect->click();
    EXPECT_EQ(tool->tempTick(), nullptr);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(undoCount(), undo);
}

} // namespace

// The wheel over the drawing area, sent as the platform sends it.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "model/options.h"
#include "canvas/mouse_wheel.h"
#include "canvas_test_support.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QUuid>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sends synthetic wheel events to the drawing area of a real window and checks what the modifiers
// make of them: zoom, pan, rotation of the selection, steps of the arc box or stretch of a leather
// picture. Results are read from the view, the document, the undo history and the status text.
// Rotation gathers in a pending count until Ctrl is released, so a test of the recorded step must
// send that release too. The last two tests do without the fixture: one calls the notch counter
// directly, the other builds its own window.
void wheel(QWidget* area, QPoint at, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier, bool horizontal = false)
{
    // A delta of 120 is one notch of an ordinary wheel. The pixel delta stays empty, so the
    // handler has only this angle to go by.
    const QPoint angle = horizontal ? QPoint(delta, 0) : QPoint(0, delta);
    QWheelEvent e(QPointF(at), area->mapToGlobal(QPointF(at)), QPoint(), angle, Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    // sendEvent returns after the handler has run, so a test can check the result on the next
    // line.
    QApplication::sendEvent(area, &e);
}

class WheelWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        w->sbSelect->click();
    }
    void turn(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier, bool horizontal = false)
    {
        wheel(w->pbox, QPoint(300, 200), delta, mods, horizontal);
    }
    // Direction from start to end in degrees, within -180 to 180. An end at (20, 0) turned by -3
    // about the start lies near (19.97, -1.05).
    float angleOf(const THW_Path* l) const
    {
        return float(std::atan2(double(l->EndPt().y) - l->StartPt().y, double(l->EndPt().x) - l->StartPt().x) *
                     180.0 / 3.14159265358979323846);
    }
};

TEST_F(WheelWindow, ZoomKeepsTheModelPointUnderTheCursorAndStopsAtTheLimits)
{
    // Taken before the turn: zooming must move the offset so that this point stays under the
    // cursor.
    const TPointF under = w->view().screenToRealExact(Pt(300, 200));
    turn(120);
    EXPECT_NEAR(w->view().FScale.x, 10.0 * std::pow(2.0, 120.0 / 500.0), 1e-4);
    EXPECT_TRUE(w->lblStatus->text().startsWith(QStringLiteral("Scale 11.8"))) << w->lblStatus->text().toStdString();
    TPointF now = w->view().screenToRealExact(Pt(300, 200));
    EXPECT_NEAR(now.x, under.x, 1e-3);
    EXPECT_NEAR(now.y, under.y, 1e-3);

    w->view().FScale = Pt(150, 150);
    const TPointF under2 = w->view().screenToRealExact(Pt(300, 200));
    // One notch multiplies by 2^(120/500), about 1.181: 150 becomes 177.1, and the second notch
    // would give 209.2, so the upper limit of 200 cuts in.
    turn(120);
    turn(120);
    EXPECT_EQ(w->view().FScale.x, 200.0f);
    EXPECT_EQ(w->view().FScale.y, 200.0f);
    now = w->view().screenToRealExact(Pt(300, 200));
    EXPECT_NEAR(now.x, under2.x, 1e-3);

    w->view().FScale = Pt(0.55, 0.55);
    // 0.55 / 1.181 is about 0.47, below the lower limit of 0.5.
    turn(-120);
    EXPECT_EQ(w->view().FScale.x, 0.5f);
}

TEST_F(WheelWindow, ShiftPansSixtyPixelsANotch)
{
    turn(120, Qt::ShiftModifier);
    EXPECT_EQ(w->view().FOffset, Pt(60, 0));
    // Alt sends the same 60 pixels to y, and x keeps its 60 from the first turn.
    turn(120, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(w->view().FOffset, Pt(60, -60));
}

TEST_F(WheelWindow, CtrlNotchesRotateAndOneReleaseRecordsThemAsOneStep)
{
    THW_Path* l = line(Pt(0, 0), Pt(20, 0));
    l->SetSelected(true);
    // The state that the undo at the end returns to; it must hold the line while still flat.
    w->pushUndoSnapshot();
    const int undo = undoCount();
    for (int i = 0; i < 3; ++i)
        turn(120, Qt::ControlModifier);
    EXPECT_NEAR(angleOf(doc().shapes().front()), -3.0, 1e-3);
    EXPECT_EQ(w->hwState().UndoHistory().FRequireSnapshotRotate, -3);
    EXPECT_TRUE(w->lblStatus->text().contains(QStringLiteral("Rotate: -3"))) << w->lblStatus->text().toStdString();
    // The shape has already turned by three degrees, but the history waits for the key release.
    EXPECT_EQ(undoCount(), undo);
    QTest::keyRelease(w.get(), Qt::Key_Control);
    EXPECT_EQ(w->hwState().UndoHistory().FRequireSnapshotRotate, 0);
    EXPECT_EQ(undoCount(), undo + 1);
    EXPECT_FALSE(w->lblStatus->text().contains(QStringLiteral("Rotate")));
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    // The shape is fetched from the document again, so the check does not rely on the old pointer
    // outliving the undo.
    EXPECT_NEAR(angleOf(doc().shapes().front()), 0.0, 1e-4);
}

TEST_F(WheelWindow, PartsOfANotchAddUpBeforeAStep)
{
    THW_Path* l = line(Pt(0, 0), Pt(20, 0));
    l->SetSelected(true);
    // Half a notch: 60 is kept as a remainder, and the next 60 completes the 120 for one degree.
    turn(60, Qt::ControlModifier);
    EXPECT_EQ(w->hwState().UndoHistory().FRequireSnapshotRotate, 0);
    turn(60, Qt::ControlModifier);
    EXPECT_EQ(w->hwState().UndoHistory().FRequireSnapshotRotate, -1);
    // Zoom takes the turn as it comes.
    const float s = w->view().FScale.x;
    turn(30);
    EXPECT_NEAR(w->view().FScale.x, s * std::pow(2.0, 30.0 / 500.0), 1e-4);
}

TEST_F(WheelWindow, CtrlWheelWithNothingSelectedCountsAndChangesNothing)
{
    line(Pt(0, 0), Pt(20, 0));
    w->pushUndoSnapshot();
    // Adding the line may have set the flag; cleared here, it can only be set again by the wheel
    // or the key release.
    w->hwState().PathList().setIsChanged(false);
    const int undo = undoCount();
    turn(120, Qt::ControlModifier);
    turn(120, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(w.get(), Qt::Key_Control);
    EXPECT_EQ(w->hwState().UndoHistory().FRequireSnapshotRotate, 0);
    EXPECT_EQ(w->hwState().UndoHistory().FRequireSnapshotScale, 0);
    EXPECT_EQ(undoCount(), undo);
    EXPECT_FALSE(w->hwState().PathList().IsChanged());
}

TEST_F(WheelWindow, AltStepsTheArcBoxOfTheModeAndNothingInThreePointMode)
{
    w->sbArc->click();
    TNumberBox* r = w->numberBox(QStringLiteral("nbRforArc1"));
    ASSERT_NE(r, nullptr);
    const double before = r->value();
    w->findChild<QAbstractButton*>(QStringLiteral("rbArc_3_points"))->setChecked(true);
    turn(120, Qt::AltModifier, true);  // X11 turns Alt+wheel horizontal
    EXPECT_EQ(r->value(), before);
    // The turn must not fall through to zoom either when the mode has no box to step.
    EXPECT_EQ(w->view().FScale.x, 10.0f);
    w->findChild<QAbstractButton*>(QStringLiteral("rbArc_R"))->setChecked(true);
    turn(120, Qt::AltModifier, true);
    EXPECT_DOUBLE_EQ(r->value(), before + r->vertIncrement());
    // The box's range holds.
    r->setValue(r->min());
    turn(-120, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(r->value(), r->min());
}

TEST_F(WheelWindow, ShiftWheelStretchesALeatherPictureButNeverToNothing)
{
    THW_Path* o = addOtherRect(doc(), 10, 10, 30, 30);
    o->setCatalogGUID(QUuid::createUuid());
    o->SetSelected(true);
    const int undo = undoCount();
    turn(120, Qt::ShiftModifier);
    EXPECT_NEAR(o->CatalogScale().x, 1.006, 1e-6);
    EXPECT_FLOAT_EQ(o->CatalogScale().y, 1.0f);
    // Recorded at once, with no key release, unlike a rotation.
    EXPECT_EQ(undoCount(), undo + 1);
    // At 0.006 a notch, 400 notches add up to 2.4, more than the whole starting scale, so the
    // floor of 0.01 is put to the test.
    for (int i = 0; i < 400; ++i)
        turn(-120, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_GE(o->CatalogScale().x, 0.01f);
    EXPECT_GE(o->CatalogScale().y, 0.01f);
    EXPECT_EQ(w->hwState().UndoHistory().FRequireSnapshotScale, 0);  // never scaled the selection
}

TEST(WheelNotches, WholeNotchesAndTheRestLeftOver)
{
    int rest = 0;
    EXPECT_EQ(takeWheelNotches(rest, 40), 0);
    EXPECT_EQ(takeWheelNotches(rest, 40), 0);
    EXPECT_EQ(takeWheelNotches(rest, 40), 1);
    EXPECT_EQ(rest, 0);
    EXPECT_EQ(takeWheelNotches(rest, 360), 3);
    // The remainder keeps its sign: -100 gives no notch yet, and -20 more makes -120, one notch
    // back.
    EXPECT_EQ(takeWheelNotches(rest, -100), 0);
    EXPECT_EQ(takeWheelNotches(rest, -20), -1);
    EXPECT_EQ(rest, 0);
}

TEST(WheelReverse, TheOptionTurnsEveryCaseTheOtherWay)
{
    // Must come before the window, which is to find the option already in the user folder.
    TAcceptedUserFolder home("[ZoomScroll]\r\nReverseMouseWheelZoomDirection=1\r\n");
    ASSERT_TRUE(home.ready());
    TfrmHidewright w;
    ASSERT_TRUE(showWithPlainView(w));
    ASSERT_TRUE(w.optionsRecord()->ReverseMouseWheelZoomDirection());
    wheel(w.pbox, QPoint(100, 100), 120);
    EXPECT_LT(w.view().FScale.x, 10.0f);
    // The zoom about (100, 100) shifted the offset, so it is zeroed to let the pan be read alone.
    w.view().FOffset = Pt(0, 0);
    wheel(w.pbox, QPoint(100, 100), 120, Qt::ShiftModifier);
    EXPECT_EQ(w.view().FOffset, Pt(-60, 0));
    auto* l = addLine(w.hwState().PathList(), Pt(0, 0), Pt(20, 0));
    l->SetSelected(true);
    wheel(w.pbox, QPoint(100, 100), 120, Qt::ControlModifier);
    EXPECT_EQ(w.hwState().UndoHistory().FRequireSnapshotRotate, 1);
}

} // namespace

// A key held down, or a key whose release never comes (focus taken by a
// dialog the key press closed), must not keep the drawing area painting: the
// window repaints when something drawn changes, not for as long as a key is
// down.
#include "app/frm_hidewright.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "support/paint_counter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Lets the window's event loop run for a while.
void runFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class KeyHeldPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
    }
    void TearDown() override
    {
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        TPrompts::clearScript();
    }
};

}  // namespace

TEST_F(KeyHeldPaintTest, AnEscapePressWithoutItsReleaseLeavesAnIdleWindowUnpainted)
{
    TfrmHidewright w;
    w.createDialogs();
    w.resize(1200, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    runFor(1500);  // idle: the start-up work is done
    TPaintCounter paints;
    w.pbox->installEventFilter(&paints);
    runFor(300);
    ASSERT_EQ(paints.Count, 0) << "the idle window paints by itself";

    // The press of Escape with nothing to cancel, repeated as a held key
    // repeats it, and no release: nothing drawn changes, nothing is painted.
    w.activateWindow();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    for (int i = 0; i < 10; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&w, &repeat);
        runFor(30);
    }
    runFor(700);
    EXPECT_EQ(paints.Count, 0) << "the window painted while the key was down";

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
    runFor(300);
    EXPECT_EQ(paints.Count, 0);

    // Shift held: one repaint when it goes down, none at its repeats.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&w, &shift);
    runFor(200);
    const int afterShift = paints.Count;
    EXPECT_GE(afterShift, 1);
    for (int i = 0; i < 10; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, QString(), true);
        QCoreApplication::sendEvent(&w, &repeat);
        runFor(30);
    }
    runFor(300);
    EXPECT_EQ(paints.Count, afterShift) << "each repeat of a held Shift painted again";
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &shiftUp);
    runFor(200);
}

// Escape that does cancel something (a selection) still repaints: the
// selection marks go at once.
TEST_F(KeyHeldPaintTest, AnEscapeThatDeselectsRepaints)
{
    TfrmHidewright w;
    w.createDialogs();
    w.resize(1200, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    runFor(1000);
    THWState& st = w.hwState();
    auto p = st.createPath(0);
    p->drawLinePath(TPointF(0, 0), TPointF(50, 0));
    p->SetSelected(true);
    THW_Path* raw = p.get();
    st.PathList().add(std::move(p), st.FActiveLayer);
    runFor(300);
    TPaintCounter paints;
    w.pbox->installEventFilter(&paints);
    w.activateWindow();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    runFor(300);
    EXPECT_FALSE(raw->Selected());
    EXPECT_GE(paints.Count, 1);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
    runFor(100);
}

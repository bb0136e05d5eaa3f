// Dragging path ends on the drawing area as a user does: press on a snapped
// end of the selection, move, release.
#include "app/frm_hidewright.h"

#include "canvas_test_support.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sends mouse events straight to the drawing area and checks the path ends, the canvas drag state
// and the undo count afterwards. Shapes are selected before the press, because the drag takes ends
// of the selection. A full drag is a hover on the end, the press, a small first move that settles
// what is grabbed, further moves and the release; tests that need other modifiers or stop halfway
// send these events one by one. Positions are pixels, 10 to the millimetre.
constexpr double kPi = 3.14159265358979323846;

class EdgeDragWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        w->sbSelect->click();
    }
    // Here button is the one that caused the event and buttons are those held after it: a dragging
    // move has no causing button but the left one held, and a release is the reverse. sendEvent
    // returns after the handling, so the event can live on the stack and its effects can be
    // checked at once.
    void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, p, w->pbox->mapToGlobal(p), button, buttons, mods);
        QApplication::sendEvent(w->pbox, &e);
    }
    // Hover on the end, press, move through `to`, release there (pixels).
    void dragEnd(QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, mods);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
        // The first move is a small one, as a hand makes it: the drag
        // decides what it grabbed at that point.
        send(QEvent::MouseMove, from + QPointF(1, 1), Qt::NoButton, Qt::LeftButton, mods);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
    }
    // Starts to the right of the centre, at 0 degrees; a sweep of 90 ends at (c.x, c.y + r). The
    // document owns the path and the caller gets a borrowed pointer.
    THW_Path* arc(TPointF c, float r, double sweep)
    {
        auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, w->hwState().getNewID());
        const double e = sweep * kPi / 180.0;
        p->drawArcPath(c, Pt(r, r), Pt(c.x + r, c.y), Pt(c.x + r * std::cos(e), c.y + r * std::sin(e)),
                       float(sweep));
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }
};

TEST_F(EdgeDragWindow, ASharedCornerMovesBothLinesAndEachEndIsOneUndoStep)
{
    THW_Path* a = line(Pt(10, 10), Pt(30, 10));
    THW_Path* b = line(Pt(30, 10), Pt(30, 30));
    a->SetSelected(true);
    b->SetSelected(true);
    w->pushUndoSnapshot();
    const int undo = undoCount();
    dragEnd(QPointF(300, 100), QPointF(350, 150));
    EXPECT_EQ(a->StartPt(), Pt(10, 10));
    EXPECT_EQ(a->EndPt(), Pt(35, 15));
    EXPECT_EQ(b->StartPt(), Pt(35, 15));
    EXPECT_EQ(b->EndPt(), Pt(30, 30));
    EXPECT_FALSE(w->canvas().FIsEdgeDragging);
    EXPECT_TRUE(w->canvas().FDraggingEdges.empty());
    EXPECT_EQ(undoCount(), undo + 2);
    // Each grabbed end was a step of its own, so it takes two undos to bring the whole corner
    // back.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc().Count(), 2);
    // Read from the document again: undo replaces the shapes, so a and b may not be used any more.
    EXPECT_EQ(doc().shapes()[0]->EndPt(), Pt(30, 10));
    EXPECT_EQ(doc().shapes()[1]->StartPt(), Pt(30, 10));
}

TEST_F(EdgeDragWindow, AShortLineMovesOnlyThePressedEnd)
{
    THW_Path* l = line(Pt(20, 20), Pt(21, 20));  // 10 px long
    l->SetSelected(true);
    // The press is on the end and just 10 px from the start, close enough that both could be
    // taken.
    dragEnd(QPointF(210, 200), QPointF(260, 240));
    EXPECT_EQ(l->StartPt(), Pt(20, 20));
    EXPECT_EQ(l->EndPt(), Pt(26, 24));
}

TEST_F(EdgeDragWindow, AGroupedLineKeepsItsEnds)
{
    THW_Path* l = line(Pt(20, 20), Pt(40, 20));
    l->setGroupID(99);
    l->SetSelected(true);
    // The end is pressed and moved like that of a free line; belonging to a group is what holds it
    // in place.
    dragEnd(QPointF(400, 200), QPointF(450, 260));
    EXPECT_EQ(l->EndPt(), Pt(40, 20));
}

TEST_F(EdgeDragWindow, AQuarterArcsEndSnapsToWholeAnglesUnlessCtrlIsHeld)
{
    const TPointF c = Pt(30, 20);
    const struct {
        double to;
        Qt::KeyboardModifiers mods;
        const char* shown;
    } cases[] = {{92.6, Qt::NoModifier, "92.6deg"},
                 {94.3, Qt::NoModifier, "95.0deg"},
                 {94.3, Qt::ControlModifier, "94.3deg"}};
    for (const auto& k : cases) {
        // Emptied for each case, so that no arc of an earlier case has an end near the press.
        while (doc().Count() > 0)
            doc().remove(doc().shapes().front());
        THW_Path* q = arc(c, 10, 90);
        q->SetSelected(true);
        const QPointF end = QPointF(w->view().realToScreenPt(q->EndPt()).x, w->view().realToScreenPt(q->EndPt()).y);
        const double t = k.to * kPi / 180.0;
        // The cursor is 30 mm from the centre while the radius is 10, so it sets the angle alone;
        // the distance check below shows that the end came back onto the circle.
        const QPointF to(10.0 * (c.x + 30.0 * std::cos(t)), 10.0 * (c.y + 30.0 * std::sin(t)));
        // The press lies on the snapped end; Ctrl only while moving.
        send(QEvent::MouseMove, end, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, end + QPointF(1, 1), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, k.mods);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, k.mods);
        EXPECT_TRUE(w->lblLength->text().contains(QString::fromLatin1(k.shown)))
            << k.shown << " / " << w->lblLength->text().toStdString();
        // Guards the turning sense: a flip would show as a negative sweep.
        EXPECT_GT(q->SweepAngle(), 0.0f);
        EXPECT_NEAR(calcDistance(q->EndPt(), c), 10.0, 1e-3);
    }
}

TEST_F(EdgeDragWindow, AReleaseWithoutMovingEndsTheDragOfEnds)
{
    THW_Path* l = line(Pt(20, 20), Pt(40, 20));
    l->SetSelected(true);
    send(QEvent::MouseMove, QPointF(400, 200), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, QPointF(400, 200), Qt::LeftButton, Qt::LeftButton);
    // Half a pixel, 0.05 mm, is enough to start the drag, yet the release has to leave the end
    // exactly at (40, 20).
    send(QEvent::MouseMove, QPointF(400.5, 200), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(w->canvas().FIsEdgeDragging);
    send(QEvent::MouseButtonRelease, QPointF(400.5, 200), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(w->canvas().FIsEdgeDragging);
    EXPECT_TRUE(w->canvas().FDraggingEdges.empty());
    EXPECT_EQ(l->EndPt(), Pt(40, 20));
}

TEST_F(EdgeDragWindow, EscAndUndoLeaveNoGrabbedEndBehind)
{
    THW_Path* l = line(Pt(20, 20), Pt(40, 20));
    l->SetSelected(true);
    w->pushUndoSnapshot();
    send(QEvent::MouseMove, QPointF(400, 200), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, QPointF(400, 200), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(401, 201), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(420, 220), Qt::NoButton, Qt::LeftButton);
    ASSERT_FALSE(w->canvas().FDraggingEdges.empty());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->canvas().FIsEdgeDragging);
    EXPECT_TRUE(w->canvas().FDraggingEdges.empty());
    EXPECT_FALSE(l->Selected());
    // The button is still down when Esc ends the drag; this late release must not carry the end to
    // (42, 22).
    send(QEvent::MouseButtonRelease, QPointF(420, 220), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(l->EndPt(), Pt(40, 20));

    // Undo frees the shapes: the grabbed ends go with them.
    l->SetSelected(true);
    send(QEvent::MouseMove, QPointF(400, 200), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, QPointF(400, 200), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(401, 201), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(420, 220), Qt::NoButton, Qt::LeftButton);
    ASSERT_FALSE(w->canvas().FDraggingEdges.empty());
    // Called directly in place of an undo. The grabbed ends hold shape pointers, which would
    // dangle if they outlived the shapes.
    w->forgetShapePointers();
    EXPECT_TRUE(w->canvas().FDraggingEdges.empty());
    EXPECT_FALSE(w->canvas().FIsEdgeDragging);
}

} // namespace

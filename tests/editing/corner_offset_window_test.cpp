// Corner rounding, "extend or trim", the offset tool and the boundary frame on
// the real window: each driven by clicks, keys or its action, each one undo
// step that Ctrl+Z takes back, and an offset preview that only draws.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "canvas/canvas_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using CornerOffsetWindow = TWindowTest;

// Counts the paint events of a widget.
struct TPaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only paints are counted, and returning false lets each event go on to the widget; true
        // would swallow the paint being counted.
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The radius comes from nbR and the lines from two canvas clicks, at ten pixels to one document
// unit.
TEST_F(CornerOffsetWindow, TheCornerToolRoundsTwoClickedLinesInOneStep)
{
    TNumberBox* r = w->numberBox(QStringLiteral("nbR"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->value(), 5.0);
    EXPECT_EQ(r->max(), 1000.0);
    r->setValue(2.0);
    line(Pt(10, 10), Pt(40, 10));
    line(Pt(10, 10), Pt(10, 40));
    rebuildIntersections(doc(), w->hwState().Intersections());
    // The snapshot is taken with both lines in place, so that this is the state Ctrl+Z leads back
    // to.
    w->pushUndoSnapshot();
    const int before = undoCount();
    w->sbMentori->click();

    // The first click only chooses a line, so neither the shapes nor the undo count may change;
    // the second completes the pair and does all the work.
    mouse().click(QPoint(250, 100));  // (25, 10)
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_EQ(undoCount(), before);
    mouse().click(QPoint(100, 250));  // (10, 25)
    ASSERT_EQ(doc().Count(), 3);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(doc()[2]->kind(), THW_ShapeKind::Arc);
    // In a right angle the arc touches each line one radius from the corner, so the start moves
    // from 10 to 10 + 2 = 12.
    EXPECT_NEAR(doc()[0]->StartPt().x, 12, 1e-3);

    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc().Count(), 2);
    EXPECT_EQ(doc()[0]->StartPt(), Pt(10, 10));
}

TEST_F(CornerOffsetWindow, KeyZExtendsTwoSelectedLinesToTheirCrossing)
{
    THW_Path* a = line(Pt(5, 10), Pt(20, 10));
    THW_Path* b = line(Pt(30, 15), Pt(30, 40));
    rebuildIntersections(doc(), w->hwState().Intersections());
    w->pushUndoSnapshot();
    const int before = undoCount();
    w->sbSelect->click();
    a->setSelected(true);
    b->setSelected(true);
    w->refreshSelectionInfo();
    auto* act = w->findChild<QAction*>(QStringLiteral("actExtendOrTrimLines"));
    ASSERT_NE(act, nullptr);
    EXPECT_TRUE(act->isEnabled());

    // Z alone runs the command, while Ctrl+Z undoes. Line a lies on y = 10 and b on x = 30, so a
    // grows at its end and b at its start to meet at (30, 10).
    QTest::keyClick(w->pbox, Qt::Key_Z);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(a->EndPt(), Pt(30, 10));
    EXPECT_EQ(b->StartPt(), Pt(30, 10));

    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    // The lines are read from the document again instead of through a and b, so the check does not
    // rely on undo keeping the same objects.
    ASSERT_EQ(doc().Count(), 2);
    EXPECT_EQ(doc()[0]->EndPt(), Pt(20, 10));
    EXPECT_EQ(doc()[1]->StartPt(), Pt(30, 15));
}

TEST_F(CornerOffsetWindow, TheOffsetPreviewOnlyDrawsAndAClickCommitsOneStep)
{
    TNumberBox* dist = w->numberBox(QStringLiteral("nbOffsetDist1"));
    ASSERT_NE(dist, nullptr);
    EXPECT_EQ(dist->value(), 3.0);
    EXPECT_EQ(dist->max(), 1000.0);
    THW_Path* src = line(Pt(10, 20), Pt(40, 20));
    // An arc end 0.05 mm from a line end: the preview must not move it.
    auto arc = w->hwState().createPath(0);
    arc->drawArcPath(Pt(50, 30), Pt(5, 5), Pt(55, 30), Pt(50, 35), 90);
    THW_Path* arcPtr = arc.get();
    doc().add(std::move(arc), 0);
    line(Pt(55.05, 30), Pt(70, 30));
    rebuildIntersections(doc(), w->hwState().Intersections());
    w->pushUndoSnapshot();
    const int before = undoCount();
    w->sbOffset->click();
    src->setSelected(true);
    std::vector<std::unique_ptr<THW_Path>> copies;
    for (THW_Path* p : doc().shapes())
        copies.push_back(p->createCopy());

    TPaintCounter counter;
    w->pbox->installEventFilter(&counter);
    mouse().hover(QPoint(250, 300));
    w->pbox->repaint();
    // The mouse stays still: the events settle instead of painting on and on.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    // The upper limit catches a preview that asks for a new paint from within each paint; the
    // lower one proves that painting happened at all.
    EXPECT_LE(counter.paints, 5);
    EXPECT_GE(counter.paints, 1);
    ASSERT_EQ(doc().Count(), int(copies.size()));
    for (size_t i = 0; i < copies.size(); ++i)
        EXPECT_TRUE(doc()[int(i)]->sameFieldsAs(*copies[i], false)) << i;
    EXPECT_EQ(undoCount(), before);
    w->pbox->removeEventFilter(&counter);

    // A click on empty space below the line commits its copy (and snaps the arc end).
    mouse().click(QPoint(250, 300));
    ASSERT_EQ(doc().Count(), 4);
    EXPECT_EQ(undoCount(), before + 1);
    // The copy lies nbOffsetDist1 = 3 from its source, on the clicked side: 20 + 3 = 23.
    EXPECT_EQ(doc()[3]->StartPt(), Pt(10, 23));
    EXPECT_EQ(arcPtr->StartPt(), Pt(55.05, 30));

    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 3);
}

TEST_F(CornerOffsetWindow, DrawBoundaryFramesEverythingInOneStep)
{
    line(Pt(10, 10), Pt(40, 30));
    w->pushUndoSnapshot();
    const int before = undoCount();
    auto* act = w->findChild<QAction*>(QStringLiteral("actDrawBoundary"));
    ASSERT_NE(act, nullptr);
    EXPECT_TRUE(act->isEnabled());
    // The answer is queued before the trigger because the command asks for the margin while it
    // runs.
    TPrompts::queueText(QStringLiteral("2"));
    act->trigger();
    // Four sides join the one line, which spans (10, 10) to (40, 30). A margin of 2 widens that to
    // (8, 8) and (42, 32), and the first side runs along y = 8.
    ASSERT_EQ(doc().Count(), 5);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(doc()[1]->StartPt(), Pt(8, 8));
    EXPECT_EQ(doc()[1]->EndPt(), Pt(42, 8));
    EXPECT_EQ(doc()[1]->PalletIndex(), 37);

    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 1);

    // The offset tab's button runs the same command.
    auto* button = w->findChild<QAbstractButton*>(QStringLiteral("btnDrawOuterOffsetEdge"));
    ASSERT_NE(button, nullptr);
    TPrompts::queueText(QStringLiteral("1"));
    button->click();
    EXPECT_EQ(doc().Count(), 5);
}

} // namespace

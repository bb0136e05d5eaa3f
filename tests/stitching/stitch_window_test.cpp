// The stitch tool and the join and separate commands in a real window:
// clicks on the drawing area, keys, one undo step per finished stroke or
// command that Ctrl+Z takes back.
#include "app/frm_hidewright.h"

#include "canvas/canvas_test_support.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// Drives the stitch tool and the join, separate and arc commands through a real window and checks
// the document, the undo count and the labels afterwards. The fixture draws the outlines, picks
// the tool by clicking its button and turns document coordinates into pixels for the simulated
// mouse. A test takes its undo baseline only after the drawing and its snapshot are done, so that
// later differences count just the strokes or commands under test. Ctrl+Z then walks back through
// those steps in reverse.
class StitchWindow : public TWindowTest {
protected:
    std::vector<THW_Path*> holes()
    {
        std::vector<THW_Path*> out;
        for (THW_Path* s : doc().shapes())
            if (s->kind() == THW_ShapeKind::StitchHole)
                out.push_back(s);
        return out;
    }
    int count(THW_ShapeKind kind)
    {
        int n = 0;
        for (const THW_Path* s : doc().shapes())
            n += s->kind() == kind ? 1 : 0;
        return n;
    }
    // Draws four separate lines that share corner points, not one closed shape, so the document
    // gains four shapes. They are recorded as a single undo step, and the intersections are
    // rebuilt before the snapshot.
    void rectangle(double l, double t, double r, double b)
    {
        line(Pt(l, t), Pt(r, t));
        line(Pt(r, t), Pt(r, b));
        line(Pt(r, b), Pt(l, b));
        line(Pt(l, b), Pt(l, t));
        rebuildIntersections(doc(), w->hwState().Intersections());
        w->pushUndoSnapshot();
    }
    // An ASSERT in a void helper returns from the helper alone; the calling test carries on, so a
    // failure here may bring further failures after it.
    void chooseStitchTool()
    {
        auto* b = w->findChild<QAbstractButton*>(QStringLiteral("sbStitch"));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(w->canvas().FIsStitchTool);
    }
    void ctrlZ() { QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier); }
    QString label(const char* name) { return w->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // Ten pixels stand for one document unit: (14.2, 10.1) becomes pixel (142, 101). Rounding
    // keeps a product just under a whole number from being cut to the pixel before it.
    QPoint px(double x, double y) { return QPoint(int(std::lround(x * 10)), int(std::lround(y * 10))); }
};

TEST_F(StitchWindow, AClickOnAClosedOutlinePricksItAllRoundAsOneUndoStep)
{
    rectangle(10, 10, 50, 30);
    chooseStitchTool();
    const int before = undoCount();

    // The point is in the middle of the top side, away from the corners. The sides add up to 40 +
    // 20 + 40 + 20 = 120, and 120 / 4 gives 30 holes; a closed outline needs no extra hole at the
    // end.
    mouse().click(px(30, 10));

    // 120 mm round at the default 4 mm iron.
    EXPECT_EQ(holes().size(), 30u);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_TRUE(w->sbSelect->isChecked());
    EXPECT_FALSE(w->canvas().FIsStitchTool);
    EXPECT_EQ(label("lblNumOfStitches"), QStringLiteral("# of Pricked Holes:30  "));
    EXPECT_TRUE(label("lblLength").startsWith(QStringLiteral("Auto pitch: 4.00")));

    ctrlZ();
    EXPECT_TRUE(holes().empty());
    EXPECT_EQ(doc().Count(), 4);
}

TEST_F(StitchWindow, StrokesEndOnTheOfferedPointsAndEachIsOneUndoStep)
{
    line(Pt(10, 10), Pt(50, 10));
    w->pushUndoSnapshot();
    chooseStitchTool();
    // Yellow-green (the circle, anti-aliased on black) appears only with a run.
    auto greenYellow = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                // The limits scale with the green value, so dimmed edge pixels still count. With
                // green 200, red must be above 100 and blue below 66.
                n += (qGreen(c) > 120 && qRed(c) > qGreen(c) / 2 && qBlue(c) < qGreen(c) / 3) ? 1 : 0;
            }
        return n;
    };
    // Hovers at the same spot as the later check during the run, so the circle seen there can only
    // come from the run and not from the cursor's position.
    mouse().hover(px(14.2, 10.1));
    EXPECT_EQ(greenYellow(w->pbox->grab().toImage()), 0);
    const int before = undoCount();

    mouse().click(px(10, 10));  // a path end: the run starts
    EXPECT_EQ(w->canvas().FStitchingCount, 1);
    EXPECT_TRUE(holes().empty());
    EXPECT_EQ(undoCount(), before);

    // The cursor snaps onto the candidate one pitch on; the preview shows
    // the search circle.
    mouse().hover(px(14.2, 10.1));
    ASSERT_TRUE(w->canvas().FStickyExists);
    // The tolerance is zero: the sticky point must be exactly (14, 10), although the cursor is at
    // (14.2, 10.1).
    EXPECT_TRUE(isSamePoint(w->canvas().FStickyPoint, Pt(14, 10), 0.0f));
    EXPECT_GT(greenYellow(w->pbox->grab().toImage()), 20);

    mouse().click(px(14.2, 10.1));
    ASSERT_EQ(holes().size(), 2u);  // a one-blade iron: the origin and one pitch
    EXPECT_NEAR(holes()[0]->StoredCenter().x, 10.0, 0.01);
    EXPECT_NEAR(holes()[1]->StoredCenter().x, 14.0, 0.01);
    EXPECT_EQ(undoCount(), before + 1);

    // The run goes on from (14, 10), which already has its hole, so this stroke adds one hole
    // where the first added two.
    mouse().click(px(18, 10));
    EXPECT_EQ(holes().size(), 3u);
    EXPECT_EQ(undoCount(), before + 2);

    // Ctrl+Z takes back the last stroke only and ends the run.
    ctrlZ();
    EXPECT_EQ(holes().size(), 2u);
    EXPECT_EQ(w->canvas().FStitchingCount, 0);
    // The first stroke pricked the origin and the next hole in one step, so one undo removes both.
    ctrlZ();
    EXPECT_TRUE(holes().empty());
}

TEST_F(StitchWindow, EscEndsTheRunAndTheNextClickStartsAfresh)
{
    line(Pt(10, 10), Pt(50, 10));
    w->pushUndoSnapshot();
    chooseStitchTool();
    const int before = undoCount();
    mouse().click(px(10, 10));
    ASSERT_EQ(w->canvas().FStitchingCount, 1);
    // Makes sure there are candidates to clear; otherwise the zero expected after Esc would prove
    // nothing.
    ASSERT_GT(w->hwState().StitchIntersections().Count(), 0);

    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_EQ(w->canvas().FStitchingCount, 0);
    EXPECT_EQ(w->hwState().StitchIntersections().Count(), 0);
    // Esc ends the run but leaves the tool chosen, so the next click still goes to the stitch
    // tool.
    EXPECT_TRUE(w->canvas().FIsStitchTool);

    // A click one pitch on is no stroke of the ended run: nothing is pricked.
    mouse().click(px(14, 10));
    EXPECT_TRUE(holes().empty());
    EXPECT_EQ(undoCount(), before);
}

TEST_F(StitchWindow, AClickOnARouteVertexPricksTheRouteAndEndsTheRun)
{
    line(Pt(10, 10), Pt(30, 10));
    line(Pt(30, 10), Pt(30, 30));
    w->pushUndoSnapshot();
    chooseStitchTool();
    const int before = undoCount();

    mouse().click(px(10, 10));
    // The far end is ten pitches from the start by way of the corner: 20 / 4 = 5 pitches on each
    // line, which puts a hole right on the corner.
    mouse().click(px(30, 30));
    // 40 mm at 4 mm: eleven holes, the corner among them.
    EXPECT_EQ(holes().size(), 11u);
    EXPECT_EQ(w->canvas().FStitchingCount, 0);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(label("lblNumOfStitches"), QStringLiteral("# of Pricked Holes:11  "));
    ctrlZ();
    EXPECT_TRUE(holes().empty());
}

TEST_F(StitchWindow, F9F10AndF8ThroughTheirKeys)
{
    rectangle(10, 10, 50, 30);
    QAction* f9 = w->action(QStringLiteral("actConvertToPath"));
    QAction* f10 = w->action(QStringLiteral("actConvertACopyToPath"));
    QAction* f8 = w->action(QStringLiteral("actSeparateTemplateIntoShapes"));
    ASSERT_TRUE(f9 && f10 && f8);
    EXPECT_EQ(f9->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(f10->shortcut(), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(f8->shortcut(), QKeySequence(Qt::Key_F8));

    for (THW_Path* s : doc().shapes())
        s->setSelected(true);
    // Selecting shapes directly does not go through the window, so the refresh is asked for here
    // before the action's state is checked. A disabled action would not answer its shortcut.
    w->refreshSelectionInfo();
    EXPECT_TRUE(f9->isEnabled());
    const int before = undoCount();

    QTest::keyClick(w.get(), Qt::Key_F9);
    EXPECT_EQ(count(THW_ShapeKind::Other), 1);
    EXPECT_EQ(count(THW_ShapeKind::Line), 0);
    EXPECT_EQ(undoCount(), before + 1);
    w->refreshSelectionInfo();
    EXPECT_TRUE(f8->isEnabled());

    // Nothing is selected again between the keys, so F8 and F10 work on the selection the command
    // before them left.
    QTest::keyClick(w.get(), Qt::Key_F8);
    EXPECT_EQ(count(THW_ShapeKind::Other), 0);
    EXPECT_EQ(count(THW_ShapeKind::Line), 4);
    EXPECT_EQ(undoCount(), before + 2);

    // Unlike F9, this keeps the source lines: one joined path now stands beside the four.
    QTest::keyClick(w.get(), Qt::Key_F10);
    EXPECT_EQ(count(THW_ShapeKind::Other), 1);
    EXPECT_EQ(count(THW_ShapeKind::Line), 4);
    EXPECT_EQ(undoCount(), before + 3);

    // The three undo steps pass back through F10, F8 and F9, so the joined path goes, returns
    // without the lines, and finally gives way to the four lines.
    ctrlZ();
    EXPECT_EQ(count(THW_ShapeKind::Other), 0);
    ctrlZ();
    EXPECT_EQ(count(THW_ShapeKind::Other), 1);
    EXPECT_EQ(count(THW_ShapeKind::Line), 0);
    ctrlZ();
    EXPECT_EQ(count(THW_ShapeKind::Line), 4);
}

TEST_F(StitchWindow, TheArcCommandOfTheContextMenu)
{
    auto arc = w->hwState().createPath(0);
    arc->drawArcPath(Pt(30, 30), Pt(10, 10), Pt(40, 30), Pt(30, 20), 270.0f);
    // Selected before the add, because the move leaves this pointer empty.
    arc->setSelected(true);
    doc().add(std::move(arc), w->hwState().FActiveLayer);
    w->pushUndoSnapshot();
    w->refreshSelectionInfo();
    QAction* a = w->action(QStringLiteral("actConvertArcToBezier"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
    const int before = undoCount();
    // Triggering a disabled action does nothing, which is why its enabled state is checked first.
    a->trigger();
    EXPECT_EQ(count(THW_ShapeKind::Bezier), 3);
    EXPECT_EQ(count(THW_ShapeKind::Arc), 0);
    EXPECT_EQ(undoCount(), before + 1);
    ctrlZ();
    EXPECT_EQ(count(THW_ShapeKind::Arc), 1);
}

TEST_F(StitchWindow, ClosedLoopFactForTheSelectionInfo)
{
    rectangle(10, 10, 50, 30);
    // The member is a callable that may be unset, so it is tested before it is called.
    ASSERT_TRUE(w->isOnClosedLoop);
    EXPECT_TRUE(w->isOnClosedLoop(doc().shapes()[0]));
    // Starts at x = 60, clear of the rectangle's right side at 50, so it touches no other line.
    THW_Path* open = line(Pt(60, 10), Pt(70, 10));
    EXPECT_FALSE(w->isOnClosedLoop(open));
}

}  // namespace

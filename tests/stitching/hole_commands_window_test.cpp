// The stitching-hole commands in a real window: counting and deleting the
// holes on the selected line (Ctrl+Del), the simulation switch (F6, a held key
// toggles once), linking holes by clicks, automatic order, and the thread
// painted on the drawing area.
#include "app/frm_hidewright.h"

#include "app/driven_clock.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/options.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "files/project_file.h"
#include "model/hole_chains.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include <gtest/gtest.h>

namespace {

class HoleCommandsWindow : public TWindowTest {
protected:
    THW_Path* hole(double x, double y, int layer = 0)
    {
        auto p = std::make_unique<THW_Path>(36, 0xFFFF0000u, 1.0f, TStrokeDash::Dot, w->hwState().getNewID());
        p->createStichPath(TPointF(x, y), false, w->selectedPrickingIron(), 0.0f, 0.0f);
        THW_Path* raw = p.get();
        doc().add(std::move(p), layer);
        return raw;
    }
    // A line (0,10)-(50,10) carrying six holes, and two holes elsewhere.
    void lineWithHoles()
    {
        FLine = line(Pt(0, 10), Pt(50, 10));
        for (int i = 0; i < 6; ++i)
            FOnLine.push_back(hole(5 + 8 * i, 10));
        FStray = {hole(10, 30), hole(40, 30)};
        w->pushUndoSnapshot();
        FLine->setSelected(true);
        w->refreshSelectionInfo();
    }
    int holeCount() { return int(getAllHoles(doc()).size()); }
    QAction* action(const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }
    QCheckBox* check(const char* name) { return w->findChild<QCheckBox*>(QString::fromLatin1(name)); }
    void ctrlZ() { QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier); }
    QPoint px(double x, double y) { return QPoint(int(std::lround(x * 10)), int(std::lround(y * 10))); }

    THW_Path* FLine = nullptr;
    std::vector<THW_Path*> FOnLine, FStray;
};

TEST_F(HoleCommandsWindow, CountingTheHolesOnTheSelectedLine)
{
    lineWithHoles();
    TPrompts::queueButton(mrOk);
    action("actCountNumOfStitchingHolesOnSelectedPaths")->trigger();
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(TPrompts::messages().front(), QStringLiteral("Number of stitching holes: 6"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblNumOfStitches"))->text(),
              QStringLiteral("# of selected holes:6  "));
}

TEST_F(HoleCommandsWindow, CtrlDelDeletesTheHolesOnTheSelectedLineAsOneUndoStep)
{
    lineWithHoles();
    // The stray hole names the first hole on the line: that link goes with it.
    FStray[0]->setNextStitchID(FOnLine[0]->ID());
    FOnLine[0]->setPrevStitchID(FStray[0]->ID());
    w->pushUndoSnapshot();
    FLine->setSelected(true);
    QAction* del = action("actDeleteStitchingHolesOnSelectedPaths");
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->shortcut(), QKeySequence(QStringLiteral("Ctrl+Del")));
    w->refreshSelectionInfo();
    EXPECT_TRUE(del->isEnabled());
    const int before = undoCount();

    QTest::keyClick(w.get(), Qt::Key_Delete, Qt::ControlModifier);

    EXPECT_EQ(holeCount(), 2);
    EXPECT_TRUE(doc().contains(FStray[0]));
    EXPECT_TRUE(doc().contains(FStray[1]));
    EXPECT_TRUE(doc().contains(FLine));
    EXPECT_EQ(FStray[0]->NextStitchID(), -1);
    EXPECT_EQ(undoCount(), before + 1);

    ctrlZ();
    EXPECT_EQ(holeCount(), 8);
    EXPECT_EQ(undoCount(), before);
}

TEST_F(HoleCommandsWindow, HolesPrickedAlongALongSlantedLineFarOutAreAllCountedAndDeleted)
{
    // 400 mm at 33 degrees from (600, 600), shown at one pixel per millimetre.
    const double a = 33.0 * M_PI / 180.0;
    const TPointF from(600.0f, 600.0f);
    const TPointF to(600.0 + 400.0 * std::cos(a), 600.0 + 400.0 * std::sin(a));
    THW_Path* l = line(from, to);
    w->pushUndoSnapshot();
    w->view().FScale = TPointF(1.0f, 1.0f);
    w->view().FOffset = TPointF(-580.0f, -580.0f);
    auto pixel = [&](const TPointF& p) {
        return QPoint(int(std::lround(p.x - 580.0f)), int(std::lround(p.y - 580.0f)));
    };
    ASSERT_GT(w->pbox->width(), pixel(to).x());
    ASSERT_GT(w->pbox->height(), pixel(to).y());
    // The stitch tool pricks the route from one end to the other.
    QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("sbStitch")), Qt::LeftButton);
    mouse().click(pixel(from));
    mouse().click(pixel(to));
    ASSERT_EQ(holeCount(), 101);

    l->setSelected(true);
    w->refreshSelectionInfo();
    TPrompts::queueButton(mrOk);
    action("actCountNumOfStitchingHolesOnSelectedPaths")->trigger();
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(TPrompts::messages().front(), QStringLiteral("Number of stitching holes: 101"));

    QTest::keyClick(w.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(holeCount(), 0);
    EXPECT_TRUE(doc().contains(l));
}

TEST_F(HoleCommandsWindow, HolesOnAHiddenLayerAreNeitherCountedNorDeleted)
{
    lineWithHoles();
    w->hwState().PathList().setLayerVisible(0, false);
    const int before = undoCount();
    action("actDeleteStitchingHolesOnSelectedPaths")->trigger();
    EXPECT_EQ(holeCount(), 8);
    EXPECT_EQ(undoCount(), before);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblNumOfStitches"))->text(),
              QStringLiteral("# of selected holes:0  "));
}

TEST_F(HoleCommandsWindow, F6HeldTogglesTheSimulationOnce)
{
    TDrivenClockScope clock;
    QAction* f6 = action("actShowHideStitchingSimulator");
    ASSERT_NE(f6, nullptr);
    EXPECT_EQ(f6->shortcut(), QKeySequence(Qt::Key_F6));
    ASSERT_FALSE(w->options().ShowStitchPattern());
    clock->advance(1000);
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(w.get(), Qt::Key_F6);
        clock->advance(100);
    }
    EXPECT_TRUE(w->options().ShowStitchPattern());
    EXPECT_TRUE(check("chkShowStitchPattern")->isChecked());
    clock->advance(400);
    QTest::keyClick(w.get(), Qt::Key_F6);
    EXPECT_FALSE(w->options().ShowStitchPattern());
    EXPECT_FALSE(check("chkShowStitchPattern")->isChecked());
}

TEST_F(HoleCommandsWindow, LinkingHolesByClicksOneUndoStepEachAndTheThreadIsPainted)
{
    THW_Path* a = hole(10, 10);
    THW_Path* b = hole(20, 10);
    THW_Path* c = hole(30, 10);
    w->pushUndoSnapshot();
    a->setSelected(true);
    w->refreshSelectionInfo();
    EXPECT_TRUE(action("actSelectNextStitchingHole")->isEnabled());
    action("actSelectNextStitchingHole")->trigger();
    EXPECT_TRUE(w->canvas().FSelectNextStitchingHoleMode);
    EXPECT_TRUE(w->options().ShowStitchPattern());
    EXPECT_TRUE(check("chkShowStitchPattern")->isChecked());
    const int before = undoCount();

    mouse().click(px(20, 10));
    mouse().click(px(30, 10));

    EXPECT_EQ(a->NextStitchID(), b->ID());
    EXPECT_EQ(b->NextStitchID(), c->ID());
    EXPECT_EQ(c->PrevStitchID(), b->ID());
    EXPECT_EQ(undoCount(), before + 2);

    // The thread (white by default, on the white drawing: coloured here) runs
    // between the holes.
    for (THW_Path* h : {a, b})
        h->setThreadColor(0xFF0000FFu);
    w->repaintDrawingArea();
    const QImage img = w->pbox->grab().toImage();
    int blue = 0;
    for (int x = 120; x < 280; ++x)
        for (int y = 95; y < 106; ++y)
            blue += img.pixel(x, y) == 0xFF0000FFu ? 1 : 0;
    EXPECT_GT(blue, 100);

    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->canvas().FSelectNextStitchingHoleMode);

    // Undo restores the document as it was before the last click (new shape objects).
    const int bId = b->ID();
    ctrlZ();
    EXPECT_EQ(undoCount(), before + 1);
    THW_Path* restored = THWState::findPathByID(doc().shapes(), bId);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->NextStitchID(), -1);

    // Clearing the drawing leaves the mode as well.
    w->deselectAll();
    restored->setSelected(true);
    w->refreshSelectionInfo();
    action("actSelectNextStitchingHole")->trigger();
    ASSERT_TRUE(w->canvas().FSelectNextStitchingHoleMode);
    w->clearDrawing();
    EXPECT_FALSE(w->canvas().FSelectNextStitchingHoleMode);
}

TEST_F(HoleCommandsWindow, AutomaticOrderFromTheMouseIsOneUndoStep)
{
    THW_Path* a = hole(10, 10);
    THW_Path* b = hole(20, 10);
    THW_Path* c = hole(26, 10);
    w->pushUndoSnapshot();
    for (THW_Path* h : {a, b, c})
        h->setSelected(true);
    w->refreshSelectionInfo();
    mouse().hover(px(19, 12));
    const int before = undoCount();
    action("actFixStitchingOrder")->trigger();
    EXPECT_EQ(b->PrevStitchID(), -1);
    EXPECT_EQ(b->NextStitchID(), c->ID());
    EXPECT_EQ(c->NextStitchID(), a->ID());
    EXPECT_EQ(undoCount(), before + 1);
}

}  // namespace

namespace {

// A project whose links were left one-sided (or name a line) reads back with
// consistent chains.
TEST_F(HoleCommandsWindow, OpeningAProjectRepairsItsHoleLinks)
{
    THW_Path* l = line(Pt(0, 30), Pt(20, 30));
    THW_Path* a = hole(10, 10);
    THW_Path* b = hole(20, 10);
    THW_Path* c = hole(30, 10);
    a->setPrevStitchID(999);          // names nothing
    a->setNextStitchID(c->ID());      // b names a as previous: a's next becomes b
    b->setPrevStitchID(a->ID());
    c->setPrevStitchID(l->ID());      // a line
    const int ids[] = {a->ID(), b->ID(), c->ID()};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("links.hwc"));
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, projectFileBytes(doc(), {}), &error)) << error.toStdString();

    ASSERT_TRUE(w->project().loadProject(path));
    THW_Path* ra = THWState::findPathByID(doc().shapes(), ids[0]);
    THW_Path* rb = THWState::findPathByID(doc().shapes(), ids[1]);
    THW_Path* rc = THWState::findPathByID(doc().shapes(), ids[2]);
    ASSERT_TRUE(ra && rb && rc);
    EXPECT_EQ(ra->PrevStitchID(), -1);
    EXPECT_EQ(ra->NextStitchID(), rb->ID());
    EXPECT_EQ(rc->PrevStitchID(), -1);
}

}  // namespace

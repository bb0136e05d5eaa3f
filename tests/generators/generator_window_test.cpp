// The generator commands in the main window: the watch band, the cap and the
// letter-stamp frame reached through their actions, with the dialogs the
// window keeps, one undo step each.
#include "app/frm_hidewright.h"

#include "app/frm_options.h"
#include "canvas/canvas_test_support.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "generators/frm_letter_stamp_simulator.h"
#include "generators/generator_commands.h"
#include "generators/frm_watch_wizard.h"
#include "generators/letter_stamp.h"
#include "model/intersections.h"
#include "model/line_palette.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class GeneratorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        ASSERT_TRUE(FHome.ready());
        w = std::make_unique<TfrmHidewright>();
        w->createDialogs();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->view().FScale = TPointF(10.0f, 10.0f);
        w->view().FOffset = TPointF(0.0f, 0.0f);
    }
    void TearDown() override
    {
        TfrmWatchWizard::execHook = nullptr;
        TfrmLetterStampSimulator::execHook = nullptr;
        w.reset();
        TPrompts::clearScript();
    }
    TShapeList& doc() { return w->hwState().PathList(); }
    // Puts the pointer itself at a pixel of the drawing area (moves sent to
    // the area alone leave it where it is), and lets the area hear of it.
    void pointTo(QPoint p)
    {
        QCursor::setPos(w->pbox->mapToGlobal(p));
        QCoreApplication::processEvents();
        ASSERT_EQ(w->pbox->mapFromGlobal(QCursor::pos()), p);
    }
    int undoCount() { return w->hwState().UndoHistory().UndoCount(); }
    // The letter-stamp dialog, when it opens, is given the stamps' text and
    // answered with Calculate, then Create Frame.
    static void makeStampFrameOf(const QString& text)
    {
        TfrmLetterStampSimulator::execHook = [text](TfrmLetterStampSimulator& d) {
            d.show();
            d.memoText->setPlainText(text);
            QTest::mouseClick(d.btnLS_Calc, Qt::LeftButton);
            QTest::mouseClick(d.btnLS_MakePlaceholder, Qt::LeftButton);
            return d.result();
        };
    }
    void trigger(const char* name)
    {
        QAction* a = w->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }

    // A stamp set "S" of one letter "A", 4 mm wide, in the per-user folder.
    bool writeOneLetterStampSet()
    {
        std::vector<std::unique_ptr<TLS_FontSet>> sets;
        sets.push_back(std::make_unique<TLS_FontSet>());
        sets[0]->FName = QStringLiteral("S");
        auto a = std::make_unique<TLetterStamp>();
        a->FLetter = QStringLiteral("A");
        a->FWidth = 4.0f;
        sets[0]->FLetterStamps.push_back(std::move(a));
        return writeTestFile(QDir(w->appDataPath()).filePath(QStringLiteral("hw_fontsets.hwls")),
                             stampSetFileBytes(7.0f, 2.0f, sets));
    }

    TAcceptedUserFolder FHome{"LoadDemoProjectAtStartup=0\r\n"};
    std::unique_ptr<TfrmHidewright> w;
};

}  // namespace

TEST_F(GeneratorWindow, DialogsAreMadeOnceInTheirStartUpOrder)
{
    TfrmWatchWizard* wizard = watchWizardOf(*w);
    TfrmLetterStampSimulator* stamps = letterStampSimulatorOf(*w);
    ASSERT_NE(wizard, nullptr);
    ASSERT_NE(stamps, nullptr);
    w->createDialogs();
    EXPECT_EQ(watchWizardOf(*w), wizard);
    EXPECT_EQ(letterStampSimulatorOf(*w), stamps);
    EXPECT_EQ(w->findChildren<TfrmWatchWizard*>().size(), 1);
    // Made after the options dialog and before the simulator.
    const QObjectList kids = w->children();
    EXPECT_LT(kids.indexOf(static_cast<QObject*>(w->optionsDialog())), kids.indexOf(static_cast<QObject*>(wizard)));
    EXPECT_LT(kids.indexOf(static_cast<QObject*>(wizard)), kids.indexOf(static_cast<QObject*>(stamps)));
    // The window keeps its taper record from start-up.
    EXPECT_NE(w->findChild<QObject*>(QStringLiteral("FWatchBand")), nullptr);
}

TEST_F(GeneratorWindow, WatchBandDrawsTheStrapWithOneUndoStep)
{
    w->palettePanel().pbPallet00MouseDown(w->pbPallet[2], Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    const TAlphaColor entry2 = w->palettePanel().currentColor();
    const int before = undoCount();
    QString memo;
    TfrmWatchWizard::execHook = [&memo](TfrmWatchWizard& d) {
        d.show();
        QTest::mouseClick(d.btnWB_Calc, Qt::LeftButton);
        memo = d.Memo1->toPlainText().split(QLatin1Char('\n')).last();
        return int(QDialog::Accepted);
    };
    trigger("actWatchBand");
    EXPECT_EQ(memo, QStringLiteral("Total len = 205.00 mm"));
    ASSERT_EQ(doc().Count(), 16);
    int inEntry4 = 0;
    for (THW_Path* p : doc().shapes()) {
        if (p->PalletIndex() == 4)
            ++inEntry4;
        else
            EXPECT_EQ(p->Color(), entry2);
    }
    EXPECT_EQ(inEntry4, 3);
    EXPECT_EQ(w->getSelectedPalletIndex(), 0);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_GT(w->hwState().Intersections().Count(), 0);
    EXPECT_TRUE(shapeIdsAreDistinct(doc()));
    // Undo takes the whole strap away.
    trigger("actUndo");
    EXPECT_EQ(doc().Count(), 0);
}

TEST_F(GeneratorWindow, WatchBandOnADrawingOnlyAsksForANewProject)
{
    auto p = w->hwState().createPath(0);
    p->drawLinePath(TPointF(1.0f, 1.0f), TPointF(2.0f, 2.0f));
    doc().add(std::move(p), 0);
    bool shown = false;
    TfrmWatchWizard::execHook = [&shown](TfrmWatchWizard&) {
        shown = true;
        return int(QDialog::Accepted);
    };
    trigger("actWatchBand");
    EXPECT_FALSE(shown);
    EXPECT_EQ(TPrompts::messages(),
              QStringList{QStringLiteral("To use this feature, please perform \"New Project\" first.")});
    EXPECT_EQ(doc().Count(), 1);
}

TEST_F(GeneratorWindow, CapPiecesLieApartInTheViewAndOneUndoRemovesThem)
{
    // The model rectangle the drawing area shows.
    auto visible = [this] {
        return TRectF(w->view().screenToRealExact(TPointF(0.0f, 0.0f)),
                      w->view().screenToRealExact(TPointF(float(w->pbox->width()), float(w->pbox->height()))));
    };
    auto inside = [](const TRectF& box, const TRectF& view) {
        return box.Left >= view.Left && box.Top >= view.Top && box.Right <= view.Right && box.Bottom <= view.Bottom;
    };
    // Zoomed in at 10 px/mm the pieces do not fit: the view is fitted to them.
    // Zoomed out far enough, they are laid in the view as it is.
    ASSERT_GT(w->pbox->width(), 100);
    ASSERT_GT(w->pbox->height(), 100);
    const float out = std::min(float(w->pbox->width()) / 400.0f, float(w->pbox->height()) / 260.0f);
    for (const float scale : {10.0f, out}) {
        doc().clearAll();
        w->view().FScale = TPointF(scale, scale);
        w->view().FOffset = TPointF(-300.0f, 900.0f);
        const TPointF offset = w->view().FOffset;
        const int before = undoCount();
        trigger("actMakeCapPattern");
        ASSERT_EQ(doc().Count(), 2);
        for (THW_Path* p : doc().shapes()) {
            EXPECT_EQ(p->kind(), THW_ShapeKind::Other);
            EXPECT_FALSE(p->Selected());
        }
        const TRectF panel = THWState::calcBoundaryOfPaths({doc().Items(0)});
        const TRectF brim = THWState::calcBoundaryOfPaths({doc().Items(1)});
        EXPECT_FALSE(panel.IntersectsWith(brim)) << scale;
        EXPECT_TRUE(inside(panel, visible())) << scale;
        EXPECT_TRUE(inside(brim, visible())) << scale;
        EXPECT_EQ(w->view().FOffset.exactlyEquals(offset), scale == out) << scale;
        EXPECT_EQ(undoCount(), before + 1);
        trigger("actUndo");
        EXPECT_EQ(doc().Count(), 0);
    }
}

TEST_F(GeneratorWindow, LetterStampFrameLandsUnderTheMouseGroupedAndSelected)
{
    ASSERT_TRUE(writeOneLetterStampSet());
    pointTo(QPoint(300, 200));  // (30, 20) mm
    makeStampFrameOf(QStringLiteral("AAA\nA"));
    const int before = undoCount();
    trigger("actLetterStampSimulator");
    ASSERT_EQ(doc().Count(), 4);
    const TPointF o(30.0f, 20.0f);
    const TPointF c[] = {o, o + TPointF(12.0f, 0.0f), o + TPointF(12.0f, 16.0f), o + TPointF(0.0f, 16.0f)};
    const int group = doc().Items(0)->GroupID();
    EXPECT_GT(group, 0);
    for (int i = 0; i < 4; ++i) {
        THW_Path* p = doc().Items(i);
        EXPECT_EQ(p->kind(), THW_ShapeKind::Line);
        EXPECT_TRUE(p->StartPt() == c[i]) << i;
        EXPECT_TRUE(p->EndPt() == c[(i + 1) % 4]) << i;
        EXPECT_TRUE(p->Selected());
        EXPECT_EQ(p->GroupID(), group);
    }
    EXPECT_TRUE(w->canvas().FIsShapeDragging);
    EXPECT_TRUE(w->canvas().FShow_intersections);
    EXPECT_EQ(undoCount(), before + 1);
    w->canvas().FIsShapeDragging = false;
    trigger("actUndo");
    EXPECT_EQ(doc().Count(), 0);
}

// The frame appears with its corner under the pointer and from there follows
// the pointer, whatever press came before, until a click drops it.
TEST_F(GeneratorWindow, LetterStampFrameStaysUnderThePointerAndFollowsIt)
{
    ASSERT_TRUE(writeOneLetterStampSet());
    const struct {
        const char* name;
        bool pressedElsewhere;  // a click before the command, far from the pointer
    } cases[] = {{"in a window not clicked yet", false}, {"after a click elsewhere", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.reset();
        w = std::make_unique<TfrmHidewright>();
        w->createDialogs();
        ASSERT_TRUE(showWithPlainView(*w));
        w->sbSelect->click();
        const TAreaMouse mouse{w->pbox};
        if (c.pressedElsewhere)
            mouse.click(QPoint(600, 450));  // on nothing
        // 10 pixels per millimetre: the pointer at model (30, 20).
        pointTo(QPoint(300, 200));
        mouse.hover(QPoint(300, 200));
        makeStampFrameOf(QStringLiteral("AAA"));
        trigger("actLetterStampSimulator");
        ASSERT_EQ(doc().Count(), 4);
        THW_Path* top = doc().Items(0);
        EXPECT_EQ(top->StartPt(), TPointF(30.0f, 20.0f));

        // The first move takes it 1 mm right and 2 mm down, no farther.
        mouse.hover(QPoint(310, 220));
        EXPECT_NEAR(top->StartPt().x, 31.0, 1e-3);
        EXPECT_NEAR(top->StartPt().y, 22.0, 1e-3);
        mouse.hover(QPoint(330, 210));
        EXPECT_NEAR(top->StartPt().x, 33.0, 1e-3);
        EXPECT_NEAR(top->StartPt().y, 21.0, 1e-3);
        EXPECT_NEAR(top->EndPt().x, 45.0, 1e-3);  // the frame keeps its size

        // A click drops it where it is.
        mouse.click(QPoint(330, 210));
        EXPECT_FALSE(w->canvas().FIsShapeDragging);
        mouse.hover(QPoint(400, 400));
        EXPECT_NEAR(top->StartPt().x, 33.0, 1e-3);
        EXPECT_NEAR(top->StartPt().y, 21.0, 1e-3);
    }
}

// The drawing area last saw the pointer at its right edge (on the way to the
// menu); the pointer is now elsewhere over the area when "Create Frame"
// closes the simulator. The frame appears under the pointer, not at the edge,
// and after the drop its meeting points are where it lies: none stay at the
// place it came in, and the Line tool finds nothing to stick to there.
TEST_F(GeneratorWindow, LetterStampFrameAppearsUnderThePointerAndLeavesNoMeetingPointsBehind)
{
    ASSERT_TRUE(writeOneLetterStampSet());
    w.reset();
    w = std::make_unique<TfrmHidewright>();
    w->createDialogs();
    ASSERT_TRUE(showWithPlainView(*w));
    w->sbSelect->click();
    const TAreaMouse mouse{w->pbox};
    // 10 pixels per millimetre. The pointer is at model (30.3, 20.7) ...
    pointTo(QPoint(303, 207));
    // ... while the area's last move was at its right edge.
    mouse.hover(QPoint(w->pbox->width() - 1, 250));
    makeStampFrameOf(QStringLiteral("AAA\nA"));
    trigger("actLetterStampSimulator");
    ASSERT_EQ(doc().Count(), 4);
    THW_Path* top = doc().Items(0);
    EXPECT_NEAR(top->StartPt().x, 30.3, 1e-3);
    EXPECT_NEAR(top->StartPt().y, 20.7, 1e-3);
    ASSERT_TRUE(w->canvas().FIsShapeDragging);

    // The first move carries it by the move only.
    mouse.hover(QPoint(503, 407));
    EXPECT_NEAR(top->StartPt().x, 50.3, 1e-3);
    EXPECT_NEAR(top->StartPt().y, 40.7, 1e-3);
    mouse.click(QPoint(503, 407));
    ASSERT_FALSE(w->canvas().FIsShapeDragging);
    EXPECT_NEAR(top->StartPt().x, 50.3, 1e-3);

    // The meeting points are those of the frame where it lies: its corners.
    const TIntersections& meets = w->hwState().Intersections();
    EXPECT_GE(meets.Count(), 4);
    for (const TIntersection* m : meets) {
        EXPECT_GE(m->Point().x, 50.3f - 1e-3f);
        EXPECT_GE(m->Point().y, 40.7f - 1e-3f);
    }
    // The same points as the frame's sides added one by one where it lies
    // (the drop lists them in its own order).
    TIntersections expected;
    std::vector<THW_Path*> before;
    for (THW_Path* p : doc().shapes()) {
        before.push_back(p);
        addPathIntersectionsOf(doc(), before, expected, p);
    }
    ASSERT_EQ(meets.Count(), expected.Count());
    for (const TIntersection* m : meets) {
        bool found = false;
        for (const TIntersection* e : expected)
            found = found || (m->Point().exactlyEquals(e->Point()) &&
                              ((m->Path1() == e->Path1() && m->Path2() == e->Path2()) ||
                               (m->Path1() == e->Path2() && m->Path2() == e->Path1())));
        EXPECT_TRUE(found) << m->Point().x << " " << m->Point().y;
    }

    // The Line tool over the old corner, where no shape is, sticks to nothing
    // there; over the frame's corner it does.
    w->sbLine->click();
    mouse.hover(QPoint(303, 207));
    EXPECT_FALSE(w->canvas().FStickyExists && isSamePoint(w->canvas().FStickyPoint, TPointF(30.3f, 20.7f), 0.05f))
        << w->canvas().FStickyPoint.x << " " << w->canvas().FStickyPoint.y;
    mouse.hover(QPoint(504, 408));
    ASSERT_TRUE(w->canvas().FStickyExists);
    EXPECT_NEAR(w->canvas().FStickyPoint.x, 50.3, 1e-3);
    EXPECT_NEAR(w->canvas().FStickyPoint.y, 40.7, 1e-3);
}

// A pointer beyond the drawing area (over a side panel) puts the frame at the
// area's nearest pixel, from where it follows the pointer in.
TEST_F(GeneratorWindow, LetterStampFrameForAPointerBeyondTheAreaStartsAtItsNearestEdge)
{
    ASSERT_TRUE(writeOneLetterStampSet());
    w.reset();
    w = std::make_unique<TfrmHidewright>();
    w->createDialogs();
    ASSERT_TRUE(showWithPlainView(*w));
    const TAreaMouse mouse{w->pbox};
    pointTo(QPoint(w->pbox->width() + 40, 200));
    mouse.hover(QPoint(100, 100));
    makeStampFrameOf(QStringLiteral("AAA"));
    trigger("actLetterStampSimulator");
    ASSERT_EQ(doc().Count(), 4);
    const TPointF edge = w->view().screenToRealPt(TPointF(float(w->pbox->width() - 1), 200.0f));
    EXPECT_NEAR(doc().Items(0)->StartPt().x, edge.x, 1e-3);
    EXPECT_NEAR(doc().Items(0)->StartPt().y, edge.y, 1e-3);
}

TEST_F(GeneratorWindow, ClosingTheSimulatorInsertsNothing)
{
    TfrmLetterStampSimulator::execHook = [](TfrmLetterStampSimulator& d) {
        d.reject();
        return d.result();
    };
    const int before = undoCount();
    trigger("actLetterStampSimulator");
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(undoCount(), before);
    EXPECT_FALSE(w->canvas().FIsShapeDragging);
}

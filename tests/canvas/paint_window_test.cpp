// The drawing area of the main window: its paint handler, the view commands,
// the background commands and the show/hide switches.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas/draw_helpers.h"
#include "canvas/shape_paint_cache.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include "test_support.h"
#include "support/paint_counter.h"

#include <gtest/gtest.h>

namespace {

class PaintWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        ASSERT_TRUE(FHome.ready());
    }
    void TearDown() override
    {
        TPrompts::clearScript();
    }

    static THW_Path* addLine(TfrmHidewright& w, TPointF a, TPointF b, int entry)
    {
        const TDrawPallet* e = w.pallets()->at(entry);
        auto p = std::make_unique<THW_Path>(entry, e->GetColor(), 1.5f, e->Dash(), w.hwState().getNewID());
        p->drawLinePath(a, b);
        THW_Path* raw = p.get();
        w.hwState().PathList().add(std::move(p), 0);
        return raw;
    }

    static QImage paintOf(TfrmHidewright& w, int width = 500, int height = 400)
    {
        QImage img(width, height, QImage::Format_ARGB32);
        img.fill(0u);
        QPainter p(&img);
        w.drawingArea().paintDrawingAreaTo(p, width, height);
        return img;
    }

    TAcceptedUserFolder FHome;
};

}  // namespace

TEST_F(PaintWindowTest, StartViewSchemeAndDisplaySwitches)
{
    TfrmHidewright w;
    EXPECT_EQ(w.view().FScale.x, 10.0f);
    EXPECT_EQ(w.view().FOffset.x, 0.0f);
    EXPECT_EQ(w.canvas().Scheme.FColor_Drawing, 0xFF00FFFFu);
    EXPECT_EQ(w.canvas().Scheme.FHandleColor, 0xFFFFFFFFu);
    EXPECT_EQ(w.canvas().Scheme.FColor_StitchingHole, w.pallets()->at(36)->Color_BlackMode());
    EXPECT_TRUE(w.control<QAbstractButton>(QStringLiteral("chkFillOn"))->isChecked());
    EXPECT_TRUE(w.control<QAbstractButton>(QStringLiteral("chkSimulatorOn"))->isChecked());

    w.action(QStringLiteral("actSetGridBackgroundWhite"))->trigger();
    EXPECT_FALSE(w.canvas().FIsBlackBackgroundMode);
    EXPECT_EQ(w.canvas().Scheme.FColor_Drawing, 0xFF00BBBBu);
    EXPECT_EQ(w.canvas().Scheme.FHandleColor, 0xFF666666u);
    EXPECT_EQ(w.canvas().Scheme.FStrokeDefs.RulerTextColor, 0xFF333333u);
    EXPECT_FALSE(w.pallets()->at(0)->IsBlackBackgroundMode());
    EXPECT_TRUE(w.control<QAbstractButton>(QStringLiteral("rbWhiteBG"))->isChecked());
    EXPECT_TRUE(w.action(QStringLiteral("actSetGridBackgroundWhite"))->isChecked());
    EXPECT_FALSE(w.action(QStringLiteral("actSetGridBackgroundBlack"))->isChecked());
    w.control<QAbstractButton>(QStringLiteral("rbBlackBG"))->click();
    EXPECT_TRUE(w.canvas().FIsBlackBackgroundMode);
    EXPECT_EQ(w.canvas().Scheme.FColor_Drawing, 0xFF00FFFFu);

    const bool grid = w.canvas().FShowGrid;
    w.action(QStringLiteral("actShowHideGrid"))->trigger();
    EXPECT_NE(w.canvas().FShowGrid, grid);
    // F7 held down toggles the print areas once.
    const bool areas = w.canvas().FShowPrintAreas;
    w.action(QStringLiteral("actShowHidePrintAreas"))->trigger();
    w.action(QStringLiteral("actShowHidePrintAreas"))->trigger();
    EXPECT_NE(w.canvas().FShowPrintAreas, areas);
    // Unchecking "Show filled shapes" disables the leather simulation.
    w.control<QAbstractButton>(QStringLiteral("chkFillOn"))->setChecked(false);
    EXPECT_FALSE(w.control<QAbstractButton>(QStringLiteral("chkSimulatorOn"))->isEnabled());
}

TEST_F(PaintWindowTest, ResetViewFitsTheDrawingIntoTheArea)
{
    TfrmHidewright w;
    w.pbox->resize(702, 437);
    addLine(w, TPointF(0.0f, 0.0f), TPointF(20.0f, 0.0f), 0);
    w.action(QStringLiteral("actResetView"))->trigger();
    // The box grown by 5 mm, (-5, -5)-(25, 5), fits at 23.3 px/mm (lowered to a
    // tenth) with its corner on the area's corner.
    EXPECT_EQ(w.view().FScale.x, 23.3f);
    EXPECT_EQ(w.view().FOffset.x, 117.0f);
    EXPECT_EQ(w.view().FOffset.y, 117.0f);
    const TPointF s = w.drawingArea().realToScreenPt(TPointF(0.0f, 0.0f));
    EXPECT_EQ(s.x, 117.0f);
    // Back to the start view for an empty document.
    w.hwState().PathList().clearAll();
    w.actResetViewExecute();
    EXPECT_EQ(w.view().FScale.x, 10.0f);
    EXPECT_EQ(w.view().FOffset.x, 0.0f);
}

TEST_F(PaintWindowTest, PaintHandlerDrawsTheDocumentAndRepaintOnlyRequests)
{
    TfrmHidewright w;
    w.canvas().FShowGrid = false;
    THW_Path* line = addLine(w, TPointF(10.0f, 10.05f), TPointF(30.0f, 10.05f), 0);
    line->setSelected(true);
    QImage img = paintOf(w);
    EXPECT_EQ(img.pixel(200, 100), 0xFFFF5500u);
    EXPECT_EQ(img.pixel(5, 300), 0xFF000000u);
    line->setSelected(false);
    img = paintOf(w);
    EXPECT_EQ(img.pixel(200, 100), w.pallets()->at(0)->GetColor());

    // Ctrl-hiding the entry removes the line from the picture.
    w.palettePanel().togglePalletVisibility(w.pallets()->at(0));
    img = paintOf(w);
    EXPECT_EQ(img.pixel(200, 100), 0xFF000000u);

    // A repaint request paints nothing by itself.
    int paints = 0;
    auto old = w.pbox->onPaint;
    w.pbox->onPaint = [&](TPaintBox* b, QPainter& p) {
        ++paints;
        old(b, p);
    };
    w.repaintDrawingArea();
    EXPECT_EQ(paints, 0);
    // The paint box's own paint goes through the handler.
    w.pbox->resize(300, 200);
    const QImage grabbed = w.pbox->grab().toImage();
    EXPECT_GE(paints, 1);
    EXPECT_EQ(grabbed.pixel(5, 150), 0xFF000000u);
}

TEST_F(PaintWindowTest, TheGridPaintEndsWithTheViewNearTenToTheSixteenMillimetres)
{
    // A hang here is caught by the test's time limit.
    TfrmHidewright w;
    w.canvas().FShowGrid = true;
    addLine(w, TPointF(1e16f, 1e16f), TPointF(1e16f + 30.0f, 1e16f), 0);
    w.view().FScale = TPointF(10.0f, 10.0f);
    w.view().FOffset = TPointF(-1e17f, -1e17f);
    const QImage img = paintOf(w);
    EXPECT_EQ(img.width(), 500);
    // The window's own paint of its drawing area as well.
    w.pbox->resize(400, 300);
    EXPECT_FALSE(w.pbox->grab().toImage().isNull());
}

TEST_F(PaintWindowTest, WindowScreenshotWithAFewShapes)
{
    TfrmHidewright w;
    w.show();
    THW_Path* a = addLine(w, TPointF(10.0f, 10.0f), TPointF(80.0f, 10.0f), 0);
    addLine(w, TPointF(80.0f, 10.0f), TPointF(80.0f, 50.0f), 1);
    auto c = std::make_unique<THW_Path>(2, w.pallets()->at(2)->GetColor(), 1.5f, TStrokeDash::Solid,
                                        w.hwState().getNewID());
    c->drawEllipsePath(TPointF(40.0f, 35.0f), 30.0f, 30.0f);
    w.hwState().PathList().add(std::move(c), 0);
    auto bz = std::make_unique<THW_Path>(3, w.pallets()->at(3)->GetColor(), 1.5f, TStrokeDash::Dash,
                                         w.hwState().getNewID());
    bz->drawBezierPath(TPointF(10.0f, 60.0f), TPointF(30.0f, 40.0f), TPointF(60.0f, 90.0f), TPointF(90.0f, 60.0f));
    bz->setSelected(true);
    w.hwState().PathList().add(std::move(bz), 0);
    a->setSelected(true);
    w.actResetViewExecute();
    const QImage shot = w.grab().toImage();
    const QString out = qEnvironmentVariable("HW_SCREENSHOT_OUT");
    if (!out.isEmpty())
        shot.save(out);
    // The drawing area shows the selected line in the selection colour.
    const QImage area = w.pbox->grab().toImage();
    int orange = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            orange += area.pixel(x, y) == 0xFFFF5500u;
    EXPECT_GT(orange, 100);
}

TEST_F(PaintWindowTest, RulersAreTwentyFivePixelsThickAndPaintTheirTicks)
{
    TfrmHidewright w;
    auto* rx = w.control<QWidget>(QStringLiteral("pbRulerX"));
    auto* ry = w.control<QWidget>(QStringLiteral("pbRulerY"));
    ASSERT_TRUE(rx && ry);
    EXPECT_EQ(rx->height(), 25);
    EXPECT_EQ(ry->width(), 25);
    rx->resize(400, 25);
    w.view().FOffset = TPointF(50.0f, 50.0f);
    w.canvas().FLastMousePos = TPointF(300.0f, 300.0f);
    QImage img(400, 25, QImage::Format_ARGB32);
    img.fill(0u);
    {
        QPainter p(&img);
        w.drawingArea().pbRulerXPaint(static_cast<TPaintBox*>(rx), p);
    }
    // The black scheme's background between two ticks, below the labels.
    EXPECT_EQ(img.pixel(55, 21), 0xFF303030u);
    // The major tick at the origin (pixel 50) runs the whole thickness; the
    // cursor mark is yellow.
    EXPECT_NE(img.pixel(50, 8), 0xFF303030u);
    EXPECT_EQ(img.pixel(300, 12) & 0xFFFFFF00u, 0xFFFFFF00u);
    EXPECT_FLOAT_EQ(w.canvas().GridTick, 1.0f);

    // The measuring ruler makes every mouse move repaint while it is shown.
    ASSERT_TRUE(bool(w.canvasServices.moveNeedsRepaint));
    w.canvas().FShowRuler = false;
    EXPECT_FALSE(w.canvasServices.moveNeedsRepaint());
    w.canvas().FShowRuler = true;
    EXPECT_TRUE(w.canvasServices.moveNeedsRepaint());
}

TEST_F(PaintWindowTest, ScaleBarAndMeasuringRulerArePainted)
{
    TfrmHidewright w;
    addLine(w, TPointF(0.0f, 0.0f), TPointF(30.0f, 0.0f), 0);
    addLine(w, TPointF(30.0f, 0.0f), TPointF(30.0f, 40.0f), 0);
    w.hwState().recalcIntersections();
    w.view().FScale = TPointF(5.0f, 5.0f);
    w.view().FOffset = TPointF(20.0f, 20.0f);
    w.canvas().GridTick = 1.0f;
    const QImage plain = paintOf(w, 500, 400);
    // The scale bar in the top right corner, ending 10 px from the edge, in
    // the colour of palette entry 38.
    const QColor want = toQColor(w.pallets()->at(38)->GetColor());
    auto barAt = [&](int x) {
        for (int y = 8; y <= 12; ++y) {
            const QColor c = QColor::fromRgb(plain.pixel(x, y));
            if (std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
                std::abs(c.blue() - want.blue()) < 40)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(barAt(470));
    EXPECT_FALSE(barAt(495));

    w.canvas().FShowRuler = true;
    w.canvas().FRulerRealSt = TPointF(0.0f, 0.0f);
    w.canvas().FLastMousePos = w.view().realToScreenPt(TPointF(30.0f, 40.0f));
    const QImage ruled = paintOf(w, 500, 400);
    const TPointF mid = w.view().realToScreenPt(TPointF(15.0f, 0.0f));
    EXPECT_EQ(ruled.pixel(int(mid.x), int(mid.y)), toQColor(w.canvas().Scheme.FStrokeDefs.RulerPathColor).rgb());
    EXPECT_NE(plain.pixel(int(mid.x), int(mid.y)), ruled.pixel(int(mid.x), int(mid.y)));
}

// While a drawing tool hovers, the window keeps the picture of the unchanged
// shapes between paints; the picture follows a change of the document and is
// freed once the select tool is back.
TEST_F(PaintWindowTest, HoverWithADrawingToolKeepsThePictureAndFollowsTheDocument)
{
    TfrmHidewright w;
    addLine(w, TPointF(2.0f, 2.0f), TPointF(30.0f, 20.0f), 0);
    addLine(w, TPointF(5.0f, 25.0f), TPointF(35.0f, 3.0f), 1);
    w.sbLine->click();
    ASSERT_TRUE(w.sbLine->isChecked());

    const QImage first = paintOf(w);
    ASSERT_TRUE(w.services().shapePaintCache);
    EXPECT_TRUE(w.services().shapePaintCache->holdsPicture());
    EXPECT_TRUE(paintOf(w) == first);

    // A shape added while the tool hovers shows in the next frame, as a paint
    // with no kept picture shows it.
    addLine(w, TPointF(1.0f, 10.0f), TPointF(38.0f, 10.0f), 2);
    const QImage kept = paintOf(w);
    EXPECT_FALSE(kept == first);
    w.services().shapePaintCache.reset();
    EXPECT_TRUE(paintOf(w) == kept);

    w.sbSelect->click();
    ASSERT_TRUE(w.sbSelect->isChecked());
    paintOf(w);
    EXPECT_FALSE(w.services().shapePaintCache);
}

TEST_F(PaintWindowTest, TheDrawingAreaIsPaintedOnceFromShowToIdleUnderTheLinks)
{
    TfrmHidewright w;
    TPaintCounter area, links;
    w.pbox->installEventFilter(&area);
    const QList<QLabel*> labels = w.pnlTutorial->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    for (QLabel* l : labels)
        l->installEventFilter(&links);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QDeadlineTimer deadline(20000);
    while (!w.doneOnce() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(w.doneOnce());
    // Idle: nothing left to do for a while.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QTest::qWait(20);
    }
    // The links lie over the drawing area and were drawn.
    ASSERT_TRUE(w.pnlTutorial->isVisible());
    EXPECT_TRUE(w.pbox->rect().intersects(w.pnlTutorial->geometry()));
    EXPECT_GE(links.Count, 2);
    EXPECT_EQ(area.Count, 1);
}

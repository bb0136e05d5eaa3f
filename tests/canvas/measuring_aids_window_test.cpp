// The measuring aids of the drawing area read as a user reads them on the
// real window: ruler labels at every zoom, the measuring ruler's texts near
// the area's edges, the scale bar beside the notice panels, and the status
// mark of a sticky point.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/paint_box.h"
#include "canvas/draw_helpers.h"
#include "canvas_test_support.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MeasuringAidsWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        w->sbSelect->click();
    }
    void hover(QPoint p) { mouse().hover(p); }
    // A notch of the wheel over the drawing area, as the platform sends it.
    void wheel(int notches)
    {
        const QPoint at(200, 150);
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent e(QPointF(at), w->pbox->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w->pbox, &e);
        }
    }
    // The drawing area painted into a picture larger than the area, so that
    // whatever is drawn beyond its edges shows.
    QImage paintedWithMargin(int margin)
    {
        const int aw = w->pbox->width(), ah = w->pbox->height();
        QImage img(aw + margin, ah + margin, QImage::Format_ARGB32);
        img.fill(0xFF123456u);
        QPainter p(&img);
        w->drawingArea().paintDrawingAreaTo(p, aw, ah);
        return img;
    }
};

}  // namespace

// The scale bar and its label stay clear of the "Video tutorials / Support
// this program" panel at the top right, and of the demo panel below it.
TEST_F(MeasuringAidsWindow, ScaleBarKeepsClearOfTheNoticePanels)
{
    const QColor want = toQColor(w->pallets()->at(38)->GetColor());
    auto barColoured = [&](QRgb c) {
        const QColor q = QColor::fromRgb(c);
        return std::abs(q.red() - want.red()) < 60 && std::abs(q.green() - want.green()) < 60 &&
               std::abs(q.blue() - want.blue()) < 60;
    };
    for (const QSize size : {QSize(1024, 600), QSize(1600, 1000)}) {
        for (const bool demoPanel : {false, true}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << (demoPanel ? " with" : " without")
                                            << " the demo panel");
            w->resize(size);
            w->pnlTutorial->show();
            w->pnlOpenDemoAtStartup->setVisible(demoPanel);
            QCoreApplication::processEvents();
            ASSERT_TRUE(w->pnlTutorial->isVisible());
            const int aw = w->pbox->width(), ah = w->pbox->height();
            QImage img(aw, ah, QImage::Format_ARGB32);
            img.fill(0u);
            {
                QPainter p(&img);
                w->drawingArea().paintDrawingAreaTo(p, aw, ah);
            }
            // The bar and its label: the pixels in palette entry 38's colour
            // (nothing else is drawn on the empty area without a grid).
            QRect bar;
            for (int y = 0; y < ah; ++y)
                for (int x = 0; x < aw; ++x)
                    if (barColoured(img.pixel(x, y)))
                        bar |= QRect(x, y, 1, 1);
            ASSERT_FALSE(bar.isEmpty());
            EXPECT_GT(bar.left(), aw * 3 / 4 - 20);  // still at the right
            for (QWidget* panel : {w->pnlTutorial, w->pnlOpenDemoAtStartup})
                if (panel->isVisible()) {
                    EXPECT_FALSE(bar.intersects(panel->geometry()))
                        << panel->objectName().toStdString() << " at " << panel->geometry().top() << ".."
                        << panel->geometry().bottom() << ", bar " << bar.top() << ".." << bar.bottom();
                }
        }
    }
}

// With a drawing tool over the shown grid, the cursor exactly on a grid point
// has no sticky point (it is already where it would snap); a little off it,
// the grid point catches it.
TEST_F(MeasuringAidsWindow, StickyIsNotShownWithTheCursorExactlyOnAGridPoint)
{
    w->canvas().FShowGrid = true;
    w->pbox->grab();  // painted once: the grid takes its 1 mm step
    ASSERT_FLOAT_EQ(w->canvas().GridTick, 1.0f);
    w->sbLine->click();
    struct TCase {
        QPoint at;
        bool sticky;
    } cases[] = {{{52, 50}, true}, {{50, 50}, false}, {{130, 70}, false}, {{131, 68}, true}, {{200, 300}, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        hover(c.at);
        EXPECT_EQ(w->canvas().FStickyExists, c.sticky);
        EXPECT_EQ(w->lblStatus->text().contains(QStringLiteral("<Sticky>")), c.sticky)
            << w->lblStatus->text().toStdString();
    }
}

namespace {

// True for 1, 2 or 5 x 10^n.
bool isOneTwoFiveStep(double step)
{
    if (!(step > 0.0))
        return false;
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (std::abs(mantissa - m) < 1e-6 * m)
            return true;
    return false;
}

} // namespace

TEST(RulerLabelStep, OneTwoFiveTimesAPowerOfTen)
{
    for (const double s : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 1000.0})
        EXPECT_TRUE(isOneTwoFiveStep(s)) << s;
    for (const double s : {0.0, 3.0, 15.0, 25.0, 4.0, 13.0, -10.0})
        EXPECT_FALSE(isOneTwoFiveStep(s)) << s;
}

// Zoomed with the wheel from far out to the closest view, the labels of both
// rulers of the real window count in one even step of 1, 2 or 5 x 10^n mm,
// and no label touches the next.
TEST_F(MeasuringAidsWindow, RulerLabelsStepEvenlyAndNeverOverlapAtEveryZoom)
{
    w->resize(1024, 700);
    QCoreApplication::processEvents();
    wheel(-30);  // as far out as the wheel goes
    int views = 0;
    for (int step = 0; step < 60; ++step) {
        const float scale = w->view().FScale.x;
        for (const bool vertical : {false, true}) {
            SCOPED_TRACE(testing::Message() << (vertical ? "left" : "top") << " ruler at " << scale << " px/mm");
            const QWidget* ruler = vertical ? static_cast<QWidget*>(w->pbRulerY) : w->pbRulerX;
            QImage img(ruler->size(), QImage::Format_ARGB32);
            QPainter p(&img);
            const TRulerPaintLayout l = w->drawingArea().rulerPaintLayout(p, vertical);
            std::vector<double> values;
            std::vector<TRectF> boxes;
            for (size_t i = 0; i < l.Ticks.size(); ++i)
                if (l.Ticks[i].Labelled) {
                    values.push_back(l.Ticks[i].Value);
                    boxes.push_back(l.LabelBoxes[i]);
                }
            ASSERT_GE(values.size(), 2u);
            const double first = values[1] - values[0];
            EXPECT_TRUE(isOneTwoFiveStep(std::abs(first))) << "labels " << values[0] << ", " << values[1];
            for (size_t i = 1; i < values.size(); ++i) {
                EXPECT_NEAR(values[i] - values[i - 1], first, 1e-6 * std::abs(first))
                    << "labels " << values[i - 1] << ", " << values[i];
                // Along the ruler, the two labels' boxes do not meet.
                const TRectF& a = boxes[i - 1];
                const TRectF& b = boxes[i];
                const double gapAfter = vertical ? b.Top - a.Bottom : b.Left - a.Right;
                const double gapBefore = vertical ? a.Top - b.Bottom : a.Left - b.Right;
                EXPECT_TRUE(gapAfter > 0.0 || gapBefore > 0.0)
                    << "labels " << values[i - 1] << " and " << values[i] << " overlap";
            }
        }
        ++views;
        wheel(1);
        if (w->view().FScale.x == scale && step > 0)
            break;  // the closest view
    }
    EXPECT_GT(views, 10);
}

// The distance label of the measuring ruler, with the cursor near the right,
// the bottom and both edges of the drawing area, lies whole inside the area.
TEST_F(MeasuringAidsWindow, MeasuringRulerTextStaysInsideTheDrawingArea)
{
    w->resize(1024, 600);
    QCoreApplication::processEvents();
    hover(QPoint(60, 60));
    w->action(QStringLiteral("actShowHideScale"))->trigger();
    ASSERT_TRUE(w->canvas().FShowRuler);
    const int aw = w->pbox->width(), ah = w->pbox->height();
    for (const QPoint at : {QPoint(aw - 3, 120), QPoint(120, ah - 3), QPoint(aw - 3, ah - 3), QPoint(aw - 60, 2),
                            QPoint(300, 200)}) {
        SCOPED_TRACE(testing::Message() << "cursor at " << at.x() << "," << at.y() << " of " << aw << "x" << ah);
        hover(at);
        QImage img(aw, ah, QImage::Format_ARGB32);
        QPainter p(&img);
        const std::vector<TRectF> boxes = w->drawingArea().measuringRulerTextBoxes(p, aw, ah);
        ASSERT_FALSE(boxes.empty());
        EXPECT_GT(boxes[0].Width(), 20.0f);  // a distance is written
        for (const TRectF& b : boxes) {
            EXPECT_GE(b.Left, 0.0f);
            EXPECT_GE(b.Top, 0.0f);
            EXPECT_LE(b.Right, float(aw));
            EXPECT_LE(b.Bottom, float(ah));
        }
    }
}

// With the pointer at the top right of the drawing area the measuring ruler's
// distance is not hidden under the notice panel or the scale bar.
TEST_F(MeasuringAidsWindow, MeasuringRulerDistanceKeepsClearOfTheNoticePanelAndTheScaleBar)
{
    w->resize(1024, 600);
    w->pnlTutorial->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->pnlTutorial->isVisible());
    hover(QPoint(60, 60));
    w->action(QStringLiteral("actShowHideScale"))->trigger();
    ASSERT_TRUE(w->canvas().FShowRuler);
    const int aw = w->pbox->width(), ah = w->pbox->height();
    const std::vector<TRectF> panels = w->drawingArea().noticePanelBoxes();
    ASSERT_FALSE(panels.empty());
    const TRectF bar =
        layoutScaleBar(w->view(), aw, w->canvas().GridTick, w->optionsRecord()->LengthFormatSettings(), panels).Box();
    const QRect panel = w->pnlTutorial->geometry();
    for (const QPoint at : {QPoint(aw - 40, 12), QPoint(aw - 150, 5), QPoint(panel.left() - 30, panel.top() + 10),
                            QPoint(int(bar.Left) - 10, int(bar.Top)), QPoint(aw - 5, panel.bottom() - 5)}) {
        SCOPED_TRACE(testing::Message() << "cursor at " << at.x() << "," << at.y() << " of " << aw << "x" << ah);
        hover(at);
        QImage img(aw, ah, QImage::Format_ARGB32);
        QPainter p(&img);
        const std::vector<TRectF> boxes = w->drawingArea().measuringRulerTextBoxes(p, aw, ah);
        ASSERT_FALSE(boxes.empty());
        const TRectF& d = boxes[0];
        auto meets = [&](const TRectF& r) { return d.Left < r.Right && r.Left < d.Right && d.Top < r.Bottom && r.Top < d.Bottom; };
        for (const TRectF& r : panels)
            EXPECT_FALSE(meets(r)) << "distance " << d.Left << "," << d.Top << " under a panel " << r.Left << "," << r.Top;
        EXPECT_FALSE(meets(bar)) << "distance " << d.Left << "," << d.Top << " under the scale bar " << bar.Left << ","
                                 << bar.Top;
        EXPECT_GE(d.Left, 0.0f);
        EXPECT_LE(d.Bottom, float(ah));
    }
}

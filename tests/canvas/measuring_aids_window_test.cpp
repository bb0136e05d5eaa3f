// The measuring aids of the drawing area read as a user reads them on the
// real window: ruler labels at every zoom, the measuring ruler's texts near
// the area's edges, the scale bar beside the notice panels, and the status
// mark of a sticky point.
#include "app/frm_hidewright.h"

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
        w->paintDrawingAreaTo(p, aw, ah);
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
                w->paintDrawingAreaTo(p, aw, ah);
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
    w->FShowGrid = true;
    w->pbox->grab();  // painted once: the grid takes its 1 mm step
    ASSERT_FLOAT_EQ(w->FGridTick, 1.0f);
    w->sbLine->click();
    struct TCase {
        QPoint at;
        bool sticky;
    } cases[] = {{{52, 50}, true}, {{50, 50}, false}, {{130, 70}, false}, {{131, 68}, true}, {{200, 300}, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        hover(c.at);
        EXPECT_EQ(w->FStickyExists, c.sticky);
        EXPECT_EQ(w->lblStatus->text().contains(QStringLiteral("<Sticky>")), c.sticky)
            << w->lblStatus->text().toStdString();
    }
}

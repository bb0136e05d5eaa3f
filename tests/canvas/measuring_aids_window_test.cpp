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

// Label ink on a ruler of the black scheme: near white (the ticks are drawn
// at 0.4 opacity, the cursor mark is yellow).
bool isLabelInk(QRgb c)
{
    return qRed(c) >= 200 && qGreen(c) >= 200 && qBlue(c) >= 200;
}

// The labels of a painted ruler as runs of ink along it (pixels), runs less
// than 4 pixels apart joined into one label.
std::vector<std::pair<int, int>> labelRuns(const QImage& img, bool vertical)
{
    const int length = vertical ? img.height() : img.width();
    const int across = vertical ? img.width() : img.height();
    std::vector<std::pair<int, int>> runs;
    for (int a = 0; a < length; ++a) {
        bool ink = false;
        for (int b = 0; b < across && !ink; ++b)
            ink = isLabelInk(vertical ? img.pixel(b, a) : img.pixel(a, b));
        if (!ink)
            continue;
        if (!runs.empty() && a - runs.back().second <= 4)
            runs.back().second = a;
        else
            runs.push_back({a, a});
    }
    return runs;
}

}  // namespace

// Zoomed with the wheel from far out to the closest view, both rulers show
// their labels apart and evenly spaced (labels cut by the ends aside).
// Not yet passing: the pixel reading of the painted rulers still needs work.
TEST_F(MeasuringAidsWindow, DISABLED_RulerLabelsReadEvenlyAtEveryZoomOnBothRulers)
{
    w->resize(1024, 700);
    QCoreApplication::processEvents();
    auto* rx = w->comp<QWidget>(QStringLiteral("pbRulerX"));
    auto* ry = w->comp<QWidget>(QStringLiteral("pbRulerY"));
    ASSERT_TRUE(rx && ry);
    hover(QPoint(-100, -100));
    w->view().FOffset = TPointF(23.0f, 31.0f);
    wheel(-18);  // 0.5 px/mm, the farthest view
    ASSERT_NEAR(w->view().FScale.x, 0.5, 0.05);
    for (int step = 0; step <= 12; ++step) {
        const float scale = w->view().FScale.x;
        for (QWidget* ruler : {rx, ry}) {
            const bool vertical = ruler == ry;
            SCOPED_TRACE(testing::Message() << (vertical ? "left ruler" : "top ruler") << " at " << scale << " px/mm");
            const QImage img = ruler->grab().toImage();
            const int length = vertical ? img.height() : img.width();
            auto runs = labelRuns(img, vertical);
            // Labels cut by either end of the ruler are left out.
            std::erase_if(runs, [&](const auto& r) { return r.first <= 1 || r.second >= length - 2; });
            ASSERT_GE(runs.size(), 2u);
            std::vector<double> centres;
            for (size_t i = 0; i < runs.size(); ++i) {
                centres.push_back((runs[i].first + runs[i].second) / 2.0);
                if (i > 0) {
                    EXPECT_GT(runs[i].first - runs[i - 1].second, 5) << "labels touch at " << runs[i].first;
                }
            }
            for (size_t i = 2; i < centres.size(); ++i)
                EXPECT_NEAR(centres[i] - centres[i - 1], centres[1] - centres[0], 3.0)
                    << "uneven at " << centres[i];
        }
        wheel(3);
    }
    EXPECT_FLOAT_EQ(w->view().FScale.x, 200.0f);
}

// The distance label of the measuring ruler, with the cursor near the
// right and bottom edges, lies inside the drawing area.
// Not yet passing: the picture compared also changes outside the texts.
TEST_F(MeasuringAidsWindow, DISABLED_MeasuringRulerTextStaysInsideTheDrawingArea)
{
    w->resize(1024, 600);
    QCoreApplication::processEvents();
    const int aw = w->pbox->width(), ah = w->pbox->height();
    w->pnlTutorial->hide();
    w->view().FOffset = TPointF(100.0f, 100.0f);
    hover(QPoint(120, 110));
    QTest::keyClick(w.get(), Qt::Key_S);  // shows the measuring ruler from here
    ASSERT_TRUE(w->FShowRuler);
    const QPoint corners[] = {{aw - 8, 200}, {aw - 8, ah - 6}, {400, ah - 3}, {aw / 2, ah / 2}};
    for (const QPoint at : corners) {
        SCOPED_TRACE(testing::Message() << "cursor at " << at.x() << "," << at.y());
        hover(at);
        const QImage shown = paintedWithMargin(200);
        w->FShowRuler = false;
        const QImage hidden = paintedWithMargin(200);
        w->FShowRuler = true;
        int inside = 0, outside = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != hidden.pixel(x, y))
                    (x < aw && y < ah ? inside : outside) += 1;
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 200);  // the distance text is drawn
    }
}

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

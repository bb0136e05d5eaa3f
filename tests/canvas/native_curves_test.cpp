// Arcs stroked as painter-path curves look like their stored flattened
// outlines: every outline pixel of one picture has an outline pixel of the
// other within one pixel, at three zooms, for a fixture of arcs of every
// direction and size (selected and not) and for the large benchmark drawing.
#include "../../bench/bench_document.h"

#include "plain_paint.h"

#include "canvas/shape_painter.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

constexpr int kW = 800;
constexpr int kH = 600;

QImage paintDoc(TShapeList& doc, const TViewTransform& view, bool native)
{
    TPlainPaint plain;
    setNativeCurveOutlines(native);
    const QImage img = TPlainPaint::paint(plain.context(doc, view), kW, kH);
    setNativeCurveOutlines(true);
    return img;
}

// Brightest channel of a pixel on the black background.
int ink(const QImage& img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    return std::max({qRed(c), qGreen(c), qBlue(c)});
}

// Pixels of `a` drawn firmly (above a half-tone) that have no drawn pixel
// (above a faint tone) within one pixel in `b`.
int strayPixels(const QImage& a, const QImage& b)
{
    int stray = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (ink(a, x, y) < 96)
                continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    found = u >= 0 && v >= 0 && u < b.width() && v < b.height() && ink(b, u, v) >= 16;
                }
            if (!found)
                ++stray;
        }
    return stray;
}

int firmPixels(const QImage& a)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += ink(a, x, y) >= 96 ? 1 : 0;
    return n;
}

TViewTransform viewOf(const TShapeList& doc, double zoom)
{
    TViewTransform v;
    v.zoomToFit(false, THWState::calcBoundaryOfPaths(doc.shapes()), float(kW), float(kH));
    if (zoom != 1.0)
        v.zoomAbout(TPointF(kW / 2.0f, kH / 2.0f), zoom, 0.0f, 1e9f);
    return v;
}

void expectSameWithinAPixel(TShapeList& doc, double zoom)
{
    const TViewTransform v = viewOf(doc, zoom);
    const QImage native = paintDoc(doc, v, true);
    const QImage stored = paintDoc(doc, v, false);
    ASSERT_GT(firmPixels(stored), 100) << "zoom " << zoom;
    EXPECT_EQ(strayPixels(native, stored), 0) << "zoom " << zoom;
    EXPECT_EQ(strayPixels(stored, native), 0) << "zoom " << zoom;
}

TEST(NativeCurves, ArcsOfEveryDirectionAndSizeLookLikeTheirStoredOutlines)
{
    THWState st;
    TShapeList& doc = st.PathList();
    struct TArc {
        float cx, cy, r, start, sweep;
        bool selected;
    };
    const TArc arcs[] = {
        {20.0f, 20.0f, 15.0f, 0.0f, 90.0f, false},     {60.0f, 20.0f, 15.0f, 45.0f, -270.0f, true},
        {100.0f, 20.0f, 2.0f, 10.0f, 300.0f, false},   {20.0f, 70.0f, 30.0f, 200.0f, 359.0f, false},
        {80.0f, 70.0f, 25.0f, -30.0f, -60.0f, true},   {130.0f, 60.0f, 40.0f, 95.0f, 181.0f, false},
        {150.0f, 20.0f, 0.5f, 0.0f, 180.0f, false},
    };
    for (const TArc& a : arcs) {
        auto p = st.createPath(0);
        const TPointF c(a.cx, a.cy);
        p->drawArcPath(c, TPointF(a.r, a.r), bench_detail::pointAt(c, a.r, a.start),
                       bench_detail::pointAt(c, a.r, a.start + a.sweep), a.sweep);
        p->setSelected(a.selected);
        doc.add(std::move(p), 0);
    }
    for (double zoom : {1.0, 2.0, 3.0})
        expectSameWithinAPixel(doc, zoom);
}

TEST(NativeCurves, TheBenchDrawingLooksTheSame)
{
    auto bd = buildBenchDocument(60, 4);
    for (double zoom : {1.0, 3.0, 10.0})
        expectSameWithinAPixel(bd->doc(), zoom);
}

TEST(NativeCurves, AnArcWhoseOutlineWasChangedApartFromItsValuesIsDrawnFromTheOutline)
{
    THWState st;
    TShapeList& doc = st.PathList();
    auto p = st.createPath(0);
    p->drawArcPath(TPointF(50.0f, 50.0f), TPointF(30.0f, 30.0f), TPointF(80.0f, 50.0f), TPointF(50.0f, 80.0f), 90.0f);
    // The outline replaced by a straight line between other points.
    p->Data().Clear();
    p->Data().MoveTo(TPointF(10.0f, 10.0f));
    p->Data().LineTo(TPointF(90.0f, 10.0f));
    p->resetBoundary();
    doc.add(std::move(p), 0);
    auto frame = st.createPath(0);
    frame->drawLinePath(TPointF(0.0f, 0.0f), TPointF(100.0f, 100.0f));
    doc.add(std::move(frame), 0);
    const TViewTransform v = viewOf(doc, 1.0);
    EXPECT_TRUE(paintDoc(doc, v, true) == paintDoc(doc, v, false));
}

}  // namespace

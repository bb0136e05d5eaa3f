// Arcs stroked as painter-path curves look like their stored flattened
// outlines, and holes' centre dots drawn from small pictures look like the
// filled ellipses: every outline pixel of one picture has an outline pixel of
// the other within one pixel, at three zooms, for a fixture of arcs of every
// direction and size (selected and not), a fixture of holes and for the large
// benchmark drawing.
#include "../../bench/bench_document.h"

#include "picture_difference.h"
#include "plain_paint.h"

#include "canvas/shape_painter.h"
#include "model/pricking_iron.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kW = 800;
constexpr int kH = 600;

// The picture the old way (`native` false: arcs from their stored outlines
// and centre dots as filled ellipses) or the new.
QImage paintDoc(TShapeList& doc, const TViewTransform& view, bool native, int width = kW, int height = kH)
{
    TPlainPaint plain;
    setNativeCurveOutlines(native);
    setHoleDotStamps(native);
    const QImage img = TPlainPaint::paint(plain.context(doc, view), width, height);
    setNativeCurveOutlines(true);
    setHoleDotStamps(true);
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

TViewTransform viewOf(const TShapeList& doc, double zoom, int width, int height);
TViewTransform viewOf(const TShapeList& doc, double zoom)
{
    return viewOf(doc, zoom, kW, kH);
}

TViewTransform viewOf(const TShapeList& doc, double zoom, int width, int height)
{
    TViewTransform v;
    v.zoomToFit(false, THWState::calcBoundaryOfPaths(doc.shapes()), float(width), float(height));
    if (zoom != 1.0)
        v.zoomAbout(TPointF(width / 2.0f, height / 2.0f), zoom, 0.0f, 1e9f);
    return v;
}

void expectSameWithinAPixel(TShapeList& doc, double zoom, int width = kW, int height = kH)
{
    const TViewTransform v = viewOf(doc, zoom, width, height);
    const QImage native = paintDoc(doc, v, true, width, height);
    const QImage stored = paintDoc(doc, v, false, width, height);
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

// The full benchmark drawing at the benchmark's size, at fit-to-view and at
// ten times that zoom.
TEST(NativeCurves, TheFullBenchDrawingAtItsBenchmarkSizeLooksTheSame)
{
    auto bd = buildBenchDocument();
    for (double zoom : {1.0, 10.0})
        expectSameWithinAPixel(bd->doc(), zoom, 1920, 1080);
}

// Holes of every rotation, selected and not, at zooms where the centre dot is
// a few pixels across: the dots from pictures sit where the ellipses were (at
// most an eighth of a pixel off), within antialiasing.
TEST(HoleDotStamps, CentreDotsLookLikeTheFilledEllipses)
{
    THWState st;
    TPrickingIron iron;
    TShapeList& doc = st.PathList();
    for (int i = 0; i < 40; ++i) {
        auto h = st.createPath(36);
        h->createStichPath(TPointF(3.7f * float(i % 8) + 0.13f * float(i), 4.1f * float(i / 8) + 0.07f * float(i)),
                           false, &iron, 9.0f * float(i), 0.0f);
        h->setSelected(i % 5 == 0);
        doc.add(std::move(h), 0);
    }
    for (double zoom : {1.0, 3.0, 10.0}) {
        expectSameWithinAPixel(doc, zoom);
        // Within antialiasing: no pixel changes by more than a faint tone.
        const TViewTransform v = viewOf(doc, zoom);
        EXPECT_LE(largestChannelDifference(paintDoc(doc, v, true), paintDoc(doc, v, false)), 96) << "zoom " << zoom;
    }
}

// The dots come from pictures only where the painter maps to whole pixels:
// under a scaling painter (a print, a preview page) they are filled ellipses.
TEST(HoleDotStamps, ScaledPainterFillsTheEllipse)
{
    THWState st;
    TPrickingIron iron;
    TShapeList& doc = st.PathList();
    auto h = st.createPath(36);
    h->createStichPath(TPointF(10.0f, 10.0f), false, &iron, 30.0f, 0.0f);
    doc.add(std::move(h), 0);
    const TViewTransform v = viewOf(doc, 1.0, 200, 150);
    auto paintScaled = [&](bool stamps) {
        TPlainPaint plain;
        setHoleDotStamps(stamps);
        QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        p.scale(2.0, 2.0);
        TPaintContext c = plain.context(doc, v);
        paintDrawingArea(p, 200, 150, c);
        p.end();
        setHoleDotStamps(true);
        return img;
    };
    EXPECT_TRUE(paintScaled(true) == paintScaled(false));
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

// Handle squares, other one-pixel outlines and thin lines are written
// straight into the picture's pixels where the painter's own stroke of them
// is the plain antialiased one; the picture must be the painter's to the
// last bit.
// Held against the painter's drawRects over squares that overlap, reach
// past every edge, sit at every fraction of a pixel and at negative
// coordinates, in pens of several colours and opacities, on both 32-bit
// targets, through a moved painter and within one rectangle of a window;
// and lines of every slope in pens of several widths. (The whole paint of a
// big selection is held against the painter's with the handle squares'
// other shortcuts.)
#include "canvas/direct_thin_strokes.h"
#include "canvas/draw_helpers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEngine>
#include <QPen>
#include <QRegion>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The pixels where two pictures of one size and format differ, bit for bit
// (alpha included), and the first of them.
struct TBitDifference {
    int Pixels = 0;
    std::string First;
};

TBitDifference bitDifference(const QImage& a, const QImage& b)
{
    TBitDifference d;
    if (a.size() != b.size() || a.format() != b.format()) {
        d.Pixels = -1;
        d.First = "size or format";
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (pa[x] != pb[x]) {
                if (d.Pixels++ == 0)
                    d.First = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(pa[x]) +
                              " against " + std::to_string(pb[x]);
            }
    }
    return d;
}

// A background of every kind of pixel: noise, premultiplied (no channel
// above its alpha) where the format has alpha.
QImage background(int w, int h, QImage::Format format, uint32_t seed)
{
    QImage img(w, h, format);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < h; ++y) {
        auto* p = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = format == QImage::Format_RGB32 ? 255 : byte(rng);
            const int r = byte(rng) * a / 255, g = byte(rng) * a / 255, b = byte(rng) * a / 255;
            p[x] = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
        }
    }
    return img;
}

struct TPenCase {
    QColor Colour;
    qreal Opacity;
};

// Squares of six pixels (the handles') and a few other rectangles at random
// places, many reaching past the edges, in batches as the canvas hands them.
std::vector<QRectF> someRects(int w, int h, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> x(-12.0, w + 12.0), y(-12.0, h + 12.0), side(0.0, 40.0);
    std::vector<QRectF> out;
    for (int i = 0; i < 3000; ++i) {
        const double cx = x(rng), cy = y(rng);
        if (i % 10 == 9)
            out.push_back(QRectF(cx, cy, side(rng), side(rng) / 8.0));  // wide and flat
        else if (i % 10 == 8)
            out.push_back(QRectF(cx, cy, side(rng) / 8.0, side(rng)));  // tall and narrow
        else
            out.push_back(QRectF(float(cx) - 3.0f, float(cy) - 3.0f, 6.0, 6.0));
    }
    // On whole and half pixels, of no size, and across the whole picture.
    out.push_back(QRectF(10.0, 10.0, 6.0, 6.0));
    out.push_back(QRectF(20.5, 20.5, 6.0, 6.0));
    out.push_back(QRectF(30.25, 30.75, 0.0, 0.0));
    out.push_back(QRectF(40.0, 40.0, 0.0, 5.0));
    out.push_back(QRectF(-50.3, -40.7, w + 100.0, h + 90.0));
    out.push_back(QRectF(-3.0, -3.0, 6.0, 6.0));
    out.push_back(QRectF(w - 3.0, h - 3.0, 6.0, 6.0));
    return out;
}

// The rectangles drawn by the painter or written directly, through a
// painter moved by `move`; false when the direct way was not ready.
bool drawRects(QImage& img, const std::vector<QRectF>& rects, const TPenCase& pen, QPointF move, bool direct,
               const QRegion& systemClip = QRegion())
{
    // A widget's paint is limited to the part of its window it was asked
    // to paint, as this limits the painter.
    img.paintEngine()->setSystemClip(systemClip);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(move);
    p.setPen(QPen(pen.Colour, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.setOpacity(pen.Opacity);
    bool ready = true;
    for (size_t from = 0; from < rects.size(); from += 8) {
        const int n = int(std::min<size_t>(8, rects.size() - from));
        if (direct) {
            TDirectThinStrokes d(p);
            ready = ready && d.ready();
            d.draw(&rects[from], n);
        } else {
            p.drawRects(&rects[from], n);
        }
    }
    p.end();
    img.paintEngine()->setSystemClip(QRegion());
    return ready;
}

TEST(DirectThinStrokes, SquaresEverywhereAreThePaintersToTheBit)
{
    const TPenCase pens[] = {{QColor(0, 255, 0), 1.0},        {QColor(255, 255, 255), 0.7},
                             {QColor(0, 0, 0), 0.5},          {QColor(200, 30, 90, 128), 1.0},
                             {QColor(20, 120, 250, 200), 0.3}};
    const QPointF moves[] = {{0.0, 0.0}, {3.0, -2.0}, {0.37, 1.81}};
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
        for (size_t k = 0; k < std::size(pens); ++k)
            for (const QPointF& move : moves) {
                SCOPED_TRACE(std::to_string(int(format)) + " pen " + std::to_string(k) + " moved " +
                             std::to_string(move.x()) + ", " + std::to_string(move.y()));
                const uint32_t seed = uint32_t(k * 31 + int(format));
                const std::vector<QRectF> rects = someRects(211, 157, seed);
                QImage painted = background(211, 157, format, seed);
                QImage written = painted.copy();
                const QImage before = painted.copy();
                drawRects(painted, rects, pens[k], move, false);
                ASSERT_TRUE(drawRects(written, rects, pens[k], move, true));
                const TBitDifference d = bitDifference(painted, written);
                EXPECT_EQ(d.Pixels, 0) << d.First;
                // The outlines are in the picture.
                EXPECT_GT(bitDifference(before, written).Pixels, 5000);
            }
}

// Lines of every slope and length, thin pens of several widths.
TEST(DirectThinStrokes, LinesOfEverySlopeAndWidthAreThePaintersToTheBit)
{
    const int w = 173, h = 131;
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> x(-20.0, w + 20.0), y(-20.0, h + 20.0), step(-9.0, 9.0);
    std::vector<QLineF> lines;
    for (int i = 0; i < 4000; ++i) {
        const QPointF a(x(rng), y(rng));
        if (i % 9 == 0)
            lines.emplace_back(a, a + QPointF(x(rng) - w / 2.0, y(rng) - h / 2.0));  // long
        else if (i % 9 == 1)
            lines.emplace_back(a, a);  // nowhere: its nearest pixel
        else if (i % 9 == 2)
            lines.emplace_back(a, a + QPointF(1e-13, 0.0));  // all but nowhere
        else if (i % 9 == 3)
            lines.emplace_back(a, a + QPointF(step(rng), 0.0));  // flat
        else if (i % 9 == 4)
            lines.emplace_back(a, a + QPointF(0.0, step(rng)));  // steep
        else if (i % 9 == 5)
            lines.emplace_back(a, a + QPointF(step(rng) / 40.0, step(rng) / 40.0));  // within a pixel
        else
            lines.emplace_back(a, a + QPointF(step(rng), step(rng)));
    }
    lines.emplace_back(QPointF(-1e6, 10.0), QPointF(1e6, 11.0));
    lines.emplace_back(QPointF(5.0, -1e6), QPointF(6.0, 1e6));
    for (const double width : {1.0, 0.78, 0.3, 0.01})
        for (const QRegion& clip : {QRegion(), QRegion(QRect(20, 15, 100, 80))}) {
            SCOPED_TRACE("width " + std::to_string(width) + (clip.isEmpty() ? "" : " within a rectangle"));
            QImage painted = background(w, h, QImage::Format_ARGB32_Premultiplied, 29);
            QImage written = painted.copy();
            const QImage before = painted.copy();
            const QPen pen(QColor(255, 0, 255), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            bool ready = true;
            for (QImage* img : {&painted, &written}) {
                img->paintEngine()->setSystemClip(clip);
                QPainter p(img);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.translate(2.0, -1.0);
                p.setPen(pen);
                p.setOpacity(0.8);
                for (const QLineF& l : lines) {
                    if (img == &painted) {
                        p.drawLine(l);
                    } else {
                        TDirectThinStrokes d(p);
                        ready = ready && d.ready();
                        d.drawLine(l.p1(), l.p2());
                    }
                }
                p.end();
                img->paintEngine()->setSystemClip(QRegion());
            }
            ASSERT_TRUE(ready);
            const TBitDifference d = bitDifference(painted, written);
            EXPECT_EQ(d.Pixels, 0) << d.First;
            EXPECT_GT(bitDifference(before, written).Pixels, 1000);
        }
}

TEST(DirectThinStrokes, StrokesSwitchedAmongMoreColoursThanAreKeptStayThePainters)
{
    // More colours and opacities than the colours kept, switched round and
    // round, so that those kept are let go of and found again.
    QImage painted = background(120, 90, QImage::Format_ARGB32_Premultiplied, 31);
    QImage written = painted.copy();
    std::mt19937 rng(37);
    std::uniform_real_distribution<double> x(0.0, 120.0), y(0.0, 90.0);
    std::vector<QLineF> lines;
    for (int i = 0; i < 600; ++i)
        lines.emplace_back(QPointF(x(rng), y(rng)), QPointF(x(rng), y(rng)));
    bool ready = true;
    for (QImage* img : {&painted, &written}) {
        QPainter p(img);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (size_t i = 0; i < lines.size(); ++i) {
            const int k = int(i % 150);
            p.setPen(QPen(QColor::fromHsv(k * 2, 200, 255), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            p.setOpacity(k % 2 ? 0.5 : 1.0);
            if (img == &painted) {
                p.drawLine(lines[i]);
            } else {
                TDirectThinStrokes d(p);
                ready = ready && d.ready();
                d.drawLine(lines[i].p1(), lines[i].p2());
            }
        }
    }
    ASSERT_TRUE(ready);
    const TBitDifference d = bitDifference(painted, written);
    EXPECT_EQ(d.Pixels, 0) << d.First;
}

TEST(DirectThinStrokes, AWidgetsPaintWithinOneRectangleOfItsWindowIsThePainters)
{
    const std::vector<QRectF> rects = someRects(211, 157, 17);
    const QRegion one(QRect(37, 21, 120, 90));
    const QRegion two = one.united(QRect(150, 100, 40, 40));
    for (const QRegion& clip : {one, two}) {
        SCOPED_TRACE(clip.rectCount());
        QImage painted = background(211, 157, QImage::Format_ARGB32_Premultiplied, 9);
        QImage written = painted.copy();
        drawRects(painted, rects, {QColor(0, 255, 0), 1.0}, QPointF(5.0, 3.0), false, clip);
        const bool ready = drawRects(written, rects, {QColor(0, 255, 0), 1.0}, QPointF(5.0, 3.0), true, clip);
        // Several rectangles are left to the painter.
        EXPECT_EQ(ready, clip.rectCount() == 1);
        if (ready) {
            const TBitDifference d = bitDifference(painted, written);
            EXPECT_EQ(d.Pixels, 0) << d.First;
        }
    }
    // Nothing is written outside the rectangle.
    QImage written = background(211, 157, QImage::Format_ARGB32_Premultiplied, 9);
    const QImage before = written.copy();
    drawRects(written, rects, {QColor(0, 255, 0), 1.0}, QPointF(), true, one);
    QImage outside = written.copy(), outsideBefore = before.copy();
    {
        QPainter blank(&outside), blankBefore(&outsideBefore);
        blank.setCompositionMode(QPainter::CompositionMode_Source);
        blankBefore.setCompositionMode(QPainter::CompositionMode_Source);
        blank.fillRect(one.boundingRect(), Qt::transparent);
        blankBefore.fillRect(one.boundingRect(), Qt::transparent);
    }
    EXPECT_EQ(bitDifference(outside, outsideBefore).Pixels, 0);
    EXPECT_GT(bitDifference(written, before).Pixels, 1000);
}

TEST(DirectThinStrokes, RectanglesFarOffOrBrokenLeaveThePictureAsThePainterDoes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<QRectF> rects = {QRectF(-1e6, -1e6, 6.0, 6.0), QRectF(1e6, 20.0, 6.0, 6.0),
                                       QRectF(20.0, 3e4, 6.0, 6.0),  QRectF(nan, 10.0, 6.0, 6.0),
                                       QRectF(10.0, 10.0, inf, 6.0), QRectF(-2e4, 15.5, 4e4, 0.0),
                                       QRectF(12.3, -2e4, 0.0, 4e4), QRectF(-1.2, -1.7, 1.0, 1.0)};
    QImage painted = background(64, 48, QImage::Format_ARGB32_Premultiplied, 5);
    QImage written = painted.copy();
    drawRects(painted, rects, {QColor(255, 0, 0), 1.0}, QPointF(), false);
    ASSERT_TRUE(drawRects(written, rects, {QColor(255, 0, 0), 1.0}, QPointF(), true));
    const TBitDifference d = bitDifference(painted, written);
    EXPECT_EQ(d.Pixels, 0) << d.First;
}

// A canvas keeps what the painter's picture offers from one stroke to the
// next; what the painter may change between strokes is looked at each time.
// Lines and squares through one canvas while its painter is moved, scaled,
// clipped, faded, switched to another blending, ended and begun again on
// the same picture within one rectangle of it (a widget's paint of part of
// its window), on that picture reallocated at another size, and on another
// picture: every picture as the painter alone paints it.
// The pictures after each painter ended, in turn.
std::vector<QImage> paintThroughOneCanvas(QImage first, QImage second, bool direct)
{
    std::vector<QImage> shots;
    setDirectThinStrokes(direct);
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> x(-10.0f, 130.0f), y(-10.0f, 100.0f), step(-12.0f, 12.0f);
    QPainter p(&first);
    TCanvas canvas(p, first.width(), first.height());
    const auto someLines = [&](float opacity) {
        for (int i = 0; i < 40; ++i) {
            const TPointF a(x(rng), y(rng));
            canvas.drawLine(a, a + TPointF(step(rng), step(rng)), opacity);
        }
        std::vector<TRectF> squares;
        for (int i = 0; i < 12; ++i) {
            const TPointF c(x(rng), y(rng));
            squares.emplace_back(c.x - 3.0f, c.y - 3.0f, c.x + 3.0f, c.y + 3.0f);
        }
        canvas.drawRects(squares.data(), int(squares.size()), opacity);
    };
    p.setRenderHint(QPainter::Antialiasing, true);
    canvas.setStroke(0xFF20C040u, 1.0f, TStrokeDash::Solid);
    someLines(1.0f);
    p.translate(2.25, -1.5);
    someLines(1.0f);
    someLines(0.45f);
    p.setClipRect(QRect(20, 10, 50, 40));
    someLines(1.0f);
    p.setClipping(false);
    p.scale(1.5, 1.5);
    someLines(1.0f);
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    someLines(1.0f);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    someLines(0.8f);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.setStroke(0x80FF00FFu, 0.6f, TStrokeDash::Solid);
    someLines(1.0f);
    p.end();
    shots.push_back(first.copy());
    // The same picture again, within a rectangle of it only (as a widget
    // paints part of its window).
    first.paintEngine()->setSystemClip(QRegion(QRect(30, 25, 45, 35)));
    p.begin(&first);
    p.setRenderHint(QPainter::Antialiasing, true);
    someLines(1.0f);
    p.end();
    first.paintEngine()->setSystemClip(QRegion());
    shots.push_back(first.copy());
    // The same picture reallocated, smaller.
    first = first.copy(0, 0, 70, 50);
    p.begin(&first);
    p.setRenderHint(QPainter::Antialiasing, true);
    someLines(1.0f);
    p.end();
    shots.push_back(first.copy());
    // Another picture, of another format and size.
    p.begin(&second);
    p.setRenderHint(QPainter::Antialiasing, true);
    someLines(1.0f);
    p.end();
    shots.push_back(second.copy());
    setDirectThinStrokes(true);
    return shots;
}

TEST(DirectThinStrokes, ACanvasWhosePainterChangesBetweenStrokesPaintsWhatThePainterWould)
{
    const QImage first = background(120, 90, QImage::Format_ARGB32_Premultiplied, 43);
    const QImage second = background(97, 71, QImage::Format_RGB32, 47);
    const std::vector<QImage> painted = paintThroughOneCanvas(first, second, false);
    const std::vector<QImage> written = paintThroughOneCanvas(first, second, true);
    ASSERT_EQ(painted.size(), written.size());
    for (size_t i = 0; i < painted.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        const TBitDifference d = bitDifference(painted[i], written[i]);
        EXPECT_EQ(d.Pixels, 0) << d.First;
        // Each painter drew on its picture.
        const QImage before = i == 0   ? first
                              : i == 1 ? painted[0]
                              : i == 2 ? painted[1].copy(0, 0, 70, 50)
                                       : second;
        EXPECT_GT(bitDifference(before, written[i]).Pixels, 30);
    }
}

// A canvas's pen remembers the colours it blends; while it is kept, more
// colours than are known at once are found, so that its own are let go of
// and their place given to others.
QImage paintWithAKeptPen(bool direct)
{
    setDirectThinStrokes(direct);
    QImage img = background(90, 70, QImage::Format_ARGB32_Premultiplied, 53);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    TCanvas canvas(p, img.width(), img.height());
    canvas.setStroke(0xFF3060A0u, 1.0f, TStrokeDash::Solid);
    const auto lines = [&](float y, bool fadedFirst) {
        for (int i = 0; i < 6; ++i)
            canvas.drawLine(TPointF(3.0f + 13.0f * i, y), TPointF(11.5f + 13.0f * i, y + 17.3f),
                            (i < 3) == fadedFirst ? 0.5f : 1.0f);
    };
    lines(2.5f, true);
    // (The last lines and the first after are at the same opacity.)
    for (int k = 0; k < 150; ++k)
        TDirectThinStrokes::coverageColours(QColor::fromHsv(k * 2, 255, 200), k % 2 ? 0.5 : 1.0);
    lines(40.25f, false);
    p.end();
    setDirectThinStrokes(true);
    return img;
}

TEST(DirectThinStrokes, ACanvasPenWhoseColoursWereLetGoOfStillPaintsWhatThePainterWould)
{
    const QImage painted = paintWithAKeptPen(false);
    const QImage written = paintWithAKeptPen(true);
    const TBitDifference d = bitDifference(painted, written);
    EXPECT_EQ(d.Pixels, 0) << d.First;
    EXPECT_GT(bitDifference(background(90, 70, QImage::Format_ARGB32_Premultiplied, 53), written).Pixels, 200);
}

TEST(DirectThinStrokes, ThePainterDrawsWhereItsStrokeIsAnother)
{
    QImage img(40, 30, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    const QPen one(QColor(0, 0, 0), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    auto readyWith = [&](const std::function<void(QPainter&)>& set) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(one);
        set(p);
        return TDirectThinStrokes(p).ready();
    };
    EXPECT_TRUE(readyWith([](QPainter&) {}));
    EXPECT_FALSE(readyWith([](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, false); }));
    EXPECT_FALSE(readyWith([](QPainter& p) { p.setClipRect(QRect(2, 2, 10, 10)); }));
    EXPECT_FALSE(readyWith([](QPainter& p) { p.scale(2.0, 2.0); }));
    EXPECT_FALSE(readyWith([](QPainter& p) { p.rotate(10.0); }));
    EXPECT_FALSE(readyWith([](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Source); }));
    EXPECT_FALSE(readyWith([&](QPainter& p) { p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::FlatCap)); }));
    EXPECT_FALSE(readyWith([&](QPainter& p) { p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap)); }));
    EXPECT_FALSE(readyWith([&](QPainter& p) { p.setPen(QPen(QBrush(QLinearGradient(0, 0, 10, 0)), 1.0)); }));
    EXPECT_FALSE(readyWith([&](QPainter& p) { p.setPen(QPen(Qt::black, 1.0, Qt::DotLine)); }));
    EXPECT_FALSE(readyWith([&](QPainter& p) {
        QPen cosmetic(Qt::black, 1.0);
        cosmetic.setCosmetic(true);
        p.setPen(cosmetic);
    }));
    {
        setDirectThinStrokes(false);
        EXPECT_FALSE(readyWith([](QPainter&) {}));
        setDirectThinStrokes(true);
    }
    QImage indexed(40, 30, QImage::Format_RGB888);
    QPainter p(&indexed);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(one);
    EXPECT_FALSE(TDirectThinStrokes(p).ready());
}

}  // namespace

#pragma once
// Thin strokes (outlines of rectangles and straight lines in a solid pen no
// wider than a pixel), written straight into the pixels of the picture a
// painter paints on. A big selection draws hundreds of thousands of short
// lines and handle squares, and the painter spends most of that time setting
// up each stroke and handing its pixels to its blending one at a time. Here
// each line is stepped as the painter's antialiased thin stroke steps it (in
// sixty-fourths of a pixel, each pixel across the line given its share of
// the line's fraction, scaled by the pen's width) and blended with the
// painter's own arithmetic, in the same order, so that the picture is the
// same to the last bit. Only where the painter's stroke is that stroke: a
// raster picture of 32-bit pixels, no clipping but to one rectangle of the
// window (a widget's paint), a move by a translation only, antialiasing on,
// source-over, a solid pen with flat ends at most one pixel wide. Anywhere
// else the painter draws as usual.
#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QtGlobal>

#include <array>
#include <cstdint>

class QPaintDevice;
class QPaintEngine;

// Whether outlines are written straight into the pixels where that is
// possible (the default), or always drawn by the painter; the pixels are
// the same.
void setDirectThinStrokes(bool on);
bool directThinStrokes();

// What the picture a painter paints on offers strokes written into its
// pixels: its pixels, their rows, and the rectangle of them that may be
// written (the system clip of a widget's paint). None of it changes while
// one painter paints one picture, so it is found once and kept; a painter on
// another engine or picture, a picture reallocated, or a painter begun
// again (which makes the picture's mark change) has it found anew.
class TThinStrokeTarget {
public:
    // Whether the painter's target takes direct strokes, found anew when it
    // is no longer the one found before.
    bool refresh(QPainter& painter);

private:
    friend class TDirectThinStrokes;
    // Finds the facts of the painter's target.
    void find(QPaintEngine* engine, QPaintDevice* device);

    // The engine, the picture and its mark (QImage::cacheKey, new at every
    // begin of a painter and every reallocation) the facts are of; a
    // target that is no picture is looked at afresh every time.
    const QPaintEngine* FEngine = nullptr;
    const QPaintDevice* FDevice = nullptr;
    qint64 FImageKey = 0;
    bool FKnown = false;
    bool FUsable = false;
    uchar* FBits = nullptr;
    qsizetype FStride = 0;
    QRect FDeviceRect;  // the whole picture
    QRect FClip;        // the pixels that may be written
};

class TKnownColours;

// What strokes written into the pixels need of a pen (whether it is one
// they can stand for, its share of a pixel, its colour), found once for a
// pen kept from stroke to stroke; the colours it blends at each coverage
// are remembered for the opacity last asked.
class TThinPen {
public:
    TThinPen() = default;
    explicit TThinPen(const QPen& pen);
    // A solid pen with flat ends at most a pixel wide.
    bool suits() const { return FSuits; }

private:
    friend class TDirectThinStrokes;
    bool FSuits = false;
    unsigned FWidthShare = 0;
    QColor FColour;
    // The colours found last, for this opacity, in this table of known
    // colours at this count of its changes.
    mutable const std::array<uint32_t, 256>* FAt = nullptr;
    mutable qreal FAtOpacity = 0.0;
    mutable const TKnownColours* FAtTable = nullptr;
    mutable uint64_t FAtChanges = 0;
};

class TDirectThinStrokes {
public:
    // Looks at the painter's state as it is now (its pen, opacity,
    // transform, clipping and target).
    explicit TDirectThinStrokes(QPainter& painter);
    // The same with `pen` in place of the painter's (which is left as it is).
    TDirectThinStrokes(QPainter& painter, const QPen& pen);
    // The same with the facts of the painter's target kept in `target`
    // from one stroke to the next: only the painter's state that changes
    // between strokes (pen, opacity, transform, clipping, render hints,
    // composition) is looked at each time.
    TDirectThinStrokes(QPainter& painter, const QPen& pen, TThinStrokeTarget& target);
    // The same with the facts of the pen found before.
    TDirectThinStrokes(QPainter& painter, const TThinPen& pen, TThinStrokeTarget& target);

    // Whether draw() gives the pixels the painter's drawRects would (with
    // the pen given, no brush).
    bool ready() const { return FReady; }

    // The outlines of `count` rectangles, one after the other, as the
    // painter's drawRects draws them with no brush.
    void draw(const QRectF* rects, int count);
    // A line as the painter's drawLine draws it.
    void drawLine(const QPointF& a, const QPointF& b);

    // The premultiplied colour the painter blends its pen with at its
    // opacity, as the painter itself lays it down on a clear pixel.
    static uint32_t penColour(const QPen& pen, qreal opacity);
    // That colour as the painter blends it at each coverage (0 to 255).
    using TCoverageColours = std::array<uint32_t, 256>;
    static const TCoverageColours& coverageColours(const QPen& pen, qreal opacity);
    static const TCoverageColours& coverageColours(const QColor& colour, qreal opacity);

private:
    void strokeLine(double x1, double y1, double x2, double y2);
    // The steps of a line from (a1, b1) to (a2, b2) (sixty-fourths of a
    // pixel) along the axis `a`, each pixel handed to `plot(a, b, coverage)`.
    template <class Plot>
    void stepAlong(int a1, int b1, int a2, int b2, const Plot& plot);
    bool clipLine(double& x1, double& y1, double& x2, double& y2) const;
    // Cuts a line to lo <= a <= hi, moving b with it; true when none is left.
    static bool clipAlong(double& a1, double& b1, double& a2, double& b2, double lo, double hi);
    void blend(int x, int y, unsigned coverage);
    // A rectangle whose pixels all lie inside the pixels that may be
    // written, at least a pixel from their edges: nothing of it is cut, and each edge runs straight along
    // a row or a column, so that its share of coverage is the same all along.
    void strokeInside(int left, int top, int right, int bottom);
    // An edge from a1 to a2 along one axis at b across it (sixty-fourths):
    // `first` is its pixel at 0 along, `along` and `across` the steps
    // between pixels.
    void edgeAlong(uint32_t* first, qsizetype along, qsizetype across, int a1, int a2, int b);
    // Blends the pen at `coverage` into the pixel as the painter does.
    void blendAt(uint32_t* p, unsigned coverage) const
    {
        // A pixel with nothing of the line is left exactly as it is.
        if (coverage == 0 || FWidthShare == 0)
            return;
        const uint32_t c = (*FAt)[coverage * FWidthShare >> 8];
        *p = c + byteMulOf(*p, 255u - (c >> 24));
    }
    // Each byte of `x` times `a` / 255, rounded as the painter rounds it.
    static uint32_t byteMulOf(uint32_t x, uint32_t a)
    {
        uint64_t t = ((uint64_t(x)) | (uint64_t(x) << 24)) & 0x00ff00ff00ff00ffull;
        t *= a;
        t = (t + ((t >> 8) & 0x00ff00ff00ff00ffull) + 0x0080008000800080ull) >> 8;
        t &= 0x00ff00ff00ff00ffull;
        return uint32_t(t) | uint32_t(t >> 24);
    }

    bool FReady = false;
    uchar* FBits = nullptr;
    qsizetype FStride = 0;
    double FDx = 0.0, FDy = 0.0;  // the painter's move to the device
    QRect FClip;                  // the pixels that may be written
    // Lines are cut a little outside the device, as the painter cuts them.
    double FXMin = 0.0, FXMax = 0.0, FYMin = 0.0, FYMax = 0.0;
    const TCoverageColours* FAt = nullptr;
    // The pen's width in 256ths of a pixel: a thinner line covers its
    // pixels by that share.
    unsigned FWidthShare = 256;
};

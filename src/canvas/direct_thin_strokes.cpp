#include "canvas/direct_thin_strokes.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QRegion>
#include <QTransform>

#include <cmath>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

// The pen colours found so far, each with what the painter lays down at
// every coverage. A paint switches among a few (the handles' colour, the
// selection's, the palette's at full and half opacity) shape after shape;
// finding one anew costs a small paint, so they are kept for every colour
// a drawing is likely to show at once.
struct TKnownColour {
    bool Valid = false;
    QRgba64 Pen;
    qreal Opacity = 1.0;
    TDirectThinStrokes::TCoverageColours At{};
};

constexpr size_t kKnownColours = 64;

class TKnownColours {
public:
    std::array<TKnownColour, kKnownColours> Entries;
    size_t Next = 0;
    size_t Last = 0;  // the one found last, looked at first
    // Counts the entries given to another colour (a pen's remembered
    // colours stand while it stays).
    uint64_t Changes = 0;
};

namespace {

bool gDirect = true;

TKnownColours& knownColours()
{
    thread_local TKnownColours known;
    return known;
}

// The largest picture side the painter addresses without cutting it down.
constexpr int kLargestSide = 32767;

// The sixty-fourths of its first and of its last pixel that a stroke from
// `a1` to `a2` (in sixty-fourths, a1 <= a2) covers along its way; within one
// pixel the whole stroke is the first share and there is no last.
std::pair<unsigned, unsigned> endShares(int a1, int a2)
{
    if ((a1 >> 6) == (a2 >> 6))
        return {unsigned(a2 - a1), 0u};
    return {64u - unsigned(a1 & 63), unsigned(a2 & 63)};
}

}  // namespace

void setDirectThinStrokes(bool on)
{
    gDirect = on;
}

bool directThinStrokes()
{
    return gDirect;
}

uint32_t TDirectThinStrokes::penColour(const QPen& pen, qreal opacity)
{
    return coverageColours(pen, opacity)[255];
}

const TDirectThinStrokes::TCoverageColours& TDirectThinStrokes::coverageColours(const QPen& pen, qreal opacity)
{
    return coverageColours(pen.color(), opacity);
}

const TDirectThinStrokes::TCoverageColours& TDirectThinStrokes::coverageColours(const QColor& colour, qreal opacity)
{
    const QRgba64 c = colour.rgba64();
    TKnownColours& known = knownColours();
    const auto matches = [&](const TKnownColour& k) { return k.Valid && k.Pen == c && k.Opacity == opacity; };
    if (matches(known.Entries[known.Last]))
        return known.Entries[known.Last].At;
    for (size_t i = 0; i < kKnownColours; ++i)
        if (matches(known.Entries[i])) {
            known.Last = i;
            return known.Entries[i].At;
        }
    // A line through the middle of a row covers its pixels fully: there the
    // painter lays down its blending colour itself.
    QImage probe(8, 3, QImage::Format_ARGB32_Premultiplied);
    probe.fill(0u);
    {
        QPainter p(&probe);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colour, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.setOpacity(opacity);
        p.drawLine(QPointF(0.0, 1.5), QPointF(8.0, 1.5));
    }
    const uint32_t laid = reinterpret_cast<const uint32_t*>(probe.constScanLine(1))[4];
    known.Last = known.Next;
    TKnownColour& k = known.Entries[known.Next];
    if (k.Valid)
        ++known.Changes;
    known.Next = (known.Next + 1) % kKnownColours;
    k.Valid = true;
    k.Pen = c;
    k.Opacity = opacity;
    // At a partial coverage the painter first scales its colour by it.
    for (unsigned cov = 0; cov < 255; ++cov)
        k.At[cov] = byteMulOf(laid, cov);
    k.At[255] = laid;
    return k.At;
}

bool TThinStrokeTarget::refresh(QPainter& painter)
{
    if (!gDirect || !painter.isActive())
        return false;
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!FKnown || engine != FEngine || device != FDevice || !device || device->devType() != QInternal::Image ||
        static_cast<const QImage*>(device)->cacheKey() != FImageKey)
        find(engine, device);
    return FUsable;
}

void TThinStrokeTarget::find(QPaintEngine* engine, QPaintDevice* device)
{
    FKnown = false;
    FUsable = false;
    FEngine = engine;
    FDevice = device;
    if (!engine || engine->type() != QPaintEngine::Raster || !device || device->devType() != QInternal::Image)
        return;
    QImage* image = static_cast<QImage*>(device);
    FImageKey = image->cacheKey();
    FKnown = true;
    // A widget paints within the part of its window it was asked to: one
    // rectangle is taken as the painter takes it, more are left to it.
    const QRegion systemClip = engine->systemClip();
    if (systemClip.rectCount() > 1)
        return;
    if (image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        return;
    if (image->width() > kLargestSide || image->height() > kLargestSide || image->width() < 1 || image->height() < 1)
        return;
    // The painter writes into these very pixels (it took them for its own
    // when it began), so they are written here through the same address.
    FBits = const_cast<uchar*>(image->constBits());
    FStride = image->bytesPerLine();
    FDeviceRect = QRect(0, 0, image->width(), image->height());
    FClip = systemClip.isEmpty() ? FDeviceRect : systemClip.boundingRect() & FDeviceRect;
    FUsable = FBits != nullptr && !FClip.isEmpty();
}

TDirectThinStrokes::TDirectThinStrokes(QPainter& painter) : TDirectThinStrokes(painter, painter.pen()) {}

TDirectThinStrokes::TDirectThinStrokes(QPainter& painter, const QPen& pen)
{
    TThinStrokeTarget target;
    *this = TDirectThinStrokes(painter, pen, target);
}

TThinPen::TThinPen(const QPen& pen)
{
    FSuits = pen.style() == Qt::SolidLine && pen.widthF() > 0.0 && pen.widthF() <= 1.0 && !pen.isCosmetic() &&
             pen.isSolid() && pen.capStyle() == Qt::FlatCap;
    FWidthShare = unsigned(std::clamp(static_cast<int>(256 * pen.widthF()), 0, 256));
    FColour = pen.color();
}

TDirectThinStrokes::TDirectThinStrokes(QPainter& painter, const QPen& pen, TThinStrokeTarget& target)
    : TDirectThinStrokes(painter, TThinPen(pen), target)
{
}

TDirectThinStrokes::TDirectThinStrokes(QPainter& painter, const TThinPen& pen, TThinStrokeTarget& target)
{
    if (!pen.FSuits || !target.refresh(painter))
        return;
    if (!painter.testRenderHint(QPainter::Antialiasing) || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return;
    const QTransform& t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || !std::isfinite(t.dx()) || !std::isfinite(t.dy()))
        return;
    FBits = target.FBits;
    FStride = target.FStride;
    FDx = t.dx();
    FDy = t.dy();
    FClip = target.FClip;
    // Lines are cut a little outside the device, as the painter cuts them.
    const QRect& device = target.FDeviceRect;
    FXMin = device.left() - 1;
    FXMax = device.right() + 2;
    FYMin = device.top() - 1;
    FYMax = device.bottom() + 2;
    // The pen's colours at this opacity: those it found last while no
    // known colour was let go of since, otherwise looked up.
    const qreal opacity = painter.opacity();
    const TKnownColours& known = knownColours();
    if (!pen.FAt || pen.FAtOpacity != opacity || pen.FAtTable != &known || pen.FAtChanges != known.Changes) {
        pen.FAt = &coverageColours(pen.FColour, opacity);
        pen.FAtOpacity = opacity;
        pen.FAtTable = &known;
        pen.FAtChanges = known.Changes;
    }
    FAt = pen.FAt;
    FWidthShare = pen.FWidthShare;
    FReady = true;
}

void TDirectThinStrokes::draw(const QRectF* rects, int count)
{
    if (!FReady)
        return;
    for (int i = 0; i < count; ++i) {
        // The corners as the painter takes them from the rectangle.
        const QRectF& r = rects[i];
        const double left = r.x() + FDx;
        const double right = r.x() + r.width() + FDx;
        const double top = r.y() + FDy;
        const double bottom = r.y() + r.height() + FDy;
        // Whole pixels from the picture's edges, with room for the pixel
        // beside each edge and the sixty-fourths it is stepped in.
        if (left >= FClip.left() + 2.0 && top >= FClip.top() + 2.0 && right < FClip.right() - 1.0 &&
            bottom < FClip.bottom() - 1.0 && left < right && top < bottom) {
            const int l = static_cast<int>(left * 64.), rt = static_cast<int>(right * 64.);
            const int t = static_cast<int>(top * 64.), b = static_cast<int>(bottom * 64.);
            if (l < rt && t < b) {
                strokeInside(l, t, rt, b);
                continue;
            }
        }
        strokeLine(left, top, right, top);
        strokeLine(right, top, right, bottom);
        strokeLine(right, bottom, left, bottom);
        strokeLine(left, bottom, left, top);
    }
}

void TDirectThinStrokes::drawLine(const QPointF& a, const QPointF& b)
{
    if (!FReady)
        return;
    const QPointF start(a.x() + FDx, a.y() + FDy);
    const QPointF end(b.x() + FDx, b.y() + FDy);
    // A line that goes nowhere is its nearest pixel.
    if (start == end) {
        blend(qRound(start.x()), qRound(start.y()), 255);
        return;
    }
    strokeLine(start.x(), start.y(), end.x(), end.y());
}

bool TDirectThinStrokes::clipLine(double& x1, double& y1, double& x2, double& y2) const
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return true;
    // Cut across x, then across y (the ends moved by the first cut).
    return clipAlong(x1, y1, x2, y2, FXMin, FXMax) || clipAlong(y1, x1, y2, x2, FYMin, FYMax);
}

bool TDirectThinStrokes::clipAlong(double& a1, double& b1, double& a2, double& b2, double lo, double hi)
{
    if (a1 < lo) {
        if (a2 <= lo)
            return true;
        b1 += (b2 - b1) / (a2 - a1) * (lo - a1);
        a1 = lo;
    } else if (a1 > hi) {
        if (a2 >= hi)
            return true;
        b1 += (b2 - b1) / (a2 - a1) * (hi - a1);
        a1 = hi;
    }
    if (a2 < lo) {
        b2 += (b2 - b1) / (a2 - a1) * (lo - a2);
        a2 = lo;
    } else if (a2 > hi) {
        b2 += (b2 - b1) / (a2 - a1) * (hi - a2);
        a2 = hi;
    }
    return false;
}

inline void TDirectThinStrokes::blend(int x, int y, unsigned coverage)
{
    if (x < FClip.left() || x > FClip.right() || y < FClip.top() || y > FClip.bottom())
        return;
    blendAt(reinterpret_cast<uint32_t*>(FBits + qsizetype(y) * FStride) + x, coverage);
}

void TDirectThinStrokes::strokeLine(double rx1, double ry1, double rx2, double ry2)
{
    if (clipLine(rx1, ry1, rx2, ry2))
        return;
    // Sixty-fourths of a pixel, cut towards zero.
    const int x1 = static_cast<int>(rx1 * 64.);
    const int y1 = static_cast<int>(ry1 * 64.);
    const int x2 = static_cast<int>(rx2 * 64.);
    const int y2 = static_cast<int>(ry2 * 64.);
    // Stepped a row at a time when steep, a column at a time when flat.
    if (std::abs(x2 - x1) < std::abs(y2 - y1))
        stepAlong(y1, x1, y2, x2, [this](int along, int across, unsigned c) { blend(across, along, c); });
    else
        stepAlong(x1, y1, x2, y2, [this](int along, int across, unsigned c) { blend(along, across, c); });
}

template <class Plot>
void TDirectThinStrokes::stepAlong(int a1, int b1, int a2, int b2, const Plot& plot)
{
    // `a` is the axis stepped along, `b` the one across; a whole step of
    // `a` moves `b` by sixteen bits' fraction `inc`.
    const int da = a2 - a1;
    if (!da)
        return;
    const int64_t inc = int64_t(b2 - b1) * (1 << 16) / da;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    int64_t b = int64_t(b1 - 32) * (1 << 10);
    b -= (int64_t((a1 & 63) - 32) * inc) >> 6;
    int a = a1 >> 6;
    const int as = a2 >> 6;
    const auto [shareStart, shareEnd] = endShares(a1, a2);
    // Two pixels across each step, by the fraction of `b` in 256ths.
    unsigned alpha = static_cast<uint8_t>(b >> 8);
    plot(a, int(b >> 16), (255 - alpha) * shareStart >> 6);
    plot(a, int(b >> 16) + 1, alpha * shareStart >> 6);
    b += inc;
    for (++a; a < as; ++a) {
        alpha = static_cast<uint8_t>(b >> 8);
        plot(a, int(b >> 16), 255 - alpha);
        plot(a, int(b >> 16) + 1, alpha);
        b += inc;
    }
    if (shareEnd) {
        alpha = static_cast<uint8_t>(b >> 8);
        plot(a, int(b >> 16), (255 - alpha) * shareEnd >> 6);
        plot(a, int(b >> 16) + 1, alpha * shareEnd >> 6);
    }
}

// The four edges as strokeLine steps them, in its order: the top from left
// to right, the right side downwards, the bottom (stepped from left to
// right as well) and the left side (stepped downwards).
void TDirectThinStrokes::strokeInside(int left, int top, int right, int bottom)
{
    uint32_t* const origin = reinterpret_cast<uint32_t*>(FBits);
    const qsizetype row = FStride / qsizetype(sizeof(uint32_t));
    // A flat edge steps along a row, its second pixel in the row below; a
    // steep one down a column, its second pixel to the right.
    edgeAlong(origin + qsizetype((top - 32) >> 6) * row, 1, row, left, right, top);
    edgeAlong(origin + ((right - 32) >> 6), row, 1, top, bottom, right);
    edgeAlong(origin + qsizetype((bottom - 32) >> 6) * row, 1, row, left, right, bottom);
    edgeAlong(origin + ((left - 32) >> 6), row, 1, top, bottom, left);
}

void TDirectThinStrokes::edgeAlong(uint32_t* first, qsizetype along, qsizetype across, int a1, int a2, int b)
{
    // The edge's share of the first pixel across, in 256ths, the same all along.
    const unsigned alpha = unsigned((b - 32) & 63) << 2;
    int a = a1 >> 6;
    const int as = a2 >> 6;
    const auto [shareStart, shareEnd] = endShares(a1, a2);
    uint32_t* p = first + qsizetype(a) * along;
    blendAt(p, (255 - alpha) * shareStart >> 6);
    blendAt(p + across, alpha * shareStart >> 6);
    for (++a, p += along; a < as; ++a, p += along) {
        blendAt(p, 255 - alpha);
        blendAt(p + across, alpha);
    }
    if (shareEnd) {
        blendAt(p, (255 - alpha) * shareEnd >> 6);
        blendAt(p + across, alpha * shareEnd >> 6);
    }
}

/*
 * Draws with a QPainter through a canvas that keeps its own stroke, fill and font settings, and
 * turns outlines in document coordinates into pixels. Stroking first picks a cached pen for the
 * current settings; lines and rectangles then try to write straight into the pixels and fall back
 * on the painter. The painter's pen, brush and opacity are shared by all these calls and are left
 * as the last one set them, so each drawing method sets what it relies on. The free functions
 * below build on this for outlines, labels, arrowheads and routes, scaling first and moving by a
 * pixel offset afterwards.
 */
#include "canvas/draw_helpers.h"

#include "canvas/colour_scheme.h"
#include "canvas/direct_thin_strokes.h"
#include "canvas/view_transform.h"
#include "model/line_palette.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/path_data.h"
#include "model/route_network.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

QColor toQColor(TAlphaColor c)
{
    return QColor::fromRgba(c);
}

QRectF toQRectF(const TRectF& r)
{
    // Swaps reversed edges: Left 10 and Right 4 become x = 4 with a width of 6.
    return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)).normalized();
}

TCanvas::TCanvas(QPainter& painter, int width, int height)
    : FPainter(painter), FWidth(width), FHeight(height), FFont(painter.font())
{
    FFont.setPixelSize(int(FFontSize));
}

namespace {
// One switch for all canvases, read each time a pen is chosen.
bool gKeptPens = true;
}

void setKeptCanvasPens(bool on)
{
    gKeptPens = on;
}

bool keptCanvasPens()
{
    return gKeptPens;
}

QPen TCanvas::currentPen()
{
    usePen();
    return pen();
}

void TCanvas::usePen()
{
    choosePen();
    // Other drawing (text, fills) may have given the painter another pen.
    if (FPainter.pen() != pen())
        FPainter.setPen(pen());
}

// Updates the cache alone and leaves the painter untouched, so that a caller writing straight into
// the pixels can avoid a pen change. Whoever draws with the painter has to hand it pen()
// afterwards, as usePen does.
void TCanvas::choosePen()
{
    const auto matches = [this](const TPenEntry& e) {
        // The thickness is compared exactly. A NaN equals nothing, so it makes a new entry on each
        // call, which still ends up as no pen.
        return e.Valid && e.Color == StrokeColor && e.Thickness == Thickness && e.Dash == Dash;
    };
    int found = -1;
    // The last pen is tried first, since runs of strokes often share one. The index is negative
    // until a first pen has been made.
    if (FPenCurrent >= 0 && matches(FPens[size_t(FPenCurrent)])) {
        found = FPenCurrent;
    } else {
        for (int i = 0; gKeptPens && i < kKeptPens && found < 0; ++i)
            if (matches(FPens[size_t(i)]))
                found = i;
    }
    if (found < 0) {
        found = FPenNext;
        // Slots are refilled in turn, whatever their last use, and after the last comes slot 0.
        // With keeping off, the next slot is 0 each time.
        FPenNext = gKeptPens ? (FPenNext + 1) % kKeptPens : 0;
        TPenEntry& e = FPens[size_t(found)];
        e.Valid = true;
        e.Color = StrokeColor;
        e.Thickness = Thickness;
        e.Dash = Dash;
        // Written as a negated test so that NaN is caught along with zero and negative values. Qt
        // would draw a pen of width zero as a one-pixel line, so these get no pen at all.
        if (!(Thickness > 0.0f) || !std::isfinite(Thickness))
            e.Pen = QPen(Qt::NoPen);
        else
            e.Pen = QPen(toQColor(StrokeColor), Thickness, penStyleOfDash(Dash), Qt::FlatCap, Qt::MiterJoin);
        // Worked out once here and kept with the pen, so both must be renewed together.
        e.Thin = TThinPen(e.Pen);
    }
    FPenCurrent = found;
}

void TCanvas::useFill()
{
    // Filled shapes get no outline. The painter is left without a pen, which is one reason why
    // strokes compare pens before drawing.
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(toQColor(FillColor));
}

void TCanvas::setFontSize(float size)
{
    FFontSize = size;
    // Rounded, and at least 1 because Qt refuses a pixel size of zero: 12.6 gives 13 and 0.3 gives
    // 1.
    FFont.setPixelSize(std::max(1, int(std::lround(size))));
}

float TCanvas::textWidth(const QString& text) const
{
    // Measured with the canvas's own font; the painter gets that font when fillText runs, so its
    // present one may differ.
    return float(QFontMetricsF(FFont).horizontalAdvance(text));
}

float TCanvas::textHeight(const QString&) const
{
    // The line height of the font, the same for each text.
    return float(QFontMetricsF(FFont).height());
}

void TCanvas::clear(TAlphaColor color)
{
    FPainter.save();
    FPainter.setOpacity(1.0);
    // Replaces the pixels, alpha included, so a translucent colour does not blend with what was
    // there. Saving and restoring keeps the mode and opacity from reaching later drawing.
    FPainter.setCompositionMode(QPainter::CompositionMode_Source);
    FPainter.fillRect(QRectF(0, 0, FWidth, FHeight), toQColor(color));
    FPainter.restore();
}

void TCanvas::drawLine(const TPointF& a, const TPointF& b, float opacity)
{
    choosePen();
    if (pen().style() == Qt::NoPen)
        return;
    // The direct strokes take no opacity argument, so it has to be on the painter first.
    FPainter.setOpacity(opacity);
    const QPointF p(a.x, a.y), q(b.x, b.y);
    TDirectThinStrokes direct(FPainter, FPens[size_t(FPenCurrent)].Thin, FThinTarget);
    if (direct.ready()) {
        direct.drawLine(p, q);
        return;
    }
    // Reached just when direct writing is not possible; until here the painter's pen was left
    // alone.
    if (FPainter.pen() != pen())
        FPainter.setPen(pen());
    FPainter.drawLine(p, q);
}

void TCanvas::drawPath(const QPainterPath& path, float opacity)
{
    usePen();
    if (pen().style() == Qt::NoPen)
        return;
    FPainter.setOpacity(opacity);
    // Qt fills a path with the current brush while stroking it, so one left over from a fill has
    // to go.
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawPath(path);
}

void TCanvas::drawPolyline(const QPointF* points, int count, float opacity)
{
    usePen();
    if (pen().style() == Qt::NoPen)
        return;
    FPainter.setOpacity(opacity);
    // Needs no brush reset, as Qt does not fill a polyline.
    FPainter.drawPolyline(points, count);
}

void TCanvas::fillPath(const QPainterPath& path, float opacity)
{
    useFill();
    FPainter.setOpacity(opacity);
    FPainter.drawPath(path);
}

void TCanvas::drawRect(const TRectF& r, float opacity)
{
    drawRects(&r, 1, opacity);
}

void TCanvas::drawRects(const TRectF* rects, int count, float opacity)
{
    choosePen();
    if (pen().style() == Qt::NoPen || count <= 0)
        return;
    FPainter.setOpacity(opacity);
    FPainter.setBrush(Qt::NoBrush);
    // Written straight into the pixels, the outlines need not be the
    // painter's pen: it keeps the one it has.
    TDirectThinStrokes direct(FPainter, FPens[size_t(FPenCurrent)].Thin, FThinTarget);
    if (!direct.ready() && FPainter.pen() != pen())
        FPainter.setPen(pen());
    // Converts in batches on the stack, with no allocation however long the list: 20 rectangles go
    // out as 8, 8 and 4.
    constexpr int kBatch = 8;
    QRectF q[kBatch];
    for (int from = 0; from < count; from += kBatch) {
        const int n = std::min(kBatch, count - from);
        for (int i = 0; i < n; ++i)
            q[i] = toQRectF(rects[from + i]);
        if (direct.ready())
            direct.draw(q, n);
        else
            FPainter.drawRects(q, n);
    }
}

void TCanvas::fillRect(const TRectF& r, float opacity)
{
    FPainter.setOpacity(opacity);
    // This call takes the colour itself and uses neither pen nor brush, so useFill is not needed.
    FPainter.fillRect(toQRectF(r), toQColor(FillColor));
}

void TCanvas::drawEllipse(const TRectF& r, float opacity)
{
    usePen();
    if (pen().style() == Qt::NoPen)
        return;
    FPainter.setOpacity(opacity);
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawEllipse(toQRectF(r));
}

void TCanvas::fillEllipse(const TRectF& r, float opacity)
{
    useFill();
    FPainter.setOpacity(opacity);
    FPainter.drawEllipse(toQRectF(r));
}

void TCanvas::fillText(const TRectF& r, const QString& text, float opacity, Qt::Alignment align)
{
    FPainter.setOpacity(opacity);
    FPainter.setFont(FFont);
    // Qt draws text with the pen, so the fill colour goes there; the next stroke by the painter
    // has to put its own pen back.
    FPainter.setPen(toQColor(FillColor));
    // Text longer than its box is still shown whole, and line breaks are treated as spaces.
    FPainter.drawText(toQRectF(r), int(align | Qt::TextSingleLine | Qt::TextDontClip), text);
}

// ---- outlines to pixels -------------------------------------------------------

void transformPathToScreen(THW_Path& copy, const TViewTransform& view, const TPointF& offset)
{
    if (view.FScale.x != 1.0f)
        copy.Data().ApplyMatrix(TMatrix::CreateScaling(view.FScale.x, view.FScale.y));
    // The offset is in pixels, so it comes after the scaling: 3 at scale 2 with offset 10 gives
    // 16, not 26.
    copy.Data().Translate(offset);
    // The points were changed directly in the data, so a boundary worked out earlier no longer
    // fits them.
    copy.resetBoundary();
}

namespace {

// A point of an outline in pixels: scaled in single precision (unless the x
// scale is exactly 1), then moved, as transformPathToScreen does.
struct TScreenMap {
    float sx, sy;
    bool scaled;
    TPointF offset;
    TScreenMap(const TViewTransform& view, const TPointF& off)
        : sx(view.FScale.x), sy(view.FScale.y), scaled(view.FScale.x != 1.0f), offset(off)
    {
    }
    QPointF operator()(const TPointF& p) const
    {
        // Rounded to single precision here and again after the offset is added. Joining the two
        // steps could shift a point slightly from where transformPathToScreen puts it.
        const float x = scaled ? float(double(p.x) * sx) : p.x;
        const float y = scaled ? float(double(p.y) * sy) : p.y;
        return QPointF(float(double(x) + offset.x), float(double(y) + offset.y));
    }
};

}  // namespace

QPainterPath screenPainterPath(const TPathData& data, const TViewTransform& view, const TPointF& offset)
{
    const TScreenMap map(view, offset);
    QPainterPath path;
    const auto& pts = data.Points();
    path.reserve(int(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPathPoint& p = pts[i];
        switch (p.Kind) {
        case TPathPointKind::MoveTo:
            path.moveTo(map(p.Point));
            break;
        case TPathPointKind::LineTo:
            path.lineTo(map(p.Point));
            break;
        case TPathPointKind::CurveTo:
            // A curve is three points in a row: two controls and the end. With one MoveTo and
            // three CurveTo points, i = 1 takes them all and the loop ends. If the data stops
            // short, the points left are joined by straight lines.
            if (i + 2 < pts.size()) {
                path.cubicTo(map(p.Point), map(pts[i + 1].Point), map(pts[i + 2].Point));
                i += 2;
            } else {
                path.lineTo(map(p.Point));
            }
            break;
        case TPathPointKind::Close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

// Succeeds for a single open run of straight lines and returns the number of points written. Zero
// means that this form does not fit and the caller needs another way to draw; out may then hold
// some points, which must not be used. The array needs room for max points.
int screenPolyline(const TPathData& data, const TViewTransform& view, const TPointF& offset, QPointF* out, int max)
{
    const auto& pts = data.Points();
    const int n = int(pts.size());
    if (n < 2 || n > max || pts[0].Kind != TPathPointKind::MoveTo)
        return 0;
    // Checked before the first write: a curve, a close or a second MoveTo rules the outline out.
    for (int i = 1; i < n; ++i)
        if (pts[size_t(i)].Kind != TPathPointKind::LineTo)
            return 0;
    const TScreenMap map(view, offset);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        // The range test below is negated so that NaN coordinates fail it as well as huge ones.
        const QPointF q = map(pts[size_t(i)].Point);
        // Far or broken points are left to the painter path's own rules.
        if (!(std::fabs(q.x()) < 1e30 && std::fabs(q.y()) < 1e30))
            return 0;
        // A painter path drops a line to the point it stands on.
        if (k > 0 && q == out[k - 1])
            continue;
        out[k++] = q;
    }
    // Repeats are left out, so (0,0), (0,0), (5,0) gives 2, and an outline whose points all
    // coincide gives 1.
    return k;
}

// ---- labels and arrowheads -------------------------------------------------------

TRectF rotatedTextRect(TCanvas& canvas, const TPointF& pt, const QString& text, int fontSize, bool centred,
                       bool vertical)
{
    // Must come before measuring. The canvas keeps this size, and drawRotatedText counts on it
    // when it fills the text.
    canvas.setFontSize(float(fontSize));
    return rotatedTextRect(pt, canvas.textWidth(text), canvas.textHeight(text), centred, vertical);
}

// Centring moves the box along the reading direction alone. For pt (100,50), w = 40 and h = 12,
// the centred box is x 80 to 120, y 50 to 62; when vertical it is x 100 to 112, y 30 to 70.
TRectF rotatedTextRect(const TPointF& pt, float w, float h, bool centred, bool vertical)
{
    if (vertical) {
        // Turned a quarter, reading upwards: as wide as the text is high,
        // from pt rightwards, so that a label at the left edge shows whole.
        TRectF r(pt.x, pt.y, pt.x + h, pt.y + w);
        if (centred)
            r.Offset(0.0f, -w / 2.0f);
        return r;
    }
    TRectF r(pt.x, pt.y, pt.x + w, pt.y + h);
    if (centred)
        r.Offset(-w / 2.0f, 0.0f);
    return r;
}

// Gives the start of the baseline in the unturned box, whose width is the label's height. For a
// label 12 wide and 40 high, an advance of 40, a font height of 12 and an ascent of 9 give (0,9).
QPointF turnedLabelGlyphsOrigin(const TRectF& r, double advance, const QFontMetricsF& fm)
{
    const double w = r.Height(), h = r.Width();
    return QPointF((w - advance) / 2.0, (h - fm.height()) / 2.0 + fm.ascent());
}

void drawTurnedLabelGlyphs(TCanvas& canvas, const TRectF& r, const QPainterPath& glyphs)
{
    // The unturned box's centre moved to the origin, a quarter turn back,
    // then centred on the label box.
    const double w = r.Height(), h = r.Width();
    // Qt applies the step added last first, so read these from the bottom up. In a label at x 100
    // to 112, y 30 to 70, the left middle (0,6) goes to (-20,0), turns to (0,20) and lands on
    // (106,70): the text starts at the bottom.
    QTransform t;
    const TPointF c = r.CenterPoint();
    t.translate(c.x, c.y);
    t.rotate(-90.0);
    t.translate(-w / 2.0, -h / 2.0);
    // Strokes the letter shapes with the current stroke settings, whereas level text takes
    // FillColor, so a caller drawing both kinds sets both colours.
    canvas.drawPath(t.map(glyphs), 1.0f);
}

void drawRotatedText(TCanvas& canvas, const TPointF& pt, const QString& text, int fontSize, bool centred,
                     float opacity, bool vertical)
{
    const TRectF r = rotatedTextRect(canvas, pt, text, fontSize, centred, vertical);
    if (!vertical) {
        canvas.fillText(r, text, opacity, Qt::AlignHCenter | Qt::AlignVCenter);
        return;
    }
    // The canvas sizes its own copy of the font, not the painter's, so the size has to be set
    // again here.
    QFont font = canvas.painter().font();
    font.setPixelSize(std::max(1, fontSize));
    const QFontMetricsF fm(font);
    QPainterPath glyphs;
    glyphs.addText(turnedLabelGlyphsOrigin(r, fm.horizontalAdvance(text), fm), font, text);
    drawTurnedLabelGlyphs(canvas, r, glyphs);
}

// The direction runs from the tip back towards the barbs, and the length is in document units, so
// the head grows with the zoom. For the tip (10,0), direction (-1,0), angle 30 and length 2, the
// barbs end near (8.27,1) and (8.27,-1).
void drawArrowHead(TCanvas& canvas, const TViewTransform& view, const TPointF& pt, const TPointF& direction,
                   float angle, float length)
{
    const TPointF p = view.realToScreenPt(pt);
    const TPointF a = pt + rotateUnitVector(direction, angle) * length;
    const TPointF b = pt + rotateUnitVector(direction, -angle) * length;
    canvas.drawLine(p, view.realToScreenPt(a), 1.0f);
    canvas.drawLine(p, view.realToScreenPt(b), 1.0f);
}

// ---- routes ------------------------------------------------------------------------

void drawShortestRoute(TCanvas& canvas, const TViewTransform& view, const TVertexNetwork& net,
                       const TRouteVertex* end, const TStrokeDefs& defs)
{
    // A route has no more vertices than the network, so this bound ends the walk even if the links
    // back formed a loop.
    int steps = net.Count();
    // Walks from the end back to the start, which has no joint leading to it: three vertices give
    // two pieces. A null end draws nothing.
    for (const TRouteVertex* v = end; v && v->MinDistJoint() && steps > 0; v = v->MinDistFromVertex(), --steps) {
        canvas.setStroke(defs.RulerPathColor, defs.SelectionThickness, TStrokeDash::Solid);
        canvas.FillColor = defs.RulerPathColor;
        const std::unique_ptr<THW_Path> piece = v->MinDistJoint()->getActualPath();
        // A joint without a path is passed over, and the walk goes on to the vertex before it.
        if (piece)
            canvas.drawPath(screenPainterPath(piece->Data(), view, view.FOffset), 1.0f);
    }
}

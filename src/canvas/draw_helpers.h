#pragma once
// Drawing helpers of the drawing area. TCanvas wraps a QPainter with a current
// stroke (colour, thickness, dash) and fill colour that the painters set and
// the helpers draw with, so one painter serves the screen, a preview bitmap
// and the printer alike. The helpers turn outlines and rectangles into
// pixels, draw labels (also upright for vertical rulers) and arrowheads.
#include "canvas/direct_thin_strokes.h"
#include "model/hw_types.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QString>

#include <array>

class QPainter;
class THW_Path;
class TPathData;
class TViewTransform;
class TVertexNetwork;
class TRouteVertex;
struct TStrokeDefs;

// Whether a canvas keeps the pens of its last few strokes built (the
// default) or builds one at each change of stroke; the pixels are the same.
void setKeptCanvasPens(bool on);
bool keptCanvasPens();

class TCanvas {
public:
    // `width` and `height` are the pixel size of the target (widget, bitmap or page).
    TCanvas(QPainter& painter, int width, int height);

    QPainter& painter() { return FPainter; }
    int width() const { return FWidth; }
    int height() const { return FHeight; }

    // ---- current stroke and fill ----------------------------------------------
    // A thickness of 0 or below (or not a number) draws no stroke at all:
    // never Qt's one-pixel cosmetic pen.
    TAlphaColor StrokeColor = 0xFF000000u;
    float Thickness = 1.0f;
    TStrokeDash Dash = TStrokeDash::Solid;
    TAlphaColor FillColor = 0xFF000000u;
    void setStroke(TAlphaColor color, float thickness, TStrokeDash dash)
    {
        StrokeColor = color;
        Thickness = thickness;
        Dash = dash;
    }
    // The pen the current stroke stands for (Qt::NoPen for a zero thickness).
    QPen currentPen();

    // ---- font -------------------------------------------------------------------
    // Font size in pixels; the family is the painter's.
    void setFontSize(float size);
    float fontSize() const { return FFontSize; }
    // The font textWidth and fillText use.
    const QFont& font() const { return FFont; }
    float textWidth(const QString& text) const;
    float textHeight(const QString& text) const;

    // ---- drawing with the current stroke or fill, at an opacity -------------------
    void clear(TAlphaColor color);
    void drawLine(const TPointF& a, const TPointF& b, float opacity);
    void drawPath(const QPainterPath& path, float opacity);
    // The same pixels as drawPath of a path of those lines, without building one.
    void drawPolyline(const QPointF* points, int count, float opacity);
    void fillPath(const QPainterPath& path, float opacity);
    void drawRect(const TRectF& r, float opacity);
    // The same pixels as drawRect of each in turn, in one call to the painter.
    void drawRects(const TRectF* rects, int count, float opacity);
    void fillRect(const TRectF& r, float opacity);
    void drawEllipse(const TRectF& r, float opacity);
    void fillEllipse(const TRectF& r, float opacity);
    // Fills the text in the fill colour into `r` without word wrap.
    void fillText(const TRectF& r, const QString& text, float opacity, Qt::Alignment align);

private:
    // Finds or builds the pen of the current stroke / and gives it to the painter.
    void choosePen();
    void usePen();
    void useFill();

    QPainter& FPainter;
    int FWidth;
    int FHeight;
    float FFontSize = 12.0f;
    QFont FFont;
    // The pens of the last few strokes, kept built: a selected shape's
    // stroke and its handles' alternate for every shape, and building a pen
    // for each switch costs about as much as drawing the handles.
    struct TPenEntry {
        bool Valid = false;
        TAlphaColor Color = 0;
        float Thickness = 0.0f;
        TStrokeDash Dash = TStrokeDash::Solid;
        QPen Pen;
        TThinPen Thin;  // what strokes written into the pixels need of it
    };
    static constexpr int kKeptPens = 4;
    std::array<TPenEntry, kKeptPens> FPens;
    int FPenCurrent = -1;  // the entry of the current stroke, -1 before the first
    int FPenNext = 0;      // the entry the next new stroke is built into
    const QPen& pen() const { return FPens[size_t(FPenCurrent)].Pen; }
    // What the painter's picture offers outlines written into its pixels,
    // found at the first such outline and kept while the painter paints it.
    TThinStrokeTarget FThinTarget;
};

QColor toQColor(TAlphaColor c);
QRectF toQRectF(const TRectF& r);

// ---- outlines to pixels -------------------------------------------------------

// Scales the shape's outline by the view scale (unless the x scale is exactly
// 1), moves it by `offset` (pixels, normally the view offset) and drops its
// cached box. For temporary copies only: the document stays in millimetres.
void transformPathToScreen(THW_Path& copy, const TViewTransform& view, const TPointF& offset);
// The same outline as a painter path in pixels, built in one pass without a
// copy of the shape.
QPainterPath screenPainterPath(const TPathData& data, const TViewTransform& view, const TPointF& offset);
// An outline of straight lines only (one move, then lines: a hole's outline)
// as at most `max` points in pixels, mapped as screenPainterPath maps them;
// 0, with nothing written, for any other outline.
int screenPolyline(const TPathData& data, const TViewTransform& view, const TPointF& offset, QPointF* out, int max);

// ---- labels and arrowheads -------------------------------------------------------

// A label at `pt` (pixels). Horizontal: filled in the fill colour, centred in
// its box (moved left by half its width when `centred`). Vertical: drawn as
// glyph outlines turned a quarter turn to read from bottom to top, stroked in
// the current stroke at full opacity (moved up by half its length when centred).
void drawRotatedText(TCanvas& canvas, const TPointF& pt, const QString& text, int fontSize, bool centred,
                     float opacity, bool vertical);
// The box drawRotatedText fills: for a vertical label the turned one, as
// wide as the text is high and as high as it is long.
TRectF rotatedTextRect(TCanvas& canvas, const TPointF& pt, const QString& text, int fontSize, bool centred,
                       bool vertical);
// The same box for a text already measured: `width` and `height` as
// TCanvas::textWidth and textHeight give them in the label's font.
TRectF rotatedTextRect(const TPointF& pt, float width, float height, bool centred, bool vertical);
// The unturned place of the glyph outlines of a vertical label drawn into
// the box `r`, as drawRotatedText lays them out: centred in (0, 0, w, h) of
// the unturned box. `advance` (the text's) and `fm` are of the font the
// outlines are laid out in.
QPointF turnedLabelGlyphsOrigin(const TRectF& r, double advance, const QFontMetricsF& fm);
// Strokes the glyph outlines of a vertical label, laid out at
// turnedLabelGlyphsOrigin, turned a quarter and centred on the box `r`, in
// the current stroke at full opacity.
void drawTurnedLabelGlyphs(TCanvas& canvas, const TRectF& r, const QPainterPath& glyphs);

// Two strokes from the screen point of `pt` (mm) to the screen points of
// pt + rotateUnitVector(direction, +-angle) x length (mm), current stroke,
// opacity 1.0.
void drawArrowHead(TCanvas& canvas, const TViewTransform& view, const TPointF& pt, const TPointF& direction,
                   float angle, float length);

// ---- routes ------------------------------------------------------------------------

// Draws the best route ending at `end`: each joint's piece of outline in the
// route colour at the selection thickness, from `end` back to the start. The
// walk stops after as many steps as the network has vertices, so a damaged
// chain of labels cannot hold the paint.
void drawShortestRoute(TCanvas& canvas, const TViewTransform& view, const TVertexNetwork& net,
                       const TRouteVertex* end, const TStrokeDefs& defs);

#pragma once
// The paint of the drawing area, step by step, on any QPainter: the screen,
// the print preview's bitmap and the printer's pages. Everything is redrawn
// from the model on every paint, except that during a drag or a hover the
// shapes the interaction leaves unchanged may come from the picture kept of
// them (TPaintContext::ShapeCache, never when printing). The paint
// changes no model data except numbering shapes that have no ID yet and the
// grid's remembered tick.
#include "canvas/paint_context.h"

#include <QImage>
#include <QString>
#include <vector>

class QPainter;
class TCanvas;
class THW_Path;

// Runs the whole paint into an area of `width` x `height` pixels.
void paintDrawingArea(QPainter& painter, int width, int height, TPaintContext& ctx);
void paintDrawingArea(TCanvas& canvas, TPaintContext& ctx);

// One line of the grid across an axis: its screen position (pixels) and its
// place in the style cycle (0 is the thick line on a multiple of ten ticks).
struct TGridLine {
    float Pos = 0.0f;
    int Cycle = 0;
};
// The grid lines along one axis of a drawing area `pixels` wide, for the
// model span from `first` to `last` (mm, the model points of the first and the
// last pixel), a tick of `tick` mm shown at `scale` pixels per mm with the
// screen offset `offset`, the style cycling every `large` lines. The lines
// start on the multiple of ten ticks before the span. Their number is
// bounded by the pixels (one line per tick, ticks at least two pixels apart),
// whatever the coordinates: far from the origin, where single precision no
// longer tells one tick from the next, the list stops there.
std::vector<TGridLine> gridLinesAlong(float first, float last, float tick, float scale, float offset, int pixels,
                                      int large);

// Lines across the whole canvas, rows from x = 0 to `end` or columns from
// y = 0 to `end`, in the canvas's current stroke: each the very pixels
// canvas.drawLine gives it. On a raster target placed at whole pixels, lines
// of one style whose positions have the same fraction of a pixel are stroked
// once into a strip picture, which is then laid down at each of them.
class TAcrossLines {
public:
    TAcrossLines(TCanvas& canvas, bool rows, float end);
    // Tells of a line of `style` (any number the caller gives one stroke and
    // opacity) at `pos`, before the lines are drawn: a strip is made only
    // where it serves two lines or more.
    void expect(int style, float pos);
    // Draws the line at `pos`, the canvas's stroke being that of `style`.
    void draw(int style, float pos, float opacity);
    // Lines drawn from a strip so far.
    int fromStrips() const { return FFromStrips; }

private:
    struct TStrip {
        int Style = 0;
        double Fraction = 0.0;
        int Lines = 0;
        QImage Picture;
    };
    // The line's fraction of a device pixel and the device row (or column)
    // of the strip's first; false when the line is to be stroked directly.
    bool placeOf(float pos, double& fraction, int& first) const;
    TStrip* find(int style, double fraction);

    TCanvas& FCanvas;
    bool FRows;
    float FEnd;
    int FLength = 0;  // the strip's length along the line (pixels)
    bool FUsable = false;
    int FDx = 0, FDy = 0;        // the painter's move to the device (pixels)
    int FDeviceW = 0, FDeviceH = 0;
    int FFromStrips = 0;
    std::vector<TStrip> FStrips;
};

// Single steps, for their callers and tests.
void paintGrid(TCanvas& canvas, TPaintContext& ctx);
void paintPrintAreas(TCanvas& canvas, const TPaintContext& ctx);
// The shapes in paint order: stitching holes first, then every other shape,
// each group in document order.
std::vector<THW_Path*> shapesInPaintOrder(const std::vector<THW_Path*>& shapes);
// True when the shape is drawn (palette entry, leather fill and layer rules).
bool isShapeShown(const THW_Path& path, const TPaintContext& ctx);

// One status banner as laid out: its box and text rectangle (pixels).
struct TBannerLayout {
    QString Text;
    TAlphaColor BoxColor = 0;
    TRectF Box;
    TRectF TextRect;
};
// The banners that the current state shows, stacked from the top-left corner.
std::vector<TBannerLayout> layoutBanners(TCanvas& canvas, const TPaintContext& ctx);
void paintBanners(TCanvas& canvas, const TPaintContext& ctx);

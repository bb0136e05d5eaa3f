#pragma once
// The measuring aids of the drawing area: the two rulers along its top and
// left edge, the measuring ruler drawn from a fixed start to the cursor (with
// the length of the shortest route over joined shapes), and the scale bar in
// the top right corner.
//
// Where ticks and labels go is worked out by plain functions, so that it can
// be checked without painting; the painters only draw what they return. The
// work of every painter is bounded by its pixels, whatever the zoom or the
// coordinates: ticks closer than two pixels are thinned to whole multiples of
// a major division, and only ticks inside the area are built.
#include "model/options.h"
#include "canvas/view_transform.h"
#include "model/hw_types.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TCanvas;
class TIntersections;
class THW_Path;
class TVertexNetwork;
class TRouteVertex;
struct TStrokeDefs;

// ---- rulers -----------------------------------------------------------------------------------

// Thickness of both rulers (pixels).
inline constexpr int kRulerThickness = 25;

// The format the rulers write their labels in: millimetres with one decimal,
// inches as fractions.
TLengthFormatSettings rulerLabelSettings(const TLengthFormatSettings& user);

// One tick of a ruler.
struct TRulerTick {
    double Value = 0.0;   // distance from the reference (mm), exactly 0 at it
    double Pixel = 0.0;   // position along the ruler (pixels)
    double Length = 0.0;  // pixels, from the inner edge outwards
    bool Labelled = false;
    QString Label;  // of a labelled tick; empty on the others
};

struct TRulerTickInput {
    double Reference = 0.0;     // mm: labels count from here
    double VisibleStart = 0.0;  // mm at pixel 0
    double VisibleEnd = 0.0;    // mm at the far end
    double Scale = 10.0;        // pixels per mm
    double Offset = 0.0;        // pixel of the model origin
    double Thickness = kRulerThickness;
    double PixelLength = 0.0;   // the ruler's length in pixels
    double Tick = 1.0;          // mm
    TLengthFormatSettings Settings;  // already the ruler's copy
};

// The distance between two ruler labels: the least of 1, 2, 5 x 10^n whole
// millimetres (in inches: 1/64 .. 1/2 inch, then 1, 2, 5 x 10^n inches) that
// falls on drawn ticks (in inches on middle marks at the least) and leaves
// more than 5 pixels between the widest label it would draw and the next
// one; where a label has a blank inside ("1 1/8"), more than 5 pixels plus
// that blank, so that neighbours never read as one number. `Every` counts
// ticks; 0 when no step fits.
struct TRulerLabelStep {
    double Step = 0.0;  // mm
    int64_t Every = 0;  // ticks
};
TRulerLabelStep chooseRulerLabelStep(const TRulerTickInput& in,
                                     const std::function<double(const QString&)>& textWidth);

// The ticks from a whole number of major divisions before the reference, at
// or before the visible start, up to the visible end; a full-length tick every
// `LargeTickInterval` ticks, a third at `SmallTickInterval`, a fifth
// otherwise. Labels (centred on their ticks) count from the reference in even
// steps chosen by chooseRulerLabelStep, so that they read evenly and no two
// touch; a label wholly off the ruler is not drawn. `textWidth` measures a
// label in pixels. Never more ticks than pixels plus one major division.
std::vector<TRulerTick> layoutRulerTicks(const TRulerTickInput& in,
                                         const std::function<double(const QString&)>& textWidth);

// What the rulers measure from and mark.
struct TRulerState {
    TViewTransform View;
    bool BlackBackground = true;
    TAlphaColor WhiteBGColor = 0xFFF8F8F8u;
    TLengthFormatSettings Settings;  // the user's
    // Cursor mark (pixels): the sticky point, else the last mouse position.
    TPointF CursorMark;
    // The first point clicked by the current tool.
    bool HasClickedPoint = false;
    TPointF FirstClickedPoint;
    int SelectionCount = 0;
    TRectF SelectedBoundary;
};

// The reference of a ruler (mm) and, for a selection, the band's extent along
// it (pixels). `band` is false when there is no selection band.
double rulerReference(const TRulerState& st, bool vertical, bool& band, double& bandFrom, double& bandTo);

// Paints one ruler into the canvas (`vertical`: the left ruler). Returns the
// tick step chosen (mm), which the grid shares.
float paintRuler(TCanvas& canvas, const TRulerState& st, bool vertical);

// The ticks paintRuler draws on this canvas, and the box (pixels) each
// label of them takes up as drawn; boxes are empty for unlabelled ticks.
struct TRulerPaintLayout {
    float Tick = 1.0f;  // mm
    std::vector<TRulerTick> Ticks;
    std::vector<TRectF> LabelBoxes;
};
TRulerPaintLayout layoutRulerPaint(TCanvas& canvas, const TRulerState& st, bool vertical);

// ---- measuring ruler --------------------------------------------------------------------------

struct TRulerOverlayInput {
    TViewTransform View;
    int AreaWidth = 0;
    int AreaHeight = 0;
    TPointF Start;         // mm, where the ruler was anchored
    TPointF SnappedCursor; // mm, the cursor point with snapping
    bool HasSticky = false;
    TPointF StickyPoint;   // mm
    bool Shift = false;
    float Tick = 1.0f;     // mm
    int LargeTickInterval = 10;
    int SmallTickInterval = 5;
};

struct TRulerOverlayGeometry {
    TPointF End;            // mm
    double AngleDeg = 0.0;  // of the ruler, degrees
    double Distance = 0.0;  // straight, mm
    double RulerLength = 0.0;  // mm: 150, else the next multiple of 10 above the distance
    // Tick strokes in pixels, only those inside the area.
    std::vector<std::pair<TPointF, TPointF>> Ticks;
};

TRulerOverlayGeometry layoutRulerOverlay(const TRulerOverlayInput& in);

// The route part of the overlay: the network over the document from the
// start to the end, the route text ("(" Total Len= length ")") when the end
// is reached, else empty.
QString routeLengthText(const TVertexNetwork& net, const TLengthFormatSettings& settings,
                        const std::function<QString(const QString&)>& translate);

struct TRulerOverlayPaint {
    TRulerOverlayInput Geometry;
    TPointF MousePos;  // pixels
    const std::vector<THW_Path*>* Shapes = nullptr;
    const TIntersections* Intersections = nullptr;
    TLengthFormatSettings Settings;
    std::function<QString(const QString&)> Translate;
    // Palette entry 38 for the current background.
    TAlphaColor Color = 0xFFFFA500u;
    float Thickness = 1.0f;
    TStrokeDash Dash = TStrokeDash::Solid;
    // Boxes over the area the texts keep clear of (pixels): the notice
    // panels, the scale bar.
    std::vector<TRectF> KeepClear;
};

// Where the measuring ruler's two texts go (their top-left corners, pixels):
// 20 pixels right of the cursor, the route text 40 pixels below the
// distance; where that would cross the right edge the texts go as far left of
// the cursor, and the pair is moved up or in so that it lies whole inside the
// area as far as the area is large enough. `routeSize` is empty when there
// is no route text. Where the pair would lie over a box of `keepClear` it
// moves below that box, or, where there is no room below, left of it.
struct TRulerOverlayTextPlace {
    TPointF Distance;
    TPointF Route;
};
TRulerOverlayTextPlace placeRulerOverlayTexts(const TPointF& mouse, const TPointF& distanceSize,
                                              const TPointF& routeSize, int areaWidth, int areaHeight,
                                              const std::vector<TRectF>& keepClear = {});

// The boxes (pixels) the measuring ruler's texts take up as drawRulerOverlay
// draws them on this canvas: the distance, then the route text if there is one.
std::vector<TRectF> rulerOverlayTextBoxes(TCanvas& canvas, const TRulerOverlayPaint& p);

// Draws the measuring ruler, its texts and the route (strokes from `defs`).
void drawRulerOverlay(TCanvas& canvas, const TRulerOverlayPaint& p, const TStrokeDefs& defs);

// ---- scale bar --------------------------------------------------------------------------------

struct TScaleBarLayout {
    // False where no bar can stand for its label's length in the area (a
    // view without a usable scale, or one zoomed so far that no bar fits):
    // nothing is drawn then.
    bool Shown = true;
    double LengthMm = 0.0;
    TPointF P1, P2;  // pixels
    QString Label;
    // Where the label is written (pixels): centred under the bar, at least
    // as wide as the label measured.
    TRectF LabelRect;
    // The background box behind bar and label (pixels).
    TRectF Box() const;
};

// The bar of FGridTick x n mm (n = 10, 5, 2.5 ... ; 8, 4, 2 ... in inches),
// the first at most a quarter of the area wide, in the top right corner; its
// pixels are its length times the view's scale. Where that bar is narrower
// than its label (zoomed far out) it grows by 2, 5, 10 ... (2, 4, 8 ... in
// inches) to the first length as wide as its label that fits in the area,
// or is not shown. The label carries as many decimals as the length needs. `keepClear` are the
// rectangles (pixels) of panels lying over the area: the bar moves down
// below every one its box would touch, so that neither covers the other.
// `textWidth` measures the label in pixels; a label wider than a short bar
// takes the bar left with it, so that it lies whole inside the area.
TScaleBarLayout layoutScaleBar(const TViewTransform& view, int areaWidth, float gridTick,
                               const TLengthFormatSettings& settings,
                               const std::vector<TRectF>& keepClear = {},
                               const std::function<double(const QString&)>& textWidth = {});

struct TScaleBarPaint {
    TViewTransform View;
    float GridTick = 1.0f;
    TLengthFormatSettings Settings;
    bool BlackBackground = true;
    TAlphaColor Color = 0xFFFFA500u;  // palette entry 38
    float Thickness = 1.0f;
    TStrokeDash Dash = TStrokeDash::Solid;
    std::vector<TRectF> KeepClear;  // panels over the area (pixels)
};

void drawScaleBar(TCanvas& canvas, const TScaleBarPaint& p);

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
    QString Label;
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

// The ticks from a whole number of major divisions before the reference, at
// or before the visible start, up to the visible end; a full-length tick every
// `LargeTickInterval` ticks, a third at `SmallTickInterval`, a fifth
// otherwise. Labels: whole millimetres (inches: every `SmallTickInterval`-th
// tick), each more than 5 pixels past the end of the last one drawn (its
// position plus its width) and 5 pixels clear of its box; major ticks first,
// so a lesser label gives way to the major one after it. `textWidth` measures
// a label in pixels. Never more ticks than pixels plus one major division.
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
};

// Draws the measuring ruler, its texts and the route (strokes from `defs`).
void drawRulerOverlay(TCanvas& canvas, const TRulerOverlayPaint& p, const TStrokeDefs& defs);

// ---- scale bar --------------------------------------------------------------------------------

struct TScaleBarLayout {
    double LengthMm = 0.0;
    TPointF P1, P2;  // pixels
    QString Label;
};

// The bar of FGridTick x n mm (n = 10, 5, 2.5 ... ; 8, 4, 2 ... in inches),
// the first at most a quarter of the area wide, in the top right corner. The
// label carries as many decimals as the length needs.
TScaleBarLayout layoutScaleBar(const TViewTransform& view, int areaWidth, float gridTick,
                               const TLengthFormatSettings& settings);

struct TScaleBarPaint {
    TViewTransform View;
    float GridTick = 1.0f;
    TLengthFormatSettings Settings;
    bool BlackBackground = true;
    TAlphaColor Color = 0xFFFFA500u;  // palette entry 38
    float Thickness = 1.0f;
    TStrokeDash Dash = TStrokeDash::Solid;
};

void drawScaleBar(TCanvas& canvas, const TScaleBarPaint& p);

#pragma once
// Painting of one shape: the stroke rule (colour, width and dash for the
// screen, the preview or the printer), the opacity rule (shapes off the active
// layer at half opacity) and the painter of each kind with the handles of a
// selected shape. Painters never change a shape: they draw from screen
// points and temporary copies.
#include "canvas/draw_helpers.h"
#include "model/draw_pallet.h"
#include "model/hw_types.h"

#include <QImage>
#include <QPainterPath>

#include <limits>
#include <utility>
#include <vector>

class THW_Path;
struct TPaintContext;

// Arcs are stroked as painter-path curves made from their values rather than
// as their stored flattened outlines (the picture is the same within
// antialiasing). The checks that compare the two switch it off.
void setNativeCurveOutlines(bool on);
bool nativeCurveOutlines();
// The outline an arc that is not being reshaped is stroked with, on screen:
// the arc of its values as curves while those are on and its stored outline
// runs from the same first to the same last point; its stored outline otherwise.
QPainterPath screenArcOutline(const THW_Path& path, const TViewTransform& view);

// The centre dots of holes are small antialiased discs, thousands to a
// paint: each is drawn from a picture of the disc made once per paint for its
// colour, radius and quarter-pixel position, at the dot's opacity (the same
// disc within antialiasing; its centre is off by at most an eighth of a
// pixel). Only where the painter maps to whole device pixels; the checks that
// compare the two switch it off.
void setHoleDotStamps(bool on);
bool holeDotStamps();
// Where the picture of a dot of radius `r` about `centre` (pixels) goes: its
// top-left pixel, and the dot's quarter-pixel offset inside it (0 to 3).
struct THoleDotPlace {
    int x = 0, y = 0;
    int qx = 0, qy = 0;
};
THoleDotPlace holeDotPlace(const TPointF& centre, float r);
// Whether a dot of that radius is drawn from a picture (not too large).
bool holeDotFitsStamp(float r);
// The picture: the disc in `colour` on transparent pixels, at full opacity
// or with `opacity` drawn into it (as drawing it at that opacity would blend
// it, so that the painter's opacity need not change for each dot).
QImage holeDotStamp(TAlphaColor colour, float r, int qx, int qy, float opacity = 1.0f);
// The pictures are kept from one paint to the next (a few dozen, for the
// colours, radii and opacities last used); this lets them all go.
void forgetHoleDotStamps();
// How many sets of pictures (one colour, radius and opacity each) are kept.
int keptHoleDotStampSets();
// Whether dots under a fully opaque outline come from pictures with their
// opacity in them (the default), or are drawn at their opacity.
void setBakedHoleDotOpacity(bool on);
bool bakedHoleDotOpacity();
// Whether outlines of straight lines (holes) are drawn as point lists (the
// default) or as painter paths; the pixels are the same.
void setHoleOutlinePolylines(bool on);
bool holeOutlinePolylines();
// Outlines of more points than this are drawn as painter paths.
constexpr int kHolePolylinePoints = 64;

// Whether the handle squares of a shape go to the painter in one call (the
// default) or one at a time; the pixels are the same.
void setHandleSquareBatches(bool on);
bool handleSquareBatches();

// The stroke the rule gives a shape.
struct TShapeStroke {
    TAlphaColor StrokeColor = 0xFF000000u;
    TAlphaColor FillColor = 0xFF000000u;
    bool SetFill = true;  // false: the fill is left as it was
    float Thickness = 1.0f;
    TStrokeDash Dash = TStrokeDash::Solid;
};

class TShapePainter {
public:
    TShapePainter(TCanvas& canvas, const TPaintContext& ctx);

    // The dispatcher: dimension shapes hidden while switched off, the stroke
    // by the rule unless `ownStroke`, then the painter of the kind and the
    // direction arrowhead.
    void paintShape(const THW_Path& path, bool ownStroke);

    // The stroke rule, applied to the canvas / only computed.
    void setStrokeForPath(const THW_Path& path);
    TShapeStroke strokeForPath(const THW_Path& path) const;
    // True when a palette entry marked not for printing has the shape's
    // colour, thickness and dash.
    bool isNotForPrinting(TAlphaColor color, float thickness, TStrokeDash dash) const;
    // Screen width of a thickness: t - 0.5 + log10(scale) / 2, never below 0.
    static float screenThickness(float thickness, float scale);
    // The same from half the scale's common logarithm, found once for a run
    // of shapes at one scale.
    static float screenThicknessAt(float thickness, double halfLogScale);
    // 1.0 or 0.5 by the opacity rule.
    float getPathOpacity(const THW_Path& path) const;

    void paintLineShape(const THW_Path& path);
    void paintBezierShape(const THW_Path& path, bool forceHandles);
    void paintArcShape(const THW_Path& path);
    void paintEllipseShape(const THW_Path& path);
    void paintHoleShape(const THW_Path& path);
    void paintTextShape(THW_Path& screenCopy);
    // Arrowhead at the end of an outline given in pixels.
    void paintPathDirection(const QPainterPath& screenOutline);
    void paintPathDirection(const TPointF& beforeLast, const TPointF& last);
    // Screen positions of the two control points; a dragged handle follows
    // the mouse (and with Shift the opposite curve is previewed).
    void getBezierSupportLine(TPointF& cp1, TPointF& cp2, const THW_Path& path);

    // Handle marks, in pixels around a screen point.
    void drawHandleSquare(const TPointF& p, float opacity);
    // The squares of `count` points, drawn in that order in one call (the
    // same pixels as one drawHandleSquare after the other).
    void drawHandleSquares(const TPointF* points, int count, float opacity);
    void drawHandleCircle(const TPointF& p, float opacity);
    // The four edges of a rectangle as lines (dotted frames).
    void drawFrameLines(const TRectF& r, float opacity);

    // The shape's start, end (mm) and sweep, with dragged ends at the cursor;
    // true when a drag changed them.
    bool dragPathEnd(const THW_Path& path, TPointF& st, TPointF& ed, float& sweep) const;

    bool onScreen() const;
    TCanvas& canvas() { return FCanvas; }
    const TPaintContext& context() const { return FCtx; }

private:
    // Draws a hole's centre dot from its picture; false when the painter
    // does not map to whole device pixels (the caller fills the ellipse).
    bool stampHoleDot(const TPointF& centre, float r, float opacity);

    TCanvas& FCanvas;
    const TPaintContext& FCtx;
    // Half the common logarithm of the scale it was last found for.
    mutable float FLogScaleOf = 0.0f;
    mutable double FHalfLogScale = 0.0;
    mutable bool FHalfLogScaleKnown = false;
    int FStampable = -1;  // -1 not yet known, then 0 or 1
    // The view scale last seen (none yet) and its log10.
    std::pair<float, double> FLogScale{std::numeric_limits<float>::quiet_NaN(), 0.0};
};

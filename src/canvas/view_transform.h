#pragma once
// The view of the drawing area: a scale in pixels per millimetre and the pixel
// position of the model origin. Model x grows to the right and model y
// downwards, as on screen; there is no flip and no rotation. Everything that
// paints, hit-tests or reads the cursor converts through this class.
//
// A plain value class: the window holds one, the print job swaps in its own
// for the printer, and tests use it without any window.
#include "model/hw_types.h"

#include <functional>

class TViewTransform {
public:
    // Start view and the smallest and largest scale of wheel zooming.
    static constexpr float kStartScale = 10.0f;
    static constexpr float kMinZoomScale = 0.5f;
    static constexpr float kMaxZoomScale = 200.0f;

    // Pixels per millimetre. Both components are equal on screen; only the
    // printer sets them apart (per axis of the printer and its calibration).
    TPointF FScale{kStartScale, kStartScale};
    // Pixel position of the model origin.
    TPointF FOffset{0.0f, 0.0f};

    // Scale 10, offset (0, 0).
    void initViewTransform();

    // (p.x * FScale.x + FOffset.x, p.y * FScale.y + FOffset.y), no rounding.
    TPointF realToScreenPt(const TPointF& p) const;
    TPointF realToScreenXY(float x, float y) const { return realToScreenPt(TPointF(x, y)); }
    // The pixel point converted back to millimetres without snapping; each
    // coordinate brought to a multiple of 0.001 mm (halves to even).
    TPointF screenToRealPt(const TPointF& p) const;
    TPointF screenToRealXY(float x, float y) const { return screenToRealPt(TPointF(x, y)); }
    // The conversion without the rounding (for boxes and culling).
    TPointF screenToRealExact(const TPointF& p) const;
    // Brings a single to a multiple of 0.001: x * 1000 to the nearest integer
    // (halves to even), / 1000, stored as single.
    static float roundToThousandth(float v);

    // The pixel rectangle spanned by the screen points of the two corners.
    TRectF realToScreenRect(const TRectF& r) const;
    // Model length of one screen pixel (1 / FScale.x).
    float onePixelLength() const { return 1.0f / FScale.x; }
    // A model point widened by `pixels` on every side, as a pixel rectangle:
    // the box of a marker of that radius, whatever the zoom.
    TRectF markerRect(const TPointF& p, float pixels) const;

    // The model rectangle seen in an area of the given pixel size; both
    // corners divided by the x scale (the view keeps the scale square).
    TRectF getVisibleRealRect(float areaWidth, float areaHeight) const;

    // Zoom to fit: `bounds` is the box of every shape of the document, `empty`
    // says there is none. The box grows by 5 mm on every side (at least 10 mm
    // across), the scale is the smaller fit lowered to a tenth (below one
    // pixel per millimetre to a hundredth) and the grown box's corner lands on
    // the area's corner: the whole grown box lies inside the area.
    // Returns false and keeps the view when the area has no size.
    bool zoomToFit(bool empty, const TRectF& bounds, float areaWidth, float areaHeight);

    // Scale `scale`, `center` (mm) in the middle of the area.
    void centerOn(const TPointF& center, float scale, float areaWidth, float areaHeight);

    // Multiplies the scale by `factor` and clamps it to [minScale, maxScale];
    // the model point that was under `screenPt` (converted without snapping,
    // as the cursor is) stays under it.
    void zoomAbout(const TPointF& screenPt, double factor, float minScale = kMinZoomScale,
                   float maxScale = kMaxZoomScale);
    // The zoom of one wheel turn of `delta` (120 a notch): factor 2^(delta/500).
    void wheelZoom(const TPointF& screenPt, int delta);
    void pan(float dx, float dy);

    bool operator==(const TViewTransform& o) const
    {
        return FScale.exactlyEquals(o.FScale) && FOffset.exactlyEquals(o.FOffset);
    }
};

// Finds a snap candidate (model point) near a pixel point within a pixel
// tolerance; false when none.
using TSnapFinder = std::function<bool(const TPointF& screenPt, float pixelTolerance, TPointF& candidate)>;

// Screen to model with the snap rule: when `snap` is set and the finder gives a
// candidate within 5 pixels and Ctrl is not held, the candidate exactly as
// found; otherwise the unsnapped point rounded to 0.001 mm.
TPointF screenToRealPtSnapped(const TViewTransform& view, const TPointF& p, bool snap, bool ctrlHeld,
                              const TSnapFinder& finder);

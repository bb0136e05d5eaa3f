#include "canvas/view_transform.h"

#include <algorithm>
#include <cmath>

void TViewTransform::initViewTransform()
{
    FScale = TPointF(kStartScale, kStartScale);
    FOffset = TPointF(0.0f, 0.0f);
}

TPointF TViewTransform::realToScreenPt(const TPointF& p) const
{
    return TPointF(p.x * FScale.x + FOffset.x, p.y * FScale.y + FOffset.y);
}

float TViewTransform::roundToThousandth(float v)
{
    const double scaled = double(v) * 1000.0;
    return static_cast<float>(std::nearbyint(scaled) / 1000.0);
}

TPointF TViewTransform::screenToRealExact(const TPointF& p) const
{
    const float x = static_cast<float>((double(p.x) - FOffset.x) / FScale.x);
    const float y = static_cast<float>((double(p.y) - FOffset.y) / FScale.y);
    return TPointF(x, y);
}

TPointF TViewTransform::screenToRealPt(const TPointF& p) const
{
    const TPointF r = screenToRealExact(p);
    return TPointF(roundToThousandth(r.x), roundToThousandth(r.y));
}

TRectF TViewTransform::realToScreenRect(const TRectF& r) const
{
    return TRectF(realToScreenPt(r.TopLeft()), realToScreenPt(r.BottomRight()));
}

TRectF TViewTransform::markerRect(const TPointF& p, float pixels) const
{
    const double d = double(pixels) * onePixelLength();
    return realToScreenRect(TRectF(float(p.x - d), float(p.y - d), float(p.x + d), float(p.y + d)));
}

TRectF TViewTransform::getVisibleRealRect(float areaWidth, float areaHeight) const
{
    const double s = FScale.x;
    return TRectF(float(-double(FOffset.x) / s), float(-double(FOffset.y) / s),
                  float((double(areaWidth) - FOffset.x) / s), float((double(areaHeight) - FOffset.y) / s));
}

bool TViewTransform::zoomToFit(bool empty, const TRectF& bounds, float areaWidth, float areaHeight)
{
    if (empty) {
        initViewTransform();
        return true;
    }
    // A fit into an area without size would give a zero scale; keep the view.
    if (!(areaWidth > 0.0f) || !(areaHeight > 0.0f))
        return false;
    TRectF r = bounds;
    r.Left -= 5.0f;
    r.Top -= 5.0f;
    r.Right += 5.0f;
    r.Bottom += 5.0f;
    float w = r.Width();
    float h = r.Height();
    if (w < 10.0f)
        w = 10.0f;
    if (h < 10.0f)
        h = 10.0f;
    // The grown box, with the pixel its corner may be pushed by the whole
    // offset below, fits the area: the whole drawing is always seen.
    const double sx = (double(areaWidth) - 1.0) / w;
    const double sy = (double(areaHeight) - 1.0) / h;
    const double fit = std::min(sx, sy);
    if (!std::isfinite(fit) || !(fit > 0.0))
        return false;
    // Lowered to a tenth of a pixel per millimetre, below one pixel to a
    // hundredth (a scale that is one already stays); a drawing too large for
    // a hundredth keeps the fitted scale.
    double s = std::floor(fit * 10.0 + 1e-4) / 10.0;
    if (s < 1.0)
        s = std::floor(fit * 100.0 + 1e-4) / 100.0;
    if (s < 0.01)
        s = fit;
    const float scale = static_cast<float>(s);
    if (!(scale > 0.0f))
        return false;
    FScale = TPointF(scale, scale);
    // The grown box's corner on the area's corner, at most a pixel inside.
    // (A thousandth of a pixel is rounding, not a pixel to give away.)
    FOffset = TPointF(float(std::ceil(-double(r.Left) * scale - 1e-3)),
                      float(std::ceil(-double(r.Top) * scale - 1e-3)));
    return true;
}

void TViewTransform::centerOn(const TPointF& center, float scale, float areaWidth, float areaHeight)
{
    FScale = TPointF(scale, scale);
    FOffset = TPointF(double(areaWidth) / 2.0 - double(center.x) * scale,
                      double(areaHeight) / 2.0 - double(center.y) * scale);
}

void TViewTransform::zoomAbout(const TPointF& screenPt, double factor, float minScale, float maxScale)
{
    const TPointF m = screenToRealPt(screenPt);
    FScale = TPointF(FScale.x * factor, FScale.y * factor);
    if (FScale.x < minScale)
        FScale = TPointF(minScale, minScale);
    else if (FScale.x > maxScale)
        FScale = TPointF(maxScale, maxScale);
    FOffset += screenPt - realToScreenPt(m);
}

void TViewTransform::wheelZoom(const TPointF& screenPt, int delta)
{
    zoomAbout(screenPt, std::pow(2.0, double(delta) / 500.0));
}

void TViewTransform::pan(float dx, float dy)
{
    FOffset += TPointF(dx, dy);
}

TPointF screenToRealPtSnapped(const TViewTransform& view, const TPointF& p, bool snap, bool ctrlHeld,
                              const TSnapFinder& finder)
{
    if (snap && finder) {
        TPointF candidate;
        if (finder(p, 5.0f, candidate) && !ctrlHeld)
            return candidate;
    }
    return view.screenToRealPt(p);
}

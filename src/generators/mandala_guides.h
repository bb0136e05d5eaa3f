#pragma once
// The guides of the mandala mode: the guide circles read from the panel's
// template text, the points where they cross the sector boundaries and
// bisectors (offered for snapping), and the painting of spokes and circles.
// Plain functions of their inputs, so they run without a window.
#include "model/hw_types.h"

#include <QString>
#include <vector>

class TCanvas;
class TViewTransform;

// The guide values of a template such as "5 10 10 15 20 30": commas count as
// blanks; items that do not read as a number, that are not above 0 or that
// are not finite are skipped. With `relative` every value is added to a
// running sum and the sum is taken (5 10 15 gives 5 15 30); an item that
// would carry the sum beyond what a guide can hold is skipped as well.
std::vector<float> parseMandalaCircleTemplate(const QString& text, bool relative);

// The crossings of each guide circle (radius value x factor about the centre)
// with the n sector boundaries and the n bisectors between them: 2n points per
// guide, the first at the angle of the rotation, going on in steps of
// 180 / n degrees. Guide by guide, in the order of the list. Empty when n is
// not a usable section count or the factor is not a positive finite number.
std::vector<TPointF> mandalaGuidePoints(const TPointF& centre, int n, double rotation,
                                        const std::vector<float>& guides, double factor);

// True when the circle of this radius about the centre (both in pixels)
// passes through the rectangle, widened by `margin` pixels on every side: a
// circle that lies wholly outside it, or that holds it wholly inside, is not
// seen there.
bool circleCrossesRect(const TPointF& centre, double radius, const TRectF& rect, double margin);

// What the guides are painted from.
struct TMandalaGuidePaint {
    TPointF Center;              // mm
    int NumSections = 6;         // n
    double Rotation = 0.0;       // degrees
    float SpokeLength = 1000.0f; // mm
    std::vector<float> Guides;   // guide values
    double Factor = 1.0;         // multiplier of the guide values
    TAlphaColor BoundaryColor = 0xFFFFFFFFu;  // boundaries and circles
    TAlphaColor BisectorColor = 0xFFFF0000u;
};

// The 2n spokes from the centre (boundaries in the boundary colour, bisectors
// in the bisector colour) and a circle for every guide that crosses the
// canvas, all solid, 0.75 px wide, at opacity 0.6.
void paintMandalaGuides(TCanvas& canvas, const TViewTransform& view, const TMandalaGuidePaint& p);

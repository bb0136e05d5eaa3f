#pragma once
// The two pattern pieces of a six-panel cap as SVG-style path text: one
// crown panel (cut six times) and the brim, each of cubic Bezier segments.
// Coordinates are written with at most three decimals and a point whatever
// the locale.
#include "model/hw_types.h"

#include <QString>

struct TCapPatternParams {
    double SeamAllowance = 0.0; // added around the crown panel (mm)
    double CrownTension = 0.0;  // how far the upper control points lean to the apex
    double Sag = 0.0;           // sag of the panel's base, fraction of its width
    double BrimDepth = 0.0;     // D (mm)
    double BrimWidth = 0.0;     // W (mm)
    double BrimBackSag = 0.0;   // v (mm)
};

// The defaults: allowance 7, tension 0.35, sag 0.08, brim 70 deep, 190 wide,
// back sag 6.
void initCapPatternParams(TCapPatternParams& params);

struct TCapPatternTexts {
    QString Panel;
    QString Brim;
};

// Tension clamped to [0, 0.7] and sag to [0, 0.25]. Throws
// std::invalid_argument for a value that is not a finite number.
TCapPatternTexts makeCapPattern(double circumference, double height, const TCapPatternParams& params);

// The crown panel: base along y = 0 from (0, 0) to (g, 0), g =
// circumference / 6 + 2 allowance, apex at (g / 2, -(height + allowance)).
QString makeCapPanelPath(double circumference, double height, double allowance, double tension, double sag);

// The brim: spans x from -W/2 to W/2, its front bulges to y = D, its back
// (sewn to the crown) curves up by v.
QString makeCapBrimPath(double W, double D, double v);

// "0.###": at most three decimals, trailing zeros and point dropped; a value
// that rounds to zero is "0".
QString formatCapNumber(double v);

// Where the two pieces go once made: side by side, the panel on the left and
// the brim `gap` mm to its right, tops level, the pair centred on the visible
// part of the drawing `view` (mm) on whole millimetres. The shifts move each
// piece's box there; FitsView tells whether the pair lies inside the view as
// it is (else the view must be fitted to the drawing).
struct TCapLayout {
    TPointF PanelShift;
    TPointF BrimShift;
    bool FitsView = false;
};
TCapLayout layoutCapPieces(const TRectF& panel, const TRectF& brim, const TRectF& view, double gap = 10.0);

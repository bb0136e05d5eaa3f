#pragma once
// The two colour schemes of the drawing area (black and white background):
// the stroke definitions every painter reads instead of literal colours, the
// window's scheme colours, and the grid's step choice.
#include "model/hw_types.h"

#include <vector>

class TDrawPallet;
struct TLengthFormatSettings;

struct TStrokeDefs {
    TAlphaColor RulerColor = 0xFFFFA500u;      // measuring-ruler overlay
    TAlphaColor RulerTextColor = 0xFFFFFFFFu;  // labels of the tool previews
    TAlphaColor SelectionColor = 0xFFFF5500u;  // stroke of selected shapes
    float SelectionThickness = 2.0f;           // route preview, selected backdrop frame
    float DotRadius = 0.45f;                   // mm, dots of the dot tool
    float RulerThickness = 1.0f;               // measuring-ruler overlay
    TAlphaColor RulerPathColor = 0xFF0000FFu;  // route preview of the stitch tool
    TAlphaColor OffsetTempColor = 0xFFFF00FFu; // offset preview
};

// The stroke definitions of a background.
TStrokeDefs strokeDefsFor(bool blackBackground);

// The scheme colours of the window for one background.
struct TCanvasScheme {
    TAlphaColor FMandalaSectionColor = 0xFFFFFFFFu;
    TAlphaColor FMandalaSectionColor2 = 0xFFFF0000u;
    TAlphaColor FHandleColor = 0xFFFFFFFFu;
    TAlphaColor FColor_Drawing = 0xFF00FFFFu;
    TAlphaColor FColor_Centerline = 0xFFFFC0CBu;
    TAlphaColor FColor_StitchingHole = 0xFFFFFFFFu;
    TStrokeDefs FStrokeDefs;
};

// The scheme of a background; the stitching-hole colour is palette entry 36's
// colour for that background (`stitchingHoleEntry`).
TCanvasScheme canvasSchemeFor(bool blackBackground, const TDrawPallet& stitchingHoleEntry);

// Grid steps in millimetres from fine to coarse: {0.1, 0.5, 1, 5, 10}, or the
// inch steps {1/64 .. 1/4} converted to millimetres.
std::vector<float> gridStepsMM(bool inches);
// The first step whose screen length (step x scale) is at least 10 pixels,
// else the last step.
float chooseGridTick(const std::vector<float>& steps, float scale);

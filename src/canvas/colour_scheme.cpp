/*
 * Supplies fixed colours and sizes for a black or a white background, and picks the grid step for
 * the current zoom. canvasSchemeFor() includes the result of strokeDefsFor(), so one flag settles
 * both. gridStepsMM() delivers the list that chooseGridTick() searches.
 */
#include "canvas/colour_scheme.h"

#include "model/draw_pallet.h"

TStrokeDefs strokeDefsFor(bool blackBackground)
{
    TStrokeDefs d;
    if (blackBackground) {
        d.RulerColor = 0xFFFFA500u;
        d.RulerTextColor = 0xFFFFFFFFu;
        d.OffsetTempColor = 0xFFFF00FFu;
    } else {
        d.RulerColor = 0xFFFF8C00u;
        d.RulerTextColor = 0xFF333333u;
        d.OffsetTempColor = 0xFFBB00BBu;
    }
    // From here on the values are the same for both backgrounds.
    d.SelectionColor = 0xFFFF5500u;
    d.SelectionThickness = 2.0f;
    d.DotRadius = 0.45f;
    d.RulerThickness = 1.0f;
    d.RulerPathColor = 0xFF0000FFu;
    return d;
}

TCanvasScheme canvasSchemeFor(bool blackBackground, const TDrawPallet& stitchingHoleEntry)
{
    TCanvasScheme s;
    if (blackBackground) {
        s.FMandalaSectionColor = 0xFFFFFFFFu;
        s.FHandleColor = 0xFFFFFFFFu;
        s.FColor_Drawing = 0xFF00FFFFu;
        s.FColor_Centerline = 0xFFFFC0CBu;
        s.FColor_StitchingHole = stitchingHoleEntry.Color_BlackMode();
    } else {
        s.FMandalaSectionColor = 0xFFA9A9A9u;
        s.FHandleColor = 0xFF666666u;
        s.FColor_Drawing = 0xFF00BBBBu;
        s.FColor_Centerline = 0xFFFF4500u;
        s.FColor_StitchingHole = stitchingHoleEntry.Color_WhiteMode();
    }
    s.FMandalaSectionColor2 = 0xFFFF0000u;
    s.FStrokeDefs = strokeDefsFor(blackBackground);
    return s;
}

std::vector<float> gridStepsMM(bool inches)
{
    if (!inches)
        return {0.1f, 0.5f, 1.0f, 5.0f, 10.0f};
    std::vector<float> r;
    // The largest divisor comes first to keep the list fine to coarse: 25.4 / 64 is about 0.397
    // mm, 25.4 / 4 is 6.35 mm.
    for (double d : {64.0, 32.0, 16.0, 8.0, 4.0})
        r.push_back(static_cast<float>(1.0 / d * 25.4));
    return r;
}

float chooseGridTick(const std::vector<float>& steps, float scale)
{
    if (steps.empty())
        return 10.0f;
    size_t i = 0;
    // At scale 4 the steps 0.1, 0.5 and 1 give 0.4, 2 and 4 pixels, so 5 (20 pixels) is chosen.
    while (double(steps[i]) * scale < 10.0 && i + 1 < steps.size())
        ++i;
    return steps[i];
}

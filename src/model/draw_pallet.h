#pragma once
// One entry of the 40-entry line palette: a colour for the black and one for
// the white drawing background, a thickness, a dash style and three flags.
#include "model/hw_types.h"

class TDrawPallet {
public:
    TDrawPallet() = default;

    float Thickness() const { return FThickness; }
    void setThickness(float v) { FThickness = v; }
    TStrokeDash Dash() const { return FDash; }
    void setDash(TStrokeDash v) { FDash = v; }
    bool IsSelected() const { return FIsSelected; }
    void setIsSelected(bool v) { FIsSelected = v; }
    bool IgnoreInPrinting() const { return FIgnoreInPrinting; }
    void setIgnoreInPrinting(bool v) { FIgnoreInPrinting = v; }
    bool IsVisible() const { return FIsVisible; }
    void setIsVisible(bool v) { FIsVisible = v; }
    bool IsBlackBackgroundMode() const { return FIsBlackBackgroundMode; }
    void setIsBlackBackgroundMode(bool v) { FIsBlackBackgroundMode = v; }
    TAlphaColor Color_BlackMode() const { return FColor_BlackMode; }
    void setColor_BlackMode(TAlphaColor v) { FColor_BlackMode = v; }
    TAlphaColor Color_WhiteMode() const { return FColor_WhiteMode; }
    void setColor_WhiteMode(TAlphaColor v) { FColor_WhiteMode = v; }

    // The colour of the current background mode.
    TAlphaColor Color() const { return GetColor(); }
    void setColor(TAlphaColor v) { SetColor(v); }
    TAlphaColor GetColor() const;
    void SetColor(TAlphaColor v);

    // Copies both colours, thickness, dash and the four flags.
    void copyFrom(const TDrawPallet& pallet);

private:
    float FThickness = 2.0f;
    TStrokeDash FDash = TStrokeDash::Solid;
    bool FIsSelected = false;
    bool FIgnoreInPrinting = false;
    bool FIsVisible = true;
    bool FIsBlackBackgroundMode = true;
    TAlphaColor FColor_BlackMode = 0xFFFFFFFFu;
    TAlphaColor FColor_WhiteMode = 0xFF000000u;
};

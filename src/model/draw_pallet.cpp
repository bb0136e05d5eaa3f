/*
 * Keeps one colour per background mode and lets FIsBlackBackgroundMode choose which one GetColor
 * and SetColor use, so a colour set in one mode leaves the other's untouched; copyFrom carries
 * that choice over too.
 */
#include "model/draw_pallet.h"

TAlphaColor TDrawPallet::GetColor() const
{
    return FIsBlackBackgroundMode ? FColor_BlackMode : FColor_WhiteMode;
}

void TDrawPallet::SetColor(TAlphaColor v)
{
    if (FIsBlackBackgroundMode)
        FColor_BlackMode = v;
    else
        FColor_WhiteMode = v;
}

void TDrawPallet::copyFrom(const TDrawPallet& pallet)
{
    FColor_BlackMode = pallet.FColor_BlackMode;
    FColor_WhiteMode = pallet.FColor_WhiteMode;
    FThickness = pallet.FThickness;
    FDash = pallet.FDash;
    FIgnoreInPrinting = pallet.FIgnoreInPrinting;
    FIsSelected = pallet.FIsSelected;
    FIsVisible = pallet.FIsVisible;
    FIsBlackBackgroundMode = pallet.FIsBlackBackgroundMode;
}

/*
 * Checks that a TDrawPallet keeps two colours, one for each background mode, along with its stroke
 * and state values. The mode flag selects the colour that Color() reads and setColor() writes, so
 * it has to be set before either call. GetColor() and SetColor() follow the same flag.
 */
#include "model/draw_pallet.h"

#include <gtest/gtest.h>

TEST(DrawPallet, NewEntryDefaults)
{
    TDrawPallet p;
    EXPECT_FLOAT_EQ(p.Thickness(), 2.0f);
    EXPECT_EQ(p.Dash(), TStrokeDash::Solid);
    EXPECT_FALSE(p.IsSelected());
    EXPECT_FALSE(p.IgnoreInPrinting());
    EXPECT_TRUE(p.IsVisible());
    EXPECT_TRUE(p.IsBlackBackgroundMode());
    EXPECT_EQ(p.Color(), 0xFFFFFFFFu);
    p.setIsBlackBackgroundMode(false);
    EXPECT_EQ(p.Color(), 0xFF000000u);
}

TEST(DrawPallet, ColorWritesTheCurrentModeOnly)
{
    TDrawPallet p;
    p.setColor(0xFFFF0000u);
    EXPECT_EQ(p.Color_BlackMode(), 0xFFFF0000u);
    // The colour of the other mode keeps its default, black.
    EXPECT_EQ(p.Color_WhiteMode(), 0xFF000000u);
    p.setIsBlackBackgroundMode(false);
    EXPECT_EQ(p.Color(), 0xFF000000u);
    p.SetColor(0xFF00FF00u);
    EXPECT_EQ(p.Color_WhiteMode(), 0xFF00FF00u);
    EXPECT_EQ(p.Color_BlackMode(), 0xFFFF0000u);
    EXPECT_EQ(p.GetColor(), 0xFF00FF00u);
}

TEST(DrawPallet, CopyFromCopiesEveryValue)
{
    // Each value differs from the default of a new entry, so a field that copyFrom left out would
    // show.
    TDrawPallet src;
    src.setColor_BlackMode(0xFF010203u);
    src.setColor_WhiteMode(0xFF040506u);
    src.setThickness(0.25f);
    src.setDash(TStrokeDash::DashDotDot);
    src.setIsSelected(true);
    src.setIgnoreInPrinting(true);
    src.setIsVisible(false);
    src.setIsBlackBackgroundMode(false);

    TDrawPallet dst;
    dst.copyFrom(src);
    EXPECT_EQ(dst.Color_BlackMode(), 0xFF010203u);
    EXPECT_EQ(dst.Color_WhiteMode(), 0xFF040506u);
    EXPECT_FLOAT_EQ(dst.Thickness(), 0.25f);
    EXPECT_EQ(dst.Dash(), TStrokeDash::DashDotDot);
    EXPECT_TRUE(dst.IsSelected());
    EXPECT_TRUE(dst.IgnoreInPrinting());
    EXPECT_FALSE(dst.IsVisible());
    EXPECT_FALSE(dst.IsBlackBackgroundMode());
    EXPECT_EQ(dst.Color(), 0xFF040506u);
}

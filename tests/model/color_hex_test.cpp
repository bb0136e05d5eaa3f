/*
 * Checks the conversion between colours and "#RRGGBB" text in both directions. Writing drops the
 * alpha byte and reading sets it to FF, so only opaque colours survive the round trip. Of the two
 * readers, hexTextToAlphaColor checks little beyond the length, while typedTextToAlphaColor
 * insists on six real hex digits.
 */
#include "model/color_hex.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorHex, WritesRgbUpperCaseWithoutAlpha)
{
    EXPECT_EQ(alphaColorToHexText(0xFF12AB34u), QStringLiteral("#12AB34"));
    EXPECT_EQ(alphaColorToHexText(0x00000000u), QStringLiteral("#000000"));
    EXPECT_EQ(alphaColorToHexText(0x80FFFFFFu), QStringLiteral("#FFFFFF"));
}

// One text for either reader, with the expected result and colour.
struct THexCase {
    const char* text;
    bool ok;
    TAlphaColor color;  // after the call, starting from $11223344
};

TEST(ColorHex, ReadsSixHexDigitsWithOrWithoutTheSign)
{
    // A bad pair of digits reads as 00 without failing: "#12GG34" gives 12, 00, 34. A wrong length
    // fails.
    const THexCase cases[] = {
        {"#12ab34", true, 0xFF12AB34u}, {"12AB34", true, 0xFF12AB34u},  {"#GG0000", true, 0xFF000000u},
        {"#12GG34", true, 0xFF120034u}, {"#12345", false, 0x11223344u}, {"", false, 0x11223344u},
        {"#1234567", false, 0x11223344u}, {"##12AB34", false, 0x11223344u},
    };
    for (const THexCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A recognisable start value shows that a failed call leaves the colour untouched.
        TAlphaColor colour = 0x11223344u;
        EXPECT_EQ(hexTextToAlphaColor(QString::fromLatin1(c.text), colour), c.ok);
        EXPECT_EQ(colour, c.color);
    }
    // Written and read back.
    TAlphaColor back = 0;
    ASSERT_TRUE(hexTextToAlphaColor(alphaColorToHexText(0xFF9A0B7Cu), back));
    EXPECT_EQ(back, 0xFF9A0B7Cu);
}

TEST(ColorHex, ATypedColourIsSixHexDigitsAndNothingElse)
{
    // Blanks around the text are dropped, but one inside is refused, and so is a plus sign that a
    // number parser might accept.
    const THexCase cases[] = {
        {"#FF0000", true, 0xFFFF0000u},  {"ff0000", true, 0xFFFF0000u},   {" #12ab34 ", true, 0xFF12AB34u},
        {"#GG0000", false, 0x11223344u}, {"#12 345", false, 0x11223344u}, {"#FF00", false, 0x11223344u},
        {"", false, 0x11223344u},        {"#", false, 0x11223344u},       {"#+F0000", false, 0x11223344u},
        {"red", false, 0x11223344u},     {"##FF000", false, 0x11223344u},
    };
    for (const THexCase& c : cases) {
        SCOPED_TRACE(c.text);
        TAlphaColor colour = 0x11223344u;
        EXPECT_EQ(typedTextToAlphaColor(QString::fromLatin1(c.text), colour), c.ok);
        EXPECT_EQ(colour, c.color);
    }
    // Digits outside ASCII are no hex digits.
    TAlphaColor colour = 0x11223344u;
    EXPECT_FALSE(typedTextToAlphaColor(QStringLiteral("#FF00\uFF10\uFF10"), colour));
    EXPECT_EQ(colour, 0x11223344u);
}

}  // namespace

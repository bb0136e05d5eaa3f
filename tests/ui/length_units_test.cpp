/*
 * Checks how lengths held in millimetres are shown and read back in millimetres or inches. The
 * first tests cover plain conversion and the formatters for one notation each; those on
 * formatLength then check how the settings choose between decimal, fraction and hybrid text. The
 * last ones pass lengths through a TNumberBox, where focus decides whether the typed text or the
 * committed value counts. Those with focus need a window that can become active.
 */
#include "ui/length_units.h"
#include "ui/number_box.h"
#include "test_support.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TLengthFormatSettings inchSettings(TInchDisplayMode mode = idmHybrid)
{
    // Starts from the stock inch settings, which the expected texts rely on: six decimals and
    // fractions in steps of 1/64.
    TLengthFormatSettings s = lengthFormatForUnitMode(umIN);
    s.InchDisplayMode = mode;
    return s;
}

TEST(LengthUnits, Conversions)
{
    EXPECT_DOUBLE_EQ(mmToInch(25.4), 1.0);
    EXPECT_DOUBLE_EQ(inchToMm(2.0), 50.8);
    // The sign is ignored, and zero with another number gives that number.
    EXPECT_EQ(greatestCommonDivisor(48, -64), 16);
    EXPECT_EQ(greatestCommonDivisor(0, 7), 7);
    EXPECT_TRUE(isNearInteger(2.0001, 0.0002));
    EXPECT_FALSE(isNearInteger(2.0003, 0.0002));
    // Nearness is measured to the closest integer on either side: -0.99995 is 0.00005 away from
    // -1.
    EXPECT_TRUE(isNearInteger(-0.99995, 0.0002));
}

TEST(LengthUnits, MillimetreAndDecimalInchText)
{
    EXPECT_EQ(formatMm(12.5, 2, true), QStringLiteral("12.50 mm"));
    EXPECT_EQ(formatMm(12.5, 0, false), QStringLiteral("12"));  // a true half goes to even
    EXPECT_EQ(formatMm(13.5, 0, false), QStringLiteral("14"));
    // A negative number of decimals counts as none.
    EXPECT_EQ(formatMm(3.14159, -3, false), QStringLiteral("3"));
    // The minus is dropped when the rounded value is zero.
    EXPECT_EQ(formatMm(-0.001, 2, true), QStringLiteral("0.00 mm"));
    EXPECT_EQ(formatInchDecimal(0.3937007874, 6, true), QStringLiteral("0.393701 in"));
    EXPECT_EQ(formatInchDecimal(1, 3, false), QStringLiteral("1.000"));
}

TEST(LengthUnits, FractionText)
{
    struct Case {
        double inches;
        int denom;
        const char* text;
    };
    // The value is rounded to whole steps and then reduced: 1.3 * 64 = 83.2 becomes 83/64, written
    // 1 19/64. A full set of steps carries over, so 0.999 in eighths (7.992, rounded to 8) is 1.
    // For -0.03 in sixteenths the step count rounds to 0 and the sign goes.
    const Case cases[] = {
        {1.3, 64, "1 19/64"}, {0.5, 64, "1/2"},  {2, 64, "2"},      {-0.25, 64, "-1/4"}, {0.5, 0, "1/2"},
        {0.5, -3, "1/2"},     {0.03, 16, "0"},   {-0.03, 16, "0"},  {2.75, 4, "2 3/4"},  {-1.5, 8, "-1 1/2"},
        {1 / 128.0, 64, "0"}, // exactly half of a 1/64 step rounds to even (0)
        {3 / 128.0, 64, "1/32"}, // 1.5 steps round to even (2/64)
        {0.999, 8, "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatInchFraction(c.inches, c.denom, false), QString::fromUtf8(c.text))
            << c.inches << " / " << c.denom;
    }
    EXPECT_EQ(formatInchFraction(0.125, 64, true), QStringLiteral("1/8 in"));
}

TEST(LengthUnits, FormatLengthByTheOptions)
{
    // Hybrid mode writes a fraction with the decimal value in brackets if the length falls on a
    // step, else the decimal alone. 10 mm is about 25.2 steps of 1/64 in and so stays decimal.
    const TLengthFormatSettings in = inchSettings();
    EXPECT_EQ(formatLength(25.4, in, true), QStringLiteral("1 in (1.000000)"));
    EXPECT_EQ(formatLength(3.175, in, true), QStringLiteral("1/8 in (0.125000)"));
    EXPECT_EQ(formatLength(10, in, true), QStringLiteral("0.393701 in"));
    EXPECT_EQ(formatLength(0, in, true), QStringLiteral("0 in (0.000000)"));
    // The third argument adds the unit; the fourth, when true, leaves out the bracketed decimal
    // value.
    EXPECT_EQ(formatLength(3.175, in, true, true), QStringLiteral("1/8 in"));
    EXPECT_EQ(formatLength(3.175, in, false, false), QStringLiteral("1/8 (0.125000)"));
    const TLengthFormatSettings mm = lengthFormatForUnitMode(umMM);
    EXPECT_EQ(formatLength(12.5, mm, true), QStringLiteral("12.50 mm"));
    EXPECT_EQ(formatLength(12.5, mm, false), QStringLiteral("12.50"));
    TLengthFormatSettings mm3 = mm;
    mm3.MmDecimalDigits = 3;
    EXPECT_EQ(formatLength(1.23456, mm3, true), QStringLiteral("1.235 mm"));
}

TEST(LengthUnits, HybridToleranceAroundAFractionStep)
{
    // The tolerance of 0.0002 applies to the number of steps, not to inches, so in inches it
    // shrinks as the denominator grows.
    const TLengthFormatSettings in = inchSettings();
    // Within 0.0002/64 in of 1/4 in: a fraction.
    EXPECT_EQ(formatLength((0.25 + 0.0001 / 64) * 25.4, in, true), QStringLiteral("1/4 in (0.250002)"));
    EXPECT_EQ(formatLength((0.25 - 0.00015 / 64) * 25.4, in, true), QStringLiteral("1/4 in (0.249998)"));
    // 0.0001 in off is 0.0064 of a step: decimal.
    EXPECT_EQ(formatLength((0.25 + 0.0001) * 25.4, in, true), QStringLiteral("0.250100 in"));
    // With sixteenths, 1/64 in is a quarter of a step and falls back to decimal, though the same
    // length is a fraction in the stock settings.
    TLengthFormatSettings in16 = in;
    in16.InchFractionDenom = 16;
    EXPECT_EQ(formatLength(25.4 / 64, in16, true), QStringLiteral("0.015625 in"));
    EXPECT_EQ(formatLength(25.4 / 16, in16, true), QStringLiteral("1/16 in (0.062500)"));
    TLengthFormatSettings in0 = in;
    in0.InchFractionDenom = 0; // stands for 64
    EXPECT_EQ(formatLength(25.4 / 64, in0, true), QStringLiteral("1/64 in (0.015625)"));
}

TEST(LengthUnits, FractionAndDecimalModesAndSigns)
{
    EXPECT_EQ(formatLength(-6.35, inchSettings(idmFraction), true), QStringLiteral("-1/4 in"));
    // Fraction mode rounds to the nearest step whatever the distance. Hybrid mode would show this
    // length as a decimal, as 83.2 steps are not near a whole number.
    EXPECT_EQ(formatLength(1.3 * 25.4, inchSettings(idmFraction), true), QStringLiteral("1 19/64 in"));
    EXPECT_EQ(formatLength(10, inchSettings(idmDecimal), true), QStringLiteral("0.393701 in"));
    TLengthFormatSettings dec3 = inchSettings(idmDecimal);
    dec3.InchDecimalDigits = 3;
    EXPECT_EQ(formatLength(25.4 * 1.0006, dec3, false), QStringLiteral("1.001"));
    // Below 0.0001 in, either sign, is exactly 0.
    EXPECT_EQ(formatLength(-0.0001 * 25.4 * 0.9, inchSettings(idmDecimal), true), QStringLiteral("0.000000 in"));
    // 0.00009 in is 0.00576 of a step, outside the hybrid tolerance. It still shows as a
    // fraction-style 0, so the cut to zero has to come before the test for a step.
    EXPECT_EQ(formatLength(-0.0001 * 25.4 * 0.9, inchSettings(idmHybrid), true), QStringLiteral("0 in (0.000000)"));
    EXPECT_EQ(formatLength(0.00009 * 25.4, inchSettings(idmFraction), true), QStringLiteral("0 in"));
    // Unknown display or unit modes fall back to millimetres with 2 decimals.
    TLengthFormatSettings odd = inchSettings();
    // The unit mode still says inches here; the unknown display mode alone is enough to switch the
    // text to millimetres.
    odd.InchDisplayMode = static_cast<TInchDisplayMode>(7);
    EXPECT_EQ(formatLength(12.345, odd, true), QStringLiteral("12.35 mm"));
    odd = lengthFormatForUnitMode(umMM);
    odd.UnitMode = static_cast<TUnitMode>(5);
    EXPECT_EQ(formatLength(1, odd, true), QStringLiteral("1.00 mm"));
}

TEST(LengthUnits, TextDoesNotFollowTheLocale)
{
    // Has to stay alive across both calls. Qt's default locale turns German even where the C
    // library offers none of the names tried.
    CommaLocaleScope comma;
    EXPECT_EQ(formatLength(12.5, lengthFormatForUnitMode(umMM), true), QStringLiteral("12.50 mm"));
    EXPECT_EQ(formatLength(10, inchSettings(), true), QStringLiteral("0.393701 in"));
}

TEST(LengthUnits, SetLengthWithoutABoxOnlyConverts)
{
    // Without a box the length is still returned in the unit of the settings; reading from no box
    // gives 0.
    EXPECT_DOUBLE_EQ(setLengthToNumberBox(25.4, nullptr, inchSettings()), 1.0);
    EXPECT_DOUBLE_EQ(setLengthToNumberBox(25.4, nullptr, lengthFormatForUnitMode(umMM)), 25.4);
    EXPECT_EQ(getLengthFromNumberBox(nullptr, umMM), 0.0);
}

TEST(LengthUnits, SetAndGetThroughABox)
{
    QWidget w;
    TNumberBox box(&w);
    // The returned value is the rounded one the box holds, not the exact 0.3937007874.
    EXPECT_DOUBLE_EQ(setLengthToNumberBox(10, &box, inchSettings()), 0.393701);
    EXPECT_EQ(box.decimalDigits(), 6);
    EXPECT_EQ(box.text(), QStringLiteral("0.393701"));
    // Rounding to six decimals costs accuracy: 0.393701 * 25.4 is 10.0000054, hence the wider
    // tolerance.
    EXPECT_NEAR(getLengthFromNumberBox(&box, umIN), 10.0, 0.0001);
    // The same box changes from six decimals to two, so the digits follow the settings on each
    // call.
    EXPECT_DOUBLE_EQ(setLengthToNumberBox(12.345, &box, lengthFormatForUnitMode(umMM)), 12.35);
    EXPECT_EQ(box.decimalDigits(), 2);
    EXPECT_EQ(box.text(), QStringLiteral("12.35"));
    EXPECT_DOUBLE_EQ(getLengthFromNumberBox(&box, umMM), 12.35);
}

TEST(LengthUnits, FocusedBoxCountsItsTypedText)
{
    QWidget w;
    // The window owns both boxes and deletes them when it goes out of scope.
    auto* box = new TNumberBox(&w);
    auto* other = new TNumberBox(&w);
    other->move(0, 40);
    box->setValue(5);
    w.show();
    w.activateWindow();
    // Keyboard focus exists only in an active window, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    // The selection makes the typed keys replace the old text instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("7.5"));
    EXPECT_DOUBLE_EQ(box->value(), 5.0); // not committed yet
    EXPECT_DOUBLE_EQ(getLengthFromNumberBox(box, umMM), 7.5);
    // The typed number is taken in the unit passed in: 7.5 read as inches is 190.5 mm.
    EXPECT_DOUBLE_EQ(getLengthFromNumberBox(box, umIN), 7.5 * 25.4);
    // A text that is no number counts as the committed value.
    box->setText(QStringLiteral("1+"));
    EXPECT_DOUBLE_EQ(getLengthFromNumberBox(box, umMM), 5.0);
    // Without focus the value counts, whatever the text says.
    box->setText(QStringLiteral("7.5"));
    // The focus change takes effect within this call, so the commit can be checked on the next
    // line.
    other->setFocus();
    EXPECT_DOUBLE_EQ(box->value(), 7.5); // committed on focus loss
    box->setText(QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(getLengthFromNumberBox(box, umMM), 7.5);
}

TEST(LengthUnits, FocusedBoxReadsACommaAsThePointAndAnUnfinishedTextAsTheCommittedValue)
{
    QWidget w;
    auto* box = new TNumberBox(&w);
    box->setValue(3);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    box->setFocus();
    box->setText(QStringLiteral("1,5"));
    // The comma is replaced as soon as the text is set, before anything is committed.
    EXPECT_EQ(box->text(), QStringLiteral("1.5"));
    EXPECT_DOUBLE_EQ(getLengthFromNumberBox(box, umMM), 1.5);
    box->setText(QStringLiteral("2*"));  // not a number yet
    // The result is 3 and not 1.5, because the earlier 1.5 was only text in the box and never
    // committed.
    EXPECT_DOUBLE_EQ(getLengthFromNumberBox(box, umMM), 3.0);
}

TEST(LengthUnits, HintInBothUnits)
{
    QWidget w;
    TNumberBox box(&w);
    const TLengthFormatSettings mm = lengthFormatForUnitMode(umMM);
    // setLengthHint is given no length and takes it from the box, so the box has to be filled
    // first.
    setLengthToNumberBox(12.7, &box, mm);
    setLengthHint(&box, mm);
    // The unit of the settings comes first and the other follows in brackets. The inch part is in
    // hybrid form, which brings its own inner brackets.
    EXPECT_EQ(box.hint(), QStringLiteral("12.70 mm (1/2 in (0.500000))"));
    EXPECT_EQ(box.toolTip(), box.hint());
    const TLengthFormatSettings in = inchSettings();
    setLengthToNumberBox(25.4, &box, in);
    // The box itself shows decimals even for a whole inch; fractions appear only in the hint.
    EXPECT_EQ(box.text(), QStringLiteral("1.000000"));
    setLengthHint(&box, in);
    EXPECT_EQ(box.hint(), QStringLiteral("1 in (1.000000) (25.40 mm)"));
}

} // namespace

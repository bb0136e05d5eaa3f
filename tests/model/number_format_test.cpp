/*
 * Pins the text written for numbers and the text accepted back as numbers. Tables of hand-picked
 * values fix the forms first, and a round trip shows that single-precision values survive writing
 * and parsing. The last test compares the writers that fill a caller's buffer with a separate rule
 * built on snprintf, over edge values and a long pseudo-random walk. The QString writers are
 * checked on the same values, so both families must agree digit for digit.
 */
#include "model/number_format.h"
#include "test_support.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <gtest/gtest.h>

TEST(NumberFormat, NumberTextTable)
{
    CommaLocaleScope comma; // the decimal point never follows the locale
    struct Case { float v; const char* text; };
    // The singles are widened to double and written with 15 significant digits, so 0.3f shows its
    // binary error. Whole values gain ".0", but a text with an exponent does not.
    const Case cases[] = {
        {0.3f, "0.300000011920929"}, {10.0f, "10.0"}, {0.0f, "0.0"}, {2.5f, "2.5"},
        {0.6f, "0.600000023841858"}, {-3.0f, "-3.0"}, {0.1f, "0.100000001490116"},
        {1e-5f, "9.99999974737875E-6"}, {123456.0f, "123456.0"}, {1e20f, "1.00000002004088E20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumberText(c.v), QString::fromLatin1(c.text)) << c.text;
}

TEST(NumberFormat, PlainNumberHasNoForcedPoint)
{
    CommaLocaleScope comma;
    EXPECT_EQ(formatPlainNumber(0.0), QStringLiteral("0"));
    EXPECT_EQ(formatPlainNumber(90.0), QStringLiteral("90"));
    EXPECT_EQ(formatPlainNumber(30.5), QStringLiteral("30.5"));
    EXPECT_EQ(formatPlainNumber(0.0001), QStringLiteral("0.0001"));
    // Below 0.0001 the general rule changes to an exponent, written without padding zeros.
    EXPECT_EQ(formatPlainNumber(0.00005), QStringLiteral("5E-5"));
    EXPECT_EQ(formatFixed(1.23456, 4), QStringLiteral("1.2346"));
    // Rounding to four decimals leaves zero here, and the minus sign must go with the lost digits.
    EXPECT_EQ(formatFixed(-0.00001, 4), QStringLiteral("0.0000"));
    EXPECT_EQ(formatFixed(2.0, 2), QStringLiteral("2.00"));
}

TEST(NumberFormat, ParsingNeedsAPoint)
{
    CommaLocaleScope comma;
    double d = 0;
    EXPECT_TRUE(parseNumber(QStringLiteral(" 3.85 "), d));
    EXPECT_DOUBLE_EQ(d, 3.85);
    EXPECT_TRUE(parseNumber(QStringLiteral("-1e-3"), d));
    EXPECT_DOUBLE_EQ(d, -0.001);
    EXPECT_TRUE(parseNumber(QStringLiteral("+2"), d));
    EXPECT_DOUBLE_EQ(d, 2.0);
    // The whole text must be a decimal number: strtod alone would take "nan", "inf" and "0x10",
    // and would stop quietly after the valid start of "1e" or "1.2.3".
    for (const char* bad : {"3,85", "", "abc", "1.2.3", "nan", "inf", "0x10", "1e"})
        EXPECT_FALSE(parseNumber(QString::fromLatin1(bad), d)) << bad;
    long long i = 0;
    EXPECT_TRUE(parseInteger(QStringLiteral("-12"), i));
    EXPECT_EQ(i, -12);
    EXPECT_FALSE(parseInteger(QStringLiteral("1.5"), i));
    EXPECT_FALSE(parseInteger(QStringLiteral("99999999999999999999999"), i));
}

TEST(NumberFormat, SingleRoundTripThroughText)
{
    // Nine significant digits identify any single, so fifteen bring back the same value after
    // narrowing.
    const float values[] = {0.3f, 1.0f / 3.0f, 123.456f, -7.0001f, 1e-7f, 3.4e38f};
    for (float v : values) {
        double d = 0;
        ASSERT_TRUE(parseNumber(formatNumberText(v), d));
        EXPECT_EQ(static_cast<float>(d), v);
    }
}

namespace {

// The written rule put independently: the C library's "%.15G", with the
// exponent's plus sign and leading zeros dropped ("1.5E-05" -> "1.5E-5"),
// zero of either sign as "0".
std::string printfGeneral(double v)
{
    // Catches -0.0 too, which "%.15G" would write as "-0".
    if (v == 0.0)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s(buf);
    for (char& c : s)
        if (c == *std::localeconv()->decimal_point)
            c = '.';
    const size_t e = s.find('E');
    if (e == std::string::npos)
        return s;
    std::string exp = s.substr(e + 1);
    const bool minus = exp[0] == '-';
    if (exp[0] == '-' || exp[0] == '+')
        exp.erase(0, 1);
    // Keeps the last digit, so an exponent never becomes empty: "05" gives "5", "20" stays.
    while (exp.size() > 1 && exp[0] == '0')
        exp.erase(0, 1);
    return s.substr(0, e + 1) + (minus ? "-" : "") + exp;
}

std::string written(char* (*writer)(char*, double), double v)
{
    char buf[kNumberTextMax];
    // The writer returns the end of its text, which bounds the string without relying on a
    // terminator.
    return std::string(buf, writer(buf, v));
}

}  // namespace

TEST(NumberFormat, NumbersWrittenInPlaceHaveTheDigitsOfTheGeneralRule)
{
    CommaLocaleScope comma;
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 10.0, 90.0, 1e15, 1e14, 999999999999999.0,
                                  1e16, 123456789012345678.0, 0.0001, 0.00001, 0.000099999999999999,
                                  5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -1.7976931348623157e308,
                                  0.5, 2.5, 0.15, 1.0000000000000005, 9.9999999999999995, 0.3f, 0.1f, 1e-5f,
                                  3.4028234663852886e38, 1.401298464324817e-45, -7.0001f, 1.0 / 3.0,
                                  2.675, 1.005, 0.9999999999999999, 999999999999999.5, 4503599627370497.0};
    // Single-precision values of every magnitude (as the records hold them,
    // widened), and doubles from all over the range: a fixed walk of bit patterns.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    // Xorshift steps turn a nonzero state into another nonzero one, so the walk can't get stuck at
    // zero.
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 100000; ++i) {
        const uint32_t fb = uint32_t(next());
        float f;
        std::memcpy(&f, &fb, sizeof f);
        // Random bits can spell an infinity or NaN; those are checked by themselves after the
        // loop.
        if (std::isfinite(f))
            values.push_back(double(f));
        const uint64_t db = next();
        double d;
        std::memcpy(&d, &db, sizeof d);
        if (std::isfinite(d))
            values.push_back(d);
        // Singles of every exponent of the usual range, and those with exact
        // expansions that end just past the fifteenth digit (halfway cases).
        const float single = std::ldexp(float(1 + next() % 0xFFFFFF) / 16777216.0f, int(next() % 175) - 44);
        // The exponent runs from -44 to 130, and from 129 up the larger fractions overflow a
        // single to infinity.
        if (std::isfinite(single))
            values.push_back(double(single));
        values.push_back(std::ldexp(double(1 + 2 * (next() % 4096)), -int(next() % 60)));
        // Whole numbers and short decimals, as drawings have them.
        values.push_back(double(int64_t(next() % 2000001) - 1000000) / 100.0);
        // Eighths up to 125000 are exact in a single. The cast to signed comes before the
        // subtraction, which would otherwise wrap for negative results.
        values.push_back(double(float(int64_t(next() % 2000001) - 1000000) / 8.0f));
    }
    for (double v : values) {
        const std::string plain = printfGeneral(v);
        ASSERT_EQ(written(writePlainNumber, v), plain) << plain;
        // "90" becomes "90.0", while "1E15" has an exponent and stays as it is.
        const bool whole = plain.find('.') == std::string::npos && plain.find('E') == std::string::npos;
        ASSERT_EQ(written(writeNumberText, v), whole ? plain + ".0" : plain) << plain;
        // The text forms of the other writers are the same digits.
        ASSERT_EQ(formatPlainNumber(v).toStdString(), plain);
        ASSERT_EQ(formatNumberTextD(v).toStdString(), written(writeNumberText, v));
    }
    // What is not finite is written as the C library names it.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(written(writePlainNumber, inf), "INF");
    EXPECT_EQ(written(writePlainNumber, -inf), "-INF");
    // Non-finite names have neither point nor exponent, yet must not gain ".0".
    EXPECT_EQ(written(writeNumberText, -inf), "-INF");
    EXPECT_EQ(written(writeNumberText, std::numeric_limits<double>::quiet_NaN()), "NAN");
}

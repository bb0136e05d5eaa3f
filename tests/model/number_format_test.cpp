#include "model/number_format.h"
#include "test_support.h"

#include <QLocale>
#include <charconv>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <gtest/gtest.h>

TEST(NumberFormat, NumberTextTable)
{
    CommaLocaleScope comma; // the decimal point never follows the locale
    struct Case { float v; const char* text; };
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
    EXPECT_EQ(formatPlainNumber(0.00005), QStringLiteral("5E-5"));
    EXPECT_EQ(formatFixed(1.23456, 4), QStringLiteral("1.2346"));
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
    const float values[] = {0.3f, 1.0f / 3.0f, 123.456f, -7.0001f, 1e-7f, 3.4e38f};
    for (float v : values) {
        double d = 0;
        ASSERT_TRUE(parseNumber(formatNumberText(v), d));
        EXPECT_EQ(static_cast<float>(d), v);
    }
}

namespace {

// What std::from_chars reads from the whole text, or nothing.
std::optional<double> fromChars(const std::string& t)
{
    double v = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size())
        return std::nullopt;
    return v;
}

}  // namespace

TEST(NumberFormat, PlainDecimalsReadAsFromCharsReadsThem)
{
    // Texts it takes: the value is from_chars' to the last bit.
    const char* taken[] = {"0", "-0", "0.0", "-0.0", "7", "-12.375", "0.300000011920929", "123456789012345",
                           "99999999999999.9", "0.000000000000001", "1.5", "-999.999", "0.1", "2.675",
                           "000123.5", "0.0000000000000000000001", "-0.00012345678901234"};
    for (const char* t : taken) {
        SCOPED_TRACE(t);
        double v = 0;
        ASSERT_TRUE(readPlainDecimal(t, t + std::strlen(t), v));
        const std::optional<double> expected = fromChars(t);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(std::memcmp(&v, &*expected, sizeof v), 0) << v << " " << *expected;
    }
    // Texts it leaves to from_chars.
    const char* left[] = {"", "-", ".", ".5", "5.", "+5", "1e3", "1E-3", "1234567890123456", "0.1234567890123456",
                          "1,5", " 1", "1 ", "--1", "0x10", "inf", "nan", "1.2.3",
                          "0.00000000000000000000001", "1000000000000000", "0.1000000000000001"};
    for (const char* t : left) {
        SCOPED_TRACE(t);
        double v = 0;
        EXPECT_FALSE(readPlainDecimal(t, t + std::strlen(t), v));
    }
    // Many texts of every length and point position, written as the files
    // write numbers: each is read to from_chars' value, bit for bit.
    std::mt19937_64 rng(20261214u);
    int read = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        if (rng() & 1)
            t += '-';
        const int digits = 1 + int(rng() % 24);
        const int point = int(rng() % unsigned(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                t += '.';
            // Runs of zeros, as in 0.000012 or 100.5.
            t += (rng() % 4 == 0) ? '0' : char('0' + rng() % 10);
        }
        double v = 0;
        if (!readPlainDecimal(t.data(), t.data() + t.size(), v))
            continue;
        ++read;
        const std::optional<double> expected = fromChars(t);
        ASSERT_TRUE(expected.has_value()) << t;
        ASSERT_EQ(std::memcmp(&v, &*expected, sizeof v), 0) << t << ": " << v << " " << *expected;
    }
    EXPECT_GT(read, 100000);
}

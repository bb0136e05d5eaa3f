#include "model/number_format.h"
#include "test_support.h"

#include <QLocale>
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

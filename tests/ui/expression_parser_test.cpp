/*
 * Pins down how typed arithmetic is read, evaluated and written back as text. Two tables run whole
 * expressions, one expecting values and the other TExpressionError. The later tests call the
 * single stages directly: expansion of the functions, conversion to postfix, evaluation of postfix
 * and formatting. The last one covers tryEvaluateExpression, which reports failure by its result
 * and a message instead of throwing.
 */
#include "ui/expression_parser.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

struct ValueCase {
    const char* text;
    double expected;
};

class ExpressionValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExpressionValue, Evaluates)
{
    const ValueCase& c = GetParam();
    TExpressionParser p(QLatin1Char('.'), 2);
    // If no value were assigned, the NaN would fail the comparison below, as it is near nothing.
    double v = std::nan("");
    ASSERT_NO_THROW(v = p.ParseExpressionToFloat(QString::fromUtf8(c.text))) << c.text;
    // The tolerance is absolute. Near 1e16 neighbouring doubles lie 2 apart, so SQR(100000000) has
    // to come out exactly.
    EXPECT_NEAR(v, c.expected, 1e-12) << c.text;
}

// Powers group from the right, 2^(3^2) = 512 and not 64, while division groups from the left,
// (8/2)/2 = 2. In 5--3 the second minus is a sign, giving 8. SQRT(2) becomes 1.41 before the
// multiplication, so SQRT(2)*10 is 14.1 and not 14.14. A skipped character does not end a number:
// 1a2 reads as 12.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionValue,
    ::testing::Values(
        // precedence and associativity
        ValueCase{"1+2*3", 7}, ValueCase{"1-2*3+4", -1}, ValueCase{"2*3-4*5", -14}, ValueCase{"8/2/2", 2},
        ValueCase{"2^3^2", 512}, ValueCase{"2^3*2", 16}, ValueCase{"10-4-3", 3},
        // brackets
        ValueCase{"(1+2)*3", 9}, ValueCase{"((2))", 2}, ValueCase{"(1+2*3)", 7}, ValueCase{"(40-2)/4", 9.5},
        // signs
        ValueCase{"-5+2", -3}, ValueCase{"5--3", 8}, ValueCase{"--5", 5},
        // blanks and points
        ValueCase{"1 + 2", 3}, ValueCase{"1+.5", 1.5}, ValueCase{".5+1", 1.5}, ValueCase{"12.5*2+3", 28},
        ValueCase{"5.", 5},
        // functions, rounded to two decimals before use
        ValueCase{"sqrt(16)+SQR(3)", 13}, ValueCase{"SQRT(2)", 1.41}, ValueCase{"SQRT(2)*10", 14.1},
        ValueCase{"SQR(3)", 9}, ValueCase{"SQRT(SQR(4))", 4}, ValueCase{"SQRT(4)+SQRT(9)", 5},
        ValueCase{"SQR(2)+SQR(3)", 13}, ValueCase{"SQRT(10+6)", 4}, ValueCase{"SQRT(0)", 0},
        ValueCase{"SQR(100000000)", 1e16},
        // other characters are skipped
        ValueCase{"12abc", 12}, ValueCase{"1a2", 12}));

class ExpressionError : public ::testing::TestWithParam<const char*> {};

TEST_P(ExpressionError, Throws)
{
    TExpressionParser p(QLatin1Char('.'), 2);
    // Only TExpressionError passes; another exception type fails the case just as a returned value
    // does.
    EXPECT_THROW(p.ParseExpressionToFloat(QString::fromUtf8(GetParam())), TExpressionError) << GetParam();
}

// Some entries border on accepted ones: 5--3 is valid but 5---3 is not, and a function takes 10+6
// but no argument with decimals, even where the root is exact as in SQRT(2.25). Once its letters
// are skipped, "abc" leaves nothing to evaluate, like the empty text. 2^1024 is the first power of
// two beyond the range of a double.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionError,
    ::testing::Values("(1+2", "1+2)", "2*-3", "5---3", "", " ", "1+", "*2", "+", "1..2", ".", "SQRT(2.25)", "SQR(1.5)",
                      "SQRT(-4)", "SQRT(", "SQRT 4", "SQRT4", "abc",
                      // a division by zero and any other non-finite result
                      "1/0", "0/0", "1/(2-2)", "5/0*0", "10^400", "0^-1", "2^1024",
                      "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                      "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                      "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                      "999999999999999999999999999999999",
                      // two numbers without an operator between them
                      "2(3)", "(1)(2)"));

TEST(ExpressionParser, ToStringWritesOptionalDecimals)
{
    // The 2 is the largest number of decimals written. Trailing zeros go, and so does the zero
    // before the point: 10/4 gives 2.5 and 1/3 gives .33.
    TExpressionParser p(QLatin1Char('.'), 2);
    EXPECT_EQ(p.ParseExpressionToString(QStringLiteral("10/4")), QStringLiteral("2.5"));
    EXPECT_EQ(p.ParseExpressionToString(QStringLiteral("1/3")), QStringLiteral(".33"));
    EXPECT_EQ(p.ParseExpressionToString(QStringLiteral("2/3")), QStringLiteral(".67"));
    EXPECT_EQ(p.ParseExpressionToString(QStringLiteral("6/3")), QStringLiteral("2"));
    EXPECT_EQ(p.ParseExpressionToString(QStringLiteral("1-1")), QStringLiteral("0"));
    EXPECT_EQ(p.ParseExpressionToString(QStringLiteral("0.001")), QStringLiteral("0"));
    EXPECT_EQ(p.ParseExpressionToString(QStringLiteral("9.999")), QStringLiteral("10"));
    EXPECT_EQ(p.ParseExpressionToString(QStringLiteral("0.125")), QStringLiteral(".13")); // half away from zero
    EXPECT_EQ(p.ParseExpressionToString(QStringLiteral("1234567.891")), QStringLiteral("1234567.89"));
    // No "0" is put before a leading minus here.
    EXPECT_THROW(p.ParseExpressionToString(QStringLiteral("-4")), TExpressionError);
    EXPECT_EQ(TExpressionParser::formatOptionalDecimals(-0.5, 2), QStringLiteral("-.5"));
    // A value that rounds to zero loses its sign. The next value, 1e20, is too large for a 64-bit
    // integer, so formatting must not pass through one.
    EXPECT_EQ(TExpressionParser::formatOptionalDecimals(-0.001, 2), QStringLiteral("0"));
    EXPECT_EQ(TExpressionParser::formatOptionalDecimals(1e20, 2), QStringLiteral("100000000000000000000"));
    TExpressionParser four(QLatin1Char('.'), 4);
    EXPECT_EQ(four.ParseExpressionToString(QStringLiteral("1/3")), QStringLiteral(".3333"));
}

TEST(ExpressionParser, PostfixForm)
{
    // Each token in the postfix text is followed by one blank, the last one too. Grouping shows in
    // the order of the operators: 2^3^2 ends in both powers, while 8/2/2 divides once before the
    // second 2 is read.
    TExpressionParser p(QLatin1Char('.'), 2);
    EXPECT_EQ(p.infixToPostfix(QStringLiteral("1+2*3")), QStringLiteral("1 2 3 * + "));
    EXPECT_EQ(p.infixToPostfix(QStringLiteral("(1+2)*3")), QStringLiteral("1 2 + 3 * "));
    EXPECT_EQ(p.infixToPostfix(QStringLiteral("2^3^2")), QStringLiteral("2 3 2 ^ ^ "));
    EXPECT_EQ(p.infixToPostfix(QStringLiteral("8/2/2")), QStringLiteral("8 2 / 2 / "));
    // Extra blanks between tokens are ignored.
    EXPECT_DOUBLE_EQ(p.evaluatePostfix(QStringLiteral("  8 2  / 2 / ")), 2.0);
}

TEST(ExpressionParser, FunctionExpansion)
{
    TExpressionParser p(QLatin1Char('.'), 2);
    // The start position counts from 1, so 1 covers the whole text. The result is put in as text,
    // already rounded to the parser's decimals.
    EXPECT_EQ(p.expandSqrt(QStringLiteral("sqrt(2)+1"), 1), QStringLiteral("1.41+1"));
    EXPECT_EQ(p.expandSqr(QStringLiteral("SQR(3)*SQR(3)"), 1), QStringLiteral("9*9"));
    // From a start position on only.
    EXPECT_EQ(p.expandSqr(QStringLiteral("SQR(3)+SQR(4)"), 2), QStringLiteral("SQR(3)+16"));
    // SQRT is expanded before SQR, never read as SQR followed by T.
    EXPECT_EQ(p.expandSqr(p.expandSqrt(QStringLiteral("SQRT(9)+SQR(2)"), 1), 1), QStringLiteral("3+4"));
    // The parser's decimals also set the precision of function results, not just of the written
    // text.
    TExpressionParser three(QLatin1Char('.'), 3);
    EXPECT_NEAR(three.ParseExpressionToFloat(QStringLiteral("SQRT(2)")), 1.414, 1e-12);
}

TEST(ExpressionParser, ErrorMessageForTheUser)
{
    double v = 42;
    QString msg;
    EXPECT_FALSE(tryEvaluateExpression(QStringLiteral("1/0"), v, &msg));
    // A failed evaluation leaves the caller's value as it was.
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(msg.contains(QStringLiteral("1/0")));
    EXPECT_TRUE(msg.contains(QStringLiteral("zero")));
    EXPECT_TRUE(tryEvaluateExpression(QStringLiteral("100/3"), v, &msg));
    // The result is not rounded to display decimals: 33.33 would miss this tolerance.
    EXPECT_NEAR(v, 100.0 / 3.0, 1e-12);
}

} // namespace

// The arithmetic every number box accepts in place of a plain number.
#include "fuzz_target.h"

#include "ui/expression_parser.h"

#include <QString>

#include <cmath>

HW_FUZZ_TARGET(expression)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // What a number box calls on the text typed into it.
    constexpr double kUntouched = -12345.5;
    double value = kUntouched;
    QString message;
    if (!tryEvaluateExpression(text, value, &message)) {
        // A refused expression gives no value and tells the user why.
        HW_FUZZ_CHECK(value == kUntouched);
        HW_FUZZ_CHECK(!message.isEmpty());
        // Only the parser's own error leaves it.
        bool ownError = false;
        try {
            TExpressionParser().ParseExpressionToFloat(text);
        } catch (const TExpressionError&) {
            ownError = true;
        }
        HW_FUZZ_CHECK(ownError);
        return 0;
    }
    HW_FUZZ_CHECK(std::isfinite(value));
    const TExpressionParser parser;
    HW_FUZZ_CHECK(parser.ParseExpressionToFloat(text) == value);
    // The value as a number box shows it reads back to the same text.
    const QString shown = TExpressionParser::formatOptionalDecimals(value, parser.MaxDecimals());
    // The text form puts no "0" before a leading minus; otherwise it is the
    // same value written.
    try {
        const QString asText = parser.ParseExpressionToString(text);
        HW_FUZZ_CHECK(text.startsWith(QLatin1Char('-')) || asText == shown);
    } catch (const TExpressionError&) {
        HW_FUZZ_CHECK(text.startsWith(QLatin1Char('-')));
    }
    double back = 0.0;
    HW_FUZZ_CHECK(tryEvaluateExpression(shown, back));
    HW_FUZZ_CHECK(TExpressionParser::formatOptionalDecimals(back, parser.MaxDecimals()) == shown);
    return 0;
}

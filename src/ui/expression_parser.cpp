/*
 * Turns the text of an arithmetic expression into a double, or into a short decimal string. The
 * public parse methods pass the text through infixToPostfix and hand its blank-separated tokens to
 * evaluatePostfix. Function calls are replaced in the text first, and an argument that is itself
 * an expression goes back through ParseExpressionToString, so the code recurses for nested calls.
 * Failures travel as TExpressionError up to tryEvaluateExpression, which turns them into a message
 * and a false result.
 */
#include "ui/expression_parser.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

// The text is kept twice: as what() for handlers that know only std::exception, and as a QString
// for those that show it.
TExpressionError::TExpressionError(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message)
{
}

namespace {

// The opening bracket ranks lowest, so no arithmetic operator pops past it.
const TOperatorRec kOperators[] = {
    {QLatin1Char('^'), 4, TAssociativity::asRight}, {QLatin1Char('*'), 3, TAssociativity::asLeft},
    {QLatin1Char('/'), 3, TAssociativity::asLeft},  {QLatin1Char('+'), 2, TAssociativity::asLeft},
    {QLatin1Char('-'), 2, TAssociativity::asLeft},  {QLatin1Char('('), 1, TAssociativity::asNone},
    {QLatin1Char(')'), 1, TAssociativity::asNone},
};

[[noreturn]] void fail(const QString& message)
{
    throw TExpressionError(message);
}

// A sign is never part of a number token. Negative values arise only on the value stack, as in
// 0-5.
bool isNumberChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

// Rejects infinity as well as NaN: 10^400 overflows to the first, (0-1)^0.5 yields the second.
void checkFinite(double v)
{
    if (!std::isfinite(v))
        fail(QStringLiteral("The result is not a finite number."));
}

} // namespace

// Gives null for anything that is not an operator or bracket; infixToPostfix relies on this to
// tell them from characters it skips.
const TOperatorRec* TExpressionParser::operatorRec(QChar c)
{
    for (const TOperatorRec& r : kOperators)
        if (r.iOperator == c)
            return &r;
    return nullptr;
}

TExpressionParser::TExpressionParser(QChar ADecimalSeperator, int AMaxDecimals)
    : FDecimalSeperator(ADecimalSeperator), FMaxDec(AMaxDecimals < 0 ? 0 : AMaxDecimals)
{
}

double TExpressionParser::ParseExpressionToFloat(const QString& Expression) const
{
    if (Expression.isEmpty())
        fail(QStringLiteral("The expression is empty."));
    QString e = Expression;
    // The only place where a minus may stand without a left operand.
    if (e.startsWith(QLatin1Char('-')))
        e.prepend(QLatin1Char('0'));
    // The result is not rounded to FMaxDec; that limit touches only the values put in for SQRT and
    // SQR. 100/3 gives 33.333..., not 33.33.
    return evaluatePostfix(infixToPostfix(e));
}

QString TExpressionParser::ParseExpressionToString(const QString& Expression) const
{
    if (Expression.isEmpty())
        fail(QStringLiteral("The expression is empty."));
    return formatOptionalDecimals(evaluatePostfix(infixToPostfix(Expression)), FMaxDec);
}

QString TExpressionParser::infixToPostfix(QString expression) const
{
    // A double minus is a plus: 5--3 becomes 5+3, which is 8.
    expression.replace(QStringLiteral("--"), QStringLiteral("+"));
    expression.remove(QRegularExpression(QStringLiteral("\\s")));
    // SQRT has to go first because SQR is its beginning. In the other order the search for SQR
    // would hit SQRT(4), find a T where the bracket belongs, and throw.
    expression = expandSqrt(expression, 1);
    expression = expandSqr(expression, 1);

    QString out;
    QString number;
    // Holds operators and opening brackets still waiting for output. Only characters found in
    // kOperators get here, so operatorRec of an entry is never null.
    std::vector<QChar> stack;
    auto flushNumber = [&] {
        if (!number.isEmpty()) {
            out += number + QLatin1Char(' ');
            number.clear();
        }
    };
    for (QChar c : expression) {
        if (isNumberChar(c)) {
            number += c;
            continue;
        }
        const TOperatorRec* op = operatorRec(c);
        if (!op)
            continue; // any other character is skipped
        // The operand must be in the output before any operator that the branches below write
        // after it.
        flushNumber();
        if (c == QLatin1Char('(')) {
            stack.push_back(c);
        } else if (c == QLatin1Char(')')) {
            // Writes out the operators of the bracketed part and drops the bracket itself, so the
            // postfix text holds no brackets.
            bool found = false;
            while (!stack.empty()) {
                const QChar top = stack.back();
                stack.pop_back();
                if (top == QLatin1Char('(')) {
                    found = true;
                    break;
                }
                out += top + QLatin1Char(' ');
            }
            if (!found)
                fail(QStringLiteral("A closing bracket has no opening bracket."));
        } else if (c == QLatin1Char('^')) {
            // Pushed without popping, which groups from the right: 2^3^2 becomes "2 3 2 ^ ^", that
            // is 2^9 = 512.
            stack.push_back(c);
        } else {
            // Popping on equal precedence groups from the left: 8-3-2 becomes "8 3 - 2 -", which
            // is 3. With a strict comparison it would be 8-(3-2) = 7.
            while (!stack.empty() && stack.back() != QLatin1Char('(')
                   && operatorRec(stack.back())->Precedence >= op->Precedence) {
                out += stack.back() + QLatin1Char(' ');
                stack.pop_back();
            }
            stack.push_back(c);
        }
    }
    flushNumber();
    while (!stack.empty()) {
        const QChar top = stack.back();
        stack.pop_back();
        if (top == QLatin1Char('('))
            fail(QStringLiteral("A bracket is not closed."));
        out += top + QLatin1Char(' ');
    }
    return out;
}

// Takes digits and at most one point, and the point only while FDecimalSeperator is one. A number
// may start with the point, as formatOptionalDecimals writes .33 and expandFunction puts such text
// back into the expression.
double TExpressionParser::convertNumber(const QString& token) const
{
    if (token.count(QLatin1Char('.')) > 1)
        fail(QStringLiteral("\"%1\" is not a number.").arg(token));
    if (token.contains(QLatin1Char('.')) && FDecimalSeperator != QLatin1Char('.'))
        fail(QStringLiteral("\"%1\" is not a number.").arg(token));
    const std::string s = token.toStdString();
    for (char ch : s)
        if (!((ch >= '0' && ch <= '9') || ch == '.'))
            fail(QStringLiteral("\"%1\" is not a number.").arg(token));
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (res.ec == std::errc::result_out_of_range)
        fail(QStringLiteral("\"%1\" is too large.").arg(token));
    // A lone point has no digits and fails here, though it passes the character test above.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        fail(QStringLiteral("\"%1\" is not a number.").arg(token));
    checkFinite(v);
    return v;
}

double TExpressionParser::evaluatePostfix(const QString& postfix) const
{
    const QStringList tokens = postfix.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        fail(QStringLiteral("The expression holds no number."));
    std::vector<double> stack;
    // The first token must be a number; an operator in front, as from "*", is rejected by
    // convertNumber.
    stack.push_back(convertNumber(tokens.front()));
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        if (isNumberChar(t.front())) {
            stack.push_back(convertNumber(t));
            continue;
        }
        if (stack.size() < 2)
            fail(QStringLiteral("An operator lacks its operand."));
        // The right operand was pushed last, so it comes off first; the order matters for minus,
        // division and power.
        const double right = stack.back();
        stack.pop_back();
        const double left = stack.back();
        stack.pop_back();
        double r = 0;
        switch (t.front().toLatin1()) {
        case '+': r = left + right; break;
        case '-': r = left - right; break;
        case '*': r = left * right; break;
        case '/':
            if (right == 0.0)
                fail(QStringLiteral("Division by zero."));
            r = left / right;
            break;
        case '^': r = std::pow(left, right); break;
        default: fail(QStringLiteral("Unknown operator \"%1\".").arg(t));
        }
        // Checked after each step, because a later one could hide an overflow: dividing 1 by
        // infinity gives a finite 0.
        checkFinite(r);
        stack.push_back(r);
    }
    // Two numbers side by side, as in 2(3), have no operator between them:
    // the expression is malformed, not worth its last number.
    if (stack.size() != 1)
        fail(QStringLiteral("An operator is missing between two numbers."));
    checkFinite(stack.back());
    return stack.back();
}

QString TExpressionParser::expandSqrt(const QString& expression, int start) const
{
    return expandFunction(expression, start, true);
}

QString TExpressionParser::expandSqr(const QString& expression, int start) const
{
    return expandFunction(expression, start, false);
}

QString TExpressionParser::expandFunction(const QString& expression, int start, bool isSqrt) const
{
    const QString name = isSqrt ? QStringLiteral("SQRT") : QStringLiteral("SQR");
    // Upper case makes the function names match however they were typed.
    QString e = expression.toUpper();
    qsizetype from = start < 1 ? 0 : start - 1;
    for (;;) {
        const qsizetype at = e.indexOf(name, from);
        if (at < 0)
            return e;
        // The argument's bracket follows the name directly.
        const qsizetype open = at + name.size();
        if (open >= e.size() || e[open] != QLatin1Char('('))
            fail(QStringLiteral("%1 needs its argument in brackets.").arg(name));
        // Counts brackets to find the one that closes the call: in SQRT((1+3)*4) the first closing
        // bracket only brings the depth back to 1.
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype i = open; i < e.size(); ++i) {
            if (e[i] == QLatin1Char('('))
                ++depth;
            else if (e[i] == QLatin1Char(')') && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close < 0)
            fail(QStringLiteral("The bracket of %1 is not closed.").arg(name));
        QString arg = e.mid(open + 1, close - open - 1);
        static const QRegularExpression operatorChars(QStringLiteral("[\\^*/+\\-()]"));
        // A computed argument is rounded to FMaxDec before the whole-number test: with 2 decimals,
        // 2.001*2 becomes "4" and passes, while 7/2 becomes "3.5" and fails. A plain number is
        // tested as typed.
        if (arg.contains(operatorChars))
            arg = ParseExpressionToString(arg);
        static const QRegularExpression integerText(QStringLiteral("^[+-]?[0-9]+$"));
        if (!integerText.match(arg).hasMatch())
            fail(QStringLiteral("The argument of %1 must be a whole number: %2").arg(name, arg));
        double a = 0;
        {
            const std::string s = arg.toStdString();
            const char* b = s.data();
            // from_chars does not accept a leading plus, although the pattern above does.
            if (*b == '+')
                ++b;
            std::from_chars(b, s.data() + s.size(), a);
        }
        double r;
        if (isSqrt) {
            if (a < 0)
                fail(QStringLiteral("The argument of SQRT must not be negative."));
            r = std::sqrt(a);
        } else {
            r = a * a; // in double: no integer overflow
        }
        checkFinite(r);
        // The rounded text replaces the call, so with 2 decimals SQRT(2)*10 goes on as 1.41*10 and
        // gives 14.1. Neither function yields a negative value, so no sign enters the expression.
        const QString value = formatOptionalDecimals(r, FMaxDec);
        e.replace(at, close - at + 1, value);
        // Go on after the inserted value, in the text as it now stands.
        from = at + value.size();
    }
}

QString TExpressionParser::formatOptionalDecimals(double value, int maxDecimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("NAN");
    if (maxDecimals < 0)
        maxDecimals = 0;
    // The value's 15 significant digits, then decimal rounding half away from
    // zero, as a person would round the digits they read.
    char buf[64];
    // Rounding works on these decimal digits, not on the binary value. 1.005 is stored slightly
    // below itself, yet its digits read 100500000000000, so two decimals give 1.01.
    const auto res = std::to_chars(buf, buf + sizeof(buf), std::fabs(value), std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2); // 15 digits
    const int exponent = std::stoi(sci.substr(ePos + 1));
    // value = 0.d1d2...d15 * 10^(exponent+1)
    int intDigits = exponent + 1;
    // For 0.005 and two decimals, intDigits is -2 and keep is 0: no digit stays, but the first one
    // still decides the rounding and the result is .01. For 0.0004 keep is -1, too small to round
    // up.
    const int keep = intDigits + maxDecimals; // digits kept from the front
    if (keep < 0)
        return QStringLiteral("0");
    if (keep < static_cast<int>(digits.size())) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            // Carries through trailing nines. 9.999 with two decimals keeps 999, which turns into
            // 000; the inserted 1 and the larger intDigits make it 10.
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(digits.begin(), '1');
                ++intDigits;
            }
        }
    }
    // Lay the digits out around the point.
    std::string intPart, fracPart;
    // Beyond 15 integer digits the places are filled with zeros. Below 1 the integer part stays
    // empty, and zeros after the point restore the magnitude.
    if (intDigits > 0) {
        for (int i = 0; i < intDigits; ++i)
            intPart += i < static_cast<int>(digits.size()) ? digits[i] : '0';
        if (intDigits < static_cast<int>(digits.size()))
            fracPart = digits.substr(intDigits);
    } else {
        fracPart = std::string(-intDigits, '0') + digits;
    }
    if (static_cast<int>(fracPart.size()) > maxDecimals)
        fracPart.resize(maxDecimals);
    while (!fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    while (!intPart.empty() && intPart.front() == '0')
        intPart.erase(intPart.begin());
    // Returns before the sign is added, so -0.004 with two decimals reads 0 and not -0.
    if (intPart.empty() && fracPart.empty())
        return QStringLiteral("0");
    std::string out = value < 0 ? "-" : "";
    out += intPart;
    if (!fracPart.empty())
        out += "." + fracPart;
    return QString::fromStdString(out);
}

// The value is assigned only after the parser has returned, so on failure it keeps what the caller
// had in it.
bool tryEvaluateExpression(const QString& text, double& value, QString* errorMessage)
{
    try {
        value = TExpressionParser(QLatin1Char('.'), 2).ParseExpressionToFloat(text);
        return true;
    } catch (const TExpressionError& e) {
        // Both arguments go in with one arg call, so a %2 typed by the user is not taken for a
        // placeholder.
        if (errorMessage)
            *errorMessage = QStringLiteral("\"%1\" cannot be evaluated: %2").arg(text, e.message());
    } catch (const std::exception& e) {
        if (errorMessage)
            *errorMessage = QStringLiteral("\"%1\" cannot be evaluated: %2").arg(text, QString::fromUtf8(e.what()));
    }
    return false;
}

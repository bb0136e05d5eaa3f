#pragma once
// Arithmetic in number boxes: every length box accepts a small expression such
// as 12.5*2+3, (40-2)/3 or SQRT(2)*10 instead of a plain number.
//
// The text is turned into postfix form with an operator-precedence stack and
// evaluated on a value stack; SQRT(...) and SQR(...) are expanded into numbers
// (rounded to MaxDecimals) before that. Numbers are double precision. The
// parser keeps no state between calls.
//
// Every error (empty text, missing operand, unbalanced bracket, unreadable
// number, bad function argument, division by zero, a result that is not a
// finite number) throws TExpressionError; no partial value is ever returned.
#include <QString>
#include <stdexcept>

class TExpressionError : public std::runtime_error {
public:
    explicit TExpressionError(const QString& message);
    QString message() const { return FMessage; }

private:
    QString FMessage;
};

enum class TAssociativity { asNone, asLeft, asRight };

struct TOperatorRec {
    QChar iOperator;
    int Precedence;
    TAssociativity associativity;
};

class TExpressionParser {
public:
    // Every caller in the program uses '.' and 2.
    explicit TExpressionParser(QChar ADecimalSeperator = QLatin1Char('.'), int AMaxDecimals = 2);

    QChar DecimalSeperator() const { return FDecimalSeperator; }
    void setDecimalSeperator(QChar c) { FDecimalSeperator = c; }
    int MaxDecimals() const { return FMaxDec; }
    void setMaxDecimals(int n) { FMaxDec = n < 0 ? 0 : n; }

    // The value of the expression. A leading '-' reads as 0 minus the rest.
    double ParseExpressionToFloat(const QString& Expression) const;
    // The value written with at most MaxDecimals decimals: no leading zero
    // (.33), no trailing zeros, no point when no decimal remains (2).
    QString ParseExpressionToString(const QString& Expression) const;

    // Postfix text: the tokens in postfix order, each followed by one blank.
    QString infixToPostfix(QString expression) const;
    double evaluatePostfix(const QString& postfix) const;
    // Replace every SQRT(...) (resp. SQR(...)) call from the 1-based start
    // position on by its value.
    QString expandSqrt(const QString& expression, int start) const;
    QString expandSqr(const QString& expression, int start) const;

    // The "####...#.##" pattern: at most `maxDecimals` decimals, rounded half
    // away from zero on the value's 15 significant digits.
    static QString formatOptionalDecimals(double value, int maxDecimals);

    static const TOperatorRec* operatorRec(QChar c);

private:
    QString expandFunction(const QString& expression, int start, bool isSqrt) const;
    double convertNumber(const QString& token) const;

    QChar FDecimalSeperator;
    int FMaxDec;
};

// Convenience for event handlers: evaluates with '.' and 2 decimals, never
// throws. On failure `errorMessage` (when given) receives the user's message.
bool tryEvaluateExpression(const QString& text, double& value, QString* errorMessage = nullptr);

/*
 * Converts between millimetres and inches and turns a length into display text. formatLength is
 * the entry that follows the user's settings: it picks the unit, converts if needed and hands over
 * to the millimetre, decimal or fraction formatter. The fraction formatter falls back to the
 * decimal one for values too large to count in whole steps.
 */
#include "model/length_format.h"

#include "model/number_format.h"

#include <cmath>
#include <cstdlib>

double mmToInch(double mm)
{
    return mm / kMmPerInch;
}

double inchToMm(double inches)
{
    return inches * kMmPerInch;
}

// Each round replaces the pair by the divisor and the remainder: (48, 64) goes to (64, 48), (48,
// 16), (16, 0) and yields 16.
long long greatestCommonDivisor(long long a, long long b)
{
    a = std::llabs(a);
    b = std::llabs(b);
    while (b != 0) {
        const long long t = a % b;
        a = b;
        b = t;
    }
    return a;
}

bool isNearInteger(double value, double tolerance)
{
    return std::fabs(value - std::nearbyint(value)) <= tolerance;
}

QString formatMm(double mm, int digits, bool withUnit)
{
    QString s = formatFixed(mm, digits < 0 ? 0 : digits);
    if (withUnit)
        s += QStringLiteral(" mm");
    return s;
}

QString formatInchDecimal(double inches, int digits, bool withUnit)
{
    QString s = formatFixed(inches, digits < 0 ? 0 : digits);
    if (withUnit)
        s += QStringLiteral(" in");
    return s;
}

QString formatInchFraction(double inches, int denominator, bool withUnit)
{
    const long long d = denominator <= 0 ? 64 : denominator;
    // Works on the absolute value in whole steps: 1.3 at 64 gives 83.2, rounded to 83, which
    // splits into 1 and 19/64.
    const double scaled = std::nearbyint(std::fabs(inches) * static_cast<double>(d));
    // Must precede the cast: converting NaN, infinity or an out-of-range double to long long is
    // undefined.
    if (!std::isfinite(scaled) || scaled > 9.0e15) // beyond whole steps: decimals
        return formatInchDecimal(inches, 6, withUnit);
    const long long n = static_cast<long long>(scaled);
    const long long whole = n / d;
    const long long rest = n % d;
    // Rounded to nothing, a length has no sign left to show.
    const QString sign = (inches < 0 && n != 0) ? QStringLiteral("-") : QString();
    QString s;
    if (rest != 0) {
        const long long g = greatestCommonDivisor(rest, d);
        const QString frac = QString::number(rest / g) + QLatin1Char('/') + QString::number(d / g);
        s = whole != 0 ? sign + QString::number(whole) + QLatin1Char(' ') + frac : sign + frac;
    } else {
        s = sign + QString::number(whole);
    }
    if (withUnit)
        s += QStringLiteral(" in");
    return s;
}

QString formatLength(double mm, const TLengthFormatSettings& settings, bool withUnit, bool fractionOnly)
{
    if (settings.UnitMode == umMM)
        return formatMm(mm, settings.MmDecimalDigits, withUnit);
    if (settings.UnitMode != umIN)
        return formatMm(mm, 2, withUnit);
    double x = mm / kMmPerInch;
    // Under 0.0001 inch (0.00254 mm) the value becomes plain zero, so a tiny negative length shows
    // no minus sign.
    if (std::fabs(x) < 0.0001)
        x = 0;
    switch (settings.InchDisplayMode) {
    case idmDecimal:
        return formatInchDecimal(x, settings.InchDecimalDigits, withUnit);
    case idmFraction:
        return formatInchFraction(x, settings.InchFractionDenom, withUnit);
    case idmHybrid: {
        const int d = settings.InchFractionDenom <= 0 ? 64 : settings.InchFractionDenom;
        // The tolerance is in units of 1/d inch.
        if (isNearInteger(x * d, 0.0002)) {
            const QString f = formatInchFraction(x, d, withUnit);
            if (fractionOnly)
                return f;
            return f + QStringLiteral(" (") + formatInchDecimal(x, settings.InchDecimalDigits, false)
                + QLatin1Char(')');
        }
        return formatInchDecimal(x, settings.InchDecimalDigits, withUnit);
    }
    }
    // Reached when InchDisplayMode matches no case.
    return formatMm(mm, 2, withUnit);
}

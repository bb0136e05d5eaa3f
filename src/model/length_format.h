#pragma once
// Lengths are always held in millimetres; the user sees them in millimetres
// or in inches, and inches are written as decimals, as fractions of a power
// of two, or as both. These plain routines convert and format lengths; the
// number boxes that read and show them are the window's (app/length_units.h).
#include "model/options.h"

#include <QString>

inline constexpr double kMmPerInch = 25.4;

double mmToInch(double mm);
double inchToMm(double inches);
// Euclid on the absolute values; gcd(0, 0) is 0.
long long greatestCommonDivisor(long long a, long long b);
// True when the value lies within `tolerance` of the nearest integer (halves
// to even).
bool isNearInteger(double value, double tolerance);

// Fixed decimals ("0.00" pattern), a point, " mm" / " in" when withUnit.
QString formatMm(double mm, int digits, bool withUnit);
QString formatInchDecimal(double inches, int digits, bool withUnit);
// Nearest multiple of 1/denominator (halves to even), reduced: "1 19/64",
// "1/2", "2", "-1/4". A denominator of 0 or below stands for 64.
QString formatInchFraction(double inches, int denominator, bool withUnit);

// The length in the user's unit. In hybrid inch mode a length on a multiple of
// the fraction step reads "1/8 in (0.125000)", or "1/8 in" with fractionOnly.
QString formatLength(double mm, const TLengthFormatSettings& settings, bool withUnit, bool fractionOnly = false);

#pragma once
// Lengths are always held in millimetres; the user sees and types them in
// millimetres or in inches, and inches are written as decimals, as fractions
// of a power of two, or as both. These plain routines convert, format, read
// and write lengths; switching whole lists of boxes between the units is in
// unit_switch.h.
//
// The settings types (TUnitMode, TInchDisplayMode, TLengthFormatSettings) live
// with the options record, which holds the one live instance.
#include "app/options.h"

#include <QString>

class TNumberBox;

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

// The box's length in millimetres: while the box has the focus its typed text
// counts (its value when the text is not a number), otherwise its value.
double getLengthFromNumberBox(const TNumberBox* box, TUnitMode unitMode);
// Shows a length given in millimetres in the settings' unit with the unit's
// decimal digits. Without a box only returns the converted value; with a box
// returns the value the box shows afterwards.
double setLengthToNumberBox(double mm, TNumberBox* box, const TLengthFormatSettings& settings);
// The box's hint becomes its length in both units: "12.70 mm (1/2 in (0.500000))".
void setLengthHint(TNumberBox* box, const TLengthFormatSettings& settings);

#pragma once
// Locale-independent number text used by every file the program writes and reads.
#include <QString>
#include <string>

// Sets the process-wide number format: a point as decimal separator whatever the
// system locale.
void initProcessNumberFormat();

// General form with up to 15 significant digits and a point, without a forced
// ".0": 0 -> "0", 90 -> "90", 0.00001 -> "1E-5" (scientific below 0.0001).
QString formatPlainNumber(double v);

// Appends formatPlainNumber(v) to a Latin-1 buffer (fast path of the path text).
void appendPlainNumber(std::string& out, double v);

// Room that each of the two writers below may fill.
inline constexpr int kNumberTextMax = 32;
// Write formatPlainNumber(v) and formatNumberTextD(v) as ASCII at `buf` (room
// for kNumberTextMax characters) and return the end: the writers of files put
// numbers straight into their output with these.
char* writePlainNumber(char* buf, double v);
char* writeNumberText(char* buf, double v);

// The number text of the program's own JSON: a single-precision value widened to
// double, general form, ".0" appended to whole numbers (10 -> "10.0",
// 0.3f -> "0.300000011920929").
QString formatNumberText(float v);

// The same rule for a value that is already double.
QString formatNumberTextD(double v);

// Fixed-point with `decimals` digits after the point ("%.4f" of the C library,
// but never influenced by the locale).
QString formatFixed(double v, int decimals);

// Parses a number written with a point (leading/trailing blanks allowed,
// exponent allowed). Returns false for anything else, including a comma.
bool parseNumber(const QString& text, double& out);

// Parses a whole decimal integer ("-12"); false for fractions or junk.
bool parseInteger(const QString& text, long long& out);

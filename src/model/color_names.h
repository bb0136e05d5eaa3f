#pragma once
// The 147 CSS/SVG colour keywords as the program's files write colours:
// a known value by its name ("Black", "Darkslategray"), any other as
// "#AARRGGBB".
#include "model/hw_types.h"

#include <QString>
#include <vector>

struct TColorName {
    const char* name;   // lower case keyword
    TAlphaColor color;  // fully opaque ARGB
};

// The keyword table in alphabetical order (147 entries; synonyms such as
// "aqua" and "cyan" both listed).
const std::vector<TColorName>& cssColorNames();

// The colour text of a file: the alphabetically first keyword of the value
// with a capital first letter, else "#" and eight upper-case hex digits.
QString alphaColorToText(TAlphaColor color);

// Looks a keyword up, ignoring letter case; a "cla" prefix is accepted too
// ("claBlack"). False when the name is unknown.
bool alphaColorFromName(const QString& name, TAlphaColor& color);

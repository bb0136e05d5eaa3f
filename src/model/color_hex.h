#pragma once
// Colours as the text of a colour box: "#RRGGBB" with upper-case hex digits,
// the alpha left out (written) or full (read).
#include "model/hw_types.h"

#include <QString>

// "#12AB34" for $FF12AB34; alpha is dropped.
QString alphaColorToHexText(TAlphaColor color);

// Reads "#RRGGBB" or "RRGGBB" as an opaque colour; a pair that is no hex
// number reads as 0. Any other length gives false and leaves `color` as it was.
bool hexTextToAlphaColor(const QString& text, TAlphaColor& color);

// Reads a colour typed by hand: six hex digits, with or without the leading
// "#", blanks around them allowed; anything else gives false and leaves
// `color` as it was.
bool typedTextToAlphaColor(const QString& text, TAlphaColor& color);

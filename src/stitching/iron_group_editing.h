#pragma once
// The window-free steps of the pricking-iron group editor: reading the blade
// counts typed by the user, replacing a group's counts, and re-making hole
// outlines from their irons.
#include <QString>
#include <vector>

class THW_Path;
class TPrickingIron;
class TPrickingIronGroup;
class TShapeList;

enum class TBladeTextError { None, Format, NotPositive };

// Splits at every blank and every comma (two separators in a row leave an
// empty part, which is no number) and reads each part as an integer.
TBladeTextError parseBladeText(const QString& text, std::vector<int>& counts);

// 1 first, then each count not listed yet, in typed order.
std::vector<int> bladeCountsFrom(const std::vector<int>& typed);

// The group's blade counts in list order, joined by single blanks.
QString bladeCountsText(const TPrickingIronGroup& group);

// Re-makes the hole at its centre with its own rotation, with `iron` (its own
// iron when null) and the inversion. A hole without any iron is left as it
// is. True when the hole was re-made.
bool remakeHole(THW_Path& hole, TPrickingIron* iron, bool inverted);

// Re-makes every hole of the document from its own iron, inversion and
// rotation (after the irons were edited). Returns the number re-made.
int rebuildHoleOutlines(TShapeList& doc);

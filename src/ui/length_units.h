#pragma once
// Lengths in the number boxes: read and written in millimetres whatever the
// unit the box shows. The plain conversions and formats are in
// model/length_format.h; switching whole lists of boxes between the units is
// in unit_switch.h.
//
// The settings types (TUnitMode, TInchDisplayMode, TLengthFormatSettings) live
// with the options record, which holds the one live instance.
#include "model/length_format.h"
#include "model/options.h"

#include <QString>

class TNumberBox;

// The box's length in millimetres: while the box has the focus its typed text
// counts (its value when the text is not a number), otherwise its value.
double getLengthFromNumberBox(const TNumberBox* box, TUnitMode unitMode);

// As above, but a box that still shows the inch step a switch from
// millimetres gave it returns the millimetres it was switched from: a setting
// kept in millimetres comes back as typed after a session in inches.
double getKeptLengthFromNumberBox(const TNumberBox* box, TUnitMode unitMode);
// Shows a length given in millimetres in the settings' unit with the unit's
// decimal digits. Without a box only returns the converted value; with a box
// returns the value the box shows afterwards.
double setLengthToNumberBox(double mm, TNumberBox* box, const TLengthFormatSettings& settings);
// The box's hint becomes its length in both units: "12.70 mm (1/2 in (0.500000))".
void setLengthHint(TNumberBox* box, const TLengthFormatSettings& settings);

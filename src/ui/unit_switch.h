#pragma once
// Switching length boxes between millimetres and inches when the unit mode
// changes, the counter that tells change handlers a conversion is running, and
// the main window's list of side-panel length boxes.
//
// A switch moves each value to a nearby whole step of the new unit (7 mm ->
// 9/32 in, 254 mm -> 10 in) and its limits and increments through two paired
// step tables (10 mm -> 3/8 in -> 10 mm). A box remembers what the last switch
// did: switching back while a setting is still the one that switch gave
// restores the exact setting from before, so there and back never drifts
// (254 mm -> 10 in -> 254 mm). A setting changed in between converts by the
// rules. Every box records the unit it shows; a box already in the target unit
// is left alone, so a repeated call cannot convert twice.
#include "ui/length_units.h"

#include <QList>
#include <QStringList>
#include <functional>

class QWidget;
class TNumberBox;

using TNumberBoxList = QList<TNumberBox*>;

// The paired step tables for minimum, maximum and increments.
float mmToInchStep(float x);
float inchToMmStep(float x);
// The value rules: millimetres to inches on a 1/64..1/4 in grid chosen by the
// length; inches to millimetres rounded to a power of ten chosen by the length.
double mmValueToInchStep(double mm);
double inchValueToMmStep(double inches);

// Switches every box to the settings' unit (value, limits, increments and
// decimal digits) between beginUpdate and endUpdate of the box.
void convertNumberBoxUnits(const TNumberBoxList& boxes, const TLengthFormatSettings& settings);

// The unit a length box shows: millimetres until it is switched.
TUnitMode numberBoxUnit(const TNumberBox* box);

// The exact length in millimetres behind a box switched from millimetres to
// inches whose value is still the step that switch gave it: the inch step
// shown is a rounding of that length, not the length itself. False for any
// other box (its own value, converted, is its length).
bool lengthBehindInchStep(const TNumberBox* box, double& mm);

// Above 0 while a unit switch runs: a change handler of a length box reads it
// to tell a conversion from typing.
int unitConversionsRunning();

class TUnitConversionGuard {
public:
    TUnitConversionGuard();
    ~TUnitConversionGuard();
    TUnitConversionGuard(const TUnitConversionGuard&) = delete;
    TUnitConversionGuard& operator=(const TUnitConversionGuard&) = delete;
};

// The length boxes of the main window's side panel, in list order.
QStringList sidePanelLengthBoxNames();
// Finds the side panel's length boxes below `root` by object name, in list
// order (a box not built yet is skipped), switches their hints on and makes
// resting the mouse on one show its length in both units with the settings
// `settings` returns at that moment. The main window keeps the result as
// FNBList.
TNumberBoxList collectLengthNumberBoxes(QWidget* root, std::function<TLengthFormatSettings()> settings);
// The mouse-enter hint alone, for the length boxes of a dialog.
void attachLengthHints(const TNumberBoxList& boxes, std::function<TLengthFormatSettings()> settings);

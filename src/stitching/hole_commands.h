#pragma once
// The commands on stitching holes as a set: linking the next hole by hand,
// ending a chain, ordering the selected holes, the thread simulation switches,
// and counting or deleting the holes on the selected paths. Each works over
// the editor, so it runs with or without a window.
#include <vector>

class QString;
class TEditor;
class THW_Path;
struct TStitchPaintSettings;

void actShowHideStitchingSimulatorExecute(TEditor& editor);
void actSelectNextStitchingHoleExecute(TEditor& editor);
void actEndsStitchHereExecute(TEditor& editor);
void actFixStitchingOrderExecute(TEditor& editor);
void actToggleAlwaysShowStitchSimulatorExecute(TEditor& editor);
void actCountNumOfStitchingHolesOnSelectedPathsExecute(TEditor& editor);
void actDeleteStitchingHolesOnSelectedPathsExecute(TEditor& editor);

// A click on `hole` while the linking mode is on: links it to the last hole
// (one undo step) and makes it the last hole.
void chainStitchingHole(TEditor& editor, THW_Path* hole);

// The holes on the selected paths (dots and holes themselves left out) on
// visible layers; writes their number into lblNumOfStitches.
std::vector<THW_Path*> holesOnSelectedPaths(TEditor& editor);

// Whether the selected paths carry holes; unless countOnly, deletes them as
// one undo step.
bool deleteHolesOnSelectedPaths(TEditor& editor, bool countOnly);

// The selected holes in document order (one per mandala set), dots left out
// of the selection first when asked.
std::vector<THW_Path*> selectedHoles(TEditor& editor, bool excludeDots);

// The simulation's switches as the editor shows them.
TStitchPaintSettings stitchPaintSettingsOf(const TEditor& editor);

void registerHoleCommands();

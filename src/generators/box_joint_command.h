#pragma once
// The box-joint command: the dialog, then its outlines added right of
// everything drawn, each taken apart into lines as its own undo step.
#include "generators/box_joint.h"
#include "model/hw_types.h"

#include <QString>
#include <functional>

class TEditor;
class TfrmBoxJoint;
class THWState;
class TLinePalette;

// Adds the outlines as shapes on the active layer: cut lines with palette
// entry 0, score lines with entry 1 and engrave lines with entry 2 (those two
// only when there are any), moved by `offset`, each taken apart into lines
// with their meeting points and followed by `pushUndoSnapshot`. Every piece
// ends selected; the palette stays at the last entry used. Returns the number
// of outlines inserted.
int insertBoxJointOutlines(THWState& state, TLinePalette& palette, const TPointF& offset,
                           const TBoxJointResult& net, const std::function<void()>& pushUndoSnapshot);

// Where the net goes: 5 mm right of everything drawn, at its top; (5, 0) in
// an empty document.
TPointF boxJointPlacement(const THWState& state);
// Where the net `r` goes: there, when its points keep their detail there
// (drawablePlacement), else at (5, 0) as in an empty document.
TPointF boxJointPlacement(const THWState& state, const TBoxJointResult& r);

// Deselects everything, shows the dialog (translated, in the window's unit)
// and, on Make Pattern, inserts its outlines. True when they were inserted.
bool runBoxJointCommand(TEditor& editor, TfrmBoxJoint& dialog, const QString& langID);

// The window's box-joint dialog (made at start-up), else one for this run.
void actBoxJointExecute(TEditor& editor);

void registerBoxJointCommands();

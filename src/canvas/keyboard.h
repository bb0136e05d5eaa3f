#pragma once
// The keyboard of the main window: key-down runs the rule decideKey chooses,
// key-up takes the undo step that wheel rotation and scaling left pending,
// and the action shortcuts are set from one table.
#include "editing/move_shape.h"
#include "model/hw_types.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QKeyEvent;
class TEditor;
class THWState;
class THW_Path;
class TfrmHidewright;
struct TRotateScaleEnv;

// The selected shapes (one per mandala set) moved by d mm, their meeting
// points found again in one pass and their groups' boxes dropped; no undo
// step. Returns the shapes moved.
std::vector<THW_Path*> moveSelectionBy(THWState& state, const TPointF& d, const TMoveShapeOptions& options,
                                       const std::function<void(THW_Path*)>& updateMandalaCopies);

// Moves the selection (one shape per mandala set) by (dx, dy) mm with its
// meeting points found again, as one undo step. Nothing selected: nothing
// changes, is counted or pushed. Returns the number of shapes moved.
int nudgeSelection(TEditor& editor, float dx, float dy);

// The turning and scaling environment of the window's selection: its
// rotation centre, and the mandala copies brought along.
TRotateScaleEnv rotateScaleEnvOf(TfrmHidewright& w);

// Sets the action shortcuts and the key-up handling of the window.
void installKeyboard(TfrmHidewright& w);
// The window's key-down; true when a rule took the key.
bool formKeyDown(TfrmHidewright& w, QKeyEvent* e);
// The window's key-up.
void formKeyUp(TfrmHidewright& w, QKeyEvent* e);

// Action name and shortcut, in the order they are given: a shortcut listed
// twice stays with the first action.
const std::vector<std::pair<const char*, const char*>>& actionShortcutTable();

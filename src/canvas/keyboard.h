#pragma once
// What the keyboard does that needs no window: nudging the selection with the
// arrow keys and the table of the actions' shortcuts. The window's key-down
// and key-up handlers are in app/window_keyboard.h.
#include "model/move_shape.h"
#include "model/hw_types.h"

#include <functional>
#include <utility>
#include <vector>

class TEditor;
class THWState;
class THW_Path;

// The selected shapes (one per mandala set) moved by d mm, their meeting
// points found again in one pass and their groups' boxes dropped; no undo
// step. Returns the shapes moved.
std::vector<THW_Path*> moveSelectionBy(THWState& state, const TPointF& d, const TMoveShapeOptions& options,
                                       const std::function<void(THW_Path*)>& updateMandalaCopies);

// Moves the selection (one shape per mandala set) by (dx, dy) mm with its
// meeting points found again, as one undo step. Nothing selected: nothing
// changes, is counted or pushed. Returns the number of shapes moved.
int nudgeSelection(TEditor& editor, float dx, float dy);

// Action name and shortcut, in the order they are given: a shortcut listed
// twice stays with the first action.
const std::vector<std::pair<const char*, const char*>>& actionShortcutTable();

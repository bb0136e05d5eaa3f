#pragma once
// Undo and redo as commands over an editor: the pending wheel step is
// recorded first, the document is restored with the busy cursor, the
// construction under way is dropped and the layer list, the drawing area and
// the enabled state of actUndo and actRedo follow.
class TEditor;

void performUndo(TEditor& editor);
void performRedo(TEditor& editor);
// actUndo: more than one snapshot or sbBackdrop down; actRedo: something to
// redo or sbBackdrop down.
void refreshUndoActions(TEditor& editor);

// With the backdrop tool down, Undo and Redo belong to the placement of the
// selected backdrop: the shape document is left alone.
void actUndoExecute(TEditor& editor);
void actRedoExecute(TEditor& editor);

// Registers the commands of the editing folder.
void registerEditingCommands();

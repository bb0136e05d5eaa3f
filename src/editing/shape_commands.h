#pragma once
// The commands that take shapes out of the document or turn them over, as
// commands over an editor: Delete, Clear All, Delete duplicates, the two flips
// and Reverse direction. The work itself is done by the window-free routines
// of delete_shapes.h and flip_shapes.h.
#include "canvas/delete_shapes.h"

#include <QString>

class TEditor;

// What a deletion needs of the editor: the edited text, the canvas text
// editing to leave, the selection facts to refresh. The window's pointers at
// shapes are forgotten through the undo history's shapes-freed hook.
TDeleteEnv deleteEnvOf(TEditor& editor);

// Deletes the selected shapes of the active layer (with the members of their
// mandala sets on that layer), then repaints once more.
void actDeleteSelectedShapesExecute(TEditor& editor);

// Asks "OK2RemoveAll" with Yes and No; on Yes the shapes, layers and meeting
// points go (one default layer stays, active), the layer list is rebuilt;
// one undo step.
void actClearAllExecute(TEditor& editor);

// "Number of deleted duplicates: N" in the editor's language.
QString duplicatesDeletedMessage(const TEditor& editor, int count);

// Deletes the duplicates and tells how many went ("duplicates_deleted"
// followed by a blank and the count, also when it is 0).
void actDeleteDuplicatesExecute(TEditor& editor);

// Mirrors the selection about the centre of its box: horizontally for the
// action "actFlipHorizontally", vertically for any other action name.
void actFlipSelectedPathsExecute(TEditor& editor, const QString& actionName);

// Reverses the drawing direction of the selected lines, curves and arcs; one
// undo step when one was reversed.
void actReversePathExecute(TEditor& editor);

// Registers the commands above in the command table.
void registerShapeCommands();

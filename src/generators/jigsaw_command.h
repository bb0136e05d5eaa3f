#pragma once
// The jigsaw command: the dialog, then the puzzle added to the document with
// its top-left corner at the origin, in the current line type, as one undo
// step.
#include "generators/jigsaw.h"

#include <vector>

class TEditor;
class TfrmJigsaw;
class THW_Path;

class THWState;

// Generates the puzzle and moves its shapes into the document on the active
// layer; their meeting points are recorded once they are in it. Returns the
// shapes added.
std::vector<THW_Path*> placeJigsawPuzzle(THWState& state, const TJigsawSettings& settings,
                                         const TJigsawStyle& style);

// Adds the puzzle on the active layer in the palette's current line type;
// meeting points are recorded only for these shapes, once they are in the
// document. The fixed rotation centre becomes (0, 0). A repaint and one undo
// step. Returns the shapes added.
std::vector<THW_Path*> addJigsawPuzzle(TEditor& editor, const TJigsawSettings& settings);

// Translates and shows the dialog; OK adds the puzzle, Cancel changes nothing.
// True when the puzzle was added.
bool runJigsawCommand(TEditor& editor, TfrmJigsaw& dialog);

// The window's jigsaw dialog (made by its dialogs' start-up), else a dialog
// for this run only.
void actJigSawExecute(TEditor& editor);

void registerJigsawCommands();

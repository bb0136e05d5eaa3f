#pragma once
// The text editor row of the main window: the edit box edText, the property
// boxes, the cancel button, the font list and its dialog. The work on the
// document is editing/text_editing.h; this file keeps the widgets, the focus
// and the input method.
class THW_Path;
class TfrmHidewright;

// Binds the edit box, the property boxes and the cancel button, and sets the
// drawing area's text services.
void installTextEditing(TfrmHidewright& w);
void createFontListDialog(TfrmHidewright& w);

// Commits the typed text (the edit box's change: Return, or leaving it after
// an edit).
void edTextChange(TfrmHidewright& w);
// A property box changed.
void nbFontSizeChange(TfrmHidewright& w);
// Tool change, deselection, cancel: a text outside the document goes, one of
// the document keeps its text in the box.
void leaveTextEditing(TfrmHidewright& w);
// Ends the editing: the shape is forgotten (freed when asked and not in the
// document), the box emptied and disabled.
void endTextEditing(TfrmHidewright& w, bool freeShape);
// The shapes are about to be freed (undo, redo, a new drawing): the editing
// ends and a text outside the document goes with it.
void endTextEditingBeforeShapesFreed(TfrmHidewright& w);
// A TEXT clicked with the text tool or selected: its values go to the boxes
// and it becomes the edited text; unselected, its editing ends.
void loadTextIntoEditor(TfrmHidewright& w, THW_Path* text, bool selected);
// Hands any text being composed to the focused box and closes the input
// method's composition.
void detachInputMethod();
// The family chosen in the font list: while a dimension label's own font
// that the list lacks is shown, the one chosen before.
QString listedFontFamily(const TfrmHidewright& w);
// Fills the font box with the installed families and chooses "Yu Gothic UI"
// when it is among them.
void fillFontNames(TfrmHidewright& w);

void registerTextCommands();

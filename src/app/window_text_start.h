#pragma once
// Starting a new text with the text tool: the position is taken, the text
// box is opened for typing and a shape in the current style waits, owned by
// the window, until the text editor turns it into a TEXT in the document.
class THW_Path;
class TfrmHidewright;

// The started shape (also in FEditingText).
THW_Path* startNewText(TfrmHidewright& w);
// A started text that never reached the document is dropped and its editing
// ends; a text already in the document is left to the text editor.
void discardStartedText(TfrmHidewright& w);

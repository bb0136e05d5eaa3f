#pragma once
// The box-stitch helper's two commands: projecting the holes of the selected
// panel edge onto the selected gusset edge, and unrolling the selected
// outline with its holes into a straight stitching line below the drawing.
class TEditor;
class TfrmLengthAdjustDialog;
class QWidget;

void actBoxStitchExecute(TEditor& editor);
void actExtractAsBoxStitchLineExecute(TEditor& editor);

// The window's length dialog (made once, kept); null when the editor is no window.
TfrmLengthAdjustDialog* lengthAdjustDialogOf(QWidget* window);

void registerBoxStitchCommands();

#pragma once
// The commands that join shapes into one free outline and take one apart, as
// commands over an editor: F9 converts the selection, F10 converts a copy of
// it, F8 separates the selected free outlines into lines and curves, and the
// context menu's command turns arcs into Bezier curves. A key held down
// repeats; a command run again within 400 ms of the same key does nothing.
// In mandala mode the results become mandala items with a copy in every
// sector.

class TEditor;

// F9: the selection (dots in, stitching holes out, a mandala set by its first
// selected item) becomes one free outline, selected; the shapes that went in
// leave the document unless Shift was held. One undo step.
void actConvertToPathExecute(TEditor& editor);
// F10: the same, the originals stay.
void actConvertACopyToPathExecute(TEditor& editor);
// F8: every selected free outline becomes lines and Bezier curves. One undo step.
void actSeparateTemplateIntoShapesExecute(TEditor& editor);
// Every selected arc becomes Bezier curves of at most 90 degrees. One undo step.
void actConvertArcToBezierExecute(TEditor& editor);

// Registers the commands above in the command table.
void registerPathConvertCommands();
#pragma once
// The proportion-guide commands: the golden-ratio and white-silver-ratio
// guides asked for by size, and the golden spiral grown from the arc the
// user right-clicked.
class TEditor;

// Asks the short side in millimetres (whatever the unit shown), then adds
// the guide as one selected free outline whose top-left corner lies at the
// view's pixel (30, 30). One undo step; a size that is no number, not above
// 0 or above 10,000 mm adds nothing.
void actDesignHelper_GoldenRatioExecute(TEditor& editor);
void actDesignHelper_WhiteSilverRatioExecute(TEditor& editor);
// Replaces the right-clicked arc, when it is still an arc of the document,
// by ten quarter arcs of the golden spiral starting where it started and
// turning the way it turned. One undo step.
void actDrawGoldenSpiralExecute(TEditor& editor);

void registerRatioGuideCommands();

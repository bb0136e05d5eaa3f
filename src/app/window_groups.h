#pragma once
// The window's side of groups, alignment, drawing order, turning and
// scaling: the drawing area's group services and the commands' shortcuts.
class TfrmHidewright;

void installGroupCommands(TfrmHidewright& w);

#pragma once
// The window's services of the drawing-area tools: the arc, centre-line,
// dimension and distance-mark clicks, the tangent snap and the text start.
class TfrmHidewright;

// Sets the window's services of these tools (arc click, tangent snap, text start).
void installToolServices(TfrmHidewright& w);

#pragma once
// The drawing-area tools of this folder: their tool objects (registered by
// button name) and the services other parts call them through.
class TfrmHidewright;

// Registers the tool objects; run once before the first window is built.
void registerCanvasTools();
// Sets the window's services of these tools (arc click, tangent snap, text start).
void installToolServices(TfrmHidewright& w);

#pragma once
// The drawing-area tools of this folder, registered by button name. The
// window's services that call them are set in app/window_tool_services.h.

// Registers the tool objects; run once before the first window is built.
void registerCanvasTools();

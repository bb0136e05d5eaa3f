#pragma once
// The window's side of the drag of path ends: the entries of the drawing
// area's services and the paint hook, over the window's canvas state.
#include "canvas/edge_dragging.h"
#include "canvas/paint_context.h"

class TfrmHidewright;

// Sets collectDraggingEdgesOfSelection, firstDraggingEdge, hasDraggingEdges,
// finishEdgeDragging and freeEdgeDraggingInfos.
void installEdgeDragging(TfrmHidewright& w);
// The cursor the drag follows: the sticky point unless Ctrl is held, else the
// last mouse position without snapping.
TEdgeDragCursor edgeDragCursor(const TfrmHidewright& w);
// The painters' view of the drag: where the grabbed ends of a path are now.
TDragPathEndFunc edgeDragPaintHook(TfrmHidewright& w);

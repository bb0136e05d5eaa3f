#pragma once
// Dragging the ends of lines, Bezier curves and arcs: which ends a press
// grabs, where a grabbed end is while the mouse moves, and the rebuild of the
// paths at the release. Also the search for the path ends and meeting points
// lying exactly at a point, which the line tool's relative angle and the
// marking tools use. Plain functions over the document, tested without a
// window.
#include "canvas/edge_dragging_info.h"
#include "model/hw_types.h"

#include <functional>
#include <vector>

class THW_Path;
class THWState;
class TViewTransform;

// The path ends and meeting points within 0.1 mm of q that lie nearest to it
// (usually those exactly at q), ends in document order, then meeting points.
TEdgeDraggingList getEdgeDraggingInfosAt(const THWState& state, const TPointF& q);

// What grabbing an ellipse handle asks of the selection drag.
struct TEllipseHandleGrab {
    bool ShapeDragging = false;          // a selection drag starts
    bool RotationCenterSpecified = false;  // anchored at the grabbed centre
    TPointF RotationCenter;
};

// Fills `list` (emptied first) with the ends of the selected paths near the
// pixel point (x, y): an end of a LINE, BEZIER or ARC within 10 px; with
// `withEllipseHandles` the centre (7 px) or a corner handle of a selected
// ELLIPSE; the centre (7 px) of a lone selected DOT or S_HOLE. A path gives
// both ends only when they coincide (a closed curve); otherwise only the end
// nearer the press, so a short path is never collapsed. True when the list is
// not empty.
bool collectDraggingEdgesOfSelection(const std::vector<THW_Path*>& shapes, const TViewTransform& view, float x,
                                     float y, bool withEllipseHandles, int selectionCount, TEdgeDraggingList& list,
                                     TEllipseHandleGrab& grab);

// Where the drag of ends stands: the cursor point (mm; the sticky point unless
// Ctrl is held) and the modifier keys of the last event.
struct TEdgeDragCursor {
    TPointF Point;
    bool Shift = false;
    bool Ctrl = false;
    bool IsEdgeDragging = false;
};

// A path's start, end and sweep with its grabbed ends at the cursor.
struct TDraggedPathEnds {
    TPointF Start;
    TPointF End;
    float Sweep = 0.0f;
};

// The arc rule: the moved point m of an arc about `center` with the other end
// fixed at p is brought onto the arc's circle at the angle nearer the cursor;
// whole multiples of 5 degrees attract within 1 degree and whole degrees
// within 0.1 degree unless `ctrl` is held. Returns the new sweep, which keeps
// the turning sense of `oldSweep`.
float arcDragSweep(const TPointF& center, const TPointF& fixed, TPointF& moved, bool negate, bool ctrl,
                   float oldSweep);

// The geometry of the path with its grabbed ends (the entries of `list` for
// it) at the cursor; changes nothing. Grouped shapes, and any shape while no
// drag of ends is on, keep their ends.
TDraggedPathEnds dragPathEnd(const THW_Path& path, const TEdgeDraggingList& list, const TEdgeDragCursor& cursor);

// What the rebuild asks of the window.
struct TFinishEdgeEnv {
    std::function<void(THW_Path*)> updateMandalaCopies;
    std::function<void(THW_Path*)> showPathInfo;
    std::function<void()> pushUndoSnapshot;
};

// Rebuilds every path of the list from dragPathEnd at the release: meeting
// points taken away first and found again, one undo snapshot per entry.
// Entries whose path is no longer in the document are skipped.
void finishEdgeDragging(THWState& state, const TEdgeDraggingList& list, const TEdgeDragCursor& cursor,
                        const TFinishEdgeEnv& env);

/*
 * Ties the dragging of path ends to the window's canvas state, which holds the single list of
 * grabbed ends. Collecting fills that list; while FIsEdgeDragging is set, the paint hook works out
 * from it where the ends are now, and finishing passes a copy of it on with the window's
 * callbacks. Painting and finishing both ask edgeDragCursor, so both take the cursor by the same
 * rule. The lambdas hold the window by reference, so it must outlive them.
 */
#include "app/window_edge_dragging.h"

#include "app/frm_hidewright.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

TEdgeDragCursor edgeDragCursor(const TfrmHidewright& w)
{
    const TCanvasState& c = w.canvas();
    TEdgeDragCursor cur;
    cur.Ctrl = c.FLastShiftState.ctrl();
    cur.Shift = c.FLastShiftState.shift();
    cur.IsEdgeDragging = c.FIsEdgeDragging;
    cur.Point = c.clickPoint(c.FLastMousePos, cur.Ctrl);
    return cur;
}

TDragPathEndFunc edgeDragPaintHook(TfrmHidewright& w)
{
    return [&w](const THW_Path& path, TPointF& start, TPointF& end, float& sweep) {
        const TCanvasState& c = w.canvas();
        // On false, start, end and sweep are left as the caller set them.
        if (!c.FIsEdgeDragging || c.FDraggingEdges.empty())
            return false;
        const TDraggedPathEnds d = dragPathEnd(path, c.FDraggingEdges, edgeDragCursor(w));
        start = d.Start;
        end = d.End;
        sweep = d.Sweep;
        return true;
    };
}

void installEdgeDragging(TfrmHidewright& w)
{
    TCanvasServices& s = w.canvasServices;
    s.freeEdgeDraggingInfos = [&w] {
        w.canvas().FDraggingEdges.clear();
        w.canvas().FSnapPoints.clear();
    };
    s.collectDraggingEdgesOfSelection = [&w](float x, float y, bool withEllipseHandles) {
        TCanvasState& c = w.canvas();
        c.FSnapPoints.clear();
        int selected = 0;
        const std::vector<THW_Path*>& shapes = w.state().PathList().shapes();
        for (const THW_Path* p : shapes)
            selected += p->Selected() ? 1 : 0;
        TEllipseHandleGrab grab;
        const bool any = ::collectDraggingEdgesOfSelection(shapes, c.View, x, y, withEllipseHandles, selected,
                                                           c.FDraggingEdges, grab);
        // The flags are only raised here; a grab that reports neither leaves their earlier values
        // standing.
        if (grab.ShapeDragging)
            c.FIsShapeDragging = true;
        if (grab.RotationCenterSpecified) {
            c.FIsRotationCenterSpecified = true;
            c.FRotationCenter = grab.RotationCenter;
        }
        return any;
    };
    s.firstDraggingEdge = [&w](bool& startDragged) -> THW_Path* {
        const TEdgeDraggingList& l = w.canvas().FDraggingEdges;
        // With nothing grabbed, startDragged keeps the caller's value, so it has a meaning only
        // beside a non-null result.
        if (l.empty())
            return nullptr;
        startDragged = l.front().FDraggingStartPt;
        return l.front().FHWPath;
    };
    s.hasDraggingEdges = [&w] { return !w.canvas().FDraggingEdges.empty(); };
    s.finishEdgeDragging = [&w] {
        TFinishEdgeEnv env;
        env.showPathInfo = [&w](THW_Path* p) { w.showPathInfo(p); };
        env.pushUndoSnapshot = [&w] { w.pushUndoSnapshot(); };
        // Looked up when the drag ends, so the service may be installed after this function has
        // run.
        if (w.canvasServices.updateMandalaCopies)
            env.updateMandalaCopies = w.canvasServices.updateMandalaCopies;
        // The list is copied: a snapshot may make the window forget it.
        const TEdgeDraggingList list = w.canvas().FDraggingEdges;
        ::finishEdgeDragging(w.state(), list, edgeDragCursor(w), env);
    };
}

#pragma once
// TCanvasState: the interaction state of one drawing area that is not about
// widgets: the view and its grid step, the display switches, the colour
// scheme, the gesture under way (where the press was, what it grabbed, what
// is being dragged), the tool modes, the points clicked for the shape under
// construction and the extra snap points. The window owns one; tools and
// commands read and change it through TEditor, tests fill one by hand.
#include "canvas/colour_scheme.h"
#include "canvas/edge_dragging_info.h"
#include "canvas/hit_test.h"
#include "canvas/selection_move_log.h"
#include "canvas/shift_state.h"
#include "canvas/snap_targets.h"
#include "canvas/view_transform.h"
#include "model/hw_types.h"

#include <memory>
#include <vector>

class THW_Path;

// Frees a shape that is not in the document (defined beside the text tool).
struct TShapeDeleter {
    void operator()(THW_Path* p) const;
};

struct TCanvasState {
    // ---- view ---------------------------------------------------------------------------
    TViewTransform View;
    // Grid step (mm) and the scale it was chosen for.
    float GridTick = 10.0f;
    TPointF PrevScale{-1.0f, -1.0f};

    // ---- display switches -------------------------------------------------------------
    bool FIsBlackBackgroundMode = true;
    bool FShowGrid = true;
    bool FShowPrintAreas = true;
    bool FShowDimensionShapes = true;
    bool FShowPathDirec = false;
    bool FShowRuler = false;
    bool FRulerFixed = false;
    TPointF FRulerRealSt;
    bool FShow_intersections = false;
    // The colours of the background in use.
    TCanvasScheme Scheme;

    // ---- the gesture under way ----------------------------------------------------------
    TPointF FFirstMousePos;  // pixels, where the button went down
    TPointF FLastMousePos;   // pixels, the last cursor position
    TShiftState FLastShiftState;
    bool FIsMouseDown = false;
    bool FIsScreenDragging = false;
    TPointF FOriginalOffset;  // view offset when a pan began
    bool FShapeCreated = false;
    TPointF FCummulativeShiftDistance;
    TBezierEditingInfo FBezierEditInfo;
    bool FIsRangeSelecting = false;
    bool FIsShapeDragging = false;
    // A drag of the selection begun by a press on it that has not moved it
    // yet: its release records no step (a floating paste is no such drag).
    bool FIsDragStill = false;
    // The moves of the selection in the drag under way.
    TSelectionMoveLog FSelectionMoves;
    // The snap targets of the shapes that stay put in the drag under way.
    TSnapTargets FDragSnapTargets;
    bool FIsEdgeDragging = false;
    // Wheel turns not yet a whole notch (a high-resolution wheel sends parts).
    int FWheelRemainder = 0;
    // The path ends grabbed by the drag of ends (entries by value; none
    // outlives its shape: forgetting shape pointers empties the list).
    TEdgeDraggingList FDraggingEdges;
    void* FDraggingBackdrop = nullptr;  // a backdrop, not owned
    TPointF FBackDropOrgTopLeft;
    // The snap candidate under the cursor (mm).
    bool FStickyExists = false;
    TPointF FStickyPoint;
    bool FDoubleClicked = false;
    int FLastKey = 0;
    bool FIsRotationCenterSpecified = false;
    TPointF FRotationCenter;
    bool FIsSnapPointManuallySet = false;
    THW_Path* FFirstSelection = nullptr;              // not owned
    THW_Path* FLastRightClickMousePosItem = nullptr;  // not owned
    TRectF FSelectedBoundary;
    THW_Path* FEditingText = nullptr;  // not owned
    // A text started by the text tool that has not reached the document:
    // owned here until the text editor adds it (FEditingText then points at it).
    std::unique_ptr<THW_Path, TShapeDeleter> FStartedText;
    // Where the started text goes (mm).
    TPointF FTextEditPosRp;
    // The ID of the arc the dimension tool's first click chose (0: none),
    // found again at each use.
    int FDimensionShapeID = 0;

    // ---- tool modes ----------------------------------------------------------------------
    bool FIsMandalaMode = false;
    bool FIsMandalaCenterChangeMode = false;
    TPointF FLastMandalaCenter;
    bool FSkipMandalaIntersections = false;
    bool FInLineSymmetryMode = false;
    bool FIgnoreLayer = false;
    bool FIsLayerMoveMode = false;
    bool FIsStitchTool = false;
    bool FIsInvertedStitchMode = false;
    int FStitchingCount = 0;
    // The id of the last hole any stitching command placed (-1: none); the
    // next hole links to it. An id, not a pointer: undo and deletion free shapes.
    int FLastStitchID = -1;
    bool FSelectNextStitchingHoleMode = false;
    bool FIsOffsetMode = false;
    bool FIsMentoriMode = false;
    bool FIsCenterLineMode = false;
    bool FIsNotchMode = false;
    bool FShowDblClickLilneTypeChangeWarning = false;

    // ---- construction -------------------------------------------------------------------
    // The points clicked so far for the shape under construction (mm).
    std::vector<TPointF> Clicked_Points;
    // Extra snap candidates while a shape is built or an end dragged (mm).
    std::vector<TPointF> FSnapPoints;
    std::vector<float> FMandala_Circle_Guides;

    // The point a click at the pixel position stands for: the snap candidate
    // under the cursor unless Ctrl (snapping off) is held, else the pixel
    // position in millimetres.
    TPointF clickPoint(const TPointF& pixel, bool ctrlHeld) const
    {
        return (FStickyExists && !ctrlHeld) ? FStickyPoint : View.screenToRealPt(pixel);
    }
    // The point the previews draw towards: the click point of the last cursor
    // position with the modifier keys last seen.
    TPointF cursorPoint() const { return clickPoint(FLastMousePos, FLastShiftState.ctrl()); }
};

#pragma once
// The arithmetic of the two drags that change shapes directly: moving the
// selection with the mouse (snapping at a drag anchor or at the selected
// shapes' ends, Shift locking one axis) and moving a control-point handle of
// a selected Bezier curve (with Shift the neighbouring curve's handle at the
// node is mirrored). The mouse handlers decide when the drags start and end;
// the window fills the small environments below from its state.
#include "canvas/hit_test.h"
#include "canvas/view_transform.h"
#include "model/hw_types.h"

#include <functional>
#include <vector>

class THW_Path;

struct TSelectionDragEnv {
    TViewTransform View;
    bool FShowGrid = false;
    float FGridTick = 10.0f;
    // The snap search at a pixel point with a pixel tolerance over the
    // document, selected shapes left out; false when nothing is found.
    std::function<bool(const TPointF& screenPt, float tolerance, TPointF& out)> FindSnapPoint;
    // Tangent snap of a lone dragged circle: the offset of its centre (mm).
    std::function<bool(THW_Path* circle, TPointF& modelOffset)> SnapCircleTangent;
    // Moves one shape (and refreshes its mandala copies).
    std::function<void(THW_Path* path, const TPointF& offset)> MoveShapeBy;
};

// The drag state kept by the window between moves.
struct TSelectionDragState {
    // Movement applied to the selection since the press, snaps included.
    TPointF FCummulativeShiftDistance;
    // The drag anchor.
    bool FIsRotationCenterSpecified = false;
    TPointF FRotationCenter;
};

// One move of the mouse: the step of the cursor (delta) and the correction
// that lands the anchor or the nearest selected end on a snap target (adjust).
struct TSelectionDragStep {
    TPointF Delta;
    TPointF Adjust;
};

// The snap distance of a selection drag, in pixels.
constexpr float kSelectionDragSnapPixels = 3.0f;

// The handle points of a shape that can anchor a drag, by kind.
std::vector<TPointF> dragAnchorHandles(THW_Path& s);
// Of the selected shapes among `hits`, the handle point nearest to `c` (a later
// point only when strictly nearer); false when there is none.
bool nearestSelectedHandle(const std::vector<THW_Path*>& hits, const TPointF& c, TPointF& handle);

// Works out the step of a move to (x, y) (pixels): Delta is how far the
// cursor, counted from the press at `firstMousePos`, has run ahead of the
// selection, and Adjust the correction that lands the anchor or the nearest
// selected end on a snap target. Nothing is moved and `state` is left alone.
TSelectionDragStep calcSelectionDragStep(const TSelectionDragEnv& env, const std::vector<THW_Path*>& shapes,
                                         const TPointF& firstMousePos, float x, float y,
                                         bool shift, const TSelectionDragState& state);
// Moves every selected shape (one per mandala set) by the step; a lone
// selected circle is moved by the tangent snap's offset instead of the
// adjustment when that snap succeeds. Returns the movement made.
TPointF applySelectionDragStep(const TSelectionDragEnv& env, const std::vector<THW_Path*>& shapes,
                               const TSelectionDragStep& step);
// Both: one move of a selection drag. The cumulative distance and the anchor
// in `state` follow the movement made.
TSelectionDragStep dragSelection(const TSelectionDragEnv& env, const std::vector<THW_Path*>& shapes,
                                 const TPointF& firstMousePos, float x, float y,
                                 bool shift, TSelectionDragState& state);

// What a handle edit does around the curve it changes.
struct TBezierHandleEnv {
    std::function<void(THW_Path* path)> RemoveIntersections;
    std::function<void(THW_Path* path)> AddIntersections;
    std::function<void(THW_Path* path, bool withIntersections)> UpdateMandalaCopies;
};

// Puts the grabbed control point at `p` and rebuilds the curve; its meeting
// points are redone (a mandala item has its copies refreshed instead, and then
// stays in handle editing).
void moveBezierControlPoint(TBezierEditingInfo& info, const TPointF& p, const TBezierHandleEnv& env);
// Makes the handle of the other Bezier at the grabbed handle's node the point
// mirror, through the node, of `handlePos` (the grabbed handle's new place).
// False when no Bezier meets the curve there (a line does not count).
bool mirrorOppositeControlPoint(const TBezierEditingInfo& info, const std::vector<THW_Path*>& shapes,
                                const TPointF& handlePos, const TBezierHandleEnv& env);

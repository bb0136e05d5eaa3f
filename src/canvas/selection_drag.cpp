// Dragging the selection and Bezier handles.
#include "canvas/selection_drag.h"

#include "canvas/kept_memory.h"
#include "canvas/selection.h"
#include "canvas/bezier_opponent.h"
#include "model/geometry.h"
#include "model/hw_path.h"

#include <algorithm>
#include <cmath>

namespace {

// x * 100 to the nearest integer (halves to even), / 100.
float roundToHundredthEven(float v)
{
    return static_cast<float>(std::nearbyint(double(v) * 100.0) / 100.0);
}

float gridRound(float v, float tick)
{
    return static_cast<float>(std::nearbyint(double(v) / tick) * tick);
}

bool isCircle(const THW_Path* s)
{
    return isKind(s, THW_ShapeKind::Ellipse) && sameFloatValue(s->Width(), s->Height());
}

} // namespace

std::vector<TPointF> dragAnchorHandles(THW_Path& s)
{
    if (isKind(&s, THW_ShapeKind::Ellipse)) {
        std::vector<TPointF> pts = s.getControlPoints(true, false, false);
        pts.push_back(s.GetCenter());
        return pts;
    }
    if (isKind(&s, THW_ShapeKind::Bezier))
        return s.getControlPoints(true, false, false);
    if (isKind(&s, THW_ShapeKind::Arc))
        return {s.StartPt(), s.EndPt(), s.StoredCenter()};
    if (isKind(&s, THW_ShapeKind::Text)) {
        const TRectF b = s.getBoundary(false);
        const float mx = static_cast<float>((double(b.Left) + b.Right) / 2.0);
        const float my = static_cast<float>((double(b.Top) + b.Bottom) / 2.0);
        return {TPointF(b.Left, b.Top),  TPointF(b.Right, b.Bottom), TPointF(b.Right, b.Top),
                TPointF(b.Left, b.Bottom), TPointF(mx, b.Top),       TPointF(b.Left, my),
                TPointF(mx, b.Bottom),   TPointF(b.Right, my)};
    }
    return s.getControlPoints(true, true, false);
}

bool nearestSelectedHandle(const std::vector<THW_Path*>& hits, const TPointF& c, TPointF& handle)
{
    bool found = false;
    double best = 0.0;
    for (THW_Path* s : hits) {
        if (!s->Selected())
            continue;
        for (const TPointF& p : dragAnchorHandles(*s)) {
            const double d = std::hypot(double(p.x) - c.x, double(p.y) - c.y);
            if (!found || d < best) {
                found = true;
                best = d;
                handle = p;
            }
        }
    }
    return found;
}

TSelectionDragStep calcSelectionDragStep(const TSelectionDragEnv& env, const std::vector<THW_Path*>& shapes,
                                         const TPointF& firstMousePos, float x, float y, bool shift,
                                         const TSelectionDragState& state)
{
    TSelectionDragStep step;
    // 1. How far the cursor has run ahead of the selection: its travel since
    // the press (both ends unsnapped) less the movement already applied. Every
    // snap below is tried at the place the cursor alone gives, so a slow drag
    // (many small steps) and a fast one end in the same place: no step is
    // swallowed by the snap of the step before.
    const TPointF travel = env.View.screenToRealXY(x, y) - env.View.screenToRealPt(firstMousePos);
    step.Delta = travel - state.FCummulativeShiftDistance;
    TPointF& delta = step.Delta;
    TPointF& adjust = step.Adjust;
    if (shift) {
        // 2. Only the axis along which the mouse has gone farther since the
        // press moves; the other one goes back to where it was at the press.
        const double sx = double(firstMousePos.x) - x;
        const double sy = double(firstMousePos.y) - y;
        if (std::fabs(sx) >= std::fabs(sy)) {
            delta.x = roundToHundredthEven(delta.x);
            delta.y = -state.FCummulativeShiftDistance.y;
        } else {
            delta.y = roundToHundredthEven(delta.y);
            delta.x = -state.FCummulativeShiftDistance.x;
        }
    } else if (state.FIsRotationCenterSpecified) {
        // 3. The anchor decides.
        const TPointF r = state.FRotationCenter + delta;
        TPointF sp;
        bool snapped = false;
        if (env.FindSnapPoint && env.FindSnapPoint(env.View.realToScreenPt(r), kSelectionDragSnapPixels, sp) &&
            !isSamePoint(sp, r, 0.0f)) {
            adjust = sp - r;
            snapped = true;
        }
        if (env.FShowGrid && env.FGridTick > 0.0f) {
            const TPointF g(gridRound(r.x, env.FGridTick), gridRound(r.y, env.FGridTick));
            if (!snapped && calcDistance(g, r) < kSelectionDragSnapPixels / env.View.FScale.x)
                adjust = g - r;
        }
    } else {
        // 4. The nearest snapping end of the selected shapes decides.
        bool any = false;
        float best = 0.0f;
        // The ends searched last: where a chain's pieces meet, the next
        // piece starts where the last one ended, and the same search would
        // find the same point at the same distance, which never wins a tie.
        TPointF searched[4];
        size_t searchedCount = 0;
        auto searchedAlready = [&](const TPointF& r) {
            for (size_t k = 0; k < std::min<size_t>(searchedCount, 4); ++k)
                if (searched[k].exactlyEquals(r))
                    return true;
            searched[searchedCount++ % 4] = r;
            return false;
        };
        for (THW_Path* s : shapes) {
            if (!s->Selected() || isKind(s, THW_ShapeKind::StitchHole))
                continue;
            for (const TPointF& end : {s->StartPt(), s->EndPt()}) {
                const TPointF r = end + delta;
                if (searchedAlready(r))
                    continue;
                TPointF sp;
                if (!env.FindSnapPoint ||
                    !env.FindSnapPoint(env.View.realToScreenPt(r), kSelectionDragSnapPixels, sp) ||
                    isSamePoint(sp, r, 0.0f))
                    continue;
                const float d = calcDistance(sp, r);
                if (!any || d < best) {
                    any = true;
                    best = d;
                    adjust = sp - r;
                }
            }
        }
    }
    return step;
}

TPointF applySelectionDragStep(const TSelectionDragEnv& env, const std::vector<THW_Path*>& shapes,
                               const TSelectionDragStep& step)
{
    int count = 0;
    // Every move of a large selection lists it: in the memory of the last
    // move's list.
    TKeptList<struct TDraggedShapesUse, THW_Path*> kept;
    std::vector<THW_Path*>& sel = kept.list;
    getSelectedPaths(shapes, false, false, count, sel);
    TPointF applied = step.Delta + step.Adjust;
    for (THW_Path* s : sel) {
        TPointF move = step.Delta + step.Adjust;
        TPointF offset;
        if (count == 1 && isCircle(s) && env.SnapCircleTangent && env.SnapCircleTangent(s, offset)) {
            move = step.Delta + offset;
            applied = move;
        }
        if (env.MoveShapeBy)
            env.MoveShapeBy(s, move);
    }
    return applied;
}

TSelectionDragStep dragSelection(const TSelectionDragEnv& env, const std::vector<THW_Path*>& shapes,
                                 const TPointF& firstMousePos, float x, float y,
                                 bool shift, TSelectionDragState& state)
{
    const TSelectionDragStep step = calcSelectionDragStep(env, shapes, firstMousePos, x, y, shift, state);
    const TPointF applied = applySelectionDragStep(env, shapes, step);
    // 5. The movement the selection has made since the press, snaps included,
    // so that the next step and the Shift lock start from where it really is.
    state.FCummulativeShiftDistance += applied;
    // 6. The anchor moves with the selection and so stays on what it snapped to.
    if (state.FIsRotationCenterSpecified)
        state.FRotationCenter = state.FRotationCenter + applied;
    return step;
}

void moveBezierControlPoint(TBezierEditingInfo& info, const TPointF& p, const TBezierHandleEnv& env)
{
    THW_Path* s = info.p;
    if (!s)
        return;
    const TPointF cp1 = info.IsCP1 ? p : s->BezierCp1();
    const TPointF cp2 = info.IsCP1 ? s->BezierCp2() : p;
    if (env.RemoveIntersections)
        env.RemoveIntersections(s);
    s->drawBezierPath(s->StartPt(), cp1, cp2, s->EndPt());
    if (s->MandalaID() > 0) {
        if (env.UpdateMandalaCopies)
            env.UpdateMandalaCopies(s, true);
    } else {
        info.IsBezierEditing = false;
        if (env.AddIntersections)
            env.AddIntersections(s);
    }
}

bool mirrorOppositeControlPoint(const TBezierEditingInfo& info, const std::vector<THW_Path*>& shapes,
                                const TPointF& handlePos, const TBezierHandleEnv& env)
{
    if (!info.p)
        return false;
    const TBezierEditingInfo opp = findOpponentAtNode(shapes, info, false);
    THW_Path* o = opp.p;
    if (!o)
        return false;
    const TPointF n = bezierHandleNode(info);
    const TPointF c = handlePos;
    const TPointF m = n + calcUnitVector(c, n) * calcDistance(c, n);
    if (opp.IsCP1)
        o->drawBezierPath(o->StartPt(), m, o->BezierCp2(), o->EndPt());
    else
        o->drawBezierPath(o->StartPt(), o->BezierCp1(), m, o->EndPt());
    if (o->MandalaID() > 0) {
        if (env.UpdateMandalaCopies)
            env.UpdateMandalaCopies(o, false);
    } else {
        if (env.RemoveIntersections)
            env.RemoveIntersections(o);
        if (env.AddIntersections)
            env.AddIntersections(o);
    }
    return true;
}

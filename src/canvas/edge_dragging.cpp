/*
 * Turns a press near path ends into a list of grabbed ends, works out from that list and the
 * cursor where each path's ends lie, and writes the result into the document at the release. The
 * calculation reads the stored geometry and leaves it untouched, so a drag can be evaluated
 * repeatedly from the same starting shape. The release uses the same calculation before redrawing
 * a path. The list holds plain pointers into the document, so they are checked against the
 * document's shapes before the rebuild. The separate search at a point works in millimetres, while
 * grabbing works in pixels.
 */
#include "canvas/edge_dragging.h"

#include "canvas/hit_test.h"
#include "canvas/view_transform.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <cmath>
#include <unordered_set>

namespace {

TPointF centreOf(const THW_Path& s)
{
    // The stored centre of an arc, circle, dot or hole (computed only for lines and curves).
    return const_cast<THW_Path&>(s).GetCenter();
}

// Measures on the screen, so the grab radii stay the same number of pixels at every zoom.
double pixelDistance(const TViewTransform& view, const TPointF& p, float x, float y)
{
    const TPointF sp = view.realToScreenPt(p);
    return std::hypot(double(sp.x) - x, double(sp.y) - y);
}

} // namespace

// Works in two passes: collect everything in range, then keep what ties for the smallest distance.
// A negative result of distanceWithin counts as out of range. A path with both ends near q gives
// two entries with one flag each.
TEdgeDraggingList getEdgeDraggingInfosAt(const THWState& state, const TPointF& q)
{
    TEdgeDraggingList found;
    for (THW_Path* s : state.PathList().shapes()) {
        float d = distanceWithin(q, s->StartPt(), 0.1f);
        if (d >= 0.0f) {
            TEdgeDraggingInfo e;
            e.FHWPath = s;
            e.FDraggingStartPt = true;
            e.FDistance = d;
            found.push_back(e);
        }
        d = distanceWithin(q, s->EndPt(), 0.1f);
        if (d >= 0.0f) {
            TEdgeDraggingInfo e;
            e.FHWPath = s;
            e.FDraggingEndPt = true;
            e.FDistance = d;
            found.push_back(e);
        }
    }
    for (const TIntersection* it : state.Intersections()) {
        const float d = distanceWithin(it->Point(), q, 0.1f);
        if (d >= 0.0f) {
            TEdgeDraggingInfo e;
            e.FIntersection = it;
            e.FDistance = d;
            found.push_back(e);
        }
    }
    if (found.empty())
        return found;
    float m = found.front().FDistance;
    for (const TEdgeDraggingInfo& e : found)
        m = std::min(m, e.FDistance);
    TEdgeDraggingList nearest;
    // Ties survive, so ends meeting at one point are all returned: distances 0, 0 and 0.04 give m
    // = 0 and keep the first two.
    for (const TEdgeDraggingInfo& e : found)
        if (!(e.FDistance > m))
            nearest.push_back(e);
    return nearest;
}

// Fills the list that dragPathEnd and finishEdgeDragging read later. The list is cleared here but
// grab is not: its fields are written only when an ellipse handle is hit, so the caller supplies
// its initial state.
bool collectDraggingEdgesOfSelection(const std::vector<THW_Path*>& shapes, const TViewTransform& view, float x,
                                     float y, bool withEllipseHandles, int selectionCount, TEdgeDraggingList& list,
                                     TEllipseHandleGrab& grab)
{
    list.clear();
    auto entry = [&list](THW_Path* s, bool start) {
        TEdgeDraggingInfo e;
        e.FHWPath = s;
        e.FDraggingStartPt = start;
        e.FDraggingEndPt = !start;
        list.push_back(e);
    };
    for (THW_Path* s : shapes) {
        if (!s->Selected())
            continue;
        if (isKind(*s, THW_ShapeKind::Line) || isKind(*s, THW_ShapeKind::Bezier) || isKind(*s, THW_ShapeKind::Arc)) {
            const double ds = pixelDistance(view, s->StartPt(), x, y);
            const double de = pixelDistance(view, s->EndPt(), x, y);
            const bool nearStart = ds <= 10.0;
            const bool nearEnd = de <= 10.0;
            if (nearStart && nearEnd) {
                // Both ends follow only when they are one point (a closed
                // curve); a short open path gives the end nearer the press.
                if (s->StartPt().exactlyEquals(s->EndPt()) && !isKind(*s, THW_ShapeKind::Arc)) {
                    entry(s, true);
                    entry(s, false);
                } else {
                    // With ds = 4 and de = 7 the start is grabbed. A tie gives the end, which is
                    // also what an arc with coinciding ends gets.
                    entry(s, ds < de);
                }
            } else if (nearStart) {
                entry(s, true);
            } else if (nearEnd) {
                entry(s, false);
            }
        } else if (isKind(*s, THW_ShapeKind::Ellipse) && withEllipseHandles) {
            // For an ellipse StartPt is used as the centre and EndPt as a corner, so v is half the
            // diagonal. Centre (50, 40) and end (60, 45) give v = (10, 5) and corners (60, 45),
            // (40, 35), (60, 35) and (40, 45).
            const TPointF c = s->StartPt();
            const TPointF v = s->EndPt() - c;
            // The centre is tested before the corners and wins when a small ellipse has both
            // within reach.
            if (pixelDistance(view, c, x, y) <= 7.0) {
                entry(s, true);
                grab.ShapeDragging = true;
                grab.RotationCenterSpecified = true;
                grab.RotationCenter = centreOf(*s);
                continue;
            }
            const TPointF corners[] = {c + v, c - v, TPointF(c.x + v.x, c.y - v.y), TPointF(c.x - v.x, c.y + v.y)};
            for (const TPointF& k : corners) {
                if (pixelDistance(view, k, x, y) <= 7.0) {
                    entry(s, false);
                    grab.ShapeDragging = true;
                    // One corner is enough; without the break a tiny ellipse could be entered
                    // several times.
                    break;
                }
            }
        } else if ((isKind(*s, THW_ShapeKind::Dot) || isKind(*s, THW_ShapeKind::StitchHole)) && selectionCount == 1) {
            if (pixelDistance(view, s->StartPt(), x, y) <= 7.0)
                entry(s, true);
        }
    }
    return !list.empty();
}

float arcDragSweep(const TPointF& center, const TPointF& fixed, TPointF& moved, bool negate, bool ctrl,
                   float oldSweep)
{
    double a = angleBetweenVectors(calcUnitVector(center, fixed), calcUnitVector(center, moved));
    if (!ctrl) {
        // An angle of 44.3 becomes 45, as it is 0.7 away. 43.95 is 1.05 away from 45, so it falls
        // to the second test and becomes 44.
        const double f = std::nearbyint(a / 5.0) * 5.0;
        const double w = std::nearbyint(a);
        if (std::fabs(a - f) < 1.0)
            a = f;
        else if (std::fabs(a - w) < 0.1)
            a = w;
    }
    // Rotating the fixed end about the centre keeps its radius, so either candidate lies on the
    // arc's circle. The one nearer the cursor decides the sign of the angle.
    const TPointF c1 = rotatePointByMatrix(fixed, a, center);
    const TPointF c2 = rotatePointByMatrix(fixed, -a, center);
    if (calcDistance(moved, c1) > calcDistance(moved, c2)) {
        a = -a;
        moved = c2;
    } else {
        moved = c1;
    }
    // The angle runs from the fixed end to the moved one. When the start is moved, the sweep runs
    // the other way, hence the change of sign.
    if (negate)
        a = -a;
    // An old sweep of 90 with a = -30 gives 330; an old sweep of -90 with a = 30 gives -330.
    if (oldSweep > 0.0f && a < 0.0)
        a += 360.0;
    else if (oldSweep < 0.0f && a > 0.0)
        a -= 360.0;
    return static_cast<float>(a);
}

TDraggedPathEnds dragPathEnd(const THW_Path& path, const TEdgeDraggingList& list, const TEdgeDragCursor& cursor)
{
    TDraggedPathEnds r{path.StartPt(), path.EndPt(), path.SweepAngle()};
    if (!cursor.IsEdgeDragging || path.GroupID() != 0)
        return r;
    bool startGrabbed = false, endGrabbed = false;
    // Flags are gathered over the whole list because a closed curve has two entries, one for each
    // end.
    for (const TEdgeDraggingInfo& e : list) {
        if (e.FHWPath != &path)
            continue;
        startGrabbed = startGrabbed || e.FDraggingStartPt;
        endGrabbed = endGrabbed || e.FDraggingEndPt;
    }
    if (startGrabbed && endGrabbed) {
        // A closed curve: its one point follows the cursor as a whole.
        r.Start = r.End = cursor.Point;
        return r;
    }
    const bool line = isKind(path, THW_ShapeKind::Line);
    const bool arc = isKind(path, THW_ShapeKind::Arc);
    if (startGrabbed) {
        r.Start = cursor.Point;
        r.End = path.EndPt();
        if (line && cursor.Shift) {
            // Shift keeps the line's direction and takes only the length from the cursor. With the
            // end at (0, 0), the start at (10, 0) and the cursor at (3, 4), the length is 5 and
            // the start becomes (5, 0).
            const TPointF u = calcUnitVector(path.EndPt(), path.StartPt());
            r.Start = r.End + u * calcDistance(r.End, cursor.Point);
        } else if (arc) {
            // r.Start goes in as the cursor point and comes back moved onto the circle.
            r.Sweep = arcDragSweep(centreOf(path), path.EndPt(), r.Start, true, cursor.Ctrl, path.SweepAngle());
        }
    } else if (endGrabbed) {
        r.Start = path.StartPt();
        r.End = cursor.Point;
        if (line && cursor.Shift) {
            const TPointF u = calcUnitVector(path.StartPt(), path.EndPt());
            r.End = r.Start + u * calcDistance(r.Start, cursor.Point);
        } else if (arc) {
            r.Sweep = arcDragSweep(centreOf(path), path.StartPt(), r.End, false, cursor.Ctrl, path.SweepAngle());
        }
    }
    return r;
}

void finishEdgeDragging(THWState& state, const TEdgeDraggingList& list, const TEdgeDragCursor& cursor,
                        const TFinishEdgeEnv& env)
{
    const std::vector<THW_Path*>& shapes = state.PathList().shapes();
    // Pointers in the list are only compared by address until they are found here, so an entry for
    // a deleted path is never dereferenced.
    const std::unordered_set<const THW_Path*> alive(shapes.begin(), shapes.end());
    for (const TEdgeDraggingInfo& e : list)
        if (e.FHWPath && alive.count(e.FHWPath))
            THWState::removeIntersectionsOf(state.Intersections(), e.FHWPath);
    for (const TEdgeDraggingInfo& e : list) {
        THW_Path* s = e.FHWPath;
        if (!s || !alive.count(s))
            continue;
        // Must come before the redraw, since it reads the path's present ends and sweep.
        const TDraggedPathEnds d = dragPathEnd(*s, list, cursor);
        bool withIntersections = true;
        if (isKind(*s, THW_ShapeKind::Bezier)) {
            TPointF cp1 = s->BezierCp1(), cp2 = s->BezierCp2();
            // Each control point shifts with its own end, which keeps the handle's length and
            // direction. Moving the start by (2, 1) moves cp1 by (2, 1) and leaves cp2. With Shift
            // both control points stay put.
            if (!cursor.Shift) {
                cp1 = cp1 + (d.Start - s->StartPt());
                cp2 = cp2 + (d.End - s->EndPt());
            }
            s->drawBezierPath(d.Start, cp1, cp2, d.End);
            withIntersections = s->MandalaID() == 0;
        } else if (isKind(*s, THW_ShapeKind::Line)) {
            s->drawLinePath(d.Start, d.End);
        } else if (isKind(*s, THW_ShapeKind::StitchHole)) {
            s->createStichPath(d.Start, s->StitchInversed(), s->PrickingIron(), s->Rotation(), 0.0f);
        } else if (isKind(*s, THW_ShapeKind::Arc)) {
            s->drawArcPath(centreOf(*s), TPointF(s->Width(), s->Height()), d.Start, d.End, d.Sweep);
        } else if (isKind(*s, THW_ShapeKind::Dot)) {
            // A dot keeps its own size.
            s->drawDotPath(d.Start, s->Width() / 2.0f);
        } else {
            continue;
        }
        if (withIntersections)
            state.addPathIntersections(state.PathList().shapes(), state.Intersections(), s);
        if (s->MandalaID() > 0 && env.updateMandalaCopies)
            env.updateMandalaCopies(s);
        if (env.showPathInfo)
            env.showPathInfo(s);
        // Comes last, so the undo step is taken after the path has been redrawn and its copies
        // updated.
        if (env.pushUndoSnapshot)
            env.pushUndoSnapshot();
    }
}

/*
 * Puts a mark on shapes at a set straight-line distance from a start point, in two clicks. The
 * first click must land on a snapped point, which goes into the canvas's Clicked_Points; the next
 * one crosses a circle round that start with the shapes joined there and marks the crossing
 * nearest the cursor. While a start is pending, painting runs the same handler in preview mode, so
 * the dotted mark comes from the same search as the real one. A start inside a path also leaves a
 * red tick and a shape ID in the tool, and both have to go when the start is replaced or the tool
 * is left.
 */
#include "canvas/dist_mark_tool.h"

#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/draw_helpers.h"
#include "canvas/edge_dragging.h"
#include "canvas/editor.h"
#include "canvas/hit_test.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/path_data.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TAlphaColor kRed = 0xFFFF0000u;
constexpr TAlphaColor kYellow = 0xFFFFFF00u;

// Used twice: to filter the hits that may hold a start inside a path, and to decide whether a path
// end under the cursor counts as an end to start from.
bool isMarkable(const THW_Path* s)
{
    const THW_ShapeKind t = s->kind();
    return t == THW_ShapeKind::Line || t == THW_ShapeKind::Bezier || t == THW_ShapeKind::Ellipse ||
           t == THW_ShapeKind::Arc;
}

// Null is dropped and the first insertion keeps its place, so callers can pass both sides of an
// intersection without checking them.
void addOnce(std::vector<THW_Path*>& list, THW_Path* s)
{
    if (s && std::find(list.begin(), list.end(), s) == list.end())
        list.push_back(s);
}

// The markable shapes of the active layer under a point (4 pixels).
std::vector<THW_Path*> markableAt(const TEditor& editor, const TPointF& p)
{
    THitTestEnv env;
    env.PathList = &editor.state().PathList();
    env.View = editor.canvas().View;
    env.FActiveLayer = editor.state().FActiveLayer;
    env.Pallets = &editor.palette();
    std::vector<THW_Path*> r;
    for (THW_Path* s : getPathsAtPoint(env, editor.state().PathList().shapes(), false, p, false, false, false))
        if (isMarkable(s))
            r.push_back(s);
    return r;
}

THW_Path* shapeWithID(const TEditor& editor, int id)
{
    // Zero means that no start shape is set. The search goes by ID, so a shape removed since the
    // first click gives null and not a dangling pointer.
    if (id == 0)
        return nullptr;
    for (THW_Path* s : editor.state().PathList().shapes())
        if (s->ID() == id)
            return s;
    return nullptr;
}

} // namespace

void collectLinkedPaths(const TEditor& editor, const THW_Path* path, std::vector<THW_Path*>& list,
                        bool includeCrossings)
{
    // The path may stand on either side of an intersection, so both are tested and the opposite
    // one is taken.
    for (const TIntersection* it : editor.state().Intersections()) {
        if (it->IsCrossing() && !includeCrossings)
            continue;
        if (it->Path1() == path)
            addOnce(list, it->Path2());
        else if (it->Path2() == path)
            addOnce(list, it->Path1());
    }
}

// The direction of the path's outline where the point lies: the straight
// piece it is on, else (a point found on the true curve lies a little off its
// flattened outline) the nearest piece within 0.2 mm.
bool directionAt(const THW_Path& path, const TPointF& position, TPointF& u)
{
    THW_Path* found = nullptr;
    if (THWState::findLineSegmentAt({const_cast<THW_Path*>(&path)}, position, u, found))
        return true;
    // The tolerance is also the first distance to beat. Each closer piece lowers it, so the last
    // direction written to u belongs to the nearest piece.
    double best = 0.2;
    bool any = false;
    TPointF prev;
    for (const TPathPoint& q : path.Data().Points()) {
        // A piece of no length is skipped because len2 would be zero in the division below. Points
        // of other kinds just move prev on, so this search measures straight pieces alone.
        if (q.Kind == TPathPointKind::LineTo && !(q.Point == prev)) {
            const double ax = prev.x, ay = prev.y, bx = q.Point.x, by = q.Point.y;
            const double dx = bx - ax, dy = by - ay;
            const double len2 = dx * dx + dy * dy;
            double t = ((double(position.x) - ax) * dx + (double(position.y) - ay) * dy) / len2;
            // Keeps the foot of the perpendicular on the piece. For a piece from (0,0) to (10,0),
            // the position (4,0.1) gives t = 0.4 and d = 0.1, which is accepted; (12,0) gives t =
            // 1.2, cut to 1, and d = 2, which is refused.
            t = std::clamp(t, 0.0, 1.0);
            const double d = std::hypot(ax + t * dx - position.x, ay + t * dy - position.y);
            if (d <= best) {
                best = d;
                u = calcUnitVector(prev, q.Point);
                any = true;
            }
        }
        prev = q.Point;
    }
    return any;
}

std::unique_ptr<THW_Path> makeDistanceTick(TEditor& editor, const THW_Path& path, const TPointF& position,
                                           double length)
{
    TPointF u;
    if (!directionAt(path, position, u))
        return nullptr;
    const TPointF n = rotateUnitVector(u, 90.0);
    // In the current style; its ID is given when it joins the document.
    const THWState& st = editor.state();
    auto tick = std::make_unique<THW_Path>(editor.getSelectedPalletIndex(), st.FCurrentColor, st.FCurrentThickness,
                                           st.FCurrentDash, 0);
    // Half the length goes to each side: on a horizontal path at (5,5), a length of 2 gives the
    // ends (5,4) and (5,6).
    tick->drawLinePath(position + n * (length / 2.0), position - n * (length / 2.0));
    return tick;
}

THW_Path* TDistMarkTool::placeDistanceMark(TEditor& editor, const THW_Path& path, const TPointF& position,
                                           bool preview, std::unique_ptr<THW_Path>* previewed)
{
    TCanvasServices& s = editor.services();
    const THW_Path* part = s.selectedRepositoryTemplate ? s.selectedRepositoryTemplate() : nullptr;
    // With a repository part the tick shrinks to 0.1, as the part itself shows the mark.
    const double len = part ? 0.1 : editor.lengthOf(QStringLiteral("nbMarkLen1"));
    std::unique_ptr<THW_Path> tick = makeDistanceTick(editor, path, position, len);
    if (!tick)
        return nullptr;
    // Taken before the move, which leaves tick null.
    THW_Path* raw = tick.get();
    if (preview) {
        // Without a receiver the tick dies on return, so null is returned and not a pointer to it.
        if (previewed)
            *previewed = std::move(tick);
        return previewed ? raw : nullptr;
    }
    THWState& st = editor.state();
    tick->updateId(st.getNewID());
    st.PathList().add(std::move(tick), st.FActiveLayer);
    // Goes into the list that collectLinkedPaths reads, so a later click can reach the path
    // through this mark and the other way round.
    st.addPathIntersections(st.PathList().shapes(), st.Intersections(), raw);
    if (part && s.insertRepositoryPart) {
        TPointF u;
        // The result needs no check: makeDistanceTick has already found a direction for the same
        // path and position.
        directionAt(path, position, u);
        s.insertRepositoryPart(part, position, u);
    }
    return raw;
}

void TDistMarkTool::discardTempDistMarkLine(TEditor& editor)
{
    if (!FTempTick)
        return;
    FTempTick.reset();
    editor.repaintDrawingArea();
}

void TDistMarkTool::deactivate(TEditor& editor)
{
    discardTempDistMarkLine(editor);
    FStartShapeID = 0;
}

THW_Path* TDistMarkTool::handleDistanceMarkToolClick(TEditor& editor, const TPointF& point, bool preview,
                                                     std::unique_ptr<THW_Path>* previewed)
{
    TCanvasState& c = editor.canvas();
    THWState& st = editor.state();
    std::vector<TPointF>& cps = c.Clicked_Points;
    // 1.
    TPointF q = point;
    // A snapped point takes precedence over the raw click, so the ends looked up are those of the
    // point that would become the start.
    TEdgeDraggingList infos = getEdgeDraggingInfosAt(st, c.FStickyExists ? c.FStickyPoint : q);
    // Read before the list can be cleared below; step 5 has to know whether an earlier click had
    // set a start.
    const bool hadStart = !cps.empty();
    // 2. A click on an end or a meeting point starts the marking there anew.
    bool restarted = false;
    if (hadStart && !infos.empty() && !preview) {
        cps.clear();
        if (c.FStickyExists)
            q = c.FStickyPoint;
        restarted = true;
    }
    // 3. The first point is always a snap candidate.
    bool startedNow = false;
    // Without a snapped point a first click sets no start.
    if (cps.empty() && !preview && c.FStickyExists) {
        cps.push_back(c.FStickyPoint);
        startedNow = true;
        FStartShapeID = 0;
        discardTempDistMarkLine(editor);
        bool onEnd = false;
        for (const TEdgeDraggingInfo& e : infos)
            onEnd = onEnd || e.FIntersection || (e.FHWPath && isMarkable(e.FHWPath));
        if (!onEnd) {
            // A start inside a path: a red tick shows it until the mark is made.
            const std::vector<THW_Path*> under = markableAt(editor, c.FStickyPoint);
            if (!under.empty()) {
                // The ID is kept, not the pointer, because the shape may be gone by the next
                // click.
                FStartShapeID = under.front()->ID();
                FTempTick = makeDistanceTick(editor, *under.front(), c.FStickyPoint,
                                             editor.lengthOf(QStringLiteral("nbMarkLen1")));
                if (FTempTick)
                    FTempTick->setColor(kRed);
            }
            editor.repaintDrawingArea();
        }
    }
    // 4.
    if (startedNow && editor.isChecked(QStringLiteral("chkDrawFirstPos")) && !preview) {
        for (const TEdgeDraggingInfo& e : infos) {
            THW_Path* s = e.FHWPath ? e.FHWPath : (e.FIntersection ? e.FIntersection->Path1() : nullptr);
            if (!s)
                continue;
            // Just the first shape found is tried, and an undo step is made when a mark was really
            // added.
            if (placeDistanceMark(editor, *s, cps.front(), false, nullptr))
                editor.pushUndoSnapshot();
            break;
        }
    }
    // 5.
    if (!((hadStart && !restarted && !startedNow) || (preview && cps.size() == 1)))
        return nullptr;
    if (cps.empty())
        return nullptr;
    // A call gets here when it found a start already set and did not replace it, be it a click or
    // a preview.
    const TPointF S = cps.front();
    const double d = editor.lengthOf(QStringLiteral("nbMarkingDistance1"));
    // A distance of nothing gives no circle to cross.
    if (!(d > 0.0) || !std::isfinite(d))
        return nullptr;
    std::vector<THW_Path*> shapes;
    for (const TEdgeDraggingInfo& e : getEdgeDraggingInfosAt(st, S)) {
        std::vector<THW_Path*> own;
        if (e.FHWPath)
            own.push_back(e.FHWPath);
        else if (e.FIntersection) {
            own.push_back(e.FIntersection->Path1());
            own.push_back(e.FIntersection->Path2());
        }
        for (THW_Path* s : own) {
            if (!s)
                continue;
            addOnce(shapes, s);
            // Goes one step from each shape at the start. If A meets B and B meets C, a start on
            // the free end of A gives A and B, but not C.
            collectLinkedPaths(editor, s, shapes, true);
        }
    }
    // A start inside a path marks that path and the shapes joined to it.
    if (shapes.empty()) {
        if (THW_Path* s = shapeWithID(editor, FStartShapeID)) {
            addOnce(shapes, s);
            collectLinkedPaths(editor, s, shapes, true);
        }
    }
    if (shapes.empty())
        return nullptr;
    // The points of those shapes at distance d from the start.
    THW_Path circle(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, -1);
    // The sizes are diameters: a distance of 10 gives 20 by 20. The mark is therefore measured
    // straight from the start, not along the path.
    circle.drawEllipsePath(S, float(2.0 * d), float(2.0 * d));
    circle.setLayerID(st.FActiveLayer);
    // A list of its own keeps the helper circle, which ends with this call, out of the document's
    // intersections.
    TIntersections candidates;
    st.addPathIntersections(shapes, candidates, &circle);
    const TIntersection* best = nullptr;
    float bestDistance = 0.0f;
    for (const TIntersection* it : candidates) {
        const float dist = calcDistance(it->Point(), q);
        // The cursor picks the side. With the start at (0,0), a distance of 10 and a horizontal
        // line, the crossings are (-10,0) and (10,0); a cursor at (7,1) takes the second. On a tie
        // the first one found stays.
        if (!best || dist < bestDistance) {
            best = it;
            bestDistance = dist;
        }
    }
    if (!best)
        return nullptr;
    // The circle can be either path of the intersection, so the other one gets the mark.
    const THW_Path* target = best->Path1() == &circle ? best->Path2() : best->Path1();
    const TPointF at = best->Point();
    if (!target)
        return nullptr;
    THW_Path* mark = placeDistanceMark(editor, *target, at, preview, previewed);
    if (!preview && mark) {
        cps.clear();
        discardTempDistMarkLine(editor);
        editor.pushUndoSnapshot();
        // Added after the old start is cleared, so the list holds one point, as paintPreview
        // expects.
        if (editor.isChecked(QStringLiteral("chkContinuousDistanceMarking")))
            cps.push_back(at);
    }
    return mark;
}

bool TDistMarkTool::click(TEditor&, const TPointF&, const TShiftState&)
{
    // The release handler gives this tool its click before the tool dispatch
    // (handleDistanceMarkToolClick through the services): nothing more here.
    return false;
}

bool TDistMarkTool::followsCursor(const TEditor& editor) const
{
    return !editor.canvas().Clicked_Points.empty() || FTempTick;
}

void TDistMarkTool::paintPreview(TCanvas& canvas, const TEditor& editor) const
{
    const TCanvasState& c = editor.canvas();
    const TViewTransform& view = c.View;
    if (FTempTick) {
        canvas.setStroke(kRed, 1.5f, TStrokeDash::Solid);
        canvas.drawLine(view.realToScreenPt(FTempTick->StartPt()), view.realToScreenPt(FTempTick->EndPt()), 1.0f);
    }
    if (c.Clicked_Points.size() != 1)
        return;
    const TPointF f = view.realToScreenPt(c.Clicked_Points.front());
    canvas.setStroke(kYellow, 1.0f, TStrokeDash::Solid);
    // Five pixels each way in screen units, so the ring keeps its size at each zoom.
    canvas.drawEllipse(TRectF(f.x - 5.0f, f.y - 5.0f, f.x + 5.0f, f.y + 5.0f), 1.0f);
    // The mark a click at the cursor would make.
    std::unique_ptr<THW_Path> previewed;
    // Casting const away holds because, with preview set, the steps that change the start, the red
    // tick or the document are skipped. A new step in the handler must test preview too.
    auto* self = const_cast<TDistMarkTool*>(this);
    self->handleDistanceMarkToolClick(const_cast<TEditor&>(editor), view.screenToRealPt(c.FLastMousePos), true,
                                      &previewed);
    if (previewed) {
        canvas.setStroke(kYellow, 2.0f, TStrokeDash::Dot);
        canvas.drawLine(view.realToScreenPt(previewed->StartPt()), view.realToScreenPt(previewed->EndPt()), 1.0f);
    }
}

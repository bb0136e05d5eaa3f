/*
 * Cuts the clicked piece out of a line, Bezier curve, arc or circle, and splits a Bezier curve in
 * two. A trim first seeks cut points among the meeting points held in the state, then builds the
 * rests as loose shapes, and last puts them in place of the source, in the document or as mandala
 * items, before the undo snapshot. Curved shapes are cut about the path index the hit test leaves
 * on them, so that test must run first; a line uses the click point itself. Splitting drops the
 * curve's meeting points, which have to be computed again afterwards.
 */
#include "editing/trim_split.h"

#include "ui/prompts.h"
#include "canvas/canvas_services.h"
#include "canvas/editor.h"
#include "canvas/hit_test.h"
#include "canvas/delete_shapes.h"
#include "canvas/editor_envs.h"
#include "canvas/mandala_items.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A rest of the shape: its palette index and line type, a new id, every
// other field as a new shape has it.
std::unique_ptr<THW_Path> restOf(THWState& state, const THW_Path& src)
{
    return std::make_unique<THW_Path>(src.PalletIndex(), src.Color(), src.Thickness(), src.Dash(), state.getNewID());
}

// The outline point of the clicked segment (the hit test sets its index).
bool clickedReference(const THW_Path& shape, TPointF& ref)
{
    // The index may be unset or no longer fit the outline, so it is checked against the point
    // count before it is used.
    const int i = shape.ClickedPathIndex();
    if (i < 0 || i >= shape.Data().Count())
        return false;
    ref = shape.Data().Point(i).Point;
    return true;
}

// The tolerance is a little over 0.01 so that a float difference such as 10.01 - 10.00 still
// passes. It is looser than the rounded comparison in trimAtClickedPoint: 10.00 by 10.01 passes
// here and is turned down there as an oval, while 10 by 20 fails here already.
bool isCircle(const THW_Path& p)
{
    return isKind(p, THW_ShapeKind::Ellipse) && std::fabs(double(p.Width()) - p.Height()) <= 0.01 + 1e-6;
}

void showError(TEditor& editor, const char* key)
{
    TPrompts::messageDlg(editor.translate(QString::fromLatin1(key)), TMsgDlgType::Error, mbOK);
}

// The shapes the trimming tool can hit: every kind but free outlines.
std::vector<THW_Path*> hittableShapes(const TShapeList& doc)
{
    std::vector<THW_Path*> out;
    for (THW_Path* s : doc.shapes())
        if (!isKind(*s, THW_ShapeKind::Other))
            out.push_back(s);
    return out;
}

void removeFromDocument(THWState& state, const THW_Path* shape)
{
    // The shape is matched by its address, so another shape with the same outline stays.
    removeShapesWhere(state, [shape](const THW_Path* p) { return p == shape; }, TDeleteEnv{});
}

void addRestToDocument(THWState& state, std::unique_ptr<THW_Path> rest)
{
    // The plain pointer is taken before the move, which leaves `rest` empty. The rest goes on the
    // active layer, unlike the second piece in splitBezierAt, which goes on the curve's layer. Its
    // meeting points are computed once it is in the list.
    THW_Path* r = rest.get();
    state.PathList().add(std::move(rest), state.FActiveLayer);
    state.addPathIntersections(state.PathList().shapes(), state.Intersections(), r);
}

// A rest of a mandala item becomes a new item of its own (no undo step, copies unselected).
void addRestAsMandalaItem(TMandalaEnv& env, const THW_Path& rest)
{
    // Trimming yields lines, Bezier curves and arcs, so what is neither of the first two is
    // handled as an arc.
    if (isKind(rest, THW_ShapeKind::Line))
        addMandalaLines(env, rest.StartPt(), rest.EndPt(), false, rest.PalletIndex(), rest.Color(), rest.Thickness(),
                        rest.Dash(), true);
    else if (isKind(rest, THW_ShapeKind::Bezier))
        addMandalaBeziers(env, rest.StartPt(), rest.BezierCp1(), rest.BezierCp2(), rest.EndPt(), false,
                          rest.PalletIndex(), rest.Color(), rest.Thickness(), rest.Dash(), true);
    else
        addMandalaArcs(env, rest, false, true);
}

// The segment of the shape's interval polyline nearest to p, when within
// 0.5 mm, else -1. A meeting point solved on the true circle or curve lies a
// little off the flattened outline, so an exact on-segment test would miss it.
int nearestSegment(const std::vector<TRectF>& segments, const TPointF& p)
{
    int best = -1;
    // Starting at the limit makes it part of the comparison: a segment exactly 0.5 away does not
    // count, and of two equally near segments, as at a shared corner, the earlier one wins.
    double bestDist = 0.5;
    for (size_t i = 0; i < segments.size(); ++i) {
        // The rectangle is only a carrier for two points: Left/Top is the segment's start and
        // Right/Bottom its end, so its width or height may be negative.
        const double ax = segments[i].Left, ay = segments[i].Top;
        const double bx = segments[i].Right, by = segments[i].Bottom;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        // A segment without length would divide by zero in the projection below.
        if (len2 == 0.0)
            continue;
        // The projection is held to the segment's ends. For a segment from (0,0) to (10,0), the
        // point (4,0.3) gives t = 0.4 and a distance of 0.3, a match; (12,0) gives t = 1.2, held
        // to 1, and a distance of 2, no match.
        const double t = std::clamp(((p.x - ax) * dx + (p.y - ay) * dy) / len2, 0.0, 1.0);
        const double d = std::hypot(ax + t * dx - p.x, ay + t * dy - p.y);
        if (d < bestDist) {
            bestDist = d;
            best = int(i);
        }
    }
    return best;
}

// The length of the outline from p to the shape's start (direction -1) or end (+1).
double lengthFromPoint(const THW_Path& shape, const TPointF& p, int direction)
{
    // Adds the part of p's own segment on the wanted side to the whole segments beyond it. With
    // three segments of 10 in a row and p at 14, direction -1 gives 4 + 10 = 14 and +1 gives 6 +
    // 10 = 16. A point too far from the outline gives 0, which trimArc takes as a rest too short
    // to keep.
    const std::vector<TRectF> segments = shape.getIntervals(false);
    const int i = nearestSegment(segments, p);
    if (i < 0)
        return 0.0;
    double total = direction > 0 ? calcDistance(p, segments[size_t(i)].BottomRight())
                                 : calcDistance(p, segments[size_t(i)].TopLeft());
    if (direction > 0)
        for (size_t k = size_t(i) + 1; k < segments.size(); ++k)
            total += calcDistance(segments[k].TopLeft(), segments[k].BottomRight());
    else
        for (int k = i - 1; k >= 0; --k)
            total += calcDistance(segments[size_t(k)].TopLeft(), segments[size_t(k)].BottomRight());
    return total;
}

} // namespace

// The two lists run in parallel by index. Extra distances are ignored, but too few are refused,
// since the loop would read past their end.
bool pickNearestCandidate(const std::vector<TPointF>& points, const std::vector<float>& distances, TPointF& point)
{
    if (points.empty() || distances.size() < points.size())
        return false;
    size_t best = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (distances[i] < distances[best])
            best = i;
    point = points[best];
    return true;
}

// With a line from 0 to 100, a click at 40 and crossings at 20, 30 and 70, the start side holds 0,
// 20 and 30 and the end side 100 and 70, so the cuts are 30 and 70.
void findLineCutPoints(const THWState& state, const THW_Path& line, const TPointF& c, TPointF& cut1, TPointF& cut2)
{
    const TPointF S = line.StartPt(), E = line.EndPt();
    // Each list begins with the line's own end, so it is never empty and the results of the two
    // picks below need no check.
    std::vector<TPointF> startPts{S}, endPts{E};
    std::vector<float> startDist{calcDistance(S, c)}, endDist{calcDistance(E, c)};
    const float d = calcDistance(c, S);
    const auto addOnce = [&c](std::vector<TPointF>& pts, std::vector<float>& dist, const TPointF& p) {
        for (const TPointF& q : pts)
            if (q == p)
                return;
        pts.push_back(p);
        dist.push_back(calcDistance(p, c));
    };
    for (const TIntersection* it : state.Intersections())
        if (it->Path1() == &line || it->Path2() == &line) {
            // On a straight line, a crossing nearer to the start than the click lies on the start
            // side. One exactly as far goes to the end side.
            if (calcDistance(it->Point(), S) < d)
                addOnce(startPts, startDist, it->Point());
            else
                addOnce(endPts, endDist, it->Point());
        }
    pickNearestCandidate(startPts, startDist, cut1);
    pickNearestCandidate(endPts, endDist, cut2);
}

// Distances are measured between segments of the outline, not between exact points: the clicked
// point and each crossing are first matched to their nearest segment, and a crossing that matches
// none is passed over.
bool findNearestCrossingAlong(const THWState& state, const THW_Path& shape, int direction, TPointF& point)
{
    TPointF ref;
    if (!clickedReference(shape, ref))
        return false;
    const std::vector<TRectF> segments = shape.getIntervals(false);
    const int refSegment = nearestSegment(segments, ref);
    if (refSegment < 0)
        return false;
    bool found = false;
    float best = 0.0f;
    for (const TIntersection* it : state.getIntersectionsOfPath(&shape)) {
        const int segment = nearestSegment(segments, it->Point());
        if (segment < 0)
            continue;
        const float len = shape.calcLengthBetween(refSegment, segment, direction);
        // A NaN accepted as the first length would stay in `best`, because no later length
        // compares as less than NaN.
        if (std::isnan(len))
            continue;
        if (!found || len < best) {
            found = true;
            best = len;
            point = it->Point();
        }
    }
    return found;
}

bool findCurveCutPoints(const THWState& state, const THW_Path& shape, TPointF& cut1, TPointF& cut2, int* crossings)
{
    if (!isKind(shape, THW_ShapeKind::Ellipse) && !isKind(shape, THW_ShapeKind::Bezier) &&
        !isKind(shape, THW_ShapeKind::Arc))
        return false;
    // The ends are set first because the search leaves its point untouched when it finds nothing,
    // so a side without a crossing keeps the shape's end.
    cut1 = shape.StartPt();
    cut2 = shape.EndPt();
    int n = 0;
    n += findNearestCrossingAlong(state, shape, -1, cut1) ? 1 : 0;
    n += findNearestCrossingAlong(state, shape, +1, cut2) ? 1 : 0;
    if (crossings)
        *crossings = n;
    return true;
}

void trimLine(THWState& state, const THW_Path& line, std::unique_ptr<THW_Path>& rest1,
              std::unique_ptr<THW_Path>& rest2, const TPointF& cut1, const TPointF& cut2)
{
    rest1.reset();
    rest2.reset();
    const TPointF S = line.StartPt(), E = line.EndPt();
    const float a = calcDistance(S, cut1), b = calcDistance(E, cut2);
    const float e = calcDistance(S, cut2), g = calcDistance(E, cut1);
    const auto make = [&](std::unique_ptr<THW_Path>& rest, float len, const TPointF& from, const TPointF& to) {
        if (roundToHundredths(len) <= 0.1f)
            return;
        rest = restOf(state, line);
        rest->drawLinePath(from, to);
    };
    // The cuts may come in either order, and the pairing with the smaller sum leaves the middle
    // out. On a line from 0 to 100 with cuts 30 and 70, a + b = 60 and e + g = 140, so the rests
    // are 0-30 and 70-100. With the cuts exchanged the sums change places and the other branch
    // builds the same rests.
    if (double(e) + g > double(a) + b) {
        make(rest1, a, S, cut1);
        make(rest2, b, E, cut2);
    } else {
        make(rest1, e, S, cut2);
        make(rest2, g, E, cut1);
    }
}

void trimArc(THWState& state, THW_Path& arc, std::unique_ptr<THW_Path>& rest1, std::unique_ptr<THW_Path>& rest2,
             const TPointF& cut1, const TPointF& cut2)
{
    rest1.reset();
    rest2.reset();
    const TPointF centre = arc.GetCenter();
    // An arc's width is its radius, whereas trimCircle has to halve the width of an ellipse.
    const double r = arc.Width();
    const TPointF radius(arc.Width(), arc.Height());
    const auto make = [&](std::unique_ptr<THW_Path>& rest, double len, const TPointF& from, const TPointF& to,
                          const TPointF& cut, const TPointF& end) {
        // A rest that rounds to 0.4 or less is dropped, and so is one whose cut is still the arc's
        // own end, where no crossing was found.
        if (roundToHundredths(float(len)) <= 0.4f || isSamePoint(cut, end, 0.0f))
            return;
        // An outline longer than half a turn asks for the larger of the two angles between the
        // points. With radius 10, half a turn is about 31.4, so a rest of 40 takes the larger one.
        const float sweep = calcAngleAtVertex(centre, from, to, len > kPi * r, arc.SweepAngle());
        if (!std::isfinite(sweep) || sweep == 0.0f)
            return;
        rest = restOf(state, arc);
        rest->drawArcPath(centre, radius, from, to, sweep);
    };
    // Both rests run the way the source does: from its start to cut 1, and from cut 2 to its end.
    make(rest1, lengthFromPoint(arc, cut1, -1), arc.StartPt(), cut1, cut1, arc.StartPt());
    make(rest2, lengthFromPoint(arc, cut2, +1), cut2, arc.EndPt(), cut2, arc.EndPt());
}

std::unique_ptr<THW_Path> trimCircle(THWState& state, THW_Path& circle, const TPointF& cut1, const TPointF& cut2)
{
    // Fewer than two distinct cut points leave no arc worth keeping: the
    // circle goes whole, as a line without crossings does.
    if (isSamePoint(cut1, cut2, 0.0f))
        return nullptr;
    const TPointF centre = circle.GetCenter();
    const TPointF radius(circle.Width() / 2.0f, circle.Height() / 2.0f);
    std::unique_ptr<THW_Path> arcs[2];
    // The same two cuts bound two arcs, the smaller one first and the larger one second. Both are
    // built so that the clicked segment can be looked up on each.
    for (int i = 0; i < 2; ++i) {
        const float sweep = calcAngleAtVertex(centre, cut1, cut2, i == 1, 0.0f);
        if (!std::isfinite(sweep) || sweep == 0.0f || std::fabs(sweep) >= 360.0f)
            return nullptr;
        arcs[i] = restOf(state, circle);
        arcs[i]->drawArcPath(centre, radius, cut1, cut2, sweep);
    }
    TPointF ref;
    if (!clickedReference(circle, ref))
        return nullptr;
    // The arc near the clicked point is the piece to remove, so the other one is returned. When
    // the point is within reach of both, close to a cut, the first arc counts as the clicked one.
    if (nearestSegment(arcs[0]->getIntervals(false), ref) >= 0)
        return std::move(arcs[1]);
    if (nearestSegment(arcs[1]->getIntervals(false), ref) >= 0)
        return std::move(arcs[0]);
    return nullptr;
}

std::unique_ptr<THW_Path> splitBezierPiece(THWState& state, THW_Path& curve, const TPointF& p)
{
    if (!isKind(curve, THW_ShapeKind::Bezier))
        return nullptr;
    const TPointF P0 = curve.StartPt(), P1 = curve.BezierCp1(), P2 = curve.BezierCp2(), P3 = curve.EndPt();
    TPointF S;
    const double t = curve.findNearestBezierT(p, S);
    // Every refusal comes before the first change, so a null result leaves the curve and its
    // meeting points as they were. The test on t also keeps the division by t below from meeting
    // zero.
    if (calcDistance(S, p) > 3.0f || isSamePoint(S, P0, 0.0f) || isSamePoint(S, P3, 0.0f) || t <= 0.0 || t >= 1.0)
        return nullptr;
    // de Casteljau at t, with the searched point as the joint.
    const double u = 1.0 - t;
    const TPointF A(P0.x + t * (double(P1.x) - P0.x), P0.y + t * (double(P1.y) - P0.y));
    const TPointF Q(u * u * P0.x + 2 * t * u * P1.x + t * t * P2.x, u * u * P0.y + 2 * t * u * P1.y + t * t * P2.y);
    // R continues the line from Q through S, so the two pieces join without a corner. For x values
    // 0, 10, 20, 30 and t = 0.25, S is 7.5 and Q is 5, so R = 7.5 + 2.5 * 3 = 15; A is 2.5 and B
    // is 22.5.
    const TPointF R(S.x + (double(S.x) - Q.x) * u / t, S.y + (double(S.y) - Q.y) * u / t);
    const TPointF B(P3.x + u * (double(P2.x) - P3.x), P3.y + u * (double(P2.y) - P3.y));

    std::unique_ptr<THW_Path> second = restOf(state, curve);
    second->drawBezierPath(S, R, B, P3);
    // The meeting points belong to the whole curve and may lie on the part now split off, so they
    // go before the curve is redrawn as the first piece.
    THWState::removeIntersectionsOf(state.Intersections(), &curve);
    curve.drawBezierPath(P0, A, Q, S);
    return second;
}

THW_Path* splitBezierAt(THWState& state, THW_Path& curve, const TPointF& p)
{
    std::unique_ptr<THW_Path> second = splitBezierPiece(state, curve, p);
    if (!second)
        return nullptr;
    THW_Path* piece = second.get();
    TShapeList& doc = state.PathList();
    // The second piece joins the list before either piece gets its meeting points, so both are
    // worked out against the finished document.
    doc.add(std::move(second), curve.LayerID());
    state.addPathIntersections(doc.shapes(), state.Intersections(), &curve);
    state.addPathIntersections(doc.shapes(), state.Intersections(), piece);
    return piece;
}

TBezierTrim trimBezier(THWState& state, THW_Path& curve, const TPointF& cut1, const TPointF& cut2)
{
    TBezierTrim out;
    const float d1 = calcDistance(cut1, curve.StartPt());
    const float d2 = calcDistance(cut2, curve.EndPt());
    // Both cuts lie on the curve's own ends, so nothing would remain and the curve goes whole,
    // without rests.
    if (d1 < 0.1f && d2 < 0.1f) {
        out.Cut = true;
        out.CurveRemoved = true;
        return out;
    }
    if (d1 < 0.1f) {
        // Nothing remains on the start side. The split turns the curve itself into the unwanted
        // piece, so it is marked for removal and only the part after cut 2 is kept. When the split
        // is refused, Cut stays false and the curve is unchanged.
        out.Rest1 = splitBezierPiece(state, curve, cut2);
        out.Cut = out.CurveRemoved = out.Rest1 != nullptr;
        return out;
    }
    // The curve keeps the piece from its start to cut 1.
    std::unique_ptr<THW_Path> far = splitBezierPiece(state, curve, cut1);
    if (!far)
        return out;
    out.Cut = true;
    // `far` runs from cut 1 to the end. Splitting it at cut 2 leaves the middle in `far`, which is
    // destroyed on return. If cut 2 is the curve's end, `far` is itself the middle and there is no
    // second rest.
    if (d2 >= 0.1f)
        out.Rest2 = splitBezierPiece(state, *far, cut2);
    return out;  // the middle piece goes with `far`
}

bool trimAtClickedPoint(TEditor& editor, const TPointF& p)
{
    THWState& st = editor.state();
    const std::vector<THW_Path*> hits =
        getPathsAtPoint(hitTestEnvOf(editor), hittableShapes(st.PathList()), false, p, true, false, false);
    if (hits.empty())
        return false;
    THW_Path* shape = hits.front();
    const int mandalaId = shape->MandalaID();
    if (mandalaId > 0) {
        // A mandala item's meeting points are worked out afresh before the cuts are sought among
        // them. The old ones are removed first so that they are not listed twice.
        THWState::removeIntersectionsOf(st.Intersections(), shape);
        st.addPathIntersections(st.PathList().shapes(), st.Intersections(), shape);
    }

    std::vector<std::unique_ptr<THW_Path>> rests;
    // Only a Bezier curve can outlive its trim, shortened in place; the other kinds are replaced
    // by their rests.
    bool removeShape = true;
    TPointF cut1, cut2;
    if (isKind(*shape, THW_ShapeKind::Line)) {
        findLineCutPoints(st, *shape, p, cut1, cut2);
        std::unique_ptr<THW_Path> r1, r2;
        trimLine(st, *shape, r1, r2, cut1, cut2);
        rests.push_back(std::move(r1));
        rests.push_back(std::move(r2));
    } else if (isKind(*shape, THW_ShapeKind::Bezier)) {
        findCurveCutPoints(st, *shape, cut1, cut2);
        TBezierTrim t = trimBezier(st, *shape, cut1, cut2);
        if (!t.Cut)
            return false;
        removeShape = t.CurveRemoved;
        rests.push_back(std::move(t.Rest1));
        rests.push_back(std::move(t.Rest2));
    } else if (isKind(*shape, THW_ShapeKind::Arc)) {
        findCurveCutPoints(st, *shape, cut1, cut2);
        std::unique_ptr<THW_Path> r1, r2;
        trimArc(st, *shape, r1, r2, cut1, cut2);
        rests.push_back(std::move(r1));
        rests.push_back(std::move(r2));
    } else if (isCircle(*shape)) {
        if (roundToHundredths(shape->Width()) != roundToHundredths(shape->Height())) {
            showError(editor, "OvalTrimmingNotSupported");
            return false;
        }
        int crossings = 0;
        findCurveCutPoints(st, *shape, cut1, cut2, &crossings);
        // Without a crossing there is nothing to cut between, so no rest is made and the circle is
        // removed whole.
        if (crossings > 0)
            rests.push_back(trimCircle(st, *shape, cut1, cut2));
    } else {
        showError(editor, "TrimmingNotSupported");
        return false;
    }
    // Rests that were too short are null, and the loops below dereference what is left.
    std::erase_if(rests, [](const std::unique_ptr<THW_Path>& r) { return !r; });

    if (mandalaId > 0) {
        TMandalaEnv env = mandalaEnvOf(editor);
        // The rests are separate shapes with their own geometry and style, so the set can be
        // deleted before they are added as items. A shortened curve stays, and its copies are
        // updated instead.
        if (removeShape)
            deleteMandalaSet(st, mandalaId);
        else
            updateMandalaCopies(env, shape, true);
        for (const std::unique_ptr<THW_Path>& r : rests)
            addRestAsMandalaItem(env, *r);
    } else {
        if (removeShape)
            removeFromDocument(st, shape);
        else
            st.addPathIntersections(st.PathList().shapes(), st.Intersections(), shape);
        for (std::unique_ptr<THW_Path>& r : rests)
            addRestToDocument(st, std::move(r));
    }
    // The snapshot comes last so that it holds the removal and the rests as one step. The refusals
    // above return before reaching it.
    editor.pushUndoSnapshot();
    return true;
}

bool splitSelectedBezierAt(TEditor& editor, THW_Path& curve, const TPointF& p)
{
    THW_Path* piece = splitBezierAt(editor.state(), curve, p);
    if (!piece)
        return false;
    curve.setSelected(true);
    piece->setSelected(true);
    return true;
}

void installTrimSplit(TEditor& editor)
{
    TCanvasServices& s = editor.services();
    // The services keep a reference to the editor, so it must live as long as they can be called.
    s.trimAtClickedPoint = [&editor](const TPointF& p) { return trimAtClickedPoint(editor, p); };
    s.splitBezierAt = [&editor](THW_Path* curve, const TPointF& p) {
        return curve && splitSelectedBezierAt(editor, *curve, p);
    };
}

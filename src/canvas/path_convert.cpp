/*
 * Turns runs of lines, curves and arcs into single outlines and back into separate shapes. Joining
 * sorts the selected shapes by group, then walks each group from piece to piece wherever ends
 * nearly touch, reversing pieces as needed, and writes the runs as SVG path text from which one
 * new shape is made. Separating walks the points of an outline and makes a shape per segment. The
 * commands that edit the document share one order: work out the new geometry while the old shapes
 * still exist, take the old ones out, add the new ones, then compute meeting points.
 */
#include "canvas/path_convert.h"

#include "canvas/delete_shapes.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections_in_order.h"
#include "model/path_composition.h"
#include "model/path_data.h"
#include "model/shape_index.h"
#include "model/shape_list.h"

#include <QLatin1String>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>
#include <set>

namespace {

// Ends strictly closer than this are joined into one chain, so drawing inaccuracies do not break
// an outline.
constexpr float kChainGap = 0.2f;
// The closed loop search is stricter than chaining, and a distance of exactly this value still
// counts as touching.
constexpr float kLoopGap = 0.1f;

// The kinds with two ends that can be joined. An ellipse is not among them, so convertShapesToPath
// writes it as an item of its own.
bool isChainPiece(const THW_Path* s)
{
    return isKind(s, THW_ShapeKind::Line) || isKind(s, THW_ShapeKind::Bezier) || isKind(s, THW_ShapeKind::Arc);
}

bool contains(const std::vector<THW_Path*>& list, const THW_Path* s)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

void eraseFrom(std::vector<THW_Path*>& list, const THW_Path* s)
{
    const auto it = std::find(list.begin(), list.end(), s);
    if (it != list.end())
        list.erase(it);
}

// Group ids of the document in order of first appearance.
std::vector<int> groupIdsInOrder(const std::vector<THW_Path*>& document)
{
    // A plain list rather than a set, because the order of first appearance decides the order of
    // the groups in the joined outline. Null entries and shapes without a group (id 0 or below)
    // are passed over.
    std::vector<int> ids;
    for (const THW_Path* s : document)
        if (s && s->GroupID() > 0 && std::find(ids.begin(), ids.end(), s->GroupID()) == ids.end())
            ids.push_back(s->GroupID());
    return ids;
}

}  // namespace

// Appends to `out` one line per straight segment and one Bezier per curve, without touching the
// document. Every point is multiplied by `factor`, and all parts get `groupID`.
void pathDataToShapes(THWState& state, int palletIndex, const TPathData& data, int groupID, float factor,
                      std::vector<std::unique_ptr<THW_Path>>& out)
{
    const std::vector<TPathPoint>& pts = data.Points();
    auto scaled = [factor](const TPointF& p) { return TPointF(double(p.x) * factor, double(p.y) * factor); };
    // `draw` runs before this returns, so the callers can capture `cur` by reference as long as
    // they move it on only afterwards.
    auto make = [&](auto draw) {
        std::unique_ptr<THW_Path> s = state.createPath(palletIndex);
        draw(*s);
        s->setGroupID(groupID);
        out.push_back(std::move(s));
    };
    TPointF cur(0.0f, 0.0f);
    TPointF subStart(0.0f, 0.0f);
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPathPoint& pp = pts[i];
        switch (pp.Kind) {
        case TPathPointKind::MoveTo:
            cur = subStart = scaled(pp.Point);
            break;
        case TPathPointKind::LineTo: {
            const TPointF to = scaled(pp.Point);
            make([&](THW_Path& s) { s.drawLinePath(cur, to); });
            cur = to;
            break;
        }
        case TPathPointKind::CurveTo: {
            // What was made before a cut-off curve stays in `out`.
            if (i + 2 >= pts.size())
                return;  // a curve without its two further points ends the walk
            const TPointF c1 = scaled(pp.Point), c2 = scaled(pts[i + 1].Point), end = scaled(pts[i + 2].Point);
            make([&](THW_Path& s) { s.drawBezierPath(cur, c1, c2, end); });
            cur = end;
            // A curve takes three entries: one beginning at index 1 reads 1, 2 and 3, and with the
            // loop's own step the walk goes on at 4.
            i += 2;
            break;
        }
        case TPathPointKind::Close:
            // The closing edge is a segment of its own unless the sub-path
            // already ends on its start.
            if (!isSamePoint(cur, subStart, 0.0f)) {
                const TPointF from = cur, to = subStart;
                make([&](THW_Path& s) { s.drawLinePath(from, to); });
            }
            // A segment that follows a close without a new MoveTo starts at the beginning of the
            // closed sub-path.
            cur = subStart;
            break;
        }
    }
}

// Thickness and the other two properties must be equal exactly; there is no tolerance.
bool isJoinableStyle(const THW_Path& a, const THW_Path& b)
{
    return a.Color() == b.Color() && a.Thickness() == b.Thickness() && a.Dash() == b.Dash();
}

// Walks backwards from the start point of `shape` to the piece where its chain begins. The caller
// must put `shape` into `visited` first, since that list is what stops the walk on a closed
// outline: in a square A, B, C, D entered at A it passes D and C and returns B, whose only
// remaining neighbour is the visited A.
THW_Path* findChainStart(THW_Path* shape, const std::vector<THW_Path*>& candidates, std::vector<THW_Path*>& visited)
{
    THW_Path* s = shape;
    while (isChainPiece(s)) {
        THW_Path* found = nullptr;
        for (THW_Path* t : candidates) {
            if (t == s || !isChainPiece(t) || contains(visited, t) || !isJoinableStyle(*s, *t))
                continue;
            // Either end may touch, and the first candidate in list order wins, even if a later
            // one lies closer.
            if (calcDistance(t->StartPt(), s->StartPt()) < kChainGap ||
                calcDistance(t->EndPt(), s->StartPt()) < kChainGap) {
                found = t;
                break;
            }
        }
        if (!found)
            break;
        // The found piece has to end where `s` starts. Its direction is changed in the shape
        // itself, not in a copy.
        if (calcDistance(found->EndPt(), s->StartPt()) > calcDistance(found->StartPt(), s->StartPt()))
            found->reversePath();
        visited.push_back(found);
        s = found;
    }
    return s;
}

// Looks for the piece that continues from the end of `shape` and turns it so that it starts there.
// It keeps no record of pieces already used: the caller has to take them out of `candidates`, or
// the walk would go back and forth between two neighbours.
THW_Path* findNextInChain(THW_Path* shape, const std::vector<THW_Path*>& candidates)
{
    if (!isChainPiece(shape))
        return nullptr;
    for (THW_Path* t : candidates) {
        if (t == shape || !isChainPiece(t))
            continue;
        const float ds = calcDistance(t->StartPt(), shape->EndPt());
        const float de = calcDistance(t->EndPt(), shape->EndPt());
        if (ds < kChainGap || de < kChainGap) {
            // With both ends within the gap, the nearer one becomes the start; on a tie the piece
            // keeps its direction.
            if (de < ds)
                t->reversePath();
            return t;
        }
    }
    return nullptr;
}

// `shapes` is both input and output: it comes back holding the shapes that went into the outline,
// in the order they were written. Those skipped as not convertible are missing from it, so a
// caller that deletes the originals leaves them alone. The result is null when nothing could be
// written.
std::unique_ptr<THW_Path> convertShapesToPath(THWState& state, int palletIndex,
                                              const std::vector<THW_Path*>& document,
                                              std::vector<THW_Path*>& shapes, bool moveToOrigin, bool close)
{
    // Chains are sought within one group at a time, so touching pieces of different groups stay
    // apart.
    std::vector<THW_Path*> rest = shapes;
    std::vector<std::vector<THW_Path*>> lists;
    for (int gid : groupIdsInOrder(document)) {
        std::vector<THW_Path*> g;
        for (auto it = rest.begin(); it != rest.end();) {
            if ((*it)->GroupID() == gid) {
                g.push_back(*it);
                it = rest.erase(it);
            } else {
                ++it;
            }
        }
        if (!g.empty())
            lists.push_back(std::move(g));
    }
    // What is left belongs to no group of the document and comes last. The list may be empty, and
    // the loop below then does nothing with it.
    lists.push_back(std::move(rest));
    shapes.clear();

    QStringList items;
    for (std::vector<THW_Path*>& c : lists) {
        bool open = false;
        QString chain;
        TPointF chainStart(2147483648.0f, 2147483648.0f);
        THW_Path* next = nullptr;
        while (!c.empty()) {
            // A piece found in the last round is continued from; otherwise a new chain begins at
            // the front of the list.
            THW_Path* cur = next;
            if (!cur) {
                THW_Path* first = c.front();
                if (isKind(first, THW_ShapeKind::Other) || first->IsDimensionLine()) {
                    c.erase(c.begin());
                    continue;
                }
                std::vector<THW_Path*> visited{first};
                cur = findChainStart(first, c, visited);
                chainStart = cur->StartPt();
            }
            next = findNextInChain(cur, c);
            const bool chainable = isChainPiece(cur) || isKind(cur, THW_ShapeKind::Ellipse);
            // A piece without a neighbour is written alone. For three touching lines, the first
            // opens the chain, the second extends it, and the third finds no next piece, so it
            // finishes the item and resets `open`.
            if ((!open && !next) || !chainable) {
                items << getSvgPathData(*cur, false, close).trimmed();
            } else {
                chain += getSvgPathData(*cur, open, close);
                if (next) {
                    open = true;
                } else {
                    // The chain closes only if its last end came back to the point where its first
                    // piece began.
                    if (close && calcDistance(cur->EndPt(), chainStart) < kChainGap)
                        chain += QStringLiteral("z ");
                    items << chain.trimmed();
                    chain.clear();
                    open = false;
                }
            }
            // Only now may the piece leave the list, after its successor was looked up. Each round
            // removes one shape, which is what ends the loop.
            eraseFrom(c, cur);
            shapes.push_back(cur);
        }
        if (open && !chain.isEmpty())
            items << chain.trimmed();  // a next shape that vanished cannot leave a chain unwritten
    }
    if (items.isEmpty())
        return nullptr;
    return makeFreeOutline(state, palletIndex, items.join(QLatin1Char(' ')), moveToOrigin);
}

// Collects the pieces that form one closed outline with `shape`, or nothing if there is a gap or a
// branch. The walk spreads from both ends at once, so the result is not in tracing order: a square
// A, B, C, D drawn in sequence gives A, D, B, C.
std::vector<THW_Path*> getClosedLoopOf(const std::vector<THW_Path*>& document, THW_Path* shape,
                                       const TShapeList* list)
{
    std::vector<THW_Path*> result;
    if (!(isChainPiece(shape) || isKind(shape, THW_ShapeKind::Ellipse)))
        return result;
    result.push_back(shape);
    std::vector<TPointF> open{shape->StartPt(), shape->EndPt()};
    auto rounded = [](const TPointF& p) { return TPointF(roundToHundredths(p.x), roundToHundredths(p.y)); };
    std::unordered_set<const THW_Path*> inLoop{shape};
    // Every shape adds at most its two ends: the walk ends.
    while (!open.empty()) {
        const TPointF p = open.front();
        open.erase(open.begin());
        std::vector<THW_Path*> at;
        // Each end of a piece within the gap, start before end.
        auto meet = [&p, &at](THW_Path* s) {
            if (!isChainPiece(s))
                return;
            if (calcDistance(p, s->StartPt()) <= kLoopGap)
                at.push_back(s);
            if (calcDistance(p, s->EndPt()) <= kLoopGap)
                at.push_back(s);
        };
        // The shapes whose box comes within the gap, in document order, from
        // the document's index: a long outline in a large document then costs
        // no walk over the document per junction.
        const float reach = kLoopGap + 0.02f + (std::fabs(p.x) + std::fabs(p.y)) * 1e-6f;
        // The box only preselects, as `meet` still measures the distance. Its margin grows with
        // the coordinates because single precision gets coarser there: at (300, 200) it is 0.1 +
        // 0.02 + 0.0005 = 0.1205. Without a list, or when the index gives no answer, the whole
        // document is searched.
        std::vector<int> near;
        if (list && documentShapesNear(list, document, TRectF(p.x - reach, p.y - reach, p.x + reach, p.y + reach),
                                       near)) {
            for (int i : near)
                meet(document[size_t(i)]);
        } else {
            for (THW_Path* s : document)
                meet(s);
        }
        // Ends are counted, not shapes: one end is a gap, three are a branch. A single curve that
        // ends on its own start is entered twice and so passes as a loop by itself.
        if (at.size() != 2)
            return {};
        for (THW_Path* s : at) {
            if (!inLoop.insert(s).second)
                continue;
            // The end lying on `p` is done. One that differs from it after rounding to hundredths
            // is checked as a junction of its own.
            for (const TPointF& e : {s->StartPt(), s->EndPt()})
                if (!rounded(e).exactlyEquals(rounded(p)))
                    open.push_back(e);
            result.push_back(s);
        }
    }
    return result;
}

// A member of a mandala set takes its whole set with it; other shapes go one by one. All set ids
// are read before the first removal, so no shape is looked into after it has gone.
void removeJoinedShapes(THWState& state, const std::vector<THW_Path*>& shapes)
{
    std::set<int> mandalaSets;
    std::set<const THW_Path*> gone;
    for (THW_Path* s : shapes) {
        if (s->MandalaID() > 0)
            mandalaSets.insert(s->MandalaID());
        else
            gone.insert(s);
    }
    removeShapesWhere(state, [&](const THW_Path* p) { return gone.count(p) > 0; }, {});
    for (int id : mandalaSets)
        deleteMandalaSet(state, id);
}

// Replaces the selected shapes, stitching holes excepted, by one outline that ends up as the only
// selected shape. With `keepOriginals` they stay beside it.
THW_Path* convertSelectionToPath(THWState& state, int palletIndex, bool keepOriginals)
{
    TShapeList& doc = state.PathList();
    std::vector<THW_Path*> selected;
    std::set<int> sets;
    for (THW_Path* s : doc.shapes()) {
        if (!s->Selected() || isKind(s, THW_ShapeKind::StitchHole))
            continue;
        if (s->MandalaID() > 0 && !sets.insert(s->MandalaID()).second)
            continue;  // a mandala set goes in with its first selected item
        selected.push_back(s);
    }
    if (selected.empty())
        return nullptr;
    for (THW_Path* s : doc.shapes())
        s->setSelected(false);
    std::unique_ptr<THW_Path> joined = convertShapesToPath(state, palletIndex, doc.shapes(), selected, false, true);
    if (!joined)
        return nullptr;
    // `selected` now holds only what was really joined. The originals go before the new path is
    // added, so no meeting points are computed between it and the shapes it replaces.
    if (!keepOriginals)
        removeJoinedShapes(state, selected);
    joined->resetBoundary();
    joined->getBoundary(true);
    joined->setSelected(true);
    // The document takes over ownership in the next step, so the plain pointer has to be fetched
    // before the move.
    THW_Path* added = joined.get();
    doc.add(std::move(joined), state.FActiveLayer);
    state.addPathIntersections(doc.shapes(), state.Intersections(), added);
    return added;
}

// Breaks each selected template into its segments and returns how many were handled, a mandala set
// counting once. `placed`, if given, is called for each part after it is in the document.
int separateSelectedTemplates(THWState& state, int palletIndex, const std::function<void(THW_Path*)>& placed)
{
    TShapeList& doc = state.PathList();
    // Gathered beforehand, because the loop below removes shapes from the document and adds
    // others.
    std::vector<THW_Path*> templates;
    for (THW_Path* s : doc.shapes())
        if (s->Selected() && isKind(s, THW_ShapeKind::Other))
            templates.push_back(s);
    std::set<int> handledSets;
    int handled = 0;
    for (THW_Path* t : templates) {
        // Must come before any access to `t`, which may no longer exist.
        if (!doc.contains(t))
            continue;  // went with a mandala set handled before
        const int mandala = t->MandalaID();
        if (mandala > 0 && handledSets.count(mandala))
            continue;
        // The parts are made while the template still exists, since its path data goes with it.
        std::vector<std::unique_ptr<THW_Path>> parts;
        pathDataToShapes(state, palletIndex, t->Data(), 0, 1.0f, parts);
        if (mandala > 0) {
            handledSets.insert(mandala);
            deleteMandalaSet(state, mandala);
        } else {
            removeShapesWhere(state, [t](const THW_Path* p) { return p == t; }, {});
        }
        if (placed) {
            // Each part may bring copies of its own: its points come before theirs.
            for (std::unique_ptr<THW_Path>& part : parts) {
                part->setSelected(true);
                THW_Path* added = part.get();
                doc.add(std::move(part), state.FActiveLayer);
                state.addPathIntersections(doc.shapes(), state.Intersections(), added);
                placed(added);
            }
        } else {
            // All parts in first, then their meeting points in one pass, the
            // same as adding them one after the other.
            std::vector<THW_Path*> added;
            added.reserve(parts.size());
            for (std::unique_ptr<THW_Path>& part : parts) {
                part->setSelected(true);
                added.push_back(part.get());
                doc.add(std::move(part), state.FActiveLayer);
            }
            // While geometry is being dragged no meeting points are computed here. The callback
            // may be unset, hence the test before the call.
            if (!(state.FIsGeometryBeingDragged && state.FIsGeometryBeingDragged()))
                addIntersectionsOfAdded(doc, state.Intersections(), added);
        }
        ++handled;
    }
    return handled;
}

// Cuts an arc into equal sweeps. The pieces are peeled off at its start and returned in that
// order, while `arc` itself keeps the last one with the original end point: 270 degrees in three
// gives two copies of 90 and leaves 90. For another kind, or fewer than two pieces, nothing is
// changed and the result is empty.
std::vector<std::unique_ptr<THW_Path>> splitArcInto(THW_Path& arc, int pieces)
{
    std::vector<std::unique_ptr<THW_Path>> out;
    if (!isKind(&arc, THW_ShapeKind::Arc) || pieces < 2)
        return out;
    // The sign of the sweep carries over, so an arc running the other way is cut in its own
    // direction.
    const float b = arc.SweepAngle() / float(pieces);
    const TPointF radius(arc.Width(), arc.Height());
    for (int i = 0; i < pieces - 1; ++i) {
        std::unique_ptr<THW_Path> copy = arc.createCopy();
        const TPointF e = rotatePointByMatrix(arc.StartPt(), b, arc.StoredCenter());
        copy->drawArcPath(arc.StoredCenter(), radius, arc.StartPt(), e, b);
        // The piece ends on the very point at which the remaining arc starts.
        copy->setEndPt(e);
        copy->setSweepAngle(b);
        arc.setStartPt(e);
        arc.setSweepAngle(arc.SweepAngle() - b);
        out.push_back(std::move(copy));
    }
    // The loop changed only the start point and the sweep, so the outline is drawn anew from them.
    arc.drawArcPath(arc.StoredCenter(), radius, arc.StartPt(), arc.EndPt(), arc.SweepAngle());
    return out;
}

// Returns the number of curves made, 0 if the shape is not an arc. The given shape stays in the
// document as the last of them, and the others are added as new shapes.
int convertArcToBeziers(THWState& state, THW_Path* arc)
{
    if (!isKind(arc, THW_ShapeKind::Arc))
        return 0;
    TShapeList& doc = state.PathList();
    const double sweep = std::fabs(double(arc->SweepAngle()));
    // Equal pieces of at most 90 degrees: 270 gives three, 100 gives two.
    const int pieces = sweep > 90.0 ? int(std::ceil(sweep / 90.0 - 1e-6)) : 1;
    // Its old meeting points are dropped before the shape changes, and computed again once it is a
    // curve.
    state.Intersections().removeOf(arc);
    std::vector<std::unique_ptr<THW_Path>> rest = splitArcInto(*arc, pieces);
    arc->convertArcToBezier();
    state.addPathIntersections(doc.shapes(), state.Intersections(), arc);
    for (std::unique_ptr<THW_Path>& piece : rest) {
        // The pieces are copies of the arc, so each needs an ID of its own before it joins the
        // document.
        piece->updateId(state.getNewID());
        piece->convertArcToBezier();
        THW_Path* added = piece.get();
        doc.add(std::move(piece), state.FActiveLayer);
        state.addPathIntersections(doc.shapes(), state.Intersections(), added);
    }
    return pieces;
}

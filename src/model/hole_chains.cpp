/*
 * Keeps the two-way chains of stitching holes in step, finds the holes lying on given paths, and
 * turns the chains into thread stitches. Links are shape IDs stored in the holes, so they are
 * followed through a lookup made for the operation: a TShapeIdIndex, or the local table of
 * forEachStitch. Interactive linking goes through setNextLink and setPrevLink, which release the
 * old partner, while fixStitchingOrder and repairStitchLinks write the links directly. For many
 * holes getHolesOnPaths builds one TPathGrid and asks it about each hole; isHoleOnPaths walks the
 * paths for a single point. Both mark the paths they hit.
 */
#include "model/hole_chains.h"

#include "model/geometry.h"
#include "model/segment_distance.h"
#include "model/hw_path.h"
#include "model/shape_list.h"

#include <QLatin1String>
#include <algorithm>
#include <cmath>
#include <limits>

bool isStitchingHole(const THW_Path* shape)
{
    return shape && shape->kind() == THW_ShapeKind::StitchHole;
}

// The index holds plain pointers to the shapes of this moment: shapes added later are not found,
// and it must not be used once a listed shape is gone. Links may change while it lives, since only
// the shape IDs are keys.
TShapeIdIndex::TShapeIdIndex(const std::vector<THW_Path*>& shapes)
{
    FById.reserve(int(shapes.size()));
    for (THW_Path* s : shapes)
        if (!FById.contains(s->ID()))
            FById.insert(s->ID(), s);
}

THW_Path* TShapeIdIndex::find(int id) const
{
    // A negative ID means no link, so it is refused before the lookup, even if some shape carries
    // one.
    return id < 0 ? nullptr : FById.value(id, nullptr);
}

THW_Path* TShapeIdIndex::hole(int id) const
{
    // isStitchingHole accepts null, so a failed lookup needs no check of its own.
    THW_Path* s = find(id);
    return isStitchingHole(s) ? s : nullptr;
}

std::vector<THW_Path*> getAllHoles(const TShapeList& doc)
{
    std::vector<THW_Path*> out;
    for (THW_Path* s : doc.shapes())
        if (isStitchingHole(s))
            out.push_back(s);
    return out;
}

// ---- holes on paths ------------------------------------------------------------------

namespace {

bool endsCountAsOn(const THW_Path* p)
{
    const THW_ShapeKind t = p->kind();
    return t == THW_ShapeKind::Line || t == THW_ShapeKind::Bezier || t == THW_ShapeKind::Arc;
}

bool onEnd(const THW_Path* p, const TPointF& c)
{
    return endsCountAsOn(p) && (isSamePoint(c, p->StartPt(), 0.0f) || isSamePoint(c, p->EndPt(), 0.0f));
}

bool onSegments(const std::vector<TRectF>& segments, const TPointF& c, double tolerance)
{
    for (const TRectF& s : segments) {
        const TPointF a = s.TopLeft();
        const TPointF b = s.BottomRight();
        // A piece whose ends coincide is skipped, so a point there counts only through another
        // piece or a path end. TPathGrid leaves such pieces out as well, to give the same answers.
        if (a.x == b.x && a.y == b.y)
            continue;
        if (isPointNearSegment(a, b, c, tolerance))
            return true;
    }
    return false;
}

// The paths' flattened outlines, with a grid over their common box that
// lists for each cell the pieces (path, piece) a point in it may lie on, in
// path order (packed in one array). A piece holds the points within the
// tolerance of it; a path with a piece spanning very many cells is tried whole
// for every point. Path ends that count as "on" are listed as piece -1.
class TPathGrid {
public:
    // Flattens every path once, gives each piece a box widened by its reach, sizes a grid over all
    // boxes and then lists the boxes in the cells they overlap. Paths unfit for the grid go to
    // FAlways instead. The order matters: the final set of those paths must be known before the
    // cells are counted.
    TPathGrid(const std::vector<THW_Path*>& paths, double tolerance) : FPaths(paths), FTolerance(tolerance)
    {
        // Each piece's reach; a piece of no length gets -1 and no box.
        std::vector<std::vector<float>> reach(paths.size());
        FSegments.reserve(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            FSegments.push_back(paths[i]->getIntervals(false));
            reach[i].reserve(FSegments[i].size());
            for (const TRectF& s : FSegments[i]) {
                const double dx = double(s.Right) - s.Left, dy = double(s.Bottom) - s.Top;
                const double len = std::sqrt(dx * dx + dy * dy);
                // The extra 0.001 widens the box slightly beyond the tolerance, so that rounding
                // does not leave a point that passes the exact distance test in a cell where the
                // piece is not listed.
                reach[i].push_back(len == 0.0 ? -1.0f : float(tolerance + 0.001));
            }
        }
        FEnds.reserve(paths.size());
        for (const THW_Path* p : paths)
            FEnds.push_back(endsCountAsOn(p) ? 1 : 0);
        std::vector<char> always(paths.size(), 0);
        // Calls f(path, piece, l, t, r, b) for every box of the paths not tried whole.
        auto eachBox = [&](auto&& f) {
            // `always` is read at the start of each path, so a path marked during one pass is left
            // out of the next, but its remaining boxes in the current pass still arrive.
            for (size_t i = 0; i < paths.size(); ++i) {
                if (always[i])
                    continue;
                const std::vector<TRectF>& segs = FSegments[i];
                for (size_t k = 0; k < segs.size(); ++k) {
                    const float r = reach[i][k];
                    if (r < 0.0f)
                        continue;
                    const TRectF& s = segs[k];
                    f(i, int(k), double(std::min(s.Left, s.Right)) - r, double(std::min(s.Top, s.Bottom)) - r,
                      double(std::max(s.Left, s.Right)) + r, double(std::max(s.Top, s.Bottom)) + r);
                }
                if (FEnds[i])
                    for (const TPointF& e : {paths[i]->StartPt(), paths[i]->EndPt()})
                        f(i, -1, double(e.x) - 0.01, double(e.y) - 0.01, double(e.x) + 0.01, double(e.y) + 0.01);
            }
        };
        // Boxes beyond any sensible drawing (or not numbers) make the path one tried whole.
        double L = std::numeric_limits<double>::infinity(), T = L, R = -L, B = -L;
        eachBox([&](size_t i, int, double l, double t, double r, double b) {
            // The negated comparisons also hold when a bound is NaN, where a plain l > r would be
            // false.
            if (!(l <= r) || !(t <= b) || r - l > kHuge || b - t > kHuge) {
                always[i] = 1;
                return;
            }
            L = std::min(L, l);
            T = std::min(T, t);
            R = std::max(R, r);
            B = std::max(B, b);
        });
        auto listAlways = [&] {
            FAlways.clear();
            for (size_t i = 0; i < always.size(); ++i)
                if (always[i])
                    FAlways.push_back(int(i));
        };
        // No usable box was found, so FStart stays empty and test() walks only FAlways.
        if (!(L <= R) || !(T <= B)) {
            listAlways();
            return;
        }
        FLeft = L;
        FTop = T;
        FCell = kCell;
        auto dims = [&] {
            FNx = qint64(std::floor((R - L) / FCell)) + 1;
            FNy = qint64(std::floor((B - T) / FCell)) + 1;
        };
        dims();
        // Doubling the cell side bounds the memory of widely spread drawings. For a box of 50000
        // by 50000, side 10 gives 5001 * 5001 cells, 20 gives 2501 * 2501 and 40 gives 1251 *
        // 1251, all above 1048576; side 80 gives 626 * 626 = 391876 and is kept.
        while (FNx * FNy > kMaxCells) {
            FCell *= 2;
            dims();
        }
        // A piece over very many cells (or one left out above) makes its path one tried whole.
        std::vector<char> whole = always;
        eachBox([&](size_t i, int, double l, double t, double r, double b) {
            // The size tests come first so that cellX and cellY never convert a NaN bound. The
            // cell count is that of the box, not of the line: a diagonal piece covering 65 by 65
            // cells counts 4225 and exceeds 4096, while a level one of the same width covers only
            // a row or two.
            if (!(l <= r) || !(t <= b) || r - l > kHuge || b - t > kHuge ||
                (cellX(r) - cellX(l) + 1) * (cellY(b) - cellY(t) + 1) > kMaxCellsPerBox)
                whole[i] = 1;
        });
        // Both filling passes below must skip the same paths; if they differed, the counts would
        // not match the entries written.
        always = whole;
        listAlways();
        // Two passes: count per cell, then fill the packed array in path order.
        FStart.assign(size_t(FNx * FNy) + 1, 0);
        auto forCells = [&](double l, double t, double r, double b, auto&& f) {
            const qint64 x0 = cellX(l), x1 = cellX(r), y0 = cellY(t), y1 = cellY(b);
            for (qint64 y = y0; y <= y1; ++y)
                for (qint64 x = x0; x <= x1; ++x)
                    f(size_t(y * FNx + x));
        };
        eachBox([&](size_t, int, double l, double t, double r, double b) {
            forCells(l, t, r, b, [&](size_t c) { ++FStart[c + 1]; });
        });
        // Counts were stored one place up, so the running sum turns them into start positions.
        // Counts of 2, 0 and 3 become 0, 2, 2, 5: cell c owns the entries from FStart[c] up to,
        // but not including, FStart[c + 1].
        for (size_t c = 1; c < FStart.size(); ++c)
            FStart[c] += FStart[c - 1];
        FEntries.resize(size_t(FStart.back()));
        // A separate write position for each cell, so that FStart keeps the starts test() reads.
        std::vector<qint64> fill(FStart.begin(), FStart.end() - 1);
        eachBox([&](size_t i, int piece, double l, double t, double r, double b) {
            forCells(l, t, r, b, [&](size_t c) { FEntries[size_t(fill[c]++)] = {int(i), piece}; });
        });
    }

    // Gives the answer of isHoleOnPaths for one point, marks included, but looks only at the paths
    // listed in the point's cell and those tried whole.
    bool test(const TPointF& c)
    {
        const std::pair<int, int>* cell = nullptr;
        size_t nc = 0;
        if (!FStart.empty()) {
            const double fx = std::floor((double(c.x) - FLeft) / FCell);
            const double fy = std::floor((double(c.y) - FTop) / FCell);
            // Outside the grid no listed box can hold the point, so only the paths tried whole
            // remain. The range is checked in double because converting NaN or a value too large
            // for qint64 is undefined.
            if (fx >= 0 && fy >= 0 && fx < double(FNx) && fy < double(FNy)) {
                // Cells are stored row by row: with 4 columns, column 2 of row 1 is cell 1 * 4 + 2
                // = 6.
                const size_t k = size_t(qint64(fy) * FNx + qint64(fx));
                cell = FEntries.data() + FStart[k];
                nc = size_t(FStart[k + 1] - FStart[k]);
            }
        }
        // Both lists ascend by path: walk them merged, in path order.
        size_t a = 0, b = 0;
        bool found = false;
        while (a < nc || b < FAlways.size()) {
            // A path is in one list or the other, so the two numbers never tie. Path order must be
            // kept because a hit on an end stops the search: paths before it keep their marks,
            // those after it get none.
            const bool takeCell = b >= FAlways.size() || (a < nc && cell[a].first < FAlways[b]);
            const int i = takeCell ? cell[a].first : FAlways[b];
            THW_Path* p = FPaths[size_t(i)];
            // Ends are tried before the pieces, whichever entry brought the path here.
            if (FEnds[size_t(i)] && (isSamePoint(c, p->StartPt(), 0.0f) || isSamePoint(c, p->EndPt(), 0.0f))) {
                p->setTemp_HasStichingHole(true);
                return true;
            }
            bool on = false;
            if (takeCell) {
                const std::vector<TRectF>& segs = FSegments[size_t(i)];
                // The loop runs on after a hit to step over the path's other entries; otherwise
                // the same path would come up again. Piece -1 needs no distance test, as the ends
                // were tried above.
                for (; a < nc && cell[a].first == i; ++a)
                    if (!on && cell[a].second >= 0) {
                        const TRectF& s = segs[size_t(cell[a].second)];
                        on = isPointNearSegment(s.TopLeft(), s.BottomRight(), c, FTolerance);
                    }
            } else {
                on = onSegments(FSegments[size_t(i)], c, FTolerance);
                ++b;
            }
            if (on) {
                p->setTemp_HasStichingHole(true);
                found = true;
            }
        }
        return found;
    }

private:
    static constexpr double kCell = 10.0;
    // At 8 bytes for each start position, this limits FStart to about 8 MiB.
    static constexpr qint64 kMaxCells = qint64(1) << 20;
    static constexpr double kHuge = 1.0e5;
    static constexpr qint64 kMaxCellsPerBox = 4096;

    // std::clamp needs its upper bound not below the lower one, which holds because the dimensions
    // are at least 1 once computed.
    qint64 cellX(double x) const { return std::clamp(qint64(std::floor((x - FLeft) / FCell)), qint64(0), FNx - 1); }
    qint64 cellY(double y) const { return std::clamp(qint64(std::floor((y - FTop) / FCell)), qint64(0), FNy - 1); }

    // Only a reference is kept: the caller's list must outlive the grid and stay unchanged, as
    // FSegments, FEnds and the entries use its positions.
    const std::vector<THW_Path*>& FPaths;
    double FTolerance;
    std::vector<std::vector<TRectF>> FSegments;
    // Positions of the paths tried whole, ascending, as the merge in test() requires.
    std::vector<int> FAlways;
    std::vector<char> FEnds;  // the path's ends count as on it
    double FLeft = 0, FTop = 0, FCell = kCell;
    qint64 FNx = 0, FNy = 0;
    std::vector<qint64> FStart;
    std::vector<std::pair<int, int>> FEntries;
};

}  // namespace

bool isHoleOnPaths(const std::vector<THW_Path*>& paths, const TPointF& c, double tolerance)
{
    bool found = false;
    for (THW_Path* p : paths) {
        // Marks are only set here, never cleared, so marks from an earlier search stay unless the
        // caller clears them.
        if (onEnd(p, c)) {
            p->setTemp_HasStichingHole(true);
            return true;
        }
        if (onSegments(p->getIntervals(false), c, tolerance)) {
            p->setTemp_HasStichingHole(true);
            found = true;
        }
    }
    return found;
}

std::vector<THW_Path*> getHolesOnPaths(const TShapeList& doc, const std::vector<THW_Path*>& paths)
{
    std::vector<THW_Path*> out;
    if (paths.empty())
        return out;
    TPathGrid grid(paths, kHoleOnPathTolerance);
    for (THW_Path* h : doc.shapes()) {
        if (!isStitchingHole(h) || !doc.layerVisible(h->LayerID()))
            continue;
        if (grid.test(h->StoredCenter()))
            out.push_back(h);
    }
    return out;
}

// ---- links ---------------------------------------------------------------------------------

void setNextLink(const TShapeIdIndex& index, THW_Path& hole, int nextId)
{
    const int old = hole.NextStitchID();
    // Without this return, setting the same link again would clear the partner's valid back link
    // and leave the link one-sided.
    if (old == nextId)
        return;
    // The old partner is cleared only if it still names this hole; it may belong to another
    // neighbour by now. The new partner's back link is not written here, so callers set the other
    // side with setPrevLink.
    if (THW_Path* partner = index.find(old); partner && partner != &hole && partner->PrevStitchID() == hole.ID())
        partner->setPrevStitchID(-1);
    hole.setNextStitchID(nextId);
}

void setPrevLink(const TShapeIdIndex& index, THW_Path& hole, int prevId)
{
    const int old = hole.PrevStitchID();
    if (old == prevId)
        return;
    if (THW_Path* partner = index.find(old); partner && partner != &hole && partner->NextStitchID() == hole.ID())
        partner->setNextStitchID(-1);
    hole.setPrevStitchID(prevId);
}

void linkNextHole(const TShapeIdIndex& index, THW_Path& last, THW_Path& h)
{
    if (&last == &h)
        return;
    // With X-A-B and A as `last`, clicking C gives X-A-C and leaves B as the start of its own
    // chain. If A has B after it but nothing before it, the other branch gives C-A-B.
    if (last.NextStitchID() < 0 || last.PrevStitchID() >= 0) {
        // After `last` (in place of its old next hole, if any).
        setPrevLink(index, h, last.ID());
        setNextLink(index, last, h.ID());
        // Prevents a ring of two. If C was before A and is now put after it, C still names A as
        // next; clearing that also clears A's previous link, leaving A-C. The check after it
        // catches a previous link that only `last` held.
        if (h.NextStitchID() == last.ID())
            setNextLink(index, h, -1);
        if (last.PrevStitchID() == h.ID())
            setPrevLink(index, last, -1);
    } else {
        // Before `last`, which has a next hole but no previous one.
        setNextLink(index, h, last.ID());
        setPrevLink(index, last, h.ID());
        // The mirrored case: with A-B and A as `last`, clicking B turns the pair round to B-A
        // instead of closing a ring.
        if (h.PrevStitchID() == last.ID())
            setPrevLink(index, h, -1);
        if (last.NextStitchID() == h.ID())
            setNextLink(index, last, -1);
    }
}

bool endStitchesAt(const TShapeIdIndex& index, const std::vector<THW_Path*>& holes)
{
    // Through setNextLink the following hole loses its back link too, and so starts a chain of its
    // own.
    for (THW_Path* h : holes)
        setNextLink(index, *h, -1);
    return !holes.empty();
}

// The list is taken by value because it is used up as holes are chained. Each hole may be listed
// only once: a second entry would be at distance 0 from the first and be linked to itself.
bool fixStitchingOrder(const TShapeList& doc, std::vector<THW_Path*> holes, const TPointF& from)
{
    if (holes.empty())
        return false;
    const TShapeIdIndex index(doc.shapes());
    QSet<const THW_Path*> reordered;
    for (const THW_Path* h : holes)
        reordered.insert(h);

    auto nearestTo = [&holes](const TPointF& p) {
        size_t best = 0;
        double bestD = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < holes.size(); ++i) {
            const double d = calcDistance(p, holes[i]->StartPt());
            // The strict comparison keeps the earlier hole on equal distances, and erasing from
            // the list preserves that order. With `from` at 0 and holes at 10, 3 and 7 on one
            // line, the chain becomes 3, 7, 10.
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        return best;
    };

    size_t i = nearestTo(from);
    THW_Path* cur = holes[i];
    holes.erase(holes.begin() + std::ptrdiff_t(i));
    cur->setPrevStitchID(-1);
    while (!holes.empty()) {
        i = nearestTo(cur->StartPt());
        THW_Path* q = holes[i];
        holes.erase(holes.begin() + std::ptrdiff_t(i));
        // Written without setNextLink, since most old partners are rewritten in this loop too;
        // links from holes outside the list are settled by the pass below.
        cur->setNextStitchID(q->ID());
        q->setPrevStitchID(cur->ID());
        // Makes this hole the end for now; the next round, if there is one, overwrites it.
        q->setNextStitchID(-1);
        cur = q;
    }

    // Holes left outside that still name a reordered hole which does not name
    // them back would make a chain of their own after a reload.
    for (THW_Path* s : doc.shapes()) {
        if (!isStitchingHole(s) || reordered.contains(s))
            continue;
        // For example, X outside the list named A as next, but A now follows B: X loses its link.
        // If A still names X, both sides stay.
        if (THW_Path* n = index.find(s->NextStitchID()); n && reordered.contains(n) && n->PrevStitchID() != s->ID())
            s->setNextStitchID(-1);
        if (THW_Path* p = index.find(s->PrevStitchID()); p && reordered.contains(p) && p->NextStitchID() != s->ID())
            s->setPrevStitchID(-1);
    }
    return true;
}

void repairStitchLinks(TShapeList& doc)
{
    const TShapeIdIndex index(doc.shapes());
    for (THW_Path* h : doc.shapes()) {
        if (!isStitchingHole(h) || h->PrevStitchID() < 0)
            continue;
        // hole() rather than find(), so a link naming another kind of shape is cleared like one
        // naming nothing. A hole naming itself is cleared as well.
        THW_Path* p = index.hole(h->PrevStitchID());
        if (!p || p == h)
            h->setPrevStitchID(-1);
        else if (p->NextStitchID() != h->ID())
            p->setNextStitchID(h->ID());
    }
}

void clearLinksTo(const TShapeList& doc, const QSet<int>& ids)
{
    if (ids.isEmpty())
        return;
    for (THW_Path* s : doc.shapes()) {
        if (!isStitchingHole(s))
            continue;
        // Only numbers are compared, so the shapes with these IDs may already be gone from the
        // document.
        if (ids.contains(s->NextStitchID()))
            s->setNextStitchID(-1);
        if (ids.contains(s->PrevStitchID()))
            s->setPrevStitchID(-1);
    }
}

bool stitchLinksConsistent(const TShapeList& doc)
{
    const TShapeIdIndex index(doc.shapes());
    for (const THW_Path* h : doc.shapes()) {
        if (!isStitchingHole(h))
            continue;
        if (h->NextStitchID() >= 0) {
            // A link to a shape that is not a hole fails here. A closed ring passes, as all its
            // holes name each other back.
            const THW_Path* n = index.hole(h->NextStitchID());
            if (!n || n->PrevStitchID() != h->ID())
                return false;
        }
        if (h->PrevStitchID() >= 0) {
            const THW_Path* p = index.hole(h->PrevStitchID());
            if (!p || p->NextStitchID() != h->ID())
                return false;
        }
    }
    return true;
}

// ---- stitches of one paint -------------------------------------------------------------

namespace {

// The thread between two holes runs between the pair of their thread points
// that lie nearest each other (out to in first, on equal distances).
void stitchEnds(const THW_Path& c, const THW_Path& n, TPointF& from, TPointF& to)
{
    const TPointF cIn = c.StitchIn(), cOut = c.StitchOut(), nIn = n.StitchIn(), nOut = n.StitchOut();
    // The order of these four is the order of preference, and the switch below relies on it.
    // Distances 5, 3, 3, 8 pick index 1, from the in point of `c` to the out point of `n`, because
    // an equal later value does not replace it.
    const double d[4] = {calcDistance(cOut, nIn), calcDistance(cIn, nOut), calcDistance(cIn, nIn),
                         calcDistance(cOut, nOut)};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (d[i] < d[best])
            best = i;
    switch (best) {
    case 0: from = cOut; to = nIn; break;
    case 1: from = cIn; to = nOut; break;
    case 2: from = cIn; to = nIn; break;
    default: from = cOut; to = nOut; break;
    }
}

}  // namespace

std::vector<TStitchLine> collectStitches(const TShapeList& doc, const TStitchPaintSettings& settings)
{
    std::vector<TStitchLine> out;
    forEachStitch(doc, settings, [&out](const TStitchLine& s) { out.push_back(s); });
    return out;
}

// Collects the shown, linked holes in document order, then for each one still pending walks back
// to its chain's start and forward again, handing out stitches. `visit` must not add or remove
// shapes, because the walk holds positions in the document's list.
void forEachStitch(const TShapeList& doc, const TStitchPaintSettings& settings,
                   const std::function<void(const TStitchLine&)>& visit)
{
    const std::vector<THW_Path*>& shapes = doc.shapes();
    const int n = int(shapes.size());
    // Shape IDs to document positions: a flat table while the IDs are dense
    // (they come from one counter), else a hash. The first shape of an ID wins.
    int maxId = -1;
    for (const THW_Path* s : shapes)
        maxId = std::max(maxId, s->ID());
    // Limits the table to about four entries per shape: with 100 shapes it is used up to ID 1424,
    // and a larger ID switches to the hash.
    const bool dense = maxId >= 0 && maxId <= 4 * n + 1024;
    std::vector<int> byId(dense ? size_t(maxId) + 1 : 0, -1);
    QHash<int, int> byIdHash;
    for (int i = 0; i < n; ++i) {
        const int id = shapes[size_t(i)]->ID();
        if (dense) {
            if (id >= 0 && byId[size_t(id)] < 0)
                byId[size_t(id)] = i;
        } else if (!byIdHash.contains(id)) {
            byIdHash.insert(id, i);
        }
    }
    // The position of the hole a link names, -1 for none (or not a hole).
    auto holeAt = [&](int id) {
        int i = -1;
        if (id >= 0) {
            if (dense)
                i = id <= maxId ? byId[size_t(id)] : -1;
            else
                i = byIdHash.value(id, -1);
        }
        return (i >= 0 && isStitchingHole(shapes[size_t(i)])) ? i : -1;
    };

    std::vector<char> pending(size_t(n), 0);
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
        const THW_Path* h = shapes[size_t(i)];
        if (!isStitchingHole(h) || !(settings.ShowAll || h->AlwaysShowStitchSimulator()))
            continue;
        if (h->PrevStitchID() < 0 && h->NextStitchID() < 0)
            continue;
        pending[size_t(i)] = 1;
        order.push_back(i);
    }
    QHash<int, bool> layerVisible;
    auto visible = [&](int layer) {
        auto it = layerVisible.constFind(layer);
        if (it != layerVisible.constEnd())
            return it.value();
        const bool v = doc.layerVisible(layer);
        layerVisible.insert(layer, v);
        return v;
    };

    // A hole met twice in one walk (a chain running into a ring) ends it:
    // `seen` holds the walk's stamp.
    std::vector<int> seen(size_t(n), 0);
    // Raising the stamp before each walk makes all older marks stale, so `seen` need not be
    // cleared for every chain.
    int stamp = 0;
    for (int a : order) {
        if (!pending[size_t(a)])
            continue;
        // Back to the chain's first hole, among the pending holes.
        ++stamp;
        int first = a;
        seen[size_t(a)] = stamp;
        for (;;) {
            const int p = holeAt(shapes[size_t(first)]->PrevStitchID());
            // In a ring A-B-C-A entered at A, this goes back over C to B and stops on meeting A
            // again, so the walk starts at B.
            if (p < 0 || !pending[size_t(p)] || seen[size_t(p)] == stamp)
                break;
            seen[size_t(p)] = stamp;
            first = p;
        }

        // A first hole with only a previous link, such as one whose previous hole is not shown, is
        // walked along the previous links, so its stitch is still drawn.
        const bool forward = shapes[size_t(first)]->NextStitchID() >= 0;
        int k = 0;
        ++stamp;
        int c = first;
        while (c >= 0) {
            const THW_Path* ch = shapes[size_t(c)];
            const int nx = holeAt(forward ? ch->NextStitchID() : ch->PrevStitchID());
            // Counts the holes passed, drawn or not, so hiding a layer does not shift odd and
            // even. In A-B-C-D, A-B and C-D are odd and B-C is even.
            ++k;
            const bool odd = (k % 2) == 1;
            // Only the hole the stitch leaves must be shown and on a visible layer; the one it
            // reaches need not be. That hole also gives the thread colour.
            if (nx >= 0 && (odd ? settings.ShowOdd : settings.ShowEven) && visible(ch->LayerID())) {
                TStitchLine s;
                stitchEnds(*ch, *shapes[size_t(nx)], s.From, s.To);
                s.Color = ch->ThreadColor();
                s.Arrow = settings.Arrows;
                visit(s);
            }
            pending[size_t(c)] = 0;
            if (seen[size_t(c)] == stamp)
                break;
            seen[size_t(c)] = stamp;
            // A ring's closing stitch has already been handed out when its first hole, no longer
            // pending, ends the walk here. As each step uses up a pending hole, the walk cannot
            // run on forever.
            c = (nx >= 0 && pending[size_t(nx)]) ? nx : -1;
        }
    }
}

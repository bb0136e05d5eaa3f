/*
 * Picks out stitching holes, tells which of them lie on given paths, and keeps the chains the
 * thread runs through. A chain exists only as next and previous ids stored in the holes: a
 * negative id means no link, and a sound link is named from both ends. The link functions turn ids
 * into shapes through a TShapeIdIndex built from the current shape list. getHolesOnPaths sorts the
 * paths into a grid before it tests the holes, while isHoleOnPaths tries one point against each
 * path directly. collectStitches follows the chains and returns the lines to paint without
 * changing a link.
 */
#include "stitching/hole_chains.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/shape_list.h"

#include <QLatin1String>
#include <algorithm>
#include <cmath>
#include <limits>

bool isStitchingHole(const THW_Path* shape)
{
    return shape && shape->ShapeType() == QLatin1String("S_HOLE");
}

// A snapshot of the list: shapes added later are not found, and removed ones would still be
// returned, so build a new index after the list changes. When two shapes share an id, the first in
// list order keeps it.
TShapeIdIndex::TShapeIdIndex(const std::vector<THW_Path*>& shapes)
{
    FById.reserve(int(shapes.size()));
    for (THW_Path* s : shapes)
        if (!FById.contains(s->ID()))
            FById.insert(s->ID(), s);
}

THW_Path* TShapeIdIndex::find(int id) const
{
    // Negative ids mean "no link", so they give null without a lookup and callers can pass a link
    // id unchecked.
    return id < 0 ? nullptr : FById.value(id, nullptr);
}

THW_Path* TShapeIdIndex::hole(int id) const
{
    // Stricter than find: an id that now belongs to some other kind of shape counts as no hole.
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
    const QString& t = p->ShapeType();
    return t == QLatin1String("LINE") || t == QLatin1String("BEZIER") || t == QLatin1String("ARC");
}

// An exact hit on an end (zero tolerance) counts only for the open shape types named above.
bool onEnd(const THW_Path* p, const TPointF& c)
{
    return endsCountAsOn(p) && (isSamePoint(c, p->StartPt(), 0.0f) || isSamePoint(c, p->EndPt(), 0.0f));
}

bool onSegments(const std::vector<TRectF>& segments, const TPointF& c, float tolerance)
{
    for (const TRectF& s : segments) {
        // Each rectangle is a carrier for one straight piece: its top left is the start and its
        // bottom right the end, so right may be smaller than left.
        const TPointF a = s.TopLeft();
        const TPointF b = s.BottomRight();
        // A piece without length has no direction to measure along, so it is passed over.
        if (a.x == b.x && a.y == b.y)
            continue;
        if (isPointOnSegment(a, b, c, tolerance))
            return true;
    }
    return false;
}

// The paths' flattened outlines, with a grid of 10 mm cells that lists for
// each cell the paths a point in it may lie on (ascending). A piece allows a
// point at most tolerance / length away, so very short pieces reach far: a
// path with such a piece, or with a piece spanning very many cells, is tried
// for every point.
class TPathGrid {
public:
    // Keeps a reference to `paths`, so that vector must outlive the grid. The outlines are
    // flattened once here instead of once for each hole tested.
    TPathGrid(const std::vector<THW_Path*>& paths, float tolerance) : FPaths(paths), FTolerance(tolerance)
    {
        FSegments.reserve(paths.size());
        for (int i = 0; i < int(paths.size()); ++i) {
            FSegments.push_back(paths[size_t(i)]->getIntervals(false));
            bool always = false;
            for (const TRectF& s : FSegments.back()) {
                const double len = std::hypot(double(s.Right) - s.Left, double(s.Bottom) - s.Top);
                if (len == 0.0)
                    continue;
                // With tolerance 0.01, a piece 2 mm long reaches 0.005 + 0.001 = 0.006 mm. One of
                // 0.00001 mm reaches about 1000 mm, some 200 cells each way, which is over the
                // limit and puts its path in FAlways.
                const double reach = double(tolerance) / len + 0.001;
                if (!addBox(i, std::min<double>(s.Left, s.Right) - reach, std::min<double>(s.Top, s.Bottom) - reach,
                            std::max<double>(s.Left, s.Right) + reach, std::max<double>(s.Top, s.Bottom) + reach)) {
                    // Cells already filled for this path stay filled, so a path can stand in both
                    // a cell and FAlways; test() copes with that.
                    always = true;
                    break;
                }
            }
            const THW_Path* p = paths[size_t(i)];
            if (!always && endsCountAsOn(p)) {
                // The ends are matched apart from the pieces, so they need boxes of their own. The
                // margin covers a neighbouring cell too: an end at x = 19.995 is listed in columns
                // 1 and 2.
                for (const TPointF& e : {p->StartPt(), p->EndPt()})
                    always = always || !addBox(i, double(e.x) - 0.01, double(e.y) - 0.01, double(e.x) + 0.01,
                                               double(e.y) + 0.01);
            }
            if (always)
                FAlways.push_back(i);
        }
    }

    // Gives the same answer and marks the same paths as isHoleOnPaths. That is why path order
    // matters: an end hit returns at once and leaves later paths unmarked, whereas a hit on a
    // piece goes on so that each path under the hole gets its mark.
    bool test(const TPointF& c)
    {
        const std::vector<int>* cell = nullptr;
        const qint64 k = key(cellOf(c.x), cellOf(c.y));
        auto it = FCells.constFind(k);
        if (it != FCells.constEnd())
            cell = &it.value();
        // Both lists ascend: walk them merged, in path order.
        size_t a = 0, b = 0;
        const size_t na = cell ? cell->size() : 0, nb = FAlways.size();
        bool found = false;
        while (a < na || b < nb) {
            int i;
            if (b >= nb || (a < na && (*cell)[a] < FAlways[b]))
                i = (*cell)[a++];
            else if (a >= na || FAlways[b] < (*cell)[a])
                i = FAlways[b++];
            else {
                // The path is in both lists: step past it in both, so it is tested once.
                i = FAlways[b++];
                ++a;
            }
            THW_Path* p = FPaths[size_t(i)];
            if (onEnd(p, c)) {
                p->setTemp_HasStichingHole(true);
                return true;
            }
            if (onSegments(FSegments[size_t(i)], c, FTolerance)) {
                p->setTemp_HasStichingHole(true);
                found = true;
            }
        }
        return found;
    }

private:
    static constexpr double kCell = 10.0;
    static constexpr qint64 kMaxCellsPerBox = 4096;

    static qint64 cellOf(double v)
    {
        // Rounds down, not towards zero, so -0.5 falls in cell -1 and not in cell 0 with 0.5. The
        // clamp keeps the conversion to an integer defined for huge coordinates.
        const double c = std::floor(v / kCell);
        return qint64(std::clamp(c, -1.0e9, 1.0e9));
    }
    // The column fills the upper 32 bits and the row the lower 32. Clamped cell numbers fit in 32
    // bits, so two different cells cannot share a key; the mask stops a negative row from spilling
    // into the column.
    static qint64 key(qint64 cx, qint64 cy) { return (cx << 32) ^ (cy & 0xFFFFFFFFll); }

    // False when the box spans too many cells (or is not a number).
    bool addBox(int i, double l, double t, double r, double b)
    {
        // Written as negated comparisons because any comparison with NaN is false, so a NaN box is
        // turned down here as well.
        if (!(l <= r) || !(t <= b))
            return false;
        const qint64 x0 = cellOf(l), x1 = cellOf(r), y0 = cellOf(t), y1 = cellOf(b);
        // Clamped cell numbers keep this product within 64 bits. The limit equals a square of 64
        // by 64 cells, or 640 mm a side.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerBox)
            return false;
        for (qint64 x = x0; x <= x1; ++x)
            for (qint64 y = y0; y <= y1; ++y) {
                std::vector<int>& list = FCells[key(x, y)];
                // Paths are added in ascending order, so a repeat of the same path can only be the
                // last entry. This keeps each list sorted and free of duplicates, as the merge in
                // test() requires.
                if (list.empty() || list.back() != i)
                    list.push_back(i);
            }
        return true;
    }

    const std::vector<THW_Path*>& FPaths;
    float FTolerance;
    std::vector<std::vector<TRectF>> FSegments;
    QHash<qint64, std::vector<int>> FCells;
    std::vector<int> FAlways;
};

}  // namespace

// Besides answering, it marks the paths it finds. An end hit stops the search; a hit on a piece
// does not.
bool isHoleOnPaths(const std::vector<THW_Path*>& paths, const TPointF& c, float tolerance)
{
    bool found = false;
    for (THW_Path* p : paths) {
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
    TPathGrid grid(paths, 0.01f);
    for (THW_Path* h : doc.shapes()) {
        // Holes on hidden layers are left out, so callers neither count nor delete what the user
        // cannot see.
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
    if (old == nextId)
        return;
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

// Joins the two holes at both ends and cuts whatever links were in the way. With 5 linked to 7,
// linking 9 after 5 gives 5 to 9, and 7 becomes the start of its own chain.
void linkNextHole(const TShapeIdIndex& index, THW_Path& last, THW_Path& h)
{
    if (&last == &h)
        return;
    if (last.NextStitchID() < 0 || last.PrevStitchID() >= 0) {
        // After `last` (in place of its old next hole, if any).
        setPrevLink(index, h, last.ID());
        setNextLink(index, last, h.ID());
        // If `h` used to lead to `last`, the two would now form a ring of two. Dropping the old
        // direction leaves a plain turn-round: 9 to 5 becomes 5 to 9.
        if (h.NextStitchID() == last.ID())
            setNextLink(index, h, -1);
        if (last.PrevStitchID() == h.ID())
            setPrevLink(index, last, -1);
    } else {
        // Before `last`, which has a next hole but no previous one.
        setNextLink(index, h, last.ID());
        setPrevLink(index, last, h.ID());
        if (h.PrevStitchID() == last.ID())
            setPrevLink(index, h, -1);
        if (last.NextStitchID() == h.ID())
            setNextLink(index, last, -1);
    }
}

// Cuts the chain after each given hole; the links leading into them stay unless the hole before is
// cut too. Returns true for any non-empty list, even if no link was there to cut.
bool endStitchesAt(const TShapeIdIndex& index, const std::vector<THW_Path*>& holes)
{
    for (THW_Path* h : holes)
        setNextLink(index, *h, -1);
    return !holes.empty();
}

// Orders the holes by nearest neighbour: start with the one closest to `from`, then keep going to
// the closest hole not yet used. `holes` is a copy because it is used up on the way.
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
            // The strict comparison lets the earlier hole in the list win a tie.
            const double d = calcDistance(p, holes[i]->StartPt());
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
        cur->setNextStitchID(q->ID());
        q->setPrevStitchID(cur->ID());
        // Drops the old next link now; the following round sets it again if another hole comes
        // after, so the last hole ends the chain.
        q->setNextStitchID(-1);
        cur = q;
    }

    // Holes left outside that still name a reordered hole which does not name
    // them back would make a chain of their own after a reload.
    for (THW_Path* s : doc.shapes()) {
        if (!isStitchingHole(s) || reordered.contains(s))
            continue;
        if (THW_Path* n = index.find(s->NextStitchID()); n && reordered.contains(n) && n->PrevStitchID() != s->ID())
            s->setNextStitchID(-1);
        if (THW_Path* p = index.find(s->PrevStitchID()); p && reordered.contains(p) && p->NextStitchID() != s->ID())
            s->setPrevStitchID(-1);
    }
    return true;
}

// Trusts the previous links and bends the next links to match. If 7 names 4 as previous but 4
// names nothing, 4 gets 7 as its next hole. A previous link to itself, to a missing id or to a
// shape that is no hole is cleared.
void repairStitchLinks(TShapeList& doc)
{
    const TShapeIdIndex index(doc.shapes());
    for (THW_Path* h : doc.shapes()) {
        if (!isStitchingHole(h) || h->PrevStitchID() < 0)
            continue;
        THW_Path* p = index.hole(h->PrevStitchID());
        if (!p || p == h)
            h->setPrevStitchID(-1);
        else if (p->NextStitchID() != h->ID())
            p->setNextStitchID(h->ID());
    }
}

// Works on ids alone, so it can run after the shapes themselves have left the document.
void clearLinksTo(const TShapeList& doc, const QSet<int>& ids)
{
    if (ids.isEmpty())
        return;
    for (THW_Path* s : doc.shapes()) {
        if (!isStitchingHole(s))
            continue;
        if (ids.contains(s->NextStitchID()))
            s->setNextStitchID(-1);
        if (ids.contains(s->PrevStitchID()))
            s->setPrevStitchID(-1);
    }
}

// Checks without repairing: each link that is set must lead to a hole that names this one back.
// Holes without links pass.
bool stitchLinksConsistent(const TShapeList& doc)
{
    const TShapeIdIndex index(doc.shapes());
    for (const THW_Path* h : doc.shapes()) {
        if (!isStitchingHole(h))
            continue;
        if (h->NextStitchID() >= 0) {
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
    const double d[4] = {calcDistance(cOut, nIn), calcDistance(cIn, nOut), calcDistance(cIn, nIn),
                         calcDistance(cOut, nOut)};
    // The positions in `d` match the cases below, and only a strictly smaller distance replaces
    // the choice. Distances 3, 2, 2, 4 pick 1, from in to out.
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

// `order` keeps document order for the starting points; `pending` holds the shown holes not walked
// yet, so each chain is painted once however many of its holes are shown.
std::vector<TStitchLine> collectStitches(const TShapeList& doc, const TStitchPaintSettings& settings)
{
    std::vector<TStitchLine> out;
    const TShapeIdIndex index(doc.shapes());
    std::vector<THW_Path*> order;
    QSet<const THW_Path*> pending;
    for (THW_Path* h : doc.shapes()) {
        if (!isStitchingHole(h) || !(settings.ShowAll || h->AlwaysShowStitchSimulator()))
            continue;
        if (h->PrevStitchID() < 0 && h->NextStitchID() < 0)
            continue;
        order.push_back(h);
        pending.insert(h);
    }
    // Remembers the answer for each layer, since many holes share a few layers.
    QHash<int, bool> layerVisible;
    auto visible = [&](int layer) {
        auto it = layerVisible.constFind(layer);
        if (it != layerVisible.constEnd())
            return it.value();
        const bool v = doc.layerVisible(layer);
        layerVisible.insert(layer, v);
        return v;
    };

    QSet<const THW_Path*> seen;
    for (THW_Path* a : order) {
        if (!pending.contains(a))
            continue;
        // Back to the chain's first hole, among the pending holes; a hole met
        // twice (a chain that runs into a ring) stops the walk there.
        THW_Path* first = a;
        seen.clear();
        seen.insert(a);
        for (;;) {
            THW_Path* p = index.hole(first->PrevStitchID());
            if (!p || !pending.contains(p) || seen.contains(p))
                break;
            seen.insert(p);
            first = p;
        }

        // A first hole without a next link is followed along its previous links instead. So a hole
        // at a chain's end, shown alone, still gets its thread to the hole before it.
        const bool forward = first->NextStitchID() >= 0;
        int k = 0;
        seen.clear();
        THW_Path* c = first;
        while (c) {
            THW_Path* n = index.hole(forward ? c->NextStitchID() : c->PrevStitchID());
            // Counted even when the stitch is not painted, so hidden layers do not swap odd and
            // even for the rest of the chain.
            ++k;
            const bool odd = (k % 2) == 1;
            // Visibility is decided by the hole the stitch leaves, as is its colour. The other
            // hole need not be among the shown ones.
            if (n && visible(c->LayerID()) && (odd ? settings.ShowOdd : settings.ShowEven)) {
                TStitchLine s;
                stitchEnds(*c, *n, s.From, s.To);
                s.Color = c->ThreadColor();
                s.Arrow = settings.Arrows;
                out.push_back(s);
            }
            pending.remove(c);
            if (seen.contains(c))
                break;
            seen.insert(c);
            // Ends at a hole that is not shown or already walked. In a ring 1, 2, 3 entered at 1,
            // the walk back stops at 2; the stitches are 2 to 3, 3 to 1 and 1 to 2, and then 2 is
            // no longer pending.
            c = (n && pending.contains(n)) ? n : nullptr;
        }
    }
    return out;
}

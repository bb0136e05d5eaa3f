/*
 * Finds places for partner holes on other paths, and lays a chain of paths out as one straight
 * line with its holes. projectHolesAcross works in three passes: it computes a place for each
 * source hole, settles conflicts between places, and creates the holes that remain. Unrolling is
 * split over several calls: nearestPathByEnds picks a path and its direction, unrollPaths measures
 * the holes along the chain, unrollScale gives the factor and addUnrolledLine draws the result.
 * Both jobs create holes through newHole and hand them to the document on the active layer.
 */
#include "stitching/box_stitch.h"

#include "model/geometry.h"
#include "model/segment_distance.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/hole_chains.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

double dist(const TPointF& a, const TPointF& b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// Degrees from -180 to 180: (0, 1) gives 90, and a zero vector gives 0.
float angleOf(const TPointF& d)
{
    return float(std::atan2(double(d.y), double(d.x)) * 180.0 / M_PI);
}

// Where the segments a1-a2 and b1-b2 cross (ends included); false for
// parallel segments or when the crossing lies beyond either.
bool segmentsCross(const TPointF& a1, const TPointF& a2, const TPointF& b1, const TPointF& b2, TPointF& out)
{
    const double dx1 = double(a2.x) - a1.x, dy1 = double(a2.y) - a1.y;
    const double dx2 = double(b2.x) - b1.x, dy2 = double(b2.y) - b1.y;
    // The cross product of the two directions; it is 0 for parallel segments and also for a
    // segment of no length.
    const double den = dx1 * dy2 - dy1 * dx2;
    if (den == 0.0)
        return false;
    const double ex = double(b1.x) - a1.x, ey = double(b1.y) - a1.y;
    // t and u are the fractions along a and b at which the lines meet. For (0,0)-(10,0) and
    // (4,-5)-(4,5), den is 100, t = 40 / 100 = 0.4 and u = 50 / 100 = 0.5, so the crossing is (4,
    // 0).
    const double t = (ex * dy2 - ey * dx2) / den;
    const double u = (ex * dy1 - ey * dx1) / den;
    // Lets a crossing at an end count although rounding puts t or u just outside 0 to 1.
    constexpr double eps = 1e-9;
    if (t < -eps || t > 1 + eps || u < -eps || u > 1 + eps)
        return false;
    out = TPointF(a1.x + t * dx1, a1.y + t * dy1);
    return true;
}

// The crossing of the segment (a, b) with the targets' flattened outlines
// nearest `c`. False when there is none.
bool nearestCrossing(const std::vector<THW_Path*>& targets, const TPointF& a, const TPointF& b, const TPointF& c,
                     TPointF& out)
{
    bool found = false;
    double best = std::numeric_limits<double>::infinity();
    for (const THW_Path* t : targets)
        for (const TRectF& s : t->getIntervals(false)) {
            TPointF x;
            if (!segmentsCross(a, b, s.TopLeft(), s.BottomRight(), x))
                continue;
            const double d = dist(x, c);
            if (d < best) {
                best = d;
                out = x;
                found = true;
            }
        }
    return found;
}

std::unique_ptr<THW_Path> newHole(const TBoxStitchEnv& env, const TPointF& at, float rotation, int id)
{
    const THWState& st = *env.State;
    auto h = std::make_unique<THW_Path>(36, env.HoleColor, st.FCurrentThickness, st.FCurrentDash, id);
    h->createStichPath(at, env.Inverted, env.Iron, rotation, 0.0f);
    h->setKind(THW_ShapeKind::StitchHole);
    h->setPrevStitchID(-1);
    h->setNextStitchID(-1);
    return h;
}

}  // namespace

bool nearestPathEnd(const std::vector<THW_Path*>& paths, const TPointF& p, TPointF& out)
{
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    for (const THW_Path* path : paths) {
        const double ds = dist(path->StartPt(), p);
        const double de = dist(path->EndPt(), p);
        const TPointF here = de <= ds ? path->EndPt() : path->StartPt();
        const double d = std::min(ds, de);
        if (d < best) {
            best = d;
            out = here;
            found = true;
        }
    }
    return found;
}

std::vector<THW_Path*> projectHolesAcross(const TBoxStitchEnv& env, const std::vector<THW_Path*>& selected,
                                          int* unpaired)
{
    std::vector<THW_Path*> made;
    if (unpaired)
        *unpaired = 0;
    if (!env.State || !env.Iron)
        return made;
    THWState& st = *env.State;
    TShapeList& doc = st.PathList();
    // Marks from an earlier run are cleared before getHolesOnPaths, and the split below reads them
    // after that call; the three steps have to stay in this order.
    for (THW_Path* p : selected)
        p->setTemp_HasStichingHole(false);
    const std::vector<THW_Path*> holes = getHolesOnPaths(doc, selected);
    std::vector<THW_Path*> sources, targets;
    for (THW_Path* p : selected)
        (p->Temp_HasStichingHole() ? sources : targets).push_back(p);
    if (targets.empty())
        return made;

    // Two holes closer than half a pitch are punched as one.
    const double half = double(env.Iron->Pitch()) / 2.0;
    // The holes there before this run: a partner place within half a pitch
    // of one is taken.
    const std::vector<THW_Path*> before = getAllHoles(doc);
    // Looks only at holes from before this run, on the active layer; partners of this run are kept
    // apart through `kept`.
    auto taken = [&](const TPointF& q) {
        for (const THW_Path* h : before)
            if (h->LayerID() == st.FActiveLayer && dist(h->StoredCenter(), q) < half)
                return true;
        return false;
    };

    // Where each source hole's partner would go.
    struct TPartnerPlace {
        TPointF At;
        float Rotation = 0.0f;
        bool Across = false;  // met the target straight across (not at its end)
        double Reach = 0.0;   // from the source hole
        bool Kept = false;
    };
    std::vector<TPartnerPlace> places;
    for (THW_Path* h : holes) {
        h->clearTempParams();
        const TPointF c = h->StoredCenter();
        TPointF d;
        THW_Path* on = nullptr;
        // A hole with no source piece under it has no direction to project along; it is left out
        // and not counted in `unpaired`.
        if (!THWState::findLineSegmentAt(sources, c, d, on))
            continue;
        h->setTemp_vector(d);
        h->setTemp_OnPath(on);
        const TPointF n = rotateUnitVector(d, 90.0);
        const double D = env.Distance;
        // The line reaches Distance to both sides, so the target may lie on either: 100 gives a
        // line of 200 mm.
        const TPointF a(double(c.x) + n.x * D, double(c.y) + n.y * D);
        const TPointF b(double(c.x) - n.x * D, double(c.y) - n.y * D);
        TPartnerPlace place;
        place.Across = nearestCrossing(targets, a, b, c, place.At);
        if (!place.Across && !nearestPathEnd(targets, c, place.At))
            continue;
        place.Reach = dist(c, place.At);
        TPointF td;
        THW_Path* targetPath = nullptr;
        // Holes are turned 90 degrees back from the path's direction: on a target running along
        // (1, 0) the rotation is 0 - 90 = -90.
        place.Rotation =
            (THWState::findLineSegmentAt(targets, place.At, td, targetPath) ? angleOf(td) : angleOf(d)) - 90.0f;
        places.push_back(place);
    }

    // Where partners would lie on top of each other, one keeps the place:
    // a hole straight across before one beyond the target's end, then the
    // nearest, then the earlier.
    std::vector<size_t> order(places.size());
    // Indices are sorted, not the places, so the partners are still created in the order of the
    // source holes.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        if (places[x].Across != places[y].Across)
            return places[x].Across;
        return places[x].Reach < places[y].Reach;
    });
    std::vector<TPointF> kept;
    int refused = 0;
    // With a pitch of 4, half is 2. Places at 0, 1.5 and 3 on a line, all met straight across,
    // with reaches 10, 9 and 10, are tried as 1.5, 0, 3: the first is kept, the others lie 1.5
    // from it, so `unpaired` is 2.
    for (size_t i : order) {
        const bool onTop = std::any_of(kept.begin(), kept.end(),
                                       [&](const TPointF& k) { return dist(k, places[i].At) < half; });
        if (onTop) {
            ++refused;
            continue;
        }
        places[i].Kept = true;
        kept.push_back(places[i].At);
    }
    if (unpaired)
        *unpaired = refused;

    for (const TPartnerPlace& place : places) {
        // Existing holes are looked at after the choice among partners, so a place dropped for one
        // does not count as unpaired.
        if (!place.Kept || taken(place.At))
            continue;
        std::unique_ptr<THW_Path> partner = newHole(env, place.At, place.Rotation, st.getNewID());
        made.push_back(partner.get());
        doc.add(std::move(partner), st.FActiveLayer);
    }
    return made;
}

// ---- unrolling ------------------------------------------------------------------------------

THW_Path* nearestPathByEnds(const std::vector<THW_Path*>& paths, const TPointF& p, bool& reversed)
{
    THW_Path* best = nullptr;
    double bestD = std::numeric_limits<double>::infinity();
    for (THW_Path* path : paths) {
        // Both ends count, so a short path lying near p beats a long one that starts right there:
        // 3 + 5 wins over 0 + 40.
        const double d = dist(path->StartPt(), p) + dist(path->EndPt(), p);
        if (d < bestD) {
            bestD = d;
            best = path;
        }
    }
    // Equal distances give the forward direction; an empty list gives null and false.
    reversed = best && dist(best->StartPt(), p) > dist(best->EndPt(), p);
    return best;
}

// `paths` is a copy that loses the current path on each pass, which ends the loop. A gap between
// two paths adds nothing to the positions, since only the lengths of pieces are summed.
TUnrolled unrollPaths(std::vector<THW_Path*> paths, THW_Path* first, bool firstReversed,
                      const std::vector<THW_Path*>& holes)
{
    TUnrolled u;
    std::vector<THW_Path*> left = holes;
    THW_Path* cur = first;
    bool reversed = firstReversed;
    double total = 0.0;
    TPointF last = cur ? (reversed ? cur->StartPt() : cur->EndPt()) : TPointF();
    while (cur) {
        paths.erase(std::remove(paths.begin(), paths.end(), cur), paths.end());
        for (const TRectF& s : cur->getIntervals(reversed)) {
            const TPointF a = s.TopLeft(), b = s.BottomRight();
            const double len = dist(a, b);
            if (len == 0.0)
                continue;
            // The holes on this piece, nearest its start first.
            std::vector<std::pair<double, size_t>> on;
            for (size_t i = 0; i < left.size(); ++i)
                if (isPointNearSegment(a, b, left[i]->StoredCenter(), kHoleOnPathTolerance))
                    on.push_back({dist(a, left[i]->StoredCenter()), i});
            std::stable_sort(on.begin(), on.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
            std::vector<size_t> taken;
            for (const auto& [d, i] : on) {
                // The length walked before this piece plus the straight distance from its start:
                // after 10 mm, a hole 4 mm into the piece is at 14.
                u.Holes.push_back({float(total + d), left[i]});
                taken.push_back(i);
            }
            // Erasing from the highest index down keeps the lower ones valid: with 1 and 3 taken,
            // removing 1 first would move the hole at 3 to 2. Removal also keeps a hole at a
            // corner from being taken again by the next piece.
            std::sort(taken.rbegin(), taken.rend());
            for (size_t i : taken)
                left.erase(left.begin() + std::ptrdiff_t(i));
            total += len;
            last = b;
        }
        cur = paths.empty() ? nullptr : nearestPathByEnds(paths, last, reversed);
    }
    u.Total = float(total);
    return u;
}

double unrollScale(TLengthAdjust how, double total, double length, double ratioPercent)
{
    switch (how) {
    case TLengthAdjust::Length:
        return total > 0.0 ? length / total : 1.0;
    case TLengthAdjust::Ratio:
        // The ratio is a change in percent: 5 gives 1.05 and -10 gives 0.9.
        return ratioPercent / 100.0 + 1.0;
    default:
        return 1.0;
    }
}

THW_Path* addUnrolledLine(const TBoxStitchEnv& env, const TUnrolled& u, double scale, int palletIndex)
{
    if (u.Holes.empty() || !env.State)
        return nullptr;
    THWState& st = *env.State;
    TShapeList& doc = st.PathList();
    // Measured before anything is added, or the new line would shift its own place.
    const TRectF bounds = THWState::calcBoundaryOfPaths(doc.shapes());
    const double x0 = bounds.Left;
    const double y0 = double(bounds.Bottom) + 10.0;
    const double firstX = u.Holes.front().Position;
    const double span = double(u.Holes.back().Position) - firstX;
    // The length not spanned by the holes, later split evenly over both ends. With Total 100,
    // holes from 5 to 85 and scale 1.1, the line is 110 long and margin is 20 * 1.1 = 22, so the
    // first hole sits at 11 and the last at 11 + 88 = 99.
    const double margin = (double(u.Total) - span) * scale;
    const float rotation = u.Holes.back().Position == 0.0f ? 0.0f : -90.0f;

    for (THW_Path* s : doc.shapes())
        s->setSelected(false);
    std::unique_ptr<THW_Path> line = st.createPath(palletIndex);
    line->drawLinePath(TPointF(x0, y0), TPointF(x0 + double(u.Total) * scale, y0));
    line->setSelected(true);
    THW_Path* lineRaw = line.get();
    doc.add(std::move(line), st.FActiveLayer);

    std::vector<THW_Path*> made;
    for (const TUnrolledHole& h : u.Holes) {
        const TPointF at(x0 + margin / 2.0 + (double(h.Position) - firstX) * scale, y0);
        std::unique_ptr<THW_Path> hole = newHole(env, at, rotation, st.getNewID());
        hole->setSelected(true);
        made.push_back(hole.get());
        doc.add(std::move(hole), st.FActiveLayer);
    }
    constexpr TAlphaColor kFirst = 0xFF90EE90u, kLast = 0xFFFF0000u;
    made.front()->setColor(kFirst);
    // Red is set after green, so a single hole, first and last at once, ends up red.
    made.back()->setColor(kLast);
    u.Holes.front().Source->setColor(kFirst);
    u.Holes.back().Source->setColor(kLast);
    return lineRaw;
}

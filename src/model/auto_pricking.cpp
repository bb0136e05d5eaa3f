/*
 * Places stitch holes at even straight steps along a closed outline or an open route of shapes.
 * Shapes are flattened to polylines, a circle with the pitch as radius is cut with them, and one
 * crossing becomes the next point, so a stitch is a chord and not a length of outline. The walks
 * leave the document alone: autoPrickChain and prickRoute compare walks at several pitches first,
 * then hand the best one's points to makeHole. That function adds the holes, refuses taken places,
 * links neighbours and keeps the hole index and last-hole ID current.
 */
#include "model/auto_pricking.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/path_data.h"
#include "model/route_network.h"
#include "model/shape_list.h"

#include <QLatin1String>
#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Also the margin before the start at which walkOutline stops accepting crossings.
constexpr double kSamePoint = 0.01;  // mm: crossings closer than this are one
constexpr double kRadToDeg = 57.29577951308232;
// Bounds walkRoute, which has no outline length to measure itself against.
constexpr double kMaxRouteWalk = 5000.0;  // mm

using TPolyline = std::vector<TPointF>;

double dist(const TPointF& a, const TPointF& b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// The outline as polylines, one per sub-path; curves flattened once.
std::vector<TPolyline> polylinesOf(const THW_Path& s)
{
    std::vector<TPolyline> out;
    if (s.kind() == THW_ShapeKind::Line) {
        out.push_back({s.StartPt(), s.EndPt()});
        return out;
    }
    TPathData d = s.Data();
    double step = 0.25;
    if (s.kind() == THW_ShapeKind::Ellipse) {
        // Pieces no farther than a micrometre from the curve at its tightest
        // bend (b^2 / a): longer on large circles, which keeps walks quick.
        const TRectF box = s.Data().GetBounds();
        const double a = std::max(box.Width(), box.Height()) / 2.0, b = std::min(box.Width(), box.Height()) / 2.0;
        // A chord of length s bows s^2 / (8R) from a curve of radius R, so a micrometre gives s =
        // sqrt(0.008 R). A circle of radius 50 gets 0.63 mm pieces; the upper limit of 2 mm is
        // reached at radius 500.
        if (a > 0.0 && b > 0.0)
            step = std::clamp(std::sqrt(0.008 * b * b / a), 0.05, 2.0);
    }
    d.Flatten(step);
    TPointF subStart;
    for (const TPathPoint& pp : d.Points()) {
        switch (pp.Kind) {
        case TPathPointKind::MoveTo:
            out.push_back({pp.Point});
            subStart = pp.Point;
            break;
        case TPathPointKind::LineTo:
        case TPathPointKind::CurveTo:
            if (out.empty())
                out.push_back({TPointF(0.0f, 0.0f)});
            out.back().push_back(pp.Point);
            break;
        case TPathPointKind::Close:
            // The closing side is added as a real segment, since walkers look at neighbouring
            // points only. An end already on the start is left alone, which avoids a segment of no
            // length.
            if (!out.empty() && !out.back().back().exactlyEquals(subStart))
                out.back().push_back(subStart);
            break;
        }
    }
    // A lone MoveTo leaves one point and no segment. Dropping it lets buildOutlineLoop take
    // front() and back() of a piece as two ends.
    out.erase(std::remove_if(out.begin(), out.end(), [](const TPolyline& l) { return l.size() < 2; }), out.end());
    return out;
}

// Crossings of the circle (c, r) with the segment a-b as parameters in [0, 1].
int circleSegment(const TPointF& a, const TPointF& b, const TPointF& c, double r, double t[2])
{
    // Solves |a + v(b - a) - c| = r as a quadratic in v. Returns how many entries of t were
    // filled, 0 to 2, in rising order, so t[0] is the crossing nearer to a.
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double fx = double(a.x) - c.x, fy = double(a.y) - c.y;
    const double A = dx * dx + dy * dy;
    // A segment of no length has no direction and would divide by zero below.
    if (A <= 0.0)
        return 0;
    const double B = 2.0 * (fx * dx + fy * dy);
    const double C = fx * fx + fy * fy - r * r;
    double disc = B * B - 4.0 * A * C;
    const double len = std::sqrt(A);
    // A tangent within a micrometre still touches.
    if (disc < 0.0) {
        // disc equals 4A(r^2 - h^2), with h the distance of the centre from the line, so the slack
        // lets h^2 exceed r^2 by up to 1e-6.
        if (disc > -4.0 * A * 1e-6)
            disc = 0.0;
        else
            return 0;
    }
    const double sq = std::sqrt(disc);
    // One millionth of a millimetre-long overshoot, turned into the parameter's scale. Without it
    // a crossing exactly on a shared corner could be lost by both neighbouring segments through
    // rounding.
    const double tol = 1e-6 / len;
    int n = 0;
    for (double v : {(-B - sq) / (2.0 * A), (-B + sq) / (2.0 * A)}) {
        if (v < -tol || v > 1.0 + tol)
            continue;
        v = std::clamp(v, 0.0, 1.0);
        // A tangent gives the same root twice; it is reported once.
        if (n == 1 && std::fabs(v - t[0]) * len < 1e-9)
            continue;
        t[n++] = v;
    }
    return n;
}

TPointF lerp(const TPointF& a, const TPointF& b, double t)
{
    return TPointF(double(a.x) + (double(b.x) - a.x) * t, double(a.y) + (double(b.y) - a.y) * t);
}

TPointF unitOf(const TPointF& a, const TPointF& b)
{
    const double d = dist(a, b);
    // Coinciding points give the zero vector instead of a division by zero.
    if (d <= 0.0)
        return TPointF(0.0f, 0.0f);
    return TPointF((double(b.x) - a.x) / d, (double(b.y) - a.y) / d);
}

float holeRotation(const TPointF& dir)
{
    // Turned back a quarter turn from the direction: (0, 1) gives 0 degrees and (1, 0) gives -90.
    // A zero vector also gives -90, because atan2(0, 0) is 0.
    return static_cast<float>(std::atan2(double(dir.y), double(dir.x)) * kRadToDeg - 90.0);
}

THW_Path* shapeById(const TShapeList& doc, int id)
{
    // Negative IDs mean "no hole"; makeHole writes -1 for a missing link.
    if (id < 0)
        return nullptr;
    return THWState::findPathByID(doc.shapes(), id);
}


}  // namespace

// Appends to `out` without clearing it, so one list can collect several shapes. A crossing within
// kSamePoint of a point already there is left out, which merges the two finds at a shared corner.
void circleCrossingsOf(const THW_Path& shape, const TPointF& c, double r, std::vector<TPointF>& out)
{
    for (const TPolyline& l : polylinesOf(shape))
        for (size_t i = 0; i + 1 < l.size(); ++i) {
            const TPointF& a = l[i];
            const TPointF& b = l[i + 1];
            // A cheap box test that spares the square root for segments well away from the circle.
            if (std::min(a.x, b.x) > c.x + r || std::max(a.x, b.x) < c.x - r || std::min(a.y, b.y) > c.y + r ||
                std::max(a.y, b.y) < c.y - r)
                continue;
            double t[2];
            const int k = circleSegment(a, b, c, r, t);
            for (int j = 0; j < k; ++j) {
                const TPointF q = lerp(a, b, t[j]);
                if (std::none_of(out.begin(), out.end(), [&](const TPointF& o) { return dist(o, q) < kSamePoint; }))
                    out.push_back(q);
            }
        }
}

// Gives the first hole in document order that is closer than `distance`, which need not be the
// nearest one. A hole at exactly that distance does not count.
THW_Path* findHoleNear(const TShapeList& doc, int layer, const TPointF& point, float distance)
{
    for (THW_Path* s : doc.shapes())
        if (s->LayerID() == layer && s->kind() == THW_ShapeKind::StitchHole &&
            dist(s->StoredCenter(), point) < distance)
            return s;
    return nullptr;
}

void TSegmentGrid::build(const std::vector<TPointF>& points, bool closed, double cell)
{
    const size_t n = points.size();
    // A closed line has one more segment, from the last point back to the first. The test for n >
    // 0 keeps the unsigned n - 1 from wrapping round on an empty list.
    const size_t segs = closed ? n : (n > 0 ? n - 1 : 0);
    std::vector<TPointF> from, to;
    from.reserve(segs);
    to.reserve(segs);
    for (size_t i = 0; i < segs; ++i) {
        from.push_back(points[i]);
        to.push_back(points[(i + 1) % n]);
    }
    build(from, to, cell);
}

// Segment i runs from from[i] to to[i], and i is the number forEachNear reports. Calling this
// again replaces the old contents; if the lists differ in length, the surplus is ignored.
void TSegmentGrid::build(const std::vector<TPointF>& from, const std::vector<TPointF>& to, double cell)
{
    FCells.clear();
    FCell = cell > 0.0 ? cell : 5.0;
    const size_t segs = std::min(from.size(), to.size());
    // Stamps and round both start at 0, and a query raises the round before comparing, so the
    // first query finds no segment already marked.
    FStamp.assign(segs, 0);
    FRound = 0;
    for (size_t i = 0; i < segs; ++i) {
        const TPointF& a = from[i];
        const TPointF& b = to[i];
        // floor, not a plain cast: a cast would round -0.5 and 0.5 to the same cell 0.
        const int64_t x0 = int64_t(std::floor(std::min(a.x, b.x) / FCell));
        const int64_t x1 = int64_t(std::floor(std::max(a.x, b.x) / FCell));
        const int64_t y0 = int64_t(std::floor(std::min(a.y, b.y) / FCell));
        const int64_t y1 = int64_t(std::floor(std::max(a.y, b.y) / FCell));
        // A segment longer than a thousand cells (a straight line across
        // metres) is listed along its length only.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 1000) {
            // With cells of 5, a diagonal over 200 by 200 mm spans 41 x 41 = 1681 cells and comes
            // here. It is 282.8 mm long, so steps = 57 + 1 = 58 and samples lie 4.9 mm apart, less
            // than a cell. The 3 x 3 block round each sample catches cells the line clips between
            // samples.
            const double len = dist(a, b);
            const int steps = int(std::ceil(len / FCell)) + 1;
            for (int k = 0; k <= steps; ++k) {
                const TPointF q = lerp(a, b, double(k) / steps);
                for (int64_t dx = -1; dx <= 1; ++dx)
                    for (int64_t dy = -1; dy <= 1; ++dy) {
                        auto& list = FCells[key(int64_t(std::floor(q.x / FCell)) + dx, int64_t(std::floor(q.y / FCell)) + dy)];
                        // Segments are entered in rising order, so if this one is already in the
                        // cell it is the last entry, and looking at the back is enough to prevent
                        // repeats.
                        if (list.empty() || list.back() != uint32_t(i))
                            list.push_back(uint32_t(i));
                    }
            }
            continue;
        }
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
                FCells[key(x, y)].push_back(uint32_t(i));
    }
}

// Reports each segment listed in the cells under the circle's bounding square once. These are
// candidates, not hits: callers still test them with circleSegment or isPointOnSegment. The order
// follows the cells, so callers sort when order matters. The stamps are shared by queries, so `f`
// must not query the same grid.
void TSegmentGrid::forEachNear(const TPointF& c, double r, const std::function<void(size_t)>& f) const
{
    // When the counter wraps to 0, old stamps could match new rounds and hide segments, so all are
    // cleared and counting restarts at 1.
    if (++FRound == 0) {
        std::fill(FStamp.begin(), FStamp.end(), 0);
        FRound = 1;
    }
    const int64_t x0 = int64_t(std::floor((c.x - r) / FCell)), x1 = int64_t(std::floor((c.x + r) / FCell));
    const int64_t y0 = int64_t(std::floor((c.y - r) / FCell)), y1 = int64_t(std::floor((c.y + r) / FCell));
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y) {
            const auto it = FCells.find(key(x, y));
            if (it == FCells.end())
                continue;
            for (uint32_t i : it->second)
                if (FStamp[i] != FRound) {
                    FStamp[i] = FRound;
                    f(i);
                }
        }
}

// Takes a snapshot of one layer. Holes made later are unknown to it until add() is called, as
// makeHole does.
THoleIndex::THoleIndex(const TShapeList& doc, int layer)
{
    for (const THW_Path* s : doc.shapes())
        if (s->LayerID() == layer && s->kind() == THW_ShapeKind::StitchHole)
            add(s->StoredCenter());
}

void THoleIndex::add(const TPointF& centre)
{
    FCells[key(int64_t(std::floor(centre.x / kCell)), int64_t(std::floor(centre.y / kCell)))].push_back(centre);
}

// Strictly closer than `distance` counts, as in findHoleNear, so makeHole decides alike with and
// without an index.
bool THoleIndex::anyNear(const TPointF& point, double distance) const
{
    const int64_t x0 = int64_t(std::floor((point.x - distance) / kCell));
    const int64_t x1 = int64_t(std::floor((point.x + distance) / kCell));
    const int64_t y0 = int64_t(std::floor((point.y - distance) / kCell));
    const int64_t y1 = int64_t(std::floor((point.y + distance) / kCell));
    // A far too large distance would walk endless empty cells: look at all.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > int64_t(FCells.size()) * 4) {
        for (const auto& [k, pts] : FCells)
            for (const TPointF& q : pts)
                if (dist(q, point) < distance)
                    return true;
        return false;
    }
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y) {
            const auto it = FCells.find(key(x, y));
            if (it == FCells.end())
                continue;
            for (const TPointF& q : it->second)
                if (dist(q, point) < distance)
                    return true;
        }
    return false;
}

// The same 1.8 pitch limit as in makeHole; change both together. At pitch 4 it is 7.2 mm, so
// neighbours link, while two holes with one missing between them on a straight line, 8 mm apart,
// do not.
bool shouldLinkToLastHole(const TShapeList& doc, int lastStitchID, const THW_Path& hole, float pitch)
{
    const THW_Path* last = shapeById(doc, lastStitchID);
    return last && last != &hole && dist(last->StoredCenter(), hole.StoredCenter()) < 1.8 * double(pitch);
}

namespace {

// `last` is the last hole (null: none), found once by the caller and kept
// up to date here.
THW_Path* makeHole(const THoleMaker& maker, const TPointF& at, float rotation, float pitch, THoleIndex* index,
                   THW_Path*& last)
{
    THWState& st = *maker.State;
    TShapeList& doc = st.PathList();
    // Half a pitch is the closest two holes may come: at pitch 4, one 1.9 mm away blocks the place
    // and one 2 mm away does not. A given index must describe the active layer, since it replaces
    // the search through the document.
    const bool taken =
        index ? index->anyNear(at, pitch / 2.0) : findHoleNear(doc, st.FActiveLayer, at, pitch / 2.0f) != nullptr;
    // Null means "place taken". `last` and LastStitchID stay as they were, so the next hole still
    // measures its link from the earlier one.
    if (taken)
        return nullptr;
    std::unique_ptr<THW_Path> hole = st.createPath(36);
    hole->createStichPath(at, maker.Inverted, maker.Iron, rotation, 0.0f);
    hole->setKind(THW_ShapeKind::StitchHole);
    hole->setColor(maker.Color);
    hole->setThickness(maker.Thickness);
    hole->setDash(maker.Dash);
    hole->setPrevStitchID(-1);
    hole->setNextStitchID(-1);
    // Both directions are set together, so the chain can be followed either way. Farther apart
    // than this, the new hole begins a chain of its own.
    if (last && dist(last->StoredCenter(), at) < 1.8 * double(pitch)) {
        hole->setPrevStitchID(last->ID());
        last->setNextStitchID(hole->ID());
    }
    // The plain pointer is taken before the move, because `hole` is empty afterwards.
    THW_Path* raw = hole.get();
    doc.add(std::move(hole), st.FActiveLayer);
    // Stored so that a later call, finding it through lastHoleOf, can continue this chain.
    if (maker.LastStitchID)
        *maker.LastStitchID = raw->ID();
    last = raw;
    // Without this the next places of the same row would not see the hole just made.
    if (index)
        index->add(at);
    return raw;
}

THW_Path* lastHoleOf(const THoleMaker& maker)
{
    return maker.LastStitchID ? shapeById(maker.State->PathList(), *maker.LastStitchID) : nullptr;
}

}  // namespace

// Places a single hole by searching the document directly, with no index to build. Null when a
// hole already lies within half a pitch.
THW_Path* placeHole(const THoleMaker& maker, const TPointF& at, float rotation, float pitch)
{
    THW_Path* last = lastHoleOf(maker);
    return makeHole(maker, at, rotation, pitch, nullptr, last);
}

// ---- outline pricking --------------------------------------------------------------------------

TOutlineLoop buildOutlineLoop(const std::vector<THW_Path*>& chain, const TPointF& start)
{
    // Joins the shapes end to end into one ring of points, whatever their order or direction in
    // `chain`. The ring begins at the piece end nearest `start`, not at `start` itself. The result
    // stays empty when no shape yields a segment.
    TOutlineLoop loop;
    std::vector<TPolyline> pieces;
    for (THW_Path* s : chain) {
        if (!s)
            continue;
        std::vector<TPolyline> ls = polylinesOf(*s);
        if (!ls.empty())
            pieces.push_back(std::move(ls.front()));  // a closed loop's shapes have one piece each
    }
    if (pieces.empty())
        return loop;
    std::vector<bool> used(pieces.size(), false);
    // Begin with the piece that has an end nearest the start.
    size_t first = 0;
    double bestD = std::numeric_limits<double>::max();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const double d = std::min(dist(pieces[i].front(), start), dist(pieces[i].back(), start));
        if (d < bestD) {
            bestD = d;
            first = i;
        }
    }
    TPolyline pts;
    TPolyline p0 = pieces[first];
    // Turned so that the end nearest the start comes first. A single closed shape has equal ends,
    // so it keeps its own first point as the start.
    if (dist(p0.back(), start) < dist(p0.front(), start))
        std::reverse(p0.begin(), p0.end());
    used[first] = true;
    pts = p0;
    for (size_t n = 1; n < pieces.size(); ++n) {
        const TPointF end = pts.back();
        size_t next = pieces.size();
        bool reversed = false;
        // Ends up to 0.1 mm apart count as joined; the tiny extra lets a gap of exactly 0.1 pass
        // the strict comparison. The value then shrinks to the best distance found, so the nearest
        // free end wins.
        double nd = 0.1 + 1e-6;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (used[i])
                continue;
            const double ds = dist(pieces[i].front(), end), de = dist(pieces[i].back(), end);
            if (std::min(ds, de) < nd) {
                nd = std::min(ds, de);
                next = i;
                reversed = de < ds;
            }
        }
        // No free piece touches the end. The remaining pieces are left out, and the ring closes
        // straight from here to its first point.
        if (next == pieces.size())
            break;
        used[next] = true;
        TPolyline p = pieces[next];
        if (reversed)
            std::reverse(p.begin(), p.end());
        // The first point of the new piece is skipped as a repeat of the join, so a small gap
        // there is taken up by the next segment.
        pts.insert(pts.end(), p.begin() + 1, p.end());
    }
    // The side from the last point to the first is implied everywhere by the index (i + 1) % n, so
    // a repeated start point would only add a segment of no length.
    while (pts.size() > 2 && dist(pts.back(), pts.front()) < 1e-4)
        pts.pop_back();
    loop.Points = std::move(pts);
    loop.Along.resize(loop.Points.size());
    // Along[i] is the outline length before point i, and the last round adds the closing side. A
    // square of side 10 gives 0, 10, 20, 30 and Length 40.
    double s = 0.0;
    for (size_t i = 0; i < loop.Points.size(); ++i) {
        loop.Along[i] = s;
        s += dist(loop.Points[i], loop.Points[(i + 1) % loop.Points.size()]);
    }
    loop.Length = s;
    loop.Grid.build(loop.Points, true, 5.0);
    return loop;
}

namespace {

struct TLoopCrossing {
    TPointF Point;
    double Along;  // from the start in the loop's own direction
    // Index of the segment's first point in the loop, from which the next step searches on.
    size_t Segment;
};

std::vector<TLoopCrossing> loopCrossings(const TOutlineLoop& loop, const TPointF& c, double r)
{
    std::vector<TLoopCrossing> out;
    const size_t n = loop.Points.size();
    std::vector<size_t> segs;
    loop.Grid.forEachNear(c, r, [&](size_t i) { segs.push_back(i); });
    // In the loop's order, so that ties go the same way whatever the grid.
    std::sort(segs.begin(), segs.end());
    for (size_t i : segs) {
        const TPointF& a = loop.Points[i];
        const TPointF& b = loop.Points[(i + 1) % n];
        double t[2];
        const int k = circleSegment(a, b, c, r, t);
        for (int j = 0; j < k; ++j) {
            const TPointF p = lerp(a, b, t[j]);
            // A crossing on a corner is found by both segments that meet there; the one earlier in
            // the loop keeps it.
            bool dup = false;
            for (const TLoopCrossing& o : out)
                dup = dup || dist(o.Point, p) < kSamePoint;
            if (dup)
                continue;
            double along = loop.Along[i] + t[j] * dist(a, b);
            // The far end of the closing side is the start, so it gets position 0 and not Length.
            if (along >= loop.Length - 1e-9)
                along = 0.0;
            out.push_back({p, along, i});
        }
    }
    return out;
}

}  // namespace

TOutlineWalk walkOutline(const TOutlineLoop& loop, float pitch)
{
    // Each step cuts the outline with a circle round the current point. From 2 mm before a square
    // corner, pitch 4 lands sqrt(16 - 4) = 3.46 mm past it: 5.46 mm of outline, but a stitch of 4
    // mm. Points and Directions stay equally long, and the start is not repeated at the end.
    TOutlineWalk w;
    const double p = pitch;
    // Written as a negated comparison so that a NaN pitch is refused too.
    if (!loop.isValid() || !(p > 0.0))
        return w;
    const double L = loop.Length;
    const TPointF start = loop.Points.front();
    // Before the first step prev is the origin, so the walk sets off as if it had come from there.
    TPointF cur = start, prev(0.0f, 0.0f);
    double curAlong = 0.0;  // in the walk's direction
    size_t curSeg = 0;
    int forward = 0;        // +1 the loop's direction, -1 against it; 0 before the first step
    double walked = 0.0;
    // Distance from the start in the walk's direction. With Length 40, a crossing at 36 is 4 along
    // a walk that goes against the loop; the start stays 0 both ways instead of becoming 40.
    auto walkAlong = [&](double along) { return forward >= 0 ? along : (along == 0.0 ? 0.0 : L - along); };
    for (;;) {
        // The direction of the outline at cur, the way the walk goes.
        const size_t n = loop.Points.size();
        TPointF dir = unitOf(loop.Points[curSeg], loop.Points[(curSeg + 1) % n]);
        if (forward < 0)
            dir = TPointF(-dir.x, -dir.y);
        std::vector<TLoopCrossing> cands;
        // Points into `cands`, which is why that list is declared outside the branches and not
        // changed once this is set.
        const TLoopCrossing* next = nullptr;
        if (forward == 0) {
            cands = loopCrossings(loop, cur, p);
            // First step: the crossing that turns least from the way in.
            float widest = -1.0f;
            const TPointF back = calcUnitVector(cur, prev);
            for (const TLoopCrossing& c : cands) {
                // The clamp matters: rounding can push a cosine just past 1, where acos gives NaN.
                // For start (10, 0) the way back is (-1, 0), so a crossing at (14, 0) scores 180
                // degrees and beats (10, 4) at 90.
                const float ang = std::acos(std::clamp(cosBetweenVectors(back, calcUnitVector(cur, c.Point)), -1.0f, 1.0f));
                if (ang > widest) {
                    widest = ang;
                    next = &c;
                }
            }
            // The half of the loop the crossing lies in gives the direction: with Length 40, a
            // crossing at 4 means forward and one at 36 means against the loop.
            if (next)
                forward = next->Along <= L / 2.0 ? 1 : -1;
        } else {
            // The crossing next along the outline; none once round. The
            // segments are searched from cur onwards in the walk's direction:
            // the first one the circle crosses ahead of cur holds it.
            double bestAdvance = std::numeric_limits<double>::max();
            for (size_t k = 0; k < n && !next; ++k) {
                // The search stops at the start in either direction and does not wrap, which
                // limits the walk to one round.
                if (forward < 0 && k > curSeg)
                    break;
                const size_t i = forward > 0 ? curSeg + k : curSeg - k;
                if (i >= n)
                    break;
                const TPointF& a = loop.Points[i];
                const TPointF& b = loop.Points[(i + 1) % n];
                double t[2];
                const int m = circleSegment(a, b, cur, p, t);
                for (int j = 0; j < m; ++j) {
                    double along = loop.Along[i] + t[j] * dist(a, b);
                    if (along >= L - 1e-9)
                        along = 0.0;
                    const double adv = walkAlong(along);
                    // Must lie ahead of cur, or the walk would step back to the point it came
                    // from, and must stop short of the start, or it would be pricked twice. Of two
                    // crossings on one segment the nearer one ahead wins.
                    if (adv > curAlong + 1e-7 && adv < L - kSamePoint && adv - curAlong < bestAdvance) {
                        bestAdvance = adv - curAlong;
                        cands.assign(1, TLoopCrossing{lerp(a, b, t[j]), along, i});
                    }
                }
                if (!cands.empty())
                    next = &cands.front();
            }
        }
        // The first direction was taken while `forward` was still 0, so it is turned here once the
        // walk proves to go against the loop.
        if (forward < 0 && w.Points.empty())
            dir = TPointF(-dir.x, -dir.y);
        w.Points.push_back(cur);
        w.Directions.push_back(dir);
        if (!next)
            break;
        walked += p;
        // A chord is no longer than the outline it spans, so a walk that comes round needs no more
        // than Length; two pitches are allowed on top.
        if (walked > L + 2.0 * p) {
            w.Endless = true;
            break;
        }
        prev = cur;
        cur = next->Point;
        curAlong = walkAlong(next->Along);
        curSeg = next->Segment;
    }
    // Straight distance from the last point to the start; 0 when the start is the single point.
    w.Gap = dist(start, w.Points.back());
    return w;
}

namespace {

// How much longer than the pitch the closing stitch of a walk at pitch q
// is: from the last point that gets a hole (a last point within half a pitch
// of the start gets none) back to the start. Negative when it is shorter;
// not finite when the walk ran away.
double closingExcess(const TOutlineLoop& loop, double q, size_t* count = nullptr)
{
    // Rounds to float just as the final walk does, so the stitch measured here is the one that
    // gets pricked.
    const TOutlineWalk w = walkOutline(loop, float(q));
    if (count)
        *count = w.Points.size();
    if (w.Endless || w.Points.size() < 2)
        return std::numeric_limits<double>::infinity();
    const TPointF& start = w.Points.front();
    size_t last = w.Points.size() - 1;
    // At pitch 4 a last point 1 mm from the start gets no hole. If the point before it is 4.9 mm
    // from the start, the closing stitch is 4.9 and the excess 0.9.
    if (last > 1 && dist(w.Points[last], start) < q / 2.0)
        --last;
    return dist(w.Points[last], start) - q;
}

constexpr double kClosingFit = 0.002;  // mm

// Refines the pitch until the closing stitch is the pitch within
// kClosingFit. Stepping round a corner sharper than a right angle, a hole
// can jump from the corner to well past it as the pitch grows, so the
// closing stitch does not pass through every length: the walks are scanned
// over a band of pitches about the corrected one, and where the closing
// stitch goes from longer to shorter than the pitch, the place is found by
// halving (a jump there is no fit). The fitting pitch nearest the corrected
// one is taken; false when none is found.
bool fitClosingPitch(const TOutlineLoop& loop, double pc, double& best, double& bestPitch)
{
    // This walk is run for its point count. Under three points there are too few stitches to share
    // out a difference.
    size_t n0 = 0;
    closingExcess(loop, pc, &n0);
    if (n0 < 3)
        return false;
    // A step moves the row's end by about a quarter pitch at most; the band
    // reaches two holes either way.
    const double band = 2.0 * pc / double(n0 - 1);
    const double step = pc / (4.0 * double(n0));
    const int steps = int(std::ceil(band / step));
    bool found = false;
    double nearest = std::numeric_limits<double>::infinity();
    double prevQ = 0.0, prevE = std::numeric_limits<double>::quiet_NaN();
    for (int i = -steps; i <= steps; ++i) {
        const double q = pc + i * step;
        if (!(q > 0.0))
            continue;
        const double e = closingExcess(loop, q);
        if (!std::isfinite(e)) {
            // Forgetting the last value keeps a sign change from being read across a pitch whose
            // walk gave no finite result.
            prevE = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        // A change of sign in either direction marks a place to search, between the previous pitch
        // and this one.
        if (std::isfinite(prevE) && (prevE > 0.0) != (e > 0.0)) {
            double lo = prevQ, hi = q, eLo = prevE;
            for (int k = 0; k < 50 && hi - lo > 1e-12; ++k) {
                const double mid = (lo + hi) / 2.0;
                const double em = closingExcess(loop, mid);
                if (!std::isfinite(em))
                    break;
                // lo keeps the sign it started with and hi the other, so the change stays between
                // them while the interval halves.
                if ((em > 0.0) == (eLo > 0.0)) {
                    lo = mid;
                    eLo = em;
                } else {
                    hi = mid;
                }
            }
            // Both ends are measured afresh: at a jump neither comes within kClosingFit and the
            // place is passed over. `best` and `bestPitch` are written on a fit alone, so a failed
            // search leaves the caller's values standing.
            for (const double cand : {lo, hi}) {
                const double f = std::fabs(closingExcess(loop, cand));
                if (f <= kClosingFit && std::fabs(cand - pc) < nearest) {
                    nearest = std::fabs(cand - pc);
                    best = f;
                    bestPitch = cand;
                    found = true;
                }
            }
        }
        prevQ = q;
        prevE = e;
    }
    return found;
}

}  // namespace

// Pricks a closed outline: a trial walk at the fixed pitch, an estimate from its gap, a search in
// Auto mode, then one last walk whose points become holes. Nothing is added to the document before
// that last walk has ended properly.
TPrickResult autoPrickChain(const THoleMaker& maker, const std::vector<THW_Path*>& chain, const TPointF& start,
                            const TPrickSettings& settings)
{
    TPrickResult r;
    const TOutlineLoop loop = buildOutlineLoop(chain, start);
    const double p0 = settings.FixedPitch;
    if (!loop.isValid() || !(p0 > 0.0) || !maker.State)
        return r;
    const TOutlineWalk trial = walkOutline(loop, float(p0));
    if (trial.Endless) {
        r.Endless = true;
        return r;
    }
    const double g = trial.Gap;
    const double m = double(trial.Points.size());
    double pc = p0;
    // Shares the gap among the stitches. For p0 = 4 and 10 points, a gap of 1 means the last point
    // falls on the start, so 9 stitches stretch to 4 + 1/9 = 4.11. A gap of 3 is a short tenth
    // stitch, so all ten shrink to 4 - 1/10 = 3.9.
    if (m > 1)
        pc = g < p0 / 2.0 ? p0 + g / (m - 1.0) : p0 - (p0 - g) / m;
    r.EstimatedPitch = float(pc);
    // The fixed pitch is the first contender; outside Auto mode it is also the one used.
    double bestGap = std::fabs(closingExcess(loop, p0));
    double bestPitch = p0;
    if (settings.Mode == TPitchMode::Auto && pc > 0.0) {
        double delta = 0.0;
        // Tries pc, then pc plus and minus one Precision, then two, and so on, until a closing
        // error is under StopGap or Steps rounds are done. The first round has one side, as delta
        // is 0.
        for (int k = 0; k < settings.Steps && bestGap >= settings.StopGap;) {
            for (int side = 0; side < (delta > 0.0 ? 2 : 1); ++side) {
                const double q = side == 0 ? pc + delta : pc - delta;
                if (!(q > 0.0))
                    continue;
                const double f = std::fabs(closingExcess(loop, q));
                if (f < bestGap) {
                    bestGap = f;
                    bestPitch = q;
                }
            }
            ++k;
            delta = double(settings.Precision) * k;
        }
        // The closing stitch is made the pitch exactly, as every other.
        if (bestGap > kClosingFit)
            fitClosingPitch(loop, pc, bestGap, bestPitch);
    }
    const TOutlineWalk real = walkOutline(loop, float(bestPitch));
    if (real.Endless) {
        r.Endless = true;
        return r;
    }
    THW_Path* firstHole = nullptr;
    std::optional<THoleIndex> own;
    // A caller pricking several rows can pass its own index; otherwise one is built here. `own`
    // lives until the function returns, so the pointer stays valid.
    THoleIndex* index = maker.Holes;
    if (!index)
        index = &own.emplace(maker.State->PathList(), maker.State->FActiveLayer);
    THW_Path* last = lastHoleOf(maker);
    // The holes this row makes: a place taken by one of them lies where the
    // outline runs within half a pitch of itself (a needle-sharp corner).
    std::vector<TPointF> rowHoles;
    // The main index cannot tell older holes from this row's. This one is asked for layer -1 and
    // receives the row's holes one by one below.
    THoleIndex rowIndex(maker.State->PathList(), -1);
    THW_Path* rowLast = nullptr;
    for (size_t i = 0; i < real.Points.size(); ++i) {
        const TPointF& at = real.Points[i];
        const bool takenByRow = rowIndex.anyNear(at, bestPitch / 2.0);
        THW_Path* h = makeHole(maker, at, holeRotation(real.Directions[i]), float(bestPitch), index, last);
        if (h) {
            ++r.Placed;
            rowIndex.add(at);
            // The row goes on as one, also past the places it left out.
            if (rowLast && h->PrevStitchID() != rowLast->ID()) {
                h->setPrevStitchID(rowLast->ID());
                rowLast->setNextStitchID(h->ID());
            }
            rowLast = h;
        } else if (takenByRow && !(i + 1 == real.Points.size() && dist(at, real.Points[0]) < bestPitch / 2.0)) {
            ++r.LeftOut;
        }
        // The row closes on the hole at its start, new or kept.
        if (i == 0 && !h)
            h = findHoleNear(maker.State->PathList(), maker.State->FActiveLayer, real.Points[0], float(bestPitch / 2.0));
        if (!firstHole)
            firstHole = h;
    }
    // The row closes on itself.
    if (firstHole && last && last != firstHole)
        last->setNextStitchID(firstHole->ID());
    // Count is the number of points walked, Placed the number of holes really made, so they differ
    // where places were taken.
    r.Count = int(real.Points.size());
    r.Pitch = float(bestPitch);
    return r;
}

// ---- route pricking ----------------------------------------------------------------------------

std::vector<THW_Path*> routePathsTo(const TVertexNetwork& net, const TPointF& end)
{
    std::vector<THW_Path*> out;
    // Follows the joint and previous vertex stored in the network, which must be set beforehand.
    // The shapes come out from the end back towards the start; an unknown end gives an empty list.
    const TRouteVertex* v = net.GetVertex(end);
    // Every vertex is passed once at most: the walk back ends.
    for (size_t guard = 0; v && v->MinDistJoint() && guard <= net.vertices().size(); ++guard) {
        out.push_back(v->MinDistJoint()->Path());
        v = v->MinDistFromVertex();
    }
    return out;
}

namespace {

// The route's shapes flattened once, their segments in route order.
struct TRouteGeometry {
    // Parallel lists: entry i of From, To and Path describes one segment, and i is the number the
    // grid reports.
    std::vector<TPointF> From, To;
    std::vector<size_t> Path;  // the route index of each segment
    TSegmentGrid Grid;

    explicit TRouteGeometry(const std::vector<THW_Path*>& route)
    {
        for (size_t j = 0; j < route.size(); ++j)
            for (const TPolyline& l : polylinesOf(*route[j]))
                for (size_t i = 0; i + 1 < l.size(); ++i) {
                    From.push_back(l[i]);
                    To.push_back(l[i + 1]);
                    Path.push_back(j);
                }
        Grid.build(From, To, 5.0);
    }
    // Sorted back into route order, so that ties between shapes do not depend on the grid's cells.
    std::vector<size_t> near(const TPointF& c, double r) const
    {
        std::vector<size_t> segs;
        Grid.forEachNear(c, r, [&](size_t i) { segs.push_back(i); });
        std::sort(segs.begin(), segs.end());
        return segs;
    }
};

TRouteWalk walkRoute(const TRouteGeometry& g, const std::vector<THW_Path*>& route, const TPointF& start,
                     const TPointF& end, float pitch, bool firstCandidateMode,
                     const std::function<bool(const TPointF&, float)>& holeNear);

}  // namespace

TRouteWalk walkRouteAtPitch(const std::vector<THW_Path*>& route, const TPointF& start, const TPointF& end,
                            float pitch, bool firstCandidateMode,
                            const std::function<bool(const TPointF&, float)>& holeNear)
{
    if (route.empty() || !(pitch > 0.0f))
        return {};
    // Flattens the route on every call; prickRoute does it once and walks the same geometry at
    // many pitches.
    const TRouteGeometry g(route);
    return walkRoute(g, route, start, end, pitch, firstCandidateMode, holeNear);
}

namespace {

TRouteWalk walkRoute(const TRouteGeometry& g, const std::vector<THW_Path*>& route, const TPointF& start,
                     const TPointF& end, float pitch, bool firstCandidateMode,
                     const std::function<bool(const TPointF&, float)>& holeNear)
{
    TRouteWalk w;
    const double p = pitch;
    if (route.empty() || !(p > 0.0))
        return w;
    // The first segment in route order within 0.01 mm sets the direction, as drawn and not as
    // walked. If none is that close, `dir` keeps its previous value.
    auto directionAt = [&](const TPointF& q, TPointF& dir) {
        for (size_t i : g.near(q, 0.02))
            if (isPointOnSegment(g.From[i], g.To[i], q, 0.01f)) {
                dir = unitOf(g.From[i], g.To[i]);
                return;
            }
    };

    std::vector<const THW_Path*> visited;
    // Starts one pitch below zero because the start point also adds a pitch, so the first point
    // stands at 0.
    double walked = -p;
    int step = 0;
    TPointF cur = start;
    TPointF dir(1.0f, 0.0f);
    double a = 0.0;
    for (;;) {
        // Candidates: the circle's crossings with the route, by shape.
        struct TCand {
            TPointF Point;
            std::vector<size_t> Paths;
        };
        std::vector<TCand> cands;
        for (size_t i : g.near(cur, p)) {
            const size_t j = g.Path[i];
            double t[2];
            const int k = circleSegment(g.From[i], g.To[i], cur, p, t);
            for (int m = 0; m < k; ++m) {
                const TPointF q = lerp(g.From[i], g.To[i], t[m]);
                auto it = std::find_if(cands.begin(), cands.end(),
                                       [&](const TCand& c) { return dist(c.Point, q) < kSamePoint; });
                // A crossing at the joint of two shapes becomes one candidate that remembers both.
                if (it == cands.end())
                    cands.push_back({q, {j}});
                else if (std::find(it->Paths.begin(), it->Paths.end(), j) == it->Paths.end())
                    it->Paths.push_back(j);
            }
        }
        const TPointF* next = nullptr;
        TPointF chosen;
        double best = 100000.0;
        for (const TCand& c : cands) {
            // The point just left lies on the circle as well; the half-pitch test against all
            // earlier points removes it and so keeps the walk from turning back.
            bool near = false;
            for (const TPointF& r : w.Points)
                near = near || dist(r, c.Point) < p / 2.0;
            if (near || (holeNear && holeNear(c.Point, float(p / 2.0))))
                continue;
            // The shape it lies on: the one walked last when it is one of them.
            const THW_Path* on = route[c.Paths.front()];
            if (!visited.empty())
                for (size_t j : c.Paths)
                    if (route[j] == visited.back())
                        on = route[j];
            const auto vit = std::find(visited.begin(), visited.end(), on);
            // A shape is entered as soon as a candidate lies on it, chosen or not, so the order of
            // the candidates affects which later ones pass.
            if (vit == visited.end())
                visited.push_back(on);
            else if (on != visited.back())
                continue;  // never back onto an earlier shape
            const double d = dist(end, c.Point);
            // The candidate nearest the end in a straight line wins. On the first step a second,
            // nearer one marks the walk as ambiguous, and firstCandidateMode decides which is
            // kept, so the caller can try both ways out.
            if (d < best) {
                best = d;
                if (!next || step > 0) {
                    chosen = c.Point;
                    next = &chosen;
                } else {
                    w.Ambiguous = true;
                    if (!firstCandidateMode)
                        chosen = c.Point;
                }
            }
        }
        directionAt(cur, dir);
        w.Points.push_back(cur);
        w.Directions.push_back(dir);
        walked += p;
        if (walked > kMaxRouteWalk) {
            w.Endless = true;
            // A pitch of 0 marks the walk as unusable; prickRoute accepts positive pitches alone.
            w.Pitch = 0.0;
            return w;
        }
        ++step;
        a = dist(end, cur);
        // Stops when the end is less than a pitch away or no candidate is left.
        if (a < p || !next)
            break;
        cur = chosen;
    }
    w.Gap = a;
    const double n = double(w.Points.size());
    // The last point is practically the end: with pitch 4, 10 points and 1 mm left, 9 stitches
    // stretch to 4.11.
    if (a < p / 2.0) {
        // One point: nothing to divide, the pitch stands.
        w.Pitch = n > 1.0 ? p + a / (n - 1.0) : p;
        return w;
    }
    // The end becomes a point of its own. With 3 mm left after 10 points there are 10 stitches,
    // the last 1 mm short, so the pitch drops to 3.9 and Gap becomes 1.
    w.Pitch = p - (p - a) / n;
    directionAt(end, dir);
    w.Points.push_back(end);
    w.Directions.push_back(dir);
    if (a > p / 2.0)
        w.Gap = std::fabs(a - p);
    return w;
}

}  // namespace

// Pricks an open route: searches for the pitch with the smallest Gap, then makes holes from the
// best walk kept, without walking again.
TPrickResult prickRoute(const THoleMaker& maker, const std::vector<THW_Path*>& route, const TPointF& start,
                        const TPointF& end, double routeLength, const TPrickSettings& settings)
{
    TPrickResult r;
    if (!maker.State || route.empty())
        return r;
    THWState& st = *maker.State;
    const bool setNum = settings.Mode == TPitchMode::SetNumOfHoles;
    const int N = settings.NumOfHoles;
    double p0 = settings.FixedPitch;
    if (setNum) {
        if (N < 2)
            return r;
        // N holes have N - 1 stitches between them: a route of 100 mm with 26 holes starts at
        // pitch 4.
        p0 = std::round(routeLength * 10000.0) / double(N - 1) / 10000.0;
    }
    if (!(p0 > 0.0))
        return r;
    const TRouteGeometry geometry(route);
    std::optional<THoleIndex> own;
    THoleIndex* index = maker.Holes;
    if (!index)
        index = &own.emplace(st.PathList(), st.FActiveLayer);
    // No hole is made until the search is over, so all walks are judged against the same holes.
    auto holeNear = [&](const TPointF& q, float d) { return index->anyNear(q, d); };
    TRouteWalk best;
    best.Gap = 2147483648.0;
    size_t bestCount = 0;
    auto accept = [&](const TRouteWalk& w) {
        const size_t n = w.Points.size();
        // The first usable walk is taken whatever its count. After that a walk must have exactly N
        // points, and it wins if the best so far has another count or a larger Gap.
        if (setNum)
            return bestCount == 0 || (int(n) == N && (w.Gap < best.Gap || int(bestCount) != N));
        return bestCount == 0 || w.Gap < best.Gap;
    };
    auto judge = [&](const TRouteWalk& w) {
        if (w.Endless)
            r.Endless = true;
        if (w.Pitch > 0.0 && accept(w)) {
            best = w;
            bestCount = w.Points.size();
        }
    };
    auto evaluate = [&](double q) {
        if (!(q > 0.0))
            return;
        const TRouteWalk w = walkRoute(geometry, route, start, end, float(q), false, holeNear);
        judge(w);
        // Both ways of leaving the start compete under the same rule.
        if (w.Ambiguous)
            judge(walkRoute(geometry, route, start, end, float(q), true, holeNear));
    };
    evaluate(p0);
    if (bestCount == 0)
        return r;
    // A usable walk was found, so an endless one among the two first tries no longer matters.
    r.Endless = false;
    const double pc = best.Pitch;
    r.EstimatedPitch = float(pc);
    // A single point has nothing to fit.
    if (bestCount > 1 && pc > 0.0 && settings.Mode != TPitchMode::Fixed) {
        double delta = 0.0;
        for (int k = 0; k < settings.Steps; ) {
            if (setNum) {
                // With a set number of holes a small Gap is not enough; the count must match as
                // well.
                if (best.Gap < settings.StopGap && int(bestCount) == N)
                    break;
            } else if (best.Gap < settings.StopGap) {
                break;
            }
            evaluate(pc + delta);
            if (delta > 0.0)
                evaluate(pc - delta);
            ++k;
            delta = double(settings.Precision) * k;
        }
    }
    THW_Path* last = lastHoleOf(maker);
    for (size_t i = 0; i < best.Points.size(); ++i) {
        TPointF q = best.Points[i];
        // The last hole onto the end; a single point stays the start.
        if (settings.Mode == TPitchMode::Auto && settings.ForceFitLastPrick && i > 0 && i + 1 == best.Points.size() &&
            dist(q, end) < best.Pitch / 2.0)
            q = end;
        // A place taken by an older hole is passed over and not counted in Placed.
        if (makeHole(maker, q, holeRotation(best.Directions[i]), float(best.Pitch), index, last))
            ++r.Placed;
    }
    r.Count = int(bestCount);
    r.Pitch = float(best.Pitch);
    return r;
}

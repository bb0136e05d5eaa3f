// The route network over joined shapes and its shortest-route search.
#include "model/route_network.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Route connection points are the same within this distance (mm).
constexpr float kJoinTolerance = 0.02f;
// Side of the cells shape ends are filed under (mm); at least kJoinTolerance,
// so that the cell of a point and its eight neighbours hold every end near it.
constexpr double kEndCell = 0.05;
// How far outside a shape's box a point may lie and still be on its outline.
constexpr float kOnOutlineMargin = 1.0f;

// Holes, texts and dots have no outline to travel along, so their ends are not indexed. The
// pointer must not be null.
bool isRouteKind(const THW_Path* p)
{
    const THW_ShapeKind k = p->kind();
    return k != THW_ShapeKind::StitchHole && k != THW_ShapeKind::Text && k != THW_ShapeKind::Dot;
}

// The closeness test of a point and an outline segment: neither end of the
// segment is farther from the point than the segment is long.
bool liesOnSegment(const TPointF& a, const TPointF& b, float g, const TPointF& p)
{
    // This measures closeness, not being in line: for a segment from (0,0) to (10,0), the point
    // (5,3) passes at 5.83 from both ends, while (11,0) fails because it is 11 from the first.
    return g >= calcDistance(a, p) && g >= calcDistance(b, p);
}

int32_t cellOf(float v)
{
    // Floor, not truncation, so that the cells on both sides of zero have the same width: 0.12
    // falls in cell 2, -0.01 in cell -1.
    const double c = std::floor(double(v) / kEndCell);
    // Clamping comes before the cast, which is undefined for a value outside the integer's range.
    // The 2 taken off leaves room for the neighbour cells at plus and minus 1. A value that is not
    // a number passes through the clamp, so callers sort it out first.
    constexpr double lim = double(std::numeric_limits<int32_t>::max() - 2);
    return static_cast<int32_t>(std::clamp(c, -lim, lim));
}

uint64_t cellKey(int32_t gx, int32_t gy)
{
    // The step through uint32_t keeps a negative gy from spreading its sign bits over the half
    // that holds gx.
    return (uint64_t(uint32_t(gx)) << 32) | uint32_t(gy);
}

// The pairs of a sorted (key, index) list with this key, in index order.
template <typename K>
auto keyRange(const std::vector<std::pair<K, int>>& v, K key)
{
    // The smallest int as index sorts before the real pairs of this key, so the search lands on
    // the first of them. The list must be sorted; with no match both ends of the range are equal.
    const auto lo = std::lower_bound(v.begin(), v.end(), std::pair<K, int>(key, std::numeric_limits<int>::min()));
    auto hi = lo;
    while (hi != v.end() && hi->first == key)
        ++hi;
    return std::pair(lo, hi);
}

uint32_t floatBits(float v)
{
    v += 0.0f;  // -0 and +0 are one key
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

// ---- connection points and joints -----------------------------------------------------------

void TConnectionPointInfo::SetPoint(THW_Path* APath, const TPointF& Pt)
{
    // The flags are only set here, not cleared, so the object must be a fresh one. When both ends
    // of the shape are within tolerance, as on a closed outline, the point counts as the start.
    FPath = APath;
    FPoint = Pt;
    if (isSamePoint(Pt, APath->StartPt(), kJoinTolerance))
        FIsStartPt = true;
    else if (isSamePoint(Pt, APath->EndPt(), kJoinTolerance))
        FIsEndPt = true;
}

void TConnectionPointInfo::SetPoint(THW_Path* APath, TIntersection* AIntersection, const TPointF& Pt)
{
    // Leaves the start and end flags alone: dpConnectAddJoints tests them before the meeting point
    // and would otherwise not try both shapes.
    FPath = APath;
    FIntersection = AIntersection;
    FPoint = Pt;
}

void TJointInfo::SetJoint(const TConnectionPointInfo& Pt1, const TConnectionPointInfo& Pt2)
{
    // The shape comes from the second point. At a meeting point the first one carries Path2 even
    // when the joint runs along Path1, while the second is made for the shape really travelled.
    FPath = Pt2.Path();
    FPoints[0] = Pt1;
    FPoints[1] = Pt2;
}

bool TJointInfo::hasPoint(const THW_Path* APath, const TPointF& Pt) const
{
    // Either end may match, so findJoint recognises a joint from A to B when asked for B to A.
    return APath == FPath &&
           (isSamePoint(Pt, FPoints[0].Point(), kJoinTolerance) || isSamePoint(Pt, FPoints[1].Point(), kJoinTolerance));
}

TPointF TJointInfo::getOpponent(const TPointF& pt) const
{
    // Compared without tolerance. A point that is not the first one gives the first one back, even
    // if it is neither end.
    if (isSamePoint(pt, FPoints[0].Point(), 0.0f))
        return FPoints[1].Point();
    return FPoints[0].Point();
}

std::unique_ptr<THW_Path> TJointInfo::getActualPath() const
{
    if (!FPath)
        return nullptr;
    std::unique_ptr<THW_Path> copy = FPath->createCopy();
    const TConnectionPointInfo& c0 = FPoints[0];
    const TConnectionPointInfo& c1 = FPoints[1];
    // The flags suffice here, so the copy keeps its original outline instead of a flattened one.
    if ((c0.IsStartPt() && c1.IsEndPt()) || (c0.IsEndPt() && c1.IsStartPt()))
        return copy;  // the whole outline
    const TPointF e0 = c0.Point();
    const TPointF e1 = c1.Point();
    if (FPath->kind() == THW_ShapeKind::Line) {
        copy->drawLinePath(e0, e1);
        return copy;
    }
    // Along the flattened outline in its own direction, from whichever end
    // comes first to the other.
    std::vector<TPointF> piece;
    // The end still to be reached. For an outline (0,0), (10,0), (10,10) with the ends (10,6) and
    // (4,0), the first segment holds (4,0), so the piece starts there, takes the corner (10,0) and
    // closes with (10,6).
    TPointF other;
    for (const TRectF& s : FPath->getIntervals(false)) {
        const TPointF a = s.TopLeft();
        const TPointF b = s.BottomRight();
        const float g = calcDistance(a, b);
        if (piece.empty()) {
            // With both ends on one segment e0 is taken first, and the test below finds the other
            // on the same segment, which gives a piece of two points.
            if (liesOnSegment(a, b, g, e0)) {
                piece.push_back(e0);
                other = e1;
            } else if (liesOnSegment(a, b, g, e1)) {
                piece.push_back(e1);
                other = e0;
            } else {
                continue;
            }
        }
        if (liesOnSegment(a, b, g, other)) {
            piece.push_back(other);
            break;
        }
        piece.push_back(b);
    }
    TPathData& d = copy->Data();
    d.Clear();
    for (size_t i = 0; i < piece.size(); ++i) {
        if (i == 0)
            d.MoveTo(piece[i]);
        else
            d.LineTo(piece[i]);
    }
    // When neither end was found on the outline, the copy is left with an empty outline and the
    // end points it was copied with.
    if (!piece.empty()) {
        copy->setStartPt(piece.front());
        copy->setEndPt(piece.back());
    }
    copy->resetBoundary();
    return copy;
}

// ---- the network ------------------------------------------------------------------------------

TVertexNetwork::TVertexNetwork(const std::vector<THW_Path*>& APathList, const TIntersections* AIntersections)
    : FPathList(APathList), FIntersections(AIntersections)
{
}

TVertexNetwork::~TVertexNetwork()
{
    clearAll();
}

void TVertexNetwork::clearAll()
{
    // The queue and the maps hold bare pointers to joints and vertices owned by FJoints and
    // FVertices, so they are emptied together. The point indexes and the cached outlines stay,
    // since they describe the shapes and not a search.
    FVertexQueue.clear();
    FJoints.clear();
    FJointsByPath.clear();
    FVertices.clear();
    FVertexByPoint.clear();
    FStartVertex = nullptr;
    FEndVertex = nullptr;
}

uint64_t TVertexNetwork::pointKey(const TPointF& roundedPt)
{
    // The bits of the two floats side by side, x in the upper half. Equality is exact, so the
    // point must be rounded beforehand.
    return (uint64_t(floatBits(roundedPt.x)) << 32) | floatBits(roundedPt.y);
}

TRouteVertex* TVertexNetwork::GetVertex(const TPointF& Pt) const
{
    // Points that round to the same hundredths share one vertex: 12.341 and 12.344 are both found
    // at 12.34.
    const TPointF r(roundToHundredths(Pt.x), roundToHundredths(Pt.y));
    if (std::isnan(r.x) || std::isnan(r.y))
        return nullptr;  // a point that is not a number equals no point
    const auto it = FVertexByPoint.find(pointKey(r));
    return it == FVertexByPoint.end() ? nullptr : it->second;
}

TRouteVertex* TVertexNetwork::addVertex(const TPointF& Pt)
{
    const TPointF r(roundToHundredths(Pt.x), roundToHundredths(Pt.y));
    auto v = std::make_unique<TRouteVertex>(r);
    // The number is the vertex's place in FVertices. A vertex at a point that is not a number is
    // owned there too, but GetVertex does not find it.
    v->FNo = static_cast<uint32_t>(FVertices.size());
    TRouteVertex* raw = v.get();
    FVertices.push_back(std::move(v));
    if (!std::isnan(r.x) && !std::isnan(r.y))
        FVertexByPoint.emplace(pointKey(r), raw);  // the first vertex at a point stays the one found
    return raw;
}

void TVertexNetwork::addToVertexOf(TRouteVertex* v, TJointInfo* j)
{
    // The two slots on the joint spare a search through the vertex's list, so checkJoints can
    // offer joints that are listed already.
    if (j->FListedAt[0] == v || j->FListedAt[1] == v)
        return;
    // A joint ends at two points, so at most two vertices list it.
    (j->FListedAt[0] ? j->FListedAt[1] : j->FListedAt[0]) = v;
    v->FJoints.push_back(j);
}

TJointInfo* TVertexNetwork::newJoint(const TConnectionPointInfo& from, const TConnectionPointInfo& to)
{
    auto j = std::make_unique<TJointInfo>();
    j->SetJoint(from, to);
    j->FNo = static_cast<uint32_t>(FJoints.size());
    // Stays valid while FJoints grows, because the vector moves the owning pointers and not the
    // joints.
    TJointInfo* raw = j.get();
    FJoints.push_back(std::move(j));
    FJointsByPath[raw->Path()].push_back(raw);
    return raw;
}

std::vector<THW_Path*> TVertexNetwork::getActualPathList(const TRouteVertex* vtx) const
{
    // Follows the labels set by dpProcessQueue backwards, so the shapes come out from vtx toward
    // the start. A null vertex, or one without a label, gives an empty list.
    std::vector<THW_Path*> out;
    // A route visits each vertex once at most; the bound keeps a damaged
    // chain of labels from running forever.
    size_t steps = FVertices.size();
    for (const TRouteVertex* v = vtx; v && v->FMinDistJoint && steps > 0; v = v->FMinDistFromVertex, --steps)
        out.push_back(v->FMinDistJoint->Path());
    return out;
}

void TVertexNetwork::buildPointIndexes()
{
    // Built once and not refreshed: the ends of the shapes and the meeting points must stay as
    // they are while this object searches.
    if (FIndexed)
        return;
    FIndexed = true;
    FEndsByCell.reserve(FPathList.size() * 2);
    for (size_t i = 0; i < FPathList.size(); ++i) {
        const THW_Path* p = FPathList[i];
        if (!p || !isRouteKind(p))
            continue;
        const TPointF ends[2] = {p->StartPt(), p->EndPt()};
        uint64_t last = 0;
        for (int e = 0; e < 2; ++e) {
            if (std::isnan(ends[e].x) || std::isnan(ends[e].y))
                continue;
            const uint64_t key = cellKey(cellOf(ends[e].x), cellOf(ends[e].y));
            // Comparing the key alone would not do: `last` starts at 0, which is also the key of
            // cell (0,0), and a start that is not a number was not filed. The last entry's index
            // tells whether this shape's start is there.
            if (e == 1 && !FEndsByCell.empty() && FEndsByCell.back().second == int(i) && last == key)
                continue;  // both ends in one cell
            FEndsByCell.emplace_back(key, int(i));
            last = key;
        }
    }
    // keyRange searches by halves and needs the order; within one key the pairs follow the
    // document's order.
    std::sort(FEndsByCell.begin(), FEndsByCell.end());
    if (!FIntersections)
        return;
    const std::vector<TIntersection*>& items = FIntersections->items();
    FIntersectionsByPoint.reserve(items.size());
    FIntersectionsByPath.reserve(items.size() * 2);
    for (size_t i = 0; i < items.size(); ++i) {
        const TIntersection* ict = items[i];
        const TPointF r(roundToHundredths(ict->Point().x), roundToHundredths(ict->Point().y));
        if (!std::isnan(r.x) && !std::isnan(r.y))
            FIntersectionsByPoint.emplace_back(pointKey(r), int(i));
        if (ict->Path1())
            FIntersectionsByPath.emplace_back(ict->Path1(), int(i));
        // A meeting point of a shape with itself is filed once.
        if (ict->Path2() && ict->Path2() != ict->Path1())
            FIntersectionsByPath.emplace_back(ict->Path2(), int(i));
    }
    // Sorted for keyRange, like the ends. Within one point the indexes keep the order of the
    // intersection list.
    std::sort(FIntersectionsByPoint.begin(), FIntersectionsByPoint.end());
    std::sort(FIntersectionsByPath.begin(), FIntersectionsByPath.end());
}

const TVertexNetwork::TOutlineCache& TVertexNetwork::outlineOf(const THW_Path* p)
{
    // Flattening an outline is done once per shape; the searches and the length sums then share
    // the result.
    auto it = FOutlines.find(p);
    if (it != FOutlines.end())
        return it->second;
    TOutlineCache c;
    c.Segments = p->getIntervals(false);
    // Added in double, so that many short segments do not pile up rounding errors before the sum
    // is narrowed.
    double total = 0.0;
    for (const TRectF& s : c.Segments)
        total += calcDistance(s.TopLeft(), s.BottomRight());
    c.Total = float(total);
    return FOutlines.emplace(p, std::move(c)).first->second;
}

std::vector<TConnectionPointInfo> TVertexNetwork::searchEdgeAndIntersections(const TPointF& Pt)
{
    // Three sources are tried: shape ends near the point, meeting points at it, and, when both
    // give nothing, outlines that pass through it. The order of the result is the order in which
    // dpConnectAddJoints walks on.
    buildPointIndexes();
    std::vector<TConnectionPointInfo> out;
    if (std::isnan(Pt.x) || std::isnan(Pt.y))
        return out;

    // Shape ends near the point, in document order.
    std::vector<int> near;
    // The neighbour cells are needed because close points may be parted by a cell border: 0.049
    // lies in cell 0 and 0.051 in cell 1, though they are 0.002 apart.
    const int32_t gx = cellOf(Pt.x), gy = cellOf(Pt.y);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (auto [it, e] = keyRange(FEndsByCell, cellKey(gx + dx, gy + dy)); it != e; ++it)
                near.push_back(it->second);
        }
    }
    std::sort(near.begin(), near.end());
    // A shape whose two ends lie in different cells of the nine was collected twice.
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (int i : near) {
        THW_Path* p = FPathList[size_t(i)];
        // The cells only narrow the choice; an end in a neighbour cell can be farther away than
        // the tolerance.
        if (isSamePoint(p->StartPt(), Pt, kJoinTolerance) || isSamePoint(p->EndPt(), Pt, kJoinTolerance)) {
            TConnectionPointInfo c;
            c.SetPoint(p, Pt);
            out.push_back(c);
        }
    }

    // Meeting points at the point, in list order, except ends joined to ends.
    if (FIntersections) {
        const TPointF r(roundToHundredths(Pt.x), roundToHundredths(Pt.y));
        const auto [from, to] = keyRange(FIntersectionsByPoint, pointKey(r));
        if (from != to) {
            // Where both shapes end at the point, the walk goes on from the ends found above, and
            // the meeting point would lead along the same shapes again.
            auto nearAnEnd = [&](const THW_Path* p) {
                return p && (isSamePoint(Pt, p->StartPt(), kJoinTolerance) ||
                             isSamePoint(Pt, p->EndPt(), kJoinTolerance));
            };
            for (auto it = from; it != to; ++it) {
                TIntersection* ict = FIntersections->items()[size_t(it->second)];
                if (!ict->Path2() || (nearAnEnd(ict->Path1()) && nearAnEnd(ict->Path2())))
                    continue;
                TConnectionPointInfo c;
                // Path2 merely fills the place of the shape here: the walk takes both shapes from
                // the meeting point itself.
                c.SetPoint(ict->Path2(), ict, Pt);
                out.push_back(c);
            }
        }
    }
    if (!out.empty())
        return out;

    // Inside an outline: every shape passing through the point.
    for (THW_Path* p : FPathList) {
        if (!p || p->Data().IsEmpty())
            continue;
        // The box is a cheap test that spares most distant shapes the flattening and the walk over
        // their segments.
        TRectF box = p->Data().GetBounds();
        box.Inflate(kOnOutlineMargin, kOnOutlineMargin);
        if (!box.Contains(Pt))
            continue;
        for (const TRectF& s : outlineOf(p).Segments) {
            const TPointF a = s.TopLeft(), b = s.BottomRight();
            if (a == b)
                continue;
            if (isPointOnSegment(a, b, Pt, 0.01f)) {
                TConnectionPointInfo c;
                c.SetPoint(p, Pt);
                out.push_back(c);
                // One entry per shape, even if its outline passes through the point again.
                break;
            }
        }
    }
    return out;
}

TJointInfo* TVertexNetwork::findJoint(const THW_Path* APath, const TPointF& pt1, const TPointF& pt2) const
{
    const auto it = FJointsByPath.find(APath);
    if (it == FJointsByPath.end())
        return nullptr;
    // Looks through the joints of this one shape, not through the whole network.
    for (TJointInfo* j : it->second) {
        if (j->hasPoint(APath, pt1) && j->hasPoint(APath, pt2))
            return j;
    }
    return nullptr;
}

bool TVertexNetwork::hasIntersectionGoal(const THW_Path* APath, const TPointF& FromPt, const TPointF& /*ToPt*/,
                                         const TPointF& GoalPt)
{
    if (!FIntersections)
        return false;
    buildPointIndexes();
    for (auto [it, e] = keyRange(FIntersectionsByPath, APath); it != e; ++it) {
        const TPointF ip = FIntersections->items()[size_t(it->second)]->Point();
        // A meeting point at the place the joint sets out from does not count, or the joint would
        // end where it begins.
        if (isSamePoint(ip, GoalPt, kJoinTolerance) && !isSamePoint(ip, FromPt, kJoinTolerance))
            return true;
    }
    return false;
}

float TVertexNetwork::calcPathLen(const THW_Path* p, const TPointF& FromPt, const TPointF& ToPt, float& Len2FromPt,
                                  float& Len2ToPt)
{
    if (p->kind() == THW_ShapeKind::Line) {
        // On a line both lengths are measured from the start point, and the result is the straight
        // distance between the two points.
        Len2FromPt = calcDistance(FromPt, p->StartPt());
        Len2ToPt = calcDistance(ToPt, p->StartPt());
        return calcDistance(FromPt, ToPt);
    }
    const TOutlineCache& outline = outlineOf(p);
    auto nearStart = [&](const TPointF& q) { return isSamePoint(q, p->StartPt(), kJoinTolerance); };
    auto nearEnd = [&](const TPointF& q) { return isSamePoint(q, p->EndPt(), kJoinTolerance); };
    // From end to end the cached total is the answer. The two output lengths are not written in
    // this case, so the caller must set them beforehand.
    if ((nearStart(FromPt) && nearEnd(ToPt)) || (nearEnd(FromPt) && nearStart(ToPt)))
        return outline.Total;

    // The run along the outline is summed in double.
    double run = 0.0;
    // -1 marks a point not found on a segment yet; a found one has a length of 0 or more.
    Len2FromPt = -1.0f;
    Len2ToPt = -1.0f;
    for (const TRectF& seg : outline.Segments) {
        const TPointF prev = seg.TopLeft(), cur = seg.BottomRight();
        const float g = calcDistance(prev, cur);
        if (!(g > 0.0f))
            continue;
        // A later segment that also passes the test replaces the value. For the outline (0,0),
        // (10,0), (10,10), the point (4,0) lies at 4 and (10,6) at 10 + 6 = 16, so the run between
        // them is 12.
        if (liesOnSegment(prev, cur, g, FromPt))
            Len2FromPt = float(run + calcDistance(prev, FromPt));
        if (liesOnSegment(prev, cur, g, ToPt))
            Len2ToPt = float(run + calcDistance(prev, ToPt));
        run += g;
    }
    const float s = float(run);
    // A single point that was not found counts as lying at the outline's start. With neither
    // found, this one is put at the full length and the other at 0, so the result is the whole
    // outline.
    if (Len2FromPt < 0.0f)
        Len2FromPt = Len2ToPt < 0.0f ? s : 0.0f;
    if (Len2ToPt < 0.0f)
        Len2ToPt = Len2FromPt < 0.0f ? s : 0.0f;
    // Two points at the same place on the outline get its whole length and not 0, which
    // dpProcessQueue would read as a vertex not reached yet.
    if ((Len2FromPt == 0.0f && Len2ToPt == 0.0f) || Len2FromPt == Len2ToPt)
        return s;
    return std::fabs(Len2ToPt - Len2FromPt);
}

bool TVertexNetwork::dpConnectAddJoints(const TPointF& pt, const TPointF& goalPt)
{
    // One frame per vertex being explored; a joint attempt that reaches on
    // opens the frame of its far end, as a recursive walk would, so the
    // vertices are visited in the same depth-first order.
    struct TFrame {
        TRouteVertex* Vertex;
        std::vector<TConnectionPointInfo> Points;
        // The entry of Points to be tried next. It is moved on before the frame of the far end is
        // opened, so the walk resumes at the following one.
        size_t PointIdx = 0;
        // Counts the four tries at a meeting point: 0 and 1 are Path1 toward its start and end, 2
        // and 3 the same for Path2.
        int Attempt = 0;
        bool Result = false;
        bool PendingSetsResult = false;
    };
    auto open = [&](const TPointF& at) {
        TFrame f;
        // Looked up first, so that a point reached along several shapes stays one vertex. A point
        // that is not a number gets a vertex without connection points, and its frame ends at
        // once.
        f.Vertex = GetVertex(at);
        if (!f.Vertex)
            f.Vertex = addVertex(at);
        f.Points = searchEdgeAndIntersections(at);
        return f;
    };

    std::vector<TFrame> stack;
    stack.push_back(open(pt));
    bool returned = false;
    bool childResult = false;
    while (!stack.empty()) {
        TFrame& f = stack.back();
        if (returned) {
            if (f.PendingSetsResult)
                f.Result = childResult;
            f.PendingSetsResult = false;
            returned = false;
        }
        // The points of this vertex are used up: the frame is closed and the one below it goes on
        // with its next try.
        if (f.PointIdx >= f.Points.size()) {
            childResult = f.Result;
            stack.pop_back();
            returned = true;
            continue;
        }
        const TConnectionPointInfo c = f.Points[f.PointIdx];
        THW_Path* s = nullptr;
        TPointF t;
        bool setsResult = true;
        if (c.IsStartPt()) {
            s = c.Path();
            t = s->EndPt();
            ++f.PointIdx;
        } else if (c.IsEndPt()) {
            s = c.Path();
            t = s->StartPt();
            ++f.PointIdx;
        } else if (c.Intersection()) {
            // Both shapes of the meeting point, each toward its start, then its end.
            const TIntersection* ict = c.Intersection();
            s = f.Attempt < 2 ? ict->Path1() : ict->Path2();
            if (s)
                t = (f.Attempt % 2 == 0) ? s->StartPt() : s->EndPt();
            setsResult = false;
            if (++f.Attempt == 4) {
                f.Attempt = 0;
                ++f.PointIdx;
            }
            // The try has been counted already, so the loop goes on with the next one.
            if (!s)
                continue;
        } else {
            // Inside an outline: toward the farther end only.
            s = c.Path();
            const TPointF from = c.Point();
            // On a line from 0 to 100, a point at 30 leads to 100. At equal distances the start is
            // taken.
            t = calcDistance(from, s->EndPt()) > calcDistance(from, s->StartPt()) ? s->EndPt() : s->StartPt();
            ++f.PointIdx;
        }

        // When the goal is a meeting point of this shape, the joint stops there: on a line from
        // (0,0) to (100,0) with the goal at (40,0), it ends at (40,0).
        const TPointF end = hasIntersectionGoal(s, c.Point(), t, goalPt) ? goalPt : t;
        TConnectionPointInfo n;
        // Also marks whether the far point is an end of the shape, by which getActualPath
        // recognises a whole outline.
        n.SetPoint(s, end);
        // This ends the walk: a stretch already travelled, in either direction, is not opened
        // again. Without it a ring of shapes would be followed round and round.
        if (findJoint(s, c.Point(), end)) {
            if (setsResult)
                f.Result = false;
            continue;
        }
        // Recorded before the far end is opened, so the deeper frames already find it.
        TJointInfo* j = newJoint(c, n);
        float lenFrom = 0.0f, lenTo = 0.0f;
        j->setLength(calcPathLen(s, c.Point(), end, lenFrom, lenTo));
        // Listed at the near vertex only; checkJoints adds the far one once the walk is done.
        addToVertexOf(f.Vertex, j);
        f.PendingSetsResult = setsResult;
        stack.push_back(open(end));  // f is not used after this
    }
    return childResult;
}

void TVertexNetwork::checkJoints()
{
    // The search must be able to use a joint from both ends, while the walk listed it where it set
    // out. Joints already listed are passed over by addToVertexOf.
    for (const std::unique_ptr<TJointInfo>& j : FJoints) {
        for (int e = 0; e < 2; ++e) {
            if (TRouteVertex* v = GetVertex(j->Points(e).Point()))
                addToVertexOf(v, j.get());
        }
    }
}

void TVertexNetwork::addToQueue(TRouteVertex* AVertex, const TJointInfo* excludeJoint, const TPointF& excludePoint)
{
    if (!AVertex)
        return;
    // Queues the vertex at the far end of the joints listed here, paired with the joint that leads
    // to it. At the start there is no joint to exclude.
    for (TJointInfo* j : AVertex->FJoints) {
        if (j == excludeJoint)
            continue;
        const TPointF o = j->getOpponent(AVertex->FPoint);
        if (isSamePoint(o, excludePoint, 0.0f))
            continue;  // routes never lead back to the start
        if (excludeJoint) {
            auto atAnEndOfJ = [&](const TPointF& q) {
                return isSamePoint(q, j->Points(0).Point(), kJoinTolerance) ||
                       isSamePoint(q, j->Points(1).Point(), kJoinTolerance);
            };
            if (atAnEndOfJ(excludeJoint->Points(0).Point()) && atAnEndOfJ(excludeJoint->Points(1).Point()))
                continue;  // between the same two points as the joint just used
        }
        TRouteVertex* v = GetVertex(o);
        // The two slots hold the ends for which this joint is waiting in the queue, so a pair does
        // not stand in it twice.
        if (!v || j->FQueuedAt[0] == v || j->FQueuedAt[1] == v)
            continue;  // the pair is queued already
        (j->FQueuedAt[0] ? j->FQueuedAt[1] : j->FQueuedAt[0]) = v;
        FVertexQueue.push_back({v, j});
    }
}

void TVertexNetwork::dpProcessQueue(const TPointF& excludePoint)
{
    while (!FVertexQueue.empty()) {
        const TRouteQueuePair pr = FVertexQueue.front();
        FVertexQueue.pop_front();
        // The slot is freed as the pair leaves the queue, so that a shorter way found later can
        // queue it again.
        TRouteVertex** slot = pr.Joint->FQueuedAt;
        (slot[0] == pr.Vertex ? slot[0] : slot[1]) = nullptr;
        TRouteVertex* V = pr.Vertex;
        TJointInfo* J = pr.Joint;
        // V is the vertex the pair leads to, W the one at the other end of the joint. The joint is
        // tried in both directions: b is the way to V through W, a the way to W through V.
        TRouteVertex* W = GetVertex(J->getOpponent(V->FPoint));
        if (!W)
            continue;
        const float a = roundToHundredths(V->FMinDist + J->Length());
        const float b = roundToHundredths(W->FMinDist + J->Length());
        // 0 means not reached yet. The start stands at 0 as well and so must not be queued as V:
        // it would get a label, and the chain of labels would run in a circle.
        if (V->FMinDist == 0.0f) {
            V->FMinDist = W->FMinDist + J->Length();
            V->FMinDistJoint = J;
            V->FMinDistFromVertex = W;
            addToQueue(V, J, excludePoint);
        } else if (roundToHundredths(V->FMinDist) > b) {
            V->FMinDist = b;
            V->FMinDistJoint = J;
            V->FMinDistFromVertex = W;
            addToQueue(V, J, excludePoint);
        } else if (roundToHundredths(W->FMinDist) > a) {
            // The joint serves the other way: with V at 5, W at 20 and a joint of 10, W drops to
            // 15 and its neighbours are tried again.
            W->FMinDist = a;
            W->FMinDistJoint = J;
            W->FMinDistFromVertex = V;
            addToQueue(W, J, excludePoint);
        }
    }
}

bool TVertexNetwork::dpConnect(const TPointF& rp1, const TPointF& rp2)
{
    // Nothing is cleared here, so a further search on the same object needs clearAll first; old
    // distances would count as vertices already reached.
    if (isSamePoint(rp1, rp2, 0.0f))
        return false;
    const bool r = dpConnectAddJoints(rp1, rp2);
    // Must come before the queue is filled, since addToQueue sees only the joints listed at a
    // vertex.
    checkJoints();
    // Null when the walk from rp1 did not come to rp2; the start and end vertices are then left as
    // they were.
    TRouteVertex* end = GetVertex(rp2);
    if (!end)
        return r;
    FEndVertex = end;
    FStartVertex = GetVertex(rp1);
    // The start keeps the distance 0, and passing rp1 as the excluded point keeps routes from
    // returning to it. Afterwards the labels lead from the end vertex back to the start.
    addToQueue(FStartVertex, nullptr, rp1);
    dpProcessQueue(rp1);
    return true;
}

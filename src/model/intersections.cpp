#include "model/intersections.h"
#include "model/intersections_in_order.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/populated_memory.h"
#include "model/shape_list.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>

namespace {

// An ellipse, or an arc, whose two radii agree to 0.01 mm.
bool isCircular(const THW_Path* p)
{
    return (isKind(p, THW_ShapeKind::Ellipse) || isKind(p, THW_ShapeKind::Arc)) &&
           std::fabs(double(p->Width()) - p->Height()) <= 0.01;
}

bool isOpenKind(const THW_Path* p)
{
    return isKind(p, THW_ShapeKind::Line) || isKind(p, THW_ShapeKind::Bezier) || isKind(p, THW_ShapeKind::Arc);
}

// Rounds to 4 decimals with ties to even, as roundToDecimals(v, 4) does.
float round4(float v)
{
    return static_cast<float>(std::nearbyint(double(v) * 10000.0) / 10000.0);
}

// A coordinate rounded to hundredths, halves away from zero, as
// roundToHundredths gives it, for comparing only: a zero may come out with
// the other sign. Truncated by an integer conversion where the value allows.
float hundredthsToCompare(float x)
{
    const double s = double(x) * 100.0;
    const double t = x >= 0 ? s + 0.5 : s - 0.5;
    const double whole = std::fabs(t) < 0x1p62 ? double(int64_t(t)) : std::trunc(t);
    return static_cast<float>(whole / 100.0);
}

// Two points equal to the hundredth, as isSamePoint(p, q, 0) tells.
bool sameToHundredth(const TPointF& p, const TPointF& q)
{
    return hundredthsToCompare(p.x) == hundredthsToCompare(q.x) && hundredthsToCompare(p.y) == hundredthsToCompare(q.y);
}

// Offers a meeting point of path1 and path2 to the result of the pair:
// refused when one already there lies closer than 0.1. Only a point taken is
// made an item.
void offer(TIntersectionResult& result, const TPointF& point, bool crossing, THW_Path* path1, THW_Path* path2)
{
    for (const TIntersectionPtr& r : result)
        if (calcDistance(r->Point(), point) < 0.1f)
            return;
    auto ict = std::make_unique<TIntersection>(point, path1, path2);
    ict->setIsCrossing(crossing);
    ict->setPathID1(path1->ID());
    ict->setPathID2(path2->ID());
    result.push_back(std::move(ict));
}

// A point the narrow phase found, before it is offered.
struct TFoundPoint {
    TPointF point;
    bool crossing;
};

// True when v lies between lo - 0.05 and hi + 0.05, compared in
// ten-thousandths; NaN lies nowhere.
bool withinWidened(double v, double lo, double hi)
{
    return v * 10000.0 >= lo * 10000.0 - 500.0 && v * 10000.0 <= hi * 10000.0 + 500.0;
}

// A box test on an axis-aligned rectangle given by its bounds.
struct TBox {
    float l, t, r, b;
    bool overlaps(const TBox& o) const { return !(o.l > r || l > o.r || o.t > b || t > o.b); }
    // NaN coordinates count as inside, so that nothing is passed over.
    bool contains(const TPointF& p) const { return !(p.x < l || p.x > r || p.y < t || p.y > b); }
};

TBox segmentBox(const TPointF& p, const TPointF& q, float margin)
{
    return {std::min(p.x, q.x) - margin, std::min(p.y, q.y) - margin, std::max(p.x, q.x) + margin,
            std::max(p.y, q.y) + margin};
}

// Segments are looked at in runs of this many.
constexpr int kRun = 8;
// Both segments' ranges are widened by 0.05; 0.11 keeps rounding out of it.
constexpr float kRangeMargin = 0.11f;
// Rounding moves the outer points by at most 0.00005.
constexpr float kRunMargin = kRangeMargin + 0.01f;
// A run's box is widened by this before a general line is held against it.
constexpr float kLineMargin = 0.06f;

// Box of the points first - 1 .. last (the segments first .. last).
TBox runBox(const std::vector<TPathPoint>& pts, int first, int last)
{
    TBox b = segmentBox(pts[static_cast<size_t>(first - 1)].Point, pts[static_cast<size_t>(first)].Point, 0.0f);
    for (int k = first + 1; k <= last; ++k) {
        const TPointF& p = pts[static_cast<size_t>(k)].Point;
        b.l = std::min(b.l, p.x);
        b.t = std::min(b.t, p.y);
        b.r = std::max(b.r, p.x);
        b.b = std::max(b.b, p.y);
    }
    return b;
}

TBox widened(const TBox& b, float m)
{
    return {b.l - m, b.t - m, b.r + m, b.b + m};
}

// The slope of the line through p and q (points already rounded to 4
// decimals) when the crossing routine takes it as a general line: neither
// flat nor upright (it uses 0.001 for both), and not so steep that single
// precision blurs it. False otherwise.
bool generalLine(const TPointF& p, const TPointF& q, double& slope)
{
    const double dx = double(q.x) - p.x;
    const double dy = double(q.y) - p.y;
    if (!(std::fabs(dx) > 0.0011) || !(std::fabs(dy) > 0.0011))
        return false;
    slope = dy / dx;
    return std::fabs(slope) <= 1000.0;
}

// For two general lines the crossing routine returns a point on the first
// line as it represents it (slope and intercept in single precision). True
// when that line passes the box `w` by more than those roundings can account
// for: the point cannot then lie in the box.
bool lineMissesBox(const TPointF& p, double slope, const TBox& w)
{
    // The largest magnitude of the six, without building a list of them.
    const double r = std::max(std::max(std::max(std::fabs(double(p.x)), std::fabs(double(p.y))),
                                       std::max(std::fabs(double(w.l)), std::fabs(double(w.r)))),
                              std::max(std::fabs(double(w.t)), std::fabs(double(w.b))));
    const double slack = 1e-6 * (std::fabs(slope) + 1.0) * (r + 1.0) + 1e-4;
    const double y1 = p.y + slope * (double(w.l) - p.x);
    const double y2 = p.y + slope * (double(w.r) - p.x);
    return std::max(y1, y2) < double(w.t) - slack || std::min(y1, y2) > double(w.b) + slack;
}

// The box of a run of segments, and whether every line segment of the run is
// a general line (see generalLine).
struct TRunBox : TBox {
    uint8_t general = 0;
    // The box widened by kRunMargin and by kLineMargin: the same values
    // widening it at each look would give.
    TBox reach{0, 0, 0, 0};
    TBox line{0, 0, 0, 0};
};

// The run boxes of an outline and the box of all its points. It lies in a
// TRunIndexStore, its lists right after it, and goes with the store.
struct TRunIndex {
    // The shape's own box (getBoundary), taken when the index is made.
    TRectF boundary;
    std::span<const TRunBox> runs;
    TBox all{0, 0, 0, 0};
    // The box of each kGroup runs in turn (the whole plane where one of them
    // is not a number); none for an outline of one group. Widening is
    // monotonic, so a box widened that misses a group's box misses each of
    // its runs widened alike: a long outline is passed over a group at a time.
    std::span<const TBox> groups;
    // The groups widened by kRunMargin, as the runs are.
    std::span<const TBox> groupsReach;
    // Every run box is a box of numbers: `all` then holds each run box, and
    // every point of the outline that is a number.
    bool finite = false;
    // For an outline of several runs, its runs widened by kRunMargin as seen
    // from the middle of `all`: how near and how far any of them comes. An
    // outline that lies wholly nearer than `nearest`, or wholly farther than
    // `farthest`, has no run within reach of a run of this one: a ring such
    // as a circle is passed over by everything inside or around it.
    bool ring = false;
    double cx = 0, cy = 0;
    // Squared: a box nearer than `inside2` at its farthest corner, or farther
    // than `outside2` at its nearest point, is out of reach (the allowances
    // for rounding taken off and added).
    double inside2 = -1, outside2 = INFINITY;
};
static_assert(std::is_trivially_destructible_v<TRunIndex> && std::is_trivially_destructible_v<TRunBox>,
              "run indexes end with their store, unvisited");

// The room of many run indexes: each index and its lists in one piece, the
// pieces one after the other in large blocks (kept from one search to the
// next when large), so that the indexes of a search over a large drawing take
// no room of the heap one by one. Everything made in it goes with it.
class TRunIndexStore {
public:
    // `firstBlock`: the bytes of the first block (later ones grow to about 1 MB).
    explicit TRunIndexStore(size_t firstBlock = 4096) : FBlockBytes(firstBlock) {}
    ~TRunIndexStore()
    {
        for (const TBlock& b : FBlocks)
            givePopulatedMemory(b.room, b.bytes);
    }
    TRunIndexStore(const TRunIndexStore&) = delete;
    TRunIndexStore& operator=(const TRunIndexStore&) = delete;

    // Room for `bytes`, aligned as a run index is.
    void* take(size_t bytes)
    {
        bytes = (bytes + kAlign - 1) / kAlign * kAlign;
        if (bytes > FLeft) {
            const size_t size = std::max(bytes, FBlockBytes);
            FBlockBytes = std::min<size_t>(2 * FBlockBytes, kLargestBlock);
            void* room = takePopulatedMemory(size);
            if (!room)
                throw std::bad_alloc();
            try {
                FBlocks.push_back({room, size});
            } catch (...) {
                givePopulatedMemory(room, size);
                throw;
            }
            FNext = static_cast<unsigned char*>(room);
            FLeft = size;
        }
        void* at = FNext;
        FNext += bytes;
        FLeft -= bytes;
        return at;
    }

private:
    static constexpr size_t kAlign = alignof(TRunIndex);
    // A megabyte of whole pages, kept and taken again whole.
    static constexpr size_t kLargestBlock = (size_t(1) << 20);
    struct TBlock {
        void* room;
        size_t bytes;
    };
    std::vector<TBlock> FBlocks;
    unsigned char* FNext = nullptr;
    size_t FLeft = 0;
    size_t FBlockBytes;
};

constexpr size_t kGroup = 8;

// Outlines of at least this many runs keep how near and far their runs come.
constexpr size_t kRingRuns = 4;

// The squared distance from a point to the nearest and to the farthest point
// of a box, given by the box's sides less the point's coordinates.
double boxNearest2(double dl, double dr, double dt, double db)
{
    const double x = dl > 0 ? dl : (dr < 0 ? -dr : 0.0);
    const double y = dt > 0 ? dt : (db < 0 ? -db : 0.0);
    return x * x + y * y;
}

double boxFarthest2(double dl, double dr, double dt, double db)
{
    return std::max(dl * dl, dr * dr) + std::max(dt * dt, db * db);
}

// True when no run of `other`, as it stands, comes within reach of a run of
// the ring outline `ring` (see TRunIndex::ring): `other` lies wholly inside
// the ring's nearest reach or wholly beyond its farthest.
bool ringKeepsApart(const TRunIndex& ring, const TRunIndex& other)
{
    if (!ring.ring || !other.finite)
        return false;
    const double dl = double(other.all.l) - ring.cx, dr = double(other.all.r) - ring.cx;
    const double dt = double(other.all.t) - ring.cy, db = double(other.all.b) - ring.cy;
    return boxFarthest2(dl, dr, dt, db) < ring.inside2 || boxNearest2(dl, dr, dt, db) > ring.outside2;
}

// The run index of the shape's outline, made in `store`.
const TRunIndex* makeRunIndex(THW_Path* path, TRunIndexStore& store)
{
    const std::vector<TPathPoint>& pts = path->Data().Points();
    const int n = static_cast<int>(pts.size());
    const size_t runCount = n > 1 ? static_cast<size_t>((n - 2) / kRun + 1) : 0;
    const size_t groupCount = runCount > kGroup ? (runCount + kGroup - 1) / kGroup : 0;
    // The index, then its runs, its groups and its groups widened.
    static_assert(sizeof(TRunIndex) % alignof(TRunBox) == 0 && alignof(TRunBox) % alignof(TBox) == 0);
    unsigned char* room = static_cast<unsigned char*>(
        store.take(sizeof(TRunIndex) + runCount * sizeof(TRunBox) + 2 * groupCount * sizeof(TBox)));
    TRunIndex& index = *new (room) TRunIndex;
    TRunBox* runs = reinterpret_cast<TRunBox*>(room + sizeof(TRunIndex));
    TBox* groups = reinterpret_cast<TBox*>(room + sizeof(TRunIndex) + runCount * sizeof(TRunBox));
    TBox* groupsReach = groups + groupCount;

    index.boundary = path->getBoundary(false);
    size_t made = 0;
    for (int j0 = 1; j0 < n; j0 += kRun) {
        const int j1 = std::min(n - 1, j0 + kRun - 1);
        const TBox b = runBox(pts, j0, j1);
        if (made == 0)
            index.all = b;
        index.all = {std::min(index.all.l, b.l), std::min(index.all.t, b.t), std::max(index.all.r, b.r),
                     std::max(index.all.b, b.b)};
        bool general = true;
        for (int j = j0; j <= j1 && general; ++j) {
            if (pts[static_cast<size_t>(j)].Kind != TPathPointKind::LineTo)
                continue;
            // Rounding to 4 decimals moves each difference by at most 0.0001,
            // so these bounds make generalLine hold for the rounded points.
            const TPointF& p = pts[static_cast<size_t>(j - 1)].Point;
            const TPointF& q = pts[static_cast<size_t>(j)].Point;
            const double dx = std::fabs(double(q.x) - p.x);
            const double dy = std::fabs(double(q.y) - p.y);
            general = dx > 0.0013 && dy > 0.0013 && dy <= 900.0 * dx;
        }
        new (runs + made++) TRunBox{b, uint8_t(general ? 1 : 0), widened(b, kRunMargin), widened(b, kLineMargin)};
    }
    index.runs = std::span<const TRunBox>(runs, made);
    index.finite = !index.runs.empty() &&
                   std::all_of(index.runs.begin(), index.runs.end(), [](const TRunBox& b) {
                       return std::isfinite(b.l) && std::isfinite(b.t) && std::isfinite(b.r) && std::isfinite(b.b);
                   });
    if (index.finite && index.runs.size() >= kRingRuns) {
        index.ring = true;
        index.cx = (double(index.all.l) + index.all.r) / 2.0;
        index.cy = (double(index.all.t) + index.all.b) / 2.0;
        double nearest2 = INFINITY, farthest2 = 0;
        for (const TRunBox& run : index.runs) {
            const double dl = double(run.reach.l) - index.cx, dr = double(run.reach.r) - index.cx;
            const double dt = double(run.reach.t) - index.cy, db = double(run.reach.b) - index.cy;
            nearest2 = std::min(nearest2, boxNearest2(dl, dr, dt, db));
            farthest2 = std::max(farthest2, boxFarthest2(dl, dr, dt, db));
        }
        // The widened boxes are rounded to single precision, the other
        // outline's boxes too: allowances of a few units of their last place.
        const double nearest = std::sqrt(nearest2), farthest = std::sqrt(farthest2);
        const double slack = 1e-3 + 1e-6 * (std::fabs(index.cx) + std::fabs(index.cy) + farthest);
        index.inside2 = nearest > slack ? (nearest - slack) * (nearest - slack) : -1.0;
        // A box far off is rounded by a share of its own distance.
        const double outside = (farthest + slack) / (1.0 - 1e-5);
        index.outside2 = outside * outside;
    }
    if (groupCount == 0)
        return &index;
    for (size_t g = 0; g < groupCount; ++g) {
        const size_t r0 = g * kGroup;
        TBox u = index.runs[r0];
        bool number = true;
        for (size_t r = r0; r < std::min(index.runs.size(), r0 + kGroup); ++r) {
            const TBox& b = index.runs[r];
            number = number && !std::isnan(b.l) && !std::isnan(b.t) && !std::isnan(b.r) && !std::isnan(b.b);
            u = {std::min(u.l, b.l), std::min(u.t, b.t), std::max(u.r, b.r), std::max(u.b, b.b)};
        }
        new (groups + g) TBox(number ? u : TBox{-INFINITY, -INFINITY, INFINITY, INFINITY});
        new (groupsReach + g) TBox(widened(groups[g], kRunMargin));
    }
    index.groups = std::span<const TBox>(groups, groupCount);
    index.groupsReach = std::span<const TBox>(groupsReach, groupCount);
    return &index;
}

// The run indexes of a list of shapes, each made the first time it is asked
// for (the shapes' outlines must not change meanwhile), in one store.
class TRunIndexes {
public:
    // Only the indexes asked for are made and their memory touched: of a
    // long list of shapes few may come near another.
    explicit TRunIndexes(size_t n) : FSlot(n, nullptr), FStore(n >= 4096 ? (size_t(1) << 20) : 4096)
    {
    }
    const TRunIndex* of(size_t i, THW_Path* path)
    {
        const TRunIndex*& slot = FSlot[i];
        if (!slot)
            slot = makeRunIndex(path, FStore);
        return slot;
    }

private:
    TPopulatedList<const TRunIndex*> FSlot;
    TRunIndexStore FStore;
};

}  // namespace

std::unique_ptr<TIntersection> TIntersection::createCopy() const
{
    auto c = std::make_unique<TIntersection>(FPoint, FPath1, FPath2);
    c->FIsCrossing = FIsCrossing;
    return c;
}

// ---- TIntersections ------------------------------------------------------------

TIntersection* TIntersections::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("intersection index out of range");
    return FItems[static_cast<size_t>(index)];
}

uint64_t TIntersections::pairKey(const THW_Path* a, const THW_Path* b)
{
    auto ua = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(a));
    auto ub = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(b));
    if (ua > ub)
        std::swap(ua, ub);
    // Mixes both addresses; equal keys are checked against the items anyway.
    return ua * 0x9E3779B97F4A7C15ull ^ (ub + 0x632BE59BD9B4E019ull + (ua << 6) + (ua >> 2));
}

size_t TIntersections::homeSlot(uint64_t key) const
{
    // The key's high bits, mixed again: addresses differ little in their low bits.
    const size_t mask = FByPair.size() - 1;
    return size_t((key * 0xD6E8FEB86659FD93ull) >> 32) & mask;
}

void TIntersections::index(TIntersection* it)
{
    if (2 * (FPairCount + 1) > FByPair.size()) {
        decltype(FByPair) old(std::max<size_t>(64, 2 * FByPair.size()), nullptr);
        old.swap(FByPair);
        for (TIntersection* o : old)
            if (o) {
                size_t s = homeSlot(o->FListKey);
                while (FByPair[s])
                    s = (s + 1) & (FByPair.size() - 1);
                FByPair[s] = o;
            }
    }
    size_t s = homeSlot(it->FListKey);
    while (FByPair[s])
        s = (s + 1) & (FByPair.size() - 1);
    FByPair[s] = it;
    ++FPairCount;
}

void TIntersections::unindex(TIntersection* it)
{
    if (FByPair.empty())
        return;
    const size_t mask = FByPair.size() - 1;
    size_t s = homeSlot(it->FListKey);
    while (FByPair[s] && FByPair[s] != it)
        s = (s + 1) & mask;
    if (!FByPair[s])
        return;
    // The items after the freed slot, up to the next empty one, move back
    // into it where their search passes it, so no search stops short.
    size_t hole = s;
    for (size_t k = (s + 1) & mask; FByPair[k]; k = (k + 1) & mask) {
        const size_t home = homeSlot(FByPair[k]->FListKey);
        // Whether `home` lies cyclically in (hole, k]: then the item stays.
        const bool stays = hole <= k ? (hole < home && home <= k) : (hole < home || home <= k);
        if (!stays) {
            FByPair[hole] = FByPair[k];
            hole = k;
        }
    }
    FByPair[hole] = nullptr;
    --FPairCount;
}

int TIntersections::Add(TIntersectionPtr ict)
{
    if (!ict)
        return -1;
    const uint64_t key = pairKey(ict->Path1(), ict->Path2());
    if (!FByPair.empty()) {
        const size_t mask = FByPair.size() - 1;
        for (size_t s = homeSlot(key); FByPair[s]; s = (s + 1) & mask) {
            const TIntersection* it = FByPair[s];
            if (it->FListKey != key)
                continue;
            const bool samePair = (it->Path1() == ict->Path1() && it->Path2() == ict->Path2()) ||
                                  (it->Path1() == ict->Path2() && it->Path2() == ict->Path1());
            if (samePair && sameToHundredth(it->Point(), ict->Point()))
                return -1;
        }
    }
    ict->FListKey = key;
    index(ict.get());
    FItems.push_back(ict.release());
    return Count() - 1;
}

void TIntersections::clear()
{
    for (TIntersection* it : FItems)
        delete it;
    // Empty ones in their place: the room of a large list goes with it.
    decltype(FItems)().swap(FItems);
    decltype(FByPair)().swap(FByPair);
    FPairCount = 0;
    dropJournal();
}

TIntersectionPtr TIntersections::takeAt(int index)
{
    TIntersection* it = Items(index);
    journalRemoved({index});
    FItems.erase(FItems.begin() + index);
    unindex(it);
    return TIntersectionPtr(it);
}

int TIntersections::removeOf(const THW_Path* path)
{
    return removeOf(std::vector<const THW_Path*>{path});
}

int TIntersections::removeOf(const std::vector<const THW_Path*>& paths)
{
    return removeOfInto(paths, false);
}

namespace {

// Which shapes of a list's items are among `paths`, for one pass over the
// items: an open table of pointers, made of whichever side is smaller (the
// list's shapes, marked where `paths` holds them, or `paths` itself), so that
// a short list asks nothing of a large selection but one look per shape.
class TShapeSet {
public:
    TShapeSet(const std::vector<const THW_Path*>& paths, const std::vector<TIntersection*>& items)
    {
        if (2 * items.size() < paths.size()) {
            size(2 * items.size());
            for (const TIntersection* it : items) {
                put(it->Path1(), 0);
                put(it->Path2(), 0);
            }
            for (const THW_Path* p : paths)
                if (const size_t s = find(p); FSlots[s].shape)
                    FSlots[s].in = 1;
        } else {
            size(paths.size());
            for (const THW_Path* p : paths)
                put(p, 1);
        }
    }
    bool contains(const THW_Path* p) const { return p && FSlots[find(p)].in; }

private:
    struct TSlot {
        const THW_Path* shape = nullptr;
        uint8_t in = 0;
    };
    void size(size_t count)
    {
        size_t n = 16;
        while (n < 2 * count)
            n *= 2;
        FSlots.assign(n, TSlot());
    }
    size_t find(const THW_Path* p) const
    {
        const size_t mask = FSlots.size() - 1;
        size_t s = size_t((uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull) >> 20) & mask;
        while (FSlots[s].shape && FSlots[s].shape != p)
            s = (s + 1) & mask;
        return s;
    }
    void put(const THW_Path* p, uint8_t in)
    {
        if (!p)
            return;
        TSlot& slot = FSlots[find(p)];
        slot.shape = p;
        slot.in = slot.in | in;
    }
    std::vector<TSlot> FSlots;
};

}  // namespace

int TIntersections::removeOfInto(const std::vector<const THW_Path*>& paths, bool keepAmong)
{
    if (paths.empty())
        return 0;
    const TShapeSet gone(paths, FItems);
    // One pass: the items that stay move up in their order, those that go are
    // set aside and freed.
    std::vector<int> goneAt;
    std::vector<TIntersection*> goneItems;
    size_t kept = 0;
    for (size_t i = 0; i < FItems.size(); ++i) {
        TIntersection* it = FItems[i];
        const bool first = gone.contains(it->Path1()), second = gone.contains(it->Path2());
        if ((first || second) && !(keepAmong && first && second)) {
            goneAt.push_back(static_cast<int>(i));
            goneItems.push_back(it);
        } else {
            FItems[kept++] = it;
        }
    }
    if (goneAt.empty())
        return 0;
    journalRemoved(goneAt);
    FItems.resize(kept);
    if (goneItems.size() > kept) {
        // Most of the list went: the index is made anew from what stays.
        decltype(FByPair)().swap(FByPair);
        FPairCount = 0;
        for (TIntersection* it : FItems)
            index(it);
    } else {
        for (TIntersection* it : goneItems)
            unindex(it);
    }
    for (TIntersection* it : goneItems)
        delete it;
    return static_cast<int>(goneItems.size());
}

void TIntersections::translateAmong(const std::vector<const THW_Path*>& paths, const TPointF& offset)
{
    if (paths.empty())
        return;
    const TShapeSet moved(paths, FItems);
    std::vector<TIntersection*> among;
    for (TIntersection* it : FItems)
        if (moved.contains(it->Path1()) && moved.contains(it->Path2()))
            among.push_back(it);
    if (among.size() <= FItems.size() / 4 + 64) {
        // Few: taken out and added again, so that the journal hears of them.
        std::vector<TIntersectionPtr> taken;
        taken.reserve(among.size());
        std::vector<int> at;
        size_t kept = 0;
        for (size_t i = 0; i < FItems.size(); ++i) {
            TIntersection* it = FItems[i];
            if (moved.contains(it->Path1()) && moved.contains(it->Path2())) {
                at.push_back(static_cast<int>(i));
                unindex(it);
                taken.emplace_back(it);
            } else {
                FItems[kept++] = it;
            }
        }
        journalRemoved(at);
        FItems.resize(kept);
        removeOfInto(paths, false);
        for (TIntersectionPtr& it : taken) {
            it->FPoint = it->FPoint + offset;
            Add(std::move(it));
        }
        return;
    }
    // Many: moved where they stand. Their pairs, and so the index, stay as
    // they are; the journal cannot tell a change in place and is dropped.
    for (TIntersection* it : among)
        it->FPoint = it->FPoint + offset;
    dropJournal();
    removeOfInto(paths, true);
}

int TIntersectionJournal::addedSince(int count) const
{
    if (FWhole)
        return -1;
    const int added = count - (FTakenCount - static_cast<int>(FRemoved.size()));
    return added >= 0 ? added : -1;
}

void TIntersections::takeJournal()
{
    static std::atomic<uint64_t> lastStamp{0};
    FJournal.FStamp = ++lastStamp;
    FJournal.FTakenCount = Count();
    FJournal.FRemoved.clear();
    FJournal.FWhole = false;
}

void TIntersections::dropJournal()
{
    FJournal.FWhole = true;
    FJournal.FRemoved.clear();
}

void TIntersections::journalRemoved(const std::vector<int>& at)
{
    TIntersectionJournal& j = FJournal;
    if (j.FWhole)
        return;
    // Items past those kept from the taken list came after the take: their
    // going leaves the taken list as it was.
    const int keptOfTaken = j.FTakenCount - static_cast<int>(j.FRemoved.size());
    std::vector<int> taken;
    size_t r = 0;
    for (const int i : at) {
        if (i >= keptOfTaken)
            break;
        // The i-th item kept of the taken list: skip the places removed
        // before it (`at` ascends, so the walk over FRemoved goes on).
        int pos = i + static_cast<int>(r);
        while (r < j.FRemoved.size() && j.FRemoved[r] <= pos) {
            ++r;
            ++pos;
        }
        taken.push_back(pos);
    }
    if (taken.empty())
        return;
    // Past a quarter of the list (or a few thousand places) reading the list
    // whole is as cheap as the journal.
    if (j.FRemoved.size() + taken.size() > std::min<size_t>(4096, static_cast<size_t>(j.FTakenCount) / 4 + 64)) {
        dropJournal();
        return;
    }
    std::vector<int> merged;
    merged.reserve(j.FRemoved.size() + taken.size());
    std::merge(j.FRemoved.begin(), j.FRemoved.end(), taken.begin(), taken.end(), std::back_inserter(merged));
    j.FRemoved = std::move(merged);
}

// ---- the finder ------------------------------------------------------------------

bool takesNoIntersections(const THW_Path* path)
{
    // A dot is a mark, as a stitching hole is: nothing meets it.
    switch (path->kind()) {
    case THW_ShapeKind::Dot:
    case THW_ShapeKind::Text:
    case THW_ShapeKind::Other:
    case THW_ShapeKind::StitchHole: return true;
    default: return false;
    }
}

namespace {

// The two outlines under test and what every phase reads of them.
struct TOutlinePair {
    THW_Path* path1 = nullptr;
    THW_Path* path2 = nullptr;
    const std::vector<TPathPoint>* pts1 = nullptr;
    const std::vector<TPathPoint>* pts2 = nullptr;
    int n1 = 0;
    int n2 = 0;
    TRectF box1, box2;
    bool line1 = false, line2 = false;
    // Windows around ellipses, in ten-thousandths of a millimetre (0: none).
    double w1 = 0, w2 = 0;
    TPointF centre1, centre2;
    bool extend = false;
    // Runs of consecutive segments with their boxes, used unless the lines are extended.
    bool useRuns = false;
    const TRunIndex* index1 = nullptr;
    const TRunIndex* index2 = nullptr;
};

// What the broad phase leaves for the narrow one: the inner runs near the
// outer outline, the box they span, and the inner outline as one straight
// line when it is one.
struct TBroadPhase {
    std::vector<int> base;
    TBox baseBox{0, 0, 0, 0};
    bool innerGeneral = false;
    double innerSlope = 0;
    TPointF innerStart;
};


bool outsideBox(const TPointF& p, const TPointF& q, const TRectF& box)
{
    const double l = double(box.Left) - 0.01, r = double(box.Right) + 0.01;
    const double t = double(box.Top) - 0.01, b = double(box.Bottom) + 0.01;
    return (p.x < l && q.x < l) || (p.x > r && q.x > r) || (p.y < t && q.y < t) || (p.y > b && q.y > b);
}

// Fills `bp` anew (its list keeps its room from call to call).
void broadPhase(const TOutlinePair& op, TBroadPhase& bp)
{
    bp.base.clear();
    bp.baseBox = TBox{0, 0, 0, 0};
    bp.innerGeneral = false;
    bp.innerSlope = 0;
    bp.innerStart = TPointF();
    const int nRuns2 = op.n2 > 1 ? (op.n2 - 2) / kRun + 1 : 0;
    bp.base.reserve(static_cast<size_t>(nRuns2));
    const TBox reach1 = op.useRuns ? widened(op.index1->all, kRunMargin) : TBox{0, 0, 0, 0};
    if (!op.useRuns) {
        for (int r = 0; r < nRuns2; ++r)
            bp.base.push_back(r);
    } else {
        const std::span<const TRunBox> runs = op.index2->runs;
        auto keep = [&](size_t r) {
            const TBox& rb = runs[r];
            if (!rb.overlaps(reach1))
                return;
            bp.baseBox = bp.base.empty() ? rb
                                         : TBox{std::min(bp.baseBox.l, rb.l), std::min(bp.baseBox.t, rb.t),
                                                std::max(bp.baseBox.r, rb.r), std::max(bp.baseBox.b, rb.b)};
            bp.base.push_back(int(r));
        };
        const std::span<const TBox> groups = op.index2->groups;
        if (groups.empty()) {
            for (size_t r = 0; r < runs.size(); ++r)
                keep(r);
        } else {
            // A group none of whose runs comes near is passed over whole.
            for (size_t g = 0; g < groups.size(); ++g) {
                if (!groups[g].overlaps(reach1))
                    continue;
                for (size_t r = g * kGroup; r < std::min(runs.size(), (g + 1) * kGroup); ++r)
                    keep(r);
            }
        }
    }
    // An inner outline that is one straight segment, as the crossing routine takes it.
    const std::vector<TPathPoint>& pts2 = *op.pts2;
    if (op.useRuns && op.line2 && op.n2 == 2 && pts2[1].Kind == TPathPointKind::LineTo) {
        bp.innerStart = TPointF(round4(pts2[0].Point.x), round4(pts2[0].Point.y));
        const TPointF innerEnd(round4(pts2[1].Point.x), round4(pts2[1].Point.y));
        bp.innerGeneral = generalLine(bp.innerStart, innerEnd, bp.innerSlope);
    }
}

// The inner runs an outer run (from segment i0) may meet; false when none.
bool runsNearOuterRun(const TOutlinePair& op, const TBroadPhase& bp, int i0, std::vector<int>& candidates)
{
    const size_t outerRun = static_cast<size_t>((i0 - 1) / kRun);
    const TBox& outer = op.index1->runs[outerRun].reach;
    if (!outer.overlaps(bp.baseBox))
        return false;
    // The same for an inner straight line passing a run of the outer outline.
    if (bp.innerGeneral && op.index1->runs[outerRun].general &&
        lineMissesBox(bp.innerStart, bp.innerSlope, widened(op.index1->runs[outerRun], 0.07f)))
        return false;
    candidates.clear();
    for (const int r : bp.base)
        if (op.index2->runs[static_cast<size_t>(r)].overlaps(outer))
            candidates.push_back(r);
    return !candidates.empty();
}

// The meeting points of the outer segment a-b (rounded) with the inner
// segments of run r, added to `found` unless they are there already.
void meetSegmentWithRun(const TOutlinePair& op, const TPointF& a, const TPointF& b, const TBox& reach, int r,
                        std::vector<TFoundPoint>& found)
{
    const std::vector<TPathPoint>& pts2 = *op.pts2;
    const int j0 = 1 + r * kRun;
    const int j1 = std::min(op.n2 - 1, j0 + kRun - 1);
    for (int j = j0; j <= j1; ++j) {
        if (pts2[j].Kind != TPathPointKind::LineTo)
            continue;
        const TPointF& c = pts2[j - 1].Point;
        const TPointF& d = pts2[j].Point;
        if (op.useRuns && !segmentBox(c, d, 0.0f).overlaps(reach))
            continue;
        if (!op.line2 && outsideBox(c, d, op.box1))
            continue;
        if (c == d)
            continue;
        if (op.w1 > 0 && (double(calcDistance(c, op.centre1)) * 10000.0 > op.w1 ||
                          double(calcDistance(d, op.centre1)) * 10000.0 > op.w1))
            continue;

        // Points equal to the hundredth lie within 0.011 of each other.
        const TBox nearCD = segmentBox(c, d, 0.02f);
        const bool aNear = nearCD.contains(a);
        const bool bNear = nearCD.contains(b);
        TPointF cand;
        if (aNear && (sameToHundredth(a, c) || sameToHundredth(a, d)))
            cand = a;
        else if (bNear && (sameToHundredth(b, c) || sameToHundredth(b, d)))
            cand = b;
        else {
            // A long segment's box holds many short ones that its
            // line passes by: those cannot give a point in range.
            if (op.useRuns) {
                const TPointF cr(round4(c.x), round4(c.y));
                const TPointF dr(round4(d.x), round4(d.y));
                double mA = 0, mB = 0;
                if (generalLine(a, b, mA) && generalLine(cr, dr, mB) &&
                    (lineMissesBox(a, mA, segmentBox(c, d, 0.06f)) || lineMissesBox(cr, mB, segmentBox(a, b, 0.06f))))
                    continue;
            }
            if (!calcSegmentCrossPoint(a, b, c, d, cand))
                continue;
        }

        if (!op.extend) {
            const bool inside = withinWidened(cand.x, std::min(a.x, b.x), std::max(a.x, b.x)) &&
                                withinWidened(cand.x, std::min(c.x, d.x), std::max(c.x, d.x)) &&
                                withinWidened(cand.y, std::min(a.y, b.y), std::max(a.y, b.y)) &&
                                withinWidened(cand.y, std::min(c.y, d.y), std::max(c.y, d.y));
            if (!inside)
                continue;
        }
        const bool seen = std::any_of(found.begin(), found.end(),
                                      [&cand](const TFoundPoint& f) { return sameToHundredth(f.point, cand); });
        if (seen)
            continue;
        const bool end1 = sameToHundredth(cand, op.path1->StartPt()) || sameToHundredth(cand, op.path1->EndPt());
        const bool end2 = sameToHundredth(cand, op.path2->StartPt()) || sameToHundredth(cand, op.path2->EndPt());
        found.push_back({cand, !(end1 && end2)});
    }
}

// Every segment of the outer outline against the inner runs the broad phase
// kept. Every test only skips a segment, so the cheap and selective ones come
// first; the result does not depend on their order, and the segments are
// still visited in their order.
// `candidates` is room for the inner runs near one outer run; `found` is
// emptied and given the points found, in the order found.
void narrowPhase(const TOutlinePair& op, const TBroadPhase& bp, std::vector<int>& candidates,
                 std::vector<TFoundPoint>& found)
{
    found.clear();
    if (bp.base.empty())
        return;
    const std::vector<TPathPoint>& pts1 = *op.pts1;
    const int n1 = op.n1;
    const size_t nRuns1 = n1 > 1 ? size_t((n1 - 2) / kRun + 1) : 0;
    // The segments of the outer run from segment i0.
    auto visitRun = [&](size_t outerRun) {
        const int i0 = 1 + int(outerRun) * kRun;
        const int i1 = std::min(n1 - 1, i0 + kRun - 1);
        const std::vector<int>* runsToVisit = &bp.base;
        if (op.useRuns) {
            if (!runsNearOuterRun(op, bp, i0, candidates))
                return;
            runsToVisit = &candidates;
        }
        for (int i = i0; i <= i1; ++i) {
            if (pts1[i].Kind != TPathPointKind::LineTo)
                continue;
            const TPointF a0 = pts1[i - 1].Point;
            const TPointF b0 = pts1[i].Point;
            const TPointF a(round4(a0.x), round4(a0.y));
            const TPointF b(round4(b0.x), round4(b0.y));
            if (!op.line1 && outsideBox(a, b, op.box2))
                continue;
            if (isSamePoint(a, b, 0.01f))
                continue;
            if (op.w2 > 0 && (double(calcDistance(a0, op.centre2)) * 10000.0 > op.w2 ||
                              double(calcDistance(b0, op.centre2)) * 10000.0 > op.w2))
                continue;

            const TBox reach = segmentBox(a, b, kRangeMargin);
            double slopeA = 0;
            const bool generalA = op.useRuns && generalLine(a, b, slopeA);
            for (const int r : *runsToVisit) {
                if (op.useRuns && !op.index2->runs[static_cast<size_t>(r)].overlaps(reach))
                    continue;
                // A general line passing a run of general segments far off
                // meets none of them (as the test per segment says).
                if (generalA && op.index2->runs[static_cast<size_t>(r)].general &&
                    lineMissesBox(a, slopeA, op.index2->runs[static_cast<size_t>(r)].line))
                    continue;
                meetSegmentWithRun(op, a, b, reach, r, found);
            }
        }
    };
    if (op.useRuns && !op.index1->groupsReach.empty()) {
        const std::span<const TBox> groups = op.index1->groupsReach;
        // A group of outer runs none of which comes near the inner runs is passed over whole.
        for (size_t g = 0; g < groups.size(); ++g) {
            if (!groups[g].overlaps(bp.baseBox))
                continue;
            for (size_t r = g * kGroup; r < std::min(nRuns1, (g + 1) * kGroup); ++r)
                visitRun(r);
        }
    } else {
        for (size_t r = 0; r < nRuns1; ++r)
            visitRun(r);
    }
}

// The phases for two outlines of one segment each, without their lists: the
// same tests in turn on the one outer segment and the one inner run.
void meetSingleSegments(const TOutlinePair& op, std::vector<TFoundPoint>& found)
{
    const TRunBox& run1 = op.index1->runs[0];
    const TRunBox& run2 = op.index2->runs[0];
    // The inner run near the outer outline, and the outer run near it.
    if (!run2.overlaps(widened(op.index1->all, kRunMargin)) || !run1.reach.overlaps(run2))
        return;
    const std::vector<TPathPoint>& pts1 = *op.pts1;
    const std::vector<TPathPoint>& pts2 = *op.pts2;
    // An inner straight line passing the outer run.
    if (op.line2 && pts2[1].Kind == TPathPointKind::LineTo) {
        const TPointF innerStart(round4(pts2[0].Point.x), round4(pts2[0].Point.y));
        const TPointF innerEnd(round4(pts2[1].Point.x), round4(pts2[1].Point.y));
        double innerSlope = 0;
        if (generalLine(innerStart, innerEnd, innerSlope) && run1.general &&
            lineMissesBox(innerStart, innerSlope, widened(run1, 0.07f)))
            return;
    }
    if (pts1[1].Kind != TPathPointKind::LineTo)
        return;
    const TPointF a0 = pts1[0].Point;
    const TPointF b0 = pts1[1].Point;
    const TPointF a(round4(a0.x), round4(a0.y));
    const TPointF b(round4(b0.x), round4(b0.y));
    if (!op.line1 && outsideBox(a, b, op.box2))
        return;
    if (isSamePoint(a, b, 0.01f))
        return;
    if (op.w2 > 0 && (double(calcDistance(a0, op.centre2)) * 10000.0 > op.w2 ||
                      double(calcDistance(b0, op.centre2)) * 10000.0 > op.w2))
        return;
    const TBox reach = segmentBox(a, b, kRangeMargin);
    if (!run2.overlaps(reach))
        return;
    double slopeA = 0;
    if (generalLine(a, b, slopeA) && run2.general && lineMissesBox(a, slopeA, run2.line))
        return;
    meetSegmentWithRun(op, a, b, reach, 0, found);
}

// An ellipse's own start and end points lying on the other outline.
void ellipseEndChecks(const TOutlinePair& op, const THW_Path* e, const std::vector<TPathPoint>& otherPts,
                      const TRunIndex* otherIndex, TIntersectionResult& result)
{
    for (const TPointF& p : {e->StartPt(), e->EndPt()}) {
        auto nearPoint = [&p](const TPathPoint& q) {
            return std::fabs(double(p.x) - q.Point.x) < 0.1 && std::fabs(double(p.y) - q.Point.y) < 0.1 &&
                   calcDistance(p, q.Point) < 0.1f;
        };
        bool near = false;
        if (otherIndex && otherIndex->finite && !widened(otherIndex->all, 0.11f).contains(p)) {
            // The point lies beyond every run of the other outline.
        } else if (otherIndex && otherPts.size() > 1) {
            // Only runs whose box comes within 0.1 of the point can hold one.
            const int n = static_cast<int>(otherPts.size());
            for (size_t r = 0; r < otherIndex->runs.size() && !near; ++r) {
                if (r % kGroup == 0 && !otherIndex->groups.empty() &&
                    !widened(otherIndex->groups[r / kGroup], 0.11f).contains(p)) {
                    r += kGroup - 1; // the point lies beyond the whole group
                    continue;
                }
                if (!widened(otherIndex->runs[r], 0.11f).contains(p))
                    continue;
                const int first = static_cast<int>(r) * kRun;
                const int last = std::min(n - 1, first + kRun);
                for (int k = first; k <= last && !near; ++k)
                    near = nearPoint(otherPts[static_cast<size_t>(k)]);
            }
        } else {
            near = std::any_of(otherPts.begin(), otherPts.end(), nearPoint);
        }
        if (near)
            offer(result, p, false, op.path1, op.path2);
    }
}

// False when the two points lie more than 0.11 apart along an axis, so that
// they cannot be within 0.1 of each other (their distance is at least their
// distance along either axis); NaN passes.
bool endsMayJoin(const TPointF& p, const TPointF& q)
{
    return !(std::fabs(double(p.x) - q.x) > 0.11 || std::fabs(double(p.y) - q.y) > 0.11);
}

// Two shapes' boxes overlap or lie apart by no more than 0.01, as
// THW_Path::doesItIntersectWith tells from them.
bool boxesWithinHundredth(const TRectF& a, const TRectF& b)
{
    constexpr double tol = 0.01;
    return !(double(b.Left) - a.Right > tol || double(a.Left) - b.Right > tol || double(b.Top) - a.Bottom > tol ||
             double(a.Top) - b.Bottom > tol);
}

// The segment crossings and ellipse end points of the pair `op` (its run
// indexes set when it uses runs), offered to `result`.
void meetOutlines(const TOutlinePair& op, bool ellipse1, bool ellipse2, TIntersectionResult& result)
{
    // The phases' lists are kept from pair to pair, so that the many pairs of
    // a batch do not each take room of their own (neither phase comes back here).
    thread_local TBroadPhase bp;
    thread_local std::vector<int> candidates;
    thread_local std::vector<TFoundPoint> found;
    // Outlines whose runs a ring test keeps out of each other's reach meet
    // at no segment: the phases would pass over every run pair.
    found.clear();
    if (op.useRuns && op.n1 == 2 && op.n2 == 2) {
        meetSingleSegments(op, found);
    } else if (!op.useRuns || !((op.index1->ring && ringKeepsApart(*op.index1, *op.index2)) ||
                                (op.index2->ring && ringKeepsApart(*op.index2, *op.index1)))) {
        broadPhase(op, bp);
        narrowPhase(op, bp, candidates, found);
    }
    for (const TFoundPoint& f : found)
        offer(result, f.point, f.crossing, op.path1, op.path2);

    if (ellipse1)
        ellipseEndChecks(op, op.path1, *op.pts2, op.useRuns ? op.index2 : nullptr, result);
    if (ellipse2)
        ellipseEndChecks(op, op.path2, *op.pts1, op.useRuns ? op.index1 : nullptr, result);
}

// Puts the meeting points of the two shapes into `result` (emptied first, its
// room kept, so that a caller meeting many pairs reuses one list).
// `index1` and `index2` may hold the run indexes of the two outlines when the
// caller keeps them; otherwise they are made here when needed.
void findIntersectionsInto(TIntersectionResult& result, THW_Path* path1, THW_Path* path2,
                           const TShapeList* shapeList, bool extend, bool prefilter,
                           const TRunIndex* index1 = nullptr, const TRunIndex* index2 = nullptr)
{
    result.clear();
    if (!path1 || !path2 || takesNoIntersections(path1) || takesNoIntersections(path2))
        return;
    if (shapeList && path1->LayerID() != path2->LayerID() &&
        (shapeList->IsIndependentLayer(path1->LayerID()) || shapeList->IsIndependentLayer(path2->LayerID())))
        return;

    const bool ellipse1 = isKind(path1, THW_ShapeKind::Ellipse);
    const bool ellipse2 = isKind(path2, THW_ShapeKind::Ellipse);

    // End joints.
    if (!ellipse1 && !ellipse2) {
        const TPointF ends1[2] = {path1->StartPt(), path1->EndPt()};
        const TPointF ends2[2] = {path2->StartPt(), path2->EndPt()};
        for (const TPointF& e1 : ends1)
            for (const TPointF& e2 : ends2)
                if (endsMayJoin(e1, e2) && calcDistance(e1, e2) < 0.1f)
                    offer(result, e1, false, path1, path2);
    }

    if (path1->IsDimensionLine() || path2->IsDimensionLine())
        return;
    // Each box is taken once: the test below is the shapes' own overlap test
    // (doesItIntersectWith) on these same boxes, and the phases read them too.
    const TRectF box1 = index1 ? index1->boundary : path1->getBoundary(false);
    const TRectF box2 = index2 ? index2->boundary : path2->getBoundary(false);
    if (!extend && !boxesWithinHundredth(box1, box2))
        return;

    auto window = [](const THW_Path* e, const THW_Path* other) -> double {
        if (!isKind(e, THW_ShapeKind::Ellipse) || isKind(other, THW_ShapeKind::Line))
            return 0.0;
        const double m = e->Width() > e->Height() ? e->Width() : e->Height();
        return std::nearbyint(m / 1.5 * 10000.0);
    };
    TOutlinePair op;
    op.path1 = path1;
    op.path2 = path2;
    op.w1 = window(path1, path2);
    op.w2 = window(path2, path1);
    op.centre1 = op.w1 > 0 ? path1->GetCenter() : TPointF();
    op.centre2 = op.w2 > 0 ? path2->GetCenter() : TPointF();
    op.box1 = box1;
    op.box2 = box2;
    op.line1 = isKind(path1, THW_ShapeKind::Line);
    op.line2 = isKind(path2, THW_ShapeKind::Line);
    op.pts1 = &path1->Data().Points();
    op.pts2 = &path2->Data().Points();
    op.n1 = static_cast<int>(op.pts1->size());
    op.n2 = static_cast<int>(op.pts2->size());
    op.extend = extend;
    // Unless the lines are extended, a point is taken only where the two
    // segments' ranges (widened by 0.05) overlap, so an inner run whose box
    // misses an outer run or segment cannot give one and is passed over.
    op.useRuns = prefilter && !extend;
    if (op.useRuns && (!index1 || !index2)) {
        // The caller keeps no run index of one of them: one made for this pair.
        TRunIndexStore own;
        op.index1 = index1 ? index1 : makeRunIndex(path1, own);
        op.index2 = index2 ? index2 : makeRunIndex(path2, own);
        meetOutlines(op, ellipse1, ellipse2, result);
        return;
    }
    op.index1 = index1;
    op.index2 = index2;
    meetOutlines(op, ellipse1, ellipse2, result);
}

}  // namespace

TIntersectionResult findIntersectionsImpl(THW_Path* path1, THW_Path* path2, const TShapeList* shapeList, bool extend,
                                          bool prefilter, const TRunIndex* index1 = nullptr,
                                          const TRunIndex* index2 = nullptr)
{
    TIntersectionResult result;
    findIntersectionsInto(result, path1, path2, shapeList, extend, prefilter, index1, index2);
    return result;
}

TIntersectionResult findIntersections(THW_Path* path1, THW_Path* path2, const TShapeList* shapeList, bool extend)
{
    return findIntersectionsImpl(path1, path2, shapeList, extend, true);
}

TIntersectionResult intersections_detail::findIntersectionsExhaustive(THW_Path* path1, THW_Path* path2,
                                                                      const TShapeList* shapeList, bool extend)
{
    return findIntersectionsImpl(path1, path2, shapeList, extend, false);
}

bool isPointNearPathOutline(const THW_Path* path, const TPointF& point)
{
    for (const TRectF& seg : path->getIntervals(false)) {
        const TPointF s = seg.TopLeft();
        const TPointF e = seg.BottomRight();
        const float m = calcDistance(s, e);
        if (!(m > 0.0f))
            continue;
        const float d1 = calcDistance(point, s);
        const float d2 = calcDistance(point, e);
        const float rm = roundToHundredths(m);
        if (rm >= roundToHundredths(d1) && rm >= roundToHundredths(d2) && triangleHeight(d1, d2, m) < 0.1f)
            return true;
    }
    return false;
}

// ---- document maintenance -----------------------------------------------------------

namespace {

// The exact meeting points of an open shape `s` and a circle `c`; the points
// added (or offered) are returned in `added`.
// The radius of a circle (an arc's x radius, half an ellipse's width) in whole
// ten-thousandths of a millimetre.
double circleRadius(const THW_Path* c)
{
    return roundToDecimals(isKind(c, THW_ShapeKind::Arc) ? double(c->Width()) : double(c->Width()) / 2.0, 4);
}

// Each point found is handed to `put`.
template <class Put>
int circleStep(Put&& put, THW_Path* s, THW_Path* c, const TPointF& centre, double radius,
               std::vector<TPointF>& added)
{
    int count = 0;
    auto addPoint = [&](const TPointF& p, bool crossing) {
        auto ict = std::make_unique<TIntersection>(p, s, c);
        ict->setPathID1(s->ID());
        ict->setPathID2(c->ID());
        ict->setIsCrossing(crossing);
        put(std::move(ict));
        added.push_back(p);
        ++count;
    };
    for (const TPointF& p : {s->StartPt(), s->EndPt()}) {
        const double dx = double(p.x) - centre.x;
        const double dy = double(p.y) - centre.y;
        const double q = std::fabs(dx * dx + dy * dy - radius * radius);
        if (q < 0.28 && isPointNearPathOutline(c, p))
            addPoint(p, false);
    }
    if (count < 2 && isKind(c, THW_ShapeKind::Ellipse) && isKind(s, THW_ShapeKind::Line)) {
        TPointFArray pts;
        calcCircleSegmentIntersections(s->StartPt(), s->EndPt(), centre, c->Width() / 2.0f, pts, 1e-12);
        for (const TPointF& p : pts)
            addPoint(p, true);
    }
    return count;
}

bool isPartnerKind(const THW_Path* p)
{
    return !takesNoIntersections(p) && !p->IsDimensionLine();
}

}  // namespace

namespace {

// What the meeting-point search of one shape takes once, whatever its partners.
struct TNewcomer {
    explicit TNewcomer(const TShapeList& doc, THW_Path* p)
        : path(p), layer(p->LayerID()), independent(doc.IsIndependentLayer(layer)), open(isOpenKind(p)),
          circular(isCircular(p)), centre(circular ? p->GetCenter() : TPointF()),
          radius(circular ? circleRadius(p) : 0.0)
    {
    }
    THW_Path* path;
    int layer;
    bool independent;
    bool open;
    bool circular;
    TPointF centre;
    double radius;
    // Whether the last partner's layer lets it meet the newcomer (the layers
    // do not change while the newcomer meets its partners).
    bool layerSeen = false;
    int seenLayer = 0;
    bool seenLayerMeets = false;
    // The newcomer's run index: one the caller keeps, or one made here when first needed.
    const TRunIndex* index = nullptr;
    TRunIndexStore ownIndex;
    std::vector<TPointF> added;
    // The points found with one partner; the list is kept from partner to partner.
    TIntersectionResult found;
    // Where the points found go when they are not added at once: kept by
    // value in the order found, for the caller to add later. (Only the items
    // then made stay in the heap, made in the order they are added.)
    TPopulatedList<TIntersection>* keep = nullptr;
    void put(TIntersections& intersections, TIntersectionPtr ict)
    {
        if (keep)
            keep->push_back(*ict);
        else
            intersections.Add(std::move(ict));
    }
};

// The meeting points of the newcomer with one earlier shape, as a shape added
// to the document finds them: hidden layers and the other side of an
// independent layer are no partners. `index2` may hold the partner's run
// index when the caller keeps it (made here when needed otherwise).
void addMeetingPointsWith(const TShapeList& doc, TIntersections& intersections, TNewcomer& n, THW_Path* p2,
                          const TRunIndex* index2 = nullptr)
{
    THW_Path* path = n.path;
    if (p2 == path || !p2)
        return;
    if (!isPartnerKind(p2))
        return;
    const int layer2 = p2->LayerID();
    if (!n.layerSeen || layer2 != n.seenLayer) {
        n.layerSeen = true;
        n.seenLayer = layer2;
        n.seenLayerMeets =
            doc.layerVisible(layer2) && !(layer2 != n.layer && (n.independent || doc.IsIndependentLayer(layer2)));
    }
    if (!n.seenLayerMeets)
        return;

    std::vector<TPointF>& added = n.added;
    added.clear();
    int count = 0;
    bool ran = false;
    auto put = [&n, &intersections](TIntersectionPtr ict) { n.put(intersections, std::move(ict)); };
    if (n.open && isCircular(p2)) {
        count = circleStep(put, path, p2, p2->GetCenter(), circleRadius(p2), added);
        ran = true;
    } else if (n.circular && isOpenKind(p2)) {
        count = circleStep(put, p2, path, n.centre, n.radius, added);
        ran = true;
    }
    if (ran && count >= 2)
        return;
    if (!n.index) {
        n.index = makeRunIndex(path, n.ownIndex);
    }
    findIntersectionsInto(n.found, p2, path, nullptr, false, true, index2, n.index);
    for (TIntersectionPtr& ict : n.found) {
        const TPointF pt = ict->Point();
        const bool nearAdded =
            std::any_of(added.begin(), added.end(), [&pt](const TPointF& a) { return isSamePoint(pt, a, 0.3f); });
        if (!nearAdded)
            put(std::move(ict));
    }
}

// A box holding every point at which the shape can meet another: its outline,
// its ends and, for a circle, the circle its centre and radius describe,
// widened beyond the 0.1 joint distance. Non-finite: the whole plane.
TBox meetingBox(THW_Path* p)
{
    const TRectF r = p->getBoundary(false);
    TBox b{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
           std::max(r.Top, r.Bottom)};
    auto widen = [&b](float x, float y) {
        b.l = std::min(b.l, x);
        b.t = std::min(b.t, y);
        b.r = std::max(b.r, x);
        b.b = std::max(b.b, y);
    };
    widen(p->StartPt().x, p->StartPt().y);
    widen(p->EndPt().x, p->EndPt().y);
    if (isCircular(p)) {
        const TPointF c = p->GetCenter();
        const double rad = std::fabs(circleRadius(p));
        widen(static_cast<float>(c.x - rad), static_cast<float>(c.y - rad));
        widen(static_cast<float>(c.x + rad), static_cast<float>(c.y + rad));
    }
    if (!std::isfinite(b.l) || !std::isfinite(b.t) || !std::isfinite(b.r) || !std::isfinite(b.b))
        return {-INFINITY, -INFINITY, INFINITY, INFINITY};
    return {b.l - 0.15f, b.t - 0.15f, b.r + 0.15f, b.b + 0.15f};
}

// Two places in a list of boxes; four bytes each keep the many pairs of a
// large batch small.
using TIndexPair = std::pair<uint32_t, uint32_t>;

// The pairs (lower, higher index) of boxes that overlap, by a sweep over
// their left edges. Costs as many steps as there are pairs overlapping in x.
TPopulatedList<TIndexPair> overlappingPairsBySweep(const TPopulatedList<TBox>& boxes)
{
    TPopulatedList<size_t> order(boxes.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&boxes](size_t x, size_t y) { return boxes[x].l < boxes[y].l; });
    TPopulatedList<TIndexPair> pairs;
    for (size_t k = 0; k < order.size(); ++k) {
        const TBox& e = boxes[order[k]];
        for (size_t m = k + 1; m < order.size(); ++m) {
            const TBox& f = boxes[order[m]];
            if (f.l > e.r)
                break;
            if (e.overlaps(f))
                pairs.emplace_back(uint32_t(std::min(order[k], order[m])), uint32_t(std::max(order[k], order[m])));
        }
    }
    return pairs;
}

// The pairs (lower, higher index) of boxes that overlap, each once, in no
// particular order. The boxes are dropped into the cells of a grid of about
// the mean box's size, so that only neighbours are looked at: a column of
// many shapes (the pieces of tall outlines side by side) costs no more than
// their number. A pair is given by the cell that holds the top left corner
// of the two boxes' common part, which both boxes cover. Boxes that would
// cover many cells, or are not finite, are held against every box instead.
TPopulatedList<TIndexPair> overlappingPairs(const TPopulatedList<TBox>& boxes)
{
    const size_t n = boxes.size();
    auto finite = [](const TBox& b) {
        return std::isfinite(b.l) && std::isfinite(b.t) && std::isfinite(b.r) && std::isfinite(b.b) && b.l <= b.r &&
               b.t <= b.b;
    };
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY, sumW = 0, sumH = 0;
    size_t counted = 0;
    for (const TBox& b : boxes) {
        if (!finite(b))
            continue;
        minX = std::min(minX, double(b.l));
        minY = std::min(minY, double(b.t));
        maxX = std::max(maxX, double(b.r));
        maxY = std::max(maxY, double(b.b));
        sumW += double(b.r) - b.l;
        sumH += double(b.b) - b.t;
        ++counted;
    }
    if (n < 64 || counted < n / 2)
        return overlappingPairsBySweep(boxes);
    // Cells about as large as the mean box, at most a few per box in all.
    double cell = std::max(sumW, sumH) / double(counted);
    const double spanX = maxX - minX, spanY = maxY - minY;
    const double most = 4.0 * double(n);
    if (!(cell > 0.0))
        cell = std::max(spanX, spanY) / std::sqrt(double(n)) + 1.0;
    while ((spanX / cell + 1.0) * (spanY / cell + 1.0) > most)
        cell *= 2.0;
    const size_t cols = size_t(spanX / cell) + 1, rows = size_t(spanY / cell) + 1;
    auto cellX = [&](float x) { return std::min(cols - 1, size_t(std::max(0.0, (double(x) - minX) / cell))); };
    auto cellY = [&](float y) { return std::min(rows - 1, size_t(std::max(0.0, (double(y) - minY) / cell))); };
    constexpr size_t kMostCells = 64;

    // Boxes by cell, in index order within each cell (counted, then filled).
    TPopulatedList<size_t> large;
    TPopulatedList<uint32_t> start(cols * rows + 1, 0);
    TPopulatedList<char> isLarge(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const TBox& b = boxes[i];
        if (!finite(b)) {
            large.push_back(i);
            isLarge[i] = 1;
            continue;
        }
        const size_t x0 = cellX(b.l), x1 = cellX(b.r), y0 = cellY(b.t), y1 = cellY(b.b);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells) {
            large.push_back(i);
            isLarge[i] = 1;
            continue;
        }
        for (size_t y = y0; y <= y1; ++y)
            for (size_t x = x0; x <= x1; ++x)
                ++start[y * cols + x + 1];
    }
    for (size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    TPopulatedList<uint32_t> members(start.back());
    TPopulatedList<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        if (isLarge[i])
            continue;
        const TBox& b = boxes[i];
        const size_t x0 = cellX(b.l), x1 = cellX(b.r), y0 = cellY(b.t), y1 = cellY(b.b);
        for (size_t y = y0; y <= y1; ++y)
            for (size_t x = x0; x <= x1; ++x)
                members[fill[y * cols + x]++] = uint32_t(i);
    }

    TPopulatedList<TIndexPair> pairs;
    // Room for several pairs per box at once (a box of a drawing overlaps a
    // few others): growing step by step would copy every pair again.
    pairs.reserve(6 * n);
    for (size_t y = 0; y < rows; ++y)
        for (size_t x = 0; x < cols; ++x) {
            const size_t c = y * cols + x;
            for (uint32_t a = start[c]; a < start[c + 1]; ++a) {
                const TBox& e = boxes[members[a]];
                for (uint32_t k = a + 1; k < start[c + 1]; ++k) {
                    const TBox& f = boxes[members[k]];
                    if (!e.overlaps(f))
                        continue;
                    if (cellX(std::max(e.l, f.l)) != x || cellY(std::max(e.t, f.t)) != y)
                        continue; // another cell gives this pair
                    pairs.emplace_back(members[a], members[k]);
                }
            }
        }
    // A large box looks in the cells it covers (each small box met once), or
    // at every box when it covers more cells than there are boxes; large
    // boxes among themselves by the sweep.
    TPopulatedList<size_t> seenBy(n, n);
    for (size_t i : large) {
        const TBox& e = boxes[i];
        size_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        const bool inGrid = finite(e);
        if (inGrid) {
            x0 = cellX(e.l), x1 = cellX(e.r), y0 = cellY(e.t), y1 = cellY(e.b);
        }
        if (!inGrid || (x1 - x0 + 1) * (y1 - y0 + 1) > n) {
            for (size_t j = 0; j < n; ++j)
                if (!isLarge[j] && e.overlaps(boxes[j]))
                    pairs.emplace_back(uint32_t(std::min(i, j)), uint32_t(std::max(i, j)));
            continue;
        }
        for (size_t y = y0; y <= y1; ++y)
            for (size_t x = x0; x <= x1; ++x) {
                const size_t c = y * cols + x;
                for (uint32_t a = start[c]; a < start[c + 1]; ++a) {
                    const size_t j = members[a];
                    if (seenBy[j] == i)
                        continue;
                    seenBy[j] = i;
                    if (e.overlaps(boxes[j]))
                        pairs.emplace_back(uint32_t(std::min(i, j)), uint32_t(std::max(i, j)));
                }
            }
    }
    if (large.size() > 1) {
        TPopulatedList<TBox> big;
        big.reserve(large.size());
        for (size_t i : large)
            big.push_back(boxes[i]);
        for (const auto& [a, b] : overlappingPairsBySweep(big))
            pairs.emplace_back(uint32_t(large[a]), uint32_t(large[b]));
    }
    return pairs;
}

// The start (rounded as the finder rounds it) and slope of a shape that is
// one straight segment the finder takes as a general line: a Line of two
// points. False for any other shape.
bool straightGeneralLine(THW_Path* p, TPointF& start, double& slope)
{
    if (!isKind(p, THW_ShapeKind::Line))
        return false;
    const std::vector<TPathPoint>& pts = p->Data().Points();
    if (pts.size() != 2 || pts[1].Kind != TPathPointKind::LineTo)
        return false;
    start = TPointF(round4(pts[0].Point.x), round4(pts[0].Point.y));
    const TPointF end(round4(pts[1].Point.x), round4(pts[1].Point.y));
    return std::isfinite(start.x) && std::isfinite(start.y) && generalLine(start, end, slope);
}

// True when the shape meets others only at its ends and on its outline: it
// is no circle or ellipse (those have routes of their own), its points are
// numbers and each of its straight segments is a general line (neither
// nearly flat nor nearly upright, as its run boxes tell), so that the
// crossing routine solves both lines of a crossing with a general segment
// and gives a point inside a nearly flat or upright segment's own thin box
// otherwise. `reach` is then given a box holding its meeting box and every
// segment's box widened beyond the 0.05 the finder allows.
bool meetsOnlyOnItsOutline(THW_Path* p, const TBox& box, TBox& reach)
{
    if (isKind(p, THW_ShapeKind::Ellipse) || isCircular(p))
        return false;
    const std::vector<TPathPoint>& pts = p->Data().Points();
    if (pts.size() < 2)
        return false;
    TBox all{pts[0].Point.x, pts[0].Point.y, pts[0].Point.x, pts[0].Point.y};
    for (size_t j = 0; j < pts.size(); ++j) {
        const TPointF& q = pts[j].Point;
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return false;
        all = {std::min(all.l, q.x), std::min(all.t, q.y), std::max(all.r, q.x), std::max(all.b, q.y)};
        if (j == 0 || pts[j].Kind != TPathPointKind::LineTo)
            continue;
        // The bounds the run index takes for a general segment.
        const TPointF& o = pts[j - 1].Point;
        const double dx = std::fabs(double(q.x) - o.x);
        const double dy = std::fabs(double(q.y) - o.y);
        if (!(dx > 0.0013 && dy > 0.0013 && dy <= 900.0 * dx))
            return false;
    }
    const TBox w = widened(all, 0.07f);
    reach = {std::min(box.l, w.l), std::min(box.t, w.t), std::max(box.r, w.r), std::max(box.b, w.b)};
    return std::isfinite(reach.l) && std::isfinite(reach.t) && std::isfinite(reach.r) && std::isfinite(reach.b);
}

// How a shape with a large box reaches the shapes that meet it only on their
// outline (see meetsOnlyOnItsOutline): every meeting point with one of
// them lies near its straight line, near its circle, or near one of its
// segments or ends.
struct TCover {
    enum Kind : uint8_t { Line, Circle, Segments } kind = Segments;
    // Line: the start (rounded) and slope as the finder takes them.
    TPointF start;
    double slope = 0;
    // Circle: centre and radius, and how far from that circle a meeting
    // point may lie.
    TPointF centre;
    double radius = 0, band = 0;
};

// Whether a shape with a large box can be reached through its cover, and
// the cover. A circle (or circular arc) meets at its ends near the circle
// (|d² - r²| < 0.28), at the exact crossings of a line with the circle, and
// at points near its flattened outline; the band holds all three, with how
// far the flattened outline and the shape's ends stray from the circle.
bool coverOf(THW_Path* p, TCover& cover)
{
    const std::vector<TPathPoint>& pts = p->Data().Points();
    for (const TPathPoint& q : pts)
        if (!std::isfinite(q.Point.x) || !std::isfinite(q.Point.y))
            return false;
    const TPointF s = p->StartPt(), e = p->EndPt();
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(e.x) || !std::isfinite(e.y))
        return false;
    if (straightGeneralLine(p, cover.start, cover.slope)) {
        cover.kind = TCover::Line;
        return true;
    }
    if (!isCircular(p)) {
        cover.kind = TCover::Segments;
        return true;
    }
    cover.kind = TCover::Circle;
    cover.centre = p->GetCenter();
    const double cx = cover.centre.x, cy = cover.centre.y;
    const double r = std::fabs(circleRadius(p));
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || r <= 0.0)
        return false;
    cover.radius = r;
    auto dist = [cx, cy](const TPointF& q) { return std::hypot(double(q.x) - cx, double(q.y) - cy); };
    // The shape's own ends are reached apart (an ellipse's lie off its outline).
    double stray = 0;
    // An ellipse's crossings with a line are solved on half its width.
    if (isKind(p, THW_ShapeKind::Ellipse))
        stray = std::max(stray, std::fabs(std::fabs(double(p->Width()) / 2.0) - r));
    for (size_t j = 1; j < pts.size(); ++j) {
        if (pts[j].Kind != TPathPointKind::LineTo)
            continue;
        stray = std::max(stray, std::max(std::fabs(dist(pts[j - 1].Point) - r), std::fabs(dist(pts[j].Point) - r)));
        // The segment's nearest point to the centre: the farthest it bows in.
        const double ax = double(pts[j - 1].Point.x) - cx, ay = double(pts[j - 1].Point.y) - cy;
        const double dx = double(pts[j].Point.x) - pts[j - 1].Point.x, dy = double(pts[j].Point.y) - pts[j - 1].Point.y;
        const double len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0) : 0.0;
        stray = std::max(stray, r - std::hypot(ax + t * dx, ay + t * dy));
    }
    cover.band = 0.25 + 0.28 / r + stray + 1e-6 * (std::fabs(cx) + std::fabs(cy) + r);
    return std::isfinite(cover.band);
}

// The pairs (lower, higher index) of shapes whose meeting boxes overlap, less
// pairs of a shape with a large box and a small shape that lies apart from
// its outline: a long slanted line's box, or a circle's, holds many small
// shapes that it passes by, which would make the pairs grow with the square
// of a dense drawing's shapes.
//
// A small shape that meets others only on its outline (see
// meetsOnlyOnItsOutline) meets a shape at end joints (within 0.16 of an
// end of both), at crossings of two segments, which lie in both segments'
// boxes widened by 0.05 and, where both are general lines, on both lines up
// to the crossing routine's single-precision rounding (a few
// ten-millionths of the coordinates), and, with a circle, near the circle
// (see coverOf). Such small shapes are put into a grid, and each shape with
// a large box looks only in the cells its cover passes (inside its own box):
// a pair left out has no meeting point. The other pairs are found as
// overlappingPairs finds them.
TPopulatedList<TIndexPair> meetingPairs(const TPopulatedList<THW_Path*>& shapes, const TPopulatedList<TBox>& boxes)
{
    const size_t n = boxes.size();
    auto finite = [](const TBox& b) {
        return std::isfinite(b.l) && std::isfinite(b.t) && std::isfinite(b.r) && std::isfinite(b.b) && b.l <= b.r &&
               b.t <= b.b;
    };
    if (n < 64)
        return overlappingPairs(boxes);
    double sumSide = 0;
    size_t counted = 0;
    for (const TBox& b : boxes)
        if (finite(b)) {
            sumSide += std::max(double(b.r) - b.l, double(b.b) - b.t);
            ++counted;
        }
    if (counted == 0)
        return overlappingPairs(boxes);
    const double meanSide = sumSide / double(counted);

    // Shapes with a box many times the mean box, and a cover.
    enum : uint8_t { kOther, kLarge, kNear };
    TPopulatedList<uint8_t> role(n, kOther);
    // The large shapes with their covers, in index order (few of a drawing's shapes).
    TPopulatedList<std::pair<uint32_t, TCover>> covers;
    for (size_t i = 0; i < n; ++i) {
        const TBox& b = boxes[i];
        if (!finite(b) || std::max(double(b.r) - b.l, double(b.b) - b.t) <= 8.0 * meanSide)
            continue;
        TCover cover;
        if (coverOf(shapes[i], cover)) {
            role[i] = kLarge;
            covers.emplace_back(uint32_t(i), cover);
        }
    }
    const size_t large = covers.size();
    if (large == 0)
        return overlappingPairs(boxes);
    TPopulatedList<TBox> reach(n);
    TPopulatedList<uint32_t> near;
    double nearSide = 0;
    for (size_t i = 0; i < n; ++i)
        if (role[i] == kOther && finite(boxes[i]) && meetsOnlyOnItsOutline(shapes[i], boxes[i], reach[i])) {
            role[i] = kNear;
            near.push_back(uint32_t(i));
            nearSide += std::max(double(reach[i].r) - reach[i].l, double(reach[i].b) - reach[i].t);
        }

    // The grid of the small shapes, its cells about as large as their mean
    // box; a shape that would cover many cells is taken as any other shape.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (uint32_t i : near) {
        minX = std::min(minX, double(reach[i].l));
        minY = std::min(minY, double(reach[i].t));
        maxX = std::max(maxX, double(reach[i].r));
        maxY = std::max(maxY, double(reach[i].b));
    }
    const double spanX = near.empty() ? 0.0 : maxX - minX, spanY = near.empty() ? 0.0 : maxY - minY;
    double cell = near.empty() ? 1.0 : nearSide / double(near.size());
    if (!(cell > 0.0))
        cell = std::max(spanX, spanY) / std::sqrt(double(near.size()) + 1.0) + 1.0;
    while ((spanX / cell + 1.0) * (spanY / cell + 1.0) > 4.0 * double(near.size()) + 4.0)
        cell *= 2.0;
    const size_t cols = size_t(spanX / cell) + 1, rows = size_t(spanY / cell) + 1;
    auto cellX = [&](double x) { return std::min(cols - 1, size_t(std::max(0.0, (x - minX) / cell))); };
    auto cellY = [&](double y) { return std::min(rows - 1, size_t(std::max(0.0, (y - minY) / cell))); };
    constexpr size_t kMostCells = 64;
    TPopulatedList<uint32_t> start(cols * rows + 1, 0);
    for (uint32_t i : near) {
        const TBox& b = reach[i];
        const size_t x0 = cellX(b.l), x1 = cellX(b.r), y0 = cellY(b.t), y1 = cellY(b.b);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells) {
            role[i] = kOther;
            continue;
        }
        for (size_t y = y0; y <= y1; ++y)
            for (size_t x = x0; x <= x1; ++x)
                ++start[y * cols + x + 1];
    }
    near.erase(std::remove_if(near.begin(), near.end(), [&role](uint32_t i) { return role[i] != kNear; }),
               near.end());
    for (size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    TPopulatedList<uint32_t> members(start.back());
    {
        TPopulatedList<uint32_t> fill(start.begin(), start.end() - 1);
        for (uint32_t i : near) {
            const TBox& b = reach[i];
            const size_t x0 = cellX(b.l), x1 = cellX(b.r), y0 = cellY(b.t), y1 = cellY(b.b);
            for (size_t y = y0; y <= y1; ++y)
                for (size_t x = x0; x <= x1; ++x)
                    members[fill[y * cols + x]++] = i;
        }
    }

    // Every pair without a large shape.
    TPopulatedList<TIndexPair> pairs;
    {
        // Taken whole at once: grown step by step, each step would take a
        // block of fresh memory twice the last.
        TPopulatedList<uint32_t> which;
        TPopulatedList<TBox> some;
        which.reserve(n);
        some.reserve(n);
        for (size_t i = 0; i < n; ++i)
            if (role[i] != kLarge) {
                which.push_back(uint32_t(i));
                some.push_back(boxes[i]);
            }
        pairs = overlappingPairs(some);
        for (TIndexPair& p : pairs)
            p = {which[p.first], which[p.second]};
    }
    // The large shapes with each other and with the other shapes (pairs of
    // two other shapes are given above).
    {
        TPopulatedList<uint32_t> which;
        TPopulatedList<TBox> some;
        which.reserve(n);
        some.reserve(n);
        for (size_t i = 0; i < n; ++i)
            if (role[i] != kNear) {
                which.push_back(uint32_t(i));
                some.push_back(boxes[i]);
            }
        for (const auto& [a, b] : overlappingPairs(some))
            if (role[which[a]] == kLarge || role[which[b]] == kLarge)
                pairs.emplace_back(which[a], which[b]);
    }
    if (near.empty())
        return pairs;

    // Each large shape with the small shapes in the cells its cover passes.
    // Reaches grow with the coordinates (the rounding of the crossing
    // routine); each cell is taken a hundredth of a cell larger than it is,
    // so that the rounding of the cells' own bounds leaves none out.
    const double extent =
        std::max(std::max(std::fabs(minX), std::fabs(maxX)), std::max(std::fabs(minY), std::fabs(maxY)));
    const double slack = 0.01 * cell;
    TPopulatedList<uint32_t> seenBy(n, uint32_t(n));
    for (const auto& [largeIndex, cv] : covers) {
        const size_t i = largeIndex;
        const TBox& e = boxes[i];
        const size_t x0 = cellX(e.l), x1 = cellX(e.r), y0 = cellY(e.t), y1 = cellY(e.b);
        auto visit = [&](size_t x, size_t y) {
            const size_t c = y * cols + x;
            for (uint32_t a = start[c]; a < start[c + 1]; ++a) {
                const uint32_t j = members[a];
                if (seenBy[j] == i)
                    continue;
                seenBy[j] = uint32_t(i);
                if (e.overlaps(boxes[j]))
                    pairs.emplace_back(uint32_t(std::min<size_t>(i, j)), uint32_t(std::max<size_t>(i, j)));
            }
        };
        // The cells of a box widened by `by`, within the shape's own.
        auto visitBox = [&](double l, double t, double r, double b, double by) {
            const size_t fx = std::max(x0, cellX(l - by)), tx = std::min(x1, cellX(r + by));
            const size_t fy = std::max(y0, cellY(t - by)), ty = std::min(y1, cellY(b + by));
            for (size_t y = fy; y <= ty; ++y)
                for (size_t x = fx; x <= tx; ++x)
                    visit(x, y);
        };
        if (cv.kind == TCover::Line) {
            const double px = cv.start.x, py = cv.start.y, m = cv.slope;
            const double r = std::max(extent, std::max(std::fabs(px), std::fabs(py)));
            // Upright distance from the line that is 0.25 + the rounding across it.
            const double across = (0.25 + 1e-6 * (r + 1.0)) * std::sqrt(1.0 + m * m);
            if (std::fabs(m) <= 1.0) {
                // Column by column: the rows the line passes within reach of.
                for (size_t x = x0; x <= x1; ++x) {
                    const double left = minX + double(x) * cell - slack, right = minX + double(x + 1) * cell + slack;
                    const double ya = py + m * (left - px), yb = py + m * (right - px);
                    const size_t lo = cellY(std::min(ya, yb) - across), hi = cellY(std::max(ya, yb) + across);
                    const size_t from = std::max(y0, lo), to = std::min(y1, hi);
                    for (size_t y = from; y <= to; ++y)
                        visit(x, y);
                }
            } else {
                // Row by row: the columns the line passes within reach of.
                const double sideways = across / std::fabs(m);
                for (size_t y = y0; y <= y1; ++y) {
                    const double top = minY + double(y) * cell - slack, bottom = minY + double(y + 1) * cell + slack;
                    const double xa = px + (top - py) / m, xb = px + (bottom - py) / m;
                    const size_t lo = cellX(std::min(xa, xb) - sideways), hi = cellX(std::max(xa, xb) + sideways);
                    const size_t from = std::max(x0, lo), to = std::min(x1, hi);
                    for (size_t x = from; x <= to; ++x)
                        visit(x, y);
                }
            }
        } else if (cv.kind == TCover::Circle) {
            // The cells that meet the band about the circle.
            const double cx = cv.centre.x, cy = cv.centre.y;
            const double inner = cv.radius - cv.band, outer = cv.radius + cv.band;
            const double outer2 = outer * outer * (1.0 + 1e-6), inner2 = inner * inner * (1.0 - 1e-6);
            for (size_t y = y0; y <= y1; ++y) {
                const double top = minY + double(y) * cell - slack, bottom = minY + double(y + 1) * cell + slack;
                for (size_t x = x0; x <= x1; ++x) {
                    const double left = minX + double(x) * cell - slack, right = minX + double(x + 1) * cell + slack;
                    const double nx = cx < left ? left - cx : (cx > right ? cx - right : 0.0);
                    const double ny = cy < top ? top - cy : (cy > bottom ? cy - bottom : 0.0);
                    const double fx = std::max(std::fabs(left - cx), std::fabs(right - cx));
                    const double fy = std::max(std::fabs(top - cy), std::fabs(bottom - cy));
                    // Squares compared, with a share of a millionth to
                    // spare for their rounding: a cell on the band's edge
                    // is visited rather than passed over.
                    if (nx * nx + ny * ny <= outer2 && (inner <= 0.0 || fx * fx + fy * fy >= inner2))
                        visit(x, y);
                }
            }
        } else {
            // Each straight segment's box and each end, widened beyond what
            // the finder allows (0.05 about a segment, 0.16 about an end).
            const double by = 0.2 + 1e-6 * extent;
            const std::vector<TPathPoint>& pts = shapes[i]->Data().Points();
            for (size_t j = 1; j < pts.size(); ++j) {
                if (pts[j].Kind != TPathPointKind::LineTo)
                    continue;
                const TPointF& a = pts[j - 1].Point;
                const TPointF& b = pts[j].Point;
                visitBox(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), by);
            }
        }
        // The shape's ends: joints within 0.1, and an ellipse's ends meeting an outline.
        const double byEnd = 0.2 + 1e-6 * extent;
        for (const TPointF& q : {shapes[i]->StartPt(), shapes[i]->EndPt()})
            visitBox(q.x, q.y, q.x, q.y, byEnd);
    }
    return pairs;
}

}  // namespace

void addPathIntersectionsOf(const TShapeList& doc, const std::vector<THW_Path*>& paths,
                            TIntersections& intersections, THW_Path* path)
{
    if (!path || !isPartnerKind(path))
        return;
    TNewcomer n(doc, path);
    for (THW_Path* p2 : paths)
        addMeetingPointsWith(doc, intersections, n, p2);
}

void addIntersectionsInDocumentOrder(const TShapeList& doc, TIntersections& intersections, size_t* pairsMet)
{
    // Each shape meets the earlier ones in list order, exactly as if it were
    // added after them; pairs that cannot meet (boxes apart, or a small shape
    // away from a large one's outline) are skipped.
    if (pairsMet)
        *pairsMet = 0;
    const std::vector<THW_Path*>& shapes = doc.shapes();
    struct Entry {
        size_t index;
        TBox box;
    };
    TPopulatedList<Entry> entries;
    entries.reserve(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i)
        if (shapes[i] && isPartnerKind(shapes[i]))
            entries.push_back({i, meetingBox(shapes[i])});

    TPopulatedList<TBox> boxes;
    TPopulatedList<THW_Path*> shapeOf;
    boxes.reserve(entries.size());
    shapeOf.reserve(entries.size());
    for (const Entry& e : entries) {
        boxes.push_back(e.box);
        shapeOf.push_back(shapes[e.index]);
    }
    // The earlier partners of each entry, by entry number, in one array:
    // counted, then filled.
    TPopulatedList<uint32_t> earlier;
    TPopulatedList<uint32_t> start(entries.size() + 1, 0);
    {
        const TPopulatedList<TIndexPair> pairs = meetingPairs(shapeOf, boxes);
        for (const auto& [lo, hi] : pairs)
            ++start[hi + 1];
        for (size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        earlier.resize(start.back());
        TPopulatedList<uint32_t> fill(start.begin(), start.end() - 1);
        for (const auto& [lo, hi] : pairs)
            earlier[fill[hi]++] = lo;
    }
    // No outline changes meanwhile: a partner's run index is made once and
    // serves every later shape that meets it.
    TRunIndexes partnerIndex(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        const auto first = earlier.begin() + start[k], last = earlier.begin() + start[k + 1];
        if (first == last)
            continue;
        std::sort(first, last);
        if (pairsMet)
            *pairsMet += size_t(last - first);
        TNewcomer n(doc, shapes[entries[k].index]);
        // The shape's own run index serves it now and as a partner later.
        n.index = partnerIndex.of(k, shapes[entries[k].index]);
        for (auto it = first; it != last; ++it) {
            const size_t j = *it;
            THW_Path* p2 = shapes[entries[j].index];
            addMeetingPointsWith(doc, intersections, n, p2, partnerIndex.of(j, p2));
        }
    }
}

namespace {

// The places 0 .. n-1 (n the size of `entryOfPlace`) in the Morton order of
// the centres of their entries' boxes (`boxes` by entry); places without an
// entry, or whose box is not finite, come last. Ties keep the places' order.
TPopulatedList<uint32_t> placesByWhere(const TPopulatedList<TBox>& boxes, const TPopulatedList<uint32_t>& entryOfPlace)
{
    const size_t n = entryOfPlace.size();
    constexpr uint32_t kNoEntry = uint32_t(-1);
    auto centre = [&boxes](uint32_t e) {
        const TBox& b = boxes[e];
        return std::make_pair((double(b.l) + b.r) / 2.0, (double(b.t) + b.b) / 2.0);
    };
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const uint32_t e : entryOfPlace) {
        if (e == kNoEntry)
            continue;
        const auto [x, y] = centre(e);
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // Each coordinate on 16 bits, their bits interleaved.
    auto spread = [](uint64_t v) {
        v &= 0xFFFF;
        v = (v | (v << 8)) & 0x00FF00FFull;
        v = (v | (v << 4)) & 0x0F0F0F0Full;
        v = (v | (v << 2)) & 0x33333333ull;
        v = (v | (v << 1)) & 0x55555555ull;
        return v;
    };
    const double sx = maxX > minX ? 65535.0 / (maxX - minX) : 0.0;
    const double sy = maxY > minY ? 65535.0 / (maxY - minY) : 0.0;
    TPopulatedList<uint64_t> keyed(n);
    for (size_t k = 0; k < n; ++k) {
        uint64_t code = uint64_t(1) << 32;  // after every code of a centre
        if (const uint32_t e = entryOfPlace[k]; e != kNoEntry) {
            const auto [x, y] = centre(e);
            if (std::isfinite(x) && std::isfinite(y))
                code = spread(uint64_t((x - minX) * sx)) | (spread(uint64_t((y - minY) * sy)) << 1);
        }
        keyed[k] = (code << 31) | k;
    }
    std::sort(keyed.begin(), keyed.end());
    TPopulatedList<uint32_t> order(n);
    for (size_t k = 0; k < n; ++k)
        order[k] = uint32_t(keyed[k] & 0x7FFFFFFFull);
    return order;
}

// Which shapes of `moved` a shape of `moved` takes as partners (with every
// shape not in `moved`): all of them, those before it, or none.
enum class TMovedPartners { All, EarlierOnly, None };

// Up to this many shapes that stayed are each held against every moved shape.
constexpr size_t kFewStayed = 64;

void addMeetingPointsOfMany(const TShapeList& doc, const std::vector<THW_Path*>& paths,
                            TIntersections& intersections, const std::vector<THW_Path*>& moved,
                            TMovedPartners movedPartners, size_t* pairsMet = nullptr)
{
    const bool earlierOnly = movedPartners == TMovedPartners::EarlierOnly;
    // One box per shape: the partners by their index in `paths`, then the
    // moved shapes that are no partners. A moved shape among the partners
    // shares its partner's box (its first one), so that a batch of shapes
    // already in the document is not swept twice. One sweep finds every
    // overlapping partner of each moved shape; a moved shape is also a
    // partner of the others, as it is when they are added one by one.
    constexpr uint32_t kNone = uint32_t(-1);
    // The places of each moved shape in `moved` (a shape may be there
    // twice): sorted by shape, then by place, so that a shape's places are
    // one stretch in rising order, the first of them its turn.
    TPopulatedList<std::pair<const THW_Path*, uint32_t>> places;
    places.reserve(moved.size());
    for (size_t i = 0; i < moved.size(); ++i)
        if (moved[i] && isPartnerKind(moved[i]))
            places.emplace_back(moved[i], uint32_t(i));
    std::sort(places.begin(), places.end());
    // Each moved shape's stretch of `places` by its address, in an open table
    // of at least twice as many slots: one look per partner tells its places
    // (a search over all of `places` for every shape of a large document
    // would wander over far more memory).
    struct TPlaceSlot {
        const THW_Path* shape = nullptr;
        uint32_t from = 0;
        // The end of the stretch (31 bits), and whether it was given to a
        // partner: the partner met first in `paths` takes it.
        uint32_t to : 31 = 0;
        uint32_t taken : 1 = 0;
    };
    size_t tableSize = 16;
    while (tableSize < 2 * places.size())
        tableSize *= 2;
    TPopulatedList<TPlaceSlot> placeTable(tableSize);
    auto slotOf = [&placeTable](const THW_Path* p) {
        const size_t mask = placeTable.size() - 1;
        size_t h = size_t((uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull) >> 24) & mask;
        while (placeTable[h].shape && placeTable[h].shape != p)
            h = (h + 1) & mask;
        return h;
    };
    for (size_t k = 0; k < places.size();) {
        size_t to = k + 1;
        while (to < places.size() && places[to].first == places[k].first)
            ++to;
        TPlaceSlot& slot = placeTable[slotOf(places[k].first)];
        slot.shape = places[k].first;
        slot.from = uint32_t(k);
        slot.to = uint32_t(to) & 0x7FFFFFFFu;
        k = to;
    }
    // For each shape of `paths`: not a partner, a partner that stayed, or the
    // slot of a moved one.
    constexpr uint32_t kNoPartner = uint32_t(-1), kStayed = uint32_t(-2);
    TPopulatedList<uint32_t> slotOfPath(paths.size(), kNoPartner);
    bool anyStayed = false;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!paths[i] || !isPartnerKind(paths[i]))
            continue;
        const size_t h = slotOf(paths[i]);
        slotOfPath[i] = placeTable[h].shape ? uint32_t(h) : kStayed;
        anyStayed = anyStayed || !placeTable[h].shape;
    }
    // Moved shapes that meet only the shapes that stayed, and none stayed:
    // nothing to look at (told before any box is taken).
    if (movedPartners == TMovedPartners::None && !anyStayed)
        return;
    struct Entry {
        uint32_t index;  // in `paths`, or kNone for a moved shape that is no partner
        // The places in `moved` this entry's box stands for: a stretch of
        // `placeOf`, empty for a partner that is not moved or is met again.
        uint32_t placesFrom, placesTo;
        // With `earlierOnly`, the turn of the partner shape in `moved`, or kNone.
        uint32_t turn;
        // A partner that is one of `moved`.
        bool moved;
    };
    TPopulatedList<Entry> entries;
    TPopulatedList<TBox> boxes;
    TPopulatedList<THW_Path*> shapeOf;
    entries.reserve(paths.size() + places.size());
    boxes.reserve(paths.size() + places.size());
    shapeOf.reserve(paths.size() + places.size());
    // The places of the entries in `moved`, each entry's stretch beside the
    // next one's, so that the passes over the pairs read them near the entries.
    TPopulatedList<uint32_t> placeOf;
    placeOf.reserve(places.size());
    // A moved shape's box is placed once (a stretch start marks it).
    TPopulatedList<char> placed(places.size(), 0);
    for (size_t i = 0; i < paths.size(); ++i) {
        const uint32_t h = slotOfPath[i];
        if (h == kNoPartner)
            continue;
        Entry e{uint32_t(i), uint32_t(placeOf.size()), uint32_t(placeOf.size()), kNone, h != kStayed};
        if (h != kStayed) {
            TPlaceSlot& slot = placeTable[h];
            if (earlierOnly)
                e.turn = places[slot.from].second;
            if (!slot.taken) {
                slot.taken = 1;
                placed[slot.from] = 1;
                for (uint32_t k = slot.from; k < slot.to; ++k)
                    placeOf.push_back(places[k].second);
                e.placesTo = uint32_t(placeOf.size());
            }
        }
        entries.push_back(e);
        boxes.push_back(meetingBox(paths[i]));
        shapeOf.push_back(paths[i]);
    }
    decltype(slotOfPath)().swap(slotOfPath);
    decltype(placeTable)().swap(placeTable);
    for (size_t k = 0; k < places.size(); ++k) {
        if (placed[k] || (k > 0 && places[k - 1].first == places[k].first))
            continue;
        const uint32_t from = uint32_t(placeOf.size());
        for (size_t to = k; to < places.size() && places[to].first == places[k].first; ++to)
            placeOf.push_back(places[to].second);
        entries.push_back({kNone, from, uint32_t(placeOf.size()), kNone, true});
        boxes.push_back(meetingBox(moved[places[k].second]));
        shapeOf.push_back(moved[places[k].second]);
    }
    decltype(places)().swap(places);
    decltype(placed)().swap(placed);
    // The order of the boxes decides only the order the pairs come in; each
    // place's partners are sorted before they are met.
    // The partner `q` for every place of the moved shape of entry `m`; each
    // call gives `place(k, partner)` once per place k that takes it.
    auto meet = [&](const Entry& m, const Entry& q, auto&& place) {
        if (q.index == kNone || (movedPartners == TMovedPartners::None && q.moved))
            return;
        for (uint32_t s = m.placesFrom; s < m.placesTo; ++s) {
            const uint32_t k = placeOf[s];
            if (q.turn != kNone && q.turn >= k)
                continue;
            place(k, q.index);
        }
    };
    const TPopulatedList<TIndexPair> pairs = meetingPairs(shapeOf, boxes);
    // The partners of each place in one array: counted, then filled.
    TPopulatedList<uint32_t> start(moved.size() + 1, 0);
    auto count = [&start](uint32_t k, uint32_t) { ++start[k + 1]; };
    for (const auto& [x, y] : pairs) {
        meet(entries[x], entries[y], count);
        meet(entries[y], entries[x], count);
    }
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    TPopulatedList<uint32_t> partners(start.back());
    TPopulatedList<uint32_t> fill(start.begin(), start.end() - 1);
    auto put = [&partners, &fill](uint32_t k, uint32_t j) { partners[fill[k]++] = j; };
    for (const auto& [x, y] : pairs) {
        meet(entries[x], entries[y], put);
        meet(entries[y], entries[x], put);
    }
    // The place in `paths` of the shape of each place in `moved`, where it is one of them.
    TPopulatedList<uint32_t> ownPlace(moved.size(), kNone);
    for (const Entry& e : entries)
        if (e.index != kNone)
            for (uint32_t s = e.placesFrom; s < e.placesTo; ++s)
                ownPlace[placeOf[s]] = e.index;
    // The places in the order they are searched: by where their shape lies
    // (the Morton order of their boxes' centres), so that neighbours, which
    // share many partners, come one after the other while those partners'
    // outlines and run indexes are still at hand. Each place's points are
    // kept and added in the order of the places afterwards: the list is given
    // the same points in the same order as searching the places in turn
    // gives it (a search reads nothing of the list).
    TPopulatedList<uint32_t> entryOfPlace(moved.size(), kNone);
    for (size_t e = 0; e < entries.size(); ++e)
        for (uint32_t s = entries[e].placesFrom; s < entries[e].placesTo; ++s)
            entryOfPlace[placeOf[s]] = uint32_t(e);
    const TPopulatedList<uint32_t> visits = placesByWhere(boxes, entryOfPlace);
    // Every shape has its final outline now: a partner's run index is made
    // once and serves each moved shape that meets it, and the shape itself
    // when it is moved.
    TRunIndexes partnerIndex(paths.size());
    TPopulatedList<TIntersection> kept;
    // The stretch of `kept` that holds each place's points.
    TPopulatedList<std::pair<uint32_t, uint32_t>> keptOf(moved.size(), {0, 0});
    for (const uint32_t k : visits) {
        THW_Path* path = moved[k];
        if (!path || !isPartnerKind(path))
            continue;
        const auto first = partners.begin() + start[k], last = partners.begin() + start[k + 1];
        if (first == last)
            continue;
        // The partners in the order of `paths`, as the one-by-one route meets them.
        std::sort(first, last);
        if (pairsMet)
            *pairsMet += size_t(last - first);
        TNewcomer n(doc, path);
        n.keep = &kept;
        if (const uint32_t own = ownPlace[k]; own != kNone) {
            n.index = partnerIndex.of(own, paths[own]);
        }
        const size_t from = kept.size();
        for (auto it = first; it != last; ++it) {
            const size_t j = *it;
            addMeetingPointsWith(doc, intersections, n, paths[j], partnerIndex.of(j, paths[j]));
        }
        keptOf[k] = {uint32_t(from), uint32_t(kept.size())};
    }
    for (const auto& [from, to] : keptOf)
        for (uint32_t i = from; i < to; ++i)
            intersections.Add(std::make_unique<TIntersection>(kept[i]));
}

}  // namespace

void addPathIntersectionsOfMany(const TShapeList& doc, const std::vector<THW_Path*>& paths,
                                TIntersections& intersections, const std::vector<THW_Path*>& moved)
{
    addMeetingPointsOfMany(doc, paths, intersections, moved, TMovedPartners::All);
}

void addIntersectionsOfAdded(const TShapeList& doc, TIntersections& intersections, const std::vector<THW_Path*>& added,
                             size_t* pairsMet)
{
    if (pairsMet)
        *pairsMet = 0;
    addMeetingPointsOfMany(doc, doc.shapes(), intersections, added, TMovedPartners::EarlierOnly, pairsMet);
}

void renewIntersectionsOf(const TShapeList& doc, TIntersections& intersections, const std::vector<THW_Path*>& shapes)
{
    intersections.removeOf(std::vector<const THW_Path*>(shapes.begin(), shapes.end()));
    addMeetingPointsOfMany(doc, doc.shapes(), intersections, shapes, TMovedPartners::EarlierOnly);
}

void addIntersectionsAfterTranslation(const TShapeList& doc, TIntersections& intersections,
                                      const std::vector<THW_Path*>& moved, const TPointF& offset, size_t* pairsMet)
{
    if (pairsMet)
        *pairsMet = 0;
    // Two shapes moved alike meet where they met, moved alike: the same end
    // joints (an end is moved by the same sum), the same crossings.
    intersections.translateAmong(std::vector<const THW_Path*>(moved.begin(), moved.end()), offset);
    // The shapes that stayed, when the moved ones come in the document's
    // order (a selection does): one walk over both tells them.
    const std::vector<THW_Path*>& shapes = doc.shapes();
    std::vector<THW_Path*> stayed;
    size_t m = 0;
    for (THW_Path* p : shapes) {
        if (m < moved.size() && moved[m] == p) {
            ++m;
        } else if (p && isPartnerKind(p)) {
            if (stayed.size() == kFewStayed + 1)
                break;
            stayed.push_back(p);
        }
    }
    if (m < moved.size() || stayed.size() > kFewStayed) {
        addMeetingPointsOfMany(doc, shapes, intersections, moved, TMovedPartners::None, pairsMet);
        return;
    }
    // A few stayed: only the moved shapes whose box meets one of theirs can
    // meet them, each with the shapes that stayed in the document's order.
    std::vector<TBox> stayedBoxes;
    stayedBoxes.reserve(stayed.size());
    for (THW_Path* p : stayed)
        stayedBoxes.push_back(meetingBox(p));
    std::vector<THW_Path*> near;
    if (!stayed.empty())
        for (THW_Path* p : moved)
            if (p && isPartnerKind(p)) {
                const TBox b = meetingBox(p);
                if (std::any_of(stayedBoxes.begin(), stayedBoxes.end(), [&b](const TBox& o) { return o.overlaps(b); }))
                    near.push_back(p);
            }
    addMeetingPointsOfMany(doc, stayed, intersections, near, TMovedPartners::All, pairsMet);
}

namespace {

// Two circles whose centres lie farther apart than 1.1 times each one's
// diameter are not looked at.
bool circlesTooFarApart(THW_Path* a, THW_Path* b)
{
    if (!isCircular(a) || !isCircular(b))
        return false;
    const double da = isKind(a, THW_ShapeKind::Ellipse) ? double(a->Width()) : 2.0 * a->Width();
    const double db = isKind(b, THW_ShapeKind::Ellipse) ? double(b->Width()) : 2.0 * b->Width();
    const double dist = calcDistance(a->GetCenter(), b->GetCenter());
    return dist > 1.1 * da && dist > 1.1 * db;
}

}  // namespace

void intersections_detail::rebuildIntersectionsExhaustive(const TShapeList& doc, TIntersections& intersections)
{
    intersections.clear();
    const std::vector<THW_Path*>& shapes = doc.shapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (takesNoIntersections(shapes[i]))
            continue;
        for (size_t j = i + 1; j < shapes.size(); ++j) {
            if (takesNoIntersections(shapes[j]) || circlesTooFarApart(shapes[i], shapes[j]))
                continue;
            for (TIntersectionPtr& ict : findIntersectionsExhaustive(shapes[i], shapes[j], &doc, false))
                intersections.Add(std::move(ict));
        }
    }
}

void rebuildIntersections(const TShapeList& doc, TIntersections& intersections, size_t* pairsMet)
{
    intersections.clear();
    if (pairsMet)
        *pairsMet = 0;

    // The shapes that can meet, in list order, with a box that holds every
    // point a meeting could lie at (the outline's box and both end points,
    // widened beyond the 0.1 joint distance). Pairs whose boxes miss cannot
    // meet, nor can a small shape away from a large one's outline, so only
    // the other pairs go to the finder, still in list order.
    struct Entry {
        int index;
        THW_Path* path;
        TBox box;
    };
    TPopulatedList<Entry> entries;
    const std::vector<THW_Path*>& shapes = doc.shapes();
    entries.reserve(shapes.size());
    for (int i = 0; i < static_cast<int>(shapes.size()); ++i) {
        THW_Path* p = shapes[static_cast<size_t>(i)];
        if (takesNoIntersections(p))
            continue;
        entries.push_back({i, p, meetingBox(p)});
    }

    TPopulatedList<TBox> boxes;
    TPopulatedList<THW_Path*> shapeOf;
    boxes.reserve(entries.size());
    shapeOf.reserve(entries.size());
    for (const Entry& e : entries) {
        boxes.push_back(e.box);
        shapeOf.push_back(e.path);
    }
    TPopulatedList<TIndexPair> pairs = meetingPairs(shapeOf, boxes);
    std::sort(pairs.begin(), pairs.end());

    // Run indexes made once per shape.
    TRunIndexes indexes(entries.size());
    auto indexOf = [&](size_t k) { return indexes.of(k, entries[k].path); };
    for (const auto& [x, y] : pairs) {
        THW_Path* a = entries[x].path;
        THW_Path* b = entries[y].path;
        if (circlesTooFarApart(a, b))
            continue;
        if (pairsMet)
            ++*pairsMet;
        for (TIntersectionPtr& ict : findIntersectionsImpl(a, b, &doc, false, true, indexOf(x), indexOf(y)))
            intersections.Add(std::move(ict));
    }
}

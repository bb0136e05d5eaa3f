/*
 * Gathers the points a snap search can hit, from the shapes that take part and from the kept
 * intersections, and sorts them into a grid of square cells so that a search reads only the cells
 * around its point. TSnapTargets::prepare is the entry: it compares the present document with what
 * was gathered last, gathers again if anything differs, and otherwise at most lays the same points
 * out in new cells when the reach has changed. After that, serves tells whether a given search may
 * use the result. Features and meeting points have separate grids of the same kind.
 */
#include "canvas/snap_targets.h"

#include "canvas/kept_memory.h"
#include "canvas/snapping.h"
#include "model/draw_pallet.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/line_palette.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- cells ----------------------------------------------------------------------------------

void TSnapPointCells::clear()
{
    FNx = FNy = 0;
    // The start list holds one entry more than there are cells, so a grid of no cells still has a
    // single zero.
    FStart.assign(1, 0u);
    FItems.clear();
    FItems.shrink_to_fit();
    FPoints.clear();
    FPoints.shrink_to_fit();
}

namespace {

// The parts of the cells, each keeping its memory apart.
struct TStartUse;
struct TItemsUse;
struct TPointsUse;
struct TCellOfPointUse;
struct TFillUse;

}  // namespace

// The Use tag is combined with the tag of each part, so the feature grid and the meeting grid do
// not share kept memory. Whichever way the memory passes, the grid is left with no cells and must
// be built again.
template <class Use>
void TSnapPointCells::passMemoryFor(TKeptMemoryWay how)
{
    FNx = FNy = 0;
    passKeptMemory<TUsePart<Use, TStartUse>>(how, FStart);
    FStart.assign(1, 0u);
    passKeptMemory<TUsePart<Use, TItemsUse>>(how, FItems);
    passKeptMemory<TUsePart<Use, TPointsUse>>(how, FPoints);
    passKeptMemory<TUsePart<Use, TCellOfPointUse>>(how, FCellOfPoint);
    passKeptMemory<TUsePart<Use, TFillUse>>(how, FFill);
}

// Values outside the grid go to the nearest edge cell. With origin 0, cell size 2 and 5 cells, 7
// gives cell 3, -3 gives 0 and 100 gives 4. The test is negated so that a NaN also ends at 0 and
// is never cast to int.
int TSnapPointCells::cellOf(double v, double origin, int n) const
{
    const double k = std::floor((v - origin) / FCell);
    if (!(k > 0.0))
        return 0;
    return k >= double(n - 1) ? n - 1 : int(k);
}

// Gives the inclusive range of cells that v plus or minus reach touches, or 0 to -1 when it
// touches none, so a loop from first to last does not run. With origin 0, cell size 2 and 5 cells,
// v = 7 and reach = 2 give cells 2 to 4.
void TSnapPointCells::cellSpan(double v, double reach, double origin, int n, int& first, int& last) const
{
    first = 0;
    last = -1;
    if (n <= 0)
        return;
    const double lo = std::floor((v - reach - origin) / FCell);
    const double hi = std::floor((v + reach - origin) / FCell);
    // A search point that is not finite reaches nothing.
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < 0.0 || lo > double(n - 1))
        return;
    first = lo < 0.0 ? 0 : int(lo);
    last = hi > double(n - 1) ? n - 1 : int(hi);
}

// A counting sort: count the points of each cell, turn the counts into start positions, then place
// the points. Points that are not finite are left out, yet FItems still holds positions in the
// full list given.
void TSnapPointCells::build(const TSnapList<TPointF>& points, double cell)
{
    FItems.clear();
    FPoints.clear();
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    size_t finite = 0;
    for (const TPointF& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        if (finite++ == 0) {
            l = r = p.x;
            t = b = p.y;
        } else {
            l = std::min(l, double(p.x));
            r = std::max(r, double(p.x));
            t = std::min(t, double(p.y));
            b = std::max(b, double(p.y));
        }
    }
    // Set before the return for an empty grid, since prepare and serves compare the cell size even
    // when there are no points.
    FCell = std::isfinite(cell) && cell > 1e-6 ? cell : 1e-6;
    if (finite == 0) {
        FNx = FNy = 0;
        FStart.assign(1, 0u);
        return;
    }
    // No more cells than about twice the points: a far stray point makes the
    // cells larger, never the grid huge.
    const double limit = 2.0 * double(finite) + 64.0;
    double nx = 0.0, ny = 0.0;
    // Two points 1000 apart both ways with cell size 1 would need 1001 by 1001 cells against a
    // limit of 68. The size grows to about 121 (9 by 9, still too many), then by the least factor
    // of 1.25 to about 152, giving 7 by 7. That least factor keeps the loop moving when the root
    // is barely above 1.
    for (;;) {
        nx = std::floor((r - l) / FCell) + 1.0;
        ny = std::floor((b - t) / FCell) + 1.0;
        if (nx * ny <= limit)
            break;
        FCell *= std::max(1.25, std::sqrt(nx * ny / limit));
    }
    FLeft = l;
    FTop = t;
    FNx = int(nx);
    FNy = int(ny);
    const size_t cells = size_t(FNx) * size_t(FNy);
    FStart.assign(cells + 1, 0u);
    TSnapList<uint32_t>& cellOfPoint = FCellOfPoint;
    cellOfPoint.assign(points.size(), UINT32_MAX);
    for (size_t i = 0; i < points.size(); ++i) {
        const TPointF& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        const uint32_t c = uint32_t(size_t(cellOf(p.y, FTop, FNy)) * size_t(FNx) + size_t(cellOf(p.x, FLeft, FNx)));
        cellOfPoint[i] = c;
        // Counted one place further on, so that the running sum leaves each cell's start at its
        // own index: counts 2, 0, 3 become 0, 2, 2, 5.
        ++FStart[c + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        FStart[c + 1] += FStart[c];
    FItems.resize(finite);
    FPoints.resize(finite);
    TSnapList<uint32_t>& fill = FFill;
    // A copy of the starts serves as write positions, because FStart itself must stay intact for
    // reading the cells.
    fill.assign(FStart.begin(), FStart.end() - 1);
    // In the list's order: each cell's points ascend.
    for (size_t i = 0; i < points.size(); ++i)
        if (cellOfPoint[i] != UINT32_MAX) {
            const uint32_t k = fill[cellOfPoint[i]]++;
            FItems[k] = uint32_t(i);
            FPoints[k] = points[i];
        }
}

// ---- targets --------------------------------------------------------------------------------

namespace {

// The lists of the targets, each keeping its memory apart.
struct TShapesUse;
struct TMarksUse;
struct TSelectedUse;
struct TMeetingItemsUse;
struct TFeaturesUse;
struct TMeetingPointsUse;
struct TFeatureCellsUse;
struct TMeetingCellsUse;

}  // namespace

void TSnapTargets::clear()
{
    FGathered = false;
    FList = nullptr;
    FPathList = nullptr;
    FPallets = nullptr;
    FMeetingList = nullptr;
    FLayers = {};
    FPalletShown = {};
    FFirstEnd = 0;
    FAnyTakes = false;
    passListMemory(TKeptMemoryWay::KeepForNext);
}

void TSnapTargets::passListMemory(TKeptMemoryWay how)
{
    passKeptMemory<TShapesUse>(how, FShapes);
    passKeptMemory<TMarksUse>(how, FMarks);
    passKeptMemory<TSelectedUse>(how, FSelected);
    passKeptMemory<TMeetingItemsUse>(how, FMeetingItems);
    passKeptMemory<TFeaturesUse>(how, FFeatures);
    passKeptMemory<TMeetingPointsUse>(how, FMeetingPoints);
    FFeatureCells.passMemoryFor<TFeatureCellsUse>(how);
    FMeetingCells.passMemoryFor<TMeetingCellsUse>(how);
}

namespace {

// The reach of a search with this tolerance, as the search itself takes it.
float searchReach(const TSnapEnv& env, float tolerancePixels)
{
    // Pixels become drawing units: 10 pixels at scale 4 are 2.5, widened a little to about 2.51. A
    // scale of zero gives a result that is not finite, which prepare turns away.
    const float t = static_cast<float>(double(tolerancePixels) / env.View.FScale.x);
    return std::fabs(t) * 1.0001f + 0.01f;
}

std::vector<std::pair<int, bool>> layerVisibility(const TShapeList* doc)
{
    std::vector<std::pair<int, bool>> out;
    if (doc)
        for (int id : doc->Layers())
            out.emplace_back(id, doc->layerVisible(id));
    return out;
}

std::vector<uint8_t> palletVisibility(const TLinePalette* pallets)
{
    std::vector<uint8_t> out;
    if (pallets)
        for (int i = 0; i < pallets->count(); ++i) {
            const TDrawPallet* entry = pallets->at(i);
            // A missing entry gets its own value, 2, so that its appearing or vanishing counts as
            // a change.
            out.push_back(entry ? (entry->IsVisible() ? 1 : 0) : 2);
        }
    return out;
}

}  // namespace

// The cheap comparisons come first. The stored shape pointers are only compared, never followed,
// since a shape may have been freed; calls go through the pointers in L.
bool TSnapTargets::standsAsGathered(const TSnapEnv& env, const std::vector<THW_Path*>& L, bool excludeHoles) const
{
    if (!FGathered || &L != FList || L.size() != FShapes.size() || excludeHoles != FExcludeHoles ||
        env.PathList != FPathList || env.Pallets != FPallets || env.Intersections != FMeetingList)
        return false;
    for (size_t i = 0; i < L.size(); ++i) {
        const THW_Path* s = L[i];
        if (s != FShapes[i])
            return false;
        if (!s)
            continue;
        const bool selected = s->Selected();
        if (uint8_t(selected) != FSelected[i])
            return false;
        // The moving shapes change at every move; they are never targets.
        if (!selected && !(s->changeMark() == FMarks[i]))
            return false;
    }
    if (layerVisibility(env.PathList) != FLayers || palletVisibility(env.Pallets) != FPalletShown)
        return false;
    if (FMeetingList) {
        // The same items at the same places (an item freed and another made
        // where it was is told by its place).
        const std::vector<TIntersection*>& items = FMeetingList->items();
        // The lengths are compared too, which keeps the index into FMeetingPoints below within
        // range.
        if (!std::equal(items.begin(), items.end(), FMeetingItems.begin(), FMeetingItems.end()))
            return false;
        for (size_t i = 0; i < items.size(); ++i) {
            const TPointF p = items[i]->Point();
            // Bit for bit: a point that is not a number stays the same too.
            if (std::memcmp(&p, &FMeetingPoints[i], sizeof p) != 0)
                return false;
        }
    }
    return true;
}

// Records everything standsAsGathered later compares, so a new input that affects the targets has
// to be added in both places.
void TSnapTargets::gather(const TSnapEnv& env, const std::vector<THW_Path*>& L, bool excludeHoles)
{
    clear();
    passListMemory(TKeptMemoryWay::TakeKept);
    FList = &L;
    FShapes.assign(L.begin(), L.end());
    FExcludeHoles = excludeHoles;
    FPathList = env.PathList;
    FPallets = env.Pallets;
    FMeetingList = env.Intersections;
    FMarks.resize(L.size());
    FSelected.resize(L.size());
    for (size_t i = 0; i < L.size(); ++i) {
        THW_Path* s = L[i];
        if (!s)
            continue;
        FSelected[i] = s->Selected() ? 1 : 0;
        FMarks[i] = s->changeMark();
        if (!snapShapeTakesPart(env, s, true, excludeHoles))
            continue;
        appendSnapFeatures(env, s, FFeatures);
        if (!FAnyTakes) {
            FAnyTakes = true;
            // Marks where the features of the first shape taking part end, even if that shape
            // added none.
            FFirstEnd = uint32_t(FFeatures.size());
        }
    }
    FLayers = layerVisibility(env.PathList);
    FPalletShown = palletVisibility(env.Pallets);
    if (FMeetingList) {
        FMeetingItems.assign(FMeetingList->items().begin(), FMeetingList->items().end());
        FMeetingPoints.reserve(FMeetingItems.size());
        for (const TIntersection* it : FMeetingItems)
            FMeetingPoints.push_back(it->Point());
    }
    FGathered = true;
    ++FGatherings;
}

double TSnapTargets::cellFor(double reach)
{
    // Cells of the reach: a search reads at most nine of them, a square of
    // three reaches a side about its point (cells of twice the reach would
    // be four, of four reaches a side: almost twice the targets to read).
    return std::max(reach, 1e-3);
}

void TSnapTargets::layOut(double reach)
{
    // The reach asked for is kept apart from the cell size, which build may have enlarged. Testing
    // the enlarged size in prepare for being too large could lay the grid out again at every call.
    FReach = reach;
    FFeatureCells.build(FFeatures, cellFor(reach));
    FMeetingCells.build(FMeetingPoints, cellFor(reach));
}

bool TSnapTargets::prepare(const TSnapEnv& env, const std::vector<THW_Path*>& L, bool excludeHoles,
                           float tolerancePixels)
{
    const double reach = searchReach(env, tolerancePixels);
    if (!std::isfinite(reach)) {
        clear();
        return false;
    }
    if (!standsAsGathered(env, L, excludeHoles)) {
        gather(env, L, excludeHoles);
        layOut(reach);
    } else if (reach > FFeatureCells.cell() || reach > FMeetingCells.cell() ||
               FReach > 4.0 * reach) {
        // The zoom changed: cells fitting the new reach.
        layOut(reach);
    }
    return true;
}

// Repeats only the quick checks; change marks, visibility and meeting points are compared in
// prepare, which must therefore run after a change. At the limit of four cells a reach, a search
// spans up to nine cells a side.
bool TSnapTargets::serves(const TSnapEnv& env, const std::vector<THW_Path*>& L, bool excludeSelected,
                          bool excludeHoles, double reach) const
{
    // Cells far smaller than the reach would be read by the thousand: the
    // search then reads the shapes.
    return FGathered && excludeSelected && &L == FList && L.size() == FShapes.size() &&
           excludeHoles == FExcludeHoles && env.PathList == FPathList && env.Pallets == FPallets &&
           std::isfinite(reach) && reach <= 4.0 * FFeatureCells.cell() && reach <= 4.0 * FMeetingCells.cell();
}

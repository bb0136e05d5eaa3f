#pragma once
// TSnapTargets: the snap targets of the shapes that stay put while the
// selection moves (a drag of the selection, a floating paste), laid out by
// place once for the whole gesture. Each move of such a gesture searches a
// target at both ends of every moving shape; with the targets kept by place a
// search reads the few targets near its point instead of the shapes of the
// document, so a move costs time in step with its moving ends, not with
// those ends times the document.
//
// The targets answer exactly as the search over the shapes would: the same
// candidates (the features of every shape that takes part, selected shapes
// left out), met in the same order (document order, each shape's features in
// turn, the extra points after the first shape taking part), so equal
// distances are settled the same way, and the document's meeting points in
// their list's order. They are built in millimetres, whatever the zoom; the
// tolerance is the search's own at each question.
//
// Before each move the owner brings them in step (`prepare`): they are kept
// while the list holds the same shapes in the same order, every shape that
// stays put keeps its values (its change mark) and its selection, the moving
// shapes stay selected, the layers and palette entries keep their
// visibility and the meeting points are the same items; anything else
// gathers them anew.
#include "canvas/kept_memory.h"
#include "model/hw_path.h"
#include "model/hw_types.h"
#include "model/populated_memory.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class TIntersection;
class TIntersections;
class TLinePalette;
class TShapeList;
struct TSnapEnv;

// The lists of the targets follow the drawing's length: large ones are
// mapped whole (see populated_memory.h), the first gathering on a large
// drawing faulting in none of their pages one by one.
template <class T>
using TSnapList = std::vector<T, TPopulatedAllocator<T>>;

// Points laid out in square cells over their box, each cell's points in
// ascending order of their position in the list they came from.
class TSnapPointCells {
public:
    // Lays out `points` (those that are not finite are left out: no search
    // can reach them) in cells of about `cell` mm.
    void build(const TSnapList<TPointF>& points, double cell);
    void clear();
    // Lets go of the cells, keeping the memory of their lists for the next
    // cells that take it for the same `Use` (on this thread); or takes it.
    template <class Use>
    void passMemoryFor(TKeptMemoryWay how);
    double cell() const { return FCell; }
    // Hands `f` the position and the place of every point that can lie
    // within `reach` of `q` (and some beyond), cell by cell.
    template <class F>
    void near(const TPointF& q, double reach, F&& f) const
    {
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        cellSpan(double(q.x), reach, FLeft, FNx, x0, x1);
        cellSpan(double(q.y), reach, FTop, FNy, y0, y1);
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx) {
                const size_t c = size_t(cy) * size_t(FNx) + size_t(cx);
                for (uint32_t k = FStart[c]; k < FStart[c + 1]; ++k)
                    f(FItems[k], FPoints[k]);
            }
    }

private:
    // The cells [first, last] a coordinate range v ± reach meets (last <
    // first when none).
    void cellSpan(double v, double reach, double origin, int n, int& first, int& last) const;
    int cellOf(double v, double origin, int n) const;

    double FLeft = 0.0, FTop = 0.0, FCell = 1.0;
    int FNx = 0, FNy = 0;
    TSnapList<uint32_t> FStart{0};
    TSnapList<uint32_t> FItems;
    // The points themselves in the same order, read together.
    TSnapList<TPointF> FPoints;
    // Scratch of a build: each point's cell, and each cell's next place.
    TSnapList<uint32_t> FCellOfPoint;
    TSnapList<uint32_t> FFill;
};

class TSnapTargets {
public:
    // Brings the targets in step with a search over `L` with the choices of
    // `env` (its view gives the reach of `tolerancePixels`), the selected
    // shapes left out and stitching holes too with `excludeHoles`. False when
    // the targets cannot serve such a search (a view whose reach is not
    // finite): the search then reads the shapes.
    bool prepare(const TSnapEnv& env, const std::vector<THW_Path*>& L, bool excludeHoles, float tolerancePixels);
    // Whether a search over `L` with these choices and this reach (mm) is
    // answered by the targets as prepared.
    bool serves(const TSnapEnv& env, const std::vector<THW_Path*>& L, bool excludeSelected, bool excludeHoles,
                double reach) const;
    // Lets go of everything (the gesture ended). The memory of the lists is
    // kept for the next gathering of targets on this thread: they are as
    // long as the drawing, and every drag or floating paste gathers them.
    void clear();
    // How often the targets were gathered from the shapes (a measure for
    // the checks that they are kept).
    size_t gatherings() const { return FGatherings; }

    // Whether any shape takes part (without one the extra points are not
    // tried either).
    bool anyShapeTakesPart() const { return FAnyTakes; }
    // The order in which the search meets the candidates: the feature at
    // position i has the even key 2 * i + 2; the extra points take their
    // turn after the features of the first shape taking part, the odd key
    // between.
    static uint64_t featureKey(uint32_t i) { return 2 * uint64_t(i) + 2; }
    uint64_t extrasKey() const { return 2 * uint64_t(FFirstEnd) + 1; }
    const TSnapPointCells& featureCells() const { return FFeatureCells; }
    const TSnapPointCells& meetingCells() const { return FMeetingCells; }
    const TIntersections* meetings() const { return FMeetingList; }

private:
    // Takes the memory kept for the lists, or keeps theirs for the next targets.
    void passListMemory(TKeptMemoryWay how);
    bool standsAsGathered(const TSnapEnv& env, const std::vector<THW_Path*>& L, bool excludeHoles) const;
    void gather(const TSnapEnv& env, const std::vector<THW_Path*>& L, bool excludeHoles);
    // The cell size for a reach.
    static double cellFor(double reach);
    void layOut(double reach);

    bool FGathered = false;
    size_t FGatherings = 0;
    // What the targets were gathered from.
    const std::vector<THW_Path*>* FList = nullptr;
    TSnapList<THW_Path*> FShapes;
    TSnapList<THW_Path::TChangeMark> FMarks;
    TSnapList<uint8_t> FSelected;
    bool FExcludeHoles = false;
    const TShapeList* FPathList = nullptr;
    std::vector<std::pair<int, bool>> FLayers;
    const TLinePalette* FPallets = nullptr;
    std::vector<uint8_t> FPalletShown;
    const TIntersections* FMeetingList = nullptr;
    TSnapList<TIntersection*> FMeetingItems;
    // The targets: features in the search's order, the count belonging to
    // the first shape taking part, and the meeting points' places.
    TSnapList<TPointF> FFeatures;
    uint32_t FFirstEnd = 0;
    bool FAnyTakes = false;
    TSnapList<TPointF> FMeetingPoints;
    double FReach = 0.0;
    TSnapPointCells FFeatureCells;
    TSnapPointCells FMeetingCells;
};

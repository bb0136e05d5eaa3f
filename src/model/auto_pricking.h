#pragma once
// Whole rows of stitching holes at once: pricking a closed outline all round
// and pricking the shortest route between two points, each at a fixed pitch,
// at the pitch that makes the row fit (a search around the corrected pitch),
// or (routes) at a given number of holes. Trial walks place nothing; the best
// trial is placed. Everything works on the state and plain settings, without
// a window.
#include "model/hw_types.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class THW_Path;
class THWState;
class TPrickingIron;
class TShapeList;
class TVertexNetwork;

enum class TPitchMode { Fixed, Auto, SetNumOfHoles };

struct TPrickSettings {
    TPitchMode Mode = TPitchMode::Fixed;
    float FixedPitch = 4.0f;  // mm
    int NumOfHoles = 2;       // for TPitchMode::SetNumOfHoles
    float Precision = 0.001f; // mm, step of the pitch search
    int Steps = 50;           // search rounds at most
    float StopGap = 0.1f;     // mm, the search ends below this gap
    bool ForceFitLastPrick = true;
};

// The stitching holes of one layer, found by their centres.
class THoleIndex {
public:
    THoleIndex(const TShapeList& doc, int layer);
    void add(const TPointF& centre);
    // A hole's centre lies closer than `distance` to the point.
    bool anyNear(const TPointF& point, double distance) const;

private:
    static uint64_t key(int64_t x, int64_t y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }
    static constexpr double kCell = 4.0;
    std::unordered_map<uint64_t, std::vector<TPointF>> FCells;
};

// How new holes look and where they go. `LastStitchID` is the id of the last
// hole placed by any stitching command (-1: none); it is looked up when used.
struct THoleMaker {
    THWState* State = nullptr;
    TPrickingIron* Iron = nullptr;
    bool Inverted = false;
    TAlphaColor Color = 0xFFFF0000u;
    float Thickness = 1.0f;
    TStrokeDash Dash = TStrokeDash::Dot;
    int* LastStitchID = nullptr;
    // The active layer's holes kept by a caller that pricks many rows in a
    // row (null: each command indexes them anew). New holes are added to it.
    THoleIndex* Holes = nullptr;
};

// The first stitching hole of `layer` whose centre lies closer than `distance`.
THW_Path* findHoleNear(const TShapeList& doc, int layer, const TPointF& point, float distance);

// The last hole is still in the document and its centre lies closer than
// 1.8 pitches to the hole's.
bool shouldLinkToLastHole(const TShapeList& doc, int lastStitchID, const THW_Path& hole, float pitch);

// Makes a hole at `at` turned by `rotation` degrees unless one of the active
// layer lies within half the pitch; links it to the last hole when that is
// near, adds it and makes it the last hole. Null when the place was taken.
THW_Path* placeHole(const THoleMaker& maker, const TPointF& at, float rotation, float pitch);

// Appends the crossings of the circle (c, r) with the shape's outline,
// flattened, that are not within 0.01 mm of one already listed.
void circleCrossingsOf(const THW_Path& shape, const TPointF& c, double r, std::vector<TPointF>& out);

// ---- outline pricking --------------------------------------------------------------------------

// Finds the segments near a point: a grid of square cells, each listing the
// segments whose box touches it.
class TSegmentGrid {
public:
    void build(const std::vector<TPointF>& points, bool closed, double cell);
    // Segment i runs from from[i] to to[i].
    void build(const std::vector<TPointF>& from, const std::vector<TPointF>& to, double cell);
    // Calls `f(i)` once for every segment i (points[i] to the next) whose box
    // touches the square of half-width `r` about `c`.
    void forEachNear(const TPointF& c, double r, const std::function<void(size_t)>& f) const;

private:
    static uint64_t key(int64_t x, int64_t y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }
    double FCell = 5.0;
    std::unordered_map<uint64_t, std::vector<uint32_t>> FCells;
    mutable std::vector<uint32_t> FStamp;
    mutable uint32_t FRound = 0;
};

// A closed outline as one polyline from the start point round to it again.
struct TOutlineLoop {
    std::vector<TPointF> Points;  // first == start; closed back to it implicitly
    std::vector<double> Along;    // length from the start to each point
    double Length = 0.0;
    TSegmentGrid Grid;
    bool isValid() const { return Points.size() >= 2 && Length > 0.0; }
};


// The chain's shapes (a closed loop, or one closed outline), flattened and
// joined end to end from the start point.
TOutlineLoop buildOutlineLoop(const std::vector<THW_Path*>& chain, const TPointF& start);

struct TOutlineWalk {
    std::vector<TPointF> Points;
    std::vector<TPointF> Directions;  // unit, along the outline at each point
    double Gap = 0.0;                 // from the last point round to the start
    bool Endless = false;             // walked farther than the outline is long
};

// One walk round the outline with circle steps of `pitch`. The first step
// takes the crossing that turns least from the way in (which sets the way
// round); each later step the crossing next along the outline. The walk ends
// when it has come once round: no crossing lies farther round than the last
// point, or it walked farther than the outline is long plus two pitches.
TOutlineWalk walkOutline(const TOutlineLoop& loop, float pitch);

struct TPrickResult {
    int Count = 0;        // points of the placed walk (holes or places taken)
    int Placed = 0;       // holes added
    float Pitch = 0.0f;   // pitch used
    float EstimatedPitch = 0.0f;  // the pitch that would have fitted
    bool Endless = false; // a walk ran away: nothing placed
    // Outline pricking: places left without a hole because a hole of the
    // same row lay within half a pitch (the outline runs that close to
    // itself, as at a needle-sharp corner). The row still goes on as one.
    int LeftOut = 0;
};

// Pricks the chain round from `start`: a trial at the fixed pitch, with Auto
// a search around the corrected pitch by the end gap (a gap near a whole
// pitch fits as well as one near 0), refined until the closing stitch is the
// pitch within 0.002 mm where such a pitch lies within two holes' worth of
// the corrected one, then the best walk for real. The row's holes are linked
// in order, past places it leaves out, and the last hole's next link closes
// on the first.
TPrickResult autoPrickChain(const THoleMaker& maker, const std::vector<THW_Path*>& chain, const TPointF& start,
                            const TPrickSettings& settings);

// ---- route pricking ----------------------------------------------------------------------------

struct TRouteWalk {
    std::vector<TPointF> Points;
    std::vector<TPointF> Directions;
    double Gap = 0.0;
    double Pitch = 0.0;  // corrected pitch; 0 when the walk was given up
    bool Ambiguous = false;
    bool Endless = false;
};

// The shapes of the route ending at the network's vertex at `end`, from the
// end back to the start.
std::vector<THW_Path*> routePathsTo(const TVertexNetwork& net, const TPointF& end);

// One trial walk from `start` to `end` along the route's shapes at `pitch`.
// `holeNear` tells whether a hole already lies near a point.
TRouteWalk walkRouteAtPitch(const std::vector<THW_Path*>& route, const TPointF& start, const TPointF& end,
                            float pitch, bool firstCandidateMode,
                            const std::function<bool(const TPointF&, float)>& holeNear);

// Pricks the route from `start` to `end` (the network's vertex there),
// searching the pitch as the settings say, and places the best walk.
// `routeLength` is the route's length along the shapes.
TPrickResult prickRoute(const THoleMaker& maker, const std::vector<THW_Path*>& route, const TPointF& start,
                        const TPointF& end, double routeLength, const TPrickSettings& settings);

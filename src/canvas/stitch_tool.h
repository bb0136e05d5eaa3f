#pragma once
// The stitch tool's clicks without a window: a run starts on a path end or a
// meeting point, every click on an offered candidate places the next stroke
// of the iron towards it, a click on a vertex of the route network pricks the
// shortest route and ends the run, and a first click on a closed outline away
// from ends and meeting points pricks it all round.
#include "model/hw_types.h"
#include "model/auto_pricking.h"

#include <functional>
#include <vector>

class THW_Path;
class TVertexNetwork;

// One run of the stitch tool.
struct TStitchRun {
    int StitchingCount = 0;  // clicks of the run; 0: no run
    TPointF RealOrigin;      // the first click
    TPointF RealLastPos;     // the last hole placed (the origin before the first stroke)
    bool SkipFirstStitch = false;
    int NextHoleCnt = 0;     // pitches from the last hole to the last hole of the next stroke
    std::vector<TPointF> Candidates;  // where the next stroke may end

    void clear()
    {
        StitchingCount = 0;
        Candidates.clear();
    }
};

struct TStitchToolEnv {
    THoleMaker Maker;           // the state, the current iron, the last hole
    int NumOfBlades = 1;
    bool ReduceOneBlade = false;
    float FixedPitch = 4.0f;    // mm: the taken-place test and the link distance
    bool Shift = false;         // held at the click: the stroke skips its first place
    TPrickSettings Settings;    // how automatic pricking finds its pitch
    // The shapes under the click (the drawing area's hit test).
    std::function<std::vector<THW_Path*>(const TPointF&)> shapesAt;
};

enum class TStitchClick { Ignored, Started, Stroke, Route, Outline };

struct TStitchClickResult {
    TStitchClick What = TStitchClick::Ignored;
    TPrickResult Prick;  // for Route and Outline
    int Placed = 0;      // holes added by a stroke
};

// The candidate points: crossings of the circle of NextHoleCnt pitches about
// the last hole with the drawing's visible shapes (the circle counts as lying
// on the active layer). Adds to the run's list; the click clears it first.
void updateNextHoleCandidates(TStitchRun& run, const TStitchToolEnv& env);

// The blade places [first, last] that a stroke makes (place 0 is the last
// hole): every blade on the first stroke, which starts on the origin; after
// it the places beyond the last hole. A one-blade iron places the origin and
// one pitch on its first stroke (only the origin in the preview), one place
// after. Shift or a hole at the origin skip the first place.
void strokeRange(const TStitchRun& run, const TStitchToolEnv& env, bool preview, int& first, int& last);

// Places the next stroke towards `clicked`: the iron's blades one pitch apart
// from the last hole, the first blade back in it after the first stroke when
// Reduce 1 Blade is on. Returns the holes added.
int placeNextIronHoles(TStitchRun& run, const TStitchToolEnv& env, const TPointF& clicked);

// One click at the model point `p` (already snapped). `net` is the route
// network of the preview from the run's origin (null when none). Pushes one
// undo step for every stroke, route or outline that added holes.
TStitchClickResult stitchToolClick(TStitchRun& run, TStitchToolEnv& env, const TPointF& p, const TVertexNetwork* net);

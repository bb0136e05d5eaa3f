#pragma once
// What the stitch tool shows while a run is open: the shortest route from the
// run's origin to the sticky point, the search circle about the last hole and
// the holes the next stroke would place towards the cursor.
#include "model/hw_types.h"

class TCanvas;
class TVertexNetwork;
class TViewTransform;
struct TStitchRun;
struct TStitchToolEnv;
struct TStrokeDefs;

// The positions (mm) of the next stroke's holes towards `cursor` and their
// turn (degrees); the first position is left out where the stroke would skip
// it. `count` receives how many there are (at most blades + 1).
int previewHolePositions(const TStitchRun& run, const TStitchToolEnv& env, const TPointF& cursor, TPointF* out,
                         int capacity, float& rotation);

// Paints the preview. `net` (may be null) is the network from the origin to
// `sticky` when `hasSticky`; the route is drawn when it reaches it.
void paintStitchPreview(TCanvas& canvas, const TViewTransform& view, const TStitchRun& run,
                        const TStitchToolEnv& env, const TPointF& cursor, const TVertexNetwork* net, bool hasSticky,
                        const TPointF& sticky, const TStrokeDefs& defs);

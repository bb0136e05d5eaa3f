#pragma once
// One grabbed end of a path, or one meeting point, as the drag of path ends
// and the tools that look for what lies exactly at a point record it.
#include "model/hw_types.h"

#include <vector>

class THW_Path;
class TIntersection;

struct TEdgeDraggingInfo {
    bool FDraggingStartPt = false;              // the entry stands for the path's start
    bool FDraggingEndPt = false;                // ... for its end
    const TIntersection* FIntersection = nullptr;  // a meeting point (not owned), else null
    THW_Path* FHWPath = nullptr;                // the path (not owned), null for a meeting point
    float FDistance = 0.0f;                     // mm from the point asked about
};

using TEdgeDraggingList = std::vector<TEdgeDraggingInfo>;

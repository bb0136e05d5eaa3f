#pragma once
// A lone circle dragged near straight lines snaps to touch them: its centre
// is shifted so that a line its edge has come within 8 pixels of becomes a
// tangent (from outside, or pushed back out when the line cuts into it).
#include "model/hw_types.h"

#include <vector>

class THW_Path;

// A line the circle was measured against, for the guides of the paint.
struct TTangentGuide {
    const THW_Path* Line = nullptr;
    float Distance = 0.0f;  // from the moved centre (mm)
};

// The offset (mm, and pixels at `scale`) by which the circle's centre must
// move so that it touches the unselected LINEs of `shapes` it is near; true
// when it snaps. A shape that is not a circle never snaps. `guides` receives
// the nearest and second nearest lines.
bool snapCircleTangent(const std::vector<THW_Path*>& shapes, const THW_Path& circle, float scale,
                       TPointF& screenOffset, TPointF& modelOffset, std::vector<TTangentGuide>* guides = nullptr);

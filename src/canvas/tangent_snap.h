#pragma once
// A lone circle dragged near straight lines snaps to touch them: its centre
// is shifted so that a line its edge has come within 8 pixels of becomes a
// tangent (from outside, or pushed back out when the line cuts into it).
#include "model/hw_types.h"

#include <vector>

class TCanvas;
class THW_Path;
class TViewTransform;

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

// The guides of a snapping circle, its centre moved by `modelOffset`: to each
// guide line whose foot of that centre lies on it, a dotted red line from the
// centre to the foot, and a violet dot at the foot when the circle touches the
// line (radius and distance agree within 0.01 mm). The canvas's stroke and
// fill are kept.
void paintTangentGuides(TCanvas& canvas, const TViewTransform& view, const THW_Path& circle,
                        const TPointF& modelOffset, const std::vector<TTangentGuide>& guides);

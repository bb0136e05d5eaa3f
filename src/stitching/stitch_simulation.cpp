/*
 * Draws thread stitches, either from a ready list or straight from the document as forEachStitch
 * hands them over. Both ways end in paintStitch, so a stitch looks the same whichever way it
 * comes.
 */
#include "stitching/stitch_simulation.h"

#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "model/geometry.h"
#include "model/shape_list.h"

#include <cmath>

namespace {
// Arrow strokes: 1 mm long, 20 degrees either side of the line.
constexpr float kArrowLength = 1.0f;
constexpr float kArrowAngle = 20.0f;
}  // namespace

namespace {
void paintStitch(TCanvas& canvas, const TViewTransform& view, const TStitchLine& s, float thickness, float opacity)
{
    canvas.setStroke(s.Color, thickness, TStrokeDash::Solid);
    canvas.drawLine(view.realToScreenPt(s.From), view.realToScreenPt(s.To), opacity);
    if (!s.Arrow)
        return;
    // The unit vector points from the tip back to the start: a stitch from (0, 0) to (3, 4) gives
    // (-0.6, -0.8).
    const double dx = double(s.From.x) - s.To.x, dy = double(s.From.y) - s.To.y;
    const double len = std::hypot(dx, dy);
    // Two holes at the same point give no direction, and dividing by zero length would spoil the
    // arrow's coordinates.
    if (len <= 0.0)
        return;
    drawArrowHead(canvas, view, s.To, TPointF(float(dx / len), float(dy / len)), kArrowAngle, kArrowLength);
}
}  // namespace

void paintStitches(TCanvas& canvas, const TViewTransform& view, const std::vector<TStitchLine>& stitches,
                   float thickness, float opacity)
{
    for (const TStitchLine& s : stitches)
        paintStitch(canvas, view, s, thickness, opacity);
}

void drawStitchSimulation(TCanvas& canvas, const TViewTransform& view, const TShapeList& doc,
                          const TStitchPaintSettings& settings, float thickness, float opacity)
{
    forEachStitch(doc, settings,
                  [&](const TStitchLine& s) { paintStitch(canvas, view, s, thickness, opacity); });
}

/*
 * Works out and draws what the next stroke of an open run would do at the cursor. The painter adds
 * the route and a circle about the last hole, then one hole outline for each position the
 * calculation returns. Both only read the run, and the places come from strokeRange in preview
 * mode, which expects the click count as it stands before the coming click.
 */
#include "canvas/stitch_preview.h"

#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/route_network.h"
#include "canvas/stitch_tool.h"

#include <memory>

int previewHolePositions(const TStitchRun& run, const TStitchToolEnv& env, const TPointF& cursor, TPointF* out,
                         int capacity, float& rotation)
{
    const int B = env.NumOfBlades;
    const double p = env.Maker.Iron ? env.Maker.Iron->Pitch() : 0.0;
    if (run.StitchingCount < 1 || B < 1 || !(p > 0.0))
        return 0;
    const TPointF from = run.StitchingCount == 1 ? run.RealOrigin : run.RealLastPos;
    const TPointF d = THWState::calcDirectionAndAngle(from, cursor, rotation);
    int first = 0, last = 0;
    strokeRange(run, env, true, first, last);
    int count = 0;
    // The first click sets origin and last hole to the same point, so direction and positions
    // share one base.
    const TPointF base = run.RealLastPos;
    // With four blades after the first click, NextHoleCnt is 3 and the range is 0 to 3, giving
    // four positions.
    for (int i = 0; i <= run.NextHoleCnt && count < capacity; ++i)
        if (i >= first && i <= last)
            out[count++] = TPointF(double(base.x) + i * p * d.x, double(base.y) + i * p * d.y);
    return count;
}

void paintStitchPreview(TCanvas& canvas, const TViewTransform& view, const TStitchRun& run,
                        const TStitchToolEnv& env, const TPointF& cursor, const TVertexNetwork* net, bool hasSticky,
                        const TPointF& sticky, const TStrokeDefs& defs)
{
    if (run.StitchingCount < 1)
        return;
    if (net && hasSticky)
        if (const TRouteVertex* v = net->GetVertex(sticky))
            drawShortestRoute(canvas, view, *net, v, defs);
    // Without an iron the radius is 0; 3 pitches of 4 mm at 10 pixels per mm give 120 pixels.
    const double p = env.Maker.Iron ? env.Maker.Iron->Pitch() : 0.0;
    // The search circle: its crossings are where the next stroke may end.
    const double r = run.NextHoleCnt * p * view.FScale.x;
    const TPointF c = view.realToScreenPt(run.RealLastPos);
    canvas.setStroke(0xFFADFF2Fu, 0.8f, TStrokeDash::Solid);
    canvas.drawEllipse(TRectF(double(c.x) - r, double(c.y) - r, double(c.x) + r, double(c.y) + r), 1.0f);

    constexpr int kMax = 64;
    TPointF pos[kMax];
    float rotation = 0.0f;
    const int n = previewHolePositions(run, env, cursor, pos, kMax, rotation);
    for (int i = 0; i < n; ++i) {
        // A position exists only when the pitch was above zero, so the iron is not null here.
        THW_Path hole(36, env.Maker.Color, 1.0f, env.Maker.Dash, 0);
        hole.createStichPath(pos[i], env.Maker.Inverted, env.Maker.Iron, rotation, 0.0f);
        transformPathToScreen(hole, view, view.FOffset);
        const TPointF s = view.realToScreenPt(pos[i]);
        canvas.fillEllipse(TRectF(s.x - 3.0f, s.y - 3.0f, s.x + 3.0f, s.y + 3.0f), 0.6f);
        canvas.setStroke(env.Maker.Color, 1.5f, env.Maker.Dash);
        canvas.drawPath(hole.Data().toPainterPath(), 0.7f);
    }
    canvas.setStroke(0xFF000000u, 1.0f, TStrokeDash::Solid);
}

/*
 * Turns clicks into stitch holes and keeps the state of a run between them. A click is first
 * sorted into outline, start, route or stroke; only an accepted one raises the click count, on
 * which the stroke's range of places and the next circle's radius both depend. A stroke moves the
 * last hole forward, and the candidates are then rebuilt about it, so that order has to be kept. A
 * route empties the run, while an outline never opens one.
 */
#include "canvas/stitch_tool.h"

#include "canvas/path_convert.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/pricking_iron.h"
#include "model/route_network.h"
#include "model/shape_list.h"

#include <QLatin1String>
#include <cmath>

namespace {

float ironPitch(const TStitchToolEnv& env)
{
    return env.Maker.Iron ? env.Maker.Iron->Pitch() : 0.0f;
}

// A path end or a meeting point within 0.1 mm of the point.
bool onEndOrMeetingPoint(const THWState& st, const TPointF& p)
{
    for (const THW_Path* s : st.PathList().shapes()) {
        if (isKind(s, THW_ShapeKind::StitchHole) || isKind(s, THW_ShapeKind::Text) || isKind(s, THW_ShapeKind::Dot) ||
            !st.PathList().layerVisible(s->LayerID()))
            continue;
        if (calcDistance(s->StartPt(), p) <= 0.1f || calcDistance(s->EndPt(), p) <= 0.1f)
            return true;
    }
    for (const TIntersection* it : st.Intersections())
        if (calcDistance(it->Point(), p) <= 0.1f)
            return true;
    return false;
}

void pushUndo(THWState& st)
{
    if (st.FOnPushUndoSnapshot)
        st.FOnPushUndoSnapshot();
}

}  // namespace

void updateNextHoleCandidates(TStitchRun& run, const TStitchToolEnv& env)
{
    // Reads the click count and the last hole, so it has to run after a click has updated both.
    // With four blades the reach is 3 pitches after the first click, because the first blade lands
    // on the origin, and 4 later, or still 3 with ReduceOneBlade.
    const int B = env.NumOfBlades;
    if (B <= 1)
        run.NextHoleCnt = B;
    else if (run.StitchingCount == 1 || env.ReduceOneBlade)
        run.NextHoleCnt = B - 1;
    else
        run.NextHoleCnt = B;
    const double r = double(ironPitch(env)) * run.NextHoleCnt;
    if (!env.Maker.State || !(r > 0.0))
        return;
    const TShapeList& doc = env.Maker.State->PathList();
    const int active = env.Maker.State->FActiveLayer;
    const bool activeIndependent = doc.IsIndependentLayer(active);
    for (const THW_Path* s : doc.shapes()) {
        if (isKind(s, THW_ShapeKind::StitchHole) || isKind(s, THW_ShapeKind::Text) || isKind(s, THW_ShapeKind::Dot) ||
            !doc.layerVisible(s->LayerID()))
            continue;
        // The circle lies on the active layer: an independent layer meets only itself.
        if (s->LayerID() != active && (activeIndependent || doc.IsIndependentLayer(s->LayerID())))
            continue;
        // Crossings are added to the list, so the caller decides whether those of an earlier
        // circle survive.
        circleCrossingsOf(*s, run.RealLastPos, r, run.Candidates);
    }
}

void strokeRange(const TStitchRun& run, const TStitchToolEnv& env, bool preview, int& first, int& last)
{
    // The preview runs before the click counts the stroke.
    const bool firstStroke = run.StitchingCount == (preview ? 1 : 2);
    const bool beforeSecond = preview ? run.StitchingCount < 2 : run.StitchingCount <= 2;
    const int B = env.NumOfBlades;
    // One blade places 0 and 1 on the first stroke and just place 1 after it; the preview shows
    // place 0 or place 1 alone.
    if (B == 1) {
        first = beforeSecond ? 0 : 1;
        last = preview ? first : 1;
    } else {
        // Four blades give 0 to 3 on the first stroke and 1 to 4 on later ones, since place 0 is
        // then the hole already made.
        first = firstStroke ? 0 : 1;
        last = firstStroke ? B - 1 : B;
    }
    // Both reasons together still skip one place only. A range of one place becomes empty this
    // way, first ending up above last, and callers then place nothing.
    if (env.Shift || run.SkipFirstStitch)
        ++first;
}

int placeNextIronHoles(TStitchRun& run, const TStitchToolEnv& env, const TPointF& clicked)
{
    const int B = env.NumOfBlades;
    const double p = ironPitch(env);
    const int n = run.NextHoleCnt;
    if (!env.Maker.State || !(p > 0.0) || B < 1)
        return 0;
    float angle = 0.0f;
    const TPointF d = THWState::calcDirectionAndAngle(run.RealLastPos, clicked, angle);
    int first = 0, last = 0;
    strokeRange(run, env, false, first, last);
    // Kept apart because RealLastPos moves with each hole placed. From x = 10 with a 4 mm pitch
    // along x, places 1 to 4 are 14, 18, 22 and 26; measuring from the moving point would stretch
    // the gaps.
    const TPointF from = run.RealLastPos;
    int added = 0;
    // NextHoleCnt also caps the range: with ReduceOneBlade and four blades it is 3, so a later
    // stroke covering 1 to 4 stops at 3.
    for (int i = 0; i <= n; ++i) {
        if (i < first || i > last)
            continue;
        const TPointF q(double(from.x) + i * p * d.x, double(from.y) + i * p * d.y);
        // A refused place is not counted and leaves the last hole where it was, so the run goes on
        // from the last hole really added.
        if (placeHole(env.Maker, q, angle, env.FixedPitch)) {
            ++added;
            run.RealLastPos = q;
        }
    }
    return added;
}

TStitchClickResult stitchToolClick(TStitchRun& run, TStitchToolEnv& env, const TPointF& p, const TVertexNetwork* net)
{
    TStitchClickResult res;
    if (!env.Maker.State)
        return res;
    THWState& st = *env.Maker.State;
    const TRouteVertex* v = net ? net->GetVertex(p) : nullptr;

    if (run.StitchingCount < 1 && !onEndOrMeetingPoint(st, p)) {
        // A closed outline under the click is pricked all round.
        const std::vector<THW_Path*> under = env.shapesAt ? env.shapesAt(p) : std::vector<THW_Path*>{};
        // With no shape or several under the click there is no single outline to choose, and the
        // click is ignored.
        if (under.size() != 1)
            return res;
        THW_Path* s = under.front();
        std::vector<THW_Path*> chain;
        TPointF start;
        // An ellipse is closed by itself; lines, curves and arcs have to link up into a closed
        // loop. For other kinds the chain stays empty and the click does nothing.
        if (isKind(s, THW_ShapeKind::Ellipse)) {
            TPointF second;
            s->getFirstTwoPoints(start, second);
            chain = {s};
        } else if (isKind(s, THW_ShapeKind::Line) || isKind(s, THW_ShapeKind::Bezier) ||
                   isKind(s, THW_ShapeKind::Arc)) {
            chain = getClosedLoopOf(st.PathList().shapes(), s, &st.PathList());
            start = s->StartPt();
        }
        if (chain.empty())
            return res;
        // Pricking works on a copy, so the fields of env.Maker keep their values.
        THoleMaker maker = env.Maker;
        res.Prick = autoPrickChain(maker, chain, start, env.Settings);
        res.What = TStitchClick::Outline;
        pushUndo(st);
        return res;
    }
    // In an open run a click has to hit a network vertex or match a candidate with zero tolerance,
    // so the caller must pass the snapped point. A rejected click leaves the run unchanged.
    if (run.StitchingCount >= 1 && !v) {
        const bool candidate = std::any_of(run.Candidates.begin(), run.Candidates.end(), [&](const TPointF& c) {
            return isSamePoint(c, p, 0.0f);
        });
        if (!candidate)
            return res;
    }
    // Counted before placing, so strokeRange sees 2 for the first stroke.
    ++run.StitchingCount;
    if (run.StitchingCount == 1) {
        run.RealOrigin = p;
        run.RealLastPos = p;
        // A hole within half of FixedPitch, 2 mm at the default 4 mm, counts as already occupying
        // the origin.
        run.SkipFirstStitch =
            findHoleNear(st.PathList(), st.FActiveLayer, p, env.FixedPitch / 2.0f) != nullptr;
        res.What = TStitchClick::Started;
    } else {
        if (env.NumOfBlades > 1 || run.StitchingCount > 2)
            run.SkipFirstStitch = false;
        // A vertex wins over a candidate at the same point. A vertex can only come from a network,
        // so net is not null in this branch.
        if (v) {
            const std::vector<THW_Path*> route = routePathsTo(*net, p);
            const double length = net->EndVertex() ? net->EndVertex()->MinDist() : v->MinDist();
            res.Prick = prickRoute(env.Maker, route, run.RealLastPos, p, length, env.Settings);
            res.What = TStitchClick::Route;
            run.clear();
            pushUndo(st);
            return res;
        }
        res.Placed = placeNextIronHoles(run, env, p);
        res.What = TStitchClick::Stroke;
        if (res.Placed > 0)
            pushUndo(st);
    }
    // Old crossings belong to the previous circle and have to go before the new ones are added.
    run.Candidates.clear();
    updateNextHoleCandidates(run, env);
    return res;
}

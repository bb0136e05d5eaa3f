#include "canvas/snapping.h"

#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/shape_index.h"
#include "model/shape_list.h"
#include "canvas/snap_targets.h"

#include <algorithm>
#include <cmath>

namespace {

bool isCircle(const THW_Path* s, double tolerance)
{
    return isKind(s, THW_ShapeKind::Ellipse) && std::fabs(double(s->Width()) - s->Height()) <= tolerance;
}

// Hands `f` the features of a shape taking part, in the order the search
// tries them.
template <class F>
void forEachSnapFeature(const TSnapEnv& env, THW_Path* S, F&& f)
{
    if (isKind(S, THW_ShapeKind::Text)) {
        f(S->StartPt() + TPointF(S->TextRadius(), 0.0f));
    } else if (isKind(S, THW_ShapeKind::Bezier)) {
        const bool quarters = !(env.SelectionDragging && S->Selected());
        for (const TPointF& c : S->getControlPoints(false, false, quarters))
            f(c);
    } else if (isKind(S, THW_ShapeKind::Line)) {
        TPointF line[5];
        S->lineControlPoints(line);
        for (const TPointF& c : line)
            f(c);
    } else {
        for (const TPointF& c : S->getControlPoints(true, false, false))
            f(c);
    }
}

// The search's running best.
struct TSnapSearch {
    TPointF q;
    float t = 0.0f;
    const TPointF* exclude = nullptr;
    bool found = false;
    float best = 0.0f;
    TPointF point;

    void test(const TPointF& c, float tolerance)
    {
        if (exclude && c == *exclude)
            return;
        const double dx = double(c.x) - q.x;
        const double dy = double(c.y) - q.y;
        const float d = static_cast<float>(std::sqrt(dx * dx + dy * dy));
        if (d <= tolerance && (!found || d < best)) {
            found = true;
            best = d;
            point = c;
        }
    }
    void test(const TPointF& c) { test(c, t); }
    // The same for a candidate met out of the walk's order, at its place
    // `order` in it: among equally near ones the first in that order wins,
    // as in the walk.
    uint64_t key = 0;
    void testAt(const TPointF& c, uint64_t order)
    {
        const double dx = double(c.x) - q.x;
        const double dy = double(c.y) - q.y;
        const double d2 = dx * dx + dy * dy;
        // Far beyond the tolerance, or beyond the best found, by more than
        // the rounding of the distance to float: passed over before the
        // square root (most of the candidates a search reads).
        const double limit = double(found ? std::min(best, t) : t) * (1.0 + 1e-6);
        if (d2 > limit * limit)
            return;
        if (exclude && c == *exclude)
            return;
        const float d = static_cast<float>(std::sqrt(d2));
        if (d <= t && (!found || d < best || (d == best && order < key))) {
            found = true;
            best = d;
            point = c;
            key = order;
        }
    }
    // Whether `c` could be taken at the search's tolerance.
    bool reaches(const TPointF& c) const
    {
        const double dx = double(c.x) - q.x;
        const double dy = double(c.y) - q.y;
        return static_cast<float>(std::sqrt(dx * dx + dy * dy)) <= t;
    }
};

} // namespace

// A palette index outside the list counts as a shown entry.
bool snapShapeShown(const TSnapEnv& env, const THW_Path* s)
{
    if (env.PathList && !env.PathList->layerVisible(s->LayerID()))
        return false;
    if (env.Pallets && s->CatalogGUID().isNull()) {
        const int idx = s->PalletIndex();
        if (idx >= 0 && idx < env.Pallets->count()) {
            const TDrawPallet* entry = env.Pallets->at(idx);
            if (entry && !entry->IsVisible())
                return false;
        }
    }
    return true;
}

bool snapShapeTakesPart(const TSnapEnv& env, const THW_Path* S, bool excludeSelected, bool excludeHoles)
{
    if (!S)
        return false;
    if (excludeSelected && S->Selected())
        return false;
    if (!snapShapeShown(env, S))
        return false;
    if (isKind(S, THW_ShapeKind::Other))
        return false;
    if (excludeHoles && isKind(S, THW_ShapeKind::StitchHole))
        return false;
    if (isKind(S, THW_ShapeKind::Text) && !(S->TextRadius() > 0.0f))
        return false;
    return true;
}

void appendSnapFeatures(const TSnapEnv& env, THW_Path* s, std::vector<TPointF, TPopulatedAllocator<TPointF>>& out)
{
    forEachSnapFeature(env, s, [&out](const TPointF& c) { out.push_back(c); });
}

bool findSnapPoint(const TSnapEnv& env, float x, float y, float tolerance, const std::vector<THW_Path*>& L,
                   bool excludeSelected, TPointF& out, bool excludeHoles, const TPointF* excludePoint)
{
    TSnapSearch s;
    s.q = env.View.screenToRealXY(x, y);
    s.t = static_cast<float>(double(tolerance) / env.View.FScale.x);
    s.exclude = excludePoint;

    // 3. Features of the shapes; the extra points take part with the first
    // shape that does (a later equal distance never replaces, so testing them
    // once there is the same as testing them with every shape).
    auto takesPart = [&](THW_Path* S) {
        if (env.ShapesWeighed)
            ++*env.ShapesWeighed;
        return snapShapeTakesPart(env, S, excludeSelected, excludeHoles);
    };
    auto testFeatures = [&](THW_Path* S) { forEachSnapFeature(env, S, [&s](const TPointF& c) { s.test(c); }); };
    auto testExtras = [&]() {
        if (env.SnapPoints)
            for (const TPointF& c : *env.SnapPoints)
                s.test(c);
    };
    const float reach = std::fabs(s.t) * 1.0001f + 0.01f;
    const TSnapTargets* targets =
        env.Targets && env.Targets->serves(env, L, excludeSelected, excludeHoles, reach) ? env.Targets : nullptr;
    if (targets) {
        // The targets near the point, each with its turn in the walk's order:
        // the nearest wins, the first met among equally near ones.
        if (targets->anyShapeTakesPart()) {
            targets->featureCells().near(
                s.q, reach, [&](uint32_t i, const TPointF& c) { s.testAt(c, TSnapTargets::featureKey(i)); });
            if (env.SnapPoints)
                for (const TPointF& c : *env.SnapPoints)
                    s.testAt(c, targets->extrasKey());
        }
    } else {
        // The first shape that takes part.
        size_t first = 0;
        while (first < L.size() && !takesPart(L[first]))
            ++first;
        std::vector<int> near;
        if (first >= L.size()) {
            // No shape takes part: neither their features nor the extras are tried.
        } else if (documentShapesNear(env.PathList, L,
                                      TRectF(s.q.x - reach, s.q.y - reach, s.q.x + reach, s.q.y + reach), near)) {
            // Only the shapes near the cursor can offer a point within the
            // tolerance; the extras keep their turn after the first shape of the
            // whole list that takes part.
            bool extraTested = false;
            for (int id : near) {
                if (!extraTested && size_t(id) > first) {
                    testExtras();
                    extraTested = true;
                }
                if (takesPart(L[size_t(id)]))
                    testFeatures(L[size_t(id)]);
                if (size_t(id) == first) {
                    testExtras();
                    extraTested = true;
                }
            }
            if (!extraTested)
                testExtras();
        } else {
            // The shapes before the first taking part take no part.
            bool extraTested = false;
            for (size_t i = first; i < L.size(); ++i) {
                THW_Path* S = L[i];
                if (!takesPart(S))
                    continue;
                testFeatures(S);
                if (!extraTested)
                    testExtras();
                extraTested = true;
            }
        }
    }

    // 4. Meeting points, in the list's order.
    if (env.Intersections) {
        // Points out of reach are passed over before the costlier tests.
        auto meetingTakesPart = [&](const TIntersection* it) {
            if (!s.reaches(it->Point()))
                return false;
            if (excludeSelected && ((it->Path1() && it->Path1()->Selected()) || (it->Path2() && it->Path2()->Selected())))
                return false;
            if ((it->Path1() && !snapShapeShown(env, it->Path1())) || (it->Path2() && !snapShapeShown(env, it->Path2())))
                return false;
            return true;
        };
        auto testMeeting = [&](const TIntersection* it) {
            if (meetingTakesPart(it))
                s.test(it->Point());
        };
        if (targets && targets->meetings() == env.Intersections) {
            // The nearest of those near, the first in the list among equally
            // near ones; it wins only when nearer than what was found.
            const std::vector<TIntersection*>& items = env.Intersections->items();
            TSnapSearch m;
            m.q = s.q;
            m.t = s.t;
            m.exclude = s.exclude;
            targets->meetingCells().near(s.q, reach, [&](uint32_t i, const TPointF&) {
                if (meetingTakesPart(items[i]))
                    m.testAt(items[i]->Point(), i);
            });
            if (m.found && (!s.found || m.best < s.best)) {
                s.found = true;
                s.best = m.best;
                s.point = m.point;
            }
        } else {
            for (const TIntersection* it : *env.Intersections)
                testMeeting(it);
        }
    }
    if (env.StitchIntersections)
        for (const TIntersection* it : *env.StitchIntersections)
            s.test(it->Point());

    // 5. Mandala centre or grid, only when nothing else is near.
    if (!s.found) {
        if (env.FIsMandalaMode && !env.FIsMandalaCenterChangeMode) {
            s.test(env.FLastMandalaCenter);
        } else if (env.FShowGrid && env.FGridTick > 0.0f &&
                   (!env.SelectToolActive || env.BezierHandleGrabbed || env.DraggingEdges ||
                    env.FIsMandalaCenterChangeMode)) {
            const double tick = env.FGridTick;
            const TPointF g(std::nearbyint(double(s.q.x) / tick) * tick, std::nearbyint(double(s.q.y) / tick) * tick);
            // The cursor already on a grid point has nothing to be pulled to.
            if (!g.exactlyEquals(s.q))
                s.test(g, env.SelectionDragging ? s.t / 3.0f : s.t);
        }
    }

    // 6. Mandala guides compete with everything.
    if (env.FIsMandalaMode && env.mandalaGuidePoints)
        for (const TPointF& c : env.mandalaGuidePoints())
            s.test(c);

    if (s.found)
        out = s.point;
    return s.found;
}

bool getTangentPoints(THW_Path& circle, const TPointF& p, TPointF& t1, TPointF& t2)
{
    const TPointF c = circle.GetCenter();
    const double r = double(circle.Width()) / 2.0;
    const double h = std::hypot(double(p.x) - c.x, double(p.y) - c.y);
    const double beta = std::acos((double(p.x) - c.x) / h);
    const double k = r / h;
    if (!(k >= -1.0 && k <= 1.0))
        return false;
    // k is taken as it is: a rounded k would put the points up to a tenth of
    // a millimetre off the true tangent, and a line snapped there would cut
    // the circle or miss it.
    const double gamma = std::acos(k);
    const double a1 = beta + gamma;
    const double a2 = beta - gamma;
    if (std::isnan(a1) || std::isnan(a2))
        return false;
    const double sy = p.y > c.y ? 1.0 : -1.0;
    t1 = TPointF(c.x + r * std::cos(a1), c.y + sy * r * std::sin(a1));
    t2 = TPointF(c.x + r * std::cos(a2), c.y + sy * r * std::sin(a2));
    return true;
}

void collectSnapPointsForDrag(const TShapeList& document, const TPointF& p, std::vector<TPointF>& snapPoints)
{
    for (THW_Path* s : document.shapes()) {
        if (!s || s->LayerID() < 0 || !document.layerVisible(s->LayerID()) || !isCircle(s, 0.01))
            continue;
        TPointF t1, t2;
        if (!getTangentPoints(*s, p, t1, t2))
            continue;
        snapPoints.push_back(t1);
        if (!isSamePoint(t1, t2, 0.0f))
            snapPoints.push_back(t2);
    }
}

std::vector<TPointF> getSnapHighlightPoints(const TSnapEnv& env, const TPointF& p, bool& singlePoint)
{
    std::vector<TPointF> out;
    if (!env.PathList)
        return out;
    const bool dragging = env.SelectionDragging || env.EdgeDragging;
    THW_Path* N = nullptr;
    TPointF nearest;
    float bestD = 0.0f;
    auto consider = [&](THW_Path* s) {
        if (!s || !snapShapeShown(env, s))
            return;
        if (dragging && s->Selected())
            return;
        for (const TPointF& c : s->getControlPoints(true, false, true)) {
            const float d = calcDistance(c, p);
            if (!N || d < bestD) {
                N = s;
                bestD = d;
                nearest = c;
            }
        }
    };
    const std::vector<THW_Path*>& shapes = env.PathList->shapes();
    // The nearest point is searched in a growing square about p: once a point
    // lies within the square's half side, no shape outside the square can
    // come nearer or as near, so the answer (and its tie break, the first
    // shape in document order) is the full walk's.
    bool settled = false;
    for (double r = 10.0; r < 1e7 && shapeIndexEnabled(); r *= 4.0) {
        const float reach = float(r * 1.0001 + 0.01);
        std::vector<int> near;
        if (!documentShapesNear(env.PathList, shapes, TRectF(p.x - reach, p.y - reach, p.x + reach, p.y + reach),
                                near))
            break;
        N = nullptr;
        for (int id : near)
            consider(shapes[size_t(id)]);
        if (N && double(bestD) <= r) {
            settled = true;
            break;
        }
    }
    if (!settled) {
        N = nullptr;
        for (THW_Path* s : shapes)
            consider(s);
    }
    if (!N)
        return out;
    if (isKind(N, THW_ShapeKind::Other) || isKind(N, THW_ShapeKind::Text)) {
        singlePoint = true;
        out.push_back(nearest);
        return out;
    }
    singlePoint = false;
    const TPointFArray cps = N->getControlPoints(true, false, true);
    for (size_t i = 0; i < cps.size(); ++i) {
        const bool keep = i == 0 || i + 1 == cps.size() || i % 2 == 0 ||
                          calcDistance(env.View.realToScreenPt(cps[i]), env.View.realToScreenPt(cps[i - 1])) > 13.0f;
        if (keep)
            out.push_back(cps[i]);
    }
    return out;
}

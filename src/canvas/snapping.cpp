#include "canvas/snapping.h"

#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/shape_index.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>

namespace {

bool isCircle(const THW_Path* s, double tolerance)
{
    return isKind(s, THW_ShapeKind::Ellipse) && std::fabs(double(s->Width()) - s->Height()) <= tolerance;
}

// A shape the user can see: on a shown layer, and of a shown palette entry
// unless it carries a leather picture (which stays painted). A palette index
// outside the list counts as a shown entry. Only what is seen can be snapped to.
bool shapeShown(const TSnapEnv& env, const THW_Path* s)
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
    // Whether `c` could be taken at the search's tolerance.
    bool reaches(const TPointF& c) const
    {
        const double dx = double(c.x) - q.x;
        const double dy = double(c.y) - q.y;
        return static_cast<float>(std::sqrt(dx * dx + dy * dy)) <= t;
    }
};

} // namespace

namespace {

// The cell of a coordinate; false when it is not finite or beyond the cells'
// reach (such a point is never within a search's tolerance).
bool cellOf(double v, double cell, int64_t& c)
{
    const double k = std::floor(v / cell);
    if (!(std::fabs(k) < 1e9))
        return false;
    c = int64_t(k);
    return true;
}

uint64_t cellKey(int64_t cx, int64_t cy)
{
    return (uint64_t(uint32_t(int32_t(cx))) << 32) | uint64_t(uint32_t(int32_t(cy)));
}

} // namespace

void TMeetingPointGrid::build(const TIntersections& items, float cell)
{
    FList = &items;
    FCell = std::max(double(cell), 1e-3);
    FCells.clear();
    const std::vector<TIntersection*>& list = items.items();
    for (size_t i = 0; i < list.size(); ++i) {
        const TPointF p = list[i]->Point();
        int64_t cx = 0, cy = 0;
        if (cellOf(p.x, FCell, cx) && cellOf(p.y, FCell, cy))
            FCells[cellKey(cx, cy)].push_back(int(i));
    }
}

bool TMeetingPointGrid::near(const TPointF& q, float reach, std::vector<int>& out) const
{
    out.clear();
    if (!FList)
        return false;
    int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    const double r = std::fabs(double(reach));
    if (!cellOf(q.x - r, FCell, x0) || !cellOf(q.x + r, FCell, x1) || !cellOf(q.y - r, FCell, y0) ||
        !cellOf(q.y + r, FCell, y1))
        return true;  // a search point that is not finite reaches nothing
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 64) {
        // A reach of many cells: every point, in order.
        for (int i = 0; i < FList->Count(); ++i)
            out.push_back(i);
        return true;
    }
    for (int64_t cy = y0; cy <= y1; ++cy)
        for (int64_t cx = x0; cx <= x1; ++cx)
            if (const auto it = FCells.find(cellKey(cx, cy)); it != FCells.end())
                out.insert(out.end(), it->second.begin(), it->second.end());
    std::sort(out.begin(), out.end());
    return true;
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
        if (!S)
            return false;
        if (excludeSelected && S->Selected())
            return false;
        if (!shapeShown(env, S))
            return false;
        if (isKind(S, THW_ShapeKind::Other))
            return false;
        if (excludeHoles && isKind(S, THW_ShapeKind::StitchHole))
            return false;
        if (isKind(S, THW_ShapeKind::Text) && !(S->TextRadius() > 0.0f))
            return false;
        return true;
    };
    auto testFeatures = [&](THW_Path* S) {
        if (isKind(S, THW_ShapeKind::Text)) {
            s.test(S->StartPt() + TPointF(S->TextRadius(), 0.0f));
        } else if (isKind(S, THW_ShapeKind::Bezier)) {
            const bool quarters = !(env.SelectionDragging && S->Selected());
            for (const TPointF& c : S->getControlPoints(false, false, quarters))
                s.test(c);
        } else if (isKind(S, THW_ShapeKind::Line)) {
            TPointF line[5];
            S->lineControlPoints(line);
            for (const TPointF& c : line)
                s.test(c);
        } else {
            for (const TPointF& c : S->getControlPoints(true, false, false))
                s.test(c);
        }
    };
    auto testExtras = [&]() {
        if (env.SnapPoints)
            for (const TPointF& c : *env.SnapPoints)
                s.test(c);
    };
    // The first shape that takes part: remembered from an earlier search of
    // the same run, or walked to from the list's start.
    TSnapFirstTaker* memo = env.FirstTaker;
    const bool remembered = memo && memo->List == &L && memo->Size == L.size() &&
                            memo->ExcludeSelected == excludeSelected && memo->ExcludeHoles == excludeHoles;
    size_t first = 0;
    if (remembered) {
        first = memo->First;
    } else {
        while (first < L.size() && !takesPart(L[first]))
            ++first;
        if (memo) {
            memo->List = &L;
            memo->Size = L.size();
            memo->ExcludeSelected = excludeSelected;
            memo->ExcludeHoles = excludeHoles;
            memo->First = first;
        }
    }
    const float reach = std::fabs(s.t) * 1.0001f + 0.01f;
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

    // 4. Meeting points, in the list's order.
    if (env.Intersections) {
        auto testMeeting = [&](const TIntersection* it) {
            // Points out of reach are passed over before the costlier tests.
            if (!s.reaches(it->Point()))
                return;
            if (excludeSelected && ((it->Path1() && it->Path1()->Selected()) || (it->Path2() && it->Path2()->Selected())))
                return;
            if ((it->Path1() && !shapeShown(env, it->Path1())) || (it->Path2() && !shapeShown(env, it->Path2())))
                return;
            s.test(it->Point());
        };
        std::vector<int> nearMeetings;
        if (env.IntersectionGrid && env.IntersectionGrid->list() == env.Intersections &&
            env.IntersectionGrid->near(s.q, reach, nearMeetings)) {
            const std::vector<TIntersection*>& items = env.Intersections->items();
            for (int i : nearMeetings)
                testMeeting(items[size_t(i)]);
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
        if (!s || !shapeShown(env, s))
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

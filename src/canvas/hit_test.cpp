/*
 * Finds the shapes under a point by measuring the distance from that point to each drawn outline,
 * in model units, against a tolerance converted from pixels. getPathsAtPoint does the search: it
 * narrows the document through the shape index, drops shapes hidden by palette or layer, then
 * measures segments and curves with the helpers above it. The pixel-position search and
 * getSelectedPathAt are built on it, while the Bezier handle and path end lookups walk the shapes
 * themselves. Searching is not free of side effects, because it writes the clicked segment index
 * into shapes.
 */
#include "canvas/hit_test.h"

#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/shape_index.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by every search in the program, so a caller that switches it off affects all later
// searches until it is switched on again.
bool gSkipFarSegments = true;

// Distance of q from the segment a -> b, in single precision; a segment of
// length zero is never hit.
float segmentDistance(const TPointF& a, const TPointF& b, const TPointF& q)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // D / F is the position of the foot of the perpendicular along the segment. With a = (0,0), b
    // = (10,0) and q = (4,3), D is 40 and F is 100, so the foot lies inside and the last line
    // gives 30 / 10 = 3.
    const float D = dx * (q.x - a.x) + dy * (q.y - a.y);
    const float F = dx * dx + dy * dy;
    if (D < 0.0f)
        return calcDistance(a, q);
    if (D > F)
        return calcDistance(b, q);
    // Reached with equal end points, since D is then 0 as well; returning here also avoids
    // dividing by zero below.
    if (F == 0.0f)
        return 2147483648.0f;
    return std::fabs(dx * (a.y - q.y) - dy * (a.x - q.x)) / std::sqrt(F);
}

// Distance of q from the cubic curve a, c1, c2, b along the polyline of 32
// pieces it is drawn close to (far finer than any hit tolerance).
float curveDistance(const TPointF& a, const TPointF& c1, const TPointF& c2, const TPointF& b, const TPointF& q)
{
    constexpr int kPieces = 32;
    float best = 2147483648.0f;
    TPointF prev = a;
    // At k = 32 the weights are 0, 0, 0 and 1, so the last piece ends exactly on b and leaves no
    // gap before the next segment.
    for (int k = 1; k <= kPieces; ++k) {
        const double t = double(k) / kPieces, u = 1.0 - t;
        const double w0 = u * u * u, w1 = 3.0 * u * u * t, w2 = 3.0 * u * t * t, w3 = t * t * t;
        const TPointF p(float(w0 * a.x + w1 * c1.x + w2 * c2.x + w3 * b.x),
                        float(w0 * a.y + w1 * c1.y + w2 * c2.y + w3 * b.y));
        best = std::min(best, segmentDistance(prev, p, q));
        prev = p;
    }
    return best;
}

bool isHiddenByPalette(const THitTestEnv& env, const THW_Path* s)
{
    if (!env.Pallets)
        return false;
    const TDrawPallet* entry = env.Pallets->getPalletOfPath(s);
    // A shape that carries a catalog id stays hittable even when its palette entry is hidden, and
    // so does a shape without an entry.
    return entry && !entry->IsVisible() && s->CatalogGUID().isNull();
}

// Whether any palette entry is hidden (if none is, no shape is hidden by the
// palette, and the search need not look each shape's entry up).
bool paletteHidesAny(const THitTestEnv& env)
{
    if (!env.Pallets)
        return false;
    for (int i = 0; i < env.Pallets->count(); ++i)
        if (const TDrawPallet* e = env.Pallets->at(i); e && !e->IsVisible())
            return true;
    return false;
}

// Whether q lies so far outside the box of the segment a -> b (widened by the
// tolerance t) that its distance cannot come out below t, with room for the
// rounding of the single-precision distance; such a segment is not measured.
bool clearlyBeyond(const TPointF& a, const TPointF& b, const TPointF& q, float t)
{
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    // The margin errs towards measuring: for t = 2 it is 2.021 plus a share that grows with the
    // coordinates, as single-precision rounding does. A smaller margin could drop segments that
    // the exact test would accept.
    const double m = 1.01 * double(t) + 1e-3 + 1e-6 * (std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by));
    return double(q.x) < std::min(ax, bx) - m || double(q.x) > std::max(ax, bx) + m ||
           double(q.y) < std::min(ay, by) - m || double(q.y) > std::max(ay, by) + m;
}

} // namespace

void setHitTestSkipsFarSegments(bool on)
{
    gSkipFarSegments = on;
}

std::vector<THW_Path*> getPathsAtPoint(const THitTestEnv& env, const std::vector<THW_Path*>& L, bool dragTolerance,
                                       const TPointF& q, bool clickTolerance, bool insideOther, bool allLayers)
{
    // The drag tolerance wins when both flags are set, but the reduction at the end looks at
    // clickTolerance alone and still runs.
    const float k = dragTolerance ? kHitDragPixels : (clickTolerance ? kHitClickPixels : kHitFinePixels);
    // Taking the difference of two converted points cancels the scroll offset. The measured span
    // is the diagonal (k, k), so with equal scales on both axes a k of 7 reaches about 9.9 pixels.
    const float t = calcDistance(env.View.screenToRealXY(0.0f, 0.0f), env.View.screenToRealXY(k, k));

    std::vector<THW_Path*> R;
    THW_Path* best = nullptr;
    float bestDistance = 0.0f;
    // Worked out once per search, so that the palette lookup for each shape is skipped when no
    // entry is hidden.
    const bool paletteHides = paletteHidesAny(env);
    auto visit = [&](THW_Path* S) {
        if (!S)
            return;
        if (paletteHides && isHiddenByPalette(env, S))
            return;
        if (env.PathList && !env.PathList->layerVisible(S->LayerID()))
            return;
        if (!allLayers && S->LayerID() != env.FActiveLayer)
            return;

        const std::vector<TPathPoint>& pts = S->Data().Points();
        TPointF last = pts.empty() ? TPointF(0.0f, 0.0f) : pts.front().Point;
        bool inR = false;
        for (size_t i = 1; i < pts.size(); ++i) {
            // A curve kept as a curve (a free outline's) is hit where it is drawn.
            const bool curve = pts[i].Kind == TPathPointKind::CurveTo && i + 2 < pts.size() &&
                               pts[i + 1].Kind == TPathPointKind::CurveTo &&
                               pts[i + 2].Kind == TPathPointKind::CurveTo;
            const bool near = curve || !gSkipFarSegments || !clearlyBeyond(last, pts[i].Point, q, t);
            if ((curve || pts[i].Kind == TPathPointKind::LineTo) && near) {
                const float G = curve ? curveDistance(last, pts[i].Point, pts[i + 1].Point, pts[i + 2].Point, q)
                                      : segmentDistance(last, pts[i].Point, q);
                // The jump must happen whether or not the curve is hit, otherwise its control
                // points would be taken for segment ends. It also makes the clicked index below
                // that of the curve's end point.
                if (curve)
                    i += 2;  // its end is the next point's start
                if (G < t) {
                    if (!inR) {
                        R.push_back(S);
                        inR = true;
                    }
                    // The comparison is strict and the walk runs from the top, so of two equally
                    // near shapes the upper one stays best. A shape that was best only for a while
                    // keeps the index written here.
                    if (!best || G < bestDistance) {
                        best = S;
                        bestDistance = G;
                        S->setClickedPathIndex(static_cast<int>(i));
                    }
                }
            }
            // Runs for skipped segments and for moves too, so that the next segment starts at the
            // right point.
            last = pts[i].Point;
        }
        // A shape already listed through its outline must not reach the tests below, which would
        // list it a second time.
        if (inR)
            return;

        if (isKind(S, THW_ShapeKind::Dot) || isKind(S, THW_ShapeKind::StitchHole)) {
            const float d = calcDistance(S->Center(), q);
            if (d < t) {
                R.push_back(S);
                if (!best || d < bestDistance) {
                    best = S;
                    bestDistance = d;
                }
            }
        } else if (isKind(S, THW_ShapeKind::Ellipse)) {
            // Hits on an ellipse centre or inside a text or OTHER shape join the list without
            // becoming best, as they have no distance to compare.
            if (isSamePoint(S->Center(), q, 0.0f))
                R.push_back(S);
        } else if (isKind(S, THW_ShapeKind::Text) || (insideOther && isKind(S, THW_ShapeKind::Other))) {
            if (S->isAPointInsideShape(q))
                R.push_back(S);
        }
    };
    // Only shapes whose box comes within the tolerance can be hit; the index
    // gives them in document order, walked from the top as the full walk is.
    const float reach = t + std::fabs(t) * 1e-4f + 0.02f;
    std::vector<int> near;
    if (documentShapesNear(env.PathList, L, TRectF(q.x - reach, q.y - reach, q.x + reach, q.y + reach), near)) {
        for (auto it = near.rbegin(); it != near.rend(); ++it)
            visit(L[size_t(*it)]);
    } else {
        for (auto it = L.rbegin(); it != L.rend(); ++it)
            visit(*it);
    }

    // Example: of A at distance 1, B at 3 ending on the snapped point and C at 2 passing by, A and
    // B remain. Erasing from the back keeps the smaller indices valid. When no distance was
    // measured best is null, and the size check still leaves one shape, the topmost if none ends
    // there.
    if (clickTolerance && R.size() >= 2) {
        const TPointF screen = env.View.realToScreenPt(q);
        const TPointF s = env.screenToRealSnapped ? env.screenToRealSnapped(screen) : env.View.screenToRealPt(screen);
        for (int index = static_cast<int>(R.size()) - 1; index >= 0 && R.size() > 1; --index) {
            THW_Path* e = R[size_t(index)];
            if (e != best && !isSamePoint(e->StartPt(), s, 0.0f) && !isSamePoint(e->EndPt(), s, 0.0f))
                R.erase(R.begin() + index);
        }
    }
    return R;
}

std::vector<THW_Path*> getPathsAtScreenPoint(const THitTestEnv& env, const std::vector<THW_Path*>& L,
                                             bool dragTolerance, float x, float y, bool clickTolerance,
                                             bool insideOther, bool allLayers)
{
    return getPathsAtPoint(env, L, dragTolerance, env.View.screenToRealXY(x, y), clickTolerance, insideOther,
                           allLayers);
}

bool getSelectedPathAt(const THitTestEnv& env, float x, float y, THW_Path*& path)
{
    path = nullptr;
    if (!env.PathList)
        return false;
    const std::vector<THW_Path*>& shapes = env.PathList->shapes();
    std::vector<THW_Path*> R = getPathsAtScreenPoint(env, shapes, true, x, y, false, false, true);
    // The inside test is tried only when the first search found nothing at all, so an unselected
    // outline under the cursor prevents a selected OTHER shape around it from being reported.
    if (R.empty())
        R = getPathsAtScreenPoint(env, shapes, true, x, y, false, true, true);
    for (THW_Path* s : R)
        if (s->Selected()) {
            path = s;
            return true;
        }
    return false;
}

TBezierEditingInfo hitBezierHandle(const THitTestEnv& env, float x, float y)
{
    TBezierEditingInfo info;
    info.IsBezierEditing = false;
    info.p = nullptr;
    if (!env.PathList)
        return info;
    const TPointF cursor(x, y);
    for (THW_Path* s : env.PathList->shapes()) {
        if (!s || !s->Selected() || !isKind(s, THW_ShapeKind::Bezier) || s->GroupID() != 0)
            continue;
        // Measured in pixels, so the handles are equally easy to grab at every zoom. When both
        // handles overlap, control point 1 wins.
        if (calcDistance(env.View.realToScreenPt(s->BezierCp1()), cursor) <= 7.0f) {
            info.p = s;
            info.IsCP1 = true;
            info.IsBezierEditing = true;
        } else if (calcDistance(env.View.realToScreenPt(s->BezierCp2()), cursor) <= 7.0f) {
            info.p = s;
            info.IsCP1 = false;
            info.IsBezierEditing = true;
        }
        if (info.IsBezierEditing)
            break;
    }
    return info;
}

std::vector<THW_Path*> getPathsEndingAt(const std::vector<THW_Path*>& shapes, const TPointF& q)
{
    std::vector<THW_Path*> out;
    for (THW_Path* s : shapes) {
        if (!s ||
            !(isKind(s, THW_ShapeKind::Line) || isKind(s, THW_ShapeKind::Bezier) || isKind(s, THW_ShapeKind::Arc)))
            continue;
        // A miss is -1 and an exact match is 0, so the test has to be >= 0. The two ends are
        // tested independently, which is how a closed path gets listed twice.
        if (distanceWithin(q, s->StartPt(), 0.1f) >= 0.0f)
            out.push_back(s);
        if (distanceWithin(q, s->EndPt(), 0.1f) >= 0.0f)
            out.push_back(s);
    }
    return out;
}

float distanceWithin(const TPointF& p1, const TPointF& p2, float tolerance)
{
    // With a tolerance of 0.1, points 0.05 apart give 0.05 and points 0.2 apart give -1.
    const float d = calcDistance(p1, p2);
    return d <= tolerance ? d : -1.0f;
}

/*
 * Turns two clicks into a V-shaped notch made of two lines. The first point waits in the canvas's
 * Clicked_Points; the second click passes it, with the depth and angle from the editor's fields,
 * to notchGeometry, which yields the apex and two arms that are longer than needed. cutWithNotch
 * puts both arms into the document, has their crossings computed, sifts them, and redraws each arm
 * to the crossing chosen for it. The preview calls notchGeometry with the same fields but shows
 * the arms at full length, before any cutting back.
 */
#include "editing/notch.h"

#include "canvas/canvas_state.h"
#include "canvas/draw_helpers.h"
#include "canvas/editor.h"
#include "canvas/hit_test.h"
#include "canvas/editor_envs.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The shapes of the document a notch may start on: every kind but free outlines.
std::vector<THW_Path*> notchableShapes(const TShapeList& doc)
{
    std::vector<THW_Path*> out;
    for (THW_Path* s : doc.shapes())
        if (s->kind() != THW_ShapeKind::Other)
            out.push_back(s);
    return out;
}

bool sameDirection(const TPointF& a, const TPointF& b)
{
    // Unit vectors are compared as if they were points, by the same test that is used for
    // positions.
    return isSamePoint(a, b, 0.0f);
}

THW_Path* otherEnd(const TIntersection* it, const THW_Path* arm)
{
    // The arm must be one of the record's two shapes: for a shape that is in neither place this
    // returns Path1.
    return it->Path1() == arm ? it->Path2() : it->Path1();
}

} // namespace

double notchArmLength(double depth, double angleDegrees)
{
    const double half = angleDegrees / 2.0 * kPi / 180.0;
    const double c = std::cos(half);
    // An arm leaves the apex at half the angle, so getting back a depth d along the middle takes d
    // / cos(A/2); the factor 1.25 carries it past. Depth 4 at 60 degrees gives 5.77, so 1.5 d = 6
    // wins; at 120 degrees it gives 10. Near 180 degrees the cosine vanishes, and the division is
    // avoided.
    const double reach = c > 1e-9 ? 1.25 * depth / c : 1.5 * depth;
    return std::max(1.5 * depth, reach);
}

TNotchGeometry notchGeometry(const TPointF& P0, const TPointF& M, double depth, double angleDegrees)
{
    TNotchGeometry g;
    g.P0 = P0;
    // Points from the mouse back to P0, which is also the way the V opens. The arms are this
    // vector turned by half the angle to either side.
    const TPointF u = isSamePoint(M, P0, 0.0f) ? TPointF(-1.0f, 0.0f) : calcUnitVector(M, P0);
    g.A1 = rotateUnitVector(u, angleDegrees / 2.0);
    g.A2 = rotateUnitVector(u, -angleDegrees / 2.0);
    // Against u, thus towards the mouse: with P0 = (10, 10), M = (10, 20) and depth 4, u is (0,
    // -1) and the apex is (10, 14).
    g.C = TPointF(float(double(P0.x) - depth * u.x), float(double(P0.y) - depth * u.y));
    const double len = notchArmLength(depth, angleDegrees);
    g.E1 = TPointF(float(g.C.x + len * g.A1.x), float(g.C.y + len * g.A1.y));
    g.E2 = TPointF(float(g.C.x + len * g.A2.x), float(g.C.y + len * g.A2.y));
    return g;
}

void collectNotchArmCrossings(const TNotchGeometry& g, const THW_Path* arm, const THW_Path* otherArm,
                              std::vector<TIntersection*>& crossings, std::vector<THW_Path*>& crossed)
{
    std::vector<TIntersection*> kept;
    for (TIntersection* it : crossings) {
        const THW_Path* other = otherEnd(it, arm);
        // The arms meet each other at the apex, which says nothing about the outline.
        if (other == otherArm)
            continue;
        // With an opening angle of 0 both arms run straight through P0, and that crossing is
        // dropped here.
        if (isSamePoint(it->Point(), g.P0, 0.0f))
            continue;
        const TPointF dir = calcUnitVector(g.C, it->Point());
        if (!sameDirection(dir, g.A1) && !sameDirection(dir, g.A2))
            continue;
        kept.push_back(it);
        THW_Path* shape = otherEnd(it, arm);
        // A shape crossed twice is listed once, so the size of this list, which chooseNotchArmEnd
        // tests, counts shapes and not crossings.
        if (std::find(crossed.begin(), crossed.end(), shape) == crossed.end())
            crossed.push_back(shape);
    }
    crossings = std::move(kept);
}

TIntersection* findCrossingBetween(const THW_Path* a, const THW_Path* b, const std::vector<TIntersection*>& crossings)
{
    // When the two shapes cross more than once, the earliest record in the list wins.
    for (TIntersection* it : crossings)
        if ((it->Path1() == a && it->Path2() == b) || (it->Path1() == b && it->Path2() == a))
            return it;
    return nullptr;
}

TIntersection* chooseNotchArmEnd(const TNotchGeometry& g, const THW_Path* arm,
                                 const std::vector<TIntersection*>& crossings, const std::vector<THW_Path*>& crossed,
                                 const std::vector<THW_Path*>& underP0)
{
    std::vector<const THW_Path*> candidates;
    if (crossed.size() == 1) {
        candidates.push_back(crossed.front());
    } else {
        // A shape under P0 is added once for every crossed shape of its colour. One red shape
        // under P0 with two red ones crossed makes two entries, so the choice falls to the
        // direction rule below.
        for (const THW_Path* c : crossed)
            for (const THW_Path* u : underP0)
                if (u->Color() == c->Color())
                    candidates.push_back(u);
    }
    // A single candidate settles the matter: if it doesn't cross this arm the result is null, and
    // the direction rule is not tried.
    if (candidates.size() == 1)
        return findCrossingBetween(arm, candidates.front(), crossings);
    // The crossing lying least towards the apex; products in ten-thousandths,
    // which need more than 32 bits only for the starting value.
    const TPointF toApex = calcUnitVector(g.P0, g.C);
    // The product is 10000 straight towards the apex, 0 sideways and -10000 away from it. The
    // starting value lies above them all, so the first crossing is accepted.
    std::int64_t best = 10'000'000'000LL;
    TIntersection* end = nullptr;
    for (TIntersection* it : crossings) {
        const TPointF v = calcUnitVector(g.P0, it->Point());
        const std::int64_t dot =
            std::llround((double(v.x) * toApex.x + double(v.y) * toApex.y) * 10000.0);
        // Only a smaller product replaces the choice, so of equal ones the first stays. With the
        // apex in direction (0, 1), a crossing towards (1, 0) scores 0 and beats one towards (0.6,
        // 0.8), which scores 8000.
        if (dot < best) {
            best = dot;
            end = it;
        }
    }
    return end;
}

bool cutWithNotch(TEditor& editor, const TNotchGeometry& g)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    const THitTestEnv env = hitTestEnvOf(editor);
    // Collected before the arms exist, so neither arm can be taken for an outline under P0.
    const std::vector<THW_Path*> under =
        getPathsAtPoint(env, notchableShapes(doc), false, g.P0, false, false, false);
    if (under.empty())
        return false;

    // The document takes ownership of the arms; these pointers are kept for the later steps.
    THW_Path* arms[2] = {};
    const TPointF ends[2] = {g.E1, g.E2};
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<THW_Path> arm = st.createPath(editor.getSelectedPalletIndex());
        arm->drawLinePath(g.C, ends[i]);
        arms[i] = arm.get();
        doc.add(std::move(arm), st.FActiveLayer);
    }
    // A separate loop, so that both arms are in the document before either one's crossings are
    // computed.
    for (THW_Path* arm : arms)
        st.addPathIntersections(doc.shapes(), st.Intersections(), arm);

    // Both ends are chosen before either arm changes: cutting an arm back
    // frees its crossing records.
    struct TArmEnd {
        bool found = false;
        TPointF point;
        THW_Path* outline = nullptr;
    } chosen[2];
    for (int i = 0; i < 2; ++i) {
        std::vector<TIntersection*> crossings = st.getIntersectionsOfPath(arms[i]);
        std::vector<THW_Path*> crossed;
        collectNotchArmCrossings(g, arms[i], arms[1 - i], crossings, crossed);
        if (const TIntersection* end = chooseNotchArmEnd(g, arms[i], crossings, crossed, under)) {
            chosen[i].found = true;
            chosen[i].point = end->Point();
            chosen[i].outline = otherEnd(end, arms[i]);
        }
    }
    for (int i = 0; i < 2; ++i) {
        // An arm without a chosen crossing keeps its full length and the selected palette entry's
        // style; the notch still counts as made.
        if (!chosen[i].found)
            continue;
        // The old records belong to the long arm, so they go before it is redrawn, and the
        // crossings of the short one are computed afterwards.
        THWState::removeIntersectionsOf(st.Intersections(), arms[i]);
        arms[i]->drawLinePath(g.C, chosen[i].point);
        st.addPathIntersections(doc.shapes(), st.Intersections(), arms[i]);
        arms[i]->copyPalletValuesFrom(*chosen[i].outline);
    }
    return true;
}

bool notchAtClickedPoint(TEditor& editor, const TPointF& p)
{
    std::vector<TPointF>& clicked = editor.canvas().Clicked_Points;
    if (clicked.empty()) {
        const THitTestEnv env = hitTestEnvOf(editor);
        const std::vector<THW_Path*> hits =
            getPathsAtPoint(env, notchableShapes(editor.state().PathList()), false, p, true, false, false);
        int interval = 0;
        // Only the first shape found is tested, with a reach of 0.5. A refused click stores
        // nothing, so the next one is again a first click.
        if (hits.empty() || !hits.front()->isOnPath(p, interval, 0.5f))
            return false;
        clicked.push_back(p);
        editor.repaintDrawingArea();
        return true;
    }
    const TNotchGeometry g = notchGeometry(clicked.front(), p, editor.lengthOf(QStringLiteral("nbNotchDepth1")),
                                           editor.valueOf(QStringLiteral("nbNotchAngle")));
    // Cleared before the cut is tried, so a failed second click also starts afresh. The geometry
    // already holds its own copy of P0.
    clicked.clear();
    const bool made = cutWithNotch(editor, g);
    if (made) {
        editor.repaintDrawingArea();
        editor.pushUndoSnapshot();
    }
    return made;
}

void paintNotchPreview(TEditor& editor, TCanvas& canvas)
{
    const TCanvasState& c = editor.canvas();
    if (c.Clicked_Points.empty())
        return;
    const TPointF mouse = c.cursorPoint();
    const TNotchGeometry g = notchGeometry(c.Clicked_Points.front(), mouse,
                                           editor.lengthOf(QStringLiteral("nbNotchDepth1")),
                                           editor.valueOf(QStringLiteral("nbNotchAngle")));
    auto px = [&c](const TPointF& p) { return c.View.realToScreenPt(p); };
    // Read once, so that both strokes are set with the width the canvas came with.
    const float width = canvas.Thickness;
    canvas.setStroke(0xFF0000FFu, width, TStrokeDash::Solid);
    canvas.drawLine(px(g.P0), px(g.C), 1.0f);
    canvas.setStroke(0xFFFFFF00u, width, TStrokeDash::Solid);
    canvas.drawLine(px(g.E1), px(g.C), 1.0f);
    canvas.drawLine(px(g.E2), px(g.C), 1.0f);
}

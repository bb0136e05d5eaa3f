/*
 * Collects clicks in the caller's point list and, once a tool has enough of them, turns them into
 * shapes placed in the document. The line, circle and Bezier handlers append first and then work
 * from the list, so the list itself holds the state of a construction between calls; the dot
 * handler needs none. constructionPoint settles a line's, rectangle's or ellipse's last point from
 * Shift and the option boxes. State and Clicked_Points must be set for the list-based handlers,
 * while the hooks may be left unset.
 */
#include "canvas/draw_tools.h"

#include "canvas/construction_point.h"
#include "canvas/edge_dragging.h"
#include "canvas/snapping.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/path_composition.h"
#include "model/place_shape.h"
#include "model/shape_list.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool isFinitePoint(const TPointF& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A size the user typed or the clicks gave: above zero and finite.
bool isUsableSize(double v)
{
    // The finite test is there for infinity, which would pass the comparison; NaN fails both.
    return std::isfinite(v) && v > 0.0;
}

// Appends the click; false (and nothing appended) for a point that is not finite.
bool appendClick(TDrawToolEnv& env, const TPointF& point)
{
    if (!isFinitePoint(point))
        return false;
    env.Clicked_Points->push_back(point);
    return true;
}

// The last click is not taken: the construction keeps its earlier points.
void dropLastClick(TDrawToolEnv& env)
{
    if (!env.Clicked_Points->empty())
        env.Clicked_Points->pop_back();
}

bool mandalaSkipsIntersections(const TDrawToolEnv& env)
{
    return env.FIsMandalaMode && env.FSkipMandalaIntersections;
}

} // namespace

void pushUndo(TDrawToolEnv& env)
{
    // At most one hook runs, so a step is not recorded twice when both the env and the state have
    // one. With neither set nothing happens.
    if (env.pushUndoSnapshot)
        env.pushUndoSnapshot();
    else if (env.State->FOnPushUndoSnapshot)
        env.State->FOnPushUndoSnapshot();
}

void requestRepaint(TDrawToolEnv& env)
{
    if (env.repaint)
        env.repaint();
    else if (env.State->FOnRepaint)
        env.State->FOnRepaint();
}

THW_Path* addToDocument(TDrawToolEnv& env, std::unique_ptr<THW_Path> shape, bool selectNew, bool withIntersections)
{
    THW_Path* p = placeNewShape(*env.State, std::move(shape), selectNew, withIntersections);
    if (env.showPathInfo)
        env.showPathInfo(p);
    return p;
}

// ---- constraints and fixed sizes ----------------------------------------------------------

TPointF constrainToAxis(const TPointF& first, const TPointF& second, bool lineToolActive)
{
    const double dx = std::fabs(double(first.x) - second.x);
    const double dy = std::fabs(double(first.y) - second.y);
    if (lineToolActive)
        return dy > dx ? TPointF(first.x, second.y) : TPointF(second.x, first.y);
    // The larger distance sets both sides, so from (0, 0) a point (3, -5) becomes (5, -5), where
    // the line tool gives (0, -5). A coordinate equal to the first point's counts as the negative
    // side: (0, 5) becomes (-5, 5).
    const double d = std::max(dx, dy);
    const double sx = second.x > first.x ? 1.0 : -1.0;
    const double sy = second.y > first.y ? 1.0 : -1.0;
    return TPointF(first.x + d * sx, first.y + d * sy);
}

// isRelative and angle go in as the request and come back as the outcome: the angle gets the sign
// of the turn that was chosen. referenceDirection is written only when a reference line is found,
// so callers must look at isRelative before using it.
TPointF getRelativeLineDirection(const THWState& state, const TPointF& p, const TPointF& q, float& angle,
                                 bool& isRelative, TPointF& referenceDirection)
{
    // The LINE ends and the meeting points with a LINE that lie nearest to p
    // (within 0.1 mm).
    TEdgeDraggingList entries;
    if (isRelative) {
        for (const TEdgeDraggingInfo& e : getEdgeDraggingInfosAt(state, p)) {
            const TIntersection* m = e.FIntersection;
            const bool lineEnd = e.FHWPath && isKind(e.FHWPath, THW_ShapeKind::Line);
            const bool lineMeeting = m && ((m->Path1() && isKind(m->Path1(), THW_ShapeKind::Line)) ||
                                           (m->Path2() && isKind(m->Path2(), THW_ShapeKind::Line)));
            if (lineEnd || lineMeeting)
                entries.push_back(e);
        }
    }
    const TPointF toQ = calcUnitVector(p, q);
    if (!isRelative || entries.empty()) {
        isRelative = false;
        angle = 0.0f;
        return toQ;
    }

    const float a = angle;
    bool haveBest = false;
    float bestDistance = 0.0f;
    TPointF bestDirection, bestReference;
    float bestAngle = 0.0f;
    for (const TEdgeDraggingInfo& e : entries) {
        TPointF r;
        if (e.FHWPath) {
            // The reference runs from the end at p to the far end, so a small angle folds the new
            // line back beside the old one and 180 degrees would continue it.
            r = e.FDraggingStartPt ? calcUnitVector(e.FHWPath->StartPt(), e.FHWPath->EndPt())
                                   : calcUnitVector(e.FHWPath->EndPt(), e.FHWPath->StartPt());
        } else {
            bool haveR = false;
            float bestCos = 0.0f;
            // An entry without a path passed the filter only through its meeting point, so
            // FIntersection is set here. Of the up to four line ends, the one whose direction from
            // p has the largest cosine with the direction to q becomes the reference.
            for (const THW_Path* s : {e.FIntersection->Path1(), e.FIntersection->Path2()}) {
                if (!s || !isKind(s, THW_ShapeKind::Line))
                    continue;
                for (const TPointF& end : {s->StartPt(), s->EndPt()}) {
                    const TPointF u = calcUnitVector(p, end);
                    const float c = cosBetweenVectors(u, toQ);
                    if (!haveR || c > bestCos) {
                        haveR = true;
                        bestCos = c;
                        r = u;
                    }
                }
            }
        }
        const TPointF dPlus = rotateUnitVector(r, a);
        const TPointF dMinus = rotateUnitVector(r, -a);
        TPointF d = dPlus;
        float signedAngle = a;
        // Comparing points one unit from p is enough, since the one nearer to q also has the
        // smaller angle to it. With p = (0, 0), r = (1, 0), 45 degrees and q = (5, 4), the
        // candidates are about (0.71, 0.71) and (0.71, -0.71), and the first wins.
        if (calcDistance(p + dPlus, q) > calcDistance(p + dMinus, q)) {
            d = dMinus;
            signedAngle = -a;
        }
        const float dist = calcDistance(p + d, q);
        if (!haveBest || dist < bestDistance) {
            haveBest = true;
            bestDistance = dist;
            bestDirection = d;
            bestReference = r;
            bestAngle = signedAngle;
        }
    }
    referenceDirection = bestReference;
    angle = bestAngle;
    return bestDirection;
}

TPointF applyFixedLineAngleLength(const TDrawToolEnv& env, const TPointF& first, const TPointF& second,
                                  TPointF& referenceDirection, TPointF& direction, float& angle, bool& isRelative)
{
    angle = env.Options.nbLineAngle;
    isRelative = env.Options.rbLineRelativeAngle && angle != 0.0f;
    direction = getRelativeLineDirection(*env.State, first, second, angle, isRelative, referenceDirection);
    // Without an option the clicked point stands as it is.
    if (!isRelative && !env.Options.chkLineLength)
        return second;
    // Without a fixed length the line keeps the clicked distance and is only turned. With a fixed
    // length of 10, first (0, 0) and second (3, 4), the direction is (0.6, 0.8) and the result (6,
    // 8).
    const double length = env.Options.chkLineLength ? double(env.Options.nbLineLength1) : calcDistance(first, second);
    return TPointF(first.x + direction.x * length, first.y + direction.y * length);
}

TPointF applyFixedRectSize(const TDrawToolEnv& env, const TPointF& second)
{
    TPointF r = second;
    if (env.Clicked_Points->empty())
        return r;
    // A positive fixed size extends from the first clicked corner towards larger coordinates
    // wherever the second point lies. With a corner at (10, 10), a fixed width of 30 and a free
    // height, (12, 25) becomes (40, 25).
    const TPointF c = env.Clicked_Points->front();
    if (env.Options.chkRectWidth)
        r.x = static_cast<float>(double(c.x) + env.Options.nbRectWidth1);
    if (env.Options.chkRectHeight)
        r.y = static_cast<float>(double(c.y) + env.Options.nbRectHeight1);
    return r;
}

TPointF applyFixedEllipseSize(const TDrawToolEnv& env, const TPointF& centre, const TPointF& second)
{
    if (!env.Options.chkEllipseXlen)
        return second;
    const double w = env.Options.nbEllipseXlen1;
    // Without its own height the ellipse takes the width for both, giving a circle. The sizes are
    // full diameters, so 10 by 6 around (0, 0) gives the corner (5, 3).
    const double h = env.Options.chkEllipseYlen ? double(env.Options.nbEllipseYlen1) : w;
    return TPointF(centre.x + w / 2.0, centre.y + h / 2.0);
}

TPointF constructionPoint(const TDrawToolEnv& env, TDrawToolKind tool, const TPointF& first, const TPointF& moving,
                          bool shift, TLineAngleInfo* lineAngle)
{
    switch (tool) {
    case TDrawToolKind::Line: {
        TPointF m = moving;
        // The horizontal option shares the Shift path, so with the line tool active it too can
        // give a vertical line. The constraint comes first so that the angle and length act on the
        // constrained direction.
        if (shift || env.Options.rbLineHorizontal)
            m = constrainToAxis(first, m, env.LineToolActive);
        TLineAngleInfo info;
        m = applyFixedLineAngleLength(env, first, m, info.ReferenceDirection, info.Direction, info.Angle,
                                      info.IsRelative);
        if (lineAngle)
            *lineAngle = info;
        return m;
    }
    case TDrawToolKind::Rect:
        // Shift keeps the free corner on a diagonal (a square), then the fixed sizes apply.
        return applyFixedRectSize(env, shift ? constrainToAxis(first, moving, false) : moving);
    case TDrawToolKind::Circle: {
        // The fixed sizes first; Shift then evens the radii.
        const TPointF m = applyFixedEllipseSize(env, first, moving);
        return shift ? constrainToAxis(first, m, false) : m;
    }
    case TDrawToolKind::Bezier:
        break;
    }
    return moving;
}

// ---- click handlers ---------------------------------------------------------------------------------------

THW_Path* handleLineToolClick(TDrawToolEnv& env, const TPointF& point, bool isRectangle, bool shift, bool raw,
                              bool pushUndoFlag, bool selectNew, bool repaint)
{
    if (!appendClick(env, point))
        return nullptr;
    std::vector<TPointF>& cps = *env.Clicked_Points;
    if (cps.size() == 1) {
        if (!isRectangle && env.FSnapPoints)
            collectSnapPointsForDrag(env.State->PathList(), cps.front(), *env.FSnapPoints);
        return nullptr;
    }
    const TPointF P1 = cps[0];
    TPointF P2 = cps[1];
    const TToolOptions& o = env.Options;
    if (isRectangle) {
        // A size counts only while its box is ticked. The test comes before constructionPoint
        // because a fixed size of 0 would otherwise fall through to the single-line case below.
        if ((o.chkRectWidth && !isUsableSize(o.nbRectWidth1)) || (o.chkRectHeight && !isUsableSize(o.nbRectHeight1))) {
            dropLastClick(env);
            return nullptr;
        }
        P2 = constructionPoint(env, TDrawToolKind::Rect, P1, P2, shift);
    }

    std::vector<std::pair<TPointF, TPointF>> lines;
    // Both sides must exceed 0.0001 for four lines. For corners (0, 0) and (30, 20) they run
    // through (30, 0), (30, 20) and (0, 20) back to the start, each beginning where the one before
    // ended.
    if (isRectangle && std::fabs(double(P2.x) - P1.x) > 0.0001 && std::fabs(double(P2.y) - P1.y) > 0.0001) {
        const TPointF c2(P2.x, P1.y), c4(P1.x, P2.y);
        lines = {{P1, c2}, {c2, P2}, {P2, c4}, {c4, P1}};
    } else {
        // raw keeps a line's second point as clicked, without Shift, angle or length. A
        // rectangle's corner has been through its own options above either way.
        if (!raw) {
            if (o.chkLineLength && !isUsableSize(o.nbLineLength1)) {
                dropLastClick(env);
                return nullptr;
            }
            if (isRectangle) {
                // A rectangle of no width or no height is drawn as a line.
                TPointF reference, direction;
                float angle = 0.0f;
                bool isRelative = false;
                P2 = applyFixedLineAngleLength(env, P1, P2, reference, direction, angle, isRelative);
            } else {
                P2 = constructionPoint(env, TDrawToolKind::Line, P1, P2, shift);
            }
        }
        // A line of no length is no shape.
        if (!isFinitePoint(P2) || !isUsableSize(calcDistance(P1, P2))) {
            dropLastClick(env);
            return nullptr;
        }
        lines = {{P1, P2}};
    }

    THW_Path* last = nullptr;
    for (const auto& [a, b] : lines) {
        std::unique_ptr<THW_Path> line = env.State->createPath(env.PalletIndex);
        line->drawLinePath(a, b);
        last = addToDocument(env, std::move(line), selectNew, !mandalaSkipsIntersections(env));
    }
    // Taken once after the loop, so the four sides of a rectangle form one undo step.
    if (pushUndoFlag)
        pushUndo(env);
    cps.clear();
    if (env.FSnapPoints)
        env.FSnapPoints->clear();
    if (repaint && last)
        requestRepaint(env);
    return last;
}

std::vector<THW_Path*> handleCircleToolClick(TDrawToolEnv& env, const TPointF& point, bool shift, bool selectNew,
                                             bool repaint, std::vector<std::unique_ptr<THW_Path>>* returnOnly)
{
    std::vector<THW_Path*> result;
    if (!appendClick(env, point))
        return result;
    std::vector<TPointF>& cps = *env.Clicked_Points;
    if (cps.size() < 2)
        return result;
    const TPointF C = cps[0];
    const TToolOptions& o = env.Options;
    if (o.chkEllipseXlen &&
        (!isUsableSize(o.nbEllipseXlen1) || (o.chkEllipseYlen && !isUsableSize(o.nbEllipseYlen1)))) {
        dropLastClick(env);
        return result;
    }
    const TPointF P2 = constructionPoint(env, TDrawToolKind::Circle, C, cps[1], shift);
    double rx = std::fabs(double(C.x) - P2.x);
    double ry = std::fabs(double(C.y) - P2.y);
    // The constrained corner is stored in single precision, so the two radii can come back
    // slightly different; the larger is used for both.
    if (shift)
        rx = ry = std::max(rx, ry);
    if (!isUsableSize(rx) || !isUsableSize(ry)) {
        dropLastClick(env);
        return result;
    }

    std::vector<std::unique_ptr<THW_Path>> made;
    // Radii within 0.01 mm of each other make one circle with rx as its radius. Centre (10, 10)
    // and corner (15, 15) give a box of 10 by 10; corner (15, 13) gives radii 5 and 3 and goes to
    // the curve branch.
    if (std::fabs(rx - ry) <= 0.01) {
        std::unique_ptr<THW_Path> circle = env.State->createPath(env.PalletIndex);
        circle->drawEllipsePath(C, static_cast<float>(2.0 * rx), static_cast<float>(2.0 * rx));
        made.push_back(std::move(circle));
    } else {
        made = arcToBeziers(*env.State, env.PalletIndex, C, TPointF(C.x, C.y + ry), TPointF(C.x + rx, C.y), 0.0f,
                            static_cast<float>(2.0 * kPi));
    }
    for (std::unique_ptr<THW_Path>& s : made) {
        // The pointer is taken before the unique_ptr is moved from; a move leaves the object in
        // place, so the result stays valid while the new owner keeps the shape.
        result.push_back(s.get());
        if (returnOnly) {
            if (selectNew && isKind(s.get(), THW_ShapeKind::Ellipse))
                s->SetSelected(true);
            returnOnly->push_back(std::move(s));
        } else {
            addToDocument(env, std::move(s), selectNew, true);
        }
    }
    cps.clear();
    if (repaint)
        requestRepaint(env);
    return result;
}

THW_Path* handleDotToolClick(TDrawToolEnv& env, const TPointF& point, bool selectNew)
{
    if (!isFinitePoint(point))
        return nullptr;
    THW_Path* made = nullptr;
    // A true answer means the click has been dealt with even if no shape came back, so no dot is
    // made then. The stamp records its own undo step, hence the snapshot only in the other branch.
    if (env.stampRepositoryPart && env.stampRepositoryPart(point, made)) {
        if (made) {
            if (selectNew)
                made->SetSelected(true);
            if (env.showPathInfo)
                env.showPathInfo(made);
        }
    } else {
        std::unique_ptr<THW_Path> dot = env.State->createPath(env.PalletIndex);
        dot->drawDotPath(point, env.DotRadius);
        made = addToDocument(env, std::move(dot), selectNew, false);
        pushUndo(env);
    }
    requestRepaint(env);
    return made;
}

THW_Path* handleBezierToolClick(TDrawToolEnv& env, const TPointF& point, bool pushUndoFlag, bool selectNew,
                                bool repaint)
{
    if (!appendClick(env, point))
        return nullptr;
    std::vector<TPointF>& cps = *env.Clicked_Points;
    if (cps.size() < 4)
        return nullptr;
    std::unique_ptr<THW_Path> curve = env.State->createPath(env.PalletIndex);
    // The clicks are used as they are; neither Shift nor the option boxes affect a curve.
    curve->drawBezierPath(cps[0], cps[1], cps[2], cps[3]);
    cps.clear();
    THW_Path* p = addToDocument(env, std::move(curve), selectNew, !mandalaSkipsIntersections(env));
    if (pushUndoFlag)
        pushUndo(env);
    if (repaint)
        requestRepaint(env);
    return p;
}

/*
 * Rounds the corner between two straight lines with an arc, or joins them sharply when the radius
 * is not positive, and extends or trims two lines to their crossing. roundCornersOfSelectedLines
 * hands each pair to roundCornerOfTwoLines through the selection flags, so these must be set right
 * before the call. That function merges straight continuations, finds the corner, picks the arc's
 * centre from the clicked points, then cuts both lines and adds the arc. Merges and cuts can
 * remove a line from the document, so a kept pointer is checked with contains before it is used
 * again.
 */
#include "editing/corner_rounding.h"

#include "ui/prompts.h"
#include "canvas/canvas_services.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/selection.h"
#include "canvas/delete_shapes.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>

namespace {

bool isLine(const THW_Path& p)
{
    return p.kind() == THW_ShapeKind::Line;
}

struct TVec {
    double x = 0, y = 0;
};
TVec vec(const TPointF& a, const TPointF& b)
{
    // Widened to double before subtracting, so that the difference is not rounded to the precision
    // of the points.
    return {double(b.x) - a.x, double(b.y) - a.y};
}
double dot(const TVec& a, const TVec& b)
{
    return a.x * b.x + a.y * b.y;
}
double len(const TVec& a)
{
    return std::hypot(a.x, a.y);
}

TPointF directionOf(const THW_Path& line)
{
    return calcUnitVector(line.StartPt(), line.EndPt());
}

TPointF roundedPoint(const TPointF& p)
{
    return TPointF(roundToHundredths(p.x), roundToHundredths(p.y));
}

bool sharesAnEnd(const THW_Path& a, const THW_Path& b)
{
    for (const TPointF& p : {a.StartPt(), a.EndPt()})
        for (const TPointF& q : {b.StartPt(), b.EndPt()})
            if (isSamePoint(p, q, 0.0f))
                return true;
    return false;
}

bool isEndOf(const THW_Path& line, const TPointF& p)
{
    return isSamePoint(line.StartPt(), p, 0.0f) || isSamePoint(line.EndPt(), p, 0.0f);
}

void refreshIntersections(THWState& state, THW_Path& path)
{
    // The old entries go first; otherwise meeting points of the line's former position would stay
    // in the list beside the new ones.
    THWState::removeIntersectionsOf(state.Intersections(), &path);
    state.addPathIntersections(state.PathList().shapes(), state.Intersections(), &path);
}

void refuse(TEditor& editor)
{
    TPrompts::messageDlg(editor.translate(QStringLiteral("CantMentori")), TMsgDlgType::Error, mbOK);
}

// The end a cut at T keeps: the part of the line beyond T, away from the corner P.
TPointF keptEndAfterCut(const THW_Path& line, const TPointF& T, const TPointF& P)
{
    // A T farther from StartPt than P is lies past the corner, towards EndPt. On a line from (0,0)
    // to (10,0) with P at (0,0) and T at (3,0), 3 > 0 keeps EndPt; with P at (10,0) and T at
    // (7,0), 7 > 10 fails and StartPt is kept.
    return calcDistance(T, line.StartPt()) > calcDistance(P, line.StartPt()) ? line.EndPt() : line.StartPt();
}

// True when the tangent point lies on the line between the corner and the end
// the cut keeps: a point beyond that end would turn the line inside out.
bool tangentPointWithinLine(const THW_Path& line, const TPointF& T, const TPointF& P)
{
    const TPointF F = keptEndAfterCut(line, T, P);
    const TVec pf = vec(P, F);
    const double l = len(pf);
    const double t = len(vec(P, T));
    // A tangent point on the corner itself cuts nothing off and passes, even where the kept part
    // has no length.
    if (t < 1e-6)
        return true;
    if (l < 1e-6)
        return false;
    // Signed distance of T from the corner along the kept part, with 0.005 of slack at both ends.
    // If 10 is left beyond the corner, a T at 12 fails and so does one at -3, on the wrong side of
    // P.
    const double proj = dot(vec(P, T), pf) / l;
    return proj >= -0.005 && proj <= l + 0.005;
}

void cutLineAtTangentPoint(THW_Path& line, const TPointF& T, const TPointF& P)
{
    // The same test as in keptEndAfterCut; the two must agree, or the check made before the cut
    // would be about the other end. What lies on the far side of the corner is dropped too: with P
    // at 4 and T at 6 on a line from 0 to 10, the part from 6 to 10 remains.
    if (calcDistance(T, line.StartPt()) > calcDistance(P, line.StartPt()))
        line.drawLinePath(T, line.EndPt());
    else
        line.drawLinePath(line.StartPt(), T);
    line.resetBoundary();
}

// After a cut: a line of no length leaves the document, the other gets its meeting points again.
void settleCutLine(THWState& state, THW_Path* line)
{
    THWState::removeIntersectionsOf(state.Intersections(), line);
    // A radius can use a line up exactly: at a right angle, radius 10 on a line of length 10 puts
    // the tangent point on its far end. The line is then removed, so callers must not use the
    // pointer after this.
    if (isSamePoint(line->StartPt(), line->EndPt(), 0.0f))
        removeShapesWhere(state, [line](const THW_Path* p) { return p == line; }, TDeleteEnv{});
    else
        state.addPathIntersections(state.PathList().shapes(), state.Intersections(), line);
}

// The first two selected, ungrouped lines of the document in drawing order.
bool firstTwoSelectedLines(TShapeList& doc, THW_Path*& a, THW_Path*& b)
{
    // Fills a first, then b. With a single match a is set although the result is false, so the
    // result has to be tested.
    a = b = nullptr;
    for (THW_Path* p : doc.shapes()) {
        if (!p->Selected() || !isLine(*p) || p->GroupID() != 0)
            continue;
        p->calcLineParam();
        (a ? b : a) = p;
        if (b)
            return true;
    }
    return false;
}

void deselectAllShapes(TEditor& editor)
{
    editor.deselectAll();
}

} // namespace

bool isParallelLinePair(const THW_Path& a, const THW_Path& b)
{
    if (!isLine(a) || !isLine(b))
        return false;
    // Directions are compared to hundredths, so nearly parallel lines count as parallel: (1, 0)
    // and (0.99999, 0.004) both round to (1, 0). The opposite direction counts as well, since a
    // line may be drawn from either end.
    const TPointF ua = roundedPoint(directionOf(a)), ub = roundedPoint(directionOf(b));
    const TPointF minusUb(roundToHundredths(-directionOf(b).x), roundToHundredths(-directionOf(b).y));
    return ua == ub || ua == minusUb;
}

bool isCornerPair(THW_Path& a, THW_Path& b)
{
    return isLine(a) && isLine(b) && &a != &b && !a.isIdentical(b) && sharesAnEnd(a, b) &&
           !isParallelLinePair(a, b);
}

bool mergeCollinearLines(THWState& state, THW_Path& L, THW_Path& M)
{
    if (&L == &M || !isParallelLinePair(L, M))
        return false;
    // Expects lines that share an end: when the first three tests fail, L's EndPt is taken to meet
    // M's StartPt. L from (0,0) to (5,0) and M from (5,0) to (9,0) thus give L from (0,0) to
    // (9,0). M's ends are copied because M leaves the document before L is redrawn.
    const TPointF ms = M.StartPt(), me = M.EndPt();
    TPointF ls = L.StartPt(), le = L.EndPt();
    if (isSamePoint(ls, ms, 0.0f))
        ls = me;
    else if (isSamePoint(ls, me, 0.0f))
        ls = ms;
    else if (isSamePoint(le, me, 0.0f))
        le = ms;
    else
        le = me;
    THWState::removeIntersectionsOf(state.Intersections(), &L);
    const THW_Path* gone = &M;
    removeShapesWhere(state, [gone](const THW_Path* p) { return p == gone; }, TDeleteEnv{});
    L.drawLinePath(ls, le);
    state.addPathIntersections(state.PathList().shapes(), state.Intersections(), &L);
    return true;
}

bool mergeTouchingLines(THWState& state, THW_Path& L)
{
    bool merged = false;
    // The scan starts afresh after each merge, because the merge changes the intersection list
    // being walked and gives L a new end that may touch a further line. It ends because each merge
    // takes one line out of the document.
    for (;;) {
        THW_Path* next = nullptr;
        for (const TIntersection* it : state.Intersections()) {
            if (it->IsCrossing() || (it->Path1() != &L && it->Path2() != &L))
                continue;
            THW_Path* M = it->Path1() == &L ? it->Path2() : it->Path1();
            if (M == &L || !state.PathList().layerVisible(M->LayerID()) || M->LayerID() != L.LayerID() ||
                !isParallelLinePair(L, *M))
                continue;
            next = M;
            break;
        }
        if (!next || !mergeCollinearLines(state, L, *next))
            return merged;
        merged = true;
    }
}

bool crossingOfLines(const THW_Path& a, const THW_Path& b, TPointF& p)
{
    // Treats both as endless lines, so the crossing may lie outside either one. For a from (0,0)
    // to (10,0) and b from (4,-5) to (4,5), den is 100 and t is 40 / 100 = 0.4, which gives (4,0).
    // The limit on den is scaled by both lengths, so it bounds the sine of the angle and does not
    // depend on size.
    const TVec u = vec(a.StartPt(), a.EndPt()), v = vec(b.StartPt(), b.EndPt());
    const double den = u.x * v.y - u.y * v.x;
    const double lu = len(u), lv = len(v);
    if (lu == 0 || lv == 0 || std::fabs(den) <= 1e-9 * lu * lv || isParallelLinePair(a, b))
        return false;
    const TVec w = vec(a.StartPt(), b.StartPt());
    const double t = (w.x * v.y - w.y * v.x) / den;
    const double x = a.StartPt().x + t * u.x, y = a.StartPt().y + t * u.y;
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    p = TPointF(x, y);
    return true;
}

bool joinLinesAtIntersection(THWState& state, THW_Path& a, THW_Path& b, TPointF& q, bool recomputeIntersections)
{
    if (!crossingOfLines(a, b, q))
        return false;
    // Both lines already end there, so there is nothing to change; q is set all the same.
    if (isEndOf(a, q) && isEndOf(b, q))
        return false;
    for (THW_Path* l : {&a, &b}) {
        // Moves the end nearer to q. A line from 0 to 10 becomes 0 to 12 for q at 12 (extended)
        // and 3 to 10 for q at 3 (trimmed). At equal distances EndPt moves.
        if (calcDistance(q, l->EndPt()) > calcDistance(q, l->StartPt()))
            l->drawLinePath(q, l->EndPt());
        else
            l->drawLinePath(l->StartPt(), q);
    }
    if (recomputeIntersections) {
        refreshIntersections(state, a);
        refreshIntersections(state, b);
    }
    return true;
}

std::vector<TPointF> cornerCentreCandidates(const TPointF& P, const TPointF& u1, const TPointF& u2, double r)
{
    // Each candidate lies r from both lines: n1.d = s1 r, n2.d = s2 r.
    const TVec n1{-double(u1.y), double(u1.x)}, n2{-double(u2.y), double(u2.x)};
    // u1 and u2 must be unit vectors and not parallel, else det is 0. The two equations are solved
    // by Cramer's rule, one sign pair for each of the four sectors around P. With P at (0,0), u1 =
    // (1,0), u2 = (0,1) and r = 5, the signs {1, -1} give the centre (5,5).
    const double det = n1.x * n2.y - n1.y * n2.x;
    std::vector<TPointF> out;
    const int signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& s : signs) {
        const double a = s[0] * r, b = s[1] * r;
        const double dx = (a * n2.y - n1.y * b) / det, dy = (n1.x * b - a * n2.x) / det;
        out.push_back(TPointF(P.x + dx, P.y + dy));
    }
    return out;
}

int chooseCornerCentre(const std::vector<TPointF>& candidates, const TPointF& P, const TPointF& w)
{
    // Compares directions from P, not distances, so the centre in the sector that w points into
    // wins; the first one wins a tie. An empty list also gives 0, so the caller must have
    // candidates.
    int best = 0;
    float bestDist = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const float d = calcDistance(calcUnitVector(P, candidates[i]), w);
        if (i == 0 || d < bestDist) {
            bestDist = d;
            best = int(i);
        }
    }
    return best;
}

TPointF tangentPointOnLine(const TPointF& P, const TPointF& u, const TPointF& centre)
{
    // Drops the centre perpendicularly onto the line through P; u must have length 1. Centre (5,5)
    // with P (0,0) and u (1,0) gives (5,0).
    const double t = dot(vec(P, centre), TVec{u.x, u.y});
    return TPointF(P.x + t * u.x, P.y + t * u.y);
}

TCornerResult roundCornerOfTwoLines(TEditor& editor, double r)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    THW_Path *l1 = nullptr, *l2 = nullptr;
    if (!firstTwoSelectedLines(doc, l1, l2))
        return TCornerResult::NotFound;

    // Straight continuations first. A merge may swallow the other selected
    // line: its pointer is then gone and the corner cannot be made.
    bool merged = mergeTouchingLines(st, *l1);
    if (doc.contains(l2))
        merged = mergeTouchingLines(st, *l2) || merged;
    // The merge gets a snapshot of its own, since it stays in the document even if the corner is
    // refused below.
    if (merged)
        editor.pushUndoSnapshot();
    if (!doc.contains(l1) || !doc.contains(l2)) {
        refuse(editor);
        return TCornerResult::Refused;
    }

    // A refusal below leaves the lines as they were.
    const TPointF was[2][2] = {{l1->StartPt(), l1->EndPt()}, {l2->StartPt(), l2->EndPt()}};
    // The pointers are captured by value under names of their own: l1 and l2 may be swapped
    // further down, and each line must still get its own old ends back.
    const auto restore = [&was, first = l1, second = l2] {
        first->drawLinePath(was[0][0], was[0][1]);
        second->drawLinePath(was[1][0], was[1][1]);
    };
    TPointF joint;
    // Lines that do not meet are first brought to their crossing. The intersection list is left
    // alone here because a refusal may still undo this; settleCutLine brings it up to date on
    // success.
    if (!l1->doesItIntersectWith(*l2))
        joinLinesAtIntersection(st, *l1, *l2, joint, false);
    TPointF P;
    if (!crossingOfLines(*l1, *l2, P)) {
        restore();
        refuse(editor);
        return TCornerResult::Refused;
    }
    // The order matters later: l1 gives the arc its colour, thickness and dash, and T1 goes before
    // T2 into drawArcPath.
    if (l2->IsVerticalLine())
        std::swap(l1, l2);

    // Each line's clicked point a quarter of its length from the corner when it ends there.
    for (THW_Path* l : {l1, l2}) {
        const TPointF s = l->StartPt(), e = l->EndPt();
        // A line ending at the corner has just one side to keep, so this replaces any click: from
        // (0,0) to (8,0) with the corner at (0,0) it gives (2,0). A line running through the
        // corner keeps its clicked point, which picks the side.
        if (isSamePoint(s, P, 0.0f))
            l->setClickedPoint(TPointF((3.0 * s.x + e.x) / 4.0, (3.0 * s.y + e.y) / 4.0));
        else if (isSamePoint(e, P, 0.0f))
            l->setClickedPoint(TPointF((s.x + 3.0 * e.x) / 4.0, (s.y + 3.0 * e.y) / 4.0));
    }
    const TPointF c1 = calcUnitVector(P, l1->ClickedPoint()), c2 = calcUnitVector(P, l2->ClickedPoint());
    // The sum of two unit vectors bisects the angle however far away the clicks were: (1,0) and
    // (0,1) give about (0.71, 0.71).
    const TPointF w = calcUnitVector(TPointF(0.0f, 0.0f), TPointF(double(c1.x) + c2.x, double(c1.y) + c2.y));
    const TPointF u1 = directionOf(*l1), u2 = directionOf(*l2);

    TPointF T1 = P, T2 = P, centre = P;
    if (r > 0.0) {
        const std::vector<TPointF> candidates = cornerCentreCandidates(P, u1, u2, r);
        centre = candidates[size_t(chooseCornerCentre(candidates, P, w))];
        T1 = tangentPointOnLine(P, u1, centre);
        T2 = tangentPointOnLine(P, u2, centre);
        // Both lines are checked before either is cut, so a refusal has no arc to take back.
        if (!tangentPointWithinLine(*l1, T1, P) || !tangentPointWithinLine(*l2, T2, P)) {
            restore();
            refuse(editor);
            return TCornerResult::Refused;
        }
    } else {
        // No radius: the lines are joined at the corner, each keeping the
        // part on the side the user clicked.
        for (THW_Path* l : {l1, l2}) {
            const TVec toClick = vec(P, l->ClickedPoint());
            // With the corner at (4,0) on a line from (0,0) to (10,0) and a click at (2,0), the
            // products are -12 for EndPt and 8 for StartPt, so the line becomes (0,0) to (4,0).
            const bool keepEnd = dot(toClick, vec(P, l->EndPt())) >= dot(toClick, vec(P, l->StartPt()));
            if (keepEnd)
                l->drawLinePath(P, l->EndPt());
            else
                l->drawLinePath(l->StartPt(), P);
        }
    }

    THW_Path* arc = nullptr;
    if (r > 0.0) {
        auto a = std::make_unique<THW_Path>(l1->PalletIndex(), l1->Color(), l1->Thickness(), l1->Dash(), st.getNewID());
        a->drawArcPath(centre, TPointF(r, r), T1, T2, calcAngleAtVertex(centre, T1, T2, false, 0.0f));
        arc = a.get();
        // The arc goes to the active layer, whichever layer the lines are on; the document owns it
        // from here and arc merely points at it.
        doc.add(std::move(a), st.FActiveLayer);
        cutLineAtTangentPoint(*l1, T1, P);
        cutLineAtTangentPoint(*l2, T2, P);
    }
    // Both lines have their final ends by now, so the meeting points of the first are not computed
    // against the second's old position.
    settleCutLine(st, l1);
    settleCutLine(st, l2);
    if (arc)
        st.addPathIntersections(doc.shapes(), st.Intersections(), arc);
    editor.pushUndoSnapshot();
    deselectAllShapes(editor);
    editor.repaintDrawingArea();
    return TCornerResult::Rounded;
}

bool roundCornersOfSelectedLines(TEditor& editor)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    int count = 0;
    std::vector<THW_Path*> lines;
    for (THW_Path* p : getSelectedPaths(doc.shapes(), true, true, count))
        if (isLine(*p))
            lines.push_back(p);
    // False means too few lines; true does not say that a corner was made, as refusals are not
    // passed on.
    if (lines.size() < 2)
        return false;
    for (THW_Path* l : lines)
        if (!l->IsManuallyClicked())
            l->setClickedPoint(TPointF((double(l->StartPt().x) + l->EndPt().x) / 2.0,
                                       (double(l->StartPt().y) + l->EndPt().y) / 2.0));
    const double r = editor.lengthOf(QStringLiteral("nbR"));
    // Two lines need not touch: they skip isCornerPair, and the rounding brings them to their
    // crossing itself.
    if (lines.size() == 2) {
        deselectAllShapes(editor);
        for (THW_Path* l : lines)
            l->setSelected(true);
        roundCornerOfTwoLines(editor, r);
        return true;
    }
    std::vector<std::pair<THW_Path*, THW_Path*>> pairs;
    // Pairs are collected before any cut, because rounding a corner pulls the shared ends apart. A
    // triangle gives three pairs.
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (isCornerPair(*lines[i], *lines[j]))
                pairs.push_back({lines[i], lines[j]});
    deselectAllShapes(editor);
    for (const auto& [a, b] : pairs) {
        // An earlier pair may have merged one of these lines away or used it up.
        if (!doc.contains(a) || !doc.contains(b))
            continue;
        a->setSelected(true);
        b->setSelected(true);
        roundCornerOfTwoLines(editor, r);
        // A refused pair is still selected; left so, its lines would be taken as the first two
        // selected ones for the next pair.
        for (THW_Path* l : {a, b})
            if (doc.contains(l))
                l->setSelected(false);
    }
    return true;
}

void actExtendOrTrimLinesExecute(TEditor& editor)
{
    THWState& st = editor.state();
    int count = 0;
    const std::vector<THW_Path*> sel = getSelectedPaths(st.PathList().shapes(), true, true, count);
    // Any other number of selected shapes, or one that is no line, makes the command do nothing.
    if (sel.size() != 2 || !isLine(*sel[0]) || !isLine(*sel[1]))
        return;
    TPointF q;
    if (!joinLinesAtIntersection(st, *sel[0], *sel[1], q, true))
        return;
    editor.pushUndoSnapshot();
    editor.repaintDrawingArea();
}

void registerCornerCommands()
{
    registerCommand(QStringLiteral("actExtendOrTrimLines"), actExtendOrTrimLinesExecute);
}

void installCornerRounding(TEditor& editor)
{
    // The closure holds a reference to the editor, so it must not be called once the editor is
    // gone.
    editor.services().roundCornersOfSelectedLines = [&editor] { roundCornersOfSelectedLines(editor); };
}

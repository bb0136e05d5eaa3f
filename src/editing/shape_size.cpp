// Typed lengths, diameters, radii, sweeps and corner angles.
#include "editing/shape_size.h"

#include "ui/prompts.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/selection.h"
#include "editing/corner_rounding.h"
#include "canvas/delete_shapes.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <cmath>

namespace {

// Callers use this count to judge how firmly a line end is tied to other shapes.
int meetingPointsAt(const TIntersections& list, const TPointF& p)
{
    std::vector<TIntersection*> found;
    getIntersectionsAt(list, p, found);
    return static_cast<int>(found.size());
}

// Changes one shape with its meeting points taken away first and added again
// after (a mandala item brings its copies in line instead).
template <typename F>
void changeShape(TEditor& editor, THW_Path& s, F change)
{
    THWState& st = editor.state();
    // This has to precede the change: points left in the list would still mark places the shape no
    // longer passes through.
    THWState::removeIntersectionsOf(st.Intersections(), &s);
    change();
    if (s.MandalaID() > 0)
        editor.updateMandalaCopies(&s, true);
    else
        st.addPathIntersections(st.PathList().shapes(), st.Intersections(), &s);
}

// The selected shapes without dots and holes, one per mandala set.
std::vector<THW_Path*> selectedSizeShapes(TEditor& editor)
{
    // The count is only there because the call needs somewhere to put it.
    int count = 0;
    return getSelectedPaths(editor.state().PathList().shapes(), true, true, count);
}

// Sets one line to length n, the end with fewer meeting points moving.
bool setLineLength(TEditor& editor, THW_Path& line, double n, bool moveTheBareEnd)
{
    const TIntersections& list = editor.state().Intersections();
    // The comparison is strict, so a tie keeps the start. With no meeting points at the start and
    // two at the end, the end stays and the start moves.
    const bool keepEnd = moveTheBareEnd && meetingPointsAt(list, line.StartPt()) < meetingPointsAt(list, line.EndPt());
    TPointF ns, ne;
    if (!lineEndsForLength(line.StartPt(), line.EndPt(), n, keepEnd, ns, ne))
        return false;
    // A line that already has this length counts as unchanged, so it causes no redraw and no undo
    // step.
    if (ns.exactlyEquals(line.StartPt()) && ne.exactlyEquals(line.EndPt()))
        return false;
    changeShape(editor, line, [&] { line.drawLinePath(ns, ne); });
    return true;
}

// Call this once after all shapes are changed, and only when one was: each call pushes a snapshot.
// A null shape skips the path info.
void finishChange(TEditor& editor, THW_Path* shown)
{
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
    if (shown)
        editor.showPathInfo(shown);
}

}  // namespace

// ---- geometry -------------------------------------------------------------------------------------------

bool lineEndsForLength(const TPointF& start, const TPointF& end, double n, bool keepEnd, TPointF& newStart,
                       TPointF& newEnd)
{
    // For a line from (0, 0) to (3, 4) the direction is (0.6, 0.8). With n = 10 the new end is (6,
    // 8), or with keepEnd the new start is (-3, -4). A line of no length has no direction to
    // extend along, hence the zero test.
    const TPointF d = calcUnitVector(start, end);
    if (d.x == 0.0f && d.y == 0.0f)
        return false;
    if (keepEnd) {
        newEnd = end;
        newStart = TPointF(end.x - d.x * n, end.y - d.y * n);
    } else {
        newStart = start;
        newEnd = TPointF(start.x + d.x * n, start.y + d.y * n);
    }
    return true;
}

void arcEndsForRadiusAndSweep(const TPointF& center, const TPointF& oldStart, double r, double sweep,
                              TPointF& newStart, TPointF& newEnd)
{
    // Only the direction of the old start counts, not its distance. With centre (0, 0), old start
    // (2, 0), r = 5 and sweep 180, the new start is (5, 0) and the new end (-5, 0). Turning the
    // new start rather than the old end keeps both ends on the same radius.
    const TPointF u = calcUnitVector(center, oldStart);
    newStart = TPointF(center.x + u.x * r, center.y + u.y * r);
    newEnd = rotatePointByMatrix(newStart, sweep, center);
}

TPointF cornerLineEnd(const TPointF& P, const TPointF& r, double l, double angle, int sign)
{
    // The sign picks the side: at 90 degrees, 1 and -1 give ends on opposite sides of P, both l
    // away from it. This relies on r having length 1.
    const TPointF v = rotateUnitVector(r, sign * angle);
    return TPointF(P.x + v.x * l, P.y + v.y * l);
}

TPointF directionAwayFrom(const THW_Path& line, const TPointF& P)
{
    // A line with neither end at P is treated as if its end were there, so callers must pass a
    // corner of the line.
    return isSamePoint(line.StartPt(), P, 0.0f) ? calcUnitVector(line.StartPt(), line.EndPt())
                                                : calcUnitVector(line.EndPt(), line.StartPt());
}

// ---- reading the selection -------------------------------------------------------------------------------

THW_Path* getSizeEditableShape(const std::vector<THW_Path*>& shapes)
{
    int count = 0;
    const std::vector<THW_Path*> sel = getSelectedPaths(shapes, true, true, count);
    if (sel.empty())
        return nullptr;
    // Only the first shape decides: if it is of another kind the result is null, even when lines
    // follow it.
    THW_Path* s = sel.front();
    return isKind(*s, THW_ShapeKind::Line) || isKind(*s, THW_ShapeKind::Ellipse) || isKind(*s, THW_ShapeKind::Arc) ? s : nullptr;
}

bool getTwoJoinedSelectedLines(const std::vector<THW_Path*>& shapes, THW_Path* firstSelection, THW_Path*& line1,
                               THW_Path*& line2)
{
    // Gathered here without getSelectedPaths, which would reduce a mandala set to one shape; each
    // selected member counts towards the two.
    std::vector<THW_Path*> sel;
    for (THW_Path* s : shapes)
        if (s->Selected() && !isKind(*s, THW_ShapeKind::Dot) && !isKind(*s, THW_ShapeKind::StitchHole))
            sel.push_back(s);
    if (sel.size() != 2 || !isKind(*sel[0], THW_ShapeKind::Line) || !isKind(*sel[1], THW_ShapeKind::Line) || !isCornerPair(*sel[0], *sel[1]))
        return false;
    line1 = sel[0];
    line2 = sel[1];
    // The list order stands unless firstSelection is the second line, so a null or unrelated
    // pointer changes nothing. On a false return line1 and line2 are left untouched.
    if (firstSelection == line2)
        std::swap(line1, line2);
    return true;
}

int countIntersectionsAtOtherEnd(const TIntersections& intersections, const THW_Path& line, const TPointF& point,
                                 bool& pointIsStart)
{
    pointIsStart = isSamePoint(line.StartPt(), point, 0.0f);
    return meetingPointsAt(intersections, pointIsStart ? line.EndPt() : line.StartPt());
}

// ---- the dialog ----------------------------------------------------------------------------------------------

TShapeSizeAsker& shapeSizeAsker()
{
    // Empty until it is set, and calling an empty std::function throws, so the commands test it
    // before use.
    static TShapeSizeAsker asker;
    return asker;
}

// ---- commands ------------------------------------------------------------------------------------------------

void actEditShapeSizeExecute(TEditor& editor)
{
    THW_Path* s = getSizeEditableShape(editor.state().PathList().shapes());
    if (!s || !shapeSizeAsker())
        return;
    TShapeSizeAsk ask;
    if (isKind(*s, THW_ShapeKind::Line)) {
        ask.Page = TShapeSizeAsk::TPage::LineLength;
        ask.Length = calcDistance(s->StartPt(), s->EndPt());
    } else if (isKind(*s, THW_ShapeKind::Ellipse)) {
        ask.Page = TShapeSizeAsk::TPage::Ellipse;
        // Only the width is shown, and the typed value is later used for both axes, so an ellipse
        // with unequal axes becomes a circle.
        ask.Length = s->Width();
    } else {
        ask.Page = TShapeSizeAsk::TPage::Arc;
        ask.Angle = s->SweepAngle();
        // For an arc the width holds the radius, not the diameter; the redraw below reads it the
        // same way.
        ask.Length = s->Width();
    }
    if (!shapeSizeAsker()(editor, ask))
        return;

    // Shapes of this kind are resized with the first one; the others are deselected, which alone
    // makes no undo step.
    const THW_ShapeKind kind = s->kind();
    bool changed = false;
    for (THW_Path* p : selectedSizeShapes(editor)) {
        if (p->kind() != kind) {
            p->SetSelected(false);
            continue;
        }
        // The call that sets the length stands to the left of the ||, so lines after the first
        // changed one are set too.
        if (isKind(*p, THW_ShapeKind::Line)) {
            // Every selected line takes the length typed, when one was typed.
            if (ask.LengthChanged && ask.Length >= kMinShapeLength)
                changed = setLineLength(editor, *p, ask.Length, true) || changed;
        } else if (isKind(*p, THW_ShapeKind::Ellipse)) {
            if (ask.LengthChanged && ask.Length >= kMinShapeDiameter) {
                const float b = static_cast<float>(ask.Length);
                changeShape(editor, *p, [&] { p->drawEllipsePath(p->StoredCenter(), b, b); });
                changed = true;
            }
        } else if (ask.LengthChanged || ask.AngleChanged) {
            // An arc keeps the value the user left alone: its own radius or sweep.
            const double r = ask.LengthChanged ? ask.Length : double(p->Width());
            // With radius 10 and sweep 90, typing only a radius of 20 gives r = 20 and leaves a at
            // 90. Since each arc supplies its own missing value, arcs with different sweeps keep
            // them.
            const double a = ask.AngleChanged ? ask.Angle : double(p->SweepAngle());
            // Such an arc could not be drawn sensibly, so it is skipped while the rest are still
            // changed.
            if (r < kMinShapeLength || a == 0.0)
                continue;
            // The centre is copied before the redraw, which replaces the arc's geometry.
            const TPointF c = p->StoredCenter();
            TPointF ns, ne;
            arcEndsForRadiusAndSweep(c, p->StartPt(), r, a, ns, ne);
            changeShape(editor, *p, [&] {
                p->drawArcPath(c, TPointF(r, r), ns, ne, static_cast<float>(a));
            });
            changed = true;
        }
    }
    if (changed)
        finishChange(editor, s);
    // Runs even when no size changed, because shapes may have been deselected above.
    editor.refreshSelectionInfo();
}

void actEditLineAngleExecute(TEditor& editor)
{
    THW_Path* l1 = nullptr;
    THW_Path* l2 = nullptr;
    if (!getTwoJoinedSelectedLines(editor.state().PathList().shapes(), editor.canvas().FFirstSelection, l1, l2)) {
        TPrompts::messageDlg(editor.translate(QStringLiteral("specifyAngleNeedsTwoLines")), TMsgDlgType::Error, mbOK);
        return;
    }
    TPointF P;
    // P is the common corner, from which all directions and far ends below are measured.
    if (!calcSegmentCrossPoint(l1->StartPt(), l1->EndPt(), l2->StartPt(), l2->EndPt(), P))
        return;
    const TPointF d1 = directionAwayFrom(*l1, P);
    const TPointF d2 = directionAwayFrom(*l2, P);
    // Both directions lead away from the corner, whichever way the lines were drawn. Lines from
    // (0, 0) to (10, 0) and from (0, 10) to (0, 0) therefore give 90 degrees.
    const double theta0 = angleBetweenVectors(d1, d2);
    TShapeSizeAsk ask;
    ask.Page = TShapeSizeAsk::TPage::LineAngle;
    ask.Angle = theta0;
    if (!shapeSizeAsker() || !shapeSizeAsker()(editor, ask) || !ask.AngleChanged)
        return;
    const double theta = ask.Angle;
    // An angle that is practically the same leaves the lines alone and adds no undo step.
    if (std::fabs(theta - theta0) <= 1e-12)
        return;

    // The line joined to fewer shapes at its far end turns; on a tie the newer one.
    const TIntersections& list = editor.state().Intersections();
    bool startAtP = false;
    const int c1 = countIntersectionsAtOtherEnd(list, *l1, P, startAtP);
    const int c2 = countIntersectionsAtOtherEnd(list, *l2, P, startAtP);
    // With two meeting points at the far end of l1 and none at that of l2, l2 turns. With equal
    // counts and IDs 4 and 7, the line with ID 7 turns.
    const bool secondMoves = c2 < c1 || (c1 == c2 && l1->ID() < l2->ID());
    THW_Path* moving = secondMoves ? l2 : l1;
    // The line that stays gives the reference direction, and the length is read before the other
    // line is redrawn, so only its angle changes.
    const TPointF r = secondMoves ? d1 : d2;
    const double l = calcDistance(moving->StartPt(), moving->EndPt());
    // The side of r the moving line lies on now: it keeps that side.
    const TPointF dm = secondMoves ? d2 : d1;
    // With r = (1, 0), a moving line along (0, 1) gives 1 and sign 1, while one along (0, -1)
    // gives -1 and sign -1. Lines in one straight row give 0, which counts as 1.
    const double cross = double(r.x) * dm.y - double(r.y) * dm.x;
    const int sign = cross >= 0.0 ? 1 : -1;
    const TPointF end = cornerLineEnd(P, r, l, theta, sign);
    // The line is redrawn starting at the corner, so one that used to end there now runs the other
    // way.
    changeShape(editor, *moving, [&] { moving->drawLinePath(P, end); });
    editor.repaintDrawingArea();
    editor.showPathInfo(moving);
    if (editor.services().showAngleBetweenSelectedLines)
        editor.services().showAngleBetweenSelectedLines();
    editor.pushUndoSnapshot();
}

bool setLineLengthFromBox(TEditor& editor, double n)
{
    // Written as a negated comparison so that NaN is refused as well as values that are too small.
    if (!(n >= kMinShapeLength))
        return false;
    bool changed = false;
    THW_Path* last = nullptr;
    // The false keeps the start fixed whatever meets there, unlike the size dialog, which may move
    // it.
    for (THW_Path* p : selectedSizeShapes(editor))
        if (isKind(*p, THW_ShapeKind::Line) && setLineLength(editor, *p, n, false)) {
            changed = true;
            last = p;
        }
    if (changed)
        finishChange(editor, last);
    return changed;
}

bool setEllipseSizeFromBox(TEditor& editor, double w, double h)
{
    if (!(w >= kMinShapeDiameter) || !(h >= kMinShapeDiameter))
        return false;
    bool changed = false;
    THW_Path* last = nullptr;
    for (THW_Path* p : selectedSizeShapes(editor)) {
        // The typed sizes are compared after the same cast to float as the redraw uses, so
        // entering an ellipse's present size again changes nothing.
        if (!isKind(*p, THW_ShapeKind::Ellipse) || (p->Width() == float(w) && p->Height() == float(h)))
            continue;
        changeShape(editor, *p, [&] { p->drawEllipsePath(p->StoredCenter(), float(w), float(h)); });
        changed = true;
        last = p;
    }
    if (changed)
        finishChange(editor, last);
    return changed;
}

bool applySidePanelLengthBox(TEditor& editor, const QString& boxName)
{
    if (boxName == QLatin1String("nbLineLength1"))
        return setLineLengthFromBox(editor, editor.lengthOf(boxName));
    if (boxName != QLatin1String("nbEllipseXlen1") && boxName != QLatin1String("nbEllipseYlen1"))
        return false;
    // With neither box ticked there is no size to apply, and the selection stays as it is.
    const bool useX = editor.isChecked(QStringLiteral("chkEllipseXlen"));
    const bool useY = editor.isChecked(QStringLiteral("chkEllipseYlen"));
    if (!useX && !useY)
        return false;
    const double x = roundToDecimals(editor.lengthOf(QStringLiteral("nbEllipseXlen1")), 4);
    const double y = roundToDecimals(editor.lengthOf(QStringLiteral("nbEllipseYlen1")), 4);
    // An unticked side takes the other's value. With x = 30 and y = 20, ticking only X gives 30 by
    // 30, only Y gives 20 by 20, and both give 30 by 20.
    const double w = useX ? x : y;
    const double h = useY ? y : x;
    return setEllipseSizeFromBox(editor, w, h);
}

void registerShapeSizeCommands()
{
    registerCommand(QStringLiteral("actEditShapeSize"), actEditShapeSizeExecute);
    registerCommand(QStringLiteral("actEditLineAngle"), actEditLineAngleExecute);
}

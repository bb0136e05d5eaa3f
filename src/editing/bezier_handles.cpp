// Smoothing the joint of two Bezier curves from the edited handle.
#include "editing/bezier_handles.h"

#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/selection_drag.h"
#include "canvas/bezier_opponent.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <QString>

namespace {

// The exact comparison is meant for unit vectors: the functions below take a zero result of
// calcUnitVector as the sign that two points coincide and give no direction.
bool isZero(const TPointF& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// The lambdas hold references to the editor and its state, so the result must not outlive the
// editor; moveOpponentHandle uses it as a temporary for a single call.
TBezierHandleEnv handleEnvOf(TEditor& editor)
{
    THWState& st = editor.state();
    TBezierHandleEnv env;
    env.RemoveIntersections = [&st](THW_Path* p) { THWState::removeIntersectionsOf(st.Intersections(), p); };
    env.AddIntersections = [&st](THW_Path* p) {
        st.addPathIntersections(st.PathList().shapes(), st.Intersections(), p);
    };
    env.UpdateMandalaCopies = [&editor](THW_Path* p, bool withIntersections) {
        editor.updateMandalaCopies(p, withIntersections);
    };
    return env;
}

TPointF editedHandle(const TBezierEditingInfo& info)
{
    return info.IsCP1 ? info.p->BezierCp1() : info.p->BezierCp2();
}

// The opponent's handle to `target`, when that changes it: the curve is
// rebuilt with its meeting points (or mandala copies), repainted, one undo step.
void moveOpponentHandle(TEditor& editor, TBezierEditingInfo opponent, const TPointF& target)
{
    // The comparison is exact, so a command repeated on a handle already in place adds no undo
    // step, while even a tiny difference counts as a move.
    if (target.exactlyEquals(editedHandle(opponent)))
        return;
    moveBezierControlPoint(opponent, target, handleEnvOf(editor));
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
}

// The handle being edited and its opponent at the joint; false when either is missing.
bool editedPair(TEditor& editor, bool allowLine, TBezierEditingInfo& edited, TBezierEditingInfo& opponent)
{
    edited = editor.canvas().FBezierEditInfo;
    // The handle info holds a plain pointer, so the curve must still be in the document's list
    // before its points are read. On false the output arguments may already be partly filled.
    if (!edited.IsBezierEditing || !edited.p || !editor.state().PathList().contains(edited.p))
        return false;
    opponent = findOpponentAtNode(editor.state().PathList().shapes(), edited, allowLine);
    return opponent.p != nullptr;
}

}  // namespace

bool opponentHandleInLine(const TPointF& N, const TPointF& E, const TPointF& N2, const TPointF& E2, TPointF& out)
{
    const TPointF u = calcUnitVector(E, N);
    if (isZero(u))
        return false;
    // With N = N2 = (10,10), E = (7,6) and E2 = (10,20), u is (0.6,0.8) and l is 10, so the handle
    // goes to (16,18).
    const double l = calcDistance(N2, E2);
    out = TPointF(N2.x + u.x * l, N2.y + u.y * l);
    return true;
}

bool opponentHandleSameLength(const TPointF& N, const TPointF& E, const TPointF& N2, const TPointF& E2,
                              TPointF& out)
{
    const TPointF v = calcUnitVector(N2, E2);
    if (isZero(calcUnitVector(E, N)) || isZero(v))
        return false;
    // With the same points v is (0,1) and l is 5, the length of N-E, so the handle goes to
    // (10,15).
    const double l = calcDistance(N, E);
    out = TPointF(N2.x + v.x * l, N2.y + v.y * l);
    return true;
}

bool opponentHandleMirrored(const TPointF& N, const TPointF& E, const TPointF& N2, TPointF& out)
{
    const TPointF u = calcUnitVector(E, N);
    if (isZero(u))
        return false;
    // Here the opponent's old handle plays no part: N = N2 = (10,10) and E = (7,6) give l = 5 and
    // the point (13,14).
    const double l = calcDistance(N, E);
    out = TPointF(N2.x + u.x * l, N2.y + u.y * l);
    return true;
}

bool tangentLineAtJoint(const TPointF& N, const TPointF& E, TPointF& start, TPointF& end)
{
    // Passing N as both joints makes the mirrored point the far end of the line. On false neither
    // start nor end is written.
    if (!opponentHandleMirrored(N, E, N, end))
        return false;
    start = N;
    return true;
}

void actBezierCp_makeOpponentFlatExecute(TEditor& editor)
{
    TBezierEditingInfo edited, opponent;
    // A line has no handle to turn, so only the symmetric command lets one be the opponent.
    if (!editedPair(editor, false, edited, opponent))
        return;
    TPointF target;
    if (opponentHandleInLine(bezierHandleNode(edited), editedHandle(edited), bezierHandleNode(opponent),
                             editedHandle(opponent), target))
        moveOpponentHandle(editor, opponent, target);
}

void actBezierCp_makeOpponentSameLengthExecute(TEditor& editor)
{
    TBezierEditingInfo edited, opponent;
    if (!editedPair(editor, false, edited, opponent))
        return;
    TPointF target;
    if (opponentHandleSameLength(bezierHandleNode(edited), editedHandle(edited), bezierHandleNode(opponent),
                                 editedHandle(opponent), target))
        moveOpponentHandle(editor, opponent, target);
}

void actBezierCp_makeOpponentSymmetricExecute(TEditor& editor)
{
    TBezierEditingInfo edited, opponent;
    if (!editedPair(editor, true, edited, opponent))
        return;
    const TPointF N = bezierHandleNode(edited);
    const TPointF E = editedHandle(edited);
    THW_Path* o = opponent.p;
    if (isKind(*o, THW_ShapeKind::Line)) {
        TPointF start, end;
        // Checked before anything is touched, so a handle without direction leaves the line and
        // its meeting points as they were.
        if (!tangentLineAtJoint(N, E, start, end))
            return;
        THWState& st = editor.state();
        // The old meeting points go before the line is redrawn and new ones are sought after it,
        // since they belong to its former position.
        THWState::removeIntersectionsOf(st.Intersections(), o);
        o->drawLinePath(start, end);
        // Cleared in the canvas itself, because `edited` is only a copy. From then on editedPair
        // returns false until a handle is taken up again.
        editor.canvas().FBezierEditInfo.IsBezierEditing = false;
        st.addPathIntersections(st.PathList().shapes(), st.Intersections(), o);
        editor.repaintDrawingArea();
        editor.pushUndoSnapshot();
        return;
    }
    TPointF target;
    // The opponent's own node is the base, so the handle is placed relative to its own curve's
    // end.
    if (opponentHandleMirrored(N, E, bezierHandleNode(opponent), target))
        moveOpponentHandle(editor, opponent, target);
}

void actBezierMenuExecute(TEditor&)
{
    // Only the parent entry of the Bezier submenus.
}

void registerBezierHandleCommands()
{
    registerCommand(QStringLiteral("actBezierCp_makeOpponentFlat"), actBezierCp_makeOpponentFlatExecute);
    registerCommand(QStringLiteral("actBezierCp_makeOpponentSameLength"), actBezierCp_makeOpponentSameLengthExecute);
    registerCommand(QStringLiteral("actBezierCp_makeOpponentSymmetric"), actBezierCp_makeOpponentSymmetricExecute);
    registerCommand(QStringLiteral("actBezierMenu"), actBezierMenuExecute);
}

void installBezierHandleCommands(TEditor& editor)
{
    // The stored lambda refers to the editor, which must therefore be alive whenever the service
    // is called.
    editor.services().actBezierCp_makeOpponentSymmetric = [&editor] {
        actBezierCp_makeOpponentSymmetricExecute(editor);
    };
}

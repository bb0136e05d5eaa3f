// Mirroring and reversing the selection.
#include "canvas/flip_shapes.h"

#include "canvas/selection.h"
#include "model/move_shape.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/path_data.h"

#include <algorithm>
#include <cmath>

float intoFullTurn(double degrees)
{
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270,
    // while 450 gives 90 directly.
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0)
        r += 360.0;
    return static_cast<float>(r);
}

namespace {

// Mirrors the outline data itself (free outlines and holes that keep theirs).
void mirrorData(THW_Path& path, const TPointF& c, bool horizontal)
{
    const double cx = horizontal ? c.x : 0.0;
    const double cy = horizontal ? 0.0 : c.y;
    // Moves the centre line to the origin, mirrors, and moves back, which equals 2c - x: with the
    // centre at 50, x = 30 goes to 70. It has to agree with the point formula in flipShapeAbout.
    const TMatrix m = TMatrix::CreateTranslation(-cx, -cy) * TMatrix::CreateScaling(horizontal ? -1.0 : 1.0,
                                                                                     horizontal ? 1.0 : -1.0) *
                      TMatrix::CreateTranslation(cx, cy);
    path.Data().ApplyMatrix(m);
    path.resetBoundary();
}

// Repaints when the command ends; pushes a snapshot too when it was armed,
// also when a step failed after shapes had begun to change.
struct TCommandEnd {
    THWState& state;
    bool push = false;
    // Runs on every return and also when an exception leaves the command. An empty selection
    // therefore still repaints, but pushes no snapshot.
    ~TCommandEnd()
    {
        if (state.FOnRepaint)
            state.FOnRepaint();
        if (push && state.FOnPushUndoSnapshot)
            state.FOnPushUndoSnapshot();
    }
};

}  // namespace

// Rebuilds the shape from its mirrored defining points through the draw call of its kind; kinds
// not listed stay as they are.
void flipShapeAbout(THW_Path& path, const TPointF& c, bool horizontal)
{
    const auto m = [&](const TPointF& p) {
        return horizontal ? TPointF(2.0 * c.x - p.x, double(p.y)) : TPointF(double(p.x), 2.0 * c.y - p.y);
    };
    const THW_ShapeKind kind = path.kind();
    if (kind == THW_ShapeKind::Line) {
        path.drawLinePath(m(path.StartPt()), m(path.EndPt()));
    } else if (kind == THW_ShapeKind::Bezier) {
        path.drawBezierPath(m(path.StartPt()), m(path.BezierCp1()), m(path.BezierCp2()), m(path.EndPt()));
        path.resetBoundary();
    } else if (kind == THW_ShapeKind::Ellipse) {
        // The size is the same after mirroring, so the centre is all that moves.
        path.drawEllipsePath(m(path.StoredCenter()), path.Width(), path.Height());
    } else if (kind == THW_ShapeKind::Dot) {
        path.drawDotPath(m(path.StoredCenter()), path.Width() / 2.0f);
    } else if (kind == THW_ShapeKind::Arc) {
        // Mirroring reverses the direction of travel. Start and end keep their roles, so the sweep
        // has to change its sign.
        path.drawArcPath(m(path.StoredCenter()), TPointF(path.Width(), path.Height()), m(path.StartPt()),
                         m(path.EndPt()), -path.SweepAngle());
    } else if (kind == THW_ShapeKind::StitchHole) {
        const double r = intoFullTurn(path.Rotation());
        // A hole at 30 degrees goes to 150 when flipped horizontally and to 330 vertically. The
        // result is wrapped again because 180 - 270 is negative and 360 - 0 is a full turn.
        const float turned = intoFullTurn(horizontal ? 180.0 - r : 360.0 - r);
        if (!holeIronDrawsOutline(path.PrickingIron()))
            mirrorData(path, c, horizontal);
        path.createStichPath(m(path.StartPt()), path.StitchInversed(), path.PrickingIron(), turned, 0.0f);
    } else if (kind == THW_ShapeKind::Other) {
        mirrorData(path, c, horizontal);
    }
}

bool flipSelectedPaths(THWState& state, bool horizontal, const TUpdateMandalaCopies& updateMandalaCopies)
{
    TCommandEnd end{state};
    int count = 0;
    const std::vector<THW_Path*> sel = getSelectedPaths(state.PathList().shapes(), false, false, count);
    if (sel.empty())
        return false;
    end.push = true;
    // Taken once, before anything moves, so that the selection is mirrored as a whole about one
    // common centre.
    const TPointF c = THWState::calcBoundaryOfPaths(sel).CenterPoint();
    const bool mandala = updateMandalaCopies
        && std::any_of(sel.begin(), sel.end(), [](const THW_Path* p) { return p->MandalaID() > 0; });
    if (!mandala) {
        // Nothing between two flipped shapes reads the meeting points, so they
        // are renewed in one pass, the same points in the same order as one
        // shape after the other.
        for (THW_Path* p : sel)
            flipShapeAbout(*p, c, horizontal);
        // During a drag the old meeting points are just removed, without working out new ones.
        if (!(state.FIsGeometryBeingDragged && state.FIsGeometryBeingDragged()))
            renewIntersectionsOf(state.PathList(), state.Intersections(), sel);
        else
            for (THW_Path* p : sel)
                THWState::removeIntersectionsOf(state.Intersections(), p);
        return true;
    }
    for (THW_Path* p : sel) {
        // With mandala copies the order matters: the old points go before the shape moves, the new
        // ones come from the flipped shape, and the copies are updated after that, before the next
        // shape is handled.
        THWState::removeIntersectionsOf(state.Intersections(), p);
        flipShapeAbout(*p, c, horizontal);
        state.addPathIntersections(state.PathList().shapes(), state.Intersections(), p);
        if (p->MandalaID() > 0 && updateMandalaCopies)
            updateMandalaCopies(p, true);
    }
    return true;
}

int reverseSelectedPaths(THWState& state)
{
    TCommandEnd end{state};
    int reversed = 0;
    for (THW_Path* p : state.PathList().shapes()) {
        if (!p->Selected())
            continue;
        const THW_ShapeKind kind = p->kind();
        // Selected shapes of other kinds are passed over and not counted.
        if (kind != THW_ShapeKind::Line && kind != THW_ShapeKind::Bezier && kind != THW_ShapeKind::Arc)
            continue;
        // Armed by the first shape that qualifies, so a command that reverses nothing adds no undo
        // step.
        end.push = true;
        p->reversePath();
        ++reversed;
    }
    return reversed;
}

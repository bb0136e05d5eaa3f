// Turning and scaling shapes by their kind, and the cores over a selection.
#include "canvas/rotate_scale.h"

#include "canvas/selection.h"
#include "canvas/groups.h"
#include "model/move_shape.h"
#include "canvas/mandala_items.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections_in_order.h"
#include "model/path_data.h"
#include "model/shape_list.h"

#include <QLocale>
#include <cmath>

namespace {

// Turns and scales shapes in three layers. The per-shape functions rebuild a shape from its moved
// defining points, or transform its outline where it has no such points. The list functions hand
// that work as a callback to one shared routine, which takes the meeting points out first and does
// the follow-up work afterwards; the selection functions only supply the list. The centre is kept
// in the environment and shared by successive steps until its flag is cleared. The functions at
// the end turn typed text, or the slope of a line, into the angle or ratio to apply.
void takeNewBox(THW_Path& shape)
{
    shape.resetBoundary();
    shape.getBoundary(true);
}

// Removes the shapes' meeting points, lets `change` act on them, brings the
// mandala copies along and adds the meeting points again in one pass; then
// the repaint, the snapshot or the status message.
bool transformShapes(THWState& state, TRotateScaleEnv& env, const std::vector<THW_Path*>& shapes, bool pushSnapshot,
                     const std::function<bool(bool holesOnly, const TPointF& c)>& change)
{
    // An empty list ends here, before a centre is fixed, so the environment's centre is left for
    // the next real step.
    if (shapes.empty()) {
        if (env.showStatus)
            env.showStatus(QString::fromLatin1(kRotationLimitation));
        return false;
    }
    // Taken before the callback moves anything, since an unfixed centre is worked out from where
    // the shapes stand now.
    const TPointF c = rotationCenterFor(env, shapes);
    std::vector<const THW_Path*> gone(shapes.begin(), shapes.end());
    state.Intersections().removeOf(gone);
    // Stays true only if each shape is a stitching hole; one line among ten holes makes it false.
    // Rotation reads it as "turn in place", scaling as "leave the holes alone".
    bool holesOnly = true;
    for (const THW_Path* p : shapes)
        if (!isKind(*p, THW_ShapeKind::StitchHole))
            holesOnly = false;

    const bool changed = change(holesOnly, c);

    invalidateSelectedGroupBoundaries(state);
    if (changed && state.FOnRepaint)
        state.FOnRepaint();
    // This runs even when nothing changed, because the points were removed above in either case.
    // During a drag they stay out; an unset drag callback counts as no drag.
    if (!(state.FIsGeometryBeingDragged && state.FIsGeometryBeingDragged()))
        addPathIntersectionsOfMany(state.PathList(), state.PathList().shapes(), state.Intersections(), shapes);
    if (pushSnapshot && changed) {
        if (state.FOnPushUndoSnapshot)
            state.FOnPushUndoSnapshot();
    } else if (env.showStatus) {
        env.showStatus(QString::fromLatin1(kRotationLimitation));
    }
    return changed;
}

// The copies of the changed mandala items follow, once every shape has
// changed, so that they meet the others where these now stand.
void updateCopiesOf(TRotateScaleEnv& env, const std::vector<THW_Path*>& items)
{
    // Calling an empty std::function throws, so an environment without mandala support leaves
    // here.
    if (!env.updateMandalaCopies)
        return;
    for (THW_Path* p : items)
        env.updateMandalaCopies(p, true);
}

}  // namespace

// The axes are independent and the centre itself stays put. With centre (10, 10) and ratios 2 and
// 0.5, the point (30, 14) goes to x = 10 + 20 * 2 = 50 and y = 10 + 4 * 0.5 = 12.
TPointF scalePointAbout(const TPointF& p, double sx, double sy, const TPointF& c)
{
    return TPointF(c.x + (double(p.x) - c.x) * sx, c.y + (double(p.y) - c.y) * sy);
}

void rotatePathData(THW_Path& shape, double angle, const TPointF& centre)
{
    if (!isKind(shape, THW_ShapeKind::Other) && !isKind(shape, THW_ShapeKind::Text))
        return;
    rotatePathDataAbout(shape.Data(), angle, centre);
    takeNewBox(shape);
}

void scalePathData(THW_Path& shape, double sx, double sy, const TPointF& c)
{
    if (!isKind(shape, THW_ShapeKind::Other) && !isKind(shape, THW_ShapeKind::Text))
        return;
    // The factors apply from left to right: centre to the origin, scale, then back. Swapping the
    // two translations would scale about (-c.x, -c.y) instead.
    const TMatrix m = TMatrix::CreateTranslation(-double(c.x), -double(c.y)) * TMatrix::CreateScaling(sx, sy) *
                      TMatrix::CreateTranslation(c.x, c.y);
    shape.Data().ApplyMatrix(m);
    takeNewBox(shape);
}

bool rotateShapeAbout(THW_Path& s, double a, const TPointF& c, bool inPlace)
{
    const auto turn = [&](const TPointF& p) { return rotatePointByMatrix(p, a, c); };
    if (isKind(s, THW_ShapeKind::Line)) {
        // All arguments are worked out before the draw call starts, so each point is read from the
        // shape's old state. The other branches rely on this too; redrawing in steps could mix old
        // and new points.
        s.drawLinePath(turn(s.StartPt()), turn(s.EndPt()));
    } else if (isKind(s, THW_ShapeKind::Bezier)) {
        s.drawBezierPath(turn(s.StartPt()), turn(s.BezierCp1()), turn(s.BezierCp2()), turn(s.EndPt()));
        s.resetBoundary();
    } else if (isKind(s, THW_ShapeKind::Arc)) {
        // Turning changes neither lengths nor the sweep, so only the centre and the two ends are
        // moved.
        s.drawArcPath(turn(s.StoredCenter()), TPointF(s.Width(), s.Height()), turn(s.StartPt()), turn(s.EndPt()),
                      s.SweepAngle());
    } else if (isKind(s, THW_ShapeKind::Ellipse)) {
        // The axes stay parallel to the drawing's axes.
        s.drawEllipsePath(turn(s.StoredCenter()), s.Width(), s.Height());
    } else if (isKind(s, THW_ShapeKind::Dot)) {
        s.drawDotPath(turn(s.StoredCenter()), s.Width() / 2.0f);
    } else if (isKind(s, THW_ShapeKind::StitchHole)) {
        const TPointF at = inPlace ? s.StartPt() : turn(s.StartPt());
        // This has to come before createStichPath: the in-place turn needs the start point as it
        // was.
        if (!holeIronDrawsOutline(s.PrickingIron())) {
            // A hole whose iron draws nothing keeps its own outline: it turns along.
            rotatePathDataAbout(s.Data(), a, inPlace ? s.StartPt() : c);
            s.resetBoundary();
        }
        // The angles are summed without wrapping: a hole at 350 turned by 20 is passed 370.
        s.createStichPath(at, s.StitchInversed(), s.PrickingIron(), static_cast<float>(s.Rotation() + a), 0.0f);
    } else if (isKind(s, THW_ShapeKind::Other) || isKind(s, THW_ShapeKind::Text)) {
        rotatePathData(s, a, c);
        s.setRotation(static_cast<float>(s.Rotation() + a));
    } else {
        return false;
    }
    return true;
}

bool scaleShapeAbout(THW_Path& s, double sx, double sy, const TPointF& c, bool holesOnly)
{
    const auto scale = [&](const TPointF& p) { return scalePointAbout(p, sx, sy, c); };
    if (isKind(s, THW_ShapeKind::Line)) {
        s.drawLinePath(scale(s.StartPt()), scale(s.EndPt()));
    } else if (isKind(s, THW_ShapeKind::Bezier)) {
        s.drawBezierPath(scale(s.StartPt()), scale(s.BezierCp1()), scale(s.BezierCp2()), scale(s.EndPt()));
        s.resetBoundary();
    } else if (isKind(s, THW_ShapeKind::Arc)) {
        s.drawArcPath(scale(s.StoredCenter()), TPointF(s.Width() * sx, s.Height() * sy), scale(s.StartPt()),
                      scale(s.EndPt()), s.SweepAngle());
    } else if (isKind(s, THW_ShapeKind::Ellipse)) {
        s.drawEllipsePath(scale(s.StoredCenter()), static_cast<float>(s.Width() * sx),
                          static_cast<float>(s.Height() * sy));
    } else if (isKind(s, THW_ShapeKind::Dot)) {
        // A dot keeps its size.
        s.drawDotPath(scale(s.StoredCenter()), s.Width() / 2.0f);
    } else if (isKind(s, THW_ShapeKind::StitchHole)) {
        // Holes have the size of their iron: only their places follow.
        if (holesOnly)
            return false;
        const TPointF at = scale(s.StartPt());
        if (!holeIronDrawsOutline(s.PrickingIron())) {
            // The outline moves by the distance from the old start to the new one, so it must be
            // shifted before the hole is rebuilt at its new place.
            s.Data().Translate(at.x - s.StartPt().x, at.y - s.StartPt().y);
            s.resetBoundary();
        }
        s.createStichPath(at, s.StitchInversed(), s.PrickingIron(), s.Rotation(), 0.0f);
    } else if (isKind(s, THW_ShapeKind::Other)) {
        // A mandala item keeps its place in its sector: it grows about its own centre.
        scalePathData(s, sx, sy, s.MandalaID() > 0 ? s.GetCenter() : c);
    } else if (isKind(s, THW_ShapeKind::Text)) {
        scalePathData(s, sx, sy, c);
        // A font has one size, so it follows the mean of the two ratios: 12 with ratios 2 and 1
        // becomes 12 * 3 / 2 = 18.
        s.setFontSize(static_cast<float>(s.FontSize() * (sx + sy) / 2.0));
    } else {
        return false;
    }
    return true;
}

TPointF rotationCenterFor(TRotateScaleEnv& env, const std::vector<THW_Path*>& shapes)
{
    // Once fixed, the centre is returned whatever shapes are passed. The common box of turned
    // shapes can have another centre, so working it out at each step would let them drift.
    if (env.FIsRotationCenterSpecified)
        return env.FRotationCenter;
    if (shapes.size() == 1 && isKind(*shapes.front(), THW_ShapeKind::Other))
        env.FRotationCenter = shapes.front()->GetCenter();
    else
        env.FRotationCenter = THWState::calcCenterOfPaths(shapes);
    env.FIsRotationCenterSpecified = true;
    return env.FRotationCenter;
}

bool rotateShapes(THWState& state, TRotateScaleEnv& env, const std::vector<THW_Path*>& shapes, double angle,
                  bool pushSnapshot)
{
    // Capturing by reference is sound because transformShapes runs the callback before it returns
    // and does not keep it.
    return transformShapes(state, env, shapes, pushSnapshot, [&](bool holesOnly, const TPointF& c) {
        bool any = false;
        std::vector<THW_Path*> items;
        for (THW_Path* p : shapes) {
            // A shape that cannot turn is skipped without stopping the rest; one success is enough
            // to report a change.
            if (!rotateShapeAbout(*p, angle, c, holesOnly))
                continue;
            any = true;
            if (isKind(*p, THW_ShapeKind::Text) && shapes.size() == 1 && env.showTextRotation)
                env.showTextRotation(p->Rotation());
            if (p->MandalaID() > 0)
                items.push_back(p);
        }
        updateCopiesOf(env, items);
        return any;
    });
}

bool scaleShapes(THWState& state, TRotateScaleEnv& env, const std::vector<THW_Path*>& shapes, double sx, double sy,
                 bool pushSnapshot)
{
    return transformShapes(state, env, shapes, pushSnapshot, [&](bool holesOnly, const TPointF& c) {
        bool any = false;
        std::vector<THW_Path*> items;
        for (THW_Path* p : shapes) {
            // With holes alone each call returns false, so the step ends with no repaint and no
            // snapshot.
            if (!scaleShapeAbout(*p, sx, sy, c, holesOnly))
                continue;
            any = true;
            if (p->MandalaID() <= 0)
                continue;
            // The item itself was scaled above and is left out of the loop; a second pass would
            // turn a ratio of 2 into 4.
            if (isKind(*p, THW_ShapeKind::Text)) {
                // Each copy grows about its own centre, as the item did.
                for (THW_Path* m : getMandalaItems(state.PathList(), p->MandalaID()))
                    if (m != p)
                        scalePathData(*m, sx, sy, m->GetCenter());
            } else {
                // The copies are turned from the scaled item anew, so the set
                // stays symmetric also when it is scaled unevenly.
                items.push_back(p);
            }
        }
        updateCopiesOf(env, items);
        return any;
    });
}

bool rotateSelection(THWState& state, TRotateScaleEnv& env, double angle, bool pushSnapshot)
{
    // Needed only to fill the parameter of getSelectedPaths; its value is not read.
    int count = 0;
    return rotateShapes(state, env, getSelectedPaths(state.PathList().shapes(), false, false, count), angle,
                        pushSnapshot);
}

bool scaleSelection(THWState& state, TRotateScaleEnv& env, double sx, double sy, bool pushSnapshot)
{
    int count = 0;
    return scaleShapes(state, env, getSelectedPaths(state.PathList().shapes(), false, false, count), sx, sy,
                       pushSnapshot);
}

namespace {

double readNumber(const QString& text)
{
    QLocale c = QLocale::c();
    // Without this option "1,234" would be read as 1234; now it fails and counts as 0.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    // Qt also reads "inf" and "nan" as numbers, hence the finite test. Both callers refuse 0, so
    // it can stand for a failed reading.
    return ok && std::isfinite(v) ? v : 0.0;
}

}  // namespace

bool parseRotationAngle(const QString& text, double& angle)
{
    const double v = readNumber(text);
    // On refusal the caller's angle is left untouched: -90 and 359.5 pass, 0 and 360 do not.
    if (v == 0.0 || v <= -360.0 || v >= 360.0)
        return false;
    angle = v;
    return true;
}

bool parseScaleRatio(const QString& text, double& ratio)
{
    const double v = readNumber(text);
    if (!(v >= 0.1 && v <= 10.0))
        return false;
    ratio = v;
    return true;
}

double levelingAngle(const THW_Path& line, bool horizontal)
{
    const TPointF v(double(line.EndPt().x) - line.StartPt().x, double(line.EndPt().y) - line.StartPt().y);
    const TPointF ref = horizontal ? TPointF(100.0f, 0.0f) : TPointF(0.0f, 100.0f);
    double theta = angleBetweenVectors(v, ref);
    // A line has no direction for levelling, so 150 degrees from the axis is the same as -30, and
    // no turn exceeds a quarter.
    if (theta > 90.0)
        theta -= 180.0;
    const TPointF plus = rotateUnitVector(v, theta);
    const TPointF minus = rotateUnitVector(v, -theta);
    const double offPlus = horizontal ? std::fabs(plus.y) : std::fabs(plus.x);
    const double offMinus = horizontal ? std::fabs(minus.y) : std::fabs(minus.x);
    return offMinus > offPlus ? theta : -theta;
}

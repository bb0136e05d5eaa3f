// Mirroring marked shapes across a clicked line.
#include "editing/line_symmetry.h"

#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/selection.h"
#include "canvas/flip_shapes.h"
#include "model/move_shape.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/path_data.h"
#include "model/shape_list.h"

#include <QHash>
#include <QString>
#include <cmath>
#include <memory>

namespace {

// The reflection of the plane across the axis, for outlines mirrored point by point.
TMatrix reflectionMatrix(const TMirrorAxis& axis)
{
    // With the unit direction as cosine and sine, these four entries mirror about a line through
    // (0, 0). For a vertical axis, direction (0, 1), they come to m11 = -1, m12 = m21 = 0 and m22
    // = 1: x changes sign and y stays.
    const double c = axis.Direction.x;
    const double s = axis.Direction.y;
    TMatrix r;
    r.m11 = c * c - s * s;
    r.m12 = 2.0 * c * s;
    r.m21 = 2.0 * c * s;
    r.m22 = s * s - c * c;
    // The entries above mirror about a line through the zero point, so the axis is moved there
    // first and back afterwards.
    return TMatrix::CreateTranslation(-double(axis.Origin.x), -double(axis.Origin.y)) * r *
           TMatrix::CreateTranslation(axis.Origin.x, axis.Origin.y);
}

}  // namespace

bool mirrorAxisOf(const TPointF& start, const TPointF& end, TMirrorAxis& axis)
{
    TPointF d = calcUnitVector(start, end);
    if (d.x == 0.0f && d.y == 0.0f)
        return false;
    float angle = 0.0f;
    THWState::calcDirectionAndAngle(start, end, angle);
    // A direction of (0.000001, -1) becomes (0, 1). Swapping up for down alters no image, because
    // the direction enters the reflection only in products of two of its components.
    if (std::fabs(d.x) < 0.00001f && std::fabs(d.y) > 0.99999f) {
        d = TPointF(0.0f, 1.0f);
        angle = 0.0f;
    }
    // The axis is written only on success; when false is returned the caller's axis is as it was.
    axis.Origin = start;
    axis.Direction = d;
    axis.HoleTurn = angle;
    return true;
}

TPointF mirrorPointAcross(const TMirrorAxis& axis, const TPointF& p)
{
    // The foot F of the perpendicular from p, then 2F - p, in double.
    const double dx = axis.Direction.x, dy = axis.Direction.y;
    // The signed distance from the origin to the foot, which holds only for a direction of unit
    // length. With the origin at (0, 0), direction (0, 1) and p = (3, 5), t is 5, the foot is (0,
    // 5) and the image is (-3, 5).
    const double t = (double(p.x) - axis.Origin.x) * dx + (double(p.y) - axis.Origin.y) * dy;
    const double fx = axis.Origin.x + t * dx;
    const double fy = axis.Origin.y + t * dy;
    return TPointF(2.0 * fx - p.x, 2.0 * fy - p.y);
}

void mirrorShapeInto(THW_Path& copy, const THW_Path& source, const TMirrorAxis& axis)
{
    // The kinds that are rebuilt from defining points send each of those points through this one
    // mapping.
    const auto m = [&axis](const TPointF& p) { return mirrorPointAcross(axis, p); };
    if (isKind(source, THW_ShapeKind::Line)) {
        copy.drawLinePath(m(source.StartPt()), m(source.EndPt()));
    } else if (isKind(source, THW_ShapeKind::Bezier)) {
        copy.drawBezierPath(m(source.StartPt()), m(source.BezierCp1()), m(source.BezierCp2()), m(source.EndPt()));
        copy.resetBoundary();
    } else if (isKind(source, THW_ShapeKind::Ellipse)) {
        copy.drawEllipsePath(m(source.StoredCenter()), source.Width(), source.Height());
    } else if (isKind(source, THW_ShapeKind::Arc)) {
        // Start stays start and end stays end, but a mirror reverses the sense of turning, so a
        // sweep of 90 has to become -90 to join the same two ends.
        copy.drawArcPath(m(source.StoredCenter()), TPointF(source.Width(), source.Height()), m(source.StartPt()),
                         m(source.EndPt()), -source.SweepAngle());
    } else if (isKind(source, THW_ShapeKind::Text)) {
        copy.drawTextPath(source.Text(), m(source.StartPt()), source.FontSize(), source.Rotation() - 180.0f,
                          source.FontFamily(), source.TextRadius(), source.TextStretch());
        copy.setStartPt(m(source.StartPt()));
    } else if (isKind(source, THW_ShapeKind::StitchHole)) {
        // A hole lies across its seam: the seam's direction is mirrored, so
        // the hole turns by twice the line's angle as well.
        const float turned = intoFullTurn(180.0 - double(source.Rotation()) + 2.0 * axis.HoleTurn);
        // When the iron draws no outline, the outline copied from the source is reflected here,
        // before the hole is set up at its new place.
        if (!holeIronDrawsOutline(source.PrickingIron())) {
            copy.Data().ApplyMatrix(reflectionMatrix(axis));
            copy.resetBoundary();
        }
        // For a hole at 30 degrees, the sum handed to intoFullTurn is 150 with a vertical line,
        // and 180 - 30 + 90 = 240 with a line whose HoleTurn is 45.
        copy.createStichPath(m(source.StartPt()), source.StitchInversed(), source.PrickingIron(), turned, 0.0f);
    } else if (isKind(source, THW_ShapeKind::Dot)) {
        // The dot is drawn from a radius, and the source's width is its diameter.
        copy.drawDotPath(m(source.StoredCenter()), source.Width() / 2.0f);
    } else {
        // A free outline: its own points are reflected, and its ends with them.
        copy.Data().ApplyMatrix(reflectionMatrix(axis));
        // The ends and the centre are stored apart from the outline, so reflecting the outline
        // alone would leave them on the source's side.
        copy.setStartPt(m(source.StartPt()));
        copy.setEndPt(m(source.EndPt()));
        copy.setCenter(m(source.StoredCenter()));
        copy.resetBoundary();
    }
}

void actLineSymmetryExecute(TEditor& editor)
{
    editor.showPage(QStringLiteral("tabTop_Home"));
    int count = 0;
    const std::vector<THW_Path*> sel = getSelectedPaths(editor.state().PathList().shapes(), false, false, count);
    if (sel.empty())
        return;
    // Reached only with something to mirror, so an empty selection can't leave the editor waiting
    // for a click on a line.
    editor.canvas().FInLineSymmetryMode = true;
    for (THW_Path* s : sel) {
        // The mark replaces the selection as the memory of what to mirror: applyLineSymmetry later
        // gathers the shapes by it, whatever is selected by then.
        s->setIsSymmetryTarget(true);
        s->SetSelected(false);
    }
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
}

std::vector<THW_Path*> createMirroredCopies(TEditor& editor, const std::vector<THW_Path*>& shapes, THW_Path* line)
{
    std::vector<THW_Path*> made;
    TMirrorAxis axis;
    // This return comes before the loop, so without a usable line the sources keep their marks and
    // their selection.
    if (!line || !mirrorAxisOf(line->StartPt(), line->EndPt(), axis))
        return made;
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    QHash<int, int> groups;
    std::vector<THW_Path*> mandalaItems;
    for (THW_Path* s : shapes) {
        s->SetSelected(false);
        s->setIsSymmetryTarget(false);
        // The test follows the two resets on purpose: a line that was itself marked gets no copy,
        // yet still loses its mark.
        if (s == line)
            continue;
        std::unique_ptr<THW_Path> copy = s->createCopy();
        copy->updateId(st.getNewID());
        mirrorShapeInto(*copy, *s, axis);
        // The mirrored half forms its own group, never a member of the source's.
        if (copy->GroupID() != 0) {
            // The first copy from a group draws a new number and later ones reuse it. With sources
            // in groups 4, 4 and 9, the first two copies share one new group and the third gets
            // another; group 0 means ungrouped and stays 0.
            auto it = groups.find(copy->GroupID());
            if (it == groups.end())
                it = groups.insert(copy->GroupID(), st.getNewID());
            copy->setGroupID(*it);
        }
        // A mirrored hole starts a chain of its own: a link back to its
        // source's neighbour would hand that chain to the copy on reload.
        copy->setPrevStitchID(-1);
        copy->setNextStitchID(-1);
        copy->setIsSymmetryTarget(false);
        copy->SetSelected(true);
        // Taken before the move, since the document owns the copy from the next line on.
        THW_Path* raw = copy.get();
        doc.add(std::move(copy), st.FActiveLayer);
        if (isKind(*raw, THW_ShapeKind::StitchHole))
            raw->calcStitchInOutPos();
        // Each mandala copy gets a set number of its own, even when two sources shared one, and is
        // put aside for updateMandalaCopies.
        if (raw->MandalaID() > 0) {
            raw->setMandalaID(st.getNewID());
            mandalaItems.push_back(raw);
        }
        made.push_back(raw);
    }
    // The copies' meeting points in one pass (each copy meets the document and
    // the other copies once), then the sections of mirrored mandala items.
    std::vector<THW_Path*> plain;
    for (THW_Path* c : made)
        if (c->MandalaID() <= 0)
            plain.push_back(c);
    // The drag test is an optional callback, so it is checked for being set before it is called.
    // During a drag the meeting points are not computed here.
    if (!plain.empty() && !(st.FIsGeometryBeingDragged && st.FIsGeometryBeingDragged()))
        addPathIntersectionsOfMany(doc, doc.shapes(), st.Intersections(), plain);
    for (THW_Path* item : mandalaItems)
        editor.updateMandalaCopies(item, true);
    doc.countNumOfAlwaysShowStitchSimulator();
    return made;
}

bool applyLineSymmetry(TEditor& editor, THW_Path* line)
{
    TMirrorAxis axis;
    // The axis serves only as a test here; createMirroredCopies works it out again. Returning now
    // leaves the marks in place, so another line can still be clicked.
    if (!line || !mirrorAxisOf(line->StartPt(), line->EndPt(), axis))
        return false;
    // Gathered into a list of its own first, because createMirroredCopies clears the marks and
    // adds shapes to the same document.
    std::vector<THW_Path*> marked;
    for (THW_Path* s : editor.state().PathList().shapes())
        if (s->IsSymmetryTarget())
            marked.push_back(s);
    const std::vector<THW_Path*> made = createMirroredCopies(editor, marked, line);
    editor.canvas().FInLineSymmetryMode = false;
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    // If the clicked line was the only marked shape, nothing is made: the mode still ends, but no
    // undo step is recorded.
    if (!made.empty())
        editor.pushUndoSnapshot();
    return true;
}

void registerLineSymmetryCommands()
{
    registerCommand(QStringLiteral("actLineSymmetry"), actLineSymmetryExecute);
}

void installLineSymmetry(TEditor& editor)
{
    // The lambda holds the editor by reference, so the editor must outlive the service. The result
    // of the click is dropped.
    editor.services().applyLineSymmetry = [&editor](THW_Path* line) { applyLineSymmetry(editor, line); };
}

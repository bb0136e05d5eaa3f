/*
 * Makes copies of the selected shapes at a given distance on the mouse's side, and draws a
 * rectangular frame around shapes. The preview and the click both hand the same sources, mouse
 * point and distance field to offsetCopies; the preview only draws the result, while
 * offsetSelectedShapes styles the copies, adds them as plain shapes or through the mandala
 * helpers, closes tiny gaps and records one undo step. Shapes that got no copy are reported
 * afterwards by a message. The frame is a command of its own that asks for a margin and adds four
 * lines.
 */
#include "editing/offset_boundary.h"

#include "ui/prompts.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/colour_scheme.h"
#include "canvas/command_table.h"
#include "canvas/draw_helpers.h"
#include "canvas/editor.h"
#include "canvas/selection.h"
#include "canvas/view_transform.h"
#include "canvas/editor_envs.h"
#include "canvas/mandala_items.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/number_format.h"
#include "model/shape_list.h"

#include <QLocale>
#include <QStringList>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace {

// The palette entry that gives the frame its style; the current drawing style stands in when the
// palette has no such entry.
constexpr int kBoundaryPalletIndex = 37;

TPointF along(const TPointF& p, const TPointF& u, double s)
{
    // A negative s goes the opposite way, which the ticks across a curve use for their second end.
    return TPointF(p.x + s * u.x, p.y + s * u.y);
}

QPainterPath screenPathOf(const THW_Path& p, const TViewTransform& view)
{
    // Scale first, then offset: with a scale of 4 and an offset of 10, x = 5 mm lands at 30 on the
    // screen.
    const QTransform t(view.FScale.x, 0, 0, view.FScale.y, view.FOffset.x, view.FOffset.y);
    return t.map(p.Data().toPainterPath());
}

// The selected shapes the tool works on, one per mandala set, dots and holes left out.
std::vector<THW_Path*> offsetSources(const TShapeList& doc)
{
    int count = 0;
    return getSelectedPaths(doc.shapes(), true, true, count);
}

TPointF mouseInMillimetres(const TEditor& editor)
{
    const TCanvasState& c = editor.canvas();
    // The last mouse position is kept in screen units, while the distances and shapes here are in
    // millimetres.
    return c.View.screenToRealPt(c.FLastMousePos);
}

void showRadiusLabel(TEditor& editor, const THW_Path& ellipse, const TPointF& m)
{
    THW_Path& e = const_cast<THW_Path&>(ellipse);
    // Measured from the centre to the mouse, so the label shows the radius at the pointer and not
    // the size of the ellipse.
    const double dist = calcDistance(e.GetCenter(), m);
    editor.setText(QStringLiteral("lblLength"),
                   editor.translate(QStringLiteral("radius")) + QLocale::c().toString(dist, 'g', 7));
}

} // namespace

int snapNearEndPoints(THWState& state)
{
    TShapeList& doc = state.PathList();
    // Equal points don't count as near, so an end that is already joined is not reported as moved.
    // The limit is strict: a gap of exactly 0.1 stays open.
    const auto near = [](const TPointF& a, const TPointF& b) { return !(a == b) && calcDistance(a, b) < 0.1f; };
    int moved = 0;
    // Goes through the whole document, so older arcs and curves are joined too, not only fresh
    // copies.
    for (THW_Path* A : doc.shapes()) {
        if (!isKind(*A, THW_ShapeKind::Arc) && !isKind(*A, THW_ShapeKind::Bezier))
            continue;
        // Both ends are worked on as copies, and the shape is rebuilt once after all lines were
        // compared. Each line is compared with the end as moved so far: from 0, line ends at 0.08
        // and then 0.15 carry it to 0.15.
        TPointF s = A->StartPt(), e = A->EndPt();
        for (const THW_Path* B : doc.shapes()) {
            if (B == A || !isKind(*B, THW_ShapeKind::Line))
                continue;
            if (near(s, B->StartPt()))
                s = B->StartPt();
            else if (near(s, B->EndPt()))
                s = B->EndPt();
            // The order is the reverse of the one for the start: where both ends of a short line
            // are near, this end prefers the line's end.
            if (near(e, B->EndPt()))
                e = B->EndPt();
            else if (near(e, B->StartPt()))
                e = B->StartPt();
        }
        if (s == A->StartPt() && e == A->EndPt())
            continue;
        // The records describe the old outline, so they are removed before the rebuild and
        // computed anew after it.
        THWState::removeIntersectionsOf(state.Intersections(), A);
        // Only the ends change: a curve keeps its control points, an arc its centre, size and
        // sweep.
        if (isKind(*A, THW_ShapeKind::Bezier))
            A->drawBezierPath(s, A->BezierCp1(), A->BezierCp2(), e);
        else
            A->drawArcPath(A->StoredCenter(), TPointF(A->Width(), A->Height()), s, e, A->SweepAngle());
        state.addPathIntersections(doc.shapes(), state.Intersections(), A);
        ++moved;
    }
    // Counts shapes, so a curve with both ends moved counts once.
    return moved;
}

QString offsetLeftOutText(const TEditor& editor, const TOffsetResult& r, double d)
{
    // Stays empty when nothing was left out for either reason, and the joined text is then empty
    // too.
    QStringList lines;
    const QString mm = formatPlainNumber(d);
    if (r.NoRoom > 0)
        lines << translatedOr(editor, "OffsetNoRoom",
                              "An offset of %1 mm inwards leaves no room inside %2 of the selected shapes: their copy "
                              "would turn inside out, so none was made for them.")
                     .arg(mm, QString::number(r.NoRoom));
    // The numbers go in by marker and not by position: %2 comes first in this sentence. For d = 3
    // and two shapes it begins "2 of the selected shapes bend more tightly than 3 mm".
    if (r.BendTooTight > 0)
        lines << translatedOr(editor, "OffsetBendTooTight",
                              "%2 of the selected shapes bend more tightly than %1 mm towards the copy's side: their "
                              "copy would turn back on itself there, so none was made for them.")
                     .arg(mm, QString::number(r.BendTooTight));
    return lines.join(QLatin1Char('\n'));
}

int offsetSelectedShapes(TEditor& editor)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    const TPointF m = mouseInMillimetres(editor);
    const double d = editor.lengthOf(QStringLiteral("nbOffsetDist1"));
    const std::vector<THW_Path*> sources = offsetSources(doc);
    // There is a single label, so with several ellipses selected it ends up showing the last one's
    // radius.
    for (const THW_Path* s : sources)
        if (isKind(*s, THW_ShapeKind::Ellipse))
            showRadiusLabel(editor, *s, m);
    TOffsetResult result = offsetCopies(sources, m, d);
    // Round joins of outside corners come after the copies.
    std::vector<std::unique_ptr<THW_Path>>& made = result.Copies;
    const int palletIndex = editor.getSelectedPalletIndex();
    if (!made.empty()) {
        const bool mandala = editor.canvas().FIsMandalaMode;
        TMandalaEnv env = mandalaEnvOf(editor);
        for (std::unique_ptr<THW_Path>& c : made) {
            // The style is set before the mandala branch, because the helpers for lines and curves
            // are passed the copy's colour, thickness and dash.
            c->setPalletIndex(palletIndex);
            c->setColor(st.FCurrentColor);
            c->setThickness(st.FCurrentThickness);
            c->setDash(st.FCurrentDash);
            // In mandala mode the copy is only a pattern: the helpers get its points or the shape
            // itself, it is not added to the document here, and it is freed together with the
            // result.
            if (mandala) {
                if (isKind(*c, THW_ShapeKind::Line))
                    addMandalaLines(env, c->StartPt(), c->EndPt(), false, palletIndex, c->Color(), c->Thickness(),
                                    c->Dash(), false);
                else if (isKind(*c, THW_ShapeKind::Bezier))
                    addMandalaBeziers(env, c->StartPt(), c->BezierCp1(), c->BezierCp2(), c->EndPt(), false,
                                      palletIndex, c->Color(), c->Thickness(), c->Dash(), false);
                else if (isKind(*c, THW_ShapeKind::Ellipse))
                    addMandalaEllipses(env, *c, false, false);
                else
                    addMandalaArcs(env, *c, false, false);
                continue;
            }
            c->updateId(st.getNewID());
            // Kept from before the move, because the intersections are computed once the document
            // owns the shape.
            THW_Path* added = c.get();
            doc.add(std::move(c), st.FActiveLayer);
            st.addPathIntersections(doc.shapes(), st.Intersections(), added);
        }
        // Ends left a hair's breadth from a line's end join it, inside this step.
        snapNearEndPoints(st);
        editor.pushUndoSnapshot();
    }
    // Done even when no copy was made; an undo step is recorded only when there is one.
    editor.deselectAll();
    editor.repaintDrawingArea();
    // What got no copy is said, with the reason.
    if (result.leftOut() > 0)
        TPrompts::messageDlg(offsetLeftOutText(editor, result, d), TMsgDlgType::Warning, mbOK);
    // Moving a shape out leaves its empty slot in the list, so the size is still the number of
    // copies offsetCopies made, in mandala mode as well.
    return int(made.size());
}

void paintOffsetPreview(TEditor& editor, TCanvas& canvas)
{
    const TCanvasState& c = editor.canvas();
    if (!c.FIsOffsetMode)
        return;
    const TPointF m = mouseInMillimetres(editor);
    const double d = editor.lengthOf(QStringLiteral("nbOffsetDist1"));
    canvas.setStroke(c.Scheme.FStrokeDefs.OffsetTempColor, canvas.Thickness, TStrokeDash::Solid);
    TOffsetResult result = offsetCopies(offsetSources(editor.state().PathList()), m, d);
    for (std::unique_ptr<THW_Path>& copy : result.Copies) {
        if (!copy)
            continue;
        canvas.drawPath(screenPathOf(*copy, c.View), 1.0f);
        if (!isKind(*copy, THW_ShapeKind::Bezier))
            continue;
        // The copy's handles, in blue.
        const TAlphaColor keep = canvas.StrokeColor;
        // The stroke belongs to the canvas and carries over to the next copy, so the outline
        // colour is saved above and put back after the handles.
        canvas.setStroke(0xFF0000FFu, canvas.Thickness, TStrokeDash::Solid);
        const TPointF s = c.View.realToScreenPt(copy->StartPt()), c1 = c.View.realToScreenPt(copy->BezierCp1());
        const TPointF c2 = c.View.realToScreenPt(copy->BezierCp2()), e = c.View.realToScreenPt(copy->EndPt());
        canvas.drawLine(s, c1, 1.0f);
        canvas.drawLine(e, c2, 1.0f);
        // These points are already in screen units, so the squares measure 4 by 4 at every zoom.
        for (const TPointF& q : {c1, c2})
            canvas.drawRect(TRectF(q.x - 2, q.y - 2, q.x + 2, q.y + 2), 1.0f);
        canvas.setStroke(keep, canvas.Thickness, TStrokeDash::Solid);
    }
}

void drawBezierOffsetSupport(TCanvas& canvas, const TViewTransform& view, const THW_Path& curve, double d,
                             double minimumSpacing)
{
    // The lookup below takes pointers to non-const shapes, hence the cast.
    THW_Path& src = const_cast<THW_Path&>(curve);
    const auto tick = [&](const TPointF& q) {
        TPointF dir;
        THW_Path* found = nullptr;
        // Where no segment of the curve is found at the point there is no direction to stand
        // across, so no tick is drawn.
        if (!THWState::findLineSegmentAt({&src}, q, dir, found))
            return;
        const TPointF n = rotateUnitVector(dir, 90.0);
        canvas.setStroke(0xFFFFA500u, 1.0f, TStrokeDash::Solid);
        canvas.drawLine(view.realToScreenPt(along(q, n, d)), view.realToScreenPt(along(q, n, -d)), 1.0f);
    };
    tick(curve.StartPt());
    TPointF last = curve.StartPt();
    for (const TRectF& seg : curve.getIntervals(false)) {
        const TPointF q = seg.BottomRight();
        // Measured straight from the last tick, not along the curve. With a spacing of 2 and
        // points 0.8 apart on a straight stretch, ticks fall at 2.4 and 4.8.
        if (calcDistance(q, last) >= minimumSpacing) {
            tick(q);
            last = q;
        }
    }
    // The end gets its tick whatever the spacing, so the last two may stand closer together than
    // the minimum.
    tick(curve.EndPt());
}

std::vector<std::pair<TPointF, TPointF>> boundaryFrame(const TRectF& box, double g)
{
    // The corners go round from the top left, so each line starts where the one before ended. A
    // box from (0, 0) to (10, 20) with g = 5 gives (-5, -5), (15, -5), (15, 25) and (-5, 25); a
    // negative g puts the frame inside the box.
    const TPointF a(box.Left - g, box.Top - g), b(box.Right + g, box.Top - g);
    const TPointF c(box.Right + g, box.Bottom + g), e(box.Left - g, box.Bottom + g);
    return {{a, b}, {b, c}, {c, e}, {e, a}};
}

void btnDrawOuterOffsetEdgeClick(TEditor& editor)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    int count = 0;
    // Without a selection the frame goes around the whole document, so the error below appears
    // only when there is no shape at all.
    std::vector<THW_Path*> shapes = getSelectedPaths(doc.shapes(), false, false, count);
    if (shapes.empty())
        shapes = doc.shapes();
    if (shapes.empty()) {
        TPrompts::messageDlg(editor.translate(QStringLiteral("Require1Shape")), TMsgDlgType::Error, mbOK);
        return;
    }
    QString text = QStringLiteral("5");
    // Cancelling leaves before anything is changed.
    if (!TPrompts::inputQuery(QStringLiteral("Mergin"), QStringLiteral("Please specify the margin length in mm:"),
                              text))
        return;
    bool ok = false;
    // Read with a decimal point whatever the system's language. Text that is no number, or not a
    // finite one, counts as a margin of 0, and the frame then lies on the box itself.
    double g = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(g))
        g = 0.0;
    // Computed before the first frame line is added, so the frame doesn't enlarge its own box.
    const TRectF box = THWState::calcBoundaryOfPaths(shapes);
    const TDrawPallet* entry = editor.palette().at(kBoundaryPalletIndex);
    for (const auto& [from, to] : boundaryFrame(box, g)) {
        auto line = std::make_unique<THW_Path>(kBoundaryPalletIndex, entry ? entry->Color() : st.FCurrentColor,
                                               entry ? entry->Thickness() : st.FCurrentThickness,
                                               entry ? entry->Dash() : st.FCurrentDash, st.getNewID());
        line->drawLinePath(from, to);
        doc.add(std::move(line), st.FActiveLayer);
    }
    editor.repaintDrawingArea();
    // One step for all four lines, so a single undo takes the whole frame away.
    editor.pushUndoSnapshot();
}

void registerOffsetCommands()
{
    registerCommand(QStringLiteral("actDrawBoundary"), btnDrawOuterOffsetEdgeClick);
}

void installOffsetTool(TEditor& editor)
{
    // The editor is held by reference and must outlive the service; the number of copies is
    // dropped.
    editor.services().offsetSelectedShapes = [&editor] { offsetSelectedShapes(editor); };
}

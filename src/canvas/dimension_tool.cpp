/*
 * Turns clicks gathered in the canvas state into dimension shapes. The first click settles the
 * course: an arc under it has its ID stored, and the second click then finishes a radius
 * dimension; otherwise the third click finishes a linear one. Both kinds go the same way: options
 * are read from the editor, a builder lays out loose text and line pieces, and these are either
 * painted as a preview or given IDs and moved into the document. Clicked_Points and
 * FDimensionShapeID are what is carried from one click to the next, so a finished or abandoned
 * dimension must clear the points.
 */
#include "canvas/dimension_tool.h"

#include "model/length_format.h"
#include "canvas/canvas_state.h"
#include "canvas/draw_helpers.h"
#include "canvas/editor.h"
#include "canvas/hit_test.h"
#include "model/move_shape.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <cmath>

namespace {

const QString kLinearFont = QStringLiteral("Yu Gothic UI");
const QString kRadiusFont = QStringLiteral("Arial");

// With `ownDash` false the piece is solid whatever the palette entry says; text needs this, as its
// outline would otherwise be broken up by the dashes.
std::unique_ptr<THW_Path> piece(const TDimensionOptions& o, bool ownDash)
{
    auto p = std::make_unique<THW_Path>(o.PalletIndex, o.Color, o.Thickness,
                                        ownDash ? o.Dash : TStrokeDash::Solid, 0);
    p->setIsDimensionLine(true);
    return p;
}

std::unique_ptr<THW_Path> linePiece(const TDimensionOptions& o, const TPointF& a, const TPointF& b, bool arrowSt,
                                    bool arrowEd, bool ownDash = true)
{
    auto l = piece(o, ownDash);
    l->drawLinePath(a, b);
    l->setShowArrowSt(arrowSt);
    l->setShowArrowEd(arrowEd);
    return l;
}

// The text laid out with its outline's centre at `at`.
std::unique_ptr<THW_Path> textPiece(const TDimensionOptions& o, const QString& text, const QString& font,
                                    float rotation, const TPointF& at)
{
    // The text is laid out twice: once at the origin to find its outline's centre, then moved back
    // by that centre. An outline centred on (5, 2) and wanted at (20, 20) is laid out from (15,
    // 18). Both passes need the same rotation, since the centre depends on it.
    auto t = piece(o, false);
    t->drawTextPath(text, TPointF(0.0f, 0.0f), float(o.FontSize), rotation, font, 0.0f, 1.0f);
    const TPointF c = t->getMinMaxRect().CenterPoint();
    t->drawTextPath(text, at - c, float(o.FontSize), rotation, font, 0.0f, 1.0f);
    t->resetBoundary();
    t->getBoundary(true);
    return t;
}

// Height of the text's outline, unturned.
float textHeight(const TDimensionOptions& o, const QString& text, const QString& font)
{
    // Measured on a scratch shape at rotation 0, because the box around turned text mixes in its
    // width: text 10 wide and 4 high would measure 10 high at a right angle.
    THW_Path t(o.PalletIndex, o.Color, o.Thickness, TStrokeDash::Solid, -1);
    t.drawTextPath(text, TPointF(0.0f, 0.0f), float(o.FontSize), 0.0f, font, 0.0f, 1.0f);
    return t.getMinMaxRect().Height();
}

// The arc the first click chose, when it is still in the document.
THW_Path* dimensionArc(const TEditor& editor)
{
    // The ID is kept between clicks rather than a pointer, which would dangle once the arc was
    // deleted. 0 stands for no arc chosen, and callers must expect null.
    const int id = editor.canvas().FDimensionShapeID;
    if (id == 0)
        return nullptr;
    for (THW_Path* s : editor.state().PathList().shapes())
        if (s->ID() == id && s->kind() == THW_ShapeKind::Arc)
            return s;
    return nullptr;
}

// Empties `pieces`: the shapes are moved into the path list, so the caller can't use them
// afterwards. The group number is drawn before the shapes' own IDs and goes to the lines;
// ungrouped lines get 0.
void addPieces(TEditor& editor, TDimensionPieces& pieces, bool grouped)
{
    THWState& st = editor.state();
    const int group = grouped ? st.getNewID() : 0;
    if (pieces.Text) {
        pieces.Text->updateId(st.getNewID());
        st.PathList().add(std::move(pieces.Text), st.FActiveLayer);
    }
    for (auto& l : pieces.Lines) {
        l->updateId(st.getNewID());
        l->setGroupID(group);
        st.PathList().add(std::move(l), st.FActiveLayer);
    }
}

void paintPieces(TCanvas& canvas, const TViewTransform& view, const TDimensionOptions& o, const TDimensionPieces& p)
{
    canvas.setStroke(o.Color, o.Thickness, o.Dash);
    for (const auto& l : p.Lines) {
        canvas.drawLine(view.realToScreenPt(l->StartPt()), view.realToScreenPt(l->EndPt()), 1.0f);
        // `u` runs from start to end, so the head at the end takes its opposite and the head at
        // the start takes it as it is: both directions point from the tip back along the line.
        const TPointF u = calcUnitVector(l->StartPt(), l->EndPt());
        if (l->ShowArrowEd())
            drawArrowHead(canvas, view, l->EndPt(), TPointF(-u.x, -u.y), 30.0f, 1.0f);
        if (l->ShowArrowSt())
            drawArrowHead(canvas, view, l->StartPt(), u, 30.0f, 1.0f);
    }
    if (p.Text) {
        // The stroke set for the lines is still in force here and may be dashed, so it is set
        // again as solid before the text.
        canvas.setStroke(o.Color, o.Thickness, TStrokeDash::Solid);
        canvas.drawPath(screenPainterPath(p.Text->Data(), view, TPointF(0.0f, 0.0f)), 1.0f);
    }
}

// The 3 is added after the change to screen coordinates, so the mark keeps its size at any zoom.
void markPoint(TCanvas& canvas, const TViewTransform& view, const TPointF& p)
{
    const TPointF s = view.realToScreenPt(p);
    canvas.drawEllipse(TRectF(s.x - 3.0f, s.y - 3.0f, s.x + 3.0f, s.y + 3.0f), 1.0f);
}

} // namespace

TDimensionOptions dimensionOptionsOf(const TEditor& editor)
{
    TDimensionOptions o;
    const int idx = int(editor.valueOf(QStringLiteral("cmbDim_Pallet")));
    o.PalletIndex = idx;
    if (const TDrawPallet* e = (idx >= 0 && idx < editor.palette().count()) ? editor.palette().at(idx) : nullptr) {
        o.Color = e->GetColor();
        o.Thickness = e->Thickness();
        o.Dash = e->Dash();
    }
    // The gap is drawn at the length the user set, not at the inch step the
    // box rounds it to for display.
    o.Gap = editor.keptLengthOf(QStringLiteral("nbDim_Gap1"));
    o.FontSize = editor.valueOf(QStringLiteral("nbDMS_FontSize"));
    o.Format = editor.options().LengthFormatSettings();
    // `o.Format` is a copy, so the mode and precision set here leave the editor's own settings
    // alone.
    o.Format.InchDisplayMode = idmHybrid;
    // Rounded, not cut, so that a box value held as 1.9999 gives 2 digits and not 1.
    const int digits = int(std::lround(editor.valueOf(QStringLiteral("nbDMS_Precision"))));
    if (o.Format.UnitMode == umMM)
        o.Format.MmDecimalDigits = digits;
    else
        o.Format.InchDecimalDigits = digits;
    o.SingleLine = editor.isChecked(QStringLiteral("chkDms_SingleLine"));
    o.TextInside = editor.isChecked(QStringLiteral("chkDms_TextInside"));
    o.ArrowOnly = editor.isChecked(QStringLiteral("chkDms_ArrowOnly"));
    o.TextReverse = editor.isChecked(QStringLiteral("chkDms_TextReverse"));
    return o;
}

QString dimensionText(double mm, const TDimensionOptions& o)
{
    return formatLength(mm, o.Format, true, true);
}

TDimensionPieces linearDimension(const TDimensionOptions& o, const TPointF& p1, const TPointF* p2, const TPointF& q)
{
    TDimensionPieces r;
    TPointF n(0.0f, 0.0f);
    if (p2) {
        // The dimension line runs through q, parallel to p1-p2.
        const double dx = double(p2->x) - p1.x, dy = double(p2->y) - p1.y;
        const double len = std::hypot(dx, dy);
        double f = 0.0;
        // Two measured points in the same place have no direction: `n` and `f` stay zero, and the
        // division by `len` is avoided.
        if (len > 0.0) {
            const double ux = dx / len, uy = dy / len;
            // `t` is how far along p1-p2 the foot of the perpendicular from q lies. For p1 (0, 0),
            // p2 (10, 0) and q (4, 3), t is 4, the foot is (4, 0), f is 3 and n is (0, 1), which
            // puts A at (0, 3) and B at (10, 3).
            const double t = (double(q.x) - p1.x) * ux + (double(q.y) - p1.y) * uy;
            const double fx = double(p1.x) + ux * t, fy = double(p1.y) + uy * t;
            f = std::hypot(double(q.x) - fx, double(q.y) - fy);
            // On the line itself: no offset and extension lines of nothing.
            if (f > 1e-6)
                n = TPointF((double(q.x) - fx) / f, (double(q.y) - fy) / f);
            else
                f = 0.0;
        }
        r.A = p1 + n * f;
        r.B = *p2 + n * f;
    } else {
        r.A = p1;
        r.B = q;
    }
    // A and B are moved by the same offset, so with two measured points this is still the distance
    // between them.
    const double L = calcDistance(r.A, r.B);
    const QString text = dimensionText(L, o);
    const TPointF dir = o.TextReverse ? calcUnitVector(r.B, r.A) : calcUnitVector(r.A, r.B);
    const float rotation = float(vectorAngle(dir) * 180.0 / 3.14159265358979323846);
    TPointF at((double(r.A.x) + r.B.x) / 2.0, (double(r.A.y) + r.B.y) / 2.0);
    const float h = textHeight(o, text, kLinearFont);
    // Moves the text off the line by its height, away from the measured points, or a little more
    // than that towards them with TextInside. In the example above, text 2 high is centred at (5,
    // 5) or at (5, 0.9).
    if (o.SingleLine)
        at = at + calcUnitVector(p1, r.A) * (double(h) * (o.TextInside ? -1.05 : 1.0));
    r.Text = textPiece(o, text, kLinearFont, rotation, at);
    const double w = r.Text->Width();
    if (o.SingleLine) {
        r.Lines.push_back(linePiece(o, r.A, r.B, true, true));
    } else {
        // Room for the text in the middle; a text wider than the span puts
        // both pieces outside it.
        const TPointF u = calcUnitVector(r.A, r.B);
        // With L 10 and w 4, s is 2.5: each piece covers 2.5 from its end and leaves 0.5 clear
        // beside the text. With w 12, s is -1.5, so the pieces start 1.5 beyond A and B and their
        // arrows point inwards.
        const double s = L / 2.0 - w / 2.0 - 0.5;
        r.Lines.push_back(linePiece(o, r.A + u * s, r.A, false, true));
        r.Lines.push_back(linePiece(o, r.B - u * s, r.B, false, true));
    }
    // Extension lines start Gap away from the measured points, so they don't touch what is
    // measured. While one click is held there is nothing to extend from.
    if (p2 && !o.ArrowOnly) {
        r.Lines.push_back(linePiece(o, p1 + n * o.Gap, r.A, false, false));
        r.Lines.push_back(linePiece(o, *p2 + n * o.Gap, r.B, false, false));
    }
    return r;
}

TDimensionPieces radiusDimension(const TDimensionOptions& o, const TPointF& p1, const TPointF& t, float radius)
{
    TDimensionPieces r;
    const TPointF v = calcUnitVector(p1, t);
    const TPointF s = p1 + v * (2.0 * o.Gap);
    r.Text = textPiece(o, QStringLiteral("R=") + dimensionText(radius, o), kRadiusFont, 0.0f, t);
    // The leader stops at 85% of the way to `t`, as the text is centred there. With p1 (0, 0), t
    // (20, 0) and Gap 0.5, it runs from x = 1 to x = 17.15.
    const TPointF e = s + v * (0.85 * calcDistance(s, t));
    r.Lines.push_back(linePiece(o, s, e, true, false, false));
    r.A = s;
    r.B = e;
    return r;
}

bool handleDimensionToolClick(TEditor& editor, const TPointF& point)
{
    TCanvasState& c = editor.canvas();
    std::vector<TPointF>& cps = c.Clicked_Points;
    cps.push_back(point);
    editor.showPage(QStringLiteral("tabTop_Dimension"));
    if (cps.size() == 1) {
        THitTestEnv env;
        env.PathList = &editor.state().PathList();
        env.View = c.View;
        env.FActiveLayer = editor.state().FActiveLayer;
        env.Pallets = &editor.palette();
        const std::vector<THW_Path*> hits =
            getPathsAtPoint(env, editor.state().PathList().shapes(), false, point, true, false, true);
        c.FDimensionShapeID = 0;
        // Only the first hit counts. A click exactly on an end of the arc chooses no arc, so an
        // arc's ends can serve as the points of a linear dimension.
        if (!hits.empty() && hits.front()->kind() == THW_ShapeKind::Arc &&
            !isSamePoint(point, hits.front()->StartPt(), 0.0f) && !isSamePoint(point, hits.front()->EndPt(), 0.0f))
            c.FDimensionShapeID = hits.front()->ID();
        return true;
    }
    const TDimensionOptions o = dimensionOptionsOf(editor);
    // Two points without an arc fall through to the end and wait for the third click.
    if (cps.size() == 2 && c.FDimensionShapeID != 0) {
        THW_Path* arc = dimensionArc(editor);
        if (!arc) {
            // The arc went (undo, delete): the dimension starts over.
            c.FDimensionShapeID = 0;
            cps.clear();
            return true;
        }
        TDimensionPieces p = radiusDimension(o, cps[0], cps[1], arc->Width());
        addPieces(editor, p, false);
        // One snapshot after all the pieces are in, so that the dimension is recorded as a whole.
        editor.pushUndoSnapshot();
        cps.clear();
        c.FDimensionShapeID = 0;
        return true;
    }
    if (cps.size() >= 3) {
        // The dimension line goes through the cursor, as the preview showed it.
        const TPointF q = c.View.screenToRealPt(c.FLastMousePos);
        // The third clicked point serves only to raise the count; the place comes from `q`.
        TDimensionPieces p = linearDimension(o, cps[0], &cps[1], q);
        addPieces(editor, p, true);
        editor.pushUndoSnapshot();
        cps.clear();
    }
    return true;
}

bool TDimensionTool::click(TEditor& editor, const TPointF& point, const TShiftState& shift)
{
    // A click with Shift, Ctrl or Alt is no dimension click.
    if (!shift.emptyOrLeftOnly())
        return false;
    handleDimensionToolClick(editor, point);
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    return true;
}

bool TDimensionTool::followsCursor(const TEditor& editor) const
{
    return !editor.canvas().Clicked_Points.empty();
}

// The pieces are built anew at each paint and dropped afterwards; they take no IDs and never enter
// the document. Reading the options here as well lets a change on the tab show before the next
// click.
void TDimensionTool::paintPreview(TCanvas& canvas, const TEditor& editor) const
{
    const TCanvasState& c = editor.canvas();
    const std::vector<TPointF>& cps = c.Clicked_Points;
    if (cps.empty())
        return;
    const TDimensionOptions o = dimensionOptionsOf(editor);
    const TPointF m = c.clickPoint(c.FLastMousePos, c.FLastShiftState.ctrl());
    canvas.setStroke(o.Color, o.Thickness, o.Dash);
    markPoint(canvas, c.View, cps[0]);
    if (const THW_Path* arc = dimensionArc(editor)) {
        paintPieces(canvas, c.View, o, radiusDimension(o, cps[0], m, arc->Width()));
        return;
    }
    if (cps.size() >= 2)
        markPoint(canvas, c.View, cps[1]);
    // With one point held, p2 is null and the line simply runs from that point to the cursor.
    paintPieces(canvas, c.View, o, linearDimension(o, cps[0], cps.size() >= 2 ? &cps[1] : nullptr, m));
}

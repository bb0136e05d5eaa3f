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
#include "model/shape_list.h"

#include <QLocale>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace {

// An offset shape keeps no less than this radius, width or height.
constexpr double kSmallestSize = 0.01;
constexpr int kBoundaryPalletIndex = 37;

std::unique_ptr<THW_Path> blankShape()
{
    return std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
}

TPointF along(const TPointF& p, const TPointF& u, double s)
{
    return TPointF(p.x + s * u.x, p.y + s * u.y);
}

// Same single-precision value: within 0.0001 or 0.01 % of the smaller magnitude.
bool sameValue(float a, float b)
{
    const double tol = std::max(1e-4, 1e-4 * std::min(std::fabs(double(a)), std::fabs(double(b))));
    return std::fabs(double(a) - b) <= tol;
}

QPainterPath screenPathOf(const THW_Path& p, const TViewTransform& view)
{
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
    return c.View.screenToRealPt(c.FLastMousePos);
}

void showRadiusLabel(TEditor& editor, const THW_Path& ellipse, const TPointF& m)
{
    THW_Path& e = const_cast<THW_Path&>(ellipse);
    const double dist = calcDistance(e.GetCenter(), m);
    editor.setText(QStringLiteral("lblLength"),
                   editor.translate(QStringLiteral("radius")) + QLocale::c().toString(dist, 'g', 7));
}

} // namespace

TPointF offsetPointFromSegment(const TPointF& p, const TPointF& a, const TPointF& b, const TPointF& m, double d)
{
    if (roundToHundredths(a.x) == roundToHundredths(b.x))
        return TPointF(p.x + (m.x >= a.x ? d : -d), p.y);
    if (roundToHundredths(a.y) == roundToHundredths(b.y))
        return TPointF(p.x, p.y + (m.y >= a.y ? d : -d));
    const double o = -1.0 / ((double(b.y) - a.y) / (double(b.x) - a.x));
    const double t = std::sqrt(1.0 / (o * o + 1.0));
    const TPointF c1(p.x + d * t, p.y + d * t * o), c2(p.x - d * t, p.y - d * t * o);
    return calcDistance(c2, m) > calcDistance(c1, m) ? c1 : c2;
}

std::unique_ptr<THW_Path> offsetLine(const THW_Path& line, const TPointF& m, double d)
{
    const TPointF a = line.StartPt(), b = line.EndPt();
    auto out = blankShape();
    out->drawLinePath(offsetPointFromSegment(a, a, b, m, d), offsetPointFromSegment(b, a, b, m, d));
    return out;
}

std::unique_ptr<THW_Path> offsetArc(const THW_Path& arc, const TPointF& m, double d)
{
    THW_Path& src = const_cast<THW_Path&>(arc);
    const TPointF c = src.GetCenter();
    auto probe = blankShape();
    probe->drawLinePath(c, m);
    const bool outwards = !findIntersections(&src, probe.get(), nullptr, false).empty();
    const double s = outwards ? d : -d;
    const double rw = double(arc.Width()) + s, rh = double(arc.Height()) + s;
    if (rw <= kSmallestSize || rh <= kSmallestSize)
        return nullptr;
    auto out = blankShape();
    out->drawArcPath(c, TPointF(rw, rh), along(arc.StartPt(), calcUnitVector(c, arc.StartPt()), s),
                     along(arc.EndPt(), calcUnitVector(c, arc.EndPt()), s), arc.SweepAngle());
    return out;
}

std::unique_ptr<THW_Path> offsetEllipse(const THW_Path& ellipse, const TPointF& m, double d)
{
    THW_Path& src = const_cast<THW_Path&>(ellipse);
    const TPointF c = src.GetCenter();
    const double s = calcDistance(c, m) > ellipse.Width() / 2.0 ? d : -d;
    const double w = double(ellipse.Width()) + 2 * s, h = double(ellipse.Height()) + 2 * s;
    if (w <= kSmallestSize || h <= kSmallestSize)
        return nullptr;
    auto out = blankShape();
    out->drawEllipsePath(c, float(w), float(h));
    return out;
}

std::unique_ptr<THW_Path> offsetBezier(const THW_Path& curve, const TPointF& m, double d)
{
    const TPointF P0 = curve.StartPt(), P1 = curve.BezierCp1(), P2 = curve.BezierCp2(), P3 = curve.EndPt();
    auto out = blankShape();
    const auto moved = [&](double dx, double dy) {
        const auto mv = [dx, dy](const TPointF& p) { return TPointF(p.x + dx, p.y + dy); };
        out->drawBezierPath(mv(P0), mv(P1), mv(P2), mv(P3));
        return std::move(out);
    };
    if (sameValue(P0.x, P1.x) && sameValue(P0.x, P2.x) && sameValue(P0.x, P3.x))
        return moved(m.x > P0.x ? d : -d, 0);
    if (sameValue(P0.y, P1.y) && sameValue(P0.y, P2.y) && sameValue(P0.y, P3.y))
        return moved(0, m.y > P0.y ? d : -d);
    const TCubicBezier src{P0, P1, P2, P3};
    const TCubicBezier plus = offsetBezier(src, float(d)), minus = offsetBezier(src, float(-d));
    // Each copy's ends lie d from the curve's ends along its normals: the copy
    // whose ends lie nearer the mouse is on its side.
    const double sumPlus = double(calcDistance(plus.P0, m)) + calcDistance(plus.P3, m);
    const double sumMinus = double(calcDistance(minus.P0, m)) + calcDistance(minus.P3, m);
    const TCubicBezier& pick = sumMinus > sumPlus ? plus : minus;
    for (const TPointF& q : {pick.P0, pick.P1, pick.P2, pick.P3})
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return nullptr;
    out->drawBezierPath(pick.P0, pick.P1, pick.P2, pick.P3);
    return out;
}

std::unique_ptr<THW_Path> offsetShape(const THW_Path& shape, const TPointF& m, double d)
{
    if (isKind(shape, THW_ShapeKind::Line))
        return offsetLine(shape, m, d);
    if (isKind(shape, THW_ShapeKind::Bezier))
        return offsetBezier(shape, m, d);
    if (isKind(shape, THW_ShapeKind::Ellipse))
        return offsetEllipse(shape, m, d);
    if (isKind(shape, THW_ShapeKind::Arc))
        return offsetArc(shape, m, d);
    return nullptr;
}

int snapNearEndPoints(THWState& state)
{
    TShapeList& doc = state.PathList();
    const auto near = [](const TPointF& a, const TPointF& b) { return !(a == b) && calcDistance(a, b) < 0.1f; };
    int moved = 0;
    for (THW_Path* A : doc.shapes()) {
        if (!isKind(*A, THW_ShapeKind::Arc) && !isKind(*A, THW_ShapeKind::Bezier))
            continue;
        TPointF s = A->StartPt(), e = A->EndPt();
        for (const THW_Path* B : doc.shapes()) {
            if (B == A || !isKind(*B, THW_ShapeKind::Line))
                continue;
            if (near(s, B->StartPt()))
                s = B->StartPt();
            else if (near(s, B->EndPt()))
                s = B->EndPt();
            if (near(e, B->EndPt()))
                e = B->EndPt();
            else if (near(e, B->StartPt()))
                e = B->StartPt();
        }
        if (s == A->StartPt() && e == A->EndPt())
            continue;
        THWState::removeIntersectionsOf(state.Intersections(), A);
        if (isKind(*A, THW_ShapeKind::Bezier))
            A->drawBezierPath(s, A->BezierCp1(), A->BezierCp2(), e);
        else
            A->drawArcPath(A->StoredCenter(), TPointF(A->Width(), A->Height()), s, e, A->SweepAngle());
        state.addPathIntersections(doc.shapes(), state.Intersections(), A);
        ++moved;
    }
    return moved;
}

int offsetSelectedShapes(TEditor& editor)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    const TPointF m = mouseInMillimetres(editor);
    const double d = editor.lengthOf(QStringLiteral("nbOffsetDist1"));
    std::vector<std::unique_ptr<THW_Path>> made;
    for (THW_Path* p : offsetSources(doc)) {
        if (isKind(*p, THW_ShapeKind::Ellipse))
            showRadiusLabel(editor, *p, m);
        if (auto copy = offsetShape(*p, m, d))
            made.push_back(std::move(copy));
    }
    const int palletIndex = editor.getSelectedPalletIndex();
    if (!made.empty()) {
        const bool mandala = editor.canvas().FIsMandalaMode;
        TMandalaEnv env = mandalaEnvOf(editor);
        for (std::unique_ptr<THW_Path>& c : made) {
            c->setPalletIndex(palletIndex);
            c->setColor(st.FCurrentColor);
            c->setThickness(st.FCurrentThickness);
            c->setDash(st.FCurrentDash);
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
            THW_Path* added = c.get();
            doc.add(std::move(c), st.FActiveLayer);
            st.addPathIntersections(doc.shapes(), st.Intersections(), added);
        }
        // Ends left a hair's breadth from a line's end join it, inside this step.
        snapNearEndPoints(st);
        editor.pushUndoSnapshot();
    }
    editor.deselectAll();
    editor.repaintDrawingArea();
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
    for (THW_Path* p : offsetSources(editor.state().PathList())) {
        std::unique_ptr<THW_Path> copy = offsetShape(*p, m, d);
        if (!copy)
            continue;
        canvas.drawPath(screenPathOf(*copy, c.View), 1.0f);
        if (!isKind(*copy, THW_ShapeKind::Bezier))
            continue;
        // The copy's handles, in blue.
        const TAlphaColor keep = canvas.StrokeColor;
        canvas.setStroke(0xFF0000FFu, canvas.Thickness, TStrokeDash::Solid);
        const TPointF s = c.View.realToScreenPt(copy->StartPt()), c1 = c.View.realToScreenPt(copy->BezierCp1());
        const TPointF c2 = c.View.realToScreenPt(copy->BezierCp2()), e = c.View.realToScreenPt(copy->EndPt());
        canvas.drawLine(s, c1, 1.0f);
        canvas.drawLine(e, c2, 1.0f);
        for (const TPointF& q : {c1, c2})
            canvas.drawRect(TRectF(q.x - 2, q.y - 2, q.x + 2, q.y + 2), 1.0f);
        canvas.setStroke(keep, canvas.Thickness, TStrokeDash::Solid);
    }
}

void drawBezierOffsetSupport(TCanvas& canvas, const TViewTransform& view, const THW_Path& curve, double d,
                             double minimumSpacing)
{
    THW_Path& src = const_cast<THW_Path&>(curve);
    const auto tick = [&](const TPointF& q) {
        TPointF dir;
        THW_Path* found = nullptr;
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
        if (calcDistance(q, last) >= minimumSpacing) {
            tick(q);
            last = q;
        }
    }
    tick(curve.EndPt());
}

std::vector<std::pair<TPointF, TPointF>> boundaryFrame(const TRectF& box, double g)
{
    const TPointF a(box.Left - g, box.Top - g), b(box.Right + g, box.Top - g);
    const TPointF c(box.Right + g, box.Bottom + g), e(box.Left - g, box.Bottom + g);
    return {{a, b}, {b, c}, {c, e}, {e, a}};
}

void btnDrawOuterOffsetEdgeClick(TEditor& editor)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    int count = 0;
    std::vector<THW_Path*> shapes = getSelectedPaths(doc.shapes(), false, false, count);
    if (shapes.empty())
        shapes = doc.shapes();
    if (shapes.empty()) {
        TPrompts::messageDlg(editor.translate(QStringLiteral("Require1Shape")), TMsgDlgType::Error, mbOK);
        return;
    }
    QString text = QStringLiteral("5");
    if (!TPrompts::inputQuery(QStringLiteral("Mergin"), QStringLiteral("Please specify the margin length in mm:"),
                              text))
        return;
    bool ok = false;
    double g = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(g))
        g = 0.0;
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
    editor.pushUndoSnapshot();
}

void registerOffsetCommands()
{
    registerCommand(QStringLiteral("actDrawBoundary"), btnDrawOuterOffsetEdgeClick);
}

void installOffsetTool(TEditor& editor)
{
    editor.services().offsetSelectedShapes = [&editor] { offsetSelectedShapes(editor); };
}

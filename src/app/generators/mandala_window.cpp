#include "app/generators/mandala_window.h"

#include "app/frm_hidewright.h"
#include "app/drawing_area.h"
#include "ui/number_box.h"
#include "canvas/canvas_services.h"
#include "canvas/interaction_markers.h"
#include "model/mandala_geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QAction>
#include <QKeySequence>
#include <memory>

namespace {

double boxValue(const TfrmHidewright& w, const char* name, double fallback)
{
    const TNumberBox* nb = w.numberBox(QString::fromLatin1(name));
    return nb ? nb->value() : fallback;
}

}  // namespace

TMandalaEnv mandalaEnvOf(TfrmHidewright& w)
{
    TMandalaEnv env;
    env.Tools = w.drawingArea().drawToolEnv();
    env.Tools.FSkipMandalaIntersections = w.FSkipMandalaIntersections;
    env.NumSectionsValue = boxValue(w, "nbMandala_NumSections", 6.0);
    env.Rotation = boxValue(w, "nbMandala_Rotation", 0.0);
    env.FLastMandalaCenter = w.FLastMandalaCenter;
    return env;
}

bool mandalaToolClick(TfrmHidewright& w, const QString& tool, const std::vector<TPointF>& clicked, const TPointF& p,
                      const TShiftState& shift)
{
    // The clicked points are the window's own, which the add operations empty.
    const std::vector<TPointF> pts = clicked;
    TMandalaEnv env = mandalaEnvOf(w);
    THWState& st = *env.Tools.State;
    // A finished line, curve or box is taken even when it makes nothing (no
    // size, or a section count out of range): the construction starts anew.
    if (tool == QLatin1String("sbLine") && pts.size() == 1) {
        addMandalaLines(env, pts[0], p, true, env.Tools.PalletIndex, st.FCurrentColor, st.FCurrentThickness,
                        st.FCurrentDash, false);
        w.Clicked_Points.clear();
        return true;
    }
    if (tool == QLatin1String("sbBezier") && pts.size() == 3) {
        addMandalaBeziers(env, pts[0], pts[1], pts[2], p, true, env.Tools.PalletIndex, st.FCurrentColor,
                          st.FCurrentThickness, st.FCurrentDash, false);
        w.Clicked_Points.clear();
        return true;
    }
    if (tool == QLatin1String("sbRect") && pts.size() == 1) {
        addMandalaRectangles(env, pts[0], p, true, false);
        w.Clicked_Points.clear();
        return true;
    }
    if (tool == QLatin1String("sbCircle") && pts.size() == 1) {
        // The circle tool builds the shape without adding it: a circle, or
        // an ellipse as four quarter curves.
        std::vector<std::unique_ptr<THW_Path>> made;
        handleCircleToolClick(env.Tools, p, shift.shift(), true, false, &made);
        bool any = false;
        for (const std::unique_ptr<THW_Path>& s : made) {
            if (s->kind() == THW_ShapeKind::Ellipse)
                any = !addMandalaEllipses(env, *s, false, false).empty() || any;
            else
                any = !addMandalaBeziers(env, s->StartPt(), s->BezierCp1(), s->BezierCp2(), s->EndPt(), false,
                                         s->PalletIndex(), s->Color(), s->Thickness(), s->Dash(), false)
                           .empty() ||
                      any;
        }
        if (any)
            pushUndo(env.Tools);
        return true;
    }
    return false;
}

void actMirrorMandalaItemExecute(TfrmHidewright& w)
{
    TMandalaEnv env = mandalaEnvOf(w);
    if (mirrorSelectedMandalaItems(env) > 0) {
        w.refreshSelectionInfo();
        w.repaintDrawingArea();
    }
}

void installMandalaItems(TfrmHidewright& w)
{
    w.canvasServices.mandalaToolClick = [&w](const QString& tool, const std::vector<TPointF>& clicked,
                                             const TPointF& p, const TShiftState& shift) {
        return mandalaToolClick(w, tool, clicked, p, shift);
    };
    // The end of a drag or a move: the copies follow with their meeting points.
    w.canvasServices.updateMandalaCopies = [&w](THW_Path* path) {
        TMandalaEnv env = mandalaEnvOf(w);
        updateMandalaCopies(env, path, true);
    };
    // The sticky point is shown in every section while the mandala mode is on.
    w.canvasServices.mandalaStickyCopies = [&w](const TPointF& sticky) {
        const int n = mandalaSectionCount(boxValue(w, "nbMandala_NumSections", 6.0));
        return mandalaSectionCopies(n, boxValue(w, "nbMandala_Rotation", 0.0), w.FLastMandalaCenter, sticky);
    };
    w.updateMandalaCopiesHook = [&w](THW_Path* path, bool recalcIntersections) {
        TMandalaEnv env = mandalaEnvOf(w);
        updateMandalaCopies(env, path, recalcIntersections);
    };
    if (QAction* a = w.action(QStringLiteral("actMirrorMandalaItem"))) {
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
        QObject::connect(a, &QAction::triggered, &w, [&w] { actMirrorMandalaItemExecute(w); });
    }
}

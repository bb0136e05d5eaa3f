#include "generators/mandala_window.h"

#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "canvas/interaction_markers.h"
#include "canvas/panel_host.h"
#include "canvas/shape_tools.h"
#include "model/mandala_geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>
#include <memory>

namespace {

// A box of the hosting window; the fallback when the editor has no such box.
double boxValue(TEditor& editor, const char* name, double fallback)
{
    TPanelHost* host = panelHostOf(editor);
    const TNumberBox* nb = host ? findNamedControl<TNumberBox>(host->hostWidget(), QString::fromLatin1(name)) : nullptr;
    return nb ? nb->value() : fallback;
}

}  // namespace

TMandalaEnv mandalaToolEnvOf(TEditor& editor)
{
    TMandalaEnv env;
    env.Tools = drawToolEnvOf(editor);
    env.Tools.FSkipMandalaIntersections = editor.canvas().FSkipMandalaIntersections;
    env.NumSectionsValue = boxValue(editor, "nbMandala_NumSections", 6.0);
    env.Rotation = boxValue(editor, "nbMandala_Rotation", 0.0);
    env.FLastMandalaCenter = editor.canvas().FLastMandalaCenter;
    return env;
}

bool mandalaToolClick(TEditor& editor, const QString& tool, const std::vector<TPointF>& clicked, const TPointF& p,
                      const TShiftState& shift)
{
    // The clicked points are the editor's own, which the add operations empty.
    const std::vector<TPointF> pts = clicked;
    TMandalaEnv env = mandalaToolEnvOf(editor);
    THWState& st = *env.Tools.State;
    std::vector<TPointF>& clickedPoints = editor.canvas().Clicked_Points;
    // A finished line, curve or box is taken even when it makes nothing (no
    // size, or a section count out of range): the construction starts anew.
    if (tool == QLatin1String("sbLine") && pts.size() == 1) {
        addMandalaLines(env, pts[0], p, true, env.Tools.PalletIndex, st.FCurrentColor, st.FCurrentThickness,
                        st.FCurrentDash, false);
        clickedPoints.clear();
        return true;
    }
    if (tool == QLatin1String("sbBezier") && pts.size() == 3) {
        addMandalaBeziers(env, pts[0], pts[1], pts[2], p, true, env.Tools.PalletIndex, st.FCurrentColor,
                          st.FCurrentThickness, st.FCurrentDash, false);
        clickedPoints.clear();
        return true;
    }
    if (tool == QLatin1String("sbRect") && pts.size() == 1) {
        addMandalaRectangles(env, pts[0], p, true, false);
        clickedPoints.clear();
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

void actMirrorMandalaItemExecute(TEditor& editor)
{
    TMandalaEnv env = mandalaToolEnvOf(editor);
    if (mirrorSelectedMandalaItems(env) > 0) {
        editor.refreshSelectionInfo();
        editor.repaintDrawingArea();
    }
}

std::function<void(THW_Path*, bool)> mandalaCopiesHook(TEditor& editor)
{
    return [&editor](THW_Path* path, bool recalcIntersections) {
        TMandalaEnv env = mandalaToolEnvOf(editor);
        updateMandalaCopies(env, path, recalcIntersections);
    };
}

void installMandalaItems(TEditor& editor)
{
    TCanvasServices& s = editor.services();
    s.mandalaToolClick = [&editor](const QString& tool, const std::vector<TPointF>& clicked, const TPointF& p,
                                   const TShiftState& shift) {
        return mandalaToolClick(editor, tool, clicked, p, shift);
    };
    // The end of a drag or a move: the copies follow with their meeting points.
    s.updateMandalaCopies = [&editor](THW_Path* path) {
        TMandalaEnv env = mandalaToolEnvOf(editor);
        updateMandalaCopies(env, path, true);
    };
    // The sticky point is shown in every section while the mandala mode is on.
    s.mandalaStickyCopies = [&editor](const TPointF& sticky) {
        const int n = mandalaSectionCount(boxValue(editor, "nbMandala_NumSections", 6.0));
        return mandalaSectionCopies(n, boxValue(editor, "nbMandala_Rotation", 0.0), editor.canvas().FLastMandalaCenter,
                                    sticky);
    };
    TPanelHost* host = panelHostOf(editor);
    if (!host)
        return;
    if (QAction* a = host->action(QStringLiteral("actMirrorMandalaItem"))) {
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
        QObject::connect(a, &QAction::triggered, host->hostWidget(), [&editor] { actMirrorMandalaItemExecute(editor); });
    }
}

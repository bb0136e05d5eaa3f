/*
 * Turns a wheel movement over the drawing area into one action chosen by the modifier keys. The
 * paint box callback stores the cursor position and one signed delta, then pboxMouseWheel offers
 * the turn to the leather picture first and to the other branches after it. Stepwise actions share
 * one remainder in the canvas, from which takeWheelNotches yields whole notches; zoom and pan use
 * the delta directly.
 */
#include "app/window_mouse_wheel.h"

#include "app/frm_hidewright.h"
#include "app/drawing_area.h"
#include "ui/number_box.h"
#include "model/options.h"
#include "ui/paint_box.h"
#include "app/window_keyboard.h"
#include "canvas/mouse_wheel.h"
#include "canvas/selection.h"
#include "editing/line_style_steps.h"
#include "canvas/rotate_scale.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

namespace {

bool checked(TfrmHidewright& w, const char* name)
{
    auto* b = w.control<QAbstractButton>(QString::fromLatin1(name));
    return b && b->isChecked();
}

void stepBox(TfrmHidewright& w, const char* name, int notches)
{
    TNumberBox* nb = w.numberBox(QString::fromLatin1(name));
    if (!nb || notches == 0)
        return;
    // Through setValue, so that the box's range holds.
    nb->setValue(nb->value() + nb->vertIncrement() * notches);
}

// Leather picture of the one selected outline: true when the wheel was its.
bool stretchLeather(TfrmHidewright& w, bool shift, bool ctrl, int& remainder, int d)
{
    if (!shift && !ctrl)
        return false;
    int count = 0;
    const std::vector<THW_Path*> sel = getSelectedPaths(w.hwState().PathList().shapes(), true, true, count);
    if (sel.size() != 1 || sel.front()->CatalogGUID().isNull())
        return false;
    const int notches = takeWheelNotches(remainder, d);
    // An unfinished notch still belongs to the picture; returning false here would let the same
    // turn pan or rotate as well.
    if (notches == 0)
        return true;
    THW_Path* s = sel.front();
    // One notch adds 120 / 200 * 0.01 = 0.006 to the scale, three add 0.018. With Shift and Ctrl
    // both held, x and y change by the same amount.
    const double step = double(notches) * 120.0 / 200.0 * 0.01;
    const TPointF old = s->CatalogScale();
    // Neither component reaches 0: the picture never vanishes or turns over.
    const double x = std::max(0.01, double(old.x) + (shift ? step : 0.0));
    const double y = std::max(0.01, double(old.y) + (ctrl ? step : 0.0));
    s->setCatalogScale(TPointF(x, y));
    w.repaintDrawingArea();
    w.pushUndoSnapshot();
    return true;
}

} // namespace

void pboxMouseWheel(TfrmHidewright& w, Qt::KeyboardModifiers modifiers, int wheelDelta)
{
    THWState& st = w.hwState();
    TUndoHistory& h = st.UndoHistory();
    int d = wheelDelta;
    // Reversed ahead of the branches, so the option turns panning, rotating, scaling and stepping
    // round too, not the zoom alone.
    if (w.optionsRecord() && w.optionsRecord()->ReverseMouseWheelZoomDirection())
        d = -d;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    const bool alt = modifiers & Qt::AltModifier;
    int& remainder = w.canvas().FWheelRemainder;
    if (stretchLeather(w, shift, ctrl, remainder, d))
        return;
    if (ctrl && shift) {
        const int n = takeWheelNotches(remainder, d);
        TRotateScaleEnv env = rotateScaleEnvOf(w);
        // Steps compound: three notches up scale by 1.01 * 1.01 * 1.01, about 1.0303. The counter
        // keeps the net steps, so from 0, three up and one down leave 2.
        for (int i = 0; i < std::abs(n); ++i) {
            const double f = n > 0 ? 1.01 : 0.99;
            // Nothing selected: nothing changes and nothing is counted.
            if (scaleSelection(st, env, f, f, false))
                h.FRequireSnapshotScale += n > 0 ? 1 : -1;
        }
        keepRotationCenter(w, env);
    } else if (ctrl) {
        const int n = takeWheelNotches(remainder, d);
        TRotateScaleEnv env = rotateScaleEnvOf(w);
        for (int i = 0; i < std::abs(n); ++i) {
            const double a = n > 0 ? -1.0 : 1.0;
            if (rotateSelection(st, env, a, false))
                h.FRequireSnapshotRotate += n > 0 ? -1 : 1;
        }
        keepRotationCenter(w, env);
    } else if (shift && alt) {
        w.view().pan(0.0f, float(-d / 2));
    } else if (shift) {
        w.view().pan(float(d / 2), 0.0f);
    } else if (alt && w.sbArc && w.sbArc->isChecked()) {
        // The notches are used up even when neither radio button is checked, and the selection's
        // thickness stays as it is while the arc tool is on.
        const int n = takeWheelNotches(remainder, d);
        if (checked(w, "rbArc_R"))
            stepBox(w, "nbRforArc1", n);
        else if (checked(w, "rbArc_HalfMoonRatio"))
            stepBox(w, "nbArc_HalfMoonRatio", n);
    } else if (alt) {
        const int n = takeWheelNotches(remainder, d);
        TUpdateMandalaCopies update;
        if (w.canvasServices.updateMandalaCopies)
            update = [&w](THW_Path* p, bool) { w.canvasServices.updateMandalaCopies(p); };
        for (int i = 0; i < std::abs(n); ++i)
            changeThicknessOfSelection(st, n > 0 ? 120.0f : -120.0f, update);
    } else {
        w.view().wheelZoom(w.canvas().FLastMousePos, d);
    }
    // The cursor has not moved, but after a zoom or pan another point of the drawing lies under
    // it.
    w.drawingArea().showCursorStatus(w.canvas().FLastMousePos.x, w.canvas().FLastMousePos.y);
    w.repaintDrawingArea();
}

void installMouseWheel(TfrmHidewright& w)
{
    if (!w.pbox)
        return;
    w.pbox->onWheel = [&w](TPaintBox*, QWheelEvent* e) {
        const QPoint a = e->angleDelta();
        // X11 turns Alt+wheel into a horizontal turn.
        const int delta = a.y() != 0 ? a.y() : a.x();
        const QPointF p = e->position();
        // Stored before the call, because both the zoom and the cursor status read FLastMousePos.
        w.canvas().FLastMousePos = TPointF(float(p.x()), float(p.y()));
        pboxMouseWheel(w, e->modifiers(), delta);
        e->accept();
    };
}

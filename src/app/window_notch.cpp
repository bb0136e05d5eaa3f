// The window's side of the notch mode: the drawing area's click service and
// the ranges of the depth and angle boxes.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "app/window_editing.h"
#include "editing/notch.h"

#include <QAbstractButton>

void installNotch(TfrmHidewright& w)
{
    w.canvasServices.notchAtClickedPoint = [&w](const TPointF& p) { return notchAtClickedPoint(w, p); };
    // The box is mirrored in the mode flag; toggling it keeps a stored first point.
    if (auto* mode = w.control<QAbstractButton>(QStringLiteral("chkTrim_NotchMode")))
        QObject::connect(mode, &QAbstractButton::toggled, &w, [&w](bool on) {
            w.canvas().FIsNotchMode = on;
            w.repaintDrawingArea();
        });
    if (TNumberBox* depth = w.numberBox(QStringLiteral("nbNotchDepth1"))) {
        depth->setMin(0.5);
        depth->setValue(5.0);
    }
    if (TNumberBox* angle = w.numberBox(QStringLiteral("nbNotchAngle"))) {
        angle->setRange(5.0, 120.0);
        angle->setValue(45.0);
    }
}

// The drawing area's share of the window: the document state it draws on and
// the drawing tools' click handlers fed from the window's option boxes.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/length_units.h"
#include "ui/multilang.h"
#include "ui/number_box.h"
#include "model/options.h"
#include "canvas/canvas_tool.h"
#include "canvas/colour_scheme.h"
#include "canvas/draw_tools.h"
#include "canvas/shape_tools.h"
#include "canvas/tool_previews.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/undo_history.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>

void TfrmHidewright::createDocumentState()
{
    TTranslateFunc translate = [this](const QString& key, const QString& lang) {
        return FMultiLang ? FMultiLang->getTranslation(lang, key) : QString();
    };
    FState = std::make_unique<THWState>(translate, FLangID.isEmpty() ? QStringLiteral("en") : FLangID);
    FState->FOnRepaint = [this] { repaintDrawingArea(); };
    FState->FOnPushUndoSnapshot = [this] { pushUndoSnapshot(); };
    FState->FOnBusy = [this](bool busy) { setBusy(busy); };
    FState->FOnShowIntersections = [this] { canvas().FShow_intersections = true; };
    // Meeting points are redone when a drag of shapes or a handle ends.
    // A handle that is only grabbed (a click that did not move, a right
    // click, the double-click mirror) is no drag: the commands run on it
    // add their meeting points at once.
    FState->FIsGeometryBeingDragged = [this] {
        return canvas().FIsShapeDragging || (canvas().FBezierEditInfo.IsBezierEditing && canvas().FIsMouseDown);
    };
    if (!documentShapes)
        documentShapes = [this] { return hwState().PathList().shapes(); };
}

// ---- the drawing tools --------------------------------------------------------------------------

TToolOptions TDrawingArea::readToolOptions() const
{
    return ::readToolOptions(FWindow);
}

TDrawToolEnv TDrawingArea::drawToolEnv()
{
    return drawToolEnvOf(FWindow);
}

TPointF TDrawingArea::constrainToAxis(const TPointF& first, const TPointF& second) const
{
    return ::constrainToAxis(first, second, FWindow.sbLine && FWindow.sbLine->isChecked());
}

void TDrawingArea::chkEllipseXlenChange()
{
    auto* x = FWindow.control<QAbstractButton>(QStringLiteral("chkEllipseXlen"));
    auto* y = FWindow.control<QAbstractButton>(QStringLiteral("chkEllipseYlen"));
    if (!x || !y)
        return;
    y->setEnabled(x->isChecked());
    if (QWidget* nb = FWindow.numberBox(QStringLiteral("nbEllipseYlen1")))
        nb->setEnabled(y->isEnabled());
}

// ---- preview of the shape under construction ---------------------------------------------------

bool TDrawingArea::toolFollowsCursor()
{
    const TCanvasTool* tool = FWindow.FTools->find(FWindow.currentToolName());
    return tool && tool->followsCursor(FWindow);
}

bool TDrawingArea::paintDrawingToolPreview(TCanvas& canvas)
{
    const TCanvasTool* tool = FWindow.FTools->find(FWindow.currentToolName());
    if (!tool)
        return false;
    tool->paintPreview(canvas, FWindow);
    return true;
}

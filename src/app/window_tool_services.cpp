#include "app/window_tool_services.h"

#include "app/frm_hidewright.h"
#include "app/window_text_editing.h"
#include "app/window_text_start.h"
#include "canvas/arc_tool.h"
#include "canvas/canvas_tool.h"
#include "canvas/center_line_tool.h"
#include "canvas/dimension_tool.h"
#include "canvas/dist_mark_tool.h"
#include "canvas/tangent_snap.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <QAbstractButton>

void installToolServices(TfrmHidewright& w)
{
    TCanvasServices& s = w.canvasServices;
    s.handleArcToolClick = [&w](const TPointF& p) {
        return handleArcToolClick(w, p, true, false, arcModeOf(w)) != nullptr;
    };
    s.snapCircleTangent = [&w](THW_Path* circle, TPointF& modelOffset) {
        TPointF screenOffset;
        return circle && ::snapCircleTangent(w.hwState().PathList().shapes(), *circle, w.view().FScale.x,
                                             screenOffset, modelOffset);
    };
    s.handleCenterLineToolClick = [&w](const TPointF& p, const TShiftState&) {
        return handleCenterLineToolClick(w, p, false);
    };
    s.handleDimensionToolClick = [&w](const TPointF& p, const TShiftState&) {
        return handleDimensionToolClick(w, p);
    };
    // The distance-marking tool object keeps the red tick of a start inside a path.
    auto distMark = [&w]() { return dynamic_cast<TDistMarkTool*>(w.tools().find(QStringLiteral("sbDistMarkLine"))); };
    s.handleDistanceMarkToolClick = [&w, distMark](const TPointF& p) {
        TDistMarkTool* t = distMark();
        return t && t->handleDistanceMarkToolClick(w, p, false) != nullptr;
    };
    // The red tick of a start inside a path belongs to the tool and is never
    // in the document: the tool drops it when it is left or a mark is made,
    // and deselecting (which every click of the tool does first) keeps it.
    s.startNewText = [&w] { startNewText(w); };
    // The dimension options apply to the dimension under way as they change;
    // "Inside" can be set only for a single line.
    auto* single = w.control<QAbstractButton>(QStringLiteral("chkDms_SingleLine"));
    auto* inside = w.control<QAbstractButton>(QStringLiteral("chkDms_TextInside"));
    if (single) {
        auto chkDms_SingleLineChange = [&w, single, inside] {
            if (inside)
                inside->setEnabled(single->isChecked());
            w.repaintDrawingArea();
        };
        QObject::connect(single, &QAbstractButton::toggled, &w, chkDms_SingleLineChange);
        chkDms_SingleLineChange();
    }
    for (const char* n : {"chkDms_ArrowOnly", "chkDms_TextReverse", "chkDms_TextInside"})
        if (auto* b = w.control<QAbstractButton>(QString::fromLatin1(n)))
            QObject::connect(b, &QAbstractButton::toggled, &w, [&w] { w.repaintDrawingArea(); });
    installTextEditing(w);
}

#include "app/window_text_start.h"

#include "app/frm_hidewright.h"
#include "app/drawing_area.h"
#include "ui/number_box.h"
#include "app/window_text_editing.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>

THW_Path* startNewText(TfrmHidewright& w)
{
    TCanvasState& c = w.FCanvas;
    // 1. On the snap candidate under the cursor when there is one.
    const TPointF p = c.FStickyExists ? c.FStickyPoint : w.drawingArea().screenToRealPt(c.FLastMousePos, true);
    // 2. Typing not yet committed for the text edited so far is kept; an
    // earlier start that was never typed goes.
    if (auto* typed = w.control<QLineEdit>(QStringLiteral("edText")); typed && typed->isModified())
        edTextChange(w);
    discardStartedText(w);
    w.canvas().FEditingText = nullptr;
    auto* ed = w.control<QLineEdit>(QStringLiteral("edText"));
    if (ed) {
        ed->clear();
        ed->setModified(false);
    }
    c.FTextEditPosRp = p;
    w.setValue(QStringLiteral("nbTextTracking"), 1.0);
    w.setValue(QStringLiteral("nbTextRadius1"), 0.0);
    // 3.
    if (ed) {
        ed->setEnabled(true);
        ed->setFocus();
    }
    if (auto* cancel = w.control<QAbstractButton>(QStringLiteral("btnCancelTextEditing"))) {
        cancel->setEnabled(true);
        cancel->setVisible(true);
    }
    // 4. Pending paints run; no queued click comes back into the release handler.
    w.repaintDrawingArea();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // 5.
    c.FStartedText.reset(w.hwState().createPath(w.getSelectedPalletIndex()).release());
    c.FStartedText->setStartPt(p);
    w.canvas().FEditingText = c.FStartedText.get();
    return w.canvas().FEditingText;
}

void discardStartedText(TfrmHidewright& w)
{
    TCanvasState& c = w.FCanvas;
    if (!c.FStartedText)
        return;
    const bool editingIt = w.canvas().FEditingText == c.FStartedText.get();
    c.FStartedText.reset();
    if (!editingIt)
        return;
    w.canvas().FEditingText = nullptr;
    if (auto* ed = w.control<QLineEdit>(QStringLiteral("edText"))) {
        ed->clear();
        ed->setEnabled(false);
    }
    if (auto* cancel = w.control<QAbstractButton>(QStringLiteral("btnCancelTextEditing"))) {
        cancel->setEnabled(false);
        cancel->setVisible(false);
    }
}

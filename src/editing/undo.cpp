// The main window's undo and redo: the commands, their enabling, and the
// window's side of restoring a snapshot (the stroke and clicked points of the
// current tool, the busy cursor, the layer list, the repaint). The snapshots
// themselves are TUndoHistory's (model/undo_history.h).
#include "app/frm_hidewright.h"

#include "model/hw_state.h"
#include "model/undo_history.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QToolButton>

namespace {

// The busy cursor for the length of a restore, also when it fails.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

bool backdropToolDown(const QToolButton* sbBackdrop)
{
    return sbBackdrop && sbBackdrop->isChecked();
}

}  // namespace

void TfrmHidewright::attachUndoHistory()
{
    if (FUndoHistoryAttached)
        return;
    FUndoHistoryAttached = true;
    if (QAction* a = action(QStringLiteral("actUndo"))) {
        a->setText(QStringLiteral("Undo"));
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    }
    if (QAction* a = action(QStringLiteral("actRedo"))) {
        a->setText(QStringLiteral("Redo"));
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    }
    TUndoHistory& h = hwState().UndoHistory();
    h.FOnStacksChanged = [this] { refreshUndoActions(); };
    h.FOnShapesFreed = [this] { forgetShapePointers(); };
    if (sbBackdrop)
        connect(sbBackdrop, &QToolButton::toggled, this, [this] { refreshUndoActions(); });
    refreshUndoActions();
}

void TfrmHidewright::refreshUndoActions()
{
    const TUndoHistory& h = hwState().UndoHistory();
    const bool backdrop = backdropToolDown(sbBackdrop);
    if (QAction* a = action(QStringLiteral("actUndo")))
        a->setEnabled(h.canUndo() || backdrop);
    if (QAction* a = action(QStringLiteral("actRedo")))
        a->setEnabled(h.canRedo() || backdrop);
}

void TfrmHidewright::forgetShapePointers()
{
    FFirstSelection = nullptr;
    FLastRightClickMousePosItem = nullptr;
    FBezierEditInfo = TBezierEditingInfo();
    FIsShapeDragging = false;
    FIsEdgeDragging = false;
    // A stitch stroke under way runs along shapes that may go.
    FStitchingCount = 0;
    if (forgetShapePointersHook)
        forgetShapePointersHook();
}

void TfrmHidewright::takePendingUndoSnapshot()
{
    attachUndoHistory();
    TUndoHistory& h = hwState().UndoHistory();
    // Steps the wheel counted on the window join those of the history.
    h.FRequireSnapshotRotate += FRequireSnapshotRotate;
    h.FRequireSnapshotScale += FRequireSnapshotScale;
    FRequireSnapshotRotate = 0;
    FRequireSnapshotScale = 0;
    h.takePendingUndoSnapshot();
}

void TfrmHidewright::performUndo()
{
    attachUndoHistory();
    takePendingUndoSnapshot();
    TUndoHistory& h = hwState().UndoHistory();
    if (!h.canUndo())
        return;
    Clicked_Points.clear();
    {
        TBusyCursor busy;
        h.performUndo();
    }
    refreshLayerList();
    repaintDrawingArea();
    refreshUndoActions();
    // The restored document has another selection.
    refreshSelectionInfo();
}

void TfrmHidewright::performRedo()
{
    attachUndoHistory();
    // A pending wheel step is a change after the undo: it is recorded and
    // leaves nothing to redo (it is not thrown away by the restore).
    takePendingUndoSnapshot();
    TUndoHistory& h = hwState().UndoHistory();
    if (!h.canRedo())
        return;
    {
        TBusyCursor busy;
        h.performRedo();
    }
    refreshLayerList();
    repaintDrawingArea();
    refreshUndoActions();
    // The restored document has another selection.
    refreshSelectionInfo();
}

void TfrmHidewright::clearUndoStacks()
{
    hwState().UndoHistory().clearUndoStacks();
    refreshUndoActions();
}

void TfrmHidewright::clearRedoStacks()
{
    hwState().UndoHistory().clearRedoStacks();
    refreshUndoActions();
}

void TfrmHidewright::clearDrawing()
{
    attachUndoHistory();
    hwState().UndoHistory().clearDrawing();
    Clicked_Points.clear();
}

void TfrmHidewright::actUndoExecute()
{
    attachUndoHistory();
    // With the backdrop tool down, Undo belongs to the placement of the
    // selected backdrop; the shape document is left alone.
    if (backdropToolDown(sbBackdrop))
        return;
    performUndo();
    hwState().PathList().setLastOperatedTime(QDateTime::currentDateTime());
}

void TfrmHidewright::actRedoExecute()
{
    attachUndoHistory();
    if (backdropToolDown(sbBackdrop))
        return;
    performRedo();
    hwState().PathList().setLastOperatedTime(QDateTime::currentDateTime());
}

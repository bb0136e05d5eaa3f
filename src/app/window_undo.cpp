// The main window's side of undo and redo: the shortcuts of actUndo and
// actRedo, the hooks of the document's history, and the window fields that
// point at shapes a restore frees. The commands are editing/undo_commands.h;
// the snapshots themselves are TUndoHistory's (model/undo_history.h).
#include "app/frm_hidewright.h"

#include "app/window_text_editing.h"
#include "editing/undo_commands.h"
#include "model/hw_state.h"
#include "model/undo_history.h"
#include "ui/prompts.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QToolButton>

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
    // An edit whose result no project file could hold was put back: the
    // user learns which shape and why.
    h.FOnEditRefused = [this](const QString& why) {
        const QString key = QStringLiteral("EditBeyondRange");
        QString head = translate(key);
        if (head.isEmpty() || head == key)
            head = QStringLiteral("The edit was not made: it would put a shape beyond the coordinate range a "
                                  "project can hold.");
        repaintDrawingArea();
        TPrompts::messageDlg(head + QLatin1Char('\n') + why, TMsgDlgType::Error, mbOK, this);
    };
    if (sbBackdrop)
        connect(sbBackdrop, &QToolButton::toggled, this, [this] { refreshUndoActions(); });
    refreshUndoActions();
}

void TfrmHidewright::refreshUndoActions()
{
    ::refreshUndoActions(*this);
}

void TfrmHidewright::forgetShapePointers()
{
    canvas().FFirstSelection = nullptr;
    canvas().FLastRightClickMousePosItem = nullptr;
    canvas().FBezierEditInfo = TBezierEditingInfo();
    canvas().FIsShapeDragging = false;
    canvas().FDragSnapTargets.clear();
    canvas().FIsDragStill = false;
    canvas().FIsEdgeDragging = false;
    canvas().FDraggingEdges.clear();
    canvas().FDimensionShapeID = 0;
    // A stitch stroke under way runs along shapes that may go.
    canvas().FStitchingCount = 0;
    // The edited text is the document's or goes now: its editing ends.
    endTextEditingBeforeShapesFreed(*this);
    if (forgetShapePointersHook)
        forgetShapePointersHook();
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
    canvas().Clicked_Points.clear();
    // Linking holes by hand ends with the drawing it worked on.
    canvas().FSelectNextStitchingHoleMode = false;
}

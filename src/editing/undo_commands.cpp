#include "editing/undo_commands.h"

#include "canvas/busy_scope.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QDateTime>
#include <QString>

namespace {

bool backdropToolDown(const TEditor& editor)
{
    return editor.isChecked(QStringLiteral("sbBackdrop"));
}

void afterRestore(TEditor& editor)
{
    editor.refreshLayerList();
    editor.repaintDrawingArea();
    refreshUndoActions(editor);
    // The restored document has another selection.
    editor.refreshSelectionInfo();
}

} // namespace

void refreshUndoActions(TEditor& editor)
{
    const TUndoHistory& h = editor.state().UndoHistory();
    const bool backdrop = backdropToolDown(editor);
    editor.setActionEnabled(QStringLiteral("actUndo"), h.canUndo() || backdrop);
    editor.setActionEnabled(QStringLiteral("actRedo"), h.canRedo() || backdrop);
}

void performUndo(TEditor& editor)
{
    TUndoHistory& h = editor.state().UndoHistory();
    h.takePendingUndoSnapshot();
    if (!h.canUndo())
        return;
    editor.canvas().Clicked_Points.clear();
    {
        TEditorBusy busy(editor);
        h.performUndo();
    }
    afterRestore(editor);
}

void performRedo(TEditor& editor)
{
    TUndoHistory& h = editor.state().UndoHistory();
    // A pending wheel step is a change after the undo: it is recorded and
    // leaves nothing to redo (it is not thrown away by the restore).
    h.takePendingUndoSnapshot();
    if (!h.canRedo())
        return;
    {
        TEditorBusy busy(editor);
        h.performRedo();
    }
    afterRestore(editor);
}

// With the backdrop tool down: the chosen backdrop's placement (nothing
// when none is chosen), never the document.
static void undoBackdrop(TEditor& editor, bool redo)
{
    if (editor.services().undoBackdropPlacement && editor.services().undoBackdropPlacement(redo))
        editor.state().PathList().setLastOperatedTime(QDateTime::currentDateTime());
}

void actUndoExecute(TEditor& editor)
{
    if (backdropToolDown(editor))
        return undoBackdrop(editor, false);
    performUndo(editor);
    editor.state().PathList().setLastOperatedTime(QDateTime::currentDateTime());
}

void actRedoExecute(TEditor& editor)
{
    if (backdropToolDown(editor))
        return undoBackdrop(editor, true);
    performRedo(editor);
    editor.state().PathList().setLastOperatedTime(QDateTime::currentDateTime());
}

void registerEditingCommands()
{
    registerCommand(QStringLiteral("actUndo"), actUndoExecute);
    registerCommand(QStringLiteral("actRedo"), actRedoExecute);
}

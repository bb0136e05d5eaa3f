/*
 * Carries the jigsaw action from the dialog to the document. The action finds or makes a dialog
 * and runs it; on OK its settings go on to be combined with the palette's current line type, and
 * the generated shapes are handed to the document. The view and the undo history are updated after
 * that, in this order.
 */
#include "generators/jigsaw_command.h"

#include "ui/named_controls.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "generators/frm_jigsaw.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections_in_order.h"
#include "model/shape_list.h"

#include <QObject>

#include <memory>

std::vector<THW_Path*> placeJigsawPuzzle(THWState& state, const TJigsawSettings& settings,
                                         const TJigsawStyle& style)
{
    // Ids come from the document's state, so the new shapes continue its numbering.
    std::vector<std::unique_ptr<THW_Path>> shapes =
        generateJigsaw(settings, style, [&state] { return state.getNewID(); });
    // The shapes move into the document; the ones the generator left out
    // (straight borders' tabs, rows merged into one outline) are gone already.
    TShapeList& doc = state.PathList();
    std::vector<THW_Path*> added;
    added.reserve(shapes.size());
    for (auto& p : shapes) {
        // The pointer is taken before the move, which empties p. The document owns the shapes from
        // then on; the returned pointers are for looking only.
        added.push_back(p.get());
        doc.add(std::move(p), state.FActiveLayer);
    }
    // Meeting points only of shapes that are in the document.
    addPathIntersectionsOfMany(doc, doc.shapes(), state.Intersections(), added);
    return added;
}

std::vector<THW_Path*> addJigsawPuzzle(TEditor& editor, const TJigsawSettings& settings)
{
    TJigsawStyle style;
    style.PalletIndex = editor.getSelectedPalletIndex();
    style.Color = editor.palette().currentColor();
    style.Thickness = editor.palette().currentThickness();
    style.Dash = editor.palette().currentDash();
    std::vector<THW_Path*> added = placeJigsawPuzzle(editor.state(), settings, style);
    // The vertical edges were turned about the origin, which stays the centre.
    editor.canvas().FRotationCenter = TPointF(0.0f, 0.0f);
    editor.canvas().FIsRotationCenterSpecified = true;
    editor.repaintDrawingArea();
    // Taken last, so that the snapshot follows both the new shapes and the new rotation centre.
    editor.pushUndoSnapshot();
    return added;
}

bool runJigsawCommand(TEditor& editor, TfrmJigsaw& dialog)
{
    // The window's dialog is reused between runs, so language and units are set again before it is
    // shown.
    dialog.translateTexts([&editor](const QString& key) { return editor.translate(key); });
    dialog.setUnitMode(editor.options());
    if (dialog.execModal() != QDialog::Accepted)
        return false;
    addJigsawPuzzle(editor, dialog.settings());
    return true;
}

void actJigSawExecute(TEditor& editor)
{
    TfrmJigsaw* dialog = nullptr;
    // The cast gives null for an editor that is not also a QObject; the command then falls back to
    // a dialog of its own.
    if (auto* window = dynamic_cast<QObject*>(&editor))
        dialog = findNamedControl<TfrmJigsaw>(window, QStringLiteral("frmJigsaw"));
    if (dialog) {
        runJigsawCommand(editor, *dialog);
        return;
    }
    TfrmJigsaw own;
    runJigsawCommand(editor, own);
}

void registerJigsawCommands()
{
    registerCommand(QStringLiteral("actJigSaw"), actJigSawExecute);
}

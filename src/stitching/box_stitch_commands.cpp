/*
 * Runs two editor commands on the selected paths. Each packs the editor's state, iron, hole colour
 * and distance into one environment and hands it to the stitching model. One projects holes across
 * the selection; the other unrolls an outline with its holes, after a modal dialog has settled the
 * length correction. Both repaint at the end and push an undo snapshot only when something was
 * made, so a fruitless run leaves no empty undo step.
 */
#include "stitching/box_stitch_commands.h"

#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "canvas/selection.h"
#include "canvas/path_convert.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "stitching/box_stitch.h"
#include "stitching/frm_length_adjust_dialog.h"
#include "model/hole_chains.h"

#include <QDialog>
#include <QLatin1String>
#include <QString>
#include <memory>

namespace {

// The environment points into the editor's own state, so it is built afresh for a call and must
// not outlive the editor.
TBoxStitchEnv envOf(TEditor& editor)
{
    TBoxStitchEnv env;
    env.State = &editor.state();
    env.Iron = editor.selectedPrickingIron();
    env.Inverted = editor.canvas().FIsInvertedStitchMode;
    env.HoleColor = editor.canvas().Scheme.FColor_StitchingHole;
    env.Distance = float(editor.options().BoxStitchDistance());
    return env;
}

// A text of the translator, or the English one while the key has none.
QString phrase(const TEditor& editor, const char* key, const char* english)
{
    return translatedOr(editor, key, english);
}

std::vector<THW_Path*> selectedPaths(TEditor& editor)
{
    int count = 0;
    return getSelectedPaths(editor.state().PathList().shapes(), true, true, count);
}

}  // namespace

// A new dialog becomes a child of the window, which then owns it. Its constructor sets the object
// name searched for here, so the next call finds the same dialog, still holding the user's last
// choice.
TfrmLengthAdjustDialog* lengthAdjustDialogOf(QWidget* window)
{
    if (!window)
        return nullptr;
    auto* dlg = findNamedControl<TfrmLengthAdjustDialog>(window, QStringLiteral("frmLengthAdjustDialog"));
    return dlg ? dlg : new TfrmLengthAdjustDialog(window);
}

void actBoxStitchExecute(TEditor& editor)
{
    int unpaired = 0;
    const std::vector<THW_Path*> made = projectHolesAcross(envOf(editor), selectedPaths(editor), &unpaired);
    // Holes whose partner would have lain on another's are said, not hidden.
    if (unpaired > 0)
        editor.setText(QStringLiteral("lblStatus"),
                       phrase(editor, "BoxStitchUnpaired",
                              "Holes left without a partner (it would lie on another): %1")
                           .arg(unpaired));
    editor.repaintDrawingArea();
    if (!made.empty())
        editor.pushUndoSnapshot();
}

void actExtractAsBoxStitchLineExecute(TEditor& editor)
{
    TShapeList& doc = editor.state().PathList();
    std::vector<THW_Path*> paths = selectedPaths(editor);
    if (paths.empty())
        return;
    THW_Path* first = nullptr;
    bool reversed = false;
    // A closed loop through the first selected path replaces the selection. An ellipse that heads
    // the loop is also the start, so the search below is skipped.
    const std::vector<THW_Path*> loop = getClosedLoopOf(doc.shapes(), paths.front(), &doc);
    if (!loop.empty()) {
        paths = loop;
        if (paths.front()->kind() == THW_ShapeKind::Ellipse)
            first = paths.front();
    }
    if (!first) {
        const TCanvasState& cs = editor.canvas();
        // The last mouse position, turned from screen into drawing coordinates, decides which path
        // the unrolling starts from.
        first = nearestPathByEnds(paths, cs.View.screenToRealPt(cs.FLastMousePos), reversed);
    }
    const TUnrolled u = unrollPaths(paths, first, reversed, getHolesOnPaths(doc, paths));

    TPanelHost* window = panelHostOf(editor);
    // Filled only when there is no window to own the dialog; it then frees the dialog on return.
    std::unique_ptr<TfrmLengthAdjustDialog> own;
    TfrmLengthAdjustDialog* dlg = lengthAdjustDialogOf(window ? window->hostWidget() : nullptr);
    if (!dlg) {
        own = std::make_unique<TfrmLengthAdjustDialog>();
        dlg = own.get();
    }
    if (window)
        window->translateForm(dlg);
    // The unit must be set before the length, because setLength formats with the options stored
    // here.
    dlg->setUnitMode(editor.options());
    dlg->setLength(u.Total);
    // Nothing in the drawing has been touched yet, so cancelling needs no undo.
    if (dlg->execModal() != QDialog::Accepted)
        return;

    const double scale = unrollScale(dlg->adjustment(), u.Total, dlg->length(), dlg->nbAdjustRate->value());
    if (!u.Holes.empty())
        editor.deselectAll();
    THW_Path* line = addUnrolledLine(envOf(editor), u, scale, editor.getSelectedPalletIndex());
    editor.repaintDrawingArea();
    if (line)
        editor.pushUndoSnapshot();
    if (window)
        window->actResetViewExecute();
}

void registerBoxStitchCommands()
{
    registerCommand(QStringLiteral("actBoxStitch"), actBoxStitchExecute);
    registerCommand(QStringLiteral("actExtractAsBoxStitchLine"), actExtractAsBoxStitchLineExecute);
}

/*
 * Carries the box-joint net from the dialog into the document. The command finds or makes a dialog
 * and runs it; on acceptance the dialog's result is placed beside the existing drawing and
 * inserted outline by outline. Insertion works through the selection: a new outline must be the
 * only selected shape when it is separated, and the selected shapes left afterwards are taken to
 * be its pieces. Callers therefore clear the selection first.
 */
#include "generators/box_joint_command.h"

#include "ui/named_controls.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "model/drawable_place.h"
#include "model/move_shape.h"
#include "canvas/path_convert.h"
#include "generators/frm_box_joint.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/path_composition.h"
#include "model/shape_list.h"

#include <QAction>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

void deselectShapes(THWState& st)
{
    for (THW_Path* s : st.PathList().shapes())
        s->setSelected(false);
}

}  // namespace

TPointF boxJointPlacement(const THWState& st)
{
    const std::vector<THW_Path*>& shapes = st.PathList().shapes();
    if (shapes.empty())
        return TPointF(5.0f, 0.0f);
    const TRectF b = THWState::calcBoundaryOfPaths(shapes);
    return TPointF(double(b.Right) + 5.0, double(b.Top));
}

TPointF boxJointPlacement(const THWState& st, const TBoxJointResult& r)
{
    // The extent of the net in its own coordinates, all three outlines.
    bool any = false;
    TRectF box;
    for (const TPathData* path : {&r.EdgePath, &r.ScorePath, &r.EngravePath}) {
        if (path->IsEmpty())
            continue;
        const TRectF b = path->GetBounds();
        // The first outline that is not empty replaces the box instead of joining it, so the
        // default rectangle never counts towards the extent.
        box = any ? TRectF(std::min(box.Left, b.Left), std::min(box.Top, b.Top), std::max(box.Right, b.Right),
                           std::max(box.Bottom, b.Bottom))
                  : b;
        any = true;
    }
    return drawablePlacement(box, boxJointPlacement(st), TPointF(5.0f, 0.0f));
}

int insertBoxJointOutlines(THWState& st, TLinePalette& palette, const TPointF& offset, const TBoxJointResult& r,
                           const std::function<void()>& pushUndoSnapshot)
{
    if (!r.HasNet)
        return 0;
    const struct {
        const TPathData* path;
        int entry;
    } outlines[] = {{&r.EdgePath, 0}, {&r.ScorePath, 1}, {&r.EngravePath, 2}};
    // Pieces of the outlines done so far. Each later round deselects them, so they are remembered
    // here and selected again at the end.
    std::vector<THW_Path*> collected;
    int inserted = 0;
    for (const auto& o : outlines) {
        const QString text = o.path->GetPathString();
        if (text.isEmpty())
            continue;
        // The palette entry has to be selected before its colour, thickness and dash are copied
        // into the state.
        palette.selectPallet(palette.at(o.entry));
        st.FCurrentColor = palette.currentColor();
        st.FCurrentThickness = palette.currentThickness();
        st.FCurrentDash = palette.currentDash();
        std::unique_ptr<THW_Path> outline = makeFreeOutline(st, o.entry, text, false);
        // Keeps the pieces of the previous outline out of this separation. The cut outline skips
        // this step and relies on the caller's deselection.
        if (o.entry > 0)
            deselectShapes(st);
        outline->setSelected(true);
        THW_Path* added = outline.get();
        st.PathList().add(std::move(outline), st.FActiveLayer);
        // The shift comes before the separation, after which `added` is not used again.
        moveShapeBy(*added, offset);
        // Always ordinary shapes, also in mandala mode: the net is no ornament.
        separateSelectedTemplates(st, o.entry);
        // One snapshot per outline: a net with cut and score lines but no engraving gives two undo
        // steps.
        if (pushUndoSnapshot)
            pushUndoSnapshot();
        for (THW_Path* s : st.PathList().shapes())
            if (s->Selected())
                collected.push_back(s);
        ++inserted;
    }
    // A remembered pointer is only dereferenced if the list still holds that shape; the lookup
    // itself compares addresses.
    const std::unordered_set<const THW_Path*> present(st.PathList().shapes().begin(), st.PathList().shapes().end());
    for (THW_Path* s : collected)
        if (present.count(s))
            s->setSelected(true);
    return inserted;
}

bool runBoxJointCommand(TEditor& editor, TfrmBoxJoint& dialog, const QString& langID)
{
    editor.deselectAll();
    dialog.setLanguage([&editor](const QString& key) { return editor.translate(key); },
                       langID.isEmpty() ? QStringLiteral("en") : langID);
    dialog.setUnitMode(editor.options());
    if (dialog.execModal() != QDialog::Accepted)
        return false;
    // Repeated after the dialog closes, because the insertion does not clear the selection for its
    // first outline.
    editor.deselectAll();
    const TPointF offset = boxJointPlacement(editor.state(), dialog.result());
    const int n = insertBoxJointOutlines(editor.state(), editor.palette(), offset, dialog.result(),
                                         [&editor] { editor.pushUndoSnapshot(); });
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    return n > 0;
}

void actBoxJointExecute(TEditor& editor)
{
    TPanelHost* window = panelHostOf(editor);
    TfrmBoxJoint* dialog = nullptr;
    if (window) {
        window->createDialogs();
        dialog = findNamedControl<TfrmBoxJoint>(window->hostWidget(), QStringLiteral("frmBoxJoint"));
        // The title is the action's text without its mnemonic mark. text() returns a copy, so the
        // action keeps its own.
        if (QAction* a = window->action(QStringLiteral("actBoxJoint")); a && dialog)
            dialog->setWindowTitle(a->text().remove(QLatin1Char('&')));
    }
    const QString lang = window ? window->langID() : QString();
    bool inserted = false;
    if (dialog) {
        inserted = runBoxJointCommand(editor, *dialog, lang);
    } else {
        // Without a window, or when the named dialog is not found, a local dialog serves this one
        // run.
        TfrmBoxJoint own;
        inserted = runBoxJointCommand(editor, own, lang);
    }
    if (inserted && window) {
        window->repaintPalettePanels();
        window->actResetViewExecute();
    }
}

void registerBoxJointCommands()
{
    registerCommand(QStringLiteral("actBoxJoint"), actBoxJointExecute);
}

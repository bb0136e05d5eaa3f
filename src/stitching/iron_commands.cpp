/*
 * Runs two dialogs on the selected holes: one remakes them with another pricking iron and edits
 * the iron groups, the other sets their thread colour. Objects that must last as long as the
 * window, the retired groups and the colour dialog, are children of the window, looked up by
 * object name and made on first use. Both commands push an undo snapshot only when a hole really
 * changed.
 */
#include "stitching/iron_commands.h"

#include "ui/named_controls.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "stitching/frm_change_stitching_hole_type.h"
#include "stitching/frm_color_picker.h"
#include "model/hole_chains.h"
#include "stitching/hole_commands.h"
#include "stitching/iron_group_editing.h"
#include "canvas/pricking_iron_presets.h"

#include <QDialog>
#include <QString>

namespace {

// A text of the translator, or the English one while the key has none.
QString phrase(const TEditor& editor, const char* key, const char* english)
{
    return translatedOr(editor, key, english);
}

}  // namespace

TRetiredIronGroups::TRetiredIronGroups(QObject* parent) : QObject(parent)
{
    // retiredIronGroupsOf searches by this name; without it each call would make another, empty
    // store.
    setObjectName(QStringLiteral("retiredIronGroups"));
}

// Defined here because the header only declares TPrickingIronGroup, and destroying the unique_ptrs
// needs the full type.
TRetiredIronGroups::~TRetiredIronGroups() = default;

TRetiredIronGroups* retiredIronGroupsOf(QWidget* window)
{
    if (!window)
        return nullptr;
    auto* r = findNamedControl<TRetiredIronGroups>(window, QStringLiteral("retiredIronGroups"));
    // The window becomes the parent and so the owner: callers must not delete the result.
    return r ? r : new TRetiredIronGroups(window);
}

TfrmColorPicker* colorPickerOf(QWidget* window)
{
    if (!window)
        return nullptr;
    auto* d = findNamedControl<TfrmColorPicker>(window, QStringLiteral("frmColorPicker"));
    return d ? d : new TfrmColorPicker(window);
}

void actChangeStitchingHoleShapeExecute(TEditor& editor)
{
    TPanelHost* window = panelHostOf(editor);
    if (!window || !window->prickingIrons())
        return;
    TfrmChangeStitchingHoleType dlg(window->hostWidget());
    dlg.setMultiLang([&editor](const QString& key) { return editor.translate(key); }, window->langID());
    window->translateForm(&dlg);
    dlg.setUnitMode(editor.options());
    // The dialog works on the window's own group list, not on a copy, and gets the store for
    // groups that are taken out of it.
    dlg.setGroups(window->prickingIrons(), &retiredIronGroupsOf(window->hostWidget())->Groups);
    dlg.fillList();

    if (dlg.execModal() == QDialog::Accepted) {
        TPrickingIronGroup* g = dlg.getSelectedGroup();
        // Stays null when no group is selected; remakeHole is called with it all the same and
        // reports whether the hole was remade.
        TPrickingIron* iron = g ? g->PrickingIron() : nullptr;
        int remade = 0;
        for (THW_Path* s : editor.state().PathList().shapes())
            if (s->Selected() && isStitchingHole(s) && remakeHole(*s, iron, dlg.reverseBlade()))
                ++remade;
        if (remade > 0) {
            editor.repaintDrawingArea();
            editor.pushUndoSnapshot();
        }
    }
    // Asked after a cancel too: edits to the groups are not undone by closing the dialog, so the
    // tree and the outlines of the holes must follow them.
    if (dlg.isUpdated()) {
        window->fillPrickingIronTree();
        rebuildHoleOutlines(editor.state().PathList());
        editor.repaintDrawingArea();
    }
}

void actChangeThreadColorExecute(TEditor& editor)
{
    const std::vector<THW_Path*> holes = selectedHoles(editor, true);
    // The dialog opens with the first selected hole's colour that differs from this value, or with
    // this value if there is none.
    TAlphaColor start = 0xFFFFFFFFu;
    for (const THW_Path* h : holes)
        if (h->ThreadColor() != 0xFFFFFFFFu) {
            start = h->ThreadColor();
            break;
        }
    // Owns the dialog when there is no window to keep it; it then lives until the function
    // returns.
    std::unique_ptr<TfrmColorPicker> own;
    TPanelHost* window = panelHostOf(editor);
    TfrmColorPicker* dlg = colorPickerOf(window ? window->hostWidget() : nullptr);
    if (!dlg) {
        own = std::make_unique<TfrmColorPicker>();
        dlg = own.get();
    }
    dlg->setColor(start);
    dlg->setInvalidText(phrase(editor, "ColorTextInvalid", "Not a colour: type #RRGGBB"));
    if (holes.empty())
        return;
    if (dlg->execModal() != QDialog::Accepted)
        return;
    const TAlphaColor chosen = dlg->color();
    bool changed = false;
    // Holes that already have the colour are skipped, so choosing the same colour again leaves no
    // undo step.
    for (THW_Path* h : holes)
        if (h->ThreadColor() != chosen) {
            h->setThreadColor(chosen);
            changed = true;
        }
    if (changed) {
        editor.repaintDrawingArea();
        editor.pushUndoSnapshot();
    }
}

void registerIronCommands()
{
    registerCommand(QStringLiteral("actChangeStitchingHoleShape"), actChangeStitchingHoleShapeExecute);
    registerCommand(QStringLiteral("actChangeThreadColor"), actChangeThreadColorExecute);
}

// The dice cup on its action: the dialog of the window, then the cup.
#include "generators/dice_cup.h"

#include "ui/named_controls.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "generators/frm_dice_cup.h"
#include "model/options.h"

#include <QAction>
#include <QLabel>

namespace {

// A dialog not made by the window takes the editor's phrases by component name.
void translateOwnDialog(TEditor& editor, TfrmDiceCup& dialog)
{
    auto apply = [&](QWidget* w, const std::function<void(const QString&)>& set) {
        const QString key = w->objectName();
        const QString t = editor.translate(key);
        // A phrase that comes back empty or equal to its key counts as none, and the text set in
        // the dialog stays.
        if (!t.isEmpty() && t != key)
            set(t);
    };
    apply(&dialog, [&dialog](const QString& t) { dialog.setWindowTitle(t); });
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (!l->objectName().isEmpty())
            apply(l, [l](const QString& t) { l->setText(t); });
}

}  // namespace

bool runDiceCupCommand(TEditor& editor, TfrmDiceCup& dialog)
{
    editor.canvas().FStickyExists = false;
    if (TPanelHost* window = panelHostOf(editor))
        window->translateForm(&dialog);
    else
        translateOwnDialog(editor, dialog);
    // Comes before the dialog opens, so that its lengths are shown in the editor's unit from the
    // start.
    dialog.setUnitMode(editor.options());
    if (dialog.execModal() != QDialog::Accepted)
        return false;
    return makeDiceCup(editor, dialog.inputs());
}

void actMakeDiceCupExecute(TEditor& editor)
{
    TPanelHost* window = panelHostOf(editor);
    TfrmDiceCup* dialog = nullptr;
    if (window) {
        // Must run before the lookup by name, which finds only a dialog that has already been
        // made.
        window->createDialogs();
        dialog = findNamedControl<TfrmDiceCup>(window->hostWidget(), QStringLiteral("frmDiceCup"));
        // The caption is the menu entry's, in the interface language.
        if (QAction* a = window->action(QStringLiteral("actMakeDiceCup")); a && dialog)
            dialog->setWindowTitle(a->text().remove(QLatin1Char('&')));
    }
    bool made = false;
    // The pointer is also null when there is a window but the lookup found nothing; that case too
    // gets a dialog of its own, which lives for this one run.
    if (dialog) {
        made = runDiceCupCommand(editor, *dialog);
    } else {
        TfrmDiceCup own;
        made = runDiceCupCommand(editor, own);
    }
    // Cancel and a failed cup both give false and leave the view as it is.
    if (made && window)
        window->actResetViewExecute();
}

void createDiceCupDialog(QWidget& window)
{
    // A second call finds the first dialog and makes no other. The pointer isn't kept: the window
    // owns the dialog as its parent, and later code finds it by name.
    if (!findNamedControl<TfrmDiceCup>(&window, QStringLiteral("frmDiceCup")))
        new TfrmDiceCup(&window);
}

void registerDiceCupCommands()
{
    registerCommand(QStringLiteral("actMakeDiceCup"), actMakeDiceCupExecute);
}

#include "app/window_text_editing.h"

#include "app/frm_hidewright.h"
#include "ui/number_box.h"
#include "canvas/canvas_services.h"
#include "canvas/command_table.h"
#include "editing/font_names.h"
#include "editing/frm_font_list.h"
#include "editing/text_editing.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QVariant>

#include <array>

namespace {

QLineEdit* edTextOf(TfrmHidewright& w)
{
    return w.control<QLineEdit>(QStringLiteral("edText"));
}

QAbstractButton* cancelButtonOf(TfrmHidewright& w)
{
    return w.control<QAbstractButton>(QStringLiteral("btnCancelTextEditing"));
}

void setEditorEnabled(TfrmHidewright& w, bool on)
{
    if (QLineEdit* ed = edTextOf(w))
        ed->setEnabled(on);
    if (QAbstractButton* cancel = cancelButtonOf(w))
        cancel->setEnabled(on);
}

// Sets the box's text as the program's own, not as typing: it is no edit to commit.
void showTextInBox(QLineEdit* ed, const QString& text)
{
    ed->setText(text);
    ed->setModified(false);
}

const std::array<const char*, 3> kClipboardActions{"actCopyToClipboard", "actCutToClipboard",
                                                    "actPasteFromClipboard"};

// While the edit box has the focus the clipboard keys work on its text: the
// window's clipboard actions are off, and come back as they were when it
// loses the focus. Ctrl+Return hands the composition over.
class TTextBoxWatcher : public QObject {
public:
    explicit TTextBoxWatcher(TfrmHidewright& w) : QObject(&w), FWindow(w) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
            if (!FSaved) {
                for (size_t i = 0; i < kClipboardActions.size(); ++i) {
                    QAction* a = FWindow.action(QString::fromLatin1(kClipboardActions[i]));
                    FWasEnabled[i] = a && a->isEnabled();
                    if (a)
                        a->setEnabled(false);
                }
                FSaved = true;
            }
            break;
        case QEvent::FocusOut:
            if (FSaved) {
                for (size_t i = 0; i < kClipboardActions.size(); ++i)
                    if (QAction* a = FWindow.action(QString::fromLatin1(kClipboardActions[i])))
                        a->setEnabled(FWasEnabled[i]);
                FSaved = false;
            }
            break;
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier))
                detachInputMethod();
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    TfrmHidewright& FWindow;
    bool FSaved = false;
    std::array<bool, 3> FWasEnabled{};
};

// A dimension's label keeps its own font whatever the family box shows (an
// edit takes the label's font), and that font may be one the box does not
// list. While such a label is edited the box shows its font all the same, as
// its empty choice's text, without adding it to the user's font list; the
// item chosen before comes back when the editing ends.
const char* const kFamilyBeforeLabel = "hwFamilyIndexBeforeLabel";

void showUnlistedFamily(TfrmHidewright& w, const QString& family)
{
    QComboBox* box = w.cmbFontNames;
    if (!box)
        return;
    if (!box->property(kFamilyBeforeLabel).isValid())
        box->setProperty(kFamilyBeforeLabel, box->currentIndex());
    box->setPlaceholderText(family);
    box->setCurrentIndex(-1);
}

void restoreListedFamily(TfrmHidewright& w)
{
    QComboBox* box = w.cmbFontNames;
    if (!box)
        return;
    const QVariant before = box->property(kFamilyBeforeLabel);
    if (!before.isValid())
        return;
    box->setProperty(kFamilyBeforeLabel, QVariant());
    // A family the user chose meanwhile stays. The item comes back before
    // the empty choice's text goes: a box left with no choice and no such
    // text takes its first item.
    if (box->currentIndex() < 0) {
        const int i = before.toInt();
        box->setCurrentIndex(i >= 0 && i < box->count() ? i : (box->count() > 0 ? 0 : -1));
    }
    box->setPlaceholderText(QString());
}

}  // namespace

void detachInputMethod()
{
    if (QInputMethod* im = QGuiApplication::inputMethod()) {
        im->commit();
        im->reset();
    }
}

void edTextChange(TfrmHidewright& w)
{
    QLineEdit* ed = edTextOf(w);
    if (!ed || !w.canvas().FEditingText)
        return;
    // 1. The composition is handed over first, so the text read includes it.
    detachInputMethod();
    const QString typed = ed->text();
    ed->setModified(false);
    if (ed->hasFocus())
        ed->clearFocus();
    // 2.-5.
    if (commitEditedText(w, typed) == TTextCommit::Deleted)
        endTextEditing(w, false);
}

void nbFontSizeChange(TfrmHidewright& w)
{
    if (!w.canvas().FEditingText)
        return;
    if (applyTextBoxValues(w)) {
        // The change is recorded by the next commit: Return, or leaving the box.
        if (QLineEdit* ed = edTextOf(w))
            ed->setModified(true);
    }
}

void endTextEditing(TfrmHidewright& w, bool freeShape)
{
    forgetEditedText(w, freeShape);
    restoreListedFamily(w);
    if (QLineEdit* ed = edTextOf(w)) {
        showTextInBox(ed, QString());
        ed->clearFocus();
    }
    setEditorEnabled(w, false);
}

void leaveTextEditing(TfrmHidewright& w)
{
    // A started text not yet the edited one (replaced by a loaded text) goes too.
    if (w.canvas().FStartedText && w.canvas().FStartedText.get() != w.canvas().FEditingText)
        w.canvas().FStartedText.reset();
    switch (leaveEditedText(w)) {
    case TTextLeave::Freed:
        endTextEditing(w, true);
        break;
    case TTextLeave::Restored:
        if (QLineEdit* ed = edTextOf(w)) {
            showTextInBox(ed, w.canvas().FEditingText->Text());
            ed->clearFocus();
        }
        break;
    case TTextLeave::None:
        // Nothing is edited (the text went with a deletion): the box is closed.
        endTextEditing(w, false);
        break;
    }
    detachInputMethod();
}

void endTextEditingBeforeShapesFreed(TfrmHidewright& w)
{
    if (!w.canvas().FEditingText) {
        w.canvas().FStartedText.reset();
        return;
    }
    endTextEditing(w, !editedTextInDocument(w));
    w.canvas().FStartedText.reset();
}

void loadTextIntoEditor(TfrmHidewright& w, THW_Path* text, bool selected)
{
    QLineEdit* ed = edTextOf(w);
    if (!text || !ed)
        return;
    if (!selected) {
        if (text == w.canvas().FEditingText) {
            endTextEditing(w, false);
            w.setValue(QStringLiteral("nbTextRotation"), 0.0);
        }
        return;
    }
    // What was typed for the text edited so far is committed first.
    if (ed->hasFocus() && ed->isModified())
        edTextChange(w);
    // The boxes take the text's values while nothing is edited, so their
    // change rebuilds nothing.
    if (w.canvas().FEditingText != text)
        leaveTextEditing(w);
    w.canvas().FEditingText = nullptr;
    showTextInBox(ed, text->Text());
    restoreListedFamily(w);
    const int family = w.cmbFontNames ? w.cmbFontNames->findText(text->FontFamily()) : -1;
    if (family >= 0)
        w.cmbFontNames->setCurrentIndex(family);
    else if (text->IsDimensionLine())
        showUnlistedFamily(w, text->FontFamily());
    w.setValue(QStringLiteral("nbFontSize"), text->FontSize());
    w.setValue(QStringLiteral("nbTextRotation"), rotationBoxAngle(text->Rotation()));
    w.setValue(QStringLiteral("nbTextTracking"), text->TextStretch());
    w.setLength(QStringLiteral("nbTextRadius1"), text->TextRadius());
    w.showPage(QStringLiteral("tabTop_Text"));
    setEditorEnabled(w, true);
    w.canvas().FTextEditPosRp = text->StartPt();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The text may have gone meanwhile (a queued repaint cannot free it, a
    // restore could): only a shape of the document is taken.
    if (w.hwState().PathList().contains(text))
        w.canvas().FEditingText = text;
}

QString listedFontFamily(const TfrmHidewright& w)
{
    const QComboBox* box = w.cmbFontNames;
    if (!box)
        return QString();
    const QVariant before = box->property(kFamilyBeforeLabel);
    if (box->currentIndex() < 0 && before.isValid())
        return box->itemText(before.toInt());
    return box->currentText();
}

void fillFontNames(TfrmHidewright& w)
{
    if (!w.cmbFontNames)
        return;
    w.cmbFontNames->clear();
    w.cmbFontNames->addItems(systemFontFamilies());
    const int yu = w.cmbFontNames->findText(QStringLiteral("Yu Gothic UI"));
    if (yu >= 0)
        w.cmbFontNames->setCurrentIndex(yu);
}

void createFontListDialog(TfrmHidewright& w)
{
    if (!w.control<TfrmFontList>(QStringLiteral("frmFontList")))
        new TfrmFontList(&w);
}

void installTextEditing(TfrmHidewright& w)
{
    TCanvasServices& s = w.canvasServices;
    s.leaveTextEditing = [&w] { leaveTextEditing(w); };
    s.loadTextIntoEditor = [&w](THW_Path* text, bool selected) { loadTextIntoEditor(w, text, selected); };
    if (QLineEdit* ed = edTextOf(w)) {
        // Return, or leaving the box after an edit; leaving it untouched commits nothing.
        QObject::connect(ed, &QLineEdit::editingFinished, &w, [&w, ed] {
            if (ed->isModified())
                edTextChange(w);
        });
        ed->installEventFilter(new TTextBoxWatcher(w));
    }
    for (const char* n : {"nbFontSize", "nbTextRotation", "nbTextTracking", "nbTextRadius1"})
        if (TNumberBox* nb = w.numberBox(QString::fromLatin1(n)))
            QObject::connect(nb, &TNumberBox::changed, &w, [&w] { nbFontSizeChange(w); });
    if (w.cmbFontNames)
        QObject::connect(w.cmbFontNames, &QComboBox::currentTextChanged, &w, [&w] { nbFontSizeChange(w); });
    if (QAbstractButton* cancel = cancelButtonOf(w)) {
        // Clicking it must not take the focus first: that would commit the
        // typing it is meant to throw away.
        cancel->setFocusPolicy(Qt::NoFocus);
        QObject::connect(cancel, &QAbstractButton::clicked, &w, [&w] {
            leaveTextEditing(w);
            w.repaintDrawingArea();
        });
    }
}

// ---- the font list -------------------------------------------------------------------------------

static void actEditFontListExecute(TEditor& editor)
{
    auto* w = dynamic_cast<TfrmHidewright*>(&editor);
    if (!w || !w->cmbFontNames)
        return;
    createFontListDialog(*w);
    auto* dlg = w->control<TfrmFontList>(QStringLiteral("frmFontList"));
    if (!dlg)
        return;
    w->translateForm(dlg);
    QStringList names;
    for (int i = 0; i < w->cmbFontNames->count(); ++i)
        names << w->cmbFontNames->itemText(i);
    dlg->setFontNames(names);
    dlg->fillPreviewSample(w->langID());
    if (dlg->execModal() != QDialog::Accepted)
        return;
    const QStringList chosen = dlg->fontNames();
    w->cmbFontNames->clear();
    w->cmbFontNames->addItems(chosen);
    w->cmbFontNames->setCurrentIndex(chosen.isEmpty() ? -1 : 0);
}

void registerTextCommands()
{
    registerCommand(QStringLiteral("actEditFontList"), actEditFontListExecute);
}

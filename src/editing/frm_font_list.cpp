/*
 * Edits a list of font names as plain text and previews one of them. The memo holds the list:
 * whenever its text changes, its lines are copied into the combo box, and the combo's current
 * entry sets the font of the preview. Reset and setFontNames only replace the memo's text and
 * leave the rest to that same chain of signals, so the combo should not be filled directly. The
 * result is read with fontNames() after the modal run.
 */
#include "editing/frm_font_list.h"

#include "ui/named_controls.h"
#include "editing/font_names.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Static, so a hook set once serves every instance until it is cleared.
std::function<int(TfrmFontList&)> TfrmFontList::execHook;

TfrmFontList::TfrmFontList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFontList"));
    setWindowTitle(QStringLiteral("Font List"));
    setModal(true);

    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    lblFontList = makeNamedLabel(this, "lblFontList", "Font List:");
    memoFontList = new QPlainTextEdit(this);
    memoFontList->setObjectName(QStringLiteral("memoFontList"));
    memoFontList->setLineWrapMode(QPlainTextEdit::NoWrap);
    Button1 = makeNamedButton(this, "Button1", "Reset");
    left->addWidget(lblFontList);
    left->addWidget(memoFontList);
    left->addWidget(Button1);
    root->addLayout(left);

    auto* right = new QVBoxLayout();
    cmbFontList = new QComboBox(this);
    cmbFontList->setObjectName(QStringLiteral("cmbFontList"));
    memoPreviewText = new QPlainTextEdit(this);
    memoPreviewText->setObjectName(QStringLiteral("memoPreviewText"));
    // The size chosen here lasts, because updatePreview replaces only the family.
    memoPreviewText->setFont(QFont(QStringLiteral("Arial"), 16));
    auto* buttons = new QHBoxLayout();
    btnOK = makeNamedButton(this, "btnOK", "OK");
    btnBJ_Cancel = makeNamedButton(this, "btnBJ_Cancel", "Cancel");
    // Enter therefore cancels when neither a focused button nor a text field takes the key; in the
    // memo it starts a new line.
    btnBJ_Cancel->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnBJ_Cancel);
    right->addWidget(cmbFontList);
    right->addWidget(memoPreviewText);
    right->addLayout(buttons);
    root->addLayout(right, 1);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnBJ_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(memoFontList, &QPlainTextEdit::textChanged, this, [this] { memoFontListChangeTracking(); });
    connect(cmbFontList, &QComboBox::currentIndexChanged, this, [this] { cmbFontListChange(); });
    // Nothing has fired the signals yet and the combo is empty, so this call gives the preview its
    // grey starting state.
    updatePreview();
}

QStringList TfrmFontList::GetSystemFonts()
{
    return systemFontFamilies();
}

QStringList TfrmFontList::fontNames() const
{
    return fontNamesFromLines(memoFontList->toPlainText());
}

void TfrmFontList::setFontNames(const QStringList& names)
{
    // Setting the text emits textChanged, which refills the combo and preview; an empty list
    // empties the combo too.
    memoFontList->setPlainText(names.join(QLatin1Char('\n')));
}

void TfrmFontList::fillPreviewSample(const QString& langId)
{
    // Text already in the preview is kept, so a second call with another language changes nothing
    // while the first sample is still there.
    if (memoPreviewText->toPlainText().isEmpty())
        memoPreviewText->setPlainText(fontPreviewSample(langId).join(QLatin1Char('\n')));
}

void TfrmFontList::Button1Click()
{
    // Replaces names typed by hand as well, and setPlainText clears the memo's undo history, so
    // they cannot be brought back with undo.
    setFontNames(GetSystemFonts());
}

void TfrmFontList::cmbFontListChange()
{
    updatePreview();
}

// The selection follows the position, not the name. With A, B, C listed and B chosen (index 1),
// typing X as a new first line gives X, A, B, C, and index 1 now previews A.
void TfrmFontList::memoFontListChangeTracking()
{
    const QStringList names = fontNames();
    {
        // Items are overwritten in place, so the chosen index stays where it was.
        const QSignalBlocker block(cmbFontList);
        for (int i = 0; i < names.size(); ++i) {
            if (i < cmbFontList->count())
                cmbFontList->setItemText(i, names[i]);
            else
                cmbFontList->addItem(names[i]);
        }
        // Surplus entries go from the end, so the remaining ones keep their indexes.
        while (cmbFontList->count() > names.size())
            cmbFontList->removeItem(cmbFontList->count() - 1);
        // While there are names one of them is selected; index -1 is left to mean an empty list.
        if (!names.isEmpty() && cmbFontList->currentIndex() < 0)
            cmbFontList->setCurrentIndex(0);
    }
    // The combo's signals were blocked above, so the preview is refreshed here, once for the whole
    // update.
    updatePreview();
}

void TfrmFontList::updatePreview()
{
    QPalette pal = memoPreviewText->palette();
    // With nothing to preview, the text turns grey and keeps its last font. The other branch sets
    // black again, or the grey would remain after names return.
    if (cmbFontList->currentIndex() < 0) {
        pal.setColor(QPalette::Text, QColor::fromRgba(0xFF808080u));
    } else {
        pal.setColor(QPalette::Text, QColor::fromRgba(0xFF000000u));
        QFont f = memoPreviewText->font();
        f.setFamily(cmbFontList->currentText());
        memoPreviewText->setFont(f);
    }
    // palette() gave a copy, so the colour takes effect only when it is set back.
    memoPreviewText->setPalette(pal);
    memoPreviewText->viewport()->update();
}

int TfrmFontList::execModal()
{
    return execHook ? execHook(*this) : exec();
}

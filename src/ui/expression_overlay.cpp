/*
 * Lays a line edit over a number box so that an expression can be typed in place of a number. A
 * click leads to setNumberBox, which creates the overlay. Enter and Escape only take the focus
 * away, and the loss of focus leads to OnExit, where the text is evaluated, written to the box and
 * the overlay disposed of. One shared TGlobalEdit serves the attached boxes, and
 * evaluateNumberBoxExpression does the same sum on a box's own text without an overlay.
 */
#include "ui/expression_overlay.h"

#include "ui/accepted_chars_validator.h"
#include "ui/decimal_point.h"
#include "ui/expression_parser.h"
#include "ui/number_box.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

bool TGlobalEditBox::isAcceptedChar(QChar c)
{
    static const QString accepted = QStringLiteral("0123456789.+-/*");
    return accepted.contains(c);
}

TGlobalEditBox::TGlobalEditBox(TNumberBox* box) : QLineEdit(box ? box->parentWidget() : nullptr), FNumberBox(box)
{
    setObjectName(QStringLiteral("edtGlobalEdit"));
    setValidator(new TAcceptedCharsValidator(&TGlobalEditBox::isAcceptedChar, this));
    if (box) {
        setGeometry(box->geometry());
        setFont(box->font());
        setAlignment(box->alignment());
        setText(box->text());
    }
}

void TGlobalEditBox::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    QChar keyChar = e->text().isEmpty() ? QChar() : e->text().front();
    // The key goes out by reference, so a handler can swallow it by setting it to 0; the line edit
    // then does not see it.
    emit keyDown(this, key, keyChar, e->modifiers());
    if (key == 0) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TGlobalEditBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (e->reason() == Qt::PopupFocusReason)
        return; // its own context menu
    emit exited(this);
}

TGlobalEdit::TGlobalEdit(QObject* parent) : QObject(parent)
{
}

TGlobalEdit* TGlobalEdit::instance()
{
    // The object belongs to the application and goes with it. The QPointer then turns null, and a
    // later call makes a new one instead of using a dead pointer.
    static QPointer<TGlobalEdit> one;
    if (!one)
        one = new TGlobalEdit(QCoreApplication::instance());
    return one;
}

void TGlobalEdit::NumberBoxOnClick(TNumberBox* Sender)
{
    if (!Sender)
        return;
    setNumberBox(Sender);
    // Focus and select-all wait for the click to finish.
    QTimer::singleShot(0, this, [this] {
        // The overlay may have closed before the timer fires, so it is tested again.
        if (FEdit) {
            FEdit->setFocus(Qt::MouseFocusReason);
            FEdit->selectAll();
        }
    });
}

TGlobalEditBox* TGlobalEdit::setNumberBox(TNumberBox* nb)
{
    // One overlay at a time: an earlier one (left over after an error) goes
    // without writing into its box.
    closeCurrent();
    FNumberBox = nb;
    if (!nb || !nb->parentWidget())
        return nullptr;
    auto* edit = new TGlobalEditBox(nb);
    connect(edit, &TGlobalEditBox::exited, this, &TGlobalEdit::OnExit);
    connect(edit, &TGlobalEditBox::keyDown, this, &TGlobalEdit::OnKeyDown);
    FEdit = edit;
    edit->show();
    edit->raise();
    return edit;
}

void TGlobalEdit::OnKeyDown(TGlobalEditBox* Sender, int& Key, QChar& KeyChar, Qt::KeyboardModifiers)
{
    if (!Sender)
        return;
    if (Key == Qt::Key_Escape) {
        if (TNumberBox* box = Sender->numberBox())
            Sender->setText(box->text());
        // Tag 1 tells OnExit to discard the text. It has to be set before clearFocus, which runs
        // OnExit at once through the focus-out event.
        Sender->Tag = 1;
        Key = 0;
        KeyChar = QChar();
        Sender->clearFocus();
    } else if (isEnterKey(Key)) {
        Key = 0;
        KeyChar = QChar();
        Sender->clearFocus();
    }
}

void TGlobalEdit::OnExit(TGlobalEditBox* Sender)
{
    if (!Sender)
        return;
    // Tag 0 means the edit was not cancelled, so Enter and a click elsewhere both store the
    // result.
    if (Sender->Tag == 0) {
        double v = 0;
        QString message;
        if (!tryEvaluateExpression(Sender->text(), v, &message)) {
            // The overlay stays, holding the typed text, to be corrected.
            showMessageAfterFocusChange(message);
            return;
        }
        if (TNumberBox* box = Sender->numberBox()) {
            // What the user entered here counts as typed into the box.
            box->typeValue(v);
            box->setVisible(true);
        }
    }
    dispose(Sender);
}

void TGlobalEdit::dispose(TGlobalEditBox* edit)
{
    if (!edit)
        return;
    // Disconnecting comes before hiding: hiding a focused widget takes its focus away, and the
    // signal from that would run OnExit a second time.
    disconnect(edit, nullptr, this, nullptr);
    edit->hide();
    // The shared pointers are cleared only for the current overlay, so disposing of an older one
    // leaves its successor in place.
    if (FEdit == edit) {
        FEdit = nullptr;
        FNumberBox = nullptr;
    }
    // Never destroyed inside its own event.
    edit->deleteLater();
}

void TGlobalEdit::closeCurrent()
{
    if (FEdit)
        dispose(FEdit);
    FNumberBox = nullptr;
}

void attachGlobalEdit(const TNumberBoxList& numberBoxes)
{
    TGlobalEdit* ge = TGlobalEdit::instance();
    for (TNumberBox* box : numberBoxes) {
        if (!box)
            continue;
        // This removes every receiver of the box's click, including those connected elsewhere, so
        // attaching a box twice still opens one overlay per click.
        QObject::disconnect(box, &TNumberBox::clicked, nullptr, nullptr);
        QObject::connect(box, &TNumberBox::clicked, ge, [ge, box] { ge->NumberBoxOnClick(box); });
    }
}

bool evaluateNumberBoxExpression(TNumberBox* box)
{
    if (!box)
        return false;
    double v = 0;
    QString message;
    if (!tryEvaluateExpression(box->text().trimmed(), v, &message)) {
        // On an error the box goes back to showing its stored value, which has not changed.
        box->setText(box->valueText());
        showMessageAfterFocusChange(message);
        return false;
    }
    box->setValue(v);
    // Writing the text from the value replaces the typed expression with its result.
    box->setText(box->valueText());
    return true;
}

/*
 * A right-aligned line edit that holds a number kept within limits and rounded to a set count of
 * decimals. Typed text, a plain number or an expression, is committed on Return, on Up or Down and
 * on loss of focus: it is parsed, shown to the entry check if there is one, and then stored by
 * applyValue, which also rewrites the text and signals a change. Values and limits set by code go
 * to applyValue without the entry check. The box also tells its layout when the shown text needs
 * another width.
 */
#include "ui/number_box.h"

#include "ui/accepted_chars_validator.h"
#include "ui/decimal_point.h"
#include "ui/expression_parser.h"
#include "ui/prompts.h"
#include "model/number_format.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

bool TNumberBox::isAcceptedChar(QChar c)
{
    static const QString accepted = QStringLiteral("0123456789.+-*/^() sqrtSQRT");
    return accepted.contains(c);
}

TNumberBox::TNumberBox(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TAcceptedCharsValidator(&TNumberBox::isAcceptedChar, this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] {
        followShownTextWidth();
        emit changeTracking();
    });
    // Typing, pasting and dropping text all edit it; setText does not.
    connect(this, &QLineEdit::textEdited, this, [this] { emit typed(); });
    // Set after the connections, so that this first text already records its width through
    // followShownTextWidth.
    setText(valueText());
}

int TNumberBox::widthForText(const QString& text) const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QMargins m = textMargins();
    // A line edit keeps 2 pixels on either side of its text and shows it
    // unscrolled only with one pixel more for the cursor.
    const int inner = fontMetrics().horizontalAdvance(text) + 1 + 4 + m.left() + m.right();
    int w = style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, fontMetrics().height()), this).width();
    // What the style gives the text in a box of that width.
    opt.rect = QRect(0, 0, w, std::max(height(), fontMetrics().height()));
    const int room = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).width();
    // Some styles leave the text less room than was asked for. With inner 60, w 64 and a room of
    // 56, the box grows to 68.
    if (room < inner)
        w += inner - room;
    return w;
}

// While the box has focus the width follows the value alone, so the layout does not move with each
// key typed.
int TNumberBox::shownTextWidth() const
{
    int w = widthForText(valueText());
    // A text set from outside (a unit word, a formula's result) counts too;
    // the one being typed does not.
    if (!hasFocus() && text() != valueText())
        w = std::max(w, widthForText(text()));
    return w;
}

void TNumberBox::followShownTextWidth()
{
    const int w = shownTextWidth();
    if (w == FLaidOutTextWidth)
        return;
    FLaidOutTextWidth = w;
    updateGeometry();
}

QSize TNumberBox::minimumSizeHint() const
{
    QSize s = QLineEdit::minimumSizeHint();
    s.setWidth(std::max(s.width(), shownTextWidth()));
    return s;
}

QSize TNumberBox::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    s.setWidth(std::max(s.width(), shownTextWidth()));
    return s;
}

double TNumberBox::roundToDigits(double v) const
{
    // The value becomes exactly the number its text shows.
    double r = v;
    // Larger magnitudes have no reliable decimals left in a double, so they skip the trip through
    // text. With two digits 3.14159 becomes "3.14" and is read back as 3.14.
    if (std::fabs(v) < 1e15) {
        if (!parseNumber(formatFixed(v, FDecimalDigits), r))
            r = v;
    }
    return r == 0.0 ? 0.0 : r; // no negative zero
}

// Rounding can step over a limit, hence the second clamp: with one digit and FMax 0.27, 5 is
// clamped to 0.27, rounds to 0.3 and returns to 0.27. The box then shows "0.3" for 0.27.
double TNumberBox::clampAndRound(double v) const
{
    if (v < FMin)
        v = FMin;
    if (v > FMax)
        v = FMax;
    v = roundToDigits(v);
    // A limit finer than the digits stays a limit.
    return v < FMin ? FMin : (v > FMax ? FMax : v);
}

QString TNumberBox::formatValue(double v) const
{
    return formatFixed(v, FDecimalDigits);
}

QString TNumberBox::valueText() const
{
    return formatValue(FValue);
}

void TNumberBox::refreshText(bool force)
{
    if (!force && hasFocus()) {
        // Leave the text being typed alone when it already says this value.
        double typed = 0;
        // With two digits, "1.5" stays as typed for the value 1.5; rewriting it as "1.50" would
        // move the cursor in the middle of typing.
        if (parseNumber(text(), typed) && clampAndRound(typed) == FValue)
            return;
    }
    const QString t = valueText();
    if (text() != t)
        setText(t);
}

void TNumberBox::applyValue(double v, bool forceText)
{
    if (!std::isfinite(v))
        return;
    const double nv = clampAndRound(v);
    const bool differs = nv != FValue;
    FValue = nv;
    // The text is brought up to date before the signal, so slots of changed() find value and text
    // in agreement.
    refreshText(forceText);
    if (differs)
        emit changed();
}

void TNumberBox::setValue(double v)
{
    applyValue(v, false);
}

// Enters a value as if the user had typed it: the entry check applies, and typed() is emitted even
// when the value stays the same.
void TNumberBox::typeValue(double v)
{
    if (!std::isfinite(v))
        return;
    const QString refused = refusalOf(v);
    if (!refused.isEmpty()) {
        refreshText(true);
        showMessageAfterFocusChange(refused);
        return;
    }
    applyValue(v, false);
    emit typed();
}

void TNumberBox::setEntryCheck(std::function<QString(double)> check)
{
    FEntryCheck = std::move(check);
}

bool TNumberBox::textRefused() const
{
    if (!FEntryCheck)
        return false;
    const QString t = text().trimmed();
    double v = 0;
    return (parseNumber(t, v) || (!t.isEmpty() && tryEvaluateExpression(t, v, nullptr))) && !refusalOf(v).isEmpty();
}

// The check sees the value that would be stored, not the one entered: with FMax 100, an entry of
// 250 is checked as 100.
QString TNumberBox::refusalOf(double v) const
{
    return FEntryCheck ? FEntryCheck(clampAndRound(v)) : QString();
}

void TNumberBox::setMin(double v)
{
    if (!std::isfinite(v))
        return;
    FMin = v;
    // The limit set last wins and drags the other along: 0 to 10 with setMin(20) becomes 20 to 20,
    // and the value follows.
    if (FMax < FMin)
        FMax = FMin;
    applyValue(FValue, false);
}

void TNumberBox::setMax(double v)
{
    if (!std::isfinite(v))
        return;
    FMax = v;
    if (FMin > FMax)
        FMin = FMax;
    applyValue(FValue, false);
}

void TNumberBox::setRange(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return;
    if (hi < lo)
        std::swap(lo, hi);
    // Both limits are in place before the value is fitted, so changed() comes at most once.
    FMin = lo;
    FMax = hi;
    applyValue(FValue, false);
}

void TNumberBox::setDecimalDigits(int n)
{
    n = std::clamp(n, 0, 15);
    if (n == FDecimalDigits)
        return;
    FDecimalDigits = n;
    // The text is forced because the old one may still parse to the same value and would be left
    // with the old count of decimals. Decimals dropped here are lost: 3.142 cut to one digit comes
    // back as 3.100.
    applyValue(FValue, true);
}

void TNumberBox::setHint(const QString& h)
{
    FHint = h;
    setToolTip(FShowHint ? FHint : QString());
}

void TNumberBox::setShowHint(bool on)
{
    FShowHint = on;
    setToolTip(FShowHint ? FHint : QString());
}

void TNumberBox::endUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
}

// Returns false with an empty message for an emptied box, which callers take as nothing to report.
// On failure the text goes back to the current value.
bool TNumberBox::commitText(QString* errorMessage)
{
    const QString t = text().trimmed();
    double v = 0;
    QString msg;
    if (parseNumber(t, v) || (!t.isEmpty() && tryEvaluateExpression(t, v, &msg))) {
        msg = refusalOf(v);
        if (msg.isEmpty()) {
            applyValue(v, true);
            return true;
        }
    }
    // An emptied box simply gets its value back; anything else is told.
    refreshText(true);
    if (errorMessage)
        *errorMessage = msg;
    return false;
}

void TNumberBox::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    QChar keyChar = e->text().isEmpty() ? QChar() : e->text().front();
    emit keyDown(key, keyChar, e->modifiers());
    // A key that is 0 after the signal ends here, accepted, so the line edit does not handle it.
    if (key == 0) {
        e->accept();
        return;
    }
    if (isEnterKey(key)) {
        QString msg;
        if (!commitText(&msg) && !msg.isEmpty())
            showMessageAfterFocusChange(msg);
        // The focus loss commits again, but finds the text already matching the value and so gives
        // no second message. Accepting the event keeps Return from reaching the dialog's default
        // button.
        if (FKillFocusByReturn)
            clearFocus();
        e->accept();
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !isReadOnly()) {
        QString msg;
        // The step starts from what was typed: "5" over a value of 3, then Up with an increment of
        // 1, gives 6. Text that cannot be committed is dropped silently and the step starts from
        // the old value.
        commitText(&msg);
        const double stepped = FValue + (key == Qt::Key_Up ? FVertIncrement : -FVertIncrement);
        const QString refused = refusalOf(stepped);
        if (!refused.isEmpty()) {
            showMessageAfterFocusChange(refused);
            e->accept();
            return;
        }
        applyValue(stepped, true);
        selectAll();
        emit typed();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TNumberBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    emit focusEntered();
}

void TNumberBox::commitOnFocusLoss()
{
    // Passing through an untouched box neither parses nor checks its value again.
    if (text() == valueText())
        return;
    QString msg;
    if (!commitText(&msg) && !msg.isEmpty())
        showMessageAfterFocusChange(msg);
}

void TNumberBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A context menu of the box itself is no end of the typing.
    if (e->reason() != Qt::PopupFocusReason)
        commitOnFocusLoss();
    // Emitted after the commit, so slots read the committed value.
    emit focusExited();
}

void TNumberBox::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void TNumberBox::enterEvent(QEnterEvent* e)
{
    QLineEdit::enterEvent(e);
    emit mouseEntered();
}

void TNumberBox::leaveEvent(QEvent* e)
{
    QLineEdit::leaveEvent(e);
    emit mouseLeft();
}

// Makes the value follow each edit that parses as a number, without the entry check; other text
// waits for the commit. Qt runs slots in order of connection, so typed() is emitted before the
// value follows.
void followTypedText(TNumberBox* box)
{
    if (!box)
        return;
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        double v = 0;
        if (parseNumber(t, v))
            box->setValue(v);
    });
}

void selectAllOnClick(TNumberBox* box)
{
    if (box)
        QObject::connect(box, &TNumberBox::clicked, box, [box] { box->selectAll(); });
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void showMessageAfterFocusChange(const QString& message)
{
    QObject* context = QCoreApplication::instance();
    if (!context) {
        TPrompts::messageDlg(message, TMsgDlgType::Error, mbOK);
        return;
    }
    // Queued, so the message box opens from the event loop once the current key or focus event is
    // done. The context is the application, so the message still appears if the box is destroyed
    // meanwhile.
    QMetaObject::invokeMethod(
        context, [message] { TPrompts::messageDlg(message, TMsgDlgType::Error, mbOK); }, Qt::QueuedConnection);
}

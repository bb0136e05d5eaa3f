#pragma once
// TNumberBox: the numeric edit box of every dialog and panel of the program.
//
// It holds a value with a minimum, a maximum and a number of decimal digits,
// shows it as fixed-point text with a point whatever the locale, and refuses a
// comma (and every character that cannot be part of a number or of an
// arithmetic expression). Typing changes only the text; the text becomes the
// value when it is committed: Return/Enter or focus loss. A committed text
// that is not a plain number is evaluated as an expression (12*3); when that
// fails too, the box keeps its value, restores its text and tells the user
// after the focus change.
//
// Signals, in the words of the handlers bound to them:
//   changed        the value changed (committed typing, setValue, arrow step)
//   changeTracking the text changed (every key stroke, and programmatic text:
//                  a unit switch too); QLineEdit::textEdited is typing only
//   typed          the user gave the box a value, whichever way: typed or
//                  pasted into it, stepped with an arrow key, or entered in
//                  the expression overlay over it (typeValue); never sent for
//                  a value or text the program sets
//   clicked        mouse click on the box
//   mouseEntered   the mouse pointer entered the box
//   keyDown        before the box handles a key; a handler sets key = 0 to
//                  swallow it (key is a Qt::Key, keyChar the typed character)
//
// Return/Enter commits and goes no further (neither to a dialog's default
// button nor to the window's own key handling); a keyDown handler sees it
// first. Up and Down step the value by vertIncrement. Change signals are delivered
// also between beginUpdate and endUpdate: handlers that must tell a unit
// conversion from typing read unitConversionsRunning() (unit_switch.h).
#include <QLineEdit>
#include <QString>

#include <functional>

class TNumberBox : public QLineEdit {
    Q_OBJECT
public:
    // Default limits: wide enough never to clamp a real length silently.
    static constexpr double kDefaultMin = -1.0e9;
    static constexpr double kDefaultMax = 1.0e9;

    explicit TNumberBox(QWidget* parent = nullptr);

    double value() const { return FValue; }
    // Clamps into [min, max] and rounds to the decimal digits, so the value is
    // exactly what the box shows. Non-finite values are ignored.
    void setValue(double v);
    // The value as the user's own entry (the expression overlay's result):
    // setValue, then the typed signal, even when the value stays the same.
    // An entry the box refuses (setEntryCheck) changes nothing and is told.
    void typeValue(double v);

    // Values the box refuses as the user's entry, however entered (typed,
    // pasted, stepped with an arrow key or through the expression overlay):
    // the check gets the value as the box would hold it and returns why it
    // is refused, or an empty text when it is taken. A refused entry leaves
    // the value and its text as they were and the reason is told, as for a
    // text that is no number. Values the program sets are not checked.
    void setEntryCheck(std::function<QString(double)> check);
    // The text being typed reads as a value the box refuses.
    bool textRefused() const;

    double min() const { return FMin; }
    double max() const { return FMax; }
    void setMin(double v);
    void setMax(double v);
    void setRange(double lo, double hi);

    int decimalDigits() const { return FDecimalDigits; }
    void setDecimalDigits(int n);

    double horzIncrement() const { return FHorzIncrement; }
    void setHorzIncrement(double v) { FHorzIncrement = v; }
    double vertIncrement() const { return FVertIncrement; }
    void setVertIncrement(double v) { FVertIncrement = v; }

    // The hint is the box's tooltip while showHint is on (the default).
    QString hint() const { return FHint; }
    void setHint(const QString& h);
    bool showHint() const { return FShowHint; }
    void setShowHint(bool on);

    // Return/Enter commits and then takes the focus away from the box.
    bool killFocusByReturn() const { return FKillFocusByReturn; }
    void setKillFocusByReturn(bool on) { FKillFocusByReturn = on; }

    // A free integer for the owner's use.
    int tag() const { return FTag; }
    void setTag(int t) { FTag = t; }

    void beginUpdate() { ++FUpdateCount; }
    void endUpdate();
    bool isUpdating() const { return FUpdateCount > 0; }

    // The value as the box writes it ("12.50" with 2 digits).
    QString valueText() const;
    QString formatValue(double v) const;

    // Makes the current text the value. True when the text was a number or an
    // expression; otherwise the text is restored, the value kept and the
    // message (when given) filled.
    bool commitText(QString* errorMessage = nullptr);

    // Characters a number box accepts while typing: digits, the point, the
    // operators + - * / ^, brackets, blanks and the letters of SQRT and SQR.
    static bool isAcceptedChar(QChar c);

    // The box is never laid out narrower than its value's text (nor than a
    // text set while the user is not typing): a layout short of room cuts
    // no digit away, so that "45.00" never reads "5.00". What is being typed
    // scrolls as in any line edit and leaves the window's layout alone.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The width the box needs to show `text` whole with its font and frame.
    int widthForText(const QString& text) const;

signals:
    void changed();
    void changeTracking();
    void typed();
    void clicked();
    void mouseEntered();
    void mouseLeft();
    void focusEntered();
    void focusExited();
    void keyDown(int& key, QChar& keyChar, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    double roundToDigits(double v) const;
    double clampAndRound(double v) const;
    void refreshText(bool force);
    void applyValue(double v, bool forceText);
    void commitOnFocusLoss();
    int shownTextWidth() const;
    void followShownTextWidth();

    double FValue = 0.0;
    double FMin = kDefaultMin;
    double FMax = kDefaultMax;
    int FDecimalDigits = 2;
    double FHorzIncrement = 1.0;
    double FVertIncrement = 1.0;
    QString FHint;
    bool FShowHint = true;
    bool FKillFocusByReturn = false;
    int FTag = 0;
    int FUpdateCount = 0;
    int FLaidOutTextWidth = -1;
    std::function<QString(double)> FEntryCheck;

    // Why the box refuses the entry v (empty: it is taken).
    QString refusalOf(double v) const;
};

// The typed text drives the value while it is being typed (a text that is not
// a number leaves the value alone): the change-tracking behaviour of the side
// panel's radius, offset, marking and mark-length boxes.
void followTypedText(TNumberBox* box);

// A click on the box selects its whole text (the select-all click handlers of
// the angle, count, ratio and font-size boxes).
void selectAllOnClick(TNumberBox* box);

// True for Return and Enter.
bool isEnterKey(int key);

// Shows a message to the user on the next turn of the event loop, so that a
// message raised while the focus moves is never shown inside the focus change.
void showMessageAfterFocusChange(const QString& message);

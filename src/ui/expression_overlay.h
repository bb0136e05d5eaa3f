#pragma once
// The in-place expression editor of length boxes. A click on a registered box
// lays a plain edit over it in which an expression such as 100/3 may be typed
// (only the characters 0-9 . + - / * are taken; a decimal comma is read as
// the point); leaving the edit evaluates the
// expression and makes the result the box's value. Esc cancels. One
// TGlobalEdit serves every registered box of every window.
//
// Each overlay writes only into the box it was opened on, and opening a new
// overlay closes an earlier one without writing anything. When the text cannot
// be evaluated (a malformed expression, a division by zero, a result that is
// not a finite number) the box keeps its value, the overlay stays over the box
// with the typed text, and the user is told after the focus change, never
// inside it.
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include "ui/number_box.h"
#include "ui/unit_switch.h"

class TNumberBox;

// The overlay edit itself: knows the box it belongs to.
class TGlobalEditBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TGlobalEditBox(TNumberBox* box);
    TNumberBox* numberBox() const { return FNumberBox; }
    // 1 marks a cancelled edit (Esc), 0 a normal one.
    int Tag = 0;
    // The characters the overlay takes.
    static bool isAcceptedChar(QChar c);

signals:
    void exited(TGlobalEditBox* edit);
    void keyDown(TGlobalEditBox* edit, int& key, QChar& keyChar, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QPointer<TNumberBox> FNumberBox;
};

class TGlobalEdit : public QObject {
    Q_OBJECT
public:
    // The one instance of the process (owned by the application object).
    static TGlobalEdit* instance();

    // Opens an overlay on the clicked box; on the next loop turn the overlay
    // takes the focus with its whole text selected.
    void NumberBoxOnClick(TNumberBox* Sender);
    // Creates and places the overlay edit over `nb` (closing an earlier one).
    TGlobalEditBox* setNumberBox(TNumberBox* nb);
    // The overlay lost the focus: evaluate unless cancelled, then go away.
    void OnExit(TGlobalEditBox* Sender);
    // Esc cancels, Enter ends the edit; key is set to 0 when handled.
    void OnKeyDown(TGlobalEditBox* Sender, int& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift);

    // The current overlay and its box, or none.
    TGlobalEditBox* currentEdit() const { return FEdit; }
    TNumberBox* numberBox() const { return FNumberBox; }
    // Removes the current overlay without writing into its box.
    void closeCurrent();

private:
    explicit TGlobalEdit(QObject* parent);
    void dispose(TGlobalEditBox* edit);

    QPointer<TNumberBox> FNumberBox;
    QPointer<TGlobalEditBox> FEdit;
};

// A click into each listed box opens the overlay over it; replaces every click
// handler the box had. Registering a box twice is harmless.
void attachGlobalEdit(const TNumberBoxList& numberBoxes);

// For the Enter-key handlers of number boxes in dialogs and panels: evaluates
// the box's text as an expression ('.' and 2 decimals) and makes the result
// its value. On failure the box keeps its value, the user is told, and false
// is returned.
bool evaluateNumberBoxExpression(TNumberBox* box);

#pragma once
// Small builders of named controls shared by the dialogs: every control
// carries its component name as its object name.
class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;
class TNumberBox;

QLabel* makeNamedLabel(QWidget* parent, const char* name, const char* text);
QPushButton* makeNamedButton(QWidget* parent, const char* name, const char* text);
// A box with `digits` decimals within [lo, hi], stepping by `step`, showing
// `lo`; Return commits and leaves the box.
TNumberBox* makeNamedNumberBox(QWidget* parent, const char* name, int digits, double lo, double hi, double step);

// The closing row of a dialog: the button that accepts, then the one that
// rejects, at the right, appended to `layout`.
void addAcceptRejectRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& accept, const char* acceptName,
                        const char* acceptText, QPushButton*& reject, const char* rejectName, const char* rejectText);
// The usual closing row: "OK" (Button1, accepts) and "Cancel" (Button2,
// rejects) at the right, appended to `layout`.
void addOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel);

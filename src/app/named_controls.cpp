/*
 * Small builders for dialog controls: each creates a widget under the given parent and sets the
 * object name by which it can be looked up later. The parent owns what is returned.
 */
#include "app/named_controls.h"

#include "app/number_box.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QLabel* makeNamedLabel(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    // Labels that no code needs to look up may pass a null name.
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* makeNamedButton(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default in Qt; turning this off keeps Return in an input
    // field from pressing one.
    b->setAutoDefault(false);
    return b;
}

TNumberBox* makeNamedNumberBox(QWidget* parent, const char* name, int digits, double lo, double hi, double step)
{
    auto* nb = new TNumberBox(parent);
    nb->setObjectName(QString::fromLatin1(name));
    nb->setDecimalDigits(digits);
    nb->setRange(lo, hi);
    nb->setHorzIncrement(step);
    nb->setVertIncrement(step);
    nb->setKillFocusByReturn(true);
    // A new box starts at its lower limit, set once the range is known.
    nb->setValue(lo);
    return nb;
}

void addOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel)
{
    auto* row = new QHBoxLayout();
    ok = makeNamedButton(dialog, "Button1", "OK");
    cancel = makeNamedButton(dialog, "Button2", "Cancel");
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

#include "ui/named_controls.h"

#include "ui/number_box.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QLabel* makeNamedLabel(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* makeNamedButton(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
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
    nb->setValue(lo);
    return nb;
}

void addAcceptRejectRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& accept, const char* acceptName,
                        const char* acceptText, QPushButton*& reject, const char* rejectName, const char* rejectText)
{
    auto* row = new QHBoxLayout();
    accept = makeNamedButton(dialog, acceptName, acceptText);
    reject = makeNamedButton(dialog, rejectName, rejectText);
    row->addStretch();
    row->addWidget(accept);
    row->addWidget(reject);
    layout->addLayout(row);
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(reject, &QPushButton::clicked, dialog, &QDialog::reject);
}

void addOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel)
{
    addAcceptRejectRow(dialog, layout, ok, "Button1", "OK", cancel, "Button2", "Cancel");
}

#include "ui/named_controls.h"

#include "ui/number_box.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace {

// The windows that keep a name table. Few, one per main window: a scan of
// them is quicker than a hash lookup for each ancestor of a control.
std::vector<TNamedControls*>& tables()
{
    static std::vector<TNamedControls*> all;
    return all;
}

} // namespace

TNamedControls::TNamedControls(QObject* window) : FWindow(window)
{
    tables().push_back(this);
}

TNamedControls::~TNamedControls()
{
    auto& all = tables();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TNamedControls::note(QObject* control)
{
    if (!control)
        return;
    const QString name = control->objectName();
    if (name.isEmpty())
        return;
    auto it = FTable.find(name);
    if (it == FTable.end()) {
        FTable.insert(name, control);
        return;
    }
    QObject* held = it->data();
    if (held == control)
        return;
    if (held && held->objectName() == name) {
        // Two controls bear the name: keep the one the window's search finds.
        *it = FWindow->findChild<QObject*>(name);
        return;
    }
    *it = control;
}

void TNamedControls::noteTree(QObject* top)
{
    if (!top)
        return;
    if (top != FWindow)
        note(top);
    for (QObject* o : top->findChildren<QObject*>())
        note(o);
}

bool TNamedControls::holds(const QString& name, const QObject* control) const
{
    const auto it = FTable.constFind(name);
    return it != FTable.constEnd() && it->data() == control && control && control->objectName() == name;
}

QObject* TNamedControls::searchAndNote(const QString& name) const
{
    QObject* found = FWindow->findChild<QObject*>(name);
    if (found)
        FTable.insert(name, found);
    else
        FTable.remove(name);
    return found;
}

TNamedControls* TNamedControls::of(const QObject* object)
{
    const auto& all = tables();
    if (all.empty())
        return nullptr;
    for (const QObject* o = object; o; o = o->parent())
        for (TNamedControls* table : all)
            if (table->FWindow == o)
                return table;
    return nullptr;
}

void TNamedControls::noteInWindow(QObject* control)
{
    if (TNamedControls* table = of(control))
        table->note(control);
}

QLabel* makeNamedLabel(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (name) {
        l->setObjectName(QString::fromLatin1(name));
        TNamedControls::noteInWindow(l);
    }
    return l;
}

QPushButton* makeNamedButton(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    TNamedControls::noteInWindow(b);
    b->setAutoDefault(false);
    return b;
}

TNumberBox* makeNamedNumberBox(QWidget* parent, const char* name, int digits, double lo, double hi, double step)
{
    auto* nb = new TNumberBox(parent);
    nb->setObjectName(QString::fromLatin1(name));
    TNamedControls::noteInWindow(nb);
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

#include "ui/named_controls.h"

#include "ui/number_box.h"

#include <QDialog>
#include <QEvent>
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

// Watches the window's own events for a child added, which may bring a name
// remembered as missing.
class TNamedControlsWatcher : public QObject {
public:
    explicit TNamedControlsWatcher(TNamedControls& table) : FTable(table) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded && watched == FTable.FWindow)
            FTable.FMissing.clear();
        return false;
    }

private:
    TNamedControls& FTable;
};

TNamedControls::TNamedControls(QObject* window) : FWindow(window), FWindowAlive(window)
{
    tables().push_back(this);
    if (FWindow) {
        FWatcher = new TNamedControlsWatcher(*this);
        FWindow->installEventFilter(FWatcher);
    }
}

TNamedControls::~TNamedControls()
{
    auto& all = tables();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The table is a member of its window: the window, still whole, must
    // not call the watcher once it is gone.
    if (FWindowAlive)
        FWindow->removeEventFilter(FWatcher);
    delete FWatcher;
}

bool TNamedControls::foundBefore(const QObject* a, const QObject* b) const
{
    // findChild looks at an object's children before their children, and
    // goes through the children in order. Below where the two ways part, a
    // child of the parting object comes first; otherwise the earlier branch.
    std::vector<const QObject*> pathA, pathB;
    for (const QObject* o = a; o && o != FWindow; o = o->parent())
        pathA.push_back(o);
    for (const QObject* o = b; o && o != FWindow; o = o->parent())
        pathB.push_back(o);
    auto ia = pathA.rbegin(), ib = pathB.rbegin();
    while (ia != pathA.rend() && ib != pathB.rend() && *ia == *ib) {
        ++ia;
        ++ib;
    }
    if (ia == pathA.rend())
        return true; // a holds b (or is b)
    if (ib == pathB.rend())
        return false;
    const bool aChild = *ia == a, bChild = *ib == b;
    if (aChild != bChild)
        return aChild;
    const QObject* parting = (*ia)->parent();
    const QObjectList& children = parting->children();
    return children.indexOf(const_cast<QObject*>(*ia)) < children.indexOf(const_cast<QObject*>(*ib));
}

void TNamedControls::note(QObject* control)
{
    if (!control)
        return;
    const QString name = control->objectName();
    if (name.isEmpty())
        return;
    FMissing.remove(name);
    auto it = FTable.find(name);
    if (it == FTable.end()) {
        FTable.insert(name, control);
        return;
    }
    QObject* held = it->data();
    if (held == control)
        return;
    if (held && held->objectName() == name && isWithin(held, FWindow)) {
        // Two controls bear the name: keep the one the window's search
        // finds first.
        if (isWithin(control, FWindow) && foundBefore(control, held))
            *it = control;
        return;
    }
    *it = control;
}

void TNamedControls::noteTree(QObject* top)
{
    if (!top)
        return;
    FMissing.clear();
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
    ++FSearches;
    QObject* found = FWindow->findChild<QObject*>(name);
    const auto it = FTable.constFind(name);
    const bool held = it != FTable.constEnd();
    // A control renamed, destroyed or made without being noted: the window
    // changed behind the table, and a name missing may be there now.
    if (held || found)
        FMissing.clear();
    if (found)
        FTable.insert(name, found);
    else if (held)
        FTable[name] = nullptr; // once held, never remembered as missing
    else
        FMissing.insert(name);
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

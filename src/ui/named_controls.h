#pragma once
// Small builders of named controls shared by the dialogs: every control
// carries its component name as its object name, and is noted in the name
// table of the window it belongs to.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;
class TNumberBox;

// The named controls of one window, by name. Controls are noted where they
// are named; a lookup answers from the table while the noted control is still
// there under that name, and otherwise searches the window once (as findChild
// does) and notes what it found, so a control made later, made again or
// renamed is found all the same and a destroyed one is never returned.
// Where the window holds a name twice the table keeps the one findChild finds
// first among those noted, told from where the two stand in the window
// without a search.
// A name the table never held that a search did not find is remembered as
// missing, so that asking for it again costs no search. It is searched for
// again once anything is noted, a child is added to the window itself, or a
// lookup meets a control renamed, destroyed or found without being noted
// (signs that the window changed behind the table's back).
class TNamedControls {
public:
    explicit TNamedControls(QObject* window);
    ~TNamedControls();
    TNamedControls(const TNamedControls&) = delete;
    TNamedControls& operator=(const TNamedControls&) = delete;

    // Notes `control` under its object name (nothing for an unnamed one).
    void note(QObject* control);
    // Notes `top` and every named object under it.
    void noteTree(QObject* top);
    // The control named `name` that is a T, as the window's findChild finds
    // it (null when there is none).
    template <class T> T* find(const QString& name) const
    {
        const auto it = FTable.constFind(name);
        if (it != FTable.constEnd()) {
            if (QObject* o = it->data(); o && o->objectName() == name) {
                if (T* found = qobject_cast<T*>(o))
                    return found;
                // The name is borne by a control of another kind first.
                return FWindow->findChild<T*>(name);
            }
        } else if (!FMissing.isEmpty() && FMissing.contains(name)) {
            return nullptr;
        }
        QObject* first = searchAndNote(name);
        if (T* found = qobject_cast<T*>(first))
            return found;
        // The first object of that name is of another kind.
        return first ? FWindow->findChild<T*>(name) : nullptr;
    }
    // Whether the table holds `control` under `name` now, without searching.
    bool holds(const QString& name, const QObject* control) const;
    int size() const { return int(FTable.size()); }
    // How many times the table searched its window so far.
    int searches() const { return FSearches; }
    // The window whose controls the table holds.
    QObject* window() const { return FWindow; }

    // Whether `object` is `scope` or lies under it.
    static bool isWithin(const QObject* object, const QObject* scope)
    {
        for (const QObject* o = object; o; o = o->parent())
            if (o == scope)
                return true;
        return false;
    }

    // The table of the window `object` belongs to (itself or an ancestor),
    // null when it belongs to none.
    static TNamedControls* of(const QObject* object);
    // Notes `control` in the table of its window, if it has one.
    static void noteInWindow(QObject* control);

private:
    QObject* searchAndNote(const QString& name) const;
    // Whether `a` comes before `b` in the order findChild searches the window.
    bool foundBefore(const QObject* a, const QObject* b) const;

    QObject* FWindow;
    QPointer<QObject> FWindowAlive;
    mutable QHash<QString, QPointer<QObject>> FTable;
    // Names never held that the last search did not find.
    mutable QSet<QString> FMissing;
    mutable int FSearches = 0;
    // Forgets the missing names when a child is added to the window.
    QObject* FWatcher = nullptr;
    friend class TNamedControlsWatcher;
};

// The control named `name` that is a T within `scope` (a window, or a part or
// dialog of one), as scope->findChild finds it: answered from the name table
// of the window `scope` belongs to, and by a search of `scope` alone when it
// belongs to no tabled window or the window's first control of that name
// lies outside it.
template <class T> T* findNamedControl(const QObject* scope, const QString& name)
{
    if (!scope)
        return nullptr;
    if (TNamedControls* table = TNamedControls::of(scope)) {
        T* found = table->find<T>(name);
        if (!found || scope == table->window() || TNamedControls::isWithin(found, scope))
            return found;
    }
    return scope->findChild<T*>(name);
}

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

#pragma once
// Named controls looked for under the parts of a window that hold them.
//
// A search of the whole main window walks every object it owns (menus,
// actions, panels, dialogs); a control of the option bar or of a side tab is
// found much sooner by a search of that bar or tab alone. Each lookup here
// answers what window->findChild answers for a name the window gives one
// object only: the parts are searched in the window's own order, and a name
// under none of them (or a control made elsewhere later) is found by the
// search of the whole window.
#include <QObject>
#include <QString>
#include <initializer_list>

template <class T>
T* findNamedIn(std::initializer_list<const QObject*> parts, const QObject* window, const QString& name)
{
    for (const QObject* part : parts)
        if (part)
            if (T* found = part->findChild<T*>(name))
                return found;
    return window ? window->findChild<T*>(name) : nullptr;
}

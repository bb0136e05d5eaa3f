#include "app/window_groups.h"

#include "app/frm_hidewright.h"
#include "app/drawing_area.h"
#include "canvas/groups.h"
#include "model/hw_state.h"

#include <QAction>
#include <QKeySequence>

void installGroupCommands(TfrmHidewright& w)
{
    TCanvasServices& cs = w.canvasServices;
    // A click or a range selection that takes one member takes its whole
    // group (one undo step when that added shapes). Both refresh the
    // selection's display right after; the labels that count the selection
    // are shown again when the groups added shapes.
    cs.selectGroupMembersOrUngroup = [&w] {
        if (selectGroupMembersOrUngroup(w.hwState(), false))
            w.drawingArea().reshowPathInfo();
    };
    cs.invalidateSelectedGroupBoundaries = [&w] { invalidateSelectedGroupBoundaries(w.hwState()); };

    // The bracket keys that turn and scale belong to the window's key
    // handler; they are not bound here, so that each key runs once.
    const std::pair<const char*, const char*> keys[] = {
        {"actCreateGroup", "Ctrl+G"},      {"actUngroup", "Ctrl+U"},          {"actAlignLeft", "Ctrl+Alt+L"},
        {"actAlignRight", "Ctrl+Alt+R"},   {"actAlignTop", "Ctrl+Alt+T"},     {"actAlignBottom", "Ctrl+Alt+B"},
        {"actAlignMiddleV", "Ctrl+Alt+V"}, {"actAlignMiddleH", "Ctrl+Alt+H"},
    };
    for (const auto& k : keys)
        if (QAction* a = w.action(QString::fromLatin1(k.first)))
            a->setShortcut(QKeySequence(QString::fromLatin1(k.second)));
}

// The window's side of joining and separating outlines: the keys of the commands.
#include "app/frm_hidewright.h"
#include "app/window_editing.h"

#include <QAction>
#include <QKeySequence>
#include <QString>
#include <utility>

void installPathConvertShortcuts(TfrmHidewright& window)
{
    const std::pair<const char*, Qt::Key> keys[] = {
        {"actSeparateTemplateIntoShapes", Qt::Key_F8},
        {"actConvertToPath", Qt::Key_F9},
        {"actConvertACopyToPath", Qt::Key_F10},
    };
    for (const auto& k : keys)
        if (QAction* a = window.action(QString::fromLatin1(k.first)); a && a->shortcut().isEmpty())
            a->setShortcut(QKeySequence(k.second));
}

// Linked beside the program's own main.cpp: once the application object
// exists, the child waits for the main window to be shown and to have run its
// own first idle step, and leaves at the next idle moment.
#include "idle_exit.h"

#include "app/frm_hidewright.h"

#include <QApplication>

namespace {

void exitWhenWindowIdle()
{
    exitAtFirstIdle([]() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TfrmHidewright*>(w); f && f->isVisible() && f->doneOnce())
                return f;
        return nullptr;
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(exitWhenWindowIdle)

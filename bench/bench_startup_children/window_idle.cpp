// Linked beside the program's own main.cpp: once the application object
// exists, the child waits for the main window to be shown and to have run its
// own first idle step; it reports the next idle moment, and the first idle
// moment once the dialogs the window keeps have been made.
#include "idle_exit.h"

#include "app/frm_hidewright.h"

#include <QApplication>
#include <QDialog>

namespace {

void exitWhenWindowIdle()
{
    auto window = []() -> TfrmHidewright* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TfrmHidewright*>(w); f && f->isVisible() && f->doneOnce())
                return f;
        return nullptr;
    };
    // Settled: the dialogs the window keeps for the run exist.
    exitAtFirstIdle(window, [window] {
        TfrmHidewright* f = window();
        return f && f->findChild<QDialog*>(QStringLiteral("frmOptions"), Qt::FindDirectChildrenOnly);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(exitWhenWindowIdle)

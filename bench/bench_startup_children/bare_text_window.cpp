// The floor of a start-up that shows text: the bare main window with a menu
// bar and a status line, so that the system's fonts are looked up and one
// face is loaded and drawn, as any window with words on it must.
#include "idle_exit.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
    w.statusBar()->showMessage(QStringLiteral("Ready"));
    w.resize(1280, 720);
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QSize avail = screen->availableGeometry().size();
        w.resize(std::min(w.width(), avail.width()), std::min(w.height(), avail.height()));
    }
    exitAtFirstIdle([&w]() -> QWidget* { return w.isVisible() ? &w : nullptr; });
    w.show();
    return app.exec();
}

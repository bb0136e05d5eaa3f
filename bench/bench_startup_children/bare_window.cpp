// The floor of a start-up: a widgets program that shows an empty main window,
// with the same application object, platform and idle exit as the program's
// child, and no library beyond Qt Widgets.
#include "idle_exit.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(1280, 720);
    // Sized as the program sizes its window on a small screen.
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QSize avail = screen->availableGeometry().size();
        w.resize(std::min(w.width(), avail.width()), std::min(w.height(), avail.height()));
    }
    exitAtFirstIdle([&w]() -> QWidget* { return w.isVisible() ? &w : nullptr; });
    w.show();
    return app.exec();
}

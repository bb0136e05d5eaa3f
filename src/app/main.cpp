#include "app/frm_hidewright.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hidewright CAD"));
    initProcessNumberFormat();

    TfrmHidewright w;
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        w.move(avail.center() - QPoint(w.width() / 2, w.height() / 2));
    }
    w.show();
    return app.exec();
}

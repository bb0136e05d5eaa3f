#include "app/after_first_idle.h"
#include "app/deferred_icon_style.h"
#include "app/frm_hidewright.h"
#include "model/number_format.h"
#include "ui/prompts.h"

#include <QApplication>
#include <QScreen>
#include <QStyleFactory>
#include <algorithm>
#include <exception>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hidewright CAD"));
    // The same style, with the menu bar's overflow icon read only when shown
    // (a style the factory cannot make again by its name is kept as it is).
    const QString styleName = QApplication::style()->name();
    if (QStyleFactory::keys().contains(styleName, Qt::CaseInsensitive))
        QApplication::setStyle(new TDeferredIconStyle(styleName));
    initProcessNumberFormat();

    QStringList args = QApplication::arguments();
    args.removeFirst();
    try {
        TfrmHidewright w(nullptr, args);
        // Declined terms of use end the program without showing the window.
        if (w.startupAborted())
            return 0;
        // The dialogs the window keeps are made once it is shown and idle (or
        // at the first key, click or drop before that).
        TAfterFirstIdle dialogs([&w] {
            try {
                w.createDialogs();
            } catch (const std::exception& e) {
                TPrompts::messageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error, mbOK, &w);
            }
        });
        // A small screen gets the whole window, its title bar included, on it.
        if (QScreen* screen = QApplication::primaryScreen())
            w.placeOnScreenAtStart(screen->availableGeometry());
        else
            w.centerOnScreen();
        w.show();
        return app.exec();
    } catch (const std::exception& e) {
        TPrompts::messageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error, mbOK);
        return 1;
    }
}

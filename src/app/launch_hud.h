#pragma once
// The wait overlay shown over a window while another window is being started:
// a translucent dimming layer that catches the mouse, with a dark rounded box
// in its centre holding a busy indicator and a message. At most one overlay
// exists per process; it is built on first use for a form, kept hidden
// afterwards, and rebuilt when shown over another form.
#include <QString>

class QWidget;

class TLaunchHUD {
public:
    static void Show(QWidget* AOwner, const QString& Msg);
    static void Hide();
    static bool IsShown();
    static void BuildOverlay(QWidget* AOwner);

    // The parts of the overlay (null while none is built), for layout checks.
    static QWidget* owner();
    static QWidget* dimmer();
    static QWidget* box();
    static QWidget* spinner();
    static QWidget* messageText();

    TLaunchHUD() = delete;
};

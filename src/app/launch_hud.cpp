/*
 * Covers a widget with a dimming layer that holds a box with a busy bar and a message. The parts
 * live in file-level guarded pointers shared by the static methods. Show() has BuildOverlay()
 * create them or reuse those already made for the same owner, then sets the text, fits the layer
 * to the owner and raises it. While it exists, the layer follows the owner's size through an event
 * filter and keeps the box centred.
 */
#include "app/launch_hud.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The dimming layer: fills its owner, paints $66000000 and swallows the mouse,
// so the covered window cannot be clicked while a window is being started.
class TDimmer : public QWidget {
public:
    // The parent must not be null; BuildOverlay() checks that before it creates the layer.
    explicit TDimmer(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("LaunchHUDDimmer"));
        // Keeps Qt from filling the background first, so the covered window shows through the
        // translucent paint.
        setAttribute(Qt::WA_NoSystemBackground);
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    void centreBox();

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgba(0x66000000u));
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == parentWidget() && e->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            // Qt puts off the resize event of a hidden widget until it is shown, so the box is
            // centred here directly as well. The event itself is passed on, and the owner still
            // handles its resize.
            centreBox();
        }
        return QWidget::eventFilter(watched, e);
    }
    void resizeEvent(QResizeEvent*) override { centreBox(); }
    // Qt hands an ignored mouse event on to the parent widget, which is the covered window;
    // accepting it here stops that.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
};

// The centred box: $EE222222, corners rounded by 16.
class TBox : public QWidget {
public:
    explicit TBox(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("LaunchHUDBox"));
        // Clicks on the box go to the dimming layer, which swallows them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(340, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 16, 16);
        p.fillPath(path, QColor::fromRgba(0xEE222222u));
    }
};

// These pointers turn null when Qt deletes the widgets. Destroying the owner therefore clears the
// overlay too, and the next Show() builds a new one.
QPointer<QWidget> gOwner;
QPointer<TDimmer> gDimmer;
QPointer<TBox> gBox;
QPointer<QProgressBar> gSpinner;
QPointer<QLabel> gText;

void TDimmer::centreBox()
{
    // Does nothing until the box exists as a child of this layer. In a layer of 1000 by 700 the
    // box of 340 by 120 lands at 330, 290.
    if (gBox && gBox->parentWidget() == this)
        gBox->move((width() - gBox->width()) / 2, (height() - gBox->height()) / 2);
}

} // namespace

void TLaunchHUD::BuildOverlay(QWidget* AOwner)
{
    if (!AOwner)
        return;
    if (gDimmer && gOwner == AOwner)
        return;
    // Each deletion clears its guarded pointer, and parts that went with their former owner are
    // null already, so nothing is deleted twice.
    delete gText.data();
    delete gSpinner.data();
    delete gBox.data();
    delete gDimmer.data();
    gOwner = AOwner;

    gDimmer = new TDimmer(AOwner);
    // Without an explicit hide, Qt would show this child together with an owner that is not yet
    // visible.
    gDimmer->hide();
    gBox = new TBox(gDimmer);
    auto* col = new QVBoxLayout(gBox);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    gSpinner = new QProgressBar(gBox);
    gSpinner->setObjectName(QStringLiteral("LaunchHUDSpinner"));
    gSpinner->setRange(0, 0); // an indicator of activity, not of progress
    gSpinner->setTextVisible(false);
    gSpinner->setFixedHeight(40);
    auto* spinRow = new QHBoxLayout;
    spinRow->setContentsMargins(24, 16, 24, 0);
    spinRow->addWidget(gSpinner);
    col->addLayout(spinRow);

    gText = new QLabel(gBox);
    gText->setObjectName(QStringLiteral("LaunchHUDText"));
    gText->setAttribute(Qt::WA_TransparentForMouseEvents);
    gText->setAlignment(Qt::AlignCenter);
    gText->setWordWrap(true);
    QFont f = gText->font();
    f.setPointSizeF(14);
    gText->setFont(f);
    gText->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
    gText->setContentsMargins(12, 8, 12, 12);
    // The label takes the height left over: 120 less the bar's 40 and the 16 above it, so 64.
    col->addWidget(gText, 1);

    gDimmer->centreBox();
}

void TLaunchHUD::Show(QWidget* AOwner, const QString& Msg)
{
    BuildOverlay(AOwner);
    if (!gDimmer)
        return;
    gText->setText(Msg);
    gDimmer->setGeometry(AOwner->rect());
    gDimmer->centreBox();
    gDimmer->show();
    gSpinner->setEnabled(true);
    gSpinner->show();
    // Widgets added to the owner since the layer was built would otherwise lie above it.
    gDimmer->raise();
}

void TLaunchHUD::Hide()
{
    if (gDimmer)
        gDimmer->hide();
}

bool TLaunchHUD::IsShown()
{
    // Asks whether the layer is shown relative to its owner, so the answer stays true while the
    // owner itself is hidden.
    return gDimmer && gDimmer->isVisibleTo(gDimmer->parentWidget());
}

QWidget* TLaunchHUD::owner()
{
    return gDimmer ? gOwner.data() : nullptr;
}
QWidget* TLaunchHUD::dimmer()
{
    return gDimmer.data();
}
QWidget* TLaunchHUD::box()
{
    return gBox.data();
}
QWidget* TLaunchHUD::spinner()
{
    return gSpinner.data();
}
QWidget* TLaunchHUD::messageText()
{
    return gText.data();
}

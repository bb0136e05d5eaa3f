#include "ui/window_placement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

// Room for the icon at the left of a title bar and its three buttons at the
// right, with the margins between them.
constexpr int kTitleBarFurniture = 150;

// What a usual title bar and border take before the window manager has put
// a frame round the window.
constexpr int kFrameSides = 8;
constexpr int kFrameTitle = 40;
// A frame reported with a top thinner than this has no title bar yet: the
// window manager has not framed the window (or the platform draws none).
constexpr int kLeastTitleBar = 12;

QRect availableArea(const QWidget* w)
{
    const QScreen* screen = w ? w->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QRect availableAreaOf(const QWidget* window)
{
    return availableArea(window);
}

namespace {

QMargins reportedFrame(const QWidget* window)
{
    const QRect g = window->geometry();
    const QRect f = window->frameGeometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

} // namespace

bool frameIsKnown(const QWidget* window)
{
    return window && window->isVisible() && reportedFrame(window).top() >= kLeastTitleBar;
}

QMargins frameMarginsOf(const QWidget* window)
{
    if (frameIsKnown(window))
        return reportedFrame(window);
    return QMargins(kFrameSides / 2, kFrameTitle - kFrameSides / 2, kFrameSides / 2, kFrameSides / 2);
}

QSize frameAllowance(const QWidget* window)
{
    const QMargins m = frameMarginsOf(window);
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

void moveFrameTo(QWidget* window, const QPoint& frameTopLeft)
{
    if (!window)
        return;
    // Placed by its client rectangle, which means the same to the window
    // system whether or not the window has been shown or framed yet (a
    // move of the frame before the frame is known lands the client there,
    // and the title bar above it).
    const QMargins m = frameMarginsOf(window);
    window->setGeometry(QRect(frameTopLeft + QPoint(m.left(), m.top()), window->size()));
}

QRect clientWithFrameInArea(const QRect& client, const QMargins& frame, const QRect& area)
{
    if (!area.isValid())
        return client;
    const QSize room(std::max(1, area.width() - frame.left() - frame.right()),
                     std::max(1, area.height() - frame.top() - frame.bottom()));
    const QSize size = client.size().boundedTo(room);
    // The frame's far edge inside the area first, then its near edge: a
    // window wider than the area keeps its title bar and left border on it.
    int x = std::min(client.x(), area.right() + 1 - frame.right() - size.width());
    int y = std::min(client.y(), area.bottom() + 1 - frame.bottom() - size.height());
    x = std::max(x, area.left() + frame.left());
    y = std::max(y, area.top() + frame.top());
    return QRect(QPoint(x, y), size);
}

namespace {

// Waits for the window system to report a window's frame, then keeps the
// frame inside the area (see refitWhenFrameKnown).
class TFrameRefitter : public QObject {
public:
    TFrameRefitter(QWidget* window, const QRect& area) : QObject(window), FWindow(window), FArea(area)
    {
        setObjectName(QStringLiteral("FrameRefitter"));
        window->installEventFilter(this);
        // The frame may arrive with no event to the widget (a property of
        // the window set by the window manager): looked at now and then too.
        FPoll.setInterval(50);
        connect(&FPoll, &QTimer::timeout, this, [this] { check(); });
        FPoll.start();
        QTimer::singleShot(5000, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == FWindow) {
            switch (e->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::WindowActivate:
            case QEvent::UpdateRequest:
                QTimer::singleShot(0, this, [this] { check(); });
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    void check()
    {
        if (FDone || !FWindow->isVisible() || !frameIsKnown(FWindow))
            return;
        FDone = true;
        FPoll.stop();
        FWindow->removeEventFilter(this);
        if (!(FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
            const QRect now = FWindow->geometry();
            const QRect fitted = clientWithFrameInArea(now, frameMarginsOf(FWindow), FArea);
            if (fitted != now) {
                const QSize least = FWindow->minimumSize();
                if (least.width() > fitted.width() || least.height() > fitted.height())
                    FWindow->setMinimumSize(least.boundedTo(fitted.size()));
                FWindow->setGeometry(fitted);
            }
        }
        deleteLater();
    }

    QWidget* FWindow;
    QRect FArea;
    QTimer FPoll;
    bool FDone = false;
};

} // namespace

void refitWhenFrameKnown(QWidget* window, const QRect& area)
{
    if (!window || !area.isValid())
        return;
    if (auto* old = window->findChild<QObject*>(QStringLiteral("FrameRefitter"), Qt::FindDirectChildrenOnly))
        delete old;
    new TFrameRefitter(window, area);
}

QSize clientRoomIn(const QWidget* window, const QRect& area)
{
    return (area.size() - frameAllowance(window)).expandedTo(QSize(1, 1));
}

void fitIntoArea(QWidget* window, const QRect& area)
{
    if (!window || !area.isValid())
        return;
    const QSize room = clientRoomIn(window, area);
    if (QLayout* l = window->layout())
        l->activate();
    const QSize least = window->minimumSize();
    if (least.width() > room.width() || least.height() > room.height())
        window->setMinimumSize(least.boundedTo(room));
    // The largest size stays: a maximised window takes the whole area, which
    // its frame then no longer surrounds.
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
}

void growToContents(QWidget* window)
{
    if (!window)
        return;
    QLayout* l = window->layout();
    if (!l)
        return;
    l->activate();
    const QRect area = availableArea(window->parentWidget() ? window->parentWidget()->window() : window);
    if (!area.isValid())
        return;
    const QSize room = clientRoomIn(window, area);
    const QSize wanted = l->totalSizeHint().expandedTo(l->totalMinimumSize()).boundedTo(window->maximumSize());
    const QSize grown = window->size().expandedTo(wanted.boundedTo(room));
    if (grown != window->size())
        window->resize(grown);
}

void fitIntoAvailableArea(QWidget* window)
{
    if (!window)
        return;
    fitIntoArea(window, availableArea(window->parentWidget() ? window->parentWidget()->window() : window));
}

namespace {

// A scroll area that asks for the whole size of its page (a plain one asks
// for at most 36 by 24 lines), so that a window with room shows the page
// unscrolled and only a small screen scrolls it.
class TWholePageScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int f = 2 * frameWidth();
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(f, f);
    }
};

// Places its dialog at every show (see placeWhenShown).
class TShowPlacer : public QObject {
public:
    TShowPlacer(QWidget* dialog, bool grow) : QObject(dialog), FDialog(dialog), FGrow(grow)
    {
        setObjectName(QStringLiteral("ShowPlacer"));
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The show event comes before the window is mapped: the size and the
        // place set here are the ones it opens with.
        if (watched == FDialog && e->type() == QEvent::Show && !e->spontaneous()) {
            if (FGrow)
                growToContents(FDialog);
            fitIntoAvailableArea(FDialog);
            const QWidget* over = FDialog->parentWidget() ? FDialog->parentWidget()->window() : nullptr;
            centreOnWindow(FDialog, over && over->isVisible() ? over : nullptr);
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget* FDialog;
    bool FGrow;
};

} // namespace

void placeWhenShown(QWidget* dialog, bool grow)
{
    if (!dialog || dialog->findChild<QObject*>(QStringLiteral("ShowPlacer"), Qt::FindDirectChildrenOnly))
        return;
    new TShowPlacer(dialog, grow);
}

QScrollArea* scrollAllButLastRows(QWidget* window, int keepAtEnd)
{
    auto* root = window ? qobject_cast<QBoxLayout*>(window->layout()) : nullptr;
    if (!root || root->count() <= keepAtEnd)
        return nullptr;
    auto* page = new QWidget;
    page->setObjectName(window->objectName() + QStringLiteral("_page"));
    auto* column = new QBoxLayout(root->direction());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(root->spacing());
    const int moved = root->count() - keepAtEnd;
    for (int i = 0; i < moved; ++i) {
        const int stretch = root->stretch(0);
        QLayoutItem* item = root->takeAt(0);
        if (QWidget* w = item->widget()) {
            delete item;
            column->addWidget(w, stretch);
        } else if (QLayout* l = item->layout()) {
            column->addLayout(l, stretch);
        } else {
            column->addItem(item);
        }
    }
    // Setting the layout hands every widget in it to the page.
    page->setLayout(column);
    auto* scroll = new TWholePageScrollArea(window);
    scroll->setObjectName(window->objectName() + QStringLiteral("_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(page);
    root->insertWidget(0, scroll, 1);
    return scroll;
}

void centreOnWindow(QWidget* window, const QWidget* over)
{
    if (!window)
        return;
    const QWidget* top = over ? over->window() : nullptr;
    const QRect area = availableArea(top ? top : window);
    const QPoint centre = top ? top->frameGeometry().center() : area.center();
    const QSize client = window->size();
    // The frame the window has once shown, or an allowance for it: the
    // client goes in the middle (a frame that is only guessed is taken as
    // even all round), the whole frame inside the area.
    const QMargins m = frameMarginsOf(window);
    const bool known = frameIsKnown(window);
    QPoint at = centre - QPoint(client.width() / 2, client.height() / 2);
    if (known)
        at += QPoint((m.left() - m.right()) / 2, (m.top() - m.bottom()) / 2);
    if (area.isValid()) {
        at.setX(std::max(area.left() + m.left(), std::min(at.x(), area.right() + 1 - m.right() - client.width())));
        at.setY(std::max(area.top() + m.top(), std::min(at.y(), area.bottom() + 1 - m.bottom() - client.height())));
    }
    window->setGeometry(QRect(at, client));
}

int captionWidthNeeded(const QString& caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarFurniture;
}

QString shownWindowTitle(const QWidget* window)
{
    if (!window)
        return QString();
    QString title = window->windowTitle();
    // The mark of unsaved changes shows only while the window is modified.
    title.replace(QLatin1String("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

void fitWidthToCaption(QWidget* dialog)
{
    if (!dialog)
        return;
    int need = captionWidthNeeded(dialog->windowTitle());
    const QRect area = availableArea(dialog->parentWidget() ? dialog->parentWidget() : dialog);
    if (area.isValid())
        need = std::min(need, area.width());
    if (dialog->minimumWidth() < need)
        dialog->setMinimumWidth(need);
    if (dialog->width() < need)
        dialog->resize(need, dialog->height());
}

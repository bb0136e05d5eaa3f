#include "ui/window_placement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QScrollArea>
#include <QFontMetrics>
#include <QScreen>
#include <QString>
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

QSize frameAllowance(const QWidget* window)
{
    if (window && window->isVisible()) {
        const QSize frame = window->frameGeometry().size() - window->geometry().size();
        if (frame.width() > 0 || frame.height() > 0)
            return frame;
    }
    return QSize(kFrameSides, kFrameTitle);
}

void fitIntoArea(QWidget* window, const QRect& area)
{
    if (!window || !area.isValid())
        return;
    const QSize room = (area.size() - frameAllowance(window)).expandedTo(QSize(1, 1));
    if (QLayout* l = window->layout())
        l->activate();
    const QSize least = window->minimumSize();
    if (least.width() > room.width() || least.height() > room.height())
        window->setMinimumSize(least.boundedTo(room));
    const QSize most = window->maximumSize();
    if (most.width() > room.width() || most.height() > room.height())
        window->setMaximumSize(most.boundedTo(room));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
}

void fitIntoAvailableArea(QWidget* window)
{
    if (!window)
        return;
    fitIntoArea(window, availableArea(window->parentWidget() ? window->parentWidget()->window() : window));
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
    auto* scroll = new QScrollArea(window);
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
    if (!window || !over)
        return;
    const QWidget* top = over->window();
    const QRect frame = top->frameGeometry();
    // The window's own frame adds its title bar once it is shown; before, its
    // geometry is all there is.
    const QSize size = window->isVisible() ? window->frameGeometry().size() : window->size();
    QPoint topLeft = frame.center() - QPoint(size.width() / 2, size.height() / 2);
    const QRect area = availableArea(top);
    if (area.isValid()) {
        topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
        topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
    }
    window->move(topLeft);
}

int captionWidthNeeded(const QString& caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarFurniture;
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

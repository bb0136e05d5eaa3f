#include "ui/window_placement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <algorithm>

namespace {

// Room for the icon at the left of a title bar and its three buttons at the
// right, with the margins between them.
constexpr int kTitleBarFurniture = 150;

QRect availableArea(const QWidget* w)
{
    const QScreen* screen = w ? w->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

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

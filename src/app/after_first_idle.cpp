/*
 * Two signals decide when the held function runs. An event filter on the application counts events
 * and reacts to user input, while the dispatcher's aboutToBlock notes the count and starts a short
 * timer. If the timer fires with the count unchanged, or if input comes first, runNow calls the
 * function. An empty FWork means done, and all watching ends before the call.
 */
#include "app/after_first_idle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

namespace {

// The loop counts as idle when it waited this long without an event.
constexpr int kQuietMs = 1;

bool isUserReach(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

TAfterFirstIdle::TAfterFirstIdle(std::function<void()> work, QObject* parent) : QObject(parent), FWork(std::move(work))
{
    if (!FWork)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
        // Each time the loop is about to wait, a short timer starts; when it
        // fires and no other event came in between, the loop was idle.
        FBlockWatch = connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            FEventsAtBlock = FEvents;
            if (FQuietTimer)
                killTimer(FQuietTimer);
            FQuietTimer = startTimer(kQuietMs, Qt::PreciseTimer);
        });
    }
}

TAfterFirstIdle::~TAfterFirstIdle()
{
    stopWatching();
}

void TAfterFirstIdle::stopWatching()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    disconnect(FBlockWatch);
    if (FQuietTimer)
        killTimer(FQuietTimer);
    FQuietTimer = 0;
}

void TAfterFirstIdle::runNow()
{
    if (!FWork)
        return;
    stopWatching();
    const std::function<void()> work = std::move(FWork);
    // Emptied before the call: a moved-from std::function may still hold something, and a nested
    // event loop inside the work could otherwise reach runNow again.
    FWork = nullptr;
    work();
}

bool TAfterFirstIdle::eventFilter(QObject* watched, QEvent* event)
{
    if (FWork) {
        // The quiet timer's own event passes this filter before timerEvent sees it. Counted, it
        // would make FEvents differ from FEventsAtBlock every time, and idleness would never be
        // found.
        if (!(watched == this && event->type() == QEvent::Timer))
            ++FEvents;
        if (isUserReach(event->type()))
            runNow();
    }
    return QObject::eventFilter(watched, event);
}

void TAfterFirstIdle::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != FQuietTimer) {
        QObject::timerEvent(event);
        return;
    }
    killTimer(FQuietTimer);
    FQuietTimer = 0;
    if (FEvents == FEventsAtBlock)
        runNow();
}

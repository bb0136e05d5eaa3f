#pragma once
// Ends a start-up child at the first idle moment after its window is ready:
// the first time the event loop is about to wait for new events once
// `ready` holds. The child prints "IDLE <monotonic ns> <window width>x<height>"
// and leaves at once, without its exit steps (no options file is written, so
// the prepared per-user folder stays as it was for the next start).
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>

inline void exitAtFirstIdle(std::function<QWidget*()> readyWindow)
{
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d) {
        // Called while the application object is still being made: watch
        // from its first turn of the event loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [readyWindow] { exitAtFirstIdle(readyWindow); }, Qt::QueuedConnection);
        return;
    }
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [readyWindow] {
        QWidget* w = readyWindow();
        if (!w)
            return;
        timespec ts{};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        std::fprintf(stdout, "IDLE %lld %dx%d\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec,
                     w->width(), w->height());
        std::fflush(stdout);
        ::_exit(0);
    });
    // A start that never becomes idle is reported, not waited for.
    auto* guard = new QTimer(d);
    guard->setSingleShot(true);
    QObject::connect(guard, &QTimer::timeout, [] {
        std::fprintf(stdout, "TIMEOUT\n");
        std::fflush(stdout);
        ::_exit(2);
    });
    guard->start(60000);
}

#pragma once
// Times a start-up child to its first idle moment after its window is ready,
// and to the first idle moment after the work the program leaves for later is
// done: the first time the event loop is about to wait with nothing pending
// once `ready` (then `settled`) holds. The child prints
//   IDLE <monotonic ns> <window width>x<height>
//   SETTLED <monotonic ns>
// and leaves at once, without its exit steps (no options file is written, so
// the prepared per-user folder stays as it was for the next start). With
// HW_STARTUP_EXIT_AT_IDLE=1 in its environment it leaves at the idle moment,
// so that a profile or an instruction count covers the start-up alone:
//   HW_STARTUP_EXIT_AT_IDLE=1 valgrind --tool=callgrind build/bench/bench_startup_window
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <functional>
#include <unistd.h>

namespace startup_child {

inline long long monotonicNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The glib loop says "about to block" at every turn, pending work or not: ask
// it whether anything is ready. Other loops say it only when nothing is posted.
inline bool nothingPending()
{
    using TPending = int (*)(void*);
    static const TPending pending = reinterpret_cast<TPending>(::dlsym(RTLD_DEFAULT, "g_main_context_pending"));
    return !pending || !pending(nullptr);
}

} // namespace startup_child

inline void exitAtFirstIdle(std::function<QWidget*()> readyWindow, std::function<bool()> settled = {})
{
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d) {
        // Called while the application object is still being made: watch
        // from its first turn of the event loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [readyWindow, settled] { exitAtFirstIdle(readyWindow, settled); },
            Qt::QueuedConnection);
        return;
    }
    auto idleSeen = std::make_shared<bool>(false);
    const bool exitAtIdle = qEnvironmentVariableIntValue("HW_STARTUP_EXIT_AT_IDLE") == 1;
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [readyWindow, settled, idleSeen, exitAtIdle] {
        if (!startup_child::nothingPending())
            return;
        if (!*idleSeen) {
            QWidget* w = readyWindow();
            if (!w)
                return;
            *idleSeen = true;
            std::fprintf(stdout, "IDLE %lld %dx%d\n", startup_child::monotonicNs(), w->width(), w->height());
            if (exitAtIdle) {
                std::fflush(stdout);
                ::_exit(0);
            }
        }
        if (settled && !settled())
            return;
        std::fprintf(stdout, "SETTLED %lld\n", startup_child::monotonicNs());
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

#pragma once
// The clock and the one-shot timers of the shell's background work: the
// launch overlay's half-second minimum, the update check's time-out and the
// debounce of repeated commands. The program runs on the real clock; a test
// installs a clock it drives, so that it can check what happens in which order
// without waiting for real time to pass.
#include <QtGlobal>
#include <functional>
#include <memory>

class QObject;

class TShellClock {
public:
    virtual ~TShellClock() = default;
    // Milliseconds on a monotonic clock. Safe from any thread.
    virtual qint64 nowMs() = 0;
    // Blocks the calling thread for `ms` (a pool thread, never the main one).
    virtual void sleepMs(qint64 ms) = 0;
    // Calls `fire` on the context's thread once `ms` have passed, unless the
    // context is destroyed first.
    virtual void singleShot(int ms, QObject* context, std::function<void()> fire) = 0;
};

// The clock in use: the real one unless a test installed another.
TShellClock& shellClock();
// Installs a clock (null restores the real one); returns the previous one.
std::unique_ptr<TShellClock> setShellClock(std::unique_ptr<TShellClock> clock);

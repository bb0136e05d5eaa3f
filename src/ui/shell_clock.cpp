/*
 * Holds one process-wide clock in a slot, a real-time one until another is installed, and hands
 * out references to it. Reading and swapping the slot take the same mutex.
 */
#include "ui/shell_clock.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace {

class TRealClock : public TShellClock {
public:
    TRealClock() { FStart.start(); }
    qint64 nowMs() override { return FStart.elapsed(); }
    // A negative wait becomes 0; cast to unsigned it would turn into a huge one.
    void sleepMs(qint64 ms) override { QThread::msleep(static_cast<unsigned long>(qMax<qint64>(ms, 0))); }
    void singleShot(int ms, QObject* context, std::function<void()> fire) override
    {
        QTimer::singleShot(ms, context, std::move(fire));
    }

private:
    QElapsedTimer FStart;
};

QMutex& clockMutex()
{
    static QMutex m;
    return m;
}

std::unique_ptr<TShellClock>& clockSlot()
{
    static std::unique_ptr<TShellClock> slot = std::make_unique<TRealClock>();
    return slot;
}

} // namespace

TShellClock& shellClock()
{
    QMutexLocker lock(&clockMutex());
    // The reference outlives the lock, so whoever swaps the clock must keep the old one alive
    // while callers may still use it.
    return *clockSlot();
}

std::unique_ptr<TShellClock> setShellClock(std::unique_ptr<TShellClock> clock)
{
    QMutexLocker lock(&clockMutex());
    std::unique_ptr<TShellClock> old = std::move(clockSlot());
    clockSlot() = clock ? std::move(clock) : std::make_unique<TRealClock>();
    return old;
}

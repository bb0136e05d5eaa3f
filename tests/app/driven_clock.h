#pragma once
// A clock the test drives in place of real time: time stands still until a
// sleep or the test moves it, and one-shot timers wait until the test fires
// them. Sleeps and armed timers are counted, so tests check order and counts.
#include "ui/shell_clock.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class TDrivenClock : public TShellClock {
public:
    struct TArmed {
        int ms = 0;
        QPointer<QObject> context;
        std::function<void()> fire;
        bool fired = false;
    };

    qint64 nowMs() override
    {
        QMutexLocker lock(&FMutex);
        return FNow;
    }
    void sleepMs(qint64 ms) override
    {
        QMutexLocker lock(&FMutex);
        FNow += ms;
        FSleeps.push_back(ms);
    }
    void singleShot(int ms, QObject* context, std::function<void()> fire) override
    {
        QMutexLocker lock(&FMutex);
        FArmed.push_back({ms, context, std::move(fire), false});
    }

    void advance(qint64 ms)
    {
        QMutexLocker lock(&FMutex);
        FNow += ms;
    }
    std::vector<qint64> sleeps()
    {
        QMutexLocker lock(&FMutex);
        return FSleeps;
    }
    qint64 sleptMs()
    {
        qint64 sum = 0;
        for (qint64 s : sleeps())
            sum += s;
        return sum;
    }
    // Timers armed so far, fired or not.
    std::vector<int> armedMs()
    {
        QMutexLocker lock(&FMutex);
        std::vector<int> r;
        for (const TArmed& a : FArmed)
            r.push_back(a.ms);
        return r;
    }
    // Fires every armed timer whose context still lives; returns how many fired.
    int fireAll()
    {
        std::vector<std::function<void()>> due;
        {
            QMutexLocker lock(&FMutex);
            for (TArmed& a : FArmed)
                if (!a.fired && a.context) {
                    a.fired = true;
                    due.push_back(a.fire);
                }
        }
        for (auto& f : due)
            f();
        return static_cast<int>(due.size());
    }

private:
    QMutex FMutex;
    qint64 FNow = 1000;
    std::vector<qint64> FSleeps;
    std::vector<TArmed> FArmed;
};

// Installs a driven clock for the lifetime of the object.
class TDrivenClockScope {
public:
    TDrivenClockScope()
    {
        auto c = std::make_unique<TDrivenClock>();
        FClock = c.get();
        setShellClock(std::move(c));
    }
    ~TDrivenClockScope() { setShellClock(nullptr); }
    TDrivenClock& operator*() { return *FClock; }
    TDrivenClock* operator->() { return FClock; }

private:
    TDrivenClock* FClock;
};

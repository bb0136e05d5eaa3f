#pragma once
// Start-up work that the shown window does not need: it runs once the event
// loop has had nothing to do for a moment after the window came up, so the
// window is drawn and answers first. Input that reaches the program before
// then (a key, a click, a dropped file, a close) runs the work first, so that
// nothing the work makes is ever missing when the user reaches for it.
#include <QObject>

#include <functional>

class TAfterFirstIdle : public QObject {
public:
    explicit TAfterFirstIdle(std::function<void()> work, QObject* parent = nullptr);
    ~TAfterFirstIdle() override;

    // Runs the work now unless it has run.
    void runNow();
    bool done() const { return !FWork; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void stopWatching();

    std::function<void()> FWork;
    QMetaObject::Connection FBlockWatch;
    int FQuietTimer = 0;
    quint64 FEvents = 0;
    quint64 FEventsAtBlock = 0;
};

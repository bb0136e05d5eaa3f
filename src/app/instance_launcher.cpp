/*
 * Starts a further process of the running program through a replaceable launcher, which sits in a
 * static slot behind a mutex. runLaunchTask() wraps the start for the pool: it makes an
 * identifier, launches, and then waits out the minimum time on the shell clock.
 */
#include "app/instance_launcher.h"

#include "ui/command_line.h"
#include "ui/shell_clock.h"

#include <QCoreApplication>
#include <QMutex>
#include <QProcess>

namespace {

class TProcessLauncher : public TInstanceLauncher {
public:
    bool startDetached(const QString& program, const QStringList& args, QString& error) override
    {
        QProcess p;
        p.setProgram(program);
        p.setArguments(args);
        p.setStandardInputFile(QProcess::nullDevice());
        if (p.startDetached())
            return true;
        error = p.errorString();
        return false;
    }
};

QMutex& launcherMutex()
{
    static QMutex m;
    return m;
}

std::unique_ptr<TInstanceLauncher>& launcherSlot()
{
    static std::unique_ptr<TInstanceLauncher> slot = std::make_unique<TProcessLauncher>();
    return slot;
}

} // namespace

TInstanceLauncher& instanceLauncher()
{
    // The lock covers the lookup, not the use of the returned launcher.
    QMutexLocker lock(&launcherMutex());
    return *launcherSlot();
}

std::unique_ptr<TInstanceLauncher> setInstanceLauncher(std::unique_ptr<TInstanceLauncher> launcher)
{
    QMutexLocker lock(&launcherMutex());
    std::unique_ptr<TInstanceLauncher> old = std::move(launcherSlot());
    // The slot is refilled at once, so it is not left null for instanceLauncher() to dereference.
    launcherSlot() = launcher ? std::move(launcher) : std::make_unique<TProcessLauncher>();
    return old;
}

bool launchAnotherInstance(const QString& instanceID, QString& error)
{
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty()) {
        error = QStringLiteral("The program file is unknown.");
        return false;
    }
    return instanceLauncher().startDetached(program, {QString::fromLatin1(kInstanceIdSwitch), instanceID}, error);
}

bool runLaunchTask(qint64 minimumMs)
{
    TShellClock& clock = shellClock();
    const qint64 begun = clock.nowMs();
    bool started = false;
    try {
        QString error;
        started = launchAnotherInstance(newInstanceID(), error);
    } catch (...) {
        // An exception counts as a failed start and does not leave the task.
        started = false;
    }
    // If the launch took 120 ms and the minimum is 500, this waits about 380 ms more; after a
    // launch of 500 ms or longer it does not wait.
    while (clock.nowMs() - begun < minimumMs)
        clock.sleepMs(10);
    return started;
}

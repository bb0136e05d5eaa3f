#pragma once
// Starting another window of the program: a new, independent process of the
// running program file with "--instance-id" and an identifier. The process
// start sits behind an interface so that tests capture the call instead of
// starting programs.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TInstanceLauncher {
public:
    virtual ~TInstanceLauncher() = default;
    // Starts `program` with `args` detached from this process. Returns false
    // with `error` set when the process could not be started. May be called on
    // a pool thread.
    virtual bool startDetached(const QString& program, const QStringList& args, QString& error) = 0;
};

// The launcher in use: QProcess::startDetached unless a test installed another.
TInstanceLauncher& instanceLauncher();
// Installs a launcher (null restores the default); returns the previous one.
std::unique_ptr<TInstanceLauncher> setInstanceLauncher(std::unique_ptr<TInstanceLauncher> launcher);

// Starts a new process of the running program with "--instance-id" followed by
// the identifier. Returns false with `error` set when it could not be started.
bool launchAnotherInstance(const QString& instanceID, QString& error);

// The pool task of "Open New Window": formats the identifier, launches, and
// waits (10 ms steps) until at least `minimumMs` have passed since it began,
// whether the launch succeeded or not. Failures are kept inside; the result only
// says whether the process started.
bool runLaunchTask(qint64 minimumMs = 500);

#pragma once
// One test of this test program run again in a fresh process of its own
// (where no earlier test has left blocks on the heap), and the figures it
// prints read back from its output.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

struct TChildTestRun {
    bool started = false;
    bool finished = false;
    bool normalExit = false;
    int exitCode = -1;
    // What it printed, standard output and errors together.
    QByteArray output;

    bool succeeded() const { return finished && normalExit && exitCode == 0; }
};

// Runs the test `test` ("Suite.Name") offscreen, with `variables` added to
// the environment, and waits for it at most `msecs`.
inline TChildTestRun runTestInChild(const QString& test, const QList<QPair<QString, QString>>& variables, int msecs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    TChildTestRun run;
    run.started = child.waitForStarted(10000);
    run.finished = run.started && child.waitForFinished(msecs);
    run.output = child.readAll();
    run.normalExit = run.finished && child.exitStatus() == QProcess::NormalExit;
    run.exitCode = run.finished ? child.exitCode() : -1;
    return run;
}

// The number after `key` ("PEAK ") in a child's output, up to the next blank
// or line end; -1 where the key is missing.
inline long long figureAfter(const QByteArray& output, const QByteArray& key)
{
    const int at = output.indexOf(key);
    if (at < 0)
        return -1;
    const int from = at + key.size();
    int end = from;
    while (end < output.size() && output[end] != ' ' && output[end] != '\n')
        ++end;
    return output.mid(from, end - from).trimmed().toLongLong();
}

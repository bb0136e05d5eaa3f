// Files that are no files: a pipe, an endless device, a folder or a file far
// too large, named as the project or chosen for an SVG import, are refused at
// once with a message that says what they are, and the open document stays as
// it was. A failed save says why in the system's words. The real start with a
// pipe or /dev/zero on the command line shows its window with the message.
#include "app/frm_hidewright.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "model/bounded_file.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "sanitizer_build.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#endif


#ifdef Q_OS_UNIX

namespace {

class HostileFilesTest : public TWindowTest {
protected:
    std::vector<THostileFile> hostileFiles(const QString& ext, qint64 limit)
    {
        return makeHostileFiles(dir.path(), ext, limit);
    }
    QTemporaryDir dir;
};

TEST_F(HostileFilesTest, AProjectThatIsNoRegularFileIsRefusedAndTheOpenOneStays)
{
    line(TPointF(0.0f, 0.0f), TPointF(10.0f, 5.0f));
    w->pushUndoSnapshot();
    const QString before = w->FFilename;
    const int undo = undoCount();
    for (const THostileFile& h : hostileFiles(QStringLiteral("hwc"), kMaxProjectFileBytes)) {
        SCOPED_TRACE(h.path.toStdString());
        TPrompts::clearScript();
        TProjectLoadOutcome outcome = TProjectLoadOutcome::Loaded;
        EXPECT_FALSE(w->project().loadProject(h.path, &outcome));
        EXPECT_EQ(outcome, TProjectLoadOutcome::Unreadable);
        ASSERT_EQ(TPrompts::messages().size(), 1);
        const QString msg = TPrompts::messages()[0];
        EXPECT_TRUE(msg.contains(h.path)) << msg.toStdString();
        EXPECT_TRUE(msg.contains(QLatin1String(h.says))) << msg.toStdString();
        EXPECT_EQ(doc().Count(), 1);
        EXPECT_EQ(w->FFilename, before);
        EXPECT_EQ(undoCount(), undo);
    }
}

TEST_F(HostileFilesTest, AnSvgThatIsNoRegularFileIsRefusedAndNothingIsImported)
{
    line(TPointF(0.0f, 0.0f), TPointF(10.0f, 5.0f));
    w->pushUndoSnapshot();
    const int undo = undoCount();
    for (const THostileFile& h : hostileFiles(QStringLiteral("svg"), kMaxSvgFileBytes)) {
        SCOPED_TRACE(h.path.toStdString());
        TPrompts::clearScript();
        TPrompts::queueText(h.path);   // the open dialog
        TPrompts::queueButton(mrNo);   // not taken apart
        w->action(QStringLiteral("actImportSVG"))->trigger();
        const QStringList msgs = TPrompts::messages();
        ASSERT_FALSE(msgs.isEmpty());
        EXPECT_TRUE(msgs.last().contains(h.path)) << msgs.last().toStdString();
        EXPECT_TRUE(msgs.last().contains(QLatin1String(h.says))) << msgs.last().toStdString();
        EXPECT_EQ(doc().Count(), 1);
        EXPECT_EQ(undoCount(), undo);
    }
}

TEST_F(HostileFilesTest, AFailedSaveSaysWhy)
{
    line(TPointF(0.0f, 0.0f), TPointF(10.0f, 5.0f));
    ASSERT_TRUE(writeTestFile(dir.filePath(QStringLiteral("plain")), "x"));
    struct Case {
        QString file;
        const char* says;
    } cases[] = {
        {dir.filePath(QStringLiteral("no such folder/bag.hwc")), "No such file or directory"},
        {dir.filePath(QStringLiteral("plain/bag.hwc")), "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TPrompts::clearScript();
        w->FFilename = c.file;
        EXPECT_FALSE(w->project().saveProject());
        ASSERT_EQ(TPrompts::messages().size(), 1);
        const QString msg = TPrompts::messages()[0];
        EXPECT_TRUE(msg.contains(c.file)) << msg.toStdString();
        EXPECT_TRUE(msg.contains(QLatin1String(c.says))) << msg.toStdString();
        EXPECT_FALSE(msg.contains(QLatin1String("Unknown error"))) << msg.toStdString();
    }
}

} // namespace

#ifdef HW_WINDOW_PROCESS

namespace {

// Kilobytes of a /proc/<pid>/status line ("VmHWM:  123456 kB"); -1 if absent.
qint64 statusKb(qint64 pid, const char* key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) {
            const QList<QByteArray> parts = line.mid(qstrlen(key)).simplified().split(' ');
            return parts.isEmpty() ? -1 : parts[0].toLongLong();
        }
    return -1;
}

} // namespace

TEST(HostileCommandLine, TheProgramStartedWithAPipeOrDevZeroShowsItsWindowAndSaysWhy)
{
    TAcceptedUserFolder home("[Demo]\r\nLoadAtStartup=0\r\n");
    ASSERT_TRUE(home.ready());
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("bag.hwc"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
#ifdef HW_TEST_UNDER_ASAN
    // The sanitizers slow the start and keep more memory of their own.
    const int waitMs = 60000;
    const qint64 boundKb = 1024 * 1024;
#else
    // How long the test waits for the window: a guard against a start that
    // hangs or reads for ever, not a measure of speed.
    const int waitMs = 5000;
    const qint64 boundKb = 200 * 1024;
#endif
    struct Case {
        QString file;
        const char* says;
    } cases[] = {
        {fifo, "is a pipe"},
        {QStringLiteral("/dev/zero"), "is a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(HW_WINDOW_PROCESS), {QStringLiteral("open"), c.file});
        ASSERT_TRUE(p.waitForStarted(10000));
        QDeadlineTimer deadline(waitMs);
        QByteArray seen;
        while (!deadline.hasExpired() && !seen.contains("SHOWN ") && p.state() == QProcess::Running) {
            p.waitForReadyRead(50);
            seen += p.readAllStandardOutput();
        }
        seen += p.readAllStandardOutput();
        const qint64 peakKb = statusKb(p.processId(), "VmHWM:");
        p.kill();
        p.waitForFinished(10000);
        EXPECT_TRUE(seen.contains("SHOWN SHAPES 0")) << seen.toStdString();
        const QList<QByteArray> lines = seen.split('\n');
        int messages = 0;
        for (const QByteArray& line : lines)
            if (line.startsWith("MESSAGE ")) {
                ++messages;
                EXPECT_TRUE(line.contains(c.file.toLocal8Bit())) << line.toStdString();
                EXPECT_TRUE(line.contains(c.says)) << line.toStdString();
            }
        EXPECT_EQ(messages, 1) << seen.toStdString();
        ASSERT_GT(peakKb, 0);
        EXPECT_LT(peakKb, boundKb);
    }
}

#endif // HW_WINDOW_PROCESS

#endif // Q_OS_UNIX

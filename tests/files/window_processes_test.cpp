// Windows in processes of their own sharing one per-user folder: each keeps
// its own autosave file, a starting window takes over only the file of a
// window that is gone, and a killed autosave never leaves a torn file.
#include "files/project_file.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/path_sink.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#ifdef HW_WINDOW_PROCESS

namespace {

class WindowProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(appFile(QString()));
        QFile f(appFile(QStringLiteral("hw_options.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Version]\r\nLastLicVer=20240908\r\nAppVersion=3.0.2\r\n[General]\r\nLangID=en\r\n"
                "[Demo]\r\nLoadAtStartup=0\r\n");
    }
    void TearDown() override
    {
        for (auto& p : FProcesses)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }
    QString appFile(const QString& name) const
    {
        return QDir(FHome.path()).filePath(QStringLiteral("hidewright_cad/") + name);
    }
    QProcess& start(const char* mode, const QStringList& more = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), FHome.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(HW_WINDOW_PROCESS), QStringList{QString::fromLatin1(mode)} + more);
        FProcesses.push_back(std::move(p));
        return *FProcesses.back();
    }
    // The first line of the process's output that starts with `prefix`. The
    // bound is generous: a window built under the sanitizers on a busy machine
    // can take a minute to write its first autosave; the line ends the wait.
    static QString waitLine(QProcess& p, const QByteArray& prefix, int timeoutMs = 240000)
    {
        QDeadlineTimer deadline(timeoutMs);
        QByteArray seen;
        while (!deadline.hasExpired()) {
            p.waitForReadyRead(100);
            seen += p.readAllStandardOutput();
            for (const QByteArray& line : seen.split('\n'))
                if (line.startsWith(prefix))
                    return QString::fromLocal8Bit(line.mid(prefix.size()).trimmed());
            if (p.state() == QProcess::NotRunning && !p.bytesAvailable())
                break;
        }
        return QString();
    }
    QTemporaryDir FHome;
    std::vector<std::unique_ptr<QProcess>> FProcesses;
};

TEST_F(WindowProcesses, LiveWindowsKeepTheirFilesAndAKilledWindowsWorkIsRecovered)
{
    QProcess& a = start("hold");
    QProcess& b = start("hold");
    const QString fileA = waitLine(a, "AUTOSAVE ");
    const QString fileB = waitLine(b, "AUTOSAVE ");
    ASSERT_FALSE(fileA.isEmpty());
    ASSERT_FALSE(fileB.isEmpty());
    EXPECT_NE(fileA, fileB);

    // A normal start while both live takes neither.
    QProcess& c = start("report");
    EXPECT_EQ(waitLine(c, "SHAPES "), QStringLiteral("0 CHANGED 0 UNTITLED 1 OWN 0"));
    EXPECT_TRUE(QFile::exists(fileA));
    EXPECT_TRUE(QFile::exists(fileB));

    a.kill();
    ASSERT_TRUE(a.waitForFinished(10000));
    QProcess& d = start("report");
    // The killed window's line, untitled and changed, and at once in d's own file.
    EXPECT_EQ(waitLine(d, "SHAPES "), QStringLiteral("1 CHANGED 1 UNTITLED 1 OWN 1"));
    EXPECT_FALSE(QFile::exists(fileA));
    EXPECT_TRUE(QFile::exists(fileB));
}

TEST_F(WindowProcesses, KilledDuringRepeatedAutosavesLeavesAWholeFile)
{
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QProcess& p = start("churn");
        const QString file = waitLine(p, "AUTOSAVE ");
        ASSERT_FALSE(file.isEmpty());
        // Let it write a few more times, a different while each round.
        p.waitForFinished(40 + 70 * round);
        p.kill();
        ASSERT_TRUE(p.waitForFinished(10000));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const TProjectReadResult r = readProjectBytes(f.readAll(), TProjectReadEnv());
        EXPECT_TRUE(r.ok) << r.detail.toStdString();
        EXPECT_GE(r.content.doc->Count(), 3000);
        f.close();
        QFile::remove(file);
    }
}

// A window at the edge of the coordinate range: the edit that would leave it
// is refused, the one within it is kept, and when the window is killed its
// autosave opens again with the work in it.
TEST_F(WindowProcesses, AKilledWindowsWorkAtTheEdgeOfTheRangeIsRecovered)
{
    const float e = kMaxCoordinate;
    THWState s;
    s.PathList().addLayer(0, QStringLiteral("Layer 1"), true);
    auto line = s.createPath(0);
    line->drawLinePath(TPointF(-e, -e), TPointF(e, e));
    s.PathList().add(std::move(line), 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("edge.hwc"));
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(projectFileBytes(s.PathList(), {}));
    }

    QProcess& p = start("edge", {project});
    const QString message = waitLine(p, "MESSAGE ");
    EXPECT_TRUE(message.startsWith(QStringLiteral("The edit was not made"))) << message.toStdString();
    const QString autosave = waitLine(p, "AUTOSAVE ");
    ASSERT_FALSE(autosave.isEmpty());
    p.kill();
    ASSERT_TRUE(p.waitForFinished(10000));
    {
        QFile f(autosave);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const TProjectReadResult r = readProjectBytes(f.readAll(), TProjectReadEnv());
        ASSERT_TRUE(r.ok) << r.detail.toStdString();
        ASSERT_EQ(r.content.doc->Count(), 1);
        // Scaled down by 5 % and back up by 5 % once: within the range.
        EXPECT_NEAR(double(r.content.doc->shapes().front()->EndPt().x) / double(e), 0.95 * 1.05, 1e-6);
    }
    // The next start takes the work over.
    QProcess& next = start("report");
    EXPECT_EQ(waitLine(next, "SHAPES "), QStringLiteral("1 CHANGED 1 UNTITLED 1 OWN 1"));
    EXPECT_FALSE(QFile::exists(autosave));
}

} // namespace

#endif

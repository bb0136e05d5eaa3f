// Two windows of one user in processes of their own: what one copies, the
// other pastes, with its own ids on its own active layer.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef HW_WINDOW_PROCESS

namespace {

// Gives the processes of one test a common data folder of their own, which is how the copy gets
// from one to the other. The folder is temporary, so the user's own files are not touched.
class CopyBufferProcesses : public ::testing::Test {
protected:
    // The options file has to be in place before the first window starts. It is closed, and so
    // fully written, when f goes out of scope.
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        ASSERT_TRUE(QDir().mkpath(FHome.filePath(QStringLiteral("hidewright_cad"))));
        QFile f(FHome.filePath(QStringLiteral("hidewright_cad/hw_options.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Version]\r\nLastLicVer=20240908\r\nAppVersion=3.0.2\r\n[General]\r\nLangID=en\r\n"
                "[Demo]\r\nLoadAtStartup=0\r\n");
    }
    // Runs one window to its end and returns the line its mode prints.
    QString run(const char* mode, const QByteArray& prefix)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), FHome.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(HW_WINDOW_PROCESS), {QString::fromLatin1(mode)});
        // A process that does not start or finish within two minutes gives an empty string, which
        // the callers treat as failure. After the kill it gets up to 5 seconds to end before the
        // QProcess is destroyed.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(5000);
            return QString();
        }
        // Other output is skipped; the first line with the prefix counts, and without one the
        // result is empty too.
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (line.startsWith(prefix))
                return QString::fromLocal8Bit(line.mid(prefix.size()).trimmed());
        return QString();
    }
    QTemporaryDir FHome;
};

TEST_F(CopyBufferProcesses, CopyInOneWindowPasteInAnother)
{
    const QString copied = run("copy", "COPIED ");
    // An empty list of ids would let the comparison with the pasted ids pass without meaning, so
    // the test stops here.
    ASSERT_FALSE(copied.isEmpty());
    EXPECT_TRUE(QFile::exists(FHome.filePath(QStringLiteral("hidewright_cad/copied_shapes.json"))));
    const QString pasted = run("paste", "PASTED ");
    // A line such as "2 LAST 7 ACTIVE 3 LAYERS 3,3 IDS 8,9" matches: two shapes, both on layer 3,
    // with ids above 7.
    const QRegularExpression re(QStringLiteral("^(\\d+) LAST (\\d+) ACTIVE (\\d+) LAYERS ([\\d,]+) IDS ([\\d,]+)$"));
    const QRegularExpressionMatch m = re.match(pasted);
    ASSERT_TRUE(m.hasMatch()) << pasted.toStdString();
    EXPECT_EQ(m.captured(1).toInt(), 2);
    const int last = m.captured(2).toInt();
    const QString active = m.captured(3);
    EXPECT_NE(active, QStringLiteral("0"));
    for (const QString& layer : m.captured(4).split(QLatin1Char(',')))
        EXPECT_EQ(layer, active);
    const QStringList sourceIds = copied.split(QLatin1Char(','));
    for (const QString& id : m.captured(5).split(QLatin1Char(','))) {
        EXPECT_GT(id.toInt(), last);
        EXPECT_FALSE(sourceIds.contains(id));
    }
}

} // namespace

#endif

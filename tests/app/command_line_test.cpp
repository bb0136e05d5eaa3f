// The command line (a project to open, the new-window mark) and "Open New
// Window" with its overlay, through a launcher that records the call.
#include "shell_fixture.h"

#include "ui/command_line.h"
#include "app/instance_launcher.h"
#include "app/launch_hud.h"
#include "driven_clock.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMutex>
#include <QRegularExpression>
#include <QThreadPool>
#include <atomic>

namespace {

struct TLaunchRecord {
    QString program;
    QStringList args;
};

// Records each launch with the time it began; a slow process start takes
// `costMs` of the driven clock; fails when asked to.
class TRecordingLauncher : public TInstanceLauncher {
public:
    TRecordingLauncher(TDrivenClock& clock, qint64 costMs, bool fail) : FClock(clock), FCostMs(costMs), FFail(fail) {}
    bool startDetached(const QString& program, const QStringList& args, QString& error) override
    {
        {
            QMutexLocker lock(&mutex);
            calls.push_back({program, args});
            startedAt.push_back(FClock.nowMs());
        }
        FClock.advance(FCostMs);
        if (FFail) {
            error = QStringLiteral("refused");
            return false;
        }
        return true;
    }
    std::vector<TLaunchRecord> snapshot()
    {
        QMutexLocker lock(&mutex);
        return calls;
    }
    QMutex mutex;
    std::vector<TLaunchRecord> calls;
    std::vector<qint64> startedAt;

private:
    TDrivenClock& FClock;
    qint64 FCostMs;
    bool FFail;
};

class CommandLineTest : public ShellFixture {
protected:
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        setInstanceLauncher(nullptr);
        setCommandLineProjectLoader(nullptr);
        ShellFixture::TearDown();
    }
    TRecordingLauncher* install(qint64 costMs, bool fail = false)
    {
        auto l = std::make_unique<TRecordingLauncher>(*FClock, costMs, fail);
        TRecordingLauncher* raw = l.get();
        setInstanceLauncher(std::move(l));
        return raw;
    }
    // Triggers "Open New Window": the overlay is up at once and goes when the
    // launch and its wait are over.
    void openNewWindow(TfrmHidewright& w)
    {
        FBegun = FClock->nowMs();
        w.action(QStringLiteral("actOpenNewWindow"))->trigger();
        EXPECT_TRUE(TLaunchHUD::IsShown());
        EXPECT_TRUE(waitUntil([] { return !TLaunchHUD::IsShown(); }, 60000));
        QThreadPool::globalInstance()->waitForDone();
    }
    // How long the overlay stayed on the driven clock.
    qint64 shownMs() { return FClock->nowMs() - FBegun; }

    TDrivenClockScope FClock;
    qint64 FBegun = 0;
};

} // namespace

TEST(CommandLine, ArgumentsExaminedInOrder)
{
    struct Case {
        QStringList args;
        bool loads;           // what the project reader answers
        int expectedCalls;    // times the reader is called
        bool handled;
        bool newWindow;
    } cases[] = {
        {{}, true, 0, false, false},
        {{"wallet.hwc"}, true, 1, true, false},
        {{"wallet.hwc"}, false, 1, false, false},
        // A failed first argument is tried once, not once per later argument.
        {{"broken.hwc", "b", "c", "d"}, false, 1, false, false},
        {{"--instance-id", "093015123"}, true, 0, true, true},
        {{"--INSTANCE-ID", "x"}, true, 0, true, true},
        {{"--Instance-Id"}, false, 0, true, true},
        // Project, then the mark: opened, and no autosave recovery either way.
        {{"wallet.hwc", "--instance-id", "1"}, true, 1, true, true},
        {{"broken.hwc", "--instance-id", "1"}, false, 1, true, true},
        {{"x", "--instance-idx"}, false, 1, false, false},
    };
    for (const Case& c : cases) {
        QStringList calls;
        const TCommandLineOutcome out = examineCommandLine(c.args, [&](const QString& f) {
            calls << f;
            return c.loads;
        });
        const std::string label = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(calls.size(), c.expectedCalls) << label;
        for (const QString& f : calls)
            EXPECT_EQ(f, c.args.first()) << label;
        EXPECT_EQ(out.handled, c.handled) << label;
        EXPECT_EQ(out.newWindow, c.newWindow) << label;
    }
}

TEST(CommandLine, InstanceIdIsTheTimeAsNineDigits)
{
    EXPECT_EQ(newInstanceID(QTime(9, 5, 7, 42)), QStringLiteral("090507042"));
    EXPECT_EQ(newInstanceID(QTime(23, 59, 59, 999)), QStringLiteral("235959999"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{9}$")).match(newInstanceID()).hasMatch());
}

TEST_F(CommandLineTest, FirstArgumentGoesOnceToTheProjectReader)
{
    writeAcceptedOptions();
    QStringList calls;
    setCommandLineProjectLoader([&](TfrmHidewright*, const QString& f) {
        calls << f;
        return false; // an unreadable project: no retry for later arguments
    });
    TfrmHidewright w(nullptr, {QStringLiteral("/patterns/wallet.hwc"), QStringLiteral("extra"),
                               QStringLiteral("more")});
    EXPECT_EQ(calls, QStringList{QStringLiteral("/patterns/wallet.hwc")});
    EXPECT_FALSE(w.startupAborted());
}

TEST_F(CommandLineTest, InstanceMarkOpensNoProject)
{
    writeAcceptedOptions();
    int calls = 0;
    setCommandLineProjectLoader([&](TfrmHidewright*, const QString&) {
        ++calls;
        return true;
    });
    TfrmHidewright w(nullptr, {QStringLiteral("--instance-id"), QStringLiteral("101010101")});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(w.FFilename.isEmpty());
    EXPECT_FALSE(w.startupAborted());
}

TEST_F(CommandLineTest, OpenNewWindowStartsTheProgramWithTheMark)
{
    writeAcceptedOptions();
    TfrmHidewright w;
    TRecordingLauncher* launcher = install(0);
    openNewWindow(w);
    const std::vector<TLaunchRecord> calls = launcher->snapshot();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, QCoreApplication::applicationFilePath());
    ASSERT_EQ(calls[0].args.size(), 2);
    EXPECT_EQ(calls[0].args[0], QStringLiteral("--instance-id"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{9}$")).match(calls[0].args[1]).hasMatch());
    // The launch comes first; then the overlay waits out half a second in
    // steps of 10 ms.
    EXPECT_EQ(launcher->startedAt, std::vector<qint64>{FBegun});
    EXPECT_EQ(FClock->sleeps(), std::vector<qint64>(50, 10));
    EXPECT_EQ(shownMs(), 500);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CommandLineTest, OverlayStaysAsLongAsASlowLaunch)
{
    writeAcceptedOptions();
    TfrmHidewright w;
    TRecordingLauncher* launcher = install(800);
    openNewWindow(w);
    EXPECT_EQ(launcher->snapshot().size(), 1u);
    // The launch outlasted the half second: no wait is added to it.
    EXPECT_TRUE(FClock->sleeps().empty());
    EXPECT_EQ(shownMs(), 800);
}

TEST_F(CommandLineTest, FailedLaunchIsSilentAndStillWaitsHalfASecond)
{
    writeAcceptedOptions();
    TfrmHidewright w;
    TRecordingLauncher* launcher = install(120, true);
    openNewWindow(w);
    EXPECT_EQ(launcher->snapshot().size(), 1u);
    EXPECT_EQ(FClock->sleeps(), std::vector<qint64>(38, 10));  // 120 + 380 ms
    EXPECT_EQ(shownMs(), 500);
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CommandLineTest, OverlayCoversTheWindowAndIsReused)
{
    writeAcceptedOptions();
    TfrmHidewright w;
    w.resize(1000, 700);
    w.show();
    QCoreApplication::processEvents();
    TRecordingLauncher* launcher = install(0);
    w.action(QStringLiteral("actOpenNewWindow"))->trigger();
    QWidget* dimmer = TLaunchHUD::dimmer();
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(TLaunchHUD::owner(), &w);
    EXPECT_EQ(dimmer->geometry(), w.rect());
    QWidget* box = TLaunchHUD::box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), QSize(340, 120));
    EXPECT_EQ(box->geometry().center(), dimmer->rect().center());
    auto* text = qobject_cast<QLabel*>(TLaunchHUD::messageText());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Opening a new window…"));
    EXPECT_TRUE(TLaunchHUD::spinner()->isEnabled());
    // A second command while the first runs reuses the same overlay.
    w.action(QStringLiteral("actOpenNewWindow"))->trigger();
    EXPECT_EQ(TLaunchHUD::dimmer(), dimmer);
    ASSERT_TRUE(waitUntil([&] { return launcher->snapshot().size() == 2 && !TLaunchHUD::IsShown(); }, 60000));
    QThreadPool::globalInstance()->waitForDone();
    waitUntil([] { return QApplication::overrideCursor() == nullptr; }, 60000);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The overlay follows the window's size.
    w.action(QStringLiteral("actOpenNewWindow"))->trigger();
    w.resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(TLaunchHUD::dimmer()->geometry(), w.rect());
    EXPECT_EQ(TLaunchHUD::box()->geometry().center(), TLaunchHUD::dimmer()->rect().center());
    waitUntil([] { return !TLaunchHUD::IsShown(); }, 60000);
}

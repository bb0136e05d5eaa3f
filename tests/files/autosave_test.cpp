// Autosave without a window: the tick's decision, the names of autosave and
// taken-over files, the window's own slot, the walk over files left behind and
// the report of failing writes.
#include "files/autosave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixed instant the tick times are counted from, so the cases don't depend on when the test
// runs.
const QDateTime T0(QDate(2026, 12, 12), QTime(10, 0, 0));

// Goes through whole milliseconds so that fractions of a second survive: at(2.5) is T0 plus 2500
// ms.
QDateTime at(double seconds)
{
    return T0.addMSecs(static_cast<qint64>(seconds * 1000));
}

// `now` is in seconds after T0, while the three times are full QDateTime values so that a row can
// leave one unset.
struct TTickCase {
    const char* what;
    bool changed;
    QDateTime lastChange, lastSaved, lastOperated;
    double now;
    bool due;
};

TEST(AutosaveTick, DecidesFromTheMarkAndTheThreeTimes)
{
    // A default-constructed QDateTime is invalid, which is how a time that was never set reaches
    // autosaveDue.
    const QDateTime never;
    // Quiet is measured from lastOperated, not from lastChange: with a save at 7, a change at 9
    // and now 10, the autosave is due though the change is 1 s old. With the save at 8 only 2 s
    // have passed, so it must wait. A change at the very time of the save (5 and 5) counts as
    // already saved.
    const TTickCase cases[] = {
        {"2.5 s of quiet after a change", true, at(0), never, at(0), 2.5, false},
        {"3 s of quiet after a change", true, at(0), never, at(0), 3.0, true},
        {"unchanged", false, at(0), never, at(0), 10, false},
        {"an edit 1 s ago under continuous editing", true, at(9), never, at(9), 10, false},
        {"saved 2 s ago, changed since", true, at(9), at(8), at(0), 10, false},
        {"saved 3 s ago, changed since", true, at(9), at(7), at(0), 10, true},
        {"memo typed 1 s after a save, tick 2 s after it", true, at(1), at(0), never, 2, false},
        {"memo typed 1 s after a save, tick 3 s after it", true, at(1), at(0), never, 3, true},
        {"nothing changed since the last save", true, at(5), at(5), at(0), 20, false},
        {"change time never set", true, never, never, never, 20, false},
    };
    for (const TTickCase& c : cases)
        EXPECT_EQ(autosaveDue(c.changed, c.lastChange, c.lastSaved, c.lastOperated, at(c.now)), c.due) << c.what;
}

TEST(AutosaveNames, FileAndLockNames)
{
    EXPECT_EQ(autosaveFileName(QStringLiteral("/data/hw"), QStringLiteral("4711")),
              QStringLiteral("/data/hw/autosave_4711.tmp"));
    EXPECT_EQ(autosaveLockName(QStringLiteral("/data/hw/autosave_4711.tmp")),
              QStringLiteral("/data/hw/autosave_4711.lock"));
}

TEST(AutosaveNames, TakenOverNameChangesTheFileNameOnly)
{
    QTemporaryDir home;
    // A folder whose own name holds both words.
    const QString dir = QDir(home.path()).filePath(QStringLiteral("autosave.tmp/autosave_x.tmp_data"));
    // A replacement run over the whole path would also alter these folder names, and the
    // comparisons below would fail.
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(QStringLiteral("autosave_12.tmp"));
    EXPECT_EQ(takenOverName(file), QDir(dir).filePath(QStringLiteral("delete_anytime_12.tmp")));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. Its existence alone makes the name taken, so each further clash adds one more
    // "a" before the extension.
    QFile(QDir(dir).filePath(QStringLiteral("delete_anytime_12.tmp"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(takenOverName(file), QDir(dir).filePath(QStringLiteral("delete_anytime_12a.tmp")));
    QFile(QDir(dir).filePath(QStringLiteral("delete_anytime_12a.tmp"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(takenOverName(file), QDir(dir).filePath(QStringLiteral("delete_anytime_12aa.tmp")));
}

TEST(AutosaveSlot, DrawsANumberWhoseFileDoesNotExistAndHoldsItsLock)
{
    QTemporaryDir dir;
    QFile(autosaveFileName(dir.path(), QStringLiteral("5"))).open(QIODevice::WriteOnly);
    // The first slot uses up 5 and 6, the second 6 and 7. The list has no spare entry, so a slot
    // that drew more often would read past its end.
    std::vector<int> draws{5, 6, 6, 7};
    size_t next = 0;
    auto draw = [&] { return draws[next++]; };

    // Must stay in scope until the second slot has drawn, since its destruction would end its hold
    // on 6.
    TAutosaveSlot first;
    ASSERT_TRUE(first.acquire(dir.path(), draw));
    EXPECT_EQ(first.number(), QStringLiteral("6")); // 5 has a file left behind
    EXPECT_TRUE(first.locked());
    TAutosaveSlot second;
    ASSERT_TRUE(second.acquire(dir.path(), draw));
    EXPECT_EQ(second.number(), QStringLiteral("7")); // 6 is held
    EXPECT_EQ(second.fileName(), autosaveFileName(dir.path(), QStringLiteral("7")));
}

// Each test gets a folder of its own, and the callbacks record what the recovery asks for instead
// of touching a real project.
class AutosaveRecovery : public ::testing::Test {
protected:
    QString file(const QString& name) const { return QDir(FDir.path()).filePath(name); }
    void put(const QString& name, const QByteArray& bytes)
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The callbacks capture the fixture, so the environment must not outlive it. FOwnSaveWorks is
    // read at the time of the call.
    TRecoveryEnv env()
    {
        TRecoveryEnv e;
        e.folder = FDir.path();
        e.load = [this](const QString& f) {
            // Noted before the file is opened, so attempts that fail are listed too.
            FLoaded << QFileInfo(f).fileName();
            QFile in(f);
            return in.open(QIODevice::ReadOnly) && in.readAll() == "project";
        };
        e.saveOwn = [this] {
            FOwnSaves++;
            return FOwnSaveWorks;
        };
        e.error = [this](const QString& text) { FErrors << text; };
        return e;
    }
    QTemporaryDir FDir;
    QStringList FLoaded, FErrors;
    int FOwnSaves = 0;
    bool FOwnSaveWorks = true;
};

TEST_F(AutosaveRecovery, TakesTheFirstReadableFileNextToAnOlderTakenOverName)
{
    put("autosave_12.tmp", "project");
    put("delete_anytime_12.tmp", "older leftover");
    const QString taken = recoverAutosaveFiles(env());
    EXPECT_EQ(taken, file("delete_anytime_12a.tmp"));
    EXPECT_EQ(FLoaded, QStringList{"delete_anytime_12a.tmp"});
    EXPECT_EQ(FOwnSaves, 1);
    // Once the own save has succeeded the taken-over file is removed, so the returned path names a
    // file that is already gone.
    EXPECT_FALSE(QFile::exists(file("delete_anytime_12a.tmp")));
    EXPECT_FALSE(QFile::exists(file("autosave_12.tmp")));
    EXPECT_TRUE(QFile::exists(file("delete_anytime_12.tmp")));
    EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(AutosaveRecovery, UnreadableFileStaysReportedAndTheNextIsTried)
{
    put("autosave_1.tmp", "trunc");
    put("autosave_2.tmp", "project");
    const QString taken = recoverAutosaveFiles(env());
    EXPECT_EQ(taken, file("delete_anytime_2.tmp"));
    ASSERT_EQ(FErrors.size(), 1);
    // The file is renamed before it is loaded, so the message and the file that stays both carry
    // the new name.
    EXPECT_EQ(FErrors[0], QStringLiteral("Autosave data error: \r") + file("delete_anytime_1.tmp"));
    EXPECT_TRUE(QFile::exists(file("delete_anytime_1.tmp")));
}

TEST_F(AutosaveRecovery, TakenOverFileStaysWhenTheOwnCopyCannotBeWritten)
{
    put("autosave_3.tmp", "project");
    // With the own save failing, the taken-over file is still the recovered data's copy on disk
    // and must not be deleted.
    FOwnSaveWorks = false;
    EXPECT_EQ(recoverAutosaveFiles(env()), file("delete_anytime_3.tmp"));
    EXPECT_TRUE(QFile::exists(file("delete_anytime_3.tmp")));
}

TEST_F(AutosaveRecovery, FileOfALiveWindowIsSkipped)
{
    put("autosave_4.tmp", "project");
    QLockFile live(file("autosave_4.lock"));
    ASSERT_TRUE(live.tryLock(0));
    EXPECT_TRUE(recoverAutosaveFiles(env()).isEmpty());
    EXPECT_TRUE(FLoaded.isEmpty());
    EXPECT_TRUE(QFile::exists(file("autosave_4.tmp")));
    // Nothing but the lock changes here, which shows that the lock alone kept the file from being
    // taken.
    live.unlock();
    EXPECT_EQ(recoverAutosaveFiles(env()), file("delete_anytime_4.tmp"));
}

TEST_F(AutosaveRecovery, NothingToTakeGivesNothing)
{
    // Both files hold loadable content, so only their names keep them out.
    put("delete_anytime_9.tmp", "project");
    put("notes.tmp", "project");
    EXPECT_TRUE(recoverAutosaveFiles(env()).isEmpty());
    EXPECT_TRUE(FLoaded.isEmpty());
    EXPECT_TRUE(FErrors.isEmpty());
}

TEST(AutosaveFailureReport, ReportsOncePerRunOfFailuresAndTheReturn)
{
    using A = TAutosaveFailureReport::Action;
    TAutosaveFailureReport r;
    EXPECT_EQ(r.written(), A::None);
    EXPECT_EQ(r.failed(), A::ReportFailure);
    EXPECT_EQ(r.failed(), A::None);
    EXPECT_EQ(r.failed(), A::None);
    EXPECT_TRUE(r.failing());
    EXPECT_EQ(r.written(), A::ReportRecovered);
    // The recovery has been told once and the state is back at the start, so the next failure is
    // reported again.
    EXPECT_EQ(r.written(), A::None);
    EXPECT_EQ(r.failed(), A::ReportFailure);
}

TEST(DocumentClock, ADrivenClockReplacesTheRealOne)
{
    setDocumentClock([] { return T0; });
    EXPECT_EQ(documentNow(), T0);
    // The clock is shared by the whole process; an empty function brings back the real one, which
    // later tests need.
    setDocumentClock({});
    EXPECT_NE(documentNow(), T0);
}

} // namespace

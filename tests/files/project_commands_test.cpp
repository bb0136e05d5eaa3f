// The window's project commands: the changed mark and its time, the save
// question, New, Open, the memo box, the demo project, the autosave tick and
// the recovery of files left behind at start-up.
#include "app/frm_hidewright.h"
#include "model/options.h"
#include "ui/prompts.h"
#include "files/autosave.h"
#include "files/background_project_writer.h"
#include "files/project_file.h"
#include "materials/backdrop_window.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <utime.h>

#include <atomic>
#include <thread>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A small project of two crossing lines and a memo, as the writer gives it.
QByteArray twoLineProject(const QString& memo)
{
    TShapeList doc;
    doc.addLayer(0, QStringLiteral("Layer 1"), true);
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<THW_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, i + 1);
        p->drawLinePath(TPointF(0.0f, i ? 20.0f : 0.0f), TPointF(20.0f, i ? 0.0f : 20.0f));
        doc.add(std::move(p), 0);
    }
    doc.setMemo(memo);
    return projectFileBytes(doc, {});
}

const QDateTime kStart(QDate(2026, 12, 12), QTime(9, 0, 0));

class ProjectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        ASSERT_TRUE(FHome->ready());
        FNow = kStart;
        setDocumentClock([this] { return FNow; });
        TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
    }
    void TearDown() override
    {
        w.reset();
        TBackgroundProjectWriter::beforeSerialisingHook() = nullptr;
        setDocumentClock({});
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        TPrompts::clearScript();
    }
    void open(const QStringList& args = {})
    {
        w = std::make_unique<TfrmHidewright>(nullptr, args);
        w->attachUndoHistory();
    }
    QString appFile(const QString& name) const
    {
        return QDir(FHome->path()).filePath(QStringLiteral("hidewright_cad/") + name);
    }
    void advance(double seconds) { FNow = FNow.addMSecs(static_cast<qint64>(seconds * 1000)); }
    // Draws a line the way a tool does: the shape, then the snapshot.
    void drawLine(float y = 0.0f)
    {
        auto p = w->hwState().createPath(0);
        p->drawLinePath(TPointF(0.0f, y), TPointF(30.0f, y + 5.0f));
        w->hwState().addNewShape(std::move(p));
        w->pushUndoSnapshot();
    }
    const TShapeList& doc() const { return w->hwState().PathList(); }
    // One tick of the autosave and the end of the write it started.
    void tick()
    {
        w->project().TimerAutoSaveTimer();
        w->project().waitForAutosave();
    }

    std::unique_ptr<TAcceptedUserFolder> FHome =
        std::make_unique<TAcceptedUserFolder>("[Demo]\r\nLoadAtStartup=0\r\n");
    QTemporaryDir FDir;
    QDateTime FNow;
    std::unique_ptr<TfrmHidewright> w;
};

TEST_F(ProjectCommandsTest, ChangedMarkStampsTheChangeTimeOnlyWhenSet)
{
    open();
    EXPECT_FALSE(doc().IsChanged());
    advance(5);
    w->setProjectChanged(true);
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(doc().LastChangeTime(), FNow);
    const QDateTime stamped = FNow;
    advance(5);
    w->setProjectChanged(false);
    EXPECT_FALSE(doc().IsChanged());
    EXPECT_EQ(doc().LastChangeTime(), stamped);
    // Every snapshot of a drawing marks the document changed at its time.
    advance(1);
    drawLine();
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(doc().LastChangeTime(), FNow);
}

// How the save question ends for the New command on a document.
struct TQuestionCase {
    const char* what;
    bool changed;
    std::vector<TModalResult> buttons;
    bool cancelSaveAs;
    bool failingSave;
    bool newRuns;
    bool autosaveKept;
    int messages;
};

TEST_F(ProjectCommandsTest, SaveQuestionBeforeNew)
{
    const TQuestionCase cases[] = {
        {"unchanged: nothing asked", false, {}, false, false, true, true, 0},
        {"Yes, then Save As cancelled", true, {mrYes}, true, false, false, true, 1},
        {"Yes with a failing save", true, {mrYes}, false, true, false, true, 2},
        {"No", true, {mrNo}, false, false, true, false, 1},
        {"Cancel", true, {mrCancel}, false, false, false, true, 1},
    };
    for (const TQuestionCase& c : cases) {
        SCOPED_TRACE(c.what);
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        open();
        drawLine();
        if (!c.changed)
            w->setProjectChanged(false);
        if (c.failingSave) {
            writeBytes(FDir.filePath("plain"), "x");
            w->FFilename = FDir.filePath("plain/wallet.hwc");
        }
        writeBytes(w->project().getAutosaveFileName(), "autosaved");
        for (TModalResult b : c.buttons)
            TPrompts::queueButton(b);
        if (c.cancelSaveAs)
            TPrompts::queueCancel();
        w->project().newProject();
        EXPECT_EQ(static_cast<int>(TPrompts::messages().size()), c.messages);
        EXPECT_EQ(doc().Count() == 0, c.newRuns);
        EXPECT_EQ(QFile::exists(w->project().getAutosaveFileName()), c.autosaveKept);
        if (!c.newRuns) {
            EXPECT_TRUE(doc().IsChanged());
        }
        QFile::remove(w->project().getAutosaveFileName());
        w.reset();
    }
}

TEST_F(ProjectCommandsTest, CloseWithAFailingSaveKeepsTheWindowAndItsWork)
{
    TPrompts::setScripted(true);
    open();
    w->show();
    drawLine();
    writeBytes(FDir.filePath("plain"), "x");
    w->FFilename = FDir.filePath("plain/wallet.hwc");
    TPrompts::queueButton(mrYes);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(TPrompts::messages().size(), 2u);
}

TEST_F(ProjectCommandsTest, NewLeavesOneLayerOneSnapshotNoNameUnchanged)
{
    TPrompts::setScripted(true);
    open();
    drawLine();
    drawLine(10);
    w->memoProject->setPlainText(QStringLiteral("note"));
    w->FFilename = FDir.filePath("a.hwc");
    TPrompts::queueButton(mrNo);
    w->project().newProject();
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(doc().Layers().size(), 1u);
    EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), 1);
    EXPECT_EQ(w->hwState().UndoHistory().RedoCount(), 0);
    EXPECT_TRUE(w->FFilename.isEmpty());
    EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("a.hwc")));
    EXPECT_FALSE(doc().IsChanged());
    EXPECT_TRUE(w->memoProject->toPlainText().isEmpty());
}

TEST_F(ProjectCommandsTest, OpenReadsTheChosenFileAndARefusedFileKeepsThePrintPages)
{
    TPrompts::setScripted(true);
    open();
    w->hwState().PathList().addPrintPage(TPointF(200.0f, 0.0f), true, 1);
    const int pages = doc().printPageCount();
    const QString bad = FDir.filePath("bad.hwc");
    writeBytes(bad, "not a project");
    TPrompts::queueText(bad);
    w->project().openProject();
    EXPECT_EQ(doc().printPageCount(), pages);

    const QString good = FDir.filePath("good.hwc");
    writeBytes(good, twoLineProject(QStringLiteral("cut twice")));
    TPrompts::queueText(good);
    w->project().openProject();
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_EQ(w->FFilename, good);
    EXPECT_TRUE(w->memoExpanded());
    EXPECT_FALSE(doc().IsChanged());
}

TEST_F(ProjectCommandsTest, MemoMarksChangedAtTheFirstKeystrokeAndSaveWritesTheBox)
{
    TPrompts::setScripted(true);
    open();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->setMemoExpanded(true);
    const QDateTime operated = doc().LastOperatedTime();
    advance(2);
    w->memoProject->setFocus();
    QTest::keyClick(w->memoProject, Qt::Key_A);
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(doc().LastChangeTime(), FNow);
    EXPECT_EQ(doc().LastOperatedTime(), operated);
    QTest::keyClicks(w->memoProject, QStringLiteral("bc"));
    // The pointer never left the box: the save still takes its text.
    w->FFilename = FDir.filePath("memo.hwc");
    ASSERT_TRUE(w->project().saveProjectCommand());
    EXPECT_TRUE(fileBytes(w->FFilename).contains("\"memo\":\"abc\""));
}

TEST_F(ProjectCommandsTest, PointerLeavingTheFocusedMemoCommitsItsText)
{
    open();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->setMemoExpanded(true);
    w->memoProject->setFocus();
    w->memoProject->setPlainText(QStringLiteral("line 1\nline 2"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w->memoProject, &leave);
    EXPECT_EQ(doc().Memo(), QStringLiteral("line 1\r\nline 2"));
    EXPECT_TRUE(doc().IsChanged());
}

TEST_F(ProjectCommandsTest, UnpackFailuresAreReportedOnceAndTheStartGoesOn)
{
    // An old folder where a built-in template belongs, and a file where the
    // demo folder belongs.
    QFile index(QStringLiteral(HW_FIXTURES_DIR "/../../resources/builtin/repository/repository_index.txt"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString blocked = QString::fromLatin1(index.readLine().trimmed()) + QStringLiteral(".hwcr");
    QDir().mkpath(appFile("repository/" + blocked + "/inside"));
    const struct utimbuf longAgo {946684800, 946684800};
    ASSERT_EQ(::utime(QFile::encodeName(appFile("repository/" + blocked)).constData(), &longAgo), 0);
    writeBytes(appFile("demo"), "a file where the demo folder belongs");
    TPrompts::setScripted(true);
    open();
    ASSERT_EQ(TPrompts::messages().size(), 1u);
    EXPECT_TRUE(TPrompts::messages()[0].contains(blocked));
    EXPECT_EQ(w->project().FSystemRepositoryFiles.size(), 39);
    EXPECT_TRUE(QFile::exists(appFile("repository/repository_tree.json")));
    EXPECT_EQ(QDir(appFile("repository")).entryList({"*.hwcr"}, QDir::Files).size(), 35);

    TPrompts::clearScript();
    TPrompts::setScripted(true);
    w->project().actOpenDemoProjectExecute();
    ASSERT_FALSE(TPrompts::messages().isEmpty());
    EXPECT_EQ(TPrompts::messages().last(), QStringLiteral("Demo project file not found."));
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_TRUE(w->FFilename.isEmpty());
}

TEST_F(ProjectCommandsTest, DemoAtStartOpensOnlyOverAStartThatOpenedNothing)
{
    FHome.reset();
    FHome = std::make_unique<TAcceptedUserFolder>("[Demo]\r\nLoadAtStartup=1\r\n");
    TPrompts::setScripted(true);
    open();
    EXPECT_TRUE(w->FFilename.endsWith(QStringLiteral("demo/demo_2.0.8_en.hwc")));
    w.reset();
    // Recovered work stays, and nothing asks about it.
    writeBytes(appFile("autosave_31.tmp"), twoLineProject(QStringLiteral("mine")));
    open();
    EXPECT_EQ(doc().Memo(), QStringLiteral("mine"));
    EXPECT_TRUE(w->FFilename.isEmpty());
    EXPECT_TRUE(doc().IsChanged());
    w.reset();
    // So does a project named on the command line.
    const QString given = FDir.filePath("given.hwc");
    writeBytes(given, twoLineProject(QStringLiteral("given")));
    open({given});
    EXPECT_EQ(w->FFilename, given);
    EXPECT_EQ(doc().Memo(), QStringLiteral("given"));
    EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join('|').toStdString();
}

TEST_F(ProjectCommandsTest, ActionsAndShortcutsRunTheCommands)
{
    TPrompts::setScripted(true);
    open();
    const std::pair<const char*, const char*> keys[] = {
        {"actNewProject", "Ctrl+N"},
        {"actLoadProject", "Ctrl+O"},
        {"actSaveProject", "Ctrl+S"},
        {"actSaveProjectAs", "Ctrl+Shift+S"},
    };
    for (const auto& k : keys) {
        ASSERT_NE(w->action(k.first), nullptr) << k.first;
        EXPECT_EQ(w->action(k.first)->shortcut(), QKeySequence(QString::fromLatin1(k.second))) << k.first;
    }
    // Save As names the project and this window's autosave file goes.
    drawLine();
    writeBytes(w->project().getAutosaveFileName(), "autosaved");
    const QString first = FDir.filePath("first.hwc");
    TPrompts::queueText(first);
    w->action("actSaveProjectAs")->trigger();
    EXPECT_EQ(w->FFilename, first);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(w->project().getAutosaveFileName()));
    // Save writes the named file again.
    drawLine(10);
    writeBytes(w->project().getAutosaveFileName(), "autosaved");
    w->action("actSaveProject")->trigger();
    EXPECT_FALSE(doc().IsChanged());
    EXPECT_FALSE(QFile::exists(w->project().getAutosaveFileName()));
    EXPECT_EQ(readProjectBytes(fileBytes(first), TProjectReadEnv()).content.doc->Count(), 2);
    // New on the saved document asks nothing.
    w->action("actNewProject")->trigger();
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    // Open reads it back.
    TPrompts::queueText(first);
    w->action("actLoadProject")->trigger();
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_EQ(w->FFilename, first);
    // The demo command is the window's slot.
    w->action("actOpenDemoProject")->trigger();
    EXPECT_TRUE(w->FFilename.endsWith(QStringLiteral("demo/demo_2.0.8_en.hwc")));
}

// ---- autosave tick --------------------------------------------------------------------------

TEST_F(ProjectCommandsTest, TickSavesAfterThreeQuietSecondsIntoTheAutosaveFile)
{
    open();
    drawLine();
    const QString autosave = w->project().getAutosaveFileName();
    advance(2.5);
    tick();
    EXPECT_FALSE(QFile::exists(autosave));
    advance(0.5);
    tick();
    ASSERT_TRUE(QFile::exists(autosave));
    EXPECT_TRUE(w->FFilename.isEmpty());
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("autosave")));
    EXPECT_EQ(fileBytes(autosave), projectFileBytes(doc(), backdropRecordsOf(*w)));
    // Nothing new: no second write.
    QFile::remove(autosave);
    advance(10);
    tick();
    EXPECT_FALSE(QFile::exists(autosave));
    // The save question still comes after an autosave.
    TPrompts::setScripted(true);
    TPrompts::queueButton(mrCancel);
    EXPECT_FALSE(w->project().confirmSaveChanges());
    EXPECT_EQ(TPrompts::messages().size(), 1u);
}

// The tick only takes the undo history's records: the text is made and
// written on another thread while the window goes on, the file holds the
// bytes a save on the window's thread writes, and a window started after
// this one's end takes the work back from it.
TEST_F(ProjectCommandsTest, AutosaveIsWrittenOffTheWindowsThreadAndRecovers)
{
    open();
    for (int i = 0; i < 200; ++i)
        drawLine(float(i));
    w->memoProject->setPlainText(QStringLiteral("kept in the background"));
    const QString autosave = w->project().getAutosaveFileName();
    advance(5);

    std::atomic<bool> serialised{false}, offTheWindowsThread{false};
    QSemaphore tickReturned;
    TBackgroundProjectWriter::beforeSerialisingHook() = [&] {
        serialised = true;
        offTheWindowsThread = QThread::currentThread() != qApp->thread();
        // The text is made only once the tick has returned.
        tickReturned.tryAcquire(1, 20000);
    };
    w->project().TimerAutoSaveTimer();
    // Back from the tick with nothing written: the window was not held.
    EXPECT_TRUE(w->project().autosaveWriting());
    EXPECT_FALSE(QFile::exists(autosave));
    // Edits go on while it writes; the file gets the document as it was taken.
    const QByteArray taken = projectFileBytes(doc(), backdropRecordsOf(*w));
    drawLine(500.0f);
    tickReturned.release();
    w->project().waitForAutosave();
    TBackgroundProjectWriter::beforeSerialisingHook() = nullptr;
    EXPECT_TRUE(serialised);
    EXPECT_TRUE(offTheWindowsThread);
    EXPECT_FALSE(w->project().autosaveWriting());
    EXPECT_EQ(fileBytes(autosave), taken);

    // The edit made meanwhile is newer than the file: the next quiet tick
    // writes it, the same bytes a save on the window's thread writes.
    advance(5);
    tick();
    const QByteArray now = projectFileBytes(doc(), backdropRecordsOf(*w));
    EXPECT_NE(now, taken);
    EXPECT_EQ(fileBytes(autosave), now);
    const QString named = FDir.filePath("same.hwc");
    w->FFilename = named;
    ASSERT_TRUE(w->project().saveProject());
    EXPECT_EQ(fileBytes(named), now);
    w->FFilename.clear();

    // A window ended without a save leaves the file; the next one takes it back.
    w.reset();
    ASSERT_TRUE(QFile::exists(autosave));
    open();
    EXPECT_EQ(doc().Count(), 201);
    EXPECT_EQ(doc().Memo(), QStringLiteral("kept in the background"));
    EXPECT_FALSE(QFile::exists(autosave));
}

// A wheel step not recorded yet (the wheel turned a shape seconds ago) is
// recorded by the tick, which then writes the document from the history's
// records on the writer's thread, not the live shapes on the window's.
TEST_F(ProjectCommandsTest, APendingWheelStepIsRecordedAndWrittenOffTheWindowsThread)
{
    open();
    drawLine();
    const QString autosave = w->project().getAutosaveFileName();
    TUndoHistory& history = w->hwState().UndoHistory();
    const int steps = history.UndoCount();
    // The wheel's change: the shape changed, its step counted, not pushed.
    w->hwState().PathList().shapes()[0]->drawLinePath(TPointF(5.0f, 0.0f), TPointF(35.0f, 5.0f));
    ++history.FRequireSnapshotRotate;
    ASSERT_EQ(history.topRecordingLiveDocument(), nullptr);
    advance(5);
    std::atomic<bool> serialised{false}, offTheWindowsThread{false};
    TBackgroundProjectWriter::beforeSerialisingHook() = [&] {
        serialised = true;
        offTheWindowsThread = QThread::currentThread() != qApp->thread();
    };
    tick();
    TBackgroundProjectWriter::beforeSerialisingHook() = nullptr;
    EXPECT_TRUE(serialised);
    EXPECT_TRUE(offTheWindowsThread);
    EXPECT_EQ(history.FRequireSnapshotRotate, 0);
    EXPECT_EQ(history.UndoCount(), steps + 1);
    ASSERT_TRUE(QFile::exists(autosave));
    EXPECT_EQ(fileBytes(autosave), projectFileBytes(doc(), backdropRecordsOf(*w)));
    // The step is one of the history: Ctrl+Z takes the wheel's change back.
    w->action("actUndo")->trigger();
    EXPECT_EQ(doc().shapes()[0]->StartPt(), TPointF(0.0f, 0.0f));
}

// A save given while an autosave is being written wins: the autosave is
// given up and never lands after it, and the deleted autosave file stays
// deleted.
TEST_F(ProjectCommandsTest, ASaveDuringABackgroundAutosaveIsNeverOverwrittenByIt)
{
    open();
    w->optionsRecord()->setUseAutoSave(true);
    const QString project = FDir.filePath("bag.hwc");
    w->FFilename = project;
    for (int i = 0; i < 50; ++i)
        drawLine(float(i));
    advance(5);
    QSemaphore go;
    TBackgroundProjectWriter::beforeSerialisingHook() = [&] { go.tryAcquire(1, 20000); };
    w->project().TimerAutoSaveTimer();
    ASSERT_TRUE(w->project().autosaveWriting());
    drawLine(100.0f);
    go.release();
    w->action("actSaveProject")->trigger();
    TBackgroundProjectWriter::beforeSerialisingHook() = nullptr;
    EXPECT_FALSE(w->project().autosaveWriting());
    // Events delivered late change nothing.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(fileBytes(project), projectFileBytes(doc(), backdropRecordsOf(*w)));
    EXPECT_EQ(readProjectBytes(fileBytes(project), TProjectReadEnv()).content.doc->Count(), 51);
    EXPECT_FALSE(QFile::exists(w->project().getAutosaveFileName()));
}

// A window that ends while its autosave is being written gives the write up:
// its end waits for the writing thread, and nothing of the given-up write
// lands on the disk.
TEST_F(ProjectCommandsTest, WindowEndGivesUpARunningAutosaveAndWritesNothing)
{
    open();
    for (int i = 0; i < 50; ++i)
        drawLine(float(i));
    const QString autosave = w->project().getAutosaveFileName();
    advance(5);
    QSemaphore go;
    std::atomic<bool> serialised{false};
    TBackgroundProjectWriter::beforeSerialisingHook() = [&] {
        go.tryAcquire(1, 20000);
        serialised = true;
    };
    w->project().TimerAutoSaveTimer();
    ASSERT_TRUE(w->project().autosaveWriting());
    // The writer goes on only once the window's end has begun.
    std::thread later([&go] {
        QThread::msleep(200);
        go.release();
    });
    w.reset();
    later.join();
    TBackgroundProjectWriter::beforeSerialisingHook() = nullptr;
    EXPECT_TRUE(serialised);
    EXPECT_FALSE(QFile::exists(autosave));
    QCoreApplication::processEvents();
}

TEST_F(ProjectCommandsTest, ContinuousEditingPostponesTheAutosave)
{
    open();
    const QString autosave = w->project().getAutosaveFileName();
    for (int i = 0; i < 6; ++i) {
        drawLine(float(i) * 10);
        advance(1);
        tick();
        advance(1);
        tick();
        EXPECT_FALSE(QFile::exists(autosave)) << i;
    }
    advance(1);
    tick();
    EXPECT_TRUE(QFile::exists(autosave));
}

struct TTargetCase {
    const char* what;
    bool useAutoSave;
    bool named;
    bool projectFileWritten;
    bool autosaveWritten;
};

TEST_F(ProjectCommandsTest, AutosaveTargetFollowsTheOptionAndTheName)
{
    const TTargetCase cases[] = {
        {"untitled, option off", false, false, false, true},
        {"untitled, option on", true, false, false, true},
        {"named, option off", false, true, false, true},
        {"named, option on", true, true, true, false},
    };
    for (const TTargetCase& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        w->optionsRecord()->setUseAutoSave(c.useAutoSave);
        const QString project = FDir.filePath("bag.hwc");
        QFile::remove(project);
        if (c.named) {
            w->FFilename = project;
            w->setWindowCaption(project);
        }
        advance(10);
        drawLine();
        // A memo typed 1 s later: the autosave comes 3 s after the last save.
        advance(1);
        w->memoProject->setPlainText(QStringLiteral("memo"));
        advance(2);
        tick();
        EXPECT_EQ(QFile::exists(project), c.projectFileWritten);
        EXPECT_EQ(QFile::exists(w->project().getAutosaveFileName()), c.autosaveWritten);
        EXPECT_EQ(w->FFilename, c.named ? project : QString());
        EXPECT_EQ(w->windowTitle().startsWith(QStringLiteral("bag.hwc")), c.named);
        EXPECT_TRUE(doc().IsChanged());
        QFile::remove(w->project().getAutosaveFileName());
        w.reset();
    }
}

TEST_F(ProjectCommandsTest, FailingAutosaveIsReportedOnceAndItsReturnIsNoted)
{
    TPrompts::setScripted(true);
    open();
    w->FFilename = FDir.filePath("named.hwc");
    w->setWindowCaption(w->FFilename);
    const QString autosave = w->project().getAutosaveFileName();
    QDir().mkpath(autosave); // a folder in the file's place
    for (int i = 0; i < 3; ++i) {
        drawLine(float(i));
        advance(3);
        tick();
        EXPECT_EQ(w->FFilename, FDir.filePath("named.hwc"));
        EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("named.hwc")));
    }
    EXPECT_EQ(TPrompts::messages().size(), 1u);
    EXPECT_TRUE(w->lblStatus->text().contains(QStringLiteral("Autosave failed")));
    QDir(autosave).removeRecursively();
    advance(1);
    tick();
    EXPECT_TRUE(QFileInfo(autosave).isFile());
    EXPECT_TRUE(w->lblStatus->text().contains(QStringLiteral("works again")));
    EXPECT_EQ(TPrompts::messages().size(), 1u);
}

TEST_F(ProjectCommandsTest, TickWaitsWhileAProjectIsReadOrWritten)
{
    open();
    drawLine();
    advance(5);
    w->project().FProjectIoBusy = true;
    tick();
    EXPECT_FALSE(QFile::exists(w->project().getAutosaveFileName()));
    w->project().FProjectIoBusy = false;
    tick();
    EXPECT_TRUE(QFile::exists(w->project().getAutosaveFileName()));
}

// ---- recovery at start-up ---------------------------------------------------------------------

TEST_F(ProjectCommandsTest, StartTakesOverAFileLeftBehindNextToAnEarlierTakenOverName)
{
    writeBytes(appFile("autosave_12.tmp"), twoLineProject(QStringLiteral("recovered memo")));
    writeBytes(appFile("delete_anytime_12.tmp"), "an earlier leftover");
    TPrompts::setScripted(true);
    open();
    EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join('|').toStdString();
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_TRUE(w->FFilename.isEmpty());
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_TRUE(w->memoExpanded());
    EXPECT_FALSE(QFile::exists(appFile("autosave_12.tmp")));
    EXPECT_FALSE(QFile::exists(appFile("delete_anytime_12a.tmp")));
    EXPECT_EQ(fileBytes(appFile("delete_anytime_12.tmp")), QByteArray("an earlier leftover"));
    // The work is at once in this window's own file.
    EXPECT_NE(w->project().getAutosaveFileName(), appFile("autosave_12.tmp"));
    EXPECT_TRUE(QFile::exists(w->project().getAutosaveFileName()));
}

TEST_F(ProjectCommandsTest, UnreadableLeftoverStaysAndIsReported)
{
    writeBytes(appFile("autosave_3.tmp"), "{\"meta\":");
    TPrompts::setScripted(true);
    open();
    EXPECT_TRUE(QFile::exists(appFile("delete_anytime_3.tmp")));
    EXPECT_TRUE(TPrompts::messages().last().startsWith(QStringLiteral("Autosave data error: \r")));
    EXPECT_TRUE(TPrompts::messages().last().endsWith(QStringLiteral("delete_anytime_3.tmp")));
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_FALSE(doc().IsChanged());
}

TEST_F(ProjectCommandsTest, NewWindowAndCommandLineProjectTakeNothing)
{
    const QString project = FDir.filePath("given.hwc");
    writeBytes(project, twoLineProject(QString()));
    for (const QStringList& args : {QStringList{"--instance-id", "101010101"}, QStringList{project}}) {
        writeBytes(appFile("autosave_44.tmp"), twoLineProject(QStringLiteral("left")));
        open(args);
        EXPECT_TRUE(QFile::exists(appFile("autosave_44.tmp"))) << args.join(' ').toStdString();
        EXPECT_NE(doc().Memo(), QStringLiteral("left"));
        w.reset();
    }
}

TEST_F(ProjectCommandsTest, FileOfALiveWindowIsNotTakenAndTwoWindowsDrawTwoNumbers)
{
    open();
    auto second = std::make_unique<TfrmHidewright>();
    EXPECT_NE(second->project().getAutosaveFileName(), w->project().getAutosaveFileName());
    drawLine();
    advance(5);
    tick();
    ASSERT_TRUE(QFile::exists(w->project().getAutosaveFileName()));
    auto third = std::make_unique<TfrmHidewright>();
    EXPECT_EQ(third->hwState().PathList().Count(), 0);
    EXPECT_TRUE(QFile::exists(w->project().getAutosaveFileName()));
}

TEST_F(ProjectCommandsTest, FolderWhoseNameHoldsTheWordsRecovers)
{
    FHome.reset();
    QTemporaryDir base;
    const QString home = QDir(base.path()).filePath(QStringLiteral("autosave.tmp_home"));
    QDir().mkpath(home + "/hidewright_cad");
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.toUtf8());
    writeBytes(home + "/hidewright_cad/hw_options.ini",
               "[Version]\r\nLastLicVer=20240908\r\n[General]\r\nLangID=en\r\n[Demo]\r\nLoadAtStartup=0\r\n");
    writeBytes(home + "/hidewright_cad/autosave_8.tmp", twoLineProject(QString()));
    open();
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_FALSE(QFile::exists(home + "/hidewright_cad/autosave_8.tmp"));
    EXPECT_FALSE(QFile::exists(home + "/hidewright_cad/delete_anytime_8.tmp"));
    w.reset();
    qputenv("XDG_DATA_HOME", old);
}

} // namespace

// ---- what the user is told, in the window's language ------------------------------------------

namespace {

// The options file of a user who accepted the terms and reads `lang`.
QByteArray optionsIn(const char* lang)
{
    return QByteArray("[Version]\r\nLastLicVer=20240908\r\n[General]\r\nLangID=") + lang +
           "\r\n[Demo]\r\nLoadAtStartup=0\r\n";
}

} // namespace

// A project path on the command line that names no file: the message is in
// the window's language and names the path once.
TEST_F(ProjectCommandsTest, AMissingProjectOnTheCommandLineIsToldInTheLanguageWithItsPathOnce)
{
    const QString missing = FDir.filePath(QStringLiteral("gone/wallet.hwc"));
    for (const char* lang : {"de", "ja", "zh-cn", "am", "en"}) {
        SCOPED_TRACE(lang);
        writeBytes(appFile("hw_options.ini"), optionsIn(lang));
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        open({missing});
        ASSERT_EQ(w->langID(), QString::fromLatin1(lang));
        const QStringList shown = TPrompts::messages();
        ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
        const QString heading = w->translate(QStringLiteral("ProjectFileMissing"));
        ASSERT_NE(heading, QStringLiteral("ProjectFileMissing")) << "no phrase";
        EXPECT_EQ(shown.first(), heading + QLatin1Char('\n') + missing);
        EXPECT_EQ(shown.first().count(missing), 1);
        if (std::string(lang) != "en") {
            EXPECT_FALSE(shown.first().contains(QStringLiteral("does not exist"))) << shown.first().toStdString();
        }
        EXPECT_EQ(doc().Count(), 0);
        w.reset();
    }
}

// The status line after an autosave of an untitled project says that the
// work was kept, in the window's language, and names no temporary file; a
// save of a named project names the project.
TEST_F(ProjectCommandsTest, TheStatusLineSaysTheWorkWasKeptNotTheTemporaryFilesName)
{
    for (const char* lang : {"de", "ja", "ru", "en"}) {
        SCOPED_TRACE(lang);
        writeBytes(appFile("hw_options.ini"), optionsIn(lang));
        open();
        drawLine();
        advance(5);
        tick();
        ASSERT_TRUE(QFile::exists(w->project().getAutosaveFileName()));
        const QString status = w->lblStatus->text();
        const QString kept = w->translate(QStringLiteral("StatusWorkKept"));
        ASSERT_NE(kept, QStringLiteral("StatusWorkKept")) << "no phrase";
        EXPECT_EQ(status, kept.arg(FNow.time().toString(QStringLiteral("HH:mm"))));
        EXPECT_FALSE(status.contains(QStringLiteral("autosave"))) << status.toStdString();
        EXPECT_FALSE(status.contains(QStringLiteral(".tmp"))) << status.toStdString();

        const QString project = FDir.filePath(QStringLiteral("bag.hwc"));
        w->FFilename = project;
        ASSERT_TRUE(w->project().saveProject());
        EXPECT_EQ(w->lblStatus->text(), w->translate(QStringLiteral("StatusSaved")).arg(QStringLiteral("bag.hwc")));
        QFile::remove(w->project().getAutosaveFileName());
        QFile::remove(project);
        w.reset();
    }
}

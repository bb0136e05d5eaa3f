// The threads that write the copy buffer's file and the autosave, and the
// one that reads a large copy for a paste, seen from real windows: a window
// that ends while they write, a paste in another window while a large copy
// is written, a read given up, and a write or read that throws.
#include "app/frm_hidewright.h"
#include "editing/copy_buffer.h"
#include "files/autosave.h"
#include "files/background_project_writer.h"
#include "files/project_commands.h"
#include "files/project_file.h"

#include "canvas/canvas_test_support.h"
#include "canvas/pricking_iron_presets.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "support/child_test_run.h"
#include "ui/prompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLockFile>
#include <QSemaphore>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Set in the child process that ends windows while their threads write.
constexpr char kWindowEndChild[] = "HW_WRITER_THREADS_CHILD";

const QString kCopyFile = QStringLiteral("copied_shapes.json");

class WriterThreadsWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        TPrompts::setScripted(true);
        w->attachUndoHistory();
    }
    void TearDown() override
    {
        TCopyBuffer::beforeWritingHook() = nullptr;
        TCopyBuffer::beforeReadingHook() = nullptr;
        TBackgroundProjectWriter::beforeSerialisingHook() = nullptr;
        setDocumentClock({});
        TWindowTest::TearDown();
    }
    QString userFolder() const { return w->appDataPath(); }
    // The first preset iron of the window.
    TPrickingIron* presetIron() const
    {
        TPrickingIronPresets* presets = w->prickingIrons();
        return presets && !presets->isEmpty() ? presets->at(0)->PrickingIron() : nullptr;
    }
    // `count` stitching holes of the iron in rows, selected, recorded.
    void addHoles(TfrmHidewright& window, TPrickingIron* iron, int count)
    {
        TShapeList& list = window.hwState().PathList();
        for (int i = 0; i < count; ++i) {
            auto p = window.hwState().createPath(0);
            p->createStichPath(TPointF(float(i % 200) * 4.0f, float(i / 200) * 4.0f), false, iron, 0.0f, 0.0f);
            p->updateId(window.hwState().getNewID());
            p->SetSelected(true);
            list.add(std::move(p), 0);
        }
        window.pushUndoSnapshot();
    }
    void addLines(TfrmHidewright& window, int count, float y0)
    {
        TShapeList& list = window.hwState().PathList();
        for (int i = 0; i < count; ++i) {
            const float x = float(i % 100), y = y0 + float(i / 100) * 0.2f;
            addLine(list, TPointF(x, y), TPointF(x + 0.5f, y), 0, window.hwState().getNewID());
        }
        for (THW_Path* p : list.shapes())
            p->SetSelected(true);
        window.pushUndoSnapshot();
    }
    // Runs the event loop until the window's paste has read its file and
    // landed (false: not within 30 s).
    static bool untilPasteLanded(TfrmHidewright& window)
    {
        QElapsedTimer t;
        t.start();
        while (copyBufferOf(window).readPending() && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !copyBufferOf(window).readPending();
    }
    static void trigger(TfrmHidewright& window, const char* action)
    {
        QAction* a = window.action(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Files left beside `name` in the folder: its temporary files (hidden,
    // named after it) and its lock.
    static QStringList leftBeside(const QString& folder, const QString& name)
    {
        QStringList left;
        const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& f : all)
            if (f != name && f.contains(name))
                left << f;
        return left;
    }
    // The holes the copy file holds; each must name the iron as `iron` is.
    void expectHolesOf(const QString& file, const TPrickingIron& iron, int count)
    {
        std::vector<std::unique_ptr<THW_Path>> read;
        std::vector<std::unique_ptr<TPrickingIronGroup>> irons;
        TCopyBufferReadEnv env;
        env.UnknownIrons = &irons;
        ASSERT_EQ(loadCopyBuffer(file, env, read), TCopyBufferReadResult::Read);
        ASSERT_EQ(int(read.size()), count);
        int wrong = 0;
        for (const auto& p : read) {
            const TPrickingIron* r = p->PrickingIron();
            if (!isKind(*p, THW_ShapeKind::StitchHole) || !r || r->BladeType() != iron.BladeType() ||
                r->Pitch() != iron.Pitch())
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "holes whose iron is not the one copied";
    }
};

} // namespace

// ---- the window's end ----------------------------------------------------------------------

// The child's parts: each ends its window while a thread of it writes. They
// run only in a process of their own, whose freed memory is overwritten at
// once, so that a thread reading what the end freed reads the pattern (or
// stops the process).
class WriterThreadsWindowChild : public WriterThreadsWindow {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kWindowEndChild))
            GTEST_SKIP() << "runs in a child process of WriterThreadsWindow.TheWindowsEndKeepsTheCopyWholeWhileItsThreadWrites";
        WriterThreadsWindow::SetUp();
    }
};

TEST_F(WriterThreadsWindowChild, EndDuringALargeCopy)
{
    TPrickingIron* iron = presetIron();
    ASSERT_NE(iron, nullptr);
    const TPrickingIron copied = *iron;
    const int count = int(kCopyWrittenApartFrom);
    addHoles(*w, iron, count);
    const QString folder = userFolder();
    const QString file = copyBufferOf(*w).FileName;
    ASSERT_FALSE(file.isEmpty());
    // The write is slow enough for the window to end while it runs.
    TCopyBuffer::beforeWritingHook() = [] { QThread::msleep(400); };
    QTest::keyClick(w.get(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(copyBufferOf(*w).writePending());
    w.reset();
    TCopyBuffer::beforeWritingHook() = nullptr;

    expectHolesOf(file, copied, count);
    EXPECT_TRUE(leftBeside(folder, kCopyFile).isEmpty()) << leftBeside(folder, kCopyFile).join(' ').toStdString();
    std::printf("COPY ENDED WHOLE\n");
}

TEST_F(WriterThreadsWindowChild, EndDuringAnAutosave)
{
    QDateTime now(QDate(2026, 12, 12), QTime(9, 0, 0));
    setDocumentClock([&now] { return now; });
    TPrickingIron* iron = presetIron();
    ASSERT_NE(iron, nullptr);
    addHoles(*w, iron, int(kCopyWrittenApartFrom));
    const QString folder = userFolder();
    const QString autosave = w->project().getAutosaveFileName();
    const QString autosaveName = QFileInfo(autosave).fileName();
    now = now.addSecs(5);
    TBackgroundProjectWriter::beforeSerialisingHook() = [] { QThread::msleep(400); };
    w->project().TimerAutoSaveTimer();
    ASSERT_TRUE(w->project().autosaveWriting());
    w.reset();
    TBackgroundProjectWriter::beforeSerialisingHook() = nullptr;

    // Given up: no file of it, no temporary file, no lock.
    EXPECT_FALSE(QFile::exists(autosave));
    EXPECT_TRUE(leftBeside(folder, autosaveName).isEmpty()) << leftBeside(folder, autosaveName).join(' ').toStdString();
    QString lock = autosave;
    if (lock.endsWith(QStringLiteral(".tmp")))
        lock.chop(4);
    EXPECT_FALSE(QFile::exists(lock + QStringLiteral(".lock")));
    std::printf("AUTOSAVE ENDED CLEAN\n");
}

// Ctrl+C of 20,000 stitching holes, then the window's end at once: the end
// waits for the copy's file, which holds every hole with its iron, and
// leaves no temporary file and no lock; an autosave under way is given up
// and leaves nothing. Each in a child process whose freed memory is
// overwritten at once.
TEST_F(WriterThreadsWindow, TheWindowsEndKeepsTheCopyWholeWhileItsThreadWrites)
{
    const struct {
        const char* test;
        const char* says;
    } cases[] = {
        {"WriterThreadsWindowChild.EndDuringALargeCopy", "COPY ENDED WHOLE"},
        {"WriterThreadsWindowChild.EndDuringAnAutosave", "AUTOSAVE ENDED CLEAN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        const TChildTestRun child =
            runTestInChild(QString::fromLatin1(c.test),
                           {{QString::fromLatin1(kWindowEndChild), QStringLiteral("1")},
                            {QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165")},
                            {QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.tcache_count=0")}},
                           600000);
        EXPECT_TRUE(child.succeeded()) << child.output.toStdString();
        EXPECT_TRUE(child.output.contains(c.says)) << child.output.toStdString();
    }
}

// ---- a paste in another window --------------------------------------------------------------

// Window B copies 3 lines; window A copies 20,000, whose file is written on a
// thread of its own; B's Ctrl+V at once waits for that file and pastes A's
// copy, not its own older one.
TEST_F(WriterThreadsWindow, APasteInAnotherWindowWaitsForALargeCopysFile)
{
    TfrmHidewright& b = *w;
    addLines(b, 3, 500.0f);
    trigger(b, "actCopyToClipboard");
    ASSERT_FALSE(copyBufferOf(b).writePending());

    auto a = std::make_unique<TfrmHidewright>();
    ASSERT_TRUE(showWithPlainView(*a));
    a->attachUndoHistory();
    const int count = int(kCopyWrittenApartFrom);
    addLines(*a, count, 10.0f);
    TCopyBuffer::beforeWritingHook() = [] { QThread::msleep(500); };
    trigger(*a, "actCopyToClipboard");
    ASSERT_TRUE(copyBufferOf(*a).writePending());

    const int before = b.hwState().PathList().Count();
    trigger(b, "actPasteFromClipboard");
    // B is not held while A writes: the file is read apart, and the paste
    // lands once it has been read.
    EXPECT_TRUE(copyBufferOf(b).readPending());
    EXPECT_EQ(b.hwState().PathList().Count(), before);
    ASSERT_TRUE(untilPasteLanded(b));
    EXPECT_EQ(b.hwState().PathList().Count(), before + count);
    int fromA = 0;
    for (const THW_Path* p : b.hwState().PathList().shapes())
        fromA += p->Selected() ? 1 : 0;
    EXPECT_EQ(fromA, count);
    copyBufferOf(*a).finishPendingWrite();
    TCopyBuffer::beforeWritingHook() = nullptr;
    EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join('\n').toStdString();
    a.reset();
}

// ---- a large copy read apart --------------------------------------------------------------------

// Window A copies 20,000 stitching holes; Ctrl+V in window B reads the file
// on a thread of its own: B returns at once, its status bar says that it
// reads, and the holes land when the read has ended, following the pointer
// and naming B's own preset iron.
TEST_F(WriterThreadsWindow, ALargeCopyIsReadApartAndPastedWhenTheReadEnds)
{
    TfrmHidewright& b = *w;
    TPrickingIron* iron = presetIron();
    ASSERT_NE(iron, nullptr);
    auto a = std::make_unique<TfrmHidewright>();
    ASSERT_TRUE(showWithPlainView(*a));
    a->attachUndoHistory();
    const int count = int(kCopyWrittenApartFrom);
    TPrickingIronPresets* presetsOfA = a->prickingIrons();
    ASSERT_TRUE(presetsOfA && !presetsOfA->isEmpty());
    addHoles(*a, presetsOfA->at(0)->PrickingIron(), count);
    trigger(*a, "actCopyToClipboard");
    copyBufferOf(*a).finishPendingWrite();
    ASSERT_GE(QFileInfo(copyBufferOf(*a).FileName).size(), kCopyReadApartFromBytes);

    b.lblStatus->setText(QStringLiteral("before"));
    const int steps = b.hwState().UndoHistory().UndoCount();
    QSemaphore go;
    std::atomic<bool> offTheWindowsThread{false};
    TCopyBuffer::beforeReadingHook() = [&] {
        offTheWindowsThread = QThread::currentThread() != qApp->thread();
        go.tryAcquire(1, 20000);
    };
    mouse().hover(QPoint(300, 300));
    trigger(b, "actPasteFromClipboard");
    // Back with nothing pasted yet: the read waits for the test.
    EXPECT_TRUE(copyBufferOf(b).readPending());
    EXPECT_EQ(b.hwState().PathList().Count(), 0);
    EXPECT_EQ(b.lblStatus->text(), QStringLiteral("Reading the copied shapes..."));
    go.release();
    ASSERT_TRUE(untilPasteLanded(b));
    EXPECT_TRUE(offTheWindowsThread);
    ASSERT_EQ(b.hwState().PathList().Count(), count);
    int wrong = 0;
    for (const THW_Path* p : b.hwState().PathList().shapes())
        wrong += (!p->Selected() || !isKind(*p, THW_ShapeKind::StitchHole) || p->PrickingIron() != iron) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(b.canvas().FIsShapeDragging);
    EXPECT_EQ(b.hwState().UndoHistory().UndoCount(), steps + 1);
    EXPECT_NE(b.lblStatus->text(), QStringLiteral("Reading the copied shapes..."));
    // A second paste takes the shapes read, without reading the file again.
    mouse().click(QPoint(300, 300));
    trigger(b, "actPasteFromClipboard");
    EXPECT_FALSE(copyBufferOf(b).readPending());
    EXPECT_EQ(b.hwState().PathList().Count(), 2 * count);
    EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join('\n').toStdString();
    a.reset();
}

// Escape, or any other command, given while the file is read gives the
// paste up: nothing lands once the read has ended, and the status bar shows
// what it showed before.
TEST_F(WriterThreadsWindow, EscapeOrAnotherCommandGivesUpAPasteStillReading)
{
    const struct {
        const char* what;
        std::function<void(TfrmHidewright&)> giveUp;
    } cases[] = {
        {"Escape", [](TfrmHidewright& b) { QTest::keyClick(&b, Qt::Key_Escape); }},
        {"select all", [](TfrmHidewright& b) { trigger(b, "actSelectAll"); }},
    };
    auto a = std::make_unique<TfrmHidewright>();
    ASSERT_TRUE(showWithPlainView(*a));
    a->attachUndoHistory();
    addLines(*a, int(kCopyWrittenApartFrom), 10.0f);
    trigger(*a, "actCopyToClipboard");
    copyBufferOf(*a).finishPendingWrite();
    const QString file = copyBufferOf(*a).FileName;
    ASSERT_GE(QFileInfo(file).size(), kCopyReadApartFromBytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmHidewright& b = *w;
        b.activateWindow();
        b.lblStatus->setText(QStringLiteral("before"));
        const int steps = b.hwState().UndoHistory().UndoCount();
        QSemaphore go;
        TCopyBuffer::beforeReadingHook() = [&go] { go.tryAcquire(1, 20000); };
        trigger(b, "actPasteFromClipboard");
        ASSERT_TRUE(copyBufferOf(b).readPending());
        c.giveUp(b);
        EXPECT_FALSE(copyBufferOf(b).readPending());
        EXPECT_EQ(b.lblStatus->text(), QStringLiteral("before"));
        go.release();
        // The read ends (its lock goes), and what it sends is taken.
        QLockFile lock(file + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.tryLock(20000));
        lock.unlock();
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(b.hwState().PathList().Count(), 0);
        EXPECT_FALSE(b.canvas().FIsShapeDragging);
        EXPECT_EQ(b.hwState().UndoHistory().UndoCount(), steps);
        TCopyBuffer::beforeReadingHook() = nullptr;
    }
    a.reset();
}

// Whatever the reading thread throws ends the read as one of a file that
// cannot be read: nothing is pasted, the lock is released, and the next
// paste reads the file whole.
TEST_F(WriterThreadsWindow, AReadThatThrowsPastesNothingAndReleasesTheLock)
{
    auto a = std::make_unique<TfrmHidewright>();
    ASSERT_TRUE(showWithPlainView(*a));
    a->attachUndoHistory();
    const int count = int(kCopyWrittenApartFrom);
    addLines(*a, count, 10.0f);
    trigger(*a, "actCopyToClipboard");
    copyBufferOf(*a).finishPendingWrite();
    const QString file = copyBufferOf(*a).FileName;
    TfrmHidewright& b = *w;
    b.activateWindow();
    TCopyBuffer::beforeReadingHook() = [] { throw std::bad_alloc(); };
    trigger(b, "actPasteFromClipboard");
    ASSERT_TRUE(untilPasteLanded(b));
    EXPECT_EQ(b.hwState().PathList().Count(), 0);
    QLockFile lock(file + QStringLiteral(".lock"));
    EXPECT_TRUE(lock.tryLock(0));
    lock.unlock();
    TCopyBuffer::beforeReadingHook() = nullptr;
    trigger(b, "actPasteFromClipboard");
    ASSERT_TRUE(untilPasteLanded(b));
    EXPECT_EQ(b.hwState().PathList().Count(), count);
    a.reset();
}

// ---- a write that throws ----------------------------------------------------------------------

// Whatever the copy's thread throws (out of memory, another exception, one
// of no standard kind) ends the copy as a failed write: the usual message
// is shown, the older copy stays whole and is what Paste takes, and no
// temporary file and no lock are left.
TEST_F(WriterThreadsWindow, ACopysWriteThatThrowsFailsAsAWriteAndReleasesTheLock)
{
    const struct {
        const char* what;
        std::function<void()> thrower;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }},
        {"an exception", [] { throw std::runtime_error("a piece failed"); }},
        {"something else", [] { throw 7; }},
    };
    const QString folder = userFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w = std::make_unique<TfrmHidewright>();
        ASSERT_TRUE(showWithPlainView(*w));
        w->attachUndoHistory();
        addLines(*w, 3, 500.0f);
        trigger(*w, "actCopyToClipboard");
        const QString file = copyBufferOf(*w).FileName;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray older = f.readAll();
        f.close();
        addLines(*w, int(kCopyWrittenApartFrom), 10.0f);
        TPrompts::clearScript();
        TPrompts::setScripted(true);

        TCopyBuffer::beforeWritingHook() = c.thrower;
        trigger(*w, "actCopyToClipboard");
        copyBufferOf(*w).finishPendingWrite();
        TCopyBuffer::beforeWritingHook() = nullptr;

        ASSERT_EQ(TPrompts::messages().size(), 1);
        EXPECT_TRUE(TPrompts::messages().front().startsWith(file)) << TPrompts::messages().front().toStdString();
        QFile again(file);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), older);
        EXPECT_TRUE(leftBeside(folder, kCopyFile).isEmpty()) << leftBeside(folder, kCopyFile).join(' ').toStdString();
        // The lock is free: a paste does not wait, and takes the older copy.
        const int before = w->hwState().PathList().Count();
        trigger(*w, "actPasteFromClipboard");
        EXPECT_EQ(w->hwState().PathList().Count(), before + 3);
    }
}

// The same for the autosave's thread: the write ends as a failed autosave,
// told once as such, with no file, temporary file or thread left.
TEST_F(WriterThreadsWindow, AnAutosaveThatThrowsFailsAsAnAutosave)
{
    const struct {
        const char* what;
        std::function<void()> thrower;
        const char* says;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "Not enough memory"},
        {"an exception", [] { throw std::runtime_error("a piece failed"); }, "a piece failed"},
        {"something else", [] { throw 7; }, "An unexpected failure"},
    };
    QDateTime now(QDate(2026, 12, 12), QTime(9, 0, 0));
    setDocumentClock([&now] { return now; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w = std::make_unique<TfrmHidewright>();
        ASSERT_TRUE(showWithPlainView(*w));
        w->attachUndoHistory();
        addLines(*w, 50, 10.0f);
        const QString autosave = w->project().getAutosaveFileName();
        now = now.addSecs(5);
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        TBackgroundProjectWriter::beforeSerialisingHook() = c.thrower;
        w->project().TimerAutoSaveTimer();
        w->project().waitForAutosave();
        TBackgroundProjectWriter::beforeSerialisingHook() = nullptr;

        EXPECT_FALSE(w->project().autosaveWriting());
        ASSERT_EQ(TPrompts::messages().size(), 1);
        EXPECT_TRUE(TPrompts::messages().front().startsWith(QStringLiteral("Autosave failed")));
        EXPECT_TRUE(TPrompts::messages().front().contains(QString::fromLatin1(c.says)))
            << TPrompts::messages().front().toStdString();
        EXPECT_FALSE(QFile::exists(autosave));
        const QStringList temporary = leftBeside(QFileInfo(autosave).absolutePath(), QFileInfo(autosave).fileName());
        EXPECT_TRUE(temporary.isEmpty()) << temporary.join(' ').toStdString();
    }
}

// Every file the program writes keeps the promises of an atomic save, writer
// by writer: a write-protected file is refused with the reason and kept; the
// new content is private while it is written and takes the old file's mode
// and group; a relative link under a linked folder is written where the
// system says it leads; a loop of links is refused with the reason; a write
// killed in the middle leaves the old file whole, and nothing stays behind
// once the writer has run again.
#include "app/frm_hidewright.h"
#include "canvas/canvas_test_support.h"
#include "editing/copy_buffer.h"
#include "files/background_project_writer.h"
#include "files/frm_preview.h"
#include "files/print_command.h"
#include "files/project_file.h"
#include "files/svg_export.h"
#include "generators/letter_stamp.h"
#include "materials/catalog_exchange.h"
#include "materials/leather_catalog.h"
#include "model/atomic_file.h"
#include "model/save_file.h"
#include "ui/options_file.h"
#include "ui/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <functional>
#include <vector>

#include "support/ordinary_user.h"
#include "support/save_promises.h"

namespace {

// How a writer ended: written, or the reason the user is shown.
struct TOutcome {
    bool written = false;
    QString shown;
};

struct TWriter {
    const char* name;
    const char* ext;
    std::function<TOutcome(const QString& path)> write;
};

class WriterPromises : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        TPrompts::setScripted(true);
        w->createDialogs();
        for (int i = 0; i < 20; ++i)
            line(Pt(0, float(i)), Pt(40, float(i) + 5));
        // The autosave writes the document as the undo history records it.
        w->pushUndoSnapshot();
        printHooks() = TPrintHooks{};
        printHooks().printDialog = [this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(FPdf);
            p.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                        QPageLayout::Millimeter));
            // Once per print: a name refused goes back to the dialog, which is then cancelled.
            return !FPdf.isEmpty() && FPdfDialogs-- > 0;
        };
        printHooks().pageSetupDialog = [](QPrinter&) { return true; };
        printHooks().preview = [](TfrmPreview& d) {
            d.btnExecutePrint->click();
            return d.result();
        };
        FShop.setName(QStringLiteral("Shop"));
    }
    void TearDown() override
    {
        printHooks() = TPrintHooks{};
        TWindowTest::TearDown();
    }

    // The last message shown since `before` messages, empty when none.
    static QString lastMessageSince(qsizetype before)
    {
        const QStringList m = TPrompts::messages();
        return m.size() > before ? m.back() : QString();
    }

    std::vector<TWriter> writers()
    {
        auto shapes = [this] { return std::vector<const THW_Path*>(doc().shapes().begin(), doc().shapes().end()); };
        auto viaWindow = [](const std::function<bool()>& run) {
            const qsizetype before = TPrompts::messages().size();
            TOutcome o;
            o.written = run();
            if (!o.written)
                o.shown = lastMessageSince(before);
            return o;
        };
        auto autosave = [this](const QString& path) {
            TBackgroundProjectWriter writer;
            QObject receiver;
            TOutcome o;
            if (!writer.start(captureProject(w->hwState(), {}), path, &receiver, [&o](bool ok, const QString& why) {
                    o.written = ok;
                    o.shown = why;
                }))
                return TOutcome{false, QStringLiteral("not started")};
            writer.finishNow();
            return o;
        };
        auto plain = [](bool ok, const QString& error) { return TOutcome{ok, ok ? QString() : error}; };
        return {
            {"project Save", "hwc",
             [this, viaWindow](const QString& path) {
                 TPrompts::clearScript();
                 w->FFilename = path;
                 return viaWindow([this] { return w->project().saveProjectCommand(); });
             }},
            {"project Save As", "hwc",
             [this, viaWindow](const QString& path) {
                 TPrompts::clearScript();
                 TPrompts::queueText(path);
                 TPrompts::queueButton(mrYes);  // the replace question, where it is asked
                 return viaWindow([this] { return w->project().saveProjectAsCommand(); });
             }},
            {"autosave to the project", "hwc", autosave},
            {"autosave to its own file", "tmp", autosave},
            {"DXF", "dxf",
             [this, plain](const QString& path) {
                 QString error;
                 const int n = exportAsSvgOrDxf(doc(), nullptr, TExportOptions{}, TExportFormat::DXF, path, &error);
                 return plain(n > 0 && error.isEmpty(), error);
             }},
            {"SVG", "svg",
             [this, plain](const QString& path) {
                 QString error;
                 const int n = exportAsSvgOrDxf(doc(), nullptr, TExportOptions{}, TExportFormat::SVG, path, &error);
                 return plain(n > 0 && error.isEmpty(), error);
             }},
            {"PDF", "pdf",
             [this](const QString& path) {
                 FPdf = path;
                 FPdfDialogs = 1;
                 TPrompts::clearScript();
                 const qsizetype before = TPrompts::messages().size();
                 TPrompts::queueButton(mrOk);   // the calibration hint
                 TPrompts::queueButton(mrYes);  // the replace question, where it is asked
                 w->action(QStringLiteral("actPrint"))->trigger();
                 if (w->timerPrint->isActive()) {
                     w->timerPrint->stop();
                     w->timerPrintTimer();
                 }
                 FPdf.clear();
                 const QString last = lastMessageSince(before);
                 const bool ok = last.startsWith(QStringLiteral("Printed to the PDF file:"));
                 return TOutcome{ok, ok ? QString() : last};
             }},
            {"catalog", "ctlg",
             [this, plain](const QString& path) {
                 QString error;
                 const bool ok = writeFileAtomically(path, catalogExportBytes(FShop, QStringLiteral("3.0.2")), &error);
                 return plain(ok, error);
             }},
            {"stamp set", "json",
             [plain](const QString& path) {
                 QString error;
                 const bool ok = writeStampSetFile(path, stampSetFileBytes(10.0f, 1.0f, {}), &error);
                 return plain(ok, error);
             }},
            {"options", "ini",
             [this, plain](const QString& path) {
                 QString error;
                 const bool ok =
                     writeOptionsFile(path, w->options(), TOptionsWindowState{}, &error) == TOptionsWriteResult::Written;
                 return plain(ok, error);
             }},
            {"copy buffer", "json",
             [shapes, plain](const QString& path) {
                 QString error;
                 const bool ok = saveCopyBuffer(path, shapes(), &error);
                 return plain(ok, error);
             }},
        };
    }

    QString FPdf;
    int FPdfDialogs = 0;
    THW_CatalogShop FShop;
};

// A temporary file seen while a save writes: its mode, and the folder's
// hidden files of the program's naming with theirs.
struct TWhileWritten {
    std::vector<mode_t> descriptorModes;
    std::vector<mode_t> namedModes;
};

struct TWatchWrites {
    explicit TWatchWrites(const QString& folder)
    {
        saveStepHook() = [this, folder](TSaveStep step, int fd) {
            if (step != TSaveStep::Written)
                return;
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0)
                seen.descriptorModes.push_back(st.st_mode & 07777);
            for (const QString& name : everyNameIn(folder))
                if (isTemporaryOfOurs(name))
                    seen.namedModes.push_back(statOf(QDir(folder).filePath(name)).st_mode & 07777);
        };
    }
    ~TWatchWrites() { saveStepHook() = nullptr; }
    TWatchWrites(const TWatchWrites&) = delete;
    TWatchWrites& operator=(const TWatchWrites&) = delete;
    TWhileWritten seen;
};

} // namespace

// Write-protected: as an ordinary user (root may write any file), every
// writer refuses with the reason and the file keeps its bytes, inode and
// mode; nothing stays beside it.
TEST_F(WriterPromises, AWriteProtectedFileIsRefusedWithTheReasonByEveryWriter)
{
    if (ranInChildAsOrdinaryUser(300000))
        return;
    for (const TWriter& writer : writers()) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("bag.") + QLatin1String(writer.ext));
        ASSERT_TRUE(writeTestFile(path, "the work of a week"));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        const struct stat before = statOf(path);
        TPrompts::clearScript();
        const TOutcome o = writer.write(path);
        EXPECT_FALSE(o.written);
        EXPECT_TRUE(o.shown.contains(QStringLiteral("The file is write-protected (Permission denied)")))
            << o.shown.toStdString();
        EXPECT_EQ(bytesOf(path), QByteArray("the work of a week"));
        EXPECT_EQ(statOf(path).st_ino, before.st_ino);
        EXPECT_EQ(statOf(path).st_mode, before.st_mode);
        EXPECT_EQ(everyNameIn(dir.path()), QStringList{QFileInfo(path).fileName()});
    }
}

// Private 0600 and a group: the new content is open to its owner alone while
// it is written, and the file written keeps the old one's mode and group.
TEST_F(WriterPromises, APrivateFileStaysPrivateAndAReplacedFileKeepsItsModeAndGroupWithEveryWriter)
{
    const TUmask mask(0);  // the loosest umask: nothing private comes of it
    for (const TWriter& writer : writers()) {
        SCOPED_TRACE(writer.name);
        for (bool unnamed : {true, false}) {
            SCOPED_TRACE(unnamed ? "unnamed" : "named");
            setUnnamedTemporaryFiles(unnamed);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("bag.") + QLatin1String(writer.ext));
            ASSERT_TRUE(writeTestFile(path, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
            const gid_t group = settableGroupOtherThan(statOf(path).st_gid);
            if (group != gid_t(-1)) {
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), group), 0);
            }
            const gid_t kept = statOf(path).st_gid;
            TWhileWritten seen;
            TOutcome o;
            {
                TWatchWrites watch(dir.path());
                o = writer.write(path);
                seen = watch.seen;
            }
            setUnnamedTemporaryFiles(true);
            ASSERT_TRUE(o.written) << o.shown.toStdString();
            ASSERT_FALSE(seen.descriptorModes.empty());
            for (mode_t m : seen.descriptorModes)
                EXPECT_EQ(m, mode_t(0600));
            // The PDF printer fills a named file: it is as private as the rest.
            if (unnamed && QLatin1String(writer.ext) != QLatin1String("pdf")) {
                EXPECT_TRUE(seen.namedModes.empty());
            } else {
                EXPECT_EQ(seen.namedModes, std::vector<mode_t>{0600});
            }
            EXPECT_EQ(statOf(path).st_mode & 07777, mode_t(0600));
            EXPECT_EQ(statOf(path).st_gid, kept);
            EXPECT_NE(bytesOf(path), QByteArray("old"));
            EXPECT_EQ(everyNameIn(dir.path()), QStringList{QFileInfo(path).fileName()});
        }
    }
}

// Links: `work` is a link to `real/deep/sub`, and `work/p` a link to
// `../shared/p`: the file written is `real/deep/shared/p`, where the system
// says the link leads, never `shared/p`; both links stay. A loop of links is
// refused with the reason and stays a loop.
TEST_F(WriterPromises, ALinkUnderALinkedFolderIsWrittenWhereItLeadsAndALoopIsRefusedByEveryWriter)
{
    for (const TWriter& writer : writers()) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir dir;
        const QDir d(dir.path());
        const QString file = QStringLiteral("p.") + QLatin1String(writer.ext);
        ASSERT_TRUE(d.mkpath(QStringLiteral("real/deep/sub")));
        ASSERT_TRUE(d.mkpath(QStringLiteral("real/deep/shared")));
        ASSERT_TRUE(d.mkpath(QStringLiteral("shared")));
        ASSERT_TRUE(QFile::link(QStringLiteral("real/deep/sub"), dir.filePath(QStringLiteral("work"))));
        ASSERT_TRUE(QFile::link(QStringLiteral("../shared/") + file, dir.filePath(QStringLiteral("real/deep/sub/") + file)));
        const QString meant = dir.filePath(QStringLiteral("real/deep/shared/") + file);
        const QString wrong = dir.filePath(QStringLiteral("shared/") + file);
        ASSERT_TRUE(writeTestFile(meant, "old"));
        ASSERT_TRUE(writeTestFile(wrong, "another folder's"));

        TPrompts::clearScript();
        const TOutcome o = writer.write(dir.filePath(QStringLiteral("work/") + file));
        ASSERT_TRUE(o.written) << o.shown.toStdString();
        EXPECT_NE(bytesOf(meant), QByteArray("old"));
        EXPECT_FALSE(bytesOf(meant).isEmpty());
        EXPECT_EQ(bytesOf(wrong), QByteArray("another folder's"));
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("work"))).isSymLink());
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("real/deep/sub/") + file)).isSymLink());
        EXPECT_EQ(everyNameIn(dir.filePath(QStringLiteral("real/deep/shared"))), QStringList{file});
        EXPECT_EQ(everyNameIn(dir.filePath(QStringLiteral("shared"))), QStringList{file});

        const QString a = dir.filePath(QStringLiteral("a.") + QLatin1String(writer.ext));
        const QString b = dir.filePath(QStringLiteral("b.") + QLatin1String(writer.ext));
        ASSERT_TRUE(QFile::link(QFileInfo(b).fileName(), a));
        ASSERT_TRUE(QFile::link(QFileInfo(a).fileName(), b));
        TPrompts::clearScript();
        const TOutcome loop = writer.write(a);
        EXPECT_FALSE(loop.written);
        EXPECT_TRUE(loop.shown.contains(systemErrorText(ELOOP))) << loop.shown.toStdString();
        EXPECT_TRUE(QFileInfo(a).isSymLink());
        EXPECT_TRUE(QFileInfo(b).isSymLink());
        EXPECT_EQ(everyNameIn(dir.path()).size(), 5) << everyNameIn(dir.path()).join(QLatin1Char(' ')).toStdString();
    }
}

// Killed mid-write (SIGKILL once the bytes are written, before they are put
// in place): the old file is whole; an unnamed temporary file leaves nothing,
// a named one is gone once the writer has run again.
TEST_F(WriterPromises, AWriteKilledMidWayLeavesTheOldFileWholeAndNothingOnceTheWriterRunsAgain)
{
    for (const TWriter& writer : writers()) {
        SCOPED_TRACE(writer.name);
        for (bool unnamed : {true, false}) {
            SCOPED_TRACE(unnamed ? "unnamed" : "named");
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("bag.") + QLatin1String(writer.ext));
            ASSERT_TRUE(writeTestFile(path, "the work of a week"));
            setUnnamedTemporaryFiles(unnamed);
            const bool killed = saveKilledMidWrite([&] { writer.write(path); });
            setUnnamedTemporaryFiles(true);
            ASSERT_TRUE(killed);
            EXPECT_EQ(bytesOf(path), QByteArray("the work of a week"));
            // The copy buffer's lock of the killed window is taken over by the next write.
            const QStringList left = everyNameIn(dir.path()).filter(QRegularExpression(QStringLiteral("^(?!.*\\.lock$)")));
            if (unnamed && QLatin1String(writer.ext) != QLatin1String("pdf")) {
                EXPECT_EQ(left, QStringList{QFileInfo(path).fileName()});
            } else {
                ASSERT_EQ(left.size(), 2);
                EXPECT_TRUE(isTemporaryOfOurs(left[0])) << left[0].toStdString();
            }
            TPrompts::clearScript();
            const TOutcome again = writer.write(path);
            ASSERT_TRUE(again.written) << again.shown.toStdString();
            EXPECT_NE(bytesOf(path), QByteArray("the work of a week"));
            EXPECT_EQ(everyNameIn(dir.path()), QStringList{QFileInfo(path).fileName()});
        }
    }
}

// The per-user folder's leftovers (the autosave's, the copy buffer's, the
// options') go when a window starts; a file another window is writing stays.
TEST_F(WriterPromises, AStartingWindowRemovesTheLeftoversOfKilledWritesInThePerUserFolder)
{
    const QString folder = w->appDataPath();
    ASSERT_FALSE(folder.isEmpty());
    setUnnamedTemporaryFiles(false);
    const bool killed = saveKilledMidWrite([&] {
        saveCopyBuffer(QDir(folder).filePath(QStringLiteral("copied_shapes.json")),
                       std::vector<const THW_Path*>(doc().shapes().begin(), doc().shapes().end()));
    });
    setUnnamedTemporaryFiles(true);
    ASSERT_TRUE(killed);
    QStringList leftovers;
    for (const QString& name : everyNameIn(folder))
        if (isTemporaryOfOurs(name))
            leftovers << name;
    ASSERT_EQ(leftovers.size(), 1);
    // Another window's write in progress holds its file's lock.
    const QString living = QDir(folder).filePath(QStringLiteral(".hwtmp-Living01"));
    const int livingFd = ::open(QFile::encodeName(living).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(livingFd, 0);
    ASSERT_EQ(::flock(livingFd, LOCK_EX | LOCK_NB), 0);

    auto second = std::make_unique<TfrmHidewright>();
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(leftovers[0])));
    EXPECT_TRUE(QFileInfo::exists(living));
    ::close(livingFd);
    QFile::remove(living);
}

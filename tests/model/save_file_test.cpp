// Saving a file whole or not at all: a save that fails keeps the old file as
// it was, leaves no temporary file behind and says why in the system's words.
#include "model/save_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "support/save_promises.h"
#endif

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList namesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}


} // namespace

TEST(SaveFile, WritesTheWholeFileAndReplacesTheOldOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bag.hwc"));
    ASSERT_TRUE(writeTestFile(path, "old"));
    const QByteArray bytes(300000, 'n');
    QString reason = QStringLiteral("untouched");
    ASSERT_TRUE(saveFileAtomically(path, bytes, &reason));
    EXPECT_EQ(reason, QStringLiteral("untouched"));
    EXPECT_EQ(contentOf(path), bytes);
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("bag.hwc")});

    const QDateTime when(QDate(2021, 5, 6), QTime(7, 8, 10), Qt::UTC);
    ASSERT_TRUE(saveFileAtomically(path, "timed", &reason, when));
    EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), when);
}

#ifdef Q_OS_UNIX
TEST(SaveFile, AWriteThatRunsOutOfRoomKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bag.hwc"));
    const QByteArray old = "the work of a week";
    // A small file stays inside a file object's own buffer until it is
    // closed: its failed write shows only then, and must still fail the save.
    for (qsizetype size : {qsizetype(5000), qsizetype(200000)}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(writeTestFile(path, old));
        QString reason;
        bool saved = true;
        {
            TFileSizeLimit limit(1000);
            ASSERT_TRUE(limit.ok());
            saved = saveFileAtomically(path, QByteArray(size, 'x'), &reason);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EFBIG))) << reason.toStdString();
        EXPECT_EQ(contentOf(path), old);
        EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("bag.hwc")});
    }
}

// A file given piece by piece is the pieces in order; when the room runs out
// part way the old file stays and no further piece is asked for.
TEST(SaveFile, PiecesAreWrittenInOrderAndAFailurePartWayKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bag.hwc"));
    const QByteArray old = "the work of a week";
    ASSERT_TRUE(writeTestFile(path, old));
    const QList<QByteArray> pieces = {QByteArray("head,"), QByteArray(), QByteArray(70000, 'r'), QByteArray("tail")};
    auto source = [&pieces](int& asked) {
        return [&pieces, &asked](QByteArray& piece) {
            if (asked >= pieces.size())
                return false;
            piece = pieces[asked++];
            return true;
        };
    };
    int asked = 0;
    QString reason;
    ASSERT_TRUE(saveFileAtomically(path, source(asked), &reason)) << reason.toStdString();
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(contentOf(path), pieces.join());

    ASSERT_TRUE(writeTestFile(path, old));
    asked = 0;
    bool saved = true;
    {
        TFileSizeLimit limit(1000);
        ASSERT_TRUE(limit.ok());
        saved = saveFileAtomically(path, source(asked), &reason);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EFBIG))) << reason.toStdString();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(contentOf(path), old);
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("bag.hwc")});
}

TEST(SaveFile, AFullDeviceIsNamedAsTheReason)
{
    // The descriptor writer the save uses, on a device that is always full.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    int err = 0;
    const QByteArray bytes(70000, 'x');
    EXPECT_FALSE(writeAllToDescriptor(fd, bytes.constData(), bytes.size(), &err));
    ::close(fd);
    EXPECT_EQ(err, ENOSPC);
    EXPECT_EQ(systemErrorText(err), QStringLiteral("No space left on device"));
}

TEST(SaveFile, AFolderThatCannotTakeTheFileIsNamedAsTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeTestFile(dir.filePath(QStringLiteral("plain")), "x"));
    struct Case {
        QString path;
        QString says;
    } cases[] = {
        {dir.filePath(QStringLiteral("no such folder/bag.hwc")), QStringLiteral("No such file or directory")},
        {dir.filePath(QStringLiteral("plain/bag.hwc")), QStringLiteral("Not a directory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString reason;
        EXPECT_FALSE(saveFileAtomically(c.path, "new", &reason));
        EXPECT_EQ(reason, c.says);
    }
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("plain"))), QByteArray("x"));

    // Permissions bind every user but the superuser.
    if (::geteuid() != 0) {
        const QString locked = dir.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(locked));
        ASSERT_TRUE(writeTestFile(locked + QStringLiteral("/bag.hwc"), "old"));
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
        QString reason;
        EXPECT_FALSE(saveFileAtomically(locked + QStringLiteral("/bag.hwc"), "new", &reason));
        ::chmod(QFile::encodeName(locked).constData(), 0700);
        EXPECT_EQ(reason, QStringLiteral("Permission denied"));
        EXPECT_EQ(contentOf(locked + QStringLiteral("/bag.hwc")), QByteArray("old"));
    }
}

struct TFileState {
    ino_t inode = 0;
    mode_t mode = 0;
    QByteArray bytes;
    bool operator==(const TFileState&) const = default;
};

TFileState stateOf(const QString& path)
{
    TFileState s;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        s.inode = st.st_ino;
        s.mode = st.st_mode;
    }
    s.bytes = contentOf(path);
    return s;
}

// A file its user may not write is not replaced, though its folder would let
// a new file take its name: the save is refused with the reason, and the file
// keeps its bytes, its inode and its mode; nothing is left beside it.
TEST(SaveFile, AWriteProtectedFileIsRefusedWithTheReasonAndKeptAsItWas)
{
    if (ranInChildAsOrdinaryUser())
        return;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bag.hwc"));
    ASSERT_TRUE(writeTestFile(path, "the work of a week"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const QString link = dir.filePath(QStringLiteral("link.hwc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("bag.hwc"), link));
    const TFileState before = stateOf(path);

    for (const QString& given : {path, link}) {
        SCOPED_TRACE(given.toStdString());
        QString reason;
        EXPECT_FALSE(saveFileAtomically(given, "new", &reason));
        EXPECT_EQ(reason, QStringLiteral("The file is write-protected (Permission denied)."));
        EXPECT_EQ(stateOf(path), before);
        EXPECT_EQ(namesIn(dir.path()), (QStringList{QStringLiteral("bag.hwc"), QStringLiteral("link.hwc")}));

        // A file filled by another writer (a PDF printer) does not take its place either.
        {
            TFileBeside beside(given);
            ASSERT_FALSE(beside.fileName().isEmpty());
            reason.clear();
            EXPECT_FALSE(beside.replaceTarget(&reason));
            EXPECT_EQ(reason, QStringLiteral("The file is write-protected (Permission denied)."));
        }
        EXPECT_EQ(stateOf(path), before);
        EXPECT_EQ(namesIn(dir.path()), (QStringList{QStringLiteral("bag.hwc"), QStringLiteral("link.hwc")}));
    }
}

TEST(SaveFile, APipeOrAFolderInThePlaceOfTheFileIsLeftAlone)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("bag.hwc"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.hwc"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        QString reason;
        EXPECT_FALSE(saveFileAtomically(path, "new", &reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(reason.contains(QLatin1String("Unknown")));
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(namesIn(dir.path()), (QStringList{QStringLiteral("bag.hwc"), QStringLiteral("folder.hwc")}));
}

TEST(SaveFile, ATargetWhoseNameIsAsLongAsTheSystemAllowsIsReplacedWithoutATemporaryLeft)
{
    QTemporaryDir dir;
    // 255 bytes: plain letters, and letters of two bytes each in UTF-8.
    const QString names[] = {QString(251, QLatin1Char('a')) + QStringLiteral(".hwc"),
                             QString(125, QChar(0x00E9)) + QStringLiteral("b.dxf")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        const QString path = dir.filePath(name);
        QString reason;
        ASSERT_TRUE(saveFileAtomically(path, "old", &reason)) << reason.toStdString();
        EXPECT_TRUE(saveFileAtomically(path, "new", &reason)) << reason.toStdString();
        EXPECT_EQ(contentOf(path), QByteArray("new"));
        EXPECT_EQ(namesIn(dir.path()), QStringList{name});
        // The name beside it keeps within the limit and within whole characters.
        const QString temp = QFileInfo(temporaryNameBeside(path, QStringLiteral("x1y2z3"))).fileName();
        EXPECT_LE(QFile::encodeName(temp).size(), 255);
        EXPECT_TRUE(temp.endsWith(QStringLiteral(".x1y2z3")));
        EXPECT_EQ(QString::fromUtf8(QFile::encodeName(temp)), temp);
        QFile::remove(path);
    }
}

TEST(SaveFile, ALinkIsWrittenWhereItLeadsAndStaysALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString real = dir.filePath(QStringLiteral("real/bag.hwc"));
    ASSERT_TRUE(saveFileAtomically(real, "old", nullptr));
    ::chmod(QFile::encodeName(real).constData(), 0640);
    const QString link = dir.filePath(QStringLiteral("bag.hwc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/bag.hwc"), link));
    // A link to a link.
    const QString second = dir.filePath(QStringLiteral("again.hwc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("bag.hwc"), second));
    EXPECT_EQ(fileWrittenFor(second), QFileInfo(real).canonicalFilePath());

    QString reason;
    ASSERT_TRUE(saveFileAtomically(second, "new", &reason)) << reason.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(second).isSymLink());
    EXPECT_EQ(contentOf(real), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(namesIn(dir.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("bag.hwc")});

    // A file filled by another writer takes the place of the linked file too.
    {
        TFileBeside beside(link);
        ASSERT_FALSE(beside.fileName().isEmpty());
        EXPECT_EQ(QFileInfo(beside.fileName()).absolutePath(), QFileInfo(real).absolutePath());
        QFile f(beside.fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("printed");
        f.close();
        ASSERT_TRUE(beside.replaceTarget(&reason)) << reason.toStdString();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(real), QByteArray("printed"));
    EXPECT_EQ(namesIn(dir.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("bag.hwc")});
}
#endif

#ifdef Q_OS_UNIX
namespace {

// Both kinds of temporary file: unnamed (where the file system allows it),
// and named (where it does not), for the life of a scope.
struct TTemporaryKind {
    explicit TTemporaryKind(bool unnamed) { setUnnamedTemporaryFiles(unnamed); }
    ~TTemporaryKind() { setUnnamedTemporaryFiles(true); }
    TTemporaryKind(const TTemporaryKind&) = delete;
    TTemporaryKind& operator=(const TTemporaryKind&) = delete;
};

struct THookScope {
    explicit THookScope(std::function<void(TSaveStep, int)> hook) { saveStepHook() = std::move(hook); }
    ~THookScope() { saveStepHook() = nullptr; }
    THookScope(const THookScope&) = delete;
    THookScope& operator=(const THookScope&) = delete;
};

} // namespace

// No one but the user can open the new content while it is written, whatever
// the umask and the target's mode; it takes the mode others see (the old
// file's, or a new file's under the umask) only once it is complete, before
// it has a name in the folder.
TEST(SaveFile, TheTemporaryFileIsPrivateFromTheStartAndTakesItsFinalModeBeforeItsName)
{
    const TUmask mask(002);
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        const TTemporaryKind kind(unnamed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bag.hwc"));
        ASSERT_TRUE(writeTestFile(path, "old"));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        for (const bool replacing : {true, false}) {
            SCOPED_TRACE(replacing ? "replacing" : "new");
            if (!replacing)
                QFile::remove(path);
            const mode_t final = replacing ? 0640 : 0664;
            std::vector<std::pair<TSaveStep, mode_t>> seen;
            QStringList namedWhileWritten;
            {
                THookScope hook([&](TSaveStep step, int fd) {
                    struct stat st {};
                    if (fd >= 0 && ::fstat(fd, &st) == 0)
                        seen.emplace_back(step, st.st_mode & 07777);
                    if (step == TSaveStep::Written)
                        for (const QString& name : everyNameIn(dir.path()))
                            if (isTemporaryOfOurs(name))
                                namedWhileWritten << QString::number(statOf(dir.filePath(name)).st_mode & 07777, 8);
                });
                QString reason;
                ASSERT_TRUE(saveFileAtomically(path, QByteArray(100000, 'n'), &reason)) << reason.toStdString();
            }
            ASSERT_EQ(seen.size(), 5u);
            EXPECT_EQ(seen[0], std::make_pair(TSaveStep::Opened, mode_t(0600)));
            EXPECT_EQ(seen[1], std::make_pair(TSaveStep::Written, mode_t(0600)));
            EXPECT_EQ(seen[2], std::make_pair(TSaveStep::Synced, final));
            EXPECT_EQ(seen[3], std::make_pair(TSaveStep::Named, final));
            // A named temporary file is as private on the disk as its descriptor says.
            EXPECT_EQ(namedWhileWritten, unnamed ? QStringList() : QStringList{QStringLiteral("600")});
            EXPECT_EQ(statOf(path).st_mode & 07777, final);
            EXPECT_EQ(contentOf(path), QByteArray(100000, 'n'));
            EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("bag.hwc")});
        }
    }
}

// The unnamed temporary file gets a short name of its own (whatever the
// target's length) only once it is complete, in its final mode and on the
// disk, just before it takes the target's place; the folder is flushed to the
// disk after the rename, so that a power cut after the save cannot bring the
// old file back.
TEST(SaveFile, TheUnnamedFileIsNamedOnlyOnceCompleteAndSyncedAndTheFolderIsSyncedAfterTheRename)
{
    QTemporaryDir dir;
    const QString longName = QString(251, QLatin1Char('a')) + QStringLiteral(".hwc");
    const QString path = dir.filePath(longName);
    ASSERT_TRUE(writeTestFile(path, "old"));
    std::vector<TSaveStep> steps;
    std::vector<QStringList> names;
    {
        THookScope hook([&](TSaveStep step, int) {
            steps.push_back(step);
            names.push_back(namesIn(dir.path()));
        });
        QString reason;
        ASSERT_TRUE(saveFileAtomically(path, "new", &reason)) << reason.toStdString();
    }
    const std::vector<TSaveStep> order = {TSaveStep::Opened, TSaveStep::Written, TSaveStep::Synced,
                                          TSaveStep::Named,  TSaveStep::Renamed, TSaveStep::FolderSynced};
    EXPECT_EQ(steps, order);
    ASSERT_EQ(names.size(), order.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(names[size_t(i)], QStringList{longName}) << i;
    ASSERT_EQ(names[3].size(), 2) << names[3].join(QLatin1Char(' ')).toStdString();
    QStringList beside = names[3];
    EXPECT_TRUE(beside.removeOne(longName));
    const QString temporary = beside.value(0);
    EXPECT_TRUE(isTemporaryOfOurs(temporary)) << temporary.toStdString();
    EXPECT_EQ(names[4], QStringList{longName});
    EXPECT_EQ(contentOf(path), QByteArray("new"));
}

// A save killed while it writes (kill -9, a crash, a power cut) leaves the
// old file whole. An unnamed temporary file leaves nothing; a named one is
// removed by the next save beside it, but never while a living process
// writes it.
TEST(SaveFile, ASaveKilledMidWriteLeavesTheOldFileWholeAndNothingBehindOnceSavedAgain)
{
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        const TTemporaryKind kind(unnamed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bag.hwc"));
        const QString other = dir.filePath(QStringLiteral("other.hwc"));
        ASSERT_TRUE(writeTestFile(path, "the work of a week"));
        ASSERT_TRUE(saveKilledMidWrite([&] { saveFileAtomically(path, QByteArray(5000000, 'x'), nullptr); }));
        EXPECT_EQ(contentOf(path), QByteArray("the work of a week"));
        const QStringList left = namesIn(dir.path());
        if (unnamed) {
            EXPECT_EQ(left, QStringList{QStringLiteral("bag.hwc")});
        } else {
            ASSERT_EQ(left.size(), 2) << left.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(isTemporaryOfOurs(left[0])) << left[0].toStdString();
        }

        // The next save beside it (of another file of the folder) takes the leftover away.
        QString reason;
        ASSERT_TRUE(saveFileAtomically(other, "other", &reason)) << reason.toStdString();
        EXPECT_EQ(namesIn(dir.path()), (QStringList{QStringLiteral("bag.hwc"), QStringLiteral("other.hwc")}));

        // A file of the same naming that a living process writes stays.
        TFileBeside living(path);
        ASSERT_FALSE(living.fileName().isEmpty());
        ASSERT_TRUE(saveFileAtomically(other, "again", &reason)) << reason.toStdString();
        EXPECT_TRUE(QFileInfo::exists(living.fileName()));
        EXPECT_EQ(removeLeftoverTemporaries(dir.path()), 0);
        EXPECT_TRUE(QFileInfo::exists(living.fileName()));
    }
    // Files of another naming are never taken for leftovers.
    QTemporaryDir dir;
    for (const char* name : {".hwtmp-abc", ".bag.hwc.Ab12Cd", ".hwtmp-abcdefgh.pdf", "hwtmp-abcdefgh"})
        ASSERT_TRUE(writeTestFile(dir.filePath(QString::fromLatin1(name)), "theirs"));
    ASSERT_TRUE(writeTestFile(dir.filePath(QStringLiteral(".hwtmp-Ab12Cd34")), "ours, abandoned"));
    EXPECT_EQ(removeLeftoverTemporaries(dir.path()), 1);
    EXPECT_EQ(namesIn(dir.path()).size(), 4);
}

// A link is written where the system says it leads: its relative text is
// taken from the folder it really lies in, not from the folder named on the
// way to it, which may be a link itself.
TEST(SaveFile, ALinkIsResolvedFromTheFolderItReallyLiesIn)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    ASSERT_TRUE(d.mkpath(QStringLiteral("real/deep/sub")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("real/deep/shared")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("shared")));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/deep/sub"), dir.filePath(QStringLiteral("work"))));
    const QString meant = dir.filePath(QStringLiteral("real/deep/shared/p.hwc"));
    const QString wrong = dir.filePath(QStringLiteral("shared/p.hwc"));
    ASSERT_TRUE(writeTestFile(meant, "old"));
    ASSERT_TRUE(writeTestFile(wrong, "another folder's"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../shared/p.hwc"), dir.filePath(QStringLiteral("real/deep/sub/p.hwc"))));
    // A link that leads to no file yet, the same way.
    ASSERT_TRUE(QFile::link(QStringLiteral("../shared/q.hwc"), dir.filePath(QStringLiteral("real/deep/sub/q.hwc"))));

    const QString given = dir.filePath(QStringLiteral("work/p.hwc"));
    EXPECT_EQ(fileWrittenFor(given), QFileInfo(meant).canonicalFilePath());
    QString reason;
    ASSERT_TRUE(saveFileAtomically(given, "new", &reason)) << reason.toStdString();
    EXPECT_EQ(contentOf(meant), QByteArray("new"));
    EXPECT_EQ(contentOf(wrong), QByteArray("another folder's"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("real/deep/sub/p.hwc"))).isSymLink());

    ASSERT_TRUE(saveFileAtomically(dir.filePath(QStringLiteral("work/q.hwc")), "first", &reason))
        << reason.toStdString();
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("real/deep/shared/q.hwc"))), QByteArray("first"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("shared/q.hwc"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("real/deep/sub/q.hwc"))).isSymLink());
    EXPECT_EQ(namesIn(dir.filePath(QStringLiteral("real/deep/shared"))),
              (QStringList{QStringLiteral("p.hwc"), QStringLiteral("q.hwc")}));
    EXPECT_EQ(namesIn(dir.filePath(QStringLiteral("shared"))), QStringList{QStringLiteral("p.hwc")});
}

// A loop of links names no file: every way of writing refuses it with the
// reason, and the links stay links.
TEST(SaveFile, ALoopingLinkIsRefusedWithTheReasonAndStaysALink)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.hwc"));
    const QString b = dir.filePath(QStringLiteral("b.hwc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("b.hwc"), a));
    ASSERT_TRUE(QFile::link(QStringLiteral("a.hwc"), b));
    const QString loop = systemErrorText(ELOOP);
    QString reason;
    EXPECT_TRUE(fileWrittenFor(a, &reason).isEmpty());
    EXPECT_EQ(reason, loop);
    reason.clear();
    EXPECT_FALSE(saveFileAtomically(a, "new", &reason));
    EXPECT_EQ(reason, loop);
    EXPECT_EQ(whyFileCannotBeWritten(a), loop);
    {
        TFileBeside beside(a);
        EXPECT_TRUE(beside.fileName().isEmpty());
        EXPECT_EQ(beside.failure(), loop);
        reason.clear();
        EXPECT_FALSE(beside.replaceTarget(&reason));
        EXPECT_EQ(reason, loop);
    }
    EXPECT_TRUE(QFileInfo(a).isSymLink());
    EXPECT_TRUE(QFileInfo(b).isSymLink());
    EXPECT_EQ(namesIn(dir.path()), (QStringList{QStringLiteral("a.hwc"), QStringLiteral("b.hwc")}));
}

// A replaced file keeps its group where the user may give it that group, as
// it keeps its mode (the set-group-ID bit too).
TEST(SaveFile, AReplacedFileKeepsItsGroupWhereTheUserMaySetIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bag.hwc"));
    ASSERT_TRUE(writeTestFile(path, "old"));
    const gid_t group = settableGroupOtherThan(statOf(path).st_gid);
    if (group == gid_t(-1))
        GTEST_SKIP() << "this user has no second group";
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 02640), 0);
    for (bool unnamed : {true, false}) {
        const TTemporaryKind kind(unnamed);
        QString reason;
        ASSERT_TRUE(saveFileAtomically(path, "new", &reason)) << reason.toStdString();
        EXPECT_EQ(statOf(path).st_gid, group);
        EXPECT_EQ(statOf(path).st_mode & 07777, mode_t(02640));
    }
    {
        TFileBeside beside(path);
        QFile f(beside.fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("printed");
        f.close();
        QString reason;
        ASSERT_TRUE(beside.replaceTarget(&reason)) << reason.toStdString();
    }
    EXPECT_EQ(statOf(path).st_gid, group);
    EXPECT_EQ(contentOf(path), QByteArray("printed"));
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("bag.hwc")});
}
#endif

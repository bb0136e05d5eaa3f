// Saving a file whole or not at all: a save that fails keeps the old file as
// it was, leaves no temporary file behind and says why in the system's words.
#include "model/save_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_EQ(fileWrittenFor(second), QFileInfo(real).absoluteFilePath());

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

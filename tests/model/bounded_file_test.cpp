// Reading a file whole only when it is a regular file within a limit: a pipe
// nobody writes to, a link to an endless device and a file over the limit all
// come back at once, without reading their content.
#include "model/bounded_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#endif

// A written file is read back through readRegularFile: under two limits, then emptied, then by way
// of a symbolic link. The whole content has to come back, not only an ok status.
TEST(BoundedFile, RegularFileWithinTheLimitIsReadWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    const QByteArray content(5000, 'x');
    ASSERT_TRUE(writeTestFile(path, content));
    // The limit is inclusive: 5000 bytes pass under a limit of exactly 5000 as well as under 1 <<
    // 20, which is 1048576.
    for (qint64 limit : {qint64(5000), qint64(1) << 20}) {
        const TBoundedRead r = readRegularFile(path, limit);
        EXPECT_EQ(r.status, TBoundedRead::Status::Read) << limit;
        EXPECT_EQ(r.bytes, content) << limit;
    }
    // An empty file counts as read, so empty bytes alone do not mean a refusal; callers have to
    // look at the status or ok().
    ASSERT_TRUE(writeTestFile(path, QByteArray()));
    const TBoundedRead empty = readRegularFile(path, 10);
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.bytes.isEmpty());
    // A link to a regular file is followed.
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(writeTestFile(path, "linked"));
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(readRegularFile(link, 100).bytes, QByteArray("linked"));
}

#ifdef Q_OS_UNIX
TEST(BoundedFile, HostileFilesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Opening a pipe for plain reading blocks until some process opens it for writing, and none
    // does here. A reader that opened it that way would hang this test rather than fail an
    // expectation.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero"));
    // The device is reached through a link, so the kind has to be judged by the link's target.
    // Reading /dev/zero never meets an end of file.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString big = dir.filePath(QStringLiteral("big"));
    // One byte over the limit of 1000 used in the loop, which makes it the smallest file that must
    // be refused there.
    ASSERT_TRUE(writeTestFile(big, QByteArray(1001, 'b')));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));

    struct Case {
        QString path;
        TBoundedRead::Status status;
        const char* says;
    } cases[] = {
        {fifo, TBoundedRead::Status::NotRegular, "not a regular file"},
        {zero, TBoundedRead::Status::NotRegular, "not a regular file"},
        {folder, TBoundedRead::Status::NotRegular, "not a regular file"},
        {big, TBoundedRead::Status::TooLarge, "larger than 1000 bytes"},
        {dir.filePath(QStringLiteral("none")), TBoundedRead::Status::Missing, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const TBoundedRead r = readRegularFile(c.path, 1000);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.bytes.isEmpty());
        EXPECT_TRUE(r.error.contains(QLatin1String(c.says))) << r.error.toStdString();
        // isRegularFile looks at the kind and not at the size. The file that is too large is the
        // one row where it holds; the missing file gives false as well.
        EXPECT_EQ(isRegularFile(c.path), c.status == TBoundedRead::Status::TooLarge);
    }
    // Raising the limit by one byte lets the same file through, so its size was the sole reason
    // for the refusal.
    EXPECT_TRUE(readRegularFile(big, 1001).ok());
}
#endif

#ifdef Q_OS_UNIX
TEST(BoundedFile, TheRefusalSaysWhatTheFileIs)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.hwc"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.hwc"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Far beyond the limit, yet it takes no room on the disk.
    const QString sparse = dir.filePath(QStringLiteral("sparse.hwc"));
    ASSERT_TRUE(writeTestFile(sparse, QByteArray()));
    // 3221225473 bytes against a limit reported as 2048 MB, or 2147483648 bytes. The shift is done
    // in qint64 because 3 << 30 does not fit a 32-bit int.
    ASSERT_TRUE(QFile::resize(sparse, (qint64(3) << 30) + 1));

    struct Case {
        QString path;
        TBoundedRead::Status status;
        const char* says;
    } cases[] = {
        {fifo, TBoundedRead::Status::NotRegular, "is a pipe, not a regular file"},
        {QStringLiteral("/dev/zero"), TBoundedRead::Status::NotRegular, "is a device, not a regular file"},
        {folder, TBoundedRead::Status::NotRegular, "is a folder, not a regular file"},
        {sparse, TBoundedRead::Status::TooLarge, "is larger than 2048 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Reading and the check for a library that opens the file by name
        // refuse alike.
        for (const TBoundedRead& r : {readRegularFile(c.path, kMaxProjectFileBytes),
                                      checkRegularFile(c.path, kMaxProjectFileBytes)}) {
            EXPECT_EQ(r.status, c.status);
            EXPECT_TRUE(r.bytes.isEmpty());
            EXPECT_TRUE(r.error.contains(QLatin1String(c.says))) << r.error.toStdString();
            // The message has to carry the path as it was passed in, so that the text alone tells
            // which file was refused.
            EXPECT_TRUE(r.error.contains(c.path)) << r.error.toStdString();
        }
    }
    const QString fine = dir.filePath(QStringLiteral("fine.hwc"));
    ASSERT_TRUE(writeTestFile(fine, "abc"));
    // The three bytes of "abc" meet the limit of 3 exactly. A check that succeeds still leaves
    // bytes empty, unlike a read of the same file.
    const TBoundedRead check = checkRegularFile(fine, 3);
    EXPECT_TRUE(check.ok());
    EXPECT_TRUE(check.bytes.isEmpty());
    EXPECT_EQ(checkRegularFile(fine, 2).status, TBoundedRead::Status::TooLarge);
    EXPECT_EQ(checkRegularFile(dir.filePath(QStringLiteral("none")), 2).status, TBoundedRead::Status::Missing);
}
#endif

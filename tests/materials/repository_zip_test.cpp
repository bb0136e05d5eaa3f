// Unpacking built-in archives: what is written, what is left alone, and the
// list of paths handed back.
#include "materials/repository_zip.h"
#include "model/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// Even seconds, so the time survives the two-second steps of a ZIP date. The other two lie three
// days off, so no rounding can turn an older file into a newer one.
const QDateTime kEntryTime(QDate(2026, 11, 20), QTime(10, 30, 0));
const QDateTime kOlder = kEntryTime.addDays(-3);
const QDateTime kNewer = kEntryTime.addDays(3);

// The order matters: tests compare the returned list with it, and one changes {A}.hwcr through its
// index 3. The folder entry ends in a slash and carries no data.
std::vector<TZipEntry> smallRepository()
{
    return {
        {QStringLiteral("repository/"), {}, kEntryTime},
        {QStringLiteral("repository/repository_index.txt"), "{A}\r\n{B}\r\n", kEntryTime},
        {QStringLiteral("repository/repository_tree.json"), "{\"name\":\"root\"}\r\n", kEntryTime},
        {QStringLiteral("repository/{A}.hwcr"), "template A", kEntryTime},
        {QStringLiteral("repository/{B}.hwcr"), "template B", kEntryTime},
    };
}

// A file that cannot be opened gives a text of its own, so a missing file is told apart from an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, and the
// calling test runs on.
void writeWithTime(const QString& path, const QByteArray& bytes, const QDateTime& t)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    // The buffered bytes must reach the disk before the time is set; writing them at close would
    // move the modification time to now.
    f.flush();
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

// Shows whether a file was touched at all. A rewrite that puts the old modification time back
// still moves ctime, which cannot be set by hand.
struct TStamp {
    qint64 mtimeNs = 0, ctimeNs = 0;
    quint64 inode = 0;
    bool operator==(const TStamp&) const = default;
};

TStamp stampOf(const QString& path)
{
    // A path that cannot be read gives the all-zero stamp, so a file missing both before and after
    // compares equal.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, quint64(st.st_ino)};
}

// Clears the "name is UTF-8" flag (bit 11) in every local and central header.
QByteArray withoutUtf8Flag(QByteArray zip)
{
    // Tries every offset instead of walking the headers, so entry data holding a signature would
    // be changed too; the one-byte content used here cannot. The bound keeps the furthest flag
    // byte, i + 9, inside the array.
    for (qsizetype i = 0; i + 10 < zip.size(); ++i) {
        const bool local = zip.mid(i, 4) == QByteArray("PK\x03\x04", 4);
        const bool central = zip.mid(i, 4) == QByteArray("PK\x01\x02", 4);
        // The flags are a little-endian 16-bit field at offset 6 of a local header and 8 of a
        // central one. Bit 11 is 0x0800, so it sits in the second byte, at 7 or 9, as 0x08.
        const qsizetype flagAt = local ? i + 7 : central ? i + 9 : -1;
        if (flagAt > 0)
            zip[flagAt] = static_cast<char>(zip[flagAt] & ~0x08);
    }
    return zip;
}

// A folder to unpack into.
struct TUnpackFolder {
    QString dest() const { return FDir.path(); }
    QString path(const QString& name) const { return QDir(FDir.path()).filePath(name); }
    // Paths in archive order, with the trailing slash of the folder entry kept.
    QStringList expectedList() const
    {
        QStringList r;
        for (const TZipEntry& e : smallRepository())
            r << path(e.name);
        return r;
    }
    QStringList run(const std::vector<TZipEntry>& entries, QStringList* failures = nullptr)
    {
        return extractBase64Zip(toBase64(zipEntries(entries)), dest(), failures);
    }
    QTemporaryDir FDir;
};

// Each test gets a new fixture and with it an empty folder, which is deleted afterwards.
class RepositoryZip : public ::testing::Test, protected TUnpackFolder {};

TEST_F(RepositoryZip, FirstRunWritesEveryEntryAndListsThemInArchiveOrder)
{
    QStringList failures;
    const QStringList list = run(smallRepository(), &failures);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(list, expectedList());
    EXPECT_TRUE(list.front().endsWith(QLatin1String("repository/")));
    EXPECT_TRUE(QFileInfo(path("repository")).isDir());
    for (const TZipEntry& e : smallRepository()) {
        // A folder cannot be read as a file; isDir above has checked it.
        if (e.name.endsWith('/'))
            continue;
        EXPECT_EQ(readAll(path(e.name)), e.data) << e.name.toStdString();
        // Files carry the entry's time, not the time of unpacking. A later run therefore finds
        // equal times and leaves them alone.
        EXPECT_EQ(QFileInfo(path(e.name)).lastModified(), kEntryTime) << e.name.toStdString();
    }
}

TEST_F(RepositoryZip, SecondRunWritesNothingAndGivesTheSameList)
{
    const QStringList first = run(smallRepository());
    std::vector<TStamp> before;
    for (const QString& p : first)
        before.push_back(stampOf(p));
    const QStringList second = run(smallRepository());
    EXPECT_EQ(second, first);
    // The list includes the folder itself, whose stamp would move if a file in it were created,
    // renamed or removed.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(stampOf(first[int(i)]), before[i]) << first[int(i)].toStdString();
}

// What an existing file becomes when the archive holds a copy of it.
struct TExistingCase {
    const char* name;
    QDateTime fileTime;
    bool replaced;
};

// With the entry at 20 November, a template from the 17th is replaced, while one from the 20th or
// the 23rd stays. The tree and order files stay even when older, since they hold the user's own
// arrangement.
TEST_F(RepositoryZip, ExistingFilesAreReplacedOnlyByStrictlyNewerTemplates)
{
    const TExistingCase cases[] = {
        {"repository/repository_tree.json", kOlder, false},
        {"repository/repository_index.txt", kOlder, false},
        {"repository/{A}.hwcr", kOlder, true},
        {"repository/{A}.hwcr", kEntryTime, false},
        {"repository/{A}.hwcr", kNewer, false},
    };
    for (const TExistingCase& c : cases) {
        // A folder for each case, so that files unpacked by one cannot decide the next.
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QString::fromLatin1(c.name));
        writeWithTime(file, "the user's copy", c.fileTime);
        const QStringList list = extractBase64Zip(toBase64(zipEntries(smallRepository())), dir.path());
        // Entries left alone are listed as well as those written.
        EXPECT_EQ(list.size(), 5);
        const QByteArray now = readAll(file);
        if (c.replaced) {
            EXPECT_NE(now, QByteArray("the user's copy")) << c.name;
            EXPECT_EQ(QFileInfo(file).lastModified(), kEntryTime) << c.name;
        } else {
            EXPECT_EQ(now, QByteArray("the user's copy")) << c.name;
            EXPECT_EQ(QFileInfo(file).lastModified(), c.fileTime) << c.name;
        }
    }
}

TEST_F(RepositoryZip, RemovedTemplateIsWrittenAgain)
{
    run(smallRepository());
    ASSERT_TRUE(QFile::remove(path("repository/{B}.hwcr")));
    // Taken after the removal and before the second run, so it shows that writing {B} again does
    // not touch {A}.
    const TStamp keptA = stampOf(path("repository/{A}.hwcr"));
    run(smallRepository());
    EXPECT_EQ(readAll(path("repository/{B}.hwcr")), QByteArray("template B"));
    EXPECT_EQ(stampOf(path("repository/{A}.hwcr")), keptA);
}

TEST_F(RepositoryZip, NamesAreReadAsUtf8WithoutTheArchiveFlag)
{
    const QString name = QString::fromUtf8("demo/デモ_é.hwc");
    const QByteArray zip = withoutUtf8Flag(zipEntries({{name, "x", kEntryTime}}));
    EXPECT_EQ(zipEntryNameToString(TZipReader(zip).items().at(0).rawName), name);
    // The archive has no entry for demo/, so the parent folder is made on the way and does not
    // appear in the list.
    const QStringList list = extractBase64Zip(toBase64(zip), dest());
    EXPECT_EQ(list, QStringList{path(name)});
    EXPECT_EQ(readAll(path(name)), QByteArray("x"));
}

TEST_F(RepositoryZip, NamesLeavingTheFolderAreRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir outer;
    // One level down, so a name climbing out by one step lands in the outer temporary folder,
    // where the test can look for it.
    const QString inner = QDir(outer.path()).filePath(QStringLiteral("inside"));
    QDir().mkpath(inner);
    // The third name starts inside but climbs further than it went down: a, back to inside, then
    // out to the outer folder.
    for (const char* bad : {"../x", "/x", "a/../../x"}) {
        // The good entry comes first. Checking names one at a time while writing would leave
        // ok.txt behind, so its absence shows that all names are checked beforehand.
        const std::vector<TZipEntry> entries = {{QStringLiteral("ok.txt"), "fine", kEntryTime},
                                                {QString::fromLatin1(bad), "escaped", kEntryTime}};
        EXPECT_THROW(extractBase64Zip(toBase64(zipEntries(entries)), inner), TZipError) << bad;
        EXPECT_FALSE(QFile::exists(QDir(outer.path()).filePath("x"))) << bad;
        EXPECT_FALSE(QFile::exists("/x")) << bad;
        EXPECT_FALSE(QFile::exists(QDir(inner).filePath("ok.txt"))) << bad;
    }
}

TEST_F(RepositoryZip, UnwritableFileIsReportedAndTheOthersAreStillWritten)
{
    // A folder stands where a template belongs, and the archive's copy is newer.
    std::vector<TZipEntry> entries = smallRepository();
    // Later than the blocking folder's own time, so the entry counts as newer and a write is
    // attempted.
    entries[3].modified = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    // The folder is given a child because an empty one could simply be removed or renamed over.
    QDir().mkpath(path("repository/{A}.hwcr/blocked"));
    QStringList failures;
    const QStringList list = run(entries, &failures);
    // The path that failed stays in the list; only the failures tell it apart.
    EXPECT_EQ(list, expectedList());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(path("repository/{A}.hwcr"))) << failures[0].toStdString();
    EXPECT_TRUE(QFileInfo(path("repository/{A}.hwcr/blocked")).isDir());
    EXPECT_EQ(readAll(path("repository/{B}.hwcr")), QByteArray("template B"));
    EXPECT_EQ(readAll(path("repository/repository_tree.json")), QByteArray("{\"name\":\"root\"}\r\n"));
}

TEST_F(RepositoryZip, TextThatIsNotAnArchiveThrows)
{
    EXPECT_THROW(extractBase64Zip("not base64 at all!", dest()), TZipError);
    // Valid base64 this time, so it is the decoded bytes that are refused.
    EXPECT_THROW(extractBase64Zip(toBase64("PK but not a zip"), dest()), TZipError);
    EXPECT_TRUE(QDir(dest()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The listing of smallRepository() as the pack tool writes it.
QByteArray smallListing()
{
    QByteArray out;
    // One line per entry, such as "2026-11-20T10:30:00 repository/{A}.hwcr". Each ends in a
    // newline, so a further line can be appended directly.
    for (const TZipEntry& e : smallRepository())
        out += e.modified.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toUtf8() + ' ' + e.name.toUtf8() + '\n';
    return out;
}

// What the folder looks like before a start, and whether that start must open
// the archive.
struct TListedCase {
    const char* what;
    std::function<void(TUnpackFolder&)> prepare;
    QByteArray listing;
    bool opened;
};

TEST_F(RepositoryZip, AListedStartOpensTheArchiveOnlyWhenAnEntryIsMissingOrNewer)
{
    const auto unpacked = [](TUnpackFolder& t) { t.run(smallRepository()); };
    // The cases with a bad listing start from a fully unpacked folder, so only the listing can be
    // the reason for opening the archive.
    const std::vector<TListedCase> cases = {
        {"an empty folder", [](TUnpackFolder&) {}, smallListing(), true},
        {"everything unpacked", unpacked, smallListing(), false},
        {"a template removed",
         [&](TUnpackFolder& t) {
             unpacked(t);
             QFile::remove(t.path("repository/{B}.hwcr"));
         },
         smallListing(), true},
        {"a template older than its entry",
         [&](TUnpackFolder& t) {
             unpacked(t);
             writeWithTime(t.path("repository/{A}.hwcr"), "old", kOlder);
         },
         smallListing(), true},
        {"a template newer than its entry",
         [&](TUnpackFolder& t) {
             unpacked(t);
             writeWithTime(t.path("repository/{A}.hwcr"), "edited", kNewer);
         },
         smallListing(), false},
        {"only the user's tree older than its entry",
         [&](TUnpackFolder& t) {
             // An older tree file is no reason to open the archive, because unpacking would not
             // replace it anyway.
             unpacked(t);
             writeWithTime(t.path("repository/repository_tree.json"), "{}", kOlder);
         },
         smallListing(), false},
        {"a listing that cannot be read", unpacked, QByteArray("not a listing\n"), true},
        {"an empty listing", unpacked, QByteArray(), true},
        {"a listing naming a path outside the folder", unpacked,
         smallListing() + "2026-11-20T10:30:00 ../outside.txt\n", true},
    };
    for (const TListedCase& c : cases) {
        SCOPED_TRACE(c.what);
        TUnpackFolder t;
        c.prepare(t);
        int opened = 0;
        QStringList failures;
        const QStringList list = extractListedBase64Zip(
            c.listing,
            [&] {
                // Counts the calls; the archive is built only when it is asked for.
                ++opened;
                return toBase64(zipEntries(smallRepository()));
            },
            t.dest(), &failures);
        EXPECT_EQ(opened, c.opened ? 1 : 0);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        QStringList expected;
        for (const TZipEntry& e : smallRepository())
            expected << t.path(e.name);
        // The same list comes back whether it was taken from the listing or from the opened
        // archive. The outside path of the last case must not appear in it.
        EXPECT_EQ(list, expected);
        EXPECT_EQ(readAll(t.path("repository/{B}.hwcr")), QByteArray("template B"));
    }
}

} // namespace

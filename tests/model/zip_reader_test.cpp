// Listing and reading archives entry by entry: the listing is the ZIP
// library's own, whatever the archive holds, and damage fails cleanly.
#include "model/zip_archive.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// One deflated entry "note.txt" holding "stitch line", written for these tests.
const char kNoteArchiveBase64[] =
    "UEsDBBQAAAAIAIMYIljIl1dEDQAAAAsAAAAIAAAAbm90ZS50eHQrLsksSc5QyMnMSwUAUEsBAhQDFAAAAAgAgxgiWMiXV0QNAAAACwAAAAgAAAAA"
    "AAAAAAAAAIABAAAAAG5vdGUudHh0UEsFBgAAAAABAAEANgAAADMAAAAAAA==";

void putLe16(QByteArray& a, qsizetype at, quint16 v)
{
    a[at] = char(v & 0xFF);
    a[at + 1] = char(v >> 8);
}

void putLe32(QByteArray& a, qsizetype at, quint32 v)
{
    putLe16(a, at, quint16(v & 0xFFFF));
    putLe16(a, at + 2, quint16(v >> 16));
}

quint16 getLe16(const QByteArray& a, qsizetype at)
{
    return quint16(uchar(a[at]) | (uchar(a[at + 1]) << 8));
}

quint32 getLe32(const QByteArray& a, qsizetype at)
{
    return quint32(getLe16(a, at)) | (quint32(getLe16(a, at + 2)) << 16);
}

std::vector<QByteArray> names(const TZipReader& reader)
{
    std::vector<QByteArray> out;
    for (const TZipItem& i : reader.items())
        out.push_back(i.rawName);
    return out;
}

QByteArray sampleArchive()
{
    const QDateTime when(QDate(2023, 7, 14), QTime(16, 20, 44));
    return zipEntries({{QStringLiteral("parts/"), {}, when},
                       {QStringLiteral("parts/a.txt"), QByteArray(300, 'a'), when.addDays(-200)},
                       {QStringLiteral("b.txt"), QByteArray(), when},
                       {QStringLiteral("c.txt"), QByteArray("awl and thread"), when.addSecs(3)}});
}

} // namespace

TEST(ZipReader, ListsNamesFoldersTimesAndSizesAndReadsEachEntry)
{
    const TZipReader reader(sampleArchive());
    ASSERT_EQ(reader.items().size(), 4u);
    EXPECT_EQ(reader.items()[0].rawName, "parts/");
    EXPECT_TRUE(reader.items()[0].isFolder);
    EXPECT_FALSE(reader.items()[1].isFolder);
    EXPECT_EQ(reader.items()[1].size, 300u);
    EXPECT_EQ(reader.items()[1].modified, QDateTime(QDate(2022, 12, 26), QTime(16, 20, 44)));
    EXPECT_EQ(reader.items()[3].modified, QDateTime(QDate(2023, 7, 14), QTime(16, 20, 46)));
    EXPECT_EQ(reader.read(1), QByteArray(300, 'a'));
    EXPECT_EQ(reader.read(3), QByteArray("awl and thread"));
    EXPECT_EQ(reader.read(2), QByteArray());
    EXPECT_THROW(reader.read(4), TZipError);

    const TZipReader other(fromBase64(kNoteArchiveBase64));
    EXPECT_EQ(names(other), std::vector<QByteArray>{"note.txt"});
    EXPECT_EQ(other.read(0), QByteArray("stitch line"));
}

TEST(ZipReader, RefusesWhatIsNoArchive)
{
    const QByteArray base = sampleArchive();
    for (const QByteArray& bad : {QByteArray(), QByteArray(64, 'P'), base.left(base.size() / 2), base.left(base.size() - 30)})
        EXPECT_THROW(TZipReader{bad}, TZipError) << bad.size();
}

// An archive comment may itself hold an end-of-directory record (and a whole
// directory before it). The archive's entries are those its real end record
// names, as the ZIP library finds them: the decoy in the comment is no entry.
TEST(ZipReader, AnArchiveWithTwoEndRecordsListsTheEntriesTheLibraryFinds)
{
    const QByteArray outer = zipEntries({{QStringLiteral("real.txt"), QByteArray("real leather")}});
    QByteArray decoy = zipEntries({{QStringLiteral("decoy.txt"), QByteArray("vinyl")}});
    // The decoy's offsets are moved to where it sits inside the comment, so it
    // is a consistent archive of its own at the end of the file.
    const qsizetype shift = outer.size();
    const qsizetype decoyEnd = decoy.size() - 22;
    const qsizetype decoyDir = getLe32(decoy, decoyEnd + 16);
    putLe32(decoy, decoyDir + 42, getLe32(decoy, decoyDir + 42) + quint32(shift));
    putLe32(decoy, decoyEnd + 16, quint32(decoyDir + shift));
    QByteArray archive = outer;
    putLe16(archive, archive.size() - 2, quint16(decoy.size()));
    archive += decoy;
    ASSERT_EQ(archive.count("PK\5\6"), 2);

    const TZipReader reader(archive);
    EXPECT_EQ(names(reader), std::vector<QByteArray>{"real.txt"});
    EXPECT_EQ(reader.read(0), QByteArray("real leather"));
    const std::vector<TZipEntry> all = unzipEntries(archive);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, QStringLiteral("real.txt"));
}

// Damage of every kind (bytes replaced, bits flipped, the end cut off) either
// leaves an archive that lists and whose entries read or fail cleanly, or one
// that is refused; it never crashes the reader.
TEST(ZipReader, DamagedArchivesFailCleanly)
{
    const std::vector<QByteArray> bases = {sampleArchive(), fromBase64(kNoteArchiveBase64),
                                           zipSingleEntry(QStringLiteral("image.bmp"), QByteArray(1000, 'x'))};
    std::mt19937 rng(20241208);
    int listed = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray a = bases[rng() % bases.size()];
        for (int k = 1 + int(rng() % 3); k > 0; --k) {
            const qsizetype at = qsizetype(rng() % quint32(a.size()));
            switch (rng() % 4) {
            case 0:
                a[at] = char(rng());
                break;
            case 1:
                a[at] = char(a[at] ^ (1 << (rng() % 8)));
                break;
            case 2:
                a.truncate(a.size() - 1 - qsizetype(rng() % 20));
                break;
            default:
                a[at] = rng() % 3 == 0 ? char(0xFF) : char(0);
            }
        }
        try {
            const TZipReader reader(a);
            ++listed;
            for (size_t i = 0; i < reader.items().size(); ++i) {
                try {
                    const QByteArray data = reader.read(i);
                    EXPECT_EQ(quint64(data.size()), reader.items()[i].size) << "round " << round;
                } catch (const TZipError&) {
                }
            }
        } catch (const TZipError&) {
            ++refused;
        }
    }
    EXPECT_GT(listed, 100); // the damage left many archives readable
    EXPECT_GT(refused, 100);
}

// The ZIP library is loaded at the first archive use, and its absence is an
// archive error, not a crash. Each case runs in a fresh copy of the test
// program (gtest's "threadsafe" death-test style re-runs the executable), so
// that no earlier test has loaded the library yet.
#include "model/zip_archive.h"
#include "zip_library_probe.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace {

// One deflated entry "note.txt" holding "stitch line", written for these tests.
const char kNoteArchiveBase64[] =
    "UEsDBBQAAAAIAIMYIljIl1dEDQAAAAsAAAAIAAAAbm90ZS50eHQrLsksSc5QyMnMSwUAUEsBAhQDFAAAAAgAgxgiWMiXV0QNAAAACwAAAAgAAAAA"
    "AAAAAAAAAIABAAAAAG5vdGUudHh0UEsFBgAAAAABAAEANgAAADMAAAAAAA==";

} // namespace

// The child checks the load state after each step: decoding Base64 and listing must leave the
// library unloaded, and reading entry 0 must load it. The order matters, because once an entry is
// read the earlier checks could no longer tell anything.
TEST(ZipLibraryDeathTest, TheLibraryLoadsAtTheFirstArchiveUseAndNotBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so what it loads never reaches the parent. The test
    // passes only if the child exits with 0 and has written "checked" to stderr.
    EXPECT_EXIT(
        {
            if (zipLibraryLoaded())
                failChild("the ZIP library was loaded before any archive was used");
            const QByteArray archive = fromBase64(kNoteArchiveBase64);
            if (zipLibraryLoaded())
                failChild("Base64 text loaded the ZIP library");
            const TZipReader reader(archive);
            if (reader.items().size() != 1 || reader.items()[0].rawName != "note.txt" ||
                reader.items()[0].size != 11)
                failChild("the listing of a plain archive is wrong");
            if (zipLibraryLoaded())
                failChild("listing a plain archive loaded the ZIP library");
            if (reader.read(0) != QByteArray("stitch line"))
                failChild("the entry read back differs");
            if (!zipLibraryLoaded())
                failChild("the ZIP library is not loaded after an entry was read");
            if (unzipSingleEntry(archive, 1000) != QByteArray("stitch line"))
                failChild("the single entry read back differs");
            const QByteArray again = zipSingleEntry(QStringLiteral("b.txt"), QByteArray("awl"));
            if (unzipSingleEntry(again, 100) != QByteArray("awl"))
                failChild("a second archive does not round-trip");
            std::fprintf(stderr, "checked\n");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "checked");
}

TEST(ZipLibraryDeathTest, AMissingLibraryFailsEveryArchiveOperationNamingTheLibrary)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The file name is replaced before the first archive operation and only in the child, so other
    // tests keep the real library. The pattern at the end is matched against the stderr lines that
    // expectRefused prints, here the one for "writing".
    EXPECT_EXIT(
        {
            const char* missing = "libhw_missing_zip_library.so.7";
            setZipLibraryFileForTesting(missing);
            const QByteArray archive = fromBase64(kNoteArchiveBase64);
            const auto expectRefused = [&](const char* what, auto&& op) {
                try {
                    op();
                } catch (const TZipError& e) {
                    const std::string msg = e.what();
                    // Both parts are required: the file name tells which library was sought, and
                    // "cannot load" tells this failure from that of a library that loads but lacks
                    // functions.
                    if (msg.find(missing) == std::string::npos || msg.find("cannot load") == std::string::npos)
                        failChild(std::string(what) + ": the message does not name the library: " + msg);
                    std::fprintf(stderr, "%s refused: %s\n", what, msg.c_str());
                    // Leaves the lambda after the expected refusal; the failure below is reached
                    // only when the operation returned without throwing.
                    return;
                }
                failChild(std::string(what) + " succeeded without the ZIP library");
            };
            expectRefused("writing", [&] { zipSingleEntry(QStringLiteral("a.txt"), QByteArray("x")); });
            expectRefused("writing entries", [&] { zipEntries({{QStringLiteral("a/"), {}}}); });
            expectRefused("reading one entry", [&] { unzipSingleEntry(archive, 1000); });
            expectRefused("reading every entry", [&] { unzipEntries(archive); });
            // A plain archive still lists; its entries cannot be read.
            const TZipReader reader(archive);
            if (reader.items().size() != 1)
                failChild("a plain archive does not list without the library");
            expectRefused("reading by index", [&] { reader.read(0); });
            // A second attempt reports the same, without a crash.
            expectRefused("reading again", [&] { unzipEntries(archive); });
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "writing refused: cannot load the ZIP library libhw_missing_zip_library\\.so\\.7: .*"
        "libhw_missing_zip_library\\.so\\.7: cannot open shared object file");
}

TEST(ZipLibraryDeathTest, ALibraryWithoutTheZipFunctionsFailsArchiveOperationsNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Loading succeeds here and the lookup of a function fails, so the message must say "lacks"
    // and name the function instead of "cannot load".
    EXPECT_EXIT(
        {
            // The C maths library loads, but holds none of the ZIP functions.
            setZipLibraryFileForTesting("libm.so.6");
            try {
                unzipEntries(fromBase64(kNoteArchiveBase64));
            } catch (const TZipError& e) {
                std::fprintf(stderr, "refused: %s\n", e.what());
                std::_Exit(0);
            }
            failChild("an archive was read without the ZIP functions");
        },
        ::testing::ExitedWithCode(0), "refused: the ZIP library libm\\.so\\.6 lacks zip_[a-z_]+: .*undefined symbol");
}

namespace {

// Overwrites two bytes in place, low byte first as ZIP stores numbers; the size stays the same, so
// offsets found earlier remain valid. Both bytes must already exist.
void putLe16(QByteArray& a, qsizetype at, quint16 v)
{
    a[at] = char(v & 0xFF);
    a[at + 1] = char(v >> 8);
}

quint16 getLe16(const QByteArray& a, qsizetype at)
{
    // The casts to uchar keep a byte of 0x80 or more from being sign-extended where char is
    // signed, which would set all the higher bits. The bytes 34 12 give 0x1234.
    return quint16(uchar(a[at]) | (uchar(a[at + 1]) << 8));
}

quint32 getLe32(const QByteArray& a, qsizetype at)
{
    // The high half is widened to unsigned before the shift, so a value with its top bit set does
    // not overflow a signed int.
    return quint32(getLe16(a, at)) | (quint32(getLe16(a, at + 2)) << 16);
}

// Where entry `index`'s directory entry and local header start.
std::pair<qsizetype, qsizetype> entryHeaders(const QByteArray& a, int index)
{
    // The end record is 22 bytes when the archive has no comment, and the directory's offset
    // stands at byte 16 of it. This works only on archives without a comment, and the index must
    // be that of an existing entry.
    qsizetype at = getLe32(a, a.size() - 22 + 16);
    // A directory entry is 46 fixed bytes followed by name, extra field and comment, whose lengths
    // stand at 28, 30 and 32. With a 6-byte name and neither of the others, the next entry starts
    // 52 bytes on.
    for (int i = 0; i < index; ++i)
        at += 46 + getLe16(a, at + 28) + getLe16(a, at + 30) + getLe16(a, at + 32);
    return {at, qsizetype(getLe32(a, at + 42))};
}

// Turns a refusal into an empty optional so that it can be compared like a listing. Exceptions
// other than TZipError pass through and fail the test.
std::optional<std::vector<TZipItem>> listed(const std::function<std::vector<TZipItem>()>& list)
{
    try {
        return list();
    } catch (const TZipError&) {
        return std::nullopt;
    }
}

// An archive without entries gives an empty text, which stays distinct from "refused". The time is
// written both as a date and as seconds since the epoch, so a difference in time zone handling
// shows even where the dates read alike.
std::string describe(const std::optional<std::vector<TZipItem>>& items)
{
    if (!items)
        return "refused";
    std::string out;
    for (const TZipItem& i : *items)
        out += i.rawName.toStdString() + (i.isFolder ? " (folder)" : "") + " " +
               i.modified.toString(Qt::ISODate).toStdString() + " (" + std::to_string(i.modified.toSecsSinceEpoch()) +
               ") " + std::to_string(i.size) + "; ";
    return out;
}

// Four entries in a known order: a folder, a run of equal bytes, an empty file and a short text.
// Tests address them by index, so the order must stay. The last time is 16:20:47, an odd second
// that ZIP's two-second steps cannot hold.
QByteArray sampleArchive()
{
    const QDateTime when(QDate(2023, 7, 14), QTime(16, 20, 44));
    return zipEntries({{QStringLiteral("parts/"), {}, when},
                       {QStringLiteral("parts/a.txt"), QByteArray(300, 'a'), when.addDays(-200)},
                       {QStringLiteral("b.txt"), QByteArray(), when},
                       {QStringLiteral("c.txt"), QByteArray("awl and thread"), when.addSecs(3)}});
}

} // namespace

// The reader lists plain archives itself and hands everything else to the
// library: whatever the archive, it lists what the library lists, or refuses
// it as the library does.
TEST(ZipLibrary, TheReaderListsEveryArchiveAsTheLibraryDoes)
{
    const QByteArray base = sampleArchive();
    const auto [c2, l2] = entryHeaders(base, 2); // b.txt
    const auto [c3, l3] = entryHeaders(base, 3); // c.txt
    // Sets the stamp of c.txt in both places, time at 12 and date at 14 of the directory entry, 10
    // and 12 of the local header, so that the two agree and only the odd value itself is tested.
    const auto withStamp = [&](quint16 dtime, quint16 ddate) {
        QByteArray a = base;
        for (const qsizetype at : {c3 + 12, l3 + 10})
            putLe16(a, at, dtime);
        for (const qsizetype at : {c3 + 14, l3 + 12})
            putLe16(a, at, ddate);
        return a;
    };
    // Replaces as many bytes as it is given, so the archive keeps its length and every other
    // offset stays right. Each call starts from the undamaged base.
    const auto patched = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray a = base;
        a.replace(at, bytes.size(), bytes);
        return a;
    };
    struct Case {
        const char* what;
        QByteArray archive;
    };
    QByteArray commented = base;
    // The last two bytes of the end record hold the comment's length, 5 for "notes". It must be
    // set before the text is appended, while those bytes are still the last.
    putLe16(commented, commented.size() - 2, 5);
    commented += "notes";
    // Stamps pack year since 1980, month and day into 7, 4 and 5 bits, and hour, minute and
    // half-seconds into 5, 6 and 5. So 0x565F is 43, 2, 31: 31 February 2023. Names start at 46 in
    // a directory entry and at 30 in a local header, which is why the duplicate name is patched at
    // both. The entry count is at 12 bytes from the end, the directory offset at 6.
    const std::vector<Case> cases = {
        {"as written", base},
        {"written by another program", fromBase64(kNoteArchiveBase64)},
        {"first stamp of 1980", withStamp(0x0000, 0x0021)},
        {"last stamp of 2107", withStamp(0xBF7D, 0xFF9F)},
        {"no month and no day", withStamp(0x0000, 0x0000)},
        {"hour 31, minute 63, second 62", withStamp(0xFFFF, 0x5A8E)},
        {"31 February", withStamp(0x6000, 0x565F)},
        {"an archive comment", commented},
        {"a local checksum that disagrees", patched(l3 + 14, "\x01")},
        {"a local name that disagrees", patched(l3 + 30, "d")},
        {"a local time that disagrees", patched(l3 + 10, "\x02")},
        {"two entries of one name", patched(c2 + 46, "c").replace(l2 + 30, 1, "c")},
        {"a name beyond ASCII", zipEntries({{QStringLiteral("\u00e9t\u00e9.txt"), QByteArray("x")}})},
        {"a directory offset past the end", patched(base.size() - 6, QByteArray("\x7f\x7f", 2))},
        {"one entry too many counted", patched(base.size() - 12, QByteArray("\x05", 1))},
        {"cut short", base.left(base.size() - 30)},
        {"cut in half", base.left(base.size() / 2)},
        {"no archive at all", QByteArray(64, 'P')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ours = listed([&] { return TZipReader(c.archive).items(); });
        const auto library = listed([&] { return zipItemsByLibrary(c.archive); });
        EXPECT_EQ(describe(ours), describe(library));
    }
    // The plain archive's listing, spelled out.
    const TZipReader reader(base);
    // The comparison above would also pass if both sides made the same mistake, so fixed values
    // are checked here too.
    ASSERT_EQ(reader.items().size(), 4u);
    EXPECT_EQ(reader.items()[0].rawName, "parts/");
    EXPECT_TRUE(reader.items()[0].isFolder);
    EXPECT_EQ(reader.items()[1].size, 300u);
    // 14 July is day 195 of 2023, so 200 days earlier is 26 December 2022.
    EXPECT_EQ(reader.items()[1].modified, QDateTime(QDate(2022, 12, 26), QTime(16, 20, 44)));
    // 47 seconds is stored as 23 steps of two and comes back as 46.
    EXPECT_EQ(reader.items()[3].modified, QDateTime(QDate(2023, 7, 14), QTime(16, 20, 46)));
    EXPECT_EQ(reader.read(3), QByteArray("awl and thread"));
    EXPECT_EQ(reader.read(2), QByteArray());
}

// Damage of every kind (bytes replaced, bits flipped, the end cut off) either
// leaves an archive the reader lists as the library does, or one both refuse;
// whatever the reader lists, reading its entries fails cleanly or succeeds.
TEST(ZipLibrary, DamagedArchivesListAsTheLibraryListsThem)
{
    const std::vector<QByteArray> bases = {sampleArchive(), fromBase64(kNoteArchiveBase64),
                                           zipSingleEntry(QStringLiteral("image.bmp"), QByteArray(1000, 'x'))};
    // The fixed seed repeats the same choices on each run, so a reported round number can be
    // replayed.
    std::mt19937 rng(20241208);
    int listedByBoth = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray a = bases[rng() % bases.size()];
        for (int k = 1 + int(rng() % 3); k > 0; --k) {
            // The position is taken from the current size, since an earlier cut may have shortened
            // the archive. Three cuts remove at most 60 bytes, while the headers of one entry
            // alone take 98, so the size never reaches zero.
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
                // Zero and 0xFF push lengths, counts and offsets to their extremes, which random
                // bytes rarely do.
                a[at] = rng() % 3 == 0 ? char(0xFF) : char(0);
            }
        }
        std::optional<std::vector<TZipItem>> ours;
        try {
            const TZipReader reader(a);
            // The listing is stored before any entry is read, and each read has its own catch, so
            // a damaged entry does not count as a refused archive. If the constructor throws, the
            // optional stays empty.
            ours = reader.items();
            for (size_t i = 0; i < reader.items().size(); ++i) {
                try {
                    reader.read(i);
                } catch (const TZipError&) {
                }
            }
        } catch (const TZipError&) {
        }
        const auto library = listed([&] { return zipItemsByLibrary(a); });
        ASSERT_EQ(describe(ours), describe(library)) << "round " << round;
        listedByBoth += ours ? 1 : 0;
    }
    // Without this the test could pass with both sides refusing nearly everything and hardly a
    // listing compared.
    EXPECT_GT(listedByBoth, 100); // the damage left many archives readable
}

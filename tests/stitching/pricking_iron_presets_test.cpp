/*
 * Checks the preset list of pricking irons from its built-in table through saving, loading and
 * lookup to the tree widget that displays it. The expected built-in groups sit in one table, and
 * several tests address groups by their position in it, so its order matters as much as its
 * values. The file tests write bytes into a fresh temporary directory, load them, then compare the
 * status, the surviving groups and the .bak copy. Bad records are expected to cost only
 * themselves, while a file that can't be read as a whole leaves the list empty.
 */
#include "canvas/pricking_iron_presets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// One expected built-in group. The tests compare these fields with exact equality, so the float
// literals must have the very values the built-in list uses.
struct TExpectedIron {
    const char* name;
    const char* letter;
    float pitch;
    std::vector<int> blades;
    float width, height, angle;
    bool secondSeries;
};

// Row numbers serve as group indexes in later tests: Diamond fills 0 to 7, French 8 to 13, Flat 14
// to 16 and Round 17 to 19. Moving a row means changing those tests too.
const std::vector<TExpectedIron>& builtinTable()
{
    static const std::vector<TExpectedIron> t = {
        {"Diamond 3mm", "D", 3.0f, {1, 2, 5, 10}, 0.6f, 2.2f, 32.0f, false},
        {"Diamond 3.38mm", "D", 3.38f, {1, 2, 5, 10}, 0.6f, 2.2f, 32.0f, false},
        {"Diamond 3.85mm", "D", 3.85f, {1, 2, 5, 9}, 0.8f, 2.2f, 32.0f, false},
        {"Diamond 4mm", "D", 4.0f, {1, 2, 4, 6}, 0.8f, 2.2f, 32.0f, false},
        {"Diamond 4.5mm", "D", 4.5f, {1, 2, 4, 6}, 0.8f, 2.2f, 32.0f, true},
        {"Diamond 5mm", "D", 5.0f, {1, 2, 4, 6}, 0.8f, 2.2f, 32.0f, true},
        {"Diamond 1/8 inch", "D", 3.175f, {1, 2, 4, 6}, 0.8f, 2.2f, 32.0f, true},
        {"Diamond 5/32 inch", "D", 3.96875f, {1, 2, 4, 6}, 0.8f, 2.2f, 32.0f, true},
        {"French 3mm", "F", 3.0f, {1, 2, 5, 10}, 0.25f, 2.0f, 45.0f, false},
        {"French 3.38mm", "F", 3.38f, {1, 2, 5, 10}, 0.25f, 2.0f, 45.0f, false},
        {"French 3.85mm", "F", 3.85f, {1, 2, 5, 9}, 0.25f, 2.0f, 45.0f, false},
        {"French 4mm", "F", 4.0f, {1, 2, 5, 9}, 0.25f, 2.0f, 45.0f, false},
        {"French 1/8 inch", "F", 3.175f, {1, 2, 5, 9}, 0.25f, 2.0f, 45.0f, true},
        {"French 5/32 inch", "F", 3.96875f, {1, 2, 4, 6}, 0.25f, 2.0f, 45.0f, true},
        {"Flat 3mm", "L", 3.0f, {1, 2, 5, 10}, 0.3f, 2.0f, 0.0f, false},
        {"Flat 4mm", "L", 4.0f, {1, 2, 5, 9}, 0.3f, 2.0f, 0.0f, false},
        {"Flat 5mm", "L", 5.0f, {1, 2, 5, 9}, 0.3f, 2.0f, 0.0f, false},
        {"Round 3mm", "R", 3.0f, {1, 2, 5, 10}, 1.2f, 1.2f, 0.0f, false},
        {"Round 4mm", "R", 4.0f, {1, 2, 4, 6}, 1.2f, 1.2f, 0.0f, false},
        {"Round 5mm", "R", 5.0f, {1, 2, 4, 6}, 1.2f, 1.2f, 0.0f, false},
    };
    return t;
}

// Returns an empty array when the file can't be opened, so a missing file and an empty one look
// alike. Comparing the result with non-empty content therefore also proves that the file exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
// calling test runs on. The file is flushed and closed when f goes out of scope, before the test
// loads it.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(PrickingIronPresets, BuiltinSetInTableOrder)
{
    TPrickingIronPresets p;
    p.createDefaultPrickingIrons(false, QStringLiteral("en"));
    const auto& table = builtinTable();
    // The count must hold before the loop, because at(i) is dereferenced without a null check.
    ASSERT_EQ(p.count(), 20);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const TPrickingIronGroup* g = p.at(i);
        const TExpectedIron& e = table[static_cast<size_t>(i)];
        EXPECT_TRUE(g->IsSystemGroup());
        EXPECT_EQ(g->PrickingIron()->Name(), QString::fromUtf8(e.name));
        EXPECT_EQ(g->PrickingIron()->BladeType(), QString::fromLatin1(e.letter));
        EXPECT_EQ(g->PrickingIron()->Pitch(), e.pitch);
        EXPECT_EQ(g->PrickingIron()->Width(), e.width);
        EXPECT_EQ(g->PrickingIron()->Height(), e.height);
        EXPECT_EQ(g->PrickingIron()->Angle(), e.angle);
        EXPECT_EQ(g->AvailableBlades(), e.blades);
    }
}

TEST(PrickingIronPresets, SecondSeriesOnlyAndJapaneseNames)
{
    TPrickingIronPresets p;
    p.createDefaultPrickingIrons(true, QStringLiteral("en"));
    std::vector<QString> expected;
    for (const auto& e : builtinTable())
        if (e.secondSeries)
            expected.push_back(QString::fromUtf8(e.name));
    ASSERT_EQ(p.count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.at(i)->PrickingIron()->Name(), expected[static_cast<size_t>(i)]);

    TPrickingIronPresets ja;
    ja.createDefaultPrickingIrons(false, QStringLiteral("ja"));
    EXPECT_EQ(ja.at(0)->PrickingIron()->Name(), QStringLiteral("菱目 3mm"));
    EXPECT_EQ(ja.at(12)->PrickingIron()->Name(), QStringLiteral("ヨーロッパ目 1/8 inch"));
    EXPECT_EQ(ja.at(14)->PrickingIron()->Name(), QStringLiteral("平目 3mm"));
    EXPECT_EQ(ja.at(19)->PrickingIron()->Name(), QStringLiteral("丸目 5mm"));
}

TEST(PrickingIronPresets, FileBytesAreOneAsciiLineWithBomAndCrLf)
{
    TPrickingIronPresets p;
    p.createDefaultPrickingIrons(false, QStringLiteral("ja"));
    const QByteArray bytes = p.toFileBytes();
    // The BOM is the three bytes EF BB BF, asserted first because the checks below skip exactly
    // three bytes.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\n'), 1);
    EXPECT_EQ(bytes.count('\r'), 1);
    for (int i = 3; i < bytes.size(); ++i)
        ASSERT_LT(static_cast<unsigned char>(bytes[i]), 128u) << "byte " << i;
    // Fixes the key order and the number format. Numbers are written as strings, and 0.6f appears
    // as 0.600000023841858, its value widened to double and rounded to 15 significant digits;
    // system_iron is a plain boolean.
    EXPECT_TRUE(bytes.mid(3).startsWith(
        "{\"meta\":{\"file_type\":\"HidewrightCAD_PrickingIronGroups\",\"version\":\"3.0.2\"},"
        "\"pricking_iron_groups\":[{\"iron\":{\"nm\":\"\\u83F1\\u76EE 3mm\",\"bt\":\"D\",\"p\":\"3.0\","
        "\"w\":\"0.600000023841858\",\"h\":\"2.20000004768372\",\"a\":\"32.0\"},"
        "\"blades\":[\"1\",\"2\",\"5\",\"10\"],\"system_iron\":true}"))
        << bytes.left(300).constData();
}

TEST(PrickingIronPresets, SaveAndLoadRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prickingirons.hwcp"));
    TPrickingIronPresets p;
    p.createDefaultPrickingIrons(false, QStringLiteral("en"));
    // Both edits move the list away from the defaults, so a load that merely rebuilt the built-in
    // set would fail here. Group 3 is Diamond 4mm, whose counts 1, 2, 4, 6 don't include 12.
    p.at(3)->addPrickingIron(12);
    p.at(5)->setIsSystemGroup(false);
    ASSERT_TRUE(p.saveToFile(path));

    TPrickingIronPresets q;
    const TPrickingIronLoadResult r = q.loadFromFile(path);
    EXPECT_EQ(r.status, TPrickingIronLoadResult::Status::Loaded);
    EXPECT_FALSE(r.needsNotice());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
    ASSERT_EQ(q.count(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(q.at(i)->PrickingIron()->Name(), p.at(i)->PrickingIron()->Name());
        EXPECT_EQ(q.at(i)->PrickingIron()->Pitch(), p.at(i)->PrickingIron()->Pitch());
        EXPECT_EQ(q.at(i)->PrickingIron()->Width(), p.at(i)->PrickingIron()->Width());
        EXPECT_EQ(q.at(i)->AvailableBlades(), p.at(i)->AvailableBlades());
        EXPECT_EQ(q.at(i)->IsSystemGroup(), p.at(i)->IsSystemGroup());
    }
    // Comparing the bytes also covers what the loop leaves out, such as height, angle and blade
    // type.
    EXPECT_EQ(q.toFileBytes(), p.toFileBytes());
}

TEST(PrickingIronPresets, MissingFileAndEmptyArrayLoadNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prickingirons.hwcp"));
    TPrickingIronPresets p;
    EXPECT_EQ(p.loadFromFile(path).status, TPrickingIronLoadResult::Status::Missing);
    // An empty array is a valid file with no groups, so it counts as Loaded and not as Missing or
    // Unreadable.
    writeAll(path, "\xEF\xBB\xBF{\"meta\":{},\"pricking_iron_groups\":[]}\r\n");
    const TPrickingIronLoadResult r = p.loadFromFile(path);
    EXPECT_EQ(r.status, TPrickingIronLoadResult::Status::Loaded);
    EXPECT_EQ(p.count(), 0);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
}

TEST(PrickingIronPresets, UnreadableFileIsKeptAsBak)
{
    const std::vector<QByteArray> damaged = {
        "\xEF\xBB\xBF{\"pricking_iron_groups\":[{\"iron\":",     // cut off
        "not json at all",                                         // not JSON
        "{\"meta\":{},\"groups\":[]}",                             // no group array
        "{\"pricking_iron_groups\":{\"iron\":1}}",                 // not an array
    };
    for (const QByteArray& content : damaged) {
        SCOPED_TRACE(content.constData());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prickingirons.hwcp"));
        writeAll(path, content);
        TPrickingIronPresets p;
        const TPrickingIronLoadResult r = p.loadFromFile(path);
        EXPECT_EQ(r.status, TPrickingIronLoadResult::Status::Unreadable);
        EXPECT_TRUE(r.needsNotice());
        EXPECT_EQ(p.count(), 0);
        EXPECT_EQ(r.backupPath, path + QStringLiteral(".bak"));
        EXPECT_EQ(readAll(r.backupPath), content);
    }
}

TEST(PrickingIronPresets, IronsThatCannotPrickAreSkipped)
{
    // Each record breaks one rule. The pitch is 0 as a number or -3,85 as a string with a decimal
    // comma, while the blade counts 0 and -2 come with a valid pitch of 4.
    struct TCase {
        const char* what;
        const char* record;
    } cases[] = {
        {"zero pitch", "{\"iron\":{\"nm\":\"Z\",\"bt\":\"D\",\"p\":0,\"w\":1,\"h\":1,\"a\":0},\"blades\":[\"4\"]}"},
        {"negative pitch", "{\"iron\":{\"nm\":\"N\",\"bt\":\"D\",\"p\":\"-3,85\",\"w\":1,\"h\":1,\"a\":0}}"},
        {"no blade", "{\"iron\":{\"nm\":\"B\",\"bt\":\"D\",\"p\":4,\"w\":1,\"h\":1,\"a\":0},\"blades\":[\"0\"]}"},
        {"negative blades", "{\"iron\":{\"nm\":\"B\",\"bt\":\"D\",\"p\":4,\"w\":1,\"h\":1,\"a\":0},\"blades\":[\"-2\"]}"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad record goes first and a good one follows, which shows that loading goes on after
        // a skip. The bytes have no BOM and no line end, and the loader accepts that.
        const QByteArray content = QByteArray("{\"pricking_iron_groups\":[") + c.record +
                                   ",{\"iron\":{\"nm\":\"Good\",\"bt\":\"D\",\"p\":4,\"w\":1,\"h\":1,\"a\":0},"
                                   "\"blades\":[\"2\"]}]}";
        TPrickingIronPresets p;
        const TPrickingIronLoadResult r = p.loadFromBytes(content);
        EXPECT_EQ(r.status, TPrickingIronLoadResult::Status::Partial);
        EXPECT_EQ(r.recordsSkipped, 1);
        EXPECT_FALSE(r.error.isEmpty());
        ASSERT_EQ(p.count(), 1);
        EXPECT_EQ(p.at(0)->PrickingIron()->Name(), QStringLiteral("Good"));
    }
}

TEST(PrickingIronPresets, MalformedRecordIsSkippedNotTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prickingirons.hwcp"));
    // The first record is complete and uses a decimal comma, the second lacks pitch and size, the
    // third has a string for its iron, and the last has plain numbers but no blades. Only the
    // middle two are skipped.
    const QByteArray content =
        "\xEF\xBB\xBF{\"pricking_iron_groups\":["
        "{\"iron\":{\"nm\":\"Mine 3,85\",\"bt\":\"F\",\"p\":\"3,85\",\"w\":\"0.5\",\"h\":\"2\",\"a\":\"40\"},"
        "\"blades\":[\"4\",\"1\",\"2\"]},"
        "{\"iron\":{\"nm\":\"Broken\",\"bt\":\"D\"},\"blades\":[\"1\"],\"system_iron\":false},"
        "{\"iron\":\"nothing\"},"
        "{\"iron\":{\"nm\":\"Sys\",\"bt\":\"R\",\"p\":3,\"w\":1,\"h\":1,\"a\":0},\"system_iron\":true}"
        "]}\r\n";
    writeAll(path, content);
    TPrickingIronPresets p;
    const TPrickingIronLoadResult r = p.loadFromFile(path);
    EXPECT_EQ(r.status, TPrickingIronLoadResult::Status::Partial);
    EXPECT_EQ(r.groupsLoaded, 2);
    EXPECT_EQ(r.recordsSkipped, 2);
    // A partial load keeps a copy of the whole original, since saving the shortened list would
    // lose the skipped records.
    EXPECT_EQ(readAll(path + QStringLiteral(".bak")), content);
    ASSERT_EQ(p.count(), 2);
    EXPECT_EQ(p.at(0)->PrickingIron()->Name(), QStringLiteral("Mine 3,85"));
    EXPECT_FLOAT_EQ(p.at(0)->PrickingIron()->Pitch(), 3.85f);
    // The file lists 4, 1, 2 and the group holds 1, 4, 2: blade count 1 comes first and the rest
    // keep the file's order, with no sorting.
    EXPECT_EQ(p.at(0)->AvailableBlades(), (std::vector<int>{1, 4, 2}));
    EXPECT_FALSE(p.at(0)->IsSystemGroup());
    EXPECT_TRUE(p.at(1)->IsSystemGroup());
    // Without a blades array the group still offers the single blade.
    EXPECT_EQ(p.at(1)->AvailableBlades(), (std::vector<int>{1}));
}

TEST(PrickingIronPresets, FindGroupByLetterAndPitch)
{
    TPrickingIronPresets p;
    p.createDefaultPrickingIrons(false, QStringLiteral("en"));
    // The list now holds 26 groups, and D 4.5 stands at both 4 and 20. Expecting 4 proves that the
    // first match wins.
    p.createDefaultPrickingIrons(true, QStringLiteral("en")); // duplicates after the first 20
    // With bladeOnly false, letter and pitch must both match, so D 3.2 finds nothing. With true it
    // falls back to the first Diamond, index 0, not to the nearest pitch, 3.175 at index 6.
    // Letters are case-sensitive: "d" finds nothing.
    struct Case {
        const char* bt;
        float pitch;
        bool bladeOnly;
        int expectedIndex; // -1: none
    } cases[] = {
        {"D", 4.0f, false, 3},   {"D", 4.5f, false, 4},  {"D", 3.2f, false, -1}, {"D", 3.2f, true, 0},
        {"F", 3.175f, false, 12}, {"R", 5.0f, false, 19}, {"X", 4.0f, true, -1},  {"d", 4.0f, false, -1},
        {"L", 3.0f, true, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bt);
        TPrickingIronGroup* g = p.findPrickingIronGroup(QString::fromLatin1(c.bt), c.pitch, c.bladeOnly);
        EXPECT_EQ(p.indexOf(g), c.expectedIndex);
    }
}

TEST(PrickingIronPresets, ResolveIronReference)
{
    TPrickingIronPresets p;
    p.createDefaultPrickingIrons(false, QStringLiteral("en"));
    // Owns the irons made for references that match nothing. The raw pointers returned for them
    // stay valid only as long as this vector keeps its elements.
    std::vector<std::unique_ptr<TPrickingIronGroup>> unknown;

    TJsonValue exact = parseJson(QByteArray("{\"bt\":\"D\",\"p\":\"4.0\"}"));
    EXPECT_EQ(p.resolveIronReference(exact, true, unknown), p.at(3)->PrickingIron());

    TJsonValue odd = parseJson(QByteArray("{\"bt\":\"D\",\"p\":\"3.2\"}"));
    // Project and copy-buffer readers take the first Diamond group.
    EXPECT_EQ(p.resolveIronReference(odd, true, unknown), p.at(0)->PrickingIron());
    EXPECT_TRUE(unknown.empty());
    // The repository reader makes an iron of its own, outside the list.
    TPrickingIron* own = p.resolveIronReference(odd, false, unknown);
    ASSERT_EQ(unknown.size(), 1u);
    // The name is built from the pitch in the reference; width, height and angle get fixed
    // stand-by values because the reference doesn't give them.
    EXPECT_EQ(own->Name(), QStringLiteral("Unknown 3.2mm"));
    EXPECT_EQ(own->BladeType(), QStringLiteral("D"));
    EXPECT_EQ(own->Pitch(), 3.2f);
    EXPECT_EQ(own->Width(), 1.0f);
    EXPECT_EQ(own->Height(), 2.0f);
    EXPECT_EQ(own->Angle(), 45.0f);
    // The iron belongs to no group, so code that looks up its group must cope with null.
    EXPECT_EQ(p.groupOfIron(own), nullptr);
    // A second hole with the same reference shares that iron.
    EXPECT_EQ(p.resolveIronReference(odd, false, unknown), own);
    EXPECT_EQ(unknown.size(), 1u);

    TJsonValue comma = parseJson(QByteArray("{\"bt\":\"F\",\"p\":\"3,85\"}"));
    EXPECT_EQ(p.resolveIronReference(comma, false, unknown), p.at(10)->PrickingIron());
    TJsonValue broken = parseJson(QByteArray("{\"bt\":\"F\"}"));
    // A reference without a pitch is an error even where a fallback is allowed; it isn't treated
    // as an unmatched pitch.
    EXPECT_THROW(p.resolveIronReference(broken, true, unknown), TJsonError);
}

TEST(PrickingIronPresets, TreeHasGroupsAndBladeCounts)
{
    TPrickingIronPresets p;
    p.createDefaultPrickingIrons(false, QStringLiteral("en"));
    QTreeWidget tree;
    fillPrickingIronTree(&tree, p);
    ASSERT_EQ(tree.topLevelItemCount(), 20);
    QTreeWidgetItem* top = tree.topLevelItem(3);
    EXPECT_EQ(top->text(0), QStringLiteral("Diamond 4mm"));
    EXPECT_EQ(treeItemGroup(top), p.at(3));
    // Both levels carry their group, and the tag tells them apart: 0 on a group row, the blade
    // count on a child.
    EXPECT_EQ(treeItemTag(top), 0);
    ASSERT_EQ(top->childCount(), 4);
    EXPECT_EQ(top->child(3)->text(0), QStringLiteral("Diamond 4mm(6)"));
    EXPECT_EQ(treeItemTag(top->child(3)), 6);
    EXPECT_EQ(treeItemGroup(top->child(3)), p.at(3));
    // Refilling replaces the items.
    fillPrickingIronTree(&tree, p);
    EXPECT_EQ(tree.topLevelItemCount(), 20);
}

#ifdef Q_OS_UNIX
// Opening a FIFO for reading can block until a writer appears, and /dev/zero never reaches an end,
// so the loader has to check the kind of file before reading. An ordinary file is then held to the
// size limit.
TEST(PrickingIronPresets, PipesDevicesAndHugeFilesAreRefusedAtOnceAndKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prickingirons.hwcp"));
    // A valid file over the limit: a long name pads it.
    const QByteArray huge = "\xEF\xBB\xBF{\"pricking_iron_groups\":[{\"iron\":{\"nm\":\"" +
                            QByteArray(int(kMaxPrickingIronFileBytes), 'n') +
                            "\",\"bt\":\"D\",\"p\":3,\"w\":1,\"h\":1,\"a\":0}}]}\r\n";
    enum Kind { Fifo, DevZero, Huge };
    struct Case {
        Kind kind;
        const char* says;
        bool kept; // a copy of the file is kept as .bak
    } cases[] = {
        {Fifo, "not a regular file", false},
        {DevZero, "not a regular file", false},
        {Huge, "larger than 16 MB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Clears what the previous case left, as mkfifo and link fail on an existing name.
        // Removing the /dev/zero entry removes the link, not the device.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".bak"));
        if (c.kind == Fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (c.kind == DevZero)
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        else
            writeAll(path, huge);
        TPrickingIronPresets p;
        const TPrickingIronLoadResult r = p.loadFromFile(path);
        EXPECT_EQ(r.status, TPrickingIronLoadResult::Status::Unreadable);
        EXPECT_TRUE(r.needsNotice());
        EXPECT_TRUE(r.error.contains(QLatin1String(c.says))) << r.error.toStdString();
        EXPECT_EQ(p.count(), 0);
        if (c.kept) {
            EXPECT_EQ(r.backupPath, path + QStringLiteral(".bak"));
            EXPECT_EQ(readAll(r.backupPath), huge);
        } else {
            EXPECT_TRUE(r.backupPath.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bak")));
        }
        // The file itself is left as it was.
        EXPECT_TRUE(QFileInfo(path).exists());
    }
}
#endif

TEST(PrickingIronPresets, IronWithAPitchBeyondTheFloatRangeIsSkippedAndNeverSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prickingirons.hwcp"));
    // 1e308 fits a double but is far above the float maximum of about 3.4e38, so the pitch can't
    // be held as a finite float and the record must be skipped.
    const QByteArray content = "\xEF\xBB\xBF{\"pricking_iron_groups\":["
                               "{\"iron\":{\"nm\":\"Huge\",\"bt\":\"D\",\"p\":\"1e308\",\"w\":1,\"h\":1,\"a\":0}},"
                               "{\"iron\":{\"nm\":\"Fine\",\"bt\":\"D\",\"p\":\"3.5\",\"w\":1,\"h\":1,\"a\":0}}"
                               "]}\r\n";
    writeAll(path, content);
    TPrickingIronPresets p;
    const TPrickingIronLoadResult r = p.loadFromFile(path);
    EXPECT_EQ(r.status, TPrickingIronLoadResult::Status::Partial);
    EXPECT_EQ(r.recordsSkipped, 1);
    EXPECT_EQ(readAll(r.backupPath), content);
    ASSERT_EQ(p.count(), 1);
    EXPECT_EQ(p.at(0)->PrickingIron()->Name(), QStringLiteral("Fine"));
    // Whatever the list holds, the saved file reads back whole.
    p.at(0)->PrickingIron()->setWidth(std::numeric_limits<float>::infinity());
    ASSERT_TRUE(p.saveToFile(path));
    // The infinite width came in through the setter, past the loader's checks, so saving has to
    // keep it out of the file. The reload below shows that what was written instead is acceptable
    // to the loader.
    EXPECT_FALSE(readAll(path).contains("INF"));
    TPrickingIronPresets back;
    EXPECT_EQ(back.loadFromFile(path).status, TPrickingIronLoadResult::Status::Loaded);
    EXPECT_EQ(back.count(), 1);
}

TEST(PrickingIronPresets, GroupWithMoreBladesThanAnIronIsSkippedWithTheFileKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prickingirons.hwcp"));
    QByteArray blades;
    for (int n = 1; n <= 20000; ++n)
        blades += (n > 1 ? "," : "") + QByteArray::number(n);
    const QByteArray content = "\xEF\xBB\xBF{\"pricking_iron_groups\":["
                               "{\"iron\":{\"nm\":\"Many\",\"bt\":\"D\",\"p\":3,\"w\":1,\"h\":1,\"a\":0},\"blades\":[" +
                               blades +
                               "]},"
                               "{\"iron\":{\"nm\":\"Fine\",\"bt\":\"D\",\"p\":4,\"w\":1,\"h\":1,\"a\":0},\"blades\":[2,6]}"
                               "]}\r\n";
    writeAll(path, content);
    TPrickingIronPresets p;
    const TPrickingIronLoadResult r = p.loadFromFile(path);
    EXPECT_EQ(r.status, TPrickingIronLoadResult::Status::Partial);
    EXPECT_TRUE(r.error.contains(QLatin1String("blade"))) << r.error.toStdString();
    EXPECT_EQ(readAll(r.backupPath), content);
    ASSERT_EQ(p.count(), 1);
    // The file gives only 2 and 6; the group adds 1 in front, the same rule that turns a missing
    // array into {1}.
    EXPECT_EQ(p.at(0)->AvailableBlades(), (std::vector<int>{1, 2, 6}));
}

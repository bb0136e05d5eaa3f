// The parts repository without a window: its three kinds of files, loading a
// folder (order, unknown names, duplicates, system templates, bad files),
// irons of templates, importing a folder and placing copies.
#include "materials/parts_repository.h"

#include "model/hw_path.h"
#include "model/json.h"
#include "model/pricking_iron.h"
#include "canvas/pricking_iron_presets.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// with text that is not empty or check existence separately.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A free outline: a w x h rectangle with its top-left corner at (x, y).
std::unique_ptr<THW_Path> makeTemplate(const QString& name, const TGUID& guid, float x = 0, float y = 0, float w = 10,
                                       float h = 4)
{
    // Index -1 and ID -1 mark a shape that belongs to no line type and no document; a placed copy
    // gets its real ID later.
    auto p = std::make_unique<THW_Path>(-1, 0xFF000000u, 1.0f, TStrokeDash::Solid, -1);
    p->setKind(THW_ShapeKind::Other);
    p->Data().MoveTo(TPointF(x, y));
    p->Data().LineTo(TPointF(x + w, y));
    p->Data().LineTo(TPointF(x + w, y + h));
    p->Data().LineTo(TPointF(x, y + h));
    p->Data().ClosePath();
    p->setName(name);
    p->setGUID(guid);
    return p;
}

// The number is written in decimal and padded to twelve digits, so guidN(7) ends in 000000000007.
// Such a GUID has no letters, and changing the case of its text changes nothing; tests about case
// need another GUID.
TGUID guidN(int n)
{
    TGUID g;
    guidFromString(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0')), g);
    return g;
}

QString gtext(int n)
{
    return guidToString(guidN(n));
}

// Gives a test its own temporary folder and a repository pointed at it, so that files and
// templates never carry over. The usual course is to write files by hand, call load() and look at
// the template list and the folder tree; tests of saving go the other way and read the bytes back.
class PartsRepository : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty folder path.
        ASSERT_TRUE(FDir.isValid());
        repo.FRepositoryPath = FDir.path();
    }

    QString file(const QString& name) const { return QDir(FDir.path()).filePath(name); }
    // Writes the template file of guidN(n) with that name.
    void writeTemplate(int n, const QString& name, const QString& pathText = QString())
    {
        // The file name is the GUID's text, the same name the index uses without the extension. A
        // given path text replaces the rectangle's outline before the file is written.
        auto p = makeTemplate(name, guidN(n));
        if (!pathText.isEmpty())
            p->Data().SetPathString(pathText);
        ASSERT_TRUE(writeTestFile(file(gtext(n) + QStringLiteral(".hwcr")), TPartsRepository::templateFileBytes(*p)));
    }
    // The names are written as given, with CR LF after the last one too, so tests can put in
    // unknown, repeated or unusable entries.
    void writeIndex(const QStringList& names)
    {
        QByteArray b;
        for (const QString& n : names)
            b += n.toUtf8() + "\r\n";
        ASSERT_TRUE(writeTestFile(file(QStringLiteral("repository_index.txt")), b));
    }
    QStringList loadedNames() const
    {
        QStringList r;
        for (const auto& p : repo.FPartRepository)
            r << p->Name();
        return r;
    }
    static QStringList namesOf(const std::vector<THW_Path*>& shapes)
    {
        QStringList r;
        for (const THW_Path* p : shapes)
            r << p->Name();
        return r;
    }
    // The parts must come first: the tree file holds only GUIDs, which are looked up among the
    // templates already loaded. Read the other way round, its entries would find nothing and be
    // dropped.
    void load()
    {
        repo.loadRepositoryParts();
        repo.loadRepositoryTree();
    }
    TRepositoryTreeItem& root() { return *repo.FRootRepositoryTreeItem; }

    // Declared before the repository, so it is destroyed after it and the folder still exists for
    // as long as the repository does.
    QTemporaryDir FDir;
    TPartsRepository repo;
};

// ---- files -------------------------------------------------------------------------------------

TEST_F(PartsRepository, TemplateFileIsOneLineWithBomAndCrLf)
{
    auto p = makeTemplate(QStringLiteral("Caf\u00e9 / tag"), guidN(7));
    QString error;
    ASSERT_TRUE(repo.saveRepositoryPart(*p, error)) << error.toStdString();
    const QByteArray b = readBytes(file(gtext(7) + QStringLiteral(".hwcr")));
    ASSERT_TRUE(b.startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"HidewrightCAD_Repository\",\"version\":\"3.0.2\"},"
                             "\"repository\":{"));
    EXPECT_TRUE(b.endsWith("}\r\n"));
    // The only line break is the closing one, so the JSON itself contains none.
    EXPECT_EQ(b.count('\n'), 1);
    EXPECT_TRUE(b.contains("\"nm\":\"Caf\\u00E9 \\/ tag\"")) << b.constData();
    // It reads back as the same template.
    repo.loadRepositoryParts();
    ASSERT_EQ(repo.FPartRepository.size(), 1u);
    EXPECT_EQ(repo.FPartRepository[0]->Name(), p->Name());
    EXPECT_EQ(repo.FPartRepository[0]->GUID(), guidN(7));
    EXPECT_EQ(repo.FPartRepository[0]->Data(), p->Data());
}

TEST_F(PartsRepository, IndexIsGuidLinesWithCrLfAndNotWrittenWhenEmpty)
{
    QString error;
    // The repository has no templates yet. Saving then succeeds without touching the file, and the
    // hand-written text must survive; an empty list never wipes an existing order.
    writeIndex({QStringLiteral("keep me")});
    ASSERT_TRUE(repo.saveRepositoryIndex(error));
    EXPECT_EQ(readBytes(file(QStringLiteral("repository_index.txt"))), QByteArray("keep me\r\n"));

    // Template 2 is added before template 1 to show that the index keeps the order of the list and
    // sorts neither by GUID nor by name.
    repo.addTemplate(makeTemplate(QStringLiteral("b"), guidN(2)));
    repo.addTemplate(makeTemplate(QStringLiteral("a"), guidN(1)));
    ASSERT_TRUE(repo.saveRepositoryIndex(error));
    EXPECT_EQ(readBytes(file(QStringLiteral("repository_index.txt"))),
              (gtext(2) + QStringLiteral("\r\n") + gtext(1) + QStringLiteral("\r\n")).toLatin1());
}

TEST_F(PartsRepository, TreeFileIsAsciiInKeyOrderAndRoundTrips)
{
    THW_Path* a = repo.addTemplate(makeTemplate(QStringLiteral("a"), guidN(1)));
    THW_Path* b = repo.addTemplate(makeTemplate(QStringLiteral("b"), guidN(2)));
    THW_Path* c = repo.addTemplate(makeTemplate(QStringLiteral("c"), guidN(3)));
    // Assigning the list replaces whatever adding the templates put into the root, so the root
    // holds c alone while a and b are filed in the folder below it.
    root().FShapes = {c};
    root().FName = QStringLiteral("root");
    root().FIsExpanded = true;
    auto f1 = std::make_unique<TRepositoryTreeItem>(&repo.FPartRepository);
    f1->FName = QStringLiteral("R\u00e9gion");
    // Stored as b, a, against the order of the template list, so that the round trip proves a
    // folder keeps its own order.
    f1->FShapes = {b, a};
    auto f2 = std::make_unique<TRepositoryTreeItem>(&repo.FPartRepository);
    f2->FName = QStringLiteral("inner");
    f2->FIsExpanded = true;
    f1->FTreeItems.push_back(std::move(f2));
    auto f3 = std::make_unique<TRepositoryTreeItem>(&repo.FPartRepository);
    f3->FName = QStringLiteral("empty");
    root().FTreeItems.push_back(std::move(f1));
    root().FTreeItems.push_back(std::move(f3));
    const QString id1 = root().FTreeItems[0]->FID, id2 = root().FTreeItems[0]->FTreeItems[0]->FID;

    QString error;
    ASSERT_TRUE(repo.saveRepositoryTree(error));
    const QByteArray bytes = readBytes(file(QStringLiteral("repository_tree.json")));
    ASSERT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("]}\r\n"));
    // The cast is needed because char may be signed: a byte such as 0xC3 would then be negative
    // and pass the comparison.
    for (const char ch : bytes)
        ASSERT_TRUE(static_cast<unsigned char>(ch) < 128);
    const QString expectStart = QStringLiteral("{\"name\":\"root\",\"id\":\"%1\",\"exp\":true,\"shapes\":[\"%2\"],"
                                               "\"subTreeItems\":[{\"name\":\"R\\u00E9gion\",\"id\":\"%3\",\"exp\":false,")
                                    .arg(root().FID, gtext(3), id1);
    EXPECT_TRUE(bytes.startsWith(expectStart.toLatin1())) << bytes.constData();

    // Read back into a second repository holding the same templates.
    TPartsRepository again;
    again.FRepositoryPath = FDir.path();
    // Turns 1, 2, 3 into the names a, b, c. Only the GUIDs have to match the first repository,
    // since the tree file refers to templates by them.
    for (int n : {1, 2, 3})
        again.addTemplate(makeTemplate(QString(QChar('a' + n - 1)), guidN(n)));
    // Emptied so that what the root holds afterwards comes from the file and not from adding the
    // templates.
    again.FRootRepositoryTreeItem->FShapes.clear();
    again.loadRepositoryTree();
    TRepositoryTreeItem& r = *again.FRootRepositoryTreeItem;
    EXPECT_EQ(r.FName, QStringLiteral("root"));
    EXPECT_TRUE(r.FIsExpanded);
    EXPECT_EQ(namesOf(r.FShapes), QStringList({"c"}));
    ASSERT_EQ(r.FTreeItems.size(), 2u);
    EXPECT_EQ(r.FTreeItems[0]->FName, QStringLiteral("R\u00e9gion"));
    EXPECT_EQ(r.FTreeItems[0]->FID, id1);
    EXPECT_FALSE(r.FTreeItems[0]->FIsExpanded);
    EXPECT_EQ(namesOf(r.FTreeItems[0]->FShapes), QStringList({"b", "a"}));
    ASSERT_EQ(r.FTreeItems[0]->FTreeItems.size(), 1u);
    EXPECT_EQ(r.FTreeItems[0]->FTreeItems[0]->FID, id2);
    EXPECT_TRUE(r.FTreeItems[0]->FTreeItems[0]->FIsExpanded);
    EXPECT_EQ(r.FTreeItems[1]->FName, QStringLiteral("empty"));
    // Writing the tree just read gives the same bytes, so names, IDs, open states and order all
    // survive without drift.
    EXPECT_EQ(again.treeFileBytes(), bytes);
}

// ---- loading -------------------------------------------------------------------------------------

TEST_F(PartsRepository, LoadingFollowsTheIndexThenTheFolderAndTheTree)
{
    for (int n = 1; n <= 5; ++n)
        writeTemplate(n, QStringLiteral("t%1").arg(n));
    // A second file holding the GUID of template 2 again.
    ASSERT_TRUE(QFile::copy(file(gtext(2) + ".hwcr"), file(QStringLiteral("copy of 2.hwcr"))));
    // Lists 3, an unknown name, 1, 3 again and 2. The repeat is skipped, as its lower-case text is
    // identical for a GUID of digits, and templates 4 and 5 are left for the pass over the folder.
    writeIndex({gtext(3), QStringLiteral("{no-such-file}"), gtext(1), gtext(3).toLower(), gtext(2)});
    // The root names template 2 and a GUID nobody has, folder F names 1 and 3. Templates 4 and 5
    // appear nowhere and are appended to the root, which gives t2, t4, t5.
    const QString tree =
        QStringLiteral("{\"name\":\"root\",\"id\":\"{R}\",\"shapes\":[\"%1\",\"{DEAD}\"],\"subTreeItems\":["
                       "{\"name\":\"F\",\"id\":\"{F}\",\"exp\":true,\"shapes\":[\"%2\",\"%3\"],\"subTreeItems\":[]}]}\r\n")
            .arg(gtext(2), gtext(1), gtext(3));
    ASSERT_TRUE(writeTestFile(file(QStringLiteral("repository_tree.json")), tree.toUtf8()));
    load();

    // Index order, then the files the index does not name, by name; every GUID once.
    EXPECT_EQ(loadedNames(), QStringList({"t3", "t1", "t2", "t4", "t5"}));
    // Unknown GUIDs are dropped; unnamed templates come last in the root.
    EXPECT_EQ(namesOf(root().FShapes), QStringList({"t2", "t4", "t5"}));
    ASSERT_EQ(root().FTreeItems.size(), 1u);
    EXPECT_EQ(namesOf(root().FTreeItems[0]->FShapes), QStringList({"t1", "t3"}));
    EXPECT_TRUE(root().FTreeItems[0]->FIsExpanded);
    // Unknown names, a repeated entry and a second file with the same GUID are passed over
    // quietly; none of them is reported as a problem.
    EXPECT_TRUE(repo.FLoadProblems.isEmpty()) << repo.FLoadProblems.join('\n').toStdString();
}

TEST_F(PartsRepository, AnOrderFileNameInAnotherCaseDoesNotHideTheTemplateFile)
{
    // File names are case-sensitive here: the lower-case name names no file,
    // and the template file that is there must still be read, once.
    TGUID lettered;
    // The GUID has letters, so its lower-case text is really a different file name, which the
    // numbered GUIDs cannot provide.
    ASSERT_TRUE(guidFromString(QStringLiteral("{C0FFEE00-BEEF-4ACE-8BAD-F00DCAFE0001}"), lettered));
    const QString name = guidToString(lettered);
    ASSERT_TRUE(writeTestFile(file(name + QStringLiteral(".hwcr")),
                              TPartsRepository::templateFileBytes(*makeTemplate(QStringLiteral("strap"), lettered))));
    writeTemplate(1, QStringLiteral("t1"));
    // The lower-case entry finds no file and must not mark the template as done, or the correct
    // entry after it would be skipped and strap would be lost.
    writeIndex({gtext(1), name.toLower(), name});
    load();
    EXPECT_EQ(loadedNames(), QStringList({"t1", "strap"}));
    EXPECT_EQ(namesOf(root().FShapes), QStringList({"t1", "strap"}));

    // Now only the wrong-case name is listed. It has no effect, so strap is found by the folder
    // pass and comes after t1, although the index puts it first.
    writeIndex({name.toLower(), gtext(1)});
    TPartsRepository again;
    again.FRepositoryPath = FDir.path();
    again.loadRepositoryParts();
    ASSERT_EQ(again.FPartRepository.size(), 2u);
    EXPECT_EQ(again.FPartRepository[0]->Name(), QStringLiteral("t1"));
    EXPECT_EQ(again.FPartRepository[1]->Name(), QStringLiteral("strap"));
}

TEST_F(PartsRepository, WithoutOrderOrTreeFileEveryTemplateLandsInTheRoot)
{
    // Written in reverse so that the order of creation cannot explain the result: without an index
    // the files are taken by name.
    writeTemplate(2, QStringLiteral("b"));
    writeTemplate(1, QStringLiteral("a"));
    load();
    EXPECT_EQ(loadedNames(), QStringList({"a", "b"}));
    EXPECT_EQ(namesOf(root().FShapes), QStringList({"a", "b"}));
    EXPECT_TRUE(root().FTreeItems.empty());
}

TEST_F(PartsRepository, ATemplateNamedByTwoFoldersStaysInTheFirst)
{
    writeTemplate(1, QStringLiteral("a"));
    writeTemplate(2, QStringLiteral("b"));
    // Template 1 is named twice in F and once more in G, which lies inside F. The first mention
    // counts and the other two are dropped, so G keeps only template 2.
    const QString tree = QStringLiteral(
        "{\"name\":\"root\",\"id\":\"{R}\",\"shapes\":[],\"subTreeItems\":["
        "{\"name\":\"F\",\"id\":\"{F}\",\"shapes\":[\"%1\",\"%1\"],\"subTreeItems\":["
        "{\"name\":\"G\",\"id\":\"{G}\",\"shapes\":[\"%1\",\"%2\"],\"subTreeItems\":[]}]}]}")
                             .arg(gtext(1), gtext(2));
    ASSERT_TRUE(writeTestFile(file(QStringLiteral("repository_tree.json")), tree.toUtf8()));
    load();
    TRepositoryTreeItem* f = root().findTreeItemByID(QStringLiteral("{F}"));
    TRepositoryTreeItem* g = root().findTreeItemByID(QStringLiteral("{G}"));
    ASSERT_TRUE(f && g);
    EXPECT_EQ(namesOf(f->FShapes), QStringList({"a"}));
    EXPECT_EQ(namesOf(g->FShapes), QStringList({"b"}));
    // Deleting it leaves no folder pointing at the freed template.
    repo.deleteTemplate(f->FShapes[0]);
    // The pointers f and g remain usable here because deleting a template changes the folders'
    // lists but not the folders.
    EXPECT_TRUE(f->FShapes.empty());
    EXPECT_EQ(namesOf(g->FShapes), QStringList({"b"}));
    // Deleting reaches the disk at once; with the file left behind, the next load would bring the
    // template back.
    EXPECT_FALSE(QFile::exists(file(gtext(1) + ".hwcr")));
    EXPECT_EQ(loadedNames(), QStringList({"b"}));
}

TEST_F(PartsRepository, CloseCommandsAreStrippedFromSystemTemplatesOnly)
{
    // Two figures with one close command each, one in capital and one in small letters, since path
    // text allows both.
    const QString closed = QStringLiteral("M0,0 L10,0 L10,5 Z M20,0 L30,0 z");
    writeTemplate(1, QStringLiteral("system"), closed);
    writeTemplate(2, QStringLiteral("user"), closed);
    // The listed path lies in a subfolder while the template was written directly into the
    // repository folder. Template 1 still counts as a system one, so it is the file name that is
    // matched and not the full path. The entry ending in a slash names no file.
    repo.FSystemRepositoryFiles = {FDir.path() + QStringLiteral("/repository/"),
                                   FDir.path() + QStringLiteral("/repository/") + gtext(1) + QStringLiteral(".hwcr")};
    load();
    ASSERT_EQ(repo.FPartRepository.size(), 2u);
    const QString sys = repo.FPartRepository[0]->Data().GetPathString();
    const QString user = repo.FPartRepository[1]->Data().GetPathString();
    EXPECT_FALSE(sys.contains(QLatin1Char('Z'), Qt::CaseInsensitive)) << sys.toStdString();
    // Only the close commands go: M, L, L of the first figure and M, L of the second remain, which
    // makes five points.
    EXPECT_EQ(repo.FPartRepository[0]->Data().Count(), 5);
    EXPECT_EQ(user.count(QLatin1Char('Z'), Qt::CaseInsensitive), 2) << user.toStdString();
}

TEST_F(PartsRepository, BadFilesAreSkippedAndLeftAsTheyAre)
{
    writeTemplate(1, QStringLiteral("good"));
    // Cut off in the middle of the record, so it is no valid JSON. The next one is valid but has
    // no "repository" part; both ways of being bad are tried.
    const QByteArray broken = "\xEF\xBB\xBF{\"meta\":{},\"repository\":{\"type\":";
    const QByteArray noRecord = "{\"meta\":{\"file_type\":\"x\"}}\r\n";
    ASSERT_TRUE(writeTestFile(file(QStringLiteral("broken.hwcr")), broken));
    ASSERT_TRUE(writeTestFile(file(QStringLiteral("norecord.hwcr")), noRecord));
    ASSERT_TRUE(writeTestFile(file(QStringLiteral("picture.png")), "\x89PNG"));
    // Names of the order file that are no plain file names are not used.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("sub"))));
    // This is a good template moved into a subfolder, so if it shows up in the list, the index
    // entry sub/x was followed out of the repository folder.
    writeTemplate(9, QStringLiteral("outside"));
    ASSERT_TRUE(QFile::rename(file(gtext(9) + ".hwcr"), file(QStringLiteral("sub/x.hwcr"))));
    // A folder where a template belongs is no template and no problem either.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("folder.hwcr"))));
    writeIndex({QStringLiteral("sub/x"), QStringLiteral("../repo/x"), QStringLiteral("broken"), QStringLiteral("folder")});
    load();
    EXPECT_EQ(loadedNames(), QStringList({"good"}));
    EXPECT_EQ(readBytes(file(QStringLiteral("broken.hwcr"))), broken);
    EXPECT_EQ(readBytes(file(QStringLiteral("norecord.hwcr"))), noRecord);
    // One problem for each of the two bad files. The broken one is reported once even though both
    // the index and the folder lead to it.
    EXPECT_EQ(repo.FLoadProblems.size(), 2) << repo.FLoadProblems.join('\n').toStdString();
}

TEST_F(PartsRepository, AnUnreadableTreeFileIsKeptAsBackupBeforeItIsReplaced)
{
    writeTemplate(1, QStringLiteral("a"));
    writeTemplate(2, QStringLiteral("b"));
    // The text breaks off after a complete list for the root. None of it is used: the tree falls
    // back to a single root that holds the templates in list order.
    const QByteArray bad = "{\"name\":\"root\",\"id\":\"{R}\",\"shapes\":[\"" + gtext(1).toLatin1() +
                           "\"],\"subTreeItems\":[{\"name\":\"F\",\"id\":";
    ASSERT_TRUE(writeTestFile(file(QStringLiteral("repository_tree.json")), bad));
    load();
    EXPECT_EQ(namesOf(root().FShapes), QStringList({"a", "b"}));
    EXPECT_TRUE(root().FTreeItems.empty());
    // The state is remembered from loading until the next save, because only the save replaces the
    // file and has to make the backup first.
    EXPECT_TRUE(repo.treeFileUnreadable());
    ASSERT_EQ(repo.FLoadProblems.size(), 1);
    EXPECT_TRUE(repo.FLoadProblems[0].contains(QLatin1String("repository_tree.json.bak")));
    QString error;
    ASSERT_TRUE(repo.saveRepositoryTree(error));
    EXPECT_EQ(readBytes(file(QStringLiteral("repository_tree.json.bak"))), bad);
    EXPECT_EQ(readBytes(file(QStringLiteral("repository_tree.json"))), repo.treeFileBytes());
    // A later save keeps the backup as it is.
    ASSERT_TRUE(writeTestFile(file(QStringLiteral("repository_tree.json.bak")), "older"));
    // The first save put a readable file in place, so this one has nothing to back up. Copying
    // again would overwrite the user's damaged original with a newer tree.
    ASSERT_TRUE(repo.saveRepositoryTree(error));
    EXPECT_EQ(readBytes(file(QStringLiteral("repository_tree.json.bak"))), QByteArray("older"));
}

TEST_F(PartsRepository, FailedWritesAreReported)
{
    repo.FRepositoryPath = file(QStringLiteral("missing/folder"));
    auto p = makeTemplate(QStringLiteral("a"), guidN(1));
    // One template is needed for the index to fail: with an empty list saving it writes nothing
    // and reports success.
    repo.addTemplate(makeTemplate(QStringLiteral("b"), guidN(2)));
    QString error;
    EXPECT_FALSE(repo.saveRepositoryPart(*p, error));
    EXPECT_FALSE(error.isEmpty());
    // Cleared between the saves so that a message found afterwards comes from the call just made.
    error.clear();
    EXPECT_FALSE(repo.saveRepositoryIndex(error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(repo.saveRepositoryTree(error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PartsRepository, AnUnmatchedPitchGetsAnUnknownIronEvenWhenTheBladeExists)
{
    TPrickingIronPresets presets;
    auto g = std::make_unique<TPrickingIronGroup>(false);
    g->PrickingIron()->setBladeType(QStringLiteral("F"));
    g->PrickingIron()->setPitch(3.0f);
    g->PrickingIron()->setName(QStringLiteral("French 3mm"));
    // The preset list takes over the group; this pointer is kept only to compare against the iron
    // made for the unknown pitch.
    TPrickingIron* preset = presets.append(std::move(g))->PrickingIron();
    std::vector<std::unique_ptr<TPrickingIronGroup>> unknown;
    // The repository borrows both lists and appends to the second. They are locals of this test,
    // so parts that use irons have to be read from JSON while they are alive.
    repo.FEnv.irons = &presets;
    repo.FEnv.unknownIrons = &unknown;

    TJsonValue rec = makeTemplate(QStringLiteral("t"), guidN(1))->toJson();
    TJsonValue pr = TJsonValue::object();
    pr.add(QStringLiteral("bt"), TJsonValue("F"));
    pr.add(QStringLiteral("p"), TJsonValue(3.5));
    rec.add(QStringLiteral("pr"), pr);
    // The same record is read twice. The blade F exists among the presets but only with a pitch of
    // 3.0, so the first reading creates an iron for 3.5 and the second finds it again; the list
    // must stay at one.
    auto a = repo.repositoryPartFromJson(rec);
    auto b = repo.repositoryPartFromJson(rec);
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0]->PrickingIron()->Name(), QStringLiteral("Unknown 3.5mm"));
    EXPECT_EQ(unknown[0]->PrickingIron()->BladeType(), QStringLiteral("F"));
    // Placed copies and later templates share the one iron.
    const QByteArray again = writeJson(b->toJson());
    // The iron is attached to the template and not just listed, since writing the template gives
    // the "pr" part again.
    EXPECT_TRUE(again.contains("\"pr\":")) << again.constData();
    EXPECT_NE(unknown[0]->PrickingIron(), preset);

    // With a pitch of 3.0 both blade and pitch match the preset, so no unknown iron is added.
    TJsonValue exact = rec;
    TJsonValue pr3 = TJsonValue::object();
    pr3.add(QStringLiteral("bt"), TJsonValue("F"));
    pr3.add(QStringLiteral("p"), TJsonValue(3.0));
    exact.add(QStringLiteral("pr"), pr3);
    repo.repositoryPartFromJson(exact);
    EXPECT_EQ(unknown.size(), 1u);

    // Without "pr" no iron; the pitch of 3.2 keeps its short text.
    TJsonValue odd = rec;
    TJsonValue pr32 = TJsonValue::object();
    pr32.add(QStringLiteral("bt"), TJsonValue("F"));
    // As a double the float 3.2 is about 3.2000000477. The iron's name must still say 3.2mm,
    // without the digits that the widening brings in.
    pr32.add(QStringLiteral("p"), TJsonValue(double(3.2f)));
    // The copied record already has a "pr" with 3.5, and the value added here has to replace it.
    // If the first one counted, the iron for 3.5 would be found again and the list would not grow
    // to two.
    odd.add(QStringLiteral("pr"), pr32);
    repo.repositoryPartFromJson(odd);
    ASSERT_EQ(unknown.size(), 2u);
    EXPECT_EQ(unknown[1]->PrickingIron()->Name(), QStringLiteral("Unknown 3.2mm"));
}

// ---- import ------------------------------------------------------------------------------------

TEST(PartsRepositoryImport, MessagesAreBuiltFromTheirKeys)
{
    const auto english = [](const char*, const char* e) { return QString::fromUtf8(e); };
    const auto keys = [](const char* k, const char*) { return QStringLiteral("<%1>").arg(QLatin1String(k)); };
    const struct {
        int n;
        const char* english;
        const char* keys;
    } cases[] = {
        {0, "There was nothing to import.", "<Nothing2Import>"},
        {1, "One template was imported successfully.", "<OneTemplateWas><ImportSuccess>"},
        {3, "3 templates were imported successfully.", "3<MultipleTemplateWere><ImportSuccess>"},
    };
    // The three counts are the three forms of the message: nothing, one, and several. For 3 the
    // number comes first and is not part of a translated piece, which gives
    // 3<MultipleTemplateWere><ImportSuccess>.
    for (const auto& c : cases) {
        EXPECT_EQ(repositoryImportMessage(c.n, english), QString::fromUtf8(c.english)) << c.n;
        EXPECT_EQ(repositoryImportMessage(c.n, keys), QString::fromUtf8(c.keys)) << c.n;
    }
}

TEST_F(PartsRepository, ImportCopiesOnlyNewTemplateFilesAndFilesThemIntoTheRoot)
{
    writeTemplate(1, QStringLiteral("mine"));
    load();
    QTemporaryDir src;
    ASSERT_TRUE(src.isValid());
    const auto srcFile = [&](const QString& n) { return QDir(src.path()).filePath(n); };
    // Two new templates, one the repository has already (another text: not
    // overwritten), a picture and a file that is no template.
    for (int n : {2, 3}) {
        auto p = makeTemplate(QStringLiteral("new%1").arg(n), guidN(n));
        ASSERT_TRUE(writeTestFile(srcFile(gtext(n) + ".hwcr"), TPartsRepository::templateFileBytes(*p)));
    }
    // Has the GUID of the template already present but another name, so an overwrite would show in
    // the bytes compared below.
    auto theirs = makeTemplate(QStringLiteral("theirs"), guidN(1));
    ASSERT_TRUE(writeTestFile(srcFile(gtext(1) + ".hwcr"), TPartsRepository::templateFileBytes(*theirs)));
    ASSERT_TRUE(writeTestFile(srcFile(QStringLiteral("photo.png")), "\x89PNG"));
    ASSERT_TRUE(writeTestFile(srcFile(QStringLiteral("notes.hwcr")), "not json"));
    // The source folder's index names only template 3. New templates follow that order first and
    // the file names after it, hence new3 before new2.
    ASSERT_TRUE(writeTestFile(srcFile(QStringLiteral("repository_index.txt")), (gtext(3) + "\r\n").toLatin1()));
    const QByteArray mine = readBytes(file(gtext(1) + ".hwcr"));

    const TRepositoryImport r = repo.importRepositoryFolder(src.path());
    EXPECT_TRUE(r.hadFiles);
    EXPECT_EQ(r.copied, 2);
    // The files that are no templates are left out without counting as an error, even notes.hwcr
    // with its fitting extension.
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(readBytes(file(gtext(1) + ".hwcr")), mine);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("photo.png"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("notes.hwcr"))));
    // No index was written before the import, so its presence shows that the import saves the
    // repository's own order.
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("repository_index.txt"))));
    EXPECT_EQ(loadedNames(), QStringList({"mine", "new3", "new2"}));
    EXPECT_EQ(namesOf(root().FShapes), QStringList({"mine", "new3", "new2"}));

    // Everything there already: nothing copied, nothing changes.
    const TRepositoryImport again = repo.importRepositoryFolder(src.path());
    // This flag tells a folder with nothing new from a folder with nothing in it: here it is true
    // with 0 copied, while the empty folder below gives false.
    EXPECT_TRUE(again.hadFiles);
    EXPECT_EQ(again.copied, 0);
    EXPECT_EQ(loadedNames(), QStringList({"mine", "new3", "new2"}));
    EXPECT_EQ(root().FShapes.size(), 3u);

    QTemporaryDir empty;
    EXPECT_FALSE(repo.importRepositoryFolder(empty.path()).hadFiles);
}

// ---- placing copies ------------------------------------------------------------------------------

TEST(TemplateCopies, TurnFollowsTheDirection)
{
    // The y axis points down, so (0, 1) is a turn of 90. An upright direction gives 90 or 270, and
    // a direction of no length counts as 90. Results are not brought into one range: (1, -1) gives
    // -45 and not 315.
    const struct {
        TPointF d;
        double degrees;
    } cases[] = {
        {{1.f, 0.f}, 0}, {{0.f, 1.f}, 90}, {{0.f, 0.f}, 90}, {{0.f, -1.f}, 270},
        {{-1.f, 0.f}, 180}, {{1.f, 1.f}, 45}, {{1.f, -1.f}, -45},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(templateTurnDegrees(c.d), c.degrees, 1e-9) << c.d.x << "," << c.d.y;
}

TEST(TemplateCopies, ACopyIsPlacedWithoutChangingTheTemplate)
{
    auto t = makeTemplate(QStringLiteral("t"), guidN(1), 3, 5, 10, 4);
    const TPathData before = t->Data();
    // The given point becomes the top-left corner of the copy's bounds. The template's own offset
    // of (3, 5) drops out, and the 10 by 4 outline covers 100 to 110 and 200 to 204.
    auto at = templateCopyAt(*t, 42, TPointF(100.f, 200.f));
    EXPECT_EQ(at->ID(), 42);
    // The copy gets its own ID but keeps the GUID, which still links it to its template.
    EXPECT_EQ(at->GUID(), t->GUID());
    const TRectF b = at->getBoundary(false);
    EXPECT_FLOAT_EQ(b.Left, 100);
    EXPECT_FLOAT_EQ(b.Top, 200);
    EXPECT_FLOAT_EQ(b.Right, 110);
    EXPECT_FLOAT_EQ(b.Bottom, 204);

    // Here the point is the centre of the copy, not its corner. Turned by 270 degrees the outline
    // is 4 wide and 10 high, so it reaches from 10 - 2 to 10 + 2 across and from 20 - 5 to 20 + 5
    // down.
    auto turned = templateCopyTurned(*t, 43, TPointF(10.f, 20.f), TPointF(0.f, -1.f));
    const TRectF r = turned->getBoundary(false);
    EXPECT_NEAR(r.Left, 8, 1e-4);
    EXPECT_NEAR(r.Right, 12, 1e-4);
    EXPECT_NEAR(r.Top, 15, 1e-4);
    EXPECT_NEAR(r.Bottom, 25, 1e-4);
    // 270 degrees: the first corner (-5, -2) from the centre goes to (-2, 5).
    EXPECT_NEAR(turned->Data().Point(0).Point.x, 10 - 2, 1e-4);
    EXPECT_NEAR(turned->Data().Point(0).Point.y, 20 + 5, 1e-4);
    // Both copies were moved or turned on data of their own; the template is shared by later
    // placements and must stay as it was.
    EXPECT_EQ(t->Data(), before);
}

// A placed copy's defining values travel with its outline: a circle's centre
// and corner, an oval's axes turned a quarter, a line's ends. The painter and
// the exports draw these kinds from those values.
TEST(TemplateCopies, DefiningValuesFollowTheOutline)
{
    THW_Path circle(-1, 0xFF000000u, 1.0f, TStrokeDash::Solid, -1);
    // The circle is drawn around (0, 0), so its bounds start at (-10, -10). Bringing that corner
    // to (100, 200) moves it by (110, 210), which gives the centre (110, 210) and the corner (120,
    // 220) expected below.
    circle.drawEllipsePath(TPointF(0.f, 0.f), 20.f, 20.f);
    auto at = templateCopyAt(circle, 42, TPointF(100.f, 200.f));
    ASSERT_TRUE(isKind(at.get(), THW_ShapeKind::Ellipse));
    const TRectF b = at->getBoundary(false);
    EXPECT_NEAR(b.Left, 100, 1e-3);
    EXPECT_NEAR(b.Top, 200, 1e-3);
    EXPECT_NEAR(at->StartPt().x, 110, 1e-3);
    EXPECT_NEAR(at->StartPt().y, 210, 1e-3);
    EXPECT_NEAR(at->StoredCenter().x, 110, 1e-3);
    EXPECT_NEAR(at->StoredCenter().y, 210, 1e-3);
    EXPECT_NEAR(at->EndPt().x, 120, 1e-3);
    EXPECT_NEAR(at->EndPt().y, 220, 1e-3);
    EXPECT_FLOAT_EQ(at->Width(), 20.f);

    THW_Path oval(-1, 0xFF000000u, 1.0f, TStrokeDash::Solid, -1);
    oval.drawEllipsePath(TPointF(0.f, 0.f), 40.f, 25.f);
    auto turned = templateCopyTurned(oval, 43, TPointF(10.f, 20.f), TPointF(0.f, 1.f));
    // After a quarter turn the 40 by 25 oval stands upright, so width and height must change
    // places; left alone, they would describe a lying oval while the outline stands.
    EXPECT_FLOAT_EQ(turned->Width(), 25.f);
    EXPECT_FLOAT_EQ(turned->Height(), 40.f);
    EXPECT_NEAR(turned->StoredCenter().x, 10, 1e-3);
    EXPECT_NEAR(turned->StoredCenter().y, 20, 1e-3);
    const TRectF r = turned->getBoundary(false);
    EXPECT_NEAR(r.Right - r.Left, 25, 0.01);
    EXPECT_NEAR(r.Bottom - r.Top, 40, 0.01);

    THW_Path line(-1, 0xFF000000u, 1.0f, TStrokeDash::Solid, -1);
    // The middle of this line is (5, 0), so its ends lie 5 to either side. Turned by 90 degrees
    // about (50, 50), the start goes to (50, 45) and the end to (50, 55).
    line.drawLinePath(TPointF(0.f, 0.f), TPointF(10.f, 0.f));
    auto l = templateCopyTurned(line, 44, TPointF(50.f, 50.f), TPointF(0.f, 1.f));
    ASSERT_TRUE(isKind(l.get(), THW_ShapeKind::Line));
    EXPECT_NEAR(l->StartPt().x, 50, 1e-4);
    EXPECT_NEAR(l->StartPt().y, 45, 1e-4);
    EXPECT_NEAR(l->EndPt().x, 50, 1e-4);
    EXPECT_NEAR(l->EndPt().y, 55, 1e-4);
    // Compared without a tolerance: the stored start and the first point of the outline have to be
    // the same value, not two results that are nearly equal.
    EXPECT_EQ(l->Data().Point(0).Point, l->StartPt());
}

} // namespace

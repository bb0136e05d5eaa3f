// The built-in archives as shipped: their entries against the sources and the
// manifest, the ZIP as a standard tool sees it, the templates and tree as the
// repository reads them, and the demo projects through the project reader and
// the demo command.
#include "app/frm_hidewright.h"
#include "ui/prompts.h"
#include "files/project_file.h"
#include "materials/repository_zip.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/json.h"
#include "model/pricking_iron.h"
#include "model/zip_archive.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

// Checks the built-in archives at three levels: the entries against the sources on disk, the ZIP
// through outside tools, and the contents through the program's own readers. The table of archives
// drives the tests that treat both alike, each decoding the base64 text afresh. Entry order
// matters throughout, since archive, manifest, listing and extracted paths are matched by
// position. The tests of the demo projects open real windows over a temporary user folder, with
// prompts scripted so that an unexpected message can be detected.
const QString kBuiltin = QStringLiteral(HW_FIXTURES_DIR "/../../resources/builtin");

// A file that cannot be opened gives the same empty array as an empty file, so a comparison cannot
// tell the two apart.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TManifestLine {
    QDateTime time;
    QString name;
};

// Gives the entries in the order of the manifest's lines, which callers match with the archive by
// index. A line that does not fit the pattern is dropped without notice and shows up later as a
// difference in the counts.
std::vector<TManifestLine> manifest(const QString& which)
{
    std::vector<TManifestLine> r;
    // The first group takes date and time together, the second one word that is matched but not
    // kept, the third the rest of the line, so a name may contain blanks: "D T X a b.txt" gives
    // the time "D T" and the name "a b.txt".
    static const QRegularExpression re(QStringLiteral("^(\\S+ \\S+) (\\S+) (.+)$"));
    for (const QByteArray& raw : fileBytes(kBuiltin + "/" + which + ".manifest").split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const auto m = re.match(line);
        if (m.hasMatch())
            r.push_back({QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss")), m.captured(3)});
    }
    return r;
}

// The texts are held as functions, so an archive is fetched when a test calls for it. The entry
// count includes the folder entry.
struct TArchiveCase {
    const char* which;
    QByteArray (*text)();
    QByteArray (*listing)();
    int entries;
};

// 39 is the folder, the index, the tree and 36 templates; 3 is the folder and two projects. Adding
// a template or a demo changes these counts and the figures written out in the tests below.
const TArchiveCase kArchives[] = {
    {"repository", &getSystemRepositoryZip, &getSystemRepositoryListing, 39},
    {"demo", &getDemoProjectsZip, &getDemoProjectsListing, 3},
};

TEST(BuiltinArchives, EntriesEqualTheirSourcesWithTheManifestTimes)
{
    for (const TArchiveCase& a : kArchives) {
        SCOPED_TRACE(a.which);
        const TZipReader zip(fromBase64(a.text()));
        const auto lines = manifest(QString::fromLatin1(a.which));
        // Both sizes are asserted, not just expected, because the loop below uses one index for
        // both lists.
        ASSERT_EQ(static_cast<int>(zip.items().size()), a.entries);
        ASSERT_EQ(lines.size(), zip.items().size());
        EXPECT_EQ(zipEntryNameToString(zip.items()[0].rawName), QString::fromLatin1(a.which) + "/");
        for (size_t i = 0; i < lines.size(); ++i) {
            const TZipItem& item = zip.items()[i];
            EXPECT_EQ(zipEntryNameToString(item.rawName), lines[i].name);
            EXPECT_EQ(item.modified, lines[i].time) << lines[i].name.toStdString();
            // A folder entry has no source bytes to compare; its name and time are checked above
            // all the same.
            if (!item.isFolder) {
                EXPECT_EQ(zip.read(i), fileBytes(kBuiltin + "/" + lines[i].name)) << lines[i].name.toStdString();
            }
        }
    }
    EXPECT_EQ(getDemoProjectsZipPart1() + getDemoProjectsZipPart2(), getDemoProjectsZip());
    EXPECT_FALSE(getDemoProjectsZipPart1().isEmpty());
    EXPECT_FALSE(getDemoProjectsZipPart2().isEmpty());
}

TEST(BuiltinArchives, StandardToolsTestAndListThem)
{
    QTemporaryDir dir;
    for (const TArchiveCase& a : kArchives) {
        SCOPED_TRACE(a.which);
        const QString zipPath = dir.filePath(QString::fromLatin1(a.which) + ".zip");
        QFile f(zipPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fromBase64(a.text()));
        // Closing writes out what is still buffered; otherwise the tools started below could see a
        // cut-off archive.
        f.close();
        QProcess test;
        test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), zipPath});
        ASSERT_TRUE(test.waitForFinished(30000)) << "unzip is needed (scripts/bootstrap installs it)";
        // unzip -t reads every entry and checks its CRC; exit code 0 means that it found no error.
        EXPECT_EQ(test.exitCode(), 0) << test.readAll().toStdString();
        QProcess info;
        info.start(QStringLiteral("zipinfo"), {zipPath});
        ASSERT_TRUE(info.waitForFinished(30000));
        int files = 0, folders = 0;
        for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> cols = line.simplified().split(' ');
            // Entry lines of zipinfo begin with the permissions, "-" for a file and "d" for a
            // folder, and have at least nine columns. This passes over the heading, the totals and
            // the empty last piece of the split.
            if (cols.size() < 9 || (!line.startsWith('-') && !line.startsWith('d')))
                continue;
            if (cols.last().endsWith('/')) {
                ++folders;
                // Column 5, counted from 0, is the method, after permissions, version, system,
                // size and text or binary flag. Folders must be stored, files deflated; the prefix
                // "def" accepts any deflate level, such as defN or defX.
                EXPECT_EQ(cols[5], QByteArray("stor")) << line.constData();
            } else {
                ++files;
                EXPECT_TRUE(cols[5].startsWith("def")) << line.constData();
            }
        }
        EXPECT_EQ(folders, 1);
        EXPECT_EQ(files, a.entries - 1);
    }
}

TEST(BuiltinArchives, TemplatesAndTreeReadAsTheRepositoryReadsThem)
{
    QTemporaryDir dir;
    const QStringList list = extractBase64Zip(getSystemRepositoryZip(), dir.path());
    // The fixed positions read below rely on this count and on the paths coming back in archive
    // order.
    ASSERT_EQ(list.size(), 39);
    EXPECT_EQ(list[0], dir.filePath("repository/"));
    EXPECT_EQ(list[1], dir.filePath("repository/repository_index.txt"));
    EXPECT_EQ(list[2], dir.filePath("repository/repository_tree.json"));

    static const QRegularExpression guidName(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.hwcr$"));
    QStringList guids;
    // Entries 0 to 2 are the folder, the index and the tree; the templates start at 3.
    for (int i = 3; i < list.size(); ++i) {
        const QString name = QFileInfo(list[i]).fileName();
        ASSERT_TRUE(guidName.match(name).hasMatch()) << name.toStdString();
        const QByteArray bytes = fileBytes(list[i]);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{")) << name.toStdString();
        EXPECT_TRUE(bytes.endsWith("}\r\n")) << name.toStdString();
        // Skips the three bytes of the byte order mark checked above, so that the parser starts at
        // the brace.
        const TJsonValue root = parseJson(bytes.mid(3));
        EXPECT_EQ(root.get("meta").get("file_type").text(), QStringLiteral("HidewrightCAD_Repository"));
        THW_Path part(-1, 0xFF000000u, 1.0f, TStrokeDash::Solid, -1);
        part.loadJson(root.get("repository"), nullptr);
        // The file name must be the GUID the template itself carries, in the same spelling with
        // braces and capitals.
        EXPECT_EQ(guidToString(part.GUID()) + ".hwcr", name);
        EXPECT_FALSE(part.Name().isEmpty());
        EXPECT_FALSE(part.Data().IsEmpty()) << name.toStdString();
        guids << guidToString(part.GUID());
    }
    EXPECT_EQ(guids.size(), 36);
    // The index names the templates in archive order, with CR LF after each one, the last
    // included.
    EXPECT_EQ(QString::fromLatin1(fileBytes(list[1])), guids.join("\r\n") + "\r\n");

    const QByteArray tree = fileBytes(list[2]);
    // Unlike the templates, the tree must start without a byte order mark.
    EXPECT_FALSE(tree.startsWith("\xEF\xBB\xBF"));
    const QString treeText = QString::fromLatin1(tree);
    for (const char* id :
         {"{63C47692-4F24-4B47-ADB1-D05E18A7C851}", "{61857EFC-6E12-44D7-856A-9CC49846AA5F}",
          "{27DD8B65-A4A3-4BCE-A524-B1E22DF1F59A}", "{C1F31CD2-A055-4EB2-BE58-466D48271D77}",
          "{9C421F11-4D7D-4928-A3B4-1E02C8BF0712}", "{AF0B5098-5880-4E60-A560-0ADBD5D5CC13}"})
        EXPECT_EQ(treeText.count(QString::fromLatin1("\"id\":\"") + id + "\""), 1) << id;
    // Every template sits in exactly one folder of the tree.
    for (const QString& g : guids)
        EXPECT_EQ(treeText.count("\"" + g + "\""), 1) << g.toStdString();
}

// The user folder is a member, so it exists before SetUp and outlives the windows, which are
// locals of the test bodies. The startup gate is static and shared with other tests, hence its
// reset in TearDown.
class DemoProjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
    }
    void TearDown() override
    {
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        TPrompts::clearScript();
    }
    QString appFile(const QString& name) const
    {
        return QDir(FHome.path()).filePath(QStringLiteral("hidewright_cad/") + name);
    }
    TAcceptedUserFolder FHome{"[Demo]\r\nLoadAtStartup=0\r\n"};
};

TEST_F(DemoProjectsTest, BothOpenWithoutAnyMessageAndSaveToTheSameBytes)
{
    QTemporaryDir dir;
    extractBase64Zip(getDemoProjectsZip(), dir.path());
    for (const char* name : {"demo/demo_2.0.8_en.hwc", "demo/demo_2.0.8_ja.hwc"}) {
        SCOPED_TRACE(name);
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        TfrmHidewright w;
        const QString file = dir.filePath(QString::fromLatin1(name));
        // Starts at a failure value, so the check for Loaded passes only if the load really
        // reports it.
        TProjectLoadOutcome outcome = TProjectLoadOutcome::Unreadable;
        ASSERT_TRUE(w.project().loadProject(file, &outcome));
        EXPECT_EQ(outcome, TProjectLoadOutcome::Loaded);
        EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join('|').toStdString();
        const TShapeList& doc = w.hwState().PathList();
        EXPECT_GE(doc.Layers().size(), 3u);
        bool independent = false;
        for (int id : doc.Layers())
            independent = independent || doc.IsIndependentLayer(id);
        EXPECT_TRUE(independent);
        int holes = 0;
        for (const THW_Path* s : doc.shapes()) {
            if (s->kind() != THW_ShapeKind::StitchHole)
                continue;
            ++holes;
            // Asserted because the next line dereferences the iron.
            ASSERT_NE(s->PrickingIron(), nullptr);
            EXPECT_FALSE(s->PrickingIron()->Name().startsWith(QLatin1String("Unknown")));
        }
        // Guards against an empty pass: without holes the loop above would have checked nothing.
        EXPECT_GT(holes, 10);
        EXPECT_TRUE(w.unknownIrons().empty());
        EXPECT_FALSE(doc.Memo().isEmpty());
        EXPECT_GE(doc.printPageCount(), 1);
        const QString again = dir.filePath("again.hwc");
        // Sends the save to another file, so that the unpacked project stays as it was for the
        // byte comparison.
        w.FFilename = again;
        ASSERT_TRUE(w.project().saveProject());
        EXPECT_EQ(fileBytes(again), fileBytes(file));
    }
}

TEST_F(DemoProjectsTest, DemoCommandUnpacksADeletedFolderAndOpensTheFileOfTheLanguage)
{
    // "de" stands for a language without a demo of its own and must get the English file, as "en"
    // does.
    for (const char* lang : {"en", "ja", "de"}) {
        SCOPED_TRACE(lang);
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        TfrmHidewright w;
        w.setLanguage(QString::fromLatin1(lang));
        // With the folder gone, both projects found afterwards must come from this run of the
        // command, not from the round before.
        QDir(appFile("demo")).removeRecursively();
        w.project().actOpenDemoProjectExecute();
        const QString expected =
            appFile(QString::fromLatin1(lang) == "ja" ? "demo/demo_2.0.8_ja.hwc" : "demo/demo_2.0.8_en.hwc");
        EXPECT_EQ(w.FFilename, expected);
        EXPECT_TRUE(QFile::exists(appFile("demo/demo_2.0.8_en.hwc")));
        EXPECT_TRUE(QFile::exists(appFile("demo/demo_2.0.8_ja.hwc")));
        EXPECT_GT(w.hwState().PathList().Count(), 0);
        EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join('|').toStdString();
    }
}

} // namespace

// The listing written beside each archive names its entries, in order, with
// their times: what a start decides from must be what the archive holds.
TEST(BuiltinArchives, TheListingBesideEachArchiveNamesItsEntriesWithTheirTimes)
{
    for (const TArchiveCase& a : kArchives) {
        SCOPED_TRACE(a.which);
        const TZipReader zip(fromBase64(a.text()));
        QByteArray expected;
        // Rebuilds the listing from the archive: time, blank, raw name and a line feed for each
        // entry. As the last line ends with one too, the number of line feeds equals the number of
        // entries.
        for (const TZipItem& item : zip.items())
            expected += item.modified.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toUtf8() + ' ' +
                        item.rawName + '\n';
        EXPECT_EQ(a.listing(), expected);
        EXPECT_EQ(a.listing().count('\n'), a.entries);
    }
}

// Every start unpacks the built-in parts over what the folder holds. When
// nothing in it is older, the listing beside the archive tells so and the
// archive is not opened; a missing file is unpacked again.
TEST(BuiltinArchives, AStartWithThePartsUnpackedDoesNotOpenTheArchive)
{
    QTemporaryDir dir;
    const TZipReader zip(fromBase64(getSystemRepositoryZip()));
    // The folder as an earlier start left it (the files' contents do not matter here).
    for (const TZipItem& item : zip.items()) {
        const QString path = dir.filePath(zipEntryNameToString(item.rawName));
        if (item.isFolder) {
            // The folder entry comes first in the archive, so the directory exists before its
            // files are written.
            QDir().mkpath(path);
            continue;
        }
        QFile f(path);
        // The flush has to come before the time is set: a write still pending at close would move
        // the modification time to now. With the entry's own time the file counts as not older.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("kept") == 4 && f.flush() &&
                    f.setFileTime(item.modified, QFileDevice::FileModificationTime))
            << path.toStdString();
    }
    int opened = 0;
    // Hands over the archive text and counts each request, which shows whether the archive was
    // needed at all.
    const auto archive = [&opened] {
        ++opened;
        return getSystemRepositoryZip();
    };
    QStringList failures;
    const QStringList list = extractListedBase64Zip(getSystemRepositoryListing(), archive, dir.path(), &failures);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(list.size(), 39);
    // Also runs the plain extraction over the same folder; the next check shows that it too left
    // the file of equal time alone.
    EXPECT_EQ(list, extractBase64Zip(getSystemRepositoryZip(), dir.path()));
    EXPECT_EQ(fileBytes(list[5]), "kept");

    QFile::remove(list[5]);
    extractListedBase64Zip(getSystemRepositoryListing(), archive, dir.path(), &failures);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fileBytes(list[5]), fileBytes(kBuiltin + "/" + zipEntryNameToString(zip.items()[5].rawName)));
    // The neighbour still holds the placeholder text, so just the missing file was written and not
    // the whole archive.
    EXPECT_EQ(fileBytes(list[6]), "kept");
}

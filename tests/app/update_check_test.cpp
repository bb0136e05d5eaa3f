// The update check against a local HTTP server standing in for the version
// page: the new-version question, silence on failures, no hang on a host that
// does not answer, and the catalog feed.
#include "shell_fixture.h"

#include "materials/update_check.h"
#include "driven_clock.h"

#include <QTimer>
#include <map>

namespace {

// Drives TUpdateCheck through a local HTTP server with prepared replies, and then through the main
// window, whose timer starts the check. The plain tests call the version and feed parsers
// directly, without a network. The fixture tests prepare replies, wire a check to callbacks that
// write into the fixture's lists and counters, run it until finished is signalled and read the
// records. Those records belong to the fixture, not to the check, so they add up over several
// checks in one test. The window tests pass the server's address through an environment variable,
// which must be set before the window is made.
const char* const kShopA = "{0A6F1C52-3B1E-4C55-9E3A-2C7D1F000001}";
const char* const kShopB = "{0A6F1C52-3B1E-4C55-9E3A-2C7D1F000002}";
const char* const kShopC = "{0A6F1C52-3B1E-4C55-9E3A-2C7D1F000003}";

// The server is a member here while the checks are locals of the test bodies, so a check is
// destroyed before the server it talks to and before the records its callbacks write into.
class UpdateCheckTest : public ShellFixture {
protected:
    // A check wired to record what it asks, shows and imports.
    void wire(TUpdateCheck& c, bool answerYes = false)
    {
        // Bounds a request in tests that set no time-out of their own. A later setTimeoutMs()
        // replaces it, so call that after wire(). AnsweredRequestLeavesNoTimeOutBehind expects
        // exactly this value.
        c.setTimeoutMs(2000);
        c.askNewVersion = [this, answerYes](const QString& m) {
            FQuestions << m;
            return answerYes;
        };
        c.openDownloadPage = [this] { ++FDownloadPageOpened; };
        c.showStatus = [this](const QString& s) { FStatus << s; };
        // Adds one for busy and takes one away for idle, so 0 after a run means that the calls
        // were paired, on the failure paths too.
        c.setBusy = [this](bool on) { FBusyDepth += on ? 1 : -1; };
    }
    // Adds the two catalog callbacks. It goes with wire(), not in its place, since the status and
    // busy callbacks come from there.
    void wireCatalogs(TUpdateCheck& c)
    {
        // Looks the shop up by the text guidToString() makes, so keys in FInstalled must have the
        // same spelling as kShopA: braces and capital letters. A shop that is not in the map gives
        // back an untouched info, which stands for one not installed.
        c.findShopByGUID = [this](const TGUID& g) {
            TInstalledShopInfo info;
            auto it = FInstalled.find(guidToString(g));
            if (it != FInstalled.end()) {
                info.installed = true;
                info.name = it->second.first;
                info.version = it->second.second;
            }
            return info;
        };
        // A text containing "refuse" plays a shop the import turns down. It is recorded before the
        // verdict, so FImportedTexts holds refused texts as well as accepted ones.
        c.importCatalogShopJson = [this](const QString& json) {
            FImportedTexts << json;
            return !json.contains(QLatin1String("refuse"));
        };
    }
    // Starts the check and turns the event loop until it has finished. False means either that
    // start() refused the address or that waitMs went by. The slot stays connected and refers to a
    // local of this call, so use a new check for each run.
    bool run(TUpdateCheck& c, const QString& url, int waitMs = 5000)
    {
        bool done = false;
        // Connected before start(), so that no finish can be missed, however early it comes.
        QObject::connect(&c, &TUpdateCheck::finished, &c, [&done] { done = true; });
        if (!c.start(url))
            return false;
        return waitUntil([&] { return done; }, waitMs);
    }

    TCannedHttpServer FServer;
    QStringList FQuestions;
    QStringList FStatus;
    QStringList FImportedTexts;
    int FDownloadPageOpened = 0;
    int FBusyDepth = 0;
    std::map<QString, std::pair<QString, int>> FInstalled; // GUID -> name, version
};

} // namespace

TEST(VersionNumber, OwnDecodeAndText)
{
    // The number is major * 10000 + minor * 100 + patch: 3.0.2 gives 30002. This line and the
    // replies that count as same or newer below depend on the program's own version and must move
    // with it.
    EXPECT_EQ(getOwnVersionNumber(), 30002);
    EXPECT_EQ(getOwnVersionNumber(QStringLiteral("3.1.0")), 30100);
    // Exactly three numeric parts are accepted. Two parts, four parts or a letter give -1, which
    // is lower than a real version number.
    EXPECT_EQ(getOwnVersionNumber(QStringLiteral("3.0")), -1);
    EXPECT_EQ(getOwnVersionNumber(QStringLiteral("3.0.2.1")), -1);
    EXPECT_EQ(getOwnVersionNumber(QStringLiteral("3.x.2")), -1);
    EXPECT_EQ(versionNumberText(30100), QStringLiteral("3.1.0"));
    EXPECT_EQ(versionNumberText(30003), QStringLiteral("3.0.3"));
    // A number with a two-digit minor: 41207 / 10000 is 4, the remaining 1207 / 100 is 12, and 7
    // is left as the patch.
    const TVersionParts p = decodeVersionNumber(41207);
    EXPECT_EQ(p.major, 4);
    EXPECT_EQ(p.minor, 12);
    EXPECT_EQ(p.patch, 7);
}

TEST(VersionNumber, LatestLineAnywhereFirstOnly)
{
    // Found and valid are separate results. The key is matched by case and may stand in the middle
    // of a line, so "xlatest=40000" wins over the later "latest=1". Without a digit after the
    // equals sign nothing is found. 99999999999 is found but does not fit a 32-bit int, so it is
    // not valid.
    struct Case {
        const char* reply;
        bool found;
        bool valid;
        int number;
    } cases[] = {
        {"latest=30003\n", true, true, 30003},
        {"hello\nxlatest=40000\nlatest=1\n", true, true, 40000},
        {"LATEST=40000", false, false, 0},
        {"latest=\n", false, false, 0},
        {"nothing here", false, false, 0},
        {"latest=99999999999", true, false, 0},
    };
    for (const Case& c : cases) {
        const TLatestVersion v = findLatestVersion(QString::fromLatin1(c.reply));
        EXPECT_EQ(v.found, c.found) << c.reply;
        EXPECT_EQ(v.valid, c.valid) << c.reply;
        if (c.valid) {
            EXPECT_EQ(v.number, c.number) << c.reply;
        }
    }
}

TEST(CatalogFeed, FieldSplitting)
{
    // Spaces separate fields just as commas do, and spaces around a comma add no field. Two commas
    // in a row, or one at the end, do make an empty field. Inside quotes commas and spaces are
    // kept and a doubled quote stands for one. An empty line has no fields at all, not one empty
    // field.
    struct Case {
        const char* line;
        QStringList fields;
    } cases[] = {
        {"catalog,{A},5,http://x/y", {"catalog", "{A}", "5", "http://x/y"}},
        {"catalog, {A}, 5, http://x/y", {"catalog", "{A}", "5", "http://x/y"}},
        {"  a b,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"x, \"\"y\"\"\",z", {"x, \"y\"", "z"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitFeedFields(QString::fromLatin1(c.line)), c.fields) << c.line;
}

TEST(CatalogFeed, LinesAndBadGuid)
{
    // The lines end in CR LF, LF and a lone CR in turn, and all three must split. The capital
    // "Catalog" and the line with three fields are passed over without an error. The bad GUID ends
    // the parsing, so the good line for kShopC behind it is lost while the two before it are kept.
    const QString reply = QStringLiteral("latest=30002\r\n"
                                         "catalog,%1,7,https://shop.example.org/a.ctlg\r\n"
                                         "Catalog,%2,7,https://shop.example.org/b.ctlg\n"
                                         "catalog,%2,7\r"
                                         "catalog, %2, two, https://shop.example.org/b.ctlg\n"
                                         "catalog,not-a-guid,1,https://shop.example.org/c.ctlg\n"
                                         "catalog,%3,1,https://shop.example.org/c.ctlg\n")
                              .arg(QLatin1String(kShopA), QLatin1String(kShopB), QLatin1String(kShopC));
    bool bad = false;
    const std::vector<TCatalogFeedLine> lines = parseCatalogFeed(reply, &bad);
    EXPECT_TRUE(bad);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].guidText, QLatin1String(kShopA));
    EXPECT_EQ(lines[0].version, 7);
    EXPECT_EQ(lines[0].url, QStringLiteral("https://shop.example.org/a.ctlg"));
    EXPECT_EQ(guidToString(lines[1].guid), QLatin1String(kShopB));
    // A version that is not a number does not drop the line; it counts as 0.
    EXPECT_EQ(lines[1].version, 0); // "two"
    // A GUID without braces is not a catalog GUID.
    parseCatalogFeed(QStringLiteral("catalog,0A6F1C52-3B1E-4C55-9E3A-2C7D1F000001,1,http://x/"), &bad);
    EXPECT_TRUE(bad);
}

TEST_F(UpdateCheckTest, NewerVersionAsksAndYesOpensTheDownloadPage)
{
    // 30003 is one patch above the program's own 30002, the smallest step that must raise the
    // question. The line before it shows that the version need not come first.
    FServer.set(QStringLiteral("/hidewright_cad/versions"), 200, "Hidewright\nlatest=30003\n");
    TUpdateCheck c;
    wire(c, true);
    ASSERT_TRUE(run(c, FServer.url(QStringLiteral("/hidewright_cad/versions"))));
    ASSERT_EQ(FQuestions.size(), 1);
    EXPECT_EQ(FQuestions[0],
              QStringLiteral("A newer version of Hidewright CAD v3.0.3 is available. Do you want to open the download page?"));
    EXPECT_EQ(FDownloadPageOpened, 1);
    EXPECT_EQ(c.lastResult().latest, 30003);
}

TEST_F(UpdateCheckTest, SameOrOlderVersionAsksNothing)
{
    // Equal, older, and no version line at all. The last still counts as a page that was read:
    // versionPageRead tells of the download, not of what was found in it.
    for (const QByteArray& body : {QByteArray("latest=30002"), QByteArray("latest=29999"), QByteArray("no line")}) {
        FServer.set(QStringLiteral("/v"), 200, body);
        TUpdateCheck c;
        wire(c, true);
        ASSERT_TRUE(run(c, FServer.url(QStringLiteral("/v")))) << body.constData();
        EXPECT_TRUE(c.lastResult().versionPageRead);
        EXPECT_TRUE(FQuestions.isEmpty()) << body.constData();
        EXPECT_EQ(FDownloadPageOpened, 0);
    }
}

TEST_F(UpdateCheckTest, NoAnswerYesKeepsTheBrowserClosed)
{
    FServer.set(QStringLiteral("/v"), 200, "latest=40000");
    TUpdateCheck c;
    wire(c, false);
    ASSERT_TRUE(run(c, FServer.url(QStringLiteral("/v"))));
    EXPECT_EQ(FQuestions.size(), 1);
    // The blank after the number makes sure that the version text ends there.
    EXPECT_TRUE(FQuestions[0].contains(QStringLiteral("v4.0.0 ")));
    EXPECT_EQ(FDownloadPageOpened, 0);
}

TEST_F(UpdateCheckTest, FailuresEndQuietly)
{
    // Both bodies hold something that would act if it were believed: the 404 page names a newer
    // version, and the page with the oversized number carries a catalog line behind it. Neither
    // may lead to a question or an import.
    FServer.set(QStringLiteral("/missing"), 404, "latest=40000");
    FServer.set(QStringLiteral("/huge"), 200, "latest=99999999999\ncatalog,{0A6F1C52-3B1E-4C55-9E3A-2C7D1F000001},1,http://127.0.0.1/x");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end: 4 bytes and the 6 letters of "latest" make 10.
    FServer.set(QStringLiteral("/binary"), TCannedHttpServer::TReply{200, QByteArray("\x00\xff\xfe\x01latest", 10), "application/octet-stream"});
    for (const char* path : {"/missing", "/huge", "/binary"}) {
        TUpdateCheck c;
        wire(c, true);
        wireCatalogs(c);
        ASSERT_TRUE(run(c, FServer.url(QString::fromLatin1(path)))) << path;
        EXPECT_TRUE(FQuestions.isEmpty()) << path;
        EXPECT_TRUE(FImportedTexts.isEmpty()) << path;
        EXPECT_EQ(FBusyDepth, 0) << path;
    }
    // The reason for a failure is kept in lastResult() for the caller to read, while no message
    // box comes up.
    TUpdateCheck c;
    wire(c);
    ASSERT_TRUE(run(c, FServer.url(QStringLiteral("/missing"))));
    EXPECT_EQ(c.lastResult().error, QStringLiteral("Failed to retrieve content. Status code: 404"));
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}

TEST_F(UpdateCheckTest, NoServerEndsQuietly)
{
    quint16 port = 0;
    {
        // Lets the system pick a free port, then gives it up by leaving the block, so the address
        // is well formed but the connection finds no listener.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    } // closed again: nothing listens there now
    TUpdateCheck c;
    wire(c, true);
    ASSERT_TRUE(run(c, QStringLiteral("http://127.0.0.1:%1/v").arg(port)));
    EXPECT_FALSE(c.lastResult().versionPageRead);
    EXPECT_FALSE(c.lastResult().error.isEmpty());
    EXPECT_TRUE(FQuestions.isEmpty());
}

TEST_F(UpdateCheckTest, SilentHostTimesOutWithoutBlockingTheLoop)
{
    // With the driven clock the test decides when the time-out comes, by fireAll(), and does not
    // depend on how fast the machine is. The long waits below are only upper bounds.
    TDrivenClockScope clock;
    TCannedHttpServer::TReply silent;
    silent.silent = true;
    FServer.set(QStringLiteral("/v"), silent);
    TUpdateCheck c;
    wire(c, true);
    c.setTimeoutMs(300);
    bool done = false;
    QObject::connect(&c, &TUpdateCheck::finished, [&done] { done = true; });
    ASSERT_TRUE(c.start(FServer.url(QStringLiteral("/v"))));
    // start() returns at once with the time-out armed for the one request.
    EXPECT_FALSE(done);
    EXPECT_EQ(clock->armedMs(), std::vector<int>{300});
    // The loop keeps running while the host is silent: the server, on this
    // same loop, receives the request, and the check waits on.
    ASSERT_TRUE(waitUntil([&] { return FServer.requests().size() == 1; }, 60000));
    // Gives a check that would end too early several turns of the loop in which to show it.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(done);
    // The time-out ends it, silently.
    EXPECT_EQ(clock->fireAll(), 1);
    ASSERT_TRUE(waitUntil([&] { return done; }, 60000));
    EXPECT_FALSE(c.lastResult().versionPageRead);
    EXPECT_FALSE(c.lastResult().error.isEmpty());
    EXPECT_TRUE(FQuestions.isEmpty());
    // One request in all: a time-out is not followed by another try.
    EXPECT_EQ(FServer.requests(), QStringList{QStringLiteral("/v")});
}

TEST_F(UpdateCheckTest, AnsweredRequestLeavesNoTimeOutBehind)
{
    TDrivenClockScope clock;
    FServer.set(QStringLiteral("/v"), 200, "latest=30002\n");
    TUpdateCheck c;
    wire(c, true);
    // Counts instead of setting a flag, since a second finished signal after the late time-out is
    // what this test looks for.
    int finished = 0;
    QObject::connect(&c, &TUpdateCheck::finished, [&finished] { ++finished; });
    ASSERT_TRUE(run(c, FServer.url(QStringLiteral("/v")), 60000));
    EXPECT_TRUE(c.lastResult().versionPageRead);
    EXPECT_EQ(clock->armedMs(), std::vector<int>{2000});
    // The time-out, coming after the answer, changes nothing.
    clock->fireAll();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(c.lastResult().versionPageRead);
    EXPECT_TRUE(c.lastResult().error.isEmpty());
    EXPECT_FALSE(c.isRunning());
}

TEST_F(UpdateCheckTest, OnlyWebAddressesAreFetched)
{
    TUpdateCheck c;
    wire(c);
    // Only http and https pass. The last entry has a host and a path but no scheme, and is refused
    // as well; nothing is added in front of it.
    for (const char* bad : {"file:///etc/passwd", "ftp://127.0.0.1/v", "javascript:alert(1)", "", "127.0.0.1/v"})
        EXPECT_FALSE(c.start(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(c.isRunning());
}

TEST_F(UpdateCheckTest, StartRefusedWhileRunning)
{
    // The silent reply keeps the first check running, so the second start() surely meets it. The
    // refusal must leave the first one intact, which then ends by its own time-out of 200 ms.
    TCannedHttpServer::TReply silent;
    silent.silent = true;
    FServer.set(QStringLiteral("/v"), silent);
    TUpdateCheck c;
    wire(c);
    c.setTimeoutMs(200);
    ASSERT_TRUE(c.start(FServer.url(QStringLiteral("/v"))));
    EXPECT_FALSE(c.start(FServer.url(QStringLiteral("/v"))));
    ASSERT_TRUE(waitUntil([&] { return !c.isRunning(); }, 5000));
}

TEST_F(UpdateCheckTest, CatalogFeedImportsNewOrNewerShopsAndCountsOnlyAcceptedImports)
{
    // Both installed shops are at version 5, so the feed's 5 for the first is no update and its 6
    // for the second is one. The third shop is left out and so is new at whatever version.
    FInstalled[QLatin1String(kShopA)] = {QStringLiteral("Tannery A"), 5};
    FInstalled[QLatin1String(kShopB)] = {QStringLiteral("Tannery B"), 5};
    FServer.set(QStringLiteral("/a.ctlg"), 200, "{\"shop\":{\"name\":\"A\"}}");
    FServer.set(QStringLiteral("/b.ctlg"), 200, "{\"shop\":{\"name\":\"B refuse\"}}");
    FServer.set(QStringLiteral("/c.ctlg"), 200, "{\"shop\":{\"name\":\"C\"}}");
    const QString feed =
        QStringLiteral("catalog,%1,5,%4\n"               // same version: skipped
                       "catalog, %2, 6, %5\n"            // newer: downloaded, import refuses
                       "Catalog,%3,1,%6\n"               // capital C: ignored
                       "catalog,%3,two\n"                // three fields: ignored
                       "catalog,%3,two,file:///etc/passwd\n" // not a web address: not fetched
                       "catalog,%3,two,%6\n")            // not installed, version 0: imported
            .arg(QLatin1String(kShopA), QLatin1String(kShopB), QLatin1String(kShopC),
                 FServer.url(QStringLiteral("/a.ctlg")), FServer.url(QStringLiteral("/b.ctlg")),
                 FServer.url(QStringLiteral("/c.ctlg")));
    FServer.set(QStringLiteral("/v"), 200, feed.toUtf8());
    TUpdateCheck c;
    wire(c);
    wireCatalogs(c);
    ASSERT_TRUE(run(c, FServer.url(QStringLiteral("/v"))));
    // The order follows the feed. That /a.ctlg is missing shows that versions are compared before
    // the download, and the refused import of B does not keep C from being fetched.
    EXPECT_EQ(FServer.requests(), (QStringList{"/v", "/b.ctlg", "/c.ctlg"}));
    // Downloads count B and C; imports count only C, because B's text contains "refuse".
    EXPECT_EQ(c.lastResult().catalogsDownloaded, 2);
    EXPECT_EQ(c.lastResult().catalogsImported, 1);
    ASSERT_EQ(FStatus.size(), 3);
    // An installed shop is announced by its name. A new one has no known name before its download,
    // so its GUID is shown.
    EXPECT_EQ(FStatus[0], QStringLiteral("Updating a shop catalog: Tannery B"));
    EXPECT_EQ(FStatus[1], QStringLiteral("Importing a shop catalog: ") + QLatin1String(kShopC));
    EXPECT_EQ(FStatus[2], QStringLiteral("Imported shop catalog count: 1"));
    EXPECT_EQ(FBusyDepth, 0);
    EXPECT_TRUE(FQuestions.isEmpty()); // no version line
}

TEST_F(UpdateCheckTest, RefusedImportsAloneShowNoCount)
{
    FServer.set(QStringLiteral("/b.ctlg"), 200, "refuse");
    FServer.set(QStringLiteral("/v"), 200,
                QStringLiteral("catalog,%1,1,%2\n").arg(QLatin1String(kShopB), FServer.url(QStringLiteral("/b.ctlg"))).toUtf8());
    TUpdateCheck c;
    wire(c);
    wireCatalogs(c);
    ASSERT_TRUE(run(c, FServer.url(QStringLiteral("/v"))));
    EXPECT_EQ(c.lastResult().catalogsImported, 0);
    // Other status texts are allowed here; only the closing count must stay away when it would be
    // 0.
    for (const QString& s : FStatus)
        EXPECT_FALSE(s.startsWith(QStringLiteral("Imported shop catalog count"))) << s.toStdString();
}

TEST_F(UpdateCheckTest, BadGuidOrFailedDownloadKeepsEarlierImports)
{
    FServer.set(QStringLiteral("/a.ctlg"), 200, "{}");
    FServer.set(QStringLiteral("/v"), 200,
                QStringLiteral("latest=30002\ncatalog,%1,1,%2\ncatalog,{oops},1,%2\ncatalog,%3,1,%2\n")
                    .arg(QLatin1String(kShopA), FServer.url(QStringLiteral("/a.ctlg")), QLatin1String(kShopC))
                    .toUtf8());
    TUpdateCheck c;
    wire(c);
    wireCatalogs(c);
    ASSERT_TRUE(run(c, FServer.url(QStringLiteral("/v"))));
    // The first line is imported, "{oops}" ends the feed, and kShopC behind it is not tried. What
    // was imported before stays, and the error is still reported.
    EXPECT_EQ(FImportedTexts.size(), 1);
    EXPECT_EQ(c.lastResult().catalogsImported, 1);
    EXPECT_FALSE(c.lastResult().error.isEmpty());
    EXPECT_EQ(FBusyDepth, 0);

    // The records carry over from the first check, so the texts are cleared before the second.
    FImportedTexts.clear();
    FServer.set(QStringLiteral("/v2"), 200,
                QStringLiteral("catalog,%1,1,%2\ncatalog,%3,1,%4\n")
                    .arg(QLatin1String(kShopA), FServer.url(QStringLiteral("/gone.ctlg")), QLatin1String(kShopC),
                         FServer.url(QStringLiteral("/a.ctlg")))
                    .toUtf8());
    TUpdateCheck c2;
    wire(c2);
    wireCatalogs(c2);
    ASSERT_TRUE(run(c2, FServer.url(QStringLiteral("/v2"))));
    // Unlike a refused import, a failed download stops the remaining lines, although kShopC's
    // address would have answered.
    EXPECT_TRUE(FImportedTexts.isEmpty()); // a 404 catalog ends the feed for this check
    EXPECT_EQ(FBusyDepth, 0);
}

// ---- the window's timer -----------------------------------------------------------------

class UpdateCheckWindowTest : public UpdateCheckTest {
protected:
    // The base part runs first, and the variable is set before a test body can build a window, so
    // the window's check asks the local server.
    void SetUp() override
    {
        UpdateCheckTest::SetUp();
        FOldUrl = qgetenv(TWebLinks::kVersionUrlEnv);
        qputenv(TWebLinks::kVersionUrlEnv, FServer.url(QStringLiteral("/hidewright_cad/versions")).toUtf8());
    }
    void TearDown() override
    {
        // qgetenv() gives an empty array for an unset variable, so empty is put back as unset.
        if (FOldUrl.isEmpty())
            qunsetenv(TWebLinks::kVersionUrlEnv);
        else
            qputenv(TWebLinks::kVersionUrlEnv, FOldUrl);
        UpdateCheckTest::TearDown();
    }
    QByteArray FOldUrl;
};

TEST_F(UpdateCheckWindowTest, TimerIsIdleDuringTheStartupDocuments)
{
    // First start: the terms and the release notes are shown; meanwhile the
    // update timer must not run, so no question can pop up over them.
    int pages = 0;
    bool timerActiveInGate = true;
    TfrmDocuments::setModalRunner([&](TfrmDocuments& docs) {
        ++pages;
        // The window is still inside its constructor at this point and w cannot be used yet, so
        // the timer is reached through the dialog's parent by its object name.
        auto* t = docs.parentWidget()->findChild<QTimer*>(QStringLiteral("timerCheckUpdate"));
        timerActiveInGate = t && t->isActive();
        return int(QDialog::Accepted);
    });
    TfrmHidewright w;
    EXPECT_EQ(pages, 2);
    EXPECT_FALSE(timerActiveInGate);
    EXPECT_TRUE(w.timerCheckUpdate->isActive());
    // Once the documents are accepted the first tick is 3 seconds away, so the server has seen no
    // request yet.
    EXPECT_EQ(w.timerCheckUpdate->interval(), 3000);
    EXPECT_TRUE(FServer.requests().isEmpty());
}

TEST_F(UpdateCheckWindowTest, TickAsksAndOpensTheHomePageThenWaitsADay)
{
    writeAcceptedOptions(QStringLiteral("de"));
    FServer.set(QStringLiteral("/hidewright_cad/versions"), 200, "latest=30100\n");
    TfrmHidewright w;
    // Queued before the tick, because the question comes up later, while waitUntil() turns the
    // loop.
    TPrompts::queueButton(mrYes);
    w.timerCheckUpdateTimer();
    EXPECT_FALSE(w.timerCheckUpdate->isActive()); // disabled while checking
    ASSERT_TRUE(waitUntil([&] { return w.timerCheckUpdate->isActive(); }, 5000));
    // One day in milliseconds: 24 * 60 * 60 * 1000.
    EXPECT_EQ(w.timerCheckUpdate->interval(), 86400000);
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages()[0].contains(QStringLiteral("3.1.0")));
    // The page opened is the one under /en/, although the options were written with "de".
    EXPECT_EQ(FOpened, QStringList{QStringLiteral("https://hidewright.example.org/en/")});
}

TEST_F(UpdateCheckWindowTest, UnansweredHostLeavesTheWindowResponsive)
{
    TDrivenClockScope clock;
    writeAcceptedOptions();
    TCannedHttpServer::TReply silent;
    silent.silent = true;
    FServer.set(QStringLiteral("/hidewright_cad/versions"), silent);
    TfrmHidewright w;
    // Must come before the tick, which starts the request and arms its time-out.
    w.updateCheck()->setTimeoutMs(300);
    w.timerCheckUpdateTimer();
    // The tick returns while the check is still out.
    EXPECT_TRUE(w.updateCheck()->isRunning());
    EXPECT_FALSE(w.timerCheckUpdate->isActive());
    ASSERT_TRUE(waitUntil([&] { return FServer.requests().size() == 1; }, 60000));
    EXPECT_TRUE(w.updateCheck()->isRunning());
    EXPECT_EQ(clock->armedMs(), std::vector<int>{300});
    EXPECT_EQ(clock->fireAll(), 1);
    ASSERT_TRUE(waitUntil([&] { return w.timerCheckUpdate->isActive(); }, 60000));
    // A failed check waits a day like a successful one; there is no quicker retry.
    EXPECT_EQ(w.timerCheckUpdate->interval(), 86400000);
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}

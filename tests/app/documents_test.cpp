// The documents window (terms of use, release notes, support page) and the
// start-up gate, alone and inside window creation.
#include "shell_fixture.h"

#include "model/options.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Holds copies taken while the page is up, because the dialog may already be destroyed when the
// test looks at them.
struct TPageSeen {
    QString caption;
    QString page;
    QString ok;
    QString cancel;
    bool cancelEnabled;
};

class DocumentsTest : public ShellFixture {
protected:
    // Records every page the gate shows and answers with the queued results
    // (Accepted when none is left).
    void record(std::vector<int> answers = {})
    {
        // Each call replaces whatever answers were left over, but leaves FSeen alone; a test that
        // records in several rounds clears that itself.
        FAnswers = std::move(answers);
        // Stands in for the blocking exec(), so no page waits for a user. The values are read at
        // the moment the gate would have shown the dialog, after its page and buttons were set up.
        TfrmDocuments::setModalRunner([this](TfrmDocuments& d) {
            FSeen.push_back({d.windowTitle(), d.tabDocuments->currentWidget()->objectName(), d.btnRM_OK->text(),
                             d.btnRM_Cancel->text(), d.btnRM_Cancel->isEnabled()});
            // The cast is needed: a lambda without a declared return type must return the same
            // type everywhere, and the other return gives an int.
            if (FAnswers.empty())
                return int(QDialog::Accepted);
            // Answers are used up from the front. With {Rejected} queued, the first page is
            // refused and later ones are accepted.
            const int r = FAnswers.front();
            FAnswers.erase(FAnswers.begin());
            return r;
        });
    }
    std::vector<TPageSeen> FSeen;
    std::vector<int> FAnswers;
};

} // namespace

TEST_F(DocumentsTest, PagesCaptionsAndButtonsByLanguage)
{
    // Here the dialog stands alone, without a main window, and "de" and "fr" get English words as
    // well as English pages. The last test in the file goes through the main window, where "de"
    // has a German caption and buttons.
    struct Case {
        const char* op;
        const char* lang;
        const char* caption;
        const char* page;
        const char* ok;
        const char* cancel;
        bool cancelEnabled;
    } cases[] = {
        {"licenseRequired", "en", "License Agreement", "tabLicense_en", "Agree", "Disagree", true},
        {"licenseRequired", "ja", "ライセンス同意書", "tabLicense_ja", "同意する", "同意しない", true},
        {"licenseRequired", "de", "License Agreement", "tabLicense_en", "Agree", "Disagree", true},
        {"license", "en", "License Agreement", "tabLicense_en", "Close", "Cancel", false},
        {"license", "ja", "ライセンス同意書", "tabLicense_ja", "閉じる", "キャンセル", false},
        {"readme", "fr", "Release Notes", "tabReadMe_en", "Close", "Cancel", false},
        {"readme", "ja", "リリースノート", "tabReadMe_ja", "閉じる", "キャンセル", false},
        {"donation", "de", "About Donations", "tabDonation", "Close", "Cancel", false},
        {"donation", "ja", "寄付について", "tabDonation", "閉じる", "キャンセル", false},
    };
    for (const Case& c : cases) {
        // A new dialog for each row, so that no page, caption or button state carries over from
        // the row before.
        TfrmDocuments d;
        const QString op = QString::fromLatin1(c.op);
        const QString lang = QString::fromLatin1(c.lang);
        if (op == QLatin1String("licenseRequired"))
            d.showLicense(lang, true);
        else if (op == QLatin1String("license"))
            d.showLicense(lang, false);
        else if (op == QLatin1String("readme"))
            d.showReadMe(lang);
        else
            d.showDonation(lang);
        const std::string label = std::string(c.op) + "/" + c.lang;
        // The language asked for is kept as given, even when the page falls back to English: "de"
        // stays "de" beside tabLicense_en.
        EXPECT_EQ(d.FLangID, lang) << label;
        // Captions and button words hold non-Latin text and must be read as UTF-8; the object
        // names are plain ASCII.
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption)) << label;
        EXPECT_EQ(d.tabDocuments->currentWidget()->objectName(), QString::fromLatin1(c.page)) << label;
        EXPECT_EQ(d.btnRM_OK->text(), QString::fromUtf8(c.ok)) << label;
        EXPECT_EQ(d.btnRM_Cancel->text(), QString::fromUtf8(c.cancel)) << label;
        // Cancel is usable just where refusing means something, which is when the terms must be
        // accepted. The same terms opened for reading have it disabled.
        EXPECT_EQ(d.btnRM_Cancel->isEnabled(), c.cancelEnabled) << label;
    }
}

TEST_F(DocumentsTest, WindowLayoutAndHiddenTabs)
{
    TfrmDocuments d;
    EXPECT_EQ(d.size(), QSize(768, 608));
    // With the tab bars hidden, the user cannot step from the terms to another page by clicking a
    // tab.
    EXPECT_TRUE(d.tabDocuments->tabBar()->isHidden());
    EXPECT_TRUE(d.TabControl_Donation->tabBar()->isHidden());
    EXPECT_EQ(d.Panel1->height(), 40);
    for (QPlainTextEdit* m : {d.memoReadMe_ja, d.memoReadMe_en, d.memoLicense_ja, d.memoLicense_en}) {
        EXPECT_TRUE(m->isReadOnly()) << m->objectName().toStdString();
        EXPECT_EQ(m->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(m->font().pointSizeF(), 14.0);
        // A lower bound only, to catch a text that failed to load without tying the test to its
        // wording.
        EXPECT_GT(m->toPlainText().size(), 200) << m->objectName().toStdString();
        // A percent sign would point to a placeholder such as %1 that was never filled in.
        EXPECT_FALSE(m->toPlainText().contains(QLatin1Char('%'))) << m->objectName().toStdString();
    }
    // The same value that the gate stores as LastLicenseVer on acceptance. If the terms get a new
    // version, the text and the stored value have to change together.
    EXPECT_TRUE(d.memoLicense_en->toPlainText().contains(QStringLiteral("20240908")));
    EXPECT_TRUE(d.memoReadMe_en->toPlainText().contains(QStringLiteral("ver3.0.2")));
}

TEST_F(DocumentsTest, DonationPageRowsAndChoices)
{
    TfrmDocuments d;
    d.showDonation(QStringLiteral("ja"));
    // The dialog is never shown, so isVisible() would be false for everything in it. isVisibleTo()
    // tells whether the panel would appear if the dialog did.
    EXPECT_TRUE(d.pnlGift->isVisibleTo(&d));
    EXPECT_TRUE(d.btnGiftCard->isEnabled());
    EXPECT_EQ(d.TabControl_Donation->currentWidget(), d.tabDONATION_Default);
    // The same dialog changes language, so the gift row has to be taken away again, not just left
    // out at creation.
    d.showDonation(QStringLiteral("en"));
    EXPECT_FALSE(d.pnlGift->isVisibleTo(&d));
    EXPECT_FALSE(d.btnGiftCard->isEnabled());

    const std::pair<QPushButton*, QWidget*> choices[] = {
        {d.btnGiftCard, d.tabDN_GiftCard}, {d.Button3, d.tabDN_BTC},  {d.Button4, d.tabDN_ETH},
        {d.btnRipple, d.tabDN_XRP},        {d.btnXLM, d.tabDN_XLM},   {d.btnDonateOnlinePage, d.tabDN_DonateOnline},
    };
    // Back to Japanese before the clicks: click() does nothing on a disabled button, and
    // btnGiftCard is disabled in English.
    d.showDonation(QStringLiteral("ja"));
    for (const auto& [button, page] : choices) {
        button->click();
        EXPECT_EQ(d.TabControl_Donation->currentWidget(), page) << button->objectName().toStdString();
    }
    // No payment address is published: nothing to copy, nothing confirmed.
    for (QPushButton* copy : {d.btnCopyEmailAddress, d.btnCopyBTC, d.btnCopyETH, d.btnCopyXRP, d.btnCopyXLM}) {
        EXPECT_FALSE(copy->isEnabled()) << copy->objectName().toStdString();
        // Calls the handler by its name, for example "btnCopyBTCClick", which goes past the
        // disabled button. The handler itself must therefore also do nothing when there is no
        // address.
        QMetaObject::invokeMethod(&d, (copy->objectName() + QStringLiteral("Click")).toLatin1().constData());
    }
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    // The page links open through the one URL service.
    d.lblDonateOnlinePageClick();
    d.lblGiftCardPageClick();
    ASSERT_EQ(FOpened.size(), 2);
    for (const QString& u : FOpened)
        EXPECT_TRUE(u.startsWith(QStringLiteral("https://hidewright.example.org/"))) << u.toStdString();
}

TEST_F(DocumentsTest, CopyButtonConfirmsInTheWindowLanguage)
{
    TfrmDocuments d;
    d.showDonation(QStringLiteral("en"));
    // Filling the field is enough to enable its copy button; no separate call is made for it.
    d.edCrypto_XRP->setText(QStringLiteral("test-address"));
    EXPECT_TRUE(d.btnCopyXRP->isEnabled());
    d.btnCopyXRPClick();
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(TPrompts::messages()[0], QStringLiteral("Copied XRP address to clipboard."));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("test-address"));
}

TEST_F(DocumentsTest, FirstStartAcceptShowsTermsThenReleaseNotes)
{
    record();
    // Fresh options hold neither an accepted terms version nor a program version, so both pages
    // are due.
    THW_Options o;
    // The demo callback is left empty here, which the gate has to accept.
    EXPECT_TRUE(runStartupDocuments(nullptr, o, QStringLiteral("en"), {}));
    ASSERT_EQ(FSeen.size(), 2u);
    EXPECT_EQ(FSeen[0].page, QStringLiteral("tabLicense_en"));
    EXPECT_EQ(FSeen[0].ok, QStringLiteral("Agree"));
    EXPECT_TRUE(FSeen[0].cancelEnabled);
    EXPECT_EQ(FSeen[1].page, QStringLiteral("tabReadMe_en"));
    EXPECT_EQ(FSeen[1].ok, QStringLiteral("Close"));
    // The gate stores the terms version on acceptance. The program version is set by hand below,
    // standing for what the exit writes.
    EXPECT_EQ(o.LastLicenseVer(), QStringLiteral("20240908"));
    // Next start, after the options were written at exit: nothing shown.
    FSeen.clear();
    o.setLastVersion(QStringLiteral("3.0.2"));
    int demoExtractions = 0;
    EXPECT_TRUE(runStartupDocuments(nullptr, o, QStringLiteral("en"), [&] { ++demoExtractions; }));
    EXPECT_TRUE(FSeen.empty());
    EXPECT_EQ(demoExtractions, 0);
}

TEST_F(DocumentsTest, DeclineStoresNothingAndShowsNoReleaseNotes)
{
    record({QDialog::Rejected});
    THW_Options o;
    // An older accepted version does not count: 20200101 differs from the current 20240908, so the
    // terms come up again.
    o.setLastLicenseVer(QStringLiteral("20200101"));
    EXPECT_FALSE(runStartupDocuments(nullptr, o, QStringLiteral("ja"), {}));
    // One page only: a refusal ends the gate before the release notes.
    ASSERT_EQ(FSeen.size(), 1u);
    EXPECT_EQ(FSeen[0].page, QStringLiteral("tabLicense_ja"));
    // The old value stays, so the terms will be asked for again at the next start.
    EXPECT_EQ(o.LastLicenseVer(), QStringLiteral("20200101"));
}

TEST_F(DocumentsTest, ClosingTheTermsWindowCountsAsDeclining)
{
    TfrmDocuments::setModalRunner([](TfrmDocuments& d) {
        // Queued before exec(), which blocks: the zero timer fires once the dialog's own loop runs
        // and closes it as the window's close button would. Passing the dialog as context drops
        // the call if the dialog goes first.
        QTimer::singleShot(0, &d, [&d] { d.close(); });
        return d.exec();
    });
    THW_Options o;
    EXPECT_FALSE(runStartupDocuments(nullptr, o, QStringLiteral("en"), {}));
    EXPECT_TRUE(o.LastLicenseVer().isEmpty());
}

TEST_F(DocumentsTest, NewVersionShowsReleaseNotesOnceAndUnpacksDemos)
{
    record();
    THW_Options o;
    // The terms are current and just the program version is behind, 3.0.1 against 3.0.2. That
    // leaves the release notes as the single page and makes the demo callback run.
    o.setLastLicenseVer(QStringLiteral("20240908"));
    o.setLastVersion(QStringLiteral("3.0.1"));
    int demoExtractions = 0;
    EXPECT_TRUE(runStartupDocuments(nullptr, o, QStringLiteral("ja"), [&] { ++demoExtractions; }));
    ASSERT_EQ(FSeen.size(), 1u);
    EXPECT_EQ(FSeen[0].page, QStringLiteral("tabReadMe_ja"));
    EXPECT_EQ(demoExtractions, 1);
}

TEST_F(DocumentsTest, DecliningAtStartEndsTheProgramAndLeavesTheOptionsFile)
{
    // The whole content is compared at the end, so any rewrite shows, even one that only added a
    // key or changed the program version.
    const QByteArray old = "[Version]\r\nLastLicVer=20200101\r\nAppVersion=3.0.1\r\n[General]\r\nLangID=en\r\n";
    writeFileBytes(appFile(QStringLiteral("hw_options.ini")), old);
    record({QDialog::Rejected});
    {
        // The block ends the window's life before the file is read, so that anything written on
        // the way out would be seen.
        TfrmHidewright w;
        EXPECT_TRUE(w.startupAborted());
        // A refused start must not leave the update check waiting to run.
        EXPECT_FALSE(w.timerCheckUpdate->isActive());
    }
    EXPECT_EQ(FSeen.size(), 1u);
    EXPECT_EQ(readFileBytes(appFile(QStringLiteral("hw_options.ini"))), old);
}

TEST_F(DocumentsTest, AcceptingAtStartIsRememberedByTheOptionsFile)
{
    record();
    {
        // The file is read after this block, once the window is gone and its options have been
        // written.
        TfrmHidewright w;
        EXPECT_FALSE(w.startupAborted());
    }
    EXPECT_EQ(FSeen.size(), 2u);
    const QByteArray written = readFileBytes(appFile(QStringLiteral("hw_options.ini")));
    // Both values are needed for a quiet next start: the first holds back the terms, the second
    // the release notes.
    EXPECT_TRUE(written.contains("LastLicVer=20240908"));
    EXPECT_TRUE(written.contains("AppVersion=3.0.2"));
    // The next start shows neither page.
    FSeen.clear();
    {
        // Uses the file the first window left behind. A page shown here would be accepted by the
        // recorder, but FSeen would still give it away.
        TfrmHidewright w;
        EXPECT_FALSE(w.startupAborted());
    }
    EXPECT_TRUE(FSeen.empty());
}

TEST_F(DocumentsTest, HelpMenuPagesChangeNothing)
{
    writeAcceptedOptions(QStringLiteral("de"));
    // Accepted options keep the start itself free of pages, so the three answers go to the three
    // menu commands. Refusing there must not count as declining the terms.
    record({QDialog::Rejected, QDialog::Rejected, QDialog::Rejected});
    TfrmHidewright w;
    w.action(QStringLiteral("actShowLicenseAgreement"))->trigger();
    w.action(QStringLiteral("actShowReleaseNote"))->trigger();
    w.action(QStringLiteral("actShowDonation"))->trigger();
    ASSERT_EQ(FSeen.size(), 3u);
    EXPECT_EQ(FSeen[0].page, QStringLiteral("tabLicense_en"));
    EXPECT_EQ(FSeen[0].ok, QStringLiteral("Close"));
    EXPECT_FALSE(FSeen[0].cancelEnabled);
    EXPECT_EQ(FSeen[1].page, QStringLiteral("tabReadMe_en"));
    EXPECT_EQ(FSeen[2].page, QStringLiteral("tabDonation"));
    EXPECT_FALSE(w.startupAborted());
    // No documents window stays behind.
    EXPECT_EQ(w.findChild<TfrmDocuments*>(), nullptr);
}

// The release notes stay in Japanese or English, but the window's own words
// (its caption and its buttons) follow the language, at the first start after
// a new version as well as from the Help menu.
TEST_F(DocumentsTest, ReleaseNotesCaptionAndButtonsFollowTheLanguage)
{
    // Caption, OK and Cancel are translated for each language, while the page is tabReadMe_ja for
    // "ja" and tabReadMe_en for the rest.
    struct Case {
        const char* lang;
        const char* caption;
        const char* ok;
        const char* cancel;
        const char* page;
    } cases[] = {
        {"de", "Versionshinweise", "Schließen", "Abbrechen", "tabReadMe_en"},
        {"ru", "Примечания к выпуску", "Закрыть", "Отмена", "tabReadMe_en"},
        {"am", "Թողարկման նշումներ", "Փակել", "Չեղարկել", "tabReadMe_en"},
        {"ja", "リリースノート", "閉じる", "キャンセル", "tabReadMe_ja"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Terms accepted, written by an older version: only the notes come up.
        writeFileBytes(appFile(QStringLiteral("hw_options.ini")),
                       QByteArray("[Version]\r\nLastLicVer=20240908\r\nAppVersion=3.0.1\r\n[General]\r\nLangID=") +
                           c.lang + "\r\nLoadDemoProjectAtStartup=0\r\n");
        // FSeen belongs to the fixture and outlives the row; without this the count below would
        // grow by two each time.
        FSeen.clear();
        record();
        // Creating the window shows the release notes a first time, because the file names version
        // 3.0.1. The menu command then shows them again, which makes two entries that must look
        // alike.
        TfrmHidewright w;
        w.action(QStringLiteral("actShowReleaseNote"))->trigger();
        ASSERT_EQ(FSeen.size(), 2u);
        for (const TPageSeen& seen : FSeen) {
            EXPECT_EQ(seen.page, QString::fromLatin1(c.page));
            EXPECT_EQ(seen.caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(seen.ok, QString::fromUtf8(c.ok));
            EXPECT_EQ(seen.cancel, QString::fromUtf8(c.cancel));
            EXPECT_FALSE(seen.cancelEnabled);
        }
    }
}

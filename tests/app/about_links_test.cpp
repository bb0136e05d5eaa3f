// The about box and the web-page actions: every address goes through the one
// URL service, by language where the page has two variants; only http and
// https addresses are ever opened.
#include "shell_fixture.h"

#include "app/frm_about.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Adds nothing to the fixture, whose FOpened the tests read as the list of opened addresses, in
// order.
class AboutLinksTest : public ShellFixture {};

// Ends in a slash, so the paths below are appended without one. Spelled out here rather than taken
// from TWebLinks, so that a changed root there fails the tests.
const QString kRoot = QStringLiteral("https://hidewright.example.org/");

} // namespace

TEST_F(AboutLinksTest, HelpActionsOpenTheirPagesByLanguage)
{
    // Paths relative to kRoot. The news page has one variant, so both of its columns are alike.
    struct Case {
        const char* action;
        const char* ja;    // with the interface in Japanese
        const char* other; // any other language
    } cases[] = {
        {"actVisitWebsite", "", "en/"},
        {"actVisitFAQ", "hidewright_cad/faq/", "en/hidewright_cad/faq/"},
        {"actViewReleaseNotes", "hidewright_cad/release_notes/", "en/hidewright_cad/release_notes/"},
        {"actViewHotKeyList", "hidewright_cad/shortcut_keys/", "en/hidewright_cad/shortcut_keys/"},
        {"actHowToUseMandala", "hidewright_cad/mandala/", "en/hidewright_cad/mandala/"},
        {"actVisitYouTube", "videos/tutorials/", "en/videos/tutorials/"},
        {"actVisitTwitter", "news/", "news/"},
    };
    // German stands for a language without pages of its own: it must get the same column as
    // English.
    for (const char* lang : {"ja", "de", "en"}) {
        // Written before the window is made, and the assertion below ends the test if the window
        // did not take the language up.
        writeAcceptedOptions(QString::fromLatin1(lang));
        TfrmHidewright w;
        ASSERT_EQ(w.langID(), QString::fromLatin1(lang));
        for (const Case& c : cases) {
            // Emptied before each trigger, so that the comparison of the whole list also fails
            // when an action opens nothing or opens two pages.
            FOpened.clear();
            w.action(QString::fromLatin1(c.action))->trigger();
            const QString expected = kRoot + QString::fromLatin1(w.langID() == QLatin1String("ja") ? c.ja : c.other);
            EXPECT_EQ(FOpened, QStringList{expected}) << c.action << " " << lang;
        }
    }
}

TEST_F(AboutLinksTest, TutorialPanelLinkOpensThePlaylist)
{
    writeAcceptedOptions(QStringLiteral("de"));
    TfrmHidewright w;
    auto* link = w.pnlTutorial->findChild<QLabel*>(QStringLiteral("lblYouTube"));
    ASSERT_NE(link, nullptr);
    // The signal is sent by hand with a bare "#", so the address expected below has to come from
    // the handler and not from the link's text.
    emit link->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(FOpened, QStringList{kRoot + QStringLiteral("en/videos/tutorials/")});
}

TEST_F(AboutLinksTest, AboutBoxShowsOnceWithVersionAndLinks)
{
    writeAcceptedOptions(QStringLiteral("ja"));
    TfrmHidewright w;
    w.action(QStringLiteral("actShowAbout"))->trigger();
    // Triggered again while the box is open: the second call must reuse the first box, which the
    // count of children below checks.
    w.action(QStringLiteral("actShowAbout"))->trigger();
    const QList<TfrmAbout*> boxes = w.findChildren<TfrmAbout*>();
    ASSERT_EQ(boxes.size(), 1);
    TfrmAbout* about = boxes.first();
    EXPECT_TRUE(about->isVisible());
    // Not modal, so the main window stays usable while the box is open.
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->size(), QSize(439, 459));
    EXPECT_TRUE(about->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Hidewright CAD..."));
    EXPECT_EQ(about->lblVersion->text(), QStringLiteral("ver3.0.2"));
    EXPECT_FALSE(about->ImageControl2->pixmap().isNull());
    EXPECT_FALSE(about->Label1->text().isEmpty());

    // The links open the same pages whatever the language.
    QTest::mouseClick(about->lblWebsite, Qt::LeftButton);
    QTest::mouseClick(about->lblTwitter, Qt::LeftButton);
    QTest::mouseClick(about->lblYouTube, Qt::LeftButton);
    // A click anywhere on the picture opens the social-media page.
    QTest::mouseClick(about->ImageControl2, Qt::LeftButton, {}, QPoint(5, 5));
    // A second point far from the first, so that a handler for just one spot of the picture would
    // fail.
    QTest::mouseClick(about->ImageControl2, Qt::LeftButton, {}, QPoint(430, 350));
    // FOpened is not cleared between the clicks, so this checks the order and the number of all
    // five. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(FOpened, (QStringList{kRoot, kRoot + QStringLiteral("news/"), kRoot + QStringLiteral("videos/"),
                                    kRoot + QStringLiteral("news/"), kRoot + QStringLiteral("news/")}));

    // The button may only hide the box: the same pointer is used again below, and showing it anew
    // must not make a second one.
    about->Button1->click();
    EXPECT_FALSE(about->isVisible());
    w.action(QStringLiteral("actShowAbout"))->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(w.findChildren<TfrmAbout*>().size(), 1);
    about->close();
}

TEST_F(AboutLinksTest, OnlyWebAddressesAreOpened)
{
    // Covers other schemes, an address without a scheme and one with a scheme but no host. Each
    // must return false and leave FOpened empty.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://hidewright.example.org/",
                            "mailto:someone@example.org", "", "hidewright.example.org", "http://", "smb://host/share"})
        EXPECT_FALSE(openURL(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(FOpened.isEmpty());
    EXPECT_TRUE(openURL(QStringLiteral("http://127.0.0.1:8080/x")));
    // Spaces round the address and a scheme in capitals are accepted. Only the number of openings
    // is checked below, not the form in which the address is passed on.
    EXPECT_TRUE(openURL(QStringLiteral(" HTTPS://hidewright.example.org/en/ ")));
    EXPECT_EQ(FOpened.size(), 2);
}

TEST_F(AboutLinksTest, EveryAddressIsOursAndAWebAddress)
{
    // The list is kept by hand: a new address is covered only once it is added here.
    const QStringList all = {
        TWebLinks::siteRoot(),
        TWebLinks::topicUrl(TWebTopic::FAQ, QStringLiteral("ja")),
        TWebLinks::topicUrl(TWebTopic::Mandala, QStringLiteral("en")),
        TWebLinks::tutorialPlaylistUrl(QStringLiteral("ja")),
        TWebLinks::tutorialPlaylistUrl(QStringLiteral("en")),
        TWebLinks::videoChannelUrl(),
        TWebLinks::socialPageUrl(),
        TWebLinks::donateOnlineUrl(),
        TWebLinks::giftCardUrl(),
    };
    for (const QString& u : all) {
        EXPECT_TRUE(TWebLinks::isWebAddress(u)) << u.toStdString();
        // Compares the parsed host, so an address with the name merely somewhere in its path would
        // fail.
        EXPECT_EQ(QUrl(u).host(), QStringLiteral("hidewright.example.org")) << u.toStdString();
    }
}

TEST_F(AboutLinksTest, VersionPageCanPointAtALocalServer)
{
    // The environment belongs to the whole process, so the old value is kept and put back for
    // later tests. The checks are EXPECT, not ASSERT, so that a failed one does not skip the
    // restoring.
    const QByteArray old = qgetenv(TWebLinks::kVersionUrlEnv);
    // A value set in the shell that runs the tests would otherwise hide the default address.
    qunsetenv(TWebLinks::kVersionUrlEnv);
    EXPECT_EQ(TWebLinks::versionPageUrl(), kRoot + QStringLiteral("hidewright_cad/versions"));
    // The variable changes between calls, so versionPageUrl has to read it each time and not keep
    // the first answer.
    qputenv(TWebLinks::kVersionUrlEnv, "http://127.0.0.1:5555/hidewright_cad/versions");
    EXPECT_EQ(TWebLinks::versionPageUrl(), QStringLiteral("http://127.0.0.1:5555/hidewright_cad/versions"));
    // Anything but a web address is ignored.
    qputenv(TWebLinks::kVersionUrlEnv, "file:///tmp/versions");
    EXPECT_EQ(TWebLinks::versionPageUrl(), kRoot + QStringLiteral("hidewright_cad/versions"));
    // qgetenv gives an empty array both for an unset variable and for an empty one, so either ends
    // up unset.
    if (old.isEmpty())
        qunsetenv(TWebLinks::kVersionUrlEnv);
    else
        qputenv(TWebLinks::kVersionUrlEnv, old);
}

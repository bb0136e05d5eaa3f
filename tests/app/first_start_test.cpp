// The very first start of the program: the main window is up behind the terms
// of use and the release notes, and goes again when the terms are declined.
#include "shell_fixture.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>

namespace {

class FirstStart : public ShellFixture {};

TEST_F(FirstStart, MainWindowIsShownBehindTheTermsAndTheReleaseNotes)
{
    std::vector<bool> ownerShown;
    std::vector<bool> ownerIsMainWindow;
    TfrmDocuments::setModalRunner([&](TfrmDocuments& d) {
        QWidget* owner = d.parentWidget();
        ownerIsMainWindow.push_back(qobject_cast<TfrmHidewright*>(owner) != nullptr);
        ownerShown.push_back(owner && owner->isVisible());
        return int(QDialog::Accepted);
    });
    TfrmHidewright w;
    EXPECT_FALSE(w.startupAborted());
    EXPECT_EQ(ownerShown, (std::vector<bool>{true, true}));  // the terms, then the release notes
    EXPECT_EQ(ownerIsMainWindow, (std::vector<bool>{true, true}));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(FirstStart, DecliningTheTermsTakesTheWindowAway)
{
    bool shownDuringTerms = false;
    TfrmDocuments::setModalRunner([&](TfrmDocuments& d) {
        shownDuringTerms = d.parentWidget() && d.parentWidget()->isVisible();
        return int(QDialog::Rejected);
    });
    TfrmHidewright w;
    EXPECT_TRUE(w.startupAborted());
    EXPECT_TRUE(shownDuringTerms);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FirstStart, LaterStartsAreNotShownDuringCreation)
{
    writeAcceptedOptions();
    int pages = 0;
    TfrmDocuments::setModalRunner([&](TfrmDocuments&) {
        ++pages;
        return int(QDialog::Accepted);
    });
    TfrmHidewright w;
    EXPECT_EQ(pages, 0);
    EXPECT_FALSE(w.isVisible());  // the program shows it once it is built
}

// A second window started while the first is still open (File > Open New
// Window) reads the options file before the first has ended and written its
// options: the release notes the first one showed are recorded the moment
// they come up, so the second does not show them again. Nothing but that mark
// is written then.
TEST_F(FirstStart, ASecondWindowDoesNotShowTheReleaseNotesTheFirstShowed)
{
    std::vector<QString> pages;
    TfrmDocuments::setModalRunner([&](TfrmDocuments& d) {
        pages.push_back(d.tabDocuments->currentWidget()->objectName());
        return int(QDialog::Accepted);
    });
    const QString ini = appFile(QStringLiteral("hw_options.ini"));
    struct TCase {
        const char* name;
        QByteArray before;  // the options file at the first start; empty: none
    } cases[] = {
        {"a fresh per-user folder", QByteArray()},
        {"the options of an older version",
         "[Version]\r\nLastLicVer=20240908\r\nAppVersion=3.0.1\r\n[General]\r\nLangID=en\r\nUnit=1\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini);
        if (!c.before.isEmpty())
            writeFileBytes(ini, c.before);
        pages.clear();
        TfrmHidewright first;
        ASSERT_FALSE(first.startupAborted());
        ASSERT_FALSE(pages.empty());
        ASSERT_EQ(pages.back(), QStringLiteral("tabReadMe_en"));
        const QByteArray written = readFileBytes(ini);
        EXPECT_TRUE(written.contains("AppVersion=3.0.2")) << written.toStdString();
        // The first window's other options wait for its end.
        EXPECT_FALSE(written.contains("[LinePallet0]")) << written.toStdString();
        EXPECT_FALSE(written.contains("[Font]")) << written.toStdString();
        // What the file held stays.
        if (!c.before.isEmpty()) {
            EXPECT_TRUE(written.contains("LastLicVer=20240908"));
            EXPECT_TRUE(written.contains("Unit=1"));
        }

        pages.clear();
        TfrmHidewright second;
        EXPECT_FALSE(second.startupAborted());
        for (const QString& page : pages)
            EXPECT_NE(page, QStringLiteral("tabReadMe_en"));
    }
}

// Declining the terms writes nothing: the release notes were not shown.
TEST_F(FirstStart, DecliningTheTermsRecordsNoReleaseNotes)
{
    TfrmDocuments::setModalRunner([](TfrmDocuments&) { return int(QDialog::Rejected); });
    TfrmHidewright w;
    EXPECT_TRUE(w.startupAborted());
    EXPECT_FALSE(QFileInfo::exists(appFile(QStringLiteral("hw_options.ini"))));
}

} // namespace

// The very first start of the program: the main window is up behind the terms
// of use and the release notes, and goes again when the terms are declined.
#include "shell_fixture.h"

#include <QDialog>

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

} // namespace

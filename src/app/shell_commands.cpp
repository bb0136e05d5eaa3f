// Commands of the window's shell: further windows, the update check, the
// documents window, the about box and the web pages of the Help menu.
#include "app/frm_hidewright.h"

#include "ui/command_line.h"
#include "app/frm_about.h"
#include "app/frm_documents.h"
#include "app/instance_launcher.h"
#include "app/launch_hud.h"
#include "ui/multilang.h"
#include "model/options.h"
#include "ui/prompts.h"
#include "ui/translate_form.h"
#include "materials/update_check.h"
#include "ui/web_links.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QLabel>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kDailyCheckMs = 86400000;
constexpr int kRetryCheckMs = 3000;

} // namespace

// ---- further windows -------------------------------------------------------------------

void TfrmHidewright::actOpenNewWindowExecute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString msg = FMultiLang ? FMultiLang->getTranslation(FLangID, QStringLiteral("OpeningNewWindow"))
                                   : QString();
    TLaunchHUD::Show(this, msg.isEmpty() ? QStringLiteral("Opening a new window…") : msg);
    // The launch and the half-second wait run on a pool thread; the watcher,
    // owned by this window, brings the end back to the main thread.
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [watcher] {
        TLaunchHUD::Hide();
        QApplication::restoreOverrideCursor();
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([] { return runLaunchTask(500); }));
}

// ---- update check ----------------------------------------------------------------------

TUpdateCheck* TfrmHidewright::updateCheck()
{
    if (auto* c = findChild<TUpdateCheck*>(QStringLiteral("UpdateCheck"), Qt::FindDirectChildrenOnly))
        return c;
    auto* c = new TUpdateCheck(this);
    c->setObjectName(QStringLiteral("UpdateCheck"));
    c->askNewVersion = [this](const QString& message) {
        return TPrompts::messageDlg(message, TMsgDlgType::Information, mbYes | mbNo, this) == mrYes;
    };
    c->openDownloadPage = [this] { actVisitWebsiteExecute(); };
    c->showStatus = [this](const QString& text) {
        if (lblStatus)
            lblStatus->setText(text);
    };
    c->setBusy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    c->translate = [this](const QString& key) {
        return FMultiLang ? FMultiLang->getTranslation(FLangID, key) : QString();
    };
    connect(c, &TUpdateCheck::finished, this, [this] {
        if (!timerCheckUpdate)
            return;
        timerCheckUpdate->setInterval(kDailyCheckMs);
        timerCheckUpdate->start();
    });
    return c;
}

void TfrmHidewright::checkForUpdates()
{
    timerCheckUpdate->stop();
    // Never while the terms of use are unanswered or a dialog waits for the
    // user (the start-up documents, a question): try again a little later.
    if (!FOptions || !FOptions->currentTermsAccepted() || QApplication::activeModalWidget()) {
        timerCheckUpdate->setInterval(kRetryCheckMs);
        timerCheckUpdate->start();
        return;
    }
    if (!updateCheck()->start(TWebLinks::versionPageUrl())) {
        timerCheckUpdate->setInterval(kDailyCheckMs);
        timerCheckUpdate->start();
    }
    // Otherwise the check re-arms the timer for the next day when it ends.
}

// ---- documents window --------------------------------------------------------------------

void TfrmHidewright::actShowLicenseAgreementExecute()
{
    TfrmDocuments docs(this);
    docs.showLicense(FLangID, false);
    docs.showModal();
}

void TfrmHidewright::actShowReleaseNoteExecute()
{
    TfrmDocuments docs(this);
    docs.showReadMe(FLangID);
    docs.showModal();
}

void TfrmHidewright::actShowDonationExecute()
{
    TfrmDocuments docs(this);
    if (FMultiLang) {
        TFormTranslator translator;
        translator.translateForm(&docs, *FMultiLang, FLangID, FOptions && FOptions->UnitMode() == umIN);
    }
    docs.showDonation(FLangID);
    docs.showModal();
}

// ---- about box and web pages ---------------------------------------------------------------

TfrmAbout* TfrmHidewright::aboutBox()
{
    if (auto* a = findChild<TfrmAbout*>(QStringLiteral("frmAbout"), Qt::FindDirectChildrenOnly))
        return a;
    return new TfrmAbout(this);
}

void TfrmHidewright::actShowAboutExecute()
{
    aboutBox()->showAbout();
}

void TfrmHidewright::actVisitWebsiteExecute()
{
    openURL(TWebLinks::topicUrl(TWebTopic::Home, FLangID));
}

void TfrmHidewright::actVisitTwitterExecute()
{
    openURL(TWebLinks::socialPageUrl());
}

void TfrmHidewright::actVisitYouTubeExecute()
{
    openURL(TWebLinks::tutorialPlaylistUrl(FLangID));
}

void TfrmHidewright::actHowToUseMandalaExecute()
{
    openURL(TWebLinks::topicUrl(TWebTopic::Mandala, FLangID));
}

void TfrmHidewright::actViewHotKeyListExecute()
{
    openURL(TWebLinks::topicUrl(TWebTopic::ShortcutKeys, FLangID));
}

void TfrmHidewright::actVisitFAQExecute()
{
    openURL(TWebLinks::topicUrl(TWebTopic::FAQ, FLangID));
}

void TfrmHidewright::actViewReleaseNotesExecute()
{
    openURL(TWebLinks::topicUrl(TWebTopic::ReleaseNotes, FLangID));
}

// Commands of the window's shell: further windows, the update check, the
// documents window, the about box and the web pages of the Help menu.
#include "app/frm_hidewright.h"

#include "ui/command_line.h"
#include "app/frm_about.h"
#include "app/register_commands.h"
#include "canvas/command_table.h"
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

// Opens the shell's windows and web pages and keeps the update check on its timer. Commands that
// take a TEditor, all but the social page, find the main window with windowOf and do nothing when
// there is none; registerShellCommands files them by name. The update check runs in a loop:
// checkForUpdates stops the timer, then either re-arms it itself or leaves that to the finished
// signal wired in updateCheck. A day is 24 * 60 * 60 * 1000 = 86400000 ms, which still fits an
// int.
constexpr int kDailyCheckMs = 86400000;
constexpr int kRetryCheckMs = 3000;

} // namespace

// The download page the update check offers.
void actVisitWebsiteExecute(TEditor& editor);

// ---- further windows -------------------------------------------------------------------

void TfrmHidewright::actOpenNewWindowExecute()
{
    // Override cursors form a stack, so this one needs exactly one restore, made in the finished
    // handler below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString msg = FMultiLang ? FMultiLang->getTranslation(FLangID, QStringLiteral("OpeningNewWindow"))
                                   : QString();
    // With no language table, or an empty translation, the English text is shown.
    TLaunchHUD::Show(this, msg.isEmpty() ? QStringLiteral("Opening a new window…") : msg);
    // The launch and the half-second wait run on a pool thread; the watcher,
    // owned by this window, brings the end back to the main thread.
    auto* watcher = new QFutureWatcher<bool>(this);
    // The watcher is still sending its own signal when this runs, so it goes by deleteLater and
    // not by delete.
    connect(watcher, &QFutureWatcher<bool>::finished, this, [watcher] {
        TLaunchHUD::Hide();
        QApplication::restoreOverrideCursor();
        watcher->deleteLater();
    });
    // The future is set after the connection is made, so even a task that ends at once is reported
    // to the handler.
    watcher->setFuture(QtConcurrent::run([] { return runLaunchTask(500); }));
}

// ---- update check ----------------------------------------------------------------------

TUpdateCheck* TfrmHidewright::updateCheck()
{
    // The check is made on first use and found by its object name from then on, so the callbacks
    // and the finished connection are set up once. The name here and the one set below must stay
    // the same, or each call would make another check.
    if (auto* c = control<TUpdateCheck>(QStringLiteral("UpdateCheck")))
        return c;
    auto* c = new TUpdateCheck(this);
    c->setObjectName(QStringLiteral("UpdateCheck"));
    // Only Yes counts as consent; whatever else the dialog returns is taken as no.
    c->askNewVersion = [this](const QString& message) {
        return TPrompts::messageDlg(message, TMsgDlgType::Information, mbYes | mbNo, this) == mrYes;
    };
    // The window passes itself as the TEditor, and the command gets it back through windowOf to
    // read its language.
    c->openDownloadPage = [this] { actVisitWebsiteExecute(*this); };
    c->showStatus = [this](const QString& text) {
        if (lblStatus)
            lblStatus->setText(text);
    };
    // Each call with true must be followed by one with false, since every call pushes or pops one
    // override cursor.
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
        // The interval may still be the 3000 ms of a retry, so it is set back to a day before the
        // timer starts; otherwise the next check would come three seconds after this one.
        timerCheckUpdate->setInterval(kDailyCheckMs);
        timerCheckUpdate->start();
    });
    return c;
}

// Each path that starts no check must re-arm the timer, because it is stopped first and nothing
// else here would bring the next attempt.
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
    // When start returns false the timer is re-armed here and now, without waiting for the
    // finished signal.
    if (!updateCheck()->start(TWebLinks::versionPageUrl())) {
        timerCheckUpdate->setInterval(kDailyCheckMs);
        timerCheckUpdate->start();
    }
    // Otherwise the check re-arms the timer for the next day when it ends.
}

// ---- documents window --------------------------------------------------------------------

void actShowLicenseAgreementExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    TfrmDocuments docs(w);
    docs.showLicense(w->langID(), false);
    docs.showModal();
}

void actShowReleaseNoteExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    TfrmDocuments docs(w);
    // The editor's translate may hand back the key itself; that is turned into an empty string, so
    // a bare key is not taken for text. The donation page below likewise gets an empty string when
    // there is no table.
    docs.showReadMe(w->langID(), [&editor](const QString& key) {
        const QString t = editor.translate(key);
        return t == key ? QString() : t;
    });
    docs.showModal();
}

void TfrmHidewright::actShowDonationExecute()
{
    TfrmDocuments docs(this);
    if (FMultiLang) {
        TFormTranslator translator;
        // The last argument is true only when options exist and their unit is umIN; without
        // options it is false.
        translator.translateForm(&docs, *FMultiLang, FLangID, FOptions && FOptions->UnitMode() == umIN);
    }
    const TMultiLang* table = FMultiLang.get();
    docs.showDonation(FLangID, [this, table](const QString& key) {
        return table ? table->getTranslation(FLangID, key) : QString();
    });
    docs.showModal();
}

// ---- about box and web pages ---------------------------------------------------------------

TfrmAbout* TfrmHidewright::aboutBox()
{
    if (auto* a = control<TfrmAbout>(QStringLiteral("frmAbout")))
        return a;
    return new TfrmAbout(this);
}

void actShowAboutExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        w->aboutBox()->showAbout();
}

// Serves the Help menu and also the update check, which calls it as its download page.
void actVisitWebsiteExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        openURL(TWebLinks::topicUrl(TWebTopic::Home, w->langID()));
}

// This page does not depend on the language, so no window is needed and the editor is ignored.
void actVisitTwitterExecute(TEditor&)
{
    openURL(TWebLinks::socialPageUrl());
}

void actVisitYouTubeExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        openURL(TWebLinks::tutorialPlaylistUrl(w->langID()));
}

void actHowToUseMandalaExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        openURL(TWebLinks::topicUrl(TWebTopic::Mandala, w->langID()));
}

void actViewHotKeyListExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        openURL(TWebLinks::topicUrl(TWebTopic::ShortcutKeys, w->langID()));
}

void actVisitFAQExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        openURL(TWebLinks::topicUrl(TWebTopic::FAQ, w->langID()));
}

void actViewReleaseNotesExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        openURL(TWebLinks::topicUrl(TWebTopic::ReleaseNotes, w->langID()));
}

// Only free functions are filed here. The new-window and donation commands are members of the
// window and are not entered in this table.
void registerShellCommands()
{
    registerCommand(QStringLiteral("actShowLicenseAgreement"), actShowLicenseAgreementExecute);
    registerCommand(QStringLiteral("actShowReleaseNote"), actShowReleaseNoteExecute);
    registerCommand(QStringLiteral("actShowAbout"), actShowAboutExecute);
    registerCommand(QStringLiteral("actVisitWebsite"), actVisitWebsiteExecute);
    registerCommand(QStringLiteral("actVisitTwitter"), actVisitTwitterExecute);
    registerCommand(QStringLiteral("actVisitYouTube"), actVisitYouTubeExecute);
    registerCommand(QStringLiteral("actHowToUseMandala"), actHowToUseMandalaExecute);
    registerCommand(QStringLiteral("actViewHotKeyList"), actViewHotKeyListExecute);
    registerCommand(QStringLiteral("actVisitFAQ"), actVisitFAQExecute);
    registerCommand(QStringLiteral("actViewReleaseNotes"), actViewReleaseNotesExecute);
}

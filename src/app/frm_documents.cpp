/*
 * Shows the read-me, licence and donation pages in one dialog, and runs the start-up check that
 * decides which of them must come up. The constructor builds all the pages and hides the tab bars,
 * so the show methods select what is seen. A caller first calls showLicense, showReadMe or
 * showDonation, which also records the language and whether agreement is needed, and then
 * showModal, which relies on that record. Texts come from compiled-in resources through
 * documentText, and a phrase function may replace some of the built-in wording.
 */
#include "app/frm_documents.h"

#include "model/options.h"
#include "ui/prompts.h"
#include "ui/web_links.h"
#include "ui/window_placement.h"
#include "model/version.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

// The documents are compiled into a static library: their resource is
// registered by hand, or the linker leaves it out.
void initDocumentResources()
{
    // The static's initialiser runs once, so callers may call this as often as they like. The
    // function has to stay outside any namespace, because Q_INIT_RESOURCE does not link properly
    // from inside one.
    static const bool done = [] {
        Q_INIT_RESOURCE(documents);
        return true;
    }();
    (void)done;
}

namespace {

TfrmDocuments::TModalRunner& modalRunner()
{
    // One runner is shared by all dialogs of the program. It starts as an empty function, which
    // tests as false in showModal, and is returned by reference so that setModalRunner can replace
    // it.
    static TfrmDocuments::TModalRunner runner;
    return runner;
}

QWidget* makePage(QTabWidget* tabs, const char* name)
{
    // The name serves both as the object name and as the tab's label; the label stays out of sight
    // because FormCreate hides the tab bars.
    auto* page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, QString::fromLatin1(name));
    return page;
}

QPlainTextEdit* makeMemo(QWidget* page, const char* name, const QString& text)
{
    // This installs the page's layout, so the page passed in must not have one yet.
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont f = memo->font();
    f.setPointSizeF(14);
    memo->setFont(f);
    // Set as plain text, so any markup characters in a document appear literally.
    memo->setPlainText(text);
    col->addWidget(memo);
    return memo;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* makeLink(QWidget* parent, const char* name, const QString& text)
{
    // The target is a dummy: the label does not open links itself but emits linkActivated, and the
    // connected slot chooses the real address. The text is escaped because it lands inside HTML,
    // so an ampersand in it shows as an ampersand.
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

} // namespace

TfrmDocuments::TfrmDocuments(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDocuments"));
    setWindowTitle(QStringLiteral("Hidewright CAD Documents"));
    // Has to come before FormCreate, which uses the tab widgets made here.
    build();
    setFixedSize(768, 608);
    // On a small screen the pages are as tall as the screen lets them be.
    fitIntoAvailableArea(this);
    if (parent) {
        QWidget* top = parent->window();
        // Uses the size left after the fitting above. At the full 768 by 608, a parent centred on
        // (960, 540) gives a top left corner of (576, 236).
        move(top->geometry().center() - QPoint(width() / 2, height() / 2));
    }
    // Each time it opens: its frame inside the screen, over the window.
    placeWhenShown(this, false);
    FormCreate();
}

QString TfrmDocuments::documentText(const QString& name, const QString& variant)
{
    initDocumentResources();
    // For example, "readme" with "ja" reads :/documents/readme_ja.txt. Both parts are filled in by
    // a single arg call, so a percent mark in the first could not be taken for a place for the
    // second.
    QFile f(QStringLiteral(":/documents/%1_%2.txt").arg(name, variant));
    // A document that cannot be opened gives a null string, and its page is then simply empty.
    // Without the Text flag, line ends arrive as they are stored, which matters to showDonation:
    // it looks for two line feeds in a row.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(f.readAll());
    // Both markers are replaced wherever they occur, so a document can name the version and the
    // site without being edited for a release.
    text.replace(QStringLiteral("%VERSION%"), QStringLiteral(HW_VERSION));
    text.replace(QStringLiteral("%SITE%"), TWebLinks::siteRoot());
    return text;
}

void TfrmDocuments::build()
{
    // Everything is created once, in both languages, and the show methods later pick among the
    // finished pages. The signal connections stand at the end because they need the widgets to
    // exist.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    tabDocuments = new QTabWidget(this);
    tabDocuments->setObjectName(QStringLiteral("tabDocuments"));
    tabReadMe_ja = makePage(tabDocuments, "tabReadMe_ja");
    memoReadMe_ja = makeMemo(tabReadMe_ja, "memoReadMe_ja", documentText(QStringLiteral("readme"), QStringLiteral("ja")));
    tabReadMe_en = makePage(tabDocuments, "tabReadMe_en");
    memoReadMe_en = makeMemo(tabReadMe_en, "memoReadMe_en", documentText(QStringLiteral("readme"), QStringLiteral("en")));
    tabLicense_ja = makePage(tabDocuments, "tabLicense_ja");
    memoLicense_ja =
        makeMemo(tabLicense_ja, "memoLicense_ja", documentText(QStringLiteral("license"), QStringLiteral("ja")));
    tabLicense_en = makePage(tabDocuments, "tabLicense_en");
    memoLicense_en =
        makeMemo(tabLicense_en, "memoLicense_en", documentText(QStringLiteral("license"), QStringLiteral("en")));

    // The page about supporting the program.
    tabDonation = makePage(tabDocuments, "tabDonation");
    {
        auto* dc = new QVBoxLayout(tabDonation);
        // The page's own texts are named by their phrases' keys, so that the
        // window's translation reaches them.
        auto* request = new QLabel(QStringLiteral("Your donation keeps Hidewright CAD free and helps its further "
                                                  "development. Thank you for your support!"),
                                   tabDonation);
        request->setObjectName(QStringLiteral("lblDC_Donation"));
        request->setWordWrap(true);
        dc->addWidget(request);
        auto* row = new QHBoxLayout;
        // The gift card label and button share a panel of their own, so that showDonation can hide
        // or show both with one call.
        pnlGift = new QWidget(tabDonation);
        pnlGift->setObjectName(QStringLiteral("pnlGift"));
        auto* giftRow = new QHBoxLayout(pnlGift);
        giftRow->setContentsMargins(0, 0, 0, 0);
        auto* gift = new QLabel(QStringLiteral("Gift Card"), pnlGift);
        gift->setObjectName(QStringLiteral("lblGift"));
        giftRow->addWidget(gift);
        btnGiftCard = makeButton(pnlGift, "btnGiftCard", QStringLiteral("Gift Card"));
        giftRow->addWidget(btnGiftCard);
        row->addWidget(pnlGift);
        Button3 = makeButton(tabDonation, "Button3", QStringLiteral("Bitcoin"));
        Button4 = makeButton(tabDonation, "Button4", QStringLiteral("Ethereum"));
        btnRipple = makeButton(tabDonation, "btnRipple", QStringLiteral("Ripple"));
        btnXLM = makeButton(tabDonation, "btnXLM", QStringLiteral("Stellar"));
        btnDonateOnlinePage = makeButton(tabDonation, "btnDonateOnlinePage", QStringLiteral("Donate Online"));
        // It opens the page of online donation and reads as its heading.
        btnDonateOnlinePage->setProperty("translationKey", QStringLiteral("lblDonateOnline"));
        for (QPushButton* b : {Button3, Button4, btnRipple, btnXLM, btnDonateOnlinePage})
            row->addWidget(b);
        row->addStretch(1);
        dc->addLayout(row);

        TabControl_Donation = new QTabWidget(tabDonation);
        TabControl_Donation->setObjectName(QStringLiteral("TabControl_Donation"));
        dc->addWidget(TabControl_Donation, 1);
        tabDONATION_Default = makePage(TabControl_Donation, "tabDONATION_Default");
        {
            auto* c = new QVBoxLayout(tabDONATION_Default);
            auto* howTo = new QLabel(QStringLiteral("How to Donate"), tabDONATION_Default);
            howTo->setObjectName(QStringLiteral("lblDONATION_HowTo"));
            c->addWidget(howTo);
            // Left empty here. It has no member pointer, so showDonation finds it by its object
            // name; renaming it means changing the lookups there too.
            auto* how = new QLabel(tabDONATION_Default);
            how->setObjectName(QStringLiteral("lblDonationHow"));
            how->setWordWrap(true);
            how->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            c->addWidget(how, 1);
        }
        // A page per way: the field holds the address to copy. This build
        // publishes none, so each field shows that and its copy button is off.
        auto addressPage = [this](const char* pageName, const char* editName, const char* copyName,
                                  QLineEdit*& edit, QPushButton*& copy) {
            QWidget* page = makePage(TabControl_Donation, pageName);
            auto* c = new QVBoxLayout(page);
            auto* r = new QHBoxLayout;
            // edit and copy are references to the dialog's member pointers, so these assignments
            // fill in the members named in each call below.
            edit = new QLineEdit(page);
            edit->setObjectName(QString::fromLatin1(editName));
            edit->setReadOnly(true);
            edit->setPlaceholderText(QStringLiteral("No address is published for this build."));
            copy = makeButton(page, copyName, QStringLiteral("Copy"));
            r->addWidget(edit, 1);
            r->addWidget(copy);
            c->addLayout(r);
            c->addStretch(1);
            return page;
        };
        tabDN_GiftCard = addressPage("tabDN_GiftCard", "edEmailAddress", "btnCopyEmailAddress", edEmailAddress,
                                     btnCopyEmailAddress);
        lblGiftCardPage = makeLink(tabDN_GiftCard, "lblGiftCardPage", QStringLiteral("Gift card page"));
        // The cast relies on addressPage having given the page a QVBoxLayout. Index 0 puts the
        // link above the address row.
        static_cast<QVBoxLayout*>(tabDN_GiftCard->layout())->insertWidget(0, lblGiftCardPage);
        tabDN_BTC = addressPage("tabDN_BTC", "edCrypto_BTC", "btnCopyBTC", edCrypto_BTC, btnCopyBTC);
        tabDN_ETH = addressPage("tabDN_ETH", "edCrypto_ETH", "btnCopyETH", edCrypto_ETH, btnCopyETH);
        tabDN_XRP = addressPage("tabDN_XRP", "edCrypto_XRP", "btnCopyXRP", edCrypto_XRP, btnCopyXRP);
        tabDN_XLM = addressPage("tabDN_XLM", "edCrypto_XLM", "btnCopyXLM", edCrypto_XLM, btnCopyXLM);
        tabDN_DonateOnline = makePage(TabControl_Donation, "tabDN_DonateOnline");
        {
            auto* c = new QVBoxLayout(tabDN_DonateOnline);
            auto* title = new QLabel(QStringLiteral("Donate Online"), tabDN_DonateOnline);
            title->setObjectName(QStringLiteral("lblDonateOnline"));
            c->addWidget(title);
            auto* description = new QLabel(QStringLiteral("You can donate by credit card through an online donation "
                                                          "service. Click the button on the left to open its page."),
                                           tabDN_DonateOnline);
            description->setObjectName(QStringLiteral("lblDescriptionDonateOnline"));
            description->setWordWrap(true);
            c->addWidget(description);
            lblDonateOnlinePage =
                makeLink(tabDN_DonateOnline, "lblDonateOnlinePage", QStringLiteral("How to support Hidewright CAD"));
            c->addWidget(lblDonateOnlinePage);
            c->addStretch(1);
        }
        // The handler touches all five fields and buttons whichever field changed, so this loop
        // must come after the last addressPage call.
        for (QLineEdit* e : {edEmailAddress, edCrypto_BTC, edCrypto_ETH, edCrypto_XRP, edCrypto_XLM}) {
            connect(e, &QLineEdit::textChanged, this, [this] {
                btnCopyEmailAddress->setEnabled(!edEmailAddress->text().isEmpty());
                btnCopyBTC->setEnabled(!edCrypto_BTC->text().isEmpty());
                btnCopyETH->setEnabled(!edCrypto_ETH->text().isEmpty());
                btnCopyXRP->setEnabled(!edCrypto_XRP->text().isEmpty());
                btnCopyXLM->setEnabled(!edCrypto_XLM->text().isEmpty());
            });
            // The fields start empty and have not signalled a change, so the signal is sent by
            // hand to bring the copy buttons into their first state, which is disabled.
            emit e->textChanged(e->text());
        }
    }
    col->addWidget(tabDocuments, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(40);
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(8, 4, 8, 4);
    bottom->addStretch(1);
    btnRM_OK = makeButton(Panel1, "btnRM_OK", QStringLiteral("OK"));
    btnRM_Cancel = makeButton(Panel1, "btnRM_Cancel", QStringLiteral("Cancel"));
    // Enter therefore presses this button, which accepts the licence when agreement is being asked
    // for.
    btnRM_OK->setDefault(true);
    bottom->addWidget(btnRM_OK);
    bottom->addWidget(btnRM_Cancel);
    col->addWidget(Panel1);

    // These two results are what showModal passes back from exec. Escape or closing the window
    // also ends in reject, so they count as not agreeing.
    connect(btnRM_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnRM_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnGiftCard, &QPushButton::clicked, this, &TfrmDocuments::btnGiftCardClick);
    connect(Button3, &QPushButton::clicked, this, &TfrmDocuments::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmDocuments::Button4Click);
    connect(btnRipple, &QPushButton::clicked, this, &TfrmDocuments::btnRippleClick);
    connect(btnXLM, &QPushButton::clicked, this, &TfrmDocuments::btnXLMClick);
    connect(btnDonateOnlinePage, &QPushButton::clicked, this, &TfrmDocuments::btnDonateOnlinePageClick);
    connect(btnCopyEmailAddress, &QPushButton::clicked, this, &TfrmDocuments::btnCopyEmailAddressClick);
    connect(btnCopyBTC, &QPushButton::clicked, this, &TfrmDocuments::btnCopyBTCClick);
    connect(btnCopyETH, &QPushButton::clicked, this, &TfrmDocuments::btnCopyETHClick);
    connect(btnCopyXRP, &QPushButton::clicked, this, &TfrmDocuments::btnCopyXRPClick);
    connect(btnCopyXLM, &QPushButton::clicked, this, &TfrmDocuments::btnCopyXLMClick);
    connect(lblGiftCardPage, &QLabel::linkActivated, this, &TfrmDocuments::lblGiftCardPageClick);
    connect(lblDonateOnlinePage, &QLabel::linkActivated, this, &TfrmDocuments::lblDonateOnlinePageClick);
}

void TfrmDocuments::FormCreate()
{
    // Pages change only under program control.
    tabDocuments->tabBar()->hide();
    // The inner pages are reached through the donation buttons instead, and showDonation returns
    // to the first one.
    TabControl_Donation->tabBar()->hide();
}

void TfrmDocuments::setButtons(bool ja, bool agreement)
{
    // An earlier showing may have left a key here through takeWindowWords. Setting an invalid
    // QVariant removes the property, so that a licence shown after the release notes does not keep
    // the key of a closing button.
    btnRM_OK->setProperty("translationKey", QVariant());
    btnRM_Cancel->setProperty("translationKey", QVariant());
    if (agreement) {
        btnRM_OK->setText(ja ? QStringLiteral("同意する") : QStringLiteral("Agree"));
        btnRM_Cancel->setText(ja ? QStringLiteral("同意しない") : QStringLiteral("Disagree"));
    } else {
        btnRM_OK->setText(ja ? QStringLiteral("閉じる") : QStringLiteral("Close"));
        btnRM_Cancel->setText(ja ? QStringLiteral("キャンセル") : QStringLiteral("Cancel"));
    }
    // On a page that is only read there is nothing to refuse, so Cancel is greyed out but stays in
    // place.
    btnRM_Cancel->setEnabled(agreement);
}

void TfrmDocuments::showLicense(const QString& ALangID, bool RequireAgreement)
{
    FLangID = ALangID;
    FRequireAgreement = RequireAgreement;
    // Only an exact "ja" selects Japanese. With "fr", for instance, the user gets the English
    // licence with Agree and Disagree.
    const bool ja = ALangID == QLatin1String("ja");
    setWindowTitle(ja ? QStringLiteral("ライセンス同意書") : QStringLiteral("License Agreement"));
    tabDocuments->setCurrentWidget(ja ? tabLicense_ja : tabLicense_en);
    setButtons(ja, RequireAgreement);
}

void TfrmDocuments::showReadMe(const QString& ALangID, const std::function<QString(const QString&)>& phrase)
{
    FLangID = ALangID;
    // Clears what an earlier showLicense may have set on the same dialog; otherwise a scripted
    // showModal would report a refusal for a page that is only read.
    FRequireAgreement = false;
    const bool ja = ALangID == QLatin1String("ja");
    setWindowTitle(ja ? QStringLiteral("リリースノート") : QStringLiteral("Release Notes"));
    tabDocuments->setCurrentWidget(ja ? tabReadMe_ja : tabReadMe_en);
    // Must come before takeWindowWords: it sets the fallback words and clears the keys, and the
    // phrases then go on top.
    setButtons(ja, false);
    if (phrase)
        takeWindowWords(phrase, "frmReleaseNotes");
}

void TfrmDocuments::showDonation(const QString& ALangID, const std::function<QString(const QString&)>& phrase)
{
    FLangID = ALangID;
    FRequireAgreement = false;
    const bool ja = ALangID == QLatin1String("ja");
    setWindowTitle(ja ? QStringLiteral("寄付について") : QStringLiteral("About Donations"));
    tabDocuments->setCurrentWidget(tabDonation);
    // Brings back the opening page, since an earlier visit may have ended on one of the address
    // pages.
    TabControl_Donation->setCurrentWidget(tabDONATION_Default);
    // The text is cut at its first blank line and the rest is kept: paragraphs A, B and C leave B
    // and C with the blank line between them. A document without a blank line leaves nothing to
    // show.
    const QString text = documentText(QStringLiteral("donation"), ja ? QStringLiteral("ja") : QStringLiteral("en"));
    // The request above is a translated phrase; the document's first paragraph
    // says the same in two languages only.
    const QString how = text.section(QStringLiteral("\n\n"), 1);
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblDonationHow")))
        l->setText(how);
    // The gift card way is offered in Japanese only.
    pnlGift->setVisible(ja);
    btnGiftCard->setEnabled(ja);
    setButtons(ja, false);
    if (!phrase)
        return;
    // The table's phrases, where it has them. The body names the online
    // button by the text it shows in this language.
    const auto take = [&](const char* key, const std::function<void(const QString&)>& set) {
        // An empty answer means the table has no such phrase, and the built-in text set above
        // stays.
        const QString t = phrase(QString::fromLatin1(key));
        if (!t.isEmpty())
            set(t);
    };
    takeWindowWords(phrase, "frmDonation");
    take("lblDonationHow", [this](const QString& t) {
        if (auto* l = findChild<QLabel*>(QStringLiteral("lblDonationHow"))) {
            QString button = btnDonateOnlinePage->text();
            // Turns the button's caption into the text the user sees. A doubled ampersand stands
            // for a real one and is parked as a control character while the single ones, which
            // mark shortcuts, are removed. So "R&&D &Online" becomes "R&D Online".
            button.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
            button.replace(QLatin1Char('\x01'), QLatin1Char('&'));
            l->setTextFormat(Qt::RichText);
            // The phrase itself is taken as rich text, so only the button's caption is escaped. A
            // copy is made because replace changes the string it is called on and t is const.
            l->setText(QString(t).replace(QStringLiteral("%1"), button.toHtmlEscaped()));
        }
    });
}

void TfrmDocuments::takeWindowWords(const std::function<QString(const QString&)>& phrase, const char* captionKey)
{
    // The table's phrases, where it has them: the caption and the closing
    // buttons of a page that is only read.
    const auto take = [&](const char* key, const std::function<void(const QString&)>& set) {
        // As in showDonation, an empty answer leaves the present text alone. The phrase function
        // itself must not be empty, which both callers check first.
        const QString t = phrase(QString::fromLatin1(key));
        if (!t.isEmpty())
            set(t);
    };
    // The caption has a key per kind of page, passed in by the caller, because one window serves
    // them all and its object name cannot tell them apart.
    take(captionKey, [this](const QString& t) { setWindowTitle(t); });
    take("btnRM_Close", [this](const QString& t) {
        btnRM_OK->setText(t);
        // The button is named btnRM_OK but reads as Close here, so the key of the phrase it shows
        // is stored with it. setButtons removes it again before the next page.
        btnRM_OK->setProperty("translationKey", QStringLiteral("btnRM_Close"));
    });
    take("btnRM_Cancel", [this](const QString& t) {
        btnRM_Cancel->setText(t);
        btnRM_Cancel->setProperty("translationKey", QStringLiteral("btnRM_Cancel"));
    });
}

int TfrmDocuments::showModal()
{
    // An installed runner takes precedence over both the scripted answer and the real dialog, and
    // its return value is used as the dialog's result.
    if (modalRunner())
        return modalRunner()(*this);
    // With nobody to answer, a licence counts as refused, so runStartupDocuments does not record
    // an acceptance that no one gave. Pages that are only read count as accepted.
    if (TPrompts::isScripted())
        return FRequireAgreement ? QDialog::Rejected : QDialog::Accepted;
    return exec();
}

void TfrmDocuments::setModalRunner(TModalRunner runner)
{
    // The runner stays in force for later dialogs until it is replaced; passing an empty function
    // brings back the normal behaviour.
    modalRunner() = std::move(runner);
}

void TfrmDocuments::btnGiftCardClick()
{
    // This and the next five slots only switch the inner page. Button3 and Button4 are the Bitcoin
    // and Ethereum buttons, so their pages must keep matching the captions given in build.
    TabControl_Donation->setCurrentWidget(tabDN_GiftCard);
}
void TfrmDocuments::Button3Click()
{
    TabControl_Donation->setCurrentWidget(tabDN_BTC);
}
void TfrmDocuments::Button4Click()
{
    TabControl_Donation->setCurrentWidget(tabDN_ETH);
}
void TfrmDocuments::btnRippleClick()
{
    TabControl_Donation->setCurrentWidget(tabDN_XRP);
}
void TfrmDocuments::btnXLMClick()
{
    TabControl_Donation->setCurrentWidget(tabDN_XLM);
}
void TfrmDocuments::btnDonateOnlinePageClick()
{
    TabControl_Donation->setCurrentWidget(tabDN_DonateOnline);
}

void TfrmDocuments::copyField(QLineEdit* field, const QString& messageOther, const QString& messageJa)
{
    // The copy buttons are disabled for empty fields, but the check here also keeps a direct call
    // from wiping the clipboard and announcing a copy that did not happen.
    if (field->text().isEmpty())
        return;
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip)
        return;
    clip->setText(field->text());
    // The language is the one recorded by the latest show method, not one looked up at the time of
    // the click.
    TPrompts::messageDlg(FLangID == QLatin1String("ja") ? messageJa : messageOther, TMsgDlgType::Information, mbOK,
                         this);
}

void TfrmDocuments::btnCopyEmailAddressClick()
{
    copyField(edEmailAddress, QStringLiteral("Emailアドレスをコピーしました"),
              QStringLiteral("Emailアドレスをコピーしました"));
}
void TfrmDocuments::btnCopyBTCClick()
{
    copyField(edCrypto_BTC, QStringLiteral("Copied BTC address (Native Segwit) to clipboard."),
              QStringLiteral("BTCアドレス(Native Segwit)をクリップボードにコピーしました"));
}
void TfrmDocuments::btnCopyETHClick()
{
    copyField(edCrypto_ETH, QStringLiteral("Copied ETH address (ERC20) to clipboard."),
              QStringLiteral("ETHアドレス(ERC20)をクリップボードにコピーしました"));
}
void TfrmDocuments::btnCopyXRPClick()
{
    copyField(edCrypto_XRP, QStringLiteral("Copied XRP address to clipboard."),
              QStringLiteral("XRPアドレスをクリップボードにコピーしました"));
}
void TfrmDocuments::btnCopyXLMClick()
{
    copyField(edCrypto_XLM, QStringLiteral("Copied XLM address to clipboard."),
              QStringLiteral("XLMアドレスをクリップボードにコピーしました"));
}

void TfrmDocuments::lblGiftCardPageClick()
{
    // linkActivated also delivers the link's dummy target, which this slot does not take; the
    // address comes from TWebLinks alone.
    openURL(TWebLinks::giftCardUrl());
}
void TfrmDocuments::lblDonateOnlinePageClick()
{
    openURL(TWebLinks::donateOnlineUrl());
}

// ---- the start-up gate --------------------------------------------------------------

bool runStartupDocuments(QWidget* owner, THW_Options& options, const QString& ALangID,
                         const std::function<void()>& extractDemoProjects,
                         const std::function<void()>& releaseNotesShown,
                         const std::function<QString(const QString&)>& phrase)
{
    // The dialog is made only when a document comes up: a start after the
    // terms were accepted and this version's notes were read makes none.
    std::unique_ptr<TfrmDocuments> docs;
    auto dialog = [&]() -> TfrmDocuments& {
        // Both steps below share the one dialog, so a start that needs the licence and the release
        // notes builds it once. The unique_ptr destroys it when the function returns, by whichever
        // path.
        if (!docs)
            docs = std::make_unique<TfrmDocuments>(owner);
        return *docs;
    };
    // Any difference counts, not just an older stamp, so a first start with nothing stored asks as
    // well.
    if (options.LastLicenseVer() != QLatin1String(kTermsStamp)) {
        dialog().showLicense(ALangID, true);
        if (dialog().showModal() != QDialog::Accepted)
            return false;
        // Reached only after acceptance. A refusal returns false above with the stored stamp
        // unchanged, so the terms come up again at the next start, and neither the demo projects
        // nor the release notes are reached.
        options.setLastLicenseVer(QString::fromLatin1(kTermsStamp));
    }
    if (options.LastVersion() != QLatin1String(HW_VERSION)) {
        // Runs before the notes are displayed, and only when the stored version differs from the
        // present one. Either callback may be empty and is then skipped.
        if (extractDemoProjects)
            extractDemoProjects();
        dialog().showReadMe(ALangID, phrase);
        // Called once the page is chosen but before showModal blocks, so the caller hears of it
        // before the user closes the notes. This function does not update LastVersion itself.
        if (releaseNotesShown)
            releaseNotesShown();
        // The result is ignored on purpose of flow: however the notes are closed, the start goes
        // on and true is returned.
        dialog().showModal();
    }
    return true;
}

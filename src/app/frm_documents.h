#pragma once
// The documents window: the terms of use, the release notes or the page about
// supporting the program, one at a time, in Japanese for the interface language
// "ja" and in English for every other language. Created when needed, shown
// modally, freed after it closes.
//
// The start-up gate (runStartupDocuments) makes the user accept the current
// terms of use before the program can be used, and shows the release notes
// once after each change of version.
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class THW_Options;

class TfrmDocuments : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDocuments(QWidget* parent = nullptr);

    void showLicense(const QString& ALangID, bool RequireAgreement);
    // With a translator the caption and the closing buttons come in the
    // language of the table; the notes themselves stay in Japanese or English.
    void showReadMe(const QString& ALangID, const std::function<QString(const QString&)>& phrase = {});
    // With a translator (key -> phrase, empty when there is none) the caption,
    // the body and the closing buttons come in the language of the table;
    // without one, in Japanese or English.
    void showDonation(const QString& ALangID, const std::function<QString(const QString&)>& phrase = {});

    // Shows the window modally and returns its result (QDialog::Accepted for
    // OK, Agree or Close). Tests install a runner in place of the modal loop;
    // without one, unattended runs (scripted prompts) take the safe answer:
    // the terms are declined, any other page is closed.
    int showModal();
    using TModalRunner = std::function<int(TfrmDocuments&)>;
    static void setModalRunner(TModalRunner runner);

    QString FLangID;
    bool agreementRequired() const { return FRequireAgreement; }

    // Components, named as the interface names them.
    QWidget* Panel1 = nullptr;
    QPushButton* btnRM_OK = nullptr;
    QPushButton* btnRM_Cancel = nullptr;
    QTabWidget* tabDocuments = nullptr;
    QWidget *tabReadMe_ja = nullptr, *tabReadMe_en = nullptr, *tabLicense_ja = nullptr,
            *tabLicense_en = nullptr, *tabDonation = nullptr;
    QPlainTextEdit *memoReadMe_ja = nullptr, *memoReadMe_en = nullptr, *memoLicense_ja = nullptr,
                   *memoLicense_en = nullptr;
    QTabWidget* TabControl_Donation = nullptr;
    QWidget *tabDONATION_Default = nullptr, *tabDN_GiftCard = nullptr, *tabDN_BTC = nullptr,
            *tabDN_ETH = nullptr, *tabDN_XRP = nullptr, *tabDN_XLM = nullptr, *tabDN_DonateOnline = nullptr;
    QWidget* pnlGift = nullptr;
    QPushButton *btnGiftCard = nullptr, *Button3 = nullptr, *Button4 = nullptr, *btnRipple = nullptr,
                *btnXLM = nullptr, *btnDonateOnlinePage = nullptr;
    QLineEdit *edEmailAddress = nullptr, *edCrypto_BTC = nullptr, *edCrypto_ETH = nullptr,
              *edCrypto_XRP = nullptr, *edCrypto_XLM = nullptr;
    QPushButton *btnCopyEmailAddress = nullptr, *btnCopyBTC = nullptr, *btnCopyETH = nullptr,
                *btnCopyXRP = nullptr, *btnCopyXLM = nullptr;
    QLabel *lblGiftCardPage = nullptr, *lblDonateOnlinePage = nullptr;

    // The text of a bundled document ("license", "readme", "donation") in a
    // language variant ("ja" or "en").
    static QString documentText(const QString& name, const QString& variant);

public slots:
    void FormCreate();
    void btnGiftCardClick();
    void Button3Click();
    void Button4Click();
    void btnRippleClick();
    void btnXLMClick();
    void btnDonateOnlinePageClick();
    void btnCopyEmailAddressClick();
    void btnCopyBTCClick();
    void btnCopyETHClick();
    void btnCopyXRPClick();
    void btnCopyXLMClick();
    void lblGiftCardPageClick();
    void lblDonateOnlinePageClick();

private:
    void build();
    void setButtons(bool ja, bool agreement);
    // The caption (by `captionKey`) and closing buttons from the table.
    void takeWindowWords(const std::function<QString(const QString&)>& phrase, const char* captionKey);
    // Puts the field's text on the clipboard and confirms; a field without an
    // address copies nothing.
    void copyField(QLineEdit* field, const QString& messageOther, const QString& messageJa);
    bool FRequireAgreement = false;
};

// Registers the bundled documents and pictures (":/documents/...").
void initDocumentResources();

// The stamp of the current terms of use.
inline constexpr const char* kTermsStamp = "20240908";

// The start-up gate. When the accepted stamp differs from the current terms,
// shows the terms with Agree and Disagree; anything but Agree returns false and
// changes nothing. After Agree the stamp is stored in the options. When the
// version that last wrote the options differs from the running one, the demo
// projects are unpacked again (`extractDemoProjects`, may be empty) and the
// release notes are shown. Both pages use one window. `releaseNotesShown`
// (may be empty) runs as the notes come up, before the user can start another
// window: it records them as shown for this version. With a translator
// (key -> phrase) the release notes' own words follow the language.
bool runStartupDocuments(QWidget* owner, THW_Options& options, const QString& ALangID,
                         const std::function<void()>& extractDemoProjects,
                         const std::function<void()>& releaseNotesShown = {},
                         const std::function<QString(const QString&)>& phrase = {});

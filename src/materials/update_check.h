#pragma once
// The daily update check: one GET of the small plain-text version page, which
// announces the latest program version ("latest=30003") and the current shop
// catalogs ("catalog,{GUID},7,https://.../shop.ctlg", one per line).
//
// The check runs asynchronously on the main thread's event loop: the window
// never waits for the network, and a host that does not answer is given up
// after a time-out; every request also ends at a deadline, and a reply is
// never taken past its size cap. Failures are never shown to the user. Only
// http and https addresses are fetched.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "model/hw_types.h"

class QNetworkAccessManager;
class QNetworkReply;

// ---- version numbers ----------------------------------------------------------
// major * 10000 + minor * 100 + patch; "3.0.2" is 30002.
struct TVersionParts {
    int major = 0;
    int minor = 0;
    int patch = 0;
};
// The version number of a "major.minor.patch" text, -1 unless it has exactly
// three whole-number parts. Without an argument, the running version.
int getOwnVersionNumber(const QString& versionText = QString());
TVersionParts decodeVersionNumber(int n);
// "3.1.0" for 30100.
QString versionNumberText(int n);

// The first "latest=<digits>" of the reply, anywhere in the text.
struct TLatestVersion {
    bool found = false;  // the reply has a version line
    bool valid = false;  // and its number fits a signed 32-bit integer
    int number = 0;
};
TLatestVersion findLatestVersion(const QString& reply);

// ---- catalog lines ------------------------------------------------------------
// Splits one line into fields: "," separates, a double quote quotes (a doubled
// one inside stands for one), and outside quotes blanks and control characters
// also end a field, runs of them being skipped.
QStringList splitFeedFields(const QString& line);

struct TCatalogFeedLine {
    QString guidText; // field 2 as written
    TGUID guid;
    int version = 0;  // field 3, 0 when it is not a whole number
    QString url;      // field 4
};
// The catalog lines of a reply, in order: lines with at least four fields whose
// first is exactly "catalog". Parsing stops at a line whose second field is not
// a braced GUID (`badGuid` is then set); lines before it are returned.
std::vector<TCatalogFeedLine> parseCatalogFeed(const QString& reply, bool* badGuid = nullptr);

// What the check knows of an installed shop.
struct TInstalledShopInfo {
    bool installed = false;
    QString name;
    int version = 0;
};

// ---- the check ----------------------------------------------------------------
struct TUpdateCheckResult {
    bool versionPageRead = false;
    QString error;             // why the check stopped early (never shown)
    int latest = -1;           // the announced version, -1 when none was read
    bool asked = false;        // the new-version question was asked
    bool answeredYes = false;
    int catalogsDownloaded = 0;
    int catalogsImported = 0;  // imports the catalog service accepted
    QStringList fetched;       // every address requested, in order
};

class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit TUpdateCheck(QObject* parent = nullptr);
    ~TUpdateCheck() override;

    // Services of the window. Each may be left empty.
    // Asks the new-version question; true for Yes.
    std::function<bool(const QString& message)> askNewVersion;
    // Opens the download page (after Yes).
    std::function<void()> openDownloadPage;
    // Text for the status label.
    std::function<void(const QString&)> showStatus;
    // Wait cursor on (true) and off (false), balanced.
    std::function<void(bool)> setBusy;
    // Translation of a message key in the window's language.
    std::function<QString(const QString& key)> translate;
    // The catalog service; the catalog part runs only when both are set.
    std::function<TInstalledShopInfo(const TGUID&)> findShopByGUID;
    // Imports a downloaded shop export; false when it refused or failed to
    // import it (a refused catalog is not counted).
    std::function<bool(const QString& json)> importCatalogShopJson;

    // Time-out of each request while no byte arrives (default 15 s).
    void setTimeoutMs(int ms) { FTimeoutMs = ms; }
    int timeoutMs() const { return FTimeoutMs; }
    // Time allowed for the whole of each request, however steadily bytes
    // arrive (default 2 minutes).
    void setDeadlineMs(int ms) { FDeadlineMs = ms; }
    int deadlineMs() const { return FDeadlineMs; }
    // The version compared with the announced one (default the running one).
    void setOwnVersion(int n) { FOwnVersion = n; }

    // Starts a check of the page; false (and nothing fetched) while a check runs
    // or when the address is not http or https.
    bool start(const QString& versionPageUrl);
    bool isRunning() const { return FRunning; }
    const TUpdateCheckResult& lastResult() const { return FResult; }

    // The message of the new-version question for a version number.
    QString newVersionMessage(int latest) const;

signals:
    // Emitted once at the end of every check that start() accepted, whatever
    // its outcome.
    void finished();

private:
    using TTextHandler = std::function<void(bool ok, const QString& text, const QString& error)>;
    void fetchText(const QString& url, qint64 maxBytes, TTextHandler done);
    void versionPageArrived(bool ok, const QString& text, const QString& error);
    void nextCatalog();
    void endCatalogs(bool completed);
    void finish(const QString& error = QString());

    QNetworkAccessManager* FNet = nullptr;
    QPointer<QNetworkReply> FReply;
    int FTimeoutMs = 15000;
    int FDeadlineMs = 120000;
    int FOwnVersion;
    bool FRunning = false;
    bool FBusy = false;
    TUpdateCheckResult FResult;
    std::vector<TCatalogFeedLine> FPending;
    size_t FPendingIndex = 0;
    bool FFeedBadGuid = false;
};

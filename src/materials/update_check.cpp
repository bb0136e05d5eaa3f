/*
 * Reads a version page, offers a newer program version, then downloads and imports the shop
 * catalogs the page lists. Control runs through callbacks: start calls fetchText, whose answer
 * goes to versionPageArrived, and nextCatalog then goes round through fetchText once per needed
 * catalog until endCatalogs and finish close the check. Requests follow one another, so a single
 * FReply is enough. FRunning covers the whole check, FBusy only its catalog part, and FPending
 * with FPendingIndex is the queue between callbacks.
 */
#include "materials/update_check.h"

#include "ui/shell_clock.h"
#include "ui/web_links.h"
#include "materials/catalog_exchange.h"
#include "model/version.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <memory>

namespace {

// The version page is a few lines; a catalog export holds pictures.
constexpr qint64 kMaxVersionPageBytes = 1 << 20;
// The same limit as a catalog file imported by hand.
constexpr qint64 kMaxCatalogBytes = kMaxCatalogImportBytes;
// The most a reply holds in its own buffer before the check takes it.
constexpr qint64 kReadPieceBytes = 64 << 10;

// Decodes a body by the character set its Content-Type declares; UTF-8 when it
// declares none or one this build cannot decode.
QString decodeBody(const QByteArray& body, const QString& contentType)
{
    // The capture stops at a quote, semicolon or blank: both charset=utf-8 and charset="utf-8";
    // give utf-8.
    static const QRegularExpression charsetRe(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charsetRe.match(contentType);
    if (m.hasMatch()) {
        QStringDecoder dec(m.captured(1).toLatin1().constData());
        if (dec.isValid()) {
            QString text = dec.decode(body);
            // Text that does not fit its declared character set falls through to UTF-8 as well.
            if (!dec.hasError())
                return text;
        }
    }
    return QString::fromUtf8(body);
}

} // namespace

// ---- version numbers ----------------------------------------------------------------

int getOwnVersionNumber(const QString& versionText)
{
    // Only a null text stands for the running version; an empty one splits into a single part and
    // gives -1.
    const QString text = versionText.isNull() ? QStringLiteral(HW_VERSION) : versionText;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return -1;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return -1;
    }
    // Numbers sort like versions only while minor and patch stay below 100: "3.0.100" would give
    // 30100, the number of "3.1.0".
    return v[0] * 10000 + v[1] * 100 + v[2];
}

TVersionParts decodeVersionNumber(int n)
{
    TVersionParts p;
    // For 30102: 30102 / 10000 is 3, the remainder 102 / 100 is 1, and 30102 % 100 is 2, so 3.1.2.
    p.major = n / 10000;
    p.minor = (n % 10000) / 100;
    p.patch = n % 100;
    return p;
}

QString versionNumberText(int n)
{
    const TVersionParts p = decodeVersionNumber(n);
    return QStringLiteral("%1.%2.%3").arg(p.major).arg(p.minor).arg(p.patch);
}

TLatestVersion findLatestVersion(const QString& reply)
{
    static const QRegularExpression re(QStringLiteral("latest=(\\d+)"));
    TLatestVersion out;
    const QRegularExpressionMatch m = re.match(reply);
    if (!m.hasMatch())
        return out;
    out.found = true;
    bool ok = false;
    // Read as 64 bits so that 2147483648 is seen as too large instead of wrapping. Digits beyond
    // 64 bits clear ok; both cases leave found set and valid false, which versionPageArrived
    // treats as an error.
    const qint64 wide = m.captured(1).toLongLong(&ok);
    if (ok && wide <= std::numeric_limits<qint32>::max()) {
        out.valid = true;
        out.number = static_cast<int>(wide);
    }
    return out;
}

// ---- catalog lines ------------------------------------------------------------------

QStringList splitFeedFields(const QString& line)
{
    // Each round of the main loop takes one field and then at most one comma. For example,
    // catalog,"a ""b""",,7 gives four fields: catalog, then a "b", then an empty one, then 7.
    QStringList fields;
    const int n = line.size();
    int i = 0;
    auto isBlank = [&](int k) { return k < n && line[k].unicode() <= 0x20; };
    while (isBlank(i))
        ++i;
    while (i < n) {
        QString field;
        // A quote opens a quoted field only at the field's start; later in an unquoted field it is
        // an ordinary character.
        if (line[i] == QLatin1Char('"')) {
            ++i;
            // Without a closing quote the field runs to the end of the line.
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        } else {
            const int start = i;
            while (i < n && line[i].unicode() > 0x20 && line[i] != QLatin1Char(','))
                ++i;
            field = line.mid(start, i - start);
        }
        fields << field;
        while (isBlank(i))
            ++i;
        if (i < n && line[i] == QLatin1Char(',')) {
            ++i;
            // A comma as the last character still opens a field, so "a," gives two fields, the
            // second empty. The main loop would end without adding it.
            if (i >= n)
                fields << QString();
            while (isBlank(i))
                ++i;
        }
    }
    return fields;
}

std::vector<TCatalogFeedLine> parseCatalogFeed(const QString& reply, bool* badGuid)
{
    // The pair comes first in the pattern so that a CR LF counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    static const QRegularExpression bracedGuid(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    std::vector<TCatalogFeedLine> out;
    if (badGuid)
        *badGuid = false;
    for (const QString& line : reply.split(lineBreak)) {
        const QStringList f = splitFeedFields(line);
        if (f.size() < 4 || f[0] != QLatin1String("catalog"))
            continue;
        TCatalogFeedLine c;
        c.guidText = f[1];
        // The pattern demands the braces and the full 8-4-4-4-12 digits before guidFromString
        // converts the text.
        if (!bracedGuid.match(f[1]).hasMatch() || !guidFromString(f[1], c.guid)) {
            if (badGuid)
                *badGuid = true;
            break;
        }
        bool ok = false;
        c.version = f[2].toInt(&ok);
        // An unreadable version becomes 0, so in nextCatalog it does not replace an installed shop
        // of version 0 or higher, while a shop not yet installed is still fetched.
        if (!ok)
            c.version = 0;
        c.url = f[3];
        out.push_back(c);
    }
    return out;
}

// ---- the check ----------------------------------------------------------------------

TUpdateCheck::TUpdateCheck(QObject* parent)
    : QObject(parent), FNet(new QNetworkAccessManager(this)), FOwnVersion(getOwnVersionNumber())
{
    // Redirects are followed, but not from https down to http.
    FNet->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

TUpdateCheck::~TUpdateCheck()
{
    // Disconnected first because abort() emits finished at once, and its handler would then run
    // callbacks on an object being destroyed.
    if (FReply) {
        FReply->disconnect(this);
        FReply->abort();
    }
    // Keeps setBusy balanced when the object goes away in the middle of the catalog part.
    if (FBusy && setBusy)
        setBusy(false);
}

QString TUpdateCheck::newVersionMessage(int latest) const
{
    const QString before = translate ? translate(QStringLiteral("NEW_VERSION_IS_AVAILABLE1"))
                                     : QStringLiteral("A newer version of Hidewright CAD v");
    const QString after = translate ? translate(QStringLiteral("NEW_VERSION_IS_AVAILABLE2"))
                                    : QStringLiteral(" is available. Do you want to open the download page?");
    return before + versionNumberText(latest) + after;
}

bool TUpdateCheck::start(const QString& versionPageUrl)
{
    // Tested before anything is changed, so a refused call leaves the running check and the last
    // result as they were.
    if (FRunning || !TWebLinks::isWebAddress(versionPageUrl))
        return false;
    FRunning = true;
    FResult = TUpdateCheckResult();
    FPending.clear();
    FPendingIndex = 0;
    fetchText(versionPageUrl, kMaxVersionPageBytes,
              [this](bool ok, const QString& text, const QString& error) { versionPageArrived(ok, text, error); });
    return true;
}

// Starts one request and returns at once; `done` is called from the finished handler, once per
// request, unless this object is destroyed first. Each early end sets its own flag before abort(),
// because abort() emits finished immediately and the handler picks the error text by those flags.
void TUpdateCheck::fetchText(const QString& url, qint64 maxBytes, TTextHandler done)
{
    FResult.fetched << url;
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral(HW_PROGRAM_NAME "/" HW_VERSION));
    QNetworkReply* reply = FNet->get(req);
    FReply = reply;
    // A host that does not finish in time is given up; the time-out dies with
    // the reply when the answer comes first.
    auto timedOut = std::make_shared<bool>(false);
    shellClock().singleShot(FTimeoutMs, reply, [reply, timedOut] {
        if (reply->isFinished())
            return;
        *timedOut = true;
        reply->abort();
    });
    // The body is taken in small pieces as it arrives and counted here, so the
    // cap holds whatever the transfer encoding: the reply never buffers more
    // than one piece, and a body past the cap ends the request.
    reply->setReadBufferSize(kReadPieceBytes);
    struct TBody {
        QByteArray bytes;
        bool tooLarge = false;
        bool tooLate = false;
    };
    // Shared, because the handlers below run after this function has returned.
    auto body = std::make_shared<TBody>();
    auto take = [reply, body, maxBytes] {
        // Once over the cap the bytes are dropped; without this guard a later call would begin
        // collecting again from zero.
        if (body->tooLarge)
            return;
        // Asks for at most one byte beyond the cap, which is enough to prove the excess. With a
        // cap of 1048576 and 1000000 bytes held, it reads up to 48577.
        body->bytes += reply->read(maxBytes + 1 - body->bytes.size());
        if (body->bytes.size() > maxBytes) {
            body->tooLarge = true;
            body->bytes.clear();
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);
    // An undeclared length is reported as -1 and passes this test; the counting in `take` then
    // enforces the cap.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, body, maxBytes](qint64, qint64 total) {
        // A declared length past the cap needs no download at all.
        if (total > maxBytes && !body->tooLarge) {
            body->tooLarge = true;
            reply->abort();
        }
    });
    // The transfer time-out restarts with every byte; a server that trickles
    // would hold the check for ever without a deadline for the whole request.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, body] {
        body->tooLate = true;
        reply->abort();
    });
    deadline->start(FDeadlineMs);
    // Bound to this object, not to the reply, so that the destructor's disconnect(this) cuts it
    // off.
    connect(reply, &QNetworkReply::finished, this, [this, reply, deadline, timedOut, body, take, maxBytes, done = std::move(done)] {
        deadline->stop();
        // Deleted later, since the reply is still emitting the signal handled here.
        reply->deleteLater();
        // Cleared before `done` runs: `done` may start the next catalog's request, which stores
        // its own reply here.
        FReply = nullptr;
        // The flags come before the reply's error, because an aborted reply reports only a
        // cancelled operation.
        if (body->tooLarge) {
            done(false, QString(), QStringLiteral("The reply is larger than %1 bytes.").arg(maxBytes));
            return;
        }
        if (*timedOut) {
            done(false, QString(), QStringLiteral("No answer within %1 ms.").arg(FTimeoutMs));
            return;
        }
        if (body->tooLate) {
            done(false, QString(), QStringLiteral("No complete reply within %1 ms.").arg(FDeadlineMs));
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 means no HTTP answer came, as with an unknown host. A 404 sets both an error
        // and a status and is reported by its status below.
        if (reply->error() != QNetworkReply::NoError && status == 0) {
            done(false, QString(), reply->errorString());
            return;
        }
        if (status != 200) {
            done(false, QString(), QStringLiteral("Failed to retrieve content. Status code: %1").arg(status));
            return;
        }
        // A status of 200 with an error is a transfer that broke off after the headers; its
        // partial body is not used.
        if (reply->error() != QNetworkReply::NoError) {
            done(false, QString(), reply->errorString());
            return;
        }
        // Fetches what is still in the reply's buffer. These last bytes can cross the cap, hence
        // the second test.
        take();
        if (body->tooLarge) {
            done(false, QString(), QStringLiteral("The reply is larger than %1 bytes.").arg(maxBytes));
            return;
        }
        done(true, decodeBody(body->bytes, reply->header(QNetworkRequest::ContentTypeHeader).toString()), QString());
    });
}

void TUpdateCheck::versionPageArrived(bool ok, const QString& text, const QString& error)
{
    if (!ok) {
        finish(error);
        return;
    }
    FResult.versionPageRead = true;
    const TLatestVersion latest = findLatestVersion(text);
    // A number that does not fit ends the check before the catalogs, whereas a page without a
    // version line goes on to them.
    if (latest.found && !latest.valid) {
        finish(QStringLiteral("The announced version does not fit an integer."));
        return;
    }
    if (latest.found) {
        FResult.latest = latest.number;
        // An own version of -1, from a text that could not be read, asks nothing; neither does an
        // equal version.
        if (FOwnVersion > 0 && FOwnVersion < latest.number) {
            FResult.asked = true;
            FResult.answeredYes = askNewVersion && askNewVersion(newVersionMessage(latest.number));
            if (FResult.answeredYes && openDownloadPage)
                openDownloadPage();
        }
    }
    if (!findShopByGUID || !importCatalogShopJson) {
        finish();
        return;
    }
    // Also resets FFeedBadGuid from the previous check; nextCatalog reads it at the end of the
    // queue.
    FPending = parseCatalogFeed(text, &FFeedBadGuid);
    FPendingIndex = 0;
    FBusy = true;
    if (setBusy)
        setBusy(true);
    nextCatalog();
}

void TUpdateCheck::nextCatalog()
{
    // Passes over lines that need nothing and returns as soon as one download has started; that
    // download's callback calls this method again. The index moves on before the fetch, so no line
    // is taken twice.
    while (FPendingIndex < FPending.size()) {
        const TCatalogFeedLine& line = FPending[FPendingIndex++];
        TInstalledShopInfo shop;
        try {
            shop = findShopByGUID(line.guid);
        } catch (...) {
            endCatalogs(false);
            return;
        }
        // With version 7 installed, a line announcing 7 is passed over and one announcing 8 is
        // fetched.
        if (shop.installed && shop.version >= line.version)
            continue;
        // Only web addresses are fetched: a feed line pointing at a local file
        // or another scheme is passed over.
        if (!TWebLinks::isWebAddress(line.url))
            continue;
        if (showStatus)
            showStatus(shop.installed ? QStringLiteral("Updating a shop catalog: ") + shop.name
                                      : QStringLiteral("Importing a shop catalog: ") + line.guidText);
        fetchText(line.url, kMaxCatalogBytes, [this](bool ok, const QString& text, const QString&) {
            // A failed download ends the whole catalog part; the lines after it are not tried.
            if (!ok) {
                endCatalogs(false);
                return;
            }
            ++FResult.catalogsDownloaded;
            bool imported = false;
            try {
                // A false result only leaves this catalog uncounted and the queue goes on, while
                // an exception ends the catalog part.
                imported = importCatalogShopJson(text);
            } catch (...) {
                endCatalogs(false);
                return;
            }
            if (imported)
                ++FResult.catalogsImported;
            nextCatalog();
        });
        return;
    }
    // Lines before a malformed GUID have been worked through by now, but the feed still counts as
    // not completed.
    endCatalogs(!FFeedBadGuid);
}

void TUpdateCheck::endCatalogs(bool completed)
{
    if (FBusy) {
        // Cleared before the callback so that the destructor cannot switch the busy state off a
        // second time.
        FBusy = false;
        if (setBusy)
            setBusy(false);
    }
    if (completed && FResult.catalogsImported > 0 && showStatus)
        showStatus(QStringLiteral("Imported shop catalog count: ") + QString::number(FResult.catalogsImported));
    finish(completed ? QString() : QStringLiteral("The catalog feed could not be completed."));
}

void TUpdateCheck::finish(const QString& error)
{
    // The result is stored and FRunning cleared before the signal, so a slot can read lastResult()
    // and may call start() again.
    FResult.error = error;
    FRunning = false;
    emit finished();
}

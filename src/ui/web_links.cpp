/*
 * Builds page addresses as text by adding fixed relative paths to one site root, and opens
 * addresses through a replaceable function. openURL parses the text, has isWebAddress judge the
 * result and passes it to the stored opener, or to QDesktopServices when none is set. That opener
 * is the only state kept between calls.
 */
#include "ui/web_links.h"

#include <QDesktopServices>
#include <QtGlobal>

namespace {

// The program's own web site. A domain reserved for documentation: the site's
// owner points it at the real host when the program is published.
const char* const kSiteRoot = "https://hidewright.example.org/";

TUrlOpener& urlOpener()
{
    static TUrlOpener opener;
    return opener;
}

// Exact match: "JA" or "ja-JP" does not count as Japanese and leads to the English page.
bool isJapanese(const QString& ALangID)
{
    return ALangID == QLatin1String("ja");
}

} // namespace

namespace TWebLinks {

QString siteRoot()
{
    return QString::fromLatin1(kSiteRoot);
}

QString topicPath(TWebTopic topic, const QString& ALangID)
{
    QString path;
    switch (topic) {
    case TWebTopic::Home:
        break;
    case TWebTopic::FAQ:
        path = QStringLiteral("hidewright_cad/faq/");
        break;
    case TWebTopic::ReleaseNotes:
        path = QStringLiteral("hidewright_cad/release_notes/");
        break;
    case TWebTopic::ShortcutKeys:
        path = QStringLiteral("hidewright_cad/shortcut_keys/");
        break;
    case TWebTopic::Mandala:
        path = QStringLiteral("hidewright_cad/mandala/");
        break;
    }
    // FAQ gives "hidewright_cad/faq/" for "ja" and "en/hidewright_cad/faq/" otherwise; Home adds
    // no path of its own.
    return isJapanese(ALangID) ? path : QStringLiteral("en/") + path;
}

QString topicUrl(TWebTopic topic, const QString& ALangID)
{
    return siteRoot() + topicPath(topic, ALangID);
}

// The variable is read on every call, and a value that is not a web address is ignored without
// notice.
QString versionPageUrl()
{
    const QString custom = qEnvironmentVariable(kVersionUrlEnv).trimmed();
    if (!custom.isEmpty() && isWebAddress(custom))
        return custom;
    return siteRoot() + QStringLiteral("hidewright_cad/versions");
}

QString tutorialPlaylistUrl(const QString& ALangID)
{
    return siteRoot() + (isJapanese(ALangID) ? QStringLiteral("videos/tutorials/")
                                             : QStringLiteral("en/videos/tutorials/"));
}

QString videoChannelUrl()
{
    return siteRoot() + QStringLiteral("videos/");
}

QString socialPageUrl()
{
    return siteRoot() + QStringLiteral("news/");
}

QString donateOnlineUrl()
{
    return siteRoot() + QStringLiteral("en/support/");
}

QString giftCardUrl()
{
    return siteRoot() + QStringLiteral("support/");
}

QString translatorPageUrl()
{
    return siteRoot() + QStringLiteral("en/hidewright_cad/translation/");
}

QString siteDisplayText()
{
    return QStringLiteral("hidewright.example.org");
}

bool isWebAddress(const QUrl& url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isWebAddress(const QString& address)
{
    // Strict parsing rejects malformed text, such as a stray "%", that the default mode would
    // repair.
    return isWebAddress(QUrl(address.trimmed(), QUrl::StrictMode));
}

} // namespace TWebLinks

bool openURL(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!TWebLinks::isWebAddress(url))
        return false;
    // The opener gets the same parsed URL that was checked, and its result becomes the return
    // value.
    if (urlOpener())
        return urlOpener()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(TUrlOpener opener)
{
    urlOpener() = std::move(opener);
}

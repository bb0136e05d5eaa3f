#pragma once
// Every web address of the program lives here, and every address the program
// opens goes through one service, openURL. Only http and https addresses are
// ever opened or fetched; anything else (file:, javascript:, a bare word) is
// refused.
//
// The version page can be pointed at another server (a local test server, a
// mirror) with the environment variable HIDEWRIGHT_VERSION_URL.
#include <QString>
#include <QUrl>
#include <functional>

// The pages of the program's web site that exist in a Japanese and an English
// variant; the English page has the Japanese page's path with "en/" in front.
enum class TWebTopic { Home, FAQ, ReleaseNotes, ShortcutKeys, Mandala };

namespace TWebLinks {

// Root of the program's web site, ending in "/".
QString siteRoot();
// Path of a topic's page below the site root, for the language ("ja" gives the
// Japanese page, every other language the English one).
QString topicPath(TWebTopic topic, const QString& ALangID);
// Full address of a topic's page for the language.
QString topicUrl(TWebTopic topic, const QString& ALangID);

// The version page: HIDEWRIGHT_VERSION_URL when it holds an http or https
// address, else "<site root>hidewright_cad/versions".
QString versionPageUrl();
// Name of the environment variable that overrides the version page.
inline constexpr const char* kVersionUrlEnv = "HIDEWRIGHT_VERSION_URL";

// Pages elsewhere on the site: the tutorial video playlists, the video channel's
// list of videos, the social-media page, and the two pages of the donation tab.
QString tutorialPlaylistUrl(const QString& ALangID);
QString videoChannelUrl();
QString socialPageUrl();
QString donateOnlineUrl();
QString giftCardUrl();
// The page where translators offer their language ("Become a translator...").
QString translatorPageUrl();
// Text shown in the about box next to "Website:", "X(Twitter):" and "YouTube:".
QString siteDisplayText();

// True for an absolute http or https address with a host.
bool isWebAddress(const QUrl& url);
bool isWebAddress(const QString& address);

} // namespace TWebLinks

// Opens a web address in the user's default browser. Returns false without
// opening anything when the address is not an http or https address; otherwise
// hands it to the URL opener (whose own result is not checked further).
bool openURL(const QString& address);

// The service that actually opens addresses: QDesktopServices by default.
// Tests replace it to capture the addresses; passing an empty function
// restores the default.
using TUrlOpener = std::function<bool(const QUrl&)>;
void setUrlOpener(TUrlOpener opener);

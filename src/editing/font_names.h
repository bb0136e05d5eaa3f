#pragma once
// The font families offered for texts: the system's list, the user's list as
// typed one name a line, and the sample text of the font preview.
#include <QString>
#include <QStringList>

// Family names as the font database gives them, made into the list offered:
// the foundry in brackets ("C059 [UKWN]") dropped, vertical-writing variants
// (names beginning with "@") left out, each name once, sorted without regard
// to case.
QStringList cleanFontFamilies(const QStringList& families);
// The installed families, cleaned as above (fontconfig's generic stand-ins
// "Sans Serif", "Serif" and "Monospace" are no installed fonts and are left out).
QStringList systemFontFamilies();
// The lines of a typed list with blanks trimmed and empty lines left out, in
// their order.
QStringList fontNamesFromLines(const QString& text);
// The preview's sample lines; a Japanese line is added for the language "ja".
QStringList fontPreviewSample(const QString& langId);

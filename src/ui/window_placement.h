#pragma once
// Where the program's further windows and dialogs open: centred on the main
// window (never at the screen's corner over its menus), and wide enough for
// their caption to show whole in the title bar.
class QString;
class QWidget;

// Centres `window` on the window of `over` (frame on frame), kept inside the
// screen's available area as far as it fits.
void centreOnWindow(QWidget* window, const QWidget* over);

// The width (pixels) a window needs for `caption` to show whole in its title
// bar: the caption in a bold title font, the window icon and the title-bar
// buttons.
int captionWidthNeeded(const QString& caption);

// Widens `dialog` to the width its caption needs (no wider than the screen's
// available area).
void fitWidthToCaption(QWidget* dialog);

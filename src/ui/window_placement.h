#pragma once
// Where the program's further windows and dialogs open: centred on the main
// window (never at the screen's corner over its menus), and wide enough for
// their caption to show whole in the title bar.
class QMargins;
class QPoint;
class QRect;
class QScrollArea;
class QSize;
class QString;
class QWidget;

// Centres `window` on the window of `over` (frame on frame), kept inside the
// screen's available area, its frame included, as far as it fits.
void centreOnWindow(QWidget* window, const QWidget* over);

// The room a window's client has in `area` once its frame is round it.
QSize clientRoomIn(const QWidget* window, const QRect& area);

// The width (pixels) a window needs for `caption` to show whole in its title
// bar: the caption in a bold title font, the window icon and the title-bar
// buttons.
int captionWidthNeeded(const QString& caption);

// The title the window system shows on `window`'s title bar: its own
// title, or the program's name where it has none.
QString shownWindowTitle(const QWidget* window);

// Widens `dialog` to the width its caption needs (no wider than the screen's
// available area).
void fitWidthToCaption(QWidget* dialog);

// The size a window's frame adds to it (title bar and borders): the frame's
// own once the window is shown in one, else an allowance for a usual title
// bar, so that a window sized before it is shown still fits with its frame.
QSize frameAllowance(const QWidget* window);
// The same, side by side (the title bar is the top).
QMargins frameMarginsOf(const QWidget* window);
// Whether the window system has framed the window with a title bar yet (a
// window not yet shown, or shown but not yet framed, has only an allowance).
bool frameIsKnown(const QWidget* window);
// Puts the top-left corner of `window`'s frame at `frameTopLeft`, whether
// the window is shown, hidden or not yet made.
void moveFrameTo(QWidget* window, const QPoint& frameTopLeft);

// The client rectangle that puts `client`, with `frame` round it, inside
// `area`: moved in where the frame sticks out, and made smaller only where
// the frame with the client is larger than the area. A client whose frame
// lies inside the area comes back as it is.
QRect clientWithFrameInArea(const QRect& client, const QMargins& frame, const QRect& area);

// A window placed before it had a frame was placed with an allowance for
// one. Once the window system reports the real frame (some time after the
// window shows), the window, that frame included, is put inside `area`
// again where the allowance was too small. A window maximised or full
// screen by then is left alone; the watch ends when the frame is known or
// after a few seconds.
void refitWhenFrameKnown(QWidget* window, const QRect& area);

// The available area (without panels and docks) of the screen `window` is
// on, or of the primary screen.
QRect availableAreaOf(const QWidget* window);

// Keeps `window`, its frame included, inside `area` (the available area of
// its screen when `area` is empty): its size and its least size shrink to
// fit; a window that fits keeps its size. Its largest size is left alone, so
// that it can still be maximised to the whole area.
void fitIntoAvailableArea(QWidget* window);
void fitIntoArea(QWidget* window, const QRect& area);

// Widens and heightens `window` to the size its layout asks for (a page
// scrolled by scrollAllButLastRows asks for its whole size), as far as the
// available area holds it with its frame; never makes it smaller.
void growToContents(QWidget* window);

// Places a dialog each time it is shown, after its texts are translated:
// grown to its contents when `grow` is set, fitted into the available area
// with its frame, and centred on its parent's window (on the area without
// one). A dialog made once and shown in another language later is placed for
// that language's texts.
void placeWhenShown(QWidget* dialog, bool grow);

// Moves every item of `window`'s top box layout but the last `keepAtEnd` (its
// row of buttons) into a scroll area that takes their place, so that a page
// taller than a small screen scrolls while its buttons stay in view. Does
// nothing when the window has no box layout. The scroll area asks for the
// page's whole size, so that a window with room grows to show it unscrolled.
QScrollArea* scrollAllButLastRows(QWidget* window, int keepAtEnd = 1);

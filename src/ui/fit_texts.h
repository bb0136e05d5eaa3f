#pragma once
// Fitting the texts of a window to the room its controls have. Translations
// are often longer than the English words ("Achsenspiegelung" for "Symmetry"),
// so after every translation and every resize each text control of the window
// is checked: a text that does not fit first gets a smaller font, down to a
// floor of 10 pixels, and when it still does not fit the control is widened to
// its text, and a panel of fixed width that then cannot hold its controls is
// widened too. Each pass starts from the control's design font and widths, so
// a shorter text later gets its full font and width back.
#include <QString>

class QWidget;

// The smallest font a fitted text gets, in pixels.
inline constexpr double kFittedFontFloorPx = 10.0;

// Sets the width a control of fixed width has before any fitting (language
// dependent widths are set through this).
void setDesignWidth(QWidget* control, int width);

// True for the controls whose text is fitted: labels, buttons (push, tool,
// check, radio). Word-wrapped labels and group boxes are left alone.
bool isFittedTextControl(const QWidget* control);

// The text as the control shows it ("&Undo" shows "Undo").
QString shownText(const QWidget* control);

// The width the control needs to show its whole text with its current font.
int textWidthNeeded(const QWidget* control);

// Remembers the control's font and widths as its design, unless they are
// remembered already. A translation that sets a smaller font to make its
// phrase fit calls this first, so that a later pass starts from the font the
// control was laid out with, not from the one a long phrase was squeezed into.
void noteDesignText(QWidget* control);

// Gives a control the font and minimum width it had before any fitting (for
// a panel sized to its texts, which then fit at their full size).
void restoreDesignText(QWidget* control);

// One pass over every text control of `window` that is shown, as described above.
void fitWindowTexts(QWidget* window);

#include <QList>
#include <functional>

// Keeps the window's texts fitted: a pass runs on the next turn of the event
// loop after the window is shown or resized, after a watched widget is shown
// or, for a tab control, changes its page, and after requestTextFit. Requests
// made before the pass runs share it. `afterPass` runs after each pass.
void installTextFitting(QWidget* window, const QList<QWidget*>& watched, std::function<void()> afterPass);
// Asks for a pass (after a translation or a unit switch).
void requestTextFit(QWidget* window);

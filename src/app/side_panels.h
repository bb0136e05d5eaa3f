#pragma once
// The frame around the drawing area: the right side bar in one column for tall
// windows and two columns for short ones, hiding an unpinned side bar while the
// mouse is over the drawing area and fading it back in from the strip at the
// right edge, and the guard that keeps a held-down key from repeating a toggle.
#include <QHash>
#include <QString>

class QAbstractButton;
class QBoxLayout;
class QWidget;

// Windows up to this height show the side bar as two columns.
inline constexpr int kTwoColumnMaxHeight = 1080;
// The side bar fades in over this time when the edge strip is touched.
inline constexpr int kSideBarFadeMs = 200;

struct TSidePanels {
    QWidget* pnlRight = nullptr;        // buttons column, right-most
    QWidget* pnlRight2 = nullptr;       // palette, background switch, layers, pin
    QWidget* pnlRightButtons = nullptr; // inside pnlRight
    QWidget* pnlRightBase = nullptr;    // inside pnlRight
    QWidget* CalloutPanel1 = nullptr;   // the strip shown instead of an unpinned bar
    QBoxLayout* row = nullptr;          // the window's row of columns

    bool complete() const
    {
        return pnlRight && pnlRight2 && pnlRightButtons && pnlRightBase && CalloutPanel1 && row;
    }
    // Up to 1080 pixels: pnlRight2 is a column of its own left of pnlRight and
    // the buttons stand at the top of pnlRight. Taller: the buttons go to the
    // bottom of pnlRight and pnlRight2 stands in pnlRightBase above them.
    void layoutFor(int windowHeight) const;
    bool isTwoColumns() const;
    bool buttonsAtTop() const;
    // What the mouse over the drawing area does to the side bar: pinned and
    // hidden, it comes back; not pinned and showing, it makes way for the strip.
    void followPin(bool pinned) const;
    // The strip was touched: unless the bar already shows, hide the strip and
    // fade both panels in.
    void reveal() const;
    // As reveal(), but for a bar that makes way for the tool panel: the bar
    // floats over the right edge of the window instead of taking its columns
    // back from the drawing area, which keeps its width.
    void revealFloating() const;
    bool isFloating() const;
    // Puts a floating bar against the right edge as one block, at the
    // widths its panels have now (their texts may widen them after they
    // show): the buttons' column against the edge, the palette's against it.
    void placeFloating() const;
    // Puts a floating bar back into its columns (hidden widgets take no room).
    void dock() const;
    // Pinning at start-up: both panels and no strip, or the reverse.
    void setInitialPin(bool pinned) const;
};

// The narrowest drawing area the window keeps beside the panel of the
// stitching and mandala tools: half the window's width, so that the drawing
// stays the largest part of the window and a piece shows at a scale that can
// be stitched. Narrower, the pinned side bar makes way (below).
inline int minimumDrawingWidth(int windowWidth)
{
    return windowWidth / 2;
}

// True when the pinned side bar makes way for the strip at the right edge (as
// an unpinned one does; touching the strip brings it back): the panel beside
// the drawing is open and, with the bar showing, the drawing area would be
// narrower than the minimum above.
bool sideBarGivesWay(bool sidePanelOpen, int drawingWidthWithBar, int windowWidth);

// Keeps the hint of a check box equal to its (translated) text.
void refreshPinHint(QAbstractButton* box);

// The repetition guard over a table of last-seen times per key: true when the
// key was seen less than intervalMs before `nowMs`. The time is stored also when
// the command is ignored, so a held key stays ignored until it has been quiet
// for the whole interval. The first call for a key is never ignored.
bool isDebouncedAt(QHash<QString, qint64>& table, const QString& key, qint64 nowMs, qint64 intervalMs);

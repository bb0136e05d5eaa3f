#pragma once
// The line palette panel of the main window: the 40 line types, their
// swatches (pbPallet00 .. pbPallet39), the swatches' painting, clicks, digit
// keys and pop-up menu (pmLinePalette). The window holds one and answers the
// editor's palette questions from it.
#include "model/hw_types.h"

#include <QChar>
#include <QPoint>
#include <Qt>
#include <memory>

class QPainter;
class TDrawPallet;
class TEditor;
class THW_Path;
class TLinePalette;
class TPaintBox;
class TPanelHost;

class TPalettePanel {
public:
    TPalettePanel(TEditor& editor, TPanelHost& host);
    ~TPalettePanel();
    TPalettePanel(const TPalettePanel&) = delete;
    TPalettePanel& operator=(const TPalettePanel&) = delete;

    // The 40 line types (null before the window's creation and after it is freed).
    TLinePalette* pallets() const { return FPallets.get(); }
    // Sets the 40 line types to their defaults (made anew and bound to their
    // swatches with `create`) and shows them.
    void initPalletList(bool create);
    void selectPallet(TDrawPallet* entry, bool refresh);
    TDrawPallet* getSelectedPallet() const;
    int getSelectedPalletIndex() const;
    TDrawPallet* getPalletOfPath(const THW_Path* path) const;
    // Shows or hides the shapes of a line type; the drawing follows.
    void togglePalletVisibility(TDrawPallet* entry);
    void setAllPalletsVisible(bool visible);
    // The digit keys 1..9 and 0 act as a left click on the swatches 1..10.
    void selectPalletByDigitKey(QChar key, Qt::KeyboardModifiers shift);
    // Chooses a palette entry (0..39) as a left click on its swatch does.
    void clickPalletSwatch(int index);
    // The press handler shared by the 40 swatches.
    void pbPallet00MouseDown(TPaintBox* swatch, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             const QPoint& pos);
    TAlphaColor currentColor() const;
    float currentThickness() const;
    TStrokeDash currentDash() const;

    std::unique_ptr<TLinePalette> FPallets;

private:
    // The swatch of an entry (0..39), null when the window has none.
    TPaintBox* swatch(int index) const;
    void pbPallet00Paint(TPaintBox* swatch, QPainter& canvas);
    void pbPallet00DblClick(TPaintBox* swatch);
    TEditor& FEditor;
    TPanelHost& FHost;
};

// The commands of the palette's pop-up menu (actLinePaletteShowHide ...).
void registerPalettePopupCommands();

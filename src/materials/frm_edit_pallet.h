#pragma once
// The palette editor: a modal dialog that edits a private copy of the 40 line
// types (colour of the background in use, thickness, dash, ignore at
// printing). OK hands the copy back, Default asks for the default table,
// Cancel changes nothing.
#include "ui/color_widgets.h"
#include "model/draw_pallet.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TEditor;
class TLinePalette;
class TNumberBox;

class TfrmEditPallet : public QDialog {
    Q_OBJECT
public:
    // The result of the Default button.
    static constexpr int mrDefault = 3;

    explicit TfrmEditPallet(QWidget* parent = nullptr);

    // A fresh working copy of the entries (every field, the background mode
    // too); item 0 chosen.
    void setPalletList(const TLinePalette& palette);
    // Copies working entry i into entry i of the palette.
    void copyTo(TLinePalette& palette) const;
    const std::vector<std::unique_ptr<TDrawPallet>>& pallets() const { return FPalletList; }

    // Chooses the entry shown (loads it into the controls, stores nothing).
    void chooseEntry(int index);
    void cmbLineTypeNumChange();
    void updatePallet(bool updateColorText);
    void updateColorValues();
    void edColorChange();

    // exec(), or the test's runner.
    int runModal();
    static std::function<int(TfrmEditPallet&)>& modalRunner();

    QComboBox* cmbLineTypeNum = nullptr;
    TColorQuad* ColorQuad1 = nullptr;
    TColorPicker* ColorPicker1 = nullptr;
    TColorBox* ColorBox1 = nullptr;
    TNumberBox* nbPaletteR = nullptr;
    TNumberBox* nbPaletteG = nullptr;
    TNumberBox* nbPaletteB = nullptr;
    QLineEdit* edColor = nullptr;
    TNumberBox* nbThickness = nullptr;
    QRadioButton* rbSolid = nullptr;
    QRadioButton* rbDash = nullptr;
    QRadioButton* rbDot = nullptr;
    QRadioButton* rbDashDot = nullptr;
    QRadioButton* rbDashDotDot = nullptr;
    QCheckBox* chkIgnoreInPrinting = nullptr;
    QWidget* pbExample = nullptr;

private:
    TDrawPallet* current() const;
    // Puts a colour into the strip, which carries the square and the box along.
    void putColor(TAlphaColor c);
    void paintExample(QPainter& p);

    std::vector<std::unique_ptr<TDrawPallet>> FPalletList;
    bool FUpdating = false;
};

// Makes the window's palette editor and wires btnEditPalette to it.
void createEditPalletDialog(TEditor& editor);
// Opens the editor on the window's palette and applies OK, Default or Cancel.
void btnEditPaletteClick(TEditor& editor);

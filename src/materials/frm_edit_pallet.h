#pragma once
// The palette editor: a modal dialog that edits a private copy of the 40 line
// types (colour of the background in use, thickness, dash, ignore at
// printing). OK hands the copy back, Default asks for the default table,
// Cancel changes nothing.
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
class TfrmHidewright;
class TLinePalette;
class TNumberBox;

// The hue strip: a vertical band of hues; a click picks the hue.
class TColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit TColorPicker(QWidget* parent = nullptr);
    // The colour it carries (its hue shows as the marker).
    TAlphaColor color() const { return FColor; }
    void setColor(TAlphaColor c);
    float hue() const { return FHue; }
signals:
    void hueChanged(float hue);
protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
private:
    void pickAt(int y);
    TAlphaColor FColor = 0xFFFF0000u;
    float FHue = 0.0f;  // 0..1
};

// The colour square: saturation across, value down, for the strip's hue.
class TPalletColorQuad : public QWidget {
    Q_OBJECT
public:
    explicit TPalletColorQuad(QWidget* parent = nullptr);
    TAlphaColor color() const { return FColor; }
    void setColor(TAlphaColor c);
    void setHue(float hue);
signals:
    void colorChanged(TAlphaColor c);
protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
private:
    void pickAt(const QPoint& p);
    TAlphaColor FColor = 0xFFFF0000u;
    float FHue = 0.0f, FSat = 1.0f, FVal = 1.0f;
};

// The colour box: shows the colour that is stored.
class TPalletColorBox : public QWidget {
    Q_OBJECT
public:
    explicit TPalletColorBox(QWidget* parent = nullptr);
    TAlphaColor color() const { return FColor; }
    void setColor(TAlphaColor c);
protected:
    void paintEvent(QPaintEvent*) override;
private:
    TAlphaColor FColor = 0xFF000000u;
};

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
    TPalletColorQuad* ColorQuad1 = nullptr;
    TColorPicker* ColorPicker1 = nullptr;
    TPalletColorBox* ColorBox1 = nullptr;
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
void createEditPalletDialog(TfrmHidewright& w);
// Opens the editor on the window's palette and applies OK, Default or Cancel.
void btnEditPaletteClick(TfrmHidewright& w);

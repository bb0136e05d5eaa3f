#pragma once
// The colour dialog: a hue bar, a saturation and brightness field, the chosen
// colour and its text ("#RRGGBB"). The field writes the text; typing into it
// changes nothing.
#include "model/hw_types.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;
class QSlider;

// The chosen colour, shown as a filled box.
class TColorBox : public QWidget {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* parent = nullptr);
    TAlphaColor color() const { return FColor; }
    void setColor(TAlphaColor c);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TAlphaColor FColor = 0xFF000000u;
};

// Saturation (x) and brightness (y, top bright) for the hue of its bar; a
// click picks both.
class TColorQuad : public QWidget {
    Q_OBJECT
public:
    explicit TColorQuad(QWidget* parent = nullptr);
    void setHue(int hue);
    int hue() const { return FHue; }
    // Picks the colour of the field at a point of the widget.
    void pickAt(const QPoint& p);
    void setSaturationValue(int s, int v);
    TAlphaColor color() const;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    int FHue = 0;
    int FSat = 0;
    int FVal = 0;
};

class TfrmColorPicker : public QDialog {
    Q_OBJECT
public:
    explicit TfrmColorPicker(QWidget* parent = nullptr);

    // Sets the box, the bar and the field to the colour (alpha kept opaque).
    void setColor(TAlphaColor c);
    TAlphaColor color() const;

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmColorPicker&)> execHook;
    int execModal();

    QSlider* ColorPicker1 = nullptr;
    TColorQuad* ColorQuad1 = nullptr;
    TColorBox* ColorBox1 = nullptr;
    QLineEdit* edColor = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    void quadChanged();
};

#pragma once
// The three linked colour widgets the colour dialogs share: a hue strip, a
// saturation and brightness square for the strip's hue, and a box showing
// the chosen colour.
#include "model/hw_types.h"

#include <QWidget>

// The hue strip: a vertical band of hues; a click picks the hue.
class TColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit TColorPicker(QWidget* parent = nullptr);
    // The colour it carries (its hue shows as the marker).
    TAlphaColor color() const { return FColor; }
    void setColor(TAlphaColor c);
    float hue() const { return FHue; }
    // Picks a hue (0..1, as a click on the strip does) and tells the square.
    void setHue(float hue);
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

// The colour square: saturation across, brightness down, for the strip's hue.
// Its colour is always opaque.
class TColorQuad : public QWidget {
    Q_OBJECT
public:
    explicit TColorQuad(QWidget* parent = nullptr);
    TAlphaColor color() const { return FColor; }
    // Shows a colour without telling anyone.
    void setColor(TAlphaColor c);
    void setHue(float hue);
    // Picks saturation and brightness (each 0..1), as a click does.
    void setSaturationValue(float s, float v);
    // Picks the colour of the square at a point of the widget.
    void pickAt(const QPoint& p);
signals:
    void colorChanged(TAlphaColor c);
protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
private:
    void pick();
    TAlphaColor FColor = 0xFFFF0000u;
    float FHue = 0.0f, FSat = 1.0f, FVal = 1.0f;
};

// The colour box: shows the colour that is chosen or stored.
class TColorBox : public QWidget {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* parent = nullptr);
    TAlphaColor color() const { return FColor; }
    void setColor(TAlphaColor c);
protected:
    void paintEvent(QPaintEvent*) override;
private:
    TAlphaColor FColor = 0xFF000000u;
};

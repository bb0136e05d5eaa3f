/*
 * Paints the hue strip, the colour square and the colour box, and turns mouse positions into
 * colours. On the strip and the square, clicks and drags go through pickAt to a setter that
 * clamps, repaints and emits a signal. setColor emits nothing in any of the three, so a listener
 * can use it to bring another widget into step without starting a loop of signals.
 */
#include "ui/color_widgets.h"

#include <QColor>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

// ---- hue strip ----------------------------------------------------------------------------------------

TColorPicker::TColorPicker(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorPicker1"));
    setFixedSize(24, 160);
}

void TColorPicker::setColor(TAlphaColor c)
{
    FColor = c;
    const float h = QColor::fromRgba(c).hsvHueF();
    // A grey has no hue: the strip keeps the one it shows.
    if (h >= 0.0f)
        FHue = h;
    update();
}

void TColorPicker::setHue(float hue)
{
    // The hue is held just below 1, because 1 would be the same red as 0.
    FHue = std::clamp(hue, 0.0f, 0.9999f);
    update();
    emit hueChanged(FHue);
}

void TColorPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    // Seven stops a sixth apart run from red through the hues and back to red; i = 2 gives hue
    // 0.333, green. The colours between the stops come from the gradient.
    for (int i = 0; i <= 6; ++i)
        g.setColorAt(i / 6.0, QColor::fromHsvF(std::min(0.9999, i / 6.0), 1.0, 1.0));
    p.fillRect(rect(), g);
    // With height 160, hue 0.5 gives y = 79, and the marker spans rows 78 to 80.
    const int y = int(FHue * (height() - 1));
    p.setPen(Qt::black);
    p.drawRect(0, y - 1, width() - 1, 2);
}

void TColorPicker::pickAt(int y)
{
    // During a drag y can lie outside the strip; setHue clamps the result to the nearest end.
    setHue(float(y) / float(std::max(1, height() - 1)));
}

void TColorPicker::mousePressEvent(QMouseEvent* e)
{
    pickAt(int(e->position().y()));
}

void TColorPicker::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        pickAt(int(e->position().y()));
}

// ---- colour square --------------------------------------------------------------------------------------

TColorQuad::TColorQuad(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorQuad1"));
    setFixedSize(160, 160);
}

void TColorQuad::setColor(TAlphaColor c)
{
    FColor = c;
    const QColor q = QColor::fromRgba(c);
    // A grey reports a negative hue, so the square keeps the hue it had, while saturation and
    // brightness are still taken over.
    if (q.hsvHueF() >= 0.0f)
        FHue = q.hsvHueF();
    FSat = q.hsvSaturationF();
    FVal = q.valueF();
    update();
}

void TColorQuad::pick()
{
    FColor = TAlphaColor(QColor::fromHsvF(FHue, FSat, FVal).rgba()) | 0xFF000000u;
    update();
    emit colorChanged(FColor);
}

void TColorQuad::setHue(float hue)
{
    FHue = std::clamp(hue, 0.0f, 0.9999f);
    pick();
}

void TColorQuad::setSaturationValue(float s, float v)
{
    FSat = std::clamp(s, 0.0f, 1.0f);
    FVal = std::clamp(v, 0.0f, 1.0f);
    pick();
}

void TColorQuad::pickAt(const QPoint& pt)
{
    // The top left corner gives saturation 0 and brightness 1, which is white; the top right gives
    // the pure hue. Points outside are clamped to the edge.
    setSaturationValue(float(pt.x()) / float(std::max(1, width() - 1)),
                       1.0f - float(pt.y()) / float(std::max(1, height() - 1)));
}

void TColorQuad::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient across(0, 0, width(), 0);
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromHsvF(FHue, 1.0, 1.0));
    p.fillRect(rect(), across);
    // Black that grows denser downwards darkens the first gradient, so that height stands for
    // brightness.
    QLinearGradient down(0, 0, 0, height());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, Qt::black);
    p.fillRect(rect(), down);
    const QPointF at(FSat * (width() - 1), (1.0 - FVal) * (height() - 1));
    // The ring changes between black and white to stay visible on bright and dark colours.
    p.setPen(FVal > 0.5f ? Qt::black : Qt::white);
    p.drawEllipse(at, 4, 4);
}

void TColorQuad::mousePressEvent(QMouseEvent* e)
{
    pickAt(e->position().toPoint());
}

void TColorQuad::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        pickAt(e->position().toPoint());
}

// ---- colour box -------------------------------------------------------------------------------------------

TColorBox::TColorBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorBox1"));
    setFixedSize(48, 32);
}

void TColorBox::setColor(TAlphaColor c)
{
    FColor = c;
    update();
}

void TColorBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(FColor));
    p.setPen(Qt::gray);
    // An outline one pixel wide reaches one pixel past its rectangle's width and height, so the
    // rectangle is shrunk to keep the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

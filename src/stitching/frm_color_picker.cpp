#include "stitching/frm_color_picker.h"

#include "app/named_controls.h"
#include "model/color_hex.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

std::function<int(TfrmColorPicker&)> TfrmColorPicker::execHook;

TColorBox::TColorBox(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(40, 24);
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
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TColorQuad::TColorQuad(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(160, 160);
}

void TColorQuad::setHue(int hue)
{
    FHue = std::clamp(hue, 0, 359);
    update();
    emit changed();
}

void TColorQuad::setSaturationValue(int s, int v)
{
    FSat = std::clamp(s, 0, 255);
    FVal = std::clamp(v, 0, 255);
    update();
    emit changed();
}

void TColorQuad::pickAt(const QPoint& p)
{
    const int w = std::max(1, width() - 1), h = std::max(1, height() - 1);
    setSaturationValue(int(std::lround(255.0 * std::clamp(p.x(), 0, w) / w)),
                       int(std::lround(255.0 * (h - std::clamp(p.y(), 0, h)) / h)));
}

TAlphaColor TColorQuad::color() const
{
    return QColor::fromHsv(FHue, FSat, FVal).rgba() | 0xFF000000u;
}

void TColorQuad::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient sat(0, 0, width(), 0);
    sat.setColorAt(0, Qt::white);
    sat.setColorAt(1, QColor::fromHsv(FHue, 255, 255));
    p.fillRect(rect(), sat);
    QLinearGradient val(0, 0, 0, height());
    val.setColorAt(0, QColor(0, 0, 0, 0));
    val.setColorAt(1, Qt::black);
    p.fillRect(rect(), val);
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

TfrmColorPicker::TfrmColorPicker(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColorPicker"));
    setWindowTitle(QStringLiteral("Color Picker"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    ColorPicker1 = new QSlider(Qt::Vertical, this);
    ColorPicker1->setObjectName(QStringLiteral("ColorPicker1"));
    ColorPicker1->setRange(0, 359);
    ColorQuad1 = new TColorQuad(this);
    ColorQuad1->setObjectName(QStringLiteral("ColorQuad1"));
    row->addWidget(ColorQuad1, 1);
    row->addWidget(ColorPicker1);
    root->addLayout(row);
    ColorBox1 = new TColorBox(this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    edColor = new QLineEdit(this);
    edColor->setObjectName(QStringLiteral("edColor"));
    auto* chosen = new QHBoxLayout();
    chosen->addWidget(ColorBox1);
    chosen->addWidget(edColor);
    root->addLayout(chosen);
    addOkCancelRow(this, root, Button1, Button2);

    connect(ColorPicker1, &QSlider::valueChanged, ColorQuad1, &TColorQuad::setHue);
    connect(ColorQuad1, &TColorQuad::changed, this, [this] { quadChanged(); });
    edColor->setText(alphaColorToHexText(ColorBox1->color()));
}

void TfrmColorPicker::quadChanged()
{
    ColorBox1->setColor(ColorQuad1->color());
    edColor->setText(alphaColorToHexText(ColorBox1->color()));
}

void TfrmColorPicker::setColor(TAlphaColor c)
{
    const QColor q = QColor::fromRgba(c | 0xFF000000u);
    int h = 0, s = 0, v = 0;
    q.getHsv(&h, &s, &v);
    {
        const QSignalBlocker b1(ColorPicker1);
        const QSignalBlocker b2(ColorQuad1);
        ColorPicker1->setValue(std::max(h, 0));
        ColorQuad1->setHue(std::max(h, 0));
        ColorQuad1->setSaturationValue(s, v);
    }
    ColorBox1->setColor(c | 0xFF000000u);
    edColor->setText(alphaColorToHexText(ColorBox1->color()));
}

TAlphaColor TfrmColorPicker::color() const
{
    return ColorBox1->color();
}

int TfrmColorPicker::execModal()
{
    return execHook ? execHook(*this) : exec();
}

/*
 * Keeps a hue bar, a colour field, a colour box and a text in step while the user picks a colour.
 * The box holds the result: the field and the typed text both write to it, and color() reads it. A
 * change in the bar goes to the field, whose own signal then updates box and text. Typed text goes
 * the other way, with the field's signals blocked so the two do not chase each other.
 */
#include "stitching/frm_color_picker.h"

#include "ui/named_controls.h"
#include "model/color_hex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

std::function<int(TfrmColorPicker&)> TfrmColorPicker::execHook;

TfrmColorPicker::TfrmColorPicker(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColorPicker"));
    setWindowTitle(QStringLiteral("Color Picker"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    ColorPicker1 = new TColorPicker(this);
    ColorQuad1 = new TColorQuad(this);
    row->addWidget(ColorQuad1, 1);
    row->addWidget(ColorPicker1);
    root->addLayout(row);
    ColorBox1 = new TColorBox(this);
    edColor = new QLineEdit(this);
    edColor->setObjectName(QStringLiteral("edColor"));
    auto* chosen = new QHBoxLayout();
    chosen->addWidget(ColorBox1);
    chosen->addWidget(edColor);
    root->addLayout(chosen);
    lblColorInvalid = new QLabel(QStringLiteral("Not a colour: type #RRGGBB"), this);
    lblColorInvalid->setObjectName(QStringLiteral("lblColorInvalid"));
    lblColorInvalid->setWordWrap(true);
    lblColorInvalid->hide();
    root->addWidget(lblColorInvalid);
    addOkCancelRow(this, root, Button1, Button2);

    connect(ColorPicker1, &TColorPicker::hueChanged, ColorQuad1, &TColorQuad::setHue);
    connect(ColorQuad1, &TColorQuad::colorChanged, this, [this] { quadChanged(); });
    // textEdited fires for typing only, so the setText calls in this class do not come back as
    // typed colours.
    connect(edColor, &QLineEdit::textEdited, this, [this](const QString& text) { colorTyped(text); });
    edColor->setText(alphaColorToHexText(ColorBox1->color()));
}

void TfrmColorPicker::quadChanged()
{
    ColorBox1->setColor(ColorQuad1->color());
    edColor->setText(alphaColorToHexText(ColorBox1->color()));
    showTextValid(true);
}

// A text that is no colour leaves the chosen colour as it was and only disables OK.
void TfrmColorPicker::colorTyped(const QString& text)
{
    TAlphaColor typed = 0;
    if (!typedTextToAlphaColor(text, typed)) {
        showTextValid(false);
        return;
    }
    // The bar and the field follow quietly, leaving the text as typed.
    ColorPicker1->setColor(typed);
    {
        // Unblocked, the field's signal could run quadChanged and rewrite the text while the user
        // is typing.
        const QSignalBlocker block(ColorQuad1);
        ColorQuad1->setColor(typed);
    }
    ColorBox1->setColor(typed);
    showTextValid(true);
}

void TfrmColorPicker::showTextValid(bool valid)
{
    lblColorInvalid->setVisible(!valid);
    Button1->setEnabled(valid);
}

void TfrmColorPicker::setInvalidText(const QString& text)
{
    lblColorInvalid->setText(text);
}

// Alpha is forced to full for the box as well: 0x00336699 becomes 0xFF336699.
void TfrmColorPicker::setColor(TAlphaColor c)
{
    // The strip and the square follow quietly; the box takes the colour as it is.
    const TAlphaColor opaque = c | 0xFF000000u;
    ColorPicker1->setColor(opaque);
    {
        const QSignalBlocker block(ColorQuad1);
        ColorQuad1->setColor(opaque);
    }
    ColorBox1->setColor(opaque);
    edColor->setText(alphaColorToHexText(ColorBox1->color()));
    showTextValid(true);
}

TAlphaColor TfrmColorPicker::color() const
{
    return ColorBox1->color();
}

int TfrmColorPicker::execModal()
{
    return execHook ? execHook(*this) : exec();
}

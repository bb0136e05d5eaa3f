#pragma once
// The colour dialog: a hue bar, a saturation and brightness field, the chosen
// colour and its text ("#RRGGBB"). The field writes the text; a colour typed
// into the text is taken as the chosen one, and a text that is no colour is
// refused with a word beside it (OK waits for a colour).
#include "ui/color_widgets.h"
#include "model/hw_types.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmColorPicker : public QDialog {
    Q_OBJECT
public:
    explicit TfrmColorPicker(QWidget* parent = nullptr);

    // Sets the box, the bar and the field to the colour (alpha kept opaque).
    void setColor(TAlphaColor c);
    TAlphaColor color() const;
    // The word shown beside a typed text that is no colour.
    void setInvalidText(const QString& text);

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmColorPicker&)> execHook;
    int execModal();

    TColorPicker* ColorPicker1 = nullptr;
    TColorQuad* ColorQuad1 = nullptr;
    TColorBox* ColorBox1 = nullptr;
    QLineEdit* edColor = nullptr;
    QLabel* lblColorInvalid = nullptr;  // hidden while the text is a colour
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    void quadChanged();
    void colorTyped(const QString& text);
    void showTextValid(bool valid);
};

/*
 * Asks how an unrolled length is to be corrected: not at all, to a given length, or by a
 * percentage. The radio buttons decide which number box is enabled and what adjustment() returns;
 * the caller reads the matching value and does the scaling itself. Lengths pass in and out in
 * millimetres, while the box shows them in the options' unit, so setUnitMode has to come before
 * setLength.
 */
#include "stitching/frm_length_adjust_dialog.h"

#include "ui/expression_overlay.h"
#include "ui/length_units.h"
#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/unit_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

std::function<int(TfrmLengthAdjustDialog&)> TfrmLengthAdjustDialog::execHook;

TfrmLengthAdjustDialog::TfrmLengthAdjustDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLengthAdjustDialog"));
    setWindowTitle(QStringLiteral("Leather Length Compensation"));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    lblLA_Title = makeNamedLabel(this, "lblLA_Title", "Leather Length Compensation");
    lblLA_Description = makeNamedLabel(
        this, "lblLA_Description",
        "A leather sheet tend to stretch (expand) a few percent from the original length when making round form. "
        "So when you convert the curved part with this Box Stitch Helper feature, you may need to apply a strech "
        "factor(For example, if you know your 1.8mm leather sheet will expand 1.5% when you wrap it around a 90mm "
        "cylinder, specify -1.5% below.)");
    lblLA_Description->setWordWrap(true);
    root->addWidget(lblLA_Title);
    root->addWidget(lblLA_Description);

    auto radio = [this](const char* name, const char* text) {
        auto* rb = new QRadioButton(QString::fromUtf8(text), this);
        rb->setObjectName(QString::fromLatin1(name));
        return rb;
    };
    rbNoAdjustment = radio("rbNoAdjustment", "No compensation necessary");
    rbUseLength = radio("rbUseLength", "Specify the actual length:");
    rbUseRatio = radio("rbUseRatio", "Specify the strech ratio:");
    rbNoAdjustment->setChecked(true);
    nbLength = makeNamedNumberBox(this, "nbLength", 2, 1.0, 10000.0, 1.0);
    nbLength->setValue(100.0);
    nbAdjustRate = makeNamedNumberBox(this, "nbAdjustRate", 2, -10.0, 10.0, 0.1);
    nbAdjustRate->setValue(-1.5);
    // The radio signals are not connected yet, so the state that fits the preset choice is set by
    // hand.
    nbLength->setEnabled(false);
    nbAdjustRate->setEnabled(false);

    root->addWidget(rbNoAdjustment);
    auto* lengthRow = new QHBoxLayout();
    lengthRow->addWidget(rbUseLength);
    lengthRow->addWidget(nbLength);
    lengthRow->addWidget(makeNamedLabel(this, "lblLA_mm", "mm"));
    root->addLayout(lengthRow);
    auto* ratioRow = new QHBoxLayout();
    ratioRow->addWidget(rbUseRatio);
    ratioRow->addWidget(nbAdjustRate);
    ratioRow->addWidget(makeNamedLabel(this, "lblLA_percent", "%"));
    root->addLayout(ratioRow);

    addOkCancelRow(this, root, Button1, Button2);

    // A switch toggles two buttons, one off and one on, so radioChanged can run twice. It only
    // reads the checked states, so the repeat does no harm.
    for (QRadioButton* rb : {rbNoAdjustment, rbUseLength, rbUseRatio})
        connect(rb, &QRadioButton::toggled, this, [this] { radioChanged(); });
    // The options are fetched at the time of use, so hints follow a later change of unit.
    attachLengthHints({nbLength}, [this] { return FOptions.LengthFormatSettings(); });
}

void TfrmLengthAdjustDialog::radioChanged()
{
    nbAdjustRate->setEnabled(rbUseRatio->isChecked());
    nbLength->setEnabled(rbUseLength->isChecked());
}

void TfrmLengthAdjustDialog::setUnitMode(const THW_Options& AOptions)
{
    FOptions = AOptions;
    attachGlobalEdit({nbLength});
    // The number in the box is converted only when the unit differs; doing it again for the same
    // unit would scale it twice. FCurrentUnitMode then records the unit that length() must read
    // the box in.
    if (FCurrentUnitMode != FOptions.UnitMode()) {
        convertNumberBoxUnits({nbLength}, FOptions.LengthFormatSettings());
        FCurrentUnitMode = FOptions.UnitMode();
    }
}

void TfrmLengthAdjustDialog::setLength(double mm)
{
    setLengthToNumberBox(mm, nbLength, FOptions.LengthFormatSettings());
}

// Gives the box's value whichever radio button is checked, so it counts as the user's wish only
// when adjustment() returns Length.
double TfrmLengthAdjustDialog::length() const
{
    return getLengthFromNumberBox(nbLength, FCurrentUnitMode);
}

TLengthAdjust TfrmLengthAdjustDialog::adjustment() const
{
    if (rbUseLength->isChecked())
        return TLengthAdjust::Length;
    if (rbUseRatio->isChecked())
        return TLengthAdjust::Ratio;
    return TLengthAdjust::None;
}

// With a hook set no window opens, and the hook's result stands for the dialog's.
int TfrmLengthAdjustDialog::execModal()
{
    return execHook ? execHook(*this) : exec();
}

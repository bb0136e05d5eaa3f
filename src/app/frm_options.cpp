/*
 * Builds the modal options dialog in code and moves values between its controls and a THW_Options
 * record. runOptionsCommand() drives one use: translate the form, restore the millimetre captions,
 * fill the controls from the record, run the dialog and, on OK only, write the controls back. The
 * dialog keeps no copy of the options, so an edit stays in the controls until applyToOptions()
 * stores it. The length unit takes a separate path: applyToOptions() returns the chosen unit, and
 * the caller stores it last, because the box stitch distance must first be read in the old one.
 */
#include "app/frm_options.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "ui/expression_parser.h"
#include "ui/length_units.h"
#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/prompts.h"
#include "ui/window_placement.h"

namespace {

// Gives an object its object name and hands back the same pointer with its own type, so a control
// can be made, named and stored in one expression. It is a template because button groups, which
// are not widgets, pass through it too. The names matter beyond this file: a form is translated by
// its component names.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QGroupBox* group(QWidget* parent, const char* name, const char* title)
{
    return named(new QGroupBox(QString::fromUtf8(title), parent), name);
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    return makeNamedLabel(parent, name, text);
}

QCheckBox* check(QWidget* parent, const char* name, const char* text)
{
    return named(new QCheckBox(QString::fromUtf8(text), parent), name);
}

// `digits` is the number of decimals and `lo` to `hi` the range: the precision box uses 3 decimals
// from 0.001 to 0.1, the trial count 0 decimals from 1 to 100.
TNumberBox* numberBox(QWidget* parent, const char* name, int digits, double lo, double hi, double step)
{
    return makeNamedNumberBox(parent, name, digits, lo, hi, step);
}

} // namespace

// The order counts: the controls must exist before their rows can be put into a scroll area, and
// the wanted size of 616 by 720 is set before the fitting, since a later resize() would undo a
// reduction made for a small screen.
TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    buildControls();
    // A small screen scrolls the groups; the buttons stay below them.
    scrollAllButLastRows(this);
    resize(616, 720);
    fitIntoAvailableArea(this);
    placeWhenShown(this, false);
}

// Creates the controls group by group and connects them. The values set here are only starting
// states; fillFromOptions() replaces them before runOptionsCommand() shows the dialog.
void TfrmOptions::buildControls()
{
    auto* root = new QVBoxLayout(this);

    // Default pitch mode.
    gbOP_DefaultPitchMode = group(this, "gbOP_DefaultPitchMode", "Default Auto Stitching Mode");
    {
        auto* g = new QGridLayout(gbOP_DefaultPitchMode);
        lblOP_DefaultPitchMode = label(gbOP_DefaultPitchMode, "lblOP_DefaultPitchMode", "Default Pitch Mode:");
        rbAutoPitchAuto = named(new QRadioButton(QStringLiteral("Auto Pitch"), gbOP_DefaultPitchMode), "rbAutoPitchAuto");
        rbAutoPitchFixed = named(new QRadioButton(QStringLiteral("Fixed Pitch"), gbOP_DefaultPitchMode), "rbAutoPitchFixed");
        // A button group is exclusive by default: checking one button unchecks the other, and the
        // checked one cannot be unchecked directly. With one button checked from the start there
        // is always exactly one choice for applyToOptions() to read.
        PitchMode = named(new QButtonGroup(this), "PitchMode");
        PitchMode->addButton(rbAutoPitchAuto);
        PitchMode->addButton(rbAutoPitchFixed);
        rbAutoPitchAuto->setChecked(true);
        chkForceFitLastPrick = check(gbOP_DefaultPitchMode, "chkForceFitLastPrick",
                                     "Force fit the last stitching hole to the end");
        g->addWidget(lblOP_DefaultPitchMode, 0, 0);
        g->addWidget(rbAutoPitchAuto, 0, 1);
        g->addWidget(rbAutoPitchFixed, 0, 2);
        g->addWidget(chkForceFitLastPrick, 1, 0, 1, 3);
    }
    root->addWidget(gbOP_DefaultPitchMode);

    // Pitch fitting.
    gbOP_AutoPitchParameters = group(this, "gbOP_AutoPitchParameters", "Auto Pitch Related Parameters");
    {
        // These lengths are shown in millimetres whatever length unit is chosen. They are filled
        // and read as plain values, without the conversion the box stitch distance goes through.
        QWidget* p = gbOP_AutoPitchParameters;
        auto* g = new QGridLayout(p);
        lblOP_AutoPitchPrecision = label(p, "lblOP_AutoPitchPrecision", "Precision:");
        nbOP_AutoPitchPrecision = numberBox(p, "nbOP_AutoPitchPrecision", 3, 0.001, 0.1, 0.001);
        lblOP_AutoPitchPrecisionUnit = label(p, "lblOP_AutoPitchPrecisionUnit", "mm");
        lblOP_AutoPitchSteps = label(p, "lblOP_AutoPitchSteps", "Trial Count:");
        nbOP_AutoPitchSteps = numberBox(p, "nbOP_AutoPitchSteps", 0, 1, 100, 1);
        lblOP_AutoPitchGapAllowance = label(p, "lblOP_AutoPitchGapAllowance", "Gap Allowance");
        nbOP_AutoPitchGapAllowance = numberBox(p, "nbOP_AutoPitchGapAllowance", 2, 0.01, 1.0, 0.01);
        lblOP_AutoPitchGapAllowanceUnit = label(p, "lblOP_AutoPitchGapAllowanceUnit", "mm");
        g->addWidget(lblOP_AutoPitchPrecision, 0, 0);
        g->addWidget(nbOP_AutoPitchPrecision, 0, 1);
        g->addWidget(lblOP_AutoPitchPrecisionUnit, 0, 2);
        g->addWidget(lblOP_AutoPitchSteps, 1, 0);
        g->addWidget(nbOP_AutoPitchSteps, 1, 1);
        g->addWidget(lblOP_AutoPitchGapAllowance, 2, 0);
        g->addWidget(nbOP_AutoPitchGapAllowance, 2, 1);
        g->addWidget(lblOP_AutoPitchGapAllowanceUnit, 2, 2);
        g->setColumnStretch(3, 1);
    }
    root->addWidget(gbOP_AutoPitchParameters);

    gbOP_AutoSave = group(this, "gbOP_AutoSave", "Auto Save");
    {
        auto* l = new QVBoxLayout(gbOP_AutoSave);
        chkUseAutoSave = check(gbOP_AutoSave, "chkUseAutoSave", "Use auto save");
        l->addWidget(chkUseAutoSave);
    }
    root->addWidget(gbOP_AutoSave);

    gbOP_EditOptions = group(this, "gbOP_EditOptions", "Editing Related Options");
    {
        auto* l = new QVBoxLayout(gbOP_EditOptions);
        chkIncrementalSelection = check(gbOP_EditOptions, "chkIncrementalSelection",
                                        "Do not require holding CTRL key for multiple shape selection");
        chkMentoriWithoutCtrl = check(gbOP_EditOptions, "chkMentoriWithoutCtrl",
                                      "Allow multiple line selection without CTRL key for Beveling feature");
        chkMentoriWithoutCtrl->setChecked(true);
        l->addWidget(chkIncrementalSelection);
        l->addWidget(chkMentoriWithoutCtrl);
    }
    root->addWidget(gbOP_EditOptions);

    gbOP_PrintCalibration = group(this, "gbOP_PrintCalibration", "Print Scale Calibration");
    {
        QWidget* p = gbOP_PrintCalibration;
        auto* g = new QGridLayout(p);
        lblOP_PrintCalibrationNote = label(
            p, "lblOP_PrintCalibrationNote",
            "NOTE: Before calibration, please set both values to 100mm. Then print a page with \"Portrait "
            "Orientation\" and type in the actual printed length for horizontal and vertical scale below.");
        lblOP_PrintCalibrationNote->setWordWrap(true);
        lblOP_ActualScaleLengthX = label(p, "lblOP_ActualScaleLengthX", "Printed horizontal scale actual length:");
        // The box takes the measured length of a scale that should be 100 mm, so a scale printed
        // 1.5 mm short is entered as 98.5. The range allows half to one and a half times the
        // nominal length.
        nbPrintCalibrationX = numberBox(p, "nbPrintCalibrationX", 2, 50, 150, 0.05);
        lblOP_ActualScaleLengthXUnit = label(p, "lblOP_ActualScaleLengthXUnit", "mm.");
        lblOP_ActualScaleLengthY = label(p, "lblOP_ActualScaleLengthY", "Printed vertical scale actual length:");
        nbPrintCalibrationY = numberBox(p, "nbPrintCalibrationY", 2, 50, 150, 0.05);
        lblOP_ActualScaleLengthYUnit = label(p, "lblOP_ActualScaleLengthYUnit", "mm.");
        g->addWidget(lblOP_PrintCalibrationNote, 0, 0, 1, 4);
        g->addWidget(lblOP_ActualScaleLengthX, 1, 0);
        g->addWidget(nbPrintCalibrationX, 1, 1);
        g->addWidget(lblOP_ActualScaleLengthXUnit, 1, 2);
        g->addWidget(lblOP_ActualScaleLengthY, 2, 0);
        g->addWidget(nbPrintCalibrationY, 2, 1);
        g->addWidget(lblOP_ActualScaleLengthYUnit, 2, 2);
        g->setColumnStretch(3, 1);
        connect(nbPrintCalibrationX, &TNumberBox::clicked, this, &TfrmOptions::nbPrintCalibrationXClick);
        connect(nbPrintCalibrationY, &TNumberBox::clicked, this, &TfrmOptions::nbPrintCalibrationYClick);
    }
    root->addWidget(gbOP_PrintCalibration);

    gbOP_BoxStitchHelper = group(this, "gbOP_BoxStitchHelper", "Box Stitch Helper");
    {
        QWidget* p = gbOP_BoxStitchHelper;
        auto* g = new QGridLayout(p);
        lblBoxStitchSearchDistance = label(p, "lblBoxStitchSearchDistance",
                                           "Distance to look for the box stitch pairing line candidates:");
        lblBoxStitchSearchDistance->setWordWrap(true);
        nbBoxStitchDistance = numberBox(p, "nbBoxStitchDistance", 1, 0.1, 1000, 0.05);
        // Only a starting caption: fillFromOptions() sets it to mm or in to match the number in
        // the box, which is why keepMillimetreLabels() leaves this label out.
        lblBoxStitchDistanceUnit = label(p, "lblBoxStitchDistanceUnit", "mm");
        g->addWidget(lblBoxStitchSearchDistance, 0, 0);
        g->addWidget(nbBoxStitchDistance, 0, 1);
        g->addWidget(lblBoxStitchDistanceUnit, 0, 2);
        g->setColumnStretch(0, 1);
    }
    root->addWidget(gbOP_BoxStitchHelper);

    gbOP_ZoomAndScroll = group(this, "gbOP_ZoomAndScroll", "Zoom and Scroll");
    {
        auto* l = new QVBoxLayout(gbOP_ZoomAndScroll);
        chkOP_ReverseZoomDirection =
            check(gbOP_ZoomAndScroll, "chkOP_ReverseZoomDirection", "Reverse mouse wheel zoom direction");
        chkOP_ReverseKeyboardPanDirection = check(gbOP_ZoomAndScroll, "chkOP_ReverseKeyboardPanDirection",
                                                  "Reverse grid area moving direction by cursor keys");
        l->addWidget(chkOP_ReverseZoomDirection);
        l->addWidget(chkOP_ReverseKeyboardPanDirection);
    }
    root->addWidget(gbOP_ZoomAndScroll);

    gbOP_Unit = group(this, "gbOP_Unit", "Length Unit");
    {
        auto* l = new QHBoxLayout(gbOP_Unit);
        rbUnitModeMetrics = named(new QRadioButton(QStringLiteral("Metrics (mm)"), gbOP_Unit), "rbUnitModeMetrics");
        rbUnitModeImperial = named(new QRadioButton(QStringLiteral("Imperial (Inch)"), gbOP_Unit), "rbUnitModeImperial");
        UnitMode = named(new QButtonGroup(this), "UnitMode");
        UnitMode->addButton(rbUnitModeMetrics);
        UnitMode->addButton(rbUnitModeImperial);
        rbUnitModeMetrics->setChecked(true);
        l->addWidget(rbUnitModeMetrics);
        l->addWidget(rbUnitModeImperial);
        l->addStretch(1);
    }
    root->addWidget(gbOP_Unit);

    // Takes up spare height, so that the groups are not pulled apart when the dialog is taller
    // than they need.
    root->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    Button1 = named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("Cancel"), this), "Button2");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    // The button row has to stay the last row of the root layout, because the constructor scrolls
    // all but the last rows and the buttons must remain in view.
    root->addLayout(buttons);

    // One handler serves these boxes and finds the one concerned through sender(). A new number
    // box must join this list to have its text evaluated on Enter.
    for (TNumberBox* nb : {nbOP_AutoPitchPrecision, nbOP_AutoPitchSteps, nbOP_AutoPitchGapAllowance,
                           nbPrintCalibrationX, nbPrintCalibrationY, nbBoxStitchDistance})
        connect(nb, &TNumberBox::keyDown, this, &TfrmOptions::nbOP_AutoPitchPrecisionKeyDown);

    // Close spacing, so that every group, the whole calibration note included,
    // fits the dialog's 720 pixels.
    for (QLayout* l : findChildren<QLayout*>()) {
        // The root layout is itself a child of the dialog, so the search finds it as well; it gets
        // its own, wider margins after the loop.
        if (l == root)
            continue;
        // The button row gets this spacing too, but not the margins below: addLayout() made the
        // root layout its parent, while a group's layout has the group box as parent.
        l->setSpacing(3);
        if (l->parent() != root)  // the group boxes' own layouts
            l->setContentsMargins(8, 3, 8, 3);
    }
    root->setContentsMargins(10, 8, 10, 8);
    root->setSpacing(4);
}

// Evaluates the text of a number box as an expression when Enter is pressed and stores the result
// as its value. Other keys are ignored, and `key` is left as it came.
void TfrmOptions::nbOP_AutoPitchPrecisionKeyDown(int& key, QChar& keyChar, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(keyChar);
    Q_UNUSED(shift);
    if (!isEnterKey(key))
        return;
    // sender() is set only while a signal is being delivered, so a direct call of this method ends
    // here without effect.
    auto* nb = qobject_cast<TNumberBox*>(sender());
    if (!nb)
        return;
    // Parsing finishes before setValue() is called, so a text that cannot be parsed leaves the old
    // value in place for the handlers below to show again.
    try {
        const TExpressionParser parser(QLatin1Char('.'), 2);
        nb->setValue(parser.ParseExpressionToFloat(nb->text()));
    } catch (const TExpressionError& e) {
        // The value stays; the box shows it again so that it does not report
        // the same text a second time.
        nb->setText(nb->valueText());
        TPrompts::messageDlg(e.message(), TMsgDlgType::Error, mbOK, this);
    } catch (const std::exception& e) {
        // Errors of other kinds get the same treatment. They must be caught here as well, because
        // Qt does not support exceptions leaving a slot; their text is a plain C string and is
        // decoded from the local 8-bit encoding.
        nb->setText(nb->valueText());
        TPrompts::messageDlg(QString::fromLocal8Bit(e.what()), TMsgDlgType::Error, mbOK, this);
    }
}

// Selects the whole number on a click, so that typing a measured length replaces it instead of
// being inserted into it.
void TfrmOptions::nbPrintCalibrationXClick()
{
    nbPrintCalibrationX->selectAll();
}

void TfrmOptions::nbPrintCalibrationYClick()
{
    nbPrintCalibrationY->selectAll();
}

// Puts back the captions of units that do not follow the length unit, in case a translation of the
// form has changed them. The calibration labels keep their full stop.
void TfrmOptions::keepMillimetreLabels()
{
    for (QLabel* l : {lblOP_AutoPitchPrecisionUnit, lblOP_AutoPitchGapAllowanceUnit})
        l->setText(QStringLiteral("mm"));
    for (QLabel* l : {lblOP_ActualScaleLengthXUnit, lblOP_ActualScaleLengthYUnit})
        l->setText(QStringLiteral("mm."));
}

// Repeats the caption reset at each showing, which also covers a translation made after
// runOptionsCommand() did its own reset.
void TfrmOptions::showEvent(QShowEvent* e)
{
    keepMillimetreLabels();
    QDialog::showEvent(e);
}

void TfrmOptions::fillFromOptions(const THW_Options& o)
{
    // Both buttons are set because unchecking the checked button of an exclusive group has no
    // effect. Going from fixed to auto, the first call does nothing and the second, checking Auto,
    // makes the switch; going the other way, the first call does it.
    rbAutoPitchFixed->setChecked(o.IsFixedPitchDefault());
    rbAutoPitchAuto->setChecked(!o.IsFixedPitchDefault());
    chkForceFitLastPrick->setChecked(o.ForceFitLastPrick());
    nbOP_AutoPitchPrecision->setValue(o.AutoPitchPrecision());
    nbOP_AutoPitchSteps->setValue(o.AutoPitchSteps());
    nbOP_AutoPitchGapAllowance->setValue(o.AutoPitchStopGap());
    chkUseAutoSave->setChecked(o.UseAutoSave());
    chkIncrementalSelection->setChecked(o.IncrementalSelectionMode());
    chkMentoriWithoutCtrl->setChecked(o.MentoriWithoutCtrl());
    nbPrintCalibrationX->setValue(o.PrintCalibration().x);
    nbPrintCalibrationY->setValue(o.PrintCalibration().y);
    // Number and caption both follow the unit stored in the record, not the radio buttons.
    // Clicking the other unit changes neither, so the box keeps its old unit until the dialog is
    // filled again.
    setLengthToNumberBox(o.BoxStitchDistance(), nbBoxStitchDistance, o.LengthFormatSettings());
    lblBoxStitchDistanceUnit->setText(o.UnitMode() == umMM ? QStringLiteral("mm") : QStringLiteral("in"));
    chkOP_ReverseZoomDirection->setChecked(o.ReverseMouseWheelZoomDirection());
    chkOP_ReverseKeyboardPanDirection->setChecked(o.ReverseCursorKeyGridAreaMove());
    rbUnitModeMetrics->setChecked(o.UnitMode() == umMM);
    rbUnitModeImperial->setChecked(o.UnitMode() != umMM);
}

// Writes the controls into the record, except for the length unit, which is returned for the
// caller to store. The record must still hold the unit the dialog was filled with.
TUnitMode TfrmOptions::applyToOptions(THW_Options& o) const
{
    o.setIsFixedPitchDefault(rbAutoPitchFixed->isChecked());
    o.setIsFixedPitchDefault(!rbAutoPitchAuto->isChecked());
    o.setForceFitLastPrick(chkForceFitLastPrick->isChecked());
    o.setAutoPitchPrecision(static_cast<float>(nbOP_AutoPitchPrecision->value()));
    // Rounds before the cast, which would otherwise cut off the fraction: 6.9999 becomes 7, not 6.
    o.setAutoPitchSteps(static_cast<int>(std::nearbyint(nbOP_AutoPitchSteps->value())));
    o.setAutoPitchStopGap(static_cast<float>(nbOP_AutoPitchGapAllowance->value()));
    o.setUseAutoSave(chkUseAutoSave->isChecked());
    o.setIncrementalSelectionMode(chkIncrementalSelection->isChecked());
    o.setMentoriWithoutCtrl(chkMentoriWithoutCtrl->isChecked());
    o.setPrintCalibration(TPointF(static_cast<float>(nbPrintCalibrationX->value()),
                                  static_cast<float>(nbPrintCalibrationY->value())));
    // Read in the record's present unit, since that is how the box was filled. If it shows 2 in
    // inches and the user has just chosen Metrics, it still means 2 inches, not 2 mm.
    o.setBoxStitchDistance(static_cast<float>(getLengthFromNumberBox(nbBoxStitchDistance, o.UnitMode())));
    o.setReverseMouseWheelZoomDirection(chkOP_ReverseZoomDirection->isChecked());
    o.setReverseCursorKeyGridAreaMove(chkOP_ReverseKeyboardPanDirection->isChecked());
    return rbUnitModeImperial->isChecked() ? umIN : umMM;
}

// Returns true when the dialog was accepted, even if nothing was changed, and false otherwise,
// with the record untouched. Each hook may be left empty; its step is then skipped, or for `exec`
// the dialog's own exec() runs.
bool runOptionsCommand(TfrmOptions& dialog, THW_Options& options, const TOptionsCommandHooks& hooks)
{
    if (hooks.translateForm)
        hooks.translateForm(&dialog);
    // Has to follow the translation, which may overwrite the unit captions. Filling comes last for
    // the same reason, as it sets the caption of the box stitch distance.
    dialog.keepMillimetreLabels();
    dialog.fillFromOptions(options);

    const int result = hooks.exec ? hooks.exec(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;

    const TUnitMode chosen = dialog.applyToOptions(options);
    if (hooks.setPitchMode)
        hooks.setPitchMode(options.IsFixedPitchDefault());
    // The other options are already stored at this point; only the unit change and its
    // notification are left out.
    if (chosen == options.UnitMode())
        return true;
    // Stored after applyToOptions() has read the length in the old unit and before the hook runs,
    // so that the hook receives the format settings of the new unit.
    options.SetUnitMode(chosen);
    if (hooks.unitModeChanged)
        hooks.unitModeChanged(options.LengthFormatSettings());
    return true;
}

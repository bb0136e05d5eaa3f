#pragma once
// The options dialog: automatic pricking and pitch fitting, autosave,
// selection with and without Ctrl, print calibration, box-stitch search
// distance, zoom and scroll directions and the length unit.
//
// The dialog only evaluates typed expressions; fillFromOptions and
// applyToOptions move values between it and the options record, and
// runOptionsCommand is the whole command of the main window (fill, show
// modally, apply on OK, switch the unit).
#include <QDialog>
#include <functional>

#include "model/options.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TNumberBox;

class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget* parent = nullptr);

    // Shows the record in the controls; the box-stitch distance in the
    // record's length unit.
    void fillFromOptions(const THW_Options& options);
    // Copies the controls back into the record (everything but the unit) and
    // returns the unit chosen in the dialog. The box-stitch distance is read in
    // the unit the record still has.
    TUnitMode applyToOptions(THW_Options& options) const;

    // The unit labels beside boxes whose values are always millimetres read
    // "mm" whatever the interface unit (a translation pass may have changed them).
    void keepMillimetreLabels();

    // Components, by the names translation and tests use.
    QGroupBox* gbOP_DefaultPitchMode = nullptr;
    QLabel* lblOP_DefaultPitchMode = nullptr;
    QRadioButton* rbAutoPitchAuto = nullptr;
    QRadioButton* rbAutoPitchFixed = nullptr;
    QCheckBox* chkForceFitLastPrick = nullptr;
    QGroupBox* gbOP_AutoPitchParameters = nullptr;
    QLabel* lblOP_AutoPitchPrecision = nullptr;
    TNumberBox* nbOP_AutoPitchPrecision = nullptr;
    QLabel* lblOP_AutoPitchPrecisionUnit = nullptr;
    QLabel* lblOP_AutoPitchSteps = nullptr;
    TNumberBox* nbOP_AutoPitchSteps = nullptr;
    QLabel* lblOP_AutoPitchGapAllowance = nullptr;
    TNumberBox* nbOP_AutoPitchGapAllowance = nullptr;
    QLabel* lblOP_AutoPitchGapAllowanceUnit = nullptr;
    QGroupBox* gbOP_AutoSave = nullptr;
    QCheckBox* chkUseAutoSave = nullptr;
    QGroupBox* gbOP_EditOptions = nullptr;
    QCheckBox* chkIncrementalSelection = nullptr;
    QCheckBox* chkMentoriWithoutCtrl = nullptr;
    QGroupBox* gbOP_PrintCalibration = nullptr;
    QLabel* lblOP_PrintCalibrationNote = nullptr;
    QLabel* lblOP_ActualScaleLengthX = nullptr;
    TNumberBox* nbPrintCalibrationX = nullptr;
    QLabel* lblOP_ActualScaleLengthXUnit = nullptr;
    QLabel* lblOP_ActualScaleLengthY = nullptr;
    TNumberBox* nbPrintCalibrationY = nullptr;
    QLabel* lblOP_ActualScaleLengthYUnit = nullptr;
    QGroupBox* gbOP_BoxStitchHelper = nullptr;
    QLabel* lblBoxStitchSearchDistance = nullptr;
    TNumberBox* nbBoxStitchDistance = nullptr;
    QLabel* lblBoxStitchDistanceUnit = nullptr; // follows the interface unit
    QGroupBox* gbOP_ZoomAndScroll = nullptr;
    QCheckBox* chkOP_ReverseZoomDirection = nullptr;
    QCheckBox* chkOP_ReverseKeyboardPanDirection = nullptr;
    QGroupBox* gbOP_Unit = nullptr;
    QRadioButton* rbUnitModeMetrics = nullptr;
    QRadioButton* rbUnitModeImperial = nullptr;
    QButtonGroup* PitchMode = nullptr;
    QButtonGroup* UnitMode = nullptr;
    QPushButton* Button1 = nullptr; // OK
    QPushButton* Button2 = nullptr; // Cancel

public slots:
    // Enter in any of the six number boxes: the text is evaluated as an
    // arithmetic expression and becomes the box's value (within its range and
    // decimals). An expression that cannot be evaluated is reported and
    // leaves the value as it was.
    void nbOP_AutoPitchPrecisionKeyDown(int& key, QChar& keyChar, Qt::KeyboardModifiers shift);
    void nbPrintCalibrationXClick();
    void nbPrintCalibrationYClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
};

// What the options command needs of the main window.
struct TOptionsCommandHooks {
    // Translates a form by component name (the dialog before it is shown).
    std::function<void(QWidget* form)> translateForm;
    // Checks rbFixedPitch (true) or rbAutoPitchAdjust (false) in the main window.
    std::function<void(bool fixedPitch)> setPitchMode;
    // After the unit mode changed: translate the main window (mm/in swap),
    // convert its length boxes with the new settings, set the dimension
    // precision and repaint.
    std::function<void(const TLengthFormatSettings& settings)> unitModeChanged;
    // Shows the dialog modally; QDialog::exec when empty.
    std::function<int(TfrmOptions& dialog)> exec;
};

// The options command: fills the dialog from the record, shows it, and on OK
// copies the values back, sets the main window's pitch mode and switches the
// unit when another one was chosen. Returns true when OK was pressed.
bool runOptionsCommand(TfrmOptions& dialog, THW_Options& options, const TOptionsCommandHooks& hooks);

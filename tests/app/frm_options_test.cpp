/*
 * Tests the options dialog from the bare control to the stored file. The first tests look at the
 * dialog alone: its captions and ranges, and what typing an expression does. The next ones copy an
 * options object into the fields and back, in millimetres and in inches. The rest go through
 * runOptionsCommand, whose hooks stand in for the modal loop, the unit and pitch mode changes and
 * the translation. An accepted run must change the options object, while a cancelled one must
 * leave it alone. Lengths are kept in millimetres whatever unit is shown, so several tests pin
 * when a value is converted.
 */
#include "app/frm_options.h"
#include "ui/multilang.h"
#include "ui/number_box.h"
#include "ui/options_file.h"
#include "ui/prompts.h"
#include "ui/translate_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// One row of expected number box settings. The fields are filled by position in the table below,
// so their order matters: min and max are both double and could be swapped without an error from
// the compiler.
struct BoxSpec {
    const char* name;
    int digits;
    double min;
    double max;
    double step;
};

// Replaces the text of a box as a user would and ends with Return, which makes the box evaluate
// the expression. The keys go through the box's own event handling, unlike setValue, so the typed
// text is really parsed. The dialog should be showing, because focus is part of what is tested.
void typeAndEnter(TNumberBox* nb, const QString& text)
{
    nb->setFocus();
    nb->selectAll();
    nb->clear();
    QTest::keyClicks(nb, text);
    QTest::keyClick(nb, Qt::Key_Return);
}

} // namespace

// Controls are looked up by object name, so renaming one in the dialog breaks this test even if
// the dialog still works.
TEST(OptionsDialog, ControlsByNameWithTheirRanges)
{
    TfrmOptions dlg;
    EXPECT_EQ(dlg.objectName(), QStringLiteral("frmOptions"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(dlg.size(), QSize(616, 720));

    // These are the settings of a fresh dialog, before any options are filled in. The stitch
    // distance box starts with one digit here, but filling gives it two in millimetres and six in
    // inches, as later tests show.
    const BoxSpec boxes[] = {
        {"nbOP_AutoPitchPrecision", 3, 0.001, 0.1, 0.001},
        {"nbOP_AutoPitchSteps", 0, 1, 100, 1},
        {"nbOP_AutoPitchGapAllowance", 2, 0.01, 1.0, 0.01},
        {"nbPrintCalibrationX", 2, 50, 150, 0.05},
        {"nbPrintCalibrationY", 2, 50, 150, 0.05},
        {"nbBoxStitchDistance", 1, 0.1, 1000, 0.05},
    };
    for (const BoxSpec& b : boxes) {
        SCOPED_TRACE(b.name);
        auto* nb = dlg.findChild<TNumberBox*>(QString::fromLatin1(b.name));
        // Stops the test on a wrong name, since the lines below use the pointer.
        ASSERT_NE(nb, nullptr);
        EXPECT_EQ(nb->decimalDigits(), b.digits);
        EXPECT_DOUBLE_EQ(nb->min(), b.min);
        EXPECT_DOUBLE_EQ(nb->max(), b.max);
        EXPECT_DOUBLE_EQ(nb->vertIncrement(), b.step);
        EXPECT_TRUE(nb->killFocusByReturn());
    }

    // The names belong to group boxes, labels, radio buttons, check boxes and push buttons, so the
    // loop finds them as plain QWidget and leaves reading the caption to controlText.
    const std::pair<const char*, const char*> texts[] = {
        {"gbOP_DefaultPitchMode", "Default Auto Stitching Mode"},
        {"lblOP_DefaultPitchMode", "Default Pitch Mode:"},
        {"rbAutoPitchAuto", "Auto Pitch"},
        {"rbAutoPitchFixed", "Fixed Pitch"},
        {"chkForceFitLastPrick", "Force fit the last stitching hole to the end"},
        {"gbOP_AutoPitchParameters", "Auto Pitch Related Parameters"},
        {"lblOP_AutoPitchPrecision", "Precision:"},
        {"lblOP_AutoPitchSteps", "Trial Count:"},
        {"lblOP_AutoPitchGapAllowance", "Gap Allowance"},
        {"gbOP_AutoSave", "Auto Save"},
        {"gbOP_EditOptions", "Editing Related Options"},
        {"chkIncrementalSelection", "Do not require holding CTRL key for multiple shape selection"},
        {"chkMentoriWithoutCtrl", "Allow multiple line selection without CTRL key for Beveling feature"},
        {"gbOP_PrintCalibration", "Print Scale Calibration"},
        {"lblOP_ActualScaleLengthX", "Printed horizontal scale actual length:"},
        {"lblOP_ActualScaleLengthY", "Printed vertical scale actual length:"},
        {"gbOP_BoxStitchHelper", "Box Stitch Helper"},
        {"lblBoxStitchSearchDistance", "Distance to look for the box stitch pairing line candidates:"},
        {"gbOP_ZoomAndScroll", "Zoom and Scroll"},
        {"chkOP_ReverseZoomDirection", "Reverse mouse wheel zoom direction"},
        {"chkOP_ReverseKeyboardPanDirection", "Reverse grid area moving direction by cursor keys"},
        {"gbOP_Unit", "Length Unit"},
        {"rbUnitModeMetrics", "Metrics (mm)"},
        {"rbUnitModeImperial", "Imperial (Inch)"},
        {"Button1", "OK"},
        {"Button2", "Cancel"},
    };
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        QWidget* w = dlg.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(controlText(w), QString::fromUtf8(text));
    }
    EXPECT_TRUE(dlg.findChild<QLabel*>("lblOP_PrintCalibrationNote")->text().startsWith("NOTE: Before calibration"));
    EXPECT_NE(dlg.findChild<QCheckBox*>("chkUseAutoSave"), nullptr);
    EXPECT_TRUE(dlg.chkMentoriWithoutCtrl->isChecked()); // checked in the layout

    // The two radio groups are exclusive.
    auto* pitch = dlg.findChild<QButtonGroup*>("PitchMode");
    auto* unit = dlg.findChild<QButtonGroup*>("UnitMode");
    ASSERT_NE(pitch, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(pitch->buttons().size(), 2);
    // Checking one button must uncheck the other without any further call. The pitch pair is only
    // checked for having two buttons in its group.
    dlg.rbUnitModeImperial->setChecked(true);
    EXPECT_FALSE(dlg.rbUnitModeMetrics->isChecked());
}

TEST(OptionsDialog, EnterEvaluatesTheTypedExpression)
{
    // The message count at the end of this test relies on starting from an empty list, so anything
    // left by an earlier test must go first.
    TPrompts::clearScript();
    TfrmOptions dlg;
    dlg.show();
    // Qt gives keyboard focus only within the active window. Without this the hasFocus check below
    // could pass although Return had done nothing.
    QApplication::setActiveWindow(&dlg);

    // The product 0.1 lies within the box's range of 0.01 to 1.0, so it is kept, and the two
    // digits of the box make the text 0.10.
    typeAndEnter(dlg.nbOP_AutoPitchGapAllowance, "2*0.05");
    EXPECT_DOUBLE_EQ(dlg.nbOP_AutoPitchGapAllowance->value(), 0.1);
    EXPECT_EQ(dlg.nbOP_AutoPitchGapAllowance->text(), QStringLiteral("0.10"));
    EXPECT_FALSE(dlg.nbOP_AutoPitchGapAllowance->hasFocus()); // Enter takes the focus away

    typeAndEnter(dlg.nbOP_AutoPitchSteps, "500"); // clamped to the maximum
    EXPECT_DOUBLE_EQ(dlg.nbOP_AutoPitchSteps->value(), 100);

    // Brackets and division work too: (200-2)/2 is 99, inside the range of 50 to 150, so no
    // clamping hides a wrong result.
    typeAndEnter(dlg.nbPrintCalibrationX, "(200-2)/2");
    EXPECT_DOUBLE_EQ(dlg.nbPrintCalibrationX->value(), 99.0);

    // An expression that cannot be evaluated is reported once; the value stays.
    dlg.nbOP_AutoPitchPrecision->setValue(0.005);
    typeAndEnter(dlg.nbOP_AutoPitchPrecision, "1+");
    // Gives queued events a chance to run before the messages are counted, so a second report that
    // arrives late would be noticed.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(dlg.nbOP_AutoPitchPrecision->value(), 0.005);
    EXPECT_EQ(dlg.nbOP_AutoPitchPrecision->text(), QStringLiteral("0.005"));
    EXPECT_EQ(TPrompts::messages().size(), 1);

    // Enter does not close the dialog.
    EXPECT_TRUE(dlg.isVisible());
    // Zero is QDialog::Rejected and also the result before any closing, so this shows that Return
    // did not trigger OK; the visibility check above covers closing in general.
    EXPECT_EQ(dlg.result(), 0);
    dlg.hide();
}

// Goes both ways with the same object: options into fields, then changed fields into options. The
// second half flips every check box and changes every number, so a field that is not written back
// keeps its old value and fails.
TEST(OptionsDialog, FillAndApplyEveryBoundOption)
{
    THW_Options o;
    o.setIsFixedPitchDefault(true);
    o.setForceFitLastPrick(false);
    o.setAutoPitchPrecision(0.002f);
    o.setAutoPitchSteps(30);
    o.setAutoPitchStopGap(0.2f);
    o.setUseAutoSave(true);
    o.setIncrementalSelectionMode(true);
    o.setMentoriWithoutCtrl(false);
    o.setPrintCalibration(TPointF(99.5f, 100.5f));
    o.setBoxStitchDistance(50.0f);
    o.setReverseMouseWheelZoomDirection(true);
    o.setReverseCursorKeyGridAreaMove(false);

    TfrmOptions dlg;
    dlg.fillFromOptions(o);
    EXPECT_TRUE(dlg.rbAutoPitchFixed->isChecked());
    EXPECT_FALSE(dlg.rbAutoPitchAuto->isChecked());
    EXPECT_FALSE(dlg.chkForceFitLastPrick->isChecked());
    // 0.002f widened to double is not 0.002, so this comparison holds only if the value is rounded
    // on its way into the box. The gap allowance of 0.2f depends on the same rounding.
    EXPECT_DOUBLE_EQ(dlg.nbOP_AutoPitchPrecision->value(), 0.002);
    EXPECT_DOUBLE_EQ(dlg.nbOP_AutoPitchSteps->value(), 30);
    EXPECT_DOUBLE_EQ(dlg.nbOP_AutoPitchGapAllowance->value(), 0.2);
    EXPECT_TRUE(dlg.chkUseAutoSave->isChecked());
    EXPECT_TRUE(dlg.chkIncrementalSelection->isChecked());
    EXPECT_FALSE(dlg.chkMentoriWithoutCtrl->isChecked()); // bound like its neighbour
    EXPECT_DOUBLE_EQ(dlg.nbPrintCalibrationX->value(), 99.5);
    EXPECT_DOUBLE_EQ(dlg.nbPrintCalibrationY->value(), 100.5);
    EXPECT_EQ(dlg.nbBoxStitchDistance->text(), QStringLiteral("50.00")); // millimetre digits
    EXPECT_TRUE(dlg.chkOP_ReverseZoomDirection->isChecked());
    EXPECT_FALSE(dlg.chkOP_ReverseKeyboardPanDirection->isChecked());
    EXPECT_TRUE(dlg.rbUnitModeMetrics->isChecked());

    dlg.rbAutoPitchAuto->setChecked(true);
    dlg.chkForceFitLastPrick->setChecked(true);
    dlg.nbOP_AutoPitchPrecision->setValue(0.01);
    // The trial count is a whole number, and 12.6 must come out as 13. Cutting off the fraction
    // would give 12.
    dlg.nbOP_AutoPitchSteps->setValue(12.6);
    dlg.nbOP_AutoPitchGapAllowance->setValue(0.05);
    dlg.chkUseAutoSave->setChecked(false);
    dlg.chkIncrementalSelection->setChecked(false);
    dlg.chkMentoriWithoutCtrl->setChecked(true);
    dlg.nbPrintCalibrationX->setValue(101.25);
    dlg.nbPrintCalibrationY->setValue(98.75);
    dlg.nbBoxStitchDistance->setValue(75.5);
    dlg.chkOP_ReverseZoomDirection->setChecked(false);
    dlg.chkOP_ReverseKeyboardPanDirection->setChecked(true);
    // The unit comes back as the return value, apart from the fields written into the options. The
    // metric button was left checked, so it is millimetres here.
    EXPECT_EQ(dlg.applyToOptions(o), umMM);

    EXPECT_FALSE(o.IsFixedPitchDefault());
    EXPECT_TRUE(o.ForceFitLastPrick());
    EXPECT_EQ(o.AutoPitchPrecision(), 0.01f);
    EXPECT_EQ(o.AutoPitchSteps(), 13);
    EXPECT_EQ(o.AutoPitchStopGap(), 0.05f);
    EXPECT_FALSE(o.UseAutoSave());
    EXPECT_FALSE(o.IncrementalSelectionMode());
    EXPECT_TRUE(o.MentoriWithoutCtrl());
    // 101.25 and 98.75 have exact float forms, so the exact comparison of the point is fair.
    EXPECT_TRUE(o.PrintCalibration().exactlyEquals(TPointF(101.25f, 98.75f)));
    EXPECT_EQ(o.BoxStitchDistance(), 75.5f);
    EXPECT_FALSE(o.ReverseMouseWheelZoomDirection());
    EXPECT_TRUE(o.ReverseCursorKeyGridAreaMove());
}

TEST(OptionsDialog, InchModeShowsTheBoxStitchDistanceInInchesAndReadsItBack)
{
    THW_Options o;
    // The unit must be set before the dialog is filled, because filling decides from it how the
    // distance is shown.
    o.SetUnitMode(umIN);
    o.setBoxStitchDistance(100.0f);
    TfrmOptions dlg;
    dlg.fillFromOptions(o);
    EXPECT_EQ(dlg.nbBoxStitchDistance->decimalDigits(), 6);
    // 100 / 25.4 is 3.9370078..., which six digits show as 3.937008. Rounding to six digits moves
    // a value by at most 0.0000005, well inside the tolerance.
    EXPECT_NEAR(dlg.nbBoxStitchDistance->value(), 100.0 / 25.4, 1e-6);
    EXPECT_TRUE(dlg.rbUnitModeImperial->isChecked());
    EXPECT_EQ(dlg.lblBoxStitchDistanceUnit->text(), QStringLiteral("in"));

    EXPECT_EQ(dlg.applyToOptions(o), umIN);
    // The trip through inches must not make the stored distance drift. With six digits, 3.937008 *
    // 25.4 is 100.0000032, which is closer to 100 than to the next float at about 100.0000076, so
    // it becomes exactly 100.0f. With fewer digits the equality would fail: 3.937 in is 99.9998
    // mm.
    EXPECT_EQ(o.BoxStitchDistance(), 100.0f);
}

TEST(OptionsDialog, OkAppliesAndTheNextWriteStoresIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hw_options.ini");
    THW_Options o;
    o.setLastLicenseVer(QString::fromLatin1(kCurrentLicenseVersion));
    TfrmOptions dlg;

    int pitchCalls = 0;
    bool fixed = false;
    TOptionsCommandHooks hooks;
    hooks.setPitchMode = [&](bool f) {
        ++pitchCalls;
        fixed = f;
    };
    // The real modal loop: type into the gap box, then press OK.
    hooks.exec = [](TfrmOptions& d) {
        // exec() blocks until the dialog closes, so the input has to be queued beforehand. A zero
        // timer fires once the dialog's own event loop is running, and the click on OK comes last
        // because it ends that loop.
        QTimer::singleShot(0, &d, [&d] {
            typeAndEnter(d.nbOP_AutoPitchGapAllowance, "2*0.05");
            // Overwrites the 0.1 just typed, so 0.25 is the value that must reach the options and
            // the file.
            d.nbOP_AutoPitchGapAllowance->setValue(0.25);
            d.rbAutoPitchFixed->setChecked(true);
            d.chkMentoriWithoutCtrl->setChecked(false);
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        });
        return d.exec();
    };
    ASSERT_TRUE(runOptionsCommand(dlg, o, hooks));
    EXPECT_EQ(o.AutoPitchStopGap(), 0.25f);
    EXPECT_TRUE(o.IsFixedPitchDefault());
    EXPECT_FALSE(o.MentoriWithoutCtrl());
    // The pitch mode hook has to run exactly once per accepted dialog and be told the newly chosen
    // mode, which is fixed here.
    EXPECT_EQ(pitchCalls, 1);
    EXPECT_TRUE(fixed);

    ASSERT_EQ(writeOptionsFile(path, o, TOptionsWindowState()), TOptionsWriteResult::Written);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The line breaks on both sides make this match a whole line, so a value such as 0.255 would
    // not pass. The file was opened without text mode, so the bytes must hold bare line feeds.
    EXPECT_TRUE(text.contains("\nAutoPitchStopGap=0.25\n"));
    EXPECT_TRUE(text.contains("\nIsFixedPitchDefault=1\n"));
    EXPECT_TRUE(text.contains("\nMentoriWithoutCtrl=0\n"));
}

TEST(OptionsDialog, CancelChangesNothingNotEvenTheUnit)
{
    THW_Options o;
    // A copy taken first lets the check below compare with the default trial count without
    // repeating its number here.
    const THW_Options before = o;
    TfrmOptions dlg;
    int unitCalls = 0;
    TOptionsCommandHooks hooks;
    hooks.unitModeChanged = [&](const TLengthFormatSettings&) { ++unitCalls; };
    // The fields are edited inside the hook, when the dialog has already been filled from the
    // options. Edits made before the command could be lost to that filling.
    hooks.exec = [](TfrmOptions& d) {
        d.rbUnitModeImperial->setChecked(true);
        d.nbOP_AutoPitchSteps->setValue(7);
        d.chkUseAutoSave->setChecked(true);
        QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.Button2, Qt::LeftButton); });
        return d.exec();
    };
    EXPECT_FALSE(runOptionsCommand(dlg, o, hooks));
    EXPECT_EQ(o.UnitMode(), umMM);
    EXPECT_EQ(o.AutoPitchSteps(), before.AutoPitchSteps());
    EXPECT_FALSE(o.UseAutoSave());
    EXPECT_EQ(unitCalls, 0);

    // Esc closes it the same way.
    hooks.exec = [](TfrmOptions& d) {
        d.rbUnitModeImperial->setChecked(true);
        // The key goes to the dialog itself, where QDialog turns Escape into a rejection, so no
        // button is involved.
        QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Escape); });
        return d.exec();
    };
    EXPECT_FALSE(runOptionsCommand(dlg, o, hooks));
    EXPECT_EQ(o.UnitMode(), umMM);
}

TEST(OptionsDialog, UnitSwitchOnlyWhenAnotherUnitIsChosen)
{
    THW_Options o;
    TfrmOptions dlg;
    std::vector<TLengthFormatSettings> switches;
    TOptionsCommandHooks hooks;
    hooks.unitModeChanged = [&](const TLengthFormatSettings& s) { switches.push_back(s); };
    TUnitMode choose = umIN;
    // Holds choose by reference, so assigning it later changes what the next run picks. The hook
    // returns Accepted at once, with no event loop, since only the handling after the dialog
    // matters here.
    hooks.exec = [&choose](TfrmOptions& d) {
        (choose == umIN ? d.rbUnitModeImperial : d.rbUnitModeMetrics)->setChecked(true);
        return int(QDialog::Accepted);
    };

    // Goes from millimetres to inches. The fields must be read before the unit changes: if the 100
    // on screen were taken as inches, 2540 mm would be stored.
    ASSERT_TRUE(runOptionsCommand(dlg, o, hooks));
    EXPECT_EQ(o.UnitMode(), umIN);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].UnitMode, umIN);
    EXPECT_EQ(switches[0].LargeTickInterval, 8);
    // The distance was read in millimetres, the unit still in force then.
    EXPECT_EQ(o.BoxStitchDistance(), 100.0f);

    ASSERT_TRUE(runOptionsCommand(dlg, o, hooks)); // the same unit again
    EXPECT_EQ(switches.size(), 1u);
    EXPECT_EQ(o.BoxStitchDistance(), 100.0f); // shown and read back in inches

    choose = umMM;
    // Switching back must call the hook a second time, and the options object itself must then
    // carry the millimetre tick interval, not just the settings handed to the hook.
    ASSERT_TRUE(runOptionsCommand(dlg, o, hooks));
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[1].UnitMode, umMM);
    EXPECT_EQ(o.LengthFormatSettings().LargeTickInterval, 10);
}

TEST(OptionsDialog, MillimetreLabelsStayMillimetresInInchMode)
{
    TMultiLang ml;
    TFormTranslator translator;
    THW_Options o;
    o.SetUnitMode(umIN);
    TfrmOptions dlg;
    TOptionsCommandHooks hooks;
    // The last argument tells the translator that inches are in use. It is a constant, so it has
    // to be kept in step by hand with the unit set in the options.
    hooks.translateForm = [&](QWidget* form) { translator.translateForm(form, ml, "en", true); };
    // The labels are checked inside the hook because that is the moment after filling and
    // translation. Returning Rejected keeps the options unchanged for the second run.
    hooks.exec = [](TfrmOptions& d) {
        // What the user sees while the dialog is open.
        EXPECT_EQ(d.lblOP_AutoPitchPrecisionUnit->text(), QStringLiteral("mm"));
        EXPECT_EQ(d.lblOP_AutoPitchGapAllowanceUnit->text(), QStringLiteral("mm"));
        EXPECT_EQ(d.lblOP_ActualScaleLengthXUnit->text(), QStringLiteral("mm."));
        // The stitch distance is the one length here that follows the unit. Precision, gap
        // allowance and the printed scale length stay in millimetres, so replacing every mm on the
        // form would be wrong.
        EXPECT_EQ(d.lblBoxStitchDistanceUnit->text(), QStringLiteral("in"));
        EXPECT_EQ(d.rbUnitModeMetrics->text(), QStringLiteral("Metrics (mm)"));
        return int(QDialog::Rejected);
    };
    runOptionsCommand(dlg, o, hooks);

    // Back in millimetres every label reads mm again.
    o.SetUnitMode(umMM);
    hooks.translateForm = [&](QWidget* form) { translator.translateForm(form, ml, "en", false); };
    hooks.exec = [](TfrmOptions& d) {
        EXPECT_EQ(d.lblOP_AutoPitchPrecisionUnit->text(), QStringLiteral("mm"));
        EXPECT_EQ(d.lblBoxStitchDistanceUnit->text(), QStringLiteral("mm"));
        return int(QDialog::Rejected);
    };
    // The same dialog and translator serve both runs, so a label left at inches by the first run
    // would show up here.
    runOptionsCommand(dlg, o, hooks);
}

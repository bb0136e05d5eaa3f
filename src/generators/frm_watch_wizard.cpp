/*
 * Builds a modal dialog that reads five lengths, computes a watch band from them and appends its
 * total length to a text box. The constructor fills the boxes with starting values, then
 * setUnitMode stores the options and converts the boxes when the unit differs. Calculation goes
 * from the boxes through inputs into FResult, which the caller can read afterwards. Reading and
 * formatting both take their unit from FOptions, so the options must be set before the boxes are
 * read in another unit.
 */
#include "generators/frm_watch_wizard.h"

#include "ui/expression_overlay.h"
#include "ui/length_units.h"
#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/unit_switch.h"
#include "ui/window_placement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::function<int(TfrmWatchWizard&)> TfrmWatchWizard::execHook;

TfrmWatchWizard::TfrmWatchWizard(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWatchWizard"));
    setWindowTitle(QStringLiteral("Watch Band Wizard"));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    root->addLayout(grid);
    // Holds the addresses of the member pointers, so the loop below can create each control and
    // store it in its member.
    struct Row {
        QLabel** label;
        const char* labelName;
        const char* text;
        TNumberBox** box;
        const char* boxName;
        double value, lo, hi;
    };
    // The values and limits are in millimetres, matching FCurrentUnitMode, which starts as umMM.
    const Row rows[] = {
        {&lblWB_WatchLen, "lblWB_WatchLen", "Watch Body Length:", &nbWatchLength1, "nbWatchLength1", 44, 10,
         TNumberBox::kDefaultMax},
        {&lblWB_LugInnerWidth, "lblWB_LugInnerWidth", "Watch lug inner width:", &nbBandWidthWatch1,
         "nbBandWidthWatch1", 24, 5, 40},
        {&lblWB_BuckleInnerWidth, "lblWB_BuckleInnerWidth", "Buckle inner width:", &nbBandWidthBucke1,
         "nbBandWidthBucke1", 18, 5, 40},
        {&lblWB_BuckleInnerLen, "lblWB_BuckleInnerLen", "Buckle inner length:", &nbBackleLen1, "nbBackleLen1", 10, 1,
         40},
        {&lblWB_WristCircumference, "lblWB_WristCircumference", "Wrist Circumference:", &nbWristLength1,
         "nbWristLength1", 185, 50, 300},
    };
    int r = 0;
    for (const Row& row : rows) {
        *row.label = makeNamedLabel(this, row.labelName, row.text);
        *row.box = makeNamedNumberBox(this, row.boxName, 2, row.lo, row.hi, 1.0);
        (*row.box)->setValue(row.value);
        grid->addWidget(*row.label, r, 0);
        grid->addWidget(*row.box, r, 1);
        grid->addWidget(makeNamedLabel(this, nullptr, "mm"), r, 2);
        ++r;
    }
    btnWB_Calc = makeNamedButton(this, "btnWB_Calc", "Calculate");
    root->addWidget(btnWB_Calc);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    root->addWidget(Memo1);
    addAcceptRejectRow(this, root, btnWB_Create, "btnWB_Create", "Create", btnWB_Close, "btnWB_Close", "Close");

    // Nothing has been calculated yet, so Create starts disabled. The button exists only once the
    // row above has been added.
    btnWB_Create->setEnabled(false);
    connect(btnWB_Calc, &QPushButton::clicked, this, &TfrmWatchWizard::btnWB_CalcClick);
    // A result holds only for the values it was computed from: any edit of a
    // box asks for Calculate again before Create.
    for (TNumberBox* nb : lengthBoxes()) {
        connect(nb, &TNumberBox::changeTracking, this, [this] { btnWB_Create->setEnabled(false); });
        connect(nb, &TNumberBox::changed, this, [this] { btnWB_Create->setEnabled(false); });
    }
    resize(360, 340);
    placeWhenShown(this, true);
}

QList<TNumberBox*> TfrmWatchWizard::lengthBoxes() const
{
    return {nbWatchLength1, nbBandWidthWatch1, nbBandWidthBucke1, nbBackleLen1, nbWristLength1};
}

TLengthFormatSettings TfrmWatchWizard::settings() const
{
    return FOptions.LengthFormatSettings();
}

void TfrmWatchWizard::setUnitMode(const THW_Options& AOptions)
{
    // Stored first because settings() reads FOptions during the conversion below.
    FOptions = AOptions;
    attachGlobalEdit(lengthBoxes());
    // Converts only on a real change of unit; repeating it for the unit already shown would
    // rescale values that are already right.
    if (FCurrentUnitMode != FOptions.UnitMode()) {
        convertNumberBoxUnits(lengthBoxes(), settings());
        FCurrentUnitMode = FOptions.UnitMode();
    }
}

TWatchBandInputs TfrmWatchWizard::inputs() const
{
    // The boxes hold numbers in the displayed unit, so each is read with that unit to give
    // millimetres.
    const TUnitMode u = FOptions.UnitMode();
    TWatchBandInputs in;
    in.WatchLength = getLengthFromNumberBox(nbWatchLength1, u);
    in.LugWidth = getLengthFromNumberBox(nbBandWidthWatch1, u);
    in.BuckleWidth = getLengthFromNumberBox(nbBandWidthBucke1, u);
    in.BuckleLength = getLengthFromNumberBox(nbBackleLen1, u);
    in.Wrist = getLengthFromNumberBox(nbWristLength1, u);
    return in;
}

void TfrmWatchWizard::btnWB_CalcClick()
{
    FResult = calcWatchBand(inputs());
    // Appending keeps the earlier results visible, so several sets of values can be compared.
    Memo1->appendPlainText(QStringLiteral("Total len = ") + formatLength(FResult.TotalLen, settings(), true));
    btnWB_Create->setEnabled(true);
}

int TfrmWatchWizard::execModal()
{
    // A set hook replaces the modal loop and its return value becomes the dialog result.
    return execHook ? execHook(*this) : exec();
}

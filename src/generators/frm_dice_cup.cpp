/*
 * Builds a modal form for the measurements of a dice cup and hands them on as one input record in
 * millimetres. The constructor creates the boxes with millimetre defaults, setUnitMode switches
 * the length boxes to the unit of the options, and inputs reads them back through that same unit.
 * The unit switch, the expression editor and the hover hints work from the one list that
 * lengthBoxes returns. The options kept by setUnitMode are shared state: reading and hints both
 * depend on them.
 */
#include "generators/frm_dice_cup.h"

#include "ui/expression_overlay.h"
#include "ui/length_units.h"
#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/unit_switch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// One hook serves every instance of the dialog and stays in force until it is replaced or emptied.
std::function<int(TfrmDiceCup&)> TfrmDiceCup::execHook;

TfrmDiceCup::TfrmDiceCup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDiceCup"));
    setWindowTitle(QStringLiteral("Dice Cup Designer"));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    root->addLayout(grid);
    int row = 0;
    // The label and box parameters are references to the member pointers, so each call fills the
    // members as well as the grid. The shared row counter moves on by itself, so the order of the
    // calls is the order on screen. The minimum of 0.01 keeps zero and negative lengths out.
    auto lengthRow = [&](QLabel*& label, const char* labelName, const char* text, TNumberBox*& box,
                         const char* boxName, double value, double hi) {
        label = makeNamedLabel(this, labelName, text);
        box = makeNamedNumberBox(this, boxName, 2, 0.01, hi, 1.0);
        box->setValue(value);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    };
    lengthRow(lblDC_TopD, "lblDC_TopD", "Inner diameter at the top of the cup (Dt):", nbDC_TopD, "nbDC_TopD",
              60.0, 10000.0);
    lengthRow(lblDCup_BottomD, "lblDCup_BottomD", "Inner diameter at the bottom of the cup (Db):", nbDC_BottomD,
              "nbDC_BottomD", 50.0, 10000.0);
    lengthRow(lblDCup_Height, "lblDCup_Height", "Cup height (h):", nbDC_CupHeight, "nbDC_CupHeight", 90.0,
              100000.0);
    lengthRow(lblDC_LeatherThickness, "lblDC_LeatherThickness", "Side leather thickness (t):",
              nbDC_LeatherThickness, "nbDC_LeatherThickness", 2.0, 10000.0);
    lengthRow(lblDC_OffsetToStitchLine_sb, "lblDC_OffsetToStitchLine_sb",
              "Offset to the stitching line of the bottom (circular) piece (sb):", nbDC_OffsetToStitchLine_sb,
              "nbDC_OffsetToStitchLine_sb", 3.0, 10000.0);
    lengthRow(lblDC_OffsetToStitchLine_ss, "lblDC_OffsetToStitchLine_ss",
              "Offset to the stitching line for closing the side seam (ss):", nbDC_OffsetToStitchLine_ss,
              "nbDC_OffsetToStitchLine_ss", 2.5, 10000.0);
    lengthRow(lblDC_OffsetToStitchLine_sd, "lblDC_OffsetToStitchLine_sd",
              "Offset to the lower stitching line of the side panel (sd):", nbDC_OffsetToStitchLine_sd,
              "nbDC_OffsetToStitchLine_sd", 3.0, 10000.0);
    chkStitchTopRim = new QCheckBox(QStringLiteral("Add stitching at the top of the cup"), this);
    chkStitchTopRim->setObjectName(QStringLiteral("chkStitchTopRim"));
    chkStitchTopRim->setChecked(true);
    // Spans both columns and advances the same counter, so the next length row lands directly
    // below.
    grid->addWidget(chkStitchTopRim, row++, 0, 1, 2);
    lengthRow(lblDC_OffsetToStitchLine_st, "lblDC_OffsetToStitchLine_st",
              "Offset to the upper stitching line of the side panel (st):", nbDC_OffsetToStitchLine_st,
              "nbDC_OffsetToStitchLine_st", 3.0, 10000.0);
    // A percentage, not a length: no unit conversion, no limits.
    lblDC_CompensationFactor = makeNamedLabel(this, "lblDC_CompensationFactor",
                                              "Correction factor based on leather thickness (f):");
    nbDC_CompensationFactor = makeNamedNumberBox(this, "nbDC_CompensationFactor", 2, TNumberBox::kDefaultMin,
                                                 TNumberBox::kDefaultMax, 1.0);
    nbDC_CompensationFactor->setValue(58.0);
    grid->addWidget(lblDC_CompensationFactor, row, 0);
    grid->addWidget(nbDC_CompensationFactor, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), row, 2);

    addAcceptRejectRow(this, root, btnOK, "btnOK", "OK", btnBJ_Cancel, "btnBJ_Cancel", "Cancel");
    // The button exists only once addAcceptRejectRow has filled the pointer, so this has to follow
    // it.
    btnOK->setDefault(true);
    // Needs all the length boxes built, since the list copies the member pointers as they are now.
    // The lambda captures nb by value because the loop variable is gone when the signal arrives.
    for (TNumberBox* nb : lengthBoxes())
        connect(nb, &TNumberBox::mouseEntered, this, [this, nb] { nbDC_TopDMouseEnter(nb); });
}

// A new length box has to be added here too; left out, it would keep its old number when the unit
// changes and get neither editor nor hint.
QList<TNumberBox*> TfrmDiceCup::lengthBoxes() const
{
    return {nbDC_TopD,
            nbDC_BottomD,
            nbDC_CupHeight,
            nbDC_LeatherThickness,
            nbDC_OffsetToStitchLine_sb,
            nbDC_OffsetToStitchLine_ss,
            nbDC_OffsetToStitchLine_sd,
            nbDC_OffsetToStitchLine_st};
}

void TfrmDiceCup::setUnitMode(const THW_Options& AOptions)
{
    FOptions = AOptions;
    const QList<TNumberBox*> boxes = lengthBoxes();
    attachGlobalEdit(boxes);
    // Converting only on a real change lets the method be called repeatedly. 60 mm becomes about
    // 2.36 in once; without the test a second call would convert 2.36 again. The remembered unit
    // is updated last, to match what the boxes now show.
    if (FCurrentUnitMode != FOptions.UnitMode()) {
        convertNumberBoxUnits(boxes, FOptions.LengthFormatSettings());
        FCurrentUnitMode = FOptions.UnitMode();
    }
}

TDiceCupInputs TfrmDiceCup::inputs() const
{
    // The numbers are interpreted in the unit of the options, which setUnitMode keeps equal to the
    // unit shown.
    const TUnitMode u = FOptions.UnitMode();
    TDiceCupInputs in;
    in.TopD = getLengthFromNumberBox(nbDC_TopD, u);
    in.BottomD = getLengthFromNumberBox(nbDC_BottomD, u);
    in.Height = getLengthFromNumberBox(nbDC_CupHeight, u);
    in.LeatherThickness = getLengthFromNumberBox(nbDC_LeatherThickness, u);
    in.OffsetBottomPiece = getLengthFromNumberBox(nbDC_OffsetToStitchLine_sb, u);
    in.OffsetSideSeam = getLengthFromNumberBox(nbDC_OffsetToStitchLine_ss, u);
    in.OffsetLower = getLengthFromNumberBox(nbDC_OffsetToStitchLine_sd, u);
    in.OffsetUpper = getLengthFromNumberBox(nbDC_OffsetToStitchLine_st, u);
    in.StitchTopRim = chkStitchTopRim->isChecked();
    // Passed on as a percentage, without a unit: the default goes out as 58.0, not 0.58.
    in.CompensationPercent = nbDC_CompensationFactor->value();
    return in;
}

void TfrmDiceCup::nbDC_TopDMouseEnter(TNumberBox* box)
{
    if (box)
        setLengthHint(box, FOptions.LengthFormatSettings());
}

int TfrmDiceCup::execModal()
{
    return execHook ? execHook(*this) : exec();
}

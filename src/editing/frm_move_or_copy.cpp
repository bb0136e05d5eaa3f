/*
 * Asks for an X and a Y distance and whether to copy instead of move. The dialog moves nothing
 * itself: the caller sets the unit with setUnitMode, runs execModal and then reads distanceX(),
 * distanceY() and the check box. The distances live only in the two boxes, in the unit
 * FCurrentUnitMode names, and are converted when they are read.
 */
#include "editing/frm_move_or_copy.h"

#include "ui/expression_overlay.h"
#include "ui/length_units.h"
#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/unit_switch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

std::function<int(TfrmMoveOrCopy&)> TfrmMoveOrCopy::execHook;

TfrmMoveOrCopy::TfrmMoveOrCopy(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMoveOrCopy"));
    setWindowTitle(QStringLiteral("Move or copy to a set distance"));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    root->addLayout(grid);
    lblMC_moveto_x = makeNamedLabel(this, "lblMC_moveto_x", "Move to (X direction): ");
    lblMC_moveto_y = makeNamedLabel(this, "lblMC_moveto_y", "Move to (Y direction): ");
    // The range is symmetric about 0, so a negative entry moves the opposite way along the axis.
    nbDistanceX = makeNamedNumberBox(this, "nbDistanceX", 2, -1000.0, 1000.0, 1.0);
    nbDistanceY = makeNamedNumberBox(this, "nbDistanceY", 2, -1000.0, 1000.0, 1.0);
    nbDistanceX->setValue(0.0);
    nbDistanceY->setValue(0.0);
    grid->addWidget(lblMC_moveto_x, 0, 0);
    grid->addWidget(nbDistanceX, 0, 1);
    grid->addWidget(lblMC_moveto_y, 1, 0);
    grid->addWidget(nbDistanceY, 1, 1);
    chkCopyInsteadOfMove = new QCheckBox(QStringLiteral("Keep the original shapes and create a copy."), this);
    chkCopyInsteadOfMove->setObjectName(QStringLiteral("chkCopyInsteadOfMove"));
    root->addWidget(chkCopyInsteadOfMove);
    btnMOC_reset_values = makeNamedButton(this, "btnMOC_reset_values", "Reset values");
    root->addWidget(btnMOC_reset_values);
    auto* buttons = new QHBoxLayout();
    Button1 = makeNamedButton(this, "Button1", "OK");
    Button2 = makeNamedButton(this, "Button2", "Cancel");
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    root->addLayout(buttons);

    // Only the distances go back to 0; the copy check box keeps its state.
    connect(btnMOC_reset_values, &QPushButton::clicked, this, [this] {
        nbDistanceX->setValue(0.0);
        nbDistanceY->setValue(0.0);
    });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // An emptied box reads 0.
    for (TNumberBox* nb : {nbDistanceX, nbDistanceY})
        connect(nb, &TNumberBox::changeTracking, this, [nb] {
            // Should setText raise the signal again, the text is then "0" and no longer empty, so
            // the handler stops there.
            if (nb->text().isEmpty())
                nb->setText(QStringLiteral("0"));
        });
    // Options are looked up at the time of the call, so hints use those of the latest setUnitMode.
    attachLengthHints({nbDistanceX, nbDistanceY}, [this] { return FOptions.LengthFormatSettings(); });
}

void TfrmMoveOrCopy::setUnitMode(const THW_Options& AOptions)
{
    FOptions = AOptions;
    attachGlobalEdit({nbDistanceX, nbDistanceY});
    // The boxes keep their distances across a change of unit, so they are converted exactly when
    // the mode differs; repeating the call with the same options must not convert them again.
    if (FCurrentUnitMode != FOptions.UnitMode()) {
        convertNumberBoxUnits({nbDistanceX, nbDistanceY}, FOptions.LengthFormatSettings());
        // Updated together with the boxes, since distanceX and distanceY interpret the numbers by
        // this mode. If it lagged behind, a box showing 1 inch would be read as 1 mm.
        FCurrentUnitMode = FOptions.UnitMode();
    }
}

// Gives millimetres whatever unit the box shows.
double TfrmMoveOrCopy::distanceX() const
{
    return getLengthFromNumberBox(nbDistanceX, FCurrentUnitMode);
}

double TfrmMoveOrCopy::distanceY() const
{
    return getLengthFromNumberBox(nbDistanceY, FCurrentUnitMode);
}

int TfrmMoveOrCopy::execModal()
{
    // The return value is a QDialog result code, from the hook if one is set; the boxes can be
    // read either way, so the caller has to check for Accepted.
    return execHook ? execHook(*this) : exec();
}

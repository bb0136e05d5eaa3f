/*
 * Lets the user choose the size, number and random seed of jigsaw pieces and returns them as one
 * settings record. The constructor sets up the boxes with millimetre defaults; setUnitMode then
 * switches the single length box and its unit label, and settings reads that box back through the
 * same unit. The random button writes its result into the seed box, so settings finds typed and
 * generated seeds in the same place.
 */
#include "generators/frm_jigsaw.h"

#include "ui/expression_overlay.h"
#include "ui/length_units.h"
#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/unit_switch.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Shared by all instances of the dialog; while it is empty, execModal runs the real modal loop.
std::function<int(TfrmJigsaw&)> TfrmJigsaw::execHook;

TfrmJigsaw::TfrmJigsaw(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmJigsaw"));
    setWindowTitle(QStringLiteral("JigSaw Puzzle Piece Settings"));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    root->addLayout(grid);
    lblJIGSAW_Piece_Len = makeNamedLabel(this, "lblJIGSAW_Piece_Len", "JigSaw Piece Length:");
    nbJIGSAW_PieceLen1 = makeNamedNumberBox(this, "nbJIGSAW_PieceLen1", 2, 5, 1000, 1.0);
    nbJIGSAW_PieceLen1->setValue(30);
    lblJIGSAW_Unit = makeNamedLabel(this, "lblJIGSAW_Unit", "mm");
    lblJIGSAW_Num_x = makeNamedLabel(this, "lblJIGSAW_Num_x", "# of pieces (horizontal):");
    // No decimals and a range of 1 to 50 for both counts, so a puzzle has at least one piece each
    // way.
    nbJIGSAW_NumPiecesX = makeNamedNumberBox(this, "nbJIGSAW_NumPiecesX", 0, 1, 50, 1.0);
    nbJIGSAW_NumPiecesX->setValue(2);
    lblJIGSAW_Num_y = makeNamedLabel(this, "lblJIGSAW_Num_y", "# of pieces (vertical):");
    nbJIGSAW_NumPiecesY = makeNamedNumberBox(this, "nbJIGSAW_NumPiecesY", 0, 1, 50, 1.0);
    nbJIGSAW_NumPiecesY->setValue(2);
    lblJIGSAW_Seed = makeNamedLabel(this, "lblJIGSAW_Seed", "Random Seed Value:");
    // The limits are those of a signed 32-bit integer, which a double holds exactly, so any seed
    // the box accepts fits the settings record.
    nbJIGSAW_RandomSeed = makeNamedNumberBox(this, "nbJIGSAW_RandomSeed", 0, -2147483648.0, 2147483647.0, 1.0);
    nbJIGSAW_RandomSeed->setValue(65535);
    btnJIGSAW_Random = makeNamedButton(this, "btnJIGSAW_Random", "Randomize Seed");
    grid->addWidget(lblJIGSAW_Piece_Len, 0, 0);
    grid->addWidget(nbJIGSAW_PieceLen1, 0, 1);
    grid->addWidget(lblJIGSAW_Unit, 0, 2);
    grid->addWidget(lblJIGSAW_Num_x, 1, 0);
    grid->addWidget(nbJIGSAW_NumPiecesX, 1, 1);
    grid->addWidget(lblJIGSAW_Num_y, 2, 0);
    grid->addWidget(nbJIGSAW_NumPiecesY, 2, 1);
    grid->addWidget(lblJIGSAW_Seed, 3, 0);
    grid->addWidget(nbJIGSAW_RandomSeed, 3, 1);
    grid->addWidget(btnJIGSAW_Random, 3, 2);

    chkJIGSAW_FlatEdge = new QCheckBox(QStringLiteral("Make the edges straight."), this);
    chkJIGSAW_FlatEdge->setObjectName(QStringLiteral("chkJIGSAW_FlatEdge"));
    chkJIGSAW_FlatEdge->setChecked(true);
    chkJIGSAW_FlattenPath =
        new QCheckBox(QStringLiteral("Draw pieces as vector paths instead of Bezier curves."), this);
    chkJIGSAW_FlattenPath->setObjectName(QStringLiteral("chkJIGSAW_FlattenPath"));
    root->addWidget(chkJIGSAW_FlatEdge);
    root->addWidget(chkJIGSAW_FlattenPath);

    addAcceptRejectRow(this, root, btnOK, "btnOK", "OK", Button2, "Button2", "Cancel");
    btnOK->setDefault(true);
    connect(btnJIGSAW_Random, &QPushButton::clicked, this, &TfrmJigsaw::btnJIGSAW_RandomClick);
}

void TfrmJigsaw::setUnitMode(const THW_Options& AOptions)
{
    FOptions = AOptions;
    attachGlobalEdit({nbJIGSAW_PieceLen1});
    // The number is converted only when the unit really changes; a repeated call with the same
    // options leaves it alone.
    if (FCurrentUnitMode != FOptions.UnitMode()) {
        convertNumberBoxUnits({nbJIGSAW_PieceLen1}, FOptions.LengthFormatSettings());
        FCurrentUnitMode = FOptions.UnitMode();
    }
    // Set outside the condition, so the label agrees with the box even when nothing was converted.
    lblJIGSAW_Unit->setText(FCurrentUnitMode == umIN ? QStringLiteral("in") : QStringLiteral("mm"));
}

void TfrmJigsaw::translateTexts(const std::function<QString(const QString& key)>& translate)
{
    if (!translate)
        return;
    // A translator that returns an empty text or the key itself has no phrase for it; the English
    // text from the constructor then stays, instead of a component name appearing on screen.
    auto apply = [&](const QString& key, const std::function<void(const QString&)>& set) {
        const QString phrase = translate(key);
        if (!phrase.isEmpty() && phrase != key)
            set(phrase);
    };
    apply(objectName(), [this](const QString& t) { setWindowTitle(t); });
    for (QLabel* l : {lblJIGSAW_Piece_Len, lblJIGSAW_Num_x, lblJIGSAW_Num_y, lblJIGSAW_Seed})
        apply(l->objectName(), [l](const QString& t) { l->setText(t); });
    // The list type is spelled out because push buttons and check boxes have different pointer
    // types, from which a common one cannot be deduced.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{btnJIGSAW_Random, chkJIGSAW_FlatEdge,
                                                                      chkJIGSAW_FlattenPath, Button2})
        apply(b->objectName(), [b](const QString& t) { b->setText(t); });
}

TJigsawSettings TfrmJigsaw::settings() const
{
    TJigsawSettings s;
    s.PieceLength = getLengthFromNumberBox(nbJIGSAW_PieceLen1, FOptions.UnitMode());
    // Rounded before the cast, which would otherwise cut off the fraction: 2.9999 gives 3, not 2.
    s.NumX = static_cast<int>(std::nearbyint(nbJIGSAW_NumPiecesX->value()));
    s.NumY = static_cast<int>(std::nearbyint(nbJIGSAW_NumPiecesY->value()));
    // Clamped while still a double, because casting a value outside the int32_t range is undefined
    // behaviour.
    const double seed = std::clamp(std::nearbyint(nbJIGSAW_RandomSeed->value()), -2147483648.0, 2147483647.0);
    s.Seed = static_cast<int32_t>(seed);
    s.FlatEdge = chkJIGSAW_FlatEdge->isChecked();
    s.FlattenPath = chkJIGSAW_FlattenPath->isChecked();
    return s;
}

void TfrmJigsaw::btnJIGSAW_RandomClick()
{
    // Going through uint32_t keeps the low 32 bits of the clock, and the signed cast gives them
    // either sign: 3000000000 becomes -1294967296.
    TJigsawRandom rng(static_cast<int32_t>(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch())));
    nbJIGSAW_RandomSeed->setValue(randomizedSeed(rng));
}

int TfrmJigsaw::execModal()
{
    return execHook ? execHook(*this) : exec();
}

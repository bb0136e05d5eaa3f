#pragma once
// The dice cup dialog: the cup's inner top and bottom diameters and height,
// the side leather's thickness, the four offsets of the stitching lines, the
// choice of stitching the top rim and the thickness correction factor.
#include "generators/dice_cup.h"
#include "model/options.h"

#include <QDialog>
#include <QList>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class TNumberBox;

class TfrmDiceCup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDiceCup(QWidget* parent = nullptr);

    // Keeps the options, gives the eight length boxes the expression editor and
    // converts them when the options' unit differs from the one they show.
    void setUnitMode(const THW_Options& AOptions);
    // The boxes read in millimetres.
    TDiceCupInputs inputs() const;
    // The eight length boxes (the factor is no length).
    QList<TNumberBox*> lengthBoxes() const;

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmDiceCup&)> execHook;
    int execModal();

    TNumberBox* nbDC_TopD = nullptr;
    TNumberBox* nbDC_BottomD = nullptr;
    TNumberBox* nbDC_CupHeight = nullptr;
    TNumberBox* nbDC_LeatherThickness = nullptr;
    TNumberBox* nbDC_OffsetToStitchLine_sb = nullptr;
    TNumberBox* nbDC_OffsetToStitchLine_ss = nullptr;
    TNumberBox* nbDC_OffsetToStitchLine_sd = nullptr;
    QCheckBox* chkStitchTopRim = nullptr;
    TNumberBox* nbDC_OffsetToStitchLine_st = nullptr;
    TNumberBox* nbDC_CompensationFactor = nullptr;
    QLabel* lblDC_TopD = nullptr;
    QLabel* lblDCup_BottomD = nullptr;
    QLabel* lblDCup_Height = nullptr;
    QLabel* lblDC_LeatherThickness = nullptr;
    QLabel* lblDC_OffsetToStitchLine_sb = nullptr;
    QLabel* lblDC_OffsetToStitchLine_ss = nullptr;
    QLabel* lblDC_OffsetToStitchLine_sd = nullptr;
    QLabel* lblDC_OffsetToStitchLine_st = nullptr;
    QLabel* lblDC_CompensationFactor = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnBJ_Cancel = nullptr;

public slots:
    // The pointer over a length box: its hint shows the length in both units.
    void nbDC_TopDMouseEnter(TNumberBox* box);

private:
    THW_Options FOptions;
    TUnitMode FCurrentUnitMode = umMM;
};

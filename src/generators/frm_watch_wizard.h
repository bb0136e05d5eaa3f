#pragma once
// The watch band wizard: five length boxes, Calculate with its result line,
// and Create / Close. Create is enabled only while the result matches the
// boxes: Calculate enables it, any edit of a box disables it again.
#include "model/options.h"
#include "generators/watch_band.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TNumberBox;

class TfrmWatchWizard : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWatchWizard(QWidget* parent = nullptr);

    // Keeps the options, gives the length boxes the expression editor and
    // switches them to the options' unit when it differs from the shown one.
    void setUnitMode(const THW_Options& AOptions);
    TUnitMode currentUnitMode() const { return FCurrentUnitMode; }

    // The boxes' values in millimetres.
    TWatchBandInputs inputs() const;
    // The last calculation.
    const TWatchBandResult& calcResult() const { return FResult; }

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmWatchWizard&)> execHook;
    int execModal();

    TNumberBox* nbWatchLength1 = nullptr;
    TNumberBox* nbBandWidthWatch1 = nullptr;
    TNumberBox* nbBandWidthBucke1 = nullptr;
    TNumberBox* nbBackleLen1 = nullptr;
    TNumberBox* nbWristLength1 = nullptr;
    QLabel* lblWB_WatchLen = nullptr;
    QLabel* lblWB_LugInnerWidth = nullptr;
    QLabel* lblWB_BuckleInnerWidth = nullptr;
    QLabel* lblWB_BuckleInnerLen = nullptr;
    QLabel* lblWB_WristCircumference = nullptr;
    QPushButton* btnWB_Calc = nullptr;
    QPushButton* btnWB_Create = nullptr;
    QPushButton* btnWB_Close = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

public slots:
    void btnWB_CalcClick();

private:
    QList<TNumberBox*> lengthBoxes() const;
    TLengthFormatSettings settings() const;

    TWatchBandResult FResult;
    THW_Options FOptions;
    TUnitMode FCurrentUnitMode = umMM;
};

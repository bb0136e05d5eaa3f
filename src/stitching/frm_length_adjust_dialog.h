#pragma once
// The dialog that asks how an unrolled outline is stretched: not at all, to a
// length, or by a ratio in percent (leather stretches a little when it is
// wrapped round a form). The boxes keep their values between uses.
#include "model/options.h"
#include "stitching/box_stitch.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class TNumberBox;

class TfrmLengthAdjustDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLengthAdjustDialog(QWidget* parent = nullptr);

    // Keeps the options, gives nbLength the expression editor and switches it
    // to the options' unit when it differs from the one it shows.
    void setUnitMode(const THW_Options& AOptions);
    TUnitMode currentUnitMode() const { return FCurrentUnitMode; }

    // Shows a length (mm) in nbLength in the user's unit.
    void setLength(double mm);
    // nbLength in millimetres.
    double length() const;
    TLengthAdjust adjustment() const;

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmLengthAdjustDialog&)> execHook;
    int execModal();

    QLabel* lblLA_Title = nullptr;
    QLabel* lblLA_Description = nullptr;
    QRadioButton* rbNoAdjustment = nullptr;
    QRadioButton* rbUseLength = nullptr;
    QRadioButton* rbUseRatio = nullptr;
    TNumberBox* nbLength = nullptr;
    TNumberBox* nbAdjustRate = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    void radioChanged();

    THW_Options FOptions;
    TUnitMode FCurrentUnitMode = umMM;
};

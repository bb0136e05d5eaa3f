#pragma once
// The dialog of the move or copy by a set distance: two length boxes (X to
// the right, Y downwards), "keep the originals and copy", Reset values, OK
// and Cancel. The boxes keep their values between uses.
#include "model/options.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class TNumberBox;

class TfrmMoveOrCopy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMoveOrCopy(QWidget* parent = nullptr);

    // Keeps the options, gives both boxes the expression editor and switches
    // them to the options' unit when it differs from the one they show.
    void setUnitMode(const THW_Options& AOptions);
    TUnitMode currentUnitMode() const { return FCurrentUnitMode; }

    // The distances in millimetres.
    double distanceX() const;
    double distanceY() const;

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmMoveOrCopy&)> execHook;
    int execModal();

    QLabel* lblMC_moveto_x = nullptr;
    QLabel* lblMC_moveto_y = nullptr;
    TNumberBox* nbDistanceX = nullptr;
    TNumberBox* nbDistanceY = nullptr;
    QCheckBox* chkCopyInsteadOfMove = nullptr;
    QPushButton* btnMOC_reset_values = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    THW_Options FOptions;
    TUnitMode FCurrentUnitMode = umMM;
};

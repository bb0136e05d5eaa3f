#pragma once
// The jigsaw dialog: piece length, piece counts, the seed with its
// "Randomize Seed" button, and the two check boxes; OK and Cancel.
#include "model/options.h"
#include "generators/jigsaw.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class TNumberBox;

class TfrmJigsaw : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJigsaw(QWidget* parent = nullptr);

    // Keeps the options, gives the length box the expression editor and
    // switches it to the options' unit when it differs from the shown one.
    void setUnitMode(const THW_Options& AOptions);
    // Shows the phrases of the keys that have one ("frmJigsaw", the labels'
    // and check boxes' names).
    void translateTexts(const std::function<QString(const QString& key)>& translate);

    // The settings as the boxes hold them: the length in millimetres, the
    // counts and the seed rounded to whole numbers.
    TJigsawSettings settings() const;

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmJigsaw&)> execHook;
    int execModal();

    TNumberBox* nbJIGSAW_PieceLen1 = nullptr;
    TNumberBox* nbJIGSAW_NumPiecesX = nullptr;
    TNumberBox* nbJIGSAW_NumPiecesY = nullptr;
    TNumberBox* nbJIGSAW_RandomSeed = nullptr;
    QLabel* lblJIGSAW_Piece_Len = nullptr;
    QLabel* lblJIGSAW_Num_x = nullptr;
    QLabel* lblJIGSAW_Num_y = nullptr;
    QLabel* lblJIGSAW_Seed = nullptr;
    QLabel* lblJIGSAW_Unit = nullptr;
    QPushButton* btnJIGSAW_Random = nullptr;
    QCheckBox* chkJIGSAW_FlatEdge = nullptr;
    QCheckBox* chkJIGSAW_FlattenPath = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* Button2 = nullptr;

public slots:
    // A new seed from the clock, of either sign.
    void btnJIGSAW_RandomClick();

private:
    THW_Options FOptions;
    TUnitMode FCurrentUnitMode = umMM;
};

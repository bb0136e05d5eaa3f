#pragma once
// The box-joint dialog: outer size, board thickness, pin width, overhang,
// kerf, bottom offset and lid choice, with a live preview of the unfolded
// net that follows every change. Its three outlines (cut, score, engrave)
// are what the command inserts.
#include "generators/box_joint.h"
#include "model/options.h"

#include <QDialog>
#include <QList>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;
class TNumberBox;
class TPaintBox;

class TfrmBoxJoint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBoxJoint(QWidget* parent = nullptr);

    // Keeps the options, gives every length box the expression editor and
    // converts the fifteen length boxes when the options' unit differs from
    // the one they show.
    void setUnitMode(const THW_Options& AOptions);
    // The translator and the language; the preview paints nothing until a
    // language is set. Translates the dialog's texts by component name.
    void setLanguage(const std::function<QString(const QString&)>& translate, const QString& langID);
    QString langID() const { return FLangID; }

    // Reads every box, in millimetres, into the input record.
    void readInputs();
    // Draws the net from the input record and repaints the preview.
    void makeBoxJointPaths();
    const TBoxJointInput& input() const { return FInput; }
    const TBoxJointResult& result() const { return FResult; }
    // "Inner Dimension: Width=39.00 mm / Height=44.00 mm / Depth=54.00 mm".
    QString innerDimensionText() const;
    // The fifteen length boxes.
    QList<TNumberBox*> lengthBoxes() const;

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmBoxJoint&)> execHook;
    int execModal();

    QGroupBox* gbBJ_Dimensions = nullptr;
    QGroupBox* gbBJ_BoardThickness = nullptr;
    QGroupBox* gbBJ_LidOptions = nullptr;
    TNumberBox* nbBJ_BoxWidth = nullptr;
    TNumberBox* nbBJ_BoxHeight = nullptr;
    TNumberBox* nbBJ_BoxDepth = nullptr;
    TNumberBox* nbBJ_PinWidth = nullptr;
    TNumberBox* nbBJ_PinOverhang = nullptr;
    TNumberBox* nbBJ_BottomOffset = nullptr;
    // Index 1 to 6: bottom, right, front, back, left, top (index 0 unused).
    TNumberBox* nbBJ_Thickness[7] = {};
    QCheckBox* chkBJ_IsSameThickness = nullptr;
    TNumberBox* nbBJ_Kerf = nullptr;
    QRadioButton* rbBJ_ClosedBox = nullptr;
    QRadioButton* rbBJ_OpenBox = nullptr;
    QRadioButton* rbBJ_NoLid = nullptr;
    QRadioButton* rbBJ_WithLid = nullptr;
    QRadioButton* rbBJ_WithSlidingLid = nullptr;
    TNumberBox* nbBJ_GrooveOffset = nullptr;
    TNumberBox* nbBJ_GrooveDepth = nullptr;
    TPaintBox* pbBoxJoint = nullptr;
    QPushButton* btnBJ_MakePattern = nullptr;
    QPushButton* btnBJ_Cancel = nullptr;

public slots:
    // Regenerates: the groove boxes follow the sliding-lid button, then the
    // inputs are read and the net drawn.
    void btnBJ_MakeBoxJointClick();
    void rbBJ_OpenBoxChange();
    void chkBJ_IsSameThicknessChange();
    void nbBJ_Thickness_1ChangeTracking();
    void nbBJ_Thickness_2Change();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void pbBoxJointPaint(QPainter& painter);
    bool changesIgnored() const;
    QString tr_(const QString& key) const;

    THW_Options FOptions;
    TUnitMode FCurrentUnitMode = umMM;
    bool FUpdating = false;
    QString FLangID;
    std::function<QString(const QString&)> FTranslate;
    TBoxJointInput FInput;
    TBoxJointResult FResult;
};

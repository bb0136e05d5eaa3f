#pragma once
// The small dialog of typed sizes: one of four pages (a line's length, the
// angle of two lines, a circle's diameter, an arc's sweep and radius), OK and
// Cancel. Enter in a box confirms, Esc cancels. Lengths show in the user's
// unit and are read back in millimetres.
#include "editing/shape_size.h"
#include "model/options.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TNumberBox;

class TfrmChangeShapeSize : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangeShapeSize(QWidget* parent = nullptr);

    // Keeps the options, gives the length boxes the expression editor and
    // converts them when the options' unit differs from the one they show.
    void setUnitMode(const THW_Options& AOptions);
    TUnitMode currentUnitMode() const { return FCurrentUnitMode; }

    // Shows the ask's page with its values, the first box focused and its text selected.
    void preparePage(const TShapeSizeAsk& ask);
    // The values typed (mm, degrees) and whether each differs from what its box showed.
    void readBack(TShapeSizeAsk& ask);
    // preparePage, the modal run and, on OK, readBack.
    bool ask(TShapeSizeAsk& ask);

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmChangeShapeSize&)> execHook;
    int execModal();

    QTabWidget* TabControl1 = nullptr;
    QWidget* LineLength = nullptr;
    QWidget* LineAngle = nullptr;
    QWidget* ellipse = nullptr;
    QWidget* arc = nullptr;
    QLabel* chkLineLength = nullptr;
    QLabel* lblLineAngle = nullptr;
    QLabel* chkEllipseXlen = nullptr;
    QLabel* lblMandala_rotation = nullptr;
    QLabel* lblTextRadius = nullptr;
    TNumberBox* nbLineLength = nullptr;
    TNumberBox* nbLineAngle = nullptr;
    TNumberBox* nbEllipseXlen = nullptr;
    TNumberBox* nbArcAngle = nullptr;
    TNumberBox* nbArcRadius = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    TNumberBox* lengthBoxOf(TShapeSizeAsk::TPage page) const;
    TNumberBox* angleBoxOf(TShapeSizeAsk::TPage page) const;
    void refreshUnitLabels();

    THW_Options FOptions;
    TUnitMode FCurrentUnitMode = umMM;
    QList<QLabel*> FUnitLabels;
    // What the boxes showed when the page was prepared.
    double FShownLength = 0.0;
    double FShownAngle = 0.0;
};

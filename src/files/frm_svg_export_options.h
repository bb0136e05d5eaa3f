#pragma once
// The options dialog of the SVG and DXF export: hole shape and dot size, text
// and templates, the DXF version and its y axis, and three choices kept only
// for the run of the program (selected shapes only, hidden line types, stroke
// dashes). Made once at start-up and kept.
#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class THW_Options;
class TNumberBox;
struct TExportOptions;

class TfrmSVGExportOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSVGExportOptions(QWidget* parent = nullptr);

    // Shows the DXF controls for a DXF export and hides them for SVG; the
    // caption becomes the format plus " Export Options".
    void prepareFor(bool dxf, const THW_Options& options);
    // Writes the six stored settings back.
    void storeInto(THW_Options& options) const;
    // The export's choices as the dialog holds them.
    void fillExportOptions(TExportOptions& out) const;

    // The modal run (tests replace it; empty: exec()).
    static std::function<int(TfrmSVGExportOptions&)>& modalRunner();
    int runModal();

    QGroupBox* gbSVG_StitchingHole = nullptr;
    QGroupBox* gbSVG_Options = nullptr;
    QRadioButton* rbHole_AsDot = nullptr;
    QRadioButton* rbHole_AsIs = nullptr;
    QLabel* lblSVG_HoleShape = nullptr;
    QLabel* lblSVG_Diameter = nullptr;
    QLabel* lblSVG_BladeAsLine = nullptr;
    TNumberBox* nbSVGDotRadius = nullptr; // shows the diameter
    QCheckBox* chkSVG_Out_Text = nullptr;
    QCheckBox* chkSVG_Out_Template = nullptr;
    QCheckBox* chkDXFExportFlipY = nullptr;
    QRadioButton* rbDxfR14 = nullptr;
    QRadioButton* rbDxfR12 = nullptr;
    QCheckBox* chkSVGOPT_ExportOnlySelected = nullptr;
    QCheckBox* chkSVGOPT_DoNotExportHiddenLineType = nullptr;
    QCheckBox* chkSVGOPT_DoNotOutputStrokeDash = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void rbDxfR14Change();
};

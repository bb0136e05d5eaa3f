/*
 * Builds the modal dialog that asks how stitching holes, text, templates and DXF details are
 * exported, and serves both SVG and DXF from the same widgets. A caller first loads the saved
 * options with prepareFor, then shows the dialog through runModal. After a result of 1 it can
 * write the choices back with storeInto and hand them to an export with fillExportOptions. The
 * widgets are the only state between these steps, so both readers report whatever the controls
 * hold at that moment.
 */
#include "files/frm_svg_export_options.h"

#include "ui/number_box.h"
#include "model/options.h"
#include "files/svg_export.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns the pointer it was given, so a widget can be created, named and assigned to its member
// in one expression.
template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

TfrmSVGExportOptions::TfrmSVGExportOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSVGExportOptions"));
    setWindowTitle(QStringLiteral("SVG Export Options"));
    setModal(true);
    auto* root = new QVBoxLayout(this);

    gbSVG_StitchingHole = named(new QGroupBox(QStringLiteral("Stitching Holes Shape"), this), "gbSVG_StitchingHole");
    auto* holes = new QVBoxLayout(gbSVG_StitchingHole);
    lblSVG_HoleShape = named(new QLabel(QStringLiteral("Shape:"), gbSVG_StitchingHole), "lblSVG_HoleShape");
    rbHole_AsDot = named(new QRadioButton(QStringLiteral("Export as dots"), gbSVG_StitchingHole), "rbHole_AsDot");
    rbHole_AsIs = named(new QRadioButton(QStringLiteral("Export as is"), gbSVG_StitchingHole), "rbHole_AsIs");
    auto* holeGroup = new QButtonGroup(this);
    holeGroup->addButton(rbHole_AsDot);
    holeGroup->addButton(rbHole_AsIs);
    rbHole_AsDot->setChecked(true);
    auto* dotRow = new QHBoxLayout;
    lblSVG_Diameter = named(new QLabel(QStringLiteral("Diameter:"), gbSVG_StitchingHole), "lblSVG_Diameter");
    nbSVGDotRadius = named(new TNumberBox(gbSVG_StitchingHole), "nbSVGDotRadius");
    // The box holds a diameter in spite of its name; the options keep a radius. The range 0.01 to
    // 3.0 therefore means radii from 0.005 to 1.5.
    nbSVGDotRadius->setRange(0.01, 3.0);
    nbSVGDotRadius->setVertIncrement(0.05);
    nbSVGDotRadius->setHorzIncrement(0.05);
    nbSVGDotRadius->setDecimalDigits(2);
    nbSVGDotRadius->setValue(1.0);
    dotRow->addWidget(lblSVG_Diameter);
    dotRow->addWidget(nbSVGDotRadius);
    lblSVG_BladeAsLine = named(
        new QLabel(QStringLiteral("A hole is exported as a single line when the blade width of its pricking iron "
                                  "is set to 0 mm."),
                   gbSVG_StitchingHole),
        "lblSVG_BladeAsLine");
    lblSVG_BladeAsLine->setWordWrap(true);
    holes->addWidget(lblSVG_HoleShape);
    holes->addWidget(rbHole_AsDot);
    holes->addWidget(rbHole_AsIs);
    holes->addLayout(dotRow);
    holes->addWidget(lblSVG_BladeAsLine);
    root->addWidget(gbSVG_StitchingHole);

    gbSVG_Options = named(new QGroupBox(QStringLiteral("Export Options"), this), "gbSVG_Options");
    auto* opts = new QVBoxLayout(gbSVG_Options);
    chkSVG_Out_Text = named(new QCheckBox(QStringLiteral("Include text shapes to SVG/DXF"), gbSVG_Options),
                            "chkSVG_Out_Text");
    chkSVG_Out_Template = named(
        new QCheckBox(QStringLiteral("Include repository templates to SVG/DXF"), gbSVG_Options), "chkSVG_Out_Template");
    chkSVGOPT_ExportOnlySelected = named(
        new QCheckBox(QStringLiteral("Export only the selected shapes to SVG/DXF."), gbSVG_Options),
        "chkSVGOPT_ExportOnlySelected");
    chkSVGOPT_DoNotExportHiddenLineType = named(
        new QCheckBox(QStringLiteral("Do not export the shapes with hidden line type(s)."), gbSVG_Options),
        "chkSVGOPT_DoNotExportHiddenLineType");
    chkSVGOPT_DoNotExportHiddenLineType->setChecked(true);
    chkSVGOPT_DoNotOutputStrokeDash = named(
        new QCheckBox(QStringLiteral("Do not include stroke dash information in SVG export"), gbSVG_Options),
        "chkSVGOPT_DoNotOutputStrokeDash");
    chkSVGOPT_DoNotOutputStrokeDash->setChecked(true);
    rbDxfR12 = named(new QRadioButton(QStringLiteral("DXF R12"), gbSVG_Options), "rbDxfR12");
    rbDxfR14 = named(new QRadioButton(QStringLiteral("DXF R14"), gbSVG_Options), "rbDxfR14");
    auto* dxfGroup = new QButtonGroup(this);
    dxfGroup->addButton(rbDxfR12);
    dxfGroup->addButton(rbDxfR14);
    rbDxfR14->setChecked(true);
    chkDXFExportFlipY = named(new QCheckBox(QStringLiteral("Invert Y-Axis when exporting as DXF"), gbSVG_Options),
                              "chkDXFExportFlipY");
    chkDXFExportFlipY->setChecked(true);
    // The list needs its explicit element type because check boxes and radio buttons have
    // different pointer types. Its order is the order on screen.
    for (QWidget* w : std::initializer_list<QWidget*>{chkSVG_Out_Text, chkSVG_Out_Template, chkSVGOPT_ExportOnlySelected,
                                                      chkSVGOPT_DoNotExportHiddenLineType,
                                                      chkSVGOPT_DoNotOutputStrokeDash, rbDxfR12, rbDxfR14,
                                                      chkDXFExportFlipY})
        opts->addWidget(w);
    root->addWidget(gbSVG_Options);

    auto* buttons = new QHBoxLayout;
    btnOK = named(new QPushButton(QStringLiteral("Export"), this), "btnOK");
    btnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    btnOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    // Export ends with 1 and Cancel with 2, while Esc or closing the window gives QDialog's 0.
    // Test for 1, since a non-zero result can also mean Cancel.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(rbDxfR14, &QRadioButton::toggled, this, [this] { rbDxfR14Change(); });
    connect(nbSVGDotRadius, &TNumberBox::clicked, this, [this] { nbSVGDotRadius->selectAll(); });
    // R14 was checked before the signal was connected, so the first enabled state has to be set by
    // hand.
    rbDxfR14Change();
}

// The Y inversion box can be changed only while R12 is chosen. Disabling it leaves its tick alone,
// so the choice is back when the user returns to R12.
void TfrmSVGExportOptions::rbDxfR14Change()
{
    chkDXFExportFlipY->setEnabled(!rbDxfR14->isChecked());
}

// Sets only the controls that have a saved option. The selected-only, hidden-line and stroke-dash
// boxes keep their state: the constructor's defaults at first, later the user's last choice in
// this dialog object.
void TfrmSVGExportOptions::prepareFor(bool dxf, const THW_Options& o)
{
    setWindowTitle((dxf ? QStringLiteral("DXF") : QStringLiteral("SVG")) + QStringLiteral(" Export Options"));
    // For SVG the DXF controls are hidden but still loaded below, so storeInto writes their values
    // back instead of stale ones.
    rbDxfR12->setVisible(dxf);
    rbDxfR14->setVisible(dxf);
    chkDXFExportFlipY->setVisible(dxf);
    (o.SVG_as_dots() ? rbHole_AsDot : rbHole_AsIs)->setChecked(true);
    // Radius to diameter: a saved 0.5 shows as 1.0, and storeInto halves it to 0.5 again.
    nbSVGDotRadius->setValue(double(o.SVGDotRadius()) * 2.0);
    chkSVG_Out_Text->setChecked(o.SVG_with_text_shapes());
    chkSVG_Out_Template->setChecked(o.SVG_with_templates());
    chkDXFExportFlipY->setChecked(o.DXFExportInvertY());
    (o.UseDXFR14() ? rbDxfR14 : rbDxfR12)->setChecked(true);
    // toggled fires only when the checked state changes, so this call covers the case where the
    // saved version was already selected.
    rbDxfR14Change();
}

// Writes back the same options that prepareFor reads. The three boxes without a saved option are
// left out and reach an export only through fillExportOptions.
void TfrmSVGExportOptions::storeInto(THW_Options& o) const
{
    o.setSVG_as_dots(rbHole_AsDot->isChecked());
    o.setSVGDotRadius(float(nbSVGDotRadius->value() / 2.0));
    o.setSVG_with_text_shapes(chkSVG_Out_Text->isChecked());
    o.setSVG_with_templates(chkSVG_Out_Template->isChecked());
    o.setDXFExportInvertY(chkDXFExportFlipY->isChecked());
    o.setUseDXFR14(rbDxfR14->isChecked());
}

void TfrmSVGExportOptions::fillExportOptions(TExportOptions& out) const
{
    out.holesAsDots = rbHole_AsDot->isChecked();
    out.dotRadius = float(nbSVGDotRadius->value() / 2.0);
    out.withText = chkSVG_Out_Text->isChecked();
    out.withTemplates = chkSVG_Out_Template->isChecked();
    // Passes the tick even while the box is disabled for R14; useDxfR14 travels beside it.
    out.dxfInvertY = chkDXFExportFlipY->isChecked();
    out.useDxfR14 = rbDxfR14->isChecked();
    out.onlySelected = chkSVGOPT_ExportOnlySelected->isChecked();
    out.skipHiddenLineTypes = chkSVGOPT_DoNotExportHiddenLineType->isChecked();
    out.noStrokeDash = chkSVGOPT_DoNotOutputStrokeDash->isChecked();
}

// Returns a reference to one function shared by all dialogs, so assigning to the result installs a
// replacement for the modal loop. It starts empty.
std::function<int(TfrmSVGExportOptions&)>& TfrmSVGExportOptions::modalRunner()
{
    static std::function<int(TfrmSVGExportOptions&)> runner;
    return runner;
}

int TfrmSVGExportOptions::runModal()
{
    // An installed runner takes the place of exec and its return value becomes the result, so it
    // should use the same codes as the buttons.
    if (modalRunner())
        return modalRunner()(*this);
    return exec();
}

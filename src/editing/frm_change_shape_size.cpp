/*
 * Asks for one typed measure of a shape, or for an arc's sweep and radius together, on one of four
 * pages of a single dialog. ask() fills and shows the page that the request names, runs the dialog
 * and, once it is accepted, writes the values and two "changed" flags back into the same request.
 * Length boxes hold numbers in the user's unit, so setUnitMode has to run before ask(): filling
 * formats by FOptions while reading back goes by FCurrentUnitMode, and setUnitMode is what brings
 * the two into step.
 */
#include "editing/frm_change_shape_size.h"

#include "ui/expression_overlay.h"
#include "ui/length_units.h"
#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/unit_switch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// One hook shared by all instances, so it stays in force for later dialogs until it is emptied
// again.
std::function<int(TfrmChangeShapeSize&)> TfrmChangeShapeSize::execHook;

namespace {

// A page of rows "label, box, unit".
QWidget* makePage(QTabWidget* tabs, const char* name)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    // A layout built with a parent installs itself on that widget and is owned by it; addRow finds
    // it again through page->layout().
    new QGridLayout(page);
    tabs->addTab(page, QString::fromLatin1(name));
    return page;
}

void addRow(QWidget* page, QLabel* label, TNumberBox* box, QLabel* unit)
{
    // The cast is unchecked and holds because the pages come from makePage, which gives each a
    // QGridLayout.
    auto* grid = static_cast<QGridLayout*>(page->layout());
    // A fresh QGridLayout already counts one row, so the first row added lands in row 1 and row 0
    // stays empty. On the arc page the angle gets row 1 and the radius row 2.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(unit, row, 2);
}

}  // namespace

TfrmChangeShapeSize::TfrmChangeShapeSize(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangeShapeSize"));
    setWindowTitle(QStringLiteral("Edit shape size"));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    TabControl1 = new QTabWidget(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    // With no tabs to click, the page in view is the one preparePage selects.
    TabControl1->tabBar()->hide();
    root->addWidget(TabControl1);
    LineLength = makePage(TabControl1, "LineLength");
    LineAngle = makePage(TabControl1, "LineAngle");
    ellipse = makePage(TabControl1, "ellipse");
    arc = makePage(TabControl1, "arc");

    // Labels made here are remembered in FUnitLabels and rewritten when the unit changes. The
    // degree signs are made with makeNamedLabel directly, which keeps them out of that list.
    auto unitLabel = [this](QWidget* page, const char* name) {
        QLabel* l = makeNamedLabel(page, name, "mm");
        FUnitLabels.push_back(l);
        return l;
    };
    chkLineLength = makeNamedLabel(LineLength, "chkLineLength", "Length:");
    nbLineLength = makeNamedNumberBox(LineLength, "nbLineLength", 2, kMinShapeLength, 100000.0, 1.0);
    addRow(LineLength, chkLineLength, nbLineLength, unitLabel(LineLength, "lblLineLengthUnit"));

    lblLineAngle = makeNamedLabel(LineAngle, "lblLineAngle", "Set Angle:");
    nbLineAngle = makeNamedNumberBox(LineAngle, "nbLineAngle", 3, -360.0, 360.0, 1.0);
    addRow(LineAngle, lblLineAngle, nbLineAngle, makeNamedLabel(LineAngle, "lblLineAngleUnit", "\u00B0"));

    chkEllipseXlen = makeNamedLabel(ellipse, "chkEllipseXlen", "Diameter:");
    nbEllipseXlen = makeNamedNumberBox(ellipse, "nbEllipseXlen", 2, kMinShapeDiameter, 1000.0, 1.0);
    addRow(ellipse, chkEllipseXlen, nbEllipseXlen, unitLabel(ellipse, "lblEllipseXlenUnit"));

    lblMandala_rotation = makeNamedLabel(arc, "lblMandala_rotation", "Angle:");
    nbArcAngle = makeNamedNumberBox(arc, "nbArcAngle", 3, -360.0, 360.0, 1.0);
    addRow(arc, lblMandala_rotation, nbArcAngle, makeNamedLabel(arc, "lblArcAngleUnit", "\u00B0"));
    lblTextRadius = makeNamedLabel(arc, "lblTextRadius", "Radius:");
    nbArcRadius = makeNamedNumberBox(arc, "nbArcRadius", 2, kMinShapeLength, 100000.0, 1.0);
    addRow(arc, lblTextRadius, nbArcRadius, unitLabel(arc, "lblArcRadiusUnit"));

    addOkCancelRow(this, root, Button1, Button2);

    // Enter in a box confirms what it holds, Esc cancels.
    for (TNumberBox* nb : {nbLineLength, nbLineAngle, nbEllipseXlen, nbArcAngle, nbArcRadius}) {
        nb->setKillFocusByReturn(false);
        // The expression is evaluated before accept(), since accepting ends the modal run and
        // ask() then reads the boxes. The key arrives by reference and is zeroed once it has been
        // dealt with here.
        connect(nb, &TNumberBox::keyDown, this, [this, nb](int& key, QChar&, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                key = 0;
                evaluateNumberBoxExpression(nb);
                accept();
            } else if (key == Qt::Key_Escape) {
                key = 0;
                reject();
            }
        });
    }
    // The lambda reads FOptions when it is called, so hints follow options set later by
    // setUnitMode.
    attachLengthHints({nbLineLength, nbEllipseXlen, nbArcRadius}, [this] { return FOptions.LengthFormatSettings(); });
}

void TfrmChangeShapeSize::setUnitMode(const THW_Options& AOptions)
{
    FOptions = AOptions;
    attachGlobalEdit({nbLineLength, nbEllipseXlen, nbArcRadius});
    // Converts only on a real change of unit. Going from mm to inches converts once; a second call
    // with the same options finds the modes equal and leaves the numbers alone instead of scaling
    // them twice.
    if (FCurrentUnitMode != FOptions.UnitMode()) {
        convertNumberBoxUnits({nbLineLength, nbEllipseXlen, nbArcRadius}, FOptions.LengthFormatSettings());
        FCurrentUnitMode = FOptions.UnitMode();
    }
    // Has to follow the update of FCurrentUnitMode, from which the label text is chosen.
    refreshUnitLabels();
}

void TfrmChangeShapeSize::refreshUnitLabels()
{
    for (QLabel* l : FUnitLabels)
        l->setText(FCurrentUnitMode == umMM ? QStringLiteral("mm") : QStringLiteral("in"));
}

// Null for the LineAngle page, which has no length; callers test for it.
TNumberBox* TfrmChangeShapeSize::lengthBoxOf(TShapeSizeAsk::TPage page) const
{
    switch (page) {
    case TShapeSizeAsk::TPage::LineLength:
        return nbLineLength;
    case TShapeSizeAsk::TPage::Ellipse:
        return nbEllipseXlen;
    case TShapeSizeAsk::TPage::Arc:
        return nbArcRadius;
    case TShapeSizeAsk::TPage::LineAngle:
        break;
    }
    return nullptr;
}

// Null for the two pages with a length only. Arc is the one page for which both this and
// lengthBoxOf give a box.
TNumberBox* TfrmChangeShapeSize::angleBoxOf(TShapeSizeAsk::TPage page) const
{
    if (page == TShapeSizeAsk::TPage::LineAngle)
        return nbLineAngle;
    if (page == TShapeSizeAsk::TPage::Arc)
        return nbArcAngle;
    return nullptr;
}

void TfrmChangeShapeSize::preparePage(const TShapeSizeAsk& ask)
{
    // Indexed by the numeric value of TPage, so this order must match the enum's: a page added or
    // moved there has to be added or moved here too.
    QWidget* pages[] = {LineLength, LineAngle, ellipse, arc};
    TabControl1->setCurrentWidget(pages[static_cast<int>(ask.Page)]);
    TNumberBox* len = lengthBoxOf(ask.Page);
    TNumberBox* ang = angleBoxOf(ask.Page);
    if (len)
        FShownLength = setLengthToNumberBox(ask.Length, len, FOptions.LengthFormatSettings());
    if (ang) {
        ang->setValue(ask.Angle);
        // Read back from the box rather than copied from the ask, so whatever the box does to the
        // number on setting it does not count later as an edit by the user.
        FShownAngle = ang->value();
    }
    // Each page has at least one box, so this is not null. On the arc page the angle comes first.
    TNumberBox* first = ang ? ang : len;
    first->setFocus();
    first->selectAll();
}

void TfrmChangeShapeSize::readBack(TShapeSizeAsk& ask)
{
    TNumberBox* len = lengthBoxOf(ask.Page);
    TNumberBox* ang = angleBoxOf(ask.Page);
    // Text that differs from the box's own rendering of its value has not been taken over yet; it
    // is committed before value() is read below. One of the two pointers is null on every page but
    // Arc.
    for (TNumberBox* b : {len, ang})
        if (b && b->text() != b->valueText())
            b->commitText();
    // Compares in the displayed unit, before any conversion to mm, so rounding in the conversion
    // cannot make an untouched length look changed.
    ask.LengthChanged = len && len->value() != FShownLength;
    ask.AngleChanged = ang && ang->value() != FShownAngle;
    if (len)
        ask.Length = getLengthFromNumberBox(len, FCurrentUnitMode);
    if (ang)
        ask.Angle = ang->value();
}

bool TfrmChangeShapeSize::ask(TShapeSizeAsk& ask)
{
    preparePage(ask);
    // On Cancel the ask keeps the values and flags the caller passed in.
    if (execModal() != QDialog::Accepted)
        return false;
    readBack(ask);
    return true;
}

int TfrmChangeShapeSize::execModal()
{
    // A hook gets the dialog with its page already filled and can set the boxes itself; it must
    // return QDialog::Accepted for ask() to read them.
    return execHook ? execHook(*this) : exec();
}

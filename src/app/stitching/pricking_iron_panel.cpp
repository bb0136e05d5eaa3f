// The main window's side of the pricking-iron presets: the file at start and
// exit, the tree, the default iron and the stitching panel's controls.
#include "app/frm_hidewright.h"

#include "ui/length_units.h"
#include "ui/number_box.h"
#include "model/options.h"
#include "ui/prompts.h"
#include "canvas/canvas_tool.h"
#include "canvas/path_convert.h"
#include "app/window_editing.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "stitching/box_stitch_commands.h"
#include "stitching/hole_commands.h"
#include "stitching/iron_commands.h"
#include "canvas/pricking_iron_presets.h"
#include "stitching/stitch_simulation.h"
#include "canvas/stitch_canvas_tool.h"
#include "app/stitching/stitch_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
QString ironFilePath(const QString& appDataPath)
{
    return QDir(appDataPath).filePath(QString::fromLatin1(kPrickingIronFileName));
}

TStitchCanvasTool* stitchToolOf(TfrmHidewright& w)
{
    return dynamic_cast<TStitchCanvasTool*>(w.tools().find(QStringLiteral("sbStitch")));
}
} // namespace

void TfrmHidewright::createDefaultPrickingIrons(bool upgradeOnly)
{
    FPrickingIrons->createDefaultPrickingIrons(upgradeOnly, FLangID);
}

void TfrmHidewright::loadPrickingIronGroups()
{
    const QString path = ironFilePath(FAppDataPath);
    const TPrickingIronLoadResult r = FPrickingIrons->loadFromFile(path);
    if (!r.needsNotice())
        return;
    QString text = QStringLiteral("The pricking-iron file could not be read in full:\n") + path;
    if (r.status == TPrickingIronLoadResult::Status::Partial)
        text += QStringLiteral("\n%1 group(s) were skipped.").arg(r.recordsSkipped);
    if (!r.error.isEmpty())
        text += QStringLiteral("\n") + r.error;
    if (!r.backupPath.isEmpty())
        text += QStringLiteral("\nThe file has been kept as:\n") + r.backupPath;
    TPrompts::messageDlg(text, TMsgDlgType::Warning, mbOK, this);
}

bool TfrmHidewright::savePrickingIronGroups()
{
    if (!FPrickingIrons)
        return true;
    const QString path = ironFilePath(FAppDataPath);
    QString error;
    if (FPrickingIrons->saveToFile(path, &error))
        return true;
    TPrompts::messageDlg(QStringLiteral("The pricking-iron file could not be saved:\n") + path +
                             QStringLiteral("\n") + error,
                         TMsgDlgType::Error, mbOK, this);
    return false;
}

void TfrmHidewright::fillPrickingIronTree()
{
    ::fillPrickingIronTree(tvPrickingIrons, *FPrickingIrons);
    if (!tvPrickingIrons->property("hwClickWired").toBool()) {
        tvPrickingIrons->setProperty("hwClickWired", true);
        connect(tvPrickingIrons, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem* item, int) { ClickedPrickingIron(item); });
    }
}

TPrickingIronGroup* TfrmHidewright::findPrickingIronGroup(const QString& bladeType, float pitch,
                                                          bool bladeOnly) const
{
    return FPrickingIrons ? FPrickingIrons->findPrickingIronGroup(bladeType, pitch, bladeOnly) : nullptr;
}

void TfrmHidewright::selectDefaultPrickingIron()
{
    TPrickingIronGroup* group = findPrickingIronGroup(QStringLiteral("D"), 4.0f, false);
    if (!group)
        return;
    FSelectedPrickingIron = group->PrickingIron();
    FSelectedNumOfBlades = 1;
    if (TNumberBox* nb = numberBox(QStringLiteral("nbFixedPitchLen1")))
        nb->setValue(FSelectedPrickingIron->Pitch());
    for (int i = 0; i < tvPrickingIrons->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tvPrickingIrons->topLevelItem(i);
        for (int k = 0; k < top->childCount(); ++k) {
            QTreeWidgetItem* child = top->child(k);
            if (treeItemGroup(child) == group && treeItemTag(child) == 1) {
                top->setExpanded(true);
                tvPrickingIrons->setCurrentItem(child);
                break;
            }
        }
    }
}

void TfrmHidewright::ClickedPrickingIron(QTreeWidgetItem* item)
{
    if (!item)
        return;
    TPrickingIronGroup* group = treeItemGroup(item);
    if (!group)
        return;
    const int tag = treeItemTag(item);
    if (tag > 0) {
        FSelectedPrickingIron = group->PrickingIron();
        if (TNumberBox* nb = numberBox(QStringLiteral("nbFixedPitchLen1")))
            setLengthToNumberBox(FSelectedPrickingIron->Pitch(), nb, FOptions->LengthFormatSettings());
        FSelectedNumOfBlades = tag;
        // A run under way offers the new iron's circle as well.
        if (TStitchCanvasTool* tool = stitchToolOf(*this))
            tool->updateNextHoleCandidates(*this);
        repaintDrawingArea();
        return;
    }
    if (item->isExpanded())
        return;
    tvPrickingIrons->collapseAll();
    item->setExpanded(true);
    if (item->childCount() > 0) {
        tvPrickingIrons->setCurrentItem(item->child(0));
        ClickedPrickingIron(item->child(0));
    }
}

void TfrmHidewright::wireStitchingPanel()
{
    auto* chkInverted = findChild<QCheckBox*>(QStringLiteral("chkInverted"));
    auto* rbFixedPitch = findChild<QRadioButton*>(QStringLiteral("rbFixedPitch"));
    auto* rbSetNumOfHoles = findChild<QRadioButton*>(QStringLiteral("rbSetNumOfHoles"));
    TNumberBox* nbPitch = numberBox(QStringLiteral("nbFixedPitchLen1"));
    TNumberBox* nbHoles = numberBox(QStringLiteral("nbNumOfStitchingHoles"));
    connect(chkInverted, &QCheckBox::toggled, this, [this](bool on) {
        FIsInvertedStitchMode = on;
        repaintDrawingArea();
    });
    connect(rbFixedPitch, &QRadioButton::toggled, nbPitch, &QWidget::setEnabled);
    connect(rbSetNumOfHoles, &QRadioButton::toggled, nbHoles, &QWidget::setEnabled);
    connect(nbHoles, &TNumberBox::changed, rbSetNumOfHoles, [rbSetNumOfHoles] { rbSetNumOfHoles->setChecked(true); });
    if (auto* reduce = findChild<QCheckBox*>(QStringLiteral("chkReduceOneBlade")))
        connect(reduce, &QCheckBox::toggled, this, [this] {
            if (TStitchCanvasTool* tool = stitchToolOf(*this))
                tool->updateNextHoleCandidates(*this);
        });

    // The stitch tool takes the left clicks of the drawing area and paints
    // the stroke under way.
    canvasServices.stitchToolClick = [this](float x, float y) {
        if (TStitchCanvasTool* tool = stitchToolOf(*this))
            tool->clickAtPixel(*this, x, y);
    };
    // The box-stitch helper's length dialog lives as long as the window.
    lengthAdjustDialogOf(this);
    colorPickerOf(this);
    // Linking holes by hand: clicks on holes go to the chain while the mode is on.
    canvasServices.selectNextStitchingHoleMode = [this] { return FSelectNextStitchingHoleMode; };
    canvasServices.chainStitchingHole = [this](THW_Path* hole) { ::chainStitchingHole(*this, hole); };
    // The simulation's check boxes: the first switches it, all three repaint.
    for (const char* name : {"chkShowStitchPattern", "chkShowOddStitches", "chkShowEvenStitches"})
        if (auto* chk = findChild<QCheckBox*>(QString::fromLatin1(name)))
            connect(chk, &QCheckBox::toggled, this, [this] {
                if (auto* show = findChild<QCheckBox*>(QStringLiteral("chkShowStitchPattern")))
                    FOptions->setShowStitchPattern(show->isChecked());
                repaintDrawingArea();
            });
    isOnClosedLoop = [this](THW_Path* shape) {
        return !getClosedLoopOf(hwState().PathList().shapes(), shape).empty();
    };
    installPathConvertShortcuts(*this);
}

void paintStitchRunPreview(TfrmHidewright& window, TCanvas& canvas)
{
    if (TStitchCanvasTool* tool = stitchToolOf(window))
        tool->paintRunPreview(canvas, window);
}

void paintStitchSimulation(TfrmHidewright& window, TCanvas& canvas)
{
    const THW_Options& o = window.options();
    drawStitchSimulation(canvas, window.canvas().View, window.state().PathList(), stitchPaintSettingsOf(window),
                         o.StitchThickness(), o.StitchOpacity());
}

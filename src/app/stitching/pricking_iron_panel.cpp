// The main window's side of the pricking-iron presets: the file at start and
// exit, the tree, the default iron and the stitching panel's controls.
#include "app/stitching/pricking_iron_panel.h"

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
// Keeps the pricking-iron presets of a window: reads and writes their file, fills the tree, and
// holds the selected iron and its number of blades. A click in the tree changes that selection,
// refreshes the hole candidates of the stitch tool and repaints. The window's own accessors answer
// from the panel's fields, so the panel must exist before they are called. The last part wires the
// stitching controls to the window and hands the canvas its callbacks. The tree must be filled
// before the default iron can be marked in it.
QString ironFilePath(const QString& appDataPath)
{
    return QDir(appDataPath).filePath(QString::fromLatin1(kPrickingIronFileName));
}

// Gives null when no tool is filed under this name or the one found is of another type, so callers
// test the result before use.
TStitchCanvasTool* stitchToolOf(TfrmHidewright& w)
{
    return dynamic_cast<TStitchCanvasTool*>(w.tools().find(QStringLiteral("sbStitch")));
}
} // namespace

TPrickingIronPanel::TPrickingIronPanel(TfrmHidewright& window) : FWindow(window) {}

TPrickingIronPanel::~TPrickingIronPanel() = default;

// The presets must already exist here, as they must for loading and for filling the tree; only
// saving and searching accept their absence.
void TPrickingIronPanel::createDefaultPrickingIrons(bool upgradeOnly)
{
    FPrickingIrons->createDefaultPrickingIrons(upgradeOnly, FWindow.langID());
}

void TPrickingIronPanel::loadPrickingIronGroups()
{
    const QString path = ironFilePath(FWindow.appDataPath());
    const TPrickingIronLoadResult r = FPrickingIrons->loadFromFile(path);
    // A load that needs no notice ends silently. Otherwise one message is put together from the
    // parts that apply: with status Partial, two skipped records and a backup, it holds the path,
    // "2 group(s) were skipped.", the error if there is one, and the backup's path.
    if (!r.needsNotice())
        return;
    QString text = QStringLiteral("The pricking-iron file could not be read in full:\n") + path;
    if (r.status == TPrickingIronLoadResult::Status::Partial)
        text += QStringLiteral("\n%1 group(s) were skipped.").arg(r.recordsSkipped);
    if (!r.error.isEmpty())
        text += QStringLiteral("\n") + r.error;
    if (!r.backupPath.isEmpty())
        text += QStringLiteral("\nThe file has been kept as:\n") + r.backupPath;
    TPrompts::messageDlg(text, TMsgDlgType::Warning, mbOK, &FWindow);
}

// True also covers the case of no presets, where there is nothing to save. On false the user has
// already been told, so the caller need not show the error again.
bool TPrickingIronPanel::savePrickingIronGroups()
{
    if (!FPrickingIrons)
        return true;
    const QString path = ironFilePath(FWindow.appDataPath());
    QString error;
    if (FPrickingIrons->saveToFile(path, &error))
        return true;
    TPrompts::messageDlg(QStringLiteral("The pricking-iron file could not be saved:\n") + path +
                             QStringLiteral("\n") + error,
                         TMsgDlgType::Error, mbOK, &FWindow);
    return false;
}

void TPrickingIronPanel::fillPrickingIronTree()
{
    // The leading colons call the free function; without them the name would mean this method.
    QTreeWidget* tvPrickingIrons = FWindow.tvPrickingIrons;
    ::fillPrickingIronTree(tvPrickingIrons, *FPrickingIrons);
    // The tree can be filled again, so a property on the widget records that the click is
    // connected. A second connection would handle each click twice.
    if (!tvPrickingIrons->property("hwClickWired").toBool()) {
        tvPrickingIrons->setProperty("hwClickWired", true);
        // The connection ends with the tree or the window, not with the panel whose pointer it
        // holds, so the panel must live as long as clicks can arrive.
        QObject::connect(tvPrickingIrons, &QTreeWidget::itemClicked, &FWindow,
                         [this](QTreeWidgetItem* item, int) { ClickedPrickingIron(item); });
    }
}

// Gives null both when there are no presets and when no group matches. The group stays owned by
// the presets.
TPrickingIronGroup* TPrickingIronPanel::findPrickingIronGroup(const QString& bladeType, float pitch,
                                                              bool bladeOnly) const
{
    return FPrickingIrons ? FPrickingIrons->findPrickingIronGroup(bladeType, pitch, bladeOnly) : nullptr;
}

void TPrickingIronPanel::selectDefaultPrickingIron()
{
    // If this group is not among the presets, the earlier selection, the number box and the tree
    // all stay as they are.
    TPrickingIronGroup* group = findPrickingIronGroup(QStringLiteral("D"), 4.0f, false);
    if (!group)
        return;
    FSelectedPrickingIron = group->PrickingIron();
    FSelectedNumOfBlades = 1;
    // The pitch goes in just as the iron holds it, whereas ClickedPrickingIron passes it through
    // the user's length format.
    if (TNumberBox* nb = FWindow.numberBox(QStringLiteral("nbFixedPitchLen1")))
        nb->setValue(FSelectedPrickingIron->Pitch());
    QTreeWidget* tvPrickingIrons = FWindow.tvPrickingIrons;
    for (int i = 0; i < tvPrickingIrons->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tvPrickingIrons->topLevelItem(i);
        for (int k = 0; k < top->childCount(); ++k) {
            QTreeWidgetItem* child = top->child(k);
            // The tag of a child is its number of blades, so tag 1 matches the one blade selected
            // above. Making the item current does not send itemClicked, which is why the fields
            // are set here directly.
            if (treeItemGroup(child) == group && treeItemTag(child) == 1) {
                top->setExpanded(true);
                tvPrickingIrons->setCurrentItem(child);
                // This leaves only the inner loop; the search goes on through the remaining
                // top-level items.
                break;
            }
        }
    }
}

// An item with a tag above zero selects an iron: tag 3 means its group's iron with three blades.
// Any other item with a group acts as a heading, which opens and passes the click on to its first
// child. Items without a group are ignored.
void TPrickingIronPanel::ClickedPrickingIron(QTreeWidgetItem* item)
{
    if (!item)
        return;
    TPrickingIronGroup* group = treeItemGroup(item);
    if (!group)
        return;
    const int tag = treeItemTag(item);
    if (tag > 0) {
        // This is a plain pointer to an iron reached through its group, so code that removes or
        // replaces groups must also renew the selection.
        FSelectedPrickingIron = group->PrickingIron();
        if (TNumberBox* nb = FWindow.numberBox(QStringLiteral("nbFixedPitchLen1")))
            setLengthToNumberBox(FSelectedPrickingIron->Pitch(), nb, FWindow.optionsRecord()->LengthFormatSettings());
        FSelectedNumOfBlades = tag;
        // A run under way offers the new iron's circle as well.
        if (TStitchCanvasTool* tool = stitchToolOf(FWindow))
            tool->updateNextHoleCandidates(FWindow);
        FWindow.repaintDrawingArea();
        return;
    }
    // Clicking an open heading keeps the present selection; only a closed one moves it to its
    // first child.
    if (item->isExpanded())
        return;
    QTreeWidget* tvPrickingIrons = FWindow.tvPrickingIrons;
    // Everything is collapsed before this item opens, so one heading is open at a time after a
    // click.
    tvPrickingIrons->collapseAll();
    item->setExpanded(true);
    if (item->childCount() > 0) {
        tvPrickingIrons->setCurrentItem(item->child(0));
        ClickedPrickingIron(item->child(0));
    }
}

// ---- the window's iron questions, answered by its panel -----------------------------

TPrickingIronPresets* TfrmHidewright::prickingIrons() const
{
    // The panel keeps ownership; callers get a plain pointer, which is null while there are no
    // presets.
    return FPrickingIronPanel->FPrickingIrons.get();
}

void TfrmHidewright::fillPrickingIronTree()
{
    FPrickingIronPanel->fillPrickingIronTree();
}

TPrickingIron* TfrmHidewright::selectedPrickingIron() const
{
    return FPrickingIronPanel->FSelectedPrickingIron;
}

int TfrmHidewright::selectedNumOfBlades() const
{
    return FPrickingIronPanel->FSelectedNumOfBlades;
}

std::vector<std::unique_ptr<TPrickingIronGroup>>& TfrmHidewright::unknownIrons()
{
    // Callers get the list itself and can change it. It is separate from the presets, and
    // savePrickingIronGroups does not hand it over for writing.
    return FPrickingIronPanel->FUnknownIrons;
}

void TfrmHidewright::wireStitchingPanel()
{
    // The controls must exist before this runs, and it should run once per window, since a second
    // run would double the connections.
    auto* chkInverted = findChild<QCheckBox*>(QStringLiteral("chkInverted"));
    auto* rbFixedPitch = findChild<QRadioButton*>(QStringLiteral("rbFixedPitch"));
    auto* rbSetNumOfHoles = findChild<QRadioButton*>(QStringLiteral("rbSetNumOfHoles"));
    TNumberBox* nbPitch = numberBox(QStringLiteral("nbFixedPitchLen1"));
    TNumberBox* nbHoles = numberBox(QStringLiteral("nbNumOfStitchingHoles"));
    connect(chkInverted, &QCheckBox::toggled, this, [this](bool on) {
        FIsInvertedStitchMode = on;
        repaintDrawingArea();
    });
    // toggled comes only when a button changes, so the boxes' first enabled state is not set here
    // and must already fit the buttons.
    connect(rbFixedPitch, &QRadioButton::toggled, nbPitch, &QWidget::setEnabled);
    connect(rbSetNumOfHoles, &QRadioButton::toggled, nbHoles, &QWidget::setEnabled);
    // Changing the number of holes chooses that mode, and the button's toggled signal then enables
    // the box through the connection above.
    connect(nbHoles, &TNumberBox::changed, rbSetNumOfHoles, [rbSetNumOfHoles] { rbSetNumOfHoles->setChecked(true); });
    if (auto* reduce = findChild<QCheckBox*>(QStringLiteral("chkReduceOneBlade")))
        connect(reduce, &QCheckBox::toggled, this, [this] {
            if (TStitchCanvasTool* tool = stitchToolOf(*this))
                tool->updateNextHoleCandidates(*this);
        });

    // The stitch tool takes the left clicks of the drawing area and paints
    // the stroke under way.
    canvasServices.stitchToolClick = [this](float x, float y) {
        // The tool is looked up at each click, so the callback holds no pointer that could go
        // stale.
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
                // The option is read from the first box whichever of the three was toggled, so a
                // change to the odd or even box just stores the same value again.
                if (auto* show = findChild<QCheckBox*>(QStringLiteral("chkShowStitchPattern")))
                    FOptions->setShowStitchPattern(show->isChecked());
                repaintDrawingArea();
            });
    // The shapes are read when the question is asked, so the answer follows later edits; an empty
    // loop means the shape lies on none.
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

// Thickness and opacity are read from the options at each painting, so a change to them shows at
// the next repaint.
void paintStitchSimulation(TfrmHidewright& window, TCanvas& canvas)
{
    const THW_Options& o = window.options();
    drawStitchSimulation(canvas, window.canvas().View, window.state().PathList(), stitchPaintSettingsOf(window),
                         o.StitchThickness(), o.StitchOpacity());
}

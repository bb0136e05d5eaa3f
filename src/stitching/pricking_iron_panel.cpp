// The pricking-iron panel: the presets file, the tree of irons and the
// stitching controls beside it.
#include "stitching/pricking_iron_panel.h"

#include "ui/length_units.h"
#include "ui/number_box.h"
#include "model/options.h"
#include "ui/prompts.h"
#include "ui/named_controls.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/canvas_tool.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "stitching/box_stitch_commands.h"
#include "stitching/hole_commands.h"
#include "stitching/iron_commands.h"
#include "canvas/pricking_iron_presets.h"
#include "stitching/stitch_simulation.h"
#include "canvas/stitch_canvas_tool.h"
#include "stitching/stitch_window.h"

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

TStitchCanvasTool* stitchToolOf(TPanelHost& host)
{
    // The result is null when the host has no such tool or it is of another type, so each caller
    // tests it before use.
    return dynamic_cast<TStitchCanvasTool*>(host.canvasTool(QStringLiteral("sbStitch")));
}

TStitchCanvasTool* stitchToolOf(TEditor& editor)
{
    TPanelHost* host = panelHostOf(editor);
    return host ? stitchToolOf(*host) : nullptr;
}

TNumberBox* numberBoxOf(QWidget* window, const QString& name)
{
    return findNamedControl<TNumberBox>(window, name);
}
} // namespace

TPrickingIronPanel::TPrickingIronPanel(TEditor& editor, TPanelHost& host) : FEditor(editor), FHost(host) {}

QWidget* TPrickingIronPanel::window() const
{
    return FHost.hostWidget();
}

QTreeWidget* TPrickingIronPanel::tree() const
{
    return findNamedControl<QTreeWidget>(window(), QStringLiteral("tvPrickingIrons"));
}

// The header only forward-declares TPrickingIronPresets, and the unique_ptr member needs the full
// type to delete it, so the destructor is defined here rather than in the class.
TPrickingIronPanel::~TPrickingIronPanel() = default;

void TPrickingIronPanel::createDefaultPrickingIrons(bool upgradeOnly)
{
    // FPrickingIrons must already be set, as it must for loading and for filling the tree; saving
    // and searching also work without it.
    FPrickingIrons->createDefaultPrickingIrons(upgradeOnly, FHost.langID());
}

void TPrickingIronPanel::loadPrickingIronGroups()
{
    const QString path = ironFilePath(FHost.appDataPath());
    const TPrickingIronLoadResult r = FPrickingIrons->loadFromFile(path);
    // A load that needs no notice ends silently. Otherwise one warning is put together from the
    // path, the number of skipped groups if the load was partial, the error text and the place of
    // the backup, each only when there is something to tell.
    if (!r.needsNotice())
        return;
    QString text = QStringLiteral("The pricking-iron file could not be read in full:\n") + path;
    if (r.status == TPrickingIronLoadResult::Status::Partial)
        text += QStringLiteral("\n%1 group(s) were skipped.").arg(r.recordsSkipped);
    if (!r.error.isEmpty())
        text += QStringLiteral("\n") + r.error;
    if (!r.backupPath.isEmpty())
        text += QStringLiteral("\nThe file has been kept as:\n") + r.backupPath;
    TPrompts::messageDlg(text, TMsgDlgType::Warning, mbOK, window());
}

bool TPrickingIronPanel::savePrickingIronGroups()
{
    // With no presets there is nothing to write, and that counts as success: false means that a
    // write failed and the user has already been told.
    if (!FPrickingIrons)
        return true;
    const QString path = ironFilePath(FHost.appDataPath());
    QString error;
    if (FPrickingIrons->saveToFile(path, &error))
        return true;
    TPrompts::messageDlg(QStringLiteral("The pricking-iron file could not be saved:\n") + path +
                             QStringLiteral("\n") + error,
                         TMsgDlgType::Error, mbOK, window());
    return false;
}

void TPrickingIronPanel::fillPrickingIronTree()
{
    QTreeWidget* tvPrickingIrons = tree();
    ::fillPrickingIronTree(tvPrickingIrons, *FPrickingIrons);
    // The mark is kept on the tree widget itself, so refilling the tree does not connect the click
    // again. Without it, each refill would add a connection and one click would run
    // ClickedPrickingIron several times.
    if (!tvPrickingIrons->property("hwClickWired").toBool()) {
        tvPrickingIrons->setProperty("hwClickWired", true);
        QObject::connect(tvPrickingIrons, &QTreeWidget::itemClicked, window(),
                         [this](QTreeWidgetItem* item, int) { ClickedPrickingIron(item); });
    }
}

TPrickingIronGroup* TPrickingIronPanel::findPrickingIronGroup(const QString& bladeType, float pitch,
                                                              bool bladeOnly) const
{
    return FPrickingIrons ? FPrickingIrons->findPrickingIronGroup(bladeType, pitch, bladeOnly) : nullptr;
}

void TPrickingIronPanel::selectDefaultPrickingIron()
{
    // The default is blade type D with pitch 4.0. When no group matches, the present selection
    // stays as it is.
    TPrickingIronGroup* group = findPrickingIronGroup(QStringLiteral("D"), 4.0f, false);
    if (!group)
        return;
    // The iron and the blade count are set here directly, because setCurrentItem below does not
    // emit itemClicked and so ClickedPrickingIron does not run.
    FSelectedPrickingIron = group->PrickingIron();
    FSelectedNumOfBlades = 1;
    if (TNumberBox* nb = numberBoxOf(window(), QStringLiteral("nbFixedPitchLen1")))
        nb->setValue(FSelectedPrickingIron->Pitch());
    QTreeWidget* tvPrickingIrons = tree();
    for (int i = 0; i < tvPrickingIrons->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tvPrickingIrons->topLevelItem(i);
        for (int k = 0; k < top->childCount(); ++k) {
            QTreeWidgetItem* child = top->child(k);
            // A child's tag is its blade count, so tag 1 under the found group is the entry that
            // agrees with FSelectedNumOfBlades. Its parent is expanded first to bring the entry
            // into view.
            if (treeItemGroup(child) == group && treeItemTag(child) == 1) {
                top->setExpanded(true);
                tvPrickingIrons->setCurrentItem(child);
                break;
            }
        }
    }
}

// Handles two kinds of item. One with a positive tag selects the group's iron with that many
// blades; one without is a heading, which opens and passes the click on to its first child. Items
// with no group are ignored.
void TPrickingIronPanel::ClickedPrickingIron(QTreeWidgetItem* item)
{
    if (!item)
        return;
    TPrickingIronGroup* group = treeItemGroup(item);
    if (!group)
        return;
    const int tag = treeItemTag(item);
    if (tag > 0) {
        FSelectedPrickingIron = group->PrickingIron();
        // The box shows the pitch in the length format chosen in the options, while the iron keeps
        // its own value.
        if (TNumberBox* nb = numberBoxOf(window(), QStringLiteral("nbFixedPitchLen1")))
            setLengthToNumberBox(FSelectedPrickingIron->Pitch(), nb, FEditor.options().LengthFormatSettings());
        FSelectedNumOfBlades = tag;
        // A run under way offers the new iron's circle as well.
        if (TStitchCanvasTool* tool = stitchToolOf(FHost))
            tool->updateNextHoleCandidates(FEditor);
        FEditor.repaintDrawingArea();
        return;
    }
    // A click on a heading that is already open changes nothing, so the blade count chosen under
    // it is kept.
    if (item->isExpanded())
        return;
    QTreeWidget* tvPrickingIrons = tree();
    // Collapsing everything before expanding this item leaves one group open at a time.
    tvPrickingIrons->collapseAll();
    item->setExpanded(true);
    if (item->childCount() > 0) {
        tvPrickingIrons->setCurrentItem(item->child(0));
        // Making the child current does not count as a click, so the handler is called by hand to
        // take over its iron and blade count.
        ClickedPrickingIron(item->child(0));
    }
}

// Call this once for a window: nothing here guards against a second run, which would double the
// connections. The lambdas hold this panel or the editor by reference, so both have to be alive
// whenever a control or service calls back.
void TPrickingIronPanel::wireStitchingPanel()
{
    QWidget* w = window();
    TEditor& editor = FEditor;
    auto* chkInverted = findNamedControl<QCheckBox>(w, QStringLiteral("chkInverted"));
    auto* rbFixedPitch = findNamedControl<QRadioButton>(w, QStringLiteral("rbFixedPitch"));
    auto* rbSetNumOfHoles = findNamedControl<QRadioButton>(w, QStringLiteral("rbSetNumOfHoles"));
    TNumberBox* nbPitch = findNamedControl<TNumberBox>(w, QStringLiteral("nbFixedPitchLen1"));
    TNumberBox* nbHoles = findNamedControl<TNumberBox>(w, QStringLiteral("nbNumOfStitchingHoles"));
    QObject::connect(chkInverted, &QCheckBox::toggled, w, [&editor](bool on) {
        editor.canvas().FIsInvertedStitchMode = on;
        editor.repaintDrawingArea();
    });
    // Each radio button enables its own number box when checked and disables it when unchecked.
    // The signal comes only with a change, so the state at the start is not set here.
    QObject::connect(rbFixedPitch, &QRadioButton::toggled, nbPitch, &QWidget::setEnabled);
    QObject::connect(rbSetNumOfHoles, &QRadioButton::toggled, nbHoles, &QWidget::setEnabled);
    // Changing the number of holes also switches to that mode, so the number just entered is the
    // one in force. Once the button is checked, further changes leave it as it is.
    QObject::connect(nbHoles, &TNumberBox::changed, rbSetNumOfHoles,
                     [rbSetNumOfHoles] { rbSetNumOfHoles->setChecked(true); });
    // The controls above are used without a test and must exist; this check box may be absent.
    if (auto* reduce = findNamedControl<QCheckBox>(w, QStringLiteral("chkReduceOneBlade")))
        QObject::connect(reduce, &QCheckBox::toggled, w, [this] {
            if (TStitchCanvasTool* tool = stitchToolOf(FHost))
                tool->updateNextHoleCandidates(FEditor);
        });

    // The stitch tool takes the left clicks of the drawing area and paints
    // the stroke under way.
    TCanvasServices& services = editor.services();
    // The tool is looked up at each click instead of being held, so a click made while there is
    // none is simply dropped.
    services.stitchToolClick = [this](float x, float y) {
        if (TStitchCanvasTool* tool = stitchToolOf(FHost))
            tool->clickAtPixel(FEditor, x, y);
    };
    // The box-stitch helper's length dialog lives as long as the window.
    lengthAdjustDialogOf(w);
    colorPickerOf(w);
    // Linking holes by hand: clicks on holes go to the chain while the mode is on.
    services.selectNextStitchingHoleMode = [&editor] { return editor.canvas().FSelectNextStitchingHoleMode; };
    // The leading :: picks the free function, which shares its name with the service being set.
    services.chainStitchingHole = [&editor](THW_Path* hole) { ::chainStitchingHole(editor, hole); };
    // The simulation's check boxes: the first switches it, all three repaint.
    for (const char* name : {"chkShowStitchPattern", "chkShowOddStitches", "chkShowEvenStitches"})
        if (auto* chk = findNamedControl<QCheckBox>(w, QString::fromLatin1(name)))
            QObject::connect(chk, &QCheckBox::toggled, w, [w, &editor] {
                // Whichever of the three boxes was toggled, the first one's state is read again
                // and stored. For the odd and even boxes this writes an unchanged value, and the
                // repaint is what matters.
                if (auto* show = findNamedControl<QCheckBox>(w, QStringLiteral("chkShowStitchPattern")))
                    editor.options().setShowStitchPattern(show->isChecked());
                editor.repaintDrawingArea();
            });
}

void paintStitchRunPreview(TEditor& editor, TCanvas& canvas)
{
    // Reached from the paint, which knows the editor but not this panel, so the tool is found
    // through the editor's host. Without a host or tool nothing is drawn.
    if (TStitchCanvasTool* tool = stitchToolOf(editor))
        tool->paintRunPreview(canvas, editor);
}

void paintStitchSimulation(TEditor& editor, TCanvas& canvas)
{
    const THW_Options& o = editor.options();
    // The settings, thickness and opacity are read anew at each paint, so a changed option needs
    // only a repaint to show.
    drawStitchSimulation(canvas, editor.canvas().View, editor.state().PathList(), stitchPaintSettingsOf(editor),
                         o.StitchThickness(), o.StitchOpacity());
}

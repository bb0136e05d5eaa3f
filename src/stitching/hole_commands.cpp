/*
 * Runs the user's commands on stitching holes: each gathers holes from the selection or from the
 * selected paths, has the chain functions change them, then repaints. Commands that change holes
 * also push one undo snapshot after the change, and those that find nothing to work on return
 * before it. Linking by hand spans several calls: actSelectNextStitchingHoleExecute turns the mode
 * on and notes the last hole's id in the canvas state, and each chainStitchingHole links from
 * there and moves the id on.
 */
#include "stitching/hole_commands.h"

#include "ui/prompts.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/selection.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/options.h"
#include "model/shape_list.h"
#include "model/hole_chains.h"

#include <QSet>
#include <QString>

namespace {

// The time between two runs of one key below which the second is a repeat.
constexpr qint64 kKeyRepeatMs = 400;

// Sets the option and its check box together; painting reads the option, so setting the box alone
// would not be enough.
void setSimulation(TEditor& editor, bool on)
{
    editor.options().setShowStitchPattern(on);
    editor.setChecked(QStringLiteral("chkShowStitchPattern"), on);
}

}  // namespace

std::vector<THW_Path*> selectedHoles(TEditor& editor, bool excludeDots)
{
    int count = 0;
    std::vector<THW_Path*> out;
    // `count` is only there because getSelectedPaths fills it in; the number of paths is not used.
    for (THW_Path* s : getSelectedPaths(editor.state().PathList().shapes(), excludeDots, false, count))
        if (isStitchingHole(s))
            out.push_back(s);
    return out;
}

// The odd and even switches come from the check boxes, but ShowAll comes from the option. Arrows
// appear only while holes are being linked by hand.
TStitchPaintSettings stitchPaintSettingsOf(const TEditor& editor)
{
    TStitchPaintSettings s;
    s.ShowAll = editor.options().ShowStitchPattern();
    s.ShowOdd = editor.isChecked(QStringLiteral("chkShowOddStitches"));
    s.ShowEven = editor.isChecked(QStringLiteral("chkShowEvenStitches"));
    s.Arrows = editor.canvas().FSelectNextStitchingHoleMode;
    return s;
}

void actShowHideStitchingSimulatorExecute(TEditor& editor)
{
    // A held key repeats: only its first press counts.
    if (editor.isDebounced(QStringLiteral("F6"), kKeyRepeatMs))
        return;
    setSimulation(editor, !editor.options().ShowStitchPattern());
    editor.repaintDrawingArea();
}

void actSelectNextStitchingHoleExecute(TEditor& editor)
{
    TCanvasState& cs = editor.canvas();
    cs.FSelectNextStitchingHoleMode = true;
    setSimulation(editor, true);
    const std::vector<THW_Path*> holes = selectedHoles(editor, false);
    // With no hole selected the mode still starts, and FLastStitchID keeps the value it had.
    if (!holes.empty()) {
        cs.FLastStitchID = holes.front()->ID();
        holes.front()->calcStitchInOutPos();
    }
    editor.repaintDrawingArea();
}

// Ignores the click unless the mode is on and both holes are in the document. Starting from 3,
// clicks on 5 and then 8 give the chain 3, 5, 8.
void chainStitchingHole(TEditor& editor, THW_Path* hole)
{
    if (!editor.canvas().FSelectNextStitchingHoleMode || !isStitchingHole(hole))
        return;
    TShapeList& doc = editor.state().PathList();
    const TShapeIdIndex index(doc.shapes());
    // The last hole is kept as an id and looked up on each click, so one deleted in the meantime
    // gives null here instead of a stale pointer.
    THW_Path* last = index.hole(editor.canvas().FLastStitchID);
    if (!last || last == hole || !doc.contains(hole))
        return;
    linkNextHole(index, *last, *hole);
    editor.canvas().FLastStitchID = hole->ID();
    hole->setSelected(true);
    hole->calcStitchInOutPos();
    editor.pushUndoSnapshot();
    editor.repaintDrawingArea();
}

void actEndsStitchHereExecute(TEditor& editor)
{
    TShapeList& doc = editor.state().PathList();
    const std::vector<THW_Path*> holes = selectedHoles(editor, false);
    // False only for an empty selection, which then leaves no undo step.
    if (!endStitchesAt(TShapeIdIndex(doc.shapes()), holes))
        return;
    editor.pushUndoSnapshot();
    editor.repaintDrawingArea();
}

void actFixStitchingOrderExecute(TEditor& editor)
{
    const TCanvasState& cs = editor.canvas();
    // The pointer's last position decides which selected hole becomes the first of the chain.
    const TPointF from = cs.clickPoint(cs.FLastMousePos, false);
    if (!fixStitchingOrder(editor.state().PathList(), selectedHoles(editor, true), from))
        return;
    editor.pushUndoSnapshot();
    editor.repaintDrawingArea();
}

void actToggleAlwaysShowStitchSimulatorExecute(TEditor& editor)
{
    const std::vector<THW_Path*> holes = selectedHoles(editor, false);
    if (holes.empty())
        return;
    // Each hole is flipped on its own, so a mixed selection stays mixed: on, off becomes off, on.
    for (THW_Path* h : holes)
        h->setAlwaysShowStitchSimulator(!h->AlwaysShowStitchSimulator());
    // The document keeps a count of these holes, which must be taken again after the flags change.
    editor.state().PathList().countNumOfAlwaysShowStitchSimulator();
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
}

// Also the one place that updates the label, so counting and deleting both refresh it.
std::vector<THW_Path*> holesOnSelectedPaths(TEditor& editor)
{
    int count = 0;
    const TShapeList& doc = editor.state().PathList();
    const std::vector<THW_Path*> paths = getSelectedPaths(doc.shapes(), true, true, count);
    std::vector<THW_Path*> holes = getHolesOnPaths(doc, paths);
    editor.setText(QStringLiteral("lblNumOfStitches"), editor.translate(QStringLiteral("SelectedHoles")) +
                                                           QString::number(holes.size()) + QStringLiteral("  "));
    return holes;
}

void actCountNumOfStitchingHolesOnSelectedPathsExecute(TEditor& editor)
{
    const std::vector<THW_Path*> holes = holesOnSelectedPaths(editor);
    TPrompts::messageDlg(editor.translate(QStringLiteral("numOfStitchingHoles")) + QString::number(holes.size()),
                         TMsgDlgType::Information, mbOK);
}

// Returns whether there were holes, in both modes. With countOnly the document stays as it is,
// though the label is still written.
bool deleteHolesOnSelectedPaths(TEditor& editor, bool countOnly)
{
    const std::vector<THW_Path*> holes = holesOnSelectedPaths(editor);
    if (holes.empty() || countOnly)
        return !holes.empty();
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    QSet<int> ids;
    // `holes` is a separate list, so removing shapes does not disturb the loop. The id is noted
    // and the hole's intersections are dropped before the hole leaves the document.
    for (THW_Path* h : holes) {
        ids.insert(h->ID());
        THWState::removeIntersectionsOf(st.Intersections(), h);
        doc.remove(h);
    }
    // Holes left behind must not name the deleted ones: their chains end there.
    clearLinksTo(doc, ids);
    doc.countNumOfAlwaysShowStitchSimulator();
    editor.repaintDrawingArea();
    // Taken last, so the snapshot holds the cleared links along with the deletions.
    editor.pushUndoSnapshot();
    return true;
}

void actDeleteStitchingHolesOnSelectedPathsExecute(TEditor& editor)
{
    deleteHolesOnSelectedPaths(editor, false);
    editor.refreshSelectionInfo();
}

// Each command name is its function's name without the ending Execute.
void registerHoleCommands()
{
    registerCommand(QStringLiteral("actShowHideStitchingSimulator"), actShowHideStitchingSimulatorExecute);
    registerCommand(QStringLiteral("actSelectNextStitchingHole"), actSelectNextStitchingHoleExecute);
    registerCommand(QStringLiteral("actEndsStitchHere"), actEndsStitchHereExecute);
    registerCommand(QStringLiteral("actFixStitchingOrder"), actFixStitchingOrderExecute);
    registerCommand(QStringLiteral("actToggleAlwaysShowStitchSimulator"), actToggleAlwaysShowStitchSimulatorExecute);
    registerCommand(QStringLiteral("actCountNumOfStitchingHolesOnSelectedPaths"),
                    actCountNumOfStitchingHolesOnSelectedPathsExecute);
    registerCommand(QStringLiteral("actDeleteStitchingHolesOnSelectedPaths"),
                    actDeleteStitchingHolesOnSelectedPathsExecute);
}

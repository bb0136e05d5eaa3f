// The window's selection commands, the status bar and the selection and
// handle drags: thin wrappers that feed the plain routines of selection.h,
// selection_status.h and selection_drag.h with the window's document, view,
// options and widgets, and hand them to the mouse handlers.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"
#include "app/window_text_editing.h"
#include "app/register_commands.h"
#include "canvas/command_table.h"

#include "ui/multilang.h"
#include "ui/number_box.h"
#include "model/options.h"
#include "app/window_text_start.h"
#include "canvas/colour_scheme.h"
#include "canvas/selection.h"
#include "canvas/selection_drag.h"
#include "canvas/selection_status.h"
#include "canvas/snapping.h"
#include "model/move_shape.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>

namespace {

void setLabel(QLabel* l, const QString& text)
{
    if (l)
        l->setText(text);
}

} // namespace

// ---- wiring -----------------------------------------------------------------------------

// The selection's pop-up menu shows what is selected as it opens.
static void pmForSelectedItemsPopup(TfrmHidewright& w)
{
    w.refreshSelectionInfo();
}

void TDrawingArea::installSelectionServices()
{
    TCanvasServices& cs = FWindow.canvasServices;
    cs.dragSelection = [this](float x, float y, const TShiftState& s) { dragSelection(x, y, s); };
    cs.setDragAnchorToNearestHandle = [this](const std::vector<THW_Path*>& hits) {
        setDragAnchorToNearestHandle(hits);
    };
    cs.moveBezierControlPoint = [this](TBezierEditingInfo& info, const TPointF& p) {
        moveBezierControlPoint(info, p);
    };
    cs.mirrorOppositeControlPoint = [this](TBezierEditingInfo& info) { mirrorOppositeControlPoint(info); };
    cs.refreshSelectionInfo = [this] { refreshSelectionInfo(); };
    cs.updateSelectionBounds = [this] { updateSelectionBounds(); };
    cs.showAngleBetweenSelectedLines = [this] { showAngleBetweenSelectedLines(); };
    cs.showPathInfo = [this](THW_Path* p) { FWindow.showPathInfo(p); };
    cs.showCursorStatus = [this](float x, float y) { showCursorStatus(x, y); };
    cs.selectConnectedChain = [this](const TPointF& p) { selectConnectedChain(p); };
    cs.finishRangeSelection = [this](const TPointF& a, const TPointF& b, const TShiftState& s) {
        finishRangeSelection(a, b, s);
    };
    cs.countSelectedPaths = [this](bool countDots) { return countSelectedPaths(!countDots, false); };
    FWindow.deselectAllHook = [this] { deselectAllShapes(); };

    // Keyboard shortcuts of the selection commands.
    const std::pair<const char*, const char*> keys[] = {
        {"actSelectAll", "Ctrl+A"}, {"actDeselectAll", "Ctrl+D"}, {"actBackToSelectMode", "Ctrl+B"}};
    for (const auto& k : keys)
        if (QAction* a = FWindow.action(QString::fromLatin1(k.first)); a && a->shortcut().isEmpty())
            a->setShortcut(QKeySequence(QString::fromLatin1(k.second)));
    if (auto* menu = FWindow.control<QMenu>(QStringLiteral("pmForSelectedItems")))
        QObject::connect(menu, &QMenu::aboutToShow, &FWindow, [this] { pmForSelectedItemsPopup(FWindow); });

    // The context menus of a right click: on a Bezier handle its handle
    // commands, elsewhere the selection's commands. They open at the click
    // and do not wait: the chosen command runs from the menu.
    cs.popupBezierMenu = [this](const QPoint& pos) {
        if (auto* menu = FWindow.control<QMenu>(QStringLiteral("pmForBezierControlPoints")))
            menu->popup(pos);
    };
    cs.popupSelectionMenu = [this](const QPoint& pos, THW_Path*) {
        if (auto* menu = FWindow.control<QMenu>(QStringLiteral("pmForSelectedItems")))
            menu->popup(pos);
    };
}

TLengthFormatSettings TDrawingArea::lengthFormatSettings() const
{
    return FWindow.FOptions ? FWindow.FOptions->LengthFormatSettings() : lengthFormatForUnitMode(umMM);
}

TSelectionEnv TDrawingArea::selectionEnv()
{
    TSelectionEnv env;
    env.PathList = &FWindow.hwState().PathList();
    env.Pallets = FWindow.pallets();
    env.FActiveLayer = FWindow.hwState().FActiveLayer;
    return env;
}

// ---- reading the selection --------------------------------------------------------------------

std::vector<THW_Path*> TDrawingArea::getSelectedPaths(bool excludeDots, bool excludeHoles)
{
    return ::getSelectedPaths(FWindow.hwState().PathList().shapes(), excludeDots, excludeHoles,
                              FWindow.FSelectionCount);
}

int TDrawingArea::countSelectedPaths(bool excludeDots, bool excludeHoles)
{
    return ::countSelectedPaths(FWindow.hwState().PathList().shapes(), excludeDots, excludeHoles);
}

bool TDrawingArea::countSelectedShapesOfType(THW_ShapeKind typeName, int& count)
{
    return ::countSelectedShapesOfType(FWindow.hwState().PathList().shapes(), typeName, count);
}

void TDrawingArea::updateSelectionBounds()
{
    FWindow.FSelectionCount = calcSelectionBounds(FWindow.hwState().PathList().shapes(), FWindow.canvas().FSelectedBoundary);
}

// ---- changing the selection --------------------------------------------------------------------

void TDrawingArea::deselectAllShapes()
{
    FWindow.FSelectionCount = 0;
    // The shapes the window's document hook lists (the document itself
    // unless a caller put another list in its place).
    const std::vector<THW_Path*> shapes =
        FWindow.documentShapes ? FWindow.documentShapes() : FWindow.hwState().PathList().shapes();
    if (deselectShapes(shapes, FWindow.canvas().FEditingText)) {
        // The text being edited is no longer picked: its editing ends.
        endTextEditing(FWindow, false);
        if (TNumberBox* nb = FWindow.numberBox(QStringLiteral("nbTextRotation")))
            nb->setValue(0);
        if (QWidget* home = FWindow.control<QWidget>(QStringLiteral("tabTop_Home")); home && FWindow.tabConTop)
            FWindow.tabConTop->setCurrentWidget(home);
    }
    // A started text that was never typed goes with the selection.
    discardStartedText(FWindow);
    if (FWindow.canvasServices.discardTempDistMarkLine)
        FWindow.canvasServices.discardTempDistMarkLine();
    FWindow.canvas().FIsRotationCenterSpecified = false;
    FWindow.canvas().FIsSnapPointManuallySet = false;
    refreshSelectionInfo();
}

void actSelectAllExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    // The labels show the facts of the last shape selected; they are written
    // once, as each showing counts the selection over the whole document.
    const std::vector<THW_Path*> picked = selectAllShapes(w->drawingArea().selectionEnv());
    if (!picked.empty())
        w->showPathInfo(picked.back());
    w->drawingArea().showAngleBetweenSelectedLines();
    w->drawingArea().updateSelectionBounds();
    w->refreshSelectionInfo();
    w->repaintDrawingArea();
}

void actDeselectAllExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    w->deselectAll();
    w->canvas().Clicked_Points.clear();
    w->repaintDrawingArea();
}

void TDrawingArea::finishRangeSelection(const TPointF& first, const TPointF& last, const TShiftState& shift)
{
    if (!shift.ctrl())
        FWindow.deselectAll();
    const TPointF p = FWindow.view().screenToRealPt(first);
    const TPointF q = FWindow.view().screenToRealPt(last);
    const std::vector<THW_Path*> picked = selectShapesInRange(selectionEnv(), p, q, shift.shift(), shift.alt());
    if (!picked.empty())
        FWindow.showPathInfo(picked.back());
    showAngleBetweenSelectedLines();
    // The release that ends the range completes the groups it met and then
    // refreshes the selection's display once.
    FWindow.repaintDrawingArea();
}

bool TDrawingArea::selectConnectedChain(const TPointF& screenPt)
{
    const std::vector<THW_Path*> hits =
        getPathsAtScreenPoint(FWindow.hwState().PathList().shapes(), false, screenPt.x, screenPt.y, true, false, false);
    return selectChainFrom(selectionEnv(), chainStartShape(hits), FWindow.canvas().FLastShiftState.ctrl());
}

void actSetAsRotationCenterExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    w->canvas().FRotationCenter = w->canvas().FStickyExists ? w->canvas().FStickyPoint
                                                            : w->view().screenToRealPt(w->canvas().FLastMousePos);
    w->canvas().FIsRotationCenterSpecified = true;
    w->canvas().FIsSnapPointManuallySet = true;
}

void actSetAsSnapPointExecute(TEditor& editor)
{
    actSetAsRotationCenterExecute(editor);
}

void TDrawingArea::switchToSelectTool()
{
    if (!FWindow.sbSelect)
        return;
    FWindow.sbSelect->setChecked(true);
    if (QWidget* home = FWindow.control<QWidget>(QStringLiteral("tabTop_Home")); home && FWindow.tabConTop)
        FWindow.tabConTop->setCurrentWidget(home);
    FWindow.sbToolsClick(FWindow.sbSelect);
}

void TfrmHidewright::switchToSelectTool()
{
    drawingArea().switchToSelectTool();
}

void TfrmHidewright::refreshSelectionInfo()
{
    drawingArea().refreshSelectionInfo();
}

void actBackToSelectModeExecute(TEditor& editor)
{
    editor.switchToSelectTool();
}

void registerSelectionCommands()
{
    registerCommand(QStringLiteral("actSelectAll"), actSelectAllExecute);
    registerCommand(QStringLiteral("actDeselectAll"), actDeselectAllExecute);
    registerCommand(QStringLiteral("actSetAsRotationCenter"), actSetAsRotationCenterExecute);
    registerCommand(QStringLiteral("actSetAsSnapPoint"), actSetAsSnapPointExecute);
    registerCommand(QStringLiteral("actBackToSelectMode"), actBackToSelectModeExecute);
}

// ---- status display -----------------------------------------------------------------------------

void TDrawingArea::showCursorStatus(float x, float y)
{
    const TPointF p = FWindow.canvas().FStickyExists ? FWindow.canvas().FStickyPoint : FWindow.view().screenToRealXY(x, y);
    setLabel(FWindow.lblStatus, cursorStatusText(p, FWindow.canvas().FStickyExists, getRotateScaleStatus(),
                                                 FWindow.view().FScale.x, lengthFormatSettings()));
}

QString TDrawingArea::getRotateScaleStatus() const
{
    const TUndoHistory& h = FWindow.hwState().UndoHistory();
    return ::getRotateScaleStatus(h.FRequireSnapshotRotate, h.FRequireSnapshotScale);
}

void TfrmHidewright::showPathInfo(THW_Path* path)
{
    if (!path)
        return;
    ++FPathInfoShown;
    drawingArea().FPathInfoShape = path;
    drawingArea().FPathInfoSerial = path->changeMark().Shape;
    const QString lang = FLangID;
    // The count shown is that of the shapes selected now: the other selected
    // shapes, and this one.
    int others = 0;
    for (const THW_Path* s : hwState().PathList().shapes())
        others += (s->Selected() && s != path) ? 1 : 0;
    const TPathInfoTexts t =
        pathInfoTexts(*path, others, drawingArea().lengthFormatSettings(), [this, lang](const QString& key) {
            return FMultiLang ? FMultiLang->getTranslation(lang, key) : QString();
        });
    setLabel(lblID, t.ID);
    setLabel(lblLength, t.Length);
    setLabel(lblRange, t.Range);
}

void TDrawingArea::reshowPathInfo()
{
    if (!FPathInfoShape)
        return;
    // Found by address among the document's own shapes, so that a shape
    // freed since is never read.
    for (THW_Path* s : FWindow.hwState().PathList().shapes()) {
        if (s == FPathInfoShape && s->changeMark().Shape == FPathInfoSerial) {
            FWindow.showPathInfo(s);
            showAngleBetweenSelectedLines();
            return;
        }
    }
}

void TDrawingArea::showAngleBetweenSelectedLines()
{
    if (!FWindow.lblID)
        return;
    const THWState& st = FWindow.hwState();
    FWindow.lblID->setText(
        withAngleStatus(FWindow.lblID->text(), anglesBetweenSelectedLines(st.PathList().shapes(), st.Intersections())));
}

void TDrawingArea::refreshSelectionInfo()
{
    THWState& st = FWindow.hwState();
    const std::vector<THW_Path*>& shapes = st.PathList().shapes();
    // One walk over the document gathers all the rules and labels read: a
    // paste selects every shape of a large drawing.
    const TSelectionScan scan = scanSelection(shapes);
    FWindow.FSelectionCount = scan.Count;
    // The rulers count from the selection's edges and band its extent: a
    // paste or an inserted guide selects new shapes without a click, and the
    // rulers must follow them at once.
    if (scan.Count > 0)
        FWindow.canvas().FSelectedBoundary = scan.Bounds;

    TSelectionFacts facts;
    facts.UndoCount = st.UndoHistory().UndoCount();
    facts.RedoCount = st.UndoHistory().RedoCount();
    const QTabWidget* tabRight = FWindow.tabRight;
    const QListWidget* lbLayers = FWindow.lbLayers;
    const TCanvasServices& cs = FWindow.canvasServices;
    const TPointF mouse = FWindow.canvas().FLastMousePos;
    facts.BackdropToolActive = FWindow.sbBackdrop && FWindow.sbBackdrop->isChecked();
    facts.PrickingIronTabActive = tabRight && tabRight->isVisible() && tabRight->currentWidget() &&
                                  tabRight->currentWidget()->objectName() == QLatin1String("TabPrickingIrons");
    facts.LayerRowNotLast = lbLayers && lbLayers->currentRow() >= 0 && lbLayers->currentRow() < lbLayers->count() - 1;
    facts.OtherLayerShapeUnderCursor = cs.findShapeOfOtherLayerAt && cs.findShapeOfOtherLayerAt(mouse.x, mouse.y);
    facts.OnClosedLoop = FWindow.isOnClosedLoop;
    for (const TEnableRule& r : selectionEnableRules(scan, facts)) {
        if (!r.Decided)
            continue;
        if (QAction* a = FWindow.action(r.Name)) {
            a->setEnabled(r.Enabled);
        } else if (QWidget* w = FWindow.control<QWidget>(r.Name)) {
            // A button that runs an action follows it: the rule goes to the
            // action, or the next change of the action would undo it.
            if (QAction* bound = FWindow.action(w->property("action").toString()))
                bound->setEnabled(r.Enabled);
            w->setEnabled(r.Enabled);
        }
    }

    const TSelectionSummary sum = selectionSummary(scan, lengthFormatSettings());
    if (sum.OutlineCount >= 1) {
        setLabel(FWindow.lblTotalLength, sum.TotalLength);
    } else {
        for (QLabel* l :
             {FWindow.lblID, FWindow.lblLength, FWindow.lblRange, FWindow.lblNumOfStitches, FWindow.lblTotalLength})
            setLabel(l, QString());
        setLabel(FWindow.lblRange, sum.Range);
    }
}

// ---- dragging ------------------------------------------------------------------------------------

void TDrawingArea::moveShapeBy(THW_Path* path, const TPointF& offset, bool refreshMandala)
{
    if (!path)
        return;
    TMoveShapeOptions o;
    o.MandalaMode = FWindow.canvas().FIsMandalaMode;
    o.LastMandalaCenter = &FWindow.canvas().FLastMandalaCenter;
    ::moveShapeBy(*path, offset, o);
    if (refreshMandala && path->MandalaID() > 0 && FWindow.canvasServices.updateMandalaCopies)
        FWindow.canvasServices.updateMandalaCopies(path);
}

void TDrawingArea::setDragAnchorToNearestHandle(const std::vector<THW_Path*>& hits)
{
    const TPointF c = screenToRealPtSnapped(FWindow.canvas().FLastMousePos, true);
    TPointF handle;
    if (nearestSelectedHandle(hits, c, handle)) {
        FWindow.canvas().FIsRotationCenterSpecified = true;
        FWindow.canvas().FRotationCenter = handle;
    }
}

void TDrawingArea::dragSelection(float x, float y, const TShiftState& shift)
{
    TSnapEnv senv = snapEnv();
    const std::vector<THW_Path*>& shapes = FWindow.hwState().PathList().shapes();
    // Without an anchor or Shift the step searches a snap target at both ends
    // of every dragged shape: the targets of the shapes that stay put are
    // kept by place for the whole drag.
    if (!shift.shift() && !FWindow.canvas().FIsRotationCenterSpecified &&
        FWindow.canvas().FDragSnapTargets.prepare(senv, shapes, false, kSelectionDragSnapPixels))
        senv.Targets = &FWindow.canvas().FDragSnapTargets;
    TSelectionDragEnv env;
    env.View = FWindow.view();
    env.FShowGrid = FWindow.canvas().FShowGrid;
    env.FGridTick = currentGridTick();
    env.FindSnapPoint = [&](const TPointF& sp, float tol, TPointF& out) {
        return ::findSnapPoint(senv, sp.x, sp.y, tol, shapes, true, out, false);
    };
    env.SnapCircleTangent = FWindow.canvasServices.snapCircleTangent;
    env.MoveShapeBy = [this](THW_Path* p, const TPointF& d) { moveShapeBy(p, d, true); };

    TSelectionDragState state;
    state.FCummulativeShiftDistance = FWindow.canvas().FCummulativeShiftDistance;
    state.FIsRotationCenterSpecified = FWindow.canvas().FIsRotationCenterSpecified;
    state.FRotationCenter = FWindow.canvas().FRotationCenter;
    FWindow.FSelectionCount = ::countSelectedPaths(shapes, false, false);  // for the lone-circle rule
    const TPointF before = state.FCummulativeShiftDistance;
    FWindow.canvas().FSelectionMoves.beforeMove(shapes);
    ::dragSelection(env, shapes, FWindow.canvas().FFirstMousePos, x, y, shift.shift(), state);
    FWindow.canvas().FSelectionMoves.afterMove(shapes, state.FCummulativeShiftDistance - before);
    if (!state.FCummulativeShiftDistance.exactlyEquals(before))
        FWindow.canvas().FIsDragStill = false;
    // The rulers' band follows the shapes as they move (a floating paste too),
    // not only once they are dropped.
    updateSelectionBounds();
    FWindow.canvas().FCummulativeShiftDistance = state.FCummulativeShiftDistance;
    FWindow.canvas().FIsRotationCenterSpecified = state.FIsRotationCenterSpecified;
    FWindow.canvas().FRotationCenter = state.FRotationCenter;
    if (FWindow.canvasServices.invalidateSelectedGroupBoundaries)
        FWindow.canvasServices.invalidateSelectedGroupBoundaries();
}

TBezierHandleEnv TDrawingArea::bezierHandleEnv()
{
    THWState& st = FWindow.hwState();
    TBezierHandleEnv env;
    env.RemoveIntersections = [&st](THW_Path* p) { THWState::removeIntersectionsOf(st.Intersections(), p); };
    env.AddIntersections = [&st](THW_Path* p) {
        st.addPathIntersections(st.PathList().shapes(), st.Intersections(), p);
    };
    env.UpdateMandalaCopies = [this](THW_Path* p, bool) {
        if (FWindow.canvasServices.updateMandalaCopies)
            FWindow.canvasServices.updateMandalaCopies(p);
    };
    return env;
}

void TDrawingArea::moveBezierControlPoint(TBezierEditingInfo& info, const TPointF& p)
{
    ::moveBezierControlPoint(info, p, bezierHandleEnv());
}

void TDrawingArea::mirrorOppositeControlPoint(TBezierEditingInfo& info)
{
    ::mirrorOppositeControlPoint(info, FWindow.hwState().PathList().shapes(),
                                 screenToRealPtSnapped(FWindow.canvas().FLastMousePos, true), bezierHandleEnv());
}

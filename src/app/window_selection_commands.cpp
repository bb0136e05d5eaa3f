// The window's selection commands, the status bar and the selection and
// handle drags: thin wrappers that feed the plain routines of selection.h,
// selection_status.h and selection_drag.h with the window's document, view,
// options and widgets, and hand them to the mouse handlers.
#include "app/frm_hidewright.h"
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

void TfrmHidewright::installSelectionServices()
{
    TCanvasServices& cs = canvasServices;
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
    cs.showPathInfo = [this](THW_Path* p) { showPathInfo(p); };
    cs.showCursorStatus = [this](float x, float y) { showCursorStatus(x, y); };
    cs.selectConnectedChain = [this](const TPointF& p) { selectConnectedChain(p); };
    cs.finishRangeSelection = [this](const TPointF& a, const TPointF& b, const TShiftState& s) {
        finishRangeSelection(a, b, s);
    };
    cs.countSelectedPaths = [this](bool countDots) { return countSelectedPaths(!countDots, false); };
    deselectAllHook = [this] { deselectAllShapes(); };

    // Keyboard shortcuts of the selection commands.
    const std::pair<const char*, const char*> keys[] = {
        {"actSelectAll", "Ctrl+A"}, {"actDeselectAll", "Ctrl+D"}, {"actBackToSelectMode", "Ctrl+B"}};
    for (const auto& k : keys)
        if (QAction* a = action(QString::fromLatin1(k.first)); a && a->shortcut().isEmpty())
            a->setShortcut(QKeySequence(QString::fromLatin1(k.second)));
    if (auto* menu = findChild<QMenu*>(QStringLiteral("pmForSelectedItems")))
        connect(menu, &QMenu::aboutToShow, this, [this] { pmForSelectedItemsPopup(*this); });

    // The context menus of a right click: on a Bezier handle its handle
    // commands, elsewhere the selection's commands. They open at the click
    // and do not wait: the chosen command runs from the menu.
    cs.popupBezierMenu = [this](const QPoint& pos) {
        if (auto* menu = findChild<QMenu*>(QStringLiteral("pmForBezierControlPoints")))
            menu->popup(pos);
    };
    cs.popupSelectionMenu = [this](const QPoint& pos, THW_Path*) {
        if (auto* menu = findChild<QMenu*>(QStringLiteral("pmForSelectedItems")))
            menu->popup(pos);
    };
}

TLengthFormatSettings TfrmHidewright::lengthFormatSettings() const
{
    return FOptions ? FOptions->LengthFormatSettings() : lengthFormatForUnitMode(umMM);
}

TSelectionEnv TfrmHidewright::selectionEnv()
{
    TSelectionEnv env;
    env.PathList = &hwState().PathList();
    env.Pallets = FPallets.get();
    env.FActiveLayer = hwState().FActiveLayer;
    return env;
}

// ---- reading the selection --------------------------------------------------------------------

std::vector<THW_Path*> TfrmHidewright::getSelectedPaths(bool excludeDots, bool excludeHoles)
{
    return ::getSelectedPaths(hwState().PathList().shapes(), excludeDots, excludeHoles, FSelectionCount);
}

int TfrmHidewright::countSelectedPaths(bool excludeDots, bool excludeHoles)
{
    return ::countSelectedPaths(hwState().PathList().shapes(), excludeDots, excludeHoles);
}

bool TfrmHidewright::countSelectedShapesOfType(THW_ShapeKind typeName, int& count)
{
    return ::countSelectedShapesOfType(hwState().PathList().shapes(), typeName, count);
}

void TfrmHidewright::updateSelectionBounds()
{
    FSelectionCount = calcSelectionBounds(hwState().PathList().shapes(), FSelectedBoundary);
}

// ---- changing the selection --------------------------------------------------------------------

void TfrmHidewright::deselectAllShapes()
{
    FSelectionCount = 0;
    // The shapes the window's document hook lists (the document itself
    // unless a caller put another list in its place).
    const std::vector<THW_Path*> shapes = documentShapes ? documentShapes() : hwState().PathList().shapes();
    if (deselectShapes(shapes, FEditingText)) {
        // The text being edited is no longer picked: its editing ends.
        endTextEditing(*this, false);
        if (TNumberBox* nb = numberBox(QStringLiteral("nbTextRotation")))
            nb->setValue(0);
        if (QWidget* home = findChild<QWidget*>(QStringLiteral("tabTop_Home")); home && tabConTop)
            tabConTop->setCurrentWidget(home);
    }
    // A started text that was never typed goes with the selection.
    discardStartedText(*this);
    if (canvasServices.discardTempDistMarkLine)
        canvasServices.discardTempDistMarkLine();
    FIsRotationCenterSpecified = false;
    FIsSnapPointManuallySet = false;
    refreshSelectionInfo();
}

void actSelectAllExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    for (THW_Path* s : selectAllShapes(w->selectionEnv()))
        w->showPathInfo(s);
    w->showAngleBetweenSelectedLines();
    w->updateSelectionBounds();
    w->refreshSelectionInfo();
    w->repaintDrawingArea();
}

void actDeselectAllExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    w->deselectAll();
    w->Clicked_Points.clear();
    w->repaintDrawingArea();
}

void TfrmHidewright::finishRangeSelection(const TPointF& first, const TPointF& last, const TShiftState& shift)
{
    if (!shift.ctrl())
        deselectAll();
    const TPointF p = view().screenToRealPt(first);
    const TPointF q = view().screenToRealPt(last);
    for (THW_Path* s : selectShapesInRange(selectionEnv(), p, q, shift.shift(), shift.alt()))
        showPathInfo(s);
    showAngleBetweenSelectedLines();
    refreshSelectionInfo();
    repaintDrawingArea();
}

bool TfrmHidewright::selectConnectedChain(const TPointF& screenPt)
{
    const std::vector<THW_Path*> hits =
        getPathsAtScreenPoint(hwState().PathList().shapes(), false, screenPt.x, screenPt.y, true, false, false);
    return selectChainFrom(selectionEnv(), chainStartShape(hits), FLastShiftState.ctrl());
}

void actSetAsRotationCenterExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    w->FRotationCenter = w->FStickyExists ? w->FStickyPoint : w->view().screenToRealPt(w->FLastMousePos);
    w->FIsRotationCenterSpecified = true;
    w->FIsSnapPointManuallySet = true;
}

void actSetAsSnapPointExecute(TEditor& editor)
{
    actSetAsRotationCenterExecute(editor);
}

void TfrmHidewright::switchToSelectTool()
{
    if (!sbSelect)
        return;
    sbSelect->setChecked(true);
    if (QWidget* home = findChild<QWidget*>(QStringLiteral("tabTop_Home")); home && tabConTop)
        tabConTop->setCurrentWidget(home);
    sbToolsClick(sbSelect);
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

void TfrmHidewright::showCursorStatus(float x, float y)
{
    const TPointF p = FStickyExists ? FStickyPoint : view().screenToRealXY(x, y);
    setLabel(lblStatus, cursorStatusText(p, FStickyExists, getRotateScaleStatus(), view().FScale.x,
                                         lengthFormatSettings()));
}

QString TfrmHidewright::getRotateScaleStatus() const
{
    const TUndoHistory& h = hwState().UndoHistory();
    return ::getRotateScaleStatus(h.FRequireSnapshotRotate, h.FRequireSnapshotScale);
}

void TfrmHidewright::showPathInfo(THW_Path* path)
{
    if (!path)
        return;
    const QString lang = FLangID;
    // The count shown is that of the shapes selected now: the other selected
    // shapes, and this one.
    int others = 0;
    for (const THW_Path* s : hwState().PathList().shapes())
        others += (s->Selected() && s != path) ? 1 : 0;
    const TPathInfoTexts t = pathInfoTexts(*path, others, lengthFormatSettings(), [this, lang](const QString& key) {
        return FMultiLang ? FMultiLang->getTranslation(lang, key) : QString();
    });
    setLabel(lblID, t.ID);
    setLabel(lblLength, t.Length);
    setLabel(lblRange, t.Range);
}

void TfrmHidewright::showAngleBetweenSelectedLines()
{
    if (!lblID)
        return;
    lblID->setText(withAngleStatus(
        lblID->text(), anglesBetweenSelectedLines(hwState().PathList().shapes(), hwState().Intersections())));
}

void TfrmHidewright::refreshSelectionInfo()
{
    THWState& st = hwState();
    const std::vector<THW_Path*>& shapes = st.PathList().shapes();
    getSelectedPaths(false, false);  // refreshes FSelectionCount

    TSelectionFacts facts;
    facts.UndoCount = st.UndoHistory().UndoCount();
    facts.RedoCount = st.UndoHistory().RedoCount();
    facts.BackdropToolActive = sbBackdrop && sbBackdrop->isChecked();
    facts.PrickingIronTabActive = tabRight && tabRight->isVisible() && tabRight->currentWidget() &&
                                  tabRight->currentWidget()->objectName() == QLatin1String("TabPrickingIrons");
    facts.LayerRowNotLast = lbLayers && lbLayers->currentRow() >= 0 && lbLayers->currentRow() < lbLayers->count() - 1;
    facts.OtherLayerShapeUnderCursor =
        canvasServices.findShapeOfOtherLayerAt && canvasServices.findShapeOfOtherLayerAt(FLastMousePos.x, FLastMousePos.y);
    facts.OnClosedLoop = isOnClosedLoop;
    for (const TEnableRule& r : selectionEnableRules(shapes, facts)) {
        if (!r.Decided)
            continue;
        if (QAction* a = action(r.Name)) {
            a->setEnabled(r.Enabled);
        } else if (QWidget* w = findChild<QWidget*>(r.Name)) {
            // A button that runs an action follows it: the rule goes to the
            // action, or the next change of the action would undo it.
            if (QAction* bound = action(w->property("action").toString()))
                bound->setEnabled(r.Enabled);
            w->setEnabled(r.Enabled);
        }
    }

    const TSelectionSummary sum = selectionSummary(shapes, lengthFormatSettings());
    if (sum.OutlineCount >= 1) {
        setLabel(lblTotalLength, sum.TotalLength);
    } else {
        for (QLabel* l : {lblID, lblLength, lblRange, lblNumOfStitches, lblTotalLength})
            setLabel(l, QString());
        setLabel(lblRange, sum.Range);
    }
}

// ---- dragging ------------------------------------------------------------------------------------

void TfrmHidewright::moveShapeBy(THW_Path* path, const TPointF& offset, bool refreshMandala)
{
    if (!path)
        return;
    TMoveShapeOptions o;
    o.MandalaMode = FIsMandalaMode;
    o.LastMandalaCenter = &FLastMandalaCenter;
    ::moveShapeBy(*path, offset, o);
    if (refreshMandala && path->MandalaID() > 0 && canvasServices.updateMandalaCopies)
        canvasServices.updateMandalaCopies(path);
}

void TfrmHidewright::setDragAnchorToNearestHandle(const std::vector<THW_Path*>& hits)
{
    const TPointF c = screenToRealPtSnapped(FLastMousePos, true);
    TPointF handle;
    if (nearestSelectedHandle(hits, c, handle)) {
        FIsRotationCenterSpecified = true;
        FRotationCenter = handle;
    }
}

void TfrmHidewright::dragSelection(float x, float y, const TShiftState& shift)
{
    const TSnapEnv senv = snapEnv();
    const std::vector<THW_Path*>& shapes = hwState().PathList().shapes();
    TSelectionDragEnv env;
    env.View = view();
    env.FShowGrid = FShowGrid;
    env.FGridTick = currentGridTick();
    env.FindSnapPoint = [&](const TPointF& sp, float tol, TPointF& out) {
        return ::findSnapPoint(senv, sp.x, sp.y, tol, shapes, true, out, false);
    };
    env.SnapCircleTangent = canvasServices.snapCircleTangent;
    env.MoveShapeBy = [this](THW_Path* p, const TPointF& d) { moveShapeBy(p, d, true); };

    TSelectionDragState state;
    state.FCummulativeShiftDistance = FCummulativeShiftDistance;
    state.FIsRotationCenterSpecified = FIsRotationCenterSpecified;
    state.FRotationCenter = FRotationCenter;
    getSelectedPaths(false, false);  // FSelectionCount for the lone-circle rule
    ::dragSelection(env, shapes, FFirstMousePos, x, y, shift.shift(), state);
    FCummulativeShiftDistance = state.FCummulativeShiftDistance;
    FIsRotationCenterSpecified = state.FIsRotationCenterSpecified;
    FRotationCenter = state.FRotationCenter;
    if (canvasServices.invalidateSelectedGroupBoundaries)
        canvasServices.invalidateSelectedGroupBoundaries();
}

TBezierHandleEnv TfrmHidewright::bezierHandleEnv()
{
    THWState& st = hwState();
    TBezierHandleEnv env;
    env.RemoveIntersections = [&st](THW_Path* p) { THWState::removeIntersectionsOf(st.Intersections(), p); };
    env.AddIntersections = [&st](THW_Path* p) {
        st.addPathIntersections(st.PathList().shapes(), st.Intersections(), p);
    };
    env.UpdateMandalaCopies = [this](THW_Path* p, bool) {
        if (canvasServices.updateMandalaCopies)
            canvasServices.updateMandalaCopies(p);
    };
    return env;
}

void TfrmHidewright::moveBezierControlPoint(TBezierEditingInfo& info, const TPointF& p)
{
    ::moveBezierControlPoint(info, p, bezierHandleEnv());
}

void TfrmHidewright::mirrorOppositeControlPoint(TBezierEditingInfo& info)
{
    ::mirrorOppositeControlPoint(info, hwState().PathList().shapes(), screenToRealPtSnapped(FLastMousePos, true),
                                 bezierHandleEnv());
}

// Mouse input of the drawing area: press, move, release and double click as
// one small state machine in the window's fields. The press records where a
// gesture began and what it grabbed; the first move with the button down
// decides whether it becomes a drag of path ends, a drag of the selection, a
// pan or a rubber band; the release ends it or, when the mouse did not move,
// hands the click to the active tool or takes it as a selection click.
#include "app/frm_hidewright.h"

#include "app/expression_overlay.h"
#include "app/number_box.h"
#include "app/options.h"
#include "app/paint_box.h"
#include "app/prompts.h"
#include "canvas/canvas_tool.h"
#include "canvas/draw_tools.h"
#include "canvas/hit_test.h"
#include "canvas/snapping.h"
#include "materials/line_palette.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSet>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>
#include <exception>

namespace {

// On a release Qt's buttons() no longer contains the button that went up, so withButton adds
// e->button(). The press and release handlers can then test for it. A move carries no button of
// its own and passes false.
TShiftState shiftOf(const QMouseEvent* e, bool withButton)
{
    TShiftState s;
    s.Keys = e->modifiers();
    s.Buttons = e->buttons();
    if (withButton)
        s.Buttons |= e->button();
    return s;
}

// Compares the shape's type string exactly, so the tags "LINE", "ARC", "BEZIER", "ELLIPSE",
// "OTHER", "TEXT", "DOT" and "S_HOLE" used below must match it letter for letter.
bool isKindOf(const THW_Path* s, const char* kind)
{
    return s->ShapeType() == QLatin1String(kind);
}

// The number boxes whose typed value a move over the drawing area commits.
const char* const kFocusDroppedBoxes[] = {
    "nbMarkingDistance1", "nbMarkLen1",        "nbLineLength1",      "nbLineAngle",      "nbOffsetDist1",
    "nbR",                "nbEllipseXlen1",    "nbEllipseYlen1",     "nbBackdropX1",     "nbBackdropY1",
    "nbBackdropAngle",    "nbBackdropDpi",     "nbCenterLineLength1", "nbNumDividingCenter", "nbRectWidth1",
    "nbRectHeight1",      "nbFontSize",        "nbTextRotation",     "nbFixedPitchLen1", "nbRforArc1",
    "nbArc_HalfMoonRatio", "nbDim_Gap1",       "nbDMS_FontSize",     "nbDMS_Precision",  "nbNumOfStitchingHoles",
    "btnAddLayer",        "btnDeleteLayer",
};

} // namespace

// ---- wiring -----------------------------------------------------------------------------

void TfrmHidewright::installDrawingAreaInput()
{
    // Without a drawing area there is nothing to wire, and the checkbox below stays unconnected
    // too.
    if (!pbox)
        return;
    // No exception crosses an event handler: it is shown where it happened.
    auto guarded = [this](const std::function<void()>& f) {
        // f is called at once inside this frame, so the handlers below may capture the event and
        // the point by reference.
        try {
            f();
        } catch (const std::exception& ex) {
            TPrompts::messageDlg(QString::fromUtf8(ex.what()), TMsgDlgType::Error, mbOK, this);
        }
    };
    // These callbacks hold `this`, so the window must outlive its paint box. Positions arrive as
    // doubles in widget coordinates and are narrowed to float, which the handlers take.
    pbox->onMouseDown = [this, guarded](TPaintBox* b, QMouseEvent* e) {
        const QPointF p = e->position();
        guarded([&] { pboxMouseDown(b, e->button(), shiftOf(e, true), float(p.x()), float(p.y())); });
    };
    pbox->onMouseMove = [this, guarded](TPaintBox* b, QMouseEvent* e) {
        const QPointF p = e->position();
        guarded([&] { pboxMouseMove(b, shiftOf(e, false), float(p.x()), float(p.y())); });
    };
    // The released button is put back into the shift state here, so at the end of a left click
    // Shift holds the left button rather than being empty.
    pbox->onMouseUp = [this, guarded](TPaintBox* b, QMouseEvent* e) {
        const QPointF p = e->position();
        guarded([&] { pboxMouseUp(b, e->button(), shiftOf(e, true), float(p.x()), float(p.y())); });
    };
    // Qt delivers the second press of a double click, then the double click,
    // then its release, as the handlers expect.
    pbox->onDblClick = [this, guarded](TPaintBox* b, QMouseEvent*) { guarded([&] { pboxDblClick(b); }); };
    if (auto* x = findChild<QAbstractButton*>(QStringLiteral("chkEllipseXlen"))) {
        connect(x, &QAbstractButton::toggled, this, [this] { chkEllipseXlenChange(); });
        // toggled fires only on a change, so the handler is run once here to bring the rest of the
        // window in line with the box's starting state.
        chkEllipseXlenChange();
    }
}

// ---- services of the window around hit testing and snapping ---------------------------------

THitTestEnv TfrmHidewright::hitTestEnv() const
{
    // The environment points into live window state and captures `this`. It is built afresh for
    // each call and must not be kept. The const_cast lets this const method reach the document
    // through hwState().
    THitTestEnv env;
    env.PathList = &const_cast<TfrmHidewright*>(this)->hwState().PathList();
    env.View = view();
    env.FActiveLayer = FActiveLayer;
    env.Pallets = FPallets.get();
    // Hands the hit test the window's own snapping conversion, so Ctrl switches snapping off there
    // as well.
    env.screenToRealSnapped = [this](const TPointF& p) { return screenToRealPtSnapped(p, true); };
    return env;
}

// Gathers what the snap search depends on: the document, both sets of meeting points, the grid,
// and which drag is running. The flags are copied at the time of the call, so callers that change
// one of them first get a different search.
TSnapEnv TfrmHidewright::snapEnv() const
{
    THWState& st = const_cast<TfrmHidewright*>(this)->hwState();
    TSnapEnv env;
    env.View = view();
    env.PathList = &st.PathList();
    env.Pallets = FPallets.get();
    env.Intersections = &st.Intersections();
    env.StitchIntersections = &st.StitchIntersections();
    env.SnapPoints = &FSnapPoints;
    env.FShowGrid = FShowGrid;
    env.FGridTick = currentGridTick();
    env.SelectToolActive = sbSelect && sbSelect->isChecked();
    env.BezierHandleGrabbed = FBezierEditInfo.IsBezierEditing;
    // With no hook installed this is false, that is, no path ends count as being dragged.
    env.DraggingEdges = canvasServices.hasDraggingEdges && canvasServices.hasDraggingEdges();
    env.SelectionDragging = FIsShapeDragging;
    env.EdgeDragging = FIsEdgeDragging;
    env.FIsMandalaMode = FIsMandalaMode;
    env.FIsMandalaCenterChangeMode = FIsMandalaCenterChangeMode;
    env.FLastMandalaCenter = FLastMandalaCenter;
    env.mandalaGuidePoints = canvasServices.mandalaGuidePoints;
    return env;
}

// Converts a screen point to a real one and lets the snap search replace it. Ctrl is read from
// FLastShiftState, not from the current event, so a handler has to store its Shift before calling
// this if the new key state is to count.
TPointF TfrmHidewright::screenToRealPtSnapped(const TPointF& p, bool snap) const
{
    const TSnapEnv env = snapEnv();
    const std::vector<THW_Path*>& shapes = const_cast<TfrmHidewright*>(this)->hwState().PathList().shapes();
    // The leading :: picks the free function. Without it the name would find this method and hide
    // the free one.
    return ::screenToRealPtSnapped(view(), p, snap, FLastShiftState.ctrl(),
                                   [&](const TPointF& sp, float tol, TPointF& c) {
                                       return ::findSnapPoint(env, sp.x, sp.y, tol, shapes, false, c, false);
                                   });
}

// The hit testing, snapping and Bezier handle methods from here on add the current environment or
// shape list and pass the call to the free function of the same name.
std::vector<THW_Path*> TfrmHidewright::getPathsAtScreenPoint(const std::vector<THW_Path*>& L, bool dragTolerance,
                                                             float x, float y, bool clickTolerance,
                                                             bool insideOther, bool allLayers)
{
    return ::getPathsAtScreenPoint(hitTestEnv(), L, dragTolerance, x, y, clickTolerance, insideOther, allLayers);
}

std::vector<THW_Path*> TfrmHidewright::getPathsAtPoint(const std::vector<THW_Path*>& L, bool dragTolerance,
                                                       const TPointF& q, bool clickTolerance, bool insideOther,
                                                       bool allLayers)
{
    return ::getPathsAtPoint(hitTestEnv(), L, dragTolerance, q, clickTolerance, insideOther, allLayers);
}

bool TfrmHidewright::getSelectedPathAt(float x, float y, THW_Path*& path)
{
    return ::getSelectedPathAt(hitTestEnv(), x, y, path);
}

TBezierEditingInfo TfrmHidewright::hitBezierHandle(float x, float y)
{
    return ::hitBezierHandle(hitTestEnv(), x, y);
}

std::vector<THW_Path*> TfrmHidewright::getPathsEndingAt(const TPointF& q)
{
    return ::getPathsEndingAt(hwState().PathList().shapes(), q);
}

// Unlike screenToRealPtSnapped() this does not look at Ctrl. The caller decides whether snapping
// applies.
bool TfrmHidewright::findSnapPoint(float x, float y, float tolerance, const std::vector<THW_Path*>& L,
                                   bool excludeSelected, TPointF& out, bool excludeHoles, const TPointF* excludePoint)
{
    return ::findSnapPoint(snapEnv(), x, y, tolerance, L, excludeSelected, out, excludeHoles, excludePoint);
}

void TfrmHidewright::collectSnapPointsForDrag(const TPointF& p)
{
    ::collectSnapPointsForDrag(hwState().PathList(), p, FSnapPoints);
}

std::vector<TPointF> TfrmHidewright::getSnapHighlightPoints(const TPointF& p, bool& singlePoint)
{
    return ::getSnapHighlightPoints(snapEnv(), p, singlePoint);
}

// A gesture counts as a click while the cursor is less than one pixel from the press point. An
// offset of (0.6, 0.6) gives about 0.85 and is a click; (1, 0) gives exactly 1 and is not.
// FFirstMousePos must still be that of the press.
bool TfrmHidewright::isClick(float x, float y) const
{
    const double dx = double(x) - FFirstMousePos.x;
    const double dy = double(y) - FFirstMousePos.y;
    return std::sqrt(dx * dx + dy * dy) < 1.0;
}

// Accepts null, so the result of a findChild that found nothing can be passed straight in. A
// control without the focus is left alone.
void TfrmHidewright::dropFocus(QWidget* control)
{
    if (control && control->hasFocus())
        control->clearFocus();
}

// ---- press --------------------------------------------------------------------------------------

void TfrmHidewright::pboxMouseDown(QObject*, Qt::MouseButton Button, const TShiftState& Shift, float X, float Y)
{
    // 1.
    if (auto* ed = findChild<QWidget*>(QStringLiteral("edMandala_circle_template")))
        dropFocus(ed);
    // 2.
    FLastKey = 0;
    // Only the left button sets this flag. A pan with the right or middle button therefore does
    // not by itself lead into the grabbing of shapes in the move handler.
    if (Button == Qt::LeftButton)
        FIsMouseDown = true;
    // 3.
    FFirstMousePos = FLastMousePos = TPointF(X, Y);
    // The running total and the created flag belong to one gesture. A flag left over from the last
    // one would make the release skip leftClick().
    FCummulativeShiftDistance = TPointF(0.0f, 0.0f);
    FShapeCreated = false;
    // 4.
    FBezierEditInfo = hitBezierHandle(X, Y);
    // 5.
    FLastShiftState = Shift;
    // 6. Right or middle button: a pan, nothing else.
    if (Button == Qt::RightButton || Button == Qt::MiddleButton) {
        // The offset at the press is kept, and each move adds the whole distance from the press to
        // it. Rounding errors do not pile up as they would if small steps were summed.
        FIsScreenDragging = true;
        FOriginalOffset = view().FOffset;
        return;
    }
    // 7.
    if (Button != Qt::LeftButton || FBezierEditInfo.IsBezierEditing)
        return;
    // With the backdrop tool the press looks for a backdrop and does not start a rubber band, not
    // even with Ctrl or Alt held.
    if (sbBackdrop && sbBackdrop->isChecked()) {
        TPointF topLeft;
        // Uses the plain, unsnapped conversion, because a snapped point could lie beside the
        // backdrop the cursor is on. topLeft is filled in by the hook and becomes the base to
        // which the drag offset is added.
        FDraggingBackdrop = canvasServices.findBackdropAt
                                ? canvasServices.findBackdropAt(view().screenToRealPt(FLastMousePos), topLeft)
                                : nullptr;
        if (FDraggingBackdrop) {
            FBackDropOrgTopLeft = topLeft;
            if (canvasServices.selectBackdropOfCombo)
                canvasServices.selectBackdropOfCombo();
            QApplication::processEvents();
        }
    } else if (Shift.ctrl() || Shift.alt()) {
        // Set at the press already, since the move handler starts neither an end-point drag nor a
        // selection drag while this flag is on. Ctrl or Alt over a selected shape thus draws a
        // band and does not move the shape.
        FIsRangeSelecting = true;
    }
}

// ---- move ------------------------------------------------------------------------------------------

void TfrmHidewright::pboxMouseMove(QObject*, const TShiftState& Shift, float X, float Y)
{
    THWState& st = hwState();
    // 1. Focus: a value typed into a box is committed when the mouse comes over the drawing.
    if (TGlobalEdit* ge = TGlobalEdit::instance(); ge && ge->currentEdit() && ge->currentEdit()->isVisible())
        dropFocus(ge->currentEdit());
    for (const char* name : kFocusDroppedBoxes)
        dropFocus(findChild<QWidget*>(QString::fromLatin1(name)));
    // This field keeps its focus. Its change handler is run on each move instead, so a typed value
    // takes effect while the user can go on typing.
    if (auto* ed = findChild<QWidget*>(QStringLiteral("edMandala_circle_template")); ed && ed->hasFocus())
        if (canvasServices.edMandala_circle_templateChange)
            canvasServices.edMandala_circle_templateChange();
    // 2. Side bar.
    followSideBarPin();
    dropFocus(findChild<QWidget*>(QStringLiteral("tbOpacity")));
    // 3.
    bool repaint = sbDimensionLine->isChecked() && !Clicked_Points.empty();
    // 4.
    if (FIsMandalaCenterChangeMode) {
        // The centre follows the cursor until a left release ends the mode in pboxMouseUp().
        // FLastShiftState is updated further down, so the Ctrl state used here is that of the
        // event before.
        FLastMandalaCenter = screenToRealPtSnapped(TPointF(X, Y), true);
        repaint = true;
    }
    // 5.
    if (FDraggingBackdrop) {
        // The offset spans the whole way from the press and is added to the position the backdrop
        // had then, so a move event that gets lost does no harm.
        const TPointF offset = view().screenToRealXY(X, Y) - view().screenToRealPt(FFirstMousePos);
        if (canvasServices.dragBackdrop)
            canvasServices.dragBackdrop(FDraggingBackdrop, FBackDropOrgTopLeft + offset);
    } else if (FIsMouseDown && !FIsShapeDragging) {
        const std::vector<THW_Path*>& shapes = st.PathList().shapes();
        // The first search takes shapes near the cursor. The second, run if it finds nothing, also
        // accepts a point inside an outline, so a line lying across an outline is preferred to the
        // outline's interior.
        std::vector<THW_Path*> hits = getPathsAtScreenPoint(shapes, true, X, Y, false, false, false);
        if (hits.empty())
            hits = getPathsAtScreenPoint(shapes, true, X, Y, false, true, false);
        bool decided = false;
        // End-point drag: only when the press lay on a snap candidate.
        if (!FIsEdgeDragging && !FIsShapeDragging && !FIsRangeSelecting && !FBezierEditInfo.IsBezierEditing &&
            FStickyExists && canvasServices.collectDraggingEdgesOfSelection &&
            canvasServices.collectDraggingEdgesOfSelection(X, Y, false)) {
            // FStickyExists is still the result of the previous event here, because step 8
            // refreshes it later. It tells whether the cursor was on a snap candidate before this
            // move, which for the first move of a gesture means at the press.
            FIsEdgeDragging = true;
            bool startDragged = false;
            // The hook reports through startDragged which end is moving. Snap points are collected
            // around the other end, the one that stays: if the start is dragged, around EndPt().
            THW_Path* first = canvasServices.firstDraggingEdge ? canvasServices.firstDraggingEdge(startDragged) : nullptr;
            if (first && isKindOf(first, "LINE"))
                collectSnapPointsForDrag(startDragged ? first->EndPt() : first->StartPt());
            FShow_intersections = true;
            setMentoriMode(false);
            decided = true;
        }
        // Selection drag.
        if (!decided && !FIsEdgeDragging && !FIsShapeDragging && !FIsRangeSelecting &&
            !FBezierEditInfo.IsBezierEditing) {
            // With a shape under the cursor the drag may go ahead at once. With none, the
            // selection's own handles are tried through the hook, and without a hook no drag
            // starts.
            bool proceed = true;
            if (hits.empty())
                proceed = canvasServices.collectDraggingEdgesOfSelection &&
                          canvasServices.collectDraggingEdgesOfSelection(X, Y, true);
            if (proceed) {
                bool anySelected = false;
                for (const THW_Path* h : hits)
                    anySelected = anySelected || h->Selected();
                // FIsShapeDragging was false on entering this block, so if it is true here the
                // hook has set it. That is how a drag can begin with no shape under the cursor.
                // Otherwise at least one shape hit must be selected.
                if (anySelected || FIsShapeDragging) {
                    // From the next move on this flag skips the whole grabbing block, so the
                    // meeting points are removed once per drag. The release handler adds them
                    // again.
                    FIsShapeDragging = true;
                    FShow_intersections = true;
                    setMentoriMode(false);
                    // The meeting points of the moving shapes are rebuilt when the drag ends.
                    for (THW_Path* s : shapes)
                        if (s->Selected())
                            THWState::removeIntersectionsOf(st.Intersections(), s);
                }
                // A rotation centre the user has specified stays the anchor. Otherwise the anchor
                // is taken from the shapes under the cursor.
                if (!FIsRotationCenterSpecified && canvasServices.setDragAnchorToNearestHandle)
                    canvasServices.setDragAnchorToNearestHandle(hits);
            }
        }
    }
    // 6.
    if (FIsScreenDragging) {
        // A pan comes before the other drags. With the press at (100, 50) and the cursor at (130,
        // 40), the original offset is shifted by (30, -10).
        setViewOffset(FOriginalOffset + (TPointF(X, Y) - FFirstMousePos));
        repaint = true;
    } else if (FIsShapeDragging) {
        // Runs before FLastMousePos is updated below, so during the call that field still holds
        // the previous cursor position.
        if (canvasServices.dragSelection)
            canvasServices.dragSelection(X, Y, Shift);
        repaint = true;
    } else if (FIsMouseDown && !FBezierEditInfo.IsBezierEditing && !FIsEdgeDragging &&
               (sbSelect->isChecked() || sbMentori->isChecked() || sbLeatherSimulator->isChecked() || Shift.alt())) {
        // Reached if no pan, selection drag, end-point drag or handle drag is under way. With the
        // other tools a left drag draws no band unless Alt is held or the press already set the
        // flag.
        FIsRangeSelecting = true;
        repaint = true;
    }
    // 7.
    FLastMousePos = TPointF(X, Y);
    // Stored before the next snapped conversion, which reads Ctrl from here.
    FLastShiftState = Shift;
    // 8. The sticky point follows the cursor, Ctrl or not.
    TPointF candidate;
    // Calls the free function directly, without the Ctrl test of screenToRealPtSnapped(). Ctrl is
    // looked at when the click point is chosen in leftClick().
    if (::findSnapPoint(snapEnv(), X, Y, 5.0f, st.PathList().shapes(), false, candidate, false)) {
        // A repaint is asked for only if the candidate is new or has changed, so moving about near
        // one snap point does not redraw the drawing for its sake.
        if (!FStickyExists || !(candidate == FStickyPoint)) {
            FStickyExists = true;
            FStickyPoint = candidate;
            repaint = true;
        }
    } else if (FStickyExists) {
        FStickyExists = false;
        repaint = true;
    }
    // 9.
    const bool drawingTool = sbLine->isChecked() || sbDot->isChecked() || sbBezier->isChecked() ||
                             sbCircle->isChecked() || sbRect->isChecked() || sbArc->isChecked() ||
                             sbDimensionLine->isChecked() || sbCenterLine->isChecked() || toolFollowsCursor();
    // The whole area is redrawn if something on it follows the cursor, such as a preview, a band
    // or a dragged handle. Otherwise updating the two rulers is enough, which keeps plain moves
    // cheap on large drawings.
    if (repaint || (canvasServices.moveNeedsRepaint && canvasServices.moveNeedsRepaint()) ||
        (FIsNotchMode && !Clicked_Points.empty()) || (FIsStitchTool && FStitchingCount > 0) || FIsRangeSelecting ||
        FIsEdgeDragging || FBezierEditInfo.IsBezierEditing || (sbDistMarkLine->isChecked() && !Clicked_Points.empty()) ||
        drawingTool || FIsOffsetMode) {
        repaintDrawingArea();
    } else {
        if (pbRulerX)
            pbRulerX->update();
        if (pbRulerY)
            pbRulerY->update();
    }
    // 10.
    if (canvasServices.showCursorStatus)
        canvasServices.showCursorStatus(X, Y);
}

// ---- double click ------------------------------------------------------------------------------------

void TfrmHidewright::pboxDblClick(QObject*)
{
    // 1. The release that follows does nothing.
    FIsMouseDown = false;
    // Consumed by the next pboxMouseUp(), which clears it and returns at once. Without it the
    // second release would be taken as one more click by the active tool.
    FDoubleClicked = true;
    // 2.
    if (sbStitch->isChecked())
        return;
    // 3.
    const TBezierEditingInfo handle = hitBezierHandle(FLastMousePos.x, FLastMousePos.y);
    // The handle is tested before the chain selection, so a double click on a handle leaves the
    // selection as it is.
    if (handle.IsBezierEditing) {
        // The hook takes no argument, so the handle is put into the field for the length of the
        // call. The editing flag is cleared afterwards so that later moves are not treated as a
        // handle drag.
        FBezierEditInfo = handle;
        if (canvasServices.actBezierCp_makeOpponentSymmetric)
            canvasServices.actBezierCp_makeOpponentSymmetric();
        FBezierEditInfo.IsBezierEditing = false;
        return;
    }
    // 4.
    if (canvasServices.selectConnectedChain)
        canvasServices.selectConnectedChain(FLastMousePos);
    // 5.
    bool anyPath = false;
    // Looks at the selection after the chain hook has had its turn. Dots and stitching holes do
    // not count as paths, so a selection made up of them alone goes to the layer command and ends
    // there.
    for (const THW_Path* s : hwState().PathList().shapes())
        if (s->Selected() && !isKindOf(s, "DOT") && !isKindOf(s, "S_HOLE"))
            anyPath = true;
    if (!anyPath) {
        if (canvasServices.actLayer_ActivateLayerOfSelectedShape)
            canvasServices.actLayer_ActivateLayerOfSelectedShape();
        return;
    }
    // 6.
    if (canvasServices.selectHolesOnSelectedPaths)
        canvasServices.selectHolesOnSelectedPaths();
    // Drops a rubber band that the second press may have started with Ctrl or Alt held.
    FIsRangeSelecting = false;
    if (sbMentori->isChecked() && canvasServices.roundCornersOfSelectedLines)
        canvasServices.roundCornersOfSelectedLines();
    // The bounds come after the corner rounding, since that can change the selected shapes.
    if (canvasServices.updateSelectionBounds)
        canvasServices.updateSelectionBounds();
    if (canvasServices.refreshSelectionInfo)
        canvasServices.refreshSelectionInfo();
    repaintDrawingArea();
}

// ---- release ---------------------------------------------------------------------------------------------

void TfrmHidewright::pboxMouseUp(QObject*, Qt::MouseButton Button, const TShiftState& Shift, float X, float Y)
{
    THWState& st = hwState();
    // 1.
    FLastKey = 0;
    // 2.
    if (FDoubleClicked) {
        // Nothing else is done for this release: no tool click, no undo snapshot and no
        // mouseUpTail().
        FDoubleClicked = false;
        return;
    }
    // A drag of the selection that comes back to its press point still ends as
    // a drag below: its meeting points were taken away when it began and a
    // snap may have shifted it, so they are rebuilt and the step is recorded.
    // 4.
    if (FIsRotationCenterSpecified && !FIsSnapPointManuallySet)
        FIsRotationCenterSpecified = false;
    // 5.
    if (FIsMandalaCenterChangeMode && Button == Qt::LeftButton) {
        // The centre stays where the last move put it. Releasing another button does not end the
        // mode and goes on to the steps below.
        FIsMandalaCenterChangeMode = false;
        FIsMouseDown = false;
        return;
    }
    // The second argument tells the hook whether the backdrop moved at all. It compares the press
    // with the last move position at zero tolerance, so even a shift of less than a pixel counts.
    if (FDraggingBackdrop) {
        // 6.
        if (canvasServices.finishBackdropDrag)
            canvasServices.finishBackdropDrag(FDraggingBackdrop, !isSamePoint(FFirstMousePos, FLastMousePos, 0.0f));
        // There is no return in this branch, so the release goes on to step 8, where the button
        // flag is cleared.
        FDraggingBackdrop = nullptr;
    } else if (FIsShapeDragging && !FIsScreenDragging) {
        // 7. End of a drag of the selection.
        FIsShapeDragging = false;
        // Remembers the mandala IDs already dealt with, so an item with six shapes has its copies
        // updated once, not six times. ID 0 marks a shape that belongs to no item.
        QSet<int> mandalaSeen;
        // A copy of the list, not a reference. Updating mandala copies can add shapes to the
        // document, and growing the live vector during the loop would invalidate its iterators.
        const std::vector<THW_Path*> shapes = st.PathList().shapes();
        int selected = 0;
        for (THW_Path* s : shapes)
            selected += s->Selected() ? 1 : 0;
        for (THW_Path* s : shapes) {
            if (s->Selected()) {
                // The tangent snap applies if one ellipse is the whole selection. It comes before
                // the meeting points are added, so they are computed for the final position. An
                // offset of exactly zero leaves the shape untouched.
                if (selected == 1 && isKindOf(s, "ELLIPSE") && canvasServices.snapCircleTangent) {
                    TPointF offset;
                    if (canvasServices.snapCircleTangent(s, offset) && !isSamePoint(offset, TPointF(0.0f, 0.0f), 0.0f))
                        s->drawEllipsePath(s->GetCenter() + offset, s->Width(), s->Height());
                }
                // Passes the live shape list rather than the copy being looped over, so shapes
                // added earlier in this loop are met as well.
                if (!(FIsMandalaMode && FSkipMandalaIntersections))
                    st.addPathIntersections(st.PathList().shapes(), st.Intersections(), s);
                if (canvasServices.showPathInfo)
                    canvasServices.showPathInfo(s);
            }
            if (FIsMandalaMode && s->MandalaID() != 0 && !mandalaSeen.contains(s->MandalaID())) {
                mandalaSeen.insert(s->MandalaID());
                if (canvasServices.updateMandalaCopies)
                    canvasServices.updateMandalaCopies(s);
            }
        }
        // What depends on the final geometry, such as the angle display, group boundaries and
        // selection bounds, is refreshed after the loop has settled every shape.
        if (canvasServices.showAngleBetweenSelectedLines)
            canvasServices.showAngleBetweenSelectedLines();
        if (canvasServices.invalidateSelectedGroupBoundaries)
            canvasServices.invalidateSelectedGroupBoundaries();
        if (canvasServices.updateSelectionBounds)
            canvasServices.updateSelectionBounds();
        repaintDrawingArea();
        FIsMouseDown = false;
        // Pushed last, so the snapshot holds the moved shapes together with their rebuilt meeting
        // points and updated copies.
        pushUndoSnapshot();
        return;
    }
    // 8.
    const bool wasDown = FIsMouseDown;
    // The old value is kept in wasDown because step 12 still needs it. A right press can hit a
    // Bezier handle too, and wasDown being false then keeps it from being handled as a handle drag
    // and leaves it to the context menu.
    FIsMouseDown = false;
    // From here on the snapped conversions go by the keys held at the release.
    FLastShiftState = Shift;
    FIsScreenDragging = false;
    // 9. A middle click deletes the selection.
    if (Button == Qt::MiddleButton && isClick(X, Y)) {
        if (canvasServices.deleteSelectedShapes)
            canvasServices.deleteSelectedShapes();
        repaintDrawingArea();
        return;
    }
    // 10.
    if (!Shift.alt()) {
        if (sbDistMarkLine->isChecked() && Button == Qt::LeftButton) {
            // The sticky snap point is used for the first point of a mark only. Later points take
            // the cursor position without the sticky point.
            const TPointF point = (Clicked_Points.empty() && FStickyExists) ? FStickyPoint : view().screenToRealXY(X, Y);
            // True makes step 15 skip leftClick(), so a click that completed a mark does not also
            // select what lies under it. Without a hook the result is false.
            FShapeCreated = canvasServices.handleDistanceMarkToolClick && canvasServices.handleDistanceMarkToolClick(point);
            repaintDrawingArea();
        }
    } else if (Shift.ctrl()) {
        // Ctrl+Alt: the line type of the shape under the cursor becomes the current one.
        FIsRangeSelecting = false;
        // Searches widely, with click tolerance, the inside of outlines and all layers, since the
        // aim is to pick up a line type and not to change the selection.
        const std::vector<THW_Path*> hits = getPathsAtScreenPoint(st.PathList().shapes(), false, X, Y, true, true, true);
        if (!hits.empty()) {
            // The palette indices accepted are 0 to 39. A shape with an index outside that range
            // leaves the current line type as it is.
            const int idx = hits.front()->PalletIndex();
            if (idx >= 0 && idx <= 39 && FPallets)
                selectPallet(FPallets->at(idx), true);
        }
        return;
    }
    // 11.
    if (FIsEdgeDragging && !isClick(X, Y)) {
        // The drag is finished before its records are freed, and the snap points collected when it
        // began are dropped after that.
        if (canvasServices.finishEdgeDragging)
            canvasServices.finishEdgeDragging();
        FIsEdgeDragging = false;
        if (canvasServices.freeEdgeDraggingInfos)
            canvasServices.freeEdgeDraggingInfos();
        FSnapPoints.clear();
        repaintDrawingArea();
        if (canvasServices.showAngleBetweenSelectedLines)
            canvasServices.showAngleBetweenSelectedLines();
        mouseUpTail();
        return;
    }
    // A release within a pixel of the press grabbed nothing: the drag of ends is off.
    if (FIsEdgeDragging) {
        // The finishing hook is left out here and the method does not return, so a press on a path
        // end without movement still counts as a click for the tool or the selection.
        FIsEdgeDragging = false;
        if (canvasServices.freeEdgeDraggingInfos)
            canvasServices.freeEdgeDraggingInfos();
    }
    // 12.
    if (FBezierEditInfo.IsBezierEditing && wasDown) {
        // A click on a handle without movement changes no geometry and pushes no snapshot. It just
        // runs the tail.
        if (!isClick(X, Y)) {
            // Cleared before the target point is computed, because snapEnv() passes this flag on
            // as BezierHandleGrabbed and the search inside screenToRealPtSnapped() would otherwise
            // still see a grabbed handle.
            FBezierEditInfo.IsBezierEditing = false;
            if (canvasServices.moveBezierControlPoint)
                canvasServices.moveBezierControlPoint(FBezierEditInfo, screenToRealPtSnapped(FLastMousePos, true));
            // Comes after the dragged point has been moved, so the opposite one is set from its
            // new position.
            if (Shift.shift() && canvasServices.mirrorOppositeControlPoint)
                canvasServices.mirrorOppositeControlPoint(FBezierEditInfo);
            FBezierEditInfo.IsBezierEditing = false;
            // Drops the pointer to the shape, so the field does not keep referring to it after the
            // gesture.
            FBezierEditInfo.p = nullptr;
            repaintDrawingArea();
            // Handle and opposite handle are recorded together as one undo step.
            pushUndoSnapshot();
        }
        mouseUpTail();
        return;
    }
    // 13.
    if (FIsStitchTool && !FIsRangeSelecting && Button == Qt::LeftButton) {
        // The stitch tool gets the raw screen position and bypasses leftClick(), so its clicks do
        // not clear the selection first.
        if (canvasServices.stitchToolClick)
            canvasServices.stitchToolClick(X, Y);
        repaintDrawingArea();
        mouseUpTail();
        return;
    }
    // 14.
    if (FIsRangeSelecting && !isClick(X, Y)) {
        // The band's shapes are selected first, then widened to their groups, and the information
        // is refreshed last so that it describes the final selection.
        FIsRangeSelecting = false;
        if (canvasServices.finishRangeSelection)
            canvasServices.finishRangeSelection(FFirstMousePos, TPointF(X, Y), Shift);
        if (canvasServices.selectGroupMembersOrUngroup)
            canvasServices.selectGroupMembersOrUngroup();
        if (canvasServices.refreshSelectionInfo)
            canvasServices.refreshSelectionInfo();
        mouseUpTail();
        return;
    }
    // 15.
    if (Button == Qt::LeftButton && !FShapeCreated) {
        // leftClick() returns false if it has closed the gesture itself, and the tail is then left
        // out.
        if (leftClick(Shift, X, Y))
            mouseUpTail();
        return;
    }
    // 16.
    if (Button == Qt::RightButton && !FShapeCreated && isClick(X, Y))
        contextMenuClick(X, Y);
    // 17.
    mouseUpTail();
}

// The common end of most releases: it takes down the rubber band, rounds corners in that mode, and
// then recomputes the selection bounds, which depend on the rounding.
void TfrmHidewright::mouseUpTail()
{
    FIsRangeSelecting = false;
    if (FIsMentoriMode && canvasServices.roundCornersOfSelectedLines)
        canvasServices.roundCornersOfSelectedLines();
    if (canvasServices.updateSelectionBounds)
        canvasServices.updateSelectionBounds();
    if (pbRulerX)
        pbRulerX->update();
    if (pbRulerY)
        pbRulerY->update();
}

// Handles a left release that no drag or band has used up. The order is Bezier split, clearing the
// selection, tool click, selection click. Returns whether the caller should run mouseUpTail().
bool TfrmHidewright::leftClick(const TShiftState& Shift, float X, float Y)
{
    THWState& st = hwState();
    // 1. Alt-click on a selected Bezier splits it there.
    if (FLastShiftState.alt()) {
        // Looks for curves near the cursor on their line, not for outlines around it. A hit that
        // is not selected or not a Bezier is passed over.
        const std::vector<THW_Path*> hits = getPathsAtScreenPoint(st.PathList().shapes(), false, X, Y, true, false, false);
        for (THW_Path* h : hits) {
            if (!h->Selected() || !isKindOf(h, "BEZIER") || !canvasServices.splitBezierAt)
                continue;
            // Stops at the first curve that is split, so one click makes one split and one undo
            // step. If the hook refuses, the next hit is tried.
            if (canvasServices.splitBezierAt(h, screenToRealPtSnapped(TPointF(X, Y), true))) {
                repaintDrawingArea();
                pushUndoSnapshot();
                FIsRangeSelecting = false;
                return false;
            }
        }
    }
    // 2. Deselect first.
    const bool mentoriWithoutCtrl = sbMentori->isChecked() && FOptions && FOptions->MentoriWithoutCtrl();
    const bool incremental = FOptions && FOptions->IncrementalSelectionMode();
    // This runs before the tool gets the click, so drawing with a plain click clears the selection
    // too. Shift, Ctrl, the offset tool, incremental mode, or the Mentori tool with its option set
    // keep it.
    if (!(Shift.shift() || Shift.ctrl() || sbOffset->isChecked() || incremental || mentoriWithoutCtrl))
        deselectAll();
    // 3.
    if (!isClick(X, Y)) {
        // A left drag that turned into nothing else ends here: the distance in pixels is shown and
        // no tool is called.
        const double d = std::hypot(double(X) - FFirstMousePos.x, double(Y) - FFirstMousePos.y);
        if (lblRange)
            lblRange->setText(QStringLiteral("Mouse up pos is not same as the first pos. ") +
                              QString::number(float(d), 'g', 7));
        return true;
    }
    // 4. The click point and the same-point rule: the sticky snap point unless
    // Ctrl (snapping off) is held, else the cursor rounded to 0.001 mm.
    const TPointF P = (FStickyExists && !Shift.ctrl()) ? FStickyPoint : view().screenToRealXY(X, Y);
    // A repeated click on the last recorded point is not given to the tool, which would otherwise
    // get a piece of zero length. It goes on to selectionClick() instead.
    const bool samePoint = !Clicked_Points.empty() && Clicked_Points.back() == P;
    // 5. Tool dispatch.
    if (!Shift.alt() && !samePoint)
        dispatchToolClick(P, Shift);
    // 6.
    if (FShapeCreated)
        return true;
    // Reached if no tool has used the click, for instance with the select tool or after a trim
    // that found nothing to cut.
    return selectionClick(Shift, X, Y, P);
}

// Sets FShapeCreated to say that the click is used up, which is not the same as a finished shape:
// the first click of a line sets it too. If it stays false, leftClick() treats the click as a
// selection.
void TfrmHidewright::dispatchToolClick(const TPointF& P, const TShiftState& Shift)
{
    // Shows the wait cursor for the life of the object. Qt stacks override cursors, so each one
    // set needs its restore, and the destructor also provides it when a hook throws.
    struct TBusy {
        explicit TBusy(bool on) : FOn(on) { if (FOn) QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~TBusy() { if (FOn) QApplication::restoreOverrideCursor(); }
        bool FOn;
    };
    // A tool object registered for the pressed button takes the click.
    if (TCanvasTool* tool = FTools->find(currentToolName())) {
        FShapeCreated = tool->click(*this, P, Shift);
        return;
    }
    // `points` is the number of points already recorded before this click. A Bezier needs 3, which
    // with P make start, two control points and end; a line needs 1 and an arc 2. Earlier clicks
    // return false and go to the ordinary handler, which also runs if the hook declines.
    auto mandala = [&](const char* tool, size_t points) {
        if (!FIsMandalaMode || Clicked_Points.size() != points || !canvasServices.mandalaToolClick)
            return false;
        TBusy busy(true);
        return canvasServices.mandalaToolClick(QString::fromLatin1(tool), Clicked_Points, P, Shift);
    };
    if (sbBezier->isChecked()) {
        if (!mandala("sbBezier", 3))
            handleBezierToolClick(P, true, true, true);
        FShapeCreated = true;
    } else if (sbLine->isChecked()) {
        if (!mandala("sbLine", 1))
            handleLineToolClick(P, false, Shift, false, true, true, true);
        FShapeCreated = true;
    } else if (sbRect->isChecked()) {
        if (!mandala("sbRect", 1)) {
            // The rectangle shares the line handler; the second argument, true here and false for
            // a line, tells the two apart.
            handleLineToolClick(P, true, Shift, false, true, true, true);
            repaintDrawingArea();
        }
        FShapeCreated = true;
    } else if (sbCircle->isChecked()) {
        if (!mandala("sbCircle", 1)) {
            // The handler returns the shapes it made. An empty list means there is nothing to undo
            // yet, so no snapshot is pushed.
            const std::vector<THW_Path*> made = handleCircleToolClick(P, Shift, true, true);
            if (!made.empty())
                pushUndoSnapshot();
            repaintDrawingArea();
        }
        FShapeCreated = true;
    } else if (sbCenterLine->isChecked()) {
        FShapeCreated = canvasServices.handleCenterLineToolClick && canvasServices.handleCenterLineToolClick(P, Shift);
        if (canvasServices.refreshSelectionInfo)
            canvasServices.refreshSelectionInfo();
        repaintDrawingArea();
    } else if (sbDimensionLine->isChecked()) {
        // With a modifier key held the dimension tool leaves the click alone and it is taken as a
        // selection click.
        if (Shift.emptyOrLeftOnly()) {
            FShapeCreated = canvasServices.handleDimensionToolClick && canvasServices.handleDimensionToolClick(P, Shift);
            if (canvasServices.refreshSelectionInfo)
                canvasServices.refreshSelectionInfo();
            repaintDrawingArea();
        }
    } else if (sbDot->isChecked()) {
        handleDotToolClick(P, true);
        FShapeCreated = true;
    } else if (sbArc->isChecked()) {
        if (!mandala("sbArc", 2) && canvasServices.handleArcToolClick)
            canvasServices.handleArcToolClick(P);
        FShapeCreated = true;
    } else if (sbTrimming->isChecked()) {
        TBusy busy(true);
        auto* notch = findChild<QCheckBox*>(QStringLiteral("chkTrim_NotchMode"));
        // Notch and trim report whether they did something. If they did not, FShapeCreated stays
        // false and the same click selects the shape under the cursor.
        if (notch && notch->isChecked())
            FShapeCreated = canvasServices.notchAtClickedPoint && canvasServices.notchAtClickedPoint(P);
        else
            FShapeCreated = canvasServices.trimAtClickedPoint && canvasServices.trimAtClickedPoint(P);
        repaintDrawingArea();
    }
}

// Selects or toggles the shapes under the cursor, or acts on a click into empty space according to
// the tool. Returns false in the one case where the click was used for line symmetry, and the tail
// is then skipped.
bool TfrmHidewright::selectionClick(const TShiftState& Shift, float X, float Y, const TPointF& P)
{
    THWState& st = hwState();
    const std::vector<THW_Path*>& shapes = st.PathList().shapes();
    // 1.
    const bool fine = Shift.ctrl() || Shift.shift();
    bool allLayers = Shift.alt() || sbOffset->isChecked();
    // Ctrl or Shift switches the wider click tolerance off, so shapes lying close together can be
    // told apart when a selection is built up.
    std::vector<THW_Path*> hits = getPathsAtScreenPoint(shapes, false, X, Y, !fine, false, allLayers);
    if (hits.empty()) {
        // The second search also accepts points inside outlines, and in line symmetry mode it
        // takes in the other layers as well.
        allLayers = allLayers || FInLineSymmetryMode;
        hits = getPathsAtScreenPoint(shapes, false, X, Y, !fine, true, allLayers);
    }
    // 2.
    bool closedOther = false;
    // If the leather simulator hits a filled outline, the loop below passes over everything else
    // under the cursor, such as lines drawn on it.
    for (THW_Path* h : hits)
        closedOther = closedOther || (isKindOf(h, "OTHER") && h->fillPath());
    // 3.
    const bool chaining = canvasServices.selectNextStitchingHoleMode && canvasServices.selectNextStitchingHoleMode();
    int count = 0;
    for (THW_Path* h : hits) {
        if (sbLeatherSimulator->isChecked() && closedOther && !(isKindOf(h, "OTHER") && h->fillPath()))
            continue;
        // In this mode the first stitching hole found is handed to the hook and the loop ends. The
        // ordinary selection code is not reached.
        if (chaining) {
            if (!isKindOf(h, "S_HOLE") || !canvasServices.chainStitchingHole)
                continue;
            canvasServices.chainStitchingHole(h);
            ++count;
            break;
        }
        // The first line hit is used for the symmetry and ends the method, with the selection
        // unchanged by this loop.
        if (FInLineSymmetryMode) {
            if (!isKindOf(h, "LINE"))
                continue;
            if (canvasServices.applyLineSymmetry)
                canvasServices.applyLineSymmetry(h);
            return false;
        }
        // Outlines and texts cannot be picked in offset mode. If nothing else is hit, count stays
        // 0 and the click counts as one into empty space.
        if (FIsOffsetMode && (isKindOf(h, "OTHER") || isKindOf(h, "TEXT")))
            continue;
        if (Shift.ctrl()) {
            // Ctrl toggles a shape only if its line type is visible or has no palette entry, and
            // its layer is the active one or layers are being ignored.
            const TDrawPallet* entry = getPalletOfPath(h);
            if ((!entry || entry->IsVisible()) && (h->LayerID() == FActiveLayer || Shift.alt() || FIgnoreLayer))
                h->SetSelected(!h->Selected());
        } else {
            h->SetSelected(true);
            // Keeps the shape selected first; later ones do not replace it.
            if (!FFirstSelection)
                FFirstSelection = h;
        }
        // Selecting a mandala shape makes its centre, section count and rotation the current
        // settings, so new items line up with it. If several such shapes are hit, the last one
        // wins.
        if (h->Selected() && h->MandalaID() > 0) {
            FLastMandalaCenter = h->MandalaCenter();
            if (TNumberBox* nb = numberBox(QStringLiteral("nbMandala_NumSections")))
                nb->setValue(h->NumMandalaSections());
            if (TNumberBox* nb = numberBox(QStringLiteral("nbMandala_Rotation")))
                nb->setValue(h->MandalaRotation());
        }
        h->setClickedPoint(P);
        h->setIsManuallyClicked(true);
        if (canvasServices.showPathInfo)
            canvasServices.showPathInfo(h);
        // Counted even if Ctrl did not toggle the shape, so a click on a shape of another layer is
        // not mistaken for one into empty space.
        ++count;
        if (isKindOf(h, "TEXT") && canvasServices.loadTextIntoEditor)
            canvasServices.loadTextIntoEditor(h, h->Selected());
    }
    // 4.
    if (canvasServices.showAngleBetweenSelectedLines)
        canvasServices.showAngleBetweenSelectedLines();
    // 5.
    if (count > 0) {
        // Groups are completed before the information is refreshed, so the display covers the
        // added members.
        if (canvasServices.selectGroupMembersOrUngroup)
            canvasServices.selectGroupMembersOrUngroup();
        if (canvasServices.refreshSelectionInfo)
            canvasServices.refreshSelectionInfo();
        repaintDrawingArea();
        return true;
    }
    // 6.
    if ((sbSelect->isChecked() || sbLeatherSimulator->isChecked()) && !Shift.ctrl()) {
        deselectAll();
        FShow_intersections = false;
        repaintDrawingArea();
    } else if (FIsOffsetMode) {
        // In offset mode a click beside the shapes carries out the offset on the selection, which
        // leftClick() has kept while the offset tool is pressed.
        if (canvasServices.offsetSelectedShapes)
            canvasServices.offsetSelectedShapes();
        if (canvasServices.refreshSelectionInfo)
            canvasServices.refreshSelectionInfo();
    } else if (sbText->isChecked()) {
        if (canvasServices.startNewText)
            canvasServices.startNewText();
        QWidget* textTab = findChild<QWidget*>(QStringLiteral("tabTop_Text"));
        // The text field gets the focus only when the tab is changed, so a user already on that
        // tab does not have the focus moved.
        if (textTab && tabConTop->currentWidget() != textTab) {
            tabConTop->setCurrentWidget(textTab);
            if (auto* ed = findChild<QWidget*>(QStringLiteral("edText")))
                ed->setFocus();
        }
        repaintDrawingArea();
    } else if (sbMentori->isChecked()) {
        // Also clears a selection that Ctrl or the Mentori option had kept in leftClick().
        deselectAll();
        repaintDrawingArea();
    }
    return true;
}

void TfrmHidewright::contextMenuClick(float X, float Y)
{
    // Menus need whole pixels in screen coordinates, so the position is rounded first and then
    // mapped from the paint box.
    const QPoint global = pbox->mapToGlobal(QPoint(int(std::lround(X)), int(std::lround(Y))));
    // A handle under the cursor takes precedence and gets its own menu. The field keeps the handle
    // while that menu is open, so its commands can find it there.
    FBezierEditInfo = hitBezierHandle(X, Y);
    if (FBezierEditInfo.IsBezierEditing) {
        if (canvasServices.popupBezierMenu)
            canvasServices.popupBezierMenu(global);
        return;
    }
    const bool onOther = canvasServices.findShapeOfOtherLayerAt && canvasServices.findShapeOfOtherLayerAt(X, Y);
    if (onOther && canvasServices.refreshSelectionInfo)
        canvasServices.refreshSelectionInfo();
    int selected = 0;
    if (canvasServices.countSelectedPaths) {
        // The hook's count is used if there is one. The loop is a fallback that counts selected
        // shapes other than dots.
        selected = canvasServices.countSelectedPaths(false);
    } else {
        for (const THW_Path* s : hwState().PathList().shapes())
            selected += (s->Selected() && !isKindOf(s, "DOT")) ? 1 : 0;
    }
    if (selected > 0 || onOther) {
        // Starts as null, and the return value is not read, so null is how a miss shows. The menu
        // can still open then, because a selection elsewhere on the drawing is enough.
        THW_Path* under = nullptr;
        getSelectedPathAt(X, Y, under);
        FLastRightClickMousePosItem = under;
        // The commands are switched on or off before the menu opens. They need one particular
        // shape under the cursor, a line for the first two and an arc for the spiral, so with null
        // they are disabled.
        if (QAction* a = action(QStringLiteral("actMakeSelectedLineHorizontal")))
            a->setEnabled(under && isKindOf(under, "LINE"));
        if (QAction* a = action(QStringLiteral("actMakeSelectedLineVertical")))
            a->setEnabled(under && isKindOf(under, "LINE"));
        if (QAction* a = action(QStringLiteral("actDrawGoldenSpiral")))
            a->setEnabled(under && isKindOf(under, "ARC"));
        if (canvasServices.popupSelectionMenu)
            canvasServices.popupSelectionMenu(global, under);
    }
}

// The mouse input of the drawing area: press, move, release and double click
// as one small state machine over an editor and its tool set. The press
// records where a gesture began and what it grabbed; the first move with the
// button down decides whether it becomes a drag of path ends, a drag of the
// selection, a pan or a rubber band; the release ends that gesture or, when
// the mouse did not move, hands the click to the active tool or takes it as a
// selection click.
#include "canvas/drawing_area_input.h"

#include "canvas/busy_scope.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/canvas_tool.h"
#include "canvas/editor.h"
#include "canvas/hit_test.h"
#include "canvas/kept_memory.h"
#include "canvas/snapping.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/options.h"
#include "model/shape_list.h"

#include <QCoreApplication>
#include <QSet>
#include <cmath>

namespace {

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

// Binds the input to one editor for its lifetime. The hooks held in FWindow and S may be left
// unset, so each one is tested before it is called; keep that test when adding a call, as an empty
// hook means the step is skipped.
TDrawingAreaInput::TDrawingAreaInput(TEditor& editor, TCanvasToolSet& tools, TDrawingAreaWindow window)
    : FEditor(editor), FTools(tools), FWindow(std::move(window)), C(editor.canvas()), S(editor.services())
{
}

// The tool buttons and check boxes are looked up by name on every call, so the answer follows the
// live state of the control and nothing here caches which tool is active. The name is taken as
// Latin-1 text.
bool TDrawingAreaInput::on(const char* name) const
{
    return FEditor.isChecked(QLatin1String(name));
}

bool TDrawingAreaInput::followsCursor()
{
    // A tool button without a registered tool object gives false here; such tools get their
    // repaints from the list of button names in mouseMove instead.
    const TCanvasTool* tool = FTools.find(FEditor.currentToolName());
    return tool && tool->followsCursor(FEditor);
}

// ---- hit testing and snapping over the editor's document and view ---------------------------------

THitTestEnv TDrawingAreaInput::hitTestEnv() const
{
    // Built anew for each query, because it holds pointers into the document and copies of the
    // view and the active layer. The lambda keeps this object's pointer, so the environment must
    // not outlive it.
    THitTestEnv env;
    env.PathList = &FEditor.state().PathList();
    env.View = C.View;
    env.FActiveLayer = FEditor.state().FActiveLayer;
    env.Pallets = &FEditor.palette();
    env.screenToRealSnapped = [this](const TPointF& p) { return screenToRealPtSnapped(p, true); };
    return env;
}

// A snapshot of what snapping may look at. The lists are passed as pointers and stay live, but the
// flags are copied, so a caller that changes a drag flag first gets a different snap from one that
// changes it afterwards; endHandleDrag depends on this.
TSnapEnv TDrawingAreaInput::snapEnv() const
{
    THWState& st = FEditor.state();
    TSnapEnv env;
    env.View = C.View;
    env.PathList = &st.PathList();
    env.Pallets = &FEditor.palette();
    env.Intersections = &st.Intersections();
    env.StitchIntersections = &st.StitchIntersections();
    env.SnapPoints = &C.FSnapPoints;
    env.FShowGrid = C.FShowGrid;
    // The window's current grid step takes precedence; the canvas state's own value serves only
    // when the window supplies no hook.
    env.FGridTick = FWindow.currentGridTick ? FWindow.currentGridTick() : C.GridTick;
    env.SelectToolActive = on("sbSelect");
    env.BezierHandleGrabbed = C.FBezierEditInfo.IsBezierEditing;
    env.DraggingEdges = S.hasDraggingEdges && S.hasDraggingEdges();
    env.SelectionDragging = C.FIsShapeDragging;
    env.EdgeDragging = C.FIsEdgeDragging;
    env.FIsMandalaMode = C.FIsMandalaMode;
    env.FIsMandalaCenterChangeMode = C.FIsMandalaCenterChangeMode;
    env.FLastMandalaCenter = C.FLastMandalaCenter;
    env.mandalaGuidePoints = S.mandalaGuidePoints;
    return env;
}

// The Ctrl state comes from C.FLastShiftState, the modifiers stored by the latest press, move or
// release, and not from the caller. An event handler that wants its own modifiers honoured must
// store them before it calls this.
TPointF TDrawingAreaInput::screenToRealPtSnapped(const TPointF& p, bool snap) const
{
    const TSnapEnv env = snapEnv();
    const std::vector<THW_Path*>& shapes = FEditor.state().PathList().shapes();
    return ::screenToRealPtSnapped(C.View, p, snap, C.FLastShiftState.ctrl(),
                                   [&](const TPointF& sp, float tol, TPointF& c) {
                                       return ::findSnapPoint(env, sp.x, sp.y, tol, shapes, false, c, false);
                                   });
}

// The wrappers from here on supply the environment of this editor to the free functions of the
// same name; the leading :: is needed, since without it each method would find itself.
std::vector<THW_Path*> TDrawingAreaInput::getPathsAtScreenPoint(const std::vector<THW_Path*>& L, bool dragTolerance,
                                                             float x, float y, bool clickTolerance,
                                                             bool insideOther, bool allLayers)
{
    return ::getPathsAtScreenPoint(hitTestEnv(), L, dragTolerance, x, y, clickTolerance, insideOther, allLayers);
}

bool TDrawingAreaInput::getSelectedPathAt(float x, float y, THW_Path*& path)
{
    return ::getSelectedPathAt(hitTestEnv(), x, y, path);
}

TBezierEditingInfo TDrawingAreaInput::hitBezierHandle(float x, float y)
{
    return ::hitBezierHandle(hitTestEnv(), x, y);
}

void TDrawingAreaInput::collectSnapPointsForDrag(const TPointF& p)
{
    ::collectSnapPointsForDrag(FEditor.state().PathList(), p, C.FSnapPoints);
}

// Compares with the press point in screen pixels, so zoom plays no part. The limit is strict: a
// press at (10, 10) released at (10.6, 10.6) lies about 0.85 away and is a click, while a release
// at (11, 10) lies exactly 1.0 away and is not.
bool TDrawingAreaInput::isClick(float x, float y) const
{
    const double dx = double(x) - C.FFirstMousePos.x;
    const double dy = double(y) - C.FFirstMousePos.y;
    return std::sqrt(dx * dx + dy * dy) < 1.0;
}

void TDrawingAreaInput::dropFocus(const QString& name)
{
    if (FWindow.dropFocus)
        FWindow.dropFocus(name);
}

void TDrawingAreaInput::repaintRulers()
{
    if (FWindow.repaintRulers)
        FWindow.repaintRulers();
}

void TDrawingAreaInput::setMentoriMode(bool on)
{
    if (FWindow.setMentoriMode)
        FWindow.setMentoriMode(on);
}

// ---- press --------------------------------------------------------------------------------------

void TDrawingAreaInput::mouseDown(Qt::MouseButton Button, const TShiftState& Shift, float X, float Y)
{
    // 1.
    dropFocus(QStringLiteral("edMandala_circle_template"));
    // 2.
    C.FLastKey = 0;
    // Only the left button sets the flag, so a right or middle press alone can start neither a
    // drag of shapes nor a rubber band in mouseMove.
    if (Button == Qt::LeftButton)
        C.FIsMouseDown = true;
    // 3.
    C.FFirstMousePos = C.FLastMousePos = TPointF(X, Y);
    // These belong to a single gesture and are cleared at its press. FShapeCreated matters most:
    // left over from an earlier click, it would make mouseUp pass over leftClick.
    C.FCummulativeShiftDistance = TPointF(0.0f, 0.0f);
    C.FIsDragStill = false;
    C.FShapeCreated = false;
    // 4.
    C.FBezierEditInfo = hitBezierHandle(X, Y);
    // 5.
    C.FLastShiftState = Shift;
    // 6. Right or middle button: a pan, nothing else.
    if (Button == Qt::RightButton || Button == Qt::MiddleButton) {
        // The offset at the press is kept so that every move computes the view from it afresh. The
        // handle found in step 4 plays no part, as this returns before it is looked at.
        C.FIsScreenDragging = true;
        C.FOriginalOffset = C.View.FOffset;
        return;
    }
    // 7.
    if (Button != Qt::LeftButton || C.FBezierEditInfo.IsBezierEditing)
        return;
    // With the backdrop tool the modifiers are not consulted: the press either grabs a backdrop or
    // leaves FDraggingBackdrop null, and in both cases the Ctrl or Alt rubber band below is not
    // started.
    if (on("sbBackdrop")) {
        TPointF topLeft;
        C.FDraggingBackdrop = S.findBackdropAt
                                ? S.findBackdropAt(C.View.screenToRealPt(C.FLastMousePos), topLeft)
                                : nullptr;
        if (C.FDraggingBackdrop) {
            // Kept only when something was grabbed. mouseMove adds the whole distance from the
            // press to this corner, so the two must come from the same press.
            C.FBackDropOrgTopLeft = topLeft;
            if (S.selectBackdropOfCombo)
                S.selectBackdropOfCombo();
            // Pending events are handled inside the press, so other handlers may run and change
            // the canvas state before this returns. Nothing after this point reads that state, and
            // a step added here would have to allow for it.
            QCoreApplication::processEvents();
        }
    } else if (Shift.ctrl() || Shift.alt()) {
        // Raised at the press, before any movement, because both drags in mouseMove require it to
        // be down: a Ctrl-drag that starts on a selected shape therefore draws a rubber band and
        // does not move the shape. If the mouse stays put, mouseUp still treats the release as a
        // click.
        C.FIsRangeSelecting = true;
    }
}

// ---- move ------------------------------------------------------------------------------------------

void TDrawingAreaInput::mouseMove(const TShiftState& Shift, float X, float Y)
{
    // The steps depend on their order: a drag is chosen in step 5 and already carried out by step
    // 6 of the same move, and the stored mouse position is replaced only after both. The repaint
    // flag gathers reasons along the way and is acted on once, near the end.
    THWState& st = FEditor.state();
    // 1. Focus: a value typed into a box is committed when the mouse comes over the drawing.
    if (FWindow.dropFocusOfNumberOverlay)
        FWindow.dropFocusOfNumberOverlay();
    for (const char* name : kFocusDroppedBoxes)
        dropFocus(QString::fromLatin1(name));
    // Reached on every move while the box still has the focus, so its change handler can run many
    // times in a row with the same text.
    if (FWindow.hasFocus && FWindow.hasFocus(QStringLiteral("edMandala_circle_template")))
        if (S.edMandala_circle_templateChange)
            S.edMandala_circle_templateChange();
    // 2. Side bar.
    if (FWindow.followSideBarPin)
        FWindow.followSideBarPin();
    dropFocus(QStringLiteral("tbOpacity"));
    // 3.
    bool repaint = on("sbDimensionLine") && !C.Clicked_Points.empty();
    // 4.
    if (C.FIsMandalaCenterChangeMode) {
        // The centre trails the cursor on every move, button down or not, until a left release in
        // mouseUp ends the mode and leaves it where it is.
        C.FLastMandalaCenter = screenToRealPtSnapped(TPointF(X, Y), true);
        repaint = true;
    }
    // 5.
    if (C.FDraggingBackdrop) {
        // Both points are turned into drawing coordinates before subtracting. The offset is the
        // total since the press and is added to the original corner, so rounding does not build
        // up: pressed at (10, 10) and now at (13, 8), a backdrop whose corner was at (0, 0) goes
        // to (3, -2).
        const TPointF offset = C.View.screenToRealXY(X, Y) - C.View.screenToRealPt(C.FFirstMousePos);
        if (S.dragBackdrop)
            S.dragBackdrop(C.FDraggingBackdrop, C.FBackDropOrgTopLeft + offset);
    } else if (C.FIsMouseDown && !C.FIsShapeDragging) {
        // While the left button is down and no selection drag runs, each move repeats this hit
        // test, so a drag may begin on a later move than the first. Shapes found only by the wider
        // test, which also looks inside closed ones, count when the first test finds nothing.
        const std::vector<THW_Path*>& shapes = st.PathList().shapes();
        std::vector<THW_Path*> hits = getPathsAtScreenPoint(shapes, true, X, Y, false, false, false);
        if (hits.empty())
            hits = getPathsAtScreenPoint(shapes, true, X, Y, false, true, false);
        bool decided = false;
        // End-point drag: only when the press lay on a snap candidate.
        if (!C.FIsEdgeDragging && !C.FIsShapeDragging && !C.FIsRangeSelecting && !C.FBezierEditInfo.IsBezierEditing &&
            C.FStickyExists && S.collectDraggingEdgesOfSelection &&
            S.collectDraggingEdgesOfSelection(X, Y, false)) {
            // Once set, this blocks the selection drag and the rubber band for the rest of the
            // gesture, and the edges are not collected again on later moves.
            C.FIsEdgeDragging = true;
            bool startDragged = false;
            // For a line, snap points are gathered around the end that stays: when the start is
            // being dragged the end point is passed, otherwise the start point. Other kinds of
            // shape add none here.
            THW_Path* first = S.firstDraggingEdge ? S.firstDraggingEdge(startDragged) : nullptr;
            if (first && isKind(first, THW_ShapeKind::Line))
                collectSnapPointsForDrag(startDragged ? first->EndPt() : first->StartPt());
            C.FShow_intersections = true;
            setMentoriMode(false);
            decided = true;
        }
        // Selection drag.
        if (!decided && !C.FIsEdgeDragging && !C.FIsShapeDragging && !C.FIsRangeSelecting &&
            !C.FBezierEditInfo.IsBezierEditing) {
            // With a shape under the cursor the drag may go on at once. Over empty space the
            // service is asked instead, this time with its last argument true, and without that
            // service nothing happens.
            bool proceed = true;
            if (hits.empty())
                proceed = S.collectDraggingEdgesOfSelection &&
                          S.collectDraggingEdgesOfSelection(X, Y, true);
            if (proceed) {
                // One selected shape among the hits is enough, even when an unselected one lies
                // above it. FIsShapeDragging was false on entry to this block, so testing it below
                // has an effect only if the service just called has raised it.
                bool anySelected = false;
                for (const THW_Path* h : hits)
                    anySelected = anySelected || h->Selected();
                if (anySelected || C.FIsShapeDragging) {
                    C.FIsShapeDragging = true;
                    // Starts as true and is taken back as soon as something moves;
                    // endSelectionDrag reads it to decide whether an undo step is due. The block
                    // runs once per drag, since FIsShapeDragging keeps later moves out, so the
                    // meeting points are also removed just once.
                    C.FIsDragStill = true;
                    C.FShow_intersections = true;
                    setMentoriMode(false);
                    // The meeting points of the moving shapes are rebuilt when the drag ends.
                    for (THW_Path* s : shapes)
                        if (s->Selected())
                            THWState::removeIntersectionsOf(st.Intersections(), s);
                }
                // Also runs when none of the hits is selected. A rotation centre already specified
                // is left alone.
                if (!C.FIsRotationCenterSpecified && S.setDragAnchorToNearestHandle)
                    S.setDragAnchorToNearestHandle(hits);
            }
        }
    }
    // 6.
    if (C.FIsScreenDragging) {
        // Always computed from the offset at the press, never from the previous move: with an
        // original offset of (100, 50), a press at (10, 10) and the cursor at (25, 5), the view
        // offset becomes (115, 45).
        C.View.FOffset = C.FOriginalOffset + (TPointF(X, Y) - C.FFirstMousePos);
        repaint = true;
    } else if (C.FIsShapeDragging) {
        // The pointer left its press point: the drag is a move (the window's
        // step also notes a snap that moved the shapes on the spot).
        if (!C.FFirstMousePos.exactlyEquals(TPointF(X, Y)))
            C.FIsDragStill = false;
        // The service gets the position of every move, including the one that began the drag,
        // because the choice above was made earlier in this same call.
        if (S.dragSelection)
            S.dragSelection(X, Y, Shift);
        repaint = true;
    } else if (C.FIsMouseDown && !C.FBezierEditInfo.IsBezierEditing && !C.FIsEdgeDragging &&
               (on("sbSelect") || on("sbMentori") || on("sbLeatherSimulator") || Shift.alt())) {
        // Only the selecting tools, or Alt with any tool, turn a plain drag into a rubber band.
        // For the other tools the movement leaves this flag down, and the release ends in
        // leftClick, which sees that it was no click.
        C.FIsRangeSelecting = true;
        repaint = true;
    }
    // 7.
    C.FLastMousePos = TPointF(X, Y);
    // Stored after the drag steps, so the snapping calls made earlier in this move used the
    // modifiers of the event before it.
    C.FLastShiftState = Shift;
    // 8. The sticky point follows the cursor, Ctrl or not.
    TPointF candidate;
    // The result outlives the move: the next press can start a drag of path ends only if a sticky
    // point exists, and leftClick and distanceMarkClick use it as the clicked point. A repaint is
    // asked for only when the point appears, changes or goes, not while it stays the same.
    if (::findSnapPoint(snapEnv(), X, Y, 5.0f, st.PathList().shapes(), false, candidate, false)) {
        if (!C.FStickyExists || !(candidate == C.FStickyPoint)) {
            C.FStickyExists = true;
            C.FStickyPoint = candidate;
            repaint = true;
        }
    } else if (C.FStickyExists) {
        C.FStickyExists = false;
        repaint = true;
    }
    // 9.
    const bool drawingTool = on("sbLine") || on("sbDot") || on("sbBezier") ||
                             on("sbCircle") || on("sbRect") || on("sbArc") ||
                             on("sbDimensionLine") || on("sbCenterLine") || followsCursor();
    // Whatever is drawn relative to the cursor needs the whole area painted on each move. In the
    // remaining cases only the rulers are refreshed, which avoids painting a large drawing for a
    // mere hover. A new tool with a preview must appear in this condition, or its preview will
    // stay frozen.
    if (repaint || (S.moveNeedsRepaint && S.moveNeedsRepaint()) ||
        (C.FIsNotchMode && !C.Clicked_Points.empty()) || (C.FIsStitchTool && C.FStitchingCount > 0) || C.FIsRangeSelecting ||
        C.FIsEdgeDragging || C.FBezierEditInfo.IsBezierEditing || (on("sbDistMarkLine") && !C.Clicked_Points.empty()) ||
        drawingTool || C.FIsOffsetMode) {
        FEditor.repaintDrawingArea();
    } else {
        repaintRulers();
    }
    // 10.
    if (S.showCursorStatus)
        S.showCursorStatus(X, Y);
}

// ---- double click ------------------------------------------------------------------------------------

void TDrawingAreaInput::dblClick()
{
    // 1. The release that follows does nothing.
    C.FIsMouseDown = false;
    // Qt delivers press, release, double click, release. The flag lets mouseUp swallow that last
    // release, which would otherwise run as another click and could undo the selection made here.
    C.FDoubleClicked = true;
    // 2.
    if (on("sbStitch"))
        return;
    // 3.
    const TBezierEditingInfo handle = hitBezierHandle(C.FLastMousePos.x, C.FLastMousePos.y);
    // The service takes no argument, so the handle found is put into the canvas state before the
    // call. The editing flag is lowered right afterwards so that the next move does not treat the
    // handle as grabbed.
    if (handle.IsBezierEditing) {
        C.FBezierEditInfo = handle;
        if (S.actBezierCp_makeOpponentSymmetric)
            S.actBezierCp_makeOpponentSymmetric();
        C.FBezierEditInfo.IsBezierEditing = false;
        return;
    }
    // 4.
    if (S.selectConnectedChain)
        S.selectConnectedChain(C.FLastMousePos);
    // 5.
    bool anyPath = false;
    // Dots and stitching holes do not count as paths. A double click that leaves only those
    // selected, or nothing at all, goes no further than switching the active layer.
    for (const THW_Path* s : FEditor.state().PathList().shapes())
        if (s->Selected() && !isKind(s, THW_ShapeKind::Dot) && !isKind(s, THW_ShapeKind::StitchHole))
            anyPath = true;
    if (!anyPath) {
        if (S.actLayer_ActivateLayerOfSelectedShape)
            S.actLayer_ActivateLayerOfSelectedShape();
        return;
    }
    // 6.
    if (S.selectHolesOnSelectedPaths)
        S.selectHolesOnSelectedPaths();
    // A rubber band raised by the press must not survive, because the release that follows is
    // swallowed and never reaches mouseUpTail.
    C.FIsRangeSelecting = false;
    if (on("sbMentori") && S.roundCornersOfSelectedLines)
        S.roundCornersOfSelectedLines();
    if (S.updateSelectionBounds)
        S.updateSelectionBounds();
    if (S.refreshSelectionInfo)
        S.refreshSelectionInfo();
    FEditor.repaintDrawingArea();
}

// ---- release ---------------------------------------------------------------------------------------------

void TDrawingAreaInput::mouseUp(Qt::MouseButton Button, const TShiftState& Shift, float X, float Y)
{
    // The checks run from the most specific gesture to the plain click, and the first that applies
    // usually returns. Their order is part of the behaviour: a drag in progress must be closed
    // before the release can be read as a click, and several flags tested further down are changed
    // higher up.
    C.FLastKey = 0;
    // The release of a double click does nothing more.
    if (C.FDoubleClicked) {
        C.FDoubleClicked = false;
        return;
    }
    // A drag of the selection that comes back to its press point still ends as
    // a drag below: its meeting points were taken away when it began and a
    // snap may have shifted it, so they are rebuilt and the step is recorded
    // (unless it never moved anything).
    if (C.FIsRotationCenterSpecified && !C.FIsSnapPointManuallySet)
        C.FIsRotationCenterSpecified = false;
    // The release only fixes the centre already placed by the last move. It returns early so that
    // the same click neither selects a shape nor reaches a tool.
    if (C.FIsMandalaCenterChangeMode && Button == Qt::LeftButton) {
        C.FIsMandalaCenterChangeMode = false;
        C.FIsMouseDown = false;
        return;
    }
    if (C.FDraggingBackdrop) {
        // There is no return after this, so the release goes on through the checks below, and a
        // left one may still end as a click.
        endBackdropDrag();
    } else if (C.FIsShapeDragging && !C.FIsScreenDragging) {
        // Returns without mouseUpTail; endSelectionDrag lowers FIsMouseDown and refreshes the
        // bounds itself. While a pan is also under way this branch is skipped and the selection
        // drag stays open until a later release.
        endSelectionDrag();
        return;
    }
    // Read before the flag is cleared, because the handle branch below needs to know whether a
    // left press came before this release.
    const bool wasDown = C.FIsMouseDown;
    C.FIsMouseDown = false;
    C.FLastShiftState = Shift;
    C.FIsScreenDragging = false;
    // A middle click deletes the selection.
    if (Button == Qt::MiddleButton && isClick(X, Y)) {
        // A middle press starts a pan, so the distance decides between the two: under one pixel it
        // deletes, otherwise the pan is simply over.
        if (S.deleteSelectedShapes)
            S.deleteSelectedShapes();
        FEditor.repaintDrawingArea();
        return;
    }
    // Without Alt the distance mark tool gets its click here and the flow continues; what it
    // stores in FShapeCreated then decides whether leftClick runs too. Ctrl and Alt together pick
    // up a line type, whichever button was released, and end the gesture.
    if (!Shift.alt()) {
        if (on("sbDistMarkLine") && Button == Qt::LeftButton)
            distanceMarkClick(X, Y);
    } else if (Shift.ctrl()) {
        takeLineTypeAt(X, Y);
        return;
    }
    if (C.FIsEdgeDragging && !isClick(X, Y)) {
        endEdgeDrag();
        mouseUpTail();
        return;
    }
    // A release within a pixel of the press grabbed nothing: the drag of ends is off.
    if (C.FIsEdgeDragging) {
        // The collected ends are freed although nothing moved, and the release then continues as
        // an ordinary click, so clicking on a path end can still select.
        C.FIsEdgeDragging = false;
        if (S.freeEdgeDraggingInfos)
            S.freeEdgeDraggingInfos();
    }
    // A handle pressed and released on the spot changes nothing and records no undo step, but it
    // also does not count as a click on the shapes beneath.
    if (C.FBezierEditInfo.IsBezierEditing && wasDown) {
        if (!isClick(X, Y))
            endHandleDrag(Shift);
        mouseUpTail();
        return;
    }
    // The stitching tool takes the release whether or not the mouse moved. A press with Ctrl or
    // Alt has raised FIsRangeSelecting, so such a release passes this branch and ends as a rubber
    // band or an ordinary click.
    if (C.FIsStitchTool && !C.FIsRangeSelecting && Button == Qt::LeftButton) {
        if (S.stitchToolClick)
            S.stitchToolClick(X, Y);
        FEditor.repaintDrawingArea();
        mouseUpTail();
        return;
    }
    if (C.FIsRangeSelecting && !isClick(X, Y)) {
        endRangeSelection(Shift, X, Y);
        mouseUpTail();
        return;
    }
    // leftClick tells whether the closing steps are still wanted. A left release whose shape was
    // already created, as by the distance mark tool, skips the click and falls through to
    // mouseUpTail.
    if (Button == Qt::LeftButton && !C.FShapeCreated) {
        if (leftClick(Shift, X, Y))
            mouseUpTail();
        return;
    }
    if (Button == Qt::RightButton && !C.FShapeCreated && isClick(X, Y))
        contextMenuClick(X, Y);
    mouseUpTail();
}

// ---- the gestures a release ends ----------------------------------------------------------------------

void TDrawingAreaInput::endBackdropDrag()
{
    // The second argument says whether the backdrop was moved. It compares the press with the
    // position of the last move, using a tolerance of zero, so even a fraction of a pixel counts
    // as movement.
    if (S.finishBackdropDrag)
        S.finishBackdropDrag(C.FDraggingBackdrop, !isSamePoint(C.FFirstMousePos, C.FLastMousePos, 0.0f));
    C.FDraggingBackdrop = nullptr;
}

// Closes a selection drag in a fixed order: the shapes reach their final place, then their meeting
// points and mandala copies are rebuilt, then the labels and bounds are refreshed, and the undo
// step comes last so that it records the finished state.
void TDrawingAreaInput::endSelectionDrag()
{
    THWState& st = FEditor.state();
    C.FIsShapeDragging = false;
    C.FDragSnapTargets.clear();
    QSet<int> mandalaSeen;
    // Mandala copies made anew below change the document's list: the walk
    // then goes over the list as it was. Otherwise nothing below adds or
    // takes out a shape, and the list itself is walked (a copy of a large
    // drawing's list is megabytes of fresh memory).
    std::vector<THW_Path*> listBefore;
    if (C.FIsMandalaMode)
        listBefore = st.PathList().shapes();
    const std::vector<THW_Path*>& shapes = C.FIsMandalaMode ? listBefore : st.PathList().shapes();
    // Counted beforehand for two reasons: the tangent snap below applies only to a single selected
    // shape, and the list of moved shapes can be reserved in one go.
    int selected = 0;
    for (THW_Path* s : shapes)
        selected += s->Selected() ? 1 : 0;
    // Outside mandala mode nothing between two moved shapes reads the meeting
    // points, so the moved shapes get theirs in one pass over the boxes, the
    // same points in the same order as one shape after the other: moving the
    // whole drawing costs one pass, not one per shape.
    const bool meetAtOnce = !C.FIsMandalaMode;
    // In the memory of the last drop's list.
    TKeptList<struct TMovedShapesUse, THW_Path*> movedList;
    std::vector<THW_Path*>& moved = movedList.list;
    if (meetAtOnce)
        moved.reserve(size_t(selected));
    // The status labels take the facts of the last moved shape, once: each
    // showing counts the selection over the whole document.
    THW_Path* lastMoved = nullptr;
    for (THW_Path* s : shapes) {
        if (s->Selected()) {
            lastMoved = s;
            if (selected == 1 && isKind(s, THW_ShapeKind::Ellipse) && S.snapCircleTangent) {
                TPointF offset;
                // The circle is redrawn at its shifted centre before any meeting point is
                // computed, as points taken earlier would belong to the old place. A real shift
                // also makes the drag count as a change, even if the pointer returned to its press
                // point.
                if (S.snapCircleTangent(s, offset) && !isSamePoint(offset, TPointF(0.0f, 0.0f), 0.0f)) {
                    s->drawEllipsePath(s->GetCenter() + offset, s->Width(), s->Height());
                    C.FIsDragStill = false;
                }
            }
            // Outside mandala mode the shape is only noted here; the loop goes on and all noted
            // shapes are handled together afterwards.
            if (meetAtOnce) {
                moved.push_back(s);
                continue;
            }
            // In mandala mode each moved shape gets its points at once, before its copies are
            // renewed below. FSkipMandalaIntersections leaves this out.
            if (!(C.FIsMandalaMode && C.FSkipMandalaIntersections))
                st.addPathIntersections(st.PathList().shapes(), st.Intersections(), s);
        }
        // Zero means that the shape belongs to no mandala. The set makes sure each mandala is
        // renewed once: three shapes that share ID 4 cause a single update, made from the first of
        // them in the list.
        if (C.FIsMandalaMode && s->MandalaID() != 0 && !mandalaSeen.contains(s->MandalaID())) {
            mandalaSeen.insert(s->MandalaID());
            FEditor.updateMandalaCopies(s, true);
        }
    }
    // Empty in mandala mode and when nothing is selected. The pass is also left out while the
    // state reports that geometry is still being dragged.
    if (!moved.empty()) {
        if (!(st.FIsGeometryBeingDragged && st.FIsGeometryBeingDragged()))
            addPathIntersectionsOfMany(st.PathList(), st.PathList().shapes(), st.Intersections(), moved);
    }
    // (A mandala item's copies are made anew above: only a shape still in the
    // document is shown.)
    if (lastMoved && S.showPathInfo && (meetAtOnce || st.PathList().contains(lastMoved)))
        S.showPathInfo(lastMoved);
    if (S.showAngleBetweenSelectedLines)
        S.showAngleBetweenSelectedLines();
    if (S.invalidateSelectedGroupBoundaries)
        S.invalidateSelectedGroupBoundaries();
    if (S.updateSelectionBounds)
        S.updateSelectionBounds();
    FEditor.repaintDrawingArea();
    C.FIsMouseDown = false;
    // A press on the selection released where nothing moved is a click: it
    // records no step (one would throw the redo away). Mandala copies made
    // anew above are a change.
    const bool still = C.FIsDragStill && mandalaSeen.isEmpty();
    // Cleared after its value has gone into still, so the next gesture does not inherit it.
    C.FIsDragStill = false;
    if (!still)
        FEditor.pushUndoSnapshot();
}

void TDrawingAreaInput::distanceMarkClick(float X, float Y)
{
    // The snap point is used only for the first point of a mark. Once a point is stored, the plain
    // cursor position is taken, even if a sticky point is showing.
    const TPointF point = (C.Clicked_Points.empty() && C.FStickyExists) ? C.FStickyPoint : C.View.screenToRealXY(X, Y);
    // A true result keeps mouseUp from also running leftClick for this release. With no service
    // set the value is false and the click goes on to selection.
    C.FShapeCreated = S.handleDistanceMarkToolClick && S.handleDistanceMarkToolClick(point);
    FEditor.repaintDrawingArea();
}

// Ctrl+Alt: the line type of the shape under the cursor becomes the current one.
void TDrawingAreaInput::takeLineTypeAt(float X, float Y)
{
    THWState& st = FEditor.state();
    C.FIsRangeSelecting = false;
    const std::vector<THW_Path*> hits = getPathsAtScreenPoint(st.PathList().shapes(), false, X, Y, true, true, true);
    if (!hits.empty()) {
        const int idx = hits.front()->PalletIndex();
        // The index must lie in 0 to 39 and also exist in the palette: with 12 entries, 11 is
        // accepted and 12 is refused. A refused index leaves the current line type as it was.
        if (idx >= 0 && idx <= 39 && idx < FEditor.palette().count() && FWindow.selectPallet)
            FWindow.selectPallet(idx);
    }
}

// The collected ends are freed only after the finishing step has run. The snap points go as well,
// since they were gathered around this drag's fixed end and would otherwise attract the next one.
void TDrawingAreaInput::endEdgeDrag()
{
    if (S.finishEdgeDragging)
        S.finishEdgeDragging();
    C.FIsEdgeDragging = false;
    if (S.freeEdgeDraggingInfos)
        S.freeEdgeDraggingInfos();
    C.FSnapPoints.clear();
    FEditor.repaintDrawingArea();
    if (S.showAngleBetweenSelectedLines)
        S.showAngleBetweenSelectedLines();
}

void TDrawingAreaInput::endHandleDrag(const TShiftState& Shift)
{
    // Lowered before the target point is computed, because snapEnv copies this flag. The final
    // position is thus snapped as if no handle were held.
    C.FBezierEditInfo.IsBezierEditing = false;
    if (S.moveBezierControlPoint)
        S.moveBezierControlPoint(C.FBezierEditInfo, screenToRealPtSnapped(C.FLastMousePos, true));
    // With Shift the opposite control point is mirrored, which has to follow the move because it
    // depends on the new position.
    if (Shift.shift() && S.mirrorOppositeControlPoint)
        S.mirrorOppositeControlPoint(C.FBezierEditInfo);
    C.FBezierEditInfo.IsBezierEditing = false;
    C.FBezierEditInfo.p = nullptr;
    FEditor.repaintDrawingArea();
    FEditor.pushUndoSnapshot();
}

// Spans the band from the press point to the release point. Groups are completed only after the
// band has chosen its shapes, and the selection info comes last so that it covers the members
// added.
void TDrawingAreaInput::endRangeSelection(const TShiftState& Shift, float X, float Y)
{
    C.FIsRangeSelecting = false;
    if (S.finishRangeSelection)
        S.finishRangeSelection(C.FFirstMousePos, TPointF(X, Y), Shift);
    if (S.selectGroupMembersOrUngroup)
        S.selectGroupMembersOrUngroup();
    if (S.refreshSelectionInfo)
        S.refreshSelectionInfo();
}

// The closing steps shared by most endings of a release. A path that returns without it, such as
// the end of a selection drag, must reset FIsRangeSelecting and refresh the bounds itself where
// that is needed.
void TDrawingAreaInput::mouseUpTail()
{
    C.FIsRangeSelecting = false;
    if (C.FIsMentoriMode && S.roundCornersOfSelectedLines)
        S.roundCornersOfSelectedLines();
    if (S.updateSelectionBounds)
        S.updateSelectionBounds();
    repaintRulers();
}

// Returns true when the caller should still run mouseUpTail. False means that the click was
// completed here, either by a split or by a line symmetry in selectionClick.
bool TDrawingAreaInput::leftClick(const TShiftState& Shift, float X, float Y)
{
    THWState& st = FEditor.state();
    // 1. Alt-click on a selected Bezier splits it there.
    if (C.FLastShiftState.alt()) {
        // The hits are tried in order until one split succeeds, and only shapes already selected
        // qualify. If none can be split, the Alt-click carries on as a selection click.
        const std::vector<THW_Path*> hits = getPathsAtScreenPoint(st.PathList().shapes(), false, X, Y, true, false, false);
        for (THW_Path* h : hits) {
            if (!h->Selected() || !isKind(h, THW_ShapeKind::Bezier) || !S.splitBezierAt)
                continue;
            if (S.splitBezierAt(h, screenToRealPtSnapped(TPointF(X, Y), true))) {
                FEditor.repaintDrawingArea();
                FEditor.pushUndoSnapshot();
                // Reset by hand because returning false skips mouseUpTail, which normally does it.
                C.FIsRangeSelecting = false;
                return false;
            }
        }
    }
    // 2. Deselect first.
    const bool mentoriWithoutCtrl = on("sbMentori") && FEditor.options().MentoriWithoutCtrl();
    const bool incremental = FEditor.options().IncrementalSelectionMode();
    // Runs before the distance is checked, so a left gesture that moved without becoming a drag
    // also clears the selection. Shift, Ctrl, the offset tool and the two options keep it, each
    // letting shapes be added one by one.
    if (!(Shift.shift() || Shift.ctrl() || on("sbOffset") || incremental || mentoriWithoutCtrl))
        FEditor.deselectAll();
    // 3.
    if (!isClick(X, Y)) {
        // Reached when the mouse moved but no drag or rubber band took the gesture, for example
        // with the line tool. The distance in pixels is shown and no tool gets the click.
        const double d = std::hypot(double(X) - C.FFirstMousePos.x, double(Y) - C.FFirstMousePos.y);
        if (FWindow.setText)
            FWindow.setText(QStringLiteral("lblRange"), QStringLiteral("Mouse up pos is not same as the first pos. ") +
                              QString::number(float(d), 'g', 7));
        return true;
    }
    // 4. The click point and the same-point rule: the sticky snap point unless
    // Ctrl (snapping off) is held, else the cursor rounded to 0.001 mm.
    const TPointF P = (C.FStickyExists && !Shift.ctrl()) ? C.FStickyPoint : C.View.screenToRealXY(X, Y);
    // A second click on the point stored last is not handed to the tool, so clicking twice in one
    // place does not add a zero-length step. It still goes on to selectionClick.
    const bool samePoint = !C.Clicked_Points.empty() && C.Clicked_Points.back() == P;
    // 5. Tool dispatch.
    if (!Shift.alt() && !samePoint)
        dispatchToolClick(P, Shift);
    // 6.
    if (C.FShapeCreated)
        return true;
    // Also reached after a tool took the click without finishing a shape, for instance on the
    // first of several points.
    return selectionClick(Shift, X, Y, P);
}

// Reports through C.FShapeCreated, which leftClick reads next: true stops the click there, false
// lets it select as well. A registered tool object is asked first, and the button names below
// serve only the tools that have none.
void TDrawingAreaInput::dispatchToolClick(const TPointF& P, const TShiftState& Shift)
{
    // A tool object registered for the pressed button takes the click.
    if (TCanvasTool* tool = FTools.find(FEditor.currentToolName())) {
        C.FShapeCreated = tool->click(FEditor, P, Shift);
        return;
    }
    if (on("sbCenterLine")) {
        C.FShapeCreated = S.handleCenterLineToolClick && S.handleCenterLineToolClick(P, Shift);
        if (S.refreshSelectionInfo)
            S.refreshSelectionInfo();
        FEditor.repaintDrawingArea();
    } else if (on("sbDimensionLine")) {
        // Any modifier key keeps the dimension tool from acting, and the click is then left to
        // selection.
        if (Shift.emptyOrLeftOnly()) {
            C.FShapeCreated = S.handleDimensionToolClick && S.handleDimensionToolClick(P, Shift);
            if (S.refreshSelectionInfo)
                S.refreshSelectionInfo();
            FEditor.repaintDrawingArea();
        }
    } else if (on("sbArc")) {
        // The mandala version applies only to the third click of an arc, when two points are
        // stored and P completes them. If it declines by returning false, the ordinary arc handler
        // gets the click.
        const bool mandala = C.FIsMandalaMode && C.Clicked_Points.size() == 2 && S.mandalaToolClick;
        bool done = false;
        if (mandala) {
            TEditorBusy busy(FEditor);
            done = S.mandalaToolClick(QStringLiteral("sbArc"), C.Clicked_Points, P, Shift);
        }
        if (!done && S.handleArcToolClick)
            S.handleArcToolClick(P);
        // Set for every arc click, including the first two that complete nothing, so an arc click
        // never changes the selection.
        C.FShapeCreated = true;
    } else if (on("sbTrimming")) {
        // The busy object lives until the end of this branch, so it covers both the cut and the
        // repaint.
        TEditorBusy busy(FEditor);
        if (on("chkTrim_NotchMode"))
            C.FShapeCreated = S.notchAtClickedPoint && S.notchAtClickedPoint(P);
        else
            C.FShapeCreated = S.trimAtClickedPoint && S.trimAtClickedPoint(P);
        FEditor.repaintDrawingArea();
    }
}

// Applies a click to the shapes under it, or to empty space when none responds. Returns false only
// after a line symmetry, which leaves nothing for mouseUpTail to do.
bool TDrawingAreaInput::selectionClick(const TShiftState& Shift, float X, float Y, const TPointF& P)
{
    THWState& st = FEditor.state();
    const std::vector<THW_Path*>& shapes = st.PathList().shapes();
    // 1.
    const bool fine = Shift.ctrl() || Shift.shift();
    // Alt or the layer-ignore mode reach shapes of every layer.
    bool allLayers = Shift.alt() || C.FIgnoreLayer || on("sbOffset");
    std::vector<THW_Path*> hits = getPathsAtScreenPoint(shapes, false, X, Y, !fine, false, allLayers);
    if (hits.empty()) {
        // The second, wider search also finds closed shapes by their inside. In line symmetry mode
        // it reaches every layer, so the axis may lie on a layer that is not active.
        allLayers = allLayers || C.FInLineSymmetryMode;
        hits = getPathsAtScreenPoint(shapes, false, X, Y, !fine, true, allLayers);
    }
    // 2.
    bool closedOther = false;
    for (THW_Path* h : hits)
        closedOther = closedOther || (isKind(h, THW_ShapeKind::Other) && h->fillPath());
    // 3.
    const bool chaining = S.selectNextStitchingHoleMode && S.selectNextStitchingHoleMode();
    int count = 0;
    for (THW_Path* h : hits) {
        // In the leather simulator a filled closed shape under the cursor wins: once there is one,
        // every other hit is passed over.
        if (on("sbLeatherSimulator") && closedOther && !(isKind(h, THW_ShapeKind::Other) && h->fillPath()))
            continue;
        // While holes are being chained, only the first stitching hole hit is used and the loop
        // stops there. Other shapes are ignored and are not selected.
        if (chaining) {
            if (!isKind(h, THW_ShapeKind::StitchHole) || !S.chainStitchingHole)
                continue;
            S.chainStitchingHole(h);
            ++count;
            break;
        }
        // The first line hit serves as the axis and ends the click. If the hits hold no line, none
        // of them is selected.
        if (C.FInLineSymmetryMode) {
            if (!isKind(h, THW_ShapeKind::Line))
                continue;
            if (S.applyLineSymmetry)
                S.applyLineSymmetry(h);
            return false;
        }
        if (C.FIsOffsetMode && (isKind(h, THW_ShapeKind::Other) || isKind(h, THW_ShapeKind::Text)))
            continue;
        if (Shift.ctrl()) {
            const TDrawPallet* entry = FEditor.palette().getPalletOfPath(h);
            // Ctrl toggles a shape only if its line type is visible or has no palette entry, and
            // if it lies on the active layer unless Alt or the layer-ignore mode lifts that. A
            // refused shape keeps its state but still counts as clicked below.
            if ((!entry || entry->IsVisible()) && (h->LayerID() == FEditor.state().FActiveLayer || Shift.alt() || C.FIgnoreLayer))
                h->SetSelected(!h->Selected());
        } else {
            h->SetSelected(true);
            // Only the first shape picked since the field was last empty is kept; later ones do
            // not replace it.
            if (!C.FFirstSelection)
                C.FFirstSelection = h;
        }
        // Selecting a mandala shape loads its centre, section count and rotation into the
        // controls, so that further work starts from that mandala's values.
        if (h->Selected() && h->MandalaID() > 0) {
            C.FLastMandalaCenter = h->MandalaCenter();
            FEditor.setValue(QStringLiteral("nbMandala_NumSections"), h->NumMandalaSections());
            FEditor.setValue(QStringLiteral("nbMandala_Rotation"), h->MandalaRotation());
        }
        h->setClickedPoint(P);
        h->setIsManuallyClicked(true);
        if (S.showPathInfo)
            S.showPathInfo(h);
        // Counts the shapes handled, not those selected. A Ctrl-click that deselects a shape
        // therefore still counts and does not fall into the empty-space branches below.
        ++count;
        if (isKind(h, THW_ShapeKind::Text) && S.loadTextIntoEditor)
            S.loadTextIntoEditor(h, h->Selected());
    }
    // 4.
    if (S.showAngleBetweenSelectedLines)
        S.showAngleBetweenSelectedLines();
    // 5.
    if (count > 0) {
        if (S.selectGroupMembersOrUngroup)
            S.selectGroupMembersOrUngroup();
        if (S.refreshSelectionInfo)
            S.refreshSelectionInfo();
        FEditor.repaintDrawingArea();
        return true;
    }
    // 6.
    if ((on("sbSelect") || on("sbLeatherSimulator")) && !Shift.ctrl()) {
        // A click on empty space clears the selection even where the options kept leftClick from
        // doing so. With Ctrl held it stays.
        FEditor.deselectAll();
        C.FShow_intersections = false;
        FEditor.repaintDrawingArea();
    } else if (C.FIsOffsetMode) {
        // In offset mode a click that hits nothing usable is what carries out the offset, on the
        // shapes selected by earlier clicks.
        if (S.offsetSelectedShapes)
            S.offsetSelectedShapes();
        if (S.refreshSelectionInfo)
            S.refreshSelectionInfo();
    } else if (on("sbText")) {
        if (S.startNewText)
            S.startNewText();
        // The page is opened and the text box focused only when the page is not already showing.
        if (FWindow.isPageShown && !FWindow.isPageShown(QStringLiteral("tabTop_Text"))) {
            FEditor.showPage(QStringLiteral("tabTop_Text"));
            if (FWindow.setFocus)
                FWindow.setFocus(QStringLiteral("edText"));
        }
        FEditor.repaintDrawingArea();
    } else if (on("sbMentori")) {
        FEditor.deselectAll();
        FEditor.repaintDrawingArea();
    }
    return true;
}

void TDrawingAreaInput::contextMenuClick(float X, float Y)
{
    // Rounds to the nearest whole pixel, with halves going away from zero: 10.5 becomes 11.
    // Without the mapping hook the menu gets the widget's own coordinates.
    const QPoint pixel(int(std::lround(X)), int(std::lround(Y)));
    const QPoint global = FWindow.mapToGlobal ? FWindow.mapToGlobal(pixel) : pixel;
    // A Bezier handle under the cursor takes precedence, and its menu replaces the one for the
    // selection.
    C.FBezierEditInfo = hitBezierHandle(X, Y);
    if (C.FBezierEditInfo.IsBezierEditing) {
        if (S.popupBezierMenu)
            S.popupBezierMenu(global);
        return;
    }
    const bool onOther = S.findShapeOfOtherLayerAt && S.findShapeOfOtherLayerAt(X, Y);
    if (onOther && S.refreshSelectionInfo)
        S.refreshSelectionInfo();
    int selected = 0;
    // The service's count is preferred; the fallback walks the document and leaves out dots. With
    // nothing selected and no shape of another layer hit, no menu opens.
    if (S.countSelectedPaths) {
        selected = S.countSelectedPaths(false);
    } else {
        for (const THW_Path* s : FEditor.state().PathList().shapes())
            selected += (s->Selected() && !isKind(s, THW_ShapeKind::Dot)) ? 1 : 0;
    }
    if (selected > 0 || onOther) {
        THW_Path* under = nullptr;
        getSelectedPathAt(X, Y, under);
        // Stored even when null, so a click beside the selected shapes does not leave an earlier
        // shape behind as the target. A null also disables the three actions below, which need a
        // line or an arc.
        C.FLastRightClickMousePosItem = under;
        FEditor.setActionEnabled(QStringLiteral("actMakeSelectedLineHorizontal"),
                                 under && isKind(under, THW_ShapeKind::Line));
        FEditor.setActionEnabled(QStringLiteral("actMakeSelectedLineVertical"),
                                 under && isKind(under, THW_ShapeKind::Line));
        FEditor.setActionEnabled(QStringLiteral("actDrawGoldenSpiral"), under && isKind(under, THW_ShapeKind::Arc));
        if (S.popupSelectionMenu)
            S.popupSelectionMenu(global, under);
    }
}

// ---- switching tools ------------------------------------------------------------------------------------

void TDrawingAreaInput::toolsClick()
{
    // 1.
    C.FIsNotchMode = false;
    // Switching tools runs in three stages: whatever the old tool left behind is dropped, the
    // pages and defaults of the new one are set up, and only then are the mode flags stored that
    // mouseMove and mouseUp consult.
    FEditor.setActionEnabled(QStringLiteral("actExportCatalog"), false);
    C.FShowDblClickLilneTypeChangeWarning = false;
    // 2.
    if (FWindow.setLeatherSimulatorDisplay)
        FWindow.setLeatherSimulatorDisplay(on("sbLeatherSimulator"));
    // 3.
    dropFocus(QStringLiteral("edMandala_circle_template"));
    // 4.
    if (!on("sbText") && S.leaveTextEditing)
        S.leaveTextEditing();
    // 5.
    C.FIsCenterLineMode = false;
    // 6.
    if (S.discardTempDistMarkLine)
        S.discardTempDistMarkLine();
    // 7.
    C.FShow_intersections = !(on("sbSelect") || on("sbBackdrop") || on("sbText") || on("sbLeatherSimulator"));
    // 8. Whatever the previous tool had half built is dropped.
    C.Clicked_Points.clear();
    C.FSnapPoints.clear();
    // Home is shown first as the default; the branches below replace it, so a tool without a page
    // of its own stays on Home.
    FEditor.showPage(QStringLiteral("tabTop_Home"));
    FEditor.state().StitchIntersections().clear();
    if (S.unselectBackdrops)
        S.unselectBackdrops();
    // 9. The first pressed button in this order applies.
    auto showPage = [this](const char* page) { FEditor.showPage(QLatin1String(page)); };
    // At most one branch runs, even if several buttons are checked, so a new tool's place in this
    // chain decides who wins.
    if (on("sbStitch")) {
        showPage("tabTop_Pricking");
        FEditor.deselectAll();
        showPage("TabPrickingIrons");
        C.FStitchingCount = 0;
    } else if (on("sbOffset")) {
        showPage("tabTop_Offset");
        FEditor.deselectAll();
    } else if (on("sbLine")) {
        showPage("tabTop_Line");
    } else if (on("sbRect")) {
        showPage("tabTop_Rect");
    } else if (on("sbArc")) {
        showPage("tabTop_Arc");
    } else if (on("sbDimensionLine")) {
        showPage("tabTop_Dimension");
        C.FShowDimensionShapes = true;
        FEditor.deselectAll();
    } else if (on("sbTrimming")) {
        showPage("tabTop_Trimming");
        FEditor.deselectAll();
        C.Clicked_Points.clear();
        FEditor.setChecked(QStringLiteral("chkTrim_NotchMode"), false);
        // Lowered again after the check box was changed, so the mode ends up off whatever that
        // change set going.
        C.FIsNotchMode = false;
    } else if (on("sbCircle")) {
        showPage("tabTop_Ellipse");
    } else if (on("sbText")) {
        showPage("tabTop_Text");
        FEditor.deselectAll();
    } else if (on("sbDistMarkLine")) {
        showPage("tabTop_DistMarking");
        FEditor.deselectAll();
    } else if (on("sbMandala")) {
        FEditor.setChecked(QStringLiteral("swMandalaMode"), true);
        // The first time the mandala tool is chosen its centre is brought into sight.
        if (FEditor.tagOf(QStringLiteral("sbMandala")) == 0) {
            if (S.centerViewOnMandala)
                S.centerViewOnMandala();
            // The tag remembers that the view was already moved: 0 before the first use, 1
            // afterwards. Later switches to the mandala tool leave the user's view alone.
            FEditor.setTag(QStringLiteral("sbMandala"), 1);
        }
        FEditor.deselectAll();
        showPage("tabTop_Mandara");
    } else if (on("sbBackdrop")) {
        showPage("tabTop_Backdrop");
        FEditor.deselectAll();
        if (S.selectBackdropOfCombo)
            S.selectBackdropOfCombo();
    } else if (on("sbCenterLine")) {
        showPage("tabTop_CenterLine");
        FEditor.deselectAll();
        C.Clicked_Points.clear();
        C.FIsCenterLineMode = true;
    } else if (on("sbMentori")) {
        setMentoriMode(true);
    }
    // The tool object of the pressed button, if it has one, starts afresh.
    FTools.select(FEditor, FEditor.currentToolName());
    // 10.
    C.FIsOffsetMode = on("sbOffset");
    // These flags mirror the buttons and are written only now, so the calls above, deselectAll
    // among them, still ran with the flags of the previous tool.
    C.FIsMentoriMode = on("sbMentori");
    C.FIsStitchTool = on("sbStitch");
    // 11.
    const bool rightPanel = on("sbStitch") || on("sbMandala") || on("swMandalaMode");
    if (FWindow.setVisible)
        FWindow.setVisible(QStringLiteral("tabRight"), rightPanel);
    // 12.
    if (rightPanel && S.refreshSelectionInfo)
        S.refreshSelectionInfo();
    // 13.
    FEditor.repaintDrawingArea();
}

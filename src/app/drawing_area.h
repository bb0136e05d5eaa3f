#pragma once
// The drawing area of the main window: hit testing and snapping over the
// window's document and view, the mouse handlers of pbox, tool switching and
// the drawing tools' option boxes, the selection commands and status display,
// the paint of the drawing area and its rulers, the view conversions and the
// colour scheme. The window owns one (TfrmHidewright::drawingArea()); it
// works on the window's document, view, widgets and canvas state.
#include "canvas/canvas_state.h"
#include "canvas/draw_tools.h"
#include "canvas/hit_test.h"
#include "canvas/paint_context.h"
#include "canvas/rulers.h"
#include "canvas/snapping.h"
#include "canvas/view_transform.h"
#include "model/hw_types.h"
#include "model/shape_kind.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

class QObject;
class QPainter;
class QWidget;
class TCanvas;
class THW_Path;
class TPaintBox;
class TfrmHidewright;
struct TBezierHandleEnv;
struct TLengthFormatSettings;
struct TSelectionEnv;

class TDrawingArea {
public:
    explicit TDrawingArea(TfrmHidewright& window) : FWindow(window) {}
    ~TDrawingArea();
    TDrawingArea(const TDrawingArea&) = delete;
    TDrawingArea& operator=(const TDrawingArea&) = delete;

    // ---- grid, hit testing and snapping (app/window_mouse_input.cpp) --------------
    // The grid tick for the current scale and unit (a millimetre or an inch
    // step), chosen again whenever either differs from the last choice.
    float currentGridTick() const;
    void refreshGridTick();
    // Screen to model; with `snap` the snap candidate within 5 pixels unless
    // Ctrl is in FLastShiftState, else rounded to 0.001 mm.
    TPointF screenToRealPtSnapped(const TPointF& p, bool snap) const;
    // Hit testing and snapping over the window's document and view.
    std::vector<THW_Path*> getPathsAtScreenPoint(const std::vector<THW_Path*>& L, bool dragTolerance, float x,
                                                 float y, bool clickTolerance, bool insideOther, bool allLayers);
    std::vector<THW_Path*> getPathsAtPoint(const std::vector<THW_Path*>& L, bool dragTolerance, const TPointF& q,
                                           bool clickTolerance, bool insideOther, bool allLayers);
    bool getSelectedPathAt(float x, float y, THW_Path*& path);
    TBezierEditingInfo hitBezierHandle(float x, float y);
    std::vector<THW_Path*> getPathsEndingAt(const TPointF& q);
    bool findSnapPoint(float x, float y, float tolerance, const std::vector<THW_Path*>& L, bool excludeSelected,
                       TPointF& out, bool excludeHoles, const TPointF* excludePoint = nullptr);
    void collectSnapPointsForDrag(const TPointF& p);
    std::vector<TPointF> getSnapHighlightPoints(const TPointF& p, bool& singlePoint);
    THitTestEnv hitTestEnv() const;
    TSnapEnv snapEnv() const;

    // ---- mouse handlers of pbox ------------------------------------------------------
    void installDrawingAreaInput();
    void pboxMouseDown(QObject* Sender, Qt::MouseButton Button, const TShiftState& Shift, float X, float Y);
    void pboxMouseMove(QObject* Sender, const TShiftState& Shift, float X, float Y);
    void pboxMouseUp(QObject* Sender, Qt::MouseButton Button, const TShiftState& Shift, float X, float Y);
    void pboxDblClick(QObject* Sender);
    bool isClick(float x, float y) const;
    void dropFocus(QWidget* control);

    // ---- tool switching and the tool hotkeys (app/window_tool_switching.cpp) ---------
    void setMentoriMode(bool on);
    void setLeatherSimulatorDisplay(bool simulatorOn);
    // Presses the tool of a hotkey and switches to it; false when the key is no tool's.
    bool selectToolByHotkey(QChar keyChar);
    // Tool letters reach the window from every control that is no text
    // entry, and the mandala switch rules which tools can be chosen.
    void installToolSwitching();

    // ---- the drawing tools (app/window_drawing_area.cpp) ------------------------------
    // The drawing tools' click handlers, with the window's option boxes.
    TToolOptions readToolOptions() const;
    TDrawToolEnv drawToolEnv();
    TPointF constrainToAxis(const TPointF& first, const TPointF& second) const;
    void chkEllipseXlenChange();
    // Draws the pending line, rectangle, circle or Bezier construction towards
    // the cursor (the paint's tool-preview step); false when none is pending.
    bool paintDrawingToolPreview(TCanvas& canvas);
    // True when the tool object of the pressed button follows the cursor.
    bool toolFollowsCursor();

    // ---- selection commands, status display and drags (app/window_selection_commands.cpp)
    void installSelectionServices();
    std::vector<THW_Path*> getSelectedPaths(bool excludeDots, bool excludeHoles);
    int countSelectedPaths(bool excludeDots, bool excludeHoles);
    bool countSelectedShapesOfType(THW_ShapeKind typeName, int& count);
    void updateSelectionBounds();
    void deselectAllShapes();
    bool selectConnectedChain(const TPointF& screenPt);
    void finishRangeSelection(const TPointF& first, const TPointF& last, const TShiftState& shift);
    void switchToSelectTool();
    void showCursorStatus(float x, float y);
    QString getRotateScaleStatus() const;
    void showAngleBetweenSelectedLines();
    void refreshSelectionInfo();
    // Shows the facts of the shape the labels show again (with the selection
    // counted anew) when it is still in the document; one walk of it.
    void reshowPathInfo();
    // The shape whose facts the labels show (its address and its serial, so
    // that a shape freed since is never taken for it); null when none.
    const THW_Path* FPathInfoShape = nullptr;
    uint64_t FPathInfoSerial = 0;
    void moveShapeBy(THW_Path* path, const TPointF& offset, bool refreshMandala);
    void setDragAnchorToNearestHandle(const std::vector<THW_Path*>& hits);
    void dragSelection(float x, float y, const TShiftState& shift);
    void moveBezierControlPoint(TBezierEditingInfo& info, const TPointF& p);
    void mirrorOppositeControlPoint(TBezierEditingInfo& info);
    TLengthFormatSettings lengthFormatSettings() const;
    TSelectionEnv selectionEnv();
    TBezierHandleEnv bezierHandleEnv();

    // ---- paint, view and colour scheme (app/window_paint.cpp) -------------------------
    void installDrawingAreaPaint();
    // The OnPaint handler of pbox; the print preview and the printer paint
    // through paintDrawingAreaTo with their own painter and size.
    void pboxPaint(TPaintBox* Sender, QPainter& Canvas);
    // The OnPaint handler of both rulers (pbRulerX, pbRulerY).
    void pbRulerXPaint(TPaintBox* Sender, QPainter& Canvas);
    // What the rulers and the measuring ruler draw, from the window's state:
    // the rulers' ticks and label boxes, and the boxes of the measuring
    // ruler's texts on a drawing area of the given size.
    TRulerState rulerState() const;
    TRulerPaintLayout rulerPaintLayout(QPainter& painter, bool vertical);
    TRulerOverlayPaint measuringRulerPaint(int areaWidth, int areaHeight);
    std::vector<TRectF> measuringRulerTextBoxes(QPainter& painter, int areaWidth, int areaHeight);
    // The notice panels over the drawing area (pixels), for what keeps clear of them.
    std::vector<TRectF> noticePanelBoxes() const;
    // The box of the scale bar on the drawing area as things stand (empty
    // when no bar shows), and the repaint of where it was last painted and
    // where it stands now: the bar keeps below the notice panels, so a
    // panel shown, hidden or moved moves it.
    QRect scaleBarBox() const;
    void refreshScaleBar();
    void paintDrawingAreaTo(QPainter& Canvas, int width, int height);
    TPaintContext makePaintContext();
    void initViewTransform();
    TPointF realToScreenPt(const TPointF& p) const;
    TPointF realToScreenXY(float x, float y) const;
    TPointF screenToRealPt(const TPointF& p, bool snap) const;
    TPointF screenToRealXY(float x, float y, bool snap) const;
    TRectF realToScreenRect(const TRectF& r) const;
    TRectF getVisibleRealRect() const;
    void centerViewOnMandala();
    void setCanvasColors(bool black);
    void setStrokeDefs();
    void setBackgroundMode(bool black);
    // Whether FGridTick was chosen from the inch steps.
    bool FGridTickInches = false;

private:
    TfrmHidewright& FWindow;
    // Where the last paint of the drawing area put the scale bar.
    QRect FPaintedScaleBar;
    // Watches the notice panels for the scale bar; it goes with this area.
    QPointer<QObject> FNoticePanelWatcher;
};

#pragma once
// TDrawingAreaInput: the mouse input of the drawing area over an editor and
// its tool set. The window hands it the press, move, release and double
// click of its drawing area; the tool of the pressed button takes the clicks
// that are no selection, drag, pan or rubber band.
#include "canvas/hit_test.h"
#include "canvas/shift_state.h"
#include "canvas/snapping.h"
#include "model/hw_types.h"

#include <QPoint>
#include <QString>
#include <Qt>
#include <functional>
#include <vector>

class TCanvasToolSet;
class TEditor;
class THW_Path;
struct TCanvasServices;
struct TCanvasState;

// What the input asks of the window beyond the editor: where the focus is, the
// side bar, the rulers and screen positions. An entry not set does nothing.
struct TDrawingAreaWindow {
    // The named control loses the focus (a number box then commits what was typed).
    std::function<void(const QString& name)> dropFocus;
    std::function<bool(const QString& name)> hasFocus;
    // The overlay that edits a number box by typed expression commits.
    std::function<void()> dropFocusOfNumberOverlay;
    std::function<void(const QString& name)> setFocus;
    // Whether the page is the shown one of its tab bar.
    std::function<bool(const QString& page)> isPageShown;
    std::function<void(const QString& name, const QString& text)> setText;
    // The mouse is over the drawing area: an unpinned side bar hides.
    std::function<void()> followSideBarPin;
    std::function<void()> repaintRulers;
    std::function<void(bool on)> setMentoriMode;
    // The palette entry becomes the current line type.
    std::function<void(int index)> selectPallet;
    // A pixel of the drawing area on the screen (pop-up menus).
    std::function<QPoint(const QPoint& pixel)> mapToGlobal;
    // The grid step snapping takes (mm); unset: the canvas state's.
    std::function<float()> currentGridTick;
    std::function<void(const QString& name, bool visible)> setVisible;
    // The leather simulator shows the stitch pattern and the holes' line type.
    std::function<void(bool simulatorOn)> setLeatherSimulatorDisplay;
};

class TDrawingAreaInput {
public:
    TDrawingAreaInput(TEditor& editor, TCanvasToolSet& tools, TDrawingAreaWindow window);
    TDrawingAreaInput(const TDrawingAreaInput&) = delete;
    TDrawingAreaInput& operator=(const TDrawingAreaInput&) = delete;

    // Pixel positions of the drawing area.
    void mouseDown(Qt::MouseButton Button, const TShiftState& Shift, float X, float Y);
    void mouseMove(const TShiftState& Shift, float X, float Y);
    void mouseUp(Qt::MouseButton Button, const TShiftState& Shift, float X, float Y);
    void dblClick();
    // Another tool button was pressed: the window comes into the state the
    // tool expects and the tool object of the button starts afresh.
    void toolsClick();

    // Hit testing and snapping over the editor's document and view.
    THitTestEnv hitTestEnv() const;
    TSnapEnv snapEnv() const;
    // Screen to model; with `snap` the snap candidate within 5 pixels unless
    // Ctrl is held, else rounded to 0.001 mm.
    TPointF screenToRealPtSnapped(const TPointF& p, bool snap) const;
    // True when the release is within a pixel of the press.
    bool isClick(float x, float y) const;

private:
    bool on(const char* name) const;
    bool followsCursor();
    void dropFocus(const QString& name);
    void repaintRulers();
    void setMentoriMode(bool on);
    std::vector<THW_Path*> getPathsAtScreenPoint(const std::vector<THW_Path*>& L, bool dragTolerance, float x,
                                                 float y, bool clickTolerance, bool insideOther, bool allLayers);
    bool getSelectedPathAt(float x, float y, THW_Path*& path);
    TBezierEditingInfo hitBezierHandle(float x, float y);
    void collectSnapPointsForDrag(const TPointF& p);

    // The gestures a release ends.
    void endBackdropDrag();
    void endSelectionDrag();
    void endEdgeDrag();
    void endHandleDrag(const TShiftState& Shift);
    void endRangeSelection(const TShiftState& Shift, float X, float Y);
    void distanceMarkClick(float X, float Y);
    void takeLineTypeAt(float X, float Y);
    // A release without a drag.
    bool leftClick(const TShiftState& Shift, float X, float Y);
    void dispatchToolClick(const TPointF& P, const TShiftState& Shift);
    bool selectionClick(const TShiftState& Shift, float X, float Y, const TPointF& P);
    void contextMenuClick(float X, float Y);
    void mouseUpTail();

    TEditor& FEditor;
    TCanvasToolSet& FTools;
    TDrawingAreaWindow FWindow;
    TCanvasState& C;
    TCanvasServices& S;
};

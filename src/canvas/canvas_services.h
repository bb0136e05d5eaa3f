#pragma once
// The shift state of a mouse event of the drawing area, and the services of
// other parts of the program that the drawing-area input calls (selection
// drags, path-end drags, selection commands, editing, stitching, backdrops,
// mandala, further tools). The window's input handlers call them through this
// table; each part sets its entries when it wires itself in, and an entry that
// is not set does nothing (its tool or mode then does nothing on the canvas).
#include "canvas/hit_test.h"
#include "canvas/shift_state.h"
#include "canvas/leather_picture.h"
#include "model/hw_types.h"

#include <QPoint>
#include <QString>
#include <Qt>
#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class THW_Path;
class TBackgroundPicture;
class TShapePaintCache;

struct TCanvasServices {
    // ---- selection and handle dragging --------------------------------------------------
    std::function<void(float x, float y, const TShiftState& shift)> dragSelection;
    std::function<void(const std::vector<THW_Path*>& hits)> setDragAnchorToNearestHandle;
    std::function<void(TBezierEditingInfo& info, const TPointF& p)> moveBezierControlPoint;
    std::function<void(TBezierEditingInfo& info)> mirrorOppositeControlPoint;
    // Tangent snap of a dragged circle: offset of its centre (mm).
    std::function<bool(THW_Path* circle, TPointF& modelOffset)> snapCircleTangent;

    // ---- path-end dragging ----------------------------------------------------------------
    // Fills the dragged-ends list from the selection under the pixel point;
    // true when it is not empty.
    std::function<bool(float x, float y, bool withEllipseHandles)> collectDraggingEdgesOfSelection;
    // The path of the first dragged end and whether its start is the dragged end.
    std::function<THW_Path*(bool& startDragged)> firstDraggingEdge;
    std::function<bool()> hasDraggingEdges;
    std::function<void()> finishEdgeDragging;
    std::function<void()> freeEdgeDraggingInfos;

    // ---- selection commands and status ------------------------------------------------------
    std::function<void()> refreshSelectionInfo;
    std::function<void()> updateSelectionBounds;
    std::function<void()> showAngleBetweenSelectedLines;
    std::function<void(THW_Path* path)> showPathInfo;
    std::function<void(float x, float y)> showCursorStatus;
    // Overlays that follow the cursor (the measuring ruler): a move repaints the area.
    std::function<bool()> moveNeedsRepaint;
    std::function<void(const TPointF& screenPt)> selectConnectedChain;
    std::function<void(const TPointF& first, const TPointF& last, const TShiftState& shift)> finishRangeSelection;
    std::function<int(bool countDots)> countSelectedPaths;

    // ---- editing ------------------------------------------------------------------------------
    std::function<void()> deleteSelectedShapes;
    std::function<void()> selectGroupMembersOrUngroup;
    std::function<void()> roundCornersOfSelectedLines;
    std::function<void()> leaveTextEditing;
    std::function<void()> invalidateSelectedGroupBoundaries;
    std::function<void()> actBezierCp_makeOpponentSymmetric;
    std::function<void()> actLayer_ActivateLayerOfSelectedShape;
    std::function<void()> offsetSelectedShapes;
    std::function<void(THW_Path* line)> applyLineSymmetry;
    // Splits the selected curve at the point; true when a second curve was made.
    std::function<bool(THW_Path* curve, const TPointF& p)> splitBezierAt;
    std::function<bool(const TPointF& p)> trimAtClickedPoint;
    std::function<bool(const TPointF& p)> notchAtClickedPoint;
    std::function<bool(float x, float y)> findShapeOfOtherLayerAt;
    // Selects every stitching hole lying on the selected paths.
    std::function<void()> selectHolesOnSelectedPaths;
    // The context menus (at a global position).
    std::function<void(const QPoint& pos)> popupBezierMenu;
    std::function<void(const QPoint& pos, THW_Path* underCursor)> popupSelectionMenu;

    // ---- stitching -----------------------------------------------------------------------------
    std::function<void(float x, float y)> stitchToolClick;
    // Stitching-hole chaining: the hole clicked while the mode is on.
    std::function<bool()> selectNextStitchingHoleMode;
    std::function<void(THW_Path* hole)> chainStitchingHole;

    // ---- backdrops -------------------------------------------------------------------------------
    // The backdrop under a model point (null when none) and its top-left corner.
    std::function<void*(const TPointF& p, TPointF& topLeft)> findBackdropAt;
    std::function<void(void* backdrop, const TPointF& topLeft)> dragBackdrop;
    std::function<void(void* backdrop, bool moved)> finishBackdropDrag;
    std::function<void()> unselectBackdrops;
    std::function<void()> selectBackdropOfCombo;
    // Undo (redo) of the chosen backdrop's placement; true when it moved.
    std::function<bool(bool redo)> undoBackdropPlacement;

    // ---- repository --------------------------------------------------------------------------------
    std::function<bool(const TPointF& point, THW_Path*& stamped)> stampRepositoryPart;
    // The part selected in the visible repository window (null: none, or the
    // window is hidden); the distance marks place it instead of a plain tick.
    std::function<const THW_Path*()> selectedRepositoryTemplate;
    // Adds a copy of the part centred on the point and turned to the unit
    // direction (it records its own undo step).
    std::function<void(const THW_Path* part, const TPointF& point, const TPointF& direction)> insertRepositoryPart;

    // ---- leather catalog ----------------------------------------------------------------
    // The picture of a leather of the catalog: its own size, resolution and
    // serial always, and, when `shown` (the size in pixels the paint shows
    // the whole picture at) is not empty, the picture decoded no larger than
    // that. False when the GUID gives none. Unset: every leather shape gets
    // the solid fill.
    std::function<bool(const TGUID& guid, const QSize& shown, TLeatherPicture& out)> leatherPicture;
    // A part of that picture, for a fill that shows the picture larger than
    // it is decoded whole: the pixels `part` of the whole picture at `scale`
    // of their size (at most 1); `out.Part` tells what the picture covers.
    // Unset: the fill shows the whole picture decoded at its shown size.
    std::function<bool(const TGUID& guid, const QRect& part, double scale, TLeatherPicture& out)> leatherPicturePart;

    // ---- mandala --------------------------------------------------------------------------------------
    std::function<void()> centerViewOnMandala;
    std::function<void()> edMandala_circle_templateChange;
    std::function<std::vector<TPointF>()> mandalaGuidePoints;
    // The sticky point carried into every section of the mandala, section 0
    // first (the marker draws one disc per entry; unset: no copies).
    std::function<std::vector<TPointF>(const TPointF& sticky)> mandalaStickyCopies;
    // The last click of a tool in mandala mode: the clicked points and the
    // point; true when the generator took it.
    std::function<bool(const QString& tool, const std::vector<TPointF>& clicked, const TPointF& p,
                       const TShiftState& shift)>
        mandalaToolClick;
    std::function<void(THW_Path* path)> updateMandalaCopies;

    // ---- further tools ------------------------------------------------------------------------------
    std::function<bool(const TPointF& p)> handleArcToolClick;
    std::function<bool(const TPointF& p, const TShiftState& shift)> handleCenterLineToolClick;
    std::function<bool(const TPointF& p, const TShiftState& shift)> handleDimensionToolClick;
    std::function<bool(const TPointF& p)> handleDistanceMarkToolClick;
    std::function<void()> discardTempDistMarkLine;
    std::function<void()> startNewText;
    std::function<void(THW_Path* text, bool selected)> loadTextIntoEditor;

    // ---- paint --------------------------------------------------------------------------------------
    // The picture of the unchanged shapes kept between the paints of a drag
    // or a hover (made by the first such paint).
    std::shared_ptr<TShapePaintCache> shapePaintCache;
    // The picture of the background and the grid, kept between paints.
    std::shared_ptr<TBackgroundPicture> backgroundPicture;
};

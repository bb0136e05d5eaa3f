#pragma once
// Everything one paint of the drawing area reads: the document, the view, the
// scheme, the display switches, the state of the interaction and the check
// boxes, and the painters of other parts of the program (backdrops, tool
// previews, markers, rulers ...) as hooks. The window fills one per paint;
// tests fill one by hand and paint into a QImage.
//
// A hook that is not set is skipped: the step it stands for draws nothing.
#include "canvas/colour_scheme.h"
#include "canvas/view_transform.h"
#include "canvas/leather_picture.h"
#include "model/hw_types.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QImage;
class TCanvas;
class THW_Options;
class THW_Path;
class TIntersections;
class TLinePalette;
class TShapeList;
class TBackgroundPicture;
class TShapePaintCache;
class TShapePainter;
struct TPaintContext;

// Settings of the print preview dialog that the paint reads while printing.
struct TPrintPaintSettings {
    bool PrintSelectedShapesOnly = false;  // chkPrintSelectedShapesOnly
    bool PrintInColor = false;             // chkPrintInColor
    bool ShowNotForPrintLines = false;     // chkShowNotForPrintLines
    bool PrintStitchingHoleAsDot = false;  // chkPrintStitchingHoleAsDot
    bool TilePrint = false;                // chkTilePrint
};

// A path end being dragged: the shape's start, end (mm) and sweep with the
// grabbed ends at the cursor. Returns false when nothing of the shape is
// dragged (the stored values are then used).
using TDragPathEndFunc =
    std::function<bool(const THW_Path& path, TPointF& startPt, TPointF& endPt, float& sweepAngle)>;

struct TPaintHooks {
    // ---- services ------------------------------------------------------------------
    // Next shape id (shapes added without one are numbered at their first paint).
    std::function<int()> getNewID;
    // Translation of a text key in the window's language.
    std::function<QString(const QString& key)> translate;
    // Snap candidate near a pixel point (screenToRealPt with snapping).
    TSnapFinder findSnapPoint;
    // Path-end dragging: where a dragged end currently is.
    TDragPathEndFunc dragPathEnd;
    // Tangent snap of a dragged circle: offset (mm) to add to its points; it
    // draws its guides (lines to the nearest lines' feet, touch dots) on the canvas.
    std::function<bool(TCanvas& canvas, const THW_Path& path, TPointF& offset)> snapCircleTangent;
    // Facts of a selected circle or ellipse for the status labels.
    std::function<void(const THW_Path& path)> showPathInfo;
    // The other Bezier curve meeting `path` at `node`; `startAtNode` tells
    // which of its ends meets it. Null when none.
    std::function<THW_Path*(const THW_Path& path, const TPointF& node, bool& startAtNode)> findOpponentAtNode;
    // Offset support ticks of a Bezier curve for the given distance (mm).
    std::function<void(TCanvas&, const THW_Path& path, float distance, float opacity)> drawBezierOffsetSupport;
    // Free outlines (fill, leather picture, handles), given the screen copy.
    // Unset: the painter of filled outlines (canvas/filled_outline.h).
    std::function<void(TCanvas&, THW_Path& screenCopy, TShapePainter&)> paintOtherShape;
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

    // ---- steps of the paint, in their order --------------------------------------------
    // 3: the backdrops, through the paint's own view (screen, preview or sheet).
    std::function<void(TCanvas&, const TPaintContext&)> paintBackdrops;
    std::function<TRectF(int page)> printPageRect;          // 6, page rectangle (mm)
    std::function<void(TCanvas&, int page)> drawPageCutMarks;  // 6, tiled printing
    std::function<void(TCanvas&)> drawGroupBoundaries;     // 8
    std::function<void(TCanvas&)> paintMandalaGuides;      // 9
    std::function<void(TCanvas&)> placeNextIronHoles;      // 12
    std::function<void(TCanvas&)> paintCursorPoint;        // 13: cursor and sticky point
    std::function<void(TCanvas&)> paintClickedPoints;      // 13
    std::function<void(TCanvas&)> paintToolPreviews;       // 13: centre line, dimension, rubber bands
    std::function<void(TCanvas&)> paintRangeRectangle;     // 13
    std::function<void(TCanvas&)> drawRulerOverlay;        // 14
    std::function<void(TCanvas&)> offsetPreview;           // 16
    std::function<void(TCanvas&)> paintTextStartMark;      // 17
    std::function<void(TCanvas&)> drawStitchSimulation;    // 19
    std::function<void(TCanvas&)> paintCursorMarker;       // 21: cursor marker, snap targets
    std::function<void(TCanvas&)> notchPreview;            // 22
    std::function<void(TCanvas&)> drawScaleBar;            // 23
};

struct TPaintContext {
    // ---- model ---------------------------------------------------------------------
    TShapeList* PathList = nullptr;
    const TIntersections* Intersections = nullptr;
    const std::vector<TPointF>* SnapPoints = nullptr;
    const TLinePalette* Pallets = nullptr;
    const THW_Options* Options = nullptr;
    bool HasBackdrops = false;

    // ---- view and scheme ----------------------------------------------------------------
    TViewTransform View;
    TCanvasScheme Scheme;
    // Grid step (mm) and the scale it was chosen for; the grid updates them.
    float* GridTick = nullptr;
    TPointF* PrevScale = nullptr;

    // ---- target ----------------------------------------------------------------------------
    bool FIsPrinting = false;
    bool FIsPrintPreviewing = false;
    float FPrintLineFactor = 1.0f;
    TPrintPaintSettings Print;

    // ---- display switches ---------------------------------------------------------------
    bool FIsBlackBackgroundMode = true;
    bool FShowGrid = true;
    bool FShowPrintAreas = true;
    bool FIsPrintAreaAvailable = false;
    bool FShow_intersections = false;
    bool FShowDimensionShapes = true;
    bool FShowPathDirec = false;
    bool FShowRuler = false;
    // Check boxes of the window.
    bool chkOpacity = true;               // backdrops shown
    bool chkFillOn = true;                // filled shapes shown
    bool chkSimulatorOn = true;           // leather simulation shown
    bool chkHighlightActiveLayer = false; // checked: no layer highlight

    // ---- modes -------------------------------------------------------------------------------
    int FActiveLayer = 0;
    bool FIgnoreLayer = false;
    bool FIsLayerMoveMode = false;
    bool FIsMandalaMode = false;
    bool FInLineSymmetryMode = false;
    bool FSelectNextStitchingHoleMode = false;
    bool FShowDblClickLilneTypeChangeWarning = false;
    bool FIsStitchTool = false;
    int FStitchingCount = 0;
    bool FIsOffsetMode = false;
    bool FIsNotchMode = false;
    bool HasClickedPoints = false;
    bool SelectToolPressed = true;  // sbSelect
    int FSelectionCount = 0;

    // ---- interaction -----------------------------------------------------------------------
    TPointF FLastMousePos;
    bool ShiftHeld = false;
    bool CtrlHeld = false;
    bool FIsMouseDown = false;
    bool FIsShapeDragging = false;
    // The Bezier handle being dragged (TBezierEditingInfo).
    bool BezierEditing = false;
    const THW_Path* BezierEditPath = nullptr;
    bool BezierEditIsCP1 = false;
    // Distance of the offset tool (mm), for the Bezier offset support.
    float OffsetDistance = 0.0f;
    // The run of moves of the selection under way (TSelectionMoveLog), 0 when
    // none, and how far the selected shapes went in it (mm): while the run
    // goes on, the selected shapes look as they did, only moved.
    uint64_t MovingRun = 0;
    TPointF MovingOffset;

    TPaintHooks Hooks;

    // The picture of the shapes an interaction leaves unchanged, kept between
    // the paints of a drag or a hover; none: every paint starts afresh.
    TShapePaintCache* ShapeCache = nullptr;

    // The picture of the background and the grid kept between paints on
    // screen; none: they are painted each time.
    TBackgroundPicture* Background = nullptr;
};

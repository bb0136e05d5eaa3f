#pragma once
// Which shapes lie under a point of the drawing area: the one search that
// clicks, drags, context menus and tools share, and the small helpers around
// it (the selected shape under the cursor, the Bezier handle under the cursor,
// the paths ending at a point, the bounded distance).
//
// Plain functions over the document and a view: the window fills a
// THitTestEnv from its state; tests fill one by hand.
#include "canvas/view_transform.h"
#include "model/hw_types.h"

#include <functional>
#include <vector>

class THW_Path;
class TLinePalette;
class TShapeList;

// The grabbed control-point handle of a selected Bezier curve.
struct TBezierEditingInfo {
    bool IsBezierEditing = false;
    THW_Path* p = nullptr;  // not owned
    bool IsCP1 = true;      // true: control point 1 (the start's handle)
};

struct THitTestEnv {
    // The document: its layers decide visibility; `hitBezierHandle` walks its shapes.
    const TShapeList* PathList = nullptr;
    TViewTransform View;
    int FActiveLayer = 0;
    // Palette entries (a shape on a hidden entry is not hit); none: all shown.
    const TLinePalette* Pallets = nullptr;
    // Screen to model with snapping (the click reduction asks where a click
    // lands); unset: the unsnapped conversion.
    std::function<TPointF(const TPointF& screenPt)> screenToRealSnapped;
};

// Pixel tolerances of the search.
constexpr float kHitDragPixels = 7.0f;
constexpr float kHitClickPixels = 10.0f;
constexpr float kHitFinePixels = 4.0f;

// The shapes of `L` within the tolerance of model point `q`, top-most (last in
// the list) first. dragTolerance: 7 pixels; else clickTolerance: 10 pixels
// and the reduction to the nearest shape plus the shapes ending at the snapped
// point; else 4 pixels. insideOther: a closed OTHER shape counts when q lies in
// it. allLayers: shapes of every visible layer, else of the active layer only.
// The nearest hit's FClickedPathIndex is set to the index of its nearest segment.
// Segments whose box lies clearly beyond the tolerance are not measured (the
// answer is the same; the tests that compare with measuring every segment
// switch that off).
void setHitTestSkipsFarSegments(bool on);
std::vector<THW_Path*> getPathsAtPoint(const THitTestEnv& env, const std::vector<THW_Path*>& L, bool dragTolerance,
                                       const TPointF& q, bool clickTolerance, bool insideOther, bool allLayers);
// The same at a pixel position (converted without snapping).
std::vector<THW_Path*> getPathsAtScreenPoint(const THitTestEnv& env, const std::vector<THW_Path*>& L,
                                             bool dragTolerance, float x, float y, bool clickTolerance,
                                             bool insideOther, bool allLayers);
// The first selected shape under the pixel point (drag tolerance, all layers,
// first without and then with the inside test); null when none.
bool getSelectedPathAt(const THitTestEnv& env, float x, float y, THW_Path*& path);
// The handle of the first selected, ungrouped Bezier of the document (in
// document order) whose control point lies within 7 pixels; control point 1
// before control point 2.
TBezierEditingInfo hitBezierHandle(const THitTestEnv& env, float x, float y);
// LINE, BEZIER and ARC shapes with an end within 0.1 mm of q, in document
// order; a shape with both ends there is listed twice.
std::vector<THW_Path*> getPathsEndingAt(const std::vector<THW_Path*>& shapes, const TPointF& q);
// The distance of the points when it is at most `tolerance`, else -1.
float distanceWithin(const TPointF& p1, const TPointF& p2, float tolerance);

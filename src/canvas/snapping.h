#pragma once
// Snapping: pulls the cursor onto a nearby feature of the drawing (an end,
// quarter point or centre of a shape, a meeting point, an extra point a tool
// offers, a mandala point) or, failing those, onto the grid. One search serves
// the screen-to-model conversion, the sticky point under the cursor and the
// selection drag. Plain functions over the document and a view; the window
// fills a TSnapEnv from its state.
#include "canvas/view_transform.h"
#include "model/hw_types.h"
#include "model/populated_memory.h"

#include <cstdint>
#include <functional>
#include <vector>

class THW_Path;
class TIntersections;
class TLinePalette;
class TShapeList;
class TSnapTargets;

struct TSnapEnv {
    TViewTransform View;
    // Layers (for the highlight and the tangent points) and the palette.
    const TShapeList* PathList = nullptr;
    const TLinePalette* Pallets = nullptr;
    // The document's meeting points and the stitch tool's working crossings.
    const TIntersections* Intersections = nullptr;
    const TIntersections* StitchIntersections = nullptr;
    // When set and prepared for the search's list and choices: the features
    // of the shapes and the meeting points are read from these targets kept
    // for the gesture (each move of a drag searches at every moving end).
    const TSnapTargets* Targets = nullptr;
    // When set: counts the shapes the searches weigh (asked whether they take
    // part), the measure of a search's work.
    size_t* ShapesWeighed = nullptr;
    // Extra candidates offered by the current tool or gesture (FSnapPoints).
    const std::vector<TPointF>* SnapPoints = nullptr;
    // Grid.
    bool FShowGrid = false;
    float FGridTick = 10.0f;
    // Gesture state: the grid is tried with the select tool only while a
    // Bezier handle or path ends are held or the mandala centre is moved.
    bool SelectToolActive = true;
    bool BezierHandleGrabbed = false;
    bool DraggingEdges = false;
    bool SelectionDragging = false;  // a drag of the selection is under way
    bool EdgeDragging = false;       // a drag of path ends is under way
    // Mandala.
    bool FIsMandalaMode = false;
    bool FIsMandalaCenterChangeMode = false;
    TPointF FLastMandalaCenter;
    std::function<std::vector<TPointF>()> mandalaGuidePoints;
};

// The nearest candidate within `tolerance` pixels of the pixel point (x, y):
// first the features of the shapes of L (selected ones left out with
// excludeSelected, stitching holes with excludeHoles), the extra points and
// the meeting points; then the mandala centre or the grid point; mandala guide
// points compete with everything. A feature at the cursor itself (distance
// 0) is taken: a press exactly on a path end lands on it. A grid point at the
// cursor itself is not: the cursor already is where it would snap to. A caller that moves
// a point and must keep it from snapping to itself passes that point as
// `excludePoint`. `out` is left unchanged when nothing is found.
bool findSnapPoint(const TSnapEnv& env, float x, float y, float tolerance, const std::vector<THW_Path*>& L,
                   bool excludeSelected, TPointF& out, bool excludeHoles, const TPointF* excludePoint = nullptr);

// Whether the shape is seen: on a shown layer, and of a shown palette entry
// unless it carries a leather picture. Only what is seen can be snapped to.
bool snapShapeShown(const TSnapEnv& env, const THW_Path* s);
// Whether a search with these choices tries the features of the shape.
bool snapShapeTakesPart(const TSnapEnv& env, const THW_Path* s, bool excludeSelected, bool excludeHoles);
// Appends the features of a shape taking part that the search tries, in the
// order it tries them.
void appendSnapFeatures(const TSnapEnv& env, THW_Path* s, std::vector<TPointF, TPopulatedAllocator<TPointF>>& out);

// The points where the two lines from `p` touch the circle (an ELLIPSE of
// equal width and height); false when p lies inside the circle or on its centre.
bool getTangentPoints(THW_Path& circle, const TPointF& p, TPointF& t1, TPointF& t2);

// Appends to `snapPoints` the tangent points from `p` to every circle of the
// document on a visible layer (the second only when it differs from the first).
void collectSnapPointsForDrag(const TShapeList& document, const TPointF& p, std::vector<TPointF>& snapPoints);

// The snap targets highlighted around `p`: all control points of the shape
// with the control point nearest to p, thinned on screen; for an OTHER or TEXT
// shape only that nearest point (`singlePoint` true). Empty when no shape.
std::vector<TPointF> getSnapHighlightPoints(const TSnapEnv& env, const TPointF& p, bool& singlePoint);

#pragma once
// Notches: the V-shaped mark cut into the edge of a piece. The first click of
// the trimming tool's notch mode picks a point P0 on an outline, the second
// the side the V goes into; two new lines run from the apex back to the
// outline and are cut back where they meet it, taking the outline's style.
#include "model/hw_types.h"

#include <cstdint>
#include <vector>

class TCanvas;
class TEditor;
class THW_Path;
class TIntersection;

struct TNotchGeometry {
    TPointF P0;      // the point on the outline
    TPointF C;       // the apex, depth d from P0 towards the mouse
    TPointF E1, E2;  // the ends of the two arms
    TPointF A1, A2;  // the arms' unit directions, from the apex
};

// An arm is long enough to reach back across a straight outline at every
// opening angle: 1.5 d, or 1.25 d / cos(A/2) where that is longer.
double notchArmLength(double depth, double angleDegrees);
// The notch for P0 and the mouse point M, depth d (mm) and angle A (degrees).
// When M and P0 are one point (to 0.01 mm) the apex lies d to the right of P0.
TNotchGeometry notchGeometry(const TPointF& P0, const TPointF& M, double depth, double angleDegrees);

// Of an arm's crossings, drops those with the other arm, at P0, or off the
// arm's line (the direction from the apex agrees with neither arm to 0.01);
// `crossed` receives each shape the kept ones cross, once.
void collectNotchArmCrossings(const TNotchGeometry& g, const THW_Path* arm, const THW_Path* otherArm,
                              std::vector<TIntersection*>& crossings, std::vector<THW_Path*>& crossed);
// The first crossing joining the two shapes (in either order), or null.
TIntersection* findCrossingBetween(const THW_Path* a, const THW_Path* b, const std::vector<TIntersection*>& crossings);
// The crossing the arm is cut back to, or null: with one candidate outline
// (the only crossed shape, else the shapes under P0 with a crossed shape's
// colour) its crossing with the arm; otherwise the crossing lying least in
// the direction from P0 to the apex.
TIntersection* chooseNotchArmEnd(const TNotchGeometry& g, const THW_Path* arm,
                                 const std::vector<TIntersection*>& crossings, const std::vector<THW_Path*>& crossed,
                                 const std::vector<THW_Path*>& underP0);

// The notch of the two clicks (the first is kept in the canvas's clicked
// points). Returns true when the click was taken: a first click on an
// outline of the active layer, or a second click that made the notch (one
// undo step). A second click always forgets the first.
bool notchAtClickedPoint(TEditor& editor, const TPointF& p);
// Makes the two arms of the notch and cuts them back; false (nothing made)
// when no shape of the active layer lies under P0.
bool cutWithNotch(TEditor& editor, const TNotchGeometry& g);

// Draws the notch the next click would make, towards the mouse: P0 to the
// apex in blue, the arms in yellow, with the canvas's stroke width. Only
// draws: the document is not touched.
void paintNotchPreview(TEditor& editor, TCanvas& canvas);

#pragma once
// Trimming and splitting. One click of the trimming tool removes the piece of
// a line, Bezier curve, arc or circle lying between the two cut points nearest
// the click (the neighbouring meeting points with other shapes, or the shape's
// own ends); what remains becomes one or two shapes. An Alt-click on a
// selected Bezier curve splits it in two at the clicked point.
//
// The geometry works on the document state alone; only trimAtClickedPoint and
// the installed services talk to the editor.
#include "model/hw_types.h"

#include <memory>
#include <vector>

class TEditor;
class THWState;
class THW_Path;

// The candidate with the smallest distance (a later one wins only when
// strictly nearer); false for an empty list.
bool pickNearestCandidate(const std::vector<TPointF>& points, const std::vector<float>& distances, TPointF& point);

// Cut points of a LINE about the click point c: cut 1 on the start side, cut
// 2 on the end side, each the nearest to c of the line's meeting points on
// that side and the line's own end there (which wins a tie).
void findLineCutPoints(const THWState& state, const THW_Path& line, const TPointF& c, TPointF& cut1, TPointF& cut2);

// The meeting point of the shape nearest along its outline to its clicked
// segment (FClickedPathIndex) in the direction (-1 towards the start, +1
// towards the end). False when none qualifies (`point` untouched).
bool findNearestCrossingAlong(const THWState& state, const THW_Path& shape, int direction, TPointF& point);

// Cut points of an ELLIPSE, BEZIER or ARC about its clicked segment; the
// shape's start and end stand in where no crossing qualifies. `crossings`
// (optional) receives how many sides found a crossing. False for other kinds.
bool findCurveCutPoints(const THWState& state, const THW_Path& shape, TPointF& cut1, TPointF& cut2,
                        int* crossings = nullptr);

// The rests of a line or an arc between the cuts: new shapes in the source's
// style with new ids (null where the rest would be too short). The source is
// not changed; the document is not touched.
void trimLine(THWState& state, const THW_Path& line, std::unique_ptr<THW_Path>& rest1,
              std::unique_ptr<THW_Path>& rest2, const TPointF& cut1, const TPointF& cut2);
void trimArc(THWState& state, THW_Path& arc, std::unique_ptr<THW_Path>& rest1, std::unique_ptr<THW_Path>& rest2,
             const TPointF& cut1, const TPointF& cut2);
// The circle's rest: the arc between the cuts that does not hold the clicked
// segment; null when neither candidate does. The circle must be round (its
// width and height equal to the hundredth).
std::unique_ptr<THW_Path> trimCircle(THWState& state, THW_Path& circle, const TPointF& cut1, const TPointF& cut2);

// What a Bezier trim did.
struct TBezierTrim {
    bool Cut = false;          // false: nothing was cut, the curve is as it was
    bool CurveRemoved = false; // the whole curve goes (the caller takes it out)
    std::unique_ptr<THW_Path> Rest1;  // the piece after the cut when the curve goes
    std::unique_ptr<THW_Path> Rest2;  // the piece from cut 2 to the end when the curve was shortened
};
// Trims the curve between the cuts: shortens it in place to the piece at its
// start (keeping its id) when that piece remains. The document is not touched
// (the curve's meeting points are dropped when it is split).
TBezierTrim trimBezier(THWState& state, THW_Path& curve, const TPointF& cut1, const TPointF& cut2);

// Splits a BEZIER at its point nearest to p (searched over t = i / 10000):
// the curve becomes the first piece and the second piece, a new shape in the
// curve's style, is returned; the curve's meeting points are dropped. Null,
// with nothing changed, when that point is more than 3 mm from p or is one of
// the curve's ends. The document is not touched.
std::unique_ptr<THW_Path> splitBezierPiece(THWState& state, THW_Path& curve, const TPointF& p);
// The same, with the second piece added to the document on the curve's layer
// and both pieces given their meeting points. Returns the piece, or null.
THW_Path* splitBezierAt(THWState& state, THW_Path& curve, const TPointF& p);

// The trimming tool's click at a model point: true when a shape was hit and
// cut (one undo step). False when nothing was hit, or the shape cannot be
// trimmed (an error message, nothing changed, no undo step).
bool trimAtClickedPoint(TEditor& editor, const TPointF& p);

// The Alt-click split of a selected curve: both pieces end up selected.
// True when the curve was split (the caller records the undo step).
bool splitSelectedBezierAt(TEditor& editor, THW_Path& curve, const TPointF& p);

// Fills the drawing area's trim and split services of the editor.
void installTrimSplit(TEditor& editor);

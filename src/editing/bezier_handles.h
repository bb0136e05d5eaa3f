#pragma once
// The commands on the handle of a Bezier curve held in the editor's handle
// info (set by a right click or a double click on a handle): they adjust the
// handle across the joint on the neighbouring curve, so that the two curves
// meet smoothly, or turn a line joined there into the tangent.
#include "model/hw_types.h"

class TEditor;

// Where the opponent's handle goes, from the joint N and edited handle E of
// the edited curve and the joint N2 and handle E2 of the opponent. Each
// returns false, the handle left alone, when E lies on N (the edited handle
// has no direction).
// In line: E2 keeps its length and points away from E through the joint.
bool opponentHandleInLine(const TPointF& N, const TPointF& E, const TPointF& N2, const TPointF& E2, TPointF& out);
// Same length: E2 keeps its direction and takes the length of N-E; false too
// when E2 lies on N2 (no direction to keep).
bool opponentHandleSameLength(const TPointF& N, const TPointF& E, const TPointF& N2, const TPointF& E2,
                              TPointF& out);
// Mirror: E mirrored through the joint.
bool opponentHandleMirrored(const TPointF& N, const TPointF& E, const TPointF& N2, TPointF& out);
// A line joined at N becomes the segment from N on along E-N, as long as N-E.
bool tangentLineAtJoint(const TPointF& N, const TPointF& E, TPointF& start, TPointF& end);

// The three commands and the parent entry of the Bezier submenus (which does nothing).
void actBezierCp_makeOpponentFlatExecute(TEditor& editor);
void actBezierCp_makeOpponentSameLengthExecute(TEditor& editor);
void actBezierCp_makeOpponentSymmetricExecute(TEditor& editor);
void actBezierMenuExecute(TEditor& editor);

void registerBezierHandleCommands();
// Lets the drawing area's double click on a handle run the mirror command.
void installBezierHandleCommands(TEditor& editor);

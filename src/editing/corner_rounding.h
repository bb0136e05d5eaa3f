#pragma once
// Corner rounding and line joining. Two straight lines that meet or cross get
// a circular arc of a chosen radius touching both in the quarter the user
// clicked, and are cut back to it; lines that do not reach each other are
// first joined at their crossing, and a line is first merged with the
// straight continuations touching it end to end. "Extend or trim" moves one
// end of each of two selected lines onto their crossing.
#include "model/hw_types.h"

#include <vector>

class TEditor;
class THWState;
class THW_Path;

// Two lines that are not identical, share an end (to the hundredth) and run
// neither the same way nor opposite ways (directions to the hundredth).
bool isCornerPair(THW_Path& a, THW_Path& b);
// Both lines, their directions equal or opposite to the hundredth.
bool isParallelLinePair(const THW_Path& a, const THW_Path& b);

// Merges M into L when they are a parallel pair: L's end that meets M moves to
// M's far end, M leaves the document (freed) and L gets its meeting points
// again. L keeps its id and style. False (nothing done) otherwise.
bool mergeCollinearLines(THWState& state, THW_Path& L, THW_Path& M);
// Merges into L every straight continuation touching it end to end on its own
// (visible) layer, one after another. True when anything was merged.
bool mergeTouchingLines(THWState& state, THW_Path& L);

// The crossing of the two lines taken as infinite lines; false for parallel lines.
bool crossingOfLines(const THW_Path& a, const THW_Path& b, TPointF& p);
// Moves the end of each line nearer to their crossing onto it (the start when
// the crossing lies nearer to it than to the end). False, nothing changed,
// when the lines are parallel or already meet end to end at the crossing.
// With recomputeIntersections both get their meeting points again.
bool joinLinesAtIntersection(THWState& state, THW_Path& a, THW_Path& b, TPointF& q, bool recomputeIntersections);

// The four centres at distance r from both lines through P (directions u1, u2).
std::vector<TPointF> cornerCentreCandidates(const TPointF& P, const TPointF& u1, const TPointF& u2, double r);
// The candidate whose direction from P is nearest to the bisector w (a later
// one wins only when strictly nearer).
int chooseCornerCentre(const std::vector<TPointF>& candidates, const TPointF& P, const TPointF& w);
// The foot of the centre on the line through P with direction u.
TPointF tangentPointOnLine(const TPointF& P, const TPointF& u, const TPointF& centre);

// The outcome of one corner.
enum class TCornerResult {
    Rounded,       // the arc was made (or, with r = 0, the lines were joined): one undo step
    NotFound,      // fewer than two selected ungrouped lines: nothing happened
    Refused,       // "CantMentori" was shown; merges made before keep their undo step
};

// Rounds the corner of the first two selected, ungrouped lines of the
// document with radius r (mm).
TCornerResult roundCornerOfTwoLines(TEditor& editor, double r);
// The rounding run after every mouse up of the corner tool: two selected
// lines make one corner, more make every corner pair among them in turn.
// False when fewer than two lines are selected.
bool roundCornersOfSelectedLines(TEditor& editor);

// The "extend or trim two lines" command.
void actExtendOrTrimLinesExecute(TEditor& editor);

// Registers the command and fills the corner tool's service of the editor.
void registerCornerCommands();
void installCornerRounding(TEditor& editor);

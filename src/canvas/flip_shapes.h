#pragma once
// Mirroring shapes about a point and reversing their drawing direction.
// A shape is mirrored by its defining points and rebuilt, so every kind keeps
// its own construction (an arc stays an arc with its sweep turned round).
#include "model/hw_types.h"

#include <functional>

class THW_Path;
class THWState;

// Brings the copies of a mandala item in line with it, with or without their
// meeting points (empty: no mandala copies are kept).
using TUpdateMandalaCopies = std::function<void(THW_Path* item, bool withIntersections)>;

// An angle in degrees brought into 0 .. 360 (a hole's turn after mirroring).
float intoFullTurn(double degrees);

// Mirrors one shape about the vertical (horizontal = true) or horizontal line
// through `centre`. TEXT shapes and unknown kinds are left as they are. A DOT
// keeps its size; a hole's turn is mirrored (30 degrees becomes 150
// horizontally, 330 vertically). Meeting points and undo are the caller's.
void flipShapeAbout(THW_Path& path, const TPointF& centre, bool horizontal);

// The flip command: the selected shapes (one per mandala set) are mirrored
// about the centre of their common box, each with its meeting points redone
// and its mandala copies brought in line. Repaints; pushes one undo snapshot
// when a shape was selected (a lone TEXT included, though it does not
// change). Returns whether a shape was selected.
bool flipSelectedPaths(THWState& state, bool horizontal, const TUpdateMandalaCopies& updateMandalaCopies = {});

// Reverses the drawing direction of every selected shape of the document, on
// any layer (LINE, BEZIER and ARC change; other kinds stay). Repaints and
// pushes one undo snapshot when a shape was reversed. Returns how many were.
int reverseSelectedPaths(THWState& state);

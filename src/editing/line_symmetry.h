#pragma once
// Mirror images of shapes across a clicked line: the command marks the
// selection and waits for a click on a line; the click adds a mirrored copy
// of every marked shape (fresh id, active layer, selected) and leaves the mode.
#include "model/hw_types.h"

#include <vector>

class TEditor;
class THWState;
class THW_Path;

// The line that mirrors: a point on it and its unit direction. A line whose
// direction lies within 0.00001 of straight down or up is taken as pointing
// exactly down, so that near-vertical lines mirror without drift.
struct TMirrorAxis {
    TPointF Origin;
    TPointF Direction;
    // The angle by which stitching holes turn: the line's angle in degrees
    // counted from straight down (0 for a vertical line).
    double HoleTurn = 0.0;
};

// False for a line of no length (it has no direction).
bool mirrorAxisOf(const TPointF& start, const TPointF& end, TMirrorAxis& axis);
// The image of a point: twice the foot of its perpendicular on the line, less the point.
TPointF mirrorPointAcross(const TMirrorAxis& axis, const TPointF& p);

// Rebuilds `copy` (a copy of `source`) as the mirror image of the source:
// lines, curves, ellipses, dots, arcs (sweep negated), free outlines (outline
// reflected) and stitching holes (centre mirrored, turned so that they lie
// along the mirrored seam); a text is laid out at the mirrored start turned
// by 180 degrees, its letters not mirrored.
void mirrorShapeInto(THW_Path& copy, const THW_Path& source, const TMirrorAxis& axis);

// Marks the selection (one shape per mandala set) as the shapes to mirror,
// deselects it and turns the symmetry mode on. Nothing when nothing is selected.
void actLineSymmetryExecute(TEditor& editor);

// Adds a mirrored copy of each listed shape across `line` (the line itself
// gets none): each source is deselected and unmarked, each copy takes a fresh
// id, the active layer, no hole links, a new group per source group, and is
// selected; its meeting points (or mandala copies) are added. Returns the copies.
std::vector<THW_Path*> createMirroredCopies(TEditor& editor, const std::vector<THW_Path*>& shapes, THW_Path* line);

// The click on a line in symmetry mode: mirrors the marked shapes across it,
// ends the mode and records one undo step when a copy was made. A line of no
// length is ignored (the mode stays on). Returns whether the mode ended.
bool applyLineSymmetry(TEditor& editor, THW_Path* line);

void registerLineSymmetryCommands();
// Lets the drawing area's click in symmetry mode reach applyLineSymmetry.
void installLineSymmetry(TEditor& editor);

#pragma once
// Box stitching: a gusset is sewn edge to edge to a panel, so every hole of
// the panel needs a partner hole on the gusset. Projecting puts a partner on
// the target edge straight across from each source hole; unrolling lays an
// outline with its holes out as a straight line (the gusset's stitching line),
// keeping the holes' distances along the outline, optionally stretched.
#include "model/hw_types.h"

#include <vector>

class THWState;
class THW_Path;
class TPrickingIron;

// How new holes are made: the current iron, inversion and line type.
struct TBoxStitchEnv {
    THWState* State = nullptr;
    TPrickingIron* Iron = nullptr;
    bool Inverted = false;
    TAlphaColor HoleColor = 0xFFFF0000u;  // the stitching-hole colour
    float Distance = 100.0f;              // half the length of the projection line (mm)
};

// The start or end point, over all paths, nearest the point (between equally
// near ends of one path the end wins, between paths the earlier). False when
// the list is empty.
bool nearestPathEnd(const std::vector<THW_Path*>& paths, const TPointF& p, TPointF& out);

// Projects the holes of the selected paths that carry holes (the sources)
// across to the others (the targets): each partner sits where the source
// path's perpendicular through the hole first meets a target (nearest the
// hole), else at the nearest target end, turned to the target's direction
// there (the source's where the target has no straight piece). No targets:
// no partners. No two partners lie within half a pitch of each other (they
// would be punched as one): of the source holes whose partners would meet
// there, one that meets the target straight across keeps it, else the one
// nearest the place; the others stay unpaired and are counted in
// `unpaired`. Where a hole already lies within half a pitch of the partner's
// place, none is made, so running it twice adds nothing. Partners are not
// linked. Returns the holes made (added on the active layer, not yet recorded
// for undo).
std::vector<THW_Path*> projectHolesAcross(const TBoxStitchEnv& env, const std::vector<THW_Path*>& selected,
                                          int* unpaired = nullptr);

// ---- unrolling ------------------------------------------------------------------------------

struct TUnrolledHole {
    float Position = 0.0f;      // distance along the outline (mm)
    THW_Path* Source = nullptr; // the outline's hole
};

struct TUnrolled {
    float Total = 0.0f;               // length of the walked outline
    std::vector<TUnrolledHole> Holes; // in walking order
};

// Walks the paths as one chain: from `first` (reversed when `firstReversed`),
// then each time the remaining path whose two ends lie nearest (by their sum)
// to the last point reached, reversed when its start is the farther end. The
// holes lying on a flattened piece are taken in order of their distance from
// the piece's start, each once.
TUnrolled unrollPaths(std::vector<THW_Path*> paths, THW_Path* first, bool firstReversed,
                      const std::vector<THW_Path*>& holes);

// The first path and its direction for a walk that starts near `p`: the path
// whose ends' distances to p add up least (ties: the earlier), reversed when
// its start is farther from p than its end.
THW_Path* nearestPathByEnds(const std::vector<THW_Path*>& paths, const TPointF& p, bool& reversed);

enum class TLengthAdjust { None, Length, Ratio };

// The scale of the unrolled line: the wanted length over the outline's, or
// 1 + ratio / 100; 1 without compensation (or for an outline of no length).
double unrollScale(TLengthAdjust how, double total, double length, double ratioPercent);

// Adds the unrolled line and its holes: the line from (x0, y0) to
// (x0 + total * scale, y0), with x0 the left of the drawing and y0 10 mm
// below it; the holes centred on the line at their scaled distances. The
// first new hole and the first source hole are drawn light green, the last
// of each red. Everything added is selected, the rest deselected. Returns the line
// (null when there are no holes: nothing is added).
THW_Path* addUnrolledLine(const TBoxStitchEnv& env, const TUnrolled& u, double scale, int palletIndex);

#pragma once
// Mandala items: one shape drawn in mandala mode together with its turned
// copies, one per sector, all sharing one mandala ID. These routines make
// items from a line, a Bezier curve, an arc, an ellipse, a free outline or a
// rectangle, keep the copies in step when one shape of an item changes, and
// mirror an item within its sector. They work on the window's state through a
// TMandalaEnv, so they run in tests without a window.
//
// Every shape they add to the document takes a fresh shape ID. An item whose
// stored section count lies outside 2 to 36, or whose section ID lies outside
// 0 to count - 1, is left exactly as it is.
#include "canvas/draw_tools.h"
#include "model/hw_types.h"

#include <vector>

class THW_Path;
class TShapeList;

struct TMandalaEnv {
    // The document, ids, active layer, current line type, meeting points and
    // hooks; lines and Bezier copies are made by the line and Bezier tools
    // through it. Its FSkipMandalaIntersections is the "skip intersection
    // calculation" box.
    TDrawToolEnv Tools;
    // The value of the section-count box, rounded where it is read.
    double NumSectionsValue = 6.0;
    // The grid rotation in degrees.
    double Rotation = 0.0;
    // The centre of new items and of the sector test.
    TPointF FLastMandalaCenter;
};

// The section count of the box (rounded half to even).
int currentMandalaSections(const TMandalaEnv& env);

// The sector of the point about the current centre (in `k`, the count in `n`)
// and the point brought back into sector 0.
TPointF getMandalaSectionOfPoint(const TMandalaEnv& env, int& n, int& k, const TPointF& point);

// The shapes with this mandala ID, in document order.
std::vector<THW_Path*> getMandalaItems(const std::vector<THW_Path*>& shapes, int mandalaID);
std::vector<THW_Path*> getMandalaItems(const TShapeList& doc, int mandalaID);
// The first shape of the list whose section ID is k, or null.
THW_Path* findMandalaItemOfSection(const std::vector<THW_Path*>& items, int k);

// The six ways of making an item. Each returns the shapes it added, sector by
// sector (empty when the section count is not usable or the shape has no
// size). With pushUndo one undo snapshot is pushed at the end; with unselect
// every copy stays unselected, otherwise the copy where the shape was drawn is
// selected.
std::vector<THW_Path*> addMandalaLines(TMandalaEnv& env, const TPointF& st, const TPointF& ed, bool pushUndo,
                                       int palletIndex, TAlphaColor color, float thickness, TStrokeDash dash,
                                       bool unselect);
std::vector<THW_Path*> addMandalaBeziers(TMandalaEnv& env, const TPointF& st, const TPointF& cp1, const TPointF& cp2,
                                         const TPointF& ed, bool pushUndo, int palletIndex, TAlphaColor color,
                                         float thickness, TStrokeDash dash, bool unselect);
// The arc, ellipse and outline handed in are only read.
std::vector<THW_Path*> addMandalaArcs(TMandalaEnv& env, const THW_Path& arc, bool pushUndo, bool unselect);
// An ellipse centred on the mandala centre (within 0.1 mm or the same point
// after rounding to 0.01 mm) becomes one arc per sector instead.
std::vector<THW_Path*> addMandalaEllipses(TMandalaEnv& env, const THW_Path& ellipse, bool pushUndo, bool unselect);
std::vector<THW_Path*> addMandalaPaths(TMandalaEnv& env, const THW_Path& path, bool pushUndo, bool unselect);
// The box axis-parallel in sector 0's frame through both corners, as four
// items of lines (one mandala ID per side), in the tool's current style.
std::vector<THW_Path*> addMandalaRectangles(TMandalaEnv& env, const TPointF& corner1, const TPointF& corner2,
                                            bool pushUndo, bool unselect);

// Brings every other sector of the shape's item in line with it: missing
// copies are made, the others get its style, layer and geometry turned into
// their sectors. With recalcIntersections (and intersections not skipped) the
// shape and its copies get their meeting points anew. Pushes no snapshot.
void updateMandalaCopies(TMandalaEnv& env, THW_Path* shape, bool recalcIntersections);

// Mirrors the shape across the line halving its sector into a new item made
// with the current centre and count; the shape stays as it is. Lines, Bezier
// curves, arcs and ellipses only. Returns the shapes added.
std::vector<THW_Path*> mirrorMandalaItem(TMandalaEnv& env, THW_Path* shape);
// The mirror command: each selected mandala item (one per set, stitching
// holes left out) is mirrored; one undo snapshot when any shape was added.
// Returns the number of items mirrored.
int mirrorSelectedMandalaItems(TMandalaEnv& env);

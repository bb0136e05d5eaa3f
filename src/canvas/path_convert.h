#pragma once
// Many shapes as one free outline ("OTHER") and back: touching lines, curves
// and arcs are chained into sub-paths, a free outline is taken apart into
// lines and Bezier curves, and the closed loop a shape belongs to is found.
// All of it works on the state and the document, without a window.
#include "model/hw_types.h"

#include <functional>
#include <memory>
#include <vector>

class THW_Path;
class TShapeList;
class THWState;
class TPathData;

// One shape per segment of `data`: a LINE per straight segment, a BEZIER per
// cubic curve, each with the next id, the state's current line type,
// `palletIndex` and `groupID`, appended to `out` in the order met. Points are
// scaled by `factor` about the origin. A close draws a line back to the
// sub-path's start when the current point is elsewhere; a curve lacking its
// two further points ends the walk.
void pathDataToShapes(THWState& state, int palletIndex, const TPathData& data, int groupID, float factor,
                      std::vector<std::unique_ptr<THW_Path>>& out);

// Same colour, thickness and dash.
bool isJoinableStyle(const THW_Path& a, const THW_Path& b);

// Walks back from `shape` over lines, curves and arcs of `candidates` of the
// same style whose start or end lies within 0.2 mm of the current start,
// reversing each one whose end is the farther; returns where the chain starts.
THW_Path* findChainStart(THW_Path* shape, const std::vector<THW_Path*>& candidates, std::vector<THW_Path*>& visited);

// The first other line, curve or arc of `candidates` with an end within
// 0.2 mm of the shape's end, turned so that it continues from there; null
// for other kinds of shape.
THW_Path* findNextInChain(THW_Path* shape, const std::vector<THW_Path*>& candidates);

// Joins `shapes` into one new free outline with the next id and the current
// line type: each group of `document` (in order of first appearance) on its
// own, then the ungrouped shapes; touching lines, curves and arcs become one
// sub-path, closed ("z") with `close` when its end meets its start within
// 0.2 mm. Free outlines and dimension lines are left out. On return `shapes`
// holds exactly the shapes that went in. Null when nothing went in.
std::unique_ptr<THW_Path> convertShapesToPath(THWState& state, int palletIndex,
                                              const std::vector<THW_Path*>& document,
                                              std::vector<THW_Path*>& shapes, bool moveToOrigin, bool close);

// The lines, curves and arcs of `document` that close a simple loop with
// `shape` (exactly two shapes at every junction, within 0.1 mm), the shape
// first; empty when there is no such loop. When `document` is the shape list
// of `list`, its index finds the shapes at each junction.
std::vector<THW_Path*> getClosedLoopOf(const std::vector<THW_Path*>& document, THW_Path* shape,
                                       const TShapeList* list = nullptr);

// Takes shapes that went into an outline out of the document with their
// meeting points; a mandala member takes its whole set along.
void removeJoinedShapes(THWState& state, const std::vector<THW_Path*>& shapes);

// Converts the selected shapes (dots in, stitching holes out) into one free
// outline on the active layer, selected. With `keepOriginals` the shapes
// stay; otherwise they leave the document with their meeting points. Returns
// the new shape (owned by the document), null when nothing was converted.
THW_Path* convertSelectionToPath(THWState& state, int palletIndex, bool keepOriginals);

// Takes every selected free outline apart into lines and curves (current line
// type, no group), selected, on the active layer with their meeting points;
// the outline leaves the document. `placed` (when set) is called with each new
// part once it is in the document. Returns the number of outlines handled.
int separateSelectedTemplates(THWState& state, int palletIndex,
                              const std::function<void(THW_Path*)>& placed = {});

// Cuts the arc into `pieces` equal arcs: the copies for all but the last
// piece are returned in order from the start, the arc itself becomes the
// last. Fewer than two pieces, or a shape that is no arc: nothing changes.
std::vector<std::unique_ptr<THW_Path>> splitArcInto(THW_Path& arc, int pieces);

// Converts the arc into Bezier curves of at most 90 degrees each, equal in
// sweep: an arc of up to 90 degrees in place, a larger one into
// ceil(sweep / 90) curves, the arc itself the last and the others new shapes
// with new ids on the active layer. Meeting points are taken anew. Returns the
// number of curves made (0 for a shape that is no arc).
int convertArcToBeziers(THWState& state, THW_Path* arc);

#pragma once
// Shapes as cubic Bezier path data: an elliptic arc cut into BEZIER shapes,
// several shapes joined into one free outline, and one shape's outline written
// as SVG path text with four decimals. Arcs and circles are always written as
// Bezier pieces of at most a quarter turn, lines and curves by their defining
// points, every other shape by its own outline.
#include "model/hw_types.h"

#include <QString>
#include <memory>
#include <vector>

class THW_Path;
class THWState;

// An elliptic arc P(t) = c + u cos t + v sin t (u = a1 - c, v = a2 - c) from
// t = startAngle over `sweep` (radians; negative runs the other way, limited to
// a full turn) as BEZIER shapes of at most a quarter turn each; each new shape
// takes the next id and the state's current line type with `palletIndex`.
// No shape for a sweep of 0.
std::vector<std::unique_ptr<THW_Path>> arcToBeziers(THWState& state, int palletIndex, const TPointF& c,
                                                    const TPointF& a1, const TPointF& a2, float startAngle,
                                                    float sweep);

// A new free outline ("OTHER") whose outline is the shapes' pieces one after
// the other, with the next id and the current line type; the shapes' own
// styles are not carried over. With `moveToOrigin` its box starts at (0, 0).
std::unique_ptr<THW_Path> joinShapesIntoPath(THWState& state, int palletIndex, const std::vector<THW_Path*>& shapes,
                                             bool moveToOrigin);

// A new free outline ("OTHER") from SVG path text, with the next id and the
// current line type, its box taken (at (0, 0) with `moveToOrigin`). Throws
// std::invalid_argument for malformed text.
std::unique_ptr<THW_Path> makeFreeOutline(THWState& state, int palletIndex, const QString& pathText, bool moveToOrigin);

// The shape's outline as SVG path text, four decimals, a point as separator
// whatever the locale. `skipMove` leaves out the first move (to string shapes
// along a chain); `closeCircle` closes a circle with "z ". Both apply to
// lines, curves, arcs and circles only.
QString getSvgPathData(const THW_Path& shape, bool skipMove, bool closeCircle);

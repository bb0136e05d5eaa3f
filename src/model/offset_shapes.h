#pragma once
// Parallel copies of a line, arc, ellipse or Bezier curve at a fixed distance,
// on the side of a given point: geometry only, shared by the offset tool and
// the generators that draw seam lines.
#include "model/hw_types.h"

#include <memory>
#include <vector>

class THW_Path;

// The point p of the segment a-b moved by d to the side of the segment where
// m lies (a point level with a vertical or horizontal segment counts as the
// larger side).
TPointF offsetPointFromSegment(const TPointF& p, const TPointF& a, const TPointF& b, const TPointF& m, double d);

// The copies of one shape at distance d on the side of m (mm): geometry only,
// with no id and the default style; null when nothing would be made (an
// inward offset that leaves no radius, width or height).
std::unique_ptr<THW_Path> offsetLine(const THW_Path& line, const TPointF& m, double d);
std::unique_ptr<THW_Path> offsetArc(const THW_Path& arc, const TPointF& m, double d);
std::unique_ptr<THW_Path> offsetEllipse(const THW_Path& ellipse, const TPointF& m, double d);
std::unique_ptr<THW_Path> offsetBezier(const THW_Path& curve, const TPointF& m, double d);
// By kind; null for the kinds the tool skips.
std::unique_ptr<THW_Path> offsetShape(const THW_Path& shape, const TPointF& m, double d);

// A closed outline made of two or more lines, curves and arcs that meet end
// to end, every end within 0.1 mm of exactly one other.
struct TClosedOutline {
    std::vector<const THW_Path*> Shapes;  // in walking order
    std::vector<bool> Reversed;           // each walked from its end to its start
    std::vector<TPointF> Polygon;         // the flattened outline as walked
};

// The closed outlines the shapes form among themselves, each shape in one at
// most; time linear in the number of shapes.
std::vector<TClosedOutline> closedOutlinesAmong(const std::vector<THW_Path*>& shapes);
// Whether the point lies inside the outline (even-odd rule).
bool outlineContains(const TClosedOutline& outline, const TPointF& p);

// The copies of the shapes at distance d: one entry per shape, in the shapes'
// order (null where it gives none), followed by the round joins made at
// corners (below). The pieces of a closed outline that the shapes form all go
// to the side of the outline where m lies, out or in, and their copies meet
// at every corner, end on end:
//   - two lines: both extended or cut to where they cross;
//   - ends already within 0.1 mm (a rounded corner): the curve's end moved
//     onto the line's (the later piece's start onto the earlier's end);
//   - a curve or arc at a corner turning towards the copies: both cut where
//     they cross;
//   - a curve or arc at a corner turning away: the gap closed by an arc of
//     radius d about the corner (every point of it d from the corner).
// An outline too small for the offset (a line copy that would turn round)
// keeps its copies as they are. Every other shape goes to its own side of m
// (offsetShape), and an open chain keeps its free ends.
std::vector<std::unique_ptr<THW_Path>> offsetCopies(const std::vector<THW_Path*>& shapes, const TPointF& m, double d);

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

// The one cubic that follows a curve at distance d on the side of m (mm), as
// the pattern generators draw seam lines; null when its points are not
// finite. (The offset tool follows a curve with as many cubics as it takes:
// offsetCopies.)
std::unique_ptr<THW_Path> offsetBezier(const THW_Path& curve, const TPointF& m, double d);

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

// Why a shape got no offset copy.
enum class TOffsetProblem {
    None,
    // Inwards, the distance leaves no room: the copy of a circle, arc or
    // closed outline would turn inside out (its pieces cross or vanish).
    NoRoom,
    // A curve, ellipse or elliptical arc bends more tightly than the
    // distance towards the copy's side: the copy would turn back on itself.
    BendTooTight,
};

struct TOffsetResult {
    // Every shape made: the copies in the shapes' order (a curve's copy in as
    // many cubics as it takes, in its own order), then the round joins made
    // at corners.
    std::vector<std::unique_ptr<THW_Path>> Copies;
    // How many of the shapes got no copy, by reason.
    int NoRoom = 0;
    int BendTooTight = 0;
    int leftOut() const { return NoRoom + BendTooTight; }
};

// Every point of an offset copy lies at the distance within this (mm).
constexpr double kOffsetTolerance = 0.001;

// The copies of the shapes at distance d. The copy of a line or of a circle
// or circular arc is a line or an arc again; that of a Bezier curve, an
// ellipse or an elliptical arc is a row of cubics that meet end on end, every
// point of them at the distance within kOffsetTolerance. The pieces of a
// closed outline that the shapes form all go to the side of the outline
// where m lies, out or in, and their copies meet at every corner, end on end:
//   - two lines: both extended or cut to where they cross (a needle-sharp
//     outside corner, whose lines would meet farther than ten distances
//     out, is rounded as below);
//   - ends already together (a rounded corner): they meet where they are;
//   - a curve or arc at a corner turning towards the copies: both cut where
//     they cross;
//   - a curve or arc at a corner turning away: the gap closed by an arc of
//     radius d about the corner (every point of it d from the corner).
// An outline whose copy would turn inside out (its pieces vanish, turn round
// or come nearer than d to another part of the outline) gets no copy, nor
// does a curve that bends too tightly; the result counts them by reason.
// Every other shape goes to its own side of m, and an open chain keeps its
// free ends.
TOffsetResult offsetCopies(const std::vector<THW_Path*>& shapes, const TPointF& m, double d);

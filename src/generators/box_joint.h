#pragma once
// The box-joint maker's geometry: from the outer size of a box, the thickness
// of its six boards, the pin width, overhang, kerf and lid choice, the
// unfolded net of all panels with finger joints along every edge where two
// panels meet. Three outlines come out: cut lines, score lines and engrave
// areas. Pure: no window, no number box.
//
// Panels are numbered 1 bottom, 2 right, 3 front, 4 back, 5 left, 6 top. The
// net is a cross with y pointing down: the back above the bottom, the left
// and right walls beside it, the front below it and the top (mirrored in x)
// right of the right wall.
#include "model/hw_types.h"
#include "model/path_data.h"

#include <array>
#include <vector>

enum class TBoxLidKind { NoLid, WithLid, SlidingLid };

struct TBoxJointInput {
    double BoxWidth = 45;   // W, outer
    double BoxHeight = 50;  // H, outer
    double BoxDepth = 60;   // D, outer
    // Board thickness per panel, index 1 to 6 (index 0 unused).
    std::array<double, 7> Thickness{0, 3, 3, 3, 3, 3, 3};
    double PinWidth = 5;        // w: one pin and one socket
    double PinOverhang = 0;     // o: how far pins stand out beyond the mating board
    double Kerf = 0;            // k: every outline grows by k on each side
    double BottomOffset = 0;    // b: the bottom sits this far above the walls' lower edges
    double GrooveOffset = 2;    // go: sliding lid groove below the top edge
    double GrooveDepth = 1.4;   // gd: depth of the groove in the walls
    bool Closed = true;         // the top panel belongs to the box
    TBoxLidKind Lid = TBoxLidKind::NoLid;  // only for an open box
};

// One jointed edge of the net, as drawJointEdge draws it.
struct TJointEdge {
    TPointF Origin;     // P
    TPointF Direction;  // d, unit
    TPointF Normal;     // n: where pins stand out, or where sockets cut in
    double Length = 0;  // L
    double Depth = 0;   // t: thickness of the mating board
    double SlotOffset = 0;     // G: sockets become closed slots G inside the edge
    double EndShortening = 0;  // E: the edge ends E short of its far end
    bool HasPins = false;
    double PinWidth = 5;  // w
    int Count = 0;  // pins or sockets; 0 or less: a plain edge
    // The pin block is centred on [SpanStart, Length - SpanEnd] instead of the
    // whole edge, so that sockets meet pins of a board between two walls of
    // unequal thickness.
    double SpanStart = 0;
    double SpanEnd = 0;
};

struct TBoxJointResult {
    TPathData EdgePath;     // cut
    TPathData ScorePath;    // score
    TPathData EngravePath;  // engrave
    double InnerWidth = 0;   // iW
    double InnerHeight = 0;  // iH
    double InnerDepth = 0;   // iD
    // False when the inputs leave no material (an inner size of 0 or less,
    // sockets of no width ...): the three outlines are then empty.
    bool HasNet = false;
    // Where each of the net's edges begins in EdgePath (index into its
    // points), in drawing order; one more entry marks the end of the last.
    std::vector<int> EdgeStarts;
};

// Pins or sockets along an edge: Trunc((length - t1 - t3 - t2 - t4 - w) / 2w),
// at least 1.
int calcPinCount(double t1, double t2, double t3, double t4, double length, double pinWidth);

// The top-left corner of a panel's cell in the net.
TPointF getPanelOrigin(const TBoxJointInput& in, int panel, double gap = 5.0);

// The actual thickness of a panel: its board when the panel is used, else 0
// (the top of an open box).
double actualThickness(const TBoxJointInput& in, int panel);

// The sliding lid's shortening of the front: t6 + go, rounded to 4 decimals
// (halves to even); 0 unless the box is open with a sliding lid.
double slidingLidShortening(const TBoxJointInput& in);

// The inner height shown to the user: iH, less the lid board for an open box
// with lid, less the lid board and the groove offset with a sliding lid.
double shownInnerHeight(const TBoxJointInput& in, const TBoxJointResult& r);

// Appends one edge to `path`. Pins grow by the kerf on each side and stand
// t + o beyond the shifted edge; sockets shrink by the kerf on each side;
// slots shrink by the kerf on all four sides. An edge with an end shortening
// stops at L - E and never runs back.
void drawJointEdge(const TJointEdge& e, double kerf, double overhang, TPathData& path);

// The 24 edges of the net (20 for an open box), in drawing order, from the
// panel origins (gap 5). Edge i (1-based) is element i - 1.
std::vector<TJointEdge> boxJointEdges(const TBoxJointInput& in);

// The whole net and the lid parts.
TBoxJointResult makeBoxJointPaths(const TBoxJointInput& in);

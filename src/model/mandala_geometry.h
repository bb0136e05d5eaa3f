#pragma once
// The sector geometry of the mandala mode: a centre and n equal sectors around
// it, the grid turned by a rotation. Angles are in degrees from the positive x
// axis towards the positive y axis (clockwise on screen). Every routine is a
// plain function of n, the rotation, the centre and the point.
#include "model/hw_types.h"

class THW_Path;

// The fewest and most sectors an item may have. A count outside this range
// (a damaged or hostile file) leaves the item as it is.
constexpr int kMinMandalaSections = 2;
constexpr int kMaxMandalaSections = 36;

// The number of sectors the count box stands for: its value rounded half to
// even (6.5 counts as 6). A value that is not finite gives 0, which no
// operation accepts.
int mandalaSectionCount(double boxValue);
bool isUsableMandalaSectionCount(int n);
// True when the shape's stored count lies within 2 to 36 and its section ID
// within 0 to count - 1; only then may its copies be made or changed.
bool hasUsableMandalaRecord(const THW_Path& shape);

// The angle of one sector, 360 / n rounded to single precision.
float mandalaSectionStep(int n);
// Start angle of sector k: 360 / n * k + rotation.
double getMandalaSectionAngle(int n, int k, double rotation);
// The unit directions of the two boundaries of sector k: its own start angle
// and that of sector k + 1 (sector 0 for the last one).
void getMandalaSectionEdges(int n, int k, double rotation, TPointF& d1, TPointF& d2);

// The point turned about the centre by +(360 / n) * k degrees, or by
// -(360 / n) * k to bring it back. A turn by a whole number of rounds (k a
// multiple of n) leaves the point exactly as it is.
TPointF rotateToMandalaSection(int n, int k, const TPointF& centre, const TPointF& point);
TPointF rotateFromMandalaSection(int n, int k, const TPointF& centre, const TPointF& point);

// The sector of a point: the first k (0 to n - 2) whose two boundaries the
// point's direction lies between; a point on a boundary belongs to the lower
// sector. n - 1 when none passes, which is also the answer for the centre
// itself (for n = 2 every other point is in sector 0).
int findMandalaSection(int n, double rotation, const TPointF& centre, const TPointF& point);
// The sector of the point (in `k`) and the point brought back into sector 0
// (the point itself when it is in sector 0).
TPointF mandalaPointToSectionZero(int n, double rotation, const TPointF& centre, const TPointF& point, int& k);

// The direction of the line that mirrors a shape within sector k: the mean of
// its two boundary directions, normalised. With two sectors those are
// opposite, so the line at right angles to the sector's start direction is
// taken, which halves the half-plane sector.
TPointF mandalaMirrorAxis(int n, int k, double rotation);
// The point mirrored across the line through `linePoint` along `direction`.
TPointF mirrorPointAcrossLine(const TPointF& point, const TPointF& linePoint, const TPointF& direction);

#pragma once
// Stateless geometry of the model: distances, rounding, point equality,
// vectors, angles, rotations, line and segment crossings, the circle-segment
// crossing, the projection of a point on a line shape and the offset of a
// cubic Bezier curve. Inputs are single-precision points; arithmetic is done
// in double and stored back as single unless a routine says otherwise.
#include "model/hw_types.h"

#include <QString>
#include <vector>

class THW_Path;

using TPointFArray = std::vector<TPointF>;

// ---- rounding, comparison, small conversions -------------------------------

// Int(x*100 + 0.5)/100 for x >= 0, Int(x*100 - 0.5)/100 below (halves away from zero).
float roundToHundredths(float x);
// Each coordinate rounded to 4 decimals, halves away from zero.
TPointF roundPointTo4Decimals(const TPointF& p);
// Round-to-multiple of 10^-digits with ties to even, in double.
double roundToDecimals(double v, int digits);
float calcDistance(const TPointF& p1, const TPointF& p2);
// tolerance != 0: distance strictly below it; tolerance == 0: both coordinates
// equal after rounding to hundredths.
bool isSamePoint(const TPointF& p1, const TPointF& p2, float tolerance);
// "AARRGGBB", upper case.
QString alphaColorToHex(TAlphaColor color);

// ---- vectors ----------------------------------------------------------------

// (to - from) / distance; exactly (0, 0) when the points coincide.
TPointF calcUnitVector(const TPointF& from, const TPointF& to);
// flag set: (v.y, -v.x); clear: (-v.y, v.x).
TPointF perpendicularOf(const TPointF& v, bool flag);
// Angle of v in radians in [0, 2*pi); 0 for the zero vector.
double vectorAngle(const TPointF& v);
// Unit vector at vectorAngle(v) + degrees.
TPointF rotateUnitVector(const TPointF& v, double degrees);
// -1 when either vector is zero; else the (unclamped) cosine.
float cosBetweenVectors(const TPointF& va, const TPointF& vb);
// Degrees from 0 to 180; 180 when either vector is zero.
float angleBetweenVectors(const TPointF& va, const TPointF& vb);
// Height on side c of the triangle with sides a, b, c (0 when no triangle).
float triangleHeight(float a, float b, float c);

// ---- rotations and angles ---------------------------------------------------

// The point mirrored through `centre`: 2 * centre - point.
TPointF reflectPoint(const TPointF& point, const TPointF& centre);

TPointF rotatePointAround(const TPointF& point, const TPointF& center, double degrees);
// The same rotation through path data and a rotation matrix.
TPointF rotatePointByMatrix(const TPointF& point, double degrees, const TPointF& center);
// +1 or -1: the turning sense about `center` that carries p1 to p2.
int getRotationSign(const TPointF& p1, const TPointF& p2, const TPointF& center);
// Angle p1-vertex-p2 in degrees, signed by the turning sense from p1 to p2.
float calcAngleAtVertex(const TPointF& vertex, const TPointF& p1, const TPointF& p2, bool reflex, float signHint);
// Angle of `point` about `center` in degrees (uses radius.x only).
float calcArcPointAngle(const TPointF& center, const TPointF& point, const TPointF& radius);

// ---- lines, segments and circles --------------------------------------------

bool isPointOnSegment(const TPointF& segStart, const TPointF& segEnd, const TPointF& point, float tolerance);
// Crossing of the infinite lines a1-a2 and b1-b2; false for parallel lines
// (pt then untouched).
bool calcSegmentCrossPoint(const TPointF& a1, const TPointF& a2, const TPointF& b1, const TPointF& b2, TPointF& pt);
// Foot of the perpendicular from `point` to the LINE shape `line`; the result
// tells whether the foot lies on the line's outline.
bool projectPointOnLine(const TPointF& point, const THW_Path& line, TPointF& normal, float& distance, TPointF& foot);
// Up to two meeting points of a circle and a segment; returns their count.
int calcCircleSegmentIntersections(const TPointF& segStart, const TPointF& segEnd, const TPointF& center, float radius,
                                   TPointFArray& points, double eps);

// Circumference of an axis-aligned ellipse from its two diameters, summed by
// the binomial series in ((a - b) / (a + b))^2 until what is left lies well
// below 0.001 mm. A circle gives pi times its diameter.
double ellipseCircumference(double width, double height);

// ---- Bezier offset ------------------------------------------------------------

struct TLine {
    QString Linetype = QStringLiteral("normal");  // "normal" or "vertical"
    float a = 0.0f;                                // slope of y = a*x + b
    float b = 0.0f;                                // intercept
    float x = 0.0f;                                // abscissa of a vertical line

    void setByPoints(const TPointF& p1, const TPointF& p2);
    // False for two vertical lines, two parallel lines, or an unknown line type.
    bool crossPoint(const TLine& other, TPointF& pt) const;
};

struct TCubicBezier {
    TPointF P0, P1, P2, P3;

    // The first derivative at t with its coordinates exchanged: (dY/dt, dX/dt).
    TPointF pointAt(float t) const;
};

// The curve moved sideways by `distance`.
TCubicBezier offsetBezier(const TCubicBezier& bezier, float distance);

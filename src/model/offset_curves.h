#pragma once
// The exact parallel of one outline piece (a line, a Bezier curve, an arc or
// a whole ellipse) at a signed distance, and the cubic Bezier curves that
// follow it: one cubic cannot follow the parallel of another, so the parallel
// is cut into as many cubics as it takes until every point of each lies at
// the distance within a few micrometres.
#include "model/hw_types.h"

#include <array>
#include <vector>

class THW_Path;

// A point or a vector in double precision.
struct TVec2 {
    double x = 0.0, y = 0.0;
    TVec2() = default;
    TVec2(double ax, double ay) : x(ax), y(ay) {}
    explicit TVec2(const TPointF& p) : x(p.x), y(p.y) {}
    TVec2 operator+(const TVec2& o) const { return {x + o.x, y + o.y}; }
    TVec2 operator-(const TVec2& o) const { return {x - o.x, y - o.y}; }
    TVec2 operator*(double f) const { return {x * f, y * f}; }
    double dot(const TVec2& o) const { return x * o.x + y * o.y; }
    double cross(const TVec2& o) const { return x * o.y - y * o.x; }
    double length() const;
    TPointF toPointF() const { return TPointF(x, y); }
};

// One piece walked by t from 0 (its start) to 1 (its end), as it is drawn:
// a line from its start to its end, a cubic through its four points, an arc
// (or a whole ellipse, walked once round from its rightmost point) about its
// centre with its two radii.
class TPieceCurve {
public:
    enum class Kind { Line, Bezier, Arc };

    // False for a shape that is none of these.
    static bool ofShape(const THW_Path& shape, TPieceCurve& curve);
    static TPieceCurve line(const TVec2& a, const TVec2& b);
    static TPieceCurve bezier(const TVec2& p0, const TVec2& p1, const TVec2& p2, const TVec2& p3);
    // Angles in radians: the point at t lies at angle a0 + t sweep.
    static TPieceCurve arc(const TVec2& centre, double rx, double ry, double a0, double sweep);

    Kind kind() const { return FKind; }
    // An arc (or ellipse) with equal radii: its parallel is an arc again.
    bool isCircular() const;
    TVec2 point(double t) const;
    TVec2 derivative(double t) const;
    TVec2 secondDerivative(double t) const;
    // The unit direction of travel, also where the derivative vanishes (a
    // control point on its end point).
    TVec2 unitTangent(double t) const;
    // The unit tangent turned a quarter towards +y from +x: (-ty, tx).
    TVec2 normal(double t) const;
    // The curvature, positive where the piece bends towards its normal.
    double curvature(double t) const;
    // The point of the parallel at signed distance s (along the normal).
    TVec2 parallelPoint(double t, double s) const;
    // The parameter of the point of the piece nearest q, searched within
    // [t0, t1].
    double nearestParameter(const TVec2& q, double t0, double t1) const;

    // Arc data.
    const TVec2& centre() const { return FCentre; }
    double radiusX() const { return FRx; }
    double radiusY() const { return FRy; }
    double startAngle() const { return FA0; }
    double sweep() const { return FSweep; }

private:
    Kind FKind = Kind::Line;
    TVec2 FP[4];
    TVec2 FCentre;
    double FRx = 0.0, FRy = 0.0, FA0 = 0.0, FSweep = 0.0;
};

using TCubic = std::array<TVec2, 4>;

// Whether the parallel at signed distance s turns back on itself somewhere
// between t0 and t1: the piece bends there more tightly than |s| towards the
// parallel's side.
bool parallelTurnsBack(const TPieceCurve& c, double s, double t0, double t1);

// Appends to `out` the cubics that follow the parallel at signed distance s
// from t0 to t1 (t0 < t1), every point within `tolerance` mm of the
// distance, consecutive cubics sharing their ends exactly; the first starts
// at `from` and the last ends at `to` (the parallel's own points there, or
// points a hair's breadth from them where the copy meets a neighbour, which
// loosen the tolerance by as much). False when the parallel turns back on
// itself there.
bool fitParallel(const TPieceCurve& c, double s, double t0, double t1, const TVec2& from, const TVec2& to,
                 double tolerance, std::vector<TCubic>& out);

// The largest deviation from |s| of the distance between the cubic's points
// and the piece between t0 and t1, sampled: how far the cubic strays from the
// parallel.
double parallelDeviation(const TPieceCurve& c, double s, double t0, double t1, const TCubic& cubic);

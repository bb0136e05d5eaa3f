#pragma once
// The geometry of the arc tool: the two centres of a circle of a given radius
// through two points, the centre of the circle through three points, and the
// arc the clicks of each mode make. Plain functions, tested without a window.
#include "model/hw_types.h"

#include <vector>

// The centres of the circles of radius r through p and q; false when the
// points lie more than 2r apart. A chord of exactly 2r gives two centres
// 0.0009 mm either side of its middle.
bool getArcCenters(const TPointF& p, const TPointF& q, double r, TPointF& c1, TPointF& c2);

// The centre of the circle through s, e and q. When q lies farther from s or
// from e than e from s, e and q are exchanged first (in the caller's
// variables), so the arc ends at the farthest point. False for three points on
// a line. `rotationSign` receives the turning sense from s to q about the
// centre (1 or -1).
bool getCircleCenterFrom3Points(const TPointF& s, TPointF& e, TPointF& q, TPointF& center, int& rotationSign);

enum class TArcMode { Radius, Ratio, ThreePoints };

// What the clicks held make: an arc once three points are held, or the
// corrections of the clicked points (a second point pulled in, a point that
// must be clicked again).
struct TArcFromClicks {
    bool Made = false;
    TPointF Center;
    float Radius = 0.0f;
    TPointF Start;
    TPointF End;
    float Sweep = 0.0f;
    int RotationSign = 0;  // three-point mode: the turning sense shown in the status
    // Radius and ratio modes: the two candidate centres (both valid when HasCenters).
    bool HasCenters = false;
    TPointF C1, C2;
    bool SecondReplaced = false;  // the second point becomes `End`
    bool DropLast = false;        // the last click is not taken
};

// The arc of the clicks (two or three points) in the mode. `radius` is the
// radius box in mm, `ratio` the half-moon ratio in percent. A radius that is
// not finite or not above zero makes nothing and drops the click.
TArcFromClicks arcFromClicks(const std::vector<TPointF>& clicked, TArcMode mode, double radius, double ratio);

// Bounding boxes, snap points and comparisons of shapes: the read-only
// questions that painting, hit testing, snapping and selection ask.
#include "model/bezier_arc_length.h"
#include "model/hw_path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

// Both ends match in either order, each pair equal to the hundredth.
bool sameEnds(const TPointF& s1, const TPointF& e1, const TPointF& s2, const TPointF& e2)
{
    return (isSamePoint(s1, s2, 0.0f) && isSamePoint(e1, e2, 0.0f)) ||
           (isSamePoint(s1, e2, 0.0f) && isSamePoint(e1, s2, 0.0f));
}

// Every subpath gives its move point and its line and curve points; a move
// followed directly by another move (the centre move in front of an
// ellipse) is dropped. Each point is handed to `visit` in turn.
template <class F>
void forEachOutlinePoint(const TPathData& data, F&& visit)
{
    // Starting as pending lets a leading move be stored in `last` without being visited. A move is
    // visited only once a line or curve follows it, so a path made of moves alone visits nothing
    // unless an earlier subpath has already drawn something.
    bool pending = true;
    bool any = false;
    TPointF last, back;
    auto push = [&](const TPointF& q) {
        visit(q);
        back = q;
        any = true;
    };
    for (const TPathPoint& p : data.Points()) {
        switch (p.Kind) {
        case TPathPointKind::MoveTo:
            // The subpath before this move is finished here, because its last curve point may
            // still be held back. After a line that point has been visited already and is visited
            // again: move A, line B, move C, line D gives A, B, B, C, D.
            if (!pending)
                push(last);
            pending = true;
            last = p.Point;
            break;
        case TPathPointKind::LineTo:
            if (pending)
                push(last);
            push(p.Point);
            pending = false;
            last = p.Point;
            break;
        case TPathPointKind::CurveTo:
            if (pending)
                push(last);
            // Curve entries are visited one step late: this passes on the previous point and holds
            // the new one in `last`. Move A followed by curve entries P, Q, B gives A, A, P, Q and
            // then B from the closing step. Callers that average the points therefore count A
            // twice.
            push(last);
            pending = false;
            last = p.Point;
            break;
        case TPathPointKind::Close:
            break;
        }
    }
    // Delivers a point still held back at the end, such as the last curve entry. After a final
    // line `back` equals `last`, so nothing is added.
    if (any && back != last)
        push(last);
}

} // namespace

// Computes the box once and then answers from the cache until it is reset. The flag takes effect
// only when the box is computed: a cached box returns before the start, end and centre are
// rewritten. Curve entries count as plain points, so the box may be larger than the drawn curve.
TRectF THW_Path::getBoundary(bool SetStartEndCenter)
{
    if (FIsBoundaryCalculated)
        return FBoundaryCache;
    // The outline's points as getControlPoints(false, true, false) lists
    // them, read in place (the first box of each of thousands of shapes
    // after an open).
    size_t count = 0;
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    double sumX = 0.0, sumY = 0.0;
    forEachOutlinePoint(FData, [&](const TPointF& p) {
        // The first point seeds all four limits; otherwise the initial zeros would stretch every
        // box to the origin.
        if (count++ == 0) {
            minX = maxX = p.x;
            minY = maxY = p.y;
        }
        minX = std::min(minX, double(p.x));
        maxX = std::max(maxX, double(p.x));
        minY = std::min(minY, double(p.y));
        maxY = std::max(maxY, double(p.y));
        sumX += p.x;
        sumY += p.y;
    });
    // With no outline the two end points stand in for the box. This result is not cached, so it
    // follows later changes of the ends or of the path.
    if (count == 0)
        return TRectF(FStartPt, FEndPt);
    if (SetStartEndCenter) {
        touch();
        FStartPt = TPointF(minX, minY);
        FEndPt = TPointF(maxX, maxY);
        // The centre is the mean of the visited points, not the middle of the box. Points (0,0),
        // (10,0), (10,10) give about (6.67, 3.33), while the box middle is (5, 5).
        FCenter = TPointF(sumX / double(count), sumY / double(count));
    }
    FBoundaryCache = TRectF(float(minX), float(minY), float(maxX), float(maxY));
    FIsBoundaryCalculated = true;
    return FBoundaryCache;
}

// Reads the stored entries directly and neither uses nor fills the cache. Unlike getBoundary it
// counts moves that draw nothing: moves to (50,50) and (0,0) and a line to (10,10) give a box
// reaching to 50 here, but to 10 there.
TRectF THW_Path::getMinMaxRect() const
{
    const auto& pts = FData.Points();
    if (pts.empty())
        return {};
    TRectF r(pts[0].Point, pts[0].Point);
    for (size_t i = 1; i < pts.size(); ++i) {
        if (pts[i].Kind == TPathPointKind::Close)
            continue;
        const TPointF& p = pts[i].Point;
        r.Left = std::min(r.Left, p.x);
        r.Right = std::max(r.Right, p.x);
        r.Top = std::min(r.Top, p.y);
        r.Bottom = std::max(r.Bottom, p.y);
    }
    return r;
}

TPointF THW_Path::calcCenter()
{
    touch();
    // The box centre has to be taken before the translation, which then shifts the outline so that
    // this centre lands on the origin, the value returned.
    const TPointF c = getBoundary(false).CenterPoint();
    FData.Translate(-c.x, -c.y);
    return TPointF(0.0f, 0.0f);
}

// The number and order of the points depend on the kind, so callers can't read a fixed index
// without knowing it. `forceEachPathPoints` overrides every kind and lists the outline's points,
// repeats included.
TPointFArray THW_Path::getControlPoints(bool IncludeCenterForArc, bool forceEachPathPoints, bool DoBezierQuaters)
{
    TPointFArray result;
    if (!forceEachPathPoints && FKind == THW_ShapeKind::Ellipse) {
        const TPointF c = FCenter;
        // Width and height within 0.001 count as a circle, which gives eight rim points clockwise
        // from the top and the centre last. Any other ellipse gives five points with the centre
        // first.
        if (std::fabs(double(FWidth) - FHeight) <= 0.001) {
            const double r = double(FWidth) / 2.0, hh = double(FHeight) / 2.0;
            const double q = 1.0 / std::sqrt(2.0);
            result = {TPointF(c.x, c.y - hh),         TPointF(c.x + r * q, c.y - r * q),
                      TPointF(c.x + r, c.y),          TPointF(c.x + r * q, c.y + r * q),
                      TPointF(c.x, c.y + hh),         TPointF(c.x - r * q, c.y + r * q),
                      TPointF(c.x - r, c.y),          TPointF(c.x - r * q, c.y - r * q),
                      c};
        } else {
            const double w = double(FWidth) / 2.0, h = double(FHeight) / 2.0;
            result = {c, TPointF(c.x, c.y + h), TPointF(c.x, c.y - h), TPointF(c.x + w, c.y),
                      TPointF(c.x - w, c.y)};
        }
        return result;
    }
    if (!forceEachPathPoints && (FKind == THW_ShapeKind::Dot || FKind == THW_ShapeKind::StitchHole)) {
        result.push_back(FCenter);
        return result;
    }
    if (!forceEachPathPoints && FKind == THW_ShapeKind::Arc) {
        result.push_back(FStartPt);
        const TPointF u = calcUnitVector(FCenter, FStartPt);
        // The direction from centre to start is turned by quarters of the sweep: a sweep of 80
        // gives turns of 20, 40 and 60. For an arc FWidth is used whole as the radius, whereas an
        // ellipse halves it.
        for (int k = 1; k <= 3; ++k) {
            const TPointF v = rotateUnitVector(u, double(FSweepAngle) * k / 4.0);
            result.push_back(TPointF(double(FCenter.x) + double(FWidth) * v.x, double(FCenter.y) + double(FWidth) * v.y));
        }
        result.push_back(FEndPt);
        if (IncludeCenterForArc)
            result.push_back(FCenter);
        return result;
    }
    if (forceEachPathPoints) {
        forEachOutlinePoint(FData, [&](const TPointF& q) { result.push_back(q); });
        return result;
    }
    if (FKind != THW_ShapeKind::Bezier && FKind != THW_ShapeKind::Line) {
        const TRectF b = getBoundary(false);
        result = {TPointF(b.Left, b.Top), TPointF(b.Right, b.Top), TPointF(b.Right, b.Bottom),
                  TPointF(b.Left, b.Bottom)};
        return result;
    }
    if (FKind == THW_ShapeKind::Bezier) {
        result = {FStartPt, FEndPt};
        if (DoBezierQuaters) {
            // The cached points are not checked against the current ends and control points, so
            // code that changes those must also drop the cache.
            if (FControlPointsCache)
                return TPointFArray(FControlPointsCache->begin(), FControlPointsCache->end());
            const TBezierCurve curve{FStartPt, FBezierCp1, FBezierCp2, FEndPt};
            const double total = curve.totalLength();
            double dummy = 0.0;
            // The quarter points are taken by length along the curve, not by its parameter, and
            // follow both ends. A line instead lists its points in order from start to end.
            result.push_back(curve.pointAtLength(total * 0.25, dummy));
            result.push_back(curve.pointAtLength(total * 0.5, dummy));
            result.push_back(curve.pointAtLength(total * 0.75, dummy));
            auto cache = std::make_unique<std::array<TPointF, 5>>();
            // The array holds exactly five points, two ends and three quarters; adding a point to
            // `result` without enlarging it would write past its end.
            std::copy(result.begin(), result.end(), cache->begin());
            FControlPointsCache = std::move(cache);
        }
        return result;
    }
    TPointF line[5];
    lineControlPoints(line);
    result.assign(std::begin(line), std::end(line));
    return result;
}

void THW_Path::lineControlPoints(TPointF (&out)[5]) const
{
    // The ends, the midpoint and the quarter points.
    const double sx = FStartPt.x, sy = FStartPt.y, ex = FEndPt.x, ey = FEndPt.y;
    out[0] = FStartPt;
    // Weighted means of the ends: from (0,0) to (8,4) the inner points are (2,1), (4,2) and (6,3).
    out[1] = TPointF((3.0 * sx + ex) / 4.0, (3.0 * sy + ey) / 4.0);
    out[2] = TPointF((sx + ex) / 2.0, (sy + ey) / 2.0);
    out[3] = TPointF((sx + 3.0 * ex) / 4.0, (sy + 3.0 * ey) / 4.0);
    out[4] = FEndPt;
}

void THW_Path::getFirstTwoPoints(TPointF& pt1, TPointF& pt2) const
{
    for (const TPathPoint& p : FData.Points()) {
        if (p.Kind == TPathPointKind::MoveTo) {
            // Each move replaces the first point, so the pair begins at the last move before the
            // first differing point. If none differs, pt2 keeps the caller's value.
            pt1 = p.Point;
        } else if (p.Point != pt1) {
            pt2 = p.Point;
            return;
        }
    }
}

void THW_Path::getLastTwoPoints(TPointF& pt1, TPointF& pt2) const
{
    const auto& pts = FData.Points();
    if (pts.empty())
        return;
    pt2 = pts.back().Point;
    // Walks back past repeats of the last point. The signed index lets a path of one entry start
    // at -1 and skip the loop, leaving pt1 as the caller set it.
    for (int i = int(pts.size()) - 2; i >= 0; --i) {
        if (pts[size_t(i)].Point != pt2) {
            pt1 = pts[size_t(i)].Point;
            return;
        }
    }
}

float THW_Path::findNearestBezierT(TPointF pt, TPointF& ActualPt) const
{
    const TBezierCurve curve{FStartPt, FBezierCp1, FBezierCp2, FEndPt};
    float bestT = 0.0f;
    double bestDist = 0.0;
    // Tries 10001 evenly spaced parameters, so the result is exact only to steps of 0.0001.
    // Squared distances are enough for comparing, and on a tie the smaller parameter stays.
    for (int i = 0; i <= 10000; ++i) {
        const double t = i / 10000.0;
        const TPointF p = curve.pointAt(t);
        const double dx = double(p.x) - pt.x, dy = double(p.y) - pt.y;
        const double d = dx * dx + dy * dy;
        if (i == 0 || d < bestDist) {
            bestDist = d;
            bestT = float(t);
            ActualPt = p;
        }
    }
    return bestT;
}

bool THW_Path::inRange(TPointF rsp, TPointF rep, bool AllowPartial)
{
    const float l = std::min(rsp.x, rep.x), r = std::max(rsp.x, rep.x);
    const float t = std::min(rsp.y, rep.y), b = std::max(rsp.y, rep.y);
    const TRectF box = getBoundary(false);
    auto inside = [&](float x, float y) { return x >= l && x <= r && y >= t && y <= b; };
    if (!AllowPartial)
        return inside(box.Left, box.Top) && inside(box.Right, box.Bottom);
    // A stitch hole needs a corner of its box inside the range, while other kinds need only an
    // overlap. A range (4,4)-(6,6) within a box (0,0)-(10,10) misses a hole but catches any other
    // shape.
    if (FKind == THW_ShapeKind::StitchHole)
        return inside(box.Left, box.Top) || inside(box.Right, box.Bottom) || inside(box.Left, box.Bottom) ||
               inside(box.Right, box.Top);
    return box.Left <= r && box.Right >= l && box.Top <= b && box.Bottom >= t;
}

// Tests the rectangle spanned by the two end points, edges included. An outline that bulges beyond
// its ends is not considered.
bool THW_Path::isInRect(TPointF rp) const
{
    return std::min(FStartPt.x, FEndPt.x) <= rp.x && rp.x <= std::max(FStartPt.x, FEndPt.x) &&
           std::min(FStartPt.y, FEndPt.y) <= rp.y && rp.y <= std::max(FStartPt.y, FEndPt.y);
}

bool THW_Path::isAPointInsideShape(TPointF pt)
{
    const TRectF b = getBoundary(false);
    // The test is against the box, so a point in the corner of a circle's box counts as inside.
    return b.Left <= pt.x && pt.x <= b.Right && b.Top <= pt.y && pt.y <= b.Bottom;
}

bool THW_Path::doesItIntersectWith(THW_Path& tp)
{
    const TRectF a = getBoundary(false);
    const TRectF b = tp.getBoundary(false);
    constexpr double tol = 0.01;
    // The boxes are apart only if a gap on either axis exceeds 0.01: right edge 10 and left edge
    // 10.005 still meet, 10.02 does not. Outlines that never touch can still give true.
    if (double(b.Left) - a.Right > tol || double(a.Left) - b.Right > tol || double(b.Top) - a.Bottom > tol ||
        double(a.Top) - b.Bottom > tol)
        return false;
    return true;
}

bool THW_Path::isIdentical(THW_Path& p)
{
    // Ends and arc centres are compared to the hundredth; every other value
    // exactly, so that "identical" is an equivalence the duplicate search can
    // bucket by.
    if (FKind != p.FKind || extras().FUnknownKindText != p.extras().FUnknownKindText)
        return false;
    if (FKind == THW_ShapeKind::Line)
        return sameEnds(FStartPt, FEndPt, p.FStartPt, p.FEndPt);
    if (FKind == THW_ShapeKind::Dot)
        return FCenter.exactlyEquals(p.GetCenter());
    if (FKind == THW_ShapeKind::Ellipse)
        return FCenter.exactlyEquals(p.GetCenter()) && FWidth == p.FWidth && FHeight == p.FHeight &&
               FRotation == p.FRotation;
    // createStichPath sets the start point to the hole's centre, so holes at one spot are
    // identical whatever their iron or rotation.
    if (FKind == THW_ShapeKind::StitchHole)
        return FStartPt.exactlyEquals(p.FStartPt);
    if (FKind == THW_ShapeKind::Arc)
        return sameEnds(FStartPt, FEndPt, p.FStartPt, p.FEndPt) && isSamePoint(FCenter, p.GetCenter(), 0.0f) &&
               FWidth == p.FWidth && FHeight == p.FHeight;
    if (FKind == THW_ShapeKind::Bezier)
        return sameEnds(FStartPt, FEndPt, p.FStartPt, p.FEndPt) && FBezierCp1.exactlyEquals(p.FBezierCp1) &&
               FBezierCp2.exactlyEquals(p.FBezierCp2);
    if (FKind == THW_ShapeKind::Text || FKind == THW_ShapeKind::Other)
        return FData.GetPathString() == p.FData.GetPathString();
    // A new kind needs its own branch above; without one no two shapes of it count as identical.
    return false;
}

// Treats both shapes as endless lines y = a * x + b, so the crossing may lie outside either
// segment. On false, x and y are left alone.
bool THW_Path::calcCrossPointWith(const THW_Path& line2, float& x, float& y) const
{
    if ((FIsHorizontalLine && line2.FIsHorizontalLine) || (FIsVerticalLine && line2.FIsVerticalLine))
        return false;
    // Slopes whose difference rounds to zero count as parallel, for example 0.500 and 0.503. This
    // also keeps the division by a - a2 below away from zero.
    if (roundToHundredths(float(double(line2.FLine_param_a) - FLine_param_a)) == 0.0f)
        return false;
    const double a = FLine_param_a, b = FLine_param_b;
    const double a2 = line2.FLine_param_a, b2 = line2.FLine_param_b;
    double rx = 0.0, ry = 0.0;
    if (line2.FIsHorizontalLine) {
        ry = b2;
        rx = FIsVerticalLine ? double(FStartPt.x) : (b2 - b) / a;
    } else if (line2.FIsVerticalLine) {
        rx = line2.FStartPt.x;
        ry = a * rx + b;
    } else if (FIsHorizontalLine) {
        ry = b;
        rx = (b - b2) / a2;
    } else if (FIsVerticalLine) {
        rx = FStartPt.x;
        ry = a2 * rx + b2;
    } else {
        // Equating both lines gives x: with a = 1, b = 0, a2 = -1, b2 = 4 it is 4 / 2 = 2, and y
        // is 2.
        rx = (b2 - b) / (a - a2);
        ry = a * rx + b;
    }
    x = float(rx);
    y = float(ry);
    return true;
}

bool THW_Path::calcCrossPointWith(const THW_Path& line2, TPointF& pt) const
{
    float x = pt.x, y = pt.y;
    if (!calcCrossPointWith(line2, x, y))
        return false;
    pt = TPointF(x, y);
    return true;
}

bool THW_Path::getLineParams(float&, float&, float&) const
{
    // Lines keep their parameters in the line fields; this general form has
    // nothing to report.
    return false;
}

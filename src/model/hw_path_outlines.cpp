// Outline builders of lines, Bezier curves, arcs, ellipses and dots, and the
// transforms of outlines (clean-up, arc splitting, arc to Bezier, reversal).
#include "model/hw_path.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The flattening length of Bezier curves and ellipses.
constexpr float kCurveFlatness = 0.3f;

}  // namespace

float THW_Path::arcFlatness(float r)
{
    // Small arcs are flattened finer so that they keep their shape; the step
    // at r = 5 from r/50 to 0.3 is deliberate.
    if (r < 0.5f)
        return r / 20.0f;
    if (r < 1.0f)
        return r / 30.0f;
    if (r < 2.0f)
        return r / 40.0f;
    if (r < 5.0f)
        return r / 50.0f;
    return 0.3f;
}

void THW_Path::drawLinePath(TPointF st, TPointF ep)
{
    touch();
    resetBoundary();
    FStartPt = st;
    FEndPt = ep;
    FKind = THW_ShapeKind::Line;
    FData.Assign({{TPathPointKind::MoveTo, FStartPt}, {TPathPointKind::LineTo, FEndPt}});
    calcLineParam();
}

void THW_Path::calcLineParam()
{
    touch();
    const TPointF d = FStartPt - FEndPt;
    if (roundToHundredths(d.x) == 0.0f) {
        FLine_param_a = 2147483648.0f;
        FLine_param_b = 0.0f;
        FIsHorizontalLine = false;
        FIsVerticalLine = true;
    } else if (roundToHundredths(d.y) == 0.0f) {
        FLine_param_a = 0.0f;
        FLine_param_b = FStartPt.y;
        FIsHorizontalLine = true;
        FIsVerticalLine = false;
    } else {
        FLine_param_a = static_cast<float>(double(d.y) / d.x);
        FLine_param_b = static_cast<float>(double(FStartPt.y) - double(FLine_param_a) * FStartPt.x);
        FIsHorizontalLine = false;
        FIsVerticalLine = false;
    }
}

void THW_Path::drawBezierPath(TPointF st, TPointF cp1, TPointF cp2, TPointF ep)
{
    touch();
    resetBoundary();
    FData.Clear();
    FStartPt = st;
    FBezierCp1 = cp1;
    FBezierCp2 = cp2;
    FEndPt = ep;
    FKind = THW_ShapeKind::Bezier;
    FData.MoveTo(FStartPt);
    FData.CurveTo(FBezierCp1, FBezierCp2, FEndPt);
    flattenAndClean(kCurveFlatness);
}

void THW_Path::drawArcPath(TPointF center, TPointF radius, TPointF startPt, TPointF endPt, float SweepAngle)
{
    touch();
    resetBoundary();
    FData.Clear();
    FKind = THW_ShapeKind::Arc;
    FCenter = center;
    FStartPt = startPt;
    FEndPt = endPt;
    FWidth = radius.x;
    FHeight = radius.y;
    FStartAngle = calcArcPointAngle(center, startPt, radius);
    FSweepAngle = SweepAngle;
    if (FSweepAngle >= 360.0f)
        FSweepAngle -= 360.0f;
    else if (FSweepAngle <= -360.0f)
        FSweepAngle += 360.0f;
    // A sweep of nothing leaves the outline empty.
    if (FSweepAngle != 0.0f)
        FData.AddArc(center, radius, FStartAngle, FSweepAngle);
    flattenAndClean(arcFlatness(radius.x));
}

void THW_Path::drawEllipsePath(TPointF center, float width, float height)
{
    touch();
    resetBoundary();
    FData.Clear();
    FKind = THW_ShapeKind::Ellipse;
    FCenter = center;
    FStartPt = center;
    FWidth = width;
    FHeight = height;
    FEndPt = TPointF(double(center.x) + width / 2.0, double(center.y) + height / 2.0);
    FData.MoveTo(center);
    FData.AddEllipse(TRectF(TPointF(double(center.x) - width / 2.0, double(center.y) - height / 2.0), FEndPt));
    flattenAndClean(kCurveFlatness);
}

void THW_Path::drawDotPath(TPointF center, float radius)
{
    touch();
    resetBoundary();
    FData.Clear();
    FKind = THW_ShapeKind::Dot;
    FCenter = center;
    FStartPt = center;
    // A dot has no end of its own: an end left elsewhere would meet other shapes there.
    FEndPt = center;
    FWidth = 2.0f * radius;
    FHeight = 2.0f * radius;
    FData.MoveTo(center);
    FData.AddEllipse(TRectF(TPointF(double(center.x) - radius, double(center.y) - radius),
                            TPointF(double(center.x) + radius, double(center.y) + radius)));
}

void THW_Path::cleanPathData()
{
    touch();
    // Drops the leading moves to the origin that an outline builder leaves in
    // front of another move ("M0,0 M..." in the text form).
    int drop = 0;
    const int n = FData.Count();
    while (drop + 1 < n && FData.Point(drop).Kind == TPathPointKind::MoveTo &&
           FData.Point(drop).Point.x == 0.0f && FData.Point(drop).Point.y == 0.0f &&
           FData.Point(drop + 1).Kind == TPathPointKind::MoveTo)
        ++drop;
    if (drop > 0)
        FData.RemoveFirst(drop);
}

void THW_Path::flattenAndClean(float flatness)
{
    touch();
    FData.Flatten(flatness);
    cleanPathData();
}

bool THW_Path::fillPath() const
{
    // The text form of a close is "Z ": the outline is closed when it ends with one.
    return !FData.IsEmpty() && FData.Points().back().Kind == TPathPointKind::Close;
}

std::vector<std::unique_ptr<THW_Path>> THW_Path::splitArc()
{
    touch();
    std::vector<std::unique_ptr<THW_Path>> pieces;
    if (FKind != THW_ShapeKind::Arc || std::fabs(FSweepAngle) <= 90.0f)
        return pieces;
    const int n = static_cast<int>(std::trunc(std::fabs(double(FSweepAngle)) / 90.0)) + 1;
    const float b = FSweepAngle / static_cast<float>(n);
    // n - 1 copies at most, whatever the rounding of the remaining sweep.
    for (int i = 0; i < n - 1 && std::fabs(FSweepAngle) > 90.0f; ++i) {
        std::unique_ptr<THW_Path> copy = createCopy();
        const TPointF e = rotatePointByMatrix(copy->FStartPt, b, copy->FCenter);
        copy->FEndPt = e;
        copy->FSweepAngle = b;
        FStartPt = e;
        FSweepAngle = FSweepAngle - b;
        copy->drawArcPath(copy->FCenter, TPointF(copy->FWidth, copy->FHeight), copy->FStartPt, copy->FEndPt, b);
        pieces.push_back(std::move(copy));
    }
    drawArcPath(FCenter, TPointF(FWidth, FHeight), FStartPt, FEndPt, FSweepAngle);
    return pieces;
}

void THW_Path::convertArcToBezier()
{
    touch();
    const double sweep = std::fabs(double(FSweepAngle));
    if (sweep > 180.0)
        return;
    const double k = 4.0 / 3.0 * std::tan(sweep * kPi / 720.0);
    const TPointF toStart = calcUnitVector(FCenter, FStartPt);
    const TPointF toEnd = calcUnitVector(FCenter, FEndPt);
    // The arc's middle direction from the centre; each end's tangent is the
    // one leaning towards it, told by the sign of their dot product in double
    // (comparing distances to a point near the centre loses that sign in
    // single precision once the radius reaches some thousand millimetres).
    const double midX = double(toStart.x) + toEnd.x, midY = double(toStart.y) + toEnd.y;

    auto direction = [&](const TPointF& p) {
        if (sweep == 180.0)
            return rotateUnitVector(toStart, FSweepAngle > 0 ? 90.0 : -90.0);
        const TPointF t = rotateUnitVector(calcUnitVector(FCenter, p), 90.0);
        return double(t.x) * midX + double(t.y) * midY > 0.0 ? t : -t;
    };
    const TPointF uStart = direction(FStartPt);
    const TPointF uEnd = direction(FEndPt);
    FBezierCp1 = FStartPt + uStart * (double(FWidth) * k);
    FBezierCp2 = FEndPt + uEnd * (double(FWidth) * k);
    drawBezierPath(FStartPt, FBezierCp1, FBezierCp2, FEndPt);
}

void THW_Path::reversePath()
{
    touch();
    if (FKind != THW_ShapeKind::Line && FKind != THW_ShapeKind::Bezier && FKind != THW_ShapeKind::Arc)
        return;
    const std::vector<TPathPoint>& pts = FData.Points();
    TPathData reversed;
    if (!pts.empty()) {
        TPointF last = pts.back().Point;
        reversed.MoveTo(last);
        for (int i = static_cast<int>(pts.size()) - 2; i >= 0; --i) {
            // Only a single open polyline can be reversed point by point: a
            // further move, a curve or a close ends the walk.
            if (pts[static_cast<size_t>(i) + 1].Kind != TPathPointKind::LineTo)
                break;
            const TPointF p = pts[static_cast<size_t>(i)].Point;
            if (p != last) {
                reversed.LineTo(p);
                last = p;
            }
        }
    }
    FData = reversed;
    std::swap(FStartPt, FEndPt);
    std::swap(FBezierCp1, FBezierCp2);
    FSweepAngle = -FSweepAngle;
    resetBoundary();
}

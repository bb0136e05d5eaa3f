/*
 * Turns template text into guide values, guide values into snap points, and the same values into
 * painted circles. Snap points and painting both scale a guide by the factor and use the angles
 * 360 / 2n * i plus the rotation, so the offered points lie where painted circles and spokes
 * cross. A change to the angles or the scaling in one must be made in the other too. Coordinates
 * are worked out in double before they are narrowed for the points.
 */
#include "generators/mandala_guides.h"

#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "model/mandala_geometry.h"
#include "model/number_format.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kGuideStroke = 0.75f;
constexpr float kGuideOpacity = 0.6f;

// The unit direction of an angle in degrees.
TPointF directionOf(double degrees)
{
    const double r = degrees * std::numbers::pi / 180.0;
    return TPointF(std::cos(r), std::sin(r));
}

}  // namespace

std::vector<float> parseMandalaCircleTemplate(const QString& text, bool relative)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    std::vector<float> guides;
    float sum = 0.0f;
    for (const QString& item : t.split(blanks, Qt::SkipEmptyParts)) {
        double v = 0.0;
        if (!parseNumber(item, v))
            v = 0.0;  // unreadable items count as nothing
        const float g = float(v);
        // The test comes after the narrowing to float, so a value such as 1e300, finite as a
        // double but infinite as a float, is dropped, as is one so small that it becomes zero.
        if (!std::isfinite(g) || !(g > 0.0f))
            continue;
        if (!relative) {
            guides.push_back(g);
            continue;
        }
        const float next = sum + g;
        if (!std::isfinite(next))
            continue;
        // The sum moves on only once the new value is known to be finite. With a sum of 3e38, an
        // item of 1e38 would overflow and is skipped, and later items still add to 3e38.
        sum = next;
        guides.push_back(sum);
    }
    return guides;
}

std::vector<TPointF> mandalaGuidePoints(const TPointF& centre, int n, double rotation,
                                        const std::vector<float>& guides, double factor)
{
    std::vector<TPointF> pts;
    // The section count is checked before anything else because it sizes the direction tables
    // below.
    if (!isUsableMandalaSectionCount(n) || !std::isfinite(factor) || !(factor > 0.0) || !std::isfinite(rotation))
        return pts;
    // The directions are the same for every circle: taken once.
    const int m = 2 * n;
    std::vector<double> dx(m), dy(m);
    for (int j = 0; j < m; ++j) {
        // With n = 6 there are 12 directions, 30 degrees apart. At rotation 45 the last one is 330
        // + 45 = 375, folded to 15. One turn at most is taken off; angles still outside the circle
        // do no harm, since sine and cosine are periodic.
        double f = 360.0 / m * j + rotation;
        if (f > 360.0)
            f -= 360.0;
        const double r = f * std::numbers::pi / 180.0;
        dx[j] = std::cos(r);
        dy[j] = std::sin(r);
    }
    pts.reserve(guides.size() * m);
    const double cx = centre.x;
    const double cy = centre.y;
    for (float g : guides) {
        const double c = double(g) * factor;
        for (int j = 0; j < m; ++j)
            pts.emplace_back(float(cx + c * dx[j]), float(cy + c * dy[j]));
    }
    return pts;
}

bool circleCrossesRect(const TPointF& centre, double radius, const TRectF& rect, double margin)
{
    if (!std::isfinite(radius) || radius < 0.0)
        return false;
    // The clamps below need l <= r and t <= b, so the rectangle must not be inverted by more than
    // the margins make up for.
    const double l = double(rect.Left) - margin;
    const double t = double(rect.Top) - margin;
    const double r = double(rect.Right) + margin;
    const double b = double(rect.Bottom) + margin;
    const double x = centre.x;
    const double y = centre.y;
    // Nearest point of the rectangle to the centre, and its farthest corner.
    const double nx = std::clamp(x, l, r) - x;
    const double ny = std::clamp(y, t, b) - y;
    const double fx = std::max(std::abs(l - x), std::abs(r - x));
    const double fy = std::max(std::abs(t - y), std::abs(b - y));
    // For a 100 by 100 rectangle without margin and a centre at (50, 50), nearest is 0 and
    // farthest about 70.7: radius 60 crosses it, radius 80 encloses it.
    const double nearest = std::hypot(nx, ny);
    const double farthest = std::hypot(fx, fy);
    return radius >= nearest && radius <= farthest;
}

void paintMandalaGuides(TCanvas& canvas, const TViewTransform& view, const TMandalaGuidePaint& p)
{
    const int n = p.NumSections;
    if (!isUsableMandalaSectionCount(n))
        return;
    const int m = 2 * n;
    const TPointF c = view.realToScreenPt(p.Center);
    for (int i = 0; i < m; ++i) {
        const TPointF d = directionOf(360.0 / m * i + p.Rotation);
        const TPointF end(double(p.Center.x) + double(p.SpokeLength) * d.x,
                          double(p.Center.y) + double(p.SpokeLength) * d.y);
        // Even steps are boundaries and odd ones bisectors: with n = 6, boundaries lie at 0, 60,
        // 120 degrees and bisectors at 30, 90, 150, before rotation.
        canvas.setStroke(i % 2 == 0 ? p.BoundaryColor : p.BisectorColor, kGuideStroke, TStrokeDash::Solid);
        canvas.drawLine(c, view.realToScreenPt(end), kGuideOpacity);
    }
    // The spokes do not depend on the factor and are already painted, so an unusable factor costs
    // only the circles.
    if (!std::isfinite(p.Factor) || !(p.Factor > 0.0))
        return;
    canvas.setStroke(p.BoundaryColor, kGuideStroke, TStrokeDash::Solid);
    const TRectF area(0.0f, 0.0f, float(canvas.width()), float(canvas.height()));
    const double scale = view.FScale.x;
    for (float g : p.Guides) {
        const double radiusMM = double(g) * p.Factor;
        const double radiusPx = radiusMM * scale;
        // A circle that misses the canvas is not handed to the painter (a
        // guide of 1e30 mm would be, on every repaint).
        if (!circleCrossesRect(c, radiusPx, area, kGuideStroke))
            continue;
        const TPointF tl = view.realToScreenPt(TPointF(double(p.Center.x) - radiusMM, double(p.Center.y) - radiusMM));
        const TPointF br = view.realToScreenPt(TPointF(double(p.Center.x) + radiusMM, double(p.Center.y) + radiusMM));
        canvas.drawEllipse(TRectF(tl, br), kGuideOpacity);
    }
}

// Arcs as Bezier shapes, joined outlines and SVG path text of one shape.
#include "model/path_composition.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Turns shapes into cubic Bezier data along two routes. One builds new shapes through THWState:
// arcToBeziers makes one shape per piece, while joinShapesIntoPath gathers path text and hands it
// to makeFreeOutline. The other, getSvgPathData, only returns text and needs no state. Both text
// routes cut arcs and circles with bezierPiecesOf, which works on copies or temporary shapes, so
// the source shape stays as it was. An ellipse that isCircle rejects falls through to its own
// stored outline.
constexpr double kPi = 3.14159265358979323846;

// Fixed point with four decimals and a point as separator, whatever the locale.
QString f4(float v)
{
    return QString::number(double(v), 'f', 4);
}

// Each part ends with a space, so parts can be appended to one another without a separator.
QString movePart(const TPointF& p)
{
    return QStringLiteral("M") + f4(p.x) + QLatin1Char(',') + f4(p.y) + QLatin1Char(' ');
}

QString curvePart(const TPointF& c1, const TPointF& c2, const TPointF& e)
{
    return QStringLiteral("C") + f4(c1.x) + QLatin1Char(',') + f4(c1.y) + QLatin1Char(' ') + f4(c2.x) +
           QLatin1Char(',') + f4(c2.y) + QLatin1Char(' ') + f4(e.x) + QLatin1Char(',') + f4(e.y) + QLatin1Char(' ');
}

QString linePart(const TPointF& e)
{
    return QStringLiteral("L") + f4(e.x) + QLatin1Char(',') + f4(e.y) + QLatin1Char(' ');
}

// A circle: width and height within 0.01.
bool isCircle(const THW_Path& p)
{
    // The tolerance is absolute: 20 by 20.005 counts as a circle, 20 by 20.02 does not and keeps
    // its own path text.
    return isKind(p, THW_ShapeKind::Ellipse) && std::fabs(double(p.Width()) - p.Height()) <= 0.01;
}

// The Bezier pieces an arc or a circle is written as: each a BEZIER shape
// (start, control points, end), in outline order.
std::vector<std::unique_ptr<THW_Path>> bezierPiecesOf(const THW_Path& shape)
{
    // Anything that is not an arc is cut as a circle, so callers test for Arc or isCircle first.
    std::vector<std::unique_ptr<THW_Path>> pieces;
    if (isKind(shape, THW_ShapeKind::Arc)) {
        // splitArc is called on a copy because it is not applied to the const shape, and the copy
        // itself ends up among the pieces.
        std::unique_ptr<THW_Path> copy = shape.createCopy();
        pieces = copy->splitArc();
        pieces.push_back(std::move(copy));  // the copy is the last piece
    } else {
        // Four quarter arcs about the centre, the first from its left point.
        const TPointF c = shape.StoredCenter();
        const TPointF radius(shape.Width() / 2.0, shape.Height() / 2.0);
        TPointF start(double(c.x) - shape.Width() / 2.0, c.y);
        for (int i = 0; i < 4; ++i) {
            auto q = std::make_unique<THW_Path>(shape.PalletIndex(), shape.Color(), shape.Thickness(), shape.Dash(), -1);
            const TPointF end = rotatePointByMatrix(start, 90.0, c);
            q->drawArcPath(c, radius, start, end, 90.0f);
            pieces.push_back(std::move(q));
            // The next quarter starts from the very point this one ended on, so no gap can open
            // between them.
            start = end;
        }
    }
    // Converted only after the splitting is done; the callers read the control points of every
    // piece.
    for (const std::unique_ptr<THW_Path>& p : pieces)
        p->convertArcToBezier();
    return pieces;
}

QString joinedBezierItem(const THW_Path& b)
{
    return movePart(b.StartPt()) + curvePart(b.BezierCp1(), b.BezierCp2(), b.EndPt());
}

}  // namespace

// Holds the arc as a centre and two vectors, u to the current point and v along the tangent there,
// and turns both by one step per piece. Shapes are created only inside the loop, so a zero or
// non-finite sweep creates none.
std::vector<std::unique_ptr<THW_Path>> arcToBeziers(THWState& state, int palletIndex, const TPointF& c,
                                                    const TPointF& a1, const TPointF& a2, float startAngle,
                                                    float sweep)
{
    std::vector<std::unique_ptr<THW_Path>> out;
    double sigma = sweep;
    if (sigma == 0.0 || !std::isfinite(sigma))
        return out;
    double ux = double(a1.x) - c.x, uy = double(a1.y) - c.y;
    double vx = double(a2.x) - c.x, vy = double(a2.y) - c.y;
    const double phi = startAngle;
    // Rebases u and v so that the arc starts at t = 0. With a start angle of pi/2, u becomes the
    // old v and v becomes minus the old u.
    if (phi != 0.0) {
        const double cs = std::cos(phi), sn = std::sin(phi);
        const double nux = ux * cs + vx * sn, nuy = uy * cs + vy * sn;
        const double nvx = vx * cs - ux * sn, nvy = vy * cs - uy * sn;
        ux = nux, uy = nuy, vx = nvx, vy = nvy;
    }
    double sx = c.x + ux, sy = c.y + uy;
    // Cosine is even and sine odd, so flipping v and the sign of the sweep traces the same points
    // with a positive sweep.
    if (sigma < 0.0) {
        vx = -vx, vy = -vy;
        sigma = -sigma;
    }
    sigma = std::min(sigma, 2.0 * kPi);
    // The sweep arrives in single precision: a quarter turn given as a single
    // lies a hair above pi/2 and must still be one piece.
    constexpr double kSlack = 1e-6;
    int n = 1;
    // A sweep of 2 rad gives 2 / 1.5708 = 1.27, hence two pieces of 1 rad. The slack inside ceil
    // keeps a half turn in single precision at two pieces instead of three.
    if (sigma > kPi / 2.0 + kSlack)
        n = std::fabs(sigma - 2.0 * kPi) <= 0.001 ? 4 : static_cast<int>(std::ceil(sigma / (kPi / 2.0) - kSlack));
    const double delta = sigma / n;
    // Control arm length as a fraction of v, about 0.5523 for a quarter turn.
    const double k = 4.0 / 3.0 * std::tan(delta / 4.0);
    // Starts as the mirror image of the first control point about the start, so the loop's
    // reflection yields start + k * v for the first piece too.
    double ax = sx - k * vx, ay = sy - k * vy;
    const double cd = std::cos(delta), sd = std::sin(delta);
    for (int i = 0; i < n; ++i) {
        const TPointF p0(sx, sy);
        // Reflecting the previous piece's second control point about the joint keeps the tangent
        // continuous there.
        const TPointF cp1(2.0 * sx - ax, 2.0 * sy - ay);
        // All four new components are computed from the old u and v before any is overwritten.
        const double nux = ux * cd + vx * sd, nuy = uy * cd + vy * sd;
        const double nvx = vx * cd - ux * sd, nvy = vy * cd - uy * sd;
        ux = nux, uy = nuy, vx = nvx, vy = nvy;
        const double p3x = c.x + ux, p3y = c.y + uy;
        ax = p3x - k * vx, ay = p3y - k * vy;
        std::unique_ptr<THW_Path> piece = state.createPath(palletIndex);
        piece->drawBezierPath(p0, cp1, TPointF(ax, ay), TPointF(p3x, p3y));
        out.push_back(std::move(piece));
        sx = p3x, sy = p3y;
    }
    return out;
}

std::unique_ptr<THW_Path> joinShapesIntoPath(THWState& state, int palletIndex, const std::vector<THW_Path*>& shapes,
                                             bool moveToOrigin)
{
    QStringList items;
    for (const THW_Path* s : shapes) {
        // Null entries are skipped and add nothing to the outline.
        if (!s)
            continue;
        if (isKind(*s, THW_ShapeKind::Bezier)) {
            items << joinedBezierItem(*s);
        } else if (isKind(*s, THW_ShapeKind::Arc) || isCircle(*s)) {
            // Each piece brings its own move, so an arc enters the joined text as several
            // subpaths, unlike in getSvgPathData, which writes a single move.
            for (const std::unique_ptr<THW_Path>& piece : bezierPiecesOf(*s))
                items << joinedBezierItem(*piece);
        } else {
            items << s->Data().GetPathString();
        }
    }
    return makeFreeOutline(state, palletIndex, items.join(QLatin1Char(' ')), moveToOrigin);
}

std::unique_ptr<THW_Path> makeFreeOutline(THWState& state, int palletIndex, const QString& pathText, bool moveToOrigin)
{
    // Held by unique_ptr from the start, so the new shape is freed if malformed text raises an
    // exception below.
    std::unique_ptr<THW_Path> joined = state.createPath(palletIndex);
    joined->setKind(THW_ShapeKind::Other);
    joined->Data().SetPathString(pathText);
    joined->cleanPathData();
    joined->resetBoundary();
    if (moveToOrigin) {
        // What moving a free outline does: translate the outline, then take
        // its box again.
        const TRectF box = joined->getBoundary(true);
        joined->Data().Translate(-box.Left, -box.Top);
        // The box taken above describes the outline before the shift, so it is dropped and
        // measured again below.
        joined->resetBoundary();
    }
    joined->getBoundary(true);
    return joined;
}

QString getSvgPathData(const THW_Path& shape, bool skipMove, bool closeCircle)
{
    QString out;
    if (isKind(shape, THW_ShapeKind::Bezier)) {
        if (!skipMove)
            out += movePart(shape.StartPt());
        out += curvePart(shape.BezierCp1(), shape.BezierCp2(), shape.EndPt());
    } else if (isKind(shape, THW_ShapeKind::Arc) || isCircle(shape)) {
        const auto pieces = bezierPiecesOf(shape);
        // One move for the whole chain; each later curve begins where the one before it ended.
        // With skipMove the caller's text must already end at this start point.
        if (!skipMove && !pieces.empty())
            out += movePart(pieces.front()->StartPt());
        for (const std::unique_ptr<THW_Path>& p : pieces)
            out += curvePart(p->BezierCp1(), p->BezierCp2(), p->EndPt());
        if (closeCircle && isCircle(shape))
            out += QStringLiteral("z ");
    } else if (isKind(shape, THW_ShapeKind::Line)) {
        if (!skipMove)
            out += movePart(shape.StartPt());
        out += linePart(shape.EndPt());
    } else {
        // The stored text is returned as it is, so neither flag nor the four-decimal formatting
        // here touches it.
        out = shape.Data().GetPathString();
    }
    return out;
}

/*
 * Turns a seed and a grid size into the shapes of a jigsaw puzzle. An edge is built at the origin
 * from two Bezier shoulders and a knob arc, flipped to a random side, turned if vertical and moved
 * to its grid point. generateJigsaw stores all edges in a map first, then takes them out by row
 * and by column and emits each list as a group or as one merged outline. All draws come from one
 * generator, so adding, dropping or reordering a draw changes the puzzle a seed gives.
 */
#include "generators/jigsaw.h"

#include "model/move_shape.h"
#include "canvas/rotate_scale.h"
#include "model/hw_path.h"

#include <QString>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>

double TJigsawRandom::random()
{
    // The state advances before it is read, so the seed itself is not a result: seed 0 gives state
    // 1 and returns 1 / 2^32. A double holds the quotient exactly, and it stays below 1.
    next();
    return double(FState) / 4294967296.0;
}

int TJigsawRandom::random(int n)
{
    // The product needs 64 bits. For n = 2 the result is the top bit of the state.
    next();
    // floor(n * state / 2^32), exactly, in integers.
    return static_cast<int>((uint64_t(FState) * uint64_t(uint32_t(n))) >> 32);
}

int32_t randomizedSeed(TJigsawRandom& rng)
{
    // At most 2^31 - 2, so negating it cannot overflow.
    const int a = rng.random(std::numeric_limits<int32_t>::max());
    return rng.random(2) == 1 ? a : -a;
}

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
// The knob's radius and the distance of its centre from the edge, as parts of L.
constexpr float kRatio = 0.15f;
constexpr float kLoopRatio = 1.0f / 6.0f;

std::unique_ptr<THW_Path> newShape(const TJigsawStyle& style, int id)
{
    return std::make_unique<THW_Path>(style.PalletIndex, style.Color, style.Thickness, style.Dash, id);
}

TPointF flipY(const TPointF& p)
{
    return TPointF(p.x, -p.y);
}

// For i = 1, j = 2 and a vertical edge the key is "x1y2_v"; the last letter separates the two
// edges that start at the same grid point.
QString edgeKey(int i, int j, bool vertical)
{
    return QStringLiteral("x%1y%2_%3").arg(i).arg(j).arg(vertical ? QLatin1Char('v') : QLatin1Char('h'));
}

}  // namespace

void makeJigsawTab(TJigsawRandom& rng, double L, double /*ratio*/, double /*loopRatio*/, double r,
                   const TPointF& centre, double& neckAngle, THW_Path& path)
{
    neckAngle = 40.0 + (10.0 * rng.random() - 5.0);
    // With L = 30, r = 4.5, centre (15, -5) and an angle of 40 degrees, the neck lies near (12.11,
    // -1.55).
    const double a = neckAngle * kDegToRad;
    const double s = std::sin(a), c = std::cos(a);
    // The point below the centre turned by the neck angle (y points down).
    const TPointF neck(double(centre.x) - r * s, double(centre.y) + r * c);
    // The curve meets the knob along its circle: the tangent there.
    const double reach = r * (1.0 + 0.1 * rng.random() + 0.05);
    // (c, s) is at right angles to the radius (-s, c), so the shoulder runs into the knob without
    // a corner. The reach lies between 1.05 and 1.15 times r.
    const TPointF cp2(double(neck.x) + c * reach, double(neck.y) + s * reach);
    // Two named draws fix their order; as calls inside one argument list their order would be
    // unspecified. For L = 30 the control point has x from 6 to 12 and y from 1.5 to 4.5, on the
    // side of the edge away from the knob.
    const double height = rng.random();
    const double along = rng.random();
    const TPointF cp1(L * (0.2 * along + 0.2), L * (0.1 * height + 0.05));
    path.drawBezierPath(TPointF(0.0f, 0.0f), cp1, cp2, neck);
}

void mirrorBezierX(THW_Path& path, double L, bool reverse)
{
    const auto m = [L](const TPointF& p) { return TPointF(L - double(p.x), p.y); };
    // All four points are copied out first, because drawing overwrites the path they come from.
    const TPointF st = m(path.StartPt()), c1 = m(path.BezierCp1()), c2 = m(path.BezierCp2()), ep = m(path.EndPt());
    if (reverse)
        path.drawBezierPath(ep, c2, c1, st);
    else
        path.drawBezierPath(st, c1, c2, ep);
    path.resetBoundary();
}

void flipBezierY(THW_Path& path)
{
    path.drawBezierPath(flipY(path.StartPt()), flipY(path.BezierCp1()), flipY(path.BezierCp2()), flipY(path.EndPt()));
    path.resetBoundary();
}

void flipArcY(THW_Path& path)
{
    // A mirror image turns the other way, so with the old sweep the arc would leave its start in
    // the wrong direction.
    path.drawArcPath(flipY(path.StoredCenter()), TPointF(path.Width(), path.Height()), flipY(path.StartPt()),
                     flipY(path.EndPt()), -path.SweepAngle());
}

TJigsawEdge makeJigsawEdge(TJigsawRandom& rng, const TJigsawIdSource& newId, const TJigsawStyle& style, double L,
                           double ratio, double loopRatio, bool vertical)
{
    // The next two ids are taken but not looked at: id + 1 and id + 2 hold if newId counts up by
    // one.
    const int id = newId();
    newId();
    newId();
    TJigsawEdge e;
    e.FBezier1 = newShape(style, id);
    e.FBezier2 = newShape(style, id + 1);
    e.FLoop = newShape(style, id + 2);

    const TPointF centre(L / 2.0, -L * loopRatio);
    const double r = L * ratio;
    double a1 = 0.0, a2 = 0.0;
    // Each shoulder draws its own angle, so the two sides of a tab differ. The knob leaves open
    // the a1 + a2 degrees between the necks: angles of 40 and 42 give a sweep of 278.
    makeJigsawTab(rng, L, ratio, loopRatio, r, centre, a1, *e.FBezier1);
    makeJigsawTab(rng, L, ratio, loopRatio, r, centre, a2, *e.FBezier2);
    mirrorBezierX(*e.FBezier2, L, true);
    // Over the top of the knob, from the left neck to the right one.
    e.FLoop->drawArcPath(centre, TPointF(r, r), e.FBezier1->EndPt(), e.FBezier2->StartPt(),
                         static_cast<float>(360.0 - a1 - a2));
    // The flip must come before the turn. It mirrors across the x axis, where the edge still lies;
    // after the turn it would send the edge to (0, -L).
    if (rng.random(2) == 0) {
        flipBezierY(*e.FBezier1);
        flipBezierY(*e.FBezier2);
        flipArcY(*e.FLoop);
    }
    if (vertical)
        for (THW_Path* p : {e.FBezier1.get(), e.FBezier2.get(), e.FLoop.get()})
            rotateShapeAbout(*p, 90.0, TPointF(0.0f, 0.0f), false);
    return e;
}

std::vector<std::unique_ptr<THW_Path>> generateJigsaw(const TJigsawSettings& settings, const TJigsawStyle& style,
                                                      const TJigsawIdSource& newId)
{
    const double L = settings.PieceLength;
    const int nx = settings.NumX, ny = settings.NumY;
    TJigsawRandom rng(settings.Seed);
    // This result is dropped, but the draw is part of the sequence and shifts every later one.
    rng.random(2);

    // Every edge, row by row; they live only for this call.
    std::map<QString, TJigsawEdge> edges;
    // Loops run to nx and ny inclusive for the closing borders. A 2 by 2 puzzle has 6 horizontal
    // and 6 vertical edges.
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const TPointF at(i * L, j * L);
            for (bool vertical : {false, true}) {
                if ((!vertical && i >= nx) || (vertical && j >= ny))
                    continue;
                TJigsawEdge e = makeJigsawEdge(rng, newId, style, L, kRatio, kLoopRatio, vertical);
                for (THW_Path* p : {e.FBezier1.get(), e.FBezier2.get(), e.FLoop.get()})
                    moveShapeBy(*p, at);
                edges.emplace(edgeKey(i, j, vertical), std::move(e));
            }
        }

    std::vector<std::unique_ptr<THW_Path>> out;
    // One row or column: its shapes into one group, or merged into one outline.
    auto emitList = [&](std::vector<std::unique_ptr<THW_Path>> list) {
        // The group id is drawn after the ids of the shapes in the list, since those were given
        // out by take.
        if (!settings.FlattenPath) {
            const int g = newId();
            for (auto& p : list) {
                p->setGroupID(g);
                out.push_back(std::move(p));
            }
            return;
        }
        QString text;
        for (const auto& p : list)
            text += p->Data().GetPathString();
        auto merged = newShape(style, newId());
        merged->setKind(THW_ShapeKind::Other);
        merged->Data().SetPathString(text);
        const TRectF box = merged->Data().GetBounds();
        // The merged outline gets its ends and centre from its bounding box, not from the first
        // and last edge.
        merged->setStartPt(box.TopLeft());
        merged->setEndPt(box.BottomRight());
        merged->setCenter(TPointF((double(box.Left) + box.Right) / 2.0, (double(box.Top) + box.Bottom) / 2.0));
        merged->resetBoundary();
        out.push_back(std::move(merged));
    };
    // The edge as it goes into a list: its three shapes renumbered, or a
    // straight line between its ends.
    auto take = [&](std::vector<std::unique_ptr<THW_Path>>& list, TJigsawEdge& e, bool straight) {
        // The line joins the outer ends of the shoulders, which are the edge's two grid corners.
        // The tab shapes stay in the map and go with it.
        if (straight) {
            auto line = newShape(style, newId());
            line->drawLinePath(e.FBezier1->StartPt(), e.FBezier2->EndPt());
            list.push_back(std::move(line));
            return;
        }
        // The knob comes after both shoulders, so a merged outline holds it last for each edge,
        // not between them.
        for (std::unique_ptr<THW_Path>* p : {&e.FBezier1, &e.FBezier2, &e.FLoop}) {
            (*p)->updateId(newId());
            list.push_back(std::move(*p));
        }
        // A tab edge uses up four ids for three shapes, a straight one a single id.
        newId();
    };
    for (int j = 0; j <= ny; ++j) {
        std::vector<std::unique_ptr<THW_Path>> list;
        // take dereferences the edge unchecked, and edges[] would create an empty one for an
        // unknown key; these ranges must match those that filled the map.
        for (int i = 0; i < nx; ++i)
            take(list, edges[edgeKey(i, j, false)], settings.FlatEdge && (j == 0 || j == ny));
        emitList(std::move(list));
    }
    for (int i = 0; i <= nx; ++i) {
        std::vector<std::unique_ptr<THW_Path>> list;
        for (int j = 0; j < ny; ++j)
            take(list, edges[edgeKey(i, j, true)], settings.FlatEdge && (i == 0 || i == nx));
        emitList(std::move(list));
    }
    return out;
}

#include "generators/dice_cup.h"

#include "ui/prompts.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/dist_mark_tool.h"
#include "canvas/editor.h"
#include "model/drawable_place.h"
#include "model/offset_shapes.h"
#include "canvas/path_convert.h"
#include "generators/frustum.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/path_data.h"
#include "model/route_network.h"
#include "model/shape_list.h"
#include "model/auto_pricking.h"
#include "model/hole_chains.h"
#include "canvas/stitch_canvas_tool.h"
#include "canvas/stitch_tool.h"

#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The stitching lines, the seam lines and the disc's circle.
constexpr int kStitchLinePallet = 3;
// Between the disc and the panel.
constexpr double kDiscGap = 4.0;

// A text of the translator, or the English one while the key has none.
QString phrase(const TEditor& editor, const char* key, const char* english)
{
    return translatedOr(editor, key, english);
}

// A fault part-way: the message shown, after the document is put back.
struct TCupFault {
    QString Message;
};

double dist(const TPointF& a, const TPointF& b)
{
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(ax + t * dx - px, ay + t * dy - py);
}

// The side panel in the drawing: an annular sector about the apex from the
// angle 0 (the closing side) to Angle, or the rectangle [0, W] x [0, L] from
// its corner, the closing side along y = 0 and the bottom rim at x = 0.
struct TPanel {
    bool Rect = false;
    double OuterR = 0.0, InnerR = 0.0, Angle = 0.0;
    double W = 0.0, L = 0.0;
    TPointF Origin;  // the apex, or the rectangle's corner

    double localX(const TPointF& p) const { return double(p.x) - double(Origin.x); }
    double localY(const TPointF& p) const { return double(p.y) - double(Origin.y); }
    double angleOf(double x, double y) const
    {
        double a = std::atan2(y, x);
        return a < 0.0 ? a + 2.0 * kPi : a;
    }
    // How far along the panel from its closing side: an angle, or y.
    double along(const TPointF& p) const
    {
        const double x = localX(p), y = localY(p);
        if (Rect)
            return y;
        // Points of the closing side may come out a hair below the axis.
        const double a = angleOf(x, y);
        return a > Angle + (2.0 * kPi - Angle) / 2.0 ? a - 2.0 * kPi : a;
    }
    // Across the panel: the distance from the apex, or x.
    double across(const TPointF& p) const
    {
        return Rect ? localX(p) : std::hypot(localX(p), localY(p));
    }
    // The middle of a rectangle level with the edge piece from p1 to p2: the
    // side of the edge the offset takes.
    TPointF panelSideOf(const TPointF& p1, const TPointF& p2) const
    {
        return TPointF(double(Origin.x) + W / 2.0, (double(p1.y) + double(p2.y)) / 2.0);
    }
    // Distance from p to the panel; negative inside it.
    double signedDistance(const TPointF& p) const
    {
        const double x = localX(p), y = localY(p);
        if (Rect) {
            const double dx = std::max({-x, x - W, 0.0}), dy = std::max({-y, y - L, 0.0});
            if (dx == 0.0 && dy == 0.0)
                return -std::min({x, W - x, y, L - y});
            return std::hypot(dx, dy);
        }
        const double rho = std::hypot(x, y);
        if (angleOf(x, y) <= Angle) {
            if (rho < InnerR)
                return InnerR - rho;
            if (rho > OuterR)
                return rho - OuterR;
            return -std::min(rho - InnerR, OuterR - rho);
        }
        // Beside the wedge the nearest point lies on one of its straight sides.
        const double c = std::cos(Angle), s = std::sin(Angle);
        return std::min(segmentDistance(x, y, InnerR, 0.0, OuterR, 0.0),
                        segmentDistance(x, y, InnerR * c, InnerR * s, OuterR * c, OuterR * s));
    }
};

// A stitching line as one polyline from its end on the closing side to its
// end on the other side; each segment knows the shape it lies on.
struct TStitchRoute {
    std::vector<THW_Path*> Pieces;
    std::vector<TPointF> Points;
    std::vector<THW_Path*> SegmentPiece;  // segment i: Points[i] to Points[i + 1]
};

std::vector<TPointF> outlinePoints(const THW_Path& s)
{
    TPathData d = s.Data();
    const bool curved = std::any_of(d.Points().begin(), d.Points().end(),
                                    [](const TPathPoint& q) { return q.Kind == TPathPointKind::CurveTo; });
    if (curved)
        d.Flatten(0.01);
    std::vector<TPointF> out;
    for (const TPathPoint& q : d.Points())
        if (q.Kind == TPathPointKind::MoveTo || q.Kind == TPathPointKind::LineTo)
            out.push_back(q.Point);
    return out;
}

TStitchRoute stitchRouteOf(std::vector<THW_Path*> pieces, const TPanel& panel)
{
    auto lowAlong = [&](const THW_Path* s) { return std::min(panel.along(s->StartPt()), panel.along(s->EndPt())); };
    std::sort(pieces.begin(), pieces.end(),
              [&](const THW_Path* a, const THW_Path* b) { return lowAlong(a) < lowAlong(b); });
    TStitchRoute r;
    r.Pieces = pieces;
    for (THW_Path* s : pieces) {
        std::vector<TPointF> pts = outlinePoints(*s);
        if (pts.size() < 2)
            continue;
        if (panel.along(pts.front()) > panel.along(pts.back()))
            std::reverse(pts.begin(), pts.end());
        for (size_t i = 0; i < pts.size(); ++i) {
            if (!r.Points.empty() && i == 0)
                continue;  // the pieces meet end to end
            if (!r.Points.empty())
                r.SegmentPiece.push_back(s);
            r.Points.push_back(pts[i]);
        }
    }
    return r;
}

// The first point of the route at straight-line distance d from one of its
// ends, and the shape it lies on.
bool pointAtDistance(const TStitchRoute& r, bool fromClosingEnd, double d, TPointF& at, THW_Path*& on)
{
    const size_t n = r.Points.size();
    if (n < 2)
        return false;
    const TPointF o = fromClosingEnd ? r.Points.front() : r.Points.back();
    for (size_t k = 1; k < n; ++k) {
        const size_t i0 = fromClosingEnd ? k - 1 : n - k;
        const size_t i1 = fromClosingEnd ? k : n - k - 1;
        const TPointF p0 = r.Points[i0], p1 = r.Points[i1];
        if (dist(o, p1) < d)
            continue;
        // |p0 + t (p1 - p0) - o| = d, the root inside the segment.
        const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
        const double fx = double(p0.x) - o.x, fy = double(p0.y) - o.y;
        const double a = dx * dx + dy * dy, b = 2.0 * (fx * dx + fy * dy), c = fx * fx + fy * fy - d * d;
        const double disc = std::max(b * b - 4.0 * a * c, 0.0);
        const double t = a > 0.0 ? std::clamp((-b + std::sqrt(disc)) / (2.0 * a), 0.0, 1.0) : 0.0;
        at = TPointF(double(p0.x) + t * dx, double(p0.y) + t * dy);
        on = r.SegmentPiece[std::min(i0, i1)];
        return true;
    }
    return false;
}

void styleAsStitchLine(THW_Path& s, const TLinePalette& palette)
{
    const TDrawPallet* e = palette.at(kStitchLinePallet);
    s.setPalletIndex(kStitchLinePallet);
    if (e) {
        s.setColor(e->Color());
        s.setThickness(e->Thickness());
        s.setDash(e->Dash());
    }
}

// Holds off the undo snapshots that the services push of their own accord;
// the cup pushes one at the end.
class TSnapshotHold {
public:
    explicit TSnapshotHold(THWState& st) : FState(st), FSaved(std::move(st.FOnPushUndoSnapshot))
    {
        FState.FOnPushUndoSnapshot = nullptr;
    }
    ~TSnapshotHold() { FState.FOnPushUndoSnapshot = std::move(FSaved); }
    TSnapshotHold(const TSnapshotHold&) = delete;
    TSnapshotHold& operator=(const TSnapshotHold&) = delete;

private:
    THWState& FState;
    std::function<void()> FSaved;
};

class TCupBuilder {
public:
    TCupBuilder(TEditor& editor, const TDiceCupInputs& in) : E(editor), St(editor.state()), In(in) {}

    void build(TDiceCupShapes& out);

private:
    THW_Path* add(std::unique_ptr<THW_Path> s)
    {
        if (s->ID() == 0)
            s->updateId(St.getNewID());
        THW_Path* raw = s.get();
        St.PathList().add(std::move(s), St.FActiveLayer);
        FWithoutMeetingPoints.push_back(raw);
        return raw;
    }
    // Gives the shapes added since the last call their meeting points in one
    // pass over the shapes' boxes: the same points in the same order as
    // giving each its points as it came in, so long as nothing else joined
    // the document meanwhile. Called before the holes go in.
    void addMeetingPoints()
    {
        if (!FWithoutMeetingPoints.empty() && !(St.FIsGeometryBeingDragged && St.FIsGeometryBeingDragged()))
            addIntersectionsOfAdded(St.PathList(), St.Intersections(), FWithoutMeetingPoints);
        FWithoutMeetingPoints.clear();
    }
    void checkRoom(double slant) const;
    TPathData panelPath(double DtC, double DbC);
    std::vector<THW_Path*> offsetRim(const std::vector<THW_Path*>& rim, double d);
    TPointF seamPoint(const TStitchRoute& r, bool closingEnd, TDiceCupShapes& out, std::vector<THW_Path*>& marks);
    TPointF placeDisc(const TPointF& closingEnd) const;
    void prickRouteBetween(const std::vector<THW_Path*>& along, const TPointF& p1, const TPointF& p2,
                           const TPrickSettings& settings, const THoleMaker& maker);

    TEditor& E;
    THWState& St;
    TDiceCupInputs In;
    TPanel Panel;
    // Added, in that order, their meeting points not yet in the document.
    std::vector<THW_Path*> FWithoutMeetingPoints;
};

void TCupBuilder::checkRoom(double slant) const
{
    if (!(In.BottomD - 2.0 * In.OffsetBottomPiece > 0.0))
        throw TCupFault{phrase(E, "DiceCupNoRoomInDisc",
                               "The bottom's stitching line leaves no room: (Db) must be more than twice (sb).")};
    if (!(In.OffsetLower + In.OffsetUpper < slant))
        throw TCupFault{phrase(E, "DiceCupNoRoomInSide",
                               "The side panel's stitching lines leave no room: (sd) + (st) must be less than the "
                               "panel's width.")};
}

TPathData TCupBuilder::panelPath(double DtC, double DbC)
{
    const double Db = In.BottomD, Dt = In.TopD, h = In.Height;
    const double same = std::max(0.0001 * std::min(Db, Dt), 0.0001);
    TPathData data;
    if (std::fabs(Db - Dt) <= same) {
        // A cylinder: the rectangle h wide and pi Db' long, its straight edges
        // written as curves.
        if (!(DbC > 0.0))
            throw TFrustumArgumentError(
                QStringLiteral("TopDiameter, BottomDiameter, Height は正の値を指定してください。"));
        const double L = kPi * DbC;
        checkRoom(h);
        Panel.Rect = true;
        Panel.W = h;
        Panel.L = L;
        data.MoveTo(TPointF(h, 0.0));
        data.CurveTo(TPointF(h, L / 4.0), TPointF(h, 3.0 * L / 4.0), TPointF(h, L));
        data.LineTo(TPointF(0.0, L));
        data.CurveTo(TPointF(0.0, 3.0 * L / 4.0), TPointF(0.0, L / 4.0), TPointF(0.0, 0.0));
        return data;
    }
    const TFrustumDevelopment dev = calcFrustumDevelopment(DtC, DbC, h);
    checkRoom(dev.slant);
    QString text = makeAnnularSectorPath(dev.OuterR, dev.InnerR, dev.AngleDeg, 0.0);
    // The panel's second side is added as a line of its own: no close here,
    // so that it is not drawn twice.
    if (text.endsWith(QLatin1String(" Z")))
        text.chop(2);
    Panel.OuterR = dev.OuterR;
    Panel.InnerR = dev.InnerR;
    Panel.Angle = dev.AngleRad;
    data.SetPathString(text);
    if (data.Count() < 2)
        throw TCupFault{phrase(E, "DiceCupNoPanel", "The side panel's outline could not be read.")};
    return data;
}

std::vector<THW_Path*> TCupBuilder::offsetRim(const std::vector<THW_Path*>& rim, double d)
{
    std::vector<THW_Path*> line;
    for (THW_Path* piece : rim) {
        std::unique_ptr<THW_Path> o;
        if (Panel.Rect) {
            o = offsetBezier(*piece, Panel.panelSideOf(piece->StartPt(), piece->EndPt()), d);
        } else {
            // A rim piece is a circular arc about the apex: its parallel is the
            // same arc at the other radius, the curve scaled about the apex.
            // (A general curve offset strays up to 0.2 mm from it on a piece
            // near 90 degrees.)
            const double r = (Panel.across(piece->StartPt()) + Panel.across(piece->EndPt())) / 2.0;
            const bool outerRim = std::fabs(r - Panel.OuterR) < std::fabs(r - Panel.InnerR);
            const double rimR = outerRim ? Panel.OuterR : Panel.InnerR;
            const double k = (outerRim ? rimR - d : rimR + d) / rimR;
            auto scaled = [&](const TPointF& q) {
                return TPointF(double(Panel.Origin.x) + k * (double(q.x) - Panel.Origin.x),
                               double(Panel.Origin.y) + k * (double(q.y) - Panel.Origin.y));
            };
            o = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
            o->drawBezierPath(scaled(piece->StartPt()), scaled(piece->BezierCp1()), scaled(piece->BezierCp2()),
                              scaled(piece->EndPt()));
        }
        if (!o)
            throw TCupFault{phrase(E, "DiceCupNoStitchLine", "A stitching line of the side panel could not be made.")};
        styleAsStitchLine(*o, E.palette());
        line.push_back(add(std::move(o)));
    }
    return line;
}

TPointF TCupBuilder::seamPoint(const TStitchRoute& r, bool closingEnd, TDiceCupShapes& out,
                               std::vector<THW_Path*>& marks)
{
    TPointF at;
    THW_Path* on = nullptr;
    if (!pointAtDistance(r, closingEnd, In.OffsetSideSeam, at, on) || !on)
        throw TCupFault{phrase(E, "DiceCupNoSeam", "The side seam's offset (ss) is longer than a stitching line.")};
    // The plain tick of the distance marks, across the line.
    double len = E.lengthOf(QStringLiteral("nbMarkLen1"));
    if (!(len > 0.0) || !std::isfinite(len))
        len = 3.0;
    std::unique_ptr<THW_Path> tick = makeDistanceTick(E, *on, at, len);
    if (!tick)
        return at;
    styleAsStitchLine(*tick, E.palette());
    THW_Path* mark = add(std::move(tick));
    out.Marks.push_back(mark->ID());
    marks.push_back(mark);
    // The seam line starts on the meeting point of the tick and the line,
    // where the route network finds a way along the line: the very point the
    // document gets for the pair when the tick's meeting points are added.
    TIntersections meetings;
    St.addPathIntersections({on}, meetings, mark);
    const TIntersection* best = nullptr;
    for (const TIntersection* it : meetings)
        if (!best || dist(it->Point(), at) < dist(best->Point(), at))
            best = it;
    return best && dist(best->Point(), at) < 0.05 ? best->Point() : at;
}

TPointF TCupBuilder::placeDisc(const TPointF& closingEnd) const
{
    const double r = In.BottomD / 2.0;
    TPointF c(double(closingEnd.x) - r - kDiscGap, double(closingEnd.y) + r);
    auto clears = [&](double x) { return Panel.signedDistance(TPointF(x, double(c.y))) - r >= kDiscGap - 1e-6; };
    if (clears(c.x))
        return c;
    // Left until it clears the panel by the gap: steps, then halving.
    const double step = 0.25;
    const double reach = 2.0 * (Panel.Rect ? Panel.W : Panel.OuterR) + 2.0 * r + 2.0 * kDiscGap + step;
    double bad = c.x, good = c.x;
    bool found = false;
    for (double moved = step; moved <= reach + step; moved += step) {
        if (clears(c.x - moved)) {
            good = c.x - moved;
            found = true;
            break;
        }
        bad = c.x - moved;
    }
    if (!found)
        return TPointF(double(c.x) - reach, double(c.y));
    for (int i = 0; i < 40; ++i) {
        const double m = (bad + good) / 2.0;
        (clears(m) ? good : bad) = m;
    }
    return TPointF(good, double(c.y));
}

void TCupBuilder::prickRouteBetween(const std::vector<THW_Path*>& along, const TPointF& p1, const TPointF& p2,
                                    const TPrickSettings& settings, const THoleMaker& maker)
{
    // The route keeps to the given shapes (a stitching line with its ticks,
    // or a seam line): on a wide sector the way round over the other rim's
    // line can be shorter than the line itself.
    const std::unordered_set<const THW_Path*> own(along.begin(), along.end());
    TIntersections meetings;
    for (const TIntersection* it : St.Intersections())
        if (own.count(it->Path1()) && own.count(it->Path2()))
            meetings.Add(it->createCopy());
    TVertexNetwork net(along, &meetings);
    net.dpConnect(p1, p2);
    const TRouteVertex* end = net.EndVertex();
    const std::vector<THW_Path*> route = end ? routePathsTo(net, p2) : std::vector<THW_Path*>{};
    if (route.empty() || !(end->MinDist() > 0.0f))
        throw TCupFault{phrase(E, "DiceCupNoRoute", "The stitching lines of the cup could not be followed.")};
    const TPrickResult r = prickRoute(maker, route, p1, p2, end->MinDist(), settings);
    if (r.Endless)
        throw TCupFault{E.translate(QStringLiteral("endlessloop"))};
}

void TCupBuilder::build(TDiceCupShapes& out)
{
    const double f = In.CompensationPercent / 100.0;
    const double DtC = In.TopD + 2.0 * f * In.LeatherThickness;
    const double DbC = In.BottomD + 2.0 * f * In.LeatherThickness;
    const bool existing = !St.PathList().shapes().empty();
    const TRectF others = THWState::calcBoundaryOfPaths(St.PathList().shapes());

    TPathData data = panelPath(DtC, DbC);
    out.IsRectangle = Panel.Rect;
    out.BottomRimLength = kPi * DbC;
    out.TopRimLength = kPi * DtC;

    // 1.5 Db right of everything drawn, its top at y = 0; the box is that of
    // the outline itself, not of the curves' handles.
    const QRectF box = data.toPainterPath().boundingRect();
    const double right = existing ? double(others.Right) : 0.0;
    double dx = right + 1.5 * In.BottomD - box.left();
    const double dy = -box.top();
    // Beside a drawing that reaches where the cup's points would lose their
    // detail, the cup takes the place it has in an empty drawing.
    const TRectF own(float(box.left()), float(box.top()), float(box.right()), float(box.bottom()));
    if (!keepsDetailAt(own, TPointF(dx, dy)))
        dx = 1.5 * In.BottomD - box.left();
    data.Translate(float(dx), float(dy));
    Panel.Origin = TPointF(dx, dy);
    if (!Panel.Rect)
        out.Apex = Panel.Origin;

    std::vector<std::unique_ptr<THW_Path>> parts;
    pathDataToShapes(St, E.getSelectedPalletIndex(), data, 0, 1.0f, parts);
    std::vector<THW_Path*> outer, inner;
    THW_Path* side = nullptr;
    for (std::unique_ptr<THW_Path>& p : parts) {
        THW_Path* s = add(std::move(p));
        if (isKind(s, THW_ShapeKind::Line)) {
            side = s;
            continue;
        }
        // Each rim by its distance from the apex (or x), whatever its pieces.
        const double a = (Panel.across(s->StartPt()) + Panel.across(s->EndPt())) / 2.0;
        const double outerAcross = Panel.Rect ? Panel.W : Panel.OuterR;
        const double innerAcross = Panel.Rect ? 0.0 : Panel.InnerR;
        (std::fabs(a - outerAcross) < std::fabs(a - innerAcross) ? outer : inner).push_back(s);
    }
    if (outer.empty() || inner.empty() || !side)
        throw TCupFault{phrase(E, "DiceCupNoPanel", "The side panel's outline could not be read.")};
    out.Side = side->ID();

    // The second side: from the outer rim's end on the closing side to the
    // inner rim's.
    auto closingEndOf = [&](const std::vector<THW_Path*>& rim) {
        TPointF best = rim.front()->StartPt();
        for (const THW_Path* s : rim)
            for (const TPointF& q : {s->StartPt(), s->EndPt()})
                if (Panel.along(q) < Panel.along(best))
                    best = q;
        return best;
    };
    const TPointF closingFrom = closingEndOf(outer), closingTo = closingEndOf(inner);
    std::unique_ptr<THW_Path> closing = St.createPath(E.getSelectedPalletIndex());
    closing->drawLinePath(closingFrom, closingTo);
    out.Closing = add(std::move(closing))->ID();

    // The bottom seam goes on the rim that rolls into the bottom circle.
    const bool outerIsBottom = !Panel.Rect && DbC > DtC;
    const std::vector<THW_Path*>& bottomRim = outerIsBottom ? outer : inner;
    const std::vector<THW_Path*>& topRim = outerIsBottom ? inner : outer;
    for (const THW_Path* s : bottomRim)
        out.BottomRim.push_back(s->ID());
    for (const THW_Path* s : topRim)
        out.TopRim.push_back(s->ID());

    const std::vector<THW_Path*> bottomLine = offsetRim(bottomRim, In.OffsetLower);
    const std::vector<THW_Path*> topLine = offsetRim(topRim, In.OffsetUpper);
    for (const THW_Path* s : bottomLine)
        out.BottomLine.push_back(s->ID());
    for (const THW_Path* s : topLine)
        out.TopLine.push_back(s->ID());

    // The side seam: a line at ss from each end of the panel, joining the two
    // stitching lines.
    const TStitchRoute lower = stitchRouteOf(bottomLine, Panel), upper = stitchRouteOf(topLine, Panel);
    std::vector<THW_Path*> lowerWay = bottomLine, upperWay = topLine;
    const TPointF A1 = seamPoint(lower, false, out, lowerWay), A2 = seamPoint(lower, true, out, lowerWay);
    const TPointF B1 = seamPoint(upper, true, out, upperWay), B2 = seamPoint(upper, false, out, upperWay);
    std::vector<THW_Path*> seams;
    for (const auto& [from, to] : {std::pair(A2, B1), std::pair(A1, B2)}) {
        std::unique_ptr<THW_Path> seam = St.createPath(kStitchLinePallet);
        seam->drawLinePath(from, to);
        styleAsStitchLine(*seam, E.palette());
        seams.push_back(add(std::move(seam)));
        out.SeamLines.push_back(seams.back()->ID());
    }

    // The bottom disc and its stitching circle.
    const TPointF c = placeDisc(closingTo);
    std::unique_ptr<THW_Path> disc = St.createPath(E.getSelectedPalletIndex());
    disc->drawEllipsePath(c, float(In.BottomD), float(In.BottomD));
    out.Disc = add(std::move(disc))->ID();
    const double lineD = In.BottomD - 2.0 * In.OffsetBottomPiece;
    std::unique_ptr<THW_Path> circle = St.createPath(kStitchLinePallet);
    circle->drawEllipsePath(c, float(lineD), float(lineD));
    styleAsStitchLine(*circle, E.palette());
    THW_Path* discLine = add(std::move(circle));
    out.DiscLine = discLine->ID();

    // Holes: the disc all round with the window's pitch mode, the bottom line
    // with as many, then the top line and the seams at the fitting pitch. The
    // routes along the lines follow their meeting points.
    addMeetingPoints();
    TShiftState noShift;
    TStitchToolEnv env = stitchToolEnvOf(E, noShift);
    if (!(env.FixedPitch > 0.0f) || !std::isfinite(env.FixedPitch))
        throw TCupFault{phrase(E, "DiceCupNoPitch", "The pricking pitch must be more than 0.")};
    // The layer's holes indexed once for the five rows, not once a row: each
    // row's new holes join the index, and nothing else adds or takes holes
    // meanwhile.
    std::optional<THoleIndex> holes;
    if (!env.Maker.Holes)
        env.Maker.Holes = &holes.emplace(St.PathList(), St.FActiveLayer);
    TPointF start, second;
    discLine->getFirstTwoPoints(start, second);
    const TPrickResult disc1 = autoPrickChain(env.Maker, {discLine}, start, env.Settings);
    if (disc1.Endless)
        throw TCupFault{E.translate(QStringLiteral("endlessloop"))};
    const int n = int(getHolesOnPaths(St.PathList(), {discLine}).size());
    if (n < 2)
        throw TCupFault{phrase(E, "DiceCupNoDiscHoles", "The bottom's stitching circle could not be pricked.")};
    out.DiscHoles = n;

    TPrickSettings counted = env.Settings;
    counted.Mode = TPitchMode::SetNumOfHoles;
    counted.NumOfHoles = n;
    prickRouteBetween(lowerWay, A1, A2, counted, env.Maker);
    TPrickSettings fitted = env.Settings;
    fitted.Mode = TPitchMode::Auto;
    if (In.StitchTopRim)
        prickRouteBetween(upperWay, B1, B2, fitted, env.Maker);
    prickRouteBetween({seams[0]}, A2, B1, fitted, env.Maker);
    prickRouteBetween({seams[1]}, A1, B2, fitted, env.Maker);
}

// Takes every shape the cup added out of the document again: the cup only
// appends, so they are the ones after the first `before`.
void rollBack(THWState& st, size_t before, int lastID)
{
    const std::vector<THW_Path*>& shapes = st.PathList().shapes();
    const std::vector<THW_Path*> added(shapes.begin() + std::ptrdiff_t(std::min(before, shapes.size())), shapes.end());
    QSet<int> ids;
    for (THW_Path* s : added) {
        ids.insert(s->ID());
        THWState::removeIntersectionsOf(st.Intersections(), s);
        st.PathList().remove(s);
    }
    clearLinksTo(st.PathList(), ids);
    st.FLastID = lastID;
}

}  // namespace

bool makeDiceCup(TEditor& editor, const TDiceCupInputs& in, TDiceCupShapes* made)
{
    THWState& st = editor.state();
    TCanvasState& cs = editor.canvas();
    const size_t before = st.PathList().shapes().size();
    const int lastID = st.FLastID;
    const int lastStitch = cs.FLastStitchID;
    TDiceCupShapes shapes;
    QString fault;
    {
        TSnapshotHold hold(st);
        try {
            TCupBuilder(editor, in).build(shapes);
        } catch (const TCupFault& e) {
            fault = e.Message;
        } catch (const TFrustumArgumentError& e) {
            fault = e.message();
        } catch (const std::exception& e) {
            fault = QString::fromUtf8(e.what());
        }
        if (!fault.isNull()) {
            rollBack(st, before, lastID);
            cs.FLastStitchID = lastStitch;
        }
    }
    cs.Clicked_Points.clear();
    cs.FStickyExists = false;
    if (!fault.isNull()) {
        editor.repaintDrawingArea();
        TPrompts::messageDlg(fault, TMsgDlgType::Error, mbOK);
        return false;
    }
    editor.pushUndoSnapshot();
    editor.repaintDrawingArea();
    if (made)
        *made = shapes;
    return true;
}

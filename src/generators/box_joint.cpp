/*
 * Turns the measurements of a finger-jointed box into flat cutting, scoring and engraving paths.
 * makeBoxJointPaths checks the input and works out the inner sizes, boxJointEdges lists the panel
 * edges in a fixed order, and drawJointEdge writes them through a TEdgePen. The panels lie as the
 * box unfolded around panel 1, so the panel origins, the edge table and the lid grooves share one
 * set of axes. Both edges of a joint take the same pin count, and the kerf widens pins and narrows
 * sockets to make up for the material the cut removes.
 */
#include "generators/box_joint.h"

#include <algorithm>
#include <cmath>

namespace {

// Space between neighbouring panels; getPanelOrigin adds the pin overhang to it, because pins
// reach that far beyond a panel's nominal size.
constexpr double kGap = 5.0;

// A pen that keeps its position in double, so that hundreds of relative
// steps along a long edge do not pile up single-precision rounding; every
// point is stored once, from the exact position. A move is written only
// when a line follows it, so moves in a row leave no empty subpaths. Past
// `limit` along the edge (when set) the pen stops: the edge is clipped there.
class TEdgePen {
public:
    TEdgePen(TPathData& path, const TPointF& origin, const TPointF& dir) : FPath(path), FOrigin(origin), FDir(dir) {}

    // The limit is measured from FOrigin in units of FDir, so FDir has to be a unit vector for it
    // to be a distance.
    void setLimit(double limit) { FLimit = limit; FHasLimit = true; }

    void moveTo(double x, double y)
    {
        if (FDone)
            return;
        FX = x;
        FY = y;
        FMovePending = true;
    }
    void moveRel(double dx, double dy) { moveTo(FX + dx, FY + dy); }
    void lineRel(double dx, double dy)
    {
        if (FDone)
            return;
        double nx = FX + dx, ny = FY + dy;
        if (FHasLimit) {
            const double a0 = along(FX, FY), a1 = along(nx, ny);
            // The tolerance keeps a step across the edge that lies exactly on the limit from being
            // dropped through rounding.
            if (a1 > FLimit + 1e-9) {
                FDone = true;
                if (a0 >= FLimit - 1e-9)
                    return;
                // Keep the part of the line before the limit: from 95 to 100 with a limit of 97, f
                // is 0.4 and the line ends at 97.
                const double f = (FLimit - a0) / (a1 - a0);
                nx = FX + f * dx;
                ny = FY + f * dy;
            }
        }
        // The pending move needs the old position, so it is written before FX and FY take the end
        // of the line.
        if (FMovePending)
            FPath.MoveTo(TPointF(FX, FY));
        FMovePending = false;
        FX = nx;
        FY = ny;
        FPath.LineTo(TPointF(FX, FY));
    }

private:
    double along(double x, double y) const { return (x - FOrigin.x) * FDir.x + (y - FOrigin.y) * FDir.y; }

    TPathData& FPath;
    TPointF FOrigin, FDir;
    double FX = 0, FY = 0;
    double FLimit = 0;
    bool FHasLimit = false;
    bool FDone = false;
    bool FMovePending = false;
};

// Draws a rectangle (or any closed run of relative steps) from `start`.
void drawSteps(TPathData& path, double x, double y, std::initializer_list<std::pair<double, double>> steps)
{
    // Origin and direction matter only for a limit, and none is set here, so any values do.
    TEdgePen pen(path, TPointF(0.0f, 0.0f), TPointF(1.0f, 0.0f));
    pen.moveTo(x, y);
    for (const auto& s : steps)
        pen.lineRel(s.first, s.second);
}

void drawRect(TPathData& path, double x, double y, double w, double h)
{
    drawSteps(path, x, y, {{w, 0}, {0, h}, {-w, 0}, {0, -h}});
}

// A cross of two 4 mm diagonals about (cx, cy).
void drawCross(TPathData& path, double cx, double cy)
{
    drawSteps(path, cx - 2, cy - 2, {{4, 4}});
    drawSteps(path, cx + 2, cy - 2, {{-4, 4}});
}

// NaN fails the comparison and infinity fails isfinite, so neither gets through as a size.
bool positive(double v)
{
    return v > 0 && std::isfinite(v);
}

bool nonNegative(double v)
{
    return v >= 0 && std::isfinite(v);
}

}  // namespace

// Counts the pins that fit between the four thicknesses while leaving at least a pin width free at
// both ends, unless the minimum of one applies. For length 100, two thicknesses of 3 and pin width
// 5, (100 - 6 - 5) / 10 = 8.9 gives 8 pins; they and their 7 gaps take 75 of the inner 94, leaving
// 9.5 at each end.
int calcPinCount(double t1, double t2, double t3, double t4, double length, double pinWidth)
{
    const double n = std::trunc((length - t1 - t3 - t2 - t4 - pinWidth) / (2.0 * pinWidth));
    // Written as a negation so that NaN also ends up as one pin.
    if (!(n >= 1.0))
        return 1;
    // The cap comes before the cast, since converting a double beyond the range of int is
    // undefined.
    return n > 1e6 ? 1000000 : static_cast<int>(n);
}

// An open box has no panel 6, so it takes no room there. Index 0 gives 0 too, which boxJointEdges
// uses when it fills its array from 0.
double actualThickness(const TBoxJointInput& in, int panel)
{
    if (panel < 1 || panel > 6)
        return 0.0;
    if (panel == 6 && !in.Closed)
        return 0.0;
    return in.Thickness[panel];
}

// Panels 5, 1, 2 and 6 stand in a row, with 4 above panel 1 and 3 below it. With W 100, H 50, D
// 80, gap 5 and no overhang, panel 1 is at (55, 55), panel 2 at (160, 55) and panel 3 at (55,
// 140).
TPointF getPanelOrigin(const TBoxJointInput& in, int panel, double gap)
{
    const double a = gap + in.PinOverhang;
    const double W = in.BoxWidth, H = in.BoxHeight, D = in.BoxDepth;
    switch (panel) {
    case 1: return TPointF(H + a, H + a);
    case 2: return TPointF(H + W + 2 * a, H + a);
    case 3: return TPointF(H + a, H + D + 2 * a);
    case 4: return TPointF(H + a, 0.0);
    case 5: return TPointF(0.0, H + a);
    case 6: return TPointF(2 * H + W + 3 * a, H + a);
    default: return TPointF(0.0f, 0.0f);
    }
}

// How much lower the front is so that the lid can slide over it: the lid's thickness plus its
// distance from the top, rounded to four decimals. It is 0 for any other kind of box.
double slidingLidShortening(const TBoxJointInput& in)
{
    if (in.Closed || in.Lid != TBoxLidKind::SlidingLid)
        return 0.0;
    return std::nearbyint((in.Thickness[6] + in.GrooveOffset) * 10000.0) / 10000.0;
}

// For an open box r.InnerHeight leaves out the lid, so the room a lid takes is subtracted here and
// r stays unchanged. With H 50, thicknesses of 3 and a groove offset of 2, that is 47 without a
// lid, 44 with a lid and 42 with a sliding lid.
double shownInnerHeight(const TBoxJointInput& in, const TBoxJointResult& r)
{
    if (in.Closed)
        return r.InnerHeight;
    switch (in.Lid) {
    case TBoxLidKind::WithLid: return r.InnerHeight - in.Thickness[6];
    case TBoxLidKind::SlidingLid: return r.InnerHeight - in.Thickness[6] - in.GrooveOffset;
    default: return r.InnerHeight;
    }
}

// Normal points outwards on an edge with pins and into the panel on one with sockets, so the same
// step across by Depth makes a pin or a notch. The overhang o lengthens pins only. The line starts
// k before the edge and ends k after it, to meet the neighbouring edges, which are moved out by k
// as well.
void drawJointEdge(const TJointEdge& e, double k, double o, TPathData& path)
{
    const double dx = e.Direction.x, dy = e.Direction.y;
    const double nx = e.Normal.x, ny = e.Normal.y;
    double t = e.Depth;
    // n' is the panel's outward normal: every line moves out by the kerf.
    double ox = nx, oy = ny;
    if (e.HasPins)
        t += o;
    else {
        ox = -nx;
        oy = -ny;
    }
    const double L = e.Length, w = e.PinWidth;
    const double E = e.EndShortening, G = e.SlotOffset;
    const double Px = e.Origin.x, Py = e.Origin.y;
    TEdgePen pen(path, e.Origin, e.Direction);
    if (e.Count <= 0) {
        // A plain edge; E only ever shortens the front's top edge, along x.
        pen.moveTo(Px - k * dx + k * ox, Py - k * dy + k * oy - E);
        pen.lineRel((L + 2 * k) * dx, (L + 2 * k) * dy);
        return;
    }
    // The front's side edges run from the bottom up, so clipping their far end lowers the top. A
    // full edge ends at L + k, hence the k in the limit.
    if (E > 0 && G == 0)
        pen.setLimit(L + k - E);
    const int c = e.Count;
    const double m = (L - (2 * c - 1) * w) / 2;
    // Sockets on a full-width edge must be centred on the inner width, where the pins are. With W
    // 100, a5 4 and a2 2 the inner width runs from 4 to 98, its centre is 51 instead of 50, and
    // the shift is 1.
    const double shift = (e.SpanStart - e.SpanEnd) / 2;
    const double m1 = m + shift, m2 = m - shift;
    auto along = [&](double s) { pen.lineRel(s * dx, s * dy); };
    auto across = [&](double s) { pen.lineRel(s * nx, s * ny); };
    pen.moveTo(Px - k * dx + k * ox, Py - k * dy + k * oy);
    if (G > 0) {
        // The straight edge, then the sockets as closed slots G inside it.
        along(L + 2 * k);
        pen.moveTo(Px + k * dx + k * ox + G * nx, Py + k * dy + k * oy + G * ny);
    }
    if (m1 > 0) {
        if (G == 0)
            along(e.HasPins ? m1 : m1 + 2 * k);
        else
            pen.moveRel(m1 * dx - 2 * k * ox, m1 * dy - 2 * k * oy);
    }
    for (int i = 0; i < c; ++i) {
        const bool last = i == c - 1;
        // With w 10 and k 0.1 a pin is drawn 10.2 wide with a 9.8 gap, and a socket 9.8 wide with
        // a 10.2 gap. The pitch stays 2w, so both sides of a joint keep in step.
        if (e.HasPins) {
            across(t);
            along(w + 2 * k);
            across(-t);
            if (!last)
                along(w - 2 * k);
        } else if (G == 0) {
            across(t);
            along(w - 2 * k);
            across(-t);
            if (!last)
                along(w + 2 * k);
        } else {
            // Here ox and oy point against the normal, so the slot gets 2k shallower: with G 5, t
            // 3 and k 0.1 it runs from 5.1 to 7.9 inside the edge.
            pen.lineRel(t * nx + 2 * k * ox, t * ny + 2 * k * oy);
            along(w - 2 * k);
            pen.lineRel(-t * nx - 2 * k * ox, -t * ny - 2 * k * oy);
            if (G > 0) {
                // Close the slot along its starting side, then move back to its far end, from
                // where the step to the next slot is counted.
                along(-(w - 2 * k));
                pen.moveRel((w - 2 * k) * dx, (w - 2 * k) * dy);
            }
            if (!last)
                pen.moveRel((w + 2 * k) * dx, (w + 2 * k) * dy);
        }
    }
    if (m2 > 0 && G == 0)
        along(e.HasPins ? m2 : m2 + 2 * k);
}

// Gives 24 edges for a closed box and 20 for an open one. The order is part of the contract:
// makeBoxJointPaths picks out the front's top and side edges by index.
std::vector<TJointEdge> boxJointEdges(const TBoxJointInput& in)
{
    const double W = in.BoxWidth, H = in.BoxHeight, D = in.BoxDepth, w = in.PinWidth;
    const auto& th = in.Thickness;
    double a[7];
    for (int i = 0; i <= 6; ++i)
        a[i] = actualThickness(in, i);
    const double iW = W - th[5] - th[2], iD = D - th[3] - th[4];
    const bool closed = in.Closed;
    const double Es = slidingLidShortening(in);
    // Both panels of a joint must get the same count, so it comes from the shared box dimension
    // and the thicknesses at its ends, not from either edge's own length.
    auto N = [w](double p, double q, double X) { return calcPinCount(0, 0, p, q, X, w); };
    const int nW = N(a[5], a[2], W), nWt = N(a[2], a[5], W);
    const int nD = N(a[3], a[4], D), nDs = N(a[4], a[3], D), nH = N(a[1], a[6], H);
    const TPointF X(1.0f, 0.0f), Y(0.0f, 1.0f);

    struct TRow {
        int panel;
        double px, py;
        TPointF d, n;
        double L, t, G, E;
        bool pins;
        int count;
        bool innerSpan;  // sockets laid out on the inner width [a5, W - a2]
    };
    // Columns follow TRow. The offset is from the panel's origin, and t is the thickness of the
    // panel that meets this edge. A count of 0 makes a plain edge, as on the tops of an open box.
    const TRow rows[] = {
        {1, a[5], a[4], X, -Y, iW, th[4], 0, 0, true, nW, false},
        {1, a[5], D - a[3], X, Y, iW, th[3], 0, 0, true, nW, false},
        {1, W - a[2], a[4], Y, X, iD, th[2], 0, 0, true, nD, false},
        {1, a[5], a[4], Y, -X, iD, th[5], 0, 0, true, nD, false},
        {2, 0, a[4], X, -Y, H, th[4], 0, 0, true, nH, false},
        {2, 0, D - a[3], X, Y, H, th[3], 0, 0, true, nH, false},
        {2, H, a[4], Y, -X, iD, th[6], 0, 0, false, closed ? nDs : 0, false},
        {2, 0, a[4], Y, X, iD, th[1], in.BottomOffset, 0, false, nDs, false},
        {3, 0, 0, X, Y, W, th[1], in.BottomOffset, 0, false, nW, true},
        {3, 0, H, X, -Y, W, th[6], 0, Es, false, closed ? nW : 0, true},
        {3, W, 0, Y, -X, H, th[2], 0, Es, false, nH, false},
        {3, 0, 0, Y, X, H, th[5], 0, Es, false, nH, false},
        {4, 0, 0, X, Y, W, th[6], 0, 0, false, closed ? nW : 0, true},
        {4, 0, H, X, -Y, W, th[1], in.BottomOffset, 0, false, nW, true},
        {4, W, 0, Y, -X, H, th[2], 0, 0, false, nH, false},
        {4, 0, 0, Y, X, H, th[5], 0, 0, false, nH, false},
        {5, 0, a[4], X, -Y, H, th[4], 0, 0, true, nH, false},
        {5, 0, D - a[3], X, Y, H, th[3], 0, 0, true, nH, false},
        {5, H, a[4], Y, -X, iD, th[1], in.BottomOffset, 0, false, nDs, false},
        {5, 0, a[4], Y, X, iD, th[6], 0, 0, false, closed ? nDs : 0, false},
        {6, a[2], a[4], X, -Y, iW, th[4], 0, 0, true, nWt, false},
        {6, a[2], D - a[3], X, Y, iW, th[3], 0, 0, true, nWt, false},
        {6, W - a[5], a[4], Y, X, iD, th[5], 0, 0, true, nD, false},
        {6, a[2], a[4], Y, -X, iD, th[2], 0, 0, true, nD, false},
    };
    std::vector<TJointEdge> edges;
    edges.reserve(24);
    for (const TRow& r : rows) {
        // Panel 6 has the last rows, so leaving them out does not change the index of any other
        // edge.
        if (r.panel == 6 && !closed)
            continue;
        const TPointF O = getPanelOrigin(in, r.panel, kGap);
        TJointEdge e;
        e.Origin = TPointF(double(O.x) + r.px, double(O.y) + r.py);
        e.Direction = r.d;
        e.Normal = r.n;
        e.Length = r.L;
        e.Depth = r.t;
        e.SlotOffset = r.G;
        e.EndShortening = r.E;
        e.HasPins = r.pins;
        e.Count = r.count;
        e.PinWidth = w;
        if (r.innerSpan) {
            e.SpanStart = a[5];
            e.SpanEnd = a[2];
        }
        edges.push_back(e);
    }
    return edges;
}

// On input that cannot be built it returns early with the inner sizes filled in, but with HasNet
// not set and no paths.
TBoxJointResult makeBoxJointPaths(const TBoxJointInput& in)
{
    TBoxJointResult r;
    const double W = in.BoxWidth, H = in.BoxHeight, D = in.BoxDepth;
    const auto& th = in.Thickness;
    r.InnerWidth = W - th[5] - th[2];
    r.InnerHeight = H - th[1] - (in.Closed ? th[6] : 0.0);
    r.InnerDepth = D - th[3] - th[4];
    const double k = in.Kerf, w = in.PinWidth, o = in.PinOverhang;
    // The kerf must stay below half a pin width, or sockets of width w - 2k would vanish or turn
    // inside out.
    bool ok = positive(r.InnerWidth) && positive(r.InnerHeight) && positive(r.InnerDepth) && positive(w) &&
              nonNegative(k) && k < w / 2 && nonNegative(o) && nonNegative(in.BottomOffset);
    // Checks all six thicknesses, even panel 6 of an open box without a lid.
    for (int i = 1; i <= 6; ++i)
        ok = ok && positive(th[i]);
    if (!in.Closed && in.Lid == TBoxLidKind::SlidingLid)
        ok = ok && nonNegative(in.GrooveOffset) && nonNegative(in.GrooveDepth);
    if (!ok)
        return r;
    r.HasNet = true;

    const std::vector<TJointEdge> edges = boxJointEdges(in);
    for (size_t i = 0; i < edges.size(); ++i) {
        // Edge i takes the path entries from EdgeStarts[i] up to EdgeStarts[i + 1]; the value
        // added after the loop closes the last edge, and lid outlines come after it.
        r.EdgeStarts.push_back(r.EdgePath.Count());
        if (i == 9 && edges[i].EndShortening > 0 && edges[i].Count <= 0) {
            // The shortened top of the front runs between the ends of its two
            // side edges, which stop at the shortened height, inside a socket
            // when the shortening reaches into one.
            TPathData right, left;
            // The side edges come later in the list, so they are drawn into scratch paths just to
            // learn where they end; their own turn writes them to EdgePath.
            drawJointEdge(edges[10], k, o, right);
            drawJointEdge(edges[11], k, o, left);
            r.EdgePath.MoveTo(left.LastPoint());
            r.EdgePath.LineTo(right.LastPoint());
            continue;
        }
        drawJointEdge(edges[i], k, o, r.EdgePath);
    }
    r.EdgeStarts.push_back(r.EdgePath.Count());

    if (in.Closed || in.Lid == TBoxLidKind::NoLid)
        return r;
    // An open box leaves panel 6's place in the layout free, and the lid parts go there.
    const TPointF O6 = getPanelOrigin(in, 6, kGap);
    const double iW = r.InnerWidth, iD = r.InnerDepth;
    const double x6 = O6.x, y6 = O6.y;
    if (in.Lid == TBoxLidKind::WithLid) {
        // The lid plate, and the inner plate glued under it that locates it.
        drawRect(r.EdgePath, x6 - k, y6 - k, W + 2 * k, D + 2 * k);
        // Marks on the lid where the inner plate goes. As on panel 6, the side next to panel 2 is
        // on the left, hence th[2] here.
        drawRect(r.ScorePath, x6 - k + th[2], y6 - k + th[4], iW, iD);
        drawCross(r.ScorePath, x6 - k + W / 2, y6 - k + D / 2);
        const double y7 = y6 + D + 5;
        drawRect(r.EdgePath, x6 - k + th[2], y7 - k + th[4], iW + 2 * k, iD + 2 * k);
        drawCross(r.ScorePath, x6 - k + W / 2, y7 - k + D / 2);
        return r;
    }
    // The sliding lid: a handle strip over the front board and a tongue that
    // runs in the grooves; the filler strip in front of it; three grooves.
    const double gd = in.GrooveDepth, go = in.GrooveOffset, t6 = th[6];
    // Starts at the bottom right corner. The tongue is gd wider than the inner width on both
    // sides: with W 100, thicknesses of 3, gd 1.5 and no kerf, the widths are 1.5 + 97 + 1.5 =
    // 100. The steps sum to zero, so the outline closes; a change to one needs a matching change
    // in another.
    drawSteps(r.EdgePath, x6 + W + 2 * k, y6 + D + 2 * k,
              {{-(W + 2 * k), 0},
               {0, -(th[3] + 2 * k)},
               {th[5] - gd, 0},
               {0, -(iD + gd)},
               {iW + 2 * k + 2 * gd, 0},
               {0, iD + gd},
               {th[2] - gd, 0},
               {0, th[3] + 2 * k}});
    drawSteps(r.EdgePath, x6, y6 + D + 5, {{W + 2 * k, 0}, {0, go + 2 * k}, {-(W + 2 * k), 0}, {0, -(go + 2 * k)}});
    // The groove is 0.2 wider than the lid is thick, 0.1 on each side. With go 2 and t6 3 it runs
    // from 1.9 to 5.1 below the top.
    const double gw = t6 + 0.2;
    const TPointF O4 = getPanelOrigin(in, 4, kGap), O2 = getPanelOrigin(in, 2, kGap), O5 = getPanelOrigin(in, 5, kGap);
    drawSteps(r.EngravePath, double(O4.x) + th[5] - gd - 0.1, double(O4.y) + go - 0.1,
              {{iW + 2 * gd + 0.2, 0}, {0, gw}, {-(iW + 2 * gd + 0.2), 0}, {0, -gw}});
    // Panel 2 has its top at x = H, so its groove is measured back from there; panel 5 has its top
    // at x = 0. The front gets no groove, since it is shortened to let the lid pass over it.
    drawSteps(r.EngravePath, double(O2.x) + H - go + 0.1, double(O2.y) + th[4], {{0, iD}, {-gw, 0}, {0, -iD}, {gw, 0}});
    drawSteps(r.EngravePath, double(O5.x) + go - 0.1, double(O5.y) + th[4], {{0, iD}, {gw, 0}, {0, -iD}, {-gw, 0}});
    return r;
}

// The box-joint net without a window, by invariants over a table of boxes:
// every panel closes, its box is its cell in the net, the pins of each board
// meet the sockets of its partner in the box's own coordinates, and the lid
// parts have the sizes they must have.
#include "generators/box_joint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using TPolyline = std::vector<TPointF>;

// One row of the box table: a name for the test output and the complete input it stands for.
struct TBoxCase {
    std::string name;
    TBoxJointInput in;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const TBoxCase& c, std::ostream* os)
{
    *os << c.name;
}

// The names end up in the generated test names, so they must be unique and hold only letters,
// digits and underscores: a kerf of 0.1 is spelled `kerf_0_1`.
std::vector<TBoxCase> boxCases()
{
    std::vector<TBoxCase> cases;
    // Each case starts from a fresh default input and states only what differs, so no change leaks
    // from one case into the next.
    auto add = [&cases](const std::string& name, auto change) {
        TBoxJointInput in;
        change(in);
        cases.push_back({name, in});
    };
    add("defaults", [](TBoxJointInput&) {});
    add("kerf_0_1", [](TBoxJointInput& in) { in.Kerf = 0.1; });
    add("overhang_1", [](TBoxJointInput& in) { in.PinOverhang = 1; });
    add("right_6", [](TBoxJointInput& in) { in.Thickness[2] = 6; });
    add("front_4_back_2", [](TBoxJointInput& in) {
        in.Thickness[3] = 4;
        in.Thickness[4] = 2;
    });
    add("bottom_2_top_5", [](TBoxJointInput& in) {
        in.Thickness[1] = 2;
        in.Thickness[6] = 5;
    });
    add("open_no_lid", [](TBoxJointInput& in) { in.Closed = false; });
    add("open_with_lid", [](TBoxJointInput& in) {
        in.Closed = false;
        in.Lid = TBoxLidKind::WithLid;
    });
    add("open_sliding_lid", [](TBoxJointInput& in) {
        in.Closed = false;
        in.Lid = TBoxLidKind::SlidingLid;
    });
    add("bottom_offset_2", [](TBoxJointInput& in) { in.BottomOffset = 2; });
    add("pin_width_2", [](TBoxJointInput& in) { in.PinWidth = 2; });
    add("open_sliding_pin_2", [](TBoxJointInput& in) {
        in.Closed = false;
        in.Lid = TBoxLidKind::SlidingLid;
        in.PinWidth = 2;
    });
    // Combines three changes that the cases above make one at a time, so that kerf, an unequal
    // wall and the slots of a raised bottom are also checked against each other.
    add("kerf_right_6_offset_2", [](TBoxJointInput& in) {
        in.Kerf = 0.1;
        in.Thickness[2] = 6;
        in.BottomOffset = 2;
    });
    return cases;
}

// The subpaths of points [from, to) of a path.
std::vector<TPolyline> subpaths(const TPathData& path, int from, int to)
{
    std::vector<TPolyline> out;
    for (int i = from; i < to; ++i) {
        const TPathPoint& p = path.Point(i);
        // A range that starts in the middle of a line has no MoveTo of its own. Testing
        // `out.empty()` opens a polyline for it anyway, since `out.back()` on an empty vector is
        // undefined.
        if (p.Kind == TPathPointKind::MoveTo || out.empty())
            out.emplace_back();
        out.back().push_back(p.Point);
    }
    return out;
}

// Edges are numbered from 1 and `EdgeStarts` holds one entry more than there are edges, so edge e
// spans entries e - 1 and e. For an open box edge 20 reads entries 19 and 20; edge 21 would make
// `at` throw.
std::vector<TPolyline> edgeSubpaths(const TBoxJointResult& r, int edge)
{
    return subpaths(r.EdgePath, r.EdgeStarts.at(edge - 1), r.EdgeStarts.at(edge));
}

// Four consecutive edges belong to a panel: edges 1 to 4 give panel 1, edges 9 to 12 give panel 3,
// and edge 24 gives (23 / 4) + 1 = 6.
int panelOfEdge(int edge)
{
    return (edge - 1) / 4 + 1;
}

// An open box has no top, which is panel 6, so its last four edges, 21 to 24, do not exist.
int edgeCount(const TBoxJointInput& in)
{
    return in.Closed ? 24 : 20;
}

// Compares each axis on its own, not the distance, and a difference of exactly `tol` still counts
// as near.
bool near(const TPointF& a, const TPointF& b, double tol = 1e-3)
{
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol;
}

// Counts subpaths, as each one begins with a MoveTo.
int countMoves(const TPathData& p)
{
    int n = 0;
    for (const TPathPoint& q : p.Points())
        n += q.Kind == TPathPointKind::MoveTo ? 1 : 0;
    return n;
}

// Holds the invariants that must be true of any box with a net; each TEST_P below runs once for
// every row of `boxCases()`.
class BoxJointNet : public ::testing::TestWithParam<TBoxCase> {};

TEST_P(BoxJointNet, EveryPanelClosesAndEverySlotIsALoop)
{
    const TBoxJointInput& in = GetParam().in;
    const TBoxJointResult r = makeBoxJointPaths(in);
    ASSERT_TRUE(r.HasNet);
    // The extra entry is the end of the last edge. Whatever lies behind it in `EdgePath` belongs
    // to the lid, which the end of this test relies on.
    ASSERT_EQ(int(r.EdgeStarts.size()), edgeCount(in) + 1);
    for (int panel = 1; panel <= (in.Closed ? 6 : 5); ++panel) {
        SCOPED_TRACE("panel " + std::to_string(panel));
        std::vector<TPointF> ends;
        // Panel 2, for example, takes edges 5 to 8.
        for (int e = 4 * panel - 3; e <= 4 * panel; ++e) {
            const std::vector<TPolyline> sp = edgeSubpaths(r, e);
            ASSERT_FALSE(sp.empty());
            ASSERT_GE(sp[0].size(), 2u);
            // Only the first subpath is the edge's own line, so only its two ends take part in the
            // corner check; slots would add points that are no corners.
            ends.push_back(sp[0].front());
            ends.push_back(sp[0].back());
            // Everything after the edge's own line is a slot of the raised
            // bottom: a rectangle that returns to its start.
            for (size_t s = 1; s < sp.size(); ++s) {
                ASSERT_EQ(sp[s].size(), 5u) << "edge " << e;
                EXPECT_TRUE(near(sp[s].front(), sp[s].back())) << "edge " << e;
            }
            // These four edges are the partners of the bottom's pin edges 3, 2, 1 and 4 in
            // `PinsMeetTheSocketsOfTheirPartner`. When the bottom is raised, its pins no longer
            // reach the walls at their rim and need slots instead of sockets open to the edge.
            if (in.BottomOffset > 0 && (e == 8 || e == 9 || e == 14 || e == 19)) {
                EXPECT_GT(sp.size(), 1u) << "edge " << e << " carries slots";
            }
        }
        // Four edges, four corners, each corner met by exactly two edge ends.
        std::vector<TPointF> corners;
        // Groups the eight ends by position within the tolerance of `near`. A gap between two
        // edges leaves an end without a partner and so yields a fifth corner, while the count of
        // two below also catches a corner that three ends share.
        for (const TPointF& p : ends)
            if (std::none_of(corners.begin(), corners.end(), [&](const TPointF& c) { return near(c, p); }))
                corners.push_back(p);
        ASSERT_EQ(corners.size(), 4u);
        for (const TPointF& c : corners)
            EXPECT_EQ(std::count_if(ends.begin(), ends.end(), [&](const TPointF& p) { return near(c, p); }), 2);
    }
    // Every lid outline returns to its start.
    const std::vector<TPolyline> lids = subpaths(r.EdgePath, r.EdgeStarts.back(), r.EdgePath.Count());
    // Lines of two points are not outlines and cannot return to their start, so they are passed
    // over. Without a lid the range is empty and nothing is checked here.
    for (const TPolyline& l : lids)
        if (l.size() > 2) {
            EXPECT_TRUE(near(l.front(), l.back()));
        }
    for (const TPolyline& l : subpaths(r.EngravePath, 0, r.EngravePath.Count()))
        EXPECT_TRUE(near(l.front(), l.back()));
}

// The bounding box of each panel's outline against its cell in the net.
TEST_P(BoxJointNet, EachPanelFillsItsCellGrownByKerfAndOverhang)
{
    const TBoxJointInput& in = GetParam().in;
    const TBoxJointResult r = makeBoxJointPaths(in);
    const double W = in.BoxWidth, H = in.BoxHeight, D = in.BoxDepth, k = in.Kerf, o = in.PinOverhang;
    // The sliding lid is pushed in over the front, so the front, panel 3, is the one panel whose
    // height is reduced by this amount.
    const double Es = slidingLidShortening(in);
    for (int panel = 1; panel <= (in.Closed ? 6 : 5); ++panel) {
        SCOPED_TRACE("panel " + std::to_string(panel));
        // The bounds start inside out, so the first point replaces all four of them.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (int e = 4 * panel - 3; e <= 4 * panel; ++e)
            for (const TPolyline& l : edgeSubpaths(r, e))
                for (const TPointF& p : l) {
                    x0 = std::min(x0, double(p.x));
                    y0 = std::min(y0, double(p.y));
                    x1 = std::max(x1, double(p.x));
                    y1 = std::max(y1, double(p.y));
                }
        const TPointF O = getPanelOrigin(in, panel);
        // The front and back, panels 3 and 4, carry sockets alone and never grow by the overhang.
        // The side walls, panels 2 and 5, have pins on their edges along x, so they grow in y but
        // not in x. With a width of 45 and an overhang of 1, the bottom reaches from 1 before its
        // origin to 46 after it, apart from the kerf.
        const bool pinsX = panel == 1 || panel == 6;               // pins on the sides along y
        const bool pinsY = panel == 1 || panel == 6 || panel == 2 || panel == 5;
        // The walls 2 and 5 lie on their side in the net, with the box height running along x; the
        // front and back stand with the height along y.
        const double cw = (panel == 2 || panel == 5) ? H : W;
        const double ch = (panel == 3 || panel == 4) ? H : D;
        const double ox = pinsX ? o : 0, oy = pinsY ? o : 0;
        const double shorten = panel == 3 ? Es : 0;
        EXPECT_NEAR(x0, O.x - k - ox, 1e-3);
        EXPECT_NEAR(x1, O.x + cw + k + ox, 1e-3);
        EXPECT_NEAR(y0, O.y - k - oy, 1e-3);
        // The shortening comes off the far side in y, which is the front's upper edge; the kerf is
        // still added to what remains. A height of 50 shortened by 5 ends at 45 plus the kerf.
        EXPECT_NEAR(y1, O.y + ch + k + oy - shorten, 1e-3);
    }
}

// The pins or sockets of one edge as intervals of the box's own coordinate
// along that edge: the segments along the edge that lie off its line.
std::vector<std::pair<double, double>> jointIntervals(const TBoxJointInput& in, const TBoxJointResult& r, int edge)
{
    const std::vector<TJointEdge> edges = boxJointEdges(in);
    const TJointEdge& e = edges.at(edge - 1);
    const int panel = panelOfEdge(edge);
    const TPointF O = getPanelOrigin(in, panel);
    // The edges run parallel to an axis, so a direction with any x part runs along x.
    const bool alongX = e.Direction.x != 0;
    const double W = in.BoxWidth, H = in.BoxHeight;
    // Net coordinate to box coordinate: the top is mirrored in x, the back
    // and the left wall count their height from the far side.
    auto toBox = [&](const TPointF& p) {
        const double v = alongX ? p.x - O.x : p.y - O.y;
        if (alongX && panel == 6)
            return W - v;
        if ((alongX && panel == 5) || (!alongX && panel == 4))
            return H - v;
        return v;
    };
    // The normal points the way the joints go: out of the board for pins, into it for sockets. The
    // outline is moved outwards by the kerf in both cases, so the edge's own line lies at +kerf
    // for pins and at -kerf for sockets.
    const double lineOffset = e.HasPins ? in.Kerf : -in.Kerf;  // across, along n
    std::vector<std::pair<double, double>> out;
    for (const TPolyline& l : edgeSubpaths(r, edge))
        for (size_t i = 1; i < l.size(); ++i) {
            const TPointF a = l[i - 1], b = l[i];
            const double acrossA = (a.x - e.Origin.x) * e.Normal.x + (a.y - e.Origin.y) * e.Normal.y;
            const double acrossB = (b.x - e.Origin.x) * e.Normal.x + (b.y - e.Origin.y) * e.Normal.y;
            // The first test drops the flanks, which run across the edge, and the second drops the
            // stretches between joints, which lie on the edge's line. What remains are the pin
            // tips and the socket floors.
            if (std::abs(acrossA - acrossB) > 1e-4 || std::abs(acrossA - lineOffset) < 1e-4)
                continue;
            // `toBox` turns the order round on a mirrored panel. On a top 45 wide, a stretch from
            // 10 to 15 in the net becomes 35 to 30, so the ends are swapped to give 30 to 35.
            double lo = toBox(a), hi = toBox(b);
            if (lo > hi)
                std::swap(lo, hi);
            if (hi - lo < 1e-6)
                continue;
            // A slot is a closed rectangle, and both of its long sides give the same interval.
            // Keeping one of them makes a slot count as one socket.
            const bool seen = std::any_of(out.begin(), out.end(), [&](const auto& q) {
                return std::abs(q.first - lo) < 1e-4 && std::abs(q.second - hi) < 1e-4;
            });
            if (!seen)
                out.emplace_back(lo, hi);
        }
    // Edges may be drawn in either direction and some panels are mirrored; sorted by box
    // coordinate, the n-th pin can be compared with the n-th socket of the partner.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_P(BoxJointNet, PinsMeetTheSocketsOfTheirPartner)
{
    const TBoxJointInput& in = GetParam().in;
    const TBoxJointResult r = makeBoxJointPaths(in);
    const double k = in.Kerf;
    // (pin edge, socket edge) for each of the twelve edges of the box.
    const std::pair<int, int> pairs[] = {{1, 14}, {2, 9},   {3, 8},   {4, 19},  {5, 15},  {6, 11},
                                         {17, 16}, {18, 12}, {21, 13}, {22, 10}, {24, 7}, {23, 20}};
    // The height at which the front ends; with a shortening of 5 on a box 50 high it is 45.
    const double topOfFront = in.BoxHeight - slidingLidShortening(in);
    int checked = 0;
    for (const auto& [pinEdge, socketEdge] : pairs) {
        // The top's pin edges 21 to 24 are missing in an open box, and `jointIntervals` would
        // throw on them.
        if (!in.Closed && pinEdge > 20)
            continue;
        SCOPED_TRACE("edges " + std::to_string(pinEdge) + " and " + std::to_string(socketEdge));
        auto pins = jointIntervals(in, r, pinEdge);
        auto sockets = jointIntervals(in, r, socketEdge);
        // Edges 11 and 12 are the front's two sides. Both lists are cut at the same height, since
        // the side walls keep their full height and still have pins above the shortened front.
        if (socketEdge == 11 || socketEdge == 12) {
            // A socket cut by the shortened front takes no pin.
            auto below = [&](const std::pair<double, double>& q) { return q.second < topOfFront - 1e-6; };
            pins.erase(std::remove_if(pins.begin(), pins.end(), [&](const auto& q) { return !below(q); }), pins.end());
            sockets.erase(std::remove_if(sockets.begin(), sockets.end(), [&](const auto& q) { return !below(q); }),
                          sockets.end());
        }
        ASSERT_FALSE(pins.empty());
        ASSERT_EQ(pins.size(), sockets.size());
        for (size_t i = 0; i < pins.size(); ++i) {
            // The sum of the two ends is twice the centre, so the tolerance of 2e-3 allows the
            // centres to differ by 1e-3.
            EXPECT_NEAR(pins[i].first + pins[i].second, sockets[i].first + sockets[i].second, 2e-3) << "pin " << i;
            // The kerf widens a pin by one kerf on each flank and narrows a socket by as much.
            // With a pin width of 5 and a kerf of 0.1 the pin is drawn 5.2 and the socket 4.8
            // wide, which differ by 0.4.
            EXPECT_NEAR((pins[i].second - pins[i].first) - (sockets[i].second - sockets[i].first), 4 * k, 1e-3);
            EXPECT_NEAR(pins[i].second - pins[i].first, in.PinWidth + 2 * k, 1e-3);
        }
        ++checked;
    }
    // Guards against pairs being skipped unnoticed: without the four pairs of the top, eight
    // remain.
    EXPECT_EQ(checked, in.Closed ? 12 : 8);
}

// The name generator replaces the default numbering, so a failure names its box.
INSTANTIATE_TEST_SUITE_P(Boxes, BoxJointNet, ::testing::ValuesIn(boxCases()),
                         [](const ::testing::TestParamInfo<TBoxCase>& i) { return i.param.name; });

// The expected counts are the largest n for which n pins, the gaps between them and a gap at both
// ends, 2n + 1 widths in all, fit between the walls. For 45 less 3 and 3, 39 holds 7 widths of 5
// but not 9, hence 3 pins. A span of 4 holds not even one width and still gives 1.
TEST(BoxJoint, PinCountIsTruncatedAndNeverBelowOne)
{
    struct {
        double a, b, X, w;
        int expected;
    } rows[] = {{3, 3, 45, 5, 3}, {3, 3, 60, 5, 4}, {3, 3, 50, 5, 3}, {3, 0, 50, 2, 11},
                {3, 3, 10, 5, 1}, {3, 3, 4, 5, 1},  {0, 0, 15, 5, 1}};
    for (const auto& row : rows)
        EXPECT_EQ(calcPinCount(0, 0, row.a, row.b, row.X, row.w), row.expected) << row.X << " / " << row.w;
}

TEST(BoxJoint, DefaultsGiveTheKnownCountsAndACentredBlock)
{
    TBoxJointInput in;
    const TBoxJointResult r = makeBoxJointPaths(in);
    // One subpath for each edge: with neither slots nor lid parts, nothing else starts a new line.
    EXPECT_EQ(countMoves(r.EdgePath), 24);
    EXPECT_TRUE(r.ScorePath.IsEmpty());
    EXPECT_TRUE(r.EngravePath.IsEmpty());
    EXPECT_DOUBLE_EQ(r.InnerWidth, 39);
    EXPECT_DOUBLE_EQ(r.InnerHeight, 44);
    EXPECT_DOUBLE_EQ(r.InnerDepth, 54);
    EXPECT_EQ(jointIntervals(in, r, 1).size(), 3u);   // along the width
    EXPECT_EQ(jointIntervals(in, r, 5).size(), 3u);   // along the height
    EXPECT_EQ(jointIntervals(in, r, 3).size(), 4u);   // along the depth
    // The bottom's back edge: a 25 mm block (three pins, two gaps) centred in its 39 mm.
    const auto pins = jointIntervals(in, r, 1);
    // The block of 25 is centred in the width of 45, so it starts at (45 - 25) / 2 = 10 and ends
    // at 35.
    EXPECT_NEAR(pins.front().first, 10, 1e-4);
    EXPECT_NEAR(pins.back().second, 35, 1e-4);
    TBoxJointInput open = in;
    open.Closed = false;
    EXPECT_EQ(countMoves(makeBoxJointPaths(open).EdgePath), 20);
}

TEST(BoxJoint, OpenTopEdgesAreStraightLinesShiftedByTheKerf)
{
    TBoxJointInput in;
    in.Closed = false;
    in.Kerf = 0.25;
    const TBoxJointResult r = makeBoxJointPaths(in);
    const TPointF O3 = getPanelOrigin(in, 3);
    // These are the upper edges of the four walls, which in a closed box take the top's pins; they
    // are the partners of edges 24, 22, 21 and 23.
    for (int e : {7, 10, 13, 20}) {
        const std::vector<TPolyline> sp = edgeSubpaths(r, e);
        ASSERT_EQ(sp.size(), 1u);
        ASSERT_EQ(sp[0].size(), 2u) << "edge " << e;
    }
    const TPolyline front = edgeSubpaths(r, 10)[0];
    EXPECT_NEAR(front[0].y, O3.y + in.BoxHeight + 0.25, 1e-4);
    // Both ends move out by the kerf, so a width of 45 gives a line of 45.5.
    EXPECT_NEAR(front[1].x - front[0].x, in.BoxWidth + 0.5, 1e-4);
}

TEST(BoxJoint, UnequalWallsStillMeetAtTheFrontAndBack)
{
    // With the right wall thicker, the front's sockets follow the bottom's
    // pins to the inner span instead of the middle of the full width.
    TBoxJointInput in;
    in.Thickness[2] = 6;
    const TBoxJointResult r = makeBoxJointPaths(in);
    const auto pins = jointIntervals(in, r, 2);
    const auto sockets = jointIntervals(in, r, 9);
    ASSERT_EQ(pins.size(), sockets.size());
    // The inner span runs from 3 to 45 - 6 = 39, so its centre is 21, where the middle of the full
    // width would be 22.5.
    const double centre = (in.BoxWidth + 3 - 6) / 2;  // (W + a5 - a2) / 2
    EXPECT_NEAR((pins.front().first + pins.back().second) / 2, centre, 1e-4);
    EXPECT_NEAR((sockets.front().first + sockets.back().second) / 2, centre, 1e-4);
}

TEST(BoxJoint, LidPlateAndInnerPlateWithScoreLines)
{
    TBoxJointInput in;
    in.Closed = false;
    in.Lid = TBoxLidKind::WithLid;
    const TBoxJointResult r = makeBoxJointPaths(in);
    const std::vector<TPolyline> lids = subpaths(r.EdgePath, r.EdgeStarts.back(), r.EdgePath.Count());
    ASSERT_EQ(lids.size(), 2u);
    const std::vector<TPolyline> score = subpaths(r.ScorePath, 0, r.ScorePath.Count());
    ASSERT_EQ(score.size(), 5u);  // the glue rectangle and two crosses
    ASSERT_EQ(score[0].size(), 5u);
    // Point 0 to point 1 is the rectangle's side along x and point 1 to point 2 the one along y,
    // so the order of the corners is checked as well.
    EXPECT_NEAR(score[0][1].x - score[0][0].x, r.InnerWidth, 1e-4);
    EXPECT_NEAR(score[0][2].y - score[0][1].y, r.InnerDepth, 1e-4);
    const TPointF O6 = getPanelOrigin(in, 6);
    EXPECT_TRUE(near(score[0][0], TPointF(O6.x + 3, O6.y + 3)));
    // Subpaths 1 and 2 are the strokes of the first cross, 3 and 4 those of the second. A stroke
    // may lean either way in x, hence the absolute value, but it runs towards larger y.
    for (int i = 1; i < 5; ++i) {
        ASSERT_EQ(score[i].size(), 2u);
        EXPECT_NEAR(std::abs(score[i][1].x - score[i][0].x), 4, 1e-4);
        EXPECT_NEAR(score[i][1].y - score[i][0].y, 4, 1e-4);
    }
    EXPECT_NEAR((score[1][0].x + score[1][1].x) / 2, O6.x + in.BoxWidth / 2, 1e-4);
    // The second cross marks the middle of the inner plate's place, one box depth plus a gap of 5
    // further on in y: 60 + 5 + 30 = 95 from the origin.
    EXPECT_NEAR((score[3][0].y + score[3][1].y) / 2, O6.y + in.BoxDepth + 5 + in.BoxDepth / 2, 1e-4);
    EXPECT_DOUBLE_EQ(shownInnerHeight(in, r), 44);
    EXPECT_TRUE(r.EngravePath.IsEmpty());
}

TEST(BoxJoint, SlidingLidHasATongueThreeGroovesAndAShorterFront)
{
    TBoxJointInput in;
    in.Closed = false;
    in.Lid = TBoxLidKind::SlidingLid;
    const TBoxJointResult r = makeBoxJointPaths(in);
    EXPECT_DOUBLE_EQ(slidingLidShortening(in), 5.0);
    EXPECT_DOUBLE_EQ(shownInnerHeight(in, r), 42);
    const std::vector<TPolyline> lids = subpaths(r.EdgePath, r.EdgeStarts.back(), r.EdgePath.Count());
    ASSERT_EQ(lids.size(), 2u);
    // Eight corners and the return to the start.
    ASSERT_EQ(lids[0].size(), 9u);
    // The tongue is wider than the inner width by one groove depth at each side, so that it
    // reaches into the grooves of both walls.
    EXPECT_NEAR(lids[0][5].x - lids[0][4].x, r.InnerWidth + 2 * in.GrooveDepth, 1e-4);
    EXPECT_TRUE(near(lids[0].front(), lids[0].back()));
    const std::vector<TPolyline> grooves = subpaths(r.EngravePath, 0, r.EngravePath.Count());
    ASSERT_EQ(grooves.size(), 3u);
    for (const TPolyline& g : grooves) {
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (const TPointF& p : g) {
            x0 = std::min(x0, double(p.x));
            x1 = std::max(x1, double(p.x));
            y0 = std::min(y0, double(p.y));
            y1 = std::max(y1, double(p.y));
        }
        // The grooves do not all run the same way, so the smaller extent is taken as the groove's
        // width. It is the top board's thickness plus 0.2 of play.
        EXPECT_NEAR(std::min(x1 - x0, y1 - y0), in.Thickness[6] + 0.2, 1e-4);
    }
    EXPECT_TRUE(r.ScorePath.IsEmpty());
}

TEST(BoxJoint, AShorteningBeyondTheMarginClipsTheFrontInsteadOfRunningBack)
{
    // Pin width 2 leaves a 4 mm margin on the front's sides; the sliding lid
    // takes 5 mm off the front.
    TBoxJointInput in;
    in.Closed = false;
    in.Lid = TBoxLidKind::SlidingLid;
    in.PinWidth = 2;
    const TBoxJointResult r = makeBoxJointPaths(in);
    const TPointF O3 = getPanelOrigin(in, 3);
    // No kerf is added here because the default input has none.
    const double top = O3.y + in.BoxHeight - 5;
    for (int e = 9; e <= 12; ++e)
        for (const TPolyline& l : edgeSubpaths(r, e)) {
            for (const TPointF& p : l)
                EXPECT_LE(p.y, top + 1e-4) << "edge " << e;
            // Along the side edges y never decreases: nothing is drawn twice.
            if (e == 11 || e == 12) {
                // An edge that passed the cut and came back to it would show as a step towards
                // smaller y, even if its end points were right.
                for (size_t i = 1; i < l.size(); ++i) {
                    EXPECT_GE(l[i].y, l[i - 1].y - 1e-6) << "edge " << e;
                }
            }
        }
}

TEST(BoxJoint, InputsThatLeaveNoMaterialMakeNoNet)
{
    // The rows include the exact limits: a height of 6 less two boards of 3 leaves 0, and a kerf
    // of 2.5 narrows a socket of 5 to 0. The changes are lambdas without captures, which convert
    // to plain function pointers.
    struct {
        const char* name;
        void (*change)(TBoxJointInput&);
    } rows[] = {
        {"no inner width", [](TBoxJointInput& in) { in.BoxWidth = 10; in.Thickness[2] = in.Thickness[5] = 6; }},
        {"no inner height", [](TBoxJointInput& in) { in.BoxHeight = 6; }},
        {"no inner depth", [](TBoxJointInput& in) { in.BoxDepth = 6; }},
        {"kerf half the pin", [](TBoxJointInput& in) { in.Kerf = 2.5; }},
        {"kerf beyond it", [](TBoxJointInput& in) { in.PinWidth = 1; in.Kerf = 0.6; }},
        {"negative kerf", [](TBoxJointInput& in) { in.Kerf = -0.1; }},
        {"negative overhang", [](TBoxJointInput& in) { in.PinOverhang = -1; }},
        {"zero board", [](TBoxJointInput& in) { in.Thickness[4] = 0; }},
        {"no pin width", [](TBoxJointInput& in) { in.PinWidth = 0; }},
    };
    for (const auto& row : rows) {
        TBoxJointInput in;
        row.change(in);
        const TBoxJointResult r = makeBoxJointPaths(in);
        EXPECT_FALSE(r.HasNet) << row.name;
        EXPECT_TRUE(r.EdgePath.IsEmpty()) << row.name;
        EXPECT_TRUE(r.ScorePath.IsEmpty()) << row.name;
    }
    TBoxJointInput in;
    in.BoxWidth = 10;
    in.Thickness[2] = in.Thickness[5] = 6;
    // The inner width is 10 - 6 - 6 = -2: it is calculated even when no net is made.
    EXPECT_DOUBLE_EQ(makeBoxJointPaths(in).InnerWidth, -2);  // still reported for the preview's line
}

TEST(BoxJoint, LongEdgesKeepTheirLengthExactly)
{
    // Hundreds of pins along a metre: the far corner lands where it must.
    TBoxJointInput in;
    in.BoxWidth = in.BoxHeight = in.BoxDepth = 1000;
    in.PinWidth = 5;
    in.Kerf = 0.1;
    const TBoxJointResult r = makeBoxJointPaths(in);
    // Edge 13 runs along the back's full width, so an error that grew from pin to pin would be
    // largest at its last point. That point must lie one kerf outside the panel's corner on both
    // axes.
    const TPolyline back = edgeSubpaths(r, 13)[0];
    const TPointF O4 = getPanelOrigin(in, 4);
    EXPECT_NEAR(back.back().x, O4.x + 1000 + 0.1, 1e-3);
    EXPECT_NEAR(back.back().y, O4.y - 0.1, 1e-4);
}

}  // namespace

#include "model/auto_pricking.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/offset_shapes.h"
#include "model/pricking_iron.h"
#include "model/route_network.h"
#include "model/shape_list.h"

#include "pricking_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

double dist(const THW_Path* a, const THW_Path* b)
{
    return calcDistance(a->StoredCenter(), b->StoredCenter());
}

// No two holes closer than half the pitch.
::testing::AssertionResult holesApart(const std::vector<THW_Path*>& h, double pitch)
{
    for (size_t i = 0; i < h.size(); ++i)
        for (size_t j = i + 1; j < h.size(); ++j)
            if (dist(h[i], h[j]) < pitch / 2.0)
                return ::testing::AssertionFailure() << "holes " << i << " and " << j << " are " << dist(h[i], h[j])
                                                     << " apart";
    return ::testing::AssertionSuccess();
}

TPrickSettings fixed(float pitch)
{
    TPrickSettings s;
    s.FixedPitch = pitch;
    return s;
}

TPrickSettings autoPitch(float pitch)
{
    TPrickSettings s = fixed(pitch);
    s.Mode = TPitchMode::Auto;
    return s;
}

// ---- outline pricking --------------------------------------------------------------------------

TEST(OutlinePricking, RectangleAtAFixedPitchClosesOnItself)
{
    TPrickDoc d;
    const auto chain = d.polygon({P(20, 10), P(120, 10), P(120, 60), P(20, 60)});
    const TPrickResult r = autoPrickChain(d.maker(), chain, P(20, 10), fixed(4));
    const auto h = d.holes();
    ASSERT_EQ(r.Count, 75);
    ASSERT_EQ(int(h.size()), 75);
    EXPECT_EQ(r.Placed, 75);
    EXPECT_FLOAT_EQ(r.Pitch, 4.0f);
    EXPECT_TRUE(h.front()->StoredCenter().exactlyEquals(P(20, 10)));
    for (size_t i = 0; i + 1 < h.size(); ++i) {
        EXPECT_NEAR(dist(h[i], h[i + 1]), 4.0, 0.01) << i;
        EXPECT_EQ(h[i]->NextStitchID(), h[i + 1]->ID()) << i;
        EXPECT_EQ(h[i + 1]->PrevStitchID(), h[i]->ID()) << i;
    }
    EXPECT_NEAR(dist(h.back(), h.front()), 2.04, 0.01);
    EXPECT_EQ(h.back()->NextStitchID(), h.front()->ID());
    EXPECT_EQ(d.lastStitch, h.back()->ID());
    EXPECT_TRUE(holesApart(h, 4));
    // Every hole lies on the outline.
    for (THW_Path* x : h) {
        const TPointF c = x->StoredCenter();
        const bool on = std::fabs(c.x - 20) < 1e-3 || std::fabs(c.x - 120) < 1e-3 || std::fabs(c.y - 10) < 1e-3 ||
                        std::fabs(c.y - 60) < 1e-3;
        EXPECT_TRUE(on) << c.x << "," << c.y;
    }
}

TEST(OutlinePricking, AutoPitchFitsTheClosingStitch)
{
    TPrickDoc d;
    const auto chain = d.polygon({P(20, 10), P(120, 10), P(120, 60), P(20, 60)});
    const TPrickResult r = autoPrickChain(d.maker(), chain, P(20, 10), autoPitch(4));
    const auto h = d.holes();
    ASSERT_EQ(int(h.size()), 75);
    EXPECT_NEAR(r.Pitch, 3.94, 0.01);
    for (size_t i = 0; i + 1 < h.size(); ++i)
        EXPECT_NEAR(dist(h[i], h[i + 1]), r.Pitch, 0.01) << i;
    EXPECT_NEAR(dist(h.back(), h.front()), r.Pitch, 0.1);
}

TEST(OutlinePricking, AGapNearAWholePitchNeedsNoSearch)
{
    // 1000 mm round at 4 mm: the raw gap is a whole pitch, which fits.
    TPrickDoc d;
    const auto chain = d.polygon({P(0, 0), P(300, 0), P(300, 200), P(0, 200)});
    const TPrickResult r = autoPrickChain(d.maker(), chain, P(0, 0), autoPitch(4));
    const auto h = d.holes();
    ASSERT_EQ(int(h.size()), 250);
    EXPECT_FLOAT_EQ(r.Pitch, 4.0f);
    for (size_t i = 0; i < h.size(); ++i)
        EXPECT_NEAR(dist(h[i], h[(i + 1) % h.size()]), 4.0, 0.01) << i;
}

TEST(OutlinePricking, SharpCornersAndCirclesGoAllRound)
{
    {
        SCOPED_TRACE("right triangle with a 30 degree corner");
        TPrickDoc d;
        const auto chain = d.polygon({P(0, 0), P(100, 0), P(0, 57.74)});
        const TPrickResult r = autoPrickChain(d.maker(), chain, P(0, 0), fixed(3));
        const auto h = d.holes();
        // 91 places round; the last lies within half a pitch of the first
        // hole and gets none (its place still counts).
        EXPECT_EQ(r.Count, 91);
        EXPECT_EQ(int(h.size()), 90);
        EXPECT_EQ(r.Placed, 90);
        EXPECT_TRUE(holesApart(h, 3));
        for (size_t i = 0; i + 1 < h.size(); ++i)
            EXPECT_NEAR(dist(h[i], h[i + 1]), 3.0, 0.01) << i;
    }
    {
        SCOPED_TRACE("a circle, started at the first point of its outline");
        TPrickDoc d;
        auto c = d.state.createPath(0);
        c->drawEllipsePath(P(50, 50), 40, 40);
        THW_Path* circle = c.get();
        d.state.PathList().add(std::move(c), 0);
        TPointF first, second;
        circle->getFirstTwoPoints(first, second);
        const TPrickResult r = autoPrickChain(d.maker(), {circle}, first, autoPitch(4));
        const auto h = d.holes();
        // 40 pi / 4 = 31.4: 31 stitches fit, the chords a hair shorter than the arc.
        EXPECT_EQ(int(h.size()), 31);
        EXPECT_NEAR(r.Pitch, 2 * 20 * std::sin(M_PI / 31), 0.02);
        for (THW_Path* x : h)
            EXPECT_NEAR(calcDistance(x->StoredCenter(), P(50, 50)), 20.0, 0.01);
        EXPECT_TRUE(holesApart(h, r.Pitch));
    }
}

TEST(OutlinePricking, AHoleAtTheStartIsKeptAndNothingDoubles)
{
    TPrickDoc d;
    const auto chain = d.polygon({P(0, 0), P(40, 0), P(40, 20), P(0, 20)});
    THoleMaker m = d.maker();
    THW_Path* existing = placeHole(m, P(0, 0), 0, 4);
    ASSERT_TRUE(existing);
    const int before = existing->ID();
    const TPrickResult r = autoPrickChain(m, chain, P(0, 0), fixed(4));
    const auto h = d.holes();
    EXPECT_EQ(r.Count, 30);
    EXPECT_EQ(r.Placed, 29);
    ASSERT_EQ(h.size(), 30u);
    EXPECT_EQ(h.front()->ID(), before);
    EXPECT_TRUE(holesApart(h, 4));
    // The new row links on from the kept hole and closes on it.
    EXPECT_EQ(h[1]->PrevStitchID(), before);
    EXPECT_EQ(h.back()->NextStitchID(), before);
    // Pricking the same outline again adds nothing.
    const TPrickResult again = autoPrickChain(m, chain, P(0, 0), fixed(4));
    EXPECT_EQ(again.Placed, 0);
    EXPECT_EQ(d.holes().size(), 30u);
}

TEST(OutlinePricking, NothingForAnEmptyChainOrNoPitch)
{
    TPrickDoc d;
    EXPECT_EQ(autoPrickChain(d.maker(), {}, P(0, 0), fixed(4)).Count, 0);
    const auto chain = d.polygon({P(0, 0), P(40, 0), P(40, 20), P(0, 20)});
    EXPECT_EQ(autoPrickChain(d.maker(), chain, P(0, 0), fixed(0)).Count, 0);
    EXPECT_EQ(autoPrickChain(d.maker(), chain, P(0, 0), fixed(-3)).Count, 0);
    EXPECT_TRUE(d.holes().empty());
}

// ---- holes and links ---------------------------------------------------------------------------

TEST(HoleLinks, LinkWithinOneAndEightTenthsPitchesToALiveHole)
{
    TPrickDoc d;
    THoleMaker m = d.maker();
    THW_Path* a = placeHole(m, P(0, 0), 0, 4);
    THW_Path* b = placeHole(m, P(7, 0), 0, 4);  // 1.75 pitches: linked
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->PrevStitchID(), a->ID());
    EXPECT_EQ(a->NextStitchID(), b->ID());
    THW_Path* c = placeHole(m, P(14.3, 0), 0, 4);  // 1.825 pitches: a new chain
    ASSERT_TRUE(c);
    EXPECT_EQ(c->PrevStitchID(), -1);
    EXPECT_EQ(b->NextStitchID(), -1);
    EXPECT_FALSE(placeHole(m, P(15, 0), 0, 4));  // within half a pitch of c
    // The last hole deleted: the next one starts a chain of its own.
    d.state.PathList().remove(c);
    THW_Path* e = placeHole(m, P(16, 0), 0, 4);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->PrevStitchID(), -1);
    // Holes of other layers do not take a place.
    EXPECT_EQ(findHoleNear(d.state.PathList(), 1, P(0, 0), 2), nullptr);
    EXPECT_EQ(findHoleNear(d.state.PathList(), 0, P(0.5, 0), 2), a);
}

// ---- route pricking ----------------------------------------------------------------------------

struct TRouteCase {
    const char* what;
    double length;
    TPitchMode mode;
    int holes;
    int count;
    double lastX;
    double estimated;
};

TEST(RoutePricking, FixedAutoAndNumberOfHolesOnAStraightRoute)
{
    const std::vector<TRouteCase> cases = {
        {"set 11 holes on 50 mm", 50, TPitchMode::SetNumOfHoles, 11, 11, 50, 5},
        {"fixed 4 on 49 mm", 49, TPitchMode::Fixed, 0, 13, 48, 4.0833},
        {"auto 4 on 49 mm: the last hole on the end", 49, TPitchMode::Auto, 0, 13, 49, -1},
        {"a route shorter than half the pitch: one hole", 1.5, TPitchMode::Auto, 0, 1, 0, 4},
    };
    for (const TRouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        TPrickDoc d;
        THW_Path* l = d.line(0, 0, c.length, 0);
        TPrickSettings s = fixed(4);
        s.Mode = c.mode;
        s.NumOfHoles = c.holes;
        const TPrickResult r = prickRoute(d.maker(), {l}, P(0, 0), P(c.length, 0), c.length, s);
        const auto h = d.holes();
        EXPECT_EQ(r.Count, c.count);
        ASSERT_EQ(int(h.size()), c.count);
        EXPECT_TRUE(h.front()->StoredCenter().exactlyEquals(P(0, 0)));
        EXPECT_NEAR(h.back()->StoredCenter().x, c.lastX, 0.01);
        if (c.estimated > 0) {
            EXPECT_NEAR(r.EstimatedPitch, c.estimated, 1e-3);
        }
        const double step = h.size() > 1 ? dist(h[0], h[1]) : 0;
        for (size_t i = 0; i + 2 < h.size(); ++i)
            EXPECT_NEAR(dist(h[i], h[i + 1]), step, 0.01) << i;
        EXPECT_TRUE(holesApart(h, step > 0 ? step : 4));
        for (size_t i = 0; i + 1 < h.size(); ++i)
            EXPECT_EQ(h[i]->NextStitchID(), h[i + 1]->ID());
    }
}

TEST(RoutePricking, AlongJoinedLinesFoundByTheNetwork)
{
    TPrickDoc d;
    d.line(0, 0, 30, 0);
    d.line(30, 0, 30, 40);
    rebuildIntersections(d.state.PathList(), d.state.Intersections());
    TVertexNetwork net(d.state.PathList().shapes(), &d.state.Intersections());
    ASSERT_TRUE(net.dpConnect(P(0, 0), P(30, 40)));
    const auto route = routePathsTo(net, P(30, 40));
    ASSERT_EQ(route.size(), 2u);
    const TPrickResult r = prickRoute(d.maker(), route, P(0, 0), P(30, 40), net.EndVertex()->MinDist(), fixed(5));
    const auto h = d.holes();
    // 70 mm at 5 mm: 15 holes, the corner one on (30, 0).
    ASSERT_EQ(r.Count, 15);
    ASSERT_EQ(int(h.size()), 15);
    EXPECT_TRUE(isSamePoint(h[6]->StoredCenter(), P(30, 0), 0.01f));
    EXPECT_TRUE(isSamePoint(h.back()->StoredCenter(), P(30, 40), 0.01f));
    for (size_t i = 0; i + 1 < h.size(); ++i)
        EXPECT_NEAR(dist(h[i], h[i + 1]), 5.0, 0.01) << i;
    // Holes turn with the route: across the first line, then across the second.
    EXPECT_NEAR(std::fabs(h[2]->Rotation()), 90.0, 1e-3);
    EXPECT_NEAR(h[10]->Rotation(), 0.0, 1e-3);
}

TEST(RoutePricking, ARouteOverFiveMetresPlacesNothing)
{
    TPrickDoc d;
    THW_Path* l = d.line(0, 0, 6000, 0);
    const TPrickResult r = prickRoute(d.maker(), {l}, P(0, 0), P(6000, 0), 6000, fixed(4));
    EXPECT_TRUE(r.Endless);
    EXPECT_EQ(r.Count, 0);
    EXPECT_TRUE(d.holes().empty());
}

TEST(RoutePricking, SetNumberOfHolesNeedsTwo)
{
    TPrickDoc d;
    THW_Path* l = d.line(0, 0, 50, 0);
    TPrickSettings s = fixed(4);
    s.Mode = TPitchMode::SetNumOfHoles;
    s.NumOfHoles = 1;
    EXPECT_EQ(prickRoute(d.maker(), {l}, P(0, 0), P(50, 0), 50, s).Count, 0);
    EXPECT_TRUE(d.holes().empty());
}

}  // namespace

namespace {

// The walk goes the way the first step turns least, with or against the
// order the outline was drawn in; either way every step is one pitch and the
// walk comes round once.
TEST(OutlinePricking, TheSameRowWhicheverWayTheOutlineWasDrawn)
{
    const std::vector<TPointF> corners = {P(20, 10), P(120, 10), P(120, 60), P(20, 60)};
    std::vector<size_t> counts;
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        TPrickDoc d;
        std::vector<TPointF> c = corners;
        if (reversed)
            std::reverse(c.begin() + 1, c.end());
        const auto chain = d.polygon(c);
        const TPrickResult r = autoPrickChain(d.maker(), chain, P(20, 10), fixed(3.0f));
        const auto h = d.holes();
        ASSERT_EQ(int(h.size()), r.Count);
        for (size_t i = 1; i < h.size(); ++i)
            EXPECT_NEAR(dist(h[i - 1], h[i]), 3.0, 0.01) << i;
        EXPECT_TRUE(holesApart(h, 3.0));
        counts.push_back(h.size());
    }
    EXPECT_EQ(counts[0], counts[1]);
    // 300 mm round at 3 mm, each corner cut by its chord: one hole short of 100.
    EXPECT_EQ(counts[0], 99u);
}

}  // namespace

namespace {

// The triangle's copy 3 mm in (or out), as the offset tool makes it, in the
// document.
std::vector<THW_Path*> offsetTriangle(TPrickDoc& d, const std::vector<TPointF>& corners, TPointF mouse)
{
    const std::vector<THW_Path*> sides = d.polygon(corners);
    TOffsetResult r = offsetCopies(sides, mouse, 3.0);
    std::vector<THW_Path*> copies;
    for (std::unique_ptr<THW_Path>& c : r.Copies) {
        copies.push_back(c.get());
        d.state.PathList().add(std::move(c), 0);
    }
    return copies;
}

TEST(OutlinePricking, AutoPitchMakesEveryStitchThePitchRoundAnOffsetLoopAndItsOutline)
{
    const std::vector<TPointF> corners = {P(20, 80), P(60, 20), P(100, 80)};
    struct Case {
        const char* name;
        bool offset;
        TPointF mouse;
    };
    // Each of these once left one stitch 0.07 to 0.75 mm longer than the rest.
    for (const Case& c : {Case{"the triangle itself", false, P(0, 0)}, Case{"3 mm in", true, P(60, 60)},
                          Case{"3 mm out", true, P(0, 0)}}) {
        SCOPED_TRACE(c.name);
        TPrickDoc d;
        const std::vector<THW_Path*> loop = c.offset ? offsetTriangle(d, corners, c.mouse) : d.polygon(corners);
        ASSERT_EQ(loop.size(), 3u);
        const TPrickResult r = autoPrickChain(d.maker(), loop, loop[0]->StartPt(), autoPitch(4));
        const auto h = d.holes();
        ASSERT_GT(h.size(), 40u);
        EXPECT_EQ(r.Placed, int(h.size()));
        EXPECT_NEAR(r.Pitch, 4.0, 0.2);
        for (size_t i = 0; i < h.size(); ++i)
            EXPECT_NEAR(dist(h[i], h[(i + 1) % h.size()]), r.Pitch, 0.01) << i << " of " << h.size();
    }
}

TEST(OutlinePricking, AThinPointIsPrickedAsOneClosedRowAndWhatIsLeftOutIsCounted)
{
    // The 3 mm inner copy of a triangle with an 8 degree point: near the
    // point its sides run closer than half a pitch.
    const double h = 100.0 * std::tan(4.0 * M_PI / 180.0);
    TPrickDoc d;
    const std::vector<THW_Path*> loop = offsetTriangle(d, {P(20, 50), P(120, 50 - h), P(120, 50 + h)}, P(90, 50));
    ASSERT_EQ(loop.size(), 3u);
    const TPrickResult r = autoPrickChain(d.maker(), loop, loop[0]->StartPt(), autoPitch(4));
    const auto holes = d.holes();
    ASSERT_GT(holes.size(), 20u);
    // The places left out are counted (the tool tells them)...
    EXPECT_GT(r.LeftOut, 0);
    EXPECT_EQ(r.Placed + r.LeftOut, r.Count);
    EXPECT_TRUE(holesApart(holes, r.Pitch));
    // ...and the row still goes round as one closed loop: one long stitch
    // past the point, every other the pitch.
    int longStitches = 0;
    for (size_t i = 0; i < holes.size(); ++i) {
        const THW_Path* next = holes[(i + 1) % holes.size()];
        EXPECT_EQ(holes[i]->NextStitchID(), next->ID()) << i;
        if (i + 1 < holes.size())
            EXPECT_EQ(next->PrevStitchID(), holes[i]->ID()) << i;
        const double g = dist(holes[i], next);
        if (g > 1.5 * r.Pitch)
            ++longStitches;
        else
            EXPECT_NEAR(g, r.Pitch, 0.01) << i;
    }
    EXPECT_EQ(longStitches, 1);
}

}  // namespace

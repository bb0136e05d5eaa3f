#include "meeting_points_check.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"

#include "test_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using testshapes::P;
using testshapes::line;
using testshapes::newPath;

std::unique_ptr<THW_Path> circle(int id, TPointF c, float d)
{
    auto p = newPath(id);
    p->drawEllipsePath(c, d, d);
    return p;
}

std::unique_ptr<THW_Path> arc(int id, TPointF c, float r, float startDeg, float sweepDeg)
{
    auto p = newPath(id);
    const double s = startDeg * M_PI / 180.0, e = (startDeg + sweepDeg) * M_PI / 180.0;
    p->drawArcPath(c, TPointF(r, r), TPointF(c.x + r * std::cos(s), c.y + r * std::sin(s)),
                   TPointF(c.x + r * std::cos(e), c.y + r * std::sin(e)), sweepDeg);
    return p;
}

std::unique_ptr<THW_Path> bezier(int id, TPointF a, TPointF c1, TPointF c2, TPointF b)
{
    auto p = newPath(id);
    p->drawBezierPath(a, c1, c2, b);
    return p;
}

bool near(const TPointF& p, float x, float y, float tol = 0.02f)
{
    return std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol;
}

// A document of shapes added on layer 0, kept with raw pointers for the checks.
struct Doc {
    TShapeList list;
    THW_Path* put(std::unique_ptr<THW_Path> p, int layer = 0) { return list.Items(list.add(std::move(p), layer)); }
};

}  // namespace

TEST(FindIntersections, TableOfLinePairs)
{
    struct Case {
        const char* name;
        TPointF a1, a2, b1, b2;
        int count;
        TPointF at;
        bool crossing;
    };
    const Case cases[] = {
        {"end to end", P(0, 0), P(10, 0), P(10, 0), P(10, 10), 1, P(10, 0), false},
        {"crossing", P(0, 0), P(10, 10), P(0, 10), P(10, 0), 1, P(5, 5), true},
        {"end on a middle", P(5, 0), P(5, 10), P(0, 0), P(10, 0), 1, P(5, 0), true},
        {"middle under an end", P(0, 0), P(10, 0), P(5, 0), P(5, 10), 1, P(5, 0), true},
        {"ends 0.05 apart", P(0, 0), P(10, 0), P(10.05f, 0), P(10.05f, 10), 1, P(10, 0), false},
        {"parallel 0.03 apart", P(0, 0), P(10, 0), P(2, 0.03f), P(12, 0.03f), 0, {}, false},
        {"collinear horizontal", P(0, 0), P(10, 0), P(5, 0), P(15, 0), 0, {}, false},
        {"collinear vertical", P(3, 0), P(3, 10), P(3, 5), P(3, 15), 0, {}, false},
        {"apart", P(0, 0), P(10, 0), P(0, 5), P(10, 6), 0, {}, false},
        {"would cross if longer", P(0, 0), P(1, 0), P(5, 1), P(5, 2), 0, {}, false},
    };
    for (const Case& c : cases) {
        auto p1 = line(1, c.a1, c.a2);
        auto p2 = line(2, c.b1, c.b2);
        const TIntersectionResult r = findIntersections(p1.get(), p2.get(), nullptr, false);
        ASSERT_EQ(static_cast<int>(r.size()), c.count) << c.name;
        if (c.count == 1) {
            EXPECT_TRUE(near(r[0]->Point(), c.at.x, c.at.y)) << c.name << " " << r[0]->Point().x << "," << r[0]->Point().y;
            EXPECT_EQ(r[0]->IsCrossing(), c.crossing) << c.name;
            EXPECT_EQ(r[0]->Path1(), p1.get());
            EXPECT_EQ(r[0]->Path2(), p2.get());
            EXPECT_EQ(r[0]->PathID1(), 1);
            EXPECT_EQ(r[0]->PathID2(), 2);
        }
    }
}

TEST(FindIntersections, EndsJoinJustInsideTheJointDistance)
{
    // The second line starts beside the first one's end and leads away from
    // it: the two ends join when they lie less than 0.1 apart, along an axis
    // or across, and not when farther, whichever line comes first.
    struct Case {
        float dx, dy;
        bool joins;
    };
    const Case cases[] = {
        {0.0999f, 0.0f, true},   {0.0f, 0.0999f, true},  {0.07f, 0.07f, true},   {0.0f, -0.0999f, true},
        {0.1001f, 0.0f, false},  {0.0f, 0.1001f, false}, {0.072f, 0.072f, false}, {0.105f, 0.0f, false},
        {0.0f, -0.1001f, false}, {0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        const TPointF start(10.0f + c.dx, c.dy);
        auto a = line(1, P(0, 0), P(10, 0));
        auto b = line(2, start, P(start.x + 5.0f, start.y + (c.dy < 0 ? -5.0f : 5.0f)));
        for (const bool aFirst : {true, false}) {
            THW_Path* x = aFirst ? a.get() : b.get();
            THW_Path* y = aFirst ? b.get() : a.get();
            const TIntersectionResult r = findIntersections(x, y, nullptr, false);
            ASSERT_EQ(r.size(), c.joins ? 1u : 0u) << c.dx << "," << c.dy << " first " << aFirst;
            if (c.joins) {
                // The joint lies at the first shape's end, and is no crossing.
                const TPointF at = aFirst ? P(10, 0) : start;
                EXPECT_TRUE(r[0]->Point().exactlyEquals(at)) << c.dx << "," << c.dy;
                EXPECT_FALSE(r[0]->IsCrossing());
            }
        }
    }
}

TEST(FindIntersections, ExtendFindsTheCrossingOfTheLines)
{
    auto p1 = line(1, P(0, 0), P(1, 0));
    auto p2 = line(2, P(5, 1), P(5, 2));
    const TIntersectionResult r = findIntersections(p1.get(), p2.get(), nullptr, true);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(near(r[0]->Point(), 5, 0, 0.001f));
}

TEST(FindIntersections, MarksAndTextsMeetNothing)
{
    TPrickingIron iron;
    auto hole = newPath(3);
    hole->createStichPath(P(5, 0), false, &iron, 0, 0);
    auto dot = newPath(4);
    dot->drawDotPath(P(5, 0), 1.0f);
    auto other = newPath(5);
    other->Data().MoveTo(P(0, -5));
    other->Data().LineTo(P(10, 5));
    auto l = line(1, P(0, 0), P(10, 0));
    for (THW_Path* p : {hole.get(), dot.get(), other.get()}) {
        EXPECT_TRUE(findIntersections(l.get(), p, nullptr, false).empty()) << qPrintable(p->kindText());
        EXPECT_TRUE(findIntersections(p, l.get(), nullptr, true).empty()) << qPrintable(p->kindText());
    }
}

TEST(FindIntersections, ADotNeverMeetsAShapeEndingAtTheOrigin)
{
    // A dot's end point once stayed at (0, 0) and met every shape ending there.
    auto dot = newPath(4);
    dot->drawDotPath(P(30, 40), 0.5f);
    EXPECT_TRUE(dot->EndPt().exactlyEquals(P(30.0f, 40.0f)));
    dot->setEndPt(P(0, 0));
    auto l = line(1, P(0, 0), P(-10, 0));
    EXPECT_TRUE(findIntersections(l.get(), dot.get(), nullptr, false).empty());
    EXPECT_TRUE(findIntersections(dot.get(), l.get(), nullptr, false).empty());
}

TEST(FindIntersections, DimensionLinesGetEndJointsOnly)
{
    auto dim = line(1, P(0, 0), P(10, 0));
    dim->setIsDimensionLine(true);
    auto crossing = line(2, P(5, -5), P(5, 5));
    EXPECT_TRUE(findIntersections(dim.get(), crossing.get(), nullptr, false).empty());
    auto joined = line(3, P(10, 0), P(10, 5));
    EXPECT_EQ(findIntersections(dim.get(), joined.get(), nullptr, false).size(), 1u);
}

TEST(FindIntersections, IndependentLayerMeetsOnlyItsOwnLayer)
{
    Doc d;
    d.list.addLayer(1, QStringLiteral("Lining"), true);
    d.list.setIsIndependentLayer(1, true);
    THW_Path* a = d.put(line(1, P(0, 0), P(10, 10)), 0);
    THW_Path* b = d.put(line(2, P(0, 10), P(10, 0)), 1);
    THW_Path* c = d.put(line(3, P(5, 0), P(5, 10)), 1);
    EXPECT_TRUE(findIntersections(a, b, &d.list, false).empty());
    EXPECT_EQ(findIntersections(b, c, &d.list, false).size(), 1u);
    // Without the document the layers are not looked at.
    EXPECT_EQ(findIntersections(a, b, nullptr, false).size(), 1u);
}

TEST(FindIntersections, TwoCirclesCrossTwice)
{
    auto c1 = circle(1, P(0, 0), 10);
    auto c2 = circle(2, P(8, 0), 10);
    const TIntersectionResult r = findIntersections(c1.get(), c2.get(), nullptr, false);
    ASSERT_EQ(r.size(), 2u);
    const bool upperFirst = r[0]->Point().y < 0;
    EXPECT_TRUE(near(r[upperFirst ? 0 : 1]->Point(), 4, -3, 0.05f));
    EXPECT_TRUE(near(r[upperFirst ? 1 : 0]->Point(), 4, 3, 0.05f));
    EXPECT_TRUE(r[0]->IsCrossing());
}

TEST(FindIntersections, BezierCrossesALine)
{
    auto b = bezier(1, P(0, 0), P(0, 10), P(10, 10), P(10, 0));
    auto l = line(2, P(-1, 5), P(11, 5));
    const TIntersectionResult r = findIntersections(b.get(), l.get(), nullptr, false);
    ASSERT_EQ(r.size(), 2u);
    for (const TIntersectionPtr& i : r) {
        EXPECT_NEAR(i->Point().y, 5.0f, 0.02f);
        EXPECT_TRUE(i->IsCrossing());
    }
}

TEST(FindIntersections, PrefilterDropsNothing)
{
    // Random curves, arcs, circles and lines in a small square: the finder with
    // its run prefilter gives exactly what the exhaustive walk gives.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0.0f, 40.0f), size(2.0f, 25.0f), ang(0.0f, 360.0f);
    std::vector<std::unique_ptr<THW_Path>> shapes;
    for (int i = 0; i < 60; ++i) {
        const TPointF p(pos(rng), pos(rng));
        switch (i % 4) {
        case 0: shapes.push_back(line(i, p, {pos(rng), pos(rng)})); break;
        case 1: shapes.push_back(bezier(i, p, {pos(rng), pos(rng)}, {pos(rng), pos(rng)}, {pos(rng), pos(rng)})); break;
        case 2: shapes.push_back(arc(i, p, size(rng), ang(rng), ang(rng) - 180.0f)); break;
        default: shapes.push_back(circle(i, p, size(rng))); break;
        }
    }
    int total = 0;
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = 0; j < shapes.size(); ++j) {
            if (i == j)
                continue;
            const auto fast = findIntersections(shapes[i].get(), shapes[j].get(), nullptr, false);
            const auto slow = intersections_detail::findIntersectionsExhaustive(shapes[i].get(), shapes[j].get(),
                                                                                nullptr, false);
            ASSERT_EQ(fast.size(), slow.size()) << i << " " << j;
            for (size_t k = 0; k < fast.size(); ++k) {
                EXPECT_TRUE(fast[k]->Point().exactlyEquals(slow[k]->Point()));
                EXPECT_EQ(fast[k]->IsCrossing(), slow[k]->IsCrossing());
            }
            total += static_cast<int>(fast.size());
        }
    EXPECT_GT(total, 100);  // the shapes do meet
}

// The finder's meeting points of x and y against the exhaustive walk's: the
// same points in the same order, each as much a crossing. Adds their number
// to `total`.
static void expectFinderAsExhaustive(THW_Path* x, THW_Path* y, int& total)
{
    const auto fast = findIntersections(x, y, nullptr, false);
    const auto slow = intersections_detail::findIntersectionsExhaustive(x, y, nullptr, false);
    ASSERT_EQ(fast.size(), slow.size()) << x->ID() << " " << y->ID();
    for (size_t k = 0; k < fast.size(); ++k) {
        EXPECT_TRUE(fast[k]->Point().exactlyEquals(slow[k]->Point())) << x->ID() << " " << y->ID();
        EXPECT_EQ(fast[k]->IsCrossing(), slow[k]->IsCrossing()) << x->ID() << " " << y->ID();
    }
    total += static_cast<int>(fast.size());
}

TEST(FindIntersections, PrefilterDropsNothingForLongLines)
{
    // Long lines at every angle, some nearly flat or upright (where the
    // crossing routine switches its way of working), against curves and each
    // other.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(0.0f, 300.0f), size(5.0f, 120.0f), ang(0.0f, 360.0f),
        tiny(-0.003f, 0.003f);
    std::vector<std::unique_ptr<THW_Path>> lines, curves;
    for (int i = 0; i < 40; ++i) {
        const TPointF p(pos(rng), pos(rng));
        TPointF q(pos(rng), pos(rng));
        if (i % 5 == 1)
            q = TPointF(p.x + tiny(rng), q.y);  // nearly upright
        else if (i % 5 == 2)
            q = TPointF(q.x, p.y + tiny(rng));  // nearly flat
        lines.push_back(line(i, p, q));
    }
    for (int i = 0; i < 30; ++i) {
        const TPointF p(pos(rng), pos(rng));
        switch (i % 3) {
        case 0: curves.push_back(bezier(100 + i, p, {pos(rng), pos(rng)}, {pos(rng), pos(rng)}, {pos(rng), pos(rng)})); break;
        case 1: curves.push_back(arc(100 + i, p, size(rng), ang(rng), ang(rng) - 180.0f)); break;
        default: curves.push_back(circle(100 + i, p, size(rng))); break;
        }
    }
    int total = 0;
    auto compare = [&total](THW_Path* x, THW_Path* y) { expectFinderAsExhaustive(x, y, total); };
    for (auto& l : lines) {
        for (auto& c : curves) {
            compare(l.get(), c.get());
            compare(c.get(), l.get());
        }
        for (auto& m : lines)
            if (m != l)
                compare(l.get(), m.get());
    }
    EXPECT_GT(total, 500);
}

TEST(FindIntersections, PrefilterDropsNothingAroundLongOutlines)
{
    // Outlines of many points (a large circle, a long curve, a wide arc) with
    // short lines and small circles all around them: across the outline, on
    // it, and just beyond the joint distance. The finder passes over whole
    // stretches of a long outline far from the other shape; it must still
    // give exactly what the exhaustive walk gives.
    std::vector<std::unique_ptr<THW_Path>> longOnes, small;
    longOnes.push_back(circle(1, P(0, 0), 200));
    longOnes.push_back(bezier(2, P(-120, 30), P(-40, -150), P(40, 150), P(120, -30)));
    longOnes.push_back(arc(3, P(0, 0), 60, 10.0f, 300.0f));
    for (const auto& l : longOnes)
        ASSERT_GT(l->Data().Points().size(), 70u); // more than one stretch of runs
    int id = 10;
    for (int k = 0; k < 72; ++k) {
        const double a = k * 5.0 * M_PI / 180.0 + 0.013;
        const float c = float(std::cos(a)), s = float(std::sin(a));
        for (float r : {100.0f, 60.0f}) {
            const float off = 0.05f * float(k % 7); // on the outline, then farther off
            small.push_back(line(id++, P(c * (r - 1), s * (r - 1)), P(c * (r + 1), s * (r + 1))));
            small.push_back(line(id++, P(c * (r + off) - s, s * (r + off) + c), P(c * (r + off) + s, s * (r + off) - c)));
            small.push_back(circle(id++, P(c * (r + off), s * (r + off)), 1.0f));
        }
        const float x = -120.0f + 240.0f * float(k) / 71.0f;
        small.push_back(line(id++, P(x, -160), P(x + 0.3f, 160)));
    }
    int total = 0;
    auto compare = [&total](THW_Path* x, THW_Path* y) { expectFinderAsExhaustive(x, y, total); };
    for (auto& l : longOnes) {
        for (auto& m : small) {
            compare(l.get(), m.get());
            compare(m.get(), l.get());
        }
        for (auto& m : longOnes)
            if (m != l)
                compare(l.get(), m.get());
    }
    EXPECT_GT(total, 1000);
}

TEST(FindIntersections, PrefilterDropsNothingAroundRingsAndBetweenPieces)
{
    // Circles, an ellipse and a wide arc of many points (one far from the
    // origin) with short lines and small circles inside them, across them,
    // tangent to them and a little either side of the joint distance; then
    // pieces of one line each: ends that touch, ends 0.1 apart, collinear
    // overlaps and parallels 0.1 apart, at every angle. The finder passes
    // over pairs it can tell apart early; it must still give exactly what
    // the exhaustive walk gives.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), len(0.5f, 12.0f);
    struct Ring {
        TPointF c;
        float r;
    };
    const Ring rings[] = {{P(0, 0), 75.0f}, {P(5000.3f, -3000.7f), 50.0f}, {P(300, 20), 40.0f}};
    std::vector<std::unique_ptr<THW_Path>> outlines, small;
    outlines.push_back(circle(1, rings[0].c, 2 * rings[0].r));
    outlines.push_back(circle(2, rings[1].c, 2 * rings[1].r));
    auto e = newPath(3);
    e->drawEllipsePath(rings[2].c, 2 * rings[2].r, 1.5f * rings[2].r);
    outlines.push_back(std::move(e));
    outlines.push_back(arc(4, rings[0].c, rings[0].r - 0.1f, 30.0f, 250.0f));
    for (const auto& o : outlines)
        ASSERT_GT(o->Data().Points().size(), 70u);
    int id = 10;
    const float offsets[] = {-6.0f, -0.3f, -0.2f, -0.15f, -0.12f, -0.1f, -0.05f, 0.0f,
                             0.05f, 0.1f,  0.12f, 0.15f,  0.2f,   0.3f,  6.0f};
    for (const Ring& ring : rings)
        for (int k = 0; k < 36; ++k) {
            const double a = k * 10.0 * M_PI / 180.0 + 0.007 * k;
            const float c = float(std::cos(a)), s = float(std::sin(a));
            for (const float off : offsets) {
                const TPointF at(ring.c.x + c * (ring.r + off), ring.c.y + s * (ring.r + off));
                const float l = len(rng);
                switch (id % 4) {
                case 0: small.push_back(line(id, at, P(at.x - s * l, at.y + c * l))); break; // along the ring
                case 1: small.push_back(line(id, at, P(at.x + c * l, at.y + s * l))); break; // out of it
                case 2: small.push_back(line(id, at, P(at.x + l, at.y + (unit(rng) < 0.5f ? 0.0f : l)))); break;
                default: small.push_back(line(id, at, P(at.x, at.y - l))); break;
                }
                ++id;
            }
            // Small circles touching the ring from inside and outside, and 0.1 off.
            for (const float d : {0.0f, 0.1f}) {
                const float rr = 1.5f;
                small.push_back(circle(id++, P(ring.c.x + c * (ring.r - rr - d), ring.c.y + s * (ring.r - rr - d)), 2 * rr));
                small.push_back(circle(id++, P(ring.c.x + c * (ring.r + rr + d), ring.c.y + s * (ring.r + rr + d)), 2 * rr));
            }
        }
    int total = 0;
    auto compare = [&total](THW_Path* x, THW_Path* y) { expectFinderAsExhaustive(x, y, total); };
    for (auto& o : outlines) {
        for (auto& m : small) {
            compare(o.get(), m.get());
            compare(m.get(), o.get());
        }
        for (auto& m : outlines)
            if (m != o)
                compare(o.get(), m.get());
    }
    EXPECT_GT(total, 500);

    // Pieces of one line each.
    std::vector<std::unique_ptr<THW_Path>> pieces;
    for (int k = 0; k < 24; ++k) {
        const double a = k * 15.0 * M_PI / 180.0 + (k % 3 == 0 ? 0.0 : 0.01 * k);
        const float c = float(std::cos(a)), s = float(std::sin(a));
        const TPointF o(40.0f * float(k % 6), 40.0f * float(k / 6));
        const TPointF p(o.x + 10 * c, o.y + 10 * s), q(o.x + 20 * c, o.y + 20 * s);
        pieces.push_back(line(id++, o, p));
        pieces.push_back(line(id++, p, q)); // touches the one before
        pieces.push_back(line(id++, P(q.x + 0.1f * c, q.y + 0.1f * s), P(q.x + 5 * c, q.y + 5 * s))); // 0.1 on
        pieces.push_back(line(id++, P(o.x + 5 * c, o.y + 5 * s), P(o.x + 15 * c, o.y + 15 * s))); // overlaps both
        pieces.push_back(line(id++, P(o.x - 0.1f * s, o.y + 0.1f * c), P(p.x - 0.1f * s, p.y + 0.1f * c))); // 0.1 beside
        pieces.push_back(line(id++, P(p.x + 3 * s, p.y - 3 * c), P(p.x - 3 * s, p.y + 3 * c)));   // across an end
        pieces.push_back(line(id++, P(o.x + 0.1f, o.y), P(o.x + 0.1f + 8 * s, o.y - 8 * c)));      // 0.1 off an end
    }
    int between = 0;
    auto comparePieces = [&between](THW_Path* x, THW_Path* y) { expectFinderAsExhaustive(x, y, between); };
    for (auto& x : pieces)
        for (auto& y : pieces)
            if (x != y)
                comparePieces(x.get(), y.get());
    EXPECT_GT(between, 300);
}

TEST(IntersectionList, AddRefusesTheSamePointOfTheSamePair)
{
    auto a = line(1, P(0, 0), P(10, 10));
    auto b = line(2, P(0, 10), P(10, 0));
    auto c = line(3, P(5, 0), P(5, 10));
    TIntersections list;
    EXPECT_EQ(list.Add(std::make_unique<TIntersection>(P(5, 5), a.get(), b.get())), 0);
    // The same pair either way round, the same point to the hundredth.
    EXPECT_EQ(list.Add(std::make_unique<TIntersection>(P(5.004f, 5), b.get(), a.get())), -1);
    // Another pair at the same point is listed.
    EXPECT_EQ(list.Add(std::make_unique<TIntersection>(P(5, 5), a.get(), c.get())), 1);
    // The same pair at another point is listed.
    EXPECT_EQ(list.Add(std::make_unique<TIntersection>(P(6, 5), a.get(), b.get())), 2);
    EXPECT_EQ(list.Count(), 3);

    EXPECT_EQ(list.removeOf(b.get()), 2);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Path2(), c.get());
    // Once gone, the same point of the same pair is taken again.
    EXPECT_EQ(list.Add(std::make_unique<TIntersection>(P(5, 5), b.get(), a.get())), 1);
    auto taken = list.takeAt(1);
    EXPECT_EQ(taken->Path1(), b.get());
    EXPECT_EQ(list.Add(std::move(taken)), 1);
    EXPECT_EQ(list.Add(std::make_unique<TIntersection>(P(5, 5), a.get(), b.get())), -1);
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.Add(std::make_unique<TIntersection>(P(5, 5), a.get(), b.get())), 0);
}

// The duplicate test finds every listed item of a pair however the list got
// there: thousands of items (the index grows several times), many points per
// pair, removals by index and by shape in any order. Held against a plain
// search of the list.
TEST(IntersectionList, AddRefusesExactlyTheListedPointsAfterAnyMixOfChanges)
{
    std::vector<std::unique_ptr<THW_Path>> shapes;
    for (int i = 0; i < 30; ++i)
        shapes.push_back(line(i + 1, P(i, 0), P(i, 10)));
    auto listed = [](const TIntersections& list, const TIntersection& c) {
        return std::any_of(list.begin(), list.end(), [&c](const TIntersection* it) {
            const bool samePair = (it->Path1() == c.Path1() && it->Path2() == c.Path2()) ||
                                  (it->Path1() == c.Path2() && it->Path2() == c.Path1());
            return samePair && isSamePoint(it->Point(), c.Point(), 0.0f);
        });
    };
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        TIntersections list;
        int refused = 0, taken = 0;
        for (int step = 0; step < 12000; ++step) {
            const unsigned op = rng() % 1000;
            if (op < 800 || list.Count() == 0) {
                // Few points per pair, so that many additions repeat a listed one.
                const size_t a = rng() % shapes.size();
                const size_t b = (a + 1 + rng() % (shapes.size() - 1)) % shapes.size();
                auto c = std::make_unique<TIntersection>(P(float(rng() % 6), 0), shapes[a].get(), shapes[b].get());
                const bool before = listed(list, *c);
                const int count = list.Count();
                const int at = list.Add(std::move(c));
                if (before) {
                    ++refused;
                    ASSERT_EQ(at, -1);
                    ASSERT_EQ(list.Count(), count);
                } else {
                    ++taken;
                    ASSERT_EQ(at, count);
                }
            } else if (op < 996) {
                list.takeAt(static_cast<int>(rng() % static_cast<unsigned>(list.Count())));
            } else {
                const THW_Path* gone = shapes[rng() % shapes.size()].get();
                const int count = list.Count();
                const int removed = list.removeOf(gone);
                ASSERT_EQ(list.Count(), count - removed);
                for (const TIntersection* it : list)
                    ASSERT_TRUE(it->Path1() != gone && it->Path2() != gone);
            }
        }
        // Both ways were taken often, and the list grew to thousands.
        EXPECT_GT(refused, 1000) << list.Count() << " " << taken;
        EXPECT_GT(taken, 3000);
        EXPECT_GT(list.Count(), 500);
        // Every item left is still found: each one listed again is refused.
        for (const TIntersection* it : std::vector<TIntersection*>(list.begin(), list.end()))
            EXPECT_EQ(list.Add(std::make_unique<TIntersection>(it->Point(), it->Path2(), it->Path1())), -1);
    }
}

TEST(IntersectionList, CopyKeepsPointShapesAndCrossingButNotTheIds)
{
    auto a = line(1, P(0, 0), P(10, 10));
    auto b = line(2, P(0, 10), P(10, 0));
    TIntersection i(P(5, 5), a.get(), b.get());
    EXPECT_FALSE(i.IsCrossing());
    EXPECT_EQ(i.PathID1(), -1);
    i.setIsCrossing(true);
    i.setPathID1(1);
    i.setPathID2(2);
    auto c = i.createCopy();
    EXPECT_TRUE(c->Point().exactlyEquals(P(5, 5)));
    EXPECT_EQ(c->Path1(), a.get());
    EXPECT_EQ(c->Path2(), b.get());
    EXPECT_TRUE(c->IsCrossing());
    EXPECT_EQ(c->PathID1(), -1);
    EXPECT_EQ(c->PathID2(), -1);
}

// After any mix of additions, removals by index and removals by shape, the
// list is the items it held when its journal was taken, less the places the
// journal names, followed by the items it counts as added.
TEST(IntersectionList, JournalTellsHowTheListDiffersFromWhenItWasTaken)
{
    std::vector<std::unique_ptr<THW_Path>> shapes;
    for (int i = 0; i < 20; ++i)
        shapes.push_back(line(i + 1, P(i, 0), P(i, 10)));
    int serial = 0;
    auto item = [&](std::mt19937& rng) {
        const size_t a = rng() % shapes.size();
        const size_t b = (a + 1 + rng() % (shapes.size() - 1)) % shapes.size();
        // The point names the item.
        return std::make_unique<TIntersection>(P(serial++, 0), shapes[a].get(), shapes[b].get());
    };
    auto names = [](const TIntersections& list) {
        std::vector<float> out;
        for (const TIntersection* it : list)
            out.push_back(it->Point().x);
        return out;
    };

    int told = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        TIntersections list;
        EXPECT_EQ(list.journal().addedSince(0), -1);
        for (int i = 0; i < 400; ++i)
            list.Add(item(rng));
        // Changes before the take are no part of the journal.
        list.takeAt(static_cast<int>(rng() % 400));
        list.takeJournal();
        const std::vector<float> taken = names(list);
        EXPECT_EQ(list.journal().addedSince(list.Count()), 0);
        EXPECT_TRUE(list.journal().FRemoved.empty());

        const int steps = 1 + static_cast<int>(rng() % 30);
        for (int k = 0; k < steps; ++k) {
            const unsigned op = rng() % 10;
            if (op < 4)
                list.Add(item(rng));
            else if (op < 9 && list.Count() > 0)
                list.takeAt(static_cast<int>(rng() % static_cast<unsigned>(list.Count())));
            else
                list.removeOf(shapes[rng() % shapes.size()].get());
        }
        const int added = list.journal().addedSince(list.Count());
        if (list.journal().FWhole) {
            EXPECT_EQ(added, -1);
            continue;
        }
        ++told;
        ASSERT_GE(added, 0);
        const std::vector<int>& removed = list.journal().FRemoved;
        ASSERT_TRUE(std::is_sorted(removed.begin(), removed.end()));
        std::vector<float> expected;
        for (size_t i = 0, r = 0; i < taken.size(); ++i) {
            if (r < removed.size() && removed[r] == static_cast<int>(i))
                ++r;
            else
                expected.push_back(taken[i]);
        }
        const std::vector<float> now = names(list);
        ASSERT_GE(now.size(), static_cast<size_t>(added));
        expected.insert(expected.end(), now.end() - added, now.end());
        EXPECT_EQ(now, expected);
    }
    // Most runs stay within what the journal tells.
    EXPECT_GT(told, 20);

    // Emptying the list leaves the journal telling nothing until taken again.
    TIntersections list;
    std::mt19937 rng(7);
    list.Add(item(rng));
    list.takeJournal();
    list.clear();
    EXPECT_TRUE(list.journal().FWhole);
    EXPECT_EQ(list.journal().addedSince(list.Count()), -1);
}

TEST(AddPathIntersections, LineThroughACircleIsSolvedExactly)
{
    Doc d;
    THW_Path* c = d.put(circle(1, P(0, 0), 10));
    THW_Path* l = d.put(line(2, P(-10, 0), P(10, 0)));
    TIntersections list;
    addPathIntersectionsOf(d.list, d.list.shapes(), list, l);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(near(list[0]->Point(), -5, 0, 0.0001f));
    EXPECT_TRUE(near(list[1]->Point(), 5, 0, 0.0001f));
    for (TIntersection* i : list) {
        EXPECT_TRUE(i->IsCrossing());
        EXPECT_EQ(i->Path1(), l);
        EXPECT_EQ(i->Path2(), c);
        EXPECT_EQ(i->PathID1(), 2);
        EXPECT_EQ(i->PathID2(), 1);
    }
}

TEST(AddPathIntersections, LineEndingOnACircleTouchesThere)
{
    Doc d;
    THW_Path* c = d.put(circle(1, P(0, 0), 10));
    THW_Path* l = d.put(line(2, P(-10, 0), P(5, 0)));
    TIntersections list;
    // Added from the circle's side this time.
    addPathIntersectionsOf(d.list, d.list.shapes(), list, c);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(near(list[0]->Point(), 5, 0, 0.0001f));
    EXPECT_FALSE(list[0]->IsCrossing());
    EXPECT_TRUE(near(list[1]->Point(), -5, 0, 0.0001f));
    EXPECT_TRUE(list[1]->IsCrossing());
    EXPECT_EQ(list[0]->Path1(), l);
}

TEST(AddPathIntersections, ArcsAndCurvesGoThroughTheFinder)
{
    Doc d;
    d.put(arc(1, P(0, 0), 10, 180, 180));  // upper half (y negative)
    THW_Path* l = d.put(line(2, P(0, -20), P(0, 20)));
    TIntersections list;
    addPathIntersectionsOf(d.list, d.list.shapes(), list, l);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(near(list[0]->Point(), 0, -10, 0.05f));
}

TEST(AddPathIntersections, SkipsItselfMarksHiddenAndForeignIndependentLayers)
{
    Doc d;
    d.list.addLayer(1, QStringLiteral("Hidden"), false);
    d.list.addLayer(2, QStringLiteral("Own"), true);
    d.list.setIsIndependentLayer(2, true);
    THW_Path* l = d.put(line(1, P(0, 0), P(10, 10)), 0);
    d.put(line(2, P(0, 10), P(10, 0)), 1);        // hidden partner
    d.put(line(3, P(0, 5), P(10, 5)), 2);         // independent layer
    d.put(line(4, P(5, 0), P(5, 10)), 0);         // meets
    TPrickingIron iron;
    auto hole = newPath(5);
    hole->createStichPath(P(5, 5), false, &iron, 0, 0);
    THW_Path* h = d.put(std::move(hole), 0);
    auto dot = newPath(6);
    dot->drawDotPath(P(5, 5), 1);
    THW_Path* dt = d.put(std::move(dot), 0);

    TIntersections list;
    addPathIntersectionsOf(d.list, d.list.shapes(), list, l);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Path1()->ID(), 4);

    TIntersections none;
    addPathIntersectionsOf(d.list, d.list.shapes(), none, h);
    addPathIntersectionsOf(d.list, d.list.shapes(), none, dt);
    EXPECT_TRUE(none.isEmpty());

    // The independent layer's line meets nothing on layer 0 either.
    addPathIntersectionsOf(d.list, d.list.shapes(), none, d.list.Items(2));
    EXPECT_TRUE(none.isEmpty());
}

TEST(RebuildIntersections, HonoursIndependenceButNotVisibility)
{
    Doc d;
    d.list.addLayer(1, QStringLiteral("Hidden"), false);
    d.list.addLayer(2, QStringLiteral("Own"), true);
    d.list.setIsIndependentLayer(2, true);
    d.put(line(1, P(0, 0), P(10, 10)), 0);
    d.put(line(2, P(0, 10), P(10, 0)), 1);
    d.put(line(3, P(0, 5), P(10, 5)), 2);
    TIntersections list;
    rebuildIntersections(d.list, list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Path1()->ID(), 1);
    EXPECT_EQ(list[0]->Path2()->ID(), 2);
}

TEST(RebuildIntersections, SkipsCirclesFarApart)
{
    Doc d;
    d.put(circle(1, P(0, 0), 10));
    d.put(circle(2, P(8, 0), 10));
    d.put(circle(3, P(100, 0), 10));
    TIntersections list;
    rebuildIntersections(d.list, list);
    EXPECT_EQ(list.Count(), 2);
}

TEST(RebuildIntersections, SameResultAsTheExhaustiveRebuild)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(0.0f, 120.0f), size(2.0f, 30.0f), ang(0.0f, 360.0f);
    Doc d;
    d.list.addLayer(1, QStringLiteral("Own"), true);
    d.list.setIsIndependentLayer(1, true);
    TPrickingIron iron;
    for (int i = 0; i < 160; ++i) {
        const TPointF p(pos(rng), pos(rng));
        const int layer = i % 7 == 0 ? 1 : 0;
        switch (i % 5) {
        case 0: d.put(line(i, p, {pos(rng), pos(rng)}), layer); break;
        case 1: d.put(bezier(i, p, {pos(rng), pos(rng)}, {pos(rng), pos(rng)}, {pos(rng), pos(rng)}), layer); break;
        case 2: d.put(arc(i, p, size(rng), ang(rng), ang(rng) - 180.0f), layer); break;
        case 3: d.put(circle(i, p, size(rng)), layer); break;
        default: {
            auto h = newPath(i);
            h->createStichPath(p, false, &iron, 0, 0);
            d.put(std::move(h), layer);
        }
        }
    }
    // Lines joined end to end, so that joints are in the mix.
    d.put(line(500, P(10, 10), P(20, 10)));
    d.put(line(501, P(20, 10), P(20, 30)));

    TIntersections fast, slow;
    rebuildIntersections(d.list, fast);
    intersections_detail::rebuildIntersectionsExhaustive(d.list, slow);
    ASSERT_EQ(fast.Count(), slow.Count());
    EXPECT_GT(fast.Count(), 50);
    EXPECT_TRUE(sameMeetingPoints(fast, slow));
}

// Columns of short pieces end to end, crossed by a few lines longer than the
// whole drawing and a large circle: the neighbour search finds every pair the
// exhaustive one does, also those of shapes far larger than the rest.
TEST(RebuildIntersections, ColumnsOfPiecesAndLongShapesAsTheExhaustiveRebuild)
{
    Doc d;
    int id = 1;
    for (int col = 0; col < 6; ++col)
        for (int k = 0; k < 40; ++k) {
            const float x = 10.0f * float(col) + (k % 2 ? 0.5f : 0.0f);
            d.put(line(id++, P(x, 2.0f * float(k)), P(x + (k % 2 ? -0.5f : 0.5f), 2.0f * float(k + 1))));
        }
    d.put(line(id++, P(-100, 13), P(200, 14)));
    d.put(line(id++, P(25, -100), P(26, 300)));
    d.put(line(id++, P(-100, -100), P(200, 300)));
    d.put(circle(id++, P(25, 40), 30));
    d.put(line(id++, P(-100, 60), P(200, 60)));
    d.put(line(id++, P(-5, -2), P(115, 98)));
    d.put(circle(id++, P(25, 40), 60));

    TIntersections fast, slow;
    rebuildIntersections(d.list, fast);
    intersections_detail::rebuildIntersectionsExhaustive(d.list, slow);
    ASSERT_EQ(fast.Count(), slow.Count());
    EXPECT_GT(fast.Count(), 250);
    EXPECT_TRUE(sameMeetingPoints(fast, slow));
}

TEST(PointNearOutline, WithinATenthOfAMillimetre)
{
    auto l = line(1, P(0, 0), P(10, 0));
    EXPECT_TRUE(isPointNearPathOutline(l.get(), P(5, 0.05f)));
    EXPECT_TRUE(isPointNearPathOutline(l.get(), P(10, 0)));
    EXPECT_FALSE(isPointNearPathOutline(l.get(), P(5, 0.2f)));
    EXPECT_FALSE(isPointNearPathOutline(l.get(), P(10.5f, 0)));
    auto c = circle(2, P(0, 0), 10);
    EXPECT_TRUE(isPointNearPathOutline(c.get(), P(5, 0)));
    EXPECT_FALSE(isPointNearPathOutline(c.get(), P(0, 0)));
}

TEST(AddPathIntersectionsOfMany, SameAsAddingTheMovedShapesOneByOne)
{
    // Layers: 0 plain, 1 independent, 2 hidden; a mix of kinds, and a moved
    // set that holds some of every kind and layer, in an order unlike the
    // document's.
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> pos(0.0f, 100.0f), size(2.0f, 30.0f), ang(0.0f, 360.0f);
    Doc d;
    d.list.addLayer(1, QStringLiteral("Own"), true);
    d.list.setIsIndependentLayer(1, true);
    d.list.addLayer(2, QStringLiteral("Hidden"), false);
    TPrickingIron iron;
    std::vector<THW_Path*> all;
    for (int i = 0; i < 150; ++i) {
        const TPointF p(pos(rng), pos(rng));
        const int layer = i % 6 == 0 ? 1 : (i % 6 == 1 ? 2 : 0);
        switch (i % 5) {
        case 0: all.push_back(d.put(line(i, p, {pos(rng), pos(rng)}), layer)); break;
        case 1:
            all.push_back(
                d.put(bezier(i, p, {pos(rng), pos(rng)}, {pos(rng), pos(rng)}, {pos(rng), pos(rng)}), layer));
            break;
        case 2: all.push_back(d.put(arc(i, p, size(rng), ang(rng), ang(rng) - 180.0f), layer)); break;
        case 3: all.push_back(d.put(circle(i, p, size(rng)), layer)); break;
        default: {
            auto h = newPath(i);
            h->createStichPath(p, false, &iron, 0, 0);
            all.push_back(d.put(std::move(h), layer));
        }
        }
    }
    // Joints: a line ending on a circle and two lines meeting end to end.
    all.push_back(d.put(circle(600, P(50, 50), 20)));
    all.push_back(d.put(line(601, P(60, 50), P(90, 50))));
    all.push_back(d.put(line(602, P(90, 50), P(90, 80))));

    std::vector<THW_Path*> moved;
    for (size_t k = 0; k < all.size(); k += 3)
        moved.push_back(all[k]);
    std::reverse(moved.begin(), moved.end());
    moved.push_back(all[all.size() - 2]);

    TIntersections one, many;
    rebuildIntersections(d.list, one);
    rebuildIntersections(d.list, many);
    std::vector<const THW_Path*> gone(moved.begin(), moved.end());
    one.removeOf(gone);
    many.removeOf(gone);
    for (THW_Path* m : moved)
        addPathIntersectionsOf(d.list, d.list.shapes(), one, m);
    addPathIntersectionsOfMany(d.list, d.list.shapes(), many, moved);

    ASSERT_EQ(one.Count(), many.Count());
    EXPECT_GT(one.Count(), 100);
    EXPECT_TRUE(sameMeetingPoints(one, many));
    // Nothing of a hidden layer was met by the moved shapes of other layers.
    for (const TIntersection* it : many) {
        const bool hidden1 = it->Path1()->LayerID() == 2, hidden2 = it->Path2()->LayerID() == 2;
        if (hidden1 != hidden2) {
            const THW_Path* visible = hidden1 ? it->Path2() : it->Path1();
            const THW_Path* hidden = hidden1 ? it->Path1() : it->Path2();
            const bool visibleMoved = std::find(moved.begin(), moved.end(), visible) != moved.end();
            const bool hiddenMoved = std::find(moved.begin(), moved.end(), hidden) != moved.end();
            EXPECT_FALSE(visibleMoved && !hiddenMoved);
        }
    }
}

TEST(AddPathIntersectionsOfMany, AddedShapesMeetTheShapesBeforeThemAsIfAddedOneByOne)
{
    // Shapes just put into the document, in an order unlike the document's and
    // one of them twice: each place meets the shapes that are not new and the
    // new ones of earlier places, as adding them one after the other would.
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> pos(0.0f, 80.0f), size(2.0f, 30.0f), ang(0.0f, 360.0f);
    Doc d;
    d.list.addLayer(1, QStringLiteral("Own"), true);
    d.list.setIsIndependentLayer(1, true);
    std::vector<THW_Path*> all;
    for (int i = 0; i < 120; ++i) {
        const TPointF p(pos(rng), pos(rng));
        const int layer = i % 9 == 0 ? 1 : 0;
        switch (i % 4) {
        case 0: all.push_back(d.put(line(i, p, {pos(rng), pos(rng)}), layer)); break;
        case 1:
            all.push_back(
                d.put(bezier(i, p, {pos(rng), pos(rng)}, {pos(rng), pos(rng)}, {pos(rng), pos(rng)}), layer));
            break;
        case 2: all.push_back(d.put(arc(i, p, size(rng), ang(rng), ang(rng) - 180.0f), layer)); break;
        default: all.push_back(d.put(circle(i, p, size(rng)), layer)); break;
        }
    }
    std::vector<THW_Path*> added;
    for (size_t k = 1; k < all.size(); k += 2)
        added.push_back(all[k]);
    std::shuffle(added.begin(), added.end(), rng);
    added.insert(added.begin() + 20, added[40]); // one shape in two places

    TIntersections one, many;
    for (size_t k = 0; k < added.size(); ++k) {
        std::vector<THW_Path*> partners;
        for (THW_Path* p : d.list.shapes()) {
            const auto first = std::find(added.begin(), added.end(), p);
            if (first == added.end() || size_t(first - added.begin()) < k)
                partners.push_back(p);
        }
        addPathIntersectionsOf(d.list, partners, one, added[k]);
    }
    addIntersectionsOfAdded(d.list, many, added);

    ASSERT_EQ(one.Count(), many.Count());
    EXPECT_GT(one.Count(), 100);
    EXPECT_TRUE(sameMeetingPoints(one, many));
}

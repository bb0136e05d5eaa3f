/*
 * Checks the search for the shortest route along drawn shapes, and the helpers that measure and
 * cut their outlines. A test fills a shape list, rebuilds the intersections from it, builds a
 * TVertexNetwork on both and calls dpConnect with a start and a goal. The result is read from the
 * end vertex, whose links lead back to the start one joint at a time. The network works on the
 * shapes of the list, so the list and the intersections have to be complete before the search and
 * stay alive during it. The last test compares every reported distance with one computed by an
 * external Python script.
 */
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/route_network.h"
#include "model/shape_list.h"

#include "test_shapes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <map>
#include <random>

namespace {

using testshapes::line;
using testshapes::newPath;
using testshapes::P;

// A document with its meeting points rebuilt after every shape.
struct RouteDoc {
    TShapeList list;
    TIntersections icts;
    THW_Path* put(std::unique_ptr<THW_Path> p)
    {
        // The list takes ownership and returns the index that Items expects. The pointer handed
        // back is borrowed and serves to compare identities.
        THW_Path* raw = list.Items(list.add(std::move(p), 0));
        rebuildIntersections(list, icts);
        return raw;
    }
};

bool at(const TRouteVertex* v, float x, float y)
{
    // A null vertex counts as not being there, so a check on a missing vertex fails instead of
    // crashing.
    return v && std::fabs(v->Point().x - x) < 1e-4f && std::fabs(v->Point().y - y) < 1e-4f;
}

// The vertices of the route ending at v, from v back to the start.
std::vector<const TRouteVertex*> chainOf(const TRouteVertex* v)
{
    std::vector<const TRouteVertex*> out;
    // The walk ends at the start vertex, whose link back is null. The result is ordered goal
    // first, and it holds one vertex more than the route has joints.
    for (; v; v = v->MinDistFromVertex())
        out.push_back(v);
    return out;
}

TEST(RouteNetwork, TwoJoinedLinesThenAShortcut)
{
    RouteDoc d;
    d.put(line(1, P(0, 0), P(10, 0)));
    d.put(line(2, P(10, 0), P(10, 5)));
    {
        // The block ends this network before a third line joins the document; a new one is built
        // for the changed shapes. Here the route is 10 along the first line plus 5 along the
        // second. Both the vertices and the shapes are listed from the goal back.
        TVertexNetwork net(d.list.shapes(), &d.icts);
        EXPECT_TRUE(net.dpConnect(P(0, 0), P(10, 5)));
        EXPECT_EQ(net.Count(), 3);
        ASSERT_NE(net.EndVertex(), nullptr);
        EXPECT_FLOAT_EQ(net.EndVertex()->MinDist(), 15.0f);
        const auto chain = chainOf(net.EndVertex());
        ASSERT_EQ(chain.size(), 3u);
        EXPECT_TRUE(at(chain[0], 10, 5));
        EXPECT_TRUE(at(chain[1], 10, 0));
        EXPECT_TRUE(at(chain[2], 0, 0));
        EXPECT_EQ(chain[2], net.StartVertex());
        EXPECT_EQ(net.StartVertex()->MinDistJoint(), nullptr);
        EXPECT_FLOAT_EQ(net.StartVertex()->MinDist(), 0.0f);
        const auto shapes = net.getActualPathList(net.EndVertex());
        ASSERT_EQ(shapes.size(), 2u);
        EXPECT_EQ(shapes[0]->ID(), 2);
        EXPECT_EQ(shapes[1]->ID(), 1);
    }
    d.put(line(3, P(0, 0), P(10, 5)));
    TVertexNetwork net(d.list.shapes(), &d.icts);
    EXPECT_TRUE(net.dpConnect(P(0, 0), P(10, 5)));
    ASSERT_NE(net.EndVertex(), nullptr);
    // The direct line measures the square root of 125, about 11.18, and beats the 15 over the
    // corner. The goal now hangs directly on the start.
    EXPECT_NEAR(net.EndVertex()->MinDist(), std::sqrt(125.0), 1e-4);
    EXPECT_EQ(net.EndVertex()->MinDistFromVertex(), net.StartVertex());
    EXPECT_EQ(net.EndVertex()->MinDistJoint()->Path()->ID(), 3);
}

TEST(RouteNetwork, StartInsideALineLeavesTowardItsFartherEnd)
{
    RouteDoc d;
    d.put(line(1, P(0, 0), P(10, 0)));
    TVertexNetwork net(d.list.shapes(), &d.icts);
    EXPECT_TRUE(net.dpConnect(P(3, 0), P(0, 0)));
    ASSERT_NE(net.EndVertex(), nullptr);
    // The goal is 3 away along the same line, yet the search leaves an inner start toward the
    // farther end. It goes 7 to (10, 0) and then the whole line of 10 back, 17 in all.
    EXPECT_FLOAT_EQ(net.EndVertex()->MinDist(), 17.0f);
    const auto chain = chainOf(net.EndVertex());
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_TRUE(at(chain[0], 0, 0));
    EXPECT_TRUE(at(chain[1], 10, 0));
    EXPECT_TRUE(at(chain[2], 3, 0));
}

TEST(RouteNetwork, EqualPointsBuildNothing)
{
    RouteDoc d;
    d.put(line(1, P(0, 0), P(10, 0)));
    TVertexNetwork net(d.list.shapes(), &d.icts);
    // Equal to hundredths counts as equal.
    EXPECT_FALSE(net.dpConnect(P(0, 0), P(0.004, 0.001)));
    // Both points round to (0.00, 0.00), so the call returns before any vertex or joint is made,
    // and the start vertex stays null too.
    EXPECT_EQ(net.Count(), 0);
    EXPECT_TRUE(net.Joints().empty());
    EXPECT_EQ(net.EndVertex(), nullptr);
    EXPECT_EQ(net.StartVertex(), nullptr);
}

TEST(RouteNetwork, GoalThatIsNoVertexLeavesNoEndVertex)
{
    RouteDoc d;
    d.put(line(1, P(0, 0), P(10, 0)));
    d.put(line(2, P(50, 50), P(60, 50)));  // not joined to the first
    TVertexNetwork net(d.list.shapes(), &d.icts);
    net.dpConnect(P(0, 0), P(5, 3));
    EXPECT_EQ(net.EndVertex(), nullptr);
    // The two vertices are the ends of the first line. The separate second line adds none, because
    // the network grows from the start along joined shapes. In the second search the goal is a
    // real line end, but it cannot be reached.
    EXPECT_EQ(net.Count(), 2);
    TVertexNetwork net2(d.list.shapes(), &d.icts);
    net2.dpConnect(P(0, 0), P(60, 50));
    EXPECT_EQ(net2.EndVertex(), nullptr);
}

TEST(RouteNetwork, GoalAtAMeetingPointEndsTheJointThere)
{
    RouteDoc d;
    d.put(line(1, P(0, 0), P(20, 0)));
    d.put(line(2, P(10, -5), P(10, 5)));  // crosses the first at (10, 0)
    // Without a recorded crossing the goal would be no vertex, and the checks below would fail for
    // the wrong reason.
    ASSERT_GE(d.icts.Count(), 1);
    TVertexNetwork net(d.list.shapes(), &d.icts);
    EXPECT_TRUE(net.dpConnect(P(0, 0), P(10, 0)));
    ASSERT_NE(net.EndVertex(), nullptr);
    EXPECT_FLOAT_EQ(net.EndVertex()->MinDist(), 10.0f);
    EXPECT_EQ(net.EndVertex()->MinDistFromVertex(), net.StartVertex());
    const TJointInfo* j = net.EndVertex()->MinDistJoint();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->Path()->ID(), 1);
    // The goal cuts the first line, so the joint stops there with length 10 instead of running the
    // full 20.
    EXPECT_FLOAT_EQ(j->Length(), 10.0f);
    // No joint of the first line runs from its start past the goal to its end.
    EXPECT_EQ(net.findJoint(d.list.Items(0), P(0, 0), P(20, 0)), nullptr);
}

// Two routes of two lines each from (0, 0) to (10, 0): the one over the upper
// corner, `first` long, is found first; the one over the lower corner is
// `second` long.
struct TTieCase {
    double first;
    double second;
    bool firstStays;
};

class RouteTies : public ::testing::TestWithParam<TTieCase> {};

TEST_P(RouteTies, OnlyAStrictlyShorterRoundedRouteReplacesTheFirstFound)
{
    const TTieCase c = GetParam();
    // Each route consists of two equal lines spanning 5 across, so a line is half the route and
    // the corner's height is the root of (length / 2)² - 25. For 10.004 that is the root of
    // 25.020004 - 25, about 0.141.
    const double h1 = std::sqrt(c.first * c.first / 4.0 - 25.0);
    const double h2 = std::sqrt(c.second * c.second / 4.0 - 25.0);
    RouteDoc d;
    d.put(line(1, P(0, 0), P(5, h1)));
    d.put(line(2, P(5, h1), P(10, 0)));
    d.put(line(3, P(0, 0), P(5, -h2)));
    d.put(line(4, P(5, -h2), P(10, 0)));
    TVertexNetwork net(d.list.shapes(), &d.icts);
    ASSERT_TRUE(net.dpConnect(P(0, 0), P(10, 0)));
    const TRouteVertex* e = net.EndVertex();
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->MinDistFromVertex(), nullptr);
    if (c.firstStays) {
        EXPECT_NEAR(e->MinDist(), c.first, 1e-4);
        // The corner before the goal tells which route won: positive y is the upper one, negative
        // the lower one.
        EXPECT_GT(e->MinDistFromVertex()->Point().y, 0.0f);
    } else {
        // The replacing length is kept rounded to hundredths.
        EXPECT_NEAR(e->MinDist(), roundToHundredths(float(c.second)), 1e-5);
        EXPECT_LT(e->MinDistFromVertex()->Point().y, 0.0f);
    }
}

// Lengths are compared after rounding to hundredths. In the first pair both become 10.00, so the
// first route stays although it is 0.003 longer. In the last, 10.006 becomes 10.01 and loses to
// 10.00, though the real gap is just 0.002.
INSTANTIATE_TEST_SUITE_P(Lengths, RouteTies,
                         ::testing::Values(TTieCase{10.004, 10.001, true}, TTieCase{10.004, 10.0049, true},
                                           TTieCase{10.014, 10.001, false}, TTieCase{10.006, 10.004, false}));

// A point `dist` along the flattened outline of p.
TPointF pointAlong(const THW_Path& p, double dist)
{
    double s = 0;
    for (const TRectF& seg : p.getIntervals(false)) {
        const double g = calcDistance(seg.TopLeft(), seg.BottomRight());
        // s is the length of the segments already passed, so t is the share of the current one
        // still to go. For 4 along segments of 3 and 2, the second gives t = (4 - 3) / 2 = 0.5. A
        // distance beyond the outline ends at its end point.
        if (s + g >= dist) {
            const double t = (dist - s) / g;
            return TPointF(seg.Left + t * (seg.Right - seg.Left), seg.Top + t * (seg.Bottom - seg.Top));
        }
        s += g;
    }
    return p.EndPt();
}

TEST(RouteNetwork, PathLengthAlongACurve)
{
    auto b = newPath(1);
    b->drawBezierPath(P(0, 0), P(10, 20), P(30, -20), P(40, 0));
    std::vector<THW_Path*> shapes{b.get()};
    TVertexNetwork net(shapes, nullptr);
    const float total = b->calcTotalLength();
    // The two outputs receive each point's distance from the start of the outline. They begin at
    // -5, a value no position can have, so a call that left them unset would show.
    float l1 = -5, l2 = -5;
    EXPECT_FLOAT_EQ(net.calcPathLen(b.get(), b->StartPt(), b->EndPt(), l1, l2), total);
    EXPECT_FLOAT_EQ(net.calcPathLen(b.get(), b->EndPt(), b->StartPt(), l1, l2), total);
    const TPointF four = pointAlong(*b, 4.0);
    EXPECT_NEAR(net.calcPathLen(b.get(), four, b->EndPt(), l1, l2), total - 4.0, 0.01);
    EXPECT_NEAR(l1, 4.0, 0.01);
    EXPECT_NEAR(l2, total, 0.01);
    const TPointF ten = pointAlong(*b, 10.0);
    // The points sit at 10 and 4 and are given farther one first; the length is still the positive
    // difference, 6.
    EXPECT_NEAR(net.calcPathLen(b.get(), ten, four, l1, l2), 6.0, 0.01);
    // Points off the outline: neither is placed, the whole length.
    EXPECT_FLOAT_EQ(net.calcPathLen(b.get(), P(100, 100), P(200, 200), l1, l2), total);
    // The outputs are set to the total and 0, so their difference again gives the whole length
    // that is returned.
    EXPECT_FLOAT_EQ(l1, total);
    EXPECT_FLOAT_EQ(l2, 0.0f);
    // A line measures straight between the points.
    auto l = line(2, P(0, 0), P(10, 0));
    EXPECT_FLOAT_EQ(net.calcPathLen(l.get(), P(2, 0), P(7, 0), l1, l2), 5.0f);
    EXPECT_FLOAT_EQ(l1, 2.0f);
    EXPECT_FLOAT_EQ(l2, 7.0f);
}

TEST(RouteNetwork, ActualPathIsTheJointsPieceOfTheOutline)
{
    auto p = newPath(1);
    p->Data().MoveTo(P(0, 0));
    p->Data().LineTo(P(10, 0));
    p->Data().LineTo(P(10, 10));
    p->setStartPt(P(0, 0));
    p->setEndPt(P(10, 10));
    // Builds a joint from two points on the same path and returns its piece of the outline as a
    // path of its own, so each case below states just its two points.
    auto piece = [&](TPointF a, TPointF b) {
        TConnectionPointInfo c1, c2;
        c1.SetPoint(p.get(), a);
        c2.SetPoint(p.get(), b);
        TJointInfo j;
        j.SetJoint(c1, c2);
        return j.getActualPath();
    };
    {
        const auto q = piece(P(2, 0), P(5, 0));
        EXPECT_EQ(q->Data().GetPathString(), QStringLiteral("M2,0 L5,0 "));
        EXPECT_TRUE(q->StartPt().exactlyEquals(P(2, 0)));
        EXPECT_TRUE(q->EndPt().exactlyEquals(P(5, 0)));
        EXPECT_EQ(q->ID(), 1);
    }
    {
        // Given back to front, the piece still follows the outline's direction.
        const auto q = piece(P(10, 5), P(5, 0));
        // The corner at (10, 0) lies between the two points and has to stay in the piece; a
        // straight cut from (5, 0) to (10, 5) would leave the outline.
        EXPECT_EQ(q->Data().GetPathString(), QStringLiteral("M5,0 L10,0 L10,5 "));
    }
    {
        const auto q = piece(P(10, 10), P(0, 0));
        EXPECT_EQ(q->Data().GetPathString(), p->Data().GetPathString());
    }
    // The original outline is untouched.
    EXPECT_EQ(p->Data().Count(), 3);
    // A line's piece is a line between the two points.
    auto l = line(2, P(0, 0), P(10, 0));
    TConnectionPointInfo c1, c2;
    c1.SetPoint(l.get(), P(3, 0));
    c2.SetPoint(l.get(), P(8, 0));
    TJointInfo j;
    j.SetJoint(c1, c2);
    const auto q = j.getActualPath();
    EXPECT_EQ(q->kind(), THW_ShapeKind::Line);
    EXPECT_EQ(q->Data().GetPathString(), QStringLiteral("M3,0 L8,0 "));
}

TEST(RouteNetwork, ConnectionPointsAndJointHelpers)
{
    RouteDoc d;
    THW_Path* a = d.put(line(1, P(0, 0), P(10, 0)));
    THW_Path* b = d.put(line(2, P(10.01, 0), P(10, 8)));
    auto dot = newPath(3);
    dot->drawDotPath(P(10, 0), 1);
    // The dot goes straight into the list without a rebuild, so the intersections still describe
    // the two lines alone.
    d.list.add(std::move(dot), 0);
    TVertexNetwork net(d.list.shapes(), &d.icts);
    const auto cps = net.searchEdgeAndIntersections(P(10, 0));
    // Both line ends within 0.02, in document order; the dot takes no part.
    ASSERT_EQ(cps.size(), 2u);
    EXPECT_EQ(cps[0].Path(), a);
    EXPECT_TRUE(cps[0].IsEndPt());
    EXPECT_FALSE(cps[0].IsStartPt());
    EXPECT_EQ(cps[1].Path(), b);
    EXPECT_TRUE(cps[1].IsStartPt());
    // Inside an outline: the shape passing through the point, without flags.
    const auto inside = net.searchEdgeAndIntersections(P(4, 0));
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].Path(), a);
    EXPECT_FALSE(inside[0].IsStartPt() || inside[0].IsEndPt());
    EXPECT_TRUE(net.searchEdgeAndIntersections(P(40, 40)).empty());

    TConnectionPointInfo c1, c2;
    c1.SetPoint(a, P(0, 0));
    c2.SetPoint(a, P(10, 0));
    TJointInfo j;
    j.SetJoint(c1, c2);
    // A point belongs to a joint within a tolerance of 0.02: 0.015 passes and 0.025 does not. The
    // path must match too, which is why line b is refused at the very same point.
    EXPECT_TRUE(j.hasPoint(a, P(0.015, 0)));
    EXPECT_FALSE(j.hasPoint(a, P(0.025, 0)));
    EXPECT_FALSE(j.hasPoint(b, P(0, 0)));
    EXPECT_TRUE(j.getOpponent(P(0.004, 0)).exactlyEquals(P(10, 0)));
    EXPECT_TRUE(j.getOpponent(P(10, 0)).exactlyEquals(P(0, 0)));

    // Vertices are found by their point rounded to hundredths; the first stays.
    TRouteVertex* v = net.addVertex(P(1.234, 5.678));
    EXPECT_TRUE(v->Point().exactlyEquals(P(roundToHundredths(1.234f), roundToHundredths(5.678f))));
    // 1.2349 and 5.6751 round to the stored 1.23 and 5.68, while 1.236 rounds to 1.24 and finds
    // nothing. Adding a second vertex at the same rounded point creates a new object, but the
    // lookup keeps returning the first. A point with NaN matches no vertex.
    EXPECT_EQ(net.GetVertex(P(1.2349, 5.6751)), v);
    EXPECT_EQ(net.GetVertex(P(1.236, 5.68)), nullptr);
    TRouteVertex* twin = net.addVertex(P(1.23, 5.68));
    EXPECT_NE(twin, v);
    EXPECT_EQ(net.GetVertex(P(1.23, 5.68)), v);
    EXPECT_EQ(net.GetVertex(P(std::nanf(""), 0)), nullptr);
}

TEST(RouteNetwork, ChainOfAHundredThousandLinesKeepsToItsOwnStack)
{
    const int n = 100000;
    TShapeList list;
    // Each line starts where the one before it ended, zigzagging between y = 0 and y = 0.5, so
    // each is the root of 1.25 long. The shapes are added without a rebuild, and an empty set of
    // intersections suffices because the lines join at their ends.
    for (int i = 0; i < n; ++i)
        list.add(line(i + 1, P(i, (i % 2) * 0.5), P(i + 1, ((i + 1) % 2) * 0.5)), 0);
    TIntersections none;
    TVertexNetwork net(list.shapes(), &none);
    const TPointF goal(n, (n % 2) * 0.5);
    ASSERT_TRUE(net.dpConnect(P(0, 0), goal));
    EXPECT_EQ(net.Count(), n + 1);
    EXPECT_EQ(int(net.Joints().size()), n);
    ASSERT_NE(net.EndVertex(), nullptr);
    // Summed in single precision over 100,000 joints.
    EXPECT_NEAR(net.EndVertex()->MinDist(), n * std::sqrt(1.25), n * std::sqrt(1.25) * 1e-3);
    const auto shapes = net.getActualPathList(net.EndVertex());
    ASSERT_EQ(int(shapes.size()), n);
    EXPECT_EQ(shapes.front()->ID(), n);
    EXPECT_EQ(shapes.back()->ID(), 1);
}

// ---- cross-check against an independent shortest-path library ------------------------------------

// 300 lines and arcs between the nodes of a 10 mm lattice, so that ends join,
// lines pass through nodes and arcs cross lines; fixed seed.
void buildLatticeDocument(RouteDoc& d)
{
    std::mt19937 rng(4242u);
    // Taking the generator's raw output modulo the range keeps the document the same everywhere,
    // since the standard fixes the sequence of mt19937 but not the results of its distributions.
    auto node = [&](int lo, int hi) { return int(lo + rng() % uint32_t(hi - lo + 1)); };
    for (int i = 0; i < 300; ++i) {
        const int x = node(0, 7), y = node(0, 7);
        const TPointF a(x * 10.0, y * 10.0);
        if (i % 3 != 2) {
            const int dx = node(-2, 2), dy = node(-2, 2);
            if (dx == 0 && dy == 0) {
                // A line of no length is drawn again under the same i, so the IDs stay 1 to 300
                // without gaps and every third shape remains an arc.
                --i;
                continue;
            }
            d.list.add(line(i + 1, a, TPointF((x + dx) * 10.0, (y + dy) * 10.0)), 0);
        } else {
            // A half circle to a neighbouring node or a quarter circle to a diagonal one.
            auto p = newPath(i + 1);
            if (rng() % 2) {
                const TPointF b(a.x + 10, a.y);
                const float sweep = rng() % 2 ? 180.0f : -180.0f;
                p->drawArcPath(TPointF(a.x + 5, a.y), TPointF(5.0f, 5.0f), a, b, sweep);
            } else {
                const TPointF b(a.x + 10, a.y + 10);
                p->drawArcPath(TPointF(a.x + 10, a.y), TPointF(10.0f, 10.0f), a, b, -90.0f);
            }
            d.list.add(std::move(p), 0);
        }
    }
    // One rebuild after the last shape is enough here, as nothing searches the document in
    // between.
    rebuildIntersections(d.list, d.icts);
}

TEST(RouteNetwork, LabelsMatchDijkstraOfAnIndependentLibrary)
{
    RouteDoc d;
    buildLatticeDocument(d);
    TVertexNetwork net(d.list.shapes(), &d.icts);
    net.dpConnect(P(30, 30), P(70, 70));
    ASSERT_GT(net.Count(), 40);

    std::map<const TRouteVertex*, int> no;
    // The position in the network serves as the vertex number in the exchange file, so a number in
    // the script's answer leads back through Items.
    for (int i = 0; i < net.Count(); ++i)
        no[net.Items(i)] = i;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dump = dir.filePath(QStringLiteral("network.txt"));
    {
        // The stream and the file are closed at the end of this block, which puts the whole
        // network on the disk before the script reads it.
        QFile f(dump);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&f);
        out << "start " << no.at(net.StartVertex()) << "\n";
        for (const auto& j : net.Joints()) {
            const TRouteVertex* a = net.GetVertex(j->Points(0).Point());
            const TRouteVertex* b = net.GetVertex(j->Points(1).Point());
            ASSERT_TRUE(a && b);
            out << "joint " << no.at(a) << " " << no.at(b) << " "
                << QString::number(double(j->Length()), 'g', 17) << "\n";
        }
    }
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 with networkx is installed by scripts/bootstrap";
    QProcess proc;
    proc.start(python, {QStringLiteral(HW_FIXTURES_DIR "/route_dijkstra.py"), dump});
    ASSERT_TRUE(proc.waitForFinished(120000));
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    const QStringList lines = QString::fromLatin1(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 40);
    int checked = 0;
    for (const QString& l : lines) {
        const QStringList f = l.split(' ');
        ASSERT_EQ(f.size(), 3);
        const TRouteVertex* v = net.Items(f[0].toInt());
        const double dist = f[1].toDouble();
        if (v == net.StartVertex()) {
            EXPECT_EQ(dist, 0.0);
            continue;
        }
        // Routes are compared in hundredths, so a label may miss the true minimum by about 0.01 at
        // each joint. The allowance therefore grows with the longer of the two routes; with 5
        // joints it is 0.051. The chain holds one vertex more than joints, hence the -1.
        const int hops = std::max<int>(f[2].toInt(), int(chainOf(v).size()) - 1);
        EXPECT_NE(v->MinDistJoint(), nullptr) << "vertex " << f[0].toStdString() << " not reached";
        EXPECT_NEAR(v->MinDist(), dist, 0.01 * hops + 1e-3) << "vertex " << f[0].toStdString();
        ++checked;
    }
    // Guards against passing on an answer that names hardly any vertex besides the start.
    EXPECT_GT(checked, 40);
}

}  // namespace

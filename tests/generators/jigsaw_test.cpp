// The jigsaw generator without a window: its own random numbers, the shape
// of every edge by invariants over a table of puzzles, the counts, the
// reproducibility of a seed, and one pinned puzzle.
#include "generators/jigsaw.h"

#include "model/geometry.h"
#include "model/hw_path.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using TShapes = std::vector<std::unique_ptr<THW_Path>>;

// The ids restart at 1 on each call, so two runs with equal settings can be compared id by id, as
// fingerprint() does.
TShapes generate(const TJigsawSettings& s)
{
    int id = 0;
    return generateJigsaw(s, TJigsawStyle{}, [&id] { return ++id; });
}

// One edge of the output: a straight line or the three tab shapes.
struct TEdgeView {
    bool vertical = false;
    // Column and row of the grid point where the edge starts. A horizontal edge runs from (i * L,
    // j * L) to ((i + 1) * L, j * L), a vertical one to (i * L, (j + 1) * L).
    int i = 0, j = 0;
    // These pointers borrow from the shape list, which must outlive the view. Either line is set
    // or the other three are, so a null line marks a tab edge.
    const THW_Path* line = nullptr;
    const THW_Path* b1 = nullptr;
    const THW_Path* b2 = nullptr;
    const THW_Path* loop = nullptr;
};

// Splits the shapes (without vector paths) into their edges: rows first,
// then columns, as the generator emits them.
std::vector<TEdgeView> edgesOf(const TShapes& shapes, const TJigsawSettings& s)
{
    std::vector<TEdgeView> out;
    // Cursor into the flat shape list. Each edge moves it by one or three, so a wrong guess about
    // one border would misread every edge after it.
    size_t k = 0;
    auto takeEdge = [&](bool vertical, int i, int j, bool straight) {
        TEdgeView e;
        e.vertical = vertical;
        e.i = i;
        e.j = j;
        if (straight) {
            // at() throws if the generator made too few shapes; the count check after the loops
            // catches too many.
            e.line = shapes.at(k++).get();
        } else {
            // The arc is emitted last although it lies between the two curves: traced along the
            // edge, the order is b1, loop, b2.
            e.b1 = shapes.at(k++).get();
            e.b2 = shapes.at(k++).get();
            e.loop = shapes.at(k++).get();
        }
        out.push_back(e);
    };
    // NumY pieces have NumY + 1 grid lines, hence the <=. A 2 x 2 puzzle with straight borders
    // gives 2 lines, 2 tabs and 2 lines in its rows and the same in its columns: 8 lines and 12
    // tab shapes.
    for (int j = 0; j <= s.NumY; ++j)
        for (int i = 0; i < s.NumX; ++i)
            takeEdge(false, i, j, s.FlatEdge && (j == 0 || j == s.NumY));
    for (int i = 0; i <= s.NumX; ++i)
        for (int j = 0; j < s.NumY; ++j)
            takeEdge(true, i, j, s.FlatEdge && (i == 0 || i == s.NumX));
    EXPECT_EQ(k, shapes.size());
    return out;
}

struct TPuzzleCase {
    int nx, ny;
    double L;
    int32_t seed;
    bool flat, vector;
};

// The full cross product, 3 * 3 * 3 * 2 * 2 = 108 puzzles. The 1 x 1 size with straight borders is
// the extreme case: four lines and no tab at all.
std::vector<TPuzzleCase> puzzleCases()
{
    std::vector<TPuzzleCase> cases;
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {5, 3}};
    const double lengths[] = {5, 30, 1000};
    const int32_t seeds[] = {65535, -1, std::numeric_limits<int32_t>::min()};
    for (auto [nx, ny] : sizes)
        for (double L : lengths)
            for (int32_t seed : seeds)
                for (bool flat : {true, false})
                    for (bool vector : {false, true})
                        cases.push_back({nx, ny, L, seed, flat, vector});
    return cases;
}

TJigsawSettings settingsOf(const TPuzzleCase& c)
{
    TJigsawSettings s;
    s.NumX = c.nx;
    s.NumY = c.ny;
    s.PieceLength = c.L;
    s.Seed = c.seed;
    s.FlatEdge = c.flat;
    s.FlattenPath = c.vector;
    return s;
}

// Along the edge and away from its grid line, for a point.
void edgeFrame(const TEdgeView& e, double L, const TPointF& p, double& along, double& off)
{
    // For the vertical edge i = 1, j = 0 with L = 30, the point (35, 15) gives along = 15 and off
    // = 5. The sign of off tells the side of the grid line.
    const double x0 = e.i * L, y0 = e.j * L;
    along = e.vertical ? p.y - y0 : p.x - x0;
    off = e.vertical ? p.x - x0 : p.y - y0;
}

TEST(JigsawRandom, StateIsTheSeedAndDrawsFollowTheCongruence)
{
    // From state 0 one step gives 0 * 134775813 + 1 = 1, and the draw is that new state divided by
    // 2^32.
    TJigsawRandom zero(0);
    EXPECT_EQ(zero.random(), 1.0 / 4294967296.0);
    EXPECT_EQ(zero.state(), 1u);
    TJigsawRandom minusOne(-1);
    EXPECT_EQ(minusOne.state(), 0xFFFFFFFFu);
    minusOne.random();
    // The unsigned product wraps modulo 2^32. With the state standing for -1, the step gives
    // -134775813 + 1 = -134775812, which the next line writes as a positive remainder.
    EXPECT_EQ(minusOne.state(), uint32_t(0xFFFFFFFFu * 134775813u + 1u));
    EXPECT_EQ(minusOne.state(), 4294967296u - 134775812u);
    TJigsawRandom lowest(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(lowest.state(), 0x80000000u);
}

TEST(JigsawRandom, IntegerDrawsAreTheFloorOfTheScaledUnitDraw)
{
    // The lowest int is spelled as a difference because 2147483648 does not fit an int, and the
    // list needs one common type.
    for (int32_t seed : {0, 1, 65535, -1, -2147483647 - 1, 123456789}) {
        // Both generators start alike and take one draw per round, so the integer draw of one is
        // checked against the unit draw of the other from the same state.
        TJigsawRandom a(seed), b(seed);
        for (int k = 0; k < 200; ++k) {
            // The first range is 1, where 0 is the one valid result. The ranges then grow to 1 +
            // 199 * 7919 = 1575882, still below the modulus.
            const int n = 1 + k * 7919 % 2147483647;
            const int got = a.random(n);
            const double unit = b.random();
            EXPECT_EQ(got, static_cast<int>(std::floor(double(n) * unit))) << seed << " " << k;
            EXPECT_GE(got, 0);
            EXPECT_LT(got, n);
        }
    }
}

TEST(JigsawRandom, ASignedSeedFromTheRandomizer)
{
    // Over many clock seeds both signs come out, each a valid 32-bit seed.
    bool negative = false, positive = false;
    for (int32_t clock = 1; clock < 200; ++clock) {
        TJigsawRandom rng(clock * 104729);
        const int32_t s = randomizedSeed(rng);
        negative = negative || s < 0;
        positive = positive || s > 0;
        EXPECT_NE(s, std::numeric_limits<int32_t>::min());
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(JigsawEdge, MirrorAndFlipHelpers)
{
    THW_Path b(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
    b.drawBezierPath(TPointF(0.0f, 0.0f), TPointF(1.0f, 2.0f), TPointF(3.0f, 4.0f), TPointF(5.0f, 6.0f));
    // Each x becomes 10 - x and the points change order, so the curve still runs towards larger x:
    // the old start (0, 0) becomes the end (10, 0), and the first control point (1, 2) becomes the
    // second, (9, 2).
    mirrorBezierX(b, 10.0, true);
    EXPECT_EQ(b.StartPt(), TPointF(5.0f, 6.0f));
    EXPECT_EQ(b.BezierCp1(), TPointF(7.0f, 4.0f));
    EXPECT_EQ(b.BezierCp2(), TPointF(9.0f, 2.0f));
    EXPECT_EQ(b.EndPt(), TPointF(10.0f, 0.0f));
    flipBezierY(b);
    EXPECT_EQ(b.StartPt(), TPointF(5.0f, -6.0f));
    EXPECT_EQ(b.EndPt(), TPointF(10.0f, -0.0f));

    THW_Path arc(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 2);
    arc.drawArcPath(TPointF(5.0f, -2.0f), TPointF(1.0f, 1.0f), TPointF(4.0f, -2.0f), TPointF(6.0f, -2.0f), 180.0f);
    // The arc bulges from y = -2 to y = -3 before the flip and from 2 to 3 after it. Start and end
    // keep their roles, so the sweep has to change sign to pass on the mirrored side.
    flipArcY(arc);
    EXPECT_EQ(arc.StoredCenter(), TPointF(5.0f, 2.0f));
    EXPECT_EQ(arc.StartPt(), TPointF(4.0f, 2.0f));
    EXPECT_EQ(arc.SweepAngle(), -180.0f);
    // Still a half circle below its ends' chord... now above it, mirrored.
    for (const TPathPoint& p : arc.Data().Points())
        EXPECT_GE(p.Point.y, 2.0f - 1e-4f);
}

TEST(JigsawEdge, AnEdgeTakesNineDrawsAndThreeIds)
{
    // The second generator only counts. The congruence runs through all 2^32 states before
    // repeating, so equal states after nine steps mean the edge took nine draws, not merely some
    // number that happens to match.
    TJigsawRandom rng(42), counter(42);
    int ids = 0;
    TJigsawEdge e = makeJigsawEdge(rng, [&ids] { return ++ids; }, TJigsawStyle{}, 30.0, 0.15, 1.0 / 6.0, false);
    for (int k = 0; k < 9; ++k)
        counter.random();
    EXPECT_EQ(rng.state(), counter.state());
    EXPECT_EQ(ids, 3);
    // The ids follow the order in which edgesOf() expects the shapes: both curves, then the arc.
    EXPECT_EQ(e.FBezier1->ID(), 1);
    EXPECT_EQ(e.FBezier2->ID(), 2);
    EXPECT_EQ(e.FLoop->ID(), 3);
}

class JigsawInvariants : public ::testing::TestWithParam<TPuzzleCase> {};

TEST_P(JigsawInvariants, EndsKnobBandAndCounts)
{
    const TPuzzleCase c = GetParam();
    const TJigsawSettings s = settingsOf(c);
    const TShapes shapes = generate(s);
    const double L = c.L;
    const int nx = c.nx, ny = c.ny;

    // With FlattenPath each grid line is one merged path: ny + 1 rows and nx + 1 columns, so 5 x 3
    // gives 10 shapes. A merged path has no group, and its start and end are the corners of its
    // bounding box.
    if (c.vector) {
        ASSERT_EQ(int(shapes.size()), nx + ny + 2);
        for (const auto& p : shapes) {
            EXPECT_TRUE(isKind(*p, THW_ShapeKind::Other));
            const TRectF box = p->Data().GetBounds();
            EXPECT_EQ(p->StartPt(), box.TopLeft());
            EXPECT_EQ(p->EndPt(), box.BottomRight());
            EXPECT_EQ(p->GroupID(), 0);
        }
        // The same outline points as the shapes merged into it.
        TJigsawSettings plain = s;
        // The same seed without merging gives the puzzle to compare with. Equal totals mean that
        // merging drops no point, not even where one piece starts at the end of the previous one.
        plain.FlattenPath = false;
        const TShapes separate = generate(plain);
        size_t points = 0;
        for (const auto& p : separate)
            points += p->Data().Points().size();
        size_t merged = 0;
        for (const auto& p : shapes)
            merged += p->Data().Points().size();
        EXPECT_EQ(merged, points);
        // The checks below need separate lines, curves and arcs, which edgesOf() cannot find in
        // merged paths.
        return;
    }

    int lines = 0, tabShapes = 0;
    for (const auto& p : shapes)
        (isKind(*p, THW_ShapeKind::Line) ? lines : tabShapes) += 1;
    // For 5 x 3, straight borders give 2 * (5 + 3) = 16 lines and 3 * (2 * 5 + 4 * 3) = 66 tab
    // shapes; with tabs all round there are 3 * (4 * 5 + 6 * 3) = 114.
    if (c.flat) {
        EXPECT_EQ(lines, 2 * (nx + ny));
        EXPECT_EQ(tabShapes, 3 * ((ny - 1) * nx + (nx - 1) * ny));
    } else {
        EXPECT_EQ(lines, 0);
        EXPECT_EQ(tabShapes, 3 * ((ny + 1) * nx + (nx + 1) * ny));
    }

    const std::vector<TEdgeView> edges = edgesOf(shapes, s);
    // One group per row and per column.
    QSet<int> groups;
    // Group of each grid line: rows at 0 to ny, columns from ny + 1. An entry of 0 means not seen
    // yet, which works because group ids are asserted to be above 0.
    std::vector<int> groupOfList;
    for (const TEdgeView& e : edges) {
        const THW_Path* first = e.line ? e.line : e.b1;
        ASSERT_GT(first->GroupID(), 0);
        groups.insert(first->GroupID());
        for (const THW_Path* p : {e.line, e.b1, e.b2, e.loop})
            if (p) {
                // Every shape of a row (or a column) in the row's group.
                const int list = e.vertical ? ny + 1 + e.i : e.j;
                if (int(groupOfList.size()) <= list)
                    groupOfList.resize(list + 1, 0);
                if (groupOfList[list] == 0)
                    groupOfList[list] = p->GroupID();
                EXPECT_EQ(p->GroupID(), groupOfList[list]);
            }
    }
    // Each grid line was shown to have a single group, so as many distinct groups as grid lines
    // means that no two lines share one.
    EXPECT_EQ(groups.size(), (ny + 1) + (nx + 1));

    // An absolute tolerance, unlike the later ones that scale with L. Coordinates reach 5000 here,
    // where neighbouring floats are about 0.0005 apart.
    const float tolEnd = 0.01f;
    for (const TEdgeView& e : edges) {
        SCOPED_TRACE(testing::Message() << (e.vertical ? "v" : "h") << " " << e.i << "," << e.j);
        const TPointF from(e.i * L, e.j * L);
        const TPointF to = e.vertical ? TPointF(e.i * L, (e.j + 1) * L) : TPointF((e.i + 1) * L, e.j * L);
        if (e.line) {
            EXPECT_TRUE(isKind(*e.line, THW_ShapeKind::Line));
            EXPECT_TRUE(isSamePoint(e.line->StartPt(), from, tolEnd));
            EXPECT_TRUE(isSamePoint(e.line->EndPt(), to, tolEnd));
            continue;
        }
        ASSERT_TRUE(isKind(*e.b1, THW_ShapeKind::Bezier));
        ASSERT_TRUE(isKind(*e.b2, THW_ShapeKind::Bezier));
        ASSERT_TRUE(isKind(*e.loop, THW_ShapeKind::Arc));
        EXPECT_NEAR(e.b1->StartPt().x, from.x, tolEnd);
        EXPECT_NEAR(e.b1->StartPt().y, from.y, tolEnd);
        EXPECT_NEAR(e.b2->EndPt().x, to.x, tolEnd);
        EXPECT_NEAR(e.b2->EndPt().y, to.y, tolEnd);
        // The joints must match exactly, not nearly, so that the outline has no gap between curve
        // and knob.
        EXPECT_TRUE(isSamePoint(e.b1->EndPt(), e.loop->StartPt(), 0.0f));
        EXPECT_TRUE(isSamePoint(e.loop->EndPt(), e.b2->StartPt(), 0.0f));

        // The knob.
        EXPECT_NEAR(e.loop->Width(), 0.15 * L, 1e-5 * L);
        // Width and Height hold the radii of the arc, not its diameters: at L = 30 they are 4.5,
        // the distance from the knob's centre to either joint.
        EXPECT_NEAR(e.loop->Height(), 0.15 * L, 1e-5 * L);
        double along = 0, off = 0;
        edgeFrame(e, L, e.loop->StoredCenter(), along, off);
        EXPECT_NEAR(along, L / 2, 1e-4 * L);
        // A knob may lie on either side of its line, hence the absolute value. At L = 30 the
        // centre is 5 away, so along the line y = 30 it sits at 25 or 35.
        EXPECT_NEAR(std::abs(off), L / 6, 1e-4 * L);
        // The sign of the sweep depends on the direction of travel, so the size is compared. A
        // sweep of 270 to 290 degrees leaves 90 to 70 degrees open for the neck.
        const double sweep = std::abs(double(e.loop->SweepAngle()));
        EXPECT_GE(sweep, 270.0 - 1e-3);
        EXPECT_LE(sweep, 290.0 + 1e-3);

        // The band: within its span and within L/3 of its grid line.
        for (const THW_Path* p : {e.b1, e.b2, e.loop})
            for (const TPathPoint& pt : p->Data().Points()) {
                // The stored points include the control points. A cubic stays within the hull of
                // its control points, so checking them bounds the whole curve. The knob's circle
                // itself reaches L / 6 + 0.15 * L, about 0.317 * L.
                edgeFrame(e, L, pt.Point, along, off);
                EXPECT_GE(along, -1e-4 * L);
                EXPECT_LE(along, L + 1e-4 * L);
                EXPECT_LE(std::abs(off), L / 3);
            }
    }
}

// Readable case names ("p5x3_L30_seedm1_flat_paths"), and a printer that
// reads no padding bytes.
std::string caseName(const TPuzzleCase& c)
{
    // Test names allow no minus sign, so "m" stands for it. The seed is widened before negation
    // because the lowest 32-bit value has no positive counterpart in 32 bits.
    std::string seed = c.seed < 0 ? "m" + std::to_string(-int64_t(c.seed)) : std::to_string(c.seed);
    return "p" + std::to_string(c.nx) + "x" + std::to_string(c.ny) + "_L" + std::to_string(int(c.L)) + "_seed" +
           seed + (c.flat ? "_flat" : "_tabs") + (c.vector ? "_paths" : "_groups");
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TPuzzleCase.
void PrintTo(const TPuzzleCase& c, std::ostream* os)
{
    *os << caseName(c);
}

INSTANTIATE_TEST_SUITE_P(Puzzles, JigsawInvariants, ::testing::ValuesIn(puzzleCases()),
                         [](const ::testing::TestParamInfo<TPuzzleCase>& info) { return caseName(info.param); });

// Every defining number of every shape, exactly.
QString fingerprint(const TShapes& shapes)
{
    QString out;
    auto pt = [&out](const TPointF& p) {
        // Seventeen significant digits are enough to tell any two doubles apart, so a difference
        // in the last bit of a float shows up in the text.
        out += QString::number(double(p.x), 'g', 17) + QLatin1Char(',') + QString::number(double(p.y), 'g', 17) +
               QLatin1Char(' ');
    };
    for (const auto& p : shapes) {
        out += p->kindText() + QLatin1Char(' ') + QString::number(p->ID()) + QLatin1Char(' ') +
               QString::number(p->GroupID()) + QLatin1Char(' ');
        pt(p->StartPt());
        pt(p->EndPt());
        pt(p->BezierCp1());
        pt(p->BezierCp2());
        pt(p->StoredCenter());
        out += QString::number(double(p->SweepAngle()), 'g', 17) + QLatin1Char(' ');
        for (const TPathPoint& q : p->Data().Points())
            pt(q.Point);
        out += QLatin1Char('\n');
    }
    return out;
}

TEST(JigsawReproducibility, TheSameSeedGivesTheSameShapesBitForBit)
{
    for (const TPuzzleCase& c : {TPuzzleCase{5, 3, 30, 65535, false, false}, TPuzzleCase{2, 2, 30, -1, true, true}}) {
        const TShapes a = generate(settingsOf(c));
        const TShapes b = generate(settingsOf(c));
        EXPECT_EQ(fingerprint(a), fingerprint(b));
    }
    // The neighbouring seed must give another puzzle; otherwise a generator that ignored its seed
    // would pass the comparison above.
    TPuzzleCase other{5, 3, 30, 65536, false, false};
    EXPECT_NE(fingerprint(generate(settingsOf(other))),
              fingerprint(generate(settingsOf(TPuzzleCase{5, 3, 30, 65535, false, false}))));
}

TEST(JigsawReproducibility, StraightBordersLeaveEveryInnerTabAsItWas)
{
    // Tabs are drawn from one random sequence, so a border edge has to use up the same draws
    // whether it comes out straight or not. If it took fewer, the tabs after it would change
    // shape.
    for (int32_t seed : {65535, -1}) {
        TJigsawSettings s = settingsOf({3, 2, 30, seed, true, false});
        const TShapes flat = generate(s);
        s.FlatEdge = false;
        const TShapes tabs = generate(s);
        // The settings are built afresh because s now says FlatEdge = false, which would split the
        // straight borders wrongly.
        const std::vector<TEdgeView> a = edgesOf(flat, settingsOf({3, 2, 30, seed, true, false}));
        const std::vector<TEdgeView> b = edgesOf(tabs, s);
        ASSERT_EQ(a.size(), b.size());
        int inner = 0;
        // The same index means the same grid edge in both lists, since the order of edges does not
        // depend on FlatEdge; only the number of shapes per edge does.
        for (size_t k = 0; k < a.size(); ++k) {
            if (a[k].line)
                continue;
            ++inner;
            for (auto [p, q] : {std::pair{a[k].b1, b[k].b1}, std::pair{a[k].b2, b[k].b2},
                                std::pair{a[k].loop, b[k].loop}}) {
                EXPECT_EQ(p->StartPt(), q->StartPt());
                EXPECT_EQ(p->BezierCp1(), q->BezierCp1());
                EXPECT_EQ(p->BezierCp2(), q->BezierCp2());
                EXPECT_EQ(p->EndPt(), q->EndPt());
                EXPECT_EQ(p->Data().GetPathString(), q->Data().GetPathString());
            }
        }
        // A 3 x 2 puzzle has one inner row of 3 edges and two inner columns of 2, so 7 of its 17
        // edges are compared. The count keeps the loop from passing by skipping everything.
        EXPECT_EQ(inner, 3 * 1 + 2 * 2);
    }
}

TEST(JigsawReproducibility, TheTwoByTwoPuzzleOfSeed65535IsPinned)
{
    const TShapes shapes = generate(settingsOf({2, 2, 30, 65535, true, false}));
    // The defining points to a hundredth of a millimetre, in emission order.
    QString pinned;
    for (const auto& p : shapes) {
        auto pt = [&pinned](const TPointF& q) {
            pinned += QString::number(double(q.x), 'f', 2) + QLatin1Char(',') +
                      QString::number(double(q.y), 'f', 2) + QLatin1Char(' ');
        };
        // Each entry is the first letter of the kind and then its points in path order: two for a
        // line, four for a curve with its control points, and start, centre and end for an arc.
        pinned += p->kindText().left(1);
        pt(p->StartPt());
        if (isKind(*p, THW_ShapeKind::Bezier)) {
            pt(p->BezierCp1());
            pt(p->BezierCp2());
        }
        if (isKind(*p, THW_ShapeKind::Arc))
            pt(p->StoredCenter());
        pt(p->EndPt());
    }
    // As first generated: rows (the straight top and bottom borders, the
    // inner row's two tabs), then columns.
    const char* const expected =
        "L0.00,0.00 30.00,0.00 "
        "L30.00,0.00 60.00,0.00 "
        "B0.00,30.00 7.15,26.75 16.34,28.35 12.29,31.41 "
        "B17.87,31.54 13.90,28.24 18.53,27.78 30.00,30.00 "
        "A12.29,31.41 15.00,35.00 17.87,31.54 "
        "B30.00,30.00 39.22,31.60 45.78,31.60 42.07,28.41 "
        "B47.87,28.47 44.02,31.65 53.79,33.14 60.00,30.00 "
        "A42.07,28.41 45.00,25.00 47.87,28.47 "
        "L0.00,60.00 30.00,60.00 "
        "L30.00,60.00 60.00,60.00 "
        "L0.00,0.00 0.00,30.00 "
        "L0.00,30.00 0.00,60.00 "
        "B30.00,0.00 26.22,11.16 28.36,16.16 31.46,12.22 "
        "B31.38,17.68 28.34,13.58 26.44,21.00 30.00,30.00 "
        "A31.46,12.22 35.00,15.00 31.38,17.68 "
        "B30.00,30.00 34.23,38.94 31.55,46.14 28.57,42.26 "
        "B28.67,47.61 31.61,43.47 31.79,48.63 30.00,60.00 "
        "A28.57,42.26 25.00,45.00 28.67,47.61 "
        "L60.00,0.00 60.00,30.00 "
        "L60.00,30.00 60.00,60.00 ";
    // A change in the order of draws, the order of shapes or the geometry shows up here even when
    // the invariants still hold, and it means that existing seeds give different puzzles.
    EXPECT_EQ(pinned.toStdString(), std::string(expected));
}

}  // namespace

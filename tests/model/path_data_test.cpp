/*
 * Pins down the behaviour of TPathData: its text form, the SVG path syntax it reads, flattening of
 * curves to short lines, ellipses and arcs, and moves and transforms. The parsing tests compare
 * the stored points, in which one curve takes up three CurveTo entries, so indices and counts
 * below step in threes. Refused text must leave the path as it was. Flattening is held against a
 * plain reference walk bit for bit, and the text writer against a second route through a sink.
 */
#include "model/path_data.h"
#include "model/path_sink.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <limits>
#include <vector>
#include <stdexcept>

namespace {

// One stored point, not one command: a curve needs three of these, its two control points and then
// its end.
struct Expected {
    TPathPointKind kind;
    float x, y;
};

void expectPoints(const TPathData& p, const std::vector<Expected>& exp, float tol = 1e-4f)
{
    // Stops this helper before the loop could index past the shorter list; the calling test itself
    // carries on.
    ASSERT_EQ(p.Count(), static_cast<int>(exp.size())) << p.GetPathString().toStdString();
    for (int i = 0; i < p.Count(); ++i) {
        EXPECT_EQ(p.Point(i).Kind, exp[static_cast<size_t>(i)].kind) << "point " << i;
        EXPECT_NEAR(p.Point(i).Point.x, exp[static_cast<size_t>(i)].x, tol) << "point " << i;
        EXPECT_NEAR(p.Point(i).Point.y, exp[static_cast<size_t>(i)].y, tol) << "point " << i;
    }
}

// Short names so that the expected lists read like path text.
constexpr auto M = TPathPointKind::MoveTo;
constexpr auto L = TPathPointKind::LineTo;
constexpr auto C = TPathPointKind::CurveTo;
constexpr auto Z = TPathPointKind::Close;

} // namespace

TEST(PathData, TextFormOfMoveLineCurveClose)
{
    TPathData p;
    p.MoveTo(TPointF(10.0f, 20.0f));
    p.LineTo(TPointF(30.5f, 20.0f));
    p.CurveTo(TPointF(1.0f, 2.0f), TPointF(3.0f, 4.0f), TPointF(5.0f, 6.0f));
    p.ClosePath();
    // The three points of a curve are written under a single C, and each command ends with a
    // blank.
    EXPECT_EQ(p.GetPathString(), QStringLiteral("M10,20 L30.5,20 C1,2 3,4 5,6 Z "));
    // The close carries the start of its subpath.
    EXPECT_TRUE(p.Point(5).Point.exactlyEquals(TPointF(10.0f, 20.0f)));
    EXPECT_EQ(TPathData().GetPathString(), QString());
}

TEST(PathData, TextFormWritesDoubleWidenedSingles)
{
    TPathData p;
    p.MoveTo(TPointF(0.3f, -0.1f));
    // A single widened to double and printed with 15 significant digits: 0.3f is really
    // 0.30000001192..., and the text shows it.
    EXPECT_EQ(p.GetPathString(), QStringLiteral("M0.300000011920929,-0.100000001490116 "));
}

TEST(PathData, TextRoundTripIsBitExact)
{
    TPathData p;
    p.MoveTo(TPointF(0.1f, 1e-6f));
    p.LineTo(TPointF(-12345.678f, 3.4e7f));
    p.CurveTo(TPointF(1.0f / 3.0f, 2.0f / 3.0f), TPointF(-0.0001f, 7.77f), TPointF(100.125f, -99.5f));
    p.ClosePath();
    p.MoveTo(TPointF(5.0f, 5.0f));
    p.LineTo(TPointF(6.0f, 5.0f));
    TPathData q;
    // Nine significant digits are enough to identify a single, so text with 15 must bring back the
    // same bits, for tiny and large values alike.
    q.SetPathString(p.GetPathString());
    EXPECT_TRUE(p == q) << p.GetPathString().toStdString() << "\n" << q.GetPathString().toStdString();
}

TEST(PathData, SvgAbsoluteAndRelativeLinesWithImplicitRepeats)
{
    TPathData p;
    // m with extra pairs continues as relative lines; h/v and their absolute forms.
    p.SetPathString(QStringLiteral("m10 10 5 0 0 5 H 0 v-3 h2 V1 L4,4 6,6 l1-1"));
    // H, h, V and v replace one coordinate and keep the other: from (15, 15), H 0 gives (0, 15),
    // v-3 gives (0, 12), h2 gives (2, 12) and V1 gives (2, 1). The last step adds (1, -1) to (6,
    // 6).
    expectPoints(p, {{M, 10, 10}, {L, 15, 10}, {L, 15, 15}, {L, 0, 15}, {L, 0, 12}, {L, 2, 12},
                     {L, 2, 1}, {L, 4, 4}, {L, 6, 6}, {L, 7, 5}});
}

TEST(PathData, SvgOddNumberForms)
{
    TPathData p;
    // "-.5.5" is two numbers; exponents; a sign ends the previous number.
    p.SetPathString(QStringLiteral("M-.5.5L1e-3,2E1 l+1-1.5e0"));
    // The relative line adds 1 and -1.5 to (0.001, 20), which gives (1.001, 18.5).
    expectPoints(p, {{M, -0.5f, 0.5f}, {L, 0.001f, 20}, {L, 1.001f, 18.5f}});
}

TEST(PathData, SvgCloseReturnsToSubpathStartForRelativeCommands)
{
    TPathData p;
    p.SetPathString(QStringLiteral("M10,10 l10,0 z l0,5 m5,5 l1,1 Z"));
    // After z the current point is (10, 10) again, so l0,5 leads to (10, 15) without a new move.
    // The relative m then starts a subpath at (15, 20), and the second close carries that point.
    expectPoints(p, {{M, 10, 10}, {L, 20, 10}, {Z, 10, 10}, {L, 10, 15}, {M, 15, 20}, {L, 16, 21}, {Z, 15, 20}});
}

TEST(PathData, SvgSmoothCubicReflectsControlPoint)
{
    TPathData p;
    p.SetPathString(QStringLiteral("M0,0 C0,10 10,10 10,0 s10,-10 10,0"));
    // The s curve has no first control of its own: (10, 10) mirrored about the current point (10,
    // 0) gives (10, -10). Its given pairs are relative to (10, 0), hence (20, -10) and (20, 0).
    expectPoints(p, {{M, 0, 0}, {C, 0, 10}, {C, 10, 10}, {C, 10, 0}, {C, 10, -10}, {C, 20, -10}, {C, 20, 0}});
}

TEST(PathData, SvgQuadraticsBecomeCubics)
{
    TPathData p;
    // Q control (3,6) from (0,0) to (6,0): cubic controls at 2/3 towards it. T reflects it.
    p.SetPathString(QStringLiteral("M0,0 Q3,6 6,0 T12,0"));
    // T mirrors the quadratic control (3, 6) about (6, 0) to (9, -6), not the cubic one. Two
    // thirds of the way towards it from (6, 0) and from (12, 0) are (8, -4) and (10, -4).
    expectPoints(p, {{M, 0, 0}, {C, 2, 4}, {C, 4, 4}, {C, 6, 0}, {C, 8, -4}, {C, 10, -4}, {C, 12, 0}});
}

TEST(PathData, SvgArcHalfCircleOnCircle)
{
    TPathData p;
    // Half circle of radius 10 from (0,0) to (20,0); the sweep flag 1 runs with growing
    // angle, from 180 degrees through 270 degrees, i.e. through (10, -10).
    p.SetPathString(QStringLiteral("M0,0 A10,10 0 0,1 20,0"));
    ASSERT_EQ(p.Point(0).Kind, M);
    ASSERT_EQ((p.Count() - 1) % 3, 0);
    EXPECT_EQ((p.Count() - 1) / 3, 2); // 180 degrees in two quarter pieces
    EXPECT_NEAR(p.Point(3).Point.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.Point(3).Point.y, -10.0f, 1e-4f);
    // The end is compared exactly: it must be the point from the text, not one recomputed through
    // sines and cosines, or later relative commands would drift.
    EXPECT_TRUE(p.LastPoint().exactlyEquals(TPointF(20.0f, 0.0f)));
    // Every curve end lies on the circle about (10, 0).
    for (int i = 3; i < p.Count(); i += 3)
        EXPECT_NEAR((p.Point(i).Point - TPointF(10.0f, 0.0f)).length(), 10.0, 1e-4);
}

TEST(PathData, SvgArcFlagsWithoutSeparatorsAndRelative)
{
    TPathData p;
    // Compact flags "01" and a relative end; radius too small is scaled up.
    p.SetPathString(QStringLiteral("M0,0a1,1 0 01 20,0"));
    EXPECT_TRUE(p.LastPoint().exactlyEquals(TPointF(20.0f, 0.0f)));
    // No circle of radius 1 can span a chord of 20, so the radius grows to the smallest that fits,
    // 10, which puts the centre at (10, 0).
    for (int i = 3; i < p.Count(); i += 3)
        EXPECT_NEAR((p.Point(i).Point - TPointF(10.0f, 0.0f)).length(), 10.0, 1e-3);
    // A zero radius is a straight line.
    TPathData q;
    q.SetPathString(QStringLiteral("M0,0 A0,5 0 1 1 7,7"));
    expectPoints(q, {{M, 0, 0}, {L, 7, 7}});
}

// The text is refused and the path keeps its one point.
static void expectRefusedAndKept(const char* text)
{
    // The path starts with a point of its own, so text that fails halfway would show if part of it
    // had been stored.
    TPathData p;
    p.MoveTo(TPointF(1.0f, 1.0f));
    EXPECT_THROW(p.SetPathString(QString::fromLatin1(text)), std::invalid_argument) << text;
    EXPECT_EQ(p.Count(), 1) << text;
}

TEST(PathData, MalformedTextThrowsAndKeepsThePath)
{
    // Among these are a lone coordinate, an unknown letter, numbers before any command, an arc
    // flag of 2 and a curve with two of its three pairs.
    const char* bad[] = {"M10", "L", "M1,2 X3,4", "M1,2 L3,", "12,3", "M1,2 A1,1 0 2 1 3,3", "M1..2,3", "M1,2 C1,2 3,4"};
    for (const char* t : bad)
        expectRefusedAndKept(t);
    TPathData empty;
    // Text of blanks alone is valid and means an empty path.
    EXPECT_NO_THROW(empty.SetPathString(QStringLiteral("   ")));
    EXPECT_TRUE(empty.IsEmpty());
}

// Numbers a stored point cannot hold, or that relative steps push beyond it,
// would be written back as "inf" and never read again: they are refused.
TEST(PathData, CoordinatesBeyondTheRangeAreRefused)
{
    // In some of these no single number is too large, but the sum is: h9e29 twice reaches 1.8e30.
    // After the arc flags, "01e88" reads as the flag 0 followed by the number 1e88. The limit lies
    // below what a single could hold, since 1e31 is refused too.
    const char* bad[] = {"M00,0 A8,3 38 1, 01e88 5", "M1e31,0", "M0,0 L3e38,1", "M0,0 h9e29 h9e29",
                         "M0,0 v-6e29 v-6e29", "m9e29,0 l9e29,0", "M0,0 A1e200,1 0 0 1 5,5", "M00,0A8,3 30 1, 01e30 0"};
    for (const char* t : bad)
        expectRefusedAndKept(t);
    TPathData far;
    EXPECT_NO_THROW(far.SetPathString(QStringLiteral("M1e29,-1e29 L-1e29,1e29")));
    TPathData again;
    again.SetPathString(far.GetPathString());
    EXPECT_EQ(again, far);
}

TEST(PathData, FlattenKeepsPointsOnCurveWithSegmentsNearTheLength)
{
    TPathData p;
    const TPointF p0(0.0f, 0.0f), p1(0.0f, 40.0f), p2(60.0f, 40.0f), p3(60.0f, 0.0f);
    p.MoveTo(p0);
    p.CurveTo(p1, p2, p3);
    TPathData f = p;
    // The argument of Flatten acts as the wanted segment length, not as a distance from the curve;
    // the last loop checks that the segments stay within 20 percent of it.
    const double flat = 1.0;
    f.Flatten(flat);
    ASSERT_GT(f.Count(), 10);
    for (const TPathPoint& pt : f.Points())
        EXPECT_NE(pt.Kind, C);
    EXPECT_TRUE(f.LastPoint().exactlyEquals(p3));
    // Every point lies on the curve: find its parameter by dense search.
    auto bez = [&](double t) {
        const double mt = 1 - t;
        return TPointF(mt * mt * mt * p0.x + 3 * mt * mt * t * p1.x + 3 * mt * t * t * p2.x + t * t * t * p3.x,
                       mt * mt * mt * p0.y + 3 * mt * mt * t * p1.y + 3 * mt * t * t * p2.y + t * t * t * p3.y);
    };
    for (const TPathPoint& pt : f.Points()) {
        double best = 1e9;
        // This curve moves at most 120 units per unit of t, so 20000 steps lie no more than 0.006
        // apart, fine enough for the 0.01 limit below.
        for (int i = 0; i <= 20000; ++i)
            best = std::min(best, (bez(i / 20000.0) - pt.Point).length());
        EXPECT_LT(best, 0.01);
    }
    for (int i = 1; i < f.Count(); ++i) {
        const double seg = (f.Point(i).Point - f.Point(i - 1).Point).length();
        EXPECT_GT(seg, flat * 0.8);
        EXPECT_LT(seg, flat * 1.2);
    }
}

TEST(PathData, FlattenBoundsThePointsOfAHugeCurveAndKeepsThemOnIt)
{
    // A circle 372 m across (an SVG read at an absurd scale) once became
    // millions of 0.25 mm segments; each curve now stays within a bound.
    const double r = 186000.0;
    TPathData p;
    p.AddEllipse(TRectF(TPointF(-r, -r), TPointF(r, r)));
    TPathData f = p;
    f.Flatten(0.25);
    EXPECT_GT(f.Count(), 4 * 1000);
    // A quarter of this circle would need over a million steps of 0.25, so each of the four curves
    // stops at 16384 lines; the extra one is the opening move.
    EXPECT_LE(f.Count(), 4 * 16384 + 1);
    for (const TPathPoint& pt : f.Points()) {
        EXPECT_NE(pt.Kind, C);
        EXPECT_NEAR(std::hypot(double(pt.Point.x), double(pt.Point.y)), r, r * 1e-3);
    }
    // Curves of pattern size keep their 0.25 mm steps.
    TPathData small;
    small.AddEllipse(TRectF(TPointF(-100.0f, -100.0f), TPointF(100.0f, 100.0f)));
    small.Flatten(0.25);
    // The circumference of 628.3 divided by 0.25 is about 2513. The margin covers the opening move
    // and the rounding of each quarter to whole steps.
    EXPECT_NEAR(small.Count(), 2.0 * 3.14159265 * 100.0 / 0.25, 8.0);
    // Coordinates near the largest a point holds neither overflow nor hang.
    TPathData far;
    far.MoveTo(TPointF(-1e30f, 0.0f));
    // The square of 1e30 is beyond a single but fits a double, so lengths taken in single
    // precision would turn infinite here.
    far.CurveTo(TPointF(-1e30f, 1e30f), TPointF(1e30f, 1e30f), TPointF(1e30f, 0.0f));
    far.Flatten(0.25);
    EXPECT_LE(far.Count(), 16384 + 1);
    EXPECT_TRUE(far.LastPoint().exactlyEquals(TPointF(1e30f, 0.0f)));
}

namespace {

// The arc-length walk of flattening done the plain way, one coordinate at a
// time: the points the path's own flattening must give bit for bit.
std::vector<TPathPoint> plainFlatten(const std::vector<TPathPoint>& in, double flatness)
{
    // Floating-point sums depend on their grouping, so rearranging this formula could change the
    // last bits and break the comparison with Flatten.
    auto at = [](const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3, double t) {
        const double mt = 1.0 - t;
        const double a = mt * mt * mt, b = 3 * mt * mt * t, c = 3 * mt * t * t, d = t * t * t;
        return TPointF(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
    };
    std::vector<TPathPoint> out;
    TPointF current;
    for (size_t i = 0; i < in.size(); ++i) {
        // A curve counts only as three CurveTo points in a row. A leftover one becomes a line to
        // its point, and the size check keeps the look ahead inside the vector.
        if (in[i].Kind != C || i + 2 >= in.size() || in[i + 1].Kind != C || in[i + 2].Kind != C) {
            out.push_back({in[i].Kind == C ? L : in[i].Kind, in[i].Point});
            // A close stores the start of its subpath, so a curve right after it begins there.
            current = in[i].Point;
            continue;
        }
        const TPointF p0 = current, p1 = in[i].Point, p2 = in[i + 1].Point, p3 = in[i + 2].Point;
        // The control polygon is at least as long as the curve, so this gives two or more samples
        // per wanted segment until the cap applies. A hull of 100 at flatness 0.25 takes 800
        // samples.
        const double hull = (p1 - p0).length() + (p2 - p1).length() + (p3 - p2).length();
        // Converting an infinite or NaN value to int is undefined, so a hull that is not finite
        // falls back to 0, which the clamp lifts to 16.
        const double wanted = std::isfinite(hull) ? hull / flatness * 2.0 : 0.0;
        const int samples = static_cast<int>(std::clamp(wanted, 16.0, 2.0 * 16384));
        std::vector<double> len(static_cast<size_t>(samples) + 1, 0.0);
        TPointF prev = p0;
        for (int s = 1; s <= samples; ++s) {
            const TPointF q = at(p0, p1, p2, p3, double(s) / samples);
            // len holds the running length up to t = s / samples. It never decreases, which the
            // search below relies on.
            len[size_t(s)] = len[size_t(s) - 1] + (q - prev).length();
            prev = q;
        }
        const double total = len.back();
        const double steps = std::isfinite(total) ? std::round(total / flatness) : 1.0;
        const int n = static_cast<int>(std::clamp(steps, 1.0, 16384.0));
        // The targets grow with k, so j only moves forward and one pass over the table serves the
        // whole curve.
        size_t j = 0;
        for (int k = 1; k < n; ++k) {
            const double target = total * k / n;
            // As k stays below n, the target stays below the total length, and the walk stops
            // before the last entry.
            while (j + 1 < len.size() && len[j + 1] < target)
                ++j;
            const double seg = len[j + 1] - len[j];
            // Places the target between two samples in proportion to length. A stretch of zero
            // length would divide by zero, so it takes its start.
            const double f = seg > 0 ? (target - len[j]) / seg : 0.0;
            out.push_back({L, at(p0, p1, p2, p3, (double(j) + f) / samples)});
        }
        // The end is copied rather than evaluated, so the next curve starts from the exact stored
        // point.
        out.push_back({L, p3});
        current = p3;
        // Skips two of the curve's three points; the loop's own step takes the third.
        i += 2;
    }
    return out;
}

void expectSameBits(const TPathData& got, const std::vector<TPathPoint>& want, const std::string& what)
{
    ASSERT_EQ(got.Count(), int(want.size())) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        const TPathPoint& g = got.Points()[i];
        ASSERT_EQ(g.Kind, want[i].Kind) << what << " point " << i;
        ASSERT_TRUE(g.Point.exactlyEquals(want[i].Point))
            << what << " point " << i << ": " << g.Point.x << "," << g.Point.y << " against " << want[i].Point.x
            << "," << want[i].Point.y;
    }
}

} // namespace

TEST(PathData, FlattenGivesThePointsOfThePlainArcLengthWalkBitForBit)
{
    // Ellipses of many sizes and places (as circles, holes and dots are
    // outlined), then paths of unrelated curves whose sample counts change
    // from one curve to the next, at the flatness values in use.
    uint32_t seed = 12345u;
    auto rnd = [&seed](double lo, double hi) {
        // Unsigned arithmetic wraps at 32 bits, and the upper 24 bits divided by 2^24 give a value
        // from 0 up to but not including 1. The fixed start makes a failing case come back on the
        // next run.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * double(seed >> 8) / double(1u << 24);
    };
    int checked = 0;
    // 0.05 is the smallest value usable here: Flatten raises anything lower to it, while
    // plainFlatten has no such floor.
    for (const double flat : {0.3, 0.25, 0.05, 1.0}) {
        for (int e = 0; e < 150; ++e) {
            const double cx = rnd(-3000, 3000), cy = rnd(-3000, 3000);
            // Every third ellipse is as small as a dot, and odd numbers are circles, so e = 3 is a
            // tiny circle.
            const double w = e % 3 == 0 ? rnd(0.05, 2.0) : rnd(0.5, 400.0), h = e % 2 ? w : rnd(0.05, 300.0);
            TPathData p;
            p.MoveTo(TPointF(cx, cy));
            p.AddEllipse(TRectF(TPointF(cx - w / 2, cy - h / 2), TPointF(cx + w / 2, cy + h / 2)));
            // The reference must be taken first, because Flatten replaces the points in place.
            const std::vector<TPathPoint> want = plainFlatten(p.Points(), flat);
            p.Flatten(flat);
            expectSameBits(p, want, "ellipse " + std::to_string(e) + " at flatness " + std::to_string(flat));
            ++checked;
        }
        for (int c = 0; c < 60; ++c) {
            TPathData p;
            p.MoveTo(TPointF(rnd(-500, 500), rnd(-500, 500)));
            for (int k = 0; k < 6; ++k) {
                // Long and short curves alternate, so the number of samples jumps from one curve
                // to the next and left-over table entries would show.
                const double reach = k % 2 ? rnd(0.1, 3.0) : rnd(5.0, 900.0);
                const TPointF from = p.LastPoint();
                // C++ leaves the order of these random draws open within one call, so compilers
                // may build different curves. Both walks start from the finished path, so the
                // comparison holds either way.
                auto near = [&] { return TPointF(from.x + rnd(-reach, reach), from.y + rnd(-reach, reach)); };
                if (k == 3)
                    p.LineTo(near());
                else
                    p.CurveTo(near(), near(), near());
            }
            p.ClosePath();
            const std::vector<TPathPoint> want = plainFlatten(p.Points(), flat);
            p.Flatten(flat);
            expectSameBits(p, want, "curves " + std::to_string(c) + " at flatness " + std::to_string(flat));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4 * 210);
}

TEST(PathData, FlattenHasAFloorAndKeepsLinesAndCloses)
{
    TPathData p;
    p.MoveTo(TPointF(0.0f, 0.0f));
    p.LineTo(TPointF(1.0f, 0.0f));
    p.CurveTo(TPointF(1.0f, 1.0f), TPointF(2.0f, 1.0f), TPointF(2.0f, 0.0f));
    p.ClosePath();
    TPathData tiny = p;
    tiny.Flatten(0.0001); // treated as 0.05
    // The curve's control polygon is 3 long, so steps of 0.05 give at most 60 lines, whereas
    // 0.0001 taken literally would give thousands.
    EXPECT_LT(tiny.Count(), 100);
    EXPECT_EQ(tiny.Point(1).Kind, L);
    EXPECT_EQ(tiny.Points().back().Kind, Z);
}

TEST(PathData, AddEllipseStartsLeftWithFourCurvesAndNoClose)
{
    TPathData p;
    p.AddEllipse(TRectF(0.0f, 0.0f, 20.0f, 10.0f));
    // One move and four curves of three points. The curve ends sit at 3, 6, 9 and 12, running from
    // the left through (10, 0) to the right and back through (10, 10).
    ASSERT_EQ(p.Count(), 13);
    EXPECT_EQ(p.Point(0).Kind, M);
    EXPECT_NEAR(p.Point(0).Point.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.Point(0).Point.y, 5.0f, 1e-5f);
    const TPointF quarters[] = {{10.0f, 0.0f}, {20.0f, 5.0f}, {10.0f, 10.0f}, {0.0f, 5.0f}};
    for (int q = 0; q < 4; ++q) {
        EXPECT_NEAR(p.Point(3 + 3 * q).Point.x, quarters[q].x, 1e-4f);
        EXPECT_NEAR(p.Point(3 + 3 * q).Point.y, quarters[q].y, 1e-4f);
    }
    EXPECT_NE(p.Points().back().Kind, Z);
}

TEST(PathData, AddArcMovesWhenEmptyAndLinesOtherwise)
{
    TPathData p;
    p.AddArc(TPointF(0.0f, 0.0f), TPointF(10.0f, 10.0f), 0.0, 180.0);
    EXPECT_EQ(p.Point(0).Kind, M);
    // The angles are in degrees, and a piece covers at most a quarter turn.
    EXPECT_EQ(p.Count(), 1 + 2 * 3); // two pieces of 90 degrees
    EXPECT_NEAR(p.Point(3).Point.y, 10.0f, 1e-4f); // positive angle turns towards +y
    EXPECT_NEAR(p.LastPoint().x, -10.0f, 1e-4f);
    // A quarter circle's control points lie 4/3 tan(22.5 deg) * r from its ends.
    const double k = 4.0 / 3.0 * std::tan(M_PI / 8.0) * 10.0;
    EXPECT_NEAR(p.Point(1).Point.y, k, 1e-4);
    TPathData q;
    q.MoveTo(TPointF(-5.0f, 0.0f));
    // The arc begins at 90 degrees on radii 10 and 5, at (0, 5), which a line joins to the earlier
    // point (-5, 0).
    q.AddArc(TPointF(0.0f, 0.0f), TPointF(10.0f, 5.0f), 90.0, -100.0);
    EXPECT_EQ(q.Point(1).Kind, L);
    EXPECT_NEAR(q.Point(1).Point.y, 5.0f, 1e-4f);
    EXPECT_EQ(q.Count(), 2 + 2 * 3); // 100 degrees: two pieces
}

TEST(PathData, TranslateMatrixBoundsAndPainterPath)
{
    TPathData p;
    p.MoveTo(TPointF(1.0f, 0.0f));
    p.LineToRel(TPointF(1.0f, 1.0f));
    EXPECT_TRUE(p.LastPoint().exactlyEquals(TPointF(2.0f, 1.0f)));
    p.Translate(10.0f, -1.0f);
    EXPECT_TRUE(p.Point(0).Point.exactlyEquals(TPointF(11.0f, -1.0f)));
    TPathData r;
    r.MoveTo(TPointF(1.0f, 0.0f));
    r.ApplyMatrix(TMatrix::CreateRotation(M_PI / 2.0)); // +x turns towards +y
    EXPECT_NEAR(r.Point(0).Point.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.Point(0).Point.y, 1.0f, 1e-6f);
    const TRectF b = p.GetBounds();
    // After the shift the points are (11, -1) and (12, 0), which are also the corners of the box.
    EXPECT_EQ(b, TRectF(11.0f, -1.0f, 12.0f, 0.0f));
    const QPainterPath qp = p.toPainterPath();
    EXPECT_EQ(qp.elementCount(), 2);
    EXPECT_DOUBLE_EQ(qp.elementAt(1).x, 12.0);
    // Two points are stored, so 0 and 1 are valid; an index on either side throws instead of
    // reading past the data.
    EXPECT_THROW(p.Point(2), std::out_of_range);
    EXPECT_THROW(p.Point(-1), std::out_of_range);
}

TEST(PathData, MoveToRelStartsASubpathFromTheLastPoint)
{
    TPathData p;
    p.MoveToRel(TPointF(2.0f, 3.0f));  // an empty path moves from the origin
    p.LineToRel(TPointF(4.0f, 0.0f));
    p.MoveToRel(TPointF(0.0f, -1.5f));
    p.LineToRel(TPointF(-1.0f, 0.0f));
    ASSERT_EQ(p.Count(), 4);
    EXPECT_EQ(p.Point(0).Kind, TPathPointKind::MoveTo);
    EXPECT_TRUE(p.Point(0).Point.exactlyEquals(TPointF(2.0f, 3.0f)));
    EXPECT_EQ(p.Point(2).Kind, TPathPointKind::MoveTo);
    // The second move is relative to the end of the line before it: (6, 3) plus (0, -1.5).
    EXPECT_TRUE(p.Point(2).Point.exactlyEquals(TPointF(6.0f, 1.5f)));
    EXPECT_TRUE(p.Point(3).Point.exactlyEquals(TPointF(5.0f, 1.5f)));
    EXPECT_EQ(p.GetPathString(), QStringLiteral("M2,3 L6,3 M6,1.5 L5,1.5 "));
}

TEST(PathData, TextWrittenIntoAnOutputIsTheTextOfTheWalk)
{
    // Every kind of stored point, a curve lacking its further points (written
    // as a line), numbers of every form, and what is not finite.
    const float inf = std::numeric_limits<float>::infinity();
    // paths[0] stays empty on purpose and must give empty text.
    std::vector<TPathData> paths(5);
    paths[1].MoveTo(TPointF(10.0f, 20.0f));
    paths[1].LineTo(TPointF(-0.0f, 1e-5f));
    paths[1].CurveTo(TPointF(1.0f / 3.0f, 3.4e38f), TPointF(-1e-30f, 123456.7f), TPointF(0.3f, 1e15f));
    paths[1].ClosePath();
    paths[1].MoveTo(TPointF(5.0f, 5.0f));
    paths[2].CurveTo(TPointF(1.0f, 2.0f), TPointF(3.0f, 4.0f), TPointF(5.0f, 6.0f));
    // Dropping the first point leaves two CurveTo points, too few for a curve, so they come out as
    // two lines.
    paths[2].RemoveFirst(1);
    paths[3].CurveTo(TPointF(1.0f, 2.0f), TPointF(3.0f, 4.0f), TPointF(5.0f, 6.0f));
    paths[3].ClosePath();
    paths[3].CurveTo(TPointF(7.0f, 8.0f), TPointF(9.0f, 10.0f), TPointF(11.0f, 12.0f));
    // Leaves the curve's end followed by a close; the complete curve after the close must still be
    // written as C.
    paths[3].RemoveFirst(2);
    paths[4].MoveTo(TPointF(inf, -inf));
    paths[4].LineTo(TPointF(std::numeric_limits<float>::quiet_NaN(), 0.0f));
    // A long run with extreme values makes the text large, so the writer is also tested well
    // beyond a few commands.
    for (int i = 0; i < 300; ++i)
        paths[4].CurveTo(TPointF(float(i) * 1.37f, -float(i) / 7.0f), TPointF(1e-7f * float(i), 1e7f * float(i)),
                         TPointF(-3.4e38f, 1.17549435e-38f));
    for (const TPathData& p : paths) {
        TPathTextSink sink;
        // A second way to the same text: the walk feeds the sink command by command, and its
        // result must match the direct writer.
        walkPathData(p, sink);
        EXPECT_EQ(p.GetPathString(), sink.toString());
        // Written after other text, only the path's own text is added.
        QByteArray out("prefix");
        p.AppendPathText(out);
        EXPECT_EQ(out, "prefix" + QByteArray::fromStdString(sink.text()));
    }
    EXPECT_EQ(paths[2].GetPathString(), QStringLiteral("L3,4 L5,6 "));
    EXPECT_EQ(paths[3].GetPathString(), QStringLiteral("L5,6 Z C7,8 9,10 11,12 "));
    EXPECT_EQ(paths[0].GetPathString(), QString());
}

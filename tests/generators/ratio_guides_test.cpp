// The proportion guides and the golden spiral without a window: sizes of
// the squares and rectangles, closed sides, chained arcs, no overlap, the
// whole box, and the size the prompt accepts.
#include "generators/ratio_guides.h"

#include "model/hw_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// About 1.618034; dividing 50 by it once gives 30.902 and twice gives 19.098, the sides of the
// second and third squares.
const double kPhi = (1 + std::sqrt(5.0)) / 2;

// The coordinates are floats, so they are widened before the subtraction and the difference is not
// rounded to single precision.
double dist(const TPointF& a, const TPointF& b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

bool near(const TPointF& a, const TPointF& b, double tol)
{
    return dist(a, b) <= tol;
}

// Starts inside out, so the first point added sets all four edges. Until then w() and h() are
// negative.
struct TBox {
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    void add(const TPointF& p)
    {
        x0 = std::min(x0, double(p.x));
        y0 = std::min(y0, double(p.y));
        x1 = std::max(x1, double(p.x));
        y1 = std::max(y1, double(p.y));
    }
    double w() const { return x1 - x0; }
    double h() const { return y1 - y0; }
};

// The four lines close into one loop: four corners, each met twice.
void expectClosedQuad(const std::vector<TGuidePiece>& lines, double tol)
{
    std::vector<TPointF> ends;
    for (const TGuidePiece& l : lines) {
        ends.push_back(l.Start);
        ends.push_back(l.End);
    }
    // Ends within tol of a known corner merge into it, so eight ends of a closed quad leave four
    // corners. A gap wider than tol leaves a fifth, and the ASSERT then ends this helper but not
    // the test that called it.
    std::vector<TPointF> corners;
    for (const TPointF& p : ends)
        if (std::none_of(corners.begin(), corners.end(), [&](const TPointF& c) { return near(c, p, tol); }))
            corners.push_back(p);
    ASSERT_EQ(corners.size(), 4u);
    for (const TPointF& c : corners)
        EXPECT_EQ(std::count_if(ends.begin(), ends.end(), [&](const TPointF& p) { return near(c, p, tol); }), 2);
}

// Both extents must be positive before they are multiplied: boxes 2 apart in x and 3 apart in y
// would otherwise give -2 * -3 = 6. Boxes that share just an edge give 0.
double overlap(const TBox& a, const TBox& b)
{
    const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return (w > 0 && h > 0) ? w * h : 0;
}

class GuideSizes : public ::testing::TestWithParam<double> {};

TEST_P(GuideSizes, GoldenSquaresShrinkByTheRatioWithChainedArcs)
{
    const double s = GetParam();
    // Grows with the size because float error does: 0.005 at 50 and 0.0333 at 333.3, but no less
    // than 1e-4 at 1.
    const double tol = 1e-4 * std::max(1.0, s);
    const std::vector<TGuidePiece> g = goldenRatioGuide(s);
    // Ten groups of five pieces: the arc at 5k, then the sides of its square at 5k+1 to 5k+4. The
    // index sums below rest on this order.
    ASSERT_EQ(g.size(), 50u);
    std::vector<TBox> squares;
    TBox all;
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const TGuidePiece& arc = g[5 * k];
        ASSERT_TRUE(arc.IsArc);
        const double side = s * std::pow(kPhi, -k);
        EXPECT_NEAR(arc.Radius, side, tol);
        EXPECT_DOUBLE_EQ(arc.Sweep, 90);
        EXPECT_NEAR(dist(arc.Start, arc.Centre), side, tol);
        EXPECT_NEAR(dist(arc.End, arc.Centre), side, tol);
        std::vector<TGuidePiece> lines(g.begin() + 5 * k + 1, g.begin() + 5 * k + 5);
        TBox sq;
        for (const TGuidePiece& l : lines) {
            EXPECT_FALSE(l.IsArc);
            EXPECT_NEAR(dist(l.Start, l.End), side, tol);
            sq.add(l.Start);
            sq.add(l.End);
        }
        expectClosedQuad(lines, tol);
        EXPECT_NEAR(sq.w(), side, tol);
        EXPECT_NEAR(sq.h(), side, tol);
        if (k > 0) {
            EXPECT_TRUE(near(g[5 * (k - 1)].End, arc.Start, tol));
        }
        // Neighbouring squares share edges, and rounding can push one over the other by about tol
        // along a length of at most s, hence an area limit of tol * s.
        for (const TBox& other : squares)
            EXPECT_LT(overlap(sq, other), tol * s);
        squares.push_back(sq);
        all.x0 = std::min(all.x0, sq.x0);
        all.y0 = std::min(all.y0, sq.y0);
        all.x1 = std::max(all.x1, sq.x1);
        all.y1 = std::max(all.y1, sq.y1);
    }
    // The first two squares side by side give the width, 50 + 30.902 = 80.902 for size 50; the
    // later ones fit in the space left under that width.
    EXPECT_NEAR(all.w(), kPhi * s, tol);
    EXPECT_NEAR(all.h(), s, tol);
    // The first square stands on the x axis, above it.
    EXPECT_NEAR(squares[0].y1, 0, tol);
    // With y growing downwards, y1 is the lower edge, so the first square covers x from 0 to s and
    // y from -s to 0.
    EXPECT_NEAR(squares[0].x0, 0, tol);
}

// The groups of five are laid out as in the golden guide, with a diagonal at 5k in place of the
// arc.
TEST_P(GuideSizes, WhiteSilverRectanglesHalveWithTheirDiagonals)
{
    const double s = GetParam();
    const double tol = 1e-4 * std::max(1.0, s);
    const std::vector<TGuidePiece> g = whiteSilverRatioGuide(s);
    ASSERT_EQ(g.size(), 50u);
    TBox all;
    double lastArea = 0;
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        TBox r;
        std::vector<TGuidePiece> sides(g.begin() + 5 * k + 1, g.begin() + 5 * k + 5);
        for (const TGuidePiece& l : sides) {
            EXPECT_FALSE(l.IsArc);
            r.add(l.Start);
            r.add(l.End);
        }
        expectClosedQuad(sides, tol);
        // The rectangles do not all lie the same way: for size 50 the first is 35.355 wide and 50
        // high, the second 35.355 wide and 25 high. Sorting the sides lets one ratio check serve
        // both, as 50 / 35.355 and 35.355 / 25 are both 1.4142.
        const double a = std::min(r.w(), r.h()), b = std::max(r.w(), r.h());
        EXPECT_NEAR(b / a, std::sqrt(2.0), 1e-4);
        // The diagonal joins two opposite corners.
        const TGuidePiece& diag = g[5 * k];
        EXPECT_NEAR(dist(diag.Start, diag.End), std::hypot(a, b), tol);
        if (k > 0) {
            // Compared with the measured area of the rectangle before, so lastArea must be updated
            // after this check.
            EXPECT_NEAR(a * b, lastArea / 2, tol * s);
        }
        lastArea = a * b;
        all.add(TPointF(r.x0, r.y0));
        all.add(TPointF(r.x1, r.y1));
    }
    EXPECT_NEAR(all.w(), std::sqrt(2.0) * s, tol);
    EXPECT_NEAR(all.h(), s, tol);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GuideSizes, ::testing::Values(50.0, 1.0, 333.3));

// Fixed numbers, so a mistake in kPhi or in the formulas of the tests above cannot hide here.
TEST(RatioGuides, TheKnownFiguresAtFifty)
{
    const std::vector<TGuidePiece> g = goldenRatioGuide(50);
    EXPECT_NEAR(g[5].Radius, 30.902, 1e-3);
    const std::vector<TGuidePiece> ws = whiteSilverRatioGuide(50);
    TBox first, second;
    // Starts at 1 to leave out the diagonals at 0 and 5, which are not sides.
    for (int i = 1; i < 5; ++i) {
        first.add(ws[i].Start);
        first.add(ws[i].End);
        second.add(ws[5 + i].Start);
        second.add(ws[5 + i].End);
    }
    EXPECT_NEAR(first.w(), 35.355, 1e-3);
    EXPECT_NEAR(first.h(), 50, 1e-3);
    EXPECT_NEAR(second.w(), 35.355, 1e-3);
    EXPECT_NEAR(second.h(), 25, 1e-3);
}

// Parsing and accepting are separate steps: -3 and 1e9 are parsed as they stand and then refused,
// while "abc" and "1,5" parse to 0, which is refused as well. The limit itself, 10000, is still
// accepted.
TEST(RatioGuides, OnlyAPointNumberUpToTheLimitIsASize)
{
    const struct {
        const char* text;
        double size;
        bool accepted;
    } rows[] = {{"50", 50, true},     {" 12.5 ", 12.5, true}, {"0", 0, false},     {"-3", -3, false},
                {"abc", 0, false},    {"1,5", 0, false},      {"1e9", 1e9, false}, {"10000", 10000, true},
                {"10000.01", 10000.01, false}, {"", 0, false}};
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(parseGuideSize(QString::fromLatin1(r.text)), r.size) << r.text;
        EXPECT_EQ(isGuideSizeAccepted(parseGuideSize(QString::fromLatin1(r.text))), r.accepted) << r.text;
    }
}

TEST(RatioGuides, TheSpiralTurnsTheWayItsArcDid)
{
    for (double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        // S lies 20 to the right of C, so the first quarter ends straight below or straight above
        // C, depending on the sign.
        const TPointF C(10.0f, 20.0f), S(30.0f, 20.0f);
        const std::vector<TGuidePiece> sp = goldenSpiral(S, C, 20, sign);
        ASSERT_EQ(sp.size(), 10u);
        EXPECT_TRUE(near(sp[0].Start, S, 1e-5));
        for (size_t i = 0; i < sp.size(); ++i) {
            EXPECT_DOUBLE_EQ(sp[i].Sweep, 90 * sign);
            EXPECT_NEAR(dist(sp[i].Start, sp[i].Centre), sp[i].Radius, 1e-3);
            EXPECT_NEAR(dist(sp[i].End, sp[i].Centre), sp[i].Radius, 1e-3);
            if (i > 0) {
                EXPECT_NEAR(sp[i].Radius / sp[i - 1].Radius, 0.618034, 1e-4);
                EXPECT_TRUE(near(sp[i - 1].End, sp[i].Start, 1e-5));
            }
        }
        // A positive sweep turns towards +y (down the drawing).
        EXPECT_NEAR(sp[0].End.y, 20 + 20 * sign, 1e-4);
    }
}

TEST(RatioGuides, PiecesBecomeTemporaryArcsAndLines)
{
    const auto shapes = guideShapes(goldenRatioGuide(50), 3, 0xFF112233u, 0.5f, TStrokeDash::Dash);
    ASSERT_EQ(shapes.size(), 50u);
    EXPECT_EQ(shapes[0]->kind(), THW_ShapeKind::Arc);
    // For an arc, Width() gives the radius, 50 here, and not the 0.5 passed in above.
    EXPECT_FLOAT_EQ(shapes[0]->Width(), 50.0f);
    EXPECT_FLOAT_EQ(shapes[0]->SweepAngle(), 90.0f);
    EXPECT_EQ(shapes[1]->kind(), THW_ShapeKind::Line);
    for (const auto& s : shapes) {
        // No document state is passed in, so the shapes carry -1 rather than an ID drawn from a
        // document.
        EXPECT_EQ(s->ID(), -1);
        EXPECT_EQ(s->PalletIndex(), 3);
        EXPECT_EQ(s->Color(), 0xFF112233u);
    }
}

}  // namespace

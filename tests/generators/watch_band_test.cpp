// The watch-band calculation and the strap's outline, checked by number.
#include "generators/watch_band.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace {

// The wrist formula written out from its definition: T = w (c - k w) with k
// and c = 0.827027 + 185 k both single-precision.
float strapFromFormula(double w)
{
    const float k = 0.0011869273148477077f;
    const float c = float(0.827027 + 185.0 * double(k));
    return float(w * (double(c) - double(k) * w));
}

}  // namespace

TEST(WatchBandCalc, DefaultsGiveTheKnownBand)
{
    const TWatchBandResult r = calcWatchBand(TWatchBandInputs{});
    EXPECT_FLOAT_EQ(r.FA_plus_B, 153.0f);
    EXPECT_FLOAT_EQ(r.FB_Len_center, 61.2f);
    EXPECT_FLOAT_EQ(r.FB_Len_end, 116.2f);
    EXPECT_FLOAT_EQ(r.FY_Center, 12.0f);
    EXPECT_FLOAT_EQ(r.FA_Len, 153.0f / 5 * 3 - 10);
    EXPECT_NEAR(r.TotalLen, 205.0, 1e-4);
    EXPECT_FLOAT_EQ(r.FEndTaperLen, 23.0f);
    EXPECT_FLOAT_EQ(r.FCenterToEndLen, 55.0f);
}

TEST(WatchBandCalc, WristsAcrossTheRangeFollowTheFormula)
{
    struct Case {
        double wrist, lug, buckleLen, body;
    };
    const Case cases[] = {{50, 24, 10, 44}, {185, 20, 12, 38}, {300, 30, 40, 60}, {123.4, 5, 1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrist);
        TWatchBandInputs in;
        in.Wrist = c.wrist;
        in.LugWidth = c.lug;
        in.BuckleLength = c.buckleLen;
        in.WatchLength = c.body;
        const TWatchBandResult r = calcWatchBand(in);
        const float T = strapFromFormula(c.wrist);
        EXPECT_EQ(r.FA_plus_B, T);
        // Not the naive double formula for wrists away from 185: the constant
        // is the rounded one.
        EXPECT_NEAR(r.FA_plus_B, c.wrist * (0.827027 - 0.0011869273148477077 * (c.wrist - 185)), 1e-3);
        EXPECT_FLOAT_EQ(r.FB_Len_center, T / 5.0 * 2.0);
        EXPECT_FLOAT_EQ(r.FB_Len_end, float(T / 5.0 * 2.0) + 55.0f);
        EXPECT_FLOAT_EQ(r.FA_Len, T / 5.0 * 3.0 - c.buckleLen);
        EXPECT_FLOAT_EQ(r.FY_Center, float(c.lug / 2));
        EXPECT_NEAR(r.TotalLen, c.body + 8 + T, 1e-4);
    }
    // The wrist 50 and 300 values by hand: 50 (c - 50 k) and 300 (c - 300 k).
    EXPECT_NEAR(calcWatchBand({44, 24, 18, 10, 50}).FA_plus_B, 49.36311, 1e-4);
    EXPECT_NEAR(calcWatchBand({44, 24, 18, 10, 300}).FA_plus_B, 207.15912, 1e-4);
}

namespace {

std::vector<TStrapShape> lines(const std::vector<TStrapShape>& all, TStrapShapeKind kind)
{
    std::vector<TStrapShape> out;
    for (const TStrapShape& s : all)
        if (s.Kind == kind)
            out.push_back(s);
    return out;
}

struct StrapCase {
    double wrist;
    float lug, buckle;
};

}  // namespace

class WatchStrapInvariants : public ::testing::TestWithParam<StrapCase> {};

TEST_P(WatchStrapInvariants, OutlineIsOneClosedSymmetricLoopWithHolesOnTheCentreLine)
{
    const StrapCase c = GetParam();
    TWatchBandInputs in;
    in.Wrist = c.wrist;
    in.LugWidth = c.lug;
    in.BuckleWidth = c.buckle;
    const TWatchBandResult r = calcWatchBand(in);
    const std::vector<TStrapShape> all = makeWatchStrapShapes(r, c.lug, c.buckle);
    ASSERT_EQ(all.size(), 16u);
    const float wL = c.lug, wB = c.buckle;
    const float E = r.FB_Len_end, C = r.FB_Len_center;

    // Kinds and roles in drawing order: 6 outline lines, 5 dots, 2 tab
    // lines, 3 guides.
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].Kind, (i >= 6 && i < 11) ? TStrapShapeKind::Dot : TStrapShapeKind::Line);
        EXPECT_EQ(all[i].Role, i >= 13 ? TStrapShapeRole::Guide : TStrapShapeRole::Outline);
    }

    // Outline lines 0..5, tab lines 11, 12 and tab end 14 form one loop: every
    // end point is met by exactly two of the nine ends.
    const int loopIdx[] = {0, 1, 2, 3, 4, 5, 11, 12, 14};
    std::map<std::pair<long, long>, int> ends;
    auto key = [](TPointF p) { return std::make_pair(std::lround(p.x * 1000), std::lround(p.y * 1000)); };
    for (int i : loopIdx) {
        ++ends[key(all[i].A)];
        ++ends[key(all[i].B)];
    }
    EXPECT_EQ(ends.size(), 9u);
    for (const auto& [pt, n] : ends)
        EXPECT_EQ(n, 2) << pt.first << "," << pt.second;
    // The six outline lines are a chain.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(all[i].B.exactlyEquals(all[i + 1].A)) << i;

    // Mirror symmetry about y = wL/2: the reflected point set is the same.
    std::map<std::pair<long, long>, int> mirrored;
    for (const auto& [pt, n] : ends)
        mirrored[std::make_pair(pt.first, std::lround((wL - pt.second / 1000.0) * 1000))] = n;
    EXPECT_EQ(mirrored, ends);

    // The straight part is wB wide and the tip sits on the centre line at E.
    EXPECT_FLOAT_EQ(all[1].A.y, all[1].B.y);
    EXPECT_FLOAT_EQ(all[4].A.y, all[4].B.y);
    EXPECT_NEAR(all[4].A.y - all[1].A.y, wB, 1e-5);
    EXPECT_FLOAT_EQ(all[2].B.x, E);
    EXPECT_FLOAT_EQ(all[2].B.y, wL / 2);
    EXPECT_NEAR(all[2].B.x - all[2].A.x, 23.0, 1e-4);

    // Five holes on the centre line, 7 mm apart, the middle one at C.
    const std::vector<TStrapShape> dots = lines(all, TStrapShapeKind::Dot);
    ASSERT_EQ(dots.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(dots[k].A.y, wL / 2);
        EXPECT_FLOAT_EQ(dots[k].Radius, 0.5f);
        if (k > 0) {
            EXPECT_NEAR(dots[k].A.x - dots[k - 1].A.x, 7.0, 1e-4);
        }
    }
    EXPECT_FLOAT_EQ(dots[2].A.x, C);

    // Guides: the fold line at x = 0, the tab's end at x = -10, the centre
    // line from -5 to E + 5.
    EXPECT_TRUE(all[13].A.exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_TRUE(all[13].B.exactlyEquals(TPointF(0.0f, wL)));
    EXPECT_TRUE(all[14].A.exactlyEquals(TPointF(-10.0f, 0.0f)));
    EXPECT_TRUE(all[14].B.exactlyEquals(TPointF(-10.0f, wL)));
    EXPECT_TRUE(all[15].A.exactlyEquals(TPointF(-5.0f, wL / 2)));
    EXPECT_FLOAT_EQ(all[15].B.x, E + 5);
    EXPECT_FLOAT_EQ(all[15].B.y, wL / 2);
}

INSTANTIATE_TEST_SUITE_P(Wrists, WatchStrapInvariants,
                         ::testing::Values(StrapCase{185, 24, 18}, StrapCase{50, 40, 5}, StrapCase{300, 5, 40},
                                           StrapCase{170, 22, 22}, StrapCase{210.5, 18.5, 16}));

TEST(WatchStrap, DefaultHolesAndTaper)
{
    const TWatchBandResult r = calcWatchBand(TWatchBandInputs{});
    const std::vector<TStrapShape> all = makeWatchStrapShapes(r, 24, 18);
    const float xs[] = {47.2f, 54.2f, 61.2f, 68.2f, 75.2f};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(all[6 + k].A.x, xs[k], 1e-4);
        EXPECT_FLOAT_EQ(all[6 + k].A.y, 12.0f);
    }
    EXPECT_TRUE(all[0].B.exactlyEquals(TPointF(20.0f, 3.0f)));
    EXPECT_TRUE(all[5].A.exactlyEquals(TPointF(20.0f, 21.0f)));
}

TEST(WatchStrap, EqualWidthsMakeTheFirstAndLastLinesHorizontal)
{
    const TWatchBandResult r = calcWatchBand({44, 20, 20, 10, 185});
    const std::vector<TStrapShape> all = makeWatchStrapShapes(r, 20, 20);
    EXPECT_EQ(all[0].A.y, all[0].B.y);
    EXPECT_EQ(all[5].A.y, all[5].B.y);
    EXPECT_EQ(all[0].A.y, 0.0f);
    EXPECT_EQ(all[5].B.y, 20.0f);
}

TEST(WatchBandRecord, DefaultsAndTaperGeometry)
{
    TWatchBand wb;
    wb.setDefaults();
    wb.calcDimensions();
    EXPECT_FLOAT_EQ(wb.FTaperLen, 20.0f);
    EXPECT_FLOAT_EQ(wb.FWatchInnerWid, 24.0f);
    EXPECT_FLOAT_EQ(wb.FBandTipR, 2.0f);
    EXPECT_TRUE(wb.FBtIs.exactlyEquals(TPointF(20.0f, 10.0f)));
    const double tip = std::atan(0.5);
    EXPECT_NEAR(wb.FRadTip, tip, 1e-6);
    EXPECT_NEAR(wb.FRadTaper, M_PI - tip, 1e-6);
    const double d = std::tan(M_PI / 2 - (M_PI - tip) / 2) * 30;
    EXPECT_NEAR(wb.FTaperClippingP1.x, 20 + d, 1e-4);
    EXPECT_NEAR(wb.FTaperCircleP.y, 10 - 30, 1e-4);
    EXPECT_NEAR(wb.FTaperClippingP2.x, 20 - std::cos(tip) * d, 1e-4);
    EXPECT_NEAR(wb.FTaperClippingP2.y, 10 - std::sin(tip) * d, 1e-4);
}

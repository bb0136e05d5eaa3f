/*
 * Drives the stitch tool's click function on a plain document, without an editor or a window. A
 * run starts on a path end, later clicks on a candidate strike the iron once, and a click on a
 * route vertex or a closed outline pricks the whole length. The run and its environment pass from
 * click to click, so each result depends on the clicks before it. The preview test reads the same
 * state and checks hole positions and painted pixels.
 */
#include "canvas/stitch_tool.h"

#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "canvas/stitch_preview.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/pricking_iron.h"
#include "model/route_network.h"
#include "model/shape_list.h"

#include "pricking_test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// The environment and the undo callback hold pointers into this object, so it must stay where it
// was built; a copy would go on writing to the original's state and hole id.
struct TToolDoc : TPrickDoc {
    int undoSteps = 0;
    TStitchRun run;
    TStitchToolEnv env;

    explicit TToolDoc(int blades, bool reduce = true)
    {
        iron.setPitch(4.0f);
        state.FOnPushUndoSnapshot = [this] { ++undoSteps; };
        env.Maker = maker();
        env.NumOfBlades = blades;
        env.ReduceOneBlade = reduce;
        env.FixedPitch = 4.0f;
    }
    TStitchClickResult click(double x, double y, const TVertexNetwork* net = nullptr)
    {
        return stitchToolClick(run, env, P(x, y), net);
    }
    std::vector<double> holeXs() const
    {
        std::vector<double> xs;
        for (const THW_Path* s : holes())
            xs.push_back(std::round(s->StoredCenter().x * 1000.0) / 1000.0);
        return xs;
    }
};

// The two lists run in step: after[i] holds the state following clicks[i], so they need the same
// length.
struct TStrokeCase {
    const char* what;
    int blades;
    bool reduce;
    std::vector<TPointF> clicks;
    std::vector<std::vector<double>> after;  // hole x positions after each click
};

TEST(StitchTool, StrokesOfTheIronTowardsTheCandidates)
{
    // With Reduce 1 Blade the first blade returns to the last hole, so the iron advances 12 mm,
    // from 12 to 24. With it off, all four blades make new holes and the advance is 16 mm, to 28.
    // A single blade also fills the origin on its first stroke.
    const std::vector<TStrokeCase> cases = {
        {"four blades, Reduce 1 Blade", 4, true, {P(0, 0), P(12, 0), P(24, 0)},
         {{}, {0, 4, 8, 12}, {0, 4, 8, 12, 16, 20, 24}}},
        {"four blades, Reduce off", 4, false, {P(0, 0), P(12, 0), P(28, 0)},
         {{}, {0, 4, 8, 12}, {0, 4, 8, 12, 16, 20, 24, 28}}},
        {"one blade", 1, true, {P(0, 0), P(4, 0), P(8, 0), P(12, 0)},
         {{}, {0, 4}, {0, 4, 8}, {0, 4, 8, 12}}},
    };
    for (const TStrokeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TToolDoc d(c.blades, c.reduce);
        d.line(0, 0, 40, 0);
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            const TStitchClickResult r = d.click(c.clicks[i].x, c.clicks[i].y);
            EXPECT_EQ(r.What, i == 0 ? TStitchClick::Started : TStitchClick::Stroke) << i;
            EXPECT_EQ(d.holeXs(), c.after[i]) << i;
            // One undo step per stroke.
            EXPECT_EQ(d.undoSteps, int(i)) << i;
        }
        const auto h = d.holes();
        for (size_t i = 0; i + 1 < h.size(); ++i) {
            EXPECT_EQ(h[i]->NextStitchID(), h[i + 1]->ID()) << i;
            EXPECT_EQ(h[i + 1]->PrevStitchID(), h[i]->ID()) << i;
            EXPECT_NEAR(h[i]->Rotation(), -90.0, 1e-3);  // across the seam
        }
        EXPECT_EQ(d.lastStitch, h.back()->ID());
    }
}

TEST(StitchTool, ClicksThatDoNotCount)
{
    TToolDoc d(4);
    d.line(0, 0, 40, 0);
    // Returns the line for every click, so (20, 0) starts nothing because the path is open, not
    // because no shape was hit.
    d.env.shapesAt = [&](const TPointF&) { return std::vector<THW_Path*>{d.state.PathList().First()}; };
    // The middle of an open line with no run: not a closed outline, nothing.
    EXPECT_EQ(d.click(20, 0).What, TStitchClick::Ignored);
    EXPECT_EQ(d.run.StitchingCount, 0);
    EXPECT_EQ(d.click(0, 0).What, TStitchClick::Started);
    // Off every candidate: ignored, nothing placed.
    EXPECT_EQ(d.click(11, 0).What, TStitchClick::Ignored);
    EXPECT_EQ(d.run.StitchingCount, 1);
    EXPECT_TRUE(d.holeXs().empty());
    ASSERT_EQ(d.run.Candidates.size(), 1u);
    EXPECT_TRUE(isSamePoint(d.run.Candidates.front(), P(12, 0), 0.001f));
}

TEST(StitchTool, StartOnAHoleAndShiftSkipTheFirstPlace)
{
    {
        SCOPED_TRACE("a hole at the origin is left alone");
        TToolDoc d(4);
        d.line(0, 0, 40, 0);
        // The hole is set before the run starts, so the first click finds it at the origin and the
        // stroke adds only 4, 8 and 12.
        ASSERT_TRUE(placeHole(d.env.Maker, P(0, 0), 0, 4));
        d.click(0, 0);
        EXPECT_TRUE(d.run.SkipFirstStitch);
        d.click(12, 0);
        EXPECT_EQ(d.holeXs(), (std::vector<double>{0, 4, 8, 12}));
        EXPECT_EQ(d.holes().size(), 4u);
    }
    {
        SCOPED_TRACE("Shift held: the stroke skips its first place");
        TToolDoc d(4);
        d.line(0, 0, 40, 0);
        d.click(0, 0);
        d.env.Shift = true;
        d.click(12, 0);
        EXPECT_EQ(d.holeXs(), (std::vector<double>{4, 8, 12}));
    }
}

TEST(StitchTool, ARouteVertexEndsTheRunWithARowAlongTheRoute)
{
    TToolDoc d(4);
    d.line(0, 0, 30, 0);
    d.line(30, 0, 30, 40);
    // line() doesn't record intersections and the network is built from them, so they are rebuilt
    // first. dpConnect then links the run's origin to the vertex before the click uses the
    // network.
    rebuildIntersections(d.state.PathList(), d.state.Intersections());
    d.env.Settings.FixedPitch = 5.0f;
    d.click(0, 0);
    TVertexNetwork net(d.state.PathList().shapes(), &d.state.Intersections());
    net.dpConnect(P(0, 0), P(30, 40));
    const TStitchClickResult r = d.click(30, 40, &net);
    EXPECT_EQ(r.What, TStitchClick::Route);
    // The route is 30 + 40 mm, and at the 5 mm set in Settings that makes 14 pitches and 15 holes.
    // The 4 mm in env.FixedPitch would give 18.
    EXPECT_EQ(r.Prick.Count, 15);
    EXPECT_EQ(d.holes().size(), 15u);
    EXPECT_EQ(d.run.StitchingCount, 0);
    EXPECT_TRUE(d.run.Candidates.empty());
    EXPECT_EQ(d.undoSteps, 1);
}

TEST(StitchTool, AFirstClickOnAClosedOutlinePricksItAllRound)
{
    TToolDoc d(4);
    THW_Path* bottom = d.line(0, 0, 40, 0);
    d.line(40, 0, 40, 20);
    d.line(40, 20, 0, 20);
    d.line(0, 20, 0, 0);
    rebuildIntersections(d.state.PathList(), d.state.Intersections());
    d.env.shapesAt = [&](const TPointF&) { return std::vector<THW_Path*>{bottom}; };
    const TStitchClickResult r = d.click(20, 0);
    EXPECT_EQ(r.What, TStitchClick::Outline);
    // The outline is 120 mm round, so holes 4 mm apart number 30; the last is followed by the
    // first, with no 31st.
    EXPECT_EQ(r.Prick.Count, 30);
    EXPECT_EQ(d.holes().size(), 30u);
    EXPECT_EQ(d.run.StitchingCount, 0);
    EXPECT_EQ(d.undoSteps, 1);
    // Two shapes under the click: nothing.
    TToolDoc two(4);
    THW_Path* a = two.line(0, 0, 10, 0);
    THW_Path* b = two.line(0, 0.1, 10, 0.1);
    two.env.shapesAt = [&](const TPointF&) { return std::vector<THW_Path*>{a, b}; };
    EXPECT_EQ(two.click(5, 0.05).What, TStitchClick::Ignored);
}

}  // namespace

namespace {

TEST(StitchPreview, NextStrokeHolesAndTheSearchCircle)
{
    TToolDoc d(4);
    d.line(0, 0, 40, 0);
    TPointF pos[8];
    float rotation = 0;
    EXPECT_EQ(previewHolePositions(d.run, d.env, P(20, 0), pos, 8, rotation), 0);  // no run
    d.click(0, 0);
    // First stroke: four blades from the origin towards the cursor.
    ASSERT_EQ(previewHolePositions(d.run, d.env, P(20, 20), pos, 8, rotation), 4);
    // The cursor lies at 45 degrees, and the fourth blade is 12 mm out along that line, about 8.49
    // in both x and y, not at the cursor itself.
    EXPECT_TRUE(isSamePoint(pos[3], P(12 / std::sqrt(2.0), 12 / std::sqrt(2.0)), 1e-3f));
    EXPECT_NEAR(rotation, -45.0, 1e-3);
    d.click(12, 0);
    // Later strokes: the first blade back in the last hole, so three new ones.
    ASSERT_EQ(previewHolePositions(d.run, d.env, P(30, 0), pos, 8, rotation), 3);
    EXPECT_TRUE(isSamePoint(pos[0], P(16, 0), 1e-3f));
    EXPECT_TRUE(isSamePoint(pos[2], P(24, 0), 1e-3f));
    d.env.Shift = true;
    EXPECT_EQ(previewHolePositions(d.run, d.env, P(30, 0), pos, 8, rotation), 2);
    d.env.Shift = false;

    QImage img(600, 300, QImage::Format_ARGB32);
    img.fill(0xFF000000u);
    {
        QPainter painter(&img);
        TCanvas canvas(painter, img.width(), img.height());
        canvas.FillColor = 0xFFFFFFFFu;
        TViewTransform view;
        // At 10 px per mm and an offset of 50, x mm lands on pixel 50 + 10x: 12 becomes 170, and
        // the discs at 16, 20 and 24 become 210, 250 and 290.
        view.FScale = P(10, 10);
        view.FOffset = P(50, 50);
        paintStitchPreview(canvas, view, d.run, d.env, P(30, 0), nullptr, false, P(0, 0), strokeDefsFor(true));
    }
    // The circle of three pitches about the last hole (12, 0): 120 px round (170, 50).
    const QRgb onCircle = img.pixel(170, 170);
    EXPECT_GT(qGreen(onCircle), 150) << std::hex << onCircle;
    EXPECT_LT(qBlue(onCircle), 120);
    // Discs at 16, 20 and 24 mm; none at the last hole itself.
    for (int x : {210, 250, 290})
        EXPECT_GT(qRed(img.pixel(x, 50)), 100) << x;
    // Pixel 330 is 28 mm, one pitch beyond the stroke, so it must still show the black fill.
    EXPECT_EQ(img.pixel(330, 50), 0xFF000000u);
    EXPECT_EQ(img.pixel(400, 250), 0xFF000000u);
}

}  // namespace

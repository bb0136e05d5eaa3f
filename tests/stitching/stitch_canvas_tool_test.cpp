// The stitch tool on an editor: the run kept between clicks and offered as
// snap points, the status texts of automatic pricking, the one message of a
// walk that runs away, and the route network reused while nothing changes.
#include "canvas/stitch_canvas_tool.h"

#include "ui/prompts.h"
#include "canvas/canvas_state.h"
#include "canvas/draw_helpers.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// An editor with one diamond iron of 4 mm pitch and the stitch tool already active. The tests
// click through it as a user would and read back holes, snap points and status texts.
struct TStitchEditor : TTestEditor {
    TPrickingIron iron;
    TStitchCanvasTool tool;

    explicit TStitchEditor(int blades = 1)
    {
        iron.setBladeType(QStringLiteral("D"));
        iron.setPitch(4.0f);
        Iron = &iron;
        NumOfBlades = blades;
        CurrentTool = QStringLiteral("sbStitch");
        setChecked(QStringLiteral("chkReduceOneBlade"), true);
        setChecked(QStringLiteral("rbFixedPitch"), true);
        setValue(QStringLiteral("nbFixedPitchLen1"), 4.0);
        // Scale 1 and offset 0 make view and document coordinates the same, so distances on both
        // sides agree.
        canvas().View.FScale = TPointF(1.0f, 1.0f);
        canvas().View.FOffset = TPointF(0.0f, 0.0f);
        // The status checks compare against these strings, so their punctuation and trailing
        // spaces count.
        Translations.insert(QStringLiteral("#ofAutoPricks"), QStringLiteral("# of Pricked Holes:"));
        Translations.insert(QStringLiteral("AutoPitch"), QStringLiteral("Auto pitch: "));
        Translations.insert(QStringLiteral("EstimatedBestPitch"), QStringLiteral("Estimated best pitch: "));
        Translations.insert(QStringLiteral("endlessloop"), QStringLiteral("Endless loop error"));
        tool.activate(*this);
    }
    // The list takes ownership, and the returned pointer refers to the shape inside it. The
    // intersections are added only after that, so the list passed along already contains the new
    // shape.
    THW_Path* line(TPointF a, TPointF b)
    {
        auto p = state().createPath(0);
        p->drawLinePath(a, b);
        THW_Path* raw = p.get();
        state().PathList().add(std::move(p), 0);
        state().addPathIntersections(state().PathList().shapes(), state().Intersections(), raw);
        return raw;
    }
    void click(TPointF p) { tool.click(*this, p, TShiftState()); }
    std::vector<THW_Path*> holes() const
    {
        std::vector<THW_Path*> out;
        for (THW_Path* s : state().PathList().shapes())
            if (s->kind() == THW_ShapeKind::StitchHole)
                out.push_back(s);
        return out;
    }
    std::vector<double> holeXs() const
    {
        std::vector<double> xs;
        // Rounding to hundredths lets the tests compare whole vectors with exact equality.
        for (const THW_Path* h : holes())
            xs.push_back(std::round(h->StoredCenter().x * 100.0) / 100.0);
        return xs;
    }
    bool offered(TPointF p) const
    {
        // The cast only gives access to the list from a const method; the loop changes nothing.
        for (const TIntersection* it : const_cast<TStitchEditor*>(this)->state().StitchIntersections())
            if (isSamePoint(it->Point(), p, 0.0f))
                return true;
        return false;
    }
};

TEST(StitchCanvasTool, StrokesKeepTheRunAndOfferTheCandidatesAsSnapPoints)
{
    TStitchEditor e(4);
    e.line(P(0, 0), P(40, 0));

    e.click(P(0, 0));
    EXPECT_EQ(e.canvas().FStitchingCount, 1);
    EXPECT_TRUE(e.tool.followsCursor(e));
    EXPECT_TRUE(e.offered(P(12, 0)));  // three pitches: the first blade stands on the origin
    EXPECT_EQ(e.UndoPushes, 0);

    // A click beside every candidate is ignored.
    e.click(P(5, 0));
    EXPECT_TRUE(e.holes().empty());
    EXPECT_EQ(e.canvas().FStitchingCount, 1);

    e.click(P(12, 0));
    EXPECT_EQ(e.holeXs(), (std::vector<double>{0, 4, 8, 12}));
    EXPECT_EQ(e.UndoPushes, 1);
    EXPECT_EQ(e.canvas().FStitchingCount, 2);
    EXPECT_TRUE(e.offered(P(24, 0)));
    EXPECT_FALSE(e.offered(P(12, 0)));  // the click cleared the old circle's points

    e.click(P(24, 0));
    // Each stroke sets four blades in one undo step, but the second puts its first blade back in
    // the hole at 12, so only 16, 20 and 24 are new.
    EXPECT_EQ(e.holeXs(), (std::vector<double>{0, 4, 8, 12, 16, 20, 24}));
    EXPECT_EQ(e.UndoPushes, 2);
    // Linked in order, the last hole known by id.
    const std::vector<THW_Path*> h = e.holes();
    for (size_t i = 1; i < h.size(); ++i) {
        EXPECT_EQ(h[i]->PrevStitchID(), h[i - 1]->ID());
        EXPECT_EQ(h[i - 1]->NextStitchID(), h[i]->ID());
    }
    EXPECT_EQ(e.canvas().FLastStitchID, h.back()->ID());

    // Undo ends the run on the editor's side: the next click starts a new one.
    e.canvas().FStitchingCount = 0;
    e.click(P(24, 0));  // the middle of an open line starts nothing
    // Only the count on the canvas was set to 0; the tool's own run has followed it by the time
    // this click is handled.
    EXPECT_EQ(e.tool.run().StitchingCount, 0);
    e.click(P(40, 0));  // its end does
    EXPECT_EQ(e.tool.run().StitchingCount, 1);
    EXPECT_EQ(e.tool.run().RealOrigin.x, 40.0f);
    EXPECT_EQ(e.holes().size(), 7u);

    // Choosing another tool drops the run and its snap points.
    e.tool.deactivate(e);
    EXPECT_EQ(e.canvas().FStitchingCount, 0);
    EXPECT_TRUE(e.state().StitchIntersections().isEmpty());
}

TEST(StitchCanvasTool, ANewIronAddsItsCircleToTheCandidates)
{
    TStitchEditor e(4);
    e.line(P(0, 0), P(40, 0));
    e.click(P(0, 0));
    ASSERT_TRUE(e.offered(P(12, 0)));
    // Two blades at 4 mm pitch reach 4 mm from the origin, against 12 mm for four.
    // updateNextHoleCandidates adds the new circle's points without clearing the old ones.
    e.NumOfBlades = 2;
    e.tool.updateNextHoleCandidates(e);
    EXPECT_TRUE(e.offered(P(4, 0)));
    EXPECT_TRUE(e.offered(P(12, 0)));  // valid until the next click
    e.click(P(4, 0));
    EXPECT_EQ(e.holeXs(), (std::vector<double>{0, 4}));
}

TEST(StitchCanvasTool, OutlinePrickingWritesTheStatusAndGoesBackToSelect)
{
    TStitchEditor e;
    // The constructor checked rbFixedPitch, so it is switched off here to leave a single pitch
    // mode on.
    e.setChecked(QStringLiteral("rbFixedPitch"), false);
    e.setChecked(QStringLiteral("rbAutoPitchAdjust"), true);
    e.line(P(0, 0), P(300, 0));
    e.line(P(300, 0), P(300, 200));
    e.line(P(300, 200), P(0, 200));
    e.line(P(0, 200), P(0, 0));

    // A single click in the middle of an edge pricks the whole outline. Its 1000 mm divide evenly
    // by 4, giving 250 holes and an unchanged pitch of 4.00; the loop is closed, so there is no
    // extra end hole.
    e.click(P(150, 0));
    EXPECT_EQ(e.holes().size(), 250u);
    EXPECT_EQ(e.textOf(QStringLiteral("lblNumOfStitches")), QStringLiteral("# of Pricked Holes:250  "));
    EXPECT_EQ(e.textOf(QStringLiteral("lblLength")), QStringLiteral("Auto pitch: 4.00 mm  "));
    EXPECT_EQ(e.CurrentTool, QStringLiteral("sbSelect"));
    EXPECT_EQ(e.UndoPushes, 1);
    EXPECT_EQ(e.canvas().FStitchingCount, 0);
}

TEST(StitchCanvasTool, FixedPitchRouteShowsTheEstimatedBestPitch)
{
    TStitchEditor e;
    e.line(P(0, 0), P(49, 0));
    e.click(P(0, 0));
    e.click(P(49, 0));  // the route's end vertex
    // 49 / 4 leaves 12 whole pitches, hence 13 holes with the last at 48 and 1 mm over. The
    // estimate spreads the full length over those 12 pitches: 49 / 12 = 4.08.
    EXPECT_EQ(e.holes().size(), 13u);
    EXPECT_EQ(e.holeXs().back(), 48.0);
    EXPECT_EQ(e.textOf(QStringLiteral("lblNumOfStitches")), QStringLiteral("# of Pricked Holes:13  "));
    EXPECT_EQ(e.textOf(QStringLiteral("lblLength")), QStringLiteral("Estimated best pitch: 4.08 mm  "));
    EXPECT_EQ(e.canvas().FStitchingCount, 0);
    EXPECT_EQ(e.UndoPushes, 1);
}

TEST(StitchCanvasTool, ARouteOverFiveMetresShowsOneMessageAndPlacesNothing)
{
    // The prompt mode is static and outlives this test, so the old setting is saved and put back
    // at the end. The checks between are EXPECTs, which don't leave the function early.
    const bool wasScripted = TPrompts::isScripted();
    TPrompts::setScripted(true);
    TPrompts::clearScript();
    TStitchEditor e;
    e.setChecked(QStringLiteral("rbFixedPitch"), false);
    e.setChecked(QStringLiteral("rbAutoPitchAdjust"), true);
    e.line(P(0, 0), P(6000, 0));
    e.click(P(0, 0));
    e.click(P(6000, 0));
    EXPECT_TRUE(e.holes().empty());
    EXPECT_EQ(TPrompts::messages(), QStringList{QStringLiteral("Endless loop error")});
    EXPECT_EQ(e.canvas().FStitchingCount, 0);
    TPrompts::clearScript();
    TPrompts::setScripted(wasScripted);
}

TEST(StitchCanvasTool, ThePreviewBuildsTheRouteNetworkOnlyWhenSomethingChanged)
{
    TStitchEditor e;
    e.line(P(0, 0), P(40, 0));
    e.line(P(40, 0), P(40, 30));
    e.click(P(0, 0));
    // The preview routes to the sticky point, which is set by hand here in place of mouse
    // movement.
    e.canvas().FStickyExists = true;
    e.canvas().FStickyPoint = P(40, 30);
    e.canvas().FLastMousePos = P(40, 30);

    QImage img(200, 200, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter painter(&img);
    TCanvas canvas(painter, img.width(), img.height());
    e.tool.paintRunPreview(canvas, e);
    e.tool.paintRunPreview(canvas, e);
    e.tool.paintRunPreview(canvas, e);
    // Three paints with the same sticky point and document share one network.
    EXPECT_EQ(e.tool.networkBuilds(), 1);

    // Another sticky point, then a changed document: built anew each time.
    e.canvas().FStickyPoint = P(40, 0);
    e.tool.paintRunPreview(canvas, e);
    EXPECT_EQ(e.tool.networkBuilds(), 2);
    e.line(P(40, 30), P(0, 30));
    e.tool.paintRunPreview(canvas, e);
    e.tool.paintRunPreview(canvas, e);
    EXPECT_EQ(e.tool.networkBuilds(), 3);
    // A snapshot alone counts as a change, even though the test touched no shape.
    e.pushUndoSnapshot();
    e.tool.paintRunPreview(canvas, e);
    EXPECT_EQ(e.tool.networkBuilds(), 4);

    // The click on the vertex the preview showed reuses its network.
    e.click(P(40, 0));
    EXPECT_EQ(e.tool.networkBuilds(), 4);
    // The route ends at (40, 0), so it covers only the first line: 40 mm, 10 pitches and 11 holes.
    EXPECT_EQ(e.holes().size(), 11u);
    painter.end();
}

}  // namespace

#include "canvas/snapping.h"

#include "canvas/snap_targets.h"

#include "canvas_test_shapes.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 10 pixels per millimetre, origin at the pixel origin: model (x, y) is pixel (10x, 10y).
class Snapping : public ::testing::Test {
protected:
    TShapeList doc;
    TIntersections meetings;
    std::vector<TPointF> extra;
    TSnapEnv env;

    void SetUp() override
    {
        env.View.initViewTransform();
        env.PathList = &doc;
        env.Intersections = &meetings;
        env.SnapPoints = &extra;
    }
    bool snap(TPointF cursorMm, float pixels, TPointF& out, bool excludeSelected = false,
              const TPointF* exclude = nullptr)
    {
        return findSnapPoint(env, cursorMm.x * 10.0f, cursorMm.y * 10.0f, pixels, doc.shapes(), excludeSelected, out,
                             false, exclude);
    }
};

TEST_F(Snapping, ToleranceInPixelsAtTheCurrentScale)
{
    addLine(doc, Pt(0, 0), Pt(100, 0));
    TPointF out = Pt(-7, -7);
    EXPECT_TRUE(snap(Pt(0.4f, 0), 5, out));
    EXPECT_EQ(out, Pt(0, 0));
    out = Pt(-7, -7);
    EXPECT_FALSE(snap(Pt(0.4f, 0), 3, out));
    EXPECT_TRUE(out.exactlyEquals(Pt(-7, -7)));  // untouched
    // The midpoint and quarter points of the line are candidates too.
    EXPECT_TRUE(snap(Pt(25.3f, 0.2f), 5, out));
    EXPECT_EQ(out, Pt(25, 0));
}

TEST_F(Snapping, CursorExactlyOnAnEndLandsOnIt)
{
    addLine(doc, Pt(0, 0), Pt(100, 0));
    addLine(doc, Pt(0, 0.3f), Pt(50, 0.3f));
    TPointF out;
    ASSERT_TRUE(snap(Pt(0, 0), 5, out));
    EXPECT_TRUE(out.exactlyEquals(Pt(0, 0)));
    // A point that must not snap to itself is excluded by name; the next
    // candidate within the tolerance wins, and without one nothing is found.
    const TPointF self = Pt(0, 0);
    ASSERT_TRUE(snap(Pt(0, 0), 5, out, false, &self));
    EXPECT_EQ(out, Pt(0, 0.3f));
    EXPECT_FALSE(snap(Pt(0, 0), 2, out, false, &self));
}

TEST_F(Snapping, NearestWinsAndTiesGoToTheFirstMet)
{
    addLine(doc, Pt(0, 0), Pt(10, 0));
    addLine(doc, Pt(0.25f, 0.25f), Pt(0.25f, 10));
    TPointF out;
    ASSERT_TRUE(snap(Pt(0.125f, 0.25f), 5, out));  // (0.25,0.25) at 0.125, (0,0) at 0.28
    EXPECT_TRUE(out.exactlyEquals(Pt(0.25f, 0.25f)));
    addLine(doc, Pt(0.75f, 0.75f), Pt(20, 20));
    ASSERT_TRUE(snap(Pt(0.5f, 0.5f), 5, out));  // (0.25,0.25) and (0.75,0.75) equally near
    EXPECT_TRUE(out.exactlyEquals(Pt(0.25f, 0.25f)));
}

TEST_F(Snapping, SelectedShapesAndTheirMeetingPointsLeftOutOnRequest)
{
    THW_Path* moving = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* other = addLine(doc, Pt(5, -5), Pt(5, 5));
    THW_Path* third = addLine(doc, Pt(20, -5), Pt(20, 5));
    meetings.Add(std::make_unique<TIntersection>(Pt(5, 0), moving, other));
    moving->SetSelected(true);
    TPointF out;
    // Near (5, 0.3): the line's midpoint (5, 0) and the meeting point.
    ASSERT_TRUE(snap(Pt(5.2f, 0.1f), 5, out));
    EXPECT_EQ(out, Pt(5, 0));
    // Excluding the selection: neither the selected line's points nor the
    // meeting point it takes part in; the other line's midpoint (5, 0) is too.
    other->SetSelected(true);
    EXPECT_FALSE(snap(Pt(5.2f, 0.1f), 5, out, true));
    (void)third;
}

// The meeting points laid out by place for the searches of a drag's step
// give every search the answer of the whole list read in order: the same
// point, the first met among equally near ones, selected shapes' points left
// out on request, points that are not finite never taken.
TEST_F(Snapping, MeetingPointsLaidOutByPlaceAnswerAsTheWholeList)
{
    // The shapes the points belong to lie far away: only meeting points are near.
    std::vector<THW_Path*> lines;
    for (int i = 0; i < 12; ++i)
        lines.push_back(addLine(doc, Pt(1000.0f + float(i), 1000.0f), Pt(1000.0f + float(i), 1010.0f)));
    lines[3]->SetSelected(true);
    lines[7]->SetSelected(true);
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 400; ++i)
        meetings.Add(std::make_unique<TIntersection>(Pt(100.0f * next(), 100.0f * next()), lines[size_t(i % 12)],
                                                     lines[size_t((i + 5) % 12)]));
    // Two equally near to (50, 50), in this order; two on the same place from
    // other pairs; points that are not finite.
    meetings.Add(std::make_unique<TIntersection>(Pt(50.0f, 50.2f), lines[0], lines[1]));
    meetings.Add(std::make_unique<TIntersection>(Pt(50.0f, 49.8f), lines[1], lines[2]));
    meetings.Add(std::make_unique<TIntersection>(Pt(20.0f, 20.0f), lines[4], lines[5]));
    meetings.Add(std::make_unique<TIntersection>(Pt(20.0f, 20.0f), lines[5], lines[6]));
    meetings.Add(std::make_unique<TIntersection>(Pt(std::nanf(""), 30.0f), lines[8], lines[9]));
    meetings.Add(std::make_unique<TIntersection>(Pt(INFINITY, 30.0f), lines[9], lines[10]));

    TSnapTargets targets;
    std::vector<TPointF> cursors = {Pt(50, 50), Pt(20.05f, 19.9f), Pt(std::nanf(""), 30.0f), Pt(-5, -5)};
    for (int i = 0; i < 300; ++i)
        cursors.push_back(Pt(110.0f * next() - 5.0f, 110.0f * next() - 5.0f));
    for (const float pixels : {3.0f, 8.0f, 40.0f}) {
        ASSERT_TRUE(targets.prepare(env, doc.shapes(), false, pixels));
        for (const bool excludeSelected : {false, true}) {
            for (const TPointF& c : cursors) {
                SCOPED_TRACE(testing::Message() << pixels << " px, exclude " << excludeSelected << " at " << c.x
                                                << ", " << c.y);
                TPointF walked(-1, -1), laidOut(-1, -1);
                env.Targets = nullptr;
                const bool a = snap(c, pixels, walked, excludeSelected);
                env.Targets = &targets;
                const bool b = snap(c, pixels, laidOut, excludeSelected);
                ASSERT_EQ(a, b);
                EXPECT_TRUE(walked.exactlyEquals(laidOut));
            }
        }
    }
    ASSERT_TRUE(targets.prepare(env, doc.shapes(), false, 3.0f));
    env.Targets = &targets;
    TPointF out;
    ASSERT_TRUE(snap(Pt(50, 50), 3, out, true));
    EXPECT_TRUE(out.exactlyEquals(Pt(50.0f, 50.2f)));
    env.Targets = nullptr;
}

TEST_F(Snapping, OnlyWhatIsSeenIsATarget)
{
    TLinePalette palette;
    env.Pallets = &palette;
    const int hiddenLayer = doc.addLayer(-1, QString(), true);
    THW_Path* onHiddenLayer = addLine(doc, Pt(0, 0), Pt(10, 0), hiddenLayer);
    THW_Path* hiddenEntry = addLine(doc, Pt(0, 20), Pt(10, 20));
    hiddenEntry->setPalletIndex(3);
    THW_Path* leather = addLine(doc, Pt(0, 40), Pt(10, 40));
    leather->setPalletIndex(3);
    leather->setCatalogGUID(newGuid());
    THW_Path* shown = addLine(doc, Pt(30, -5), Pt(30, 5));
    THW_Path* crossing = addLine(doc, Pt(25, 1), Pt(35, 1));
    crossing->setPalletIndex(3);
    meetings.Add(std::make_unique<TIntersection>(Pt(30, 1), shown, crossing));
    doc.setLayerVisible(hiddenLayer, false);
    palette.at(3)->setIsVisible(false);

    TPointF out;
    EXPECT_FALSE(snap(Pt(0.2f, 0.2f), 5, out));    // the end of a line on a hidden layer
    EXPECT_FALSE(snap(Pt(0.2f, 20.2f), 5, out));   // of a hidden palette entry
    ASSERT_TRUE(snap(Pt(0.2f, 40.2f), 5, out));    // a leather picture stays shown
    EXPECT_EQ(out, Pt(0, 40));
    EXPECT_FALSE(snap(Pt(30.2f, 1.2f), 3, out));   // a meeting point with a hidden shape
    ASSERT_TRUE(snap(Pt(30.2f, -4.8f), 3, out));   // the shown line itself
    EXPECT_EQ(out, Pt(30, -5));
    // Shown again, they snap again.
    doc.setLayerVisible(hiddenLayer, true);
    palette.at(3)->setIsVisible(true);
    ASSERT_TRUE(snap(Pt(0.2f, 0.2f), 5, out));
    EXPECT_EQ(out, onHiddenLayer->StartPt());
    ASSERT_TRUE(snap(Pt(30.2f, 1.2f), 3, out));
    EXPECT_EQ(out, Pt(30, 1));
}

TEST_F(Snapping, ExtraPointsCountOnlyWithAShapeTakingPart)
{
    extra.push_back(Pt(50, 50));
    TPointF out;
    EXPECT_FALSE(snap(Pt(50.2f, 50), 5, out));
    addLine(doc, Pt(0, 0), Pt(1, 0));
    ASSERT_TRUE(snap(Pt(50.2f, 50), 5, out));
    EXPECT_EQ(out, Pt(50, 50));
    // Free outlines never take part.
    TShapeList only;
    addOtherRect(only, 0, 0, 1, 1);
    EXPECT_FALSE(findSnapPoint(env, 502, 500, 5, only.shapes(), false, out, false));
}

TEST_F(Snapping, TextOffersItsRadiusPointOnlyWhenPositive)
{
    auto text = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
    text->setKind(THW_ShapeKind::Text);
    text->setStartPt(Pt(10, 10));
    THW_Path* t = text.get();
    doc.add(std::move(text), 0);
    TPointF out;
    EXPECT_FALSE(snap(Pt(10, 10), 5, out));
    t->setTextRadius(5);
    ASSERT_TRUE(snap(Pt(15.2f, 10), 5, out));
    EXPECT_EQ(out, Pt(15, 10));
}

TEST_F(Snapping, HolesLeftOutOnRequest)
{
    THW_Path* dot = addDot(doc, Pt(3, 3));
    dot->setKind(THW_ShapeKind::StitchHole);
    TPointF out;
    EXPECT_TRUE(findSnapPoint(env, 31, 30, 5, doc.shapes(), false, out, false));
    EXPECT_FALSE(findSnapPoint(env, 31, 30, 5, doc.shapes(), false, out, true));
}

TEST_F(Snapping, GridOnlyForDrawingToolsOrHeldHandles)
{
    env.FShowGrid = true;
    env.FGridTick = 10;
    TPointF out;
    env.SelectToolActive = true;
    EXPECT_FALSE(snap(Pt(10.3f, 19.8f), 5, out));
    env.BezierHandleGrabbed = true;
    EXPECT_TRUE(snap(Pt(10.3f, 19.8f), 5, out));
    env.BezierHandleGrabbed = false;
    env.SelectToolActive = false;
    ASSERT_TRUE(snap(Pt(10.3f, 19.8f), 5, out));
    EXPECT_TRUE(out.exactlyEquals(Pt(10, 20)));
    // A shape feature within the tolerance wins over the grid.
    addLine(doc, Pt(10.4f, 20), Pt(50, 20));
    ASSERT_TRUE(snap(Pt(10.3f, 19.8f), 5, out));
    EXPECT_EQ(out, Pt(10.4f, 20));
    // During a selection drag the grid takes a third of the tolerance.
    TShapeList none;
    env.SelectionDragging = true;
    EXPECT_FALSE(findSnapPoint(env, 102, 200, 3, none.shapes(), false, out, false));
    EXPECT_TRUE(findSnapPoint(env, 100.9f, 200, 3, none.shapes(), false, out, false));
    // Halves go to the even multiple.
    env.SelectionDragging = false;
    env.FGridTick = 1;
    ASSERT_TRUE(findSnapPoint(env, 25, 35, 10, none.shapes(), false, out, false));
    EXPECT_TRUE(out.exactlyEquals(Pt(2, 4)));
}

TEST_F(Snapping, MandalaCentreReplacesTheGridAndGuidesCompete)
{
    env.FShowGrid = true;
    env.SelectToolActive = false;
    env.FIsMandalaMode = true;
    env.FLastMandalaCenter = Pt(0.2f, 0);
    TPointF out;
    ASSERT_TRUE(snap(Pt(0, 0), 5, out));
    EXPECT_EQ(out, Pt(0.2f, 0));
    env.mandalaGuidePoints = [] { return std::vector<TPointF>{Pt(0.1f, 0)}; };
    ASSERT_TRUE(snap(Pt(0, 0), 5, out));
    EXPECT_EQ(out, Pt(0.1f, 0));
}

TEST(TangentPoints, FromOutsideOnAndInside)
{
    TShapeList doc;
    THW_Path* circle = addCircle(doc, Pt(0, 0), 20);
    TPointF t1, t2;
    ASSERT_TRUE(getTangentPoints(*circle, Pt(20, 0), t1, t2));
    // Symmetric about the x axis, on the circle, nearly at right angles to P.
    EXPECT_NEAR(t1.x, t2.x, 1e-4);
    EXPECT_NEAR(t1.y, -t2.y, 1e-4);
    EXPECT_NEAR(calcDistance(t1, Pt(0, 0)), 10, 1e-4);
    EXPECT_NEAR(t1.x, 5.0, 1e-4);  // k = 0.5 exactly
    EXPECT_NEAR(std::fabs(t1.y), 8.660254, 1e-4);
    // A point on the circle: both at (or next to) that point.
    ASSERT_TRUE(getTangentPoints(*circle, Pt(0, 10), t1, t2));
    EXPECT_NEAR(calcDistance(t1, Pt(0, 10)), 0, 1e-3);
    EXPECT_NEAR(calcDistance(t2, Pt(0, 10)), 0, 1e-3);
    EXPECT_FALSE(getTangentPoints(*circle, Pt(3, 2), t1, t2));
    EXPECT_FALSE(getTangentPoints(*circle, Pt(0, 0), t1, t2));
}

TEST(TangentPoints, CollectedForCirclesOnVisibleLayers)
{
    TShapeList doc;
    addCircle(doc, Pt(0, 0), 20);
    addCircle(doc, Pt(50, 0), 10);
    addLine(doc, Pt(0, 30), Pt(50, 30));
    auto ellipse = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    ellipse->drawEllipsePath(Pt(25, -40), 10, 20);
    doc.add(std::move(ellipse), 0);
    std::vector<TPointF> pts;
    collectSnapPointsForDrag(doc, Pt(25, 20), pts);
    EXPECT_EQ(pts.size(), 4u);
    // A point inside a circle adds nothing for it; a point on it adds one.
    pts.clear();
    collectSnapPointsForDrag(doc, Pt(1, 1), pts);
    EXPECT_EQ(pts.size(), 2u);
    pts.clear();
    collectSnapPointsForDrag(doc, Pt(0, 10), pts);
    EXPECT_EQ(pts.size(), 3u);
    // Circles on hidden layers are left out.
    const int hidden = doc.addLayer(-1, QString(), true);
    doc.setLayerVisible(hidden, false);
    for (THW_Path* s : doc.shapes())
        s->setLayerID(hidden);
    pts.clear();
    collectSnapPointsForDrag(doc, Pt(25, 20), pts);
    EXPECT_TRUE(pts.empty());
}

TEST_F(Snapping, HighlightPointsOfTheNearestShape)
{
    THW_Path* line = addLine(doc, Pt(0, 0), Pt(100, 0));
    addOtherRect(doc, 200, 200, 210, 210);
    bool single = true;
    auto pts = getSnapHighlightPoints(env, Pt(1, 1), single);
    EXPECT_FALSE(single);
    // The line's control points, all far apart on screen: none thinned out.
    EXPECT_EQ(pts, line->getControlPoints(true, false, true));
    ASSERT_GE(pts.size(), 2u);
    EXPECT_EQ(pts.front(), Pt(0, 0));
    // At 0.05 px/mm the odd points lie within 13 px of their neighbours and go.
    env.View.FScale = Pt(0.05f, 0.05f);
    const auto thinned = getSnapHighlightPoints(env, Pt(1, 1), single);
    EXPECT_LT(thinned.size(), pts.size());
    EXPECT_EQ(thinned.front(), pts.front());
    EXPECT_EQ(thinned.back(), pts.back());
    pts = getSnapHighlightPoints(env, Pt(209, 211), single);
    EXPECT_TRUE(single);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0], Pt(210, 210));
    TShapeList empty;
    env.PathList = &empty;
    EXPECT_TRUE(getSnapHighlightPoints(env, Pt(0, 0), single).empty());
}

} // namespace

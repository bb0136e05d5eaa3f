#include "canvas/hit_test.h"

#include "canvas_test_shapes.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/hw_path.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

namespace {

// 10 pixels per millimetre, model origin at the pixel origin.
class HitTest : public ::testing::Test {
protected:
    TShapeList doc;
    THitTestEnv env;

    void SetUp() override
    {
        env.PathList = &doc;
        env.View.initViewTransform();
    }
    std::vector<THW_Path*> at(TPointF q, bool drag, bool click, bool inside = false, bool all = false)
    {
        return getPathsAtPoint(env, doc.shapes(), drag, q, click, inside, all);
    }
};

struct TDistanceCase {
    TPointF q;
    bool drag, click;
    bool hit;
};

TEST_F(HitTest, ToleranceByFlagMeasuredToSegmentOrItsEnd)
{
    THW_Path* line = addLine(doc, Pt(0, 0), Pt(100, 0));
    // Tolerances at 10 px/mm: click 10 px -> 1.414 mm, drag 7 px -> 0.990, fine 4 px -> 0.566.
    const TDistanceCase cases[] = {
        {{50, 1.4f}, false, true, true},   {{50, 1.5f}, false, true, false},
        {{50, -1.4f}, false, true, true},  {{-1.4f, 0}, false, true, true},
        {{-1.5f, 0}, false, true, false},  {{100.9f, 1.0f}, false, true, true},  // beyond the end: to the end (1.345)
        {{101.1f, 1.0f}, false, true, false}, {{50, 0.98f}, true, true, true},   // drag wins over click
        {{50, 1.0f}, true, false, false},  {{50, 0.55f}, false, false, true},
        {{50, 0.6f}, false, false, false},
    };
    for (const TDistanceCase& c : cases) {
        const auto hits = at(c.q, c.drag, c.click);
        EXPECT_EQ(hits.size(), c.hit ? 1u : 0u) << c.q.x << "," << c.q.y << " drag " << c.drag << " click " << c.click;
        if (c.hit && !hits.empty()) {
            EXPECT_EQ(hits.front(), line);
        }
    }
}

TEST_F(HitTest, ToleranceFollowsTheZoom)
{
    addLine(doc, Pt(0, 0), Pt(100, 0));
    env.View.FScale = Pt(2.0f, 2.0f);  // 10 px = 5 mm, sqrt 2 of it 7.07 mm
    EXPECT_EQ(at(Pt(50, 7.0f), false, true).size(), 1u);
    EXPECT_EQ(at(Pt(50, 7.2f), false, true).size(), 0u);
}

TEST_F(HitTest, TopMostFirstAndTheNearestKeepsItsSegmentIndex)
{
    THW_Path* lower = addLine(doc, Pt(0, 0), Pt(100, 0));
    THW_Path* upper = addLine(doc, Pt(0, 0), Pt(100, 0));
    // Without the click reduction both are returned, the later one first.
    auto hits = at(Pt(50, 0.2f), true, false);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], upper);
    EXPECT_EQ(hits[1], lower);
    // Equal distance: the top-most is the nearest and survives the reduction.
    hits = at(Pt(50, 0.2f), false, true);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], upper);
    EXPECT_EQ(upper->ClickedPathIndex(), 1);
}

TEST_F(HitTest, ClickReductionKeepsNearestAndShapesEndingAtTheSnappedPoint)
{
    THW_Path* a = addLine(doc, Pt(0, 0), Pt(100, 0));
    THW_Path* b = addLine(doc, Pt(0, 1), Pt(100, 1));
    // Parallel lines 1 mm apart: a click nearer to b gives only b.
    auto hits = at(Pt(50, 0.7f), false, true);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], b);
    // Without the click flag (drag tolerance 0.99 mm) both are there.
    EXPECT_EQ(at(Pt(50, 0.7f), true, false).size(), 2u);

    // A shared corner: the click snaps onto the corner and both lines end there.
    THW_Path* c = addLine(doc, Pt(100, 0), Pt(100, 50));
    env.screenToRealSnapped = [](const TPointF&) { return Pt(100, 0); };
    hits = at(Pt(100.2f, 0.1f), false, true);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], c);
    EXPECT_EQ(hits[1], a);
}

TEST_F(HitTest, PolylineSegmentIndexOfTheNearestSegment)
{
    THW_Path* other = addOtherRect(doc, 0, 0, 20, 10);
    auto hits = at(Pt(20.3f, 5), false, true);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], other);
    EXPECT_EQ(other->ClickedPathIndex(), 2);  // (20,0) -> (20,10) ends at point 2
    // The closing segment is no line-to: its side is not measured.
    EXPECT_TRUE(at(Pt(0.3f, 5), false, true).empty());
}

TEST_F(HitTest, InsideOfFreeOutlinesOnlyWhenAsked)
{
    addOtherRect(doc, 0, 0, 20, 10);
    EXPECT_TRUE(at(Pt(10, 5), false, true, false).empty());
    EXPECT_EQ(at(Pt(10, 5), false, true, true).size(), 1u);
}

TEST_F(HitTest, CircleHitAtOutlineOrExactlyAtCentre)
{
    THW_Path* circle = addCircle(doc, Pt(50, 50), 20);
    EXPECT_EQ(at(Pt(60.5f, 50), false, true).size(), 1u);
    EXPECT_TRUE(at(Pt(55, 50), false, true).empty());
    EXPECT_TRUE(at(Pt(50.1f, 50), false, true).empty());
    const auto hits = at(Pt(50.001f, 50), false, true);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], circle);
}

TEST_F(HitTest, DotsByTheirCentreWhenTheRingIsOutOfReach)
{
    THW_Path* dot = addDot(doc, Pt(5, 5));
    // 20 px/mm, fine tolerance 4 px: 0.283 mm, less than the ring's radius 0.45.
    env.View.FScale = Pt(20.0f, 20.0f);
    EXPECT_EQ(at(Pt(5.1f, 5.1f), false, false), std::vector<THW_Path*>{dot});
    EXPECT_TRUE(at(Pt(5.21f, 5), false, false).size() == 1u);  // 0.24 from ring: by segment
    EXPECT_TRUE(at(Pt(5.9f, 5), false, false).empty());      // 0.9 from centre, 0.45 from ring
}

TEST_F(HitTest, LayersAndPaletteHideShapes)
{
    const int layer1 = doc.addLayer(-1, QString(), true);
    THW_Path* onOther = addLine(doc, Pt(0, 0), Pt(100, 0), layer1);
    EXPECT_TRUE(at(Pt(50, 0), false, true, false, false).empty());
    EXPECT_EQ(at(Pt(50, 0), false, true, false, true).size(), 1u);
    env.FActiveLayer = layer1;
    EXPECT_EQ(at(Pt(50, 0), false, true).size(), 1u);
    doc.setLayerVisible(layer1, false);
    EXPECT_TRUE(at(Pt(50, 0), false, true, false, true).empty());
    doc.setLayerVisible(layer1, true);
    // A layer the document does not know counts as hidden.
    onOther->setLayerID(7);
    EXPECT_TRUE(at(Pt(50, 0), false, true, false, true).empty());
    onOther->setLayerID(layer1);

    TLinePalette pallets;
    env.Pallets = &pallets;
    pallets.at(0)->setIsVisible(false);
    EXPECT_TRUE(at(Pt(50, 0), false, true).empty());
    onOther->setCatalogGUID(newGuid());  // a leather item keeps it hittable
    EXPECT_EQ(at(Pt(50, 0), false, true).size(), 1u);
}

TEST_F(HitTest, ScreenPointConvertsWithTheView)
{
    THW_Path* line = addLine(doc, Pt(0, 0), Pt(100, 0));
    env.View.FOffset = Pt(100, 200);
    const auto hits = getPathsAtScreenPoint(env, doc.shapes(), false, 600, 205, true, false, false);
    EXPECT_EQ(hits, std::vector<THW_Path*>{line});
    EXPECT_TRUE(getPathsAtScreenPoint(env, doc.shapes(), false, 600, 220, true, false, false).empty());
}

TEST_F(HitTest, SelectedPathAtFindsOnlySelectedShapes)
{
    THW_Path* a = addLine(doc, Pt(0, 0), Pt(100, 0));
    THW_Path* b = addLine(doc, Pt(0, 0.2f), Pt(100, 0.2f));
    THW_Path* found = reinterpret_cast<THW_Path*>(1);
    EXPECT_FALSE(getSelectedPathAt(env, 500, 1, found));
    EXPECT_EQ(found, nullptr);
    a->SetSelected(true);
    EXPECT_TRUE(getSelectedPathAt(env, 500, 1, found));
    EXPECT_EQ(found, a);
    b->SetSelected(true);
    EXPECT_TRUE(getSelectedPathAt(env, 500, 1, found));
    EXPECT_EQ(found, b);  // top-most first
}

TEST_F(HitTest, BezierHandles)
{
    THW_Path* lowerCurve = addBezier(doc, Pt(0, 0), Pt(10, 10), Pt(20, 10), Pt(30, 0));
    THW_Path* upperCurve = addBezier(doc, Pt(0, 0), Pt(10, 10), Pt(20, 10), Pt(30, 0));
    // Nothing selected: no handle.
    EXPECT_FALSE(hitBezierHandle(env, 100, 100).IsBezierEditing);
    upperCurve->SetSelected(true);
    TBezierEditingInfo info = hitBezierHandle(env, 105, 104);  // 6.4 px from cp1
    EXPECT_TRUE(info.IsBezierEditing);
    EXPECT_EQ(info.p, upperCurve);
    EXPECT_TRUE(info.IsCP1);
    info = hitBezierHandle(env, 200, 107);  // 7 px from cp2: included
    EXPECT_TRUE(info.IsBezierEditing);
    EXPECT_FALSE(info.IsCP1);
    EXPECT_FALSE(hitBezierHandle(env, 200, 107.5f).IsBezierEditing);
    // The lowest selected curve in drawing order wins.
    lowerCurve->SetSelected(true);
    EXPECT_EQ(hitBezierHandle(env, 100, 100).p, lowerCurve);
    // Grouped curves have no handles.
    lowerCurve->setGroupID(5);
    upperCurve->setGroupID(5);
    EXPECT_FALSE(hitBezierHandle(env, 100, 100).IsBezierEditing);
}

TEST(HitTestHelpers, PathsEndingAtAndDistanceWithin)
{
    TShapeList doc;
    THW_Path* a = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* closed = addBezier(doc, Pt(10, 0), Pt(20, 5), Pt(20, -5), Pt(10, 0.05f));
    addDot(doc, Pt(10, 0));
    addLine(doc, Pt(10.2f, 0), Pt(20, 0));
    const auto ends = getPathsEndingAt(doc.shapes(), Pt(10, 0));
    EXPECT_EQ(ends, (std::vector<THW_Path*>{a, closed, closed}));

    EXPECT_FLOAT_EQ(distanceWithin(Pt(0, 0), Pt(0.1f, 0), 0.1f), 0.1f);
    EXPECT_FLOAT_EQ(distanceWithin(Pt(0, 0), Pt(0.11f, 0), 0.1f), -1.0f);
    EXPECT_FLOAT_EQ(distanceWithin(Pt(3, 4), Pt(3, 4), 0.0f), 0.0f);
}

} // namespace

// Tangent points and the tangent snap of a dragged circle, without a window.
#include "canvas/tangent_snap.h"

#include "canvas/snapping.h"
#include "canvas_test_support.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TangentPointsExact, TheLineFromThePointTouchesTheCircle)
{
    // The last argument of addCircle is a diameter, so the radius checked below is 17.3 / 2 =
    // 8.65.
    TShapeList doc;
    THW_Path* circle = addCircle(doc, Pt(3.25, -1.5), 17.3);  // k far from a round figure
    const TPointF c = Pt(3.25, -1.5);
    // All three lie outside the circle, the nearest about 31.5 mm from its centre; the last shares
    // the centre's x, so one component of its offset is zero.
    for (const TPointF p : {Pt(31.7, 12.9), Pt(-20.2, -40.1), Pt(3.25, 30)}) {
        TPointF t1, t2;
        ASSERT_TRUE(getTangentPoints(*circle, p, t1, t2));
        for (const TPointF t : {t1, t2}) {
            // On the circle, and the radius there at right angles to the line to p.
            EXPECT_NEAR(calcDistance(t, c), 8.65, 1e-5);
            const double rx = double(t.x) - c.x, ry = double(t.y) - c.y;
            const double lx = double(p.x) - t.x, ly = double(p.y) - t.y;
            // Dividing by both lengths makes the tolerance one of angle, whatever the distance to
            // p.
            const double cosine = (rx * lx + ry * ly) / (std::hypot(rx, ry) * std::hypot(lx, ly));
            EXPECT_NEAR(cosine, 0.0, 1e-6);
        }
        // Without this, one tangent point returned twice would pass the checks above.
        EXPECT_GT(calcDistance(t1, t2), 1.0f);
    }
}

class TangentSnap : public ::testing::Test {
protected:
    TShapeList doc;
    // Both receive the shift to apply to the circle, not a position: model in millimetres, screen
    // the same shift in pixels.
    TPointF screen, model;
};

TEST_F(TangentSnap, ACircleHalfAMillimetreOffSnapsToTouchButNotAtOneMillimetre)
{
    addLine(doc, Pt(0, 50), Pt(100, 50));
    // The edge reaches y = 39.5 + 10 = 49.5, so the shift is 0.5 mm, or 5 pixels at scale 10.
    THW_Path* near = addCircle(doc, Pt(50, 39.5), 20);
    ASSERT_TRUE(snapCircleTangent(doc.shapes(), *near, 10.0f, screen, model));
    EXPECT_NEAR(model.x, 0.0, 1e-5);
    EXPECT_NEAR(model.y, 0.5, 1e-5);
    EXPECT_NEAR(screen.y, 5.0, 1e-4);
    THW_Path* far = addCircle(doc, Pt(20, 39), 20);
    EXPECT_FALSE(snapCircleTangent(doc.shapes(), *far, 10.0f, screen, model));
    // The call before left (0, 0.5) here, so a refused snap must zero the shift.
    EXPECT_EQ(model, Pt(0, 0));
}

TEST_F(TangentSnap, ALineCuttingInPushesTheCircleOutToTangency)
{
    addLine(doc, Pt(0, 50), Pt(100, 50));
    THW_Path* c = addCircle(doc, Pt(50, 40.4), 20);  // 0.4 mm over the line
    ASSERT_TRUE(snapCircleTangent(doc.shapes(), *c, 10.0f, screen, model));
    // The edge reaches 50.4, so the shift has to be negative, about -0.4.
    EXPECT_NEAR(40.4 + model.y, 40.0, 1e-4);
}

TEST_F(TangentSnap, ACircleNearACornerTouchesBothLines)
{
    addLine(doc, Pt(0, 50), Pt(100, 50));
    addLine(doc, Pt(80, 0), Pt(80, 100));
    // The gaps are 0.3 mm to the upright line and 0.4 mm to the level one; one call must close
    // both.
    THW_Path* c = addCircle(doc, Pt(69.7, 39.6), 20);
    ASSERT_TRUE(snapCircleTangent(doc.shapes(), *c, 10.0f, screen, model));
    EXPECT_NEAR(69.7 + model.x, 70.0, 1e-4);
    EXPECT_NEAR(39.6 + model.y, 40.0, 1e-4);
}

TEST_F(TangentSnap, SelectedLinesOtherShapesAndEllipsesNeverAttract)
{
    THW_Path* l = addLine(doc, Pt(0, 50), Pt(100, 50));
    addCircle(doc, Pt(50, 70.2), 20);  // another circle 0.2 mm below the first
    THW_Path* c = addCircle(doc, Pt(50, 39.8), 20);
    l->SetSelected(true);
    EXPECT_FALSE(snapCircleTangent(doc.shapes(), *c, 10.0f, screen, model));
    // Selectable as a target again, the line no longer explains the refusals below by its
    // selection.
    l->SetSelected(false);
    auto e = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    e->drawEllipsePath(Pt(50, 39.8), 20, 18);
    EXPECT_FALSE(snapCircleTangent(doc.shapes(), *e, 10.0f, screen, model));
    // A line whose foot misses the segment is skipped.
    THW_Path* aside = addCircle(doc, Pt(150, 39.8), 20);
    // The foot would be (150, 50), 50 mm past the line's end, though the line prolonged would pass
    // 0.2 mm from the circle.
    EXPECT_FALSE(snapCircleTangent(doc.shapes(), *aside, 10.0f, screen, model));
}

} // namespace

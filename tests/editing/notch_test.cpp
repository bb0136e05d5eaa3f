// Notches on an editor without a window: the V's geometry, arms long enough
// at every angle the box allows, the cut back to the outline with its style,
// the two clicks and their undo steps.
#include "editing/notch.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr TAlphaColor kBlack = 0xFF000000u;
constexpr TAlphaColor kRed = 0xFFFF0000u;

struct NotchDoc {
    TTestEditor e;
    THW_Path* outline = nullptr;

    explicit NotchDoc(double depth = 5.0, double angle = 45.0)
    {
        e.Values.insert(QStringLiteral("nbNotchDepth1"), depth);
        e.Values.insert(QStringLiteral("nbNotchAngle"), angle);
        e.canvas().View.FScale = TPointF(10.0f, 10.0f);
        e.canvas().View.FOffset = TPointF(0.0f, 0.0f);
        // A black straight outline y = 0 from x = -50 to 50 ...
        auto p = e.state().createPath(0);
        p->drawLinePath(TPointF(-50.0f, 0.0f), TPointF(50.0f, 0.0f));
        p->setColor(kBlack);
        outline = p.get();
        e.state().PathList().add(std::move(p), 0);
        rebuildIntersections(e.state().PathList(), e.state().Intersections());
        // ... and a red current line type.
        e.state().FCurrentColor = kRed;
        e.UndoPushes = 0;
    }
    TShapeList& doc() { return e.state().PathList(); }
};

TEST(NotchGeometry, ArmsReachAStraightOutlineAtEveryAngleOfTheBox)
{
    struct Row {
        double angle;
        double length;  // for d = 5
    };
    const Row rows[] = {
        {45, 7.5},                                   // the usual 1.5 d
        {60, 7.5},
        {90, 6.25 / std::cos(45 * M_PI / 180)},      // 8.84: 1.5 d would end short
        {120, 12.5},
        {5, 7.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.angle);
        EXPECT_NEAR(notchArmLength(5, r.angle), r.length, 1e-9);
        // Square to a straight outline through P0 the arm meets it d / cos(A/2) from the apex.
        const double reach = 5.0 / std::cos(r.angle / 2 * M_PI / 180);
        EXPECT_GT(notchArmLength(5, r.angle), reach);
    }
}

TEST(NotchGeometry, ApexTowardsTheMouseAndToTheRightOnP0)
{
    const TNotchGeometry g = notchGeometry(TPointF(0.0f, 0.0f), TPointF(0.0f, 20.0f), 5, 90);
    EXPECT_NEAR(g.C.x, 0, 1e-5);
    EXPECT_NEAR(g.C.y, 5, 1e-5);
    EXPECT_NEAR(calcDistance(g.C, g.E1), notchArmLength(5, 90), 1e-4);
    // The arms open 45 degrees each side of the way back to P0.
    EXPECT_NEAR(g.A1.y, -std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(g.A2.y, -std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(g.A1.x, -g.A2.x, 1e-5);

    const TNotchGeometry same = notchGeometry(TPointF(3.0f, 4.0f), TPointF(3.0f, 4.0f), 5, 45);
    EXPECT_NEAR(same.C.x, 8, 1e-5);
    EXPECT_NEAR(same.C.y, 4, 1e-5);
}

TEST(NotchClicks, TwoClicksMakeTwoArmsCutBackToTheOutlineInItsStyle)
{
    struct Row {
        double angle;
    };
    for (const Row r : {Row{45}, Row{110}, Row{120}}) {
        SCOPED_TRACE(r.angle);
        NotchDoc d(5, r.angle);
        // A first click beside the outline takes nothing.
        EXPECT_FALSE(notchAtClickedPoint(d.e, TPointF(0.0f, 3.0f)));
        EXPECT_TRUE(d.e.canvas().Clicked_Points.empty());
        EXPECT_TRUE(notchAtClickedPoint(d.e, TPointF(0.0f, 0.0f)));
        EXPECT_EQ(d.e.UndoPushes, 0);
        EXPECT_EQ(d.doc().Count(), 1);
        EXPECT_TRUE(notchAtClickedPoint(d.e, TPointF(0.0f, 20.0f)));
        EXPECT_TRUE(d.e.canvas().Clicked_Points.empty());
        EXPECT_EQ(d.e.UndoPushes, 1);
        ASSERT_EQ(d.doc().Count(), 3);
        const double half = 5.0 * std::tan(r.angle / 2 * M_PI / 180);
        for (int i = 1; i <= 2; ++i) {
            const THW_Path* arm = d.doc().shapes()[size_t(i)];
            EXPECT_EQ(arm->kind(), THW_ShapeKind::Line);
            EXPECT_NEAR(arm->StartPt().x, 0, 1e-4);
            EXPECT_NEAR(arm->StartPt().y, 5, 1e-4);
            // Cut back onto the outline.
            EXPECT_NEAR(arm->EndPt().y, 0, 1e-3);
            EXPECT_NEAR(std::fabs(arm->EndPt().x), half, 1e-3);
            EXPECT_EQ(arm->Color(), kBlack);
        }
        EXPECT_EQ(d.outline->StartPt().x, -50.0f);
        EXPECT_EQ(d.outline->EndPt().x, 50.0f);
    }
}

TEST(NotchClicks, ASecondClickAfterTheOutlineWentMakesNothing)
{
    NotchDoc d;
    ASSERT_TRUE(notchAtClickedPoint(d.e, TPointF(10.0f, 0.0f)));
    THWState::removeIntersectionsOf(d.e.state().Intersections(), d.outline);
    d.doc().takeAt(0);
    d.outline = nullptr;
    EXPECT_FALSE(notchAtClickedPoint(d.e, TPointF(10.0f, 20.0f)));
    EXPECT_TRUE(d.e.canvas().Clicked_Points.empty());
    EXPECT_EQ(d.doc().Count(), 0);
    EXPECT_EQ(d.e.UndoPushes, 0);
}

TEST(NotchClicks, AnArmThatMeetsNothingKeepsItsLengthAndTheCurrentStyle)
{
    // A short outline: the arms pass beside its ends.
    NotchDoc d(5, 90);
    d.outline->drawLinePath(TPointF(-1.0f, 0.0f), TPointF(1.0f, 0.0f));
    rebuildIntersections(d.doc(), d.e.state().Intersections());
    ASSERT_TRUE(notchAtClickedPoint(d.e, TPointF(0.0f, 0.0f)));
    ASSERT_TRUE(notchAtClickedPoint(d.e, TPointF(0.0f, 20.0f)));
    ASSERT_EQ(d.doc().Count(), 3);
    for (int i = 1; i <= 2; ++i) {
        const THW_Path* arm = d.doc().shapes()[size_t(i)];
        EXPECT_NEAR(calcDistance(arm->StartPt(), arm->EndPt()), notchArmLength(5, 90), 1e-3);
        EXPECT_EQ(arm->Color(), kRed);
    }
}

} // namespace

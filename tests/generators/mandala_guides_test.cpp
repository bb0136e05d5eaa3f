// The mandala guides without a window: the template read into guide values,
// the snap points on the guide circles, the painter's culling of circles and
// the two buttons that rebuild or drop the meeting points of mandala shapes.
#include "generators/mandala_guides.h"
#include "generators/mandala_intersections.h"

#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/test_shapes.h"

#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <random>

namespace {

using testshapes::P;
using testshapes::expectNearPoint;
using testshapes::pointAtAngle;

struct TemplateCase {
    const char* text;
    bool relative;
    std::vector<float> guides;
};

class MandalaTemplate : public ::testing::TestWithParam<TemplateCase> {};

}  // namespace

TEST_P(MandalaTemplate, ReadsTheGuides)
{
    const TemplateCase& c = GetParam();
    EXPECT_EQ(parseMandalaCircleTemplate(QString::fromUtf8(c.text), c.relative), c.guides) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MandalaTemplate,
    ::testing::Values(TemplateCase{"5 10 10 15 20 30", true, {5, 15, 25, 40, 60, 90}},
                      TemplateCase{"5 10 10 15 20 30", false, {5, 10, 10, 15, 20, 30}},
                      // A letter and a negative value are skipped, also from the sum.
                      TemplateCase{"5 10 x -3 20", true, {5, 15, 35}},
                      TemplateCase{"5 10 x -3 20", false, {5, 10, 20}},
                      // Commas count as blanks; an empty item is nothing.
                      TemplateCase{"5,10,,15", true, {5, 15, 30}},
                      TemplateCase{"", true, {}},
                      TemplateCase{"   ", true, {}},
                      TemplateCase{"0 0 0", true, {}},
                      // Tabs and line breaks separate as blanks do; decimals with a point.
                      TemplateCase{"2.5\t2.5\n5", true, {2.5f, 5, 10}},
                      // A decimal comma is no decimal mark here: two items.
                      TemplateCase{"2,5", false, {2, 5}},
                      // Beyond a double, beyond a float, and not a number at all.
                      TemplateCase{"1e400 5", true, {5}},
                      TemplateCase{"1e39 5", false, {5}},
                      TemplateCase{"nan inf 5", false, {5}},
                      // The sum may not run out of the float range either.
                      TemplateCase{"3e38 3e38 1", false, {3e38f, 3e38f, 1}}),
    // Cases are named by their place: a printed case would hold addresses.
    [](const ::testing::TestParamInfo<TemplateCase>& info) { return "Case" + std::to_string(info.index); });

TEST(MandalaTemplateSum, NeverHoldsAnInfiniteGuide)
{
    const std::vector<float> g = parseMandalaCircleTemplate(QStringLiteral("3e38 3e38 5"), true);
    ASSERT_FALSE(g.empty());
    EXPECT_FLOAT_EQ(g.front(), 3e38f);
    for (float v : g)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(MandalaGuidePoints, TwoPointsPerSectorOnEveryGuide)
{
    const TPointF c(100.0f, 50.0f);
    const std::vector<float> guides{5, 15, 25, 40, 60, 90};
    const std::vector<TPointF> pts = mandalaGuidePoints(c, 6, 0.0, guides, 1.0);
    ASSERT_EQ(pts.size(), 72u);
    expectNearPoint(pts[0], 105.0, 50.0);
    // Boundaries and bisectors in turn: 30 degrees apart with six sectors.
    for (int g = 0; g < 6; ++g)
        for (int j = 0; j < 12; ++j) {
            const TPointF want = pointAtAngle(c, guides[g], 30.0 * j);
            expectNearPoint(pts[g * 12 + j], want.x, want.y);
        }
}

TEST(MandalaGuidePoints, FactorScalesAndRotationTurns)
{
    const TPointF c(0.0f, 0.0f);
    const std::vector<float> guides{5, 15};
    const std::vector<TPointF> one = mandalaGuidePoints(c, 6, 0.0, guides, 1.0);
    const std::vector<TPointF> two = mandalaGuidePoints(c, 6, 0.0, guides, 2.0);
    ASSERT_EQ(one.size(), two.size());
    for (size_t i = 0; i < one.size(); ++i)
        expectNearPoint(two[i], 2.0 * one[i].x, 2.0 * one[i].y);

    const std::vector<TPointF> turned = mandalaGuidePoints(c, 6, 15.0, guides, 1.0);
    ASSERT_EQ(turned.size(), 24u);
    const TPointF first = pointAtAngle(c, 5.0, 15.0);
    expectNearPoint(turned[0], first.x, first.y);
    // Past a full turn the angle comes round again.
    const std::vector<TPointF> wrapped = mandalaGuidePoints(c, 6, 350.0, guides, 1.0);
    const TPointF last = pointAtAngle(c, 5.0, 350.0 + 330.0);
    expectNearPoint(wrapped[11], last.x, last.y);
    // Seven sectors: 14 points per guide.
    EXPECT_EQ(mandalaGuidePoints(c, 7, 0.0, guides, 1.0).size(), 28u);
}

TEST(MandalaGuidePoints, NoneForUnusableInput)
{
    const std::vector<float> guides{5};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(mandalaGuidePoints(TPointF(), 6, 0.0, {}, 1.0).empty());
    EXPECT_TRUE(mandalaGuidePoints(TPointF(), 1, 0.0, guides, 1.0).empty());
    EXPECT_TRUE(mandalaGuidePoints(TPointF(), 37, 0.0, guides, 1.0).empty());
    EXPECT_TRUE(mandalaGuidePoints(TPointF(), 6, 0.0, guides, 0.0).empty());
    EXPECT_TRUE(mandalaGuidePoints(TPointF(), 6, 0.0, guides, nan).empty());
    EXPECT_TRUE(mandalaGuidePoints(TPointF(), 6, nan, guides, 1.0).empty());
}

TEST(MandalaGuideCircles, CrossTheRectangleOnlyWhereTheRingPassesThrough)
{
    const TRectF r(0.0f, 0.0f, 100.0f, 100.0f);
    struct Case {
        TPointF c;
        double radius;
        bool seen;
    } cases[] = {
        {P(50, 50), 10, true},     // wholly inside
        {P(50, 50), 60, true},     // through the sides, corners outside
        {P(50, 50), 80, false},    // holds the whole rectangle
        {P(50, 50), 1e30, false},  // absurdly large
        {P(200, 50), 50, false},   // beside it
        {P(200, 50), 100, true},   // touches the right edge
        {P(-30, -40), 50, true},   // touches the corner
        {P(-30, -40), 49, false},
        {P(50, 50), std::numeric_limits<double>::infinity(), false},
        {P(50, 50), std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(circleCrossesRect(c.c, c.radius, r, 0.0), c.seen) << c.c.x << "," << c.c.y << " r " << c.radius;
    // The margin widens the rectangle.
    EXPECT_TRUE(circleCrossesRect(P(200, 50), 99.5, r, 1.0));
}

TEST(MandalaGuidePainting, CircleOffTheCanvasIsNotHandedToThePainter)
{
    TViewTransform view;
    view.FScale = TPointF(3.0f, 3.0f);
    view.FOffset = TPointF(0.0f, 0.0f);
    TMandalaGuidePaint p;
    p.Center = TPointF(50.0f, 50.0f);  // (150, 150) px
    p.SpokeLength = 10.0f;
    auto recordedBounds = [&](const std::vector<float>& guides) {
        p.Guides = guides;
        QPicture pic;
        QPainter painter(&pic);
        TCanvas canvas(painter, 300, 300);
        paintMandalaGuides(canvas, view, p);
        painter.end();
        return pic.boundingRect();
    };
    const QRect spokesOnly = recordedBounds({});
    EXPECT_LE(spokesOnly.width(), 62);
    // A guide of 20 mm is a circle of 60 px: painted.
    const QRect withCircle = recordedBounds({20});
    EXPECT_GE(withCircle.width(), 120);
    EXPECT_LE(withCircle.width(), 124);
    // A guide of 1e30 mm would cover the canvas many times over: left out.
    EXPECT_EQ(recordedBounds({1e30f}), spokesOnly);
    EXPECT_EQ(recordedBounds({1e30f, 20}), withCircle);
}

// ---- the intersection buttons ---------------------------------------------------------------

namespace {

// Two crossing mandala lines (one item) and two crossing ordinary lines, one
// of which also crosses the mandala lines.
class MandalaIntersections : public ::testing::Test {
protected:
    void SetUp() override
    {
        m1 = addLine(P(0, 0), P(20, 20), 5);
        m2 = addLine(P(0, 20), P(20, 0), 5);
        o1 = addLine(P(100, 0), P(100, 20), 0);
        o2 = addLine(P(90, 10), P(110, 10), 0);
        o3 = addLine(P(-5, 5), P(25, 5), 0);  // crosses both mandala lines
    }
    THW_Path* addLine(TPointF a, TPointF b, int mandalaID)
    {
        auto p = testshapes::line(state.getNewID(), a, b);
        p->setMandalaID(mandalaID);
        THW_Path* raw = p.get();
        state.PathList().add(std::move(p), 0);
        return raw;
    }
    int meetingPointsOf(const THW_Path* p) const { return int(state.getIntersectionsOfPath(p).size()); }
    bool hasPair(const THW_Path* a, const THW_Path* b) const
    {
        for (const TIntersection* it : state.Intersections())
            if ((it->Path1() == a && it->Path2() == b) || (it->Path1() == b && it->Path2() == a))
                return true;
        return false;
    }

    THWState state;
    THW_Path* m1 = nullptr;
    THW_Path* m2 = nullptr;
    THW_Path* o1 = nullptr;
    THW_Path* o2 = nullptr;
    THW_Path* o3 = nullptr;
};

}  // namespace

TEST_F(MandalaIntersections, RecalcBuildsThoseOfMandalaShapesOnly)
{
    // The ordinary pair was found when it was drawn; the mandala lines were
    // drawn with the search switched off.
    state.addPathIntersections(state.PathList().shapes(), state.Intersections(), o2);
    ASSERT_TRUE(hasPair(o1, o2));
    const int ordinary = state.Intersections().Count();

    EXPECT_EQ(recalcMandalaIntersections(state), 2);
    EXPECT_TRUE(hasPair(m1, m2));
    EXPECT_TRUE(hasPair(m1, o3));
    EXPECT_TRUE(hasPair(m2, o3));
    EXPECT_TRUE(hasPair(o1, o2));
    // No pair counted twice: as many as a rebuild of the mandala pairs gives.
    EXPECT_EQ(state.Intersections().Count(), ordinary + 3);
    // Pressed again, nothing is doubled.
    recalcMandalaIntersections(state);
    EXPECT_EQ(state.Intersections().Count(), ordinary + 3);
    for (const TIntersection* it : state.Intersections()) {
        EXPECT_TRUE(state.PathList().contains(it->Path1()));
        EXPECT_TRUE(state.PathList().contains(it->Path2()));
    }
}

TEST_F(MandalaIntersections, ClearDropsThoseOfMandalaShapesOnly)
{
    rebuildIntersections(state.PathList(), state.Intersections());
    ASSERT_TRUE(hasPair(m1, m2));
    ASSERT_TRUE(hasPair(o1, o2));
    EXPECT_EQ(clearMandalaIntersections(state), 2);
    EXPECT_EQ(meetingPointsOf(m1), 0);
    EXPECT_EQ(meetingPointsOf(m2), 0);
    EXPECT_TRUE(hasPair(o1, o2));
    EXPECT_EQ(state.Intersections().Count(), 1);
}

TEST_F(MandalaIntersections, NoMandalaShapesLeaveTheListAlone)
{
    m1->setMandalaID(0);
    m2->setMandalaID(0);
    rebuildIntersections(state.PathList(), state.Intersections());
    const int before = state.Intersections().Count();
    EXPECT_EQ(clearMandalaIntersections(state), 0);
    EXPECT_EQ(recalcMandalaIntersections(state), 0);
    EXPECT_EQ(state.Intersections().Count(), before);
}

TEST(MandalaIntersectionsRecalc, SamePointsInTheSameOrderAsTakingTheShapesOneByOne)
{
    // Lines, circles and arcs at random (fixed seed), every third one a
    // mandala shape, some on a hidden layer and some on an independent one.
    auto build = [](THWState& st) {
        std::mt19937 rng(4711u);
        auto u = [&rng](double lo, double hi) { return lo + (hi - lo) * (double(rng()) / 4294967296.0); };
        st.PathList().addLayer(1, QStringLiteral("hidden"), false);
        st.PathList().addLayer(2, QStringLiteral("own"), true);
        st.PathList().setIsIndependentLayer(2, true);
        for (int i = 0; i < 90; ++i) {
            auto p = testshapes::newPath(st.getNewID());
            const TPointF c = P(u(0, 100), u(0, 100));
            switch (i % 3) {
            case 0: p->drawLinePath(c, pointAtAngle(c, u(10, 60), u(0, 360))); break;
            case 1: p->drawEllipsePath(c, float(u(5, 40)), float(u(5, 40))); break;
            default: {
                const double r = u(5, 30), a = u(0, 360), sweep = u(30, 300);
                p->drawArcPath(c, P(r, r), pointAtAngle(c, r, a), pointAtAngle(c, r, a + sweep), float(sweep));
            }
            }
            p->setMandalaID(i % 3 == 1 || i % 5 == 0 ? 1 + i / 6 : 0);
            st.PathList().add(std::move(p), i % 11 == 0 ? 1 : i % 13 == 0 ? 2 : 0);
        }
        rebuildIntersections(st.PathList(), st.Intersections());
    };
    THWState oneByOne, swept;
    build(oneByOne);
    build(swept);
    for (THW_Path* p : oneByOne.PathList().shapes())
        if (p->MandalaID() > 0) {
            THWState::removeIntersectionsOf(oneByOne.Intersections(), p);
            oneByOne.addPathIntersections(oneByOne.PathList().shapes(), oneByOne.Intersections(), p);
        }
    recalcMandalaIntersections(swept);
    ASSERT_GT(oneByOne.Intersections().Count(), 50);
    ASSERT_EQ(swept.Intersections().Count(), oneByOne.Intersections().Count());
    const auto& a = oneByOne.PathList().shapes();
    const auto& b = swept.PathList().shapes();
    auto indexIn = [](const std::vector<THW_Path*>& list, const THW_Path* p) {
        return int(std::find(list.begin(), list.end(), p) - list.begin());
    };
    for (int i = 0; i < oneByOne.Intersections().Count(); ++i) {
        const TIntersection* x = oneByOne.Intersections().Items(i);
        const TIntersection* y = swept.Intersections().Items(i);
        EXPECT_EQ(x->Point(), y->Point()) << i;
        EXPECT_EQ(indexIn(a, x->Path1()), indexIn(b, y->Path1())) << i;
        EXPECT_EQ(indexIn(a, x->Path2()), indexIn(b, y->Path2())) << i;
    }
}

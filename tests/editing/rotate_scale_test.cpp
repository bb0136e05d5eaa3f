/*
 * Checks how a selection is turned and scaled: which centre is used, what changes for each kind of
 * shape, and when an undo snapshot, a repaint or a status message follows. The centre is kept in
 * the environment object. The first turn fixes it and later steps use it again, so many tests set
 * it by hand to get simple numbers. Undo counts start at 1 here, so one recorded step shows as 2.
 * The tests for typed values and the leveling angle need no document.
 */
#include "canvas/rotate_scale.h"

#include "canvas/groups.h"
#include "editing_test_support.h"
#include "canvas/mandala_items.h"
#include "model/geometry.h"
#include "model/pricking_iron.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// Compares each axis on its own. The default tolerance allows for rounding in turned coordinates,
// and a caller that passes 0.0 demands an unchanged point.
void expectPt(const TPointF& a, const TPointF& b, double tol = 1e-3)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

struct RotateDoc : TEditingDoc {
    TRotateScaleEnv env;
    QStringList statuses;
    TPrickingIron iron;

    RotateDoc()
    {
        // The callback holds this object's address, so a RotateDoc must stay where it was built. A
        // copy would send its messages to the original's list.
        env.showStatus = [this](const QString& key) { statuses << key; };
        // The iron gives a hole its form and size, so its settings have to be in place before
        // hole() draws with it.
        iron.setBladeType(QStringLiteral("D"));
        iron.setWidth(1.0f);
        iron.setHeight(2.0f);
    }
    THW_Path* other(const QString& data, int layer = 0)
    {
        auto p = state.createPath(0);
        // The path text is set directly and not through a draw method, so the box is asked for
        // once before the shape goes into the document.
        p->Data().SetPathString(data);
        p->getBoundary(true);
        return add(std::move(p), layer);
    }
    THW_Path* hole(float x, float y, float rotation)
    {
        auto p = state.createPath(36);
        p->createStichPath(TPointF(x, y), false, &iron, rotation, 0.0f);
        return add(std::move(p));
    }
    THW_Path* ellipse(float cx, float cy, float w, float h)
    {
        auto p = state.createPath(0);
        p->drawEllipsePath(TPointF(cx, cy), w, h);
        return add(std::move(p));
    }
    THW_Path* dot(float x, float y, float r)
    {
        auto p = state.createPath(0);
        p->drawDotPath(TPointF(x, y), r);
        return add(std::move(p));
    }
    void selectAll()
    {
        for (THW_Path* p : doc().shapes())
            p->setSelected(true);
    }
};

// ---- rotation ----------------------------------------------------------------------------------------

TEST(RotateShapes, FourOneDegreeStepsEqualOneFourDegreeTurnAboutTheFirstCentre)
{
    RotateDoc stepped, once;
    for (RotateDoc* d : {&stepped, &once}) {
        d->line(0, 0, 40, 0);
        d->line(10, 10, 30, 25);
        d->line(-5, 30, 0, 60);
        d->settle();
        d->selectAll();
    }
    // Each step passes true and so records its own undo step, as four separate presses would.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(rotateSelection(stepped.state, stepped.env, 1.0, true));
    ASSERT_TRUE(rotateSelection(once.state, once.env, 4.0, true));
    // The centre was fixed by the first step at the middle of the first box.
    expectPt(stepped.env.FRotationCenter, P(17.5f, 30.0f), 1e-6);
    // The lines together span x from -5 to 40 and y from 0 to 60, which gives (17.5,30). Had each
    // step taken the middle of the box anew, the centre would move as the turned box changes, and
    // four small turns would not add up to one large turn.
    EXPECT_TRUE(stepped.env.FIsRotationCenterSpecified);
    for (int i = 0; i < 3; ++i) {
        const THW_Path* a = stepped.doc().shapes()[i];
        const THW_Path* b = once.doc().shapes()[i];
        expectPt(a->StartPt(), b->StartPt());
        expectPt(a->EndPt(), b->EndPt());
    }
    // One from the set-up plus four steps. The turns are not merged into one.
    EXPECT_EQ(stepped.undoCount(), 5);
    EXPECT_TRUE(stepped.statuses.isEmpty());
    // Positive angles turn clockwise on screen (towards +y).
    const THW_Path* first = once.doc().shapes()[0];
    expectPt(first->StartPt(), rotatePointAround(P(0, 0), P(17.5f, 30.0f), 4.0));
    // The line lay level from (0,0) to (40,0). With y pointing down, a clockwise turn lowers its
    // right end, which therefore gets the larger y.
    EXPECT_LT(first->StartPt().y, first->EndPt().y);
}

TEST(RotateShapes, CentreOfAFreeOutlineAloneOrOfTheCommonBox)
{
    struct Row {
        int outlines;
        TPointF centre;
    };
    // One outline: the mean of its points; two: the middle of their box.
    const Row rows[] = {{1, P(10.0 / 3.0, 4.0 / 3.0)}, {2, P(10.0f, 2.0f)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.outlines);
        RotateDoc d;
        d.other(QStringLiteral("M0,0 L10,0 L0,4 Z"));
        if (row.outlines == 2)
            d.other(QStringLiteral("M15,0 L20,0 L20,4 Z"));
        d.settle();
        d.selectAll();
        const THW_Path* first = d.doc().shapes()[0];
        // The point is copied before the turn, because the path data it comes from is changed in
        // place.
        const TPointF before = first->Data().Points()[1].Point;
        ASSERT_TRUE(rotateSelection(d.state, d.env, 90.0, true));
        // The mean of (0,0), (10,0) and (0,4) is (10/3,4/3), whereas the middle of that outline's
        // box would be (5,2). Two outlines span 0 to 20 by 0 to 4, so their middle is (10,2).
        expectPt(d.env.FRotationCenter, row.centre, 1e-5);
        expectPt(first->Data().Points()[1].Point, rotatePointAround(before, row.centre, 90.0));
        EXPECT_FLOAT_EQ(first->Rotation(), 90.0f);
    }
}

TEST(RotateShapes, AFixedCentreIsKept)
{
    RotateDoc d;
    THW_Path* l = d.line(10, 0, 20, 0);
    d.settle();
    l->setSelected(true);
    d.env.FIsRotationCenterSpecified = true;
    // About the origin a turn by 90 degrees takes (x,y) to (-y,x), so (10,0) goes to (0,10). The
    // middle of the line's own box would have given another result.
    d.env.FRotationCenter = P(0, 0);
    rotateSelection(d.state, d.env, 90.0, true);
    expectPt(l->StartPt(), P(0, 10));
    expectPt(l->EndPt(), P(0, 20));
}

TEST(RotateShapes, HolesAloneTurnInPlaceAndWithALineTheyMoveAlong)
{
    for (bool withLine : {false, true}) {
        SCOPED_TRACE(withLine ? "with a line" : "holes only");
        RotateDoc d;
        THW_Path* h1 = d.hole(10, 0, 0.0f);
        // This hole starts at 15 degrees, so the 105 expected below shows that the turn is added
        // to its angle and does not replace it.
        THW_Path* h2 = d.hole(20, 0, 15.0f);
        THW_Path* l = withLine ? d.line(10, 0, 20, 0) : nullptr;
        d.settle();
        d.selectAll();
        if (withLine) {
            // The box of holes takes in their outlines: the centre is set by hand.
            d.env.FIsRotationCenterSpecified = true;
            d.env.FRotationCenter = P(15, 0);
        }
        ASSERT_TRUE(rotateSelection(d.state, d.env, 90.0, true));
        // The angle of a hole grows in both cases. What depends on the line is whether the hole
        // also changes its place.
        EXPECT_FLOAT_EQ(h1->Rotation(), 90.0f);
        EXPECT_FLOAT_EQ(h2->Rotation(), 105.0f);
        if (withLine) {
            // Turned about (15, 0), the middle of the line.
            expectPt(h1->StartPt(), P(15, -5));
            expectPt(h2->StartPt(), P(15, 5));
            // The holes stand on the ends of the line and must still do so after the turn, as
            // stitches along an edge would.
            expectPt(l->StartPt(), h1->StartPt());
            expectPt(l->EndPt(), h2->StartPt());
        } else {
            // With no other kind in the selection each hole turns about its own point. A common
            // centre would have moved them off the places where they were set.
            expectPt(h1->StartPt(), P(10, 0));
            expectPt(h2->StartPt(), P(20, 0));
        }
        // The outline stands where the hole stands.
        EXPECT_TRUE(h1->Data().GetBounds().Contains(h1->StartPt()));
        EXPECT_EQ(d.undoCount(), 2);
    }
}

TEST(RotateShapes, CirclesAndEllipsesMoveAlongAnArcKeepingTheirAxes)
{
    RotateDoc d;
    THW_Path* circle = d.ellipse(10, 0, 4, 4);
    THW_Path* ellipse = d.ellipse(0, 10, 6, 2);
    d.settle();
    d.selectAll();
    d.env.FIsRotationCenterSpecified = true;
    d.env.FRotationCenter = P(0, 0);
    ASSERT_TRUE(rotateSelection(d.state, d.env, 90.0, true));
    // The centres follow the turn: (10,0) goes to (0,10) and (0,10) to (-10,0).
    expectPt(circle->StoredCenter(), P(0, 10));
    expectPt(ellipse->StoredCenter(), P(-10, 0));
    EXPECT_FLOAT_EQ(circle->Width(), 4.0f);
    EXPECT_FLOAT_EQ(circle->Height(), 4.0f);
    EXPECT_FLOAT_EQ(ellipse->Width(), 6.0f);
    EXPECT_FLOAT_EQ(ellipse->Height(), 2.0f);
    // The stored sizes and the drawn outline must agree. An ellipse turned with its path would
    // have a box of 2 by 6 here.
    const TRectF b = ellipse->Data().GetBounds();
    EXPECT_NEAR(b.Width(), 6.0, 1e-3);
    EXPECT_NEAR(b.Height(), 2.0, 1e-3);
}

TEST(RotateShapes, ALoneTextShowsItsRotationAndTheWheelShowsTheLimitation)
{
    RotateDoc d;
    THW_Path* t = d.text(0, 0);
    t->setRotation(10.0f);
    d.settle();
    t->setSelected(true);
    float shown = -1.0f;
    d.env.showTextRotation = [&](float r) { shown = r; };
    // A wheel step: turned, no snapshot, the status line says so.
    ASSERT_TRUE(rotateSelection(d.state, d.env, -1.0, false));
    EXPECT_FLOAT_EQ(shown, 9.0f);
    // The last argument was false, so the text has turned but the count stays at its starting
    // value of 1.
    EXPECT_EQ(d.undoCount(), 1);
    EXPECT_EQ(d.statuses, QStringList{QStringLiteral("RotationLimitation")});
    EXPECT_EQ(d.repaints, 1);
}

TEST(RotateShapes, NothingSelectedFixesNoCentre)
{
    RotateDoc d;
    d.line(0, 0, 10, 0);
    d.settle();
    EXPECT_FALSE(rotateSelection(d.state, d.env, 5.0, true));
    // Had the failed call fixed a centre, the next real selection would be turned about a point
    // that has nothing to do with it.
    EXPECT_FALSE(d.env.FIsRotationCenterSpecified);
    EXPECT_EQ(d.statuses, QStringList{QStringLiteral("RotationLimitation")});
    // A snapshot was asked for, but none is taken because there was nothing to turn.
    EXPECT_EQ(d.undoCount(), 1);
}

TEST(RotateShapes, MeetingPointsFollowAndGroupBoxesAreDropped)
{
    RotateDoc d;
    THW_Path* a = d.line(0, 0, 20, 0);
    THW_Path* b = d.line(10, -10, 10, 10);
    THW_Path* c = d.line(30, -10, 30, 10);
    a->setGroupID(7);
    b->setGroupID(7);
    d.settle();
    // Asking for the box puts it into the cache. Without this call the check below would pass even
    // if the turn dropped nothing.
    getGroupBoundary(d.state, 7);
    a->setSelected(true);
    b->setSelected(true);
    rotateSelection(d.state, d.env, 45.0, false);
    // The box was measured before the turn, so a kept entry would describe where the group used to
    // be.
    EXPECT_FALSE(d.state.FGroupBoundary.contains(7));
    // The rebuilt list serves as the measure: after the turn the state must hold as many meeting
    // points as a search from scratch finds.
    TIntersections fresh;
    rebuildIntersections(d.doc(), fresh);
    EXPECT_EQ(d.state.Intersections().Count(), fresh.Count());
    EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
    (void)c;
}

// ---- scaling ------------------------------------------------------------------------------------------

TEST(ScaleShapes, HolesAloneStayAsTheyAreWithoutASnapshot)
{
    RotateDoc d;
    THW_Path* h = d.hole(10, 0, 30.0f);
    d.hole(20, 5, 0.0f);
    d.settle();
    d.selectAll();
    // A full copy is needed here, since a reference would follow any change and compare equal to
    // itself.
    const TPathData before = h->Data();
    EXPECT_FALSE(scaleSelection(d.state, d.env, 2.0, 2.0, true));
    EXPECT_TRUE(h->Data() == before);
    // The tolerance of 0 demands that the hole has not moved at all, even by a rounding error.
    expectPt(h->StartPt(), P(10, 0), 0.0);
    EXPECT_EQ(d.undoCount(), 1);
    // Neither a snapshot nor a repaint follows, but the status message is still shown so that the
    // user learns why nothing happened.
    EXPECT_EQ(d.repaints, 0);
    EXPECT_EQ(d.statuses, QStringList{QStringLiteral("RotationLimitation")});
}

TEST(ScaleShapes, ByKind)
{
    RotateDoc d;
    THW_Path* circle = d.ellipse(10, 10, 4, 4);
    THW_Path* dot = d.dot(20, 10, 0.5f);
    THW_Path* line = d.line(0, 0, 10, 10);
    THW_Path* hole = d.hole(4, 6, 30.0f);
    d.settle();
    d.selectAll();
    d.env.FIsRotationCenterSpecified = true;
    // With the centre at the origin, scaling just multiplies the coordinates: x doubles and y
    // stays, so (10,10) becomes (20,10).
    d.env.FRotationCenter = P(0, 0);
    ASSERT_TRUE(scaleSelection(d.state, d.env, 2.0, 1.0, true));
    // The circle became an ellipse of double width.
    expectPt(circle->StoredCenter(), P(20, 10));
    EXPECT_FLOAT_EQ(circle->Width(), 8.0f);
    EXPECT_FLOAT_EQ(circle->Height(), 4.0f);
    EXPECT_NEAR(circle->Data().GetBounds().Width(), 8.0, 1e-3);
    // The dot moved and kept its size.
    expectPt(dot->StoredCenter(), P(40, 10));
    // The dot was drawn with radius 0.5, which makes its width 1. Doubling x must not reach that
    // size.
    EXPECT_FLOAT_EQ(dot->Width(), 1.0f);
    expectPt(line->EndPt(), P(20, 10));
    // A hole moves with the others and keeps its size and turn.
    expectPt(hole->StartPt(), P(8, 6));
    EXPECT_FLOAT_EQ(hole->Rotation(), 30.0f);
    EXPECT_EQ(d.undoCount(), 2);
}

TEST(ScaleShapes, ArcKeepsItsSweep)
{
    RotateDoc d;
    auto p = d.state.createPath(0);
    // A quarter circle of radius 10 about the origin, from (10,0) to (0,10).
    p->drawArcPath(P(0, 0), P(10, 10), P(10, 0), P(0, 10), 90.0f);
    THW_Path* arc = d.add(std::move(p));
    d.settle();
    arc->setSelected(true);
    d.env.FIsRotationCenterSpecified = true;
    d.env.FRotationCenter = P(0, 0);
    ASSERT_TRUE(scaleSelection(d.state, d.env, 2.0, 2.0, true));
    // For an arc Width holds the radius, so 10 becomes 20. For the circles and ellipses above it
    // is the full width.
    EXPECT_FLOAT_EQ(arc->Width(), 20.0f);
    expectPt(arc->EndPt(), P(0, 20));
    // Scaling changes the radius and the ends, while the angle stays. Multiplying it too would
    // turn the quarter into a half circle.
    EXPECT_FLOAT_EQ(arc->SweepAngle(), 90.0f);
}

TEST(ScaleShapes, TextFontSizeByTheMeanOfTheFactors)
{
    struct Row {
        double sx, sy;
        float size;
    };
    // The factors 1.5 and 0.5 have the mean 1, so the font size stays at 12 although the text is
    // stretched. The last row shows that 12.12 is not rounded to a whole size.
    const Row rows[] = {{1.5, 0.5, 12.0f}, {2.0, 2.0, 24.0f}, {1.01, 1.01, 12.12f}};
    for (const Row& row : rows) {
        RotateDoc d;
        THW_Path* t = d.text(0, 0);
        t->setFontSize(12.0f);
        d.settle();
        t->setSelected(true);
        d.env.FIsRotationCenterSpecified = true;
        d.env.FRotationCenter = P(0, 0);
        ASSERT_TRUE(scaleSelection(d.state, d.env, row.sx, row.sy, true));
        EXPECT_FLOAT_EQ(t->FontSize(), row.size);
        const TRectF b = t->Data().GetBounds();
        // The drawn outline follows each factor on its own axis, unlike the font size. In the
        // first row the 5 by 3 box becomes 7.5 by 1.5.
        EXPECT_NEAR(b.Width(), 5.0 * row.sx, 1e-4);
        EXPECT_NEAR(b.Height(), 3.0 * row.sy, 1e-4);
    }
}

// ---- mandala items -----------------------------------------------------------------------------------

struct MandalaDoc : RotateDoc {
    TMandalaEnv menv;
    std::vector<TPointF> clicked, snaps;
    MandalaDoc()
    {
        // The mandala environment points into this object, at the state and the two vectors. It
        // works just as long as the object lives and is not moved.
        menv.Tools.State = &state;
        menv.Tools.Clicked_Points = &clicked;
        menv.Tools.FSnapPoints = &snaps;
        menv.Tools.FIsMandalaMode = true;
        // Four sections give the quarter turns that expectInStep checks against.
        menv.NumSectionsValue = 4.0;
        menv.FLastMandalaCenter = P(0, 0);
        // Turning and scaling work on the selected item. This callback is how its copies in the
        // other sectors are brought up to date afterwards.
        env.updateMandalaCopies = [this](THW_Path* p, bool meet) { updateMandalaCopies(menv, p, meet); };
    }
    // Every copy is the item turned by its sector's quarter turn.
    void expectInStep(const std::vector<THW_Path*>& set)
    {
        const THW_Path* s0 = set[0];
        // Copy k must equal the item turned by k times 90 degrees about (0,0), so the order in the
        // vector has to be the order of the sectors.
        for (size_t k = 1; k < set.size(); ++k) {
            SCOPED_TRACE(k);
            expectPt(set[k]->StartPt(), rotatePointAround(s0->StartPt(), P(0, 0), 90.0 * double(k)));
            expectPt(set[k]->EndPt(), rotatePointAround(s0->EndPt(), P(0, 0), 90.0 * double(k)));
        }
    }
};

TEST(MandalaRotateScale, CopiesFollowATurnAndAnUnevenScale)
{
    MandalaDoc d;
    const std::vector<THW_Path*> set =
        addMandalaLines(d.menv, P(10, 1), P(20, 3), false, 0, 0xFF000000u, 1.0f, TStrokeDash::Solid, true);
    ASSERT_EQ(set.size(), 4u);
    d.settle();
    // Just the first copy is selected. The other three can reach their places through the callback
    // alone.
    set[0]->setSelected(true);
    ASSERT_TRUE(rotateSelection(d.state, d.env, 10.0, true));
    d.expectInStep(set);
    // The factors differ, so scaling each copy directly would be wrong: a copy a quarter turn
    // further on has to be stretched along y where the item is stretched along x. The copies must
    // be made again from the scaled item.
    ASSERT_TRUE(scaleSelection(d.state, d.env, 2.0, 1.0, true));
    d.expectInStep(set);
    TIntersections fresh;
    rebuildIntersections(d.doc(), fresh);
    EXPECT_EQ(d.state.Intersections().Count(), fresh.Count());
}

// ---- typed values and the leveling angle ---------------------------------------------------------------

TEST(TypedValues, RotationAngle)
{
    struct Row {
        const char* text;
        bool applied;
        double angle;
    };
    // Turns of 0, 360 and -360 are refused because they would change nothing. A decimal comma,
    // empty text, nan and inf are refused as well, while spaces around a number and an exponent
    // are accepted.
    const Row rows[] = {
        {"0", false, 0},      {"360", false, 0},     {"-360", false, 0},  {"abc", false, 0}, {"1,5", false, 0},
        {"", false, 0},       {"45", true, 45},      {" -12.5 ", true, -12.5}, {"359.9", true, 359.9},
        {"1e2", true, 100},   {"nan", false, 0},     {"inf", false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        double a = -999;
        EXPECT_EQ(parseRotationAngle(QString::fromLatin1(r.text), a), r.applied);
        // The value is checked for accepted input alone. After a refusal the test asks nothing of
        // the output variable.
        if (r.applied) {
            EXPECT_DOUBLE_EQ(a, r.angle);
        }
    }
}

TEST(TypedValues, ScaleRatio)
{
    struct Row {
        const char* text;
        bool applied;
    };
    // Both limits belong to the range: 0.1 and 10 are accepted, 0.09 and 10.5 are not. The
    // negative number falls below it.
    const Row rows[] = {{"0.09", false}, {"0.1", true}, {"10", true}, {"10.5", false}, {"1,5", false},
                        {"-2", false},   {"x", false},  {"2.5", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        double v = -1;
        EXPECT_EQ(parseScaleRatio(QString::fromLatin1(r.text), v), r.applied);
        if (r.applied) {
            EXPECT_DOUBLE_EQ(v, QString::fromLatin1(r.text).toDouble());
        }
    }
}

TEST(Leveling, TurnsTheLineTheShorterWayOntoTheAxis)
{
    struct Row {
        double degrees;  // direction of the line
        bool horizontal;
        double expected;
    };
    // A line has no preferred direction, so either half of the axis will do. At 150 degrees the
    // line goes on to 180 with +30 and not back by 150. For the vertical axis, 120 degrees needs
    // -30 to reach 90.
    const Row rows[] = {
        {30, true, -30},  {-30, true, 30},   {150, true, 30},  {210, true, -30}, {0, true, 0},
        {60, false, 30},  {120, false, -30}, {30, false, 60},  {90, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.degrees << (r.horizontal ? " horizontal" : " vertical"));
        THW_Path line(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
        const double a = r.degrees * M_PI / 180.0;
        // The line is 40 long and starts at (5,5), away from the origin, so a turn about the wrong
        // point would show in the check below.
        line.drawLinePath(P(5, 5), P(5 + 40 * std::cos(a), 5 + 40 * std::sin(a)));
        const double turn = levelingAngle(line, r.horizontal);
        EXPECT_NEAR(turn, r.expected, 1e-3);
        // Turned by that angle the line lies on the axis.
        const TPointF e = rotatePointByMatrix(line.EndPt(), turn, line.StartPt());
        // The start stays at (5,5) as the centre of the turn. The line is therefore level when its
        // end has y 5, and upright when its end has x 5.
        if (r.horizontal)
            EXPECT_NEAR(e.y, 5.0, 1e-3);
        else
            EXPECT_NEAR(e.x, 5.0, 1e-3);
    }
}

}  // namespace

/*
 * Runs the mandala operations on a state without a window and checks that one drawn shape turns
 * into a ring of copies, one per section, spaced evenly around the centre. An add call stores the
 * copies in the shape list under a common mandala ID, and an update call takes one edited copy as
 * the source and turns its outline and style into the other sections. A mirror call makes a second
 * item from the first. After these steps the tests look at shape IDs, selection, undo snapshots
 * and meeting points. Each test gets a fresh fixture whose env points at its state, so a test that
 * swaps in a local state has to put the pointer back.
 */
#include "canvas/mandala_items.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/json.h"
#include "model/mandala_geometry.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/test_shapes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

// Turns the radians of std::atan2 into the degrees that pointAtAngle takes.
constexpr double kPi = 3.14159265358979323846;

using testshapes::pointAtAngle;
using testshapes::expectNearPoint;

// A window-free mandala setup: the state, the clicked points, a count of
// undo snapshots and the mandala values.
class MandalaItems : public ::testing::Test {
protected:
    // The pointers and the two hooks refer to members of this very fixture object, so env must not
    // be used after it is gone. The values set here are the defaults: six sections, no rotation.
    MandalaItems()
    {
        env.Tools.State = &state;
        env.Tools.Clicked_Points = &clicked;
        env.Tools.FSnapPoints = &snaps;
        env.Tools.PalletIndex = 3;
        env.Tools.FIsMandalaMode = true;
        env.Tools.pushUndoSnapshot = [this] { ++snapshots; };
        env.Tools.repaint = [this] { ++repaints; };
        env.NumSectionsValue = 6.0;
        env.Rotation = 0.0;
        // Deliberately unlike the style that line() passes, so a copy that took the current style
        // instead of its arguments would show up. The mirror test also reads these two values back
        // afterwards.
        state.FCurrentColor = 0xFF112233u;
        state.FCurrentThickness = 1.5f;
    }

    const std::vector<THW_Path*>& shapes() const { return state.PathList().shapes(); }
    int count() const { return state.PathList().Count(); }

    // The fixed style differs from the current style in colour and thickness. The last argument,
    // false, leaves the drawn copy selected; pushUndo is passed on so that a test can keep the
    // snapshot count at zero.
    std::vector<THW_Path*> line(TPointF a, TPointF b, bool pushUndo = true)
    {
        return addMandalaLines(env, a, b, pushUndo, 7, 0xFFAA0000u, 2.5f, TStrokeDash::Dash, false);
    }

    // Keeps the order of the shape list. The rectangle test relies on that when it reads the four
    // sides by index.
    std::vector<THW_Path*> selected() const
    {
        std::vector<THW_Path*> out;
        for (THW_Path* p : shapes())
            if (p->Selected())
                out.push_back(p);
        return out;
    }

    // Every meeting point names two shapes of the document, and the list
    // equals a rebuild from scratch in number (no pair counted twice).
    void expectIntersectionsLikeRebuild()
    {
        // Only the number of points is compared with the rebuild, not their places. The loop below
        // it catches the other kind of error, a point that still names a shape already taken out
        // of the list.
        TIntersections fresh;
        rebuildIntersections(state.PathList(), fresh);
        EXPECT_EQ(state.Intersections().Count(), fresh.Count());
        for (const TIntersection* it : state.Intersections()) {
            EXPECT_TRUE(state.PathList().contains(it->Path1()));
            EXPECT_TRUE(state.PathList().contains(it->Path2()));
        }
    }

    // env holds raw pointers to this member and the next two. They are declared before it and so
    // are destroyed after it.
    THWState state;
    std::vector<TPointF> clicked;
    std::vector<TPointF> snaps;
    TMandalaEnv env;
    int snapshots = 0;
    int repaints = 0;
};

}  // namespace

// The line lies on the 0 degree ray, which counts as section 0, so copy i must sit at 60 * i
// degrees and the selected copy is the first. The copies have one mandala ID in common, and that
// number must not be the shape ID of a copy as well.
TEST_F(MandalaItems, LineBecomesSixTurnedCopies)
{
    const std::vector<THW_Path*> made = line(TPointF(10.0f, 0.0f), TPointF(20.0f, 0.0f));
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(count(), 6);
    EXPECT_TRUE(shapeIdsAreDistinct(state.PathList()));
    EXPECT_EQ(snapshots, 1);
    const int id = made[0]->MandalaID();
    EXPECT_GT(id, 0);
    for (int i = 0; i < 6; ++i) {
        THW_Path* p = made[static_cast<size_t>(i)];
        EXPECT_EQ(p->kind(), THW_ShapeKind::Line);
        EXPECT_EQ(p->MandalaID(), id);
        EXPECT_NE(p->ID(), id);
        EXPECT_EQ(p->MandalaSectionID(), i);
        EXPECT_EQ(p->NumMandalaSections(), 6);
        EXPECT_EQ(p->PalletIndex(), 7);
        EXPECT_EQ(p->Color(), 0xFFAA0000u);
        EXPECT_FLOAT_EQ(p->Thickness(), 2.5f);
        EXPECT_EQ(p->Dash(), TStrokeDash::Dash);
        EXPECT_EQ(p->Selected(), i == 0);
        expectNearPoint(p->StartPt(), pointAtAngle(TPointF(), 10.0, 60.0 * i).x, pointAtAngle(TPointF(), 10.0, 60.0 * i).y);
        expectNearPoint(p->EndPt(), pointAtAngle(TPointF(), 20.0, 60.0 * i).x, pointAtAngle(TPointF(), 20.0, 60.0 * i).y);
    }
    // The same check in plain numbers, independent of pointAtAngle: at 60 degrees a radius of 10
    // gives (10 * 0.5, 10 * 0.866) = (5, 8.66), and a radius of 20 gives twice that.
    expectNearPoint(made[1]->StartPt(), 5.0, 8.66);
    expectNearPoint(made[1]->EndPt(), 10.0, 17.32);
    // The tool's working points are gone.
    EXPECT_TRUE(clicked.empty());
    EXPECT_TRUE(snaps.empty());
}

TEST_F(MandalaItems, LineDrawnInSectorTwoIsItsSelectedCopy)
{
    // With six sections, section 2 runs from 120 to 180 degrees, so both ends at 130 and 140 lie
    // inside it.
    const TPointF a = pointAtAngle(TPointF(), 10.0, 130.0), b = pointAtAngle(TPointF(), 25.0, 140.0);
    const std::vector<THW_Path*> made = line(a, b);
    ASSERT_EQ(made.size(), 6u);
    ASSERT_EQ(selected().size(), 1u);
    THW_Path* drawn = selected()[0];
    EXPECT_EQ(drawn->MandalaSectionID(), 2);
    // The copy in the drawn section has to stay where the user put it. Its turn is zero, and the
    // other copies are turned relative to it.
    expectNearPoint(drawn->StartPt(), a.x, a.y);
    expectNearPoint(drawn->EndPt(), b.x, b.y);
    // Sector 0 holds the line turned back by 120 degrees.
    expectNearPoint(made[0]->StartPt(), pointAtAngle(TPointF(), 10.0, 10.0).x, pointAtAngle(TPointF(), 10.0, 10.0).y);
}

TEST_F(MandalaItems, TypedLengthAndAxisOptionsDoNotBendCopies)
{
    // These options ask for a length of 3 and a horizontal line, while the line given runs from
    // (10, 1) to (20, 6) and is about 11.2 long. If they were applied to the copies, the ends
    // would no longer match the plain rotation expected below, and turned copies would be forced
    // back to horizontal.
    env.Tools.Options.chkLineLength = true;
    env.Tools.Options.nbLineLength1 = 3.0f;
    env.Tools.Options.rbLineHorizontal = true;
    env.Tools.LineToolActive = true;
    const std::vector<THW_Path*> made = line(TPointF(10.0f, 1.0f), TPointF(20.0f, 6.0f));
    ASSERT_EQ(made.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const TPointF e = rotateToMandalaSection(6, i, TPointF(), TPointF(20.0f, 6.0f));
        expectNearPoint(made[static_cast<size_t>(i)]->EndPt(), e.x, e.y);
    }
}

TEST_F(MandalaItems, SectionCountFromTheBoxAndRefusedCounts)
{
    // The box value is rounded to a whole count, and 6.5 gives 6, not 7. Counts from 2 to 36 pass
    // at both ends; 1, 37, 0 and a million give no copies.
    struct Case { double box; size_t copies; } cases[] = {
        {6.4, 6}, {6.5, 6}, {6.6, 7}, {2.0, 2}, {36.0, 36}, {1.0, 0}, {37.0, 0}, {0.0, 0}, {1e6, 0},
    };
    for (const Case& c : cases) {
        // A new state for each case lets the shape count be compared with the number of copies
        // directly. The snapshot counter belongs to the fixture and runs on, hence the difference
        // from before.
        THWState st;
        env.Tools.State = &st;
        env.NumSectionsValue = c.box;
        const int before = snapshots;
        EXPECT_EQ(line(TPointF(10.0f, 1.0f), TPointF(20.0f, 2.0f)).size(), c.copies) << c.box;
        EXPECT_EQ(st.PathList().Count(), static_cast<int>(c.copies));
        // A refused count must not leave an undo step behind that undoes nothing.
        EXPECT_EQ(snapshots - before, c.copies ? 1 : 0);
        EXPECT_TRUE(shapeIdsAreDistinct(st.PathList()));
    }
    // The local states are destroyed at the end of each pass, so env would otherwise be left with
    // a dangling pointer.
    env.Tools.State = &state;
}

TEST_F(MandalaItems, CircleOnOrNearTheCentreBecomesArcs)
{
    // A circle whose centre is 0.05 away still counts as centred, one 0.2 away does not; the limit
    // lies somewhere between. Turning a centred circle would only stack six equal circles, whereas
    // arcs divide it among the sections.
    struct Case { double offset; bool arcs; } cases[] = {{0.0, true}, {0.05, true}, {0.2, false}};
    for (const Case& c : cases) {
        THWState st;
        env.Tools.State = &st;
        // Away from the origin, so that a turn about (0, 0) instead of the mandala centre would
        // give wrong points.
        env.FLastMandalaCenter = TPointF(30.0f, 40.0f);
        // The shape passed in is only a pattern that lives on the stack. Its ID 999 must not turn
        // up in the list, as six copies with one ID would no longer be distinct.
        THW_Path circle(2, 0xFF00FF00u, 1.0f, TStrokeDash::Solid, 999);
        circle.drawEllipsePath(TPointF(30.0 + c.offset, 40.0), 20.0f, 20.0f);
        const std::vector<THW_Path*> made = addMandalaEllipses(env, circle, true, false);
        ASSERT_EQ(made.size(), 6u) << c.offset;
        EXPECT_TRUE(shapeIdsAreDistinct(st.PathList()));
        for (int i = 0; i < 6; ++i) {
            THW_Path* p = made[static_cast<size_t>(i)];
            EXPECT_NE(p->ID(), 999);
            EXPECT_EQ(p->MandalaSectionID(), i);
            if (c.arcs) {
                EXPECT_EQ(p->kind(), THW_ShapeKind::Arc) << c.offset;
                // An arc stores its radius as width, an ellipse its full diameter: the circle of
                // 20 becomes arcs of 10, while the off-centre copies below keep 20.
                EXPECT_FLOAT_EQ(p->Width(), 10.0f);
                EXPECT_NEAR(p->SweepAngle(), 60.0, 1e-4);
                const TPointF s = pointAtAngle(TPointF(30.0f, 40.0f), 10.0, 60.0 * i);
                // Each arc ends where the next one starts, and the last ends at 360 degrees, the
                // start of the first, so the six close the circle.
                const TPointF e = pointAtAngle(TPointF(30.0f, 40.0f), 10.0, 60.0 * (i + 1));
                expectNearPoint(p->StartPt(), s.x, s.y);
                expectNearPoint(p->EndPt(), e.x, e.y);
                expectNearPoint(p->StoredCenter(), 30.0, 40.0);
            } else {
                EXPECT_EQ(p->kind(), THW_ShapeKind::Ellipse) << c.offset;
                EXPECT_FLOAT_EQ(p->Width(), 20.0f);
                const TPointF e = rotateToMandalaSection(6, i, TPointF(30.0f, 40.0f), TPointF(30.2f, 40.0f));
                expectNearPoint(p->StoredCenter(), e.x, e.y);
            }
        }
    }
    env.Tools.State = &state;
}

TEST_F(MandalaItems, EllipseOffCentreSelectsTheDrawnCopy)
{
    THW_Path e(2, 0xFF00FF00u, 1.0f, TStrokeDash::Solid, 999);
    // At 200 degrees the centre lies in section 3, which runs from 180 to 240 degrees.
    const TPointF c = pointAtAngle(TPointF(), 30.0, 200.0);
    e.drawEllipsePath(c, 8.0f, 8.0f);
    const std::vector<THW_Path*> made = addMandalaEllipses(env, e, false, false);
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(snapshots, 0);
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_EQ(selected()[0]->MandalaSectionID(), 3);
    expectNearPoint(selected()[0]->StoredCenter(), c.x, c.y);
    // Unselect keeps every copy unselected.
    addMandalaEllipses(env, e, false, true);
    // Still one: it is the copy selected by the first add, which the second add leaves as it was.
    EXPECT_EQ(selected().size(), 1u);
    EXPECT_TRUE(shapeIdsAreDistinct(state.PathList()));
}

TEST_F(MandalaItems, BezierCopiesAreTurnedCurves)
{
    const TPointF s(10.0f, 1.0f), c1(12.0f, 6.0f), c2(16.0f, 6.0f), e(20.0f, 2.0f);
    const std::vector<THW_Path*> made =
        addMandalaBeziers(env, s, c1, c2, e, true, 4, 0xFF0000FFu, 0.5f, TStrokeDash::Dot, false);
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(snapshots, 1);
    for (int i = 0; i < 6; ++i) {
        THW_Path* p = made[static_cast<size_t>(i)];
        EXPECT_EQ(p->kind(), THW_ShapeKind::Bezier);
        EXPECT_EQ(p->Color(), 0xFF0000FFu);
        EXPECT_EQ(p->Selected(), i == 0);
        // The control points must take the same turn as the ends. If only the ends were turned,
        // the copies would have another form.
        const TPointF q1 = rotateToMandalaSection(6, i, TPointF(), c1);
        const TPointF q2 = rotateToMandalaSection(6, i, TPointF(), c2);
        expectNearPoint(p->BezierCp1(), q1.x, q1.y);
        expectNearPoint(p->BezierCp2(), q2.x, q2.y);
    }
    EXPECT_TRUE(shapeIdsAreDistinct(state.PathList()));
}

// A box is kept as four separate lines, and each side forms a mandala item of its own. Four
// sections times four sides give 16 shapes, with one snapshot for the lot. The result is ordered
// by section, so made[0] to made[3] are the sides in section 0 and made[4] is the first side
// again, one section on.
TEST_F(MandalaItems, RectangleIsFourItemsOfSides)
{
    env.NumSectionsValue = 4.0;
    const TPointF a(10.0f, 2.0f), b(20.0f, 8.0f);
    const std::vector<THW_Path*> made = addMandalaRectangles(env, a, b, true, false);
    ASSERT_EQ(made.size(), 16u);
    EXPECT_EQ(snapshots, 1);
    std::set<int> ids;
    for (THW_Path* p : made)
        ids.insert(p->MandalaID());
    EXPECT_EQ(ids.size(), 4u);
    for (int id : ids)
        EXPECT_EQ(getMandalaItems(state.PathList(), id).size(), 4u);
    // The drawn box: its four sides selected, axis-parallel.
    const std::vector<THW_Path*> sel = selected();
    ASSERT_EQ(sel.size(), 4u);
    expectNearPoint(sel[0]->StartPt(), 10.0, 2.0);
    expectNearPoint(sel[0]->EndPt(), 20.0, 2.0);
    expectNearPoint(sel[1]->EndPt(), 20.0, 8.0);
    expectNearPoint(sel[2]->EndPt(), 10.0, 8.0);
    expectNearPoint(sel[3]->EndPt(), 10.0, 2.0);
    // Sector 1 is the box turned by a quarter.
    const std::vector<THW_Path*> sector1 = {made[4], made[5], made[6], made[7]};
    // A quarter turn takes (x, y) to (-y, x): the first side from (10, 2) to (20, 2) becomes the
    // one from (-2, 10) to (-2, 20).
    expectNearPoint(sector1[0]->StartPt(), -2.0, 10.0);
    expectNearPoint(sector1[0]->EndPt(), -2.0, 20.0);
    EXPECT_TRUE(shapeIdsAreDistinct(state.PathList()));
}

TEST_F(MandalaItems, OutlineCopiesAreTurnedAboutTheCentre)
{
    THW_Path path(1, 0xFF000000u, 1.0f, TStrokeDash::Solid, 500);
    path.Data().MoveTo(TPointF(10.0f, 2.0f));
    path.Data().LineTo(TPointF(14.0f, 2.0f));
    path.Data().LineTo(TPointF(14.0f, 5.0f));
    path.Data().ClosePath();
    // A stored rotation on the pattern must not turn the points a second time. The expected points
    // below come from the section turn alone.
    path.setRotation(12.0f);
    const std::vector<THW_Path*> made = addMandalaPaths(env, path, true, false);
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(state.Intersections().Count(), 0);
    for (int i = 0; i < 6; ++i) {
        THW_Path* p = made[static_cast<size_t>(i)];
        EXPECT_EQ(p->kind(), THW_ShapeKind::Other);
        EXPECT_NE(p->ID(), 500);
        // A fatal check, as the loop reads both outlines with the same index.
        ASSERT_EQ(p->Data().Count(), path.Data().Count());
        for (int j = 0; j < p->Data().Count(); ++j) {
            const TPointF e = rotateToMandalaSection(6, i, TPointF(), path.Data().Point(j).Point);
            expectNearPoint(p->Data().Point(j).Point, e.x, e.y);
        }
        EXPECT_EQ(p->Selected(), i == 0);
    }
    EXPECT_TRUE(shapeIdsAreDistinct(state.PathList()));
}

// Two items drawn one after the other must not mix: the lookup by mandala ID returns the six
// copies of the second line in the order they were made. An ID of 0 marks an ordinary shape and
// finds nothing, and a section number equal to the count gives a null pointer, so callers have to
// check the result.
TEST_F(MandalaItems, ItemsAndSectionLookup)
{
    const std::vector<THW_Path*> a = line(TPointF(10.0f, 1.0f), TPointF(20.0f, 1.0f));
    const std::vector<THW_Path*> b = line(TPointF(10.0f, 3.0f), TPointF(20.0f, 3.0f));
    const std::vector<THW_Path*> items = getMandalaItems(state.PathList(), b[0]->MandalaID());
    EXPECT_EQ(items, b);
    EXPECT_EQ(findMandalaItemOfSection(items, 4), b[4]);
    EXPECT_EQ(findMandalaItemOfSection(items, 6), nullptr);
    EXPECT_TRUE(getMandalaItems(state.PathList(), 0).empty());
    EXPECT_NE(a[0]->MandalaID(), b[0]->MandalaID());
}

TEST_F(MandalaItems, MovingOneCopyMovesEveryCopyInItsSector)
{
    // A chord: each copy crosses its neighbours.
    const std::vector<THW_Path*> made = line(TPointF(10.0f, 8.0f), TPointF(10.0f, -8.0f));
    // Each chord passes the centre at a distance of 10 and reaches 8 to either side of its middle.
    // Neighbours 60 degrees apart cross at 10 * tan(30) = 5.77 from the middle, so there are
    // points that the update must refresh.
    EXPECT_GT(state.Intersections().Count(), 0);
    const int before = snapshots;
    THW_Path* moved = made[2];
    const TPointF d(5.0f, 0.0f);
    // Only the one copy is changed by hand. The update then writes to the existing shapes, which
    // is why the pointers in made can still be read below.
    moved->drawLinePath(moved->StartPt() + d, moved->EndPt() + d);
    updateMandalaCopies(env, moved, true);
    // The update leaves undo to its caller; a snapshot taken here would already contain the edit.
    EXPECT_EQ(snapshots, before);
    EXPECT_EQ(count(), 6);
    EXPECT_TRUE(shapeIdsAreDistinct(state.PathList()));
    // Each copy moved by d turned into its own sector.
    for (int i = 0; i < 6; ++i) {
        // The shift is given in section 2, so copy i sees it turned by i - 2 sections. Adding 6 is
        // a full turn that keeps the number from going negative: for i = 0 it is 4 sections, 240
        // degrees, the same as -120.
        const TPointF di = rotateToMandalaSection(6, i - 2 + 6, TPointF(), d);
        const TPointF s = rotateToMandalaSection(6, i, TPointF(), TPointF(10.0f, 8.0f)) + di;
        expectNearPoint(made[static_cast<size_t>(i)]->StartPt(), s.x, s.y);
    }
    expectIntersectionsLikeRebuild();
}

// The source may be a copy of any section, here the fifth. Opacity, palette index and layer follow
// it along with colour and thickness.
TEST_F(MandalaItems, RecolouringOneCopyRecoloursAll)
{
    const std::vector<THW_Path*> made = line(TPointF(10.0f, 1.0f), TPointF(20.0f, 3.0f));
    made[4]->setColor(0xFF00FF00u);
    made[4]->setThickness(4.0f);
    made[4]->setOpacity(0.25f);
    made[4]->setPalletIndex(11);
    made[4]->setLayerID(3);
    updateMandalaCopies(env, made[4], false);
    for (THW_Path* p : made) {
        EXPECT_EQ(p->Color(), 0xFF00FF00u);
        EXPECT_FLOAT_EQ(p->Thickness(), 4.0f);
        EXPECT_FLOAT_EQ(p->Opacity(), 0.25f);
        EXPECT_EQ(p->PalletIndex(), 11);
        EXPECT_EQ(p->LayerID(), 3);
    }
}

TEST_F(MandalaItems, DeletedCopyComesBackWithAFreshIdWhenAnotherIsEdited)
{
    const std::vector<THW_Path*> made = line(TPointF(10.0f, 8.0f), TPointF(10.0f, -8.0f));
    // Meeting points name their shapes by pointer, so they go before the shape leaves the list.
    // From here on made[3] must not be used; the restored copy is looked up by its section
    // instead.
    THWState::removeIntersectionsOf(state.Intersections(), made[3]);
    state.PathList().remove(made[3]);
    EXPECT_EQ(count(), 5);
    made[1]->drawLinePath(made[1]->StartPt(), made[1]->EndPt() + TPointF(1.0f, 1.0f));
    updateMandalaCopies(env, made[1], true);
    EXPECT_EQ(count(), 6);
    EXPECT_TRUE(shapeIdsAreDistinct(state.PathList()));
    const std::vector<THW_Path*> items = getMandalaItems(state.PathList(), made[0]->MandalaID());
    THW_Path* back = findMandalaItemOfSection(items, 3);
    ASSERT_NE(back, nullptr);
    // The restored copy is made from the edited one, but it must not take over its identity: shape
    // ID and GUID are new, and the selection is not carried along.
    EXPECT_NE(back->ID(), made[1]->ID());
    EXPECT_FALSE(back->Selected());
    EXPECT_NE(back->GUID(), made[1]->GUID());
    // From section 1 to section 3 is a turn of two sections, 120 degrees.
    const TPointF e = rotateToMandalaSection(6, 2, TPointF(), made[1]->EndPt());
    expectNearPoint(back->EndPt(), e.x, e.y);
    expectIntersectionsLikeRebuild();
}

// With the last argument false, the update removes the old points of the copies and looks for no
// new ones. The loops start at 1 because the edited copy is the caller's concern.
TEST_F(MandalaItems, UpdateWithoutMeetingPointsLeavesTheCopiesWithout)
{
    const std::vector<THW_Path*> made = line(TPointF(10.0f, 8.0f), TPointF(10.0f, -8.0f));
    EXPECT_GT(state.Intersections().Count(), 0);
    updateMandalaCopies(env, made[0], false);
    for (size_t i = 1; i < made.size(); ++i)
        EXPECT_TRUE(state.getIntersectionsOfPath(made[i]).empty());
    // The switch in the tools wins over the argument: even with true, the copies stay without
    // points.
    env.Tools.FSkipMandalaIntersections = true;
    updateMandalaCopies(env, made[0], true);
    for (size_t i = 1; i < made.size(); ++i)
        EXPECT_TRUE(state.getIntersectionsOfPath(made[i]).empty());
}

// Copy i is S's outline turned by 360 / n * (i - s) about the item's centre,
// with S's stored rotation, whatever was edited, turned or deleted before.
TEST_F(MandalaItems, OutlineCopiesKeepTheirTurnUnderRandomEdits)
{
    // The seed fixes the generator, but the standard leaves the algorithm of
    // uniform_real_distribution open, so another library may produce other edits. The checks
    // therefore hold for whatever edit comes up and expect no particular numbers.
    std::mt19937 rng(12345u);
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    for (int n : {3, 5, 6, 8}) {
        THWState st;
        env.Tools.State = &st;
        env.NumSectionsValue = n;
        env.FLastMandalaCenter = TPointF(7.0f, -3.0f);
        const TPointF c = env.FLastMandalaCenter;
        THW_Path path(1, 0xFF000000u, 1.0f, TStrokeDash::Solid, 900);
        path.Data().MoveTo(TPointF(20.0f, -2.0f));
        path.Data().LineTo(TPointF(26.0f, -1.0f));
        path.Data().CurveTo(TPointF(27.0f, 2.0f), TPointF(24.0f, 3.0f), TPointF(21.0f, 1.0f));
        path.Data().ClosePath();
        const std::vector<THW_Path*> made = addMandalaPaths(env, path, false, false);
        ASSERT_EQ(made.size(), static_cast<size_t>(n));
        // Only the ID is kept for the steps. The pointers in made may go stale as soon as a step
        // deletes a copy, so the items are fetched anew each time.
        const int id = made[0]->MandalaID();
        for (int step = 0; step < 40; ++step) {
            std::vector<THW_Path*> items = getMandalaItems(st.PathList(), id);
            THW_Path* S = items[static_cast<size_t>(rng() % items.size())];
            switch (rng() % 4) {
            case 0: {  // move
                S->Data().Translate(TPointF(uni(-5, 5), uni(-5, 5)));
                break;
            }
            case 1: {  // turn about its own centre
                S->resetBoundary();
                const TPointF own = S->GetCenter();
                const double a = uni(-90, 90);
                // Points and stored rotation change by the same angle and belong together. The
                // rotation alone would describe a turn that the outline never made.
                rotatePathDataAbout(S->Data(), a, own);
                S->setRotation(static_cast<float>(S->Rotation() + a));
                break;
            }
            case 2: {  // edit one point
                // The last entry of the closed outline is left out of the choice.
                const int j = static_cast<int>(rng() % static_cast<unsigned>(S->Data().Count() - 1));
                S->Data().SetPoint(j, S->Data().Point(j).Point + TPointF(uni(-1, 1), uni(-1, 1)));
                break;
            }
            default: {  // delete another copy
                if (items.size() > 1) {
                    THW_Path* victim = items[static_cast<size_t>(rng() % items.size())];
                    // S is the source of the update below and must survive. If the draw hits S
                    // itself, nothing is deleted and the step is a plain update.
                    if (victim != S) {
                        THWState::removeIntersectionsOf(st.Intersections(), victim);
                        st.PathList().remove(victim);
                    }
                }
                break;
            }
            }
            // The edits above changed the points directly, so the boundary is dropped and worked
            // out again before the copies are made from S.
            S->resetBoundary();
            S->getBoundary(true);
            updateMandalaCopies(env, S, true);
            ASSERT_TRUE(shapeIdsAreDistinct(st.PathList()));
            items = getMandalaItems(st.PathList(), id);
            // The update brings back a deleted copy, so every step starts with the full count and
            // at most one copy is missing at a time.
            ASSERT_EQ(items.size(), static_cast<size_t>(n)) << "n " << n << " step " << step;
            const int s = S->MandalaSectionID();
            for (int i = 0; i < n; ++i) {
                THW_Path* copy = findMandalaItemOfSection(items, i);
                ASSERT_NE(copy, nullptr);
                // The section turn goes into the points only. Adding it to the stored rotation as
                // well would make it grow from one update to the next when the source changes.
                EXPECT_FLOAT_EQ(copy->Rotation(), S->Rotation());
                ASSERT_EQ(copy->Data().Count(), S->Data().Count());
                for (int j = 0; j < S->Data().Count(); ++j) {
                    // The turn is relative to the section of S and may be negative: with n = 8, S
                    // in section 5 and copy 2 it is 45 * (2 - 5) = -135 degrees.
                    const TPointF e =
                        rotatePointByMatrix(S->Data().Point(j).Point, double(mandalaSectionStep(n)) * (i - s), c);
                    const TPointF got = copy->Data().Point(j).Point;
                    // The comparison is with S as it stands now, so rounding that S has gathered
                    // over earlier steps does not count. Only the error of one turn in float has
                    // to stay below the limit.
                    ASSERT_LE(calcDistance(got, e), 1e-3f) << "n " << n << " step " << step << " copy " << i;
                }
            }
        }
    }
    env.Tools.State = &state;
}

TEST_F(MandalaItems, MirrorAcrossTheThirtyDegreeLine)
{
    const std::vector<THW_Path*> made = line(TPointF(10.0f, 1.0f), TPointF(20.0f, 4.0f));
    const int before = snapshots;
    // Mirroring adds a new item with its own mandala ID and leaves the old one in place. It pushes
    // no snapshot; the command that mirrors the selection does that, once for all its items.
    const std::vector<THW_Path*> mirrored = mirrorMandalaItem(env, made[0]);
    ASSERT_EQ(mirrored.size(), 6u);
    EXPECT_EQ(snapshots, before);
    EXPECT_EQ(count(), 12);
    EXPECT_TRUE(shapeIdsAreDistinct(state.PathList()));
    EXPECT_NE(mirrored[0]->MandalaID(), made[0]->MandalaID());
    // The image of (10, 1) across the 30 degree line: the point at 60 - a.
    const double a1 = std::atan2(1.0, 10.0) * 180.0 / kPi, r1 = std::hypot(10.0, 1.0);
    // In numbers, (10, 1) lies at 5.71 degrees with a radius of 10.05, so its image lies at 54.29
    // degrees, about (5.87, 8.16). It stays within section 0.
    const double a2 = std::atan2(4.0, 20.0) * 180.0 / kPi, r2 = std::hypot(20.0, 4.0);
    THW_Path* img = findMandalaItemOfSection(mirrored, 0);
    expectNearPoint(img->StartPt(), pointAtAngle(TPointF(), r1, 60.0 - a1).x, pointAtAngle(TPointF(), r1, 60.0 - a1).y);
    expectNearPoint(img->EndPt(), pointAtAngle(TPointF(), r2, 60.0 - a2).x, pointAtAngle(TPointF(), r2, 60.0 - a2).y);
    // The colour and thickness of the line differ from the current style, so equality here shows
    // that they come from the mirrored shape.
    EXPECT_EQ(img->Color(), made[0]->Color());
    EXPECT_FLOAT_EQ(img->Thickness(), made[0]->Thickness());
    EXPECT_EQ(img->Dash(), made[0]->Dash());
    EXPECT_EQ(img->PalletIndex(), made[0]->PalletIndex());
    // The original stays and the current style comes back.
    expectNearPoint(made[0]->StartPt(), 10.0, 1.0, 0.0);
    EXPECT_EQ(state.FCurrentColor, 0xFF112233u);
    EXPECT_FLOAT_EQ(state.FCurrentThickness, 1.5f);
}

TEST_F(MandalaItems, MirrorOfArcsAndCirclesAndTwoSectors)
{
    THW_Path e(2, 0xFF00FF00u, 1.0f, TStrokeDash::Solid, 999);
    e.drawEllipsePath(TPointF(20.0f, 2.0f), 4.0f, 4.0f);
    const std::vector<THW_Path*> circles = addMandalaEllipses(env, e, false, false);
    const std::vector<THW_Path*> m = mirrorMandalaItem(env, circles[0]);
    ASSERT_EQ(m.size(), 6u);
    const TPointF mc = mirrorPointAcrossLine(TPointF(20.0f, 2.0f), TPointF(), mandalaMirrorAxis(6, 0, 0.0));
    expectNearPoint(findMandalaItemOfSection(m, 0)->StoredCenter(), mc.x, mc.y);

    THW_Path arc(2, 0xFF00FF00u, 1.0f, TStrokeDash::Solid, 998);
    arc.drawArcPath(TPointF(20.0f, 3.0f), TPointF(5.0f, 5.0f), TPointF(25.0f, 3.0f), TPointF(20.0f, 8.0f), 90.0f);
    const std::vector<THW_Path*> arcs = addMandalaArcs(env, arc, false, false);
    const std::vector<THW_Path*> ma = mirrorMandalaItem(env, arcs[0]);
    ASSERT_EQ(ma.size(), 6u);
    // A reflection reverses the sense of rotation. With the ends mirrored but the sweep still at
    // +90, the arc would bulge to the wrong side.
    EXPECT_FLOAT_EQ(findMandalaItemOfSection(ma, 0)->SweepAngle(), -90.0f);

    // Two sectors: mirrored across the line at right angles to the start.
    env.NumSectionsValue = 2.0;
    // Two sections are 180 degrees each, so the axis in the middle of section 0 stands at 90
    // degrees and only x changes sign: (4, 3) goes to (-4, 3). The loop below accepts the image in
    // either section.
    const std::vector<THW_Path*> two = line(TPointF(4.0f, 3.0f), TPointF(8.0f, 6.0f));
    ASSERT_EQ(two.size(), 2u);
    const std::vector<THW_Path*> m2 = mirrorMandalaItem(env, two[0]);
    ASSERT_EQ(m2.size(), 2u);
    bool found = false;
    for (THW_Path* p : m2)
        found = found || (isSamePoint(p->StartPt(), TPointF(-4.0f, 3.0f), 0.0f) &&
                          isSamePoint(p->EndPt(), TPointF(-8.0f, 6.0f), 0.0f));
    EXPECT_TRUE(found);
    for (THW_Path* p : m2)
        EXPECT_TRUE(std::isfinite(p->StartPt().x) && std::isfinite(p->EndPt().y));
    EXPECT_TRUE(shapeIdsAreDistinct(state.PathList()));
}

TEST_F(MandalaItems, TextAndHoleItemsAreNotMirrored)
{
    TPrickingIron iron;
    for (const THW_ShapeKind kind : {THW_ShapeKind::Text, THW_ShapeKind::StitchHole}) {
        auto p = state.createPath(1);
        if (kind == THW_ShapeKind::StitchHole)
            p->createStichPath(TPointF(10.0f, 2.0f), false, &iron, 0.0f, 0.0f);
        else
            p->setKind(THW_ShapeKind::Text);
        // Mandala ID, count and section are filled in as for a proper item, and the shape is
        // selected. That leaves its kind as the reason for the refusal.
        p->setMandalaID(state.getNewID());
        p->setNumMandalaSections(6);
        p->setMandalaSectionID(0);
        p->SetSelected(true);
        THW_Path* raw = p.get();
        state.PathList().add(std::move(p), 0);
        const int before = count();
        EXPECT_TRUE(mirrorMandalaItem(env, raw).empty()) << shapeKindText(kind).toStdString();
        EXPECT_EQ(count(), before);
    }
    // Both shapes are selected in the list by now. The command mirrors none of them, returns 0 and
    // must not push an undo step.
    EXPECT_EQ(mirrorSelectedMandalaItems(env), 0);
    EXPECT_EQ(snapshots, 0);
}

TEST_F(MandalaItems, MirrorCommandPushesOneSnapshotOnlyWhenItMirrored)
{
    // Nothing selected, then an ordinary shape selected: no snapshot.
    EXPECT_EQ(mirrorSelectedMandalaItems(env), 0);
    auto plain = state.createPath(1);
    plain->drawLinePath(TPointF(1.0f, 1.0f), TPointF(5.0f, 2.0f));
    plain->SetSelected(true);
    state.PathList().add(std::move(plain), 0);
    EXPECT_EQ(mirrorSelectedMandalaItems(env), 0);
    EXPECT_EQ(snapshots, 0);

    // Drawn without a snapshot, so the single one counted below comes from the mirror command.
    const std::vector<THW_Path*> a = line(TPointF(10.0f, 1.0f), TPointF(20.0f, 4.0f), false);
    const std::vector<THW_Path*> b = line(TPointF(10.0f, -9.0f), TPointF(20.0f, -4.0f), false);
    for (THW_Path* p : a)
        p->SetSelected(true);  // a whole set counts once
    const int shapesBefore = count();
    // The result counts items, not shapes: six selected copies of the first line and the one
    // selected copy of the second make two. Each adds six mirrored shapes, hence twelve more in
    // the list.
    EXPECT_EQ(mirrorSelectedMandalaItems(env), 2);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(count(), shapesBefore + 12);
    EXPECT_TRUE(shapeIdsAreDistinct(state.PathList()));
}

TEST_F(MandalaItems, EachAddPushesOneSnapshotAndUpdatesNone)
{
    THW_Path e(2, 0xFF00FF00u, 1.0f, TStrokeDash::Solid, 999);
    e.drawEllipsePath(TPointF(20.0f, 2.0f), 4.0f, 4.0f);
    THW_Path arc(2, 0xFF00FF00u, 1.0f, TStrokeDash::Solid, 998);
    arc.drawArcPath(TPointF(20.0f, 3.0f), TPointF(5.0f, 5.0f), TPointF(25.0f, 3.0f), TPointF(20.0f, 8.0f), 90.0f);
    THW_Path path(1, 0xFF000000u, 1.0f, TStrokeDash::Solid, 997);
    path.Data().MoveTo(TPointF(10.0f, 2.0f));
    path.Data().LineTo(TPointF(14.0f, 3.0f));
    // Each entry asks for an undo step. The shapes pile up in one state, so the ID check after
    // each entry also covers clashes with the items added before it.
    const std::vector<std::function<std::vector<THW_Path*>()>> adds = {
        [&] { return line(TPointF(10.0f, 1.0f), TPointF(20.0f, 4.0f)); },
        [&] {
            return addMandalaBeziers(env, TPointF(10.0f, 1.0f), TPointF(12.0f, 3.0f), TPointF(15.0f, 3.0f),
                                     TPointF(20.0f, 1.0f), true, 1, 0xFF000000u, 1.0f, TStrokeDash::Solid, false);
        },
        [&] { return addMandalaArcs(env, arc, true, false); },
        [&] { return addMandalaEllipses(env, e, true, false); },
        [&] { return addMandalaPaths(env, path, true, false); },
        [&] { return addMandalaRectangles(env, TPointF(10.0f, 1.0f), TPointF(14.0f, 5.0f), true, false); },
    };
    for (size_t i = 0; i < adds.size(); ++i) {
        const int before = snapshots;
        const std::vector<THW_Path*> made = adds[i]();
        EXPECT_FALSE(made.empty()) << i;
        EXPECT_EQ(snapshots - before, 1) << i;
        EXPECT_TRUE(shapeIdsAreDistinct(state.PathList())) << i;
        // The difference is taken from the same starting value as above and must still be 1, so
        // the update has added no snapshot of its own.
        updateMandalaCopies(env, made.back(), true);
        EXPECT_EQ(snapshots - before, 1) << i;
        EXPECT_TRUE(shapeIdsAreDistinct(state.PathList())) << i;
    }
}

TEST_F(MandalaItems, HostileRecordsStayAsRead)
{
    // The first three counts lie outside the accepted 2 to 36, with 1000000 paired with an
    // otherwise valid section. The last two have a good count but a section outside 0 to 5.
    struct Case { const char* nummndl; const char* msecid; } cases[] = {
        {"0", "0"}, {"-3", "0"}, {"1000000", "2"}, {"6", "9"}, {"6", "-1"},
    };
    for (const Case& c : cases) {
        THWState st;
        env.Tools.State = &st;
        // A sound record written out, its count and section made hostile, read back.
        THW_Path written(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 5);
        written.drawLinePath(TPointF(10.0f, 1.0f), TPointF(20.0f, 3.0f));
        written.setMandalaID(4);
        written.setNumMandalaSections(6);
        TJsonValue jo = written.toJson();
        jo.add(QStringLiteral("nummndl"), TJsonValue(QString::fromLatin1(c.nummndl)));
        jo.add(QStringLiteral("msecid"), TJsonValue(QString::fromLatin1(c.msecid)));
        auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
        // Goes through the written text, so the values take the same way in as those of a stored
        // document.
        p->loadJson(parseJson(writeJson(jo)), nullptr);
        ASSERT_EQ(p->MandalaID(), 4) << c.nummndl;
        // Copied before any call that could alter the record; the last two checks compare count
        // and section with it.
        const std::unique_ptr<THW_Path> asRead = p->createCopy();
        THW_Path* raw = p.get();
        st.PathList().add(std::move(p), 0);
        st.FLastID = 5;
        // An edit of it: the update returns at once and changes nothing.
        raw->drawLinePath(raw->StartPt() + TPointF(1.0f, 0.0f), raw->EndPt() + TPointF(1.0f, 0.0f));
        // Copied after the edit and before the update, so a difference afterwards can only come
        // from the update. Had it gone ahead with a count of 1000000, the list would no longer
        // hold a single shape.
        const std::unique_ptr<THW_Path> edited = raw->createCopy();
        updateMandalaCopies(env, raw, true);
        EXPECT_EQ(st.PathList().Count(), 1) << c.nummndl << " " << c.msecid;
        EXPECT_TRUE(raw->sameFieldsAs(*edited, false));
        EXPECT_TRUE(mirrorMandalaItem(env, raw).empty());
        EXPECT_EQ(st.PathList().Count(), 1);
        EXPECT_EQ(raw->NumMandalaSections(), asRead->NumMandalaSections());
        EXPECT_EQ(raw->MandalaSectionID(), asRead->MandalaSectionID());
    }
    env.Tools.State = &state;
}

// Mirroring across a clicked line, without a window: the mirror geometry by
// kind, the copies' ids, layer, selection and hole links, the meeting points
// and the one undo step.
#include "editing/line_symmetry.h"

#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// Reflected coordinates are compared within tol rather than exactly, because they come out of
// floating-point arithmetic. The default suits plain reflections; the chained holes pass 1e-3.
void expectPt(const TPointF& a, double x, double y, double tol = 1e-4)
{
    EXPECT_NEAR(a.x, x, tol);
    EXPECT_NEAR(a.y, y, tol);
}

// Angle difference in degrees brought into -180 .. 180.
double turnBetween(double a, double b)
{
    // std::fmod keeps the sign of its first argument, so d lies strictly between -360 and 360 and
    // one correction of 360 is enough. For a = -190 and b = 150, d is -340 and becomes 20.
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return d;
}

// An editor without a window plus the iron its holes are made with. The iron is a member because
// holes refer to it by address: a test compares the copies' iron pointer with &iron, so it has to
// live as long as the document is used.
struct TSymmetryDoc {
    TTestEditor ed;
    TPrickingIron iron;

    TSymmetryDoc() { iron.setBladeType(QStringLiteral("D")); }

    TShapeList& doc() { return ed.state().PathList(); }
    // Hands the path over to the list and returns a plain pointer for the test to watch. The list
    // owns the path from then on, so the pointer must not be deleted or used after the path is
    // removed. A layer that does not exist yet is added first.
    THW_Path* add(std::unique_ptr<THW_Path> p, int layer = 0)
    {
        if (!doc().isLayer(layer))
            doc().addLayer(layer, QStringLiteral("Layer %1").arg(layer + 1), true);
        // Read before the move, since p is empty afterwards.
        THW_Path* raw = p.get();
        doc().add(std::move(p), layer);
        return raw;
    }
    THW_Path* line(float x1, float y1, float x2, float y2, bool selected = false)
    {
        auto p = ed.state().createPath(0);
        p->drawLinePath(TPointF(x1, y1), TPointF(x2, y2));
        p->SetSelected(selected);
        return add(std::move(p));
    }
    // Holes are created selected, because in these tests they are always the shapes to be
    // mirrored, never the axis.
    THW_Path* hole(float x, float y, float rotation)
    {
        auto p = ed.state().createPath(36);
        p->createStichPath(TPointF(x, y), false, &iron, rotation, 0.0f);
        p->SetSelected(true);
        return add(std::move(p));
    }
};

// ---- the mirror of a point ----------------------------------------------------------------------

TEST(MirrorPointAcross, ImagesAcrossLinesOfEveryDirection)
{
    struct Row {
        const char* name;
        TPointF a, b, p;
        double x, y;
    };
    // The expected points follow by hand. Across a vertical line at x = c the image is 2c - x, so
    // 12 across x = 10 gives 8. Across y = 5, 9 gives 1. Across y = x the coordinates swap. (6, 8)
    // is twice (3, 4), hence on the line. The last row differs by about 1e-6 in x over a length of
    // 1000 and must give 2 * 5 - 15 = -5.
    const Row rows[] = {
        {"vertical x = 0", P(0, 0), P(0, 20), P(10, 5), -10, 5},
        {"vertical drawn upwards", P(0, 20), P(0, 0), P(10, 5), -10, 5},
        {"horizontal y = 5", P(0, 5), P(30, 5), P(3, 9), 3, 1},
        {"45 degrees through the origin", P(0, 0), P(10, 10), P(10, 0), 0, 10},
        {"-45 degrees", P(0, 0), P(10, -10), P(10, 0), 0, -10},
        {"off the origin", P(10, 0), P(10, 7), P(12, 3), 8, 3},
        {"a point on the line stays", P(0, 0), P(3, 4), P(6, 8), 6, 8},
        {"almost vertical is vertical", P(5, 0), P(5.000001f, 1000), P(15, 500), -5, 500},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TMirrorAxis axis;
        // The axis is used only after this succeeded, so a refused line ends the test here instead
        // of feeding an unset axis into the reflection.
        ASSERT_TRUE(mirrorAxisOf(r.a, r.b, axis));
        expectPt(mirrorPointAcross(axis, r.p), r.x, r.y);
    }
}

TEST(MirrorPointAcross, AlmostVerticalLinesPointStraightDownWithNoHoleTurn)
{
    TMirrorAxis axis;
    // The line is drawn upwards, from y = 1000 to y = 0, yet the direction must come out as (0,
    // 1). The exact comparisons demand a direction set to vertical, not one that is merely
    // computed close to it.
    ASSERT_TRUE(mirrorAxisOf(P(5, 1000), P(5.000001f, 0), axis));
    EXPECT_EQ(axis.Direction.x, 0.0f);
    EXPECT_EQ(axis.Direction.y, 1.0f);
    EXPECT_EQ(axis.HoleTurn, 0.0);
    ASSERT_TRUE(mirrorAxisOf(P(0, 0), P(10, 10), axis));
    EXPECT_NEAR(axis.HoleTurn, -45.0, 1e-4);
}

TEST(MirrorPointAcross, ALineOfNoLengthHasNoAxis)
{
    TMirrorAxis axis;
    // Two equal points give no direction to reflect across, so the answer is false rather than an
    // arbitrary axis.
    EXPECT_FALSE(mirrorAxisOf(P(4, 4), P(4, 4), axis));
}

// ---- the command ------------------------------------------------------------------------------------

TEST(LineSymmetry, MirrorsALineOntoTheActiveLayerWithANewIdAndOneUndoStep)
{
    TSymmetryDoc d;
    THW_Path* src = d.line(10, 0, 10, 20, true);
    THW_Path* axisLine = d.line(0, -50, 0, 50, true);
    d.doc().addLayer(3, QStringLiteral("Layer 4"), true);
    // Both sources lie on layer 0, so a copy on layer 3 proves that the active layer decides and
    // not the layer of the source.
    d.ed.state().FActiveLayer = 3;
    const int pushes = d.ed.UndoPushes;

    // Started by its name, so the entry in the command table is covered too; the tests below call
    // the execute function directly.
    ASSERT_TRUE(runCommand(QStringLiteral("actLineSymmetry"), d.ed));
    EXPECT_TRUE(d.ed.canvas().FInLineSymmetryMode);
    // Starting the command turns the selection into target marks: both selected lines are marked
    // and the selection itself is dropped. The marks are what remembers the shapes until the axis
    // is clicked.
    EXPECT_TRUE(src->IsSymmetryTarget());
    EXPECT_TRUE(axisLine->IsSymmetryTarget());
    EXPECT_FALSE(src->Selected());
    EXPECT_EQ(d.ed.PagesShown.value(0), QStringLiteral("tabTop_Home"));
    // Entering the mode changes no shape, so there is nothing to undo yet.
    EXPECT_EQ(d.ed.UndoPushes, pushes);

    ASSERT_TRUE(applyLineSymmetry(d.ed, axisLine));
    EXPECT_FALSE(d.ed.canvas().FInLineSymmetryMode);
    // The clicked line, though marked, gets no copy of itself.
    ASSERT_EQ(d.doc().Count(), 3);
    // New shapes are appended, so the copy follows the two sources at index 2.
    THW_Path* copy = d.doc()[2];
    EXPECT_EQ(copy->kind(), THW_ShapeKind::Line);
    expectPt(copy->StartPt(), -10, 0);
    expectPt(copy->EndPt(), -10, 20);
    // A fresh id, higher than that of the shape added last, so it cannot equal the id of either
    // source.
    EXPECT_GT(copy->ID(), axisLine->ID());
    EXPECT_EQ(copy->LayerID(), 3);
    EXPECT_TRUE(copy->Selected());
    // Once applied, only the copy is selected and no mark is left on any of the three shapes. A
    // mark that stayed behind would carry an old shape into the next run.
    EXPECT_FALSE(src->Selected());
    EXPECT_FALSE(axisLine->Selected());
    EXPECT_FALSE(src->IsSymmetryTarget());
    EXPECT_FALSE(axisLine->IsSymmetryTarget());
    EXPECT_FALSE(copy->IsSymmetryTarget());
    EXPECT_EQ(d.ed.UndoPushes, pushes + 1);
}

TEST(LineSymmetry, NothingSelectedLeavesTheModeOff)
{
    TSymmetryDoc d;
    d.line(0, 0, 10, 0);
    d.line(0, 0, 0, 10);
    // Two lines exist but neither is selected, so there is nothing to mark and the command must
    // not wait for an axis.
    actLineSymmetryExecute(d.ed);
    EXPECT_FALSE(d.ed.canvas().FInLineSymmetryMode);
}

TEST(LineSymmetry, AClickOnALineOfNoLengthIsIgnoredAndTheModeStaysOn)
{
    TSymmetryDoc d;
    THW_Path* src = d.line(10, 0, 10, 20, true);
    THW_Path* dotLine = d.line(5, 5, 5, 5);
    actLineSymmetryExecute(d.ed);
    const int pushes = d.ed.UndoPushes;
    // Refused before anything is touched: the mark, the mode, the shape count and the undo count
    // are all as before, so another line can still be clicked.
    EXPECT_FALSE(applyLineSymmetry(d.ed, dotLine));
    EXPECT_TRUE(d.ed.canvas().FInLineSymmetryMode);
    EXPECT_TRUE(src->IsSymmetryTarget());
    EXPECT_EQ(d.doc().Count(), 2);
    EXPECT_EQ(d.ed.UndoPushes, pushes);
}

TEST(LineSymmetry, EachKindIsRebuiltAsItsMirrorImage)
{
    TSymmetryDoc d;
    // Builds one selected source of any kind: the caller passes just the drawing step, and
    // selecting and handing over to the list are shared. The five sources take indices 0 to 4 in
    // the order of the calls below.
    auto make = [&](auto build) {
        auto p = d.ed.state().createPath(0);
        build(*p);
        p->SetSelected(true);
        return d.add(std::move(p));
    };
    THW_Path* bez = make([](THW_Path& p) { p.drawBezierPath(P(10, 0), P(20, 5), P(30, 5), P(40, 0)); });
    THW_Path* ell = make([](THW_Path& p) { p.drawEllipsePath(P(20, 30), 8, 4); });
    THW_Path* arc = make([](THW_Path& p) { p.drawArcPath(P(20, 0), P(10, 10), P(30, 0), P(20, 10), 90.0f); });
    THW_Path* dot = make([](THW_Path& p) { p.drawDotPath(P(7, 7), 0.45f); });
    // The outline is written straight into the path data, so the start and end points have to be
    // set by hand. The triangle has no symmetry of its own, which makes a reflection
    // distinguishable from a shifted copy.
    THW_Path* other = make([](THW_Path& p) {
        p.Data().SetPathString(QStringLiteral("M5,1 L9,1 L9,4 Z"));
        p.setStartPt(P(5, 1));
        p.setEndPt(P(9, 4));
    });
    THW_Path* axisLine = d.line(0, 0, 0, 10);
    actLineSymmetryExecute(d.ed);
    ASSERT_TRUE(applyLineSymmetry(d.ed, axisLine));
    // Five sources, the axis at index 5 and five copies: the copy of source i stands at 6 + i.
    ASSERT_EQ(d.doc().Count(), 11);

    const THW_Path* b = d.doc()[6];
    EXPECT_EQ(b->kind(), THW_ShapeKind::Bezier);
    expectPt(b->StartPt(), -10, 0);
    expectPt(b->BezierCp1(), -20, 5);
    expectPt(b->BezierCp2(), -30, 5);
    expectPt(b->EndPt(), -40, 0);

    const THW_Path* e = d.doc()[7];
    EXPECT_EQ(e->kind(), THW_ShapeKind::Ellipse);
    expectPt(e->StoredCenter(), -20, 30);
    // A reflection changes no size, so width and height are compared exactly.
    EXPECT_EQ(e->Width(), ell->Width());
    EXPECT_EQ(e->Height(), ell->Height());

    // The arc runs the other way round: its mirror image, not a turned copy.
    const THW_Path* a = d.doc()[8];
    EXPECT_EQ(a->kind(), THW_ShapeKind::Arc);
    expectPt(a->StoredCenter(), -20, 0);
    expectPt(a->StartPt(), -30, 0);
    expectPt(a->EndPt(), -20, 10);
    // The source runs from (30, 0) to (20, 10) with a sweep of 90. Mirrored it runs from (-30, 0)
    // to (-20, 10), which needs -90; the old sign would take it round the other way from the same
    // start.
    EXPECT_EQ(a->SweepAngle(), -arc->SweepAngle());
    // The mirrored circle spans x = -30 to -10. The bound leaves 0.01 of slack and catches an
    // outline point still on the source's side.
    for (const TPathPoint& pt : a->Data().Points())
        EXPECT_LE(pt.Point.x, -9.99f);

    const THW_Path* dt = d.doc()[9];
    EXPECT_EQ(dt->kind(), THW_ShapeKind::Dot);
    expectPt(dt->StoredCenter(), -7, 7);
    EXPECT_FLOAT_EQ(dt->Width(), dot->Width());

    // A free outline is reflected, not laid on its source.
    const THW_Path* o = d.doc()[10];
    ASSERT_EQ(o->Data().Count(), other->Data().Count());
    for (int i = 0; i < o->Data().Count(); ++i) {
        // Only entries that place a point are compared; the closing entry is passed over.
        if (o->Data().Points()[size_t(i)].Kind == TPathPointKind::Close)
            continue;
        expectPt(o->Data().Points()[size_t(i)].Point, -other->Data().Points()[size_t(i)].Point.x,
                 other->Data().Points()[size_t(i)].Point.y);
    }
    expectPt(o->StartPt(), -5, 1);
    (void)bez;
}

TEST(LineSymmetry, ATextIsLaidOutTurnedAtTheMirroredStart)
{
    TSymmetryDoc d;
    auto p = d.ed.state().createPath(0);
    p->drawTextPath(QStringLiteral("AB"), P(10, 5), 10.0f, 30.0f, QStringLiteral("DejaVu Sans"), 0.0f, 1.0f);
    // Set explicitly, because the copy is expected at the mirror image of this point: (10, 5)
    // becomes (-10, 5).
    p->setStartPt(P(10, 5));
    p->SetSelected(true);
    THW_Path* text = d.add(std::move(p));
    THW_Path* axisLine = d.line(0, 0, 0, 10);
    actLineSymmetryExecute(d.ed);
    ASSERT_TRUE(applyLineSymmetry(d.ed, axisLine));
    ASSERT_EQ(d.doc().Count(), 3);
    const THW_Path* t = d.doc()[2];
    EXPECT_EQ(t->kind(), THW_ShapeKind::Text);
    EXPECT_EQ(t->Text(), QStringLiteral("AB"));
    expectPt(t->StartPt(), -10, 5);
    // 30 degrees becomes -150. The text itself stays "AB" in the same font and size, so it is laid
    // out again at another angle and its letters are not reflected.
    EXPECT_FLOAT_EQ(t->Rotation(), text->Rotation() - 180.0f);
    EXPECT_EQ(t->FontSize(), text->FontSize());
    EXPECT_EQ(t->FontFamily(), text->FontFamily());
    // The copy must have an outline of its own and not just the text fields.
    EXPECT_FALSE(t->Data().IsEmpty());
}

TEST(LineSymmetry, ChainedHolesAcrossA45DegreeLineLieAlongTheMirroredSeamUnlinked)
{
    TSymmetryDoc d;
    // A horizontal seam at y = 20: the stitch tool turns its holes by -90.
    THW_Path* h[3] = {d.hole(30, 20, -90.0f), d.hole(34, 20, -90.0f), d.hole(38, 20, -90.0f)};
    // The chain is linked in both directions by hand, 0 to 1 to 2. Links are ids of other holes,
    // so a copy that kept them would point into the source seam.
    h[0]->setNextStitchID(h[1]->ID());
    h[1]->setPrevStitchID(h[0]->ID());
    h[1]->setNextStitchID(h[2]->ID());
    h[2]->setPrevStitchID(h[1]->ID());
    THW_Path* axisLine = d.line(0, 0, 100, 100);
    actLineSymmetryExecute(d.ed);
    ASSERT_TRUE(applyLineSymmetry(d.ed, axisLine));
    // Three holes, the axis at index 3 and three copies from index 4, in the order of their
    // sources.
    ASSERT_EQ(d.doc().Count(), 7);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const THW_Path* c = d.doc()[4 + i];
        EXPECT_EQ(c->kind(), THW_ShapeKind::StitchHole);
        // Across y = x the seam y = 20 becomes x = 20: the holes run down it.
        expectPt(c->StartPt(), 20, 30 + 4 * i, 1e-3);
        // A hole on a vertical seam is turned by 0 (or 180: the same hole).
        EXPECT_NEAR(std::fabs(turnBetween(c->Rotation(), 0.0)) < 90.0 ? turnBetween(c->Rotation(), 0.0)
                                                                       : turnBetween(c->Rotation(), 180.0),
                    0.0, 1e-3);
        // -1 stands for no neighbour. Even the middle hole, linked on both sides in the source,
        // comes out free.
        EXPECT_EQ(c->PrevStitchID(), -1);
        EXPECT_EQ(c->NextStitchID(), -1);
        // The copies share the iron of their sources instead of getting one of their own.
        EXPECT_EQ(c->PrickingIron(), &d.iron);
    }
    // Across a vertical line a hole turns by 180 - r.
    TSymmetryDoc v;
    // A second document keeps the indices simple: hole 0, axis 1, copy 2. The hole's 30 degrees
    // must become 180 - 30 = 150, compared through turnBetween so that -210 would count as the
    // same angle.
    v.hole(5, 5, 30.0f);
    THW_Path* vertical = v.line(0, 0, 0, 10);
    actLineSymmetryExecute(v.ed);
    ASSERT_TRUE(applyLineSymmetry(v.ed, vertical));
    EXPECT_NEAR(turnBetween(v.doc()[2]->Rotation(), 150.0), 0.0, 1e-3);
}

TEST(LineSymmetry, CopiesGetTheirMeetingPointsOnceAndAGroupOfTheirOwn)
{
    TSymmetryDoc d;
    // Two crossing lines, grouped; the axis crosses neither; a far line
    // crosses the mirrored half only.
    THW_Path* a = d.line(10, 0, 20, 10, true);
    THW_Path* b = d.line(10, 10, 20, 0, true);
    a->setGroupID(500);
    b->setGroupID(500);
    // Mirrored, the two lines run from (-10, 0) to (-20, 10) and from (-10, 10) to (-20, 0). This
    // line meets them at (-12, 2) and (-12, 8), while the sources at x = 10 to 20 stay clear of
    // it.
    d.line(-12, -5, -12, 20);
    THW_Path* axisLine = d.line(0, -20, 0, 20);
    // The lines were put straight into the list, so their meeting points are built here before the
    // command extends them with those of the copies.
    rebuildIntersections(d.doc(), d.ed.state().Intersections());
    actLineSymmetryExecute(d.ed);
    ASSERT_TRUE(applyLineSymmetry(d.ed, axisLine));
    ASSERT_EQ(d.doc().Count(), 6);
    // The copies stay grouped with each other under a new group id: not the sources' 500, which
    // would tie them to the sources, and not 0.
    EXPECT_EQ(d.doc()[4]->GroupID(), d.doc()[5]->GroupID());
    EXPECT_NE(d.doc()[4]->GroupID(), 500);
    EXPECT_NE(d.doc()[4]->GroupID(), 0);

    // A complete rebuild is the reference. It finds four points: the sources' crossing, the
    // copies' crossing and two on the far line. A point recorded twice, or missed, makes the
    // counts differ. The first copy has two of them, at (-15, 5) and (-12, 2).
    TIntersections fresh;
    rebuildIntersections(d.doc(), fresh);
    EXPECT_EQ(d.ed.state().Intersections().Count(), fresh.Count());
    EXPECT_EQ(d.ed.state().getIntersectionsOfPath(d.doc()[4]).size(), 2u);
}

}  // namespace

// Typed sizes without a window: the geometry, which shapes the commands take,
// what Edit size, Edit angle and the side panel's boxes change (and when they
// change nothing), each with one undo step.
#include "editing/shape_size.h"

#include "ui/prompts.h"
#include "canvas/canvas_state.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// The default tolerance suits ends worked out with roots and angles. Tests that must show a point
// did not move at all pass a tighter one.
void expectPt(const TPointF& a, double x, double y, double tol = 1e-3)
{
    EXPECT_NEAR(a.x, x, tol);
    EXPECT_NEAR(a.y, y, tol);
}

// Answers the dialog for the test and remembers what it was shown; the
// program's own asker comes back afterwards.
struct TAnswer {
    // Left empty, this stands for a user who presses OK without typing: the value shown stays and
    // its changed flag is not set.
    std::optional<double> length;
    std::optional<double> angle;
    bool ok = true;
    int asked = 0;
    TShapeSizeAsk shown;
    // Member initializers run before the constructor's body, so this copy still holds the previous
    // asker when the body replaces it.
    TShapeSizeAsker saved = shapeSizeAsker();

    TAnswer()
    {
        // The function captures this, so the object has to stay where it is while the asker is
        // installed. Where a test needs several answers one after another, the earlier ones sit in
        // their own blocks, so that each restores the asker before the next takes it over.
        shapeSizeAsker() = [this](TEditor&, TShapeSizeAsk& ask) {
            ++asked;
            // Copied before any answer is written in, so shown holds what the command offered and
            // not what the test typed.
            shown = ask;
            if (length) {
                ask.Length = *length;
                ask.LengthChanged = true;
            }
            if (angle) {
                ask.Angle = *angle;
                ask.AngleChanged = true;
            }
            // With ok false the typed value and its flag are set all the same, so a cancelled
            // dialog tests that the command looks at the result before the fields.
            return ok;
        };
    }
    ~TAnswer() { shapeSizeAsker() = saved; }
};

struct TSizeDoc {
    TTestEditor ed;
    // A member and not a local of hole(), because the path is given its address.
    TPrickingIron iron;
    TShapeList& doc() { return ed.state().PathList(); }
    THW_Path* add(std::unique_ptr<THW_Path> p, bool selected)
    {
        p->SetSelected(selected);
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }
    THW_Path* line(TPointF a, TPointF b, bool selected = true)
    {
        auto p = ed.state().createPath(0);
        p->drawLinePath(a, b);
        return add(std::move(p), selected);
    }
    THW_Path* ellipse(TPointF c, float w, float h, bool selected = true)
    {
        auto p = ed.state().createPath(0);
        p->drawEllipsePath(c, w, h);
        return add(std::move(p), selected);
    }
    THW_Path* arc(TPointF c, float r, float fromDeg, float sweep, bool selected = true)
    {
        auto p = ed.state().createPath(0);
        // The angles are in degrees and become radians only for the two end points; the sweep
        // itself is passed on in degrees. For centre (0,0), radius 10, from 0 with a sweep of 90,
        // the ends are (10,0) and (0,10).
        const double a0 = fromDeg * M_PI / 180.0, a1 = (fromDeg + sweep) * M_PI / 180.0;
        p->drawArcPath(c, TPointF(r, r), TPointF(c.x + r * std::cos(a0), c.y + r * std::sin(a0)),
                       TPointF(c.x + r * std::cos(a1), c.y + r * std::sin(a1)), sweep);
        return add(std::move(p), selected);
    }
    THW_Path* dot(TPointF c, bool selected = true)
    {
        auto p = ed.state().createPath(0);
        p->drawDotPath(c, 0.45f);
        return add(std::move(p), selected);
    }
    THW_Path* hole(TPointF c, bool selected = true)
    {
        auto p = ed.state().createPath(36);
        p->createStichPath(c, false, &iron, 0.0f, 0.0f);
        return add(std::move(p), selected);
    }
    void settle() { rebuildIntersections(doc(), ed.state().Intersections()); }
    // Counts entries, not places: several entries may share one point. Three lines that meet in
    // one point give 3 in the tests below.
    int meetingPointsAt(const TPointF& p)
    {
        int n = 0;
        for (const TIntersection* it : ed.state().Intersections())
            n += isSamePoint(it->Point(), p, 0.0f) ? 1 : 0;
        return n;
    }
};

// ---- geometry -------------------------------------------------------------------------------------------------

TEST(ShapeSizeGeometry, LineEndsForALength)
{
    struct Row {
        TPointF a, b;
        double n;
        bool keepEnd;
        TPointF s, e;
    };
    // The last two rows use a 3-4-5 triangle: (10,10) to (13,14) has length 5 and direction (0.6,
    // 0.8). Length 10 from the start ends at (16,18); length 2.5 back from the kept end starts at
    // (11.5,12). In the second row the kept end 50 less 80 gives -30.
    const Row rows[] = {
        {P(0, 0), P(50, 0), 80, false, P(0, 0), P(80, 0)},
        {P(0, 0), P(50, 0), 80, true, P(-30, 0), P(50, 0)},
        {P(10, 10), P(13, 14), 10, false, P(10, 10), P(16, 18)},
        {P(10, 10), P(13, 14), 2.5, true, P(11.5, 12), P(13, 14)},
    };
    for (const Row& r : rows) {
        TPointF s, e;
        ASSERT_TRUE(lineEndsForLength(r.a, r.b, r.n, r.keepEnd, s, e));
        expectPt(s, r.s.x, r.s.y);
        expectPt(e, r.e.x, r.e.y);
    }
    // Two equal ends have no direction to stretch along, so the function returns false. The odd
    // starting values show that it leaves the results untouched in that case.
    TPointF s(P(-1, -1)), e(P(-1, -1));
    EXPECT_FALSE(lineEndsForLength(P(3, 3), P(3, 3), 10, false, s, e));
    expectPt(s, -1, -1);
}

TEST(ShapeSizeGeometry, ArcEndsAndCornerEnds)
{
    TPointF s, e;
    // The start keeps its direction from the centre and moves to the new radius, (10,0) to (25,0);
    // the end is the start turned by the sweep, here 90 degrees to (0,25).
    arcEndsForRadiusAndSweep(P(0, 0), P(10, 0), 25, 90, s, e);
    expectPt(s, 25, 0);
    expectPt(e, 0, 25);
    // The start lies at (0,-5) from the centre; radius 2 makes that (0,-2), hence (5,3). Turned by
    // -90 degrees it is (-2,0) from the centre, hence (3,5).
    arcEndsForRadiusAndSweep(P(5, 5), P(5, 0), 2, -90, s, e);
    expectPt(s, 5, 3);
    expectPt(e, 3, 5);
    // The length is split along and across the given direction: 30 * cos 60 = 15 and 30 * sin 60 =
    // 25.98. The last argument, 1 or -1, picks the side of the line.
    expectPt(cornerLineEnd(P(0, 0), P(1, 0), 30, 60, 1), 15, 25.98076);
    expectPt(cornerLineEnd(P(0, 0), P(1, 0), 30, 60, -1), 15, -25.98076);
}

// ---- which shapes ------------------------------------------------------------------------------------------------

TEST(ShapeSizeSelection, TheSizeEditableShapeIsTheFirstSelectedLineEllipseOrArc)
{
    TSizeDoc d;
    EXPECT_EQ(getSizeEditableShape(d.doc().shapes()), nullptr);
    // Dots and holes are passed over: selected alone they give nothing, and ahead of the ellipse
    // they do not hide it.
    d.dot(P(1, 1));
    d.hole(P(2, 2));
    EXPECT_EQ(getSizeEditableShape(d.doc().shapes()), nullptr);
    THW_Path* e = d.ellipse(P(5, 5), 4, 4);
    d.line(P(0, 0), P(1, 0));
    EXPECT_EQ(getSizeEditableShape(d.doc().shapes()), e);
    // With the ellipse deselected the line added after it is next in turn, so the choice follows
    // the selection and then the document's order.
    e->SetSelected(false);
    EXPECT_EQ(getSizeEditableShape(d.doc().shapes())->kind(), THW_ShapeKind::Line);

    TSizeDoc b;
    // A selected Bezier curve is not passed over like a dot: with it ahead of the arc there is no
    // shape to size at all.
    auto p = b.ed.state().createPath(0);
    p->drawBezierPath(P(0, 0), P(1, 1), P(2, 1), P(3, 0));
    b.add(std::move(p), true);
    b.arc(P(0, 0), 5, 0, 90);
    EXPECT_EQ(getSizeEditableShape(b.doc().shapes()), nullptr);
}

TEST(ShapeSizeSelection, TwoJoinedLinesMustFormACorner)
{
    struct Row {
        const char* name;
        TPointF a1, a2, b1, b2;
        bool corner;
    };
    // Touching is not enough, the directions must differ too: "straight on" and "doubling back"
    // share the point (10,0) but lie along one line. In "apart" the second line starts 1 away from
    // the first one's start.
    const Row rows[] = {
        {"corner at a shared start", P(0, 0), P(10, 0), P(0, 0), P(0, 10), true},
        {"corner end to start", P(10, 0), P(0, 0), P(0, 0), P(5, 5), true},
        {"straight on", P(0, 0), P(10, 0), P(10, 0), P(20, 0), false},
        {"doubling back", P(0, 0), P(10, 0), P(10, 0), P(5, 0), false},
        {"apart", P(0, 0), P(10, 0), P(0, 1), P(0, 10), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TSizeDoc d;
        THW_Path* a = d.line(r.a1, r.a2);
        THW_Path* b = d.line(r.b1, r.b2);
        // This hole is selected too and must not count as a third shape that spoils the pair.
        d.hole(P(50, 50));
        THW_Path *l1 = nullptr, *l2 = nullptr;
        // Without a first selection the pair comes in document order; with b given as the first,
        // the same two lines come back the other way round.
        EXPECT_EQ(getTwoJoinedSelectedLines(d.doc().shapes(), nullptr, l1, l2), r.corner);
        if (r.corner) {
            EXPECT_EQ(l1, a);
            EXPECT_EQ(l2, b);
            // In the order the user selected them.
            ASSERT_TRUE(getTwoJoinedSelectedLines(d.doc().shapes(), b, l1, l2));
            EXPECT_EQ(l1, b);
            EXPECT_EQ(l2, a);
        }
    }
    TSizeDoc three;
    three.line(P(0, 0), P(10, 0));
    three.line(P(0, 0), P(0, 10));
    three.line(P(0, 0), P(5, 5));
    THW_Path *l1 = nullptr, *l2 = nullptr;
    // The three lines do share the corner (0,0), but with more than two selected it is not clear
    // which pair is meant, so the answer is no.
    EXPECT_FALSE(getTwoJoinedSelectedLines(three.doc().shapes(), nullptr, l1, l2));
}

TEST(ShapeSizeSelection, MeetingPointsAtTheOtherEnd)
{
    TSizeDoc d;
    THW_Path* l = d.line(P(0, 0), P(50, 0));
    d.line(P(50, -10), P(50, 10));
    d.line(P(50, 0), P(60, 10));
    d.settle();
    bool startIsPoint = false;
    // The point passed is the end that stays; what is counted lies at the opposite end. From (0,0)
    // that is (50,0), where the three lines meet; from (50,0) it is the bare start, which gives 0.
    // The flag tells whether the point passed was the line's start.
    EXPECT_EQ(countIntersectionsAtOtherEnd(d.ed.state().Intersections(), *l, P(0, 0), startIsPoint), 3);
    EXPECT_TRUE(startIsPoint);
    EXPECT_EQ(countIntersectionsAtOtherEnd(d.ed.state().Intersections(), *l, P(50, 0), startIsPoint), 0);
    EXPECT_FALSE(startIsPoint);
}

// ---- Edit size ------------------------------------------------------------------------------------------------

TEST(EditShapeSize, ALineJoinedAtItsEndGrowsAtItsBareStart)
{
    TSizeDoc d;
    THW_Path* l = d.line(P(0, 0), P(50, 0));
    THW_Path* e = d.ellipse(P(100, 100), 10, 10);
    // These two lines are unselected: they only join the end at (50,0), which makes the command
    // keep that end and move the start, 50 - 80 = -30.
    d.line(P(50, -10), P(50, 10), false);
    d.line(P(50, 0), P(60, 10), false);
    d.settle();
    TAnswer answer;
    answer.length = 80;
    actEditShapeSizeExecute(d.ed);
    EXPECT_EQ(answer.shown.Page, TShapeSizeAsk::TPage::LineLength);
    EXPECT_NEAR(answer.shown.Length, 50, 1e-4);
    expectPt(l->StartPt(), -30, 0);
    expectPt(l->EndPt(), 50, 0);
    // The ellipse is of another kind: deselected, unchanged.
    EXPECT_FALSE(e->Selected());
    EXPECT_EQ(e->Width(), 10.0f);
    EXPECT_EQ(d.ed.UndoPushes, 1);
    EXPECT_EQ(d.ed.PathInfoShown.back(), l);
    // Its meeting points follow it: none where its start was.
    EXPECT_EQ(d.meetingPointsAt(P(-30, 0)), 0);
    EXPECT_EQ(d.meetingPointsAt(P(50, 0)), 3);
}

TEST(EditShapeSize, EverySelectedLineTakesTheTypedLengthButOnlyWhenOneWasTyped)
{
    TSizeDoc d;
    THW_Path* a = d.line(P(0, 0), P(37.1234f, 0));
    THW_Path* b = d.line(P(0, 10), P(0, 30));
    {
        // OK on the value shown changes nothing, though it was rounded.
        TAnswer unchanged;
        // The changed flag stays unset, so the rounded value in the box must not be written back.
        // The tolerance of 1e-5 below is fine enough to notice a length cut to two or three
        // decimals.
        actEditShapeSizeExecute(d.ed);
        EXPECT_EQ(unchanged.asked, 1);
        expectPt(a->EndPt(), 37.1234, 0, 1e-5);
        expectPt(b->EndPt(), 0, 30);
        EXPECT_EQ(d.ed.UndoPushes, 0);
    }
    {
        TAnswer cancelled;
        cancelled.length = 5;
        cancelled.ok = false;
        actEditShapeSizeExecute(d.ed);
        expectPt(a->EndPt(), 37.1234, 0, 1e-5);
    }
    // No meeting points were built, so neither end counts as joined and each line keeps its start.
    // b runs from (0,10) towards larger y and therefore ends at (0,22).
    TAnswer typed;
    typed.length = 12;
    actEditShapeSizeExecute(d.ed);
    expectPt(a->EndPt(), 12, 0);
    expectPt(b->StartPt(), 0, 10);
    expectPt(b->EndPt(), 0, 22);
    EXPECT_EQ(d.ed.UndoPushes, 1);
}

TEST(EditShapeSize, AnEllipseBecomesACircleOnlyWhenTheDiameterChanged)
{
    TSizeDoc d;
    THW_Path* e = d.ellipse(P(20, 20), 20, 10);
    {
        TAnswer same;
        actEditShapeSizeExecute(d.ed);
        EXPECT_EQ(same.shown.Page, TShapeSizeAsk::TPage::Ellipse);
        // The dialog has one diameter, filled from the width. Writing it back after a plain OK
        // would turn the 20 by 10 ellipse into a circle, which the height check rules out.
        EXPECT_EQ(same.shown.Length, 20.0);
        EXPECT_EQ(e->Width(), 20.0f);
        EXPECT_EQ(e->Height(), 10.0f);
        EXPECT_EQ(d.ed.UndoPushes, 0);
    }
    TAnswer thirty;
    thirty.length = 30;
    actEditShapeSizeExecute(d.ed);
    EXPECT_EQ(e->Width(), 30.0f);
    EXPECT_EQ(e->Height(), 30.0f);
    expectPt(e->StoredCenter(), 20, 20);
    EXPECT_EQ(d.ed.UndoPushes, 1);
}

TEST(EditShapeSize, AnArcTakesTheTypedRadiusAndSweepAndKeepsWhatWasLeftAlone)
{
    TSizeDoc d;
    THW_Path* a = d.arc(P(0, 0), 10, 0, 90);
    {
        TAnswer radius;
        // Only the radius is marked as changed here and only the sweep in the next block, so each
        // part has to be kept from the arc when the other one is typed.
        radius.length = 25;
        actEditShapeSizeExecute(d.ed);
        EXPECT_EQ(radius.shown.Page, TShapeSizeAsk::TPage::Arc);
        EXPECT_NEAR(radius.shown.Angle, 90, 1e-4);
        EXPECT_NEAR(radius.shown.Length, 10, 1e-4);
    }
    // For an arc Width() is the radius, as arc() passes r for both radii, while for an ellipse it
    // is the full width.
    EXPECT_NEAR(a->Width(), 25, 1e-4);
    EXPECT_NEAR(a->SweepAngle(), 90, 1e-4);
    expectPt(a->StartPt(), 25, 0);
    expectPt(a->EndPt(), 0, 25);
    {
        TAnswer sweep;
        sweep.angle = -45;
        actEditShapeSizeExecute(d.ed);
    }
    EXPECT_NEAR(a->Width(), 25, 1e-4);
    EXPECT_NEAR(a->SweepAngle(), -45, 1e-4);
    // The start stays at (25,0). A sweep of -45 turns it towards negative y, to about (17.68,
    // -17.68).
    expectPt(a->EndPt(), 25 * std::cos(M_PI / 4), -25 * std::sin(M_PI / 4));
    EXPECT_EQ(d.ed.UndoPushes, 2);
    // A sweep of 0 would leave no arc: nothing changes.
    TAnswer zero;
    zero.angle = 0;
    actEditShapeSizeExecute(d.ed);
    EXPECT_NEAR(a->SweepAngle(), -45, 1e-4);
    EXPECT_EQ(d.ed.UndoPushes, 2);
}

TEST(EditShapeSize, NothingToSizeAsksNothing)
{
    TSizeDoc d;
    d.dot(P(1, 1));
    TAnswer answer;
    // A length is ready, so if the dialog were opened after all, the answer would be counted in
    // asked.
    answer.length = 5;
    actEditShapeSizeExecute(d.ed);
    EXPECT_EQ(answer.asked, 0);
    EXPECT_EQ(d.ed.UndoPushes, 0);
}

// ---- Edit angle ------------------------------------------------------------------------------------------------

TEST(EditLineAngle, TheLineWithFewerJoinsAtItsFarEndTurnsAboutTheCorner)
{
    TSizeDoc d;
    THW_Path* a = d.line(P(0, 0), P(40, 0));
    // Drawn towards the corner, so the corner is its end. The command has to cope with either
    // direction, and the checks below expect b to start at the corner afterwards.
    THW_Path* b = d.line(P(0, 30), P(0, 0));
    d.line(P(40, -5), P(40, 5), false);
    d.line(P(-5, 30), P(5, 30), false);
    // Crosses a at (30,0), short of its end, so it has no say in which line turns.
    d.line(P(30, -5), P(30, 5), false);
    // a's far end meets two shapes, b's far end one: b turns.
    d.line(P(40, 0), P(50, 10), false);
    d.settle();
    TAnswer answer;
    answer.angle = 60;
    actEditLineAngleExecute(d.ed);
    EXPECT_EQ(answer.shown.Page, TShapeSizeAsk::TPage::LineAngle);
    EXPECT_NEAR(answer.shown.Angle, 90, 1e-4);
    expectPt(a->StartPt(), 0, 0);
    expectPt(a->EndPt(), 40, 0);
    // b now starts at the corner, keeps its length, 60 degrees from a.
    expectPt(b->StartPt(), 0, 0);
    EXPECT_NEAR(calcDistance(b->StartPt(), b->EndPt()), 30, 1e-3);
    // (1,0) is the direction of a. The angle alone does not tell the side, so the next check makes
    // sure that b stayed on the side where it lay, y above 0.
    EXPECT_NEAR(angleBetweenVectors(calcUnitVector(b->StartPt(), b->EndPt()), P(1, 0)), 60, 0.01);
    EXPECT_GT(b->EndPt().y, 0);
    EXPECT_EQ(d.meetingPointsAt(P(0, 30)), 0);
    EXPECT_EQ(d.meetingPointsAt(P(40, 0)), 3);
    EXPECT_EQ(d.ed.UndoPushes, 1);
    EXPECT_EQ(d.ed.PathInfoShown.back(), b);
}

TEST(EditLineAngle, OnATieTheNewerLineTurnsAndUnchangedOkDoesNothing)
{
    TSizeDoc d;
    THW_Path* a = d.line(P(0, 0), P(40, 0));
    // Neither far end is joined to anything, so the counts are equal and the line drawn later is
    // the one to turn.
    THW_Path* b = d.line(P(0, 0), P(0, -20));
    {
        TAnswer same;
        actEditLineAngleExecute(d.ed);
        EXPECT_EQ(same.asked, 1);
        EXPECT_EQ(d.ed.UndoPushes, 0);
    }
    TAnswer answer;
    answer.angle = 120;
    actEditLineAngleExecute(d.ed);
    expectPt(a->EndPt(), 40, 0);
    // b lay on the negative side of a: it stays on that side.
    expectPt(b->EndPt(), 20 * std::cos(2 * M_PI / 3), -20 * std::sin(2 * M_PI / 3));
}

TEST(EditLineAngle, WithoutACornerTheUserIsTold)
{
    TSizeDoc d;
    d.line(P(0, 0), P(40, 0));
    // This test has no fixture to clear the prompts, so it does so itself before and after. The
    // message expected below is the key, as no translation was inserted.
    TPrompts::clearScript();
    TAnswer answer;
    answer.angle = 45;
    actEditLineAngleExecute(d.ed);
    EXPECT_EQ(answer.asked, 0);
    EXPECT_EQ(TPrompts::messages(), QStringList{QStringLiteral("specifyAngleNeedsTwoLines")});
    TPrompts::clearScript();
}

// ---- side panel ------------------------------------------------------------------------------------------------

TEST(SidePanelSizes, TheLineLengthBoxSetsEverySelectedLineFromItsStart)
{
    TSizeDoc d;
    THW_Path* a = d.line(P(0, 0), P(10, 0));
    THW_Path* b = d.line(P(5, 5), P(5, 8));
    THW_Path* e = d.ellipse(P(3, 3), 2, 2);
    // The command reads the typed number from the editor under the box's name. The start is kept
    // throughout here, unlike in Edit size, which looks at the joins: b goes from (5,5) along y to
    // 5 + 25 = 30.
    d.ed.Values.insert(QStringLiteral("nbLineLength1"), 25);
    EXPECT_TRUE(applySidePanelLengthBox(d.ed, QStringLiteral("nbLineLength1")));
    expectPt(a->EndPt(), 25, 0);
    expectPt(b->StartPt(), 5, 5);
    expectPt(b->EndPt(), 5, 30);
    EXPECT_EQ(e->Width(), 2.0f);
    EXPECT_EQ(d.ed.UndoPushes, 1);
    // A length of 0 (or below the smallest) makes no line of no size.
    for (double n : {0.0, 0.005, -3.0}) {
        d.ed.Values.insert(QStringLiteral("nbLineLength1"), n);
        EXPECT_FALSE(applySidePanelLengthBox(d.ed, QStringLiteral("nbLineLength1")));
    }
    expectPt(a->EndPt(), 25, 0);
    EXPECT_EQ(d.ed.UndoPushes, 1);
    EXPECT_FALSE(applySidePanelLengthBox(d.ed, QStringLiteral("nbR")));
}

TEST(SidePanelSizes, TheEllipseBoxesUseTheTickedSizes)
{
    struct Row {
        const char* name;
        bool x, y;
        double X, Y;
        bool changes;
        float w, h;
    };
    // With one size ticked, that size serves for both width and height and gives a circle; only
    // with both ticked do they differ. An unticked 30 does not rescue a width of 0. In the last
    // row 12.345678 is rounded to 12.3457 before it is used.
    const Row rows[] = {
        {"width only", true, false, 12, 30, true, 12, 12},
        {"height only", false, true, 12, 30, true, 30, 30},
        {"both", true, true, 12, 30, true, 12, 30},
        {"neither", false, false, 12, 30, false, 4, 4},
        {"a width of 0", true, false, 0, 30, false, 4, 4},
        {"rounded to 0.0001", true, false, 12.345678, 30, true, 12.3457f, 12.3457f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TSizeDoc d;
        THW_Path* e = d.ellipse(P(10, 10), 4, 4);
        d.ed.setChecked(QStringLiteral("chkEllipseXlen"), r.x);
        d.ed.setChecked(QStringLiteral("chkEllipseYlen"), r.y);
        d.ed.Values.insert(QStringLiteral("nbEllipseXlen1"), r.X);
        d.ed.Values.insert(QStringLiteral("nbEllipseYlen1"), r.Y);
        // The same box is named in every row, even where only the width is ticked. What counts is
        // the ticks, not the box that reported the change.
        EXPECT_EQ(applySidePanelLengthBox(d.ed, QStringLiteral("nbEllipseYlen1")), r.changes);
        // EXPECT_FLOAT_EQ allows a difference of a few last places only, so an unrounded 12.345678
        // would not pass for 12.3457.
        EXPECT_FLOAT_EQ(e->Width(), r.w);
        EXPECT_FLOAT_EQ(e->Height(), r.h);
        EXPECT_EQ(d.ed.UndoPushes, r.changes ? 1 : 0);
    }
}

}  // namespace

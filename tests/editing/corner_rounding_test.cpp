// Corner rounding and line joining on an editor without a window: L and X
// corners, lines joined first, a triangle in one go, straight continuations
// merged, refusals that change nothing, the extend-or-trim command, and a
// seeded sweep of random line pairs.
#include "editing/corner_rounding.h"

#include "ui/prompts.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "support/test_editor.h"
#include "sweep_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {


constexpr TAlphaColor kGreen = 0xFF00FF00u;

// Builds a document without a window: the radius comes from a value table under nbR, and undo
// steps are only counted. settle() belongs after the last line is added, right before the command.
struct CornerDoc {
    TTestEditor e;

    explicit CornerDoc(double r = 5)
    {
        e.Values.insert(QStringLiteral("nbR"), r);
        e.Translations.insert(QStringLiteral("CantMentori"), QStringLiteral("cannot round"));
        // Prompts are static and outlive a case; without this a message from an earlier row would
        // break the exact list comparisons.
        TPrompts::clearScript();
    }
    TShapeList& doc() { return e.state().PathList(); }
    bool hasId(int id)
    {
        for (const THW_Path* s : doc().shapes())
            if (s->ID() == id)
                return true;
        return false;
    }
    THW_Path* line(float x1, float y1, float x2, float y2, bool selected = true)
    {
        auto p = e.state().createPath(3);
        p->drawLinePath(Pt(x1, y1), Pt(x2, y2));
        p->setSelected(selected);
        // expectArc() looks for this colour, the thickness below and palette index 3 on the new
        // arc, so change them together.
        p->setColor(kGreen);
        p->setThickness(0.4f);
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }
    void settle()
    {
        rebuildIntersections(doc(), e.state().Intersections());
        // Zeroing the counter last leaves only the steps of the command under test in UndoPushes.
        e.UndoPushes = 0;
    }
    void click(THW_Path* l, TPointF at)
    {
        l->setClickedPoint(at);
        l->setIsManuallyClicked(true);
    }
    std::vector<THW_Path*> ofKind(THW_ShapeKind kind) { return shapesOfKind(doc(), kind); }
};

void expectLine(const THW_Path* l, TPointF a, TPointF b)
{
    ASSERT_NE(l, nullptr);
    EXPECT_NEAR(l->StartPt().x, a.x, 1e-3);
    EXPECT_NEAR(l->StartPt().y, a.y, 1e-3);
    EXPECT_NEAR(l->EndPt().x, b.x, 1e-3);
    EXPECT_NEAR(l->EndPt().y, b.y, 1e-3);
}

void expectArc(CornerDoc& d, TPointF centre, float r)
{
    const std::vector<THW_Path*> arcs = d.ofKind(THW_ShapeKind::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    const THW_Path* a = arcs.front();
    EXPECT_NEAR(a->StoredCenter().x, centre.x, 1e-3);
    EXPECT_NEAR(a->StoredCenter().y, centre.y, 1e-3);
    EXPECT_EQ(a->Width(), r);
    // The sweep may run either way round, so only its size is checked; 90 degrees holds because
    // the callers' lines meet at right angles.
    EXPECT_NEAR(std::fabs(a->SweepAngle()), 90, 0.01);
    // The arc keeps the lines' line type.
    EXPECT_EQ(a->Color(), kGreen);
    EXPECT_EQ(a->Thickness(), 0.4f);
    EXPECT_EQ(a->PalletIndex(), 3);
}

TEST(CornerRounding, AnLGetsItsArcInsideWhereverTheLinesWereClicked)
{
    // One click far from the corner, one next to it: an L has just one corner, so both must give
    // the same result. With radius 5 the centre is (5, 5) and the lines stop at (5, 0) and (0, 5).
    for (const TPointF& farClick : {Pt(19, 0), Pt(1, 0)}) {
        CornerDoc d(5);
        THW_Path* h = d.line(0, 0, 20, 0);
        THW_Path* v = d.line(0, 20, 0, 0);
        d.click(h, farClick);
        d.click(v, Pt(0, 19));
        d.settle();
        ASSERT_TRUE(roundCornersOfSelectedLines(d.e));
        EXPECT_EQ(d.e.UndoPushes, 1);
        expectArc(d, Pt(5, 5), 5);
        expectLine(h, Pt(5, 0), Pt(20, 0));
        expectLine(v, Pt(0, 20), Pt(0, 5));
        for (THW_Path* p : d.doc().shapes())
            EXPECT_FALSE(p->Selected());
        EXPECT_TRUE(TPrompts::messages().isEmpty());
    }
}

TEST(CornerRounding, AnXRoundsTheClickedQuarterAndDropsThePartsBeyond)
{
    struct Row {
        P2 hClick, vClick, centre, hStart, hEnd, vStart, vEnd;
    };
    // Four quarters meet at (0, 0) and the clicks choose one. Clicks at (10, 0) and (0, 10) keep
    // the positive halves, so the horizontal line shrinks from -20..20 to 5..20; the second row
    // mirrors this and keeps -20..-5.
    const Row rows[] = {
        {{10, 0}, {0, 10}, {5, 5}, {5, 0}, {20, 0}, {0, 5}, {0, 20}},
        {{-10, 0}, {0, -10}, {-5, -5}, {-20, 0}, {-5, 0}, {0, -20}, {0, -5}},
    };
    for (const Row& r : rows) {
        CornerDoc d(5);
        THW_Path* h = d.line(-20, 0, 20, 0);
        THW_Path* v = d.line(0, -20, 0, 20);
        d.click(h, r.hClick);
        d.click(v, r.vClick);
        d.settle();
        ASSERT_TRUE(roundCornersOfSelectedLines(d.e));
        EXPECT_EQ(d.e.UndoPushes, 1);
        expectArc(d, r.centre, 5);
        expectLine(h, r.hStart, r.hEnd);
        expectLine(v, r.vStart, r.vEnd);
    }
}

TEST(CornerRounding, LinesThatDoNotMeetAreExtendedFirst)
{
    CornerDoc d(2);
    THW_Path* h = d.line(3, 0, 20, 0);
    THW_Path* v = d.line(0, 4, 0, 20);
    d.settle();
    ASSERT_TRUE(roundCornersOfSelectedLines(d.e));
    // Joining and rounding share one undo step. Extended, the lines would cross at (0, 0); radius
    // 2 then ends them at x = 2 and y = 2, a net gain of 1 and 2.
    EXPECT_EQ(d.e.UndoPushes, 1);
    expectArc(d, Pt(2, 2), 2);
    expectLine(h, Pt(2, 0), Pt(20, 0));
    expectLine(v, Pt(0, 2), Pt(0, 20));
}

TEST(CornerRounding, ATriangleSelectedAtOnceRoundsEveryCornerAsItsOwnStep)
{
    CornerDoc d(2);
    d.line(0, 0, 40, 0);
    d.line(40, 0, 20, 30);
    d.line(20, 30, 0, 0);
    d.settle();
    ASSERT_TRUE(roundCornersOfSelectedLines(d.e));
    // Three lines give three corner pairs, each with a step of its own, so taking back the whole
    // triangle needs three undos.
    EXPECT_EQ(d.e.UndoPushes, 3);
    EXPECT_EQ(d.ofKind(THW_ShapeKind::Arc).size(), 3u);
    EXPECT_EQ(d.ofKind(THW_ShapeKind::Line).size(), 3u);
    // Every arc touches the lines at both its ends.
    for (THW_Path* a : d.ofKind(THW_ShapeKind::Arc))
        for (const TPointF& end : {a->StartPt(), a->EndPt()}) {
            bool onALineEnd = false;
            for (THW_Path* l : d.ofKind(THW_ShapeKind::Line))
                onALineEnd = onALineEnd || calcDistance(l->StartPt(), end) < 0.01f || calcDistance(l->EndPt(), end) < 0.01f;
            EXPECT_TRUE(onALineEnd);
        }
}

TEST(CornerRounding, AStraightContinuationIsMergedFirstAsItsOwnStep)
{
    CornerDoc d(5);
    THW_Path* h = d.line(0, 0, 10, 0);
    // Not selected, yet it takes part: h and v do not touch, and this line carries h on to v's
    // start at (20, 0).
    THW_Path* cont = d.line(10, 0, 20, 0, false);
    THW_Path* v = d.line(20, 0, 20, 20);
    const int hId = h->ID();
    const int contId = cont->ID();
    d.settle();
    ASSERT_TRUE(roundCornersOfSelectedLines(d.e));
    EXPECT_EQ(d.e.UndoPushes, 2);
    // By id: a shape made since may stand where the merged one was freed.
    EXPECT_FALSE(d.hasId(contId));
    EXPECT_EQ(h->ID(), hId);
    // Merged, h runs from 0 to 20; the corner of radius 5 then cuts it back to 15.
    expectLine(h, Pt(0, 0), Pt(15, 0));
    expectLine(v, Pt(20, 5), Pt(20, 20));
    expectArc(d, Pt(15, 5), 5);
}

TEST(CornerRounding, TwoSelectedLinesMergedIntoOneAreRefusedSafely)
{
    CornerDoc d(5);
    d.line(0, 0, 10, 0);
    const int secondId = d.line(10, 0, 20, 0)->ID();
    d.settle();
    // True does not mean that an arc was made: a refused corner returns it too, and false is seen
    // with fewer than two lines.
    ASSERT_TRUE(roundCornersOfSelectedLines(d.e));
    // The merge keeps its step; the corner is refused.
    EXPECT_EQ(d.e.UndoPushes, 1);
    EXPECT_FALSE(d.hasId(secondId));
    ASSERT_EQ(d.doc().Count(), 1);
    expectLine(d.doc()[0], Pt(0, 0), Pt(20, 0));
    EXPECT_EQ(TPrompts::messages(), QStringList{QStringLiteral("cannot round")});
}

TEST(CornerRounding, RefusalsChangeNothing)
{
    struct Row {
        const char* name;
        double r;
        P2 a1, a2, b1, b2;
    };
    // The first pair is 10 long, far less than the 50 the arc would need along each line. The last
    // would join at (0, 0) and reach only 20 and 8, short of 30, so the extension must not be left
    // behind either.
    const Row rows[] = {
        {"radius beyond the lines", 50, {0, 0}, {10, 0}, {0, 10}, {0, 0}},
        {"parallel", 5, {0, 0}, {10, 0}, {0, 5}, {10, 5}},
        {"radius beyond a joined line", 30, {3, 0}, {20, 0}, {0, 4}, {0, 8}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CornerDoc d(r.r);
        THW_Path* a = d.line(r.a1.x, r.a1.y, r.a2.x, r.a2.y);
        THW_Path* b = d.line(r.b1.x, r.b1.y, r.b2.x, r.b2.y);
        d.settle();
        const int records = d.e.state().Intersections().Count();
        ASSERT_TRUE(roundCornersOfSelectedLines(d.e));
        EXPECT_EQ(d.e.UndoPushes, 0);
        EXPECT_EQ(d.doc().Count(), 2);
        expectLine(a, r.a1, r.a2);
        expectLine(b, r.b1, r.b2);
        EXPECT_EQ(d.e.state().Intersections().Count(), records);
        EXPECT_EQ(TPrompts::messages(), QStringList{QStringLiteral("cannot round")});
    }
}

TEST(CornerRounding, RadiusZeroJoinsTheClickedQuarterWithoutAnArc)
{
    CornerDoc d(0);
    THW_Path* h = d.line(-20, 0, 20, 0);
    THW_Path* v = d.line(0, -20, 0, 20);
    d.click(h, Pt(10, 0));
    d.click(v, Pt(0, -10));
    d.settle();
    ASSERT_TRUE(roundCornersOfSelectedLines(d.e));
    EXPECT_EQ(d.e.UndoPushes, 1);
    EXPECT_TRUE(d.ofKind(THW_ShapeKind::Arc).empty());
    // Radius 0 puts the line ends on the crossing itself. The clicks choose the half with positive
    // x and the half with negative y.
    expectLine(h, Pt(0, 0), Pt(20, 0));
    expectLine(v, Pt(0, -20), Pt(0, 0));
}

TEST(CornerRounding, FewerThanTwoLinesDoNothing)
{
    CornerDoc d;
    d.line(0, 0, 10, 0);
    d.settle();
    EXPECT_FALSE(roundCornersOfSelectedLines(d.e));
    EXPECT_EQ(d.e.UndoPushes, 0);
    EXPECT_EQ(d.doc().Count(), 1);
}

TEST(CornerPairs, SharedEndAndDifferentDirections)
{
    struct Row {
        P2 a1, a2, b1, b2;
        bool corner;
    };
    // A corner needs a common end and directions that are not parallel: (10, 0) against (10, 5)
    // counts, (10, 0) against itself or its reverse does not.
    const Row rows[] = {
        {{0, 0}, {10, 0}, {0, 0}, {0, 10}, true},
        {{0, 0}, {10, 0}, {10, 0}, {20, 5}, true},
        {{0, 0}, {10, 0}, {10, 0}, {20, 0}, false},   // straight on
        {{0, 0}, {10, 0}, {10, 0}, {0, 0}, false},    // the same line reversed
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, false},    // crossing, no shared end
    };
    for (const Row& r : rows) {
        CornerDoc d;
        THW_Path* a = d.line(r.a1.x, r.a1.y, r.a2.x, r.a2.y);
        THW_Path* b = d.line(r.b1.x, r.b1.y, r.b2.x, r.b2.y);
        EXPECT_EQ(isCornerPair(*a, *b), r.corner);
    }
}

TEST(ExtendOrTrim, MovesTheNearerEndsOntoTheCrossing)
{
    struct Row {
        const char* name;
        P2 a1, a2, b1, b2;
        bool joined;
        P2 na1, na2, nb1, nb2;
    };
    // In the first row the crossing (5, 0) is 5 from a's start and 15 from its end, so the start
    // moves. In the second, a's end goes from x = 10 to 15 and b's start from y = 5 to 0. Lines
    // already joined leave no undo step.
    const Row rows[] = {
        {"crossing: trimmed", {0, 0}, {20, 0}, {5, -5}, {5, 10}, true, {5, 0}, {20, 0}, {5, 0}, {5, 10}},
        {"apart: extended", {0, 0}, {10, 0}, {15, 5}, {15, 20}, true, {0, 0}, {15, 0}, {15, 0}, {15, 20}},
        {"already joined", {0, 0}, {10, 0}, {10, 0}, {10, 10}, false, {0, 0}, {10, 0}, {10, 0}, {10, 10}},
        {"parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false, {0, 0}, {10, 0}, {0, 5}, {10, 5}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CornerDoc d;
        THW_Path* a = d.line(r.a1.x, r.a1.y, r.a2.x, r.a2.y);
        THW_Path* b = d.line(r.b1.x, r.b1.y, r.b2.x, r.b2.y);
        d.settle();
        actExtendOrTrimLinesExecute(d.e);
        EXPECT_EQ(d.e.UndoPushes, r.joined ? 1 : 0);
        expectLine(a, r.na1, r.na2);
        expectLine(b, r.nb1, r.nb2);
        if (r.joined) {
            // The moved ends have to be recorded as a meeting point, or a lookup by path would
            // miss the new joint.
            EXPECT_FALSE(d.e.state().getIntersectionsOfPath(a).empty());
        }
    }
    // Not exactly two lines: nothing.
    CornerDoc one;
    THW_Path* l = one.line(0, 0, 10, 0);
    one.line(5, -5, 5, 5, false);
    one.settle();
    actExtendOrTrimLinesExecute(one.e);
    EXPECT_EQ(one.e.UndoPushes, 0);
    expectLine(l, Pt(0, 0), Pt(10, 0));
}

TEST(CornerSweep, AThousandRandomPairsLeaveASoundDocument)
{
    std::mt19937 rng(4112);
    std::uniform_real_distribution<float> coord(-30.0f, 30.0f);
    std::uniform_real_distribution<double> radius(0.0, 12.0);
    for (int i = 0; i < 1000; ++i) {
        // Every tenth pair uses radius 0, the join without an arc. These indices are even, so such
        // pairs belong to the half that lies anywhere.
        CornerDoc d(i % 10 == 0 ? 0.0 : radius(rng));
        const TPointF a(coord(rng), coord(rng)), b(coord(rng), coord(rng)), c(coord(rng), coord(rng));
        // Half the pairs share an end, the others lie anywhere.
        const TPointF c2 = i % 2 ? b : Pt(coord(rng), coord(rng));
        if (calcDistance(a, b) < 0.05f || calcDistance(c, c2) < 0.05f)
            continue;
        d.line(a.x, a.y, b.x, b.y);
        d.line(c.x, c.y, c2.x, c2.y);
        d.settle();
        // The result is ignored because a random pair may be refused; a refusal must leave sound
        // shapes just as a rounding must.
        roundCornersOfSelectedLines(d.e);
        for (const THW_Path* p : d.doc().shapes()) {
            expectSoundShape(*p, i);
            // A fatal assertion inside expectSoundShape() ends only that function, so the sweep
            // has to stop itself here.
            if (HasFatalFailure())
                return;
        }
        TPrompts::clearScript();
    }
}

} // namespace

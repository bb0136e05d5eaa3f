// The offset tool and the boundary frame on an editor without a window: the
// side of the mouse, circles out and in, arcs and ellipses that would vanish,
// the current line type, the end snap, a preview that only draws, mandala
// items, the boundary's margin and line type, and a seeded sweep.
#include "editing/offset_boundary.h"

#include "ui/prompts.h"
#include "canvas/draw_helpers.h"
#include "canvas/path_convert.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/offset_shapes.h"
#include "model/shape_list.h"
#include "support/test_editor.h"
#include "sweep_support.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <random>

namespace {


// Red is the current colour and blue the colour of the sources, so a result shows by its colour
// which of the two it took.
constexpr TAlphaColor kRed = 0xFFFF0000u;
constexpr TAlphaColor kBlue = 0xFF0000FFu;

// An editor in offset mode with a chosen distance. Tests add shapes, call settle(), place the
// mouse and then offset, in that order.
struct OffsetDoc {
    TTestEditor e;

    explicit OffsetDoc(double d = 3)
    {
        e.Values.insert(QStringLiteral("nbOffsetDist1"), d);
        // Ten pixels per model unit without a shift: model point (5, 7) is pixel (50, 70).
        e.canvas().View.FScale = Pt(10.0f, 10.0f);
        e.canvas().View.FOffset = Pt(0.0f, 0.0f);
        e.canvas().FIsOffsetMode = true;
        e.state().FCurrentColor = kRed;
        e.state().FCurrentThickness = 0.8f;
        e.state().FCurrentDash = TStrokeDash::DashDot;
        // The prompt script is shared by all tests, so answers and messages left by an earlier one
        // are dropped here.
        TPrompts::clearScript();
    }
    TShapeList& doc() { return e.state().PathList(); }
    // Takes over the path and returns a pointer to watch it by. Selection and colour are set here,
    // whatever the caller had set before.
    THW_Path* add(std::unique_ptr<THW_Path> p, bool selected = true, int layer = 0)
    {
        p->setSelected(selected);
        p->setColor(kBlue);
        THW_Path* raw = p.get();
        if (!doc().isLayer(layer))
            doc().addLayer(layer, QStringLiteral("L"), true);
        doc().add(std::move(p), layer);
        return raw;
    }
    THW_Path* line(float x1, float y1, float x2, float y2, bool selected = true, int layer = 0)
    {
        auto p = e.state().createPath(0);
        p->drawLinePath(Pt(x1, y1), Pt(x2, y2));
        return add(std::move(p), selected, layer);
    }
    // w and h are full widths, not radii: 20 by 20 is a circle of radius 10.
    THW_Path* circle(TPointF c, float w, float h)
    {
        auto p = e.state().createPath(0);
        p->drawEllipsePath(c, w, h);
        return add(std::move(p));
    }
    THW_Path* arc(TPointF c, float r, TPointF from, TPointF to, float sweep, bool selected = true)
    {
        auto p = e.state().createPath(0);
        p->drawArcPath(c, Pt(r, r), from, to, sweep);
        return add(std::move(p), selected);
    }
    // The mouse over model point m (the preview and the commit read it in pixels).
    void mouseAt(TPointF m) { e.canvas().FLastMousePos = e.canvas().View.realToScreenPt(m); }
    // Call this after the shapes are drawn and before the offset. The meeting points are built for
    // shapes that went straight into the list, and the undo count starts at 0, so tests can
    // compare it with plain numbers.
    void settle()
    {
        rebuildIntersections(doc(), e.state().Intersections());
        e.UndoPushes = 0;
    }
};

TEST(OffsetSide, TheMouseSideWithLevelCountingAsBelow)
{
    struct Row {
        P2 a, b, m, expected;
    };
    // The offset is 3 in each row. On the slanted line the two parts are 3 / sqrt(2) = 2.12 each,
    // so from the middle (5, 5) a mouse at (0, 10) gives about (2.88, 7.12).
    const Row rows[] = {
        {{0, 0}, {10, 0}, {5, 4}, {5, 3}},     // below (larger y)
        {{0, 0}, {10, 0}, {5, 0}, {5, 3}},     // level counts as below
        {{0, 0}, {10, 0}, {5, -4}, {5, -3}},
        {{0, 0}, {0, 10}, {-1, 5}, {-3, 5}},   // vertical: left
        {{0, 0}, {0, 10}, {0, 5}, {3, 5}},     // level counts as right
        {{0, 0}, {10, 10}, {0, 10}, {5 - 3 / std::sqrt(2.0f), 5 + 3 / std::sqrt(2.0f)}},
        {{0, 0}, {10, 10}, {10, 0}, {5 + 3 / std::sqrt(2.0f), 5 - 3 / std::sqrt(2.0f)}},
    };
    for (const Row& r : rows) {
        // Measured from the middle of the segment, so the expected point depends on the side alone
        // and not on how far away the mouse is.
        const TPointF mid((r.a.x + r.b.x) / 2, (r.a.y + r.b.y) / 2);
        const TPointF got = offsetPointFromSegment(mid, r.a, r.b, r.m, 3);
        EXPECT_NEAR(got.x, r.expected.x, 1e-4);
        EXPECT_NEAR(got.y, r.expected.y, 1e-4);
    }
}

TEST(OffsetCommit, ALineCopyInTheCurrentLineTypeAsOneStep)
{
    OffsetDoc d(3);
    THW_Path* src = d.line(0, 0, 10, 0);
    d.settle();
    d.mouseAt(Pt(5, 7));
    // The mouse is 7 away but the copy lies at 3: the mouse chooses the side, the box gives the
    // distance.
    ASSERT_EQ(offsetSelectedShapes(d.e), 1);
    EXPECT_EQ(d.e.UndoPushes, 1);
    ASSERT_EQ(d.doc().Count(), 2);
    const THW_Path* copy = d.doc()[1];
    EXPECT_EQ(copy->StartPt(), Pt(0, 3));
    EXPECT_EQ(copy->EndPt(), Pt(10, 3));
    EXPECT_EQ(copy->Color(), kRed);
    EXPECT_EQ(copy->Thickness(), 0.8f);
    EXPECT_EQ(copy->Dash(), TStrokeDash::DashDot);
    EXPECT_EQ(copy->PalletIndex(), d.e.getSelectedPalletIndex());
    // The copy must be a shape in its own right, with a positive id that differs from its
    // source's.
    EXPECT_NE(copy->ID(), src->ID());
    EXPECT_GT(copy->ID(), 0);
    // The source stays as it was; the selection is cleared.
    EXPECT_EQ(src->StartPt(), Pt(0, 0));
    EXPECT_EQ(src->Color(), kBlue);
    EXPECT_FALSE(src->Selected());
}

TEST(OffsetCommit, CirclesGrowOrShrinkByTwiceTheDistance)
{
    struct Row {
        P2 m;
        float width;
        const char* label;
    };
    // A mouse outside the radius of 10 gives 20 + 2 * 3 = 26, one inside gives 20 - 2 * 3 = 14.
    // The label shows the mouse's distance from the centre, 15 or 3, and not the new radius of 13
    // or 7.
    for (const Row& r : {Row{{15, 0}, 26, "Radius: 15"}, Row{{3, 0}, 14, "Radius: 3"}}) {
        OffsetDoc d(3);
        d.e.Translations.insert(QStringLiteral("radius"), QStringLiteral("Radius: "));
        d.circle(Pt(0, 0), 20, 20);
        d.settle();
        d.mouseAt(r.m);
        ASSERT_EQ(offsetSelectedShapes(d.e), 1);
        const THW_Path* copy = d.doc()[1];
        EXPECT_EQ(copy->kind(), THW_ShapeKind::Ellipse);
        EXPECT_EQ(copy->Width(), r.width);
        EXPECT_EQ(copy->Height(), r.width);
        EXPECT_EQ(d.e.textOf(QStringLiteral("lblLength")), QString::fromLatin1(r.label));
    }
}

TEST(OffsetCommit, InwardsBeyondTheSizeMakesNothingAndNoStep)
{
    struct Row {
        const char* name;
        double d;
    };
    // An arc of radius 3 offset inwards by 3; an ellipse 20 x 6 offset inwards by 3.
    for (const Row& r : {Row{"arc by its radius", 3}, Row{"arc beyond", 5}}) {
        SCOPED_TRACE(r.name);
        OffsetDoc d(r.d);
        d.arc(Pt(0, 0), 3, Pt(3, 0), Pt(0, 3), 90);
        d.settle();
        // About 0.7 from the centre, so inside the arc. Offsetting inwards leaves a radius of 3 -
        // 3 = 0 or 3 - 5 = -2, and neither can be drawn.
        d.mouseAt(Pt(0.5f, 0.5f));
        EXPECT_EQ(offsetSelectedShapes(d.e), 0);
        EXPECT_EQ(d.doc().Count(), 1);
        EXPECT_EQ(d.e.UndoPushes, 0);
    }
    OffsetDoc e(3);
    // The height decides here: 6 - 2 * 3 = 0, although the width would still be 14. Nothing made
    // also means no undo step.
    e.circle(Pt(0, 0), 20, 6);
    e.settle();
    e.mouseAt(Pt(1, 0));
    EXPECT_EQ(offsetSelectedShapes(e.e), 0);
    EXPECT_EQ(e.doc().Count(), 1);
    EXPECT_EQ(e.e.UndoPushes, 0);
}

TEST(OffsetCommit, AnArcGoesOutWhenTheMouseIsBeyondIt)
{
    // (9, 9) is 12.7 from the centre and thus beyond the radius of 10, giving 13; (2, 2) is 2.8
    // away and gives 7.
    for (const auto& [m, radius] : {std::pair<P2, float>{{9, 9}, 13}, std::pair<P2, float>{{2, 2}, 7}}) {
        OffsetDoc d(3);
        d.arc(Pt(0, 0), 10, Pt(10, 0), Pt(0, 10), 90);
        d.settle();
        d.mouseAt(m);
        ASSERT_EQ(offsetSelectedShapes(d.e), 1);
        const THW_Path* copy = d.doc()[1];
        // For an arc the width holds the radius, unlike an ellipse, where it is the full width.
        EXPECT_EQ(copy->Width(), radius);
        EXPECT_NEAR(copy->StartPt().x, radius, 1e-4);
        EXPECT_NEAR(copy->EndPt().y, radius, 1e-4);
    }
}

TEST(OffsetCommit, ACurveCopyLiesOnTheMouseSide)
{
    OffsetDoc d(2);
    auto p = d.e.state().createPath(0);
    p->drawBezierPath(Pt(0, 0), Pt(10, -10), Pt(20, -10), Pt(30, 0));
    d.add(std::move(p));
    d.settle();
    d.mouseAt(Pt(15, -20));
    // One curve may need several cubics, so their number is not fixed. They follow the source at
    // index 0 and occupy 1 to made.
    const int made = offsetSelectedShapes(d.e);
    ASSERT_GE(made, 1);
    // Above the curve, 2 mm from its ends, in cubics that meet end on end.
    const THW_Path* first = d.doc()[1];
    const THW_Path* last = d.doc()[made];
    for (int i = 1; i <= made; ++i) {
        EXPECT_EQ(d.doc()[i]->kind(), THW_ShapeKind::Bezier);
        if (i > 1) {
            // Compared exactly, since pieces that end almost together would leave a gap in the
            // copied outline.
            EXPECT_TRUE(d.doc()[i]->StartPt().exactlyEquals(d.doc()[i - 1]->EndPt()));
        }
    }
    EXPECT_LT(first->StartPt().y, 0);
    EXPECT_NEAR(calcDistance(first->StartPt(), Pt(0, 0)), 2, 1e-3);
    EXPECT_NEAR(calcDistance(last->EndPt(), Pt(30, 0)), 2, 1e-3);
}

// ---- closed outlines ---------------------------------------------------------------------

// A 60 x 40 rectangle from (0, 0) with corners rounded at 5 mm, in eight
// pieces: four lines and four corner arcs (or quarter curves), some of them
// drawn against the walking direction.
std::vector<THW_Path*> roundedRectangle(OffsetDoc& d, bool curves, TPointF at = Pt(0, 0))
{
    // Shifts each corner by `at`, so the same rectangle can be drawn twice in one document.
    const auto P = [at](double x, double y) { return Pt(at.x + x, at.y + y); };
    std::vector<THW_Path*> r;
    const auto corner = [&](TPointF c, TPointF from, TPointF to) {
        auto p = d.e.state().createPath(0);
        if (curves) {
            // The usual factor for a quarter circle drawn as one cubic. For the corner about (55,
            // 5) the first handle lies 5 * 0.5523 = 2.76 along the top edge, at (57.76, 0), and
            // the second at (60, 2.24).
            const double k = 0.5523;
            // The handles run along the tangents, towards the corner.
            const TPointF h1(from.x + (to.x - c.x) * k, from.y + (to.y - c.y) * k);
            const TPointF h2(to.x + (from.x - c.x) * k, to.y + (from.y - c.y) * k);
            p->drawBezierPath(from, h1, h2, to);
        } else {
            p->drawArcPath(c, Pt(5, 5), from, to, 90);
        }
        r.push_back(d.add(std::move(p)));
    };
    r.push_back(d.line(P(5, 0).x, P(5, 0).y, P(55, 0).x, P(55, 0).y));
    corner(P(55, 5), P(55, 0), P(60, 5));
    r.push_back(d.line(P(60, 35).x, P(60, 35).y, P(60, 5).x, P(60, 5).y));  // drawn upwards
    corner(P(55, 35), P(60, 35), P(55, 40));
    r.push_back(d.line(P(55, 40).x, P(55, 40).y, P(5, 40).x, P(5, 40).y));
    corner(P(5, 35), P(5, 40), P(0, 35));
    r.push_back(d.line(P(0, 5).x, P(0, 5).y, P(0, 35).x, P(0, 35).y));  // drawn downwards
    corner(P(5, 5), P(0, 5), P(5, 0));
    // The pieces come in walking order, lines at even and corners at odd indices, whatever
    // direction each was drawn in.
    return r;
}

// The distance of a point from the rectangle's straight core, (5, 5)-(55, 35)
// moved by `at`: 5 on the outline, 5 + d on its outward copy, 5 - d inward.
double fromCore(const TPointF& p, TPointF at = Pt(0, 0))
{
    // Clamping gives the nearest point of the core. (30, -2) is clamped to (30, 5), a distance of
    // 7. Beyond a corner both coordinates are clamped, which measures from the corner's own
    // centre.
    const double x = std::clamp(double(p.x), at.x + 5.0, at.x + 55.0);
    const double y = std::clamp(double(p.y), at.y + 5.0, at.y + 35.0);
    return std::hypot(p.x - x, p.y - y);
}

TEST(OffsetClosedOutline, EveryPieceOfASelectedRoundedRectangleGoesToTheMouseSide)
{
    struct Case {
        bool curves;
        P2 mouse;
        double expected;  // distance of the copies from the core
    };
    const Case cases[] = {
        {false, {30, -0.5}, 7},  // just above the top edge
        {false, {61, 20}, 7},    // beside the right edge
        {false, {-1, -1}, 7},    // off a corner
        {false, {30, 1}, 3},     // just inside the top edge
        {false, {30, 20}, 3},    // in the middle
        {true, {30, -0.5}, 7},
        {true, {59, 20}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.curves ? "curves " : "arcs ") << c.mouse.x << ", " << c.mouse.y);
        OffsetDoc d(2);
        const std::vector<THW_Path*> pieces = roundedRectangle(d, c.curves);
        d.settle();
        d.mouseAt(Pt(c.mouse.x, c.mouse.y));
        // The pieces meet smoothly, so the copies meet by themselves: eight in, eight out, without
        // added joins.
        ASSERT_EQ(offsetSelectedShapes(d.e), 8);
        std::vector<THW_Path*> copies(d.doc().shapes().begin() + 8, d.doc().shapes().end());
        for (const THW_Path* copy : copies)
            for (const TRectF& s : copy->getIntervals(false)) {
                // Each interval is one straight piece of the flattened outline, its two ends held
                // as TopLeft and BottomRight; these need not be the upper left and lower right of
                // a box.
                EXPECT_NEAR(fromCore(s.TopLeft()), c.expected, c.curves ? 0.25 : 0.01) << s.Left << ", " << s.Top;
                EXPECT_NEAR(fromCore(s.BottomRight()), c.expected, c.curves ? 0.25 : 0.01) << s.Right << ", " << s.Bottom;
            }
        // (The curves' own offset routine keeps within 0.25 mm of a true
        // circle.) The copies close into one outline again.
        const std::vector<TClosedOutline> closed = closedOutlinesAmong(copies);
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0].Shapes.size(), 8u);
    }
}

TEST(OffsetClosedOutline, OnlyPiecesClosingAnOutlineAmongThemselvesCount)
{
    OffsetDoc d(2);
    const std::vector<THW_Path*> a = roundedRectangle(d, false);
    const std::vector<THW_Path*> b = roundedRectangle(d, true, Pt(100, 0));
    THW_Path* loose = d.line(0, 60, 30, 60);
    auto ring = d.e.state().createPath(0);  // one closed curve alone
    // Starts and ends at (0, 80). It closes on itself, yet it is not counted among the outlines
    // put together from several pieces.
    ring->drawBezierPath(Pt(0, 80), Pt(20, 70), Pt(20, 90), Pt(0, 80));
    THW_Path* single = d.add(std::move(ring));

    std::vector<THW_Path*> all = a;
    all.insert(all.end(), b.begin(), b.end());
    all.push_back(loose);
    all.push_back(single);
    const std::vector<TClosedOutline> both = closedOutlinesAmong(all);
    // Eighteen shapes hold two outlines, in the order in which their pieces were passed. The loose
    // line and the lone ring belong to neither.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].Shapes.size(), 8u);
    EXPECT_EQ(both[1].Shapes.size(), 8u);
    EXPECT_TRUE(outlineContains(both[0], Pt(30, 20)));
    EXPECT_FALSE(outlineContains(both[0], Pt(130, 20)));
    EXPECT_TRUE(outlineContains(both[1], Pt(130, 20)));
    EXPECT_FALSE(outlineContains(both[1], Pt(30, -0.5)));

    // Seven of the eight pieces leave it open.
    EXPECT_TRUE(closedOutlinesAmong(std::vector<THW_Path*>(a.begin(), a.end() - 1)).empty());
    // A third piece at a junction makes it no simple outline.
    std::vector<THW_Path*> branched = a;
    // (5, 0) is where the top edge meets a corner arc. With a third end there, the way round is no
    // longer unique.
    branched.push_back(d.line(5, 0, 5, -10));
    EXPECT_TRUE(closedOutlinesAmong(branched).empty());
    // Open pieces keep their own side: the loose line goes below the mouse.
    d.settle();
    // Only the two shapes outside the rectangles are selected, so neither closed outline decides
    // the side.
    for (THW_Path* s : d.doc().shapes())
        s->setSelected(s == loose || s == single);
    d.mouseAt(Pt(15, 70));
    const int before = d.doc().Count();
    // Scripted, so that a message the ring may cause is recorded instead of being shown.
    TPrompts::setScripted(true);
    ASSERT_GE(offsetSelectedShapes(d.e), 1);
    // The mouse at y = 70 is below the line at y = 60, so its copy lies at 62. It is the first new
    // shape, at the index that was the count before.
    EXPECT_EQ(d.doc()[before]->StartPt(), Pt(0, 62));
    TPrompts::clearScript();
}

// ---- corners of closed outlines ---------------------------------------------------------

// How many ends of the other shapes lie exactly on each end of each shape:
// one everywhere when they meet end on end all round.
std::vector<int> endsMeetingEachEnd(const std::vector<THW_Path*>& shapes)
{
    // Two entries per shape, start first. A free end gives 0, a branching point more than 1.
    std::vector<int> counts;
    for (const THW_Path* a : shapes)
        for (const TPointF& p : {a->StartPt(), a->EndPt()}) {
            int n = 0;
            for (const THW_Path* b : shapes)
                if (b != a)
                    n += int(p.exactlyEquals(b->StartPt())) + int(p.exactlyEquals(b->EndPt()));
            counts.push_back(n);
        }
    return counts;
}

double segmentDistance(const TPointF& p, const TPointF& a, const TPointF& b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len2 = dx * dx + dy * dy;
    // The projection of p onto the line, held between 0 and 1 so that beyond an end the distance
    // is taken to that end. A segment without length is treated as the point a.
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The distance of a point from the nearest of the shapes' flattened outlines.
double distanceToShapes(const TPointF& p, const std::vector<THW_Path*>& shapes)
{
    // Larger than any distance in these drawings; it is returned unchanged when there are no
    // shapes.
    double best = 1e30;
    for (const THW_Path* s : shapes)
        for (const TRectF& seg : s->getIntervals(false))
            best = std::min(best, segmentDistance(p, seg.TopLeft(), seg.BottomRight()));
    return best;
}

// The distance of a point from the straight line through a and b, signed.
double lineDistance(const TPointF& p, const TPointF& a, const TPointF& b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    // Cross product over length. The line goes on past a and b, unlike in segmentDistance, and the
    // sign tells the side: for a line from (0, 0) to (60, 0), the point (0, -2) gives 2 and (0, 2)
    // gives -2. a and b must differ.
    return ((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
}

double polygonArea(const std::vector<TPointF>& poly)
{
    double a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const TPointF& p = poly[i];
        // The last point is paired with the first, which closes the polygon. The absolute value at
        // the end makes the walking direction irrelevant.
        const TPointF& q = poly[(i + 1) % poly.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return std::fabs(a) / 2;
}

TEST(OffsetClosedOutline, TheCopiesOfASharpCorneredOutlineMeetAtEveryCorner)
{
    struct Case {
        const char* name;
        std::vector<std::pair<P2, P2>> lines;
        P2 mouse;
        bool outwards;
        double left, top, right, bottom;  // the copies' box, where it is known
    };
    // The lines follow each other end to end here, so the second set below shows whether the
    // result depends on that order.
    const std::vector<std::pair<P2, P2>> rectangle = {
        {{0, 0}, {60, 0}}, {{60, 0}, {60, 40}}, {{60, 40}, {0, 40}}, {{0, 40}, {0, 0}}};
    // The same rectangle with its lines drawn every which way, out of order.
    const std::vector<std::pair<P2, P2>> mixed = {
        {{60, 0}, {0, 0}}, {{0, 40}, {60, 40}}, {{60, 40}, {60, 0}}, {{0, 40}, {0, 0}}};
    const std::vector<std::pair<P2, P2>> triangle = {{{0, 0}, {60, 0}}, {{20, 40}, {60, 0}}, {{20, 40}, {0, 0}}};
    // A box edge of NAN means that the box is not checked. The slanted sides of the triangle give
    // no round numbers; its copies are judged by distance and area.
    const Case cases[] = {
        {"rectangle, outside", rectangle, {-10, 20}, true, -2, -2, 62, 42},
        {"rectangle, off a corner", rectangle, {70, 50}, true, -2, -2, 62, 42},
        {"rectangle, inside", rectangle, {30, 20}, false, 2, 2, 58, 38},
        {"mixed directions, outside", mixed, {30, -5}, true, -2, -2, 62, 42},
        {"mixed directions, inside", mixed, {10, 35}, false, 2, 2, 58, 38},
        {"triangle, outside", triangle, {30, -5}, true, NAN, NAN, NAN, NAN},
        {"triangle, inside", triangle, {25, 10}, false, NAN, NAN, NAN, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OffsetDoc d(2);
        std::vector<THW_Path*> sources;
        for (const auto& [a, b] : c.lines)
            sources.push_back(d.line(a.x, a.y, b.x, b.y));
        d.settle();
        d.mouseAt(Pt(c.mouse.x, c.mouse.y));
        const size_t n = sources.size();
        // Where two lines meet, the copies are lengthened or cut to their common corner, so no
        // further shape is needed and each source has one copy.
        ASSERT_EQ(offsetSelectedShapes(d.e), int(n));  // lines only: no joins
        const std::vector<THW_Path*> copies(d.doc().shapes().begin() + n, d.doc().shapes().end());
        // Every corner is shared exactly by two copies...
        for (int meeting : endsMeetingEachEnd(copies))
            EXPECT_EQ(meeting, 1);
        // ...each running parallel to its line, 2 mm off it, on one side all round.
        for (size_t i = 0; i < n; ++i) {
            const TPointF a = sources[i]->StartPt(), b = sources[i]->EndPt();
            EXPECT_EQ(copies[i]->kind(), THW_ShapeKind::Line);
            // Equal signed distances at both ends mean that the copy is parallel and does not
            // cross its source. The sign also depends on how the source was drawn, hence the
            // absolute value in the next check.
            const double s = lineDistance(copies[i]->StartPt(), a, b), e = lineDistance(copies[i]->EndPt(), a, b);
            EXPECT_NEAR(std::fabs(s), 2.0, 1e-4);
            EXPECT_NEAR(s, e, 1e-4);
        }
        const std::vector<TClosedOutline> closed = closedOutlinesAmong(copies);
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0].Shapes.size(), n);
        // The loop the stitch tool pricks along.
        EXPECT_EQ(getClosedLoopOf(d.doc().shapes(), copies[0]).size(), n);
        // The distances alone do not tell outside from inside, the area does: 60 x 40 is 2400, its
        // outward copy 64 x 44 = 2816 and its inward copy 56 x 36 = 2016.
        const double before = polygonArea(closedOutlinesAmong(sources).at(0).Polygon);
        EXPECT_EQ(polygonArea(closed[0].Polygon) > before, c.outwards);
        if (!std::isnan(c.left)) {
            const TRectF box = THWState::calcBoundaryOfPaths(copies);
            EXPECT_NEAR(box.Left, c.left, 1e-4);
            EXPECT_NEAR(box.Top, c.top, 1e-4);
            EXPECT_NEAR(box.Right, c.right, 1e-4);
            EXPECT_NEAR(box.Bottom, c.bottom, 1e-4);
        }
    }
}

TEST(OffsetClosedOutline, AnOpenChainKeepsItsFreeEnds)
{
    OffsetDoc d(2);
    // Three sides of the rectangle: no closed outline.
    d.line(0, 40, 0, 0);
    d.line(0, 0, 60, 0);
    d.line(60, 0, 60, 40);
    d.settle();
    d.mouseAt(Pt(30, 20));
    ASSERT_EQ(offsetSelectedShapes(d.e), 3);
    const std::vector<THW_Path*> copies(d.doc().shapes().begin() + 3, d.doc().shapes().end());
    // The full lengths of the sources. Copies cut to common corners, as in a closed outline, would
    // measure 38, 56 and 38 instead.
    const double lengths[] = {40, 60, 40};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(calcDistance(copies[i]->StartPt(), copies[i]->EndPt()), lengths[i], 1e-4);
    EXPECT_TRUE(closedOutlinesAmong(copies).empty());
}

TEST(OffsetClosedOutline, ALineMeetingAnArcAtACornerIsJoinedRoundOutsideAndCutInside)
{
    // A "D": a line up the left and a half circle of radius 20 about (0, 20)
    // back to its start, meeting it square at both ends.
    const auto dShape = [](OffsetDoc& d) {
        std::vector<THW_Path*> r;
        r.push_back(d.line(0, 0, 0, 40));
        // From (0, 40) back to (0, 0) by way of (20, 20): the negative sweep makes the half circle
        // bulge to the right, away from the line.
        r.push_back(d.arc(Pt(0, 20), 20, Pt(0, 40), Pt(0, 0), -180));
        d.settle();
        return r;
    };
    {
        SCOPED_TRACE("outside");
        OffsetDoc d(2);
        const std::vector<THW_Path*> sources = dShape(d);
        d.mouseAt(Pt(-10, 20));
        // The two copies and a round join at each corner.
        ASSERT_EQ(offsetSelectedShapes(d.e), 4);
        const std::vector<THW_Path*> copies(d.doc().shapes().begin() + 2, d.doc().shapes().end());
        // The joins come after the copies: the line and the half circle stand at 0 and 1, the
        // round corners at 2 and 3.
        EXPECT_EQ(copies[2]->kind(), THW_ShapeKind::Arc);
        EXPECT_EQ(copies[3]->kind(), THW_ShapeKind::Arc);
        for (int meeting : endsMeetingEachEnd(copies))
            EXPECT_EQ(meeting, 1);
        // Every point of the result lies 2 mm from the "D".
        for (const THW_Path* c : copies)
            for (const TRectF& seg : c->getIntervals(false))
                EXPECT_NEAR(distanceToShapes(seg.TopLeft(), sources), 2.0, 0.02) << seg.Left << ", " << seg.Top;
        const std::vector<TClosedOutline> closed = closedOutlinesAmong(copies);
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0].Shapes.size(), 4u);
        // The "D" fills 0 to 20 by 0 to 40 and grows by 2 on every side. On the right that is the
        // half circle with its radius raised from 20 to 22.
        const TRectF box = THWState::calcBoundaryOfPaths(copies);
        EXPECT_NEAR(box.Left, -2, 0.01);
        EXPECT_NEAR(box.Top, -2, 0.01);
        EXPECT_NEAR(box.Right, 22, 0.01);
        EXPECT_NEAR(box.Bottom, 42, 0.01);
    }
    {
        SCOPED_TRACE("inside");
        OffsetDoc d(2);
        const std::vector<THW_Path*> sources = dShape(d);
        d.mouseAt(Pt(5, 20));
        // Inside, the two copies cross before their ends. They are cut at the crossings and need
        // no joins.
        ASSERT_EQ(offsetSelectedShapes(d.e), 2);
        const std::vector<THW_Path*> copies(d.doc().shapes().begin() + 2, d.doc().shapes().end());
        for (int meeting : endsMeetingEachEnd(copies))
            EXPECT_EQ(meeting, 1);
        // Both cut where the line 2 mm in crosses the circle of radius 18.
        const double h = std::sqrt(18.0 * 18.0 - 2.0 * 2.0);
        const THW_Path* l = copies[0];
        EXPECT_NEAR(l->StartPt().x, 2, 1e-3);
        EXPECT_NEAR(l->EndPt().x, 2, 1e-3);
        // h is the square root of 320, about 17.89, so the line runs from y = 2.11 to 37.89. The
        // smaller and larger ends are compared because its direction is not laid down.
        EXPECT_NEAR(std::min(l->StartPt().y, l->EndPt().y), 20 - h, 1e-3);
        EXPECT_NEAR(std::max(l->StartPt().y, l->EndPt().y), 20 + h, 1e-3);
        for (const THW_Path* c : copies)
            for (const TRectF& seg : c->getIntervals(false))
                EXPECT_NEAR(distanceToShapes(seg.TopLeft(), sources), 2.0, 0.02) << seg.Left << ", " << seg.Top;
        const std::vector<TClosedOutline> closed = closedOutlinesAmong(copies);
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0].Shapes.size(), 2u);
    }
}

TEST(OffsetClosedOutline, AnOffsetTooLargeForTheOutlineIsRefusedWithTheReason)
{
    struct Case {
        const char* name;
        double d;
        std::function<void(OffsetDoc&)> draw;
        P2 mouse;
        const char* reason;
    };
    // In the first four rows the distance exceeds half the smaller side or the radius: 40 against
    // 32.5, 3 against 2, 40 against 20, 12 against 10. The ellipse has half its height, 10, to
    // spare, but its ends have a radius of curvature of 10 * 10 / 50 = 2, which is less than 3.
    const Case cases[] = {
        {"95 x 65 rectangle, 40 mm in", 40,
         [](OffsetDoc& d) {
             d.line(0, 0, 95, 0);
             d.line(95, 0, 95, 65);
             d.line(95, 65, 0, 65);
             d.line(0, 65, 0, 0);
         },
         {47, 30}, "leaves no room"},
        {"4 x 4 square, 3 mm in", 3,
         [](OffsetDoc& d) {
             d.line(0, 0, 4, 0);
             d.line(4, 0, 4, 4);
             d.line(4, 4, 0, 4);
             d.line(0, 4, 0, 0);
         },
         {2, 2.5}, "leaves no room"},
        {"rounded rectangle, 40 mm in", 40, [](OffsetDoc& d) { roundedRectangle(d, false); }, {30, 20},
         "leaves no room"},
        {"circle of radius 10, 12 mm in", 12, [](OffsetDoc& d) { d.circle(Pt(0, 0), 20, 20); }, {1, 0},
         "leaves no room"},
        {"ellipse 100 x 20, 3 mm in: its ends bend at 2 mm", 3,
         [](OffsetDoc& d) { d.circle(Pt(0, 0), 100, 20); }, {1, 0}, "bend more tightly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPrompts::setScripted(true);
        TPrompts::clearScript();
        OffsetDoc d(c.d);
        c.draw(d);
        // Counted after drawing, since the cases draw between one and eight shapes.
        const int before = d.doc().Count();
        d.settle();
        d.mouseAt(Pt(c.mouse.x, c.mouse.y));
        // Nothing that crosses itself or vanishes: no copy, no step...
        EXPECT_EQ(offsetSelectedShapes(d.e), 0);
        EXPECT_EQ(d.doc().Count(), before);
        EXPECT_EQ(d.e.UndoPushes, 0);
        // ...and the reason told.
        ASSERT_EQ(TPrompts::messages().size(), 1);
        EXPECT_TRUE(TPrompts::messages().front().contains(QLatin1String(c.reason)))
            << TPrompts::messages().front().toStdString();
        // The preview draws no copy either.
        EXPECT_TRUE(offsetCopies(d.doc().shapes(), Pt(c.mouse.x, c.mouse.y), c.d).Copies.empty());
    }
    // Leaves no recorded messages for the tests that follow.
    TPrompts::clearScript();
}

TEST(OffsetSnap, ArcEndsCloseToALineEndJoinIt)
{
    struct Row {
        float gap;
        bool snapped;
    };
    // Only a gap above 0 and below 0.1 is closed. At 0 the ends already meet and nothing counts as
    // moved; at 0.1 the limit is reached and the arc stays.
    for (const Row& r : {Row{0.05f, true}, Row{0.0f, false}, Row{0.1f, false}, Row{0.3f, false}}) {
        SCOPED_TRACE(r.gap);
        OffsetDoc d;
        THW_Path* a = d.arc(Pt(0, 0), 10, Pt(10, 0), Pt(0, 10), 90, false);
        d.line(10 + r.gap, 0, 30, 0, false);
        d.settle();
        const int moved = snapNearEndPoints(d.e.state());
        EXPECT_EQ(moved, r.snapped ? 1 : 0);
        // It is the arc's end that moves, onto the line's end at 10 + gap.
        EXPECT_EQ(a->StartPt(), r.snapped ? Pt(10 + r.gap, 0) : Pt(10, 0));
    }
}

TEST(OffsetPreview, OnlyDraws)
{
    OffsetDoc d(3);
    d.line(0, 0, 10, 0);
    d.arc(Pt(0, 20), 10, Pt(10, 20), Pt(0, 30), 90);
    auto b = d.e.state().createPath(0);
    b->drawBezierPath(Pt(20, 0), Pt(25, -5), Pt(30, -5), Pt(35, 0));
    d.add(std::move(b));
    // An arc end 0.05 mm from a line end: the commit would snap it, the preview must not.
    d.line(10.05f, 20, 30, 20, false);
    d.settle();
    // Full copies taken before painting, so that every field can be compared afterwards and not
    // just the number of shapes.
    std::vector<std::unique_ptr<THW_Path>> before;
    for (THW_Path* p : d.doc().shapes())
        before.push_back(p->createCopy());
    d.mouseAt(Pt(5, 5));
    QImage img(400, 400, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The block ends the painting before pixels are read from the image.
        QPainter painter(&img);
        TCanvas canvas(painter, img.width(), img.height());
        paintOffsetPreview(d.e, canvas);
    }
    // Something was drawn where the line's copy runs (y = 3 mm: 30 px).
    int drawn = 0;
    // The copy covers x = 0 to 10, which is pixels 0 to 99. More than half of them must be
    // coloured, which leaves room for the gaps of the dash pattern.
    for (int x = 0; x < 100; ++x)
        drawn += img.pixel(x, 30) != qRgb(255, 255, 255);
    EXPECT_GT(drawn, 50);
    // A painting routine that asked for a repaint would call for itself again and again.
    EXPECT_EQ(d.e.Repaints, 0);
    EXPECT_EQ(d.e.UndoPushes, 0);
    ASSERT_EQ(d.doc().Count(), int(before.size()));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(d.doc()[int(i)]->sameFieldsAs(*before[i], false)) << i;
}

TEST(OffsetCommit, InMandalaModeCopiesBecomeItems)
{
    OffsetDoc d(3);
    d.e.Values.insert(QStringLiteral("nbMandala_NumSections"), 4);
    d.e.canvas().FIsMandalaMode = true;
    // The centre about which the copy is repeated, given here since no mandala was drawn before.
    d.e.canvas().FLastMandalaCenter = Pt(0, 0);
    d.line(10, 0, 30, 0);
    d.settle();
    d.mouseAt(Pt(20, 5));
    ASSERT_EQ(offsetSelectedShapes(d.e), 1);
    EXPECT_EQ(d.e.UndoPushes, 1);
    int items = 0;
    int mandalaId = -1;
    for (THW_Path* p : d.doc().shapes())
        if (p->MandalaID() > 0) {
            ++items;
            // The first item sets the id and the others must match it: all items belong to one
            // mandala.
            EXPECT_TRUE(mandalaId < 0 || mandalaId == p->MandalaID());
            mandalaId = p->MandalaID();
            EXPECT_EQ(p->Color(), kRed);
        }
    // One item per section. The source line keeps no mandala id and is not counted.
    EXPECT_EQ(items, 4);
}

TEST(Boundary, FramesTheSelectionOrEverythingAtTheMargin)
{
    struct Row {
        const char* name;
        const char* margin;
        bool selectOne;
        TRectF frame;
    };
    // The lines together fill (0, 0) to (30, 20), and a margin of 2 gives -2 to 32 by -2 to 22.
    // The selected line alone is flat, so with 1.5 its frame is 3 high. Text that is no number
    // counts as a margin of 0, and the frame is still drawn.
    const Row rows[] = {
        {"every shape, all layers", "2", false, {-2, -2, 32, 22}},
        {"the selection", "1.5", true, {-1.5f, -1.5f, 11.5f, 1.5f}},
        {"not a number", "abc", false, {0, 0, 30, 20}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        OffsetDoc d;
        d.line(0, 0, 10, 0, r.selectOne);
        d.line(30, 20, 20, 10, false, 1);  // on another layer
        d.settle();
        // Queued before the click, because the answer is taken while the command runs.
        TPrompts::queueText(QString::fromLatin1(r.margin));
        btnDrawOuterOffsetEdgeClick(d.e);
        EXPECT_EQ(d.e.UndoPushes, 1);
        // The two lines and four sides. The four sides together are one undo step.
        ASSERT_EQ(d.doc().Count(), 6);
        // The frame takes this palette entry and not the current red line type that the fixture
        // sets.
        const TDrawPallet* entry = d.e.palette().at(37);
        ASSERT_NE(entry, nullptr);
        // Clockwise from the top left. Side i runs from corner i to corner i + 1, and the
        // remainder by 4 leads the last side back to the first corner.
        const TPointF corners[] = {{r.frame.Left, r.frame.Top}, {r.frame.Right, r.frame.Top},
                                   {r.frame.Right, r.frame.Bottom}, {r.frame.Left, r.frame.Bottom}};
        for (int i = 0; i < 4; ++i) {
            const THW_Path* side = d.doc()[2 + i];
            EXPECT_NEAR(side->StartPt().x, corners[i].x, 1e-4);
            EXPECT_NEAR(side->StartPt().y, corners[i].y, 1e-4);
            EXPECT_NEAR(side->EndPt().x, corners[(i + 1) % 4].x, 1e-4);
            EXPECT_NEAR(side->EndPt().y, corners[(i + 1) % 4].y, 1e-4);
            EXPECT_EQ(side->PalletIndex(), 37);
            EXPECT_EQ(side->Color(), entry->Color());
            EXPECT_EQ(side->Thickness(), entry->Thickness());
            EXPECT_EQ(side->Dash(), entry->Dash());
            EXPECT_EQ(side->LayerID(), d.e.state().FActiveLayer);
        }
    }
}

TEST(Boundary, AnEmptyDrawingOrACancelMakesNothing)
{
    OffsetDoc d;
    d.e.Translations.insert(QStringLiteral("Require1Shape"), QStringLiteral("need a shape"));
    // No answer is queued: on an empty drawing the message has to come without a margin being
    // asked for.
    btnDrawOuterOffsetEdgeClick(d.e);
    EXPECT_EQ(TPrompts::messages(), QStringList{QStringLiteral("need a shape")});
    EXPECT_EQ(d.doc().Count(), 0);
    EXPECT_EQ(d.e.UndoPushes, 0);

    d.line(0, 0, 10, 0);
    d.settle();
    // Now a shape exists, so the margin is asked for, and cancelling must leave the drawing and
    // the undo steps alone.
    TPrompts::queueCancel();
    btnDrawOuterOffsetEdgeClick(d.e);
    EXPECT_EQ(d.doc().Count(), 1);
    EXPECT_EQ(d.e.UndoPushes, 0);
}

TEST(OffsetSweep, AThousandRandomOffsetsLeaveASoundDocument)
{
    // A fixed seed, so a failing step number leads to the same drawing on the next run.
    std::mt19937 rng(4113);
    std::uniform_real_distribution<float> coord(-40.0f, 40.0f);
    std::uniform_real_distribution<double> dist(0.0, 15.0);
    OffsetDoc d;
    for (int i = 0; i < 1000; ++i) {
        // One document is used throughout, so offsets are made among the results of earlier ones.
        // It is emptied beyond 60 shapes to keep the run short, and the meeting points go with it
        // because they refer to the removed shapes.
        if (d.doc().Count() > 60) {
            d.doc().clearAll();
            d.e.state().Intersections().clear();
        }
        d.e.Values.insert(QStringLiteral("nbOffsetDist1"), dist(rng));
        auto p = d.e.state().createPath(0);
        const TPointF a(coord(rng), coord(rng)), b(coord(rng), coord(rng));
        switch (rng() % 4) {
        case 0:
            p->drawLinePath(a, b);
            break;
        case 1:
            p->drawBezierPath(a, Pt(coord(rng), coord(rng)), Pt(coord(rng), coord(rng)), b);
            break;
        case 2:
            p->drawEllipsePath(a, 1 + std::fabs(b.x) / 2, 1 + std::fabs(b.y) / 2);
            break;
        default: {
            const float r = 1 + std::fabs(b.x) / 3;
            // 5 to 354 degrees, so neither an arc without length nor a full circle is drawn.
            const double ang = double(rng() % 350 + 5);
            const double rad = ang * 3.14159265358979 / 180;
            p->drawArcPath(a, Pt(r, r), Pt(a.x + r, a.y),
                           Pt(a.x + r * std::cos(rad), a.y + r * std::sin(rad)), float(ang));
        }
        }
        // A line shorter than 0.01 has no usable direction. It is skipped before it is handed
        // over, so the document does not contain it.
        if (calcDistance(p->StartPt(), p->EndPt()) < 0.01f && p->kind() == THW_ShapeKind::Line)
            continue;
        d.add(std::move(p));
        // The new shape is the last in the list, and just its meeting points are added, as the
        // offset expects them to be up to date.
        d.e.state().addPathIntersections(d.doc().shapes(), d.e.state().Intersections(), d.doc().Last());
        d.mouseAt(Pt(coord(rng), coord(rng)));
        // The count is ignored on purpose: a refused offset is as valid as a made one, and what
        // matters is that each shape is still sound.
        offsetSelectedShapes(d.e);
        for (const THW_Path* s : d.doc().shapes()) {
            expectSoundShape(*s, i);
            // A fatal check inside a helper leaves only the helper, so the test has to ask for it
            // and stop by itself.
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace

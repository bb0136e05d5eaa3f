// Trimming and splitting on an editor without a window: the cut points on
// either side of a click, the rests of lines, arcs, circles and Bezier curves
// with their limits and styles, the de Casteljau split, mandala items, undo
// steps and refusals, and a seeded sweep of random trims.
#include "editing/trim_split.h"

#include "ui/prompts.h"
#include "canvas/editor_envs.h"
#include "canvas/mandala_items.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/json.h"
#include "model/shape_list.h"
#include "support/test_editor.h"
#include "sweep_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {


constexpr TAlphaColor kBlue = 0xFF0000FFu;

// Gives each test its own editor and document. The helpers return raw pointers to shapes that the
// document owns, so a pointer kept across a trim may refer to a shape that has been removed. The
// tests then only pass it to contains() and read through it only where the shape is expected to
// stay.
struct TrimDoc {
    TTestEditor e;

    TrimDoc()
    {
        e.canvas().View.FScale = Pt(10.0f, 10.0f);
        e.canvas().View.FOffset = Pt(0.0f, 0.0f);
        // The prompt messages are static and outlive a single test. Clearing them for each new
        // TrimDoc lets a test expect exactly one message.
        TPrompts::clearScript();
    }
    TShapeList& doc() { return e.state().PathList(); }
    THW_Path* add(std::unique_ptr<THW_Path> p, int layer = 0)
    {
        // The plain pointer has to be taken before the move, which leaves p empty.
        THW_Path* raw = p.get();
        doc().add(std::move(p), layer);
        // Trimming looks up its cut points in the stored intersections, so they are rebuilt after
        // each added shape. A shape put straight into doc() needs its own rebuild before a trim
        // can cut at it.
        rebuildIntersections(doc(), e.state().Intersections());
        // Building the document must not count: after this, UndoPushes holds only what the tested
        // call records.
        e.UndoPushes = 0;
        return raw;
    }
    THW_Path* line(float x1, float y1, float x2, float y2)
    {
        auto p = e.state().createPath(0);
        p->drawLinePath(Pt(x1, y1), Pt(x2, y2));
        return add(std::move(p));
    }
    THW_Path* bezier(TPointF a, TPointF b, TPointF c, TPointF d)
    {
        auto p = e.state().createPath(0);
        p->drawBezierPath(a, b, c, d);
        return add(std::move(p));
    }
    // Takes a diameter, while arc() takes a radius: circle(c, 20) and arc(c, 10, ...) lie on the
    // same outline.
    THW_Path* circle(TPointF c, float diameter)
    {
        auto p = e.state().createPath(0);
        p->drawEllipsePath(c, diameter, diameter);
        return add(std::move(p));
    }
    // The sweep is in degrees and has to agree with the two end points, as in a quarter from (10,
    // 0) to (0, 10) with 90.
    THW_Path* arc(TPointF c, float r, TPointF from, TPointF to, float sweep)
    {
        auto p = e.state().createPath(0);
        p->drawArcPath(c, Pt(r, r), from, to, sweep);
        return add(std::move(p));
    }
    std::vector<THW_Path*> ofKind(THW_ShapeKind kind) { return shapesOfKind(doc(), kind); }
};

TEST(TrimLine, TheClickedPieceBetweenTheNeighbouringCutsGoes)
{
    struct Row {
        std::vector<float> crossings;  // x of vertical lines crossing y = 0
        float clickX;
        std::vector<std::pair<float, float>> rests;  // from the old end towards the cut
    };
    // Rests are listed in document order, the one at the old start first. With crossings at 30 and
    // 60, a click at 45 removes 30 to 60 and leaves 0 to 30 and 100 to 60. A click at 80 has no
    // crossing between it and the end, so 60 to 100 goes and only 0 to 60 is left.
    const Row rows[] = {
        {{}, 50, {}},                                 // crossing nothing: removed whole
        {{40}, 20, {{100, 40}}},                      // start side of the crossing
        {{40}, 70, {{0, 40}}},                        // end side of the crossing
        {{30, 60}, 45, {{0, 30}, {100, 60}}},         // between two crossings
        {{30, 60}, 80, {{0, 60}}},
        {{0.1f}, 50, {}},                             // a rest of 0.1 mm is not made
        {{0.11f}, 50, {{0, 0.11f}}},                  // one of 0.11 mm is
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.clickX);
        TrimDoc d;
        THW_Path* base = d.line(0, 0, 100, 0);
        base->setPalletIndex(7);
        base->setColor(kBlue);
        base->setThickness(0.3f);
        base->setDash(TStrokeDash::Dash);
        // The group is set so that its loss can be seen: the rests are expected to have group 0.
        base->setGroupID(99);
        for (float x : r.crossings)
            d.line(x, -10, x, 10);
        const int baseId = base->ID();
        ASSERT_TRUE(trimAtClickedPoint(d.e, Pt(r.clickX, 0.0f)));
        EXPECT_EQ(d.e.UndoPushes, 1);
        EXPECT_FALSE(d.doc().contains(base));
        std::vector<std::pair<float, float>> got;
        // The crossing lines are of kind Line too. They run from y = -10 to y = 10, so the test
        // for y = 0 at both ends leaves just the rests of the base line.
        for (THW_Path* p : d.ofKind(THW_ShapeKind::Line)) {
            if (p->StartPt().y != 0.0f || p->EndPt().y != 0.0f)
                continue;
            got.push_back({p->StartPt().x, p->EndPt().x});
            // A rest keeps the style, not the id, group or layer.
            EXPECT_NE(p->ID(), baseId);
            EXPECT_EQ(p->PalletIndex(), 7);
            EXPECT_EQ(p->Color(), kBlue);
            EXPECT_EQ(p->Thickness(), 0.3f);
            EXPECT_EQ(p->Dash(), TStrokeDash::Dash);
            EXPECT_EQ(p->GroupID(), 0);
            EXPECT_EQ(p->LayerID(), d.e.state().FActiveLayer);
            // The rest meets its crossing again.
            if (!r.crossings.empty() && r.crossings.front() > 0.1f) {
                // The test does not rebuild the intersections after the trim, so an entry found
                // under the rest's new id shows that the trim brought them up to date itself.
                EXPECT_FALSE(d.e.state().getIntersectionsOfPath(p).empty());
            }
        }
        // Compares order, direction and exact values, so a rest that ran from the cut to the old
        // end would fail.
        EXPECT_EQ(got, r.rests);
    }
}

TEST(TrimLine, CutPointsOnEitherSideWithTheEndWinningATie)
{
    TrimDoc d;
    THW_Path* base = d.line(0, 0, 100, 0);
    d.line(40, -10, 40, 10);
    d.line(70, -10, 70, 10);
    TPointF c1, c2;
    findLineCutPoints(d.e.state(), *base, Pt(50, 0), c1, c2);
    EXPECT_EQ(c1, Pt(40, 0));
    EXPECT_EQ(c2, Pt(70, 0));
    // No crossing lies between the start and x = 10, so the line's own start serves as the first
    // cut point.
    findLineCutPoints(d.e.state(), *base, Pt(10, 0), c1, c2);
    EXPECT_EQ(c1, Pt(0, 0));
    EXPECT_EQ(c2, Pt(40, 0));

    TPointF got = Pt(-1, -1);
    // Without candidates the result is false, so a caller has to check it before using the point.
    EXPECT_FALSE(pickNearestCandidate({}, {}, got));
    // The second and third candidates tie at 2.0 and the earlier one is taken. The order in which
    // candidates are listed therefore decides a tie.
    EXPECT_TRUE(pickNearestCandidate({Pt(1, 1), Pt(2, 2), Pt(3, 3)}, {5.0f, 2.0f, 2.0f}, got));
    EXPECT_EQ(got, Pt(2, 2));
}

TEST(TrimClick, EmptySpaceAndUnsupportedKindsChangeNothing)
{
    TrimDoc d;
    EXPECT_FALSE(trimAtClickedPoint(d.e, Pt(5, 5)));
    EXPECT_EQ(d.e.UndoPushes, 0);

    struct Row {
        THW_ShapeKind kind;
        float w, h;
        const char* message;
    };
    // A width of 20 against a height of 20.008 already counts as an oval: a difference of 0.008 is
    // enough to be refused.
    for (const Row& r : {Row {THW_ShapeKind::Ellipse, 20, 12, "TrimmingNotSupported"},
                         Row {THW_ShapeKind::Ellipse, 20.0f, 20.008f, "OvalTrimmingNotSupported"}}) {
        SCOPED_TRACE(r.message);
        TrimDoc t;
        // The message is registered as a translation key with a different text, so the check below
        // proves that the user is shown the translated text and not the key.
        t.e.Translations.insert(QString::fromLatin1(r.message), QStringLiteral("text of ") + r.message);
        auto p = t.e.state().createPath(0);
        if (r.kind == THW_ShapeKind::Dot)
            p->drawDotPath(Pt(0, 0), r.w / 2);
        else
            p->drawEllipsePath(Pt(0, 0), r.w, r.h);
        THW_Path* shape = t.add(std::move(p));
        const auto before = shape->createCopy();
        // The rightmost outline point, (10, 0) for a width of 20. The click hits the shape, so the
        // refusal comes from its form and not from a miss.
        const TPointF onIt(r.w / 2, 0);
        EXPECT_FALSE(trimAtClickedPoint(t.e, onIt));
        EXPECT_EQ(t.e.UndoPushes, 0);
        ASSERT_EQ(t.doc().Count(), 1);
        EXPECT_TRUE(t.doc()[0]->sameFieldsAs(*before, false));
        ASSERT_EQ(TPrompts::messages().size(), 1);
        EXPECT_EQ(TPrompts::messages().front(), QStringLiteral("text of ") + r.message);
    }
}

// Unlike the rests of a line, which run from the old end to the cut, the rest of an arc keeps the
// direction of the arc it came from.
TEST(TrimArc, RestsTurnTheArcsWayAndSkipShortPieces)
{
    // A quarter arc of radius 10 about the origin, crossed by a ray at 45 degrees.
    TrimDoc d;
    // The coordinate of the 45 degree point, about 7.07. The ray ends at (2s, 2s), 20 from the
    // center, so it passes right through the arc at (s, s).
    const float s = 10.0f / std::sqrt(2.0f);
    THW_Path* a = d.arc(Pt(0, 0), 10, Pt(10, 0), Pt(0, 10), 90);
    a->setColor(kBlue);
    d.line(0, 0, 2 * s, 2 * s);
    // Read before the trim, after which the old arc is not touched again.
    const float sweep = a->SweepAngle();
    // Click near the start: the rest runs from the crossing to the old end.
    ASSERT_TRUE(trimAtClickedPoint(d.e, Pt(10.0f * std::cos(0.3f), 10.0f * std::sin(0.3f))));
    EXPECT_EQ(d.e.UndoPushes, 1);
    const std::vector<THW_Path*> arcs = d.ofKind(THW_ShapeKind::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    const THW_Path* rest = arcs.front();
    EXPECT_NEAR(rest->StartPt().x, s, 0.02);
    EXPECT_NEAR(rest->StartPt().y, s, 0.02);
    EXPECT_EQ(rest->EndPt(), Pt(0, 10));
    EXPECT_NEAR(std::fabs(rest->SweepAngle()), 45, 0.2);
    // The size and the sign of the sweep are checked apart, so the test holds whichever sign the
    // arc stores for this direction.
    EXPECT_EQ(rest->SweepAngle() > 0, sweep > 0);
    // For an arc the width is the radius, not the diameter.
    EXPECT_EQ(rest->Width(), 10.0f);
    EXPECT_EQ(rest->Color(), kBlue);

    // A crossing 0.35 mm along from the start leaves no rest there; 0.5 mm does.
    for (const auto& [along, rests] : {std::pair<float, size_t>{0.35f, 0u}, std::pair<float, size_t>{0.5f, 1u}}) {
        SCOPED_TRACE(along);
        TrimDoc t;
        t.arc(Pt(0, 0), 10, Pt(10, 0), Pt(0, 10), 90);
        // Arc length divided by the radius gives the angle in radians: 0.35 / 10 = 0.035.
        const float ang = along / 10.0f;
        // A radial line through the arc at that angle (not ending on it).
        t.line(9.0f * std::cos(ang), 9.0f * std::sin(ang), 11.0f * std::cos(ang), 11.0f * std::sin(ang));
        // The click is on the arc's far end, so everything past the crossing goes and only the
        // short piece at the start could remain.
        ASSERT_TRUE(trimAtClickedPoint(t.e, Pt(0, 10)));
        EXPECT_EQ(t.ofKind(THW_ShapeKind::Arc).size(), rests);
    }
}

TEST(TrimCircle, TheRestIsTheArcAwayFromTheClick)
{
    TrimDoc d;
    THW_Path* c = d.circle(Pt(0, 0), 20);
    c->setDash(TStrokeDash::Dot);
    d.line(-20, 5, 20, 5);  // crossings at (-8.66, 5) and (8.66, 5)
    ASSERT_TRUE(trimAtClickedPoint(d.e, Pt(0, -10)));
    EXPECT_EQ(d.e.UndoPushes, 1);
    EXPECT_FALSE(d.doc().contains(c));
    const std::vector<THW_Path*> arcs = d.ofKind(THW_ShapeKind::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    // At y = 5 on a radius of 10 the crossings lie at 30 and 150 degrees, so the arc kept between
    // them spans 120 degrees. The clicked piece takes the other 240.
    EXPECT_NEAR(std::fabs(arcs[0]->SweepAngle()), 120, 0.2);
    EXPECT_EQ(arcs[0]->Dash(), TStrokeDash::Dot);
    int seg = -1;
    EXPECT_TRUE(arcs[0]->isOnPath(Pt(0, 10), seg, 0.1f));
    EXPECT_FALSE(arcs[0]->isOnPath(Pt(0, -10), seg, 0.1f));
}

// A closed outline needs two different cuts to bound a piece. With none or one there is nothing to
// separate, and the click takes the whole circle.
TEST(TrimCircle, FewerThanTwoDistinctCutsRemoveItWhole)
{
    struct Row {
        const char* name;
        bool touchingLine;
    };
    for (const Row& r : {Row{"alone", false}, Row{"one joint", true}}) {
        SCOPED_TRACE(r.name);
        TrimDoc d;
        THW_Path* c = d.circle(Pt(0, 0), 20);
        if (r.touchingLine)
            d.line(10, 0, 30, 0);
        ASSERT_TRUE(trimAtClickedPoint(d.e, Pt(-10, 0)));
        EXPECT_EQ(d.e.UndoPushes, 1);
        EXPECT_FALSE(d.doc().contains(c));
        EXPECT_TRUE(d.ofKind(THW_ShapeKind::Arc).empty());
        EXPECT_TRUE(d.ofKind(THW_ShapeKind::Ellipse).empty());
    }
}

// A curve over x = 0 .. 100 bulging up to y = -22.5.
struct CurveDoc : TrimDoc {
    THW_Path* curve;
    CurveDoc() { curve = bezier(Pt(0, 0), Pt(30, -30), Pt(70, -30), Pt(100, 0)); }
    // Evaluates the cubic from the curve's present control points. Once a split or trim has
    // shortened the curve, the same t gives another point, so tests take their points beforehand.
    TPointF at(double t) const
    {
        const double u = 1 - t;
        const TPointF P0 = curve->StartPt(), P1 = curve->BezierCp1(), P2 = curve->BezierCp2(), P3 = curve->EndPt();
        return Pt(u * u * u * P0.x + 3 * u * u * t * P1.x + 3 * u * t * t * P2.x + t * t * t * P3.x,
                       u * u * u * P0.y + 3 * u * u * t * P1.y + 3 * u * t * t * P2.y + t * t * t * P3.y);
    }
};

TEST(TrimBezier, KeepsItsIdForTheStartPieceAndMakesANewFarPiece)
{
    struct Row {
        std::vector<float> crossings;
        double clickT;
        bool curveStays;       // the same object and id, now ending at the first crossing
        int newPieces;         // new curves made
        float newPieceStartX;  // where the new piece starts
    };
    // A click at t = 0.8 is at x of about 81, past the crossing at 50, so the start piece stays in
    // the old object. At t = 0.2, x is about 19: the start piece goes, the old object with it, and
    // the far piece is a new curve.
    const Row rows[] = {
        {{}, 0.5, false, 0, 0},
        {{50}, 0.8, true, 0, 0},
        {{50}, 0.2, false, 1, 50},
        {{30, 70}, 0.5, true, 1, 70},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.clickT);
        CurveDoc d;
        d.curve->setThickness(0.7f);
        const int id = d.curve->ID();
        for (float x : r.crossings)
            d.line(x, -40, x, 10);
        THW_Path* curve = d.curve;
        ASSERT_TRUE(trimAtClickedPoint(d.e, d.at(r.clickT)));
        EXPECT_EQ(d.e.UndoPushes, 1);
        // Compares by object: where the start piece is kept, the very same curve must still be in
        // the document, shortened in place.
        EXPECT_EQ(d.doc().contains(curve), r.curveStays);
        const std::vector<THW_Path*> curves = d.ofKind(THW_ShapeKind::Bezier);
        ASSERT_EQ(int(curves.size()), (r.curveStays ? 1 : 0) + r.newPieces);
        if (r.curveStays) {
            EXPECT_EQ(curve->ID(), id);
            EXPECT_EQ(curve->StartPt(), Pt(0, 0));
            EXPECT_NEAR(curve->EndPt().x, r.crossings.front(), 0.05);
        }
        for (THW_Path* p : curves) {
            EXPECT_EQ(p->Thickness(), 0.7f);
            if (p == curve)
                continue;
            EXPECT_NE(p->ID(), id);
            EXPECT_NEAR(p->StartPt().x, r.newPieceStartX, 0.05);
            EXPECT_EQ(p->EndPt(), Pt(100, 0));
        }
    }
}

TEST(TrimBezier, ACutThatCannotBeMadeChangesNothing)
{
    CurveDoc d;
    const auto before = d.curve->createCopy();
    // Cut 1 lies far from the curve: the first split yields nothing.
    TBezierTrim t = trimBezier(d.e.state(), *d.curve, Pt(50, 40), Pt(100, 0));
    EXPECT_FALSE(t.Cut);
    EXPECT_FALSE(t.CurveRemoved);
    EXPECT_FALSE(t.Rest1);
    EXPECT_FALSE(t.Rest2);
    // A split shortens the curve in place, so a trim that failed halfway would show up here as a
    // changed curve.
    EXPECT_TRUE(d.curve->sameFieldsAs(*before, false));
}

TEST(SplitBezier, PiecesFollowTheCurveAndJoinAtTheSearchedPoint)
{
    for (double t : {0.1, 0.37, 0.5, 0.9}) {
        SCOPED_TRACE(t);
        CurveDoc d;
        d.curve->setColor(kBlue);
        // Puts the curve on a layer of its own, so that the check below shows the new piece
        // following the curve's layer.
        d.curve->setLayerID(d.doc().addLayer(-1, QString(), true));
        // The split changes the curve itself, so the undivided shape has to be copied first to
        // compare against.
        const auto original = d.curve->createCopy();
        const TPointF p = d.at(t);
        // The search point is moved 1 off the curve on purpose: the split has to find the nearest
        // point on the curve and cut there.
        THW_Path* piece = splitBezierAt(d.e.state(), *d.curve, Pt(p.x, p.y + 1.0f));
        ASSERT_TRUE(piece);
        EXPECT_TRUE(d.doc().contains(piece));
        EXPECT_EQ(piece->LayerID(), d.curve->LayerID());
        EXPECT_EQ(piece->Color(), kBlue);
        EXPECT_NE(piece->ID(), d.curve->ID());
        // Exact equality, as the two pieces must share their joint without a gap.
        EXPECT_EQ(d.curve->EndPt(), piece->StartPt());
        EXPECT_EQ(piece->EndPt(), Pt(100, 0));
        for (const THW_Path* half : {static_cast<const THW_Path*>(d.curve), static_cast<const THW_Path*>(piece)}) {
            // Takes 21 points along each piece and measures how far each lies from the undivided
            // curve, so wrong control points are noticed even if the ends are right.
            for (int i = 0; i <= 20; ++i) {
                const double s = i / 20.0, u = 1 - s;
                const TPointF P0 = half->StartPt(), P1 = half->BezierCp1(), P2 = half->BezierCp2(),
                              P3 = half->EndPt();
                const TPointF q(u * u * u * P0.x + 3 * u * u * s * P1.x + 3 * u * s * s * P2.x + s * s * s * P3.x,
                                u * u * u * P0.y + 3 * u * u * s * P1.y + 3 * u * s * s * P2.y + s * s * s * P3.y);
                TPointF onOriginal;
                original->findNearestBezierT(q, onOriginal);
                EXPECT_LT(calcDistance(q, onOriginal), 0.01f);
            }
        }
    }
}

TEST(SplitBezier, RefusedFarFromTheCurveOrAtItsEnds)
{
    // The first point is too far away. The next two are the curve's ends, and (-1, 0) is close by
    // but has the start as its nearest point, so a cut there would leave a piece of no length.
    for (const TPointF& p : {Pt(50, 10), Pt(0, 0), Pt(100, 0), Pt(-1, 0)}) {
        CurveDoc d;
        const auto before = d.curve->createCopy();
        EXPECT_EQ(splitBezierAt(d.e.state(), *d.curve, p), nullptr);
        EXPECT_EQ(d.doc().Count(), 1);
        EXPECT_TRUE(d.curve->sameFieldsAs(*before, false));
    }
}

TEST(SplitBezier, TheAltClickServiceSelectsBothPieces)
{
    CurveDoc d;
    installTrimSplit(d.e);
    ASSERT_TRUE(d.e.services().splitBezierAt);
    ASSERT_TRUE(d.e.services().splitBezierAt(d.curve, d.at(0.5)));
    ASSERT_EQ(d.doc().Count(), 2);
    EXPECT_TRUE(d.doc()[0]->Selected());
    EXPECT_TRUE(d.doc()[1]->Selected());
    // A refused split returns false and adds nothing, so the count stays at the two pieces made
    // before.
    EXPECT_FALSE(d.e.services().splitBezierAt(d.curve, Pt(50, 30)));
    EXPECT_EQ(d.doc().Count(), 2);
}

TEST(TrimMandala, ATrimReplacesTheWholeSetInOneUndoStep)
{
    TrimDoc d;
    // Four sections make four copies of the line, one spoke in each.
    d.e.Values.insert(QStringLiteral("nbMandala_NumSections"), 4);
    d.e.canvas().FLastMandalaCenter = Pt(0, 0);
    TMandalaEnv env = mandalaEnvOf(d.e);
    const std::vector<THW_Path*> items =
        addMandalaLines(env, Pt(10, 0), Pt(30, 0), false, 0, kBlue, 0.5f, TStrokeDash::Solid, true);
    ASSERT_EQ(items.size(), 4u);
    const int setId = items.front()->MandalaID();
    d.circle(Pt(0, 0), 40);  // crosses every spoke at radius 20
    rebuildIntersections(d.doc(), d.e.state().Intersections());
    d.e.UndoPushes = 0;

    // A click at radius 25 on one spoke removes its part from 20 to 30. The other three spokes
    // must be cut in the same way, each keeping 10 to 20, a length of 10.
    ASSERT_TRUE(trimAtClickedPoint(d.e, Pt(25, 0)));
    EXPECT_EQ(d.e.UndoPushes, 1);
    std::vector<THW_Path*> spokes = d.ofKind(THW_ShapeKind::Line);
    ASSERT_EQ(spokes.size(), 4u);
    const int newSet = spokes.front()->MandalaID();
    EXPECT_GT(newSet, 0);
    // The rests share one new set id, so they still form a set together but are not confused with
    // the old one.
    EXPECT_NE(newSet, setId);
    for (THW_Path* s : spokes) {
        EXPECT_EQ(s->MandalaID(), newSet);
        EXPECT_NEAR(calcDistance(s->StartPt(), s->EndPt()), 10, 0.01);
        EXPECT_EQ(s->Color(), kBlue);
        EXPECT_FALSE(s->Selected());
    }
}

// Every shape of the document sound.
void expectSoundDocument(const TShapeList& doc, int step)
{
    for (const THW_Path* p : doc.shapes()) {
        expectSoundShape(*p, step);
        // A fatal failure inside the helper only returns from the helper, so the loop has to look
        // for it and stop by itself.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(TrimSweep, AThousandRandomTrimsLeaveASoundDocument)
{
    // The fixed seed repeats the same run on a given build, so a failing step can be reproduced.
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<float> coord(0.0f, 60.0f);
    TrimDoc d;
    int trims = 0;
    // Adds six random shapes straight to the document and rebuilds the intersections once at the
    // end, not after each shape.
    const auto refill = [&] {
        for (int i = 0; i < 6; ++i) {
            const int kind = int(rng() % 4);
            auto p = d.e.state().createPath(0);
            const TPointF a(coord(rng), coord(rng)), b(coord(rng), coord(rng));
            if (kind == 0)
                p->drawLinePath(a, b);
            else if (kind == 1)
                p->drawBezierPath(a, Pt(coord(rng), coord(rng)), Pt(coord(rng), coord(rng)), b);
            else if (kind == 2)
            {
                const float w = 5 + coord(rng) / 3;
                // Width and height are equal because ovals are refused: only true circles put the
                // circle trim to work.
                p->drawEllipsePath(a, w, w);
            }
            else {
                const float r = 3 + coord(rng) / 4;
                const float ang = float(rng() % 360);
                // The arc starts at angle 0 and its end is computed from the same angle that is
                // passed as the sweep, so the two always agree. The angle is a whole number from 0
                // to 359, so a sweep of zero can occur as well.
                p->drawArcPath(a, Pt(r, r), Pt(a.x + r, a.y),
                               Pt(a.x + r * std::cos(ang * 3.14159265f / 180), a.y + r * std::sin(ang * 3.14159265f / 180)),
                               ang);
            }
            d.doc().add(std::move(p), 0);
        }
        rebuildIntersections(d.doc(), d.e.state().Intersections());
    };
    while (trims < 1000) {
        // Trims eat shapes up, so the document is refilled as soon as fewer than three are left.
        // This also keeps the count used as a divisor below from being zero.
        if (d.doc().Count() < 3)
            refill();
        // Click on a random outline point of a random shape.
        THW_Path* target = d.doc()[int(rng() % unsigned(d.doc().Count()))];
        // A shape without outline points offers nothing to click on and would make the modulo
        // below divide by zero. The round is not counted as a trim.
        if (target->Data().Count() == 0)
            continue;
        // The point is copied out, since the trim may remove the target along with its outline.
        const TPointF p = target->Data().Point(int(rng() % unsigned(target->Data().Count()))).Point;
        // The result is ignored on purpose: a refused click counts as a step too and must leave
        // the document just as sound.
        trimAtClickedPoint(d.e, p);
        ++trims;
        if (trims % 50 == 0)
            expectSoundDocument(d.doc(), trims);
        if (HasFatalFailure())
            return;
    }
    expectSoundDocument(d.doc(), trims);
}

} // namespace

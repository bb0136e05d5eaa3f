// The snap targets kept for a drag give every search the answer of the
// search over the shapes: the same point, the first met among equally near
// ones (features in document order, the extra points after the first shape
// taking part, meeting points in the list's order), points at the tolerance
// itself, the point a caller excludes, the zoom changing during the drag;
// and they are gathered anew whenever anything but the moving shapes changed.
#include "canvas/snap_targets.h"

#include "canvas/snapping.h"
#include "canvas_test_shapes.h"
#include "model/draw_pallet.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/line_palette.h"
#include "model/move_shape.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

class SnapTargetsTest : public ::testing::Test {
protected:
    TShapeList doc;
    TIntersections meetings;
    TLinePalette palette;
    std::vector<TPointF> extra;
    TSnapEnv env;
    TSnapTargets targets;
    std::mt19937 rng{20261215u};
    int hiddenLayer = -1;
    std::vector<THW_Path*> moving;

    void SetUp() override
    {
        env.View.initViewTransform();
        env.PathList = &doc;
        env.Pallets = &palette;
        env.Intersections = &meetings;
        env.SnapPoints = &extra;
        env.SelectionDragging = true;
        hiddenLayer = doc.addLayer(-1, QString(), true);
    }

    // A coordinate on a half-millimetre lattice: many features fall on the
    // same places and many searches meet equal distances.
    float lattice(int span) { return 0.5f * float(int(rng() % unsigned(2 * span))); }
    TPointF latticePt(int span) { return Pt(lattice(span), lattice(span)); }

    // Every kind of shape, some selected (the moving ones), some hidden by
    // their layer or palette entry, some holes, free outlines; meeting points
    // of shapes that stay and of moving ones, some on the same place; extra
    // points on shape features.
    void makeDrawing(int shapes, int span)
    {
        for (int i = 0; i < shapes; ++i) {
            THW_Path* s = nullptr;
            const int layer = i % 11 == 5 ? hiddenLayer : 0;
            switch (i % 7) {
            case 0:
            case 1:
                s = addLine(doc, latticePt(span), latticePt(span), layer);
                break;
            case 2:
                s = addCircle(doc, latticePt(span), 1.0f + lattice(4), layer);
                break;
            case 3:
                s = addBezier(doc, latticePt(span), latticePt(span), latticePt(span), latticePt(span), layer);
                break;
            case 4: {
                s = addDot(doc, latticePt(span), layer);
                if (i % 3 == 0)
                    s->setKind(THW_ShapeKind::StitchHole);
                break;
            }
            case 5: {
                const TPointF c = latticePt(span);
                auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
                p->drawArcPath(c, Pt(2, 2), c + Pt(2, 0), c + Pt(0, 2), 90.0f);
                s = p.get();
                doc.add(std::move(p), layer);
                break;
            }
            default: {
                const TPointF a = latticePt(span);
                s = addOtherRect(doc, a.x, a.y, a.x + 1.0f, a.y + 1.0f, layer);
                break;
            }
            }
            if (i % 13 == 7)
                s->setPalletIndex(3);
            if (rng() % 3 == 0) {
                s->SetSelected(true);
                moving.push_back(s);
            }
        }
        palette.at(3)->setIsVisible(false);
        doc.setLayerVisible(hiddenLayer, false);
        const std::vector<THW_Path*>& all = doc.shapes();
        for (int i = 0; i < shapes; ++i) {
            const TPointF p = i % 4 == 0 && i > 0 ? meetings.items().back()->Point() : latticePt(span);
            meetings.Add(std::make_unique<TIntersection>(p, all[rng() % all.size()], all[rng() % all.size()]));
        }
        for (int i = 0; i < 6; ++i)
            extra.push_back(all[rng() % all.size()]->StartPt());
        extra.push_back(latticePt(span));
    }

    // Search points: anywhere, on features, at the tolerance's distance from
    // a feature along an axis, and halfway between two lattice points.
    std::vector<TPointF> searchPoints(int n, int span, float toleranceMm)
    {
        std::vector<TPointF> out;
        const std::vector<THW_Path*>& all = doc.shapes();
        for (int i = 0; i < n; ++i) {
            const TPointF f = all[rng() % all.size()]->StartPt();
            switch (i % 5) {
            case 0:
                out.push_back(Pt(float(rng() % 10000) * span / 10000.0f, float(rng() % 10000) * span / 10000.0f));
                break;
            case 1:
                out.push_back(f);
                break;
            case 2:
                out.push_back(f + Pt(toleranceMm, 0.0f));
                break;
            case 3:
                out.push_back(f + Pt(0.0f, -toleranceMm));
                break;
            default:
                out.push_back(latticePt(span) + Pt(0.25f, 0.25f));
                break;
            }
        }
        return out;
    }

    using TAnswer = std::pair<bool, std::pair<float, float>>;
    TAnswer ask(const TSnapEnv& e, const TPointF& screen, float pixels, bool excludeHoles, const TPointF* exclude)
    {
        TPointF out(-1.0f, -1.0f);
        const bool f = findSnapPoint(e, screen.x, screen.y, pixels, doc.shapes(), true, out, excludeHoles, exclude);
        return {f, {out.x, out.y}};
    }

    // Every search point at this tolerance gives the walk's answer, with and
    // without holes, with and without an excluded point.
    void expectAnswersOfTheWalk(float pixels, int n, int span, bool prepareFirst = true,
                                std::vector<bool> holeChoices = {false, true})
    {
        for (const bool excludeHoles : holeChoices) {
            if (prepareFirst) {
                ASSERT_TRUE(targets.prepare(env, doc.shapes(), excludeHoles, pixels));
            }
            TSnapEnv kept = env;
            kept.Targets = &targets;
            size_t weighed = 0;
            kept.ShapesWeighed = &weighed;
            int found = 0;
            for (const TPointF& q : searchPoints(n, span, float(pixels / env.View.FScale.x))) {
                const TPointF screen = env.View.realToScreenPt(q);
                const TPointF excluded = doc.shapes()[rng() % doc.shapes().size()]->StartPt();
                for (const TPointF* exclude : {static_cast<const TPointF*>(nullptr), &excluded}) {
                    SCOPED_TRACE(testing::Message() << "at " << q.x << ", " << q.y << ", " << pixels << " px, holes "
                                                    << !excludeHoles << ", excluding " << (exclude != nullptr));
                    const TAnswer walked = ask(env, screen, pixels, excludeHoles, exclude);
                    EXPECT_EQ(ask(kept, screen, pixels, excludeHoles, exclude), walked);
                    found += walked.first ? 1 : 0;
                }
            }
            // The cases found something often enough to tell.
            EXPECT_GT(found, n / 4);
            if (prepareFirst) {
                EXPECT_EQ(weighed, 0u) << "the searches read the shapes";
            }
        }
    }
};

TEST_F(SnapTargetsTest, AnswerAsTheSearchOverTheShapesOnDenseDrawingsWithEqualDistances)
{
    makeDrawing(900, 40);
    for (const float pixels : {3.0f, 5.0f, 25.0f})
        expectAnswersOfTheWalk(pixels, 400, 40);
    // A search point exactly at the tolerance from a lone target is taken.
    THW_Path* lone = addLine(doc, Pt(500, 500), Pt(520, 500));
    ASSERT_TRUE(targets.prepare(env, doc.shapes(), false, 3.0f));
    TSnapEnv kept = env;
    kept.Targets = &targets;
    const TPointF at = env.View.realToScreenPt(lone->StartPt()) + Pt(3.0f, 0.0f);
    EXPECT_EQ(ask(kept, at, 3.0f, false, nullptr), ask(env, at, 3.0f, false, nullptr));
    EXPECT_TRUE(ask(kept, at, 3.0f, false, nullptr).first);
}

// The extra points take their turn after the features of the first shape
// taking part: on equal distances they win over every later shape and lose
// to that first one.
TEST_F(SnapTargetsTest, ExtraPointsKeepTheirTurnAfterTheFirstShapeTakingPart)
{
    THW_Path* selected = addLine(doc, Pt(0, 0), Pt(4, 0));
    selected->SetSelected(true);
    addLine(doc, Pt(10, 0), Pt(14, 0));  // the first taking part
    addLine(doc, Pt(20, 0), Pt(24, 0));
    extra = {Pt(10, 0), Pt(20, 0), Pt(20, 0.0f)};
    ASSERT_TRUE(targets.prepare(env, doc.shapes(), false, 5.0f));
    TSnapEnv kept = env;
    kept.Targets = &targets;
    for (const TPointF& q : {Pt(10.2f, 0.0f), Pt(20.0f, 0.3f), Pt(15.0f, 0.0f), Pt(2.0f, 0.0f)}) {
        SCOPED_TRACE(testing::Message() << q.x << ", " << q.y);
        EXPECT_EQ(ask(kept, env.View.realToScreenPt(q), 5.0f, false, nullptr),
                  ask(env, env.View.realToScreenPt(q), 5.0f, false, nullptr));
    }
    // Nothing taking part: the extras are not tried either.
    doc.Items(1)->SetSelected(true);
    doc.Items(2)->SetSelected(true);
    ASSERT_TRUE(targets.prepare(env, doc.shapes(), false, 5.0f));
    TPointF out;
    EXPECT_FALSE(findSnapPoint(kept, 100.0f, 0.0f, 5.0f, doc.shapes(), true, out, false));
}

// The drag's moves: the moving shapes go on moving, the zoom changes between
// moves; the targets are gathered once and keep answering as the walk.
TEST_F(SnapTargetsTest, KeptWhileOnlyTheSelectionMovesAndTheZoomChanges)
{
    makeDrawing(500, 30);
    ASSERT_TRUE(targets.prepare(env, doc.shapes(), false, 3.0f));
    const size_t gathered = targets.gatherings();
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        for (THW_Path* s : moving)
            moveShapeBy(*s, Pt(0.5f, -0.5f));
        // Zoomed in and out about a point between moves (cells fit the reach again).
        env.View.zoomAbout(Pt(150.0f, 150.0f), step % 2 == 0 ? 2.5 : 0.3, 0.0f, 1e9f);
        expectAnswersOfTheWalk(3.0f, 120, 30, true, {false});
    }
    EXPECT_EQ(targets.gatherings(), gathered);
    // A zoom change the targets were not told of still answers as the walk.
    env.View.zoomAbout(Pt(150.0f, 150.0f), 0.05, 0.0f, 1e9f);
    expectAnswersOfTheWalk(3.0f, 120, 30, false);
    env.View.zoomAbout(Pt(150.0f, 150.0f), 40.0, 0.0f, 1e9f);
    expectAnswersOfTheWalk(3.0f, 120, 30, false);
}

// Anything but the moving shapes changing gathers the targets anew, and the
// answers follow it.
TEST_F(SnapTargetsTest, GatheredAnewWhenAnythingButTheMovingShapesChanges)
{
    makeDrawing(300, 25);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a shape that stays moved",
         [&] {
             for (THW_Path* s : doc.shapes())
                 if (!s->Selected() && !isKind(s, THW_ShapeKind::Other)) {
                     moveShapeBy(*s, Pt(3, 1));
                     break;
                 }
         }},
        {"a hidden layer shown", [&] { doc.setLayerVisible(hiddenLayer, true); }},
        {"the layer hidden again", [&] { doc.setLayerVisible(hiddenLayer, false); }},
        {"a palette entry shown", [&] { palette.at(3)->setIsVisible(true); }},
        {"a moving shape dropped from the selection", [&] { moving.back()->SetSelected(false); moving.pop_back(); }},
        {"a shape that stayed selected",
         [&] {
             for (THW_Path* s : doc.shapes())
                 if (!s->Selected()) {
                     s->SetSelected(true);
                     moving.push_back(s);
                     break;
                 }
         }},
        {"a shape added", [&] { addLine(doc, Pt(3, 3), Pt(7.5f, 3)); }},
        {"a shape taken out",
         [&] {
             THW_Path* last = doc.Last();
             THWState::removeIntersectionsOf(meetings, last);
             std::erase(moving, last);
             doc.remove(last);
         }},
        {"two shapes swapped", [&] { doc.exchange(2, 9); }},
        {"a meeting point added", [&] { meetings.Add(std::make_unique<TIntersection>(Pt(4.5f, 4.5f), doc.Items(0), doc.Items(3))); }},
        {"a meeting point freed and another made in its place",
         [&] {
             TIntersection* last = meetings.items().back();
             THW_Path* a = last->Path1();
             THW_Path* b = last->Path2();
             const TPointF p = last->Point() + Pt(0.5f, 0.0f);
             meetings.takeAt(meetings.Count() - 1).reset();
             meetings.Add(std::make_unique<TIntersection>(p, a, b));
         }},
        {"a hole leaves the holes", [&] {
             for (THW_Path* s : doc.shapes())
                 if (isKind(s, THW_ShapeKind::StitchHole) && !s->Selected()) {
                     s->setKind(THW_ShapeKind::Ellipse);
                     break;
                 }
         }},
        // The kind alone changed: a free outline is never a target.
        {"a line made a free outline", [&] {
             for (THW_Path* s : doc.shapes())
                 if (isKind(s, THW_ShapeKind::Line) && !s->Selected() && doc.layerVisible(s->LayerID())) {
                     s->setKind(THW_ShapeKind::Other);
                     break;
                 }
         }},
    };
    ASSERT_TRUE(targets.prepare(env, doc.shapes(), false, 4.0f));
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const size_t before = targets.gatherings();
        change();
        ASSERT_TRUE(targets.prepare(env, doc.shapes(), false, 4.0f));
        EXPECT_EQ(targets.gatherings(), before + 1);
        expectAnswersOfTheWalk(4.0f, 100, 25, true, {false});
    }
}

// Targets gathered in the memory an earlier drag let go of (a larger
// drawing elsewhere) answer as the walk, and nothing of the earlier targets
// is found: not where its features and meeting points were, nor after
// a smaller gathering in the memory of a larger one.
TEST_F(SnapTargetsTest, GatheredInTheMemoryOfAnEarlierDragAnswerAsTheWalk)
{
    std::vector<TPointF> earlierPoints;
    {
        TShapeList earlierDoc;
        TIntersections earlierMeetings;
        TSnapEnv earlierEnv = env;
        earlierEnv.PathList = &earlierDoc;
        earlierEnv.Intersections = &earlierMeetings;
        earlierEnv.SnapPoints = nullptr;
        for (int i = 0; i < 2000; ++i) {
            const TPointF a = Pt(1000.0f + float(i % 50), 1000.0f + float(i / 50));
            THW_Path* s = addLine(earlierDoc, a, a + Pt(0.5f, 0.25f));
            earlierPoints.push_back(s->StartPt());
            earlierMeetings.Add(std::make_unique<TIntersection>(a + Pt(0.25f, 0.125f), s, s));
            earlierPoints.push_back(a + Pt(0.25f, 0.125f));
        }
        TSnapTargets earlier;
        ASSERT_TRUE(earlier.prepare(earlierEnv, earlierDoc.shapes(), false, 4.0f));
        earlier.clear();
    }
    makeDrawing(300, 25);
    expectAnswersOfTheWalk(4.0f, 150, 25);
    TSnapEnv kept = env;
    kept.Targets = &targets;
    for (const TPointF& q : earlierPoints) {
        const TPointF screen = env.View.realToScreenPt(q);
        ASSERT_FALSE(ask(env, screen, 4.0f, false, nullptr).first);
        ASSERT_EQ(ask(kept, screen, 4.0f, false, nullptr), ask(env, screen, 4.0f, false, nullptr));
    }

    // Gathered again for fewer shapes, in the memory of the gathering before.
    targets.clear();
    while (doc.Count() > 120) {
        THW_Path* last = doc.Last();
        THWState::removeIntersectionsOf(meetings, last);
        std::erase(moving, last);
        doc.remove(last);
    }
    expectAnswersOfTheWalk(4.0f, 150, 25);
}

// Another list, or a search that takes the selected shapes in, is not
// answered from the targets.
TEST_F(SnapTargetsTest, OnlyTheSearchTheyWerePreparedForIsAnswered)
{
    THW_Path* a = addLine(doc, Pt(0, 0), Pt(10, 0));
    a->SetSelected(true);
    addLine(doc, Pt(0, 0.2f), Pt(10, 0.2f));
    ASSERT_TRUE(targets.prepare(env, doc.shapes(), true, 5.0f));
    TSnapEnv kept = env;
    kept.Targets = &targets;
    TPointF out;
    // The selected line's end is nearest: a search taking it in finds it.
    ASSERT_TRUE(findSnapPoint(kept, 0.0f, -0.5f, 5.0f, doc.shapes(), false, out, true));
    EXPECT_TRUE(out.exactlyEquals(Pt(0, 0)));
    ASSERT_TRUE(findSnapPoint(kept, 0.0f, -0.5f, 5.0f, doc.shapes(), true, out, true));
    EXPECT_TRUE(out.exactlyEquals(Pt(0, 0.2f)));
    TShapeList other;
    addLine(other, Pt(0, 0.1f), Pt(10, 0.1f));
    ASSERT_TRUE(findSnapPoint(kept, 0.0f, -0.5f, 5.0f, other.shapes(), true, out, true));
    EXPECT_TRUE(out.exactlyEquals(Pt(0, 0.1f)));
}

}  // namespace

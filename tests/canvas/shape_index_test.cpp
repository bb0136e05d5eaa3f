// The spatial index gives the searches the same answers as walking every
// shape: hit testing, snapping, the snap-target highlight, the range selection
// and the paint, over the large benchmark drawing at two zooms, for random
// points and rectangles (fixed seed), and again after shapes were moved,
// removed, added and reordered.
#include "../../bench/bench_document.h"

#include "plain_paint.h"

#include "canvas/hit_test.h"
#include "canvas/selection.h"
#include "canvas/snapping.h"
#include "model/line_palette.h"
#include "model/intersections.h"
#include "model/shape_index.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <limits>
#include <random>

namespace {

constexpr float kW = 1920.0f;
constexpr float kH = 1080.0f;

// Runs `f` with the index off and gives back its result; the index is on again after.
template <class F>
auto withoutIndex(F f)
{
    // The full walk, measuring every segment of every shape.
    setShapeIndexEnabled(false);
    setHitTestSkipsFarSegments(false);
    auto r = f();
    setShapeIndexEnabled(true);
    setHitTestSkipsFarSegments(true);
    return r;
}

struct ShapeIndexTest : ::testing::Test {
    static std::unique_ptr<TBenchDocument> bd;
    TLinePalette pal;
    std::mt19937 rng{7654321u};

    static void SetUpTestSuite()
    {
        // Fewer shapes than the benchmarks use keeps the test quick; the
        // kinds and the density of crossings are the same.
        bd = buildBenchDocument(150, 10);
        rebuildIntersections(bd->doc(), bd->state->Intersections());
    }
    static void TearDownTestSuite() { bd.reset(); }
    void TearDown() override { setShapeIndexEnabled(true); }

    TShapeList& doc() { return bd->doc(); }

    TViewTransform view(double zoom)
    {
        TViewTransform v;
        v.zoomToFit(false, THWState::calcBoundaryOfPaths(doc().shapes()), kW, kH);
        if (zoom != 1.0)
            v.zoomAbout(TPointF(kW / 2.0f, kH / 2.0f), zoom, 0.0f, 1e9f);
        return v;
    }

    float uniform(float lo, float hi)
    {
        return bench_detail::uniform(rng, lo, hi);
    }

    // Random model points: half anywhere over the drawing, half within a few
    // pixels of an outline point or a hole, where the searches find things.
    std::vector<TPointF> samplePoints(const TViewTransform& v, int n)
    {
        const TRectF box = THWState::calcBoundaryOfPaths(doc().shapes());
        std::vector<TPointF> out;
        const float px = float(1.0 / v.FScale.x);
        for (int i = 0; i < n; ++i) {
            if (i % 2 == 0) {
                out.emplace_back(uniform(box.Left - 5.0f, box.Right + 5.0f), uniform(box.Top - 5.0f, box.Bottom + 5.0f));
                continue;
            }
            THW_Path* s = doc().shapes()[size_t(rng() % doc().shapes().size())];
            const auto& pts = s->Data().Points();
            const TPointF at = pts.empty() ? s->StartPt() : pts[size_t(rng() % pts.size())].Point;
            out.emplace_back(at.x + uniform(-8.0f, 8.0f) * px, at.y + uniform(-8.0f, 8.0f) * px);
        }
        return out;
    }

    void expectSearchesAgree(const TViewTransform& v, int n)
    {
        THitTestEnv hit;
        hit.PathList = &doc();
        hit.View = v;
        hit.Pallets = &pal;
        TSnapEnv snap;
        snap.View = v;
        snap.PathList = &doc();
        snap.Pallets = &pal;
        snap.Intersections = &bd->state->Intersections();
        const std::vector<TPointF> extra = {TPointF(500.0f, 500.0f), TPointF(250.0f, 750.0f)};
        snap.SnapPoints = &extra;
        const std::vector<THW_Path*>& shapes = doc().shapes();

        for (const TPointF& q : samplePoints(v, n)) {
            SCOPED_TRACE(testing::Message() << "at " << q.x << ", " << q.y);
            struct TCase {
                bool drag, click, insideOther, allLayers;
            };
            for (const TCase c : {TCase{true, false, false, true}, TCase{false, true, false, false},
                                  TCase{false, false, true, true}}) {
                // The shapes hit, and the segments they were last hit at.
                auto ask = [&] {
                    const auto r = getPathsAtPoint(hit, shapes, c.drag, q, c.click, c.insideOther, c.allLayers);
                    std::vector<int> segments;
                    for (THW_Path* s : r)
                        segments.push_back(s->ClickedPathIndex());
                    return std::make_pair(r, segments);
                };
                for (THW_Path* s : shapes)
                    s->setClickedPathIndex(-1);
                const auto indexed = ask();
                for (THW_Path* s : shapes)
                    s->setClickedPathIndex(-1);
                const auto walked = withoutIndex(ask);
                EXPECT_EQ(indexed, walked);
            }
            const TPointF sp = v.realToScreenPt(q);
            for (bool excludeSelected : {false, true})
                for (bool excludeHoles : {false, true}) {
                    using TAnswer = std::pair<bool, std::pair<float, float>>;
                    auto ask = [&]() -> TAnswer {
                        TPointF out(-1.0f, -1.0f);
                        const bool f = findSnapPoint(snap, sp.x, sp.y, 10.0f, shapes, excludeSelected, out, excludeHoles);
                        return {f, {out.x, out.y}};
                    };
                    EXPECT_EQ(ask(), withoutIndex(ask));
                }
            using THighlight = std::pair<bool, std::vector<std::pair<float, float>>>;
            auto highlight = [&]() -> THighlight {
                bool single = false;
                std::vector<std::pair<float, float>> pts;
                for (const TPointF& p : getSnapHighlightPoints(snap, q, single))
                    pts.emplace_back(p.x, p.y);
                return {single, pts};
            };
            EXPECT_EQ(highlight(), withoutIndex(highlight));
        }
    }

    void expectRangesAgree(int n)
    {
        TSelectionEnv env;
        env.PathList = &doc();
        env.Pallets = &pal;
        const TRectF box = THWState::calcBoundaryOfPaths(doc().shapes());
        for (int i = 0; i < n; ++i) {
            const TPointF a(uniform(box.Left, box.Right), uniform(box.Top, box.Bottom));
            const float size = uniform(1.0f, 400.0f);
            const TPointF b(a.x + uniform(-size, size), a.y + uniform(-size, size));
            const bool shift = i % 3 == 0;
            const bool alt = i % 4 == 1;
            auto pick = [&] {
                for (THW_Path* s : doc().shapes())
                    s->setSelected(false);
                return selectShapesInRange(env, a, b, shift, alt);
            };
            const auto indexed = pick();
            const auto walked = withoutIndex(pick);
            EXPECT_EQ(indexed, walked) << "rectangle " << i;
        }
        for (THW_Path* s : doc().shapes())
            s->setSelected(false);
    }

    QImage paint(const TViewTransform& v)
    {
        TPlainPaint plain;
        return TPlainPaint::paint(plain.context(doc(), v), int(kW), int(kH));
    }
};

std::unique_ptr<TBenchDocument> ShapeIndexTest::bd;

TEST_F(ShapeIndexTest, HitTestSnapAndHighlightEqualTheFullWalkAtTwoZooms)
{
    expectSearchesAgree(view(1.0), 120);
    expectSearchesAgree(view(10.0), 120);
    // With some shapes selected the searches that leave them out take part.
    for (size_t i = 0; i < doc().shapes().size(); i += 5)
        doc().shapes()[i]->setSelected(true);
    expectSearchesAgree(view(1.0), 60);
    for (THW_Path* s : doc().shapes())
        s->setSelected(false);
}

TEST_F(ShapeIndexTest, RangeSelectionEqualsTheFullWalk)
{
    expectRangesAgree(150);
}

TEST_F(ShapeIndexTest, SearchesStayEqualAfterShapesMoveAndTheListChanges)
{
    // Moved through the shapes' own builders, as the commands and undo do.
    for (size_t i = 0; i < bd->outlines.size(); i += 7)
        moveOutlineBy(bd->outlines[i], TPointF(uniform(-300.0f, 300.0f), uniform(-300.0f, 300.0f)));
    for (size_t i = 0; i < bd->holes.size(); i += 13)
        bd->holes[i]->createStichPath(bd->holes[i]->StartPt() + TPointF(40.0f, -25.0f), false, bd->iron.get(),
                                      bd->holes[i]->Rotation(), 0.0f);
    // One far outside the area the grid was built for.
    moveOutlineBy(bd->outlines[3], TPointF(5000.0f, -4000.0f));
    expectSearchesAgree(view(1.0), 80);

    // Taken out, put back elsewhere in the order, swapped, and a new shape.
    std::unique_ptr<THW_Path> taken = doc().remove(bd->outlines[10]);
    doc().insert(0, std::move(taken));
    doc().exchange(5, doc().Count() - 1);
    doc().move(doc().Count() - 2, 1);
    auto extra = bd->state->createPath(0);
    extra->drawLinePath(TPointF(100.0f, 100.0f), TPointF(900.0f, 900.0f));
    doc().add(std::move(extra), 0);
    rebuildIntersections(doc(), bd->state->Intersections());
    expectSearchesAgree(view(1.0), 80);
    expectSearchesAgree(view(10.0), 60);
    expectRangesAgree(60);
}

TEST_F(ShapeIndexTest, IndexAnswersTheShapesWhoseBoxesMeetTheRectangle)
{
    TShapeIndex& index = shapeIndexOf(doc());
    const TRectF box = THWState::calcBoundaryOfPaths(doc().shapes());
    // Small rectangles gather the cells' lists; large ones (up to the whole
    // drawing and beyond, as at fit-to-view) test every box in order.
    for (int i = 0; i < 260; ++i) {
        const float reach = i < 200 ? 120.0f : 1400.0f;
        const float l = uniform(box.Left - 50.0f, box.Right), t = uniform(box.Top - 50.0f, box.Bottom);
        const TRectF r = i == 259 ? TRectF(box.Left - 1.0f, box.Top - 1.0f, box.Right + 1.0f, box.Bottom + 1.0f)
                                  : TRectF(l, t, l + uniform(0.0f, reach), t + uniform(0.0f, reach));
        std::vector<int> expected;
        for (int k = 0; k < doc().Count(); ++k) {
            bool finite = true;
            const TRectF b = TShapeIndex::searchBox(*doc().shapes()[size_t(k)], finite);
            if (b.Left <= r.Right && b.Right >= r.Left && b.Top <= r.Bottom && b.Bottom >= r.Top)
                expected.push_back(k);
        }
        EXPECT_EQ(index.query(r), expected) << "rectangle " << i;
    }
}

TEST_F(ShapeIndexTest, PaintCulledByTheIndexIsThePaintOfTheFullWalk)
{
    for (double zoom : {1.0, 10.0}) {
        const QImage indexed = paint(view(zoom));
        const QImage walked = withoutIndex([&] { return paint(view(zoom)); });
        EXPECT_TRUE(indexed == walked) << "zoom " << zoom;
    }
}

// The answer a question must give: every shape whose box meets the
// rectangle, and the shapes without a finite box.
std::vector<int> shapesMeeting(TShapeList& doc, const TRectF& r)
{
    std::vector<int> out;
    for (int k = 0; k < doc.Count(); ++k) {
        bool finite = true;
        const TRectF b = TShapeIndex::searchBox(*doc.shapes()[size_t(k)], finite);
        if (!finite || (b.Left <= r.Right && b.Right >= r.Left && b.Top <= r.Bottom && b.Bottom >= r.Top))
            out.push_back(k);
    }
    return out;
}

// Small rectangles (answered from the cells) and large ones (every box in
// order) over `box` and around it, each compared with the walk.
void expectQuestionsAnswered(TShapeList& doc, const TRectF& box, std::mt19937& rng, int n, const char* when)
{
    const float w = std::max(box.Right - box.Left, 1.0f), h = std::max(box.Bottom - box.Top, 1.0f);
    for (int i = 0; i < n; ++i) {
        const float reach = (i % 5 == 4 ? 1.2f : 0.04f) * std::max(w, h);
        const float l = bench_detail::uniform(rng, box.Left - 0.1f * w, box.Right);
        const float t = bench_detail::uniform(rng, box.Top - 0.1f * h, box.Bottom);
        const TRectF r(l, t, l + bench_detail::uniform(rng, 0.0f, reach), t + bench_detail::uniform(rng, 0.0f, reach));
        EXPECT_EQ(shapeIndexOf(doc).query(r), shapesMeeting(doc, r)) << when << ", rectangle " << i;
    }
}

std::unique_ptr<THW_Path> lineShape(const TPointF& a, const TPointF& b, int id)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, id);
    p->drawLinePath(a, b);
    return p;
}

// Documents of different make-up: the index is asked before and after
// shapes change, while its cells are still to be built (only a whole-drawing
// question asked so far) and after they were, so that each shape is moved
// once and again, out of the grid, to a box too large for the cells, to a
// point that is not finite and back.
TEST(ShapeIndexDocuments, EveryQuestionIsAnsweredAsTheWalkBeforeAndAfterShapesChange)
{
    struct TCase {
        const char* name;
        std::function<std::unique_ptr<TBenchDocument>()> make;
    };
    auto lines = [](int n, float spread, float longest) {
        auto bd = std::make_unique<TBenchDocument>();
        std::mt19937 r(99u + unsigned(n));
        for (int i = 0; i < n; ++i) {
            const TPointF a(bench_detail::uniform(r, 0.0f, spread), bench_detail::uniform(r, 0.0f, spread));
            const TPointF d(bench_detail::uniform(r, -longest, longest), bench_detail::uniform(r, -longest, longest));
            auto p = lineShape(a, a + d, i + 1);
            bd->outlines.push_back(p.get());
            bd->doc().add(std::move(p), 0);
        }
        return bd;
    };
    const std::vector<TCase> cases = {
        {"bench drawing", [] { return buildBenchDocument(40, 6); }},
        {"short lines", [&] { return lines(400, 1000.0f, 5.0f); }},
        // Enough cells that a line across the drawing is too large for them.
        {"many short lines and one across them",
         [&] {
             // (At a place the first moves below leave alone.)
             auto bd = lines(6001, 1000.0f, 5.0f);
             auto across = lineShape(TPointF(-1000.0f, -1000.0f), TPointF(2000.0f, 2000.0f), 6002);
             bd->outlines.push_back(across.get());
             bd->doc().add(std::move(across), 0);
             return bd;
         }},
        {"short and long lines", [&] { return lines(300, 500.0f, 600.0f); }},
        {"lines on one spot", [&] { return lines(50, 0.0f, 0.0f); }},
        {"one line", [&] { return lines(1, 10.0f, 3.0f); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TBenchDocument> bd = c.make();
        TShapeList& doc = bd->doc();
        std::mt19937 rng(4242u);
        // The area of the drawing as opened (a shape is made infinite below).
        const TRectF box = THWState::calcBoundaryOfPaths(doc.shapes());
        const float w = std::max(box.Right - box.Left, 1.0f);
        // The first question over the whole drawing, as the first paint asks.
        const TRectF all(box.Left - 1.0f, box.Top - 1.0f, box.Right + 1.0f, box.Bottom + 1.0f);
        EXPECT_EQ(shapeIndexOf(doc).query(all), shapesMeeting(doc, all));
        std::vector<THW_Path*>& outlines = bd->outlines;
        auto moveSome = [&](size_t first, size_t step, const TPointF& by) {
            for (size_t i = first; i < outlines.size(); i += step)
                moveOutlineBy(outlines[i], by);
        };
        // Changed before any question needed the cells.
        moveSome(0, 3, TPointF(0.3f * w, -0.2f * w));
        outlines[0]->drawLinePath(TPointF(0.0f, 0.0f), TPointF(std::numeric_limits<float>::infinity(), 1.0f));
        expectQuestionsAnswered(doc, box, rng, 60, "changed before the cells were built");
        // Changed again after: shapes moved a second and third time, one
        // back from the infinite, one out of the grid, one across it all.
        moveSome(0, 3, TPointF(-0.1f * w, 0.4f * w));
        moveSome(1, 4, TPointF(0.05f * w, 0.05f * w));
        outlines[0]->drawLinePath(box.TopLeft(), box.TopLeft() + TPointF(1.0f, 1.0f));
        if (outlines.size() > 2) {
            outlines[1]->drawLinePath(TPointF(box.Right + 3.0f * w, box.Bottom + 2.0f * w),
                                      TPointF(box.Right + 3.0f * w + 1.0f, box.Bottom + 2.0f * w));
            outlines[2]->drawLinePath(box.TopLeft(), box.BottomRight());
        }
        expectQuestionsAnswered(doc, box, rng, 60, "changed after the cells were built");
        if (outlines.size() > 2) {
            // The long one made short again and the far one brought back.
            outlines[2]->drawLinePath(box.BottomRight(), box.BottomRight() - TPointF(2.0f, 2.0f));
            moveOutlineBy(outlines[1], TPointF(-3.0f * w, -2.0f * w));
        }
        moveSome(2, 5, TPointF(0.01f * w, 0.0f));
        expectQuestionsAnswered(doc, box, rng, 60, "changed once more");
    }
}

// A dragged paste of a whole drawing moves every shape at each step, more
// shapes than the change log holds: the grid is made again over the same
// list, and keeps answering by the document's positions. Between steps many
// questions come with nothing changed, and a change of the order alone (two
// shapes swapped, the count the same) is still seen.
TEST(ShapeIndexDocuments, AnswersFollowShapesMovedMoreOftenThanTheLogHoldsAndTheOrderChanging)
{
    TBenchDocument bd;
    TShapeList& doc = bd.doc();
    std::mt19937 rng(77u);
    std::vector<THW_Path*> lines;
    for (int i = 0; i < 3000; ++i) {
        const TPointF a(bench_detail::uniform(rng, 0.0f, 800.0f), bench_detail::uniform(rng, 0.0f, 800.0f));
        auto p = lineShape(a, a + TPointF(2.0f, 1.0f), i + 1);
        lines.push_back(p.get());
        doc.add(std::move(p), 0);
    }
    const TRectF box(-100.0f, -100.0f, 1000.0f, 1000.0f);
    expectQuestionsAnswered(doc, box, rng, 20, "as made");
    for (int step = 1; step <= 25; ++step) {
        SCOPED_TRACE(step);
        // 3,000 notes a step: the log of 65,536 is outrun after 22 steps.
        for (THW_Path* l : lines)
            moveOutlineBy(l, TPointF(3.0f, -2.0f));
        const TRectF moved(box.Left + 3.0f * step, box.Top - 2.0f * step, box.Right + 3.0f * step,
                           box.Bottom - 2.0f * step);
        expectQuestionsAnswered(doc, moved, rng, 8, "moved");
    }
    // Two far apart swapped: same count, another order.
    doc.exchange(0, doc.Count() - 1);
    expectQuestionsAnswered(doc, THWState::calcBoundaryOfPaths(doc.shapes()), rng, 40, "two swapped");
    for (int step = 0; step < 25; ++step)
        for (THW_Path* l : lines)
            moveOutlineBy(l, TPointF(-1.0f, 1.0f));
    doc.exchange(1, 2);
    expectQuestionsAnswered(doc, THWState::calcBoundaryOfPaths(doc.shapes()), rng, 40, "moved and swapped again");
}

TEST(ShapeIndexSmall, ShapeWithCoordinatesThatAreNotFiniteIsAlwaysAnswered)
{
    TShapeList doc;
    auto a = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
    a->drawLinePath(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    auto b = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 2);
    b->drawLinePath(TPointF(0.0f, 0.0f), TPointF(std::numeric_limits<float>::infinity(), 5.0f));
    doc.add(std::move(a), 0);
    doc.add(std::move(b), 0);
    EXPECT_EQ(shapeIndexOf(doc).query(TRectF(100.0f, 100.0f, 110.0f, 110.0f)), std::vector<int>{1});
    EXPECT_EQ(shapeIndexOf(doc).query(TRectF(-1.0f, -1.0f, 1.0f, 1.0f)), (std::vector<int>{0, 1}));
    // A shape moved by its builder is found at its new place at once.
    doc.Items(0)->drawLinePath(TPointF(200.0f, 200.0f), TPointF(205.0f, 205.0f));
    EXPECT_EQ(shapeIndexOf(doc).query(TRectF(-1.0f, -1.0f, 1.0f, 1.0f)), std::vector<int>{1});
    EXPECT_EQ(shapeIndexOf(doc).query(TRectF(201.0f, 201.0f, 202.0f, 202.0f)), (std::vector<int>{0, 1}));
}

}  // namespace

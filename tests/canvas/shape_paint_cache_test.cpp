// The picture kept of the unchanged shapes during a drag or a hover gives the
// picture of a full paint pixel for pixel, at three zooms, for the benchmark
// drawing and for a small drawing of every kind (selected and not, holes,
// markers), and it follows every change it could show.
#include "../../bench/bench_document.h"
#include "canvas_test_shapes.h"
#include "picture_difference.h"
#include "plain_paint.h"

#include "canvas/canvas_state.h"
#include "canvas/colour_scheme.h"
#include "canvas/interaction_markers.h"
#include "canvas/paint_context.h"
#include "canvas/paint_pipeline.h"
#include "canvas/groups.h"
#include "canvas/selection_move_log.h"
#include "canvas/shape_paint_cache.h"
#include "model/line_palette.h"
#include "model/move_shape.h"
#include "model/options.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

struct ShapePaintCacheTest : ::testing::Test {
    TPlainPaint plain;
    TLinePalette& pal = plain.pal;
    THW_Options& options = plain.options;
    TCanvasState cs;
    TMarkerEnv markers;
    TShapePaintCache cache;

    TPaintContext context(TShapeList& doc, const TViewTransform& view)
    {
        TPaintContext c = plain.context(doc, view);
        c.FShowGrid = true;
        c.SelectToolPressed = false;
        // The line tool under way: a clicked point and the sticky point.
        cs.View = view;
        cs.Scheme = c.Scheme;
        cs.Clicked_Points = {view.screenToRealExact(TPointF(kW / 3.0f, kH / 3.0f))};
        cs.FStickyExists = true;
        cs.FStickyPoint = view.screenToRealExact(TPointF(kW / 2.0f, kH / 2.0f));
        cs.FLastMousePos = TPointF(kW / 2.0f + 1.0f, kH / 2.0f + 1.0f);
        markers.State = &cs;
        markers.ToolName = QStringLiteral("sbLine");
        c.Hooks.paintCursorPoint = [this](TCanvas& canvas) { paintStickyPoint(canvas, markers); };
        c.Hooks.paintClickedPoints = [this](TCanvas& canvas) { paintClickedPoints(canvas, cs); };
        c.Hooks.paintCursorMarker = [this](TCanvas& canvas) { paintCursorMarker(canvas, markers); };
        return c;
    }

    QImage paint(TPaintContext c, bool cached)
    {
        c.ShapeCache = cached ? &cache : nullptr;
        return TPlainPaint::paint(c, kW, kH);
    }

    // The full paint, the paint that makes the picture and the paint from it agree.
    void expectCachedEqualsFull(TShapeList& doc, const TViewTransform& view, const char* what)
    {
        const QImage full = paint(context(doc, view), false);
        EXPECT_TRUE(paint(context(doc, view), true) == full) << what << " (picture made)";
        EXPECT_TRUE(cache.holdsPicture()) << what;
        EXPECT_TRUE(paint(context(doc, view), true) == full) << what << " (from the picture)";
    }

    static TViewTransform viewOf(TShapeList& doc, double zoom)
    {
        TViewTransform v;
        v.zoomToFit(false, THWState::calcBoundaryOfPaths(doc.shapes()), float(kW), float(kH));
        if (zoom != 1.0)
            v.zoomAbout(TPointF(kW / 2.0f, kH / 2.0f), zoom, 0.0f, 1e9f);
        return v;
    }
};

// A drawing of every kind: lines, a curve, an arc, circles, a dot, a filled
// outline, holes and a text; some selected.
struct TEveryKind {
    THWState st;
    TPrickingIron iron;
    std::vector<THW_Path*> shapes;

    TEveryKind()
    {
        TShapeList& doc = st.PathList();
        shapes.push_back(addLine(doc, Pt(0, 0), Pt(80, 10)));
        shapes.push_back(addBezier(doc, Pt(10, 20), Pt(30, 60), Pt(60, -10), Pt(90, 30)));
        auto arc = st.createPath(0);
        arc->drawArcPath(TPointF(40.0f, 60.0f), TPointF(20.0f, 20.0f), TPointF(60.0f, 60.0f), TPointF(40.0f, 80.0f),
                         90.0f);
        shapes.push_back(arc.get());
        doc.add(std::move(arc), 0);
        shapes.push_back(addCircle(doc, Pt(70, 60), 25.0f));
        shapes.push_back(addDot(doc, Pt(85, 85)));
        shapes.push_back(addOtherRect(doc, 5, 70, 25, 90));
        for (int i = 0; i < 6; ++i) {
            auto h = st.createPath(36);
            h->createStichPath(TPointF(10.0f + 4.0f * float(i), 0.5f + 0.5f * float(i)), false, &iron, 7.0f, 0.0f);
            shapes.push_back(h.get());
            doc.add(std::move(h), 0);
        }
        auto text = st.createPath(0);
        text->drawTextPath(QStringLiteral("Hide"), TPointF(50.0f, 90.0f), 8.0f, 0.0f, QStringLiteral("Sans"), 0.0f,
                           1.0f);
        shapes.push_back(text.get());
        doc.add(std::move(text), 0);
        // Selected: the curve, the circle and one hole.
        shapes[1]->setSelected(true);
        shapes[3]->setSelected(true);
        shapes[8]->setSelected(true);
    }
};

TEST_F(ShapePaintCacheTest, EveryKindSelectedAndNotPaintsTheSameAtThreeZooms)
{
    TEveryKind d;
    for (double zoom : {1.0, 3.0, 9.0}) {
        const TViewTransform v = viewOf(d.st.PathList(), zoom);
        expectCachedEqualsFull(d.st.PathList(), v, "every kind");
    }
}

TEST_F(ShapePaintCacheTest, BenchDrawingPaintsTheSameAtThreeZoomsWhileAnOutlineIsDragged)
{
    auto bd = buildBenchDocument(100, 6);
    THW_Path* dragged = bd->outlines[150];
    dragged->setSelected(true);
    for (double zoom : {1.0, 4.0, 12.0}) {
        const TViewTransform v = viewOf(bd->doc(), zoom);
        expectCachedEqualsFull(bd->doc(), v, "bench");
        // A few drag frames: the dragged outline moves, the pictures stay;
        // outlines lie above it in paint order, kept in the second picture.
        for (int i = 0; i < 3; ++i) {
            moveOutlineBy(dragged, TPointF(1.5f, -0.5f));
            const QImage full = paint(context(bd->doc(), v), false);
            EXPECT_TRUE(paint(context(bd->doc(), v), true) == full) << "zoom " << zoom << " frame " << i;
            const TRectF seen = v.getVisibleRealRect(float(kW), float(kH)).Normalized();
            const TRectF box = dragged->getBoundary(false);
            const bool inView = box.Left <= seen.Right && box.Right >= seen.Left && box.Top <= seen.Bottom &&
                                box.Bottom >= seen.Top;
            if (zoom == 1.0) {
                ASSERT_TRUE(inView);
            }
            EXPECT_EQ(cache.holdsPictureAbove(), inView) << "zoom " << zoom << " frame " << i;
        }
    }
}

// While the dragged shapes change, the shapes above them do too (restyled,
// moved, taken out): each frame still gives the full paint's picture.
TEST_F(ShapePaintCacheTest, PictureAboveTheDraggedShapesFollowsTheirChanges)
{
    auto bd = buildBenchDocument(40, 4);
    THW_Path* dragged = bd->outlines[10];
    dragged->setSelected(true);
    const TViewTransform v = viewOf(bd->doc(), 2.0);
    expectCachedEqualsFull(bd->doc(), v, "start");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"outline above recoloured", [&] { bd->outlines[30]->setColor(0xFF00FF00u); }},
        {"outline above moved", [&] { moveOutlineBy(bd->outlines[31], TPointF(4.0f, 3.0f)); }},
        {"outline above taken out", [&] { bd->doc().remove(bd->outlines[32]); }},
        {"outline above selected too", [&] { bd->outlines[33]->setSelected(true); }},
        {"dragged one moved", [&] { moveOutlineBy(dragged, TPointF(-2.0f, 1.0f)); }},
    };
    for (const auto& [what, apply] : changes) {
        apply();
        const QImage full = paint(context(bd->doc(), v), false);
        EXPECT_TRUE(paint(context(bd->doc(), v), true) == full) << what;
        EXPECT_TRUE(paint(context(bd->doc(), v), true) == full) << what << " (second frame)";
        EXPECT_TRUE(cache.holdsPictureAbove()) << what;
    }
}

// Another drawing opened in the same window: the pictures are painted again
// over the memory of the ones before (drawn the size of the area), and every
// frame is still the full paint's picture, with nothing of the drawing before.
TEST_F(ShapePaintCacheTest, PicturesPaintedAgainOverTheOnesBeforePaintAsAFullPaint)
{
    auto first = buildBenchDocument(40, 4);
    first->outlines[10]->setSelected(true);
    const TViewTransform v1 = viewOf(first->doc(), 2.0);
    expectCachedEqualsFull(first->doc(), v1, "first drawing");
    moveOutlineBy(first->outlines[10], TPointF(1.0f, 1.0f));
    EXPECT_TRUE(paint(context(first->doc(), v1), true) == paint(context(first->doc(), v1), false));
    ASSERT_TRUE(cache.holdsPictureAbove());
    first.reset();

    for (const uint32_t seed : {7u, 11u}) {
        auto next = buildBenchDocument(30, 3, seed);
        THW_Path* dragged = next->outlines[5];
        dragged->setSelected(true);
        for (double zoom : {1.0, 3.0}) {
            const TViewTransform v = viewOf(next->doc(), zoom);
            expectCachedEqualsFull(next->doc(), v, "next drawing");
            for (int i = 0; i < 2; ++i) {
                moveOutlineBy(dragged, TPointF(-1.5f, 0.5f));
                const QImage full = paint(context(next->doc(), v), false);
                EXPECT_TRUE(paint(context(next->doc(), v), true) == full)
                    << "seed " << seed << " zoom " << zoom << " frame " << i;
            }
        }
    }
}

// Drag frames take the list of shapes in view from the one kept while the
// unchanged shapes stay as they were; every change a paint shows (including
// the values a shape's change mark leaves out) and every shape coming into
// or leaving the view still gives the full paint's picture.
TEST_F(ShapePaintCacheTest, DragFramesFromTheKeptShapeListPaintAsAFullPaint)
{
    auto bd = buildBenchDocument(100, 6);
    TShapeList& doc = bd->doc();
    THW_Path* dragged = bd->outlines[150];
    dragged->setSelected(true);
    const TViewTransform v = viewOf(doc, 4.0);
    const TRectF seen = v.getVisibleRealRect(float(kW), float(kH)).Normalized();
    auto inView = [&](THW_Path* p) {
        const TRectF b = p->getBoundary(false);
        return b.Left <= seen.Right && b.Right >= seen.Left && b.Top <= seen.Bottom && b.Bottom >= seen.Top;
    };
    auto firstOf = [&](const std::vector<THW_Path*>& list, bool wantInView) {
        for (THW_Path* p : list)
            if (p != dragged && inView(p) == wantInView)
                return p;
        return static_cast<THW_Path*>(nullptr);
    };
    ASSERT_TRUE(inView(dragged));
    THW_Path* hole = firstOf(bd->holes, true);
    THW_Path* outline = firstOf(bd->outlines, true);
    THW_Path* other = nullptr;
    for (THW_Path* p : bd->outlines)
        if (p != dragged && p != outline && inView(p) && !other)
            other = p;
    THW_Path* away = firstOf(bd->outlines, false);
    ASSERT_TRUE(hole && outline && other && away);
    const TPointF centre = v.screenToRealExact(TPointF(kW / 2.0f, kH / 2.0f));
    const TPointF far(seen.Right - seen.Left + 50.0f, 0.0f);

    expectCachedEqualsFull(doc, v, "start");
    struct TStep {
        const char* what;
        std::function<void()> apply;
        bool listKept;  // the frame after it takes the kept list
    };
    const std::vector<TStep> steps = {
        {"dragged outline moved", [&] { moveOutlineBy(dragged, TPointF(1.5f, -0.5f)); }, true},
        {"dragged outline moved again", [&] { moveOutlineBy(dragged, TPointF(-0.5f, 1.0f)); }, true},
        {"dragged outline moved out of view", [&] { moveOutlineBy(dragged, far); }, false},
        {"dragged outline moved back", [&] { moveOutlineBy(dragged, TPointF(-far.x, -far.y)); }, false},
        {"outline from out of view moved in",
         [&] { moveOutlineBy(away, centre - away->getBoundary(false).TopLeft()); }, false},
        {"hole in view marked with its direction",
         [&] {
             hole->setTemp_OnPath(outline);
             hole->setTemp_vector(TPointF(0.6f, 0.8f));
         },
         false},
        {"outline in view given arrows", [&] { outline->setShowArrowEd(true); }, false},
        {"arrow length changed", [&] { outline->setArrowLen(4.0f); }, false},
        {"outline in view recoloured", [&] { other->setColor(0xFF00FF00u); }, false},
        {"outline in view on a hidden layer",
         [&] {
             doc.addLayer(1, QStringLiteral("Two"), true);
             doc.setLayerVisible(1, false);
             other->setLayerID(1);
         },
         false},
        {"outline in view selected too", [&] { outline->setSelected(true); }, false},
        {"both moved", [&] {
             moveOutlineBy(dragged, TPointF(1.0f, 1.0f));
             moveOutlineBy(outline, TPointF(1.0f, 1.0f));
         }, true},
        {"outline in view deselected", [&] { outline->setSelected(false); }, false},
    };
    for (const TStep& step : steps) {
        step.apply();
        const QImage full = paint(context(doc, v), false);
        EXPECT_TRUE(paint(context(doc, v), true) == full) << step.what;
        EXPECT_EQ(cache.lastPaintKeptShapeList(), step.listKept) << step.what;
        // The frame after, with nothing changed, keeps the list.
        EXPECT_TRUE(paint(context(doc, v), true) == full) << step.what << " (second frame)";
        EXPECT_TRUE(cache.lastPaintKeptShapeList()) << step.what << " (second frame)";
    }
}

TEST_F(ShapePaintCacheTest, PictureFollowsEveryChangeItShows)
{
    TEveryKind d;
    TShapeList& doc = d.st.PathList();
    const TViewTransform v = viewOf(doc, 2.0);
    expectCachedEqualsFull(doc, v, "start");

    struct TChange {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<TChange> changes = {
        {"unselected line moved", [&] { d.shapes[0]->drawLinePath(Pt(0, 5), Pt(70, 40)); }},
        {"unselected hole moved",
         [&] { d.shapes[7]->createStichPath(TPointF(30.0f, 30.0f), false, &d.iron, 45.0f, 0.0f); }},
        {"shape recoloured", [&] { d.shapes[4]->setColor(0xFF00FF00u); }},
        {"shape thicker", [&] { d.shapes[0]->setThickness(3.0f); }},
        {"palette entry hidden", [&] { pal.at(d.shapes[0]->PalletIndex())->setIsVisible(false); }},
        {"palette entry shown again", [&] { pal.at(d.shapes[0]->PalletIndex())->setIsVisible(true); }},
        {"layer hidden", [&] {
             doc.addLayer(1, QStringLiteral("Two"), true);
             d.shapes[5]->setLayerID(1);
             doc.setLayerVisible(1, false);
         }},
        {"selection changed", [&] {
             d.shapes[3]->setSelected(false);
             d.shapes[0]->setSelected(true);
         }},
        {"shape added", [&] { addLine(doc, Pt(0, 90), Pt(90, 0)); }},
        {"shape taken out", [&] { doc.remove(d.shapes[2]); }},
        {"order changed", [&] { doc.exchange(0, doc.Count() - 1); }},
        {"grid switched off", [&] { /* below */ }},
    };
    for (const TChange& c : changes) {
        c.apply();
        TPaintContext ctx = context(doc, v);
        if (std::string(c.what) == "grid switched off")
            ctx.FShowGrid = false;
        const QImage full = paint(ctx, false);
        EXPECT_TRUE(paint(ctx, true) == full) << c.what;
        EXPECT_TRUE(paint(ctx, true) == full) << c.what << " (second frame)";
    }
    // View, background, scheme and options.
    TPaintContext panned = context(doc, v);
    panned.View.pan(13.0f, -7.0f);
    EXPECT_TRUE(paint(panned, true) == paint(panned, false)) << "view";
    TPaintContext white = context(doc, v);
    white.FIsBlackBackgroundMode = false;
    white.Scheme = canvasSchemeFor(false, *pal.at(kStitchingHolePallet));
    EXPECT_TRUE(paint(white, true) == paint(white, false)) << "scheme";
    options.setShowStitchPattern(!options.ShowStitchPattern());
    TPaintContext opts = context(doc, v);
    EXPECT_TRUE(paint(opts, true) == paint(opts, false)) << "options";
}

TEST_F(ShapePaintCacheTest, PrintingAndThePreviewNeverUseThePicture)
{
    TEveryKind d;
    TShapeList& doc = d.st.PathList();
    const TViewTransform v = viewOf(doc, 1.0);
    for (bool preview : {false, true}) {
        cache.drop();
        TPaintContext c = context(doc, v);
        c.FIsPrinting = true;
        c.FIsPrintPreviewing = preview;
        const QImage full = paint(c, false);
        EXPECT_TRUE(paint(c, true) == full);
        EXPECT_FALSE(cache.holdsPicture()) << (preview ? "preview" : "printing");
    }
}


// A drag of more shapes than the log of changed shapes holds: the picture of
// the unchanged ones is read again, found as it was and kept.
TEST_F(ShapePaintCacheTest, PictureOfTheUnchangedShapesOutlivesADragOfMoreShapesThanTheChangeLogHolds)
{
    THWState st;
    TShapeList& doc = st.PathList();
    for (int i = 0; i < 20; ++i)
        addLine(doc, Pt(float(i) * 5.0f, 0.0f), Pt(float(i) * 5.0f + 20.0f, 100.0f));
    std::vector<THW_Path*> dragged;
    for (int i = 0; i < 70000; ++i) {
        const float x = 10.0f + float(i % 280) * 0.25f, y = 20.0f + float(i / 280) * 0.25f;
        dragged.push_back(addLine(doc, Pt(x, y), Pt(x + 0.1f, y + 0.1f)));
        dragged.back()->setSelected(true);
    }
    const TViewTransform v = viewOf(doc, 1.0);
    TPaintContext c = context(doc, v);
    c.FIsShapeDragging = true;
    paint(c, false);  // the grid's tick for this scale
    paint(c, true);
    ASSERT_TRUE(cache.holdsPicture());
    const uint64_t painted = cache.picturesPainted();
    for (THW_Path* p : dragged)
        moveShapeBy(*p, TPointF(0.5f, 0.25f));
    const QImage frame = paint(c, true);
    EXPECT_EQ(cache.picturesPainted(), painted);
    EXPECT_TRUE(frame == paint(c, false));
    // A change of one of the unchanged shapes among so many is still seen.
    for (THW_Path* p : dragged)
        moveShapeBy(*p, TPointF(-0.5f, 0.0f));
    doc.shapes()[3]->setColor(0xFF00FF00u);
    const QImage recoloured = paint(c, true);
    EXPECT_EQ(cache.picturesPainted(), painted + 1);
    EXPECT_TRUE(recoloured == paint(c, false));
}

// ---- the picture of the moving shapes -----------------------------------------------------

// Blending the moving shapes' picture over the first one rounds a channel
// at most this far from painting them there (where antialiased edges of
// several shapes overlap).
constexpr int kBlendRounding = 6;
// A picture a pixel off its place differs by more than this.
constexpr int kOffByAPixel = 40;

// Unselected lines, then a block of selected shapes of every kind that is
// painted from its own values (two of them a group), dragged as one.
struct TMovingDrawing {
    THWState st;
    std::vector<THW_Path*> moving;
    TSelectionMoveLog log;

    TMovingDrawing()
    {
        TShapeList& doc = st.PathList();
        for (int i = 0; i < 24; ++i)
            addLine(doc, Pt(float(i) * 4.0f, 0.0f), Pt(float(i) * 4.0f + 30.0f, 90.0f));
        moving.push_back(addLine(doc, Pt(20, 30), Pt(60, 35)));
        moving.push_back(addBezier(doc, Pt(25, 40), Pt(35, 70), Pt(55, 20), Pt(70, 50)));
        moving.push_back(addCircle(doc, Pt(45, 55), 18.0f));
        moving.push_back(addDot(doc, Pt(30, 60)));
        moving.push_back(addOtherRect(doc, 50, 60, 65, 72));
        moving[0]->setGroupID(7);
        moving[1]->setGroupID(7);
        for (THW_Path* p : moving)
            p->setSelected(true);
    }

    // One step of a drag: every selected shape moved by `d` (mm), logged.
    void move(const TPointF& d)
    {
        const std::vector<THW_Path*>& all = st.PathList().shapes();
        log.beforeMove(all);
        for (THW_Path* p : moving)
            if (p->Selected())
                moveShapeBy(*p, d);
        log.afterMove(all, d);
        invalidateSelectedGroupBoundaries(st);
    }
};

struct MovingPictureTest : ShapePaintCacheTest {
    TMovingDrawing d;
    TViewTransform v;

    void SetUp() override
    {
        v = viewOf(d.st.PathList(), 1.0);
        // The grid chooses its tick on the first paint at a scale.
        paint(dragContext(), false);
    }

    TPaintContext dragContext()
    {
        TPaintContext c = context(d.st.PathList(), v);
        c.SelectToolPressed = true;
        c.FIsMouseDown = false;
        c.FIsShapeDragging = true;
        c.FSelectionCount = int(d.moving.size());
        c.MovingRun = d.log.currentRun(d.st.PathList().shapes());
        c.MovingOffset = d.log.offset();
        c.Hooks.drawGroupBoundaries = [this](TCanvas& canvas) { drawGroupBoundaries(canvas, d.st, v); };
        return c;
    }

    // The drag moved by `pixels` screen pixels.
    void moveByPixels(float dx, float dy) { d.move(TPointF(dx / v.FScale.x, dy / v.FScale.y)); }
};

TEST_F(MovingPictureTest, MovesByWholePixelsLayTheMovingShapesDownAsAPaintThereGivesThem)
{
    moveByPixels(3.0f, 2.0f);
    ASSERT_NE(d.log.currentRun(d.st.PathList().shapes()), 0u);
    const QImage first = paint(dragContext(), true);
    EXPECT_TRUE(cache.holdsMovingPicture());
    EXPECT_FALSE(cache.lastPaintMovedPicture());
    EXPECT_LE(largestChannelDifference(first, paint(dragContext(), false)), kBlendRounding);
    for (const TPointF step : {TPointF(7.0f, 5.0f), TPointF(-20.0f, 11.0f), TPointF(40.0f, -30.0f)}) {
        moveByPixels(step.x, step.y);
        const QImage frame = paint(dragContext(), true);
        EXPECT_TRUE(cache.lastPaintMovedPicture()) << step.x << "," << step.y;
        const QImage full = paint(dragContext(), false);
        EXPECT_LE(largestChannelDifference(frame, full), kBlendRounding) << step.x << "," << step.y;
        // The comparison sees a picture a pixel off its place.
        TPaintContext off = dragContext();
        off.View.pan(1.0f, 0.0f);
        EXPECT_GT(largestChannelDifference(frame, paint(off, false)), kOffByAPixel);
    }
}

// A snap moves the shapes by a fraction of a pixel: the picture shows them
// at the nearest whole pixel, as a paint of them there would.
TEST_F(MovingPictureTest, MovesByAFractionOfAPixelShowTheShapesAtTheNearestWholePixel)
{
    moveByPixels(3.0f, 2.0f);
    paint(dragContext(), true);
    ASSERT_TRUE(cache.holdsMovingPicture());
    TPointF since(0.0f, 0.0f);  // pixels moved since the picture was painted
    for (const TPointF step : {TPointF(6.4f, 5.3f), TPointF(-0.5f, 0.25f), TPointF(12.75f, -3.6f)}) {
        moveByPixels(step.x, step.y);
        since = TPointF(double(since.x) + step.x, double(since.y) + step.y);
        const QImage frame = paint(dragContext(), true);
        EXPECT_TRUE(cache.lastPaintMovedPicture()) << step.x << "," << step.y;
        // The shapes moved on to the nearest whole pixel and painted there.
        const TPointF rest(std::nearbyint(since.x) - since.x, std::nearbyint(since.y) - since.y);
        d.move(TPointF(rest.x / v.FScale.x, rest.y / v.FScale.y));
        TPaintContext there = dragContext();
        EXPECT_LE(largestChannelDifference(frame, paint(there, false)), kBlendRounding) << step.x << "," << step.y;
        there.View.pan(0.0f, 1.0f);
        EXPECT_GT(largestChannelDifference(frame, paint(there, false)), kOffByAPixel) << step.x << "," << step.y;
        d.move(TPointF(-rest.x / v.FScale.x, -rest.y / v.FScale.y));
    }
}

TEST_F(MovingPictureTest, AnyOtherChangeOfTheMovingShapesPaintsTheirPictureAgain)
{
    moveByPixels(3.0f, 2.0f);
    paint(dragContext(), true);
    moveByPixels(4.0f, 4.0f);
    paint(dragContext(), true);
    ASSERT_TRUE(cache.lastPaintMovedPicture());
    struct TChange {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<TChange> changes = {
        {"moving line recoloured", [&] { d.moving[0]->setColor(0xFF00FF00u); }},
        {"moving circle thicker", [&] { d.moving[2]->setThickness(3.0f); }},
        // The first of them: the others still lie above every unchanged shape.
        {"a moving shape deselected", [&] { d.moving[0]->setSelected(false); }},
        {"moving curve reshaped",
         [&] {
             THW_Path* c = d.moving[1];
             c->drawBezierPath(c->StartPt(), c->BezierCp1() + TPointF(5.0f, 0.0f), c->BezierCp2(), c->EndPt());
         }},
    };
    for (const TChange& c : changes) {
        c.apply();
        invalidateSelectedGroupBoundaries(d.st);
        // No move logged since: the shapes are in no run.
        EXPECT_EQ(d.log.currentRun(d.st.PathList().shapes()), 0u) << c.what;
        EXPECT_TRUE(paint(dragContext(), true) == paint(dragContext(), false)) << c.what;
        EXPECT_FALSE(cache.lastPaintMovedPicture()) << c.what;
        // A move after it begins a new run: its picture is painted anew.
        moveByPixels(2.0f, 1.0f);
        const QImage frame = paint(dragContext(), true);
        EXPECT_FALSE(cache.lastPaintMovedPicture()) << c.what;
        EXPECT_LE(largestChannelDifference(frame, paint(dragContext(), false)), kBlendRounding) << c.what;
        moveByPixels(2.0f, 1.0f);
        const QImage next = paint(dragContext(), true);
        EXPECT_TRUE(cache.lastPaintMovedPicture()) << c.what;
        EXPECT_LE(largestChannelDifference(next, paint(dragContext(), false)), kBlendRounding) << c.what;
    }
}

TEST_F(MovingPictureTest, ZoomScrollAndResizePaintThePictureAgain)
{
    moveByPixels(3.0f, 2.0f);
    paint(dragContext(), true);
    moveByPixels(4.0f, 4.0f);
    paint(dragContext(), true);
    ASSERT_TRUE(cache.lastPaintMovedPicture());
    v.pan(9.0f, 4.0f);
        EXPECT_LE(largestChannelDifference(paint(dragContext(), true), paint(dragContext(), false)), kBlendRounding);
    EXPECT_FALSE(cache.lastPaintMovedPicture()) << "scroll";
    v.zoomAbout(TPointF(kW / 2.0f, kH / 2.0f), 1.5, 0.0f, 1e9f);
    EXPECT_LE(largestChannelDifference(paint(dragContext(), true), paint(dragContext(), false)), kBlendRounding);
    EXPECT_FALSE(cache.lastPaintMovedPicture()) << "zoom";
    // Another size of the area.
    TPaintContext c = dragContext();
    c.ShapeCache = &cache;
    const QImage wider = TPlainPaint::paint(c, kW + 40, kH);
    EXPECT_FALSE(cache.lastPaintMovedPicture()) << "resize";
    c.ShapeCache = nullptr;
    EXPECT_LE(largestChannelDifference(wider, TPlainPaint::paint(c, kW + 40, kH)), kBlendRounding);
    // A move beyond the margin of the picture paints it again where it is.
    moveByPixels(200.0f, 0.0f);
        EXPECT_LE(largestChannelDifference(paint(dragContext(), true), paint(dragContext(), false)), kBlendRounding);
    EXPECT_FALSE(cache.lastPaintMovedPicture()) << "far move";
}

TEST_F(MovingPictureTest, AtTwoDevicePixelsAPixelTheFramesAreThoseOfAPaintThere)
{
    auto paintAt2 = [&](TPaintContext c, bool cached) {
        c.ShapeCache = cached ? &cache : nullptr;
        QImage img(2 * kW, 2 * kH, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2.0);
        img.fill(Qt::magenta);
        QPainter p(&img);
        paintDrawingArea(p, kW, kH, c);
        p.end();
        return img;
    };
    moveByPixels(3.0f, 2.0f);
    paintAt2(dragContext(), true);
    for (const TPointF step : {TPointF(7.0f, 5.0f), TPointF(-2.5f, 1.5f)}) {
        moveByPixels(step.x, step.y);
        const QImage frame = paintAt2(dragContext(), true);
        EXPECT_TRUE(cache.lastPaintMovedPicture()) << step.x;
        EXPECT_LE(largestChannelDifference(frame, paintAt2(dragContext(), false)), kBlendRounding) << step.x;
    }
}

// A hole moving with the selection lies under the unchanged lines in paint
// order: its picture laid over them would cover them, so it is not used.
TEST_F(MovingPictureTest, AMovingHoleUnderUnchangedShapesIsPaintedInItsPlace)
{
    TPrickingIron iron;
    auto h = d.st.createPath(36);
    h->createStichPath(TPointF(35.0f, 45.0f), false, &iron, 0.0f, 0.0f);
    h->setSelected(true);
    d.moving.push_back(h.get());
    d.st.PathList().add(std::move(h), 0);
    for (int i = 0; i < 3; ++i) {
        moveByPixels(5.0f, 3.0f);
        EXPECT_TRUE(paint(dragContext(), true) == paint(dragContext(), false)) << i;
        EXPECT_FALSE(cache.lastPaintMovedPicture()) << i;
    }
}

// Each drag has a cache of its own, painting in the memory of the pictures
// and lists the cache of the drag before let go of: its pictures are those
// of a full paint, with nothing of the earlier drawing left in them.
TEST_F(MovingPictureTest, ACacheAfterAnEarlierDragPaintsAsAFullPaint)
{
    {
        // An earlier drag of the same shapes seen elsewhere on the area:
        // the pictures it lets go of show them at other pixels.
        TMovingDrawing earlierDrawing;
        TViewTransform elsewhere = v;
        elsewhere.pan(37.0f, 23.0f);
        TShapePaintCache earlier;
        auto paintEarlier = [&] {
            TPaintContext c = context(earlierDrawing.st.PathList(), elsewhere);
            c.SelectToolPressed = true;
            c.FIsShapeDragging = true;
            c.FSelectionCount = int(earlierDrawing.moving.size());
            c.MovingRun = earlierDrawing.log.currentRun(earlierDrawing.st.PathList().shapes());
            c.MovingOffset = earlierDrawing.log.offset();
            c.ShapeCache = &earlier;
            return TPlainPaint::paint(c, kW, kH);
        };
        paintEarlier();
        earlierDrawing.move(TPointF(2.0f / v.FScale.x, 1.0f / v.FScale.y));
        paintEarlier();
        earlierDrawing.move(TPointF(3.0f / v.FScale.x, 3.0f / v.FScale.y));
        paintEarlier();
        ASSERT_TRUE(earlier.holdsMovingPicture());
        ASSERT_TRUE(earlier.lastPaintMovedPicture());
    }
    // The grid chooses its tick again on the first paint back at this view.
    paint(dragContext(), false);
    {
        TShapePaintCache next;
        auto paintNext = [&](TPaintContext c) {
            c.ShapeCache = &next;
            return TPlainPaint::paint(c, kW, kH);
        };
        moveByPixels(3.0f, 2.0f);
        const QImage first = paintNext(dragContext());
        ASSERT_TRUE(next.holdsMovingPicture());
        EXPECT_LE(largestChannelDifference(first, paint(dragContext(), false)), kBlendRounding);
        moveByPixels(5.0f, -4.0f);
        const QImage moved = paintNext(dragContext());
        EXPECT_TRUE(next.lastPaintMovedPicture());
        EXPECT_LE(largestChannelDifference(moved, paint(dragContext(), false)), kBlendRounding);
    }
    // A hover with a drawing tool after the drag: the picture of the
    // unchanged shapes in the memory the drag's cache let go of.
    TShapePaintCache hover;
    TPaintContext c = context(d.st.PathList(), v);
    c.ShapeCache = &hover;
    EXPECT_TRUE(TPlainPaint::paint(c, kW, kH) == paint(context(d.st.PathList(), v), false));
    EXPECT_TRUE(hover.holdsPicture());
}

TEST(SelectionMoveLog, ALogAfterAnEarlierDragStartsItsOwnRun)
{
    THWState st;
    TShapeList& doc = st.PathList();
    std::vector<THW_Path*> lines;
    for (int i = 0; i < 500; ++i)
        lines.push_back(addLine(doc, Pt(0, float(i)), Pt(10, float(i))));
    for (THW_Path* p : lines)
        p->setSelected(true);
    auto move = [&](TSelectionMoveLog& log, const std::vector<THW_Path*>& which, const TPointF& by) {
        log.beforeMove(doc.shapes());
        for (THW_Path* p : which)
            moveShapeBy(*p, by);
        log.afterMove(doc.shapes(), by);
    };
    TSelectionMoveLog earlier;
    move(earlier, lines, TPointF(1.0f, 0.0f));
    const uint64_t earlierRun = earlier.currentRun(doc.shapes());
    ASSERT_NE(earlierRun, 0u);
    earlier.clear();

    // Fewer shapes selected: the list of the next drag holds only those.
    for (size_t i = 2; i < lines.size(); ++i)
        lines[i]->setSelected(false);
    const std::vector<THW_Path*> two(lines.begin(), lines.begin() + 2);
    TSelectionMoveLog next;
    EXPECT_EQ(next.currentRun(doc.shapes()), 0u);
    move(next, two, TPointF(0.5f, 0.5f));
    const uint64_t run = next.currentRun(doc.shapes());
    EXPECT_NE(run, 0u);
    EXPECT_NE(run, earlierRun);
    EXPECT_FLOAT_EQ(next.offset().x, 0.5f);
    move(next, two, TPointF(0.5f, 0.5f));
    EXPECT_EQ(next.currentRun(doc.shapes()), run);
    lines[2]->setSelected(true);
    EXPECT_EQ(next.currentRun(doc.shapes()), 0u) << "a third shape selected";
    lines[2]->setSelected(false);
    // The earlier log, cleared, starts a run of its own from nothing.
    EXPECT_EQ(earlier.currentRun(doc.shapes()), 0u);
    move(earlier, two, TPointF(2.0f, 0.0f));
    EXPECT_NE(earlier.currentRun(doc.shapes()), 0u);
    EXPECT_FLOAT_EQ(earlier.offset().x, 2.0f);
    EXPECT_EQ(next.currentRun(doc.shapes()), 0u) << "the shapes moved outside its run";
}

TEST(SelectionMoveLog, ARunGoesOnWhileTheSelectedShapesOnlyMove)
{
    THWState st;
    TShapeList& doc = st.PathList();
    THW_Path* a = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* b = addLine(doc, Pt(0, 5), Pt(10, 5));
    addLine(doc, Pt(0, 9), Pt(10, 9));
    a->setSelected(true);
    b->setSelected(true);
    TSelectionMoveLog log;
    EXPECT_EQ(log.currentRun(doc.shapes()), 0u) << "no move yet";
    auto move = [&](const TPointF& by) {
        log.beforeMove(doc.shapes());
        moveShapeBy(*a, by);
        moveShapeBy(*b, by);
        log.afterMove(doc.shapes(), by);
    };
    move(TPointF(1.0f, 2.0f));
    const uint64_t run = log.currentRun(doc.shapes());
    EXPECT_NE(run, 0u);
    move(TPointF(0.5f, -1.0f));
    EXPECT_EQ(log.currentRun(doc.shapes()), run);
    EXPECT_FLOAT_EQ(log.offset().x, 1.5f);
    EXPECT_FLOAT_EQ(log.offset().y, 1.0f);

    a->setThickness(2.0f);
    EXPECT_EQ(log.currentRun(doc.shapes()), 0u) << "restyled";
    move(TPointF(1.0f, 0.0f));
    const uint64_t second = log.currentRun(doc.shapes());
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, run);
    EXPECT_FLOAT_EQ(log.offset().x, 1.0f) << "a new run starts from nothing";

    doc.shapes()[2]->setSelected(true);
    EXPECT_EQ(log.currentRun(doc.shapes()), 0u) << "another shape selected";
    doc.shapes()[2]->setSelected(false);
    EXPECT_EQ(log.currentRun(doc.shapes()), second) << "the same selection again";
    log.clear();
    EXPECT_EQ(log.currentRun(doc.shapes()), 0u) << "cleared";
}

}  // namespace

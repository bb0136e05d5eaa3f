// Interactive frames on the bench document (1920 x 1080, antialiased), at
// fit-to-view (argument 1) and at ten times that zoom (argument 10):
//
// - the drag-start hit test: the shapes under the cursor with the drag
//   tolerance, at points near outline ends and holes and at random points;
// - one hover frame with the line tool: the sticky-point search, the snap
//   target highlight and the repaint with the markers;
// - one drag frame: the snap of the cursor, one outline moved with its meeting
//   points found again, and the repaint.
//
// The frames are those after the first of an interaction (which makes the
// index and the picture, as a full paint does). Each is held against the same
// work with the spatial index switched off
// (every shape walked) and, for the frames, no picture kept of the unchanged
// shapes: how the frames were made before.
#include "bench_offscreen_main.h"
#include "bench_aim.h"
#include "bench_document.h"
#include "bench_paint_context.h"

#include "canvas/canvas_state.h"
#include "canvas/hit_test.h"
#include "canvas/interaction_markers.h"
#include "canvas/paint_pipeline.h"
#include "canvas/shape_paint_cache.h"
#include "canvas/snapping.h"
#include "canvas/tool_previews.h"
#include "model/intersections.h"
#include "model/shape_index.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

struct TInteractionBench : TBenchPaintSetup {
    TInteractionBench() { rebuildIntersections(doc->doc(), doc->state->Intersections()); }

    TViewTransform view(int zoom) const
    {
        TViewTransform v;
        v.zoomToFit(false, THWState::calcBoundaryOfPaths(doc->doc().shapes()), float(kW), float(kH));
        if (zoom != 1)
            v.zoomAbout(TPointF(kW / 2.0f, kH / 2.0f), double(zoom), 0.0f, 1e9f);
        return v;
    }

    // Screen points where a press or the cursor may be: beside outline ends
    // and holes in view, and anywhere in the view.
    std::vector<TPointF> cursorPoints(const TViewTransform& v) const
    {
        std::vector<TPointF> out;
        std::mt19937 rng(99u);
        const auto& outlines = doc->outlines;
        const auto& holes = doc->holes;
        for (int i = 0; out.size() < 64 && i < 100000; ++i) {
            TPointF p;
            if (i % 3 == 0)
                p = v.realToScreenPt(outlines[rng() % outlines.size()]->EndPt()) + TPointF(2.0f, 1.0f);
            else if (i % 3 == 1)
                p = v.realToScreenPt(holes[rng() % holes.size()]->StartPt()) + TPointF(-1.0f, 2.0f);
            else {
                // Drawn in turn, so that every compiler gives the same points.
                const float y = bench_detail::uniform(rng, 0.0f, float(kH));
                const float x = bench_detail::uniform(rng, 0.0f, float(kW));
                p = TPointF(x, y);
            }
            if (p.x >= 0.0f && p.y >= 0.0f && p.x < float(kW) && p.y < float(kH))
                out.push_back(p);
        }
        return out;
    }

    TSnapEnv snapEnv(const TViewTransform& v)
    {
        TSnapEnv s;
        s.View = v;
        s.PathList = &doc->doc();
        s.Pallets = &pal;
        s.Intersections = &doc->state->Intersections();
        return s;
    }
};

TInteractionBench& bench()
{
    static TInteractionBench b;
    return b;
}

// Switches the index off for a baseline, on again when the benchmark ends.
struct TIndexSwitch {
    explicit TIndexSwitch(bool on) { setShapeIndexEnabled(on); }
    ~TIndexSwitch() { setShapeIndexEnabled(true); }
};

void dragStartHitTest(benchmark::State& state, bool indexed)
{
    TIndexSwitch sw(indexed);
    TInteractionBench& b = bench();
    THitTestEnv env;
    env.PathList = &b.doc->doc();
    env.View = b.view(int(state.range(0)));
    env.Pallets = &b.pal;
    const std::vector<TPointF> at = b.cursorPoints(env.View);
    const std::vector<THW_Path*>& shapes = b.doc->doc().shapes();
    size_t i = 0;
    for (auto _ : state) {
        const TPointF& p = at[i++ % at.size()];
        benchmark::DoNotOptimize(getPathsAtScreenPoint(env, shapes, true, p.x, p.y, false, false, true));
    }
}

void BM_DragStartHitTest(benchmark::State& state)
{
    dragStartHitTest(state, true);
}

void BM_DragStartHitTestFullWalk(benchmark::State& state)
{
    dragStartHitTest(state, false);
}

// The sticky-point search alone (one mouse move with a drawing tool).
void stickySearch(benchmark::State& state, bool indexed)
{
    TIndexSwitch sw(indexed);
    TInteractionBench& b = bench();
    const TSnapEnv env = b.snapEnv(b.view(int(state.range(0))));
    const std::vector<TPointF> at = b.cursorPoints(env.View);
    const std::vector<THW_Path*>& shapes = b.doc->doc().shapes();
    size_t i = 0;
    for (auto _ : state) {
        const TPointF& p = at[i++ % at.size()];
        TPointF out;
        benchmark::DoNotOptimize(findSnapPoint(env, p.x, p.y, 10.0f, shapes, false, out, false));
    }
}

void BM_StickyPointSearch(benchmark::State& state)
{
    stickySearch(state, true);
}

void BM_StickyPointSearchFullWalk(benchmark::State& state)
{
    stickySearch(state, false);
}

// One hover frame with the line tool: a clicked point, the cursor moving over
// the drawing, the sticky point and the highlighted targets found, then the
// whole drawing area painted with the markers and the rubber band.
void hoverFrame(benchmark::State& state, bool indexed)
{
    TIndexSwitch sw(indexed);
    TInteractionBench& b = bench();
    TCanvasState cs;
    cs.View = b.view(int(state.range(0)));
    cs.Scheme = canvasSchemeFor(true, *b.pal.at(kStitchingHolePallet));
    TSnapEnv snap = b.snapEnv(cs.View);
    const std::vector<TPointF> at = b.cursorPoints(cs.View);
    const std::vector<THW_Path*>& shapes = b.doc->doc().shapes();
    cs.Clicked_Points = {cs.View.screenToRealExact(TPointF(kW / 2.0f, kH / 2.0f))};
    TMarkerEnv env;
    env.State = &cs;
    env.ToolName = QStringLiteral("sbLine");
    env.HighlightSnapTargets = true;
    env.SnappedAt = [&](const TPointF& px) {
        return screenToRealPtSnapped(cs.View, px, true, false, [&](const TPointF& sp, float tol, TPointF& out) {
            return ::findSnapPoint(snap, sp.x, sp.y, tol, shapes, false, out, false);
        });
    };
    env.SnapHighlightPoints = [&](const TPointF& p, bool& single) { return ::getSnapHighlightPoints(snap, p, single); };
    TPaintContext ctx = b.context(cs.View);
    ctx.Hooks.paintToolPreviews = [&](TCanvas& canvas) {
        TToolPreview p;
        p.Tool = TPreviewTool::Line;
        p.Clicked = &cs.Clicked_Points;
        p.Moving = cs.cursorPoint();
        p.State = b.doc->state.get();
        paintToolPreview(canvas, cs.View, p);
    };
    ctx.Hooks.paintCursorPoint = [&](TCanvas& c) { paintStickyPoint(c, env); };
    ctx.Hooks.paintClickedPoints = [&](TCanvas& c) { paintClickedPoints(c, cs); };
    ctx.Hooks.paintCursorMarker = [&](TCanvas& c) { paintCursorMarker(c, env); };
    // The window keeps the picture of the unchanged shapes while a tool hovers.
    TShapePaintCache cache;
    if (indexed)
        ctx.ShapeCache = &cache;
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    {
        // The first frame of a hover (the index and the picture made) is not
        // one of the frames that follow.
        QPainter painter(&img);
        paintDrawingArea(painter, kW, kH, ctx);
    }
    size_t i = 0;
    for (auto _ : state) {
        const TPointF& p = at[i++ % at.size()];
        cs.FLastMousePos = p;
        TPointF sticky;
        cs.FStickyExists = findSnapPoint(snap, p.x, p.y, 10.0f, shapes, false, sticky, false);
        cs.FStickyPoint = sticky;
        QPainter painter(&img);
        paintDrawingArea(painter, kW, kH, ctx);
        painter.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_HoverFrame(benchmark::State& state)
{
    hoverFrame(state, true);
}

void BM_HoverFrameFullWalk(benchmark::State& state)
{
    hoverFrame(state, false);
}

// One drag frame: the cursor snapped, one outline moved by its builder with
// its meeting points found again, the drawing area painted.
void dragFrame(benchmark::State& state, bool indexed)
{
    TIndexSwitch sw(indexed);
    TInteractionBench& b = bench();
    const TViewTransform v = b.view(int(state.range(0)));
    const TSnapEnv snap = b.snapEnv(v);
    THW_Path* moving = b.doc->outlines[1];
    moving->setSelected(true);
    TPaintContext ctx = b.context(v);
    ctx.FIsShapeDragging = true;
    // The window keeps the picture of the unchanged shapes during a drag.
    TShapePaintCache cache;
    if (indexed)
        ctx.ShapeCache = &cache;
    const std::vector<THW_Path*>& shapes = b.doc->doc().shapes();
    TIntersections& meets = b.doc->state->Intersections();
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    const TPointF from = v.realToScreenPt(moving->StartPt());
    {
        // The first frame of a drag (the index and the picture made) is not
        // one of the frames that follow.
        QPainter painter(&img);
        paintDrawingArea(painter, kW, kH, ctx);
    }
    int i = 0;
    std::vector<double> frameMs;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const float step = (i++ % 2) ? 3.0f : -3.0f;
        TPointF snapped;
        benchmark::DoNotOptimize(findSnapPoint(snap, from.x + step, from.y, 10.0f, shapes, true, snapped, false));
        moveOutlineBy(moving, TPointF(step / float(v.FScale.x), 0.0f));
        THWState::removeIntersectionsOf(meets, moving);
        addPathIntersectionsOf(b.doc->doc(), shapes, meets, moving);
        QPainter painter(&img);
        paintDrawingArea(painter, kW, kH, ctx);
        painter.end();
        benchmark::DoNotOptimize(img.constBits());
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    moving->setSelected(false);
    // The median frame beside its aim: under the fixed background load of
    // bench/run_loaded (which sets HW_BENCH_LOADED) the loaded aim, else the
    // quiet one.
    if (indexed && state.range(0) == 1 && !frameMs.empty()) {
        std::sort(frameMs.begin(), frameMs.end());
        const bool loaded = std::getenv("HW_BENCH_LOADED") != nullptr;
        reportAim(state, loaded ? "drag frame at fit-to-view, loaded" : "drag frame at fit-to-view, quiet",
                  frameMs[frameMs.size() / 2], loaded ? 16.0 : 8.0, "ms");
    }
}

void BM_DragFrame(benchmark::State& state)
{
    dragFrame(state, true);
}

void BM_DragFrameFullWalk(benchmark::State& state)
{
    dragFrame(state, false);
}

}  // namespace

BENCHMARK(BM_DragStartHitTest)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStartHitTestFullWalk)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StickyPointSearch)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StickyPointSearchFullWalk)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverFrameFullWalk)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrameFullWalk)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarksOffscreen<QGuiApplication>(argc, argv);
}

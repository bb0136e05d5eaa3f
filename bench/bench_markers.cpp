// The markers and the leather fill in a full paint of the drawing area
// (1920 x 1080) over the bench document.
//
// Markers: the paint with the line tool under way (one clicked point, the
// rubber band towards a sticky point on a line end, the snap-target rings on)
// beside the same paint without the marker steps; the difference is what the
// markers cost.
//
// Leather: 50 closed outlines filled with a 4000 x 3000 px picture at 300 dpi
// over the bench document at 10 and 40 px/mm: a repaint after a pan (the
// tile comes from the cache) beside the same paint with solid fills, and the
// first paint after a zoom change (a new tile is built every time).
#include "bench_offscreen_main.h"
#include "bench_aim.h"
#include "bench_document.h"
#include "bench_paint_context.h"

#include "canvas/canvas_state.h"
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/filled_outline.h"
#include "canvas/interaction_markers.h"
#include "canvas/paint_pipeline.h"
#include "canvas/snapping.h"
#include "canvas/tool_previews.h"
#include "model/line_palette.h"
#include "model/options.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

using TBench = TBenchPaintSetup;

TBench& bench()
{
    static TBench b;
    return b;
}

// ---- markers ------------------------------------------------------------------------------

struct TMarkerScene {
    TCanvasState cs;
    TMarkerEnv env;
    TSnapEnv snap;
    std::vector<TPointF> clicked;

    TMarkerScene()
    {
        TBench& b = bench();
        cs.View.zoomToFit(false, THWState::calcBoundaryOfPaths(b.doc->doc().shapes()), float(kW), float(kH));
        cs.View.zoomAbout(TPointF(kW / 2.0f, kH / 2.0f), 4.0, 0.0f, 1e9f);
        cs.Scheme = canvasSchemeFor(true, *b.pal.at(kStitchingHolePallet));
        // The cursor one pixel beside the end of a line in the middle of the view.
        const TPointF centre = cs.View.screenToRealExact(TPointF(kW / 2.0f, kH / 2.0f));
        THW_Path* nearest = b.doc->outlines.front();
        for (THW_Path* p : b.doc->outlines)
            if (p->kind() == THW_ShapeKind::Line &&
                calcDistance(p->EndPt(), centre) < calcDistance(nearest->EndPt(), centre))
                nearest = p;
        cs.FStickyExists = true;
        cs.FStickyPoint = nearest->EndPt();
        cs.FLastMousePos = cs.View.realToScreenPt(nearest->EndPt()) + TPointF(1.0f, 1.0f);
        cs.Clicked_Points = {centre};
        snap.View = cs.View;
        snap.PathList = &b.doc->doc();
        snap.Pallets = &b.pal;
        snap.Intersections = &b.doc->state->Intersections();
        env.State = &cs;
        env.ToolName = QStringLiteral("sbLine");
        env.HighlightSnapTargets = true;
        env.SnappedAt = [this](const TPointF& px) {
            const std::vector<THW_Path*>& shapes = bench().doc->doc().shapes();
            return screenToRealPtSnapped(cs.View, px, true, false, [&](const TPointF& sp, float tol, TPointF& out) {
                return ::findSnapPoint(snap, sp.x, sp.y, tol, shapes, false, out, false);
            });
        };
        env.SnapHighlightPoints = [this](const TPointF& p, bool& single) {
            return ::getSnapHighlightPoints(snap, p, single);
        };
    }
};

TPaintContext markerContext(TMarkerScene& scene, bool withMarkers)
{
    TBench& b = bench();
    TPaintContext ctx = b.context(scene.cs.View);
    // The rubber band of the line tool, in both paints.
    ctx.Hooks.paintToolPreviews = [&scene, &b](TCanvas& canvas) {
        TToolPreview p;
        p.Tool = TPreviewTool::Line;
        p.Clicked = &scene.cs.Clicked_Points;
        p.Moving = scene.cs.cursorPoint();
        p.State = b.doc->state.get();
        paintToolPreview(canvas, scene.cs.View, p);
    };
    if (withMarkers) {
        ctx.Hooks.paintCursorPoint = [&](TCanvas& c) { paintStickyPoint(c, scene.env); };
        ctx.Hooks.paintClickedPoints = [&](TCanvas& c) { paintClickedPoints(c, scene.cs); };
        ctx.Hooks.paintRangeRectangle = [&](TCanvas& c) { paintRangeRectangle(c, scene.cs); };
        ctx.Hooks.paintTextStartMark = [&](TCanvas& c) { paintTextStartMark(c, scene.env); };
        ctx.Hooks.paintCursorMarker = [&](TCanvas& c) { paintCursorMarker(c, scene.env); };
    }
    return ctx;
}

void paintMarkerScene(benchmark::State& state, bool withMarkers)
{
    TMarkerScene scene;
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    TPaintContext ctx = markerContext(scene, withMarkers);
    for (auto _ : state) {
        QPainter p(&img);
        paintDrawingArea(p, kW, kH, ctx);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_PaintLineToolWithMarkers(benchmark::State& state)
{
    paintMarkerScene(state, true);
}

void BM_PaintLineToolWithoutMarkers(benchmark::State& state)
{
    paintMarkerScene(state, false);
}

// The two paints in turn, each timed: the median of the differences is the
// markers' share. Aim: at most 2 ms.
void BM_MarkersShareOfAPaint(benchmark::State& state)
{
    TMarkerScene scene;
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    TPaintContext with = markerContext(scene, true);
    TPaintContext without = markerContext(scene, false);
    auto paintOnce = [&img](TPaintContext& ctx) {
        const auto t0 = std::chrono::steady_clock::now();
        QPainter p(&img);
        paintDrawingArea(p, kW, kH, ctx);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    paintOnce(with);  // the first paints build the indexes and caches
    paintOnce(without);
    std::vector<double> share;
    for (auto _ : state)
        share.push_back(paintOnce(with) - paintOnce(without));
    std::sort(share.begin(), share.end());
    const double median = share.empty() ? 0.0 : share[share.size() / 2];
    state.counters["share_ms"] = median;
    reportAim(state, "markers' share of a paint (line tool, snap-target rings)", median, 2.0, "ms");
}

// ---- leather --------------------------------------------------------------------------------

struct TLeatherScene {
    TBenchDocument* doc = bench().doc.get();
    QImage picture{4000, 3000, QImage::Format_ARGB32};
    TGUID id = QUuid::createUuid();
    std::vector<THW_Path*> shapes;

    TLeatherScene()
    {
        // A picture with detail, so that scaling it is real work.
        for (int y = 0; y < picture.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qRgb((x * 7 + y * 3) & 0xFF, (x * y) & 0xFF, (x ^ y) & 0xFF);
        }
        // 50 outlines of 16 x 16 mm in ten columns and five rows about the
        // document's centre.
        const TRectF box = THWState::calcBoundaryOfPaths(doc->doc().shapes());
        const TPointF c((box.Left + box.Right) / 2.0f, (box.Top + box.Bottom) / 2.0f);
        for (int i = 0; i < 50; ++i) {
            const float l = c.x - 95.0f + float(i % 10) * 19.0f;
            const float t = c.y - 48.0f + float(i / 10) * 19.0f;
            auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
            p->Data().MoveTo(TPointF(l, t));
            p->Data().LineTo(TPointF(l + 16.0f, t));
            p->Data().LineTo(TPointF(l + 16.0f, t + 16.0f));
            p->Data().LineTo(TPointF(l, t + 16.0f));
            p->Data().ClosePath();
            p->getBoundary(true);
            shapes.push_back(p.get());
            doc->doc().add(std::move(p), 0);
        }
    }
    ~TLeatherScene()
    {
        for (THW_Path* p : shapes)
            doc->doc().remove(p);
    }

    TViewTransform viewAt(float scale) const
    {
        const TRectF box = THWState::calcBoundaryOfPaths(doc->doc().shapes());
        TViewTransform v;
        v.centerOn(TPointF((box.Left + box.Right) / 2.0f, (box.Top + box.Bottom) / 2.0f), scale, float(kW),
                   float(kH));
        return v;
    }

    // The catalog answers the one picture at 300 dpi.
    void hook(TPaintContext& ctx)
    {
        ctx.Hooks.leatherPicture = [this](const TGUID& g, const QSize& shown, TLeatherPicture& out) {
            if (g != id)
                return false;
            out.FullSize = picture.size();
            out.Dpi = 300.0;
            out.Serial = quint64(picture.cacheKey());
            if (!shown.isEmpty())
                out.Picture = picture;
            return true;
        };
    }

    void setLeather(bool on)
    {
        for (THW_Path* p : shapes)
            p->setCatalogGUID(on ? id : TGUID());
    }
};

TLeatherScene& leather()
{
    static TLeatherScene s;
    return s;
}

void paintPans(benchmark::State& state, bool withLeather)
{
    TLeatherScene& s = leather();
    s.setLeather(withLeather);
    const float scale = float(state.range(0));
    TPaintContext ctx = bench().context(s.viewAt(scale));
    s.hook(ctx);
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&img);
        paintDrawingArea(p, kW, kH, ctx);  // the first paint builds the tile
    }
    int i = 0;
    for (auto _ : state) {
        ctx.View.pan((i++ % 2) ? 7.0f : -7.0f, 3.0f);
        QPainter p(&img);
        paintDrawingArea(p, kW, kH, ctx);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    s.setLeather(false);
}

void BM_LeatherRepaintAfterPan(benchmark::State& state)
{
    paintPans(state, true);
}

void BM_SolidRepaintAfterPan(benchmark::State& state)
{
    paintPans(state, false);
}

void BM_LeatherFirstPaintAfterZoom(benchmark::State& state)
{
    TLeatherScene& s = leather();
    s.setLeather(true);
    const float scale = float(state.range(0));
    TPaintContext ctx = bench().context(s.viewAt(scale));
    s.hook(ctx);
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        // Every zoom step a size no tile was built for.
        ctx.View = s.viewAt(scale * (1.0f + 0.002f * float(++i)));
        QPainter p(&img);
        paintDrawingArea(p, kW, kH, ctx);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    s.setLeather(false);
}

}  // namespace

BENCHMARK(BM_PaintLineToolWithMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLineToolWithoutMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkersShareOfAPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeatherRepaintAfterPan)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidRepaintAfterPan)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeatherFirstPaintAfterZoom)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarksOffscreen<QGuiApplication>(argc, argv);
}

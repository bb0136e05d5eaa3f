// One full paint of the drawing area into a 1920 x 1080 image, on the bench
// document: at fit-to-view and at ten times that zoom (about the centre), and
// beside each a plain QPainter loop drawing the same pixels from a list
// prepared for the view, with no model in between.
#include "bench_offscreen_main.h"
#include "bench_aim.h"
#include "bench_document.h"
#include "bench_paint_context.h"
#include "plain_paint_loop.h"

#include "model/options.h"
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/paint_pipeline.h"
#include "materials/backdrop_list.h"
#include "model/intersections.h"
#include "model/line_palette.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

struct TPaintBench : TBenchPaintSetup {
    TViewTransform fitView;

    TPaintBench()
    {
        fitView.zoomToFit(false, THWState::calcBoundaryOfPaths(doc->doc().shapes()), float(kW), float(kH));
    }
};

TPaintBench& bench()
{
    static TPaintBench b;
    return b;
}

TViewTransform zoomedView()
{
    TViewTransform v = bench().fitView;
    v.zoomAbout(TPointF(kW / 2.0f, kH / 2.0f), 10.0, 0.0f, 1e9f);
    return v;
}

void paintOnce(benchmark::State& state, const TViewTransform& view)
{
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    TPaintContext ctx = bench().context(view);
    for (auto _ : state) {
        QPainter p(&img);
        paintDrawingArea(p, kW, kH, ctx);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_FullPaintFitToView(benchmark::State& state)
{
    paintOnce(state, bench().fitView);
}

void BM_FullPaintZoomTen(benchmark::State& state)
{
    paintOnce(state, zoomedView());
}

// One paint with the meeting points of the whole drawing shown (found once),
// at ten times zoom and at fit-to-view: profiles of the two give the 10x
// repaint's share with meeting points, and beside BM_FullPaintZoomTen what
// the points off the canvas cost.
void paintWithMeetingPoints(benchmark::State& state, const TViewTransform& view)
{
    static const bool found = [] {
        rebuildIntersections(bench().doc->doc(), bench().doc->state->Intersections());
        return true;
    }();
    (void)found;
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    TPaintContext ctx = bench().context(view);
    ctx.FShow_intersections = true;
    for (auto _ : state) {
        QPainter p(&img);
        paintDrawingArea(p, kW, kH, ctx);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["meeting_points"] = double(bench().doc->state->Intersections().items().size());
}

void BM_FullPaintZoomTenWithMeetingPoints(benchmark::State& state)
{
    paintWithMeetingPoints(state, zoomedView());
}

void BM_FullPaintFitToViewWithMeetingPoints(benchmark::State& state)
{
    paintWithMeetingPoints(state, bench().fitView);
}

// The repaint at ten times zoom against the full paint at fit-to-view: the
// two paints in turn on every iteration (so that both meet the same load),
// each timed on its own; the figure is the ratio of their medians. Zoomed in,
// a paint should cost in proportion to what is in view. With meeting points
// shown, those of the whole drawing (found once) are in both paints. The
// counter plain_ten_ratio holds the plain QPainter loop drawing the 10x
// pixels against the same full paint: the floor the ratio can reach while the
// pixels stay the same.
void zoomTenAgainstFitToView(benchmark::State& state, bool meetingPoints)
{
    if (meetingPoints) {
        static const bool found = [] {
            rebuildIntersections(bench().doc->doc(), bench().doc->state->Intersections());
            return true;
        }();
        (void)found;
    }
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    TPaintContext fit = bench().context(bench().fitView);
    TPaintContext ten = bench().context(zoomedView());
    fit.FShow_intersections = ten.FShow_intersections = meetingPoints;
    // The floor beside it: the plain QPainter loop drawing the same pixels at
    // ten times zoom from a list prepared beforehand, with no model in between.
    TPlainPaintList plain;
    const bool hasPlain = preparePlainPaint(ten, kW, kH, plain, nullptr);
    if (hasPlain) {
        QPainter p(&img);
        drawPlainPaint(p, plain);
    }
    std::vector<double> fitMs, tenMs, plainMs;
    auto timedWith = [&](const std::function<void(QPainter&)>& draw) {
        const auto t0 = std::chrono::steady_clock::now();
        QPainter p(&img);
        draw(p);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    auto timed = [&](TPaintContext& ctx) { return timedWith([&](QPainter& p) { paintDrawingArea(p, kW, kH, ctx); }); };
    for (auto _ : state) {
        fitMs.push_back(timed(fit));
        tenMs.push_back(timed(ten));
        if (hasPlain)
            plainMs.push_back(timedWith([&](QPainter& p) { drawPlainPaint(p, plain); }));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double f = median(fitMs), t = median(tenMs);
    const double ratio = f > 0.0 ? t / f : 0.0;
    state.counters["fit_ms"] = f;
    state.counters["ten_ms"] = t;
    state.counters["ratio"] = ratio;
    if (hasPlain && f > 0.0)
        state.counters["plain_ten_ratio"] = median(plainMs) / f;
    state.counters["meeting_points"] = meetingPoints ? double(bench().doc->state->Intersections().items().size()) : 0.0;
    reportAim(state,
              meetingPoints ? "repaint at 10x zoom against the full paint at fit-to-view, meeting points shown"
                            : "repaint at 10x zoom against the full paint at fit-to-view",
              ratio, 0.05, "x");
}

void BM_ZoomTenAgainstFitToView(benchmark::State& state)
{
    zoomTenAgainstFitToView(state, false);
}

void BM_ZoomTenAgainstFitToViewWithMeetingPoints(benchmark::State& state)
{
    zoomTenAgainstFitToView(state, true);
}

// Two A4 scans at 300 dpi (2480 x 3508 pixels each) under the drawing, side
// by side from the drawing's top-left corner.
TBackdropList& backdrops()
{
    static TBackdropList list = [] {
        TBackdropList l;
        const TRectF box = THWState::calcBoundaryOfPaths(bench().doc->doc().shapes());
        for (int k = 0; k < 2; ++k) {
            QImage img(2480, 3508, QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    line[x] = qRgb((x * 7 + k * 50) & 0xFF, (y * 3) & 0xFF, ((x ^ y) >> 2) & 0xFF);
            }
            auto b = std::make_unique<TBackdrop>();
            b->setBitmap(std::move(img));
            b->setDPI(300.0f);
            b->setLeftTop(TPointF(box.Left + k * b->width(), box.Top));
            l.add(std::move(b));
        }
        return l;
    }();
    return list;
}

void paintWithBackdrops(benchmark::State& state, const TViewTransform& view)
{
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    TPaintContext ctx = bench().context(view);
    ctx.HasBackdrops = true;
    ctx.Hooks.paintBackdrops = [](TCanvas& canvas, const TPaintContext& c) {
        backdrops().paint(canvas.painter(), c.View, 0.8f, false, 0, 0.0f);
    };
    for (auto _ : state) {
        QPainter p(&img);
        paintDrawingArea(p, kW, kH, ctx);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_FullPaintFitToViewWithBackdrops(benchmark::State& state)
{
    paintWithBackdrops(state, bench().fitView);
}

void BM_FullPaintZoomTenWithBackdrops(benchmark::State& state)
{
    paintWithBackdrops(state, zoomedView());
}

// Baseline of the backdrop step alone: the same two pictures drawn into the
// same rectangles at fit-to-view, smoothly scaled from the full 8.7-megapixel
// pictures on every paint (no copy kept at the view's scale).
void BM_BackdropsRescaledEveryPaint(benchmark::State& state)
{
    const TViewTransform& view = bench().fitView;
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        p.fillRect(QRect(0, 0, kW, kH), Qt::black);
        p.setOpacity(0.8);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        for (const auto& b : backdrops().items()) {
            const TPointF t = view.realToScreenPt(b->leftTop());
            const QRectF r(t.x, t.y, double(b->width()) * view.FScale.x, double(b->height()) * view.FScale.y);
            p.drawImage(r, b->bitmap().scaled(r.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

// The backdrop step alone as the paint does it (the copy at the view's scale).
void BM_BackdropsFromViewCopy(benchmark::State& state)
{
    const TViewTransform& view = bench().fitView;
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        p.fillRect(QRect(0, 0, kW, kH), Qt::black);
        backdrops().paint(p, view, 0.8f, false, 0, 0.0f);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

// The baseline: a plain QPainter loop drawing the same pixels as the paint
// (a canvas test compares the two pictures) from a list prepared beforehand
// for the view, with no model in between.
void plainLoop(benchmark::State& state, const TViewTransform& view)
{
    TPlainPaintList list;
    QString why;
    if (!preparePlainPaint(bench().context(view), kW, kH, list, &why)) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    // The first draw of a prepared path converts it for the raster engine and
    // keeps the result in the path (one allocation per path, slow on the
    // benchmark's crowded heap): drawn once untimed, every timed draw is alike.
    {
        QPainter p(&img);
        drawPlainPaint(p, list);
    }
    for (auto _ : state) {
        QPainter p(&img);
        drawPlainPaint(p, list);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["calls"] = static_cast<double>(list.ops.size() + list.overlay.size());
}

void BM_PlainQPainterLoopFitToView(benchmark::State& state)
{
    plainLoop(state, bench().fitView);
}

void BM_PlainQPainterLoopZoomTen(benchmark::State& state)
{
    plainLoop(state, zoomedView());
}

}  // namespace

BENCHMARK(BM_FullPaintFitToView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintZoomTen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomTenAgainstFitToView)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PlainQPainterLoopFitToView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQPainterLoopZoomTen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintFitToViewWithBackdrops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintZoomTenWithBackdrops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackdropsRescaledEveryPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackdropsFromViewCopy)->Unit(benchmark::kMillisecond);
// Last: the meeting points they find stay in the document.
BENCHMARK(BM_FullPaintZoomTenWithMeetingPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintFitToViewWithMeetingPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomTenAgainstFitToViewWithMeetingPoints)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv)
{
    return runBenchmarksOffscreen<QGuiApplication>(argc, argv);
}

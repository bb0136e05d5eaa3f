// The first full paint of the bench document right after it is opened,
// against a warm repaint of the same view, onto the same 1920 x 1080 target
// (the window's, kept across opens). Every iteration builds the document
// afresh (untimed), so the shapes, their caches and whatever the paint keeps
// beside them are new, as after an open; then it times the first paint at
// fit-to-view and a second one of the same view. The figure is the median
// first paint, held against its aim; the warm median and the ratio stand
// beside it, with the pages the first paint touched afresh (minor page
// faults, each a fresh page of memory: slow on a busy machine).
//
// Run pinned to one core, quiet (taskset -c 7 build/bench/bench_first_paint)
// and loaded (bench/run_loaded -n 3 -c 7 -l 4-6 build/bench/bench_first_paint).
#include "bench_offscreen_main.h"
#include "bench_aim.h"
#include "bench_paint_context.h"

#include "canvas/paint_pipeline.h"
#include "canvas/shape_paint_cache.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

double timedPaint(QImage& target, TPaintContext& ctx)
{
    const auto t0 = std::chrono::steady_clock::now();
    QPainter p(&target);
    paintDrawingArea(p, kW, kH, ctx);
    p.end();
    benchmark::DoNotOptimize(target.constBits());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// `hovering`: a drawing tool is under way, so the paint keeps its picture of
// the shapes in the window's cache, which lives across opens.
void firstPaintAfterOpen(benchmark::State& state, bool hovering)
{
    TShapePaintCache cache;
    // The window's drawing area: one target, painted on by every open.
    QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    std::vector<double> firstMs, warmMs, firstFaults;
    std::unique_ptr<TBenchPaintSetup> setup;
    for (auto _ : state) {
        state.PauseTiming();
        // The document before is closed, then the next one opened.
        setup.reset();
        setup = std::make_unique<TBenchPaintSetup>();
        TViewTransform view;
        view.zoomToFit(false, THWState::calcBoundaryOfPaths(setup->doc->doc().shapes()), float(kW), float(kH));
        TPaintContext ctx = setup->context(view);
        if (hovering) {
            ctx.SelectToolPressed = false;
            ctx.ShapeCache = &cache;
        }
        state.ResumeTiming();
        const long faults = minorFaults();
        firstMs.push_back(timedPaint(target, ctx));
        firstFaults.push_back(double(minorFaults() - faults));
        warmMs.push_back(timedPaint(target, ctx));
    }
    const double first = median(firstMs), warm = median(warmMs);
    state.counters["first_ms"] = first;
    state.counters["warm_ms"] = warm;
    state.counters["ratio"] = warm > 0.0 ? first / warm : 0.0;
    state.counters["first_faults"] = median(firstFaults);
    std::fprintf(stderr,
                 "%s: first paint %.1f ms (min %.1f), warm repaint %.1f ms (min %.1f), ratio %.2f, "
                 "first paint's page faults %.0f\n",
                 hovering ? "drawing tool under way" : "select tool", first,
                 firstMs.empty() ? 0.0 : *std::min_element(firstMs.begin(), firstMs.end()), warm,
                 warmMs.empty() ? 0.0 : *std::min_element(warmMs.begin(), warmMs.end()),
                 warm > 0.0 ? first / warm : 0.0, median(firstFaults));
    reportAim(state,
              hovering ? "first full paint after opening the bench document, a drawing tool under way"
                       : "first full paint after opening the bench document",
              first, 100.0, "ms");
    // Closed with the window's cache still there, as the next open finds it.
    setup.reset();
}

void BM_FirstPaintAfterOpen(benchmark::State& state)
{
    firstPaintAfterOpen(state, false);
}

void BM_FirstPaintAfterOpenToolUnderWay(benchmark::State& state)
{
    firstPaintAfterOpen(state, true);
}

}  // namespace

BENCHMARK(BM_FirstPaintAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_FirstPaintAfterOpenToolUnderWay)->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv)
{
    return runBenchmarksOffscreen<QGuiApplication>(argc, argv);
}

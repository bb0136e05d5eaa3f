// Building (flattening) and measuring 2,000 Bezier outlines.
#include "model/hw_path.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kShapes = 2000;

struct TCurve {
    TPointF s, c1, c2, e;
};

// Curves vary by two cycles, 50 offsets and 7 stretch factors, so the set repeats after 350
// entries. For i = 8, o is 24 and k is 1.25: the curve starts at (24, 24) and ends at (99, 27.3).
std::vector<TCurve> makeCurves()
{
    std::vector<TCurve> v;
    v.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i) {
        const float o = static_cast<float>(i % 50) * 3.0f;
        const float k = 1.0f + static_cast<float>(i % 7) * 0.25f;
        v.push_back({TPointF(o, o), TPointF(o + 10.3f * k, o - 20.1f), TPointF(o + 40.7f, o + 25.9f * k),
                     TPointF(o + 60.0f * k, o + 3.3f)});
    }
    return v;
}

// Ids run from 1 in curve order, and the returned vector owns the paths.
std::vector<std::unique_ptr<THW_Path>> makeShapes(const std::vector<TCurve>& curves)
{
    std::vector<std::unique_ptr<THW_Path>> shapes;
    shapes.reserve(curves.size());
    int id = 1;
    for (const TCurve& c : curves) {
        auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, id++);
        p->drawBezierPath(c.s, c.c1, c.c2, c.e);
        shapes.push_back(std::move(p));
    }
    return shapes;
}

void BM_FlattenBezierOutlines(benchmark::State& state)
{
    // The control points are made before the loop, so the timing covers building the paths and
    // also freeing them, as shapes dies at the end of each pass.
    const auto curves = makeCurves();
    for (auto _ : state) {
        auto shapes = makeShapes(curves);
        benchmark::DoNotOptimize(shapes.data());
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_FlattenBezierOutlines)->Unit(benchmark::kMillisecond);

void BM_MeasureBezierOutlines(benchmark::State& state)
{
    // Built once, untimed. Every pass measures the same objects, so anything a path kept from an
    // earlier call would carry over.
    const auto shapes = makeShapes(makeCurves());
    for (auto _ : state) {
        double total = 0;
        for (const auto& p : shapes)
            total += p->calcTotalLength();
        // Using the sum keeps the compiler from dropping the length calls.
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_MeasureBezierOutlines)->Unit(benchmark::kMillisecond);

void BM_FlattenAndMeasureBezierOutlines(benchmark::State& state)
{
    const auto curves = makeCurves();
    for (auto _ : state) {
        // New paths on every pass, so no measurement can lean on an earlier pass.
        auto shapes = makeShapes(curves);
        double total = 0;
        for (const auto& p : shapes)
            total += p->calcTotalLength() + p->calcLengthFromAPoint(p->StartPt(), 1);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_FlattenAndMeasureBezierOutlines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Writing and parsing the text form of 10,000 flattened Bezier outlines.
#include "model/path_data.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// The offset o is i % 100, so outline 250 has the same points as outline 50: the 10,000 outlines
// are 100 shapes, each present 100 times.
std::vector<TPathData> makeOutlines()
{
    std::vector<TPathData> v;
    v.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        TPathData p;
        const float o = static_cast<float>(i % 100);
        p.MoveTo(TPointF(o, o));
        p.CurveTo(TPointF(o + 10.3f, o - 20.1f), TPointF(o + 40.7f, o + 25.9f), TPointF(o + 60.0f, o + 3.3f));
        // Flattening is done once per outline while the input is built, so neither timed loop
        // includes it.
        p.Flatten(0.5);
        v.push_back(std::move(p));
    }
    return v;
}

void BM_WritePathText(benchmark::State& state)
{
    const auto outlines = makeOutlines();
    for (auto _ : state) {
        size_t total = 0;
        for (const TPathData& p : outlines)
            total += static_cast<size_t>(p.GetPathString().size());
        // The summed length depends on every string, which keeps the compiler from dropping the
        // calls whose result is otherwise unused.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_WritePathText)->Unit(benchmark::kMillisecond);

void BM_ParsePathText(benchmark::State& state)
{
    const auto outlines = makeOutlines();
    std::vector<QString> texts;
    // The texts are written before the timed loop, so only the parsing is measured.
    for (const TPathData& p : outlines)
        texts.push_back(p.GetPathString());
    for (auto _ : state) {
        int count = 0;
        for (const QString& t : texts) {
            // A new path for each text keeps points of the previous one out of the count; its
            // construction and destruction are part of the time.
            TPathData p;
            p.SetPathString(t);
            count += p.Count();
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ParsePathText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The box-joint command's work on a big box: a 1000 mm cube with 5 mm pins
// (about 9,400 lines), its net generated, inserted into the bench document
// right of everything in it, taken apart into lines with their meeting
// points (in one pass over the shapes' boxes). Aim: at most 0.5 s for the
// insert (the fastest of the runs). The generator alone is measured beside it.
#include "bench_aim.h"
#include "bench_document.h"

#include "generators/box_joint.h"
#include "generators/box_joint_command.h"
#include "model/line_palette.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

TBoxJointInput bigCube()
{
    TBoxJointInput in;
    in.BoxWidth = in.BoxHeight = in.BoxDepth = 1000;
    in.PinWidth = 5;
    return in;
}

void BM_BoxJointGenerate1000(benchmark::State& state)
{
    int points = 0;
    for (auto _ : state) {
        const TBoxJointResult r = makeBoxJointPaths(bigCube());
        points = r.EdgePath.Count();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = points;
}
BENCHMARK(BM_BoxJointGenerate1000)->Unit(benchmark::kMillisecond);

void BM_BoxJointInsert1000(benchmark::State& state)
{
    size_t added = 0, points = 0;
    double best = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TBenchDocument> doc = buildBenchDocument();
        TLinePalette palette;
        const int before = doc->doc().Count();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const TBoxJointResult r = makeBoxJointPaths(bigCube());
        insertBoxJointOutlines(*doc->state, palette, boxJointPlacement(*doc->state), r, {});
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        added = size_t(doc->doc().Count() - before);
        points = size_t(doc->state->Intersections().Count());
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(added);
    state.counters["points"] = double(points);
    reportAim(state, "box-joint insert of a 1000 mm cube", best * 1000.0, 500.0, "ms");
}
BENCHMARK(BM_BoxJointInsert1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

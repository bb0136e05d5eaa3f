// The jigsaw command's work on a large puzzle: 50 x 50 pieces of 30 mm with
// tabs on the borders too (15,300 shapes), generated, put into an empty
// document and their meeting points recorded. Aim: under 2 s.
#include "generators/jigsaw.h"
#include "generators/jigsaw_command.h"

#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <benchmark/benchmark.h>

namespace {

TJigsawSettings bigPuzzle()
{
    TJigsawSettings s;
    s.NumX = 50;
    s.NumY = 50;
    s.PieceLength = 30.0;
    s.FlatEdge = false;
    return s;
}

// The shapes alone.
void BM_JigsawGenerate50x50(benchmark::State& state)
{
    size_t shapes = 0;
    for (auto _ : state) {
        int id = 0;
        auto out = generateJigsaw(bigPuzzle(), TJigsawStyle{}, [&id] { return ++id; });
        shapes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["shapes"] = double(shapes);
}
BENCHMARK(BM_JigsawGenerate50x50)->Unit(benchmark::kMillisecond);

// The command's work without its dialog: generated, moved into an empty
// document, meeting points recorded.
void BM_JigsawPlace50x50(benchmark::State& state)
{
    size_t shapes = 0, points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto st = std::make_unique<THWState>();
        state.ResumeTiming();
        shapes = placeJigsawPuzzle(*st, bigPuzzle(), TJigsawStyle{}).size();
        points = size_t(st->Intersections().Count());
        state.PauseTiming();
        st.reset();
        state.ResumeTiming();
    }
    state.counters["shapes"] = double(shapes);
    state.counters["points"] = double(points);
}
BENCHMARK(BM_JigsawPlace50x50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

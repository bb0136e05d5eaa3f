// One rotation step and one scaling step of the whole bench document with
// everything selected (outlines and holes), meeting points included. Held
// against BM_IntersectionRebuild of bench_document on the same document.
#include "bench_document.h"

#include "canvas/rotate_scale.h"
#include "model/intersections.h"

#include <benchmark/benchmark.h>

namespace {

TBenchDocument& selectedDocument()
{
    static std::unique_ptr<TBenchDocument> bd = [] {
        auto d = buildBenchDocument();
        for (THW_Path* p : d->doc().shapes())
            p->setSelected(true);
        rebuildIntersections(d->doc(), d->state->Intersections());
        return d;
    }();
    return *bd;
}

// Back and forth by one degree about the fixed centre.
void BM_RotateEverythingOneStep(benchmark::State& state)
{
    TBenchDocument& bd = selectedDocument();
    TRotateScaleEnv env;
    double angle = 1.0;
    for (auto _ : state) {
        rotateSelection(*bd.state, env, angle, false);
        angle = -angle;
    }
    state.counters["points"] = bd.state->Intersections().Count();
    state.counters["shapes"] = bd.doc().Count();
}
BENCHMARK(BM_RotateEverythingOneStep)->Unit(benchmark::kMillisecond);

// Up by 1 % and down again about the fixed centre.
void BM_ScaleEverythingOneStep(benchmark::State& state)
{
    TBenchDocument& bd = selectedDocument();
    TRotateScaleEnv env;
    bool up = true;
    for (auto _ : state) {
        const double f = up ? 1.01 : 1.0 / 1.01;
        scaleSelection(*bd.state, env, f, f, false);
        up = !up;
    }
    state.counters["points"] = bd.state->Intersections().Count();
    state.counters["shapes"] = bd.doc().Count();
}
BENCHMARK(BM_ScaleEverythingOneStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

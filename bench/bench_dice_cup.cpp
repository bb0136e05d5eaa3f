// The dice cup inserted into the bench document (2,000 outlines and 20,000
// holes): the panel, its stitching lines, ticks, seams and disc with their
// meeting points, the holes, and the undo step, as the command does after
// the dialog's OK. The argument scales the cup (1: the dialog's default cup,
// 10: a cup ten times its size, with ten times the holes). Aim: at most
// 0.5 s for the insert (the fastest of the runs), as for the other generators'
// inserts. The cup's shapes are taken out again outside the timed part.
#include "bench_aim.h"
#include "bench_document.h"

#include "generators/dice_cup.h"
#include "model/intersections.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "support/test_editor.h"
#include "ui/prompts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

void BM_DiceCupInsert(benchmark::State& state)
{
    TPrompts::setScripted(true);
    TTestEditor ed;
    THWState& st = ed.state();
    static std::unique_ptr<TPrickingIron> benchIron;
    benchIron = moveBenchDocumentInto(st);
    rebuildIntersections(st.PathList(), st.Intersections());
    TPrickingIron iron;
    iron.setBladeType(QStringLiteral("D"));
    iron.setPitch(4.0f);
    ed.Iron = &iron;
    ed.setChecked(QStringLiteral("rbFixedPitch"), true);
    ed.setValue(QStringLiteral("nbFixedPitchLen1"), 4.0);
    ed.setValue(QStringLiteral("nbMarkLen1"), 3.0);

    const double k = double(state.range(0));
    TDiceCupInputs in;
    in.TopD *= k;
    in.BottomD *= k;
    in.Height *= k;
    const int before = st.PathList().Count();
    const int pointsBefore = st.Intersections().Count();
    int added = 0, points = 0;
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool made = makeDiceCup(ed, in);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        if (!made)
            state.SkipWithError("the cup was not made");
        added = st.PathList().Count() - before;
        points = st.Intersections().Count() - pointsBefore;
        dropShapesAfter(st, before);
        state.ResumeTiming();
    }
    state.counters["shapes"] = added;
    state.counters["points"] = points;
    const std::string what = "dice cup insert (x" + std::to_string(state.range(0)) + ") into the bench document";
    reportAim(state, what.c_str(), best * 1000.0, 500.0, "ms");
}
BENCHMARK(BM_DiceCupInsert)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

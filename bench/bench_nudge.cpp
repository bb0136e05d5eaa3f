// One Ctrl+Right nudge of the whole bench document with everything selected:
// the shapes moved by 1 mm, their meeting points found again in one pass and
// one undo snapshot pushed. Held against BM_IntersectionRebuild of
// bench_document plus BM_NudgeBaselineSnapshotPush below (the same push on
// the same document, alone).
#include "bench_document.h"

#include "canvas/keyboard.h"
#include "model/intersections.h"
#include "model/undo_history.h"

#include <benchmark/benchmark.h>

namespace {

TBenchDocument& selectedDocument()
{
    static std::unique_ptr<TBenchDocument> bd = [] {
        auto d = buildBenchDocument();
        for (THW_Path* p : d->doc().shapes())
            p->setSelected(true);
        rebuildIntersections(d->doc(), d->state->Intersections());
        d->state->UndoHistory().pushUndoSnapshot();
        return d;
    }();
    return *bd;
}

// Right and back by 1 mm, each with its snapshot, as two key presses.
void BM_NudgeEverything(benchmark::State& state)
{
    TBenchDocument& bd = selectedDocument();
    float dx = 1.0f;
    for (auto _ : state) {
        moveSelectionBy(*bd.state, TPointF(dx, 0.0f), TMoveShapeOptions(), {});
        bd.state->UndoHistory().pushUndoSnapshot();
        dx = -dx;
    }
    state.counters["points"] = bd.state->Intersections().Count();
    state.counters["shapes"] = bd.doc().Count();
}
BENCHMARK(BM_NudgeEverything)->Unit(benchmark::kMillisecond);

// The snapshot push of one nudge on its own.
void BM_NudgeBaselineSnapshotPush(benchmark::State& state)
{
    TBenchDocument& bd = selectedDocument();
    for (auto _ : state)
        bd.state->UndoHistory().pushUndoSnapshot();
    state.counters["shapes"] = bd.doc().Count();
}
BENCHMARK(BM_NudgeBaselineSnapshotPush)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

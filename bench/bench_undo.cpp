// Undo snapshots on the bench document: the push after moving one outline
// (aim: at most 1 ms, median; shapes not changed since the last push are
// shared unseen),
// an undo, a redo, and the memory that 1,000 such pushes hold next to the
// document's own.
//
// Instruction counts of the timed pushes alone, repeatable on a busy machine:
//   valgrind --tool=callgrind --collect-atstart=no build/bench/bench_undo
//       --benchmark_filter=BM_PushAfterMovingOneOutline/iterations:200
// and divide the collected count by 200 (the same 200 outlines every run).
#include "bench_aim.h"
#include "bench_document.h"

#include "model/intersections.h"
#include "model/undo_history.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define HW_COLLECT_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define HW_COLLECT_TOGGLE() ((void)0)
#endif

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Bytes of heap in use (small blocks and mapped blocks).
size_t heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

struct TUndoBench {
    std::unique_ptr<TBenchDocument> bd;
    size_t documentBytes = 0;
    int step = 0;

    TUndoBench()
    {
        malloc_trim(0);
        const size_t before = heapInUse();
        bd = buildBenchDocument();
        rebuildIntersections(bd->doc(), bd->state->Intersections());
        documentBytes = heapInUse() - before;
        bd->state->UndoHistory().pushUndoSnapshot();
    }

    // Moves one outline to and fro (as the move command does: its meeting
    // points go and come back) without a push.
    void moveOne()
    {
        THWState& s = *bd->state;
        THW_Path* p = bd->outlines[static_cast<size_t>(step * 7919 % bd->outlines.size())];
        const float d = (step % 2) ? -0.5f : 0.5f;
        ++step;
        THWState::removeIntersectionsOf(s.Intersections(), p);
        moveOutlineBy(p, TPointF(d, d));
        s.addPathIntersections(s.PathList().shapes(), s.Intersections(), p);
    }
};

void BM_PushAfterMovingOneOutline(benchmark::State& state)
{
    TUndoBench b;
    TUndoHistory& h = b.bd->state->UndoHistory();
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        b.moveOne();
        if (h.UndoCount() > 200)
            h.clearUndoStacks();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        HW_COLLECT_TOGGLE();
        h.pushUndoSnapshot();
        HW_COLLECT_TOGGLE();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["shapes"] = b.bd->doc().Count();
    state.counters["intersections"] = b.bd->state->Intersections().Count();
    state.counters["pushes"] = static_cast<double>(times.size());
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["min_ms"] = times.front();
        state.counters["median_ms"] = times[times.size() / 2];
        reportAim(state, "undo push after moving one outline (median)", times[times.size() / 2], 1.0, "ms");
    }
}
BENCHMARK(BM_PushAfterMovingOneOutline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushAfterMovingOneOutline)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_UndoAfterMovingOneOutline(benchmark::State& state)
{
    TUndoBench b;
    TUndoHistory& h = b.bd->state->UndoHistory();
    for (auto _ : state) {
        state.PauseTiming();
        b.moveOne();
        h.pushUndoSnapshot();
        state.ResumeTiming();
        h.performUndo();
    }
}
BENCHMARK(BM_UndoAfterMovingOneOutline)->Unit(benchmark::kMillisecond);

void BM_RedoAfterMovingOneOutline(benchmark::State& state)
{
    TUndoBench b;
    TUndoHistory& h = b.bd->state->UndoHistory();
    b.moveOne();
    h.pushUndoSnapshot();
    for (auto _ : state) {
        state.PauseTiming();
        h.performUndo();
        state.ResumeTiming();
        h.performRedo();
    }
}
BENCHMARK(BM_RedoAfterMovingOneOutline)->Unit(benchmark::kMillisecond);

// Memory: 1,000 pushes, each after moving one outline. Reported as counters
// (MB and the ratio to the document's own memory); the time is that of the
// 1,000 pushes.
void BM_MemoryOf1000Pushes(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TUndoBench b;
        TUndoHistory& h = b.bd->state->UndoHistory();
        malloc_trim(0);
        const size_t before = heapInUse();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            b.moveOne();
            h.pushUndoSnapshot();
        }
        state.PauseTiming();
        // The live document's own growth (meeting points re-added) is not history.
        const size_t held = heapInUse() - before;
        state.counters["document_MB"] = double(b.documentBytes) / 1e6;
        state.counters["history_MB"] = double(held) / 1e6;
        state.counters["ratio"] = double(held) / double(b.documentBytes);
        state.counters["snapshots"] = h.UndoCount();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MemoryOf1000Pushes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

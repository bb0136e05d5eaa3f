// Meeting points of the bench document (2,000 outlines, 20,000 holes): the
// full rebuild, and the update after one outline moved (its points removed,
// the outline moved, its points added again); the same for one copy of a
// 36-sector mandala item, whose other 35 copies follow it.
#include "bench_document.h"

#include "canvas/mandala_items.h"
#include "model/intersections.h"

#include <benchmark/benchmark.h>

namespace {

TBenchDocument& document()
{
    static std::unique_ptr<TBenchDocument> bd = buildBenchDocument();
    return *bd;
}

void BM_BuildBenchDocument(benchmark::State& state)
{
    for (auto _ : state) {
        auto bd = buildBenchDocument();
        benchmark::DoNotOptimize(bd.get());
    }
}
BENCHMARK(BM_BuildBenchDocument)->Unit(benchmark::kMillisecond);

void BM_IntersectionRebuild(benchmark::State& state)
{
    TBenchDocument& bd = document();
    TIntersections list;
    for (auto _ : state)
        rebuildIntersections(bd.doc(), list);
    state.counters["points"] = list.Count();
    state.counters["shapes"] = bd.doc().Count();
}
BENCHMARK(BM_IntersectionRebuild)->Unit(benchmark::kMillisecond);

// Arg: the kind moved (0 line, 1 Bezier, 2 arc, 3 circle); every outline of
// that kind is moved in turn, back and forth by 0.5 mm.
void BM_MoveOneOutlineUpdate(benchmark::State& state)
{
    TBenchDocument& bd = document();
    THWState& s = *bd.state;
    rebuildIntersections(bd.doc(), s.Intersections());
    std::vector<THW_Path*> moving;
    for (size_t i = static_cast<size_t>(state.range(0)); i < bd.outlines.size(); i += 4)
        moving.push_back(bd.outlines[i]);
    size_t k = 0;
    int direction = 1;
    for (auto _ : state) {
        THW_Path* p = moving[k];
        THWState::removeIntersectionsOf(s.Intersections(), p);
        moveOutlineBy(p, TPointF(0.5f * direction, 0.25f * direction));
        s.addPathIntersections(bd.doc().shapes(), s.Intersections(), p);
        if (++k == moving.size()) {
            k = 0;
            direction = -direction;
        }
    }
    state.counters["points"] = s.Intersections().Count();
}
BENCHMARK(BM_MoveOneOutlineUpdate)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The move alone (the outline rebuilt by its builder), per kind as above.
void BM_MoveOnly(benchmark::State& state)
{
    TBenchDocument& bd = document();
    std::vector<THW_Path*> moving;
    for (size_t i = static_cast<size_t>(state.range(0)); i < bd.outlines.size(); i += 4)
        moving.push_back(bd.outlines[i]);
    size_t k = 0;
    int direction = 1;
    for (auto _ : state) {
        moveOutlineBy(moving[k], TPointF(0.5f * direction, 0.25f * direction));
        if (++k == moving.size()) {
            k = 0;
            direction = -direction;
        }
    }
}
BENCHMARK(BM_MoveOnly)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The same update without the move itself (the outline rebuilt by its
// builder): the cost of the meeting points alone.
void BM_ReaddOneOutlinesPoints(benchmark::State& state)
{
    TBenchDocument& bd = document();
    THWState& s = *bd.state;
    rebuildIntersections(bd.doc(), s.Intersections());
    size_t k = 0;
    for (auto _ : state) {
        THW_Path* p = bd.outlines[k];
        THWState::removeIntersectionsOf(s.Intersections(), p);
        s.addPathIntersections(bd.doc().shapes(), s.Intersections(), p);
        k = (k + 1) % bd.outlines.size();
    }
    state.counters["points"] = s.Intersections().Count();
}
BENCHMARK(BM_ReaddOneOutlinesPoints)->Unit(benchmark::kMicrosecond);

// A 36-sector line item about the middle of the bench document: one copy is
// moved (its meeting points removed first, as every edit does) and the
// copies are brought in step with their meeting points. Held against
// BM_MoveOneOutlineUpdate/0, the same work for one line.
void BM_MandalaMoveOneCopyUpdate(benchmark::State& state)
{
    std::unique_ptr<TBenchDocument> bd = buildBenchDocument();
    THWState& s = *bd->state;
    rebuildIntersections(bd->doc(), s.Intersections());
    std::vector<TPointF> clicked;
    TMandalaEnv env;
    env.Tools.State = &s;
    env.Tools.Clicked_Points = &clicked;
    env.NumSectionsValue = 36.0;
    env.FLastMandalaCenter = TPointF(500.0f, 500.0f);
    const std::vector<THW_Path*> item = addMandalaLines(env, TPointF(530.0f, 505.0f), TPointF(680.0f, 540.0f), false,
                                                        0, 0xFF000000u, 1.0f, TStrokeDash::Solid, true);
    size_t k = 0;
    int direction = 1;
    for (auto _ : state) {
        THW_Path* p = item[k];
        THWState::removeIntersectionsOf(s.Intersections(), p);
        moveOutlineBy(p, TPointF(0.5f * direction, 0.25f * direction));
        updateMandalaCopies(env, p, true);
        if (++k == item.size()) {
            k = 0;
            direction = -direction;
        }
    }
    state.counters["copies"] = static_cast<double>(item.size());
    state.counters["points"] = s.Intersections().Count();
}
BENCHMARK(BM_MandalaMoveOneCopyUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Mirroring the whole bench document (2,000 outlines and 20,000 holes) across
// one line, the copies' meeting points included, as the symmetry command
// does after the click on the line. The copies are taken out again outside
// the timed part.
#include "bench_document.h"

#include "editing/line_symmetry.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "support/test_editor.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void BM_MirrorWholeDocumentAcrossALine(benchmark::State& state)
{
    TTestEditor ed;
    THWState& st = ed.state();
    // The holes keep referring to the bench iron: keep it alive.
    static std::unique_ptr<TPrickingIron> iron;
    iron = moveBenchDocumentInto(st);
    auto axis = st.createPath(0);
    axis->drawLinePath(TPointF(500.0f, -100.0f), TPointF(620.0f, 1100.0f));
    THW_Path* line = axis.get();
    st.PathList().add(std::move(axis), 0);
    rebuildIntersections(st.PathList(), st.Intersections());
    const int before = st.PathList().Count();
    std::vector<THW_Path*> sources(st.PathList().shapes().begin(), st.PathList().shapes().end() - 1);
    const int points = st.Intersections().Count();
    int made = 0;

    for (auto _ : state) {
        made = static_cast<int>(createMirroredCopies(ed, sources, line).size());
        state.PauseTiming();
        dropShapesAfter(st, before);
        state.ResumeTiming();
    }
    state.counters["copies"] = made;
    state.counters["points_before"] = points;
}
BENCHMARK(BM_MirrorWholeDocumentAcrossALine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

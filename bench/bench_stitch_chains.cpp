// Hole chains on the bench document's 20,000 holes: the stitches one paint of
// the thread simulation draws, the link repair after a load, and the search
// for the holes on all 2,000 outlines (as counting and Ctrl+Del do).
// Aims: stitches of one paint <= 5 ms, repair <= 5 ms, holes on outlines <= 100 ms.
#include "bench_document.h"

#include "model/shape_list.h"
#include "model/hole_chains.h"

#include <benchmark/benchmark.h>

namespace {

enum class TChaining { TenPerOutline, OneChain };

std::unique_ptr<TBenchDocument> chainedDocument(TChaining how)
{
    auto bd = buildBenchDocument();
    const std::vector<THW_Path*>& h = bd->holes;
    for (size_t i = 0; i + 1 < h.size(); ++i) {
        if (how == TChaining::TenPerOutline && (i + 1) % 10 == 0)
            continue;
        h[i]->setNextStitchID(h[i + 1]->ID());
        h[i + 1]->setPrevStitchID(h[i]->ID());
    }
    return bd;
}

void BM_StitchesOfOnePaint(benchmark::State& state)
{
    auto bd = chainedDocument(TChaining(state.range(0)));
    TStitchPaintSettings s;
    s.ShowAll = true;
    size_t n = 0;
    for (auto _ : state) {
        // What one paint walks: every stitch with its ends and colour.
        n = 0;
        double sum = 0;
        forEachStitch(bd->doc(), s, [&](const TStitchLine& st) {
            ++n;
            sum += double(st.From.x) + st.To.y + st.Color;
        });
        benchmark::DoNotOptimize(sum);
    }
    state.counters["stitches"] = double(n);
}
BENCHMARK(BM_StitchesOfOnePaint)->Arg(int(TChaining::TenPerOutline))->Arg(int(TChaining::OneChain))
    ->Unit(benchmark::kMillisecond);

void BM_RepairStitchLinks(benchmark::State& state)
{
    auto bd = chainedDocument(TChaining(state.range(0)));
    for (auto _ : state) {
        repairStitchLinks(bd->doc());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RepairStitchLinks)->Arg(int(TChaining::TenPerOutline))->Arg(int(TChaining::OneChain))
    ->Unit(benchmark::kMillisecond);

void BM_HolesOnAllOutlines(benchmark::State& state)
{
    auto bd = chainedDocument(TChaining::TenPerOutline);
    size_t n = 0;
    for (auto _ : state) {
        const std::vector<THW_Path*> found = getHolesOnPaths(bd->doc(), bd->outlines);
        n = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["holes"] = double(n);
}
BENCHMARK(BM_HolesOnAllOutlines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

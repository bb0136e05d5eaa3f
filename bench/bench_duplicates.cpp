// The duplicate search on the big document, counting only (as the project
// reader runs it at every open), beside the pairwise comparison it replaces.
#include "bench_document.h"
#include "canvas/delete_shapes.h"

#include <benchmark/benchmark.h>

namespace {

TBenchDocument& benchDocument()
{
    static std::unique_ptr<TBenchDocument> doc = [] {
        auto d = buildBenchDocument();
        // A pasted copy of every twentieth outline lies on its original.
        std::vector<THW_Path*> copies;
        for (size_t i = 0; i < d->outlines.size(); i += 20)
            copies.push_back(d->outlines[i]);
        for (THW_Path* p : copies) {
            auto c = p->createCopy();
            d->doc().add(std::move(c), p->LayerID());
        }
        return d;
    }();
    return *doc;
}

void BM_CountDuplicates(benchmark::State& st)
{
    TBenchDocument& d = benchDocument();
    int count = 0;
    for (auto _ : st) {
        count = countOrDeleteDuplicates(*d.state, true);
        benchmark::DoNotOptimize(count);
    }
    st.counters["shapes"] = d.doc().Count();
    st.counters["duplicates"] = count;
}
BENCHMARK(BM_CountDuplicates)->Unit(benchmark::kMillisecond);

// Every shape against every earlier one of its layer.
void BM_CountDuplicatesPairwise(benchmark::State& st)
{
    TBenchDocument& d = benchDocument();
    const std::vector<THW_Path*>& s = d.doc().shapes();
    int count = 0;
    for (auto _ : st) {
        count = 0;
        for (size_t j = 0; j < s.size(); ++j)
            for (size_t i = 0; i < j; ++i)
                if (s[i]->LayerID() == s[j]->LayerID() && s[i]->isIdentical(*s[j])) {
                    ++count;
                    break;
                }
        benchmark::DoNotOptimize(count);
    }
    st.counters["shapes"] = d.doc().Count();
    st.counters["duplicates"] = count;
}
BENCHMARK(BM_CountDuplicatesPairwise)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

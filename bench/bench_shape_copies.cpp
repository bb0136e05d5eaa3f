// A large batch of live copies (the copies of a paste of everything, of a
// cut, of a redo that brings many shapes back) made by createCopies, which
// places them in one region with its pages present, beside the baseline that
// does the same work one heap allocation per copy (createCopy in a loop);
// and the deletion of such a batch shape by shape, each way.
//
// The redo of a large paste (and the undo of a large deletion) brings many
// shapes back through the undo history, which copies them in one batch.
//
// "Fresh" runs give every freed page back to the system before each batch,
// as after a large document went: the heap's copies then fault their pages
// in one by one. "Again" runs make the next batch where the last one went.
// Run pinned to one core: taskset -c N build/bench/bench_shape_copies
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/memory_release.h"
#include "model/move_shape.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <memory>
#include <vector>

namespace {

constexpr int kShapes = 160000;

struct TOriginals {
    std::vector<std::unique_ptr<THW_Path>> shapes;
    std::vector<const THW_Path*> sources;
};

// Short lines with a name on every fourth, as a split import gives them.
const TOriginals& originals()
{
    static const TOriginals all = [] {
        TOriginals o;
        for (int i = 0; i < kShapes; ++i) {
            auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 0.5f, TStrokeDash::Solid, i + 1);
            const float x = float(i % 400);
            const float y = float(i / 400);
            p->drawLinePath(TPointF(x, y), TPointF(x + 0.75f, y + 0.5f));
            if (i % 4 == 0)
                p->setName(QStringLiteral("piece %1").arg(i));
            o.sources.push_back(p.get());
            o.shapes.push_back(std::move(p));
        }
        return o;
    }();
    return all;
}

std::vector<std::unique_ptr<THW_Path>> copiesOneByOne(const std::vector<const THW_Path*>& sources)
{
    std::vector<std::unique_ptr<THW_Path>> out;
    out.reserve(sources.size());
    for (const THW_Path* s : sources)
        out.push_back(s->createCopy());
    return out;
}

enum class TMemory { Fresh, Again };

template <class TMake>
void makeBatch(benchmark::State& state, TMemory memory, TMake make)
{
    const std::vector<const THW_Path*>& sources = originals().sources;
    std::vector<std::unique_ptr<THW_Path>> copies = make(sources);
    copies.clear();
    for (auto _ : state) {
        state.PauseTiming();
        if (memory == TMemory::Fresh)
            giveFreedMemoryBack();
        state.ResumeTiming();
        copies = make(sources);
        benchmark::DoNotOptimize(copies.data());
        state.PauseTiming();
        copies.clear();
        state.ResumeTiming();
    }
    state.counters["shapes"] = double(sources.size());
}

void BM_LargeBatchOfCopiesInFreshMemory(benchmark::State& state)
{
    makeBatch(state, TMemory::Fresh, createCopies);
}

void BM_LargeBatchOfCopiesInFreshMemoryOneByOne(benchmark::State& state)
{
    makeBatch(state, TMemory::Fresh, copiesOneByOne);
}

void BM_LargeBatchOfCopiesAgain(benchmark::State& state)
{
    makeBatch(state, TMemory::Again, createCopies);
}

void BM_LargeBatchOfCopiesAgainOneByOne(benchmark::State& state)
{
    makeBatch(state, TMemory::Again, copiesOneByOne);
}

// Every copy of a batch deleted, one by one, in the document's order.
template <class TMake>
void deleteBatch(benchmark::State& state, TMake make)
{
    const std::vector<const THW_Path*>& sources = originals().sources;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<THW_Path>> copies = make(sources);
        state.ResumeTiming();
        for (std::unique_ptr<THW_Path>& c : copies)
            c.reset();
        state.PauseTiming();
        copies.clear();
        state.ResumeTiming();
    }
    state.counters["shapes"] = double(sources.size());
}

void BM_DeleteLargeBatchOfCopies(benchmark::State& state)
{
    deleteBatch(state, createCopies);
}

void BM_DeleteLargeBatchOfCopiesOneByOne(benchmark::State& state)
{
    deleteBatch(state, copiesOneByOne);
}

// A drawing of kShapes lines with a paste of all of them beside them
// recorded: the redo of the paste is timed, its undo not.
void redoOfALargePaste(benchmark::State& state, TMemory memory)
{
    THWState s;
    TShapeList& doc = s.PathList();
    for (const THW_Path* p : originals().sources)
        doc.append(p->createCopy());
    TUndoHistory& h = s.UndoHistory();
    h.pushUndoSnapshot();
    for (const THW_Path* p : originals().sources) {
        std::unique_ptr<THW_Path> c = p->createCopy();
        moveShapeBy(*c, TPointF(500.0f, 0.0f));
        c->updateId(s.getNewID());
        c->SetSelected(true);
        doc.append(std::move(c));
    }
    h.pushUndoSnapshot();
    h.performUndo();
    for (auto _ : state) {
        state.PauseTiming();
        if (memory == TMemory::Fresh)
            giveFreedMemoryBack();
        state.ResumeTiming();
        h.performRedo();
        state.PauseTiming();
        if (doc.Count() != 2 * kShapes)
            state.SkipWithError("the redo did not bring the paste back");
        h.performUndo();
        state.ResumeTiming();
    }
    state.counters["shapes"] = double(2 * kShapes);
}

void BM_RedoOfALargePasteInFreshMemory(benchmark::State& state)
{
    redoOfALargePaste(state, TMemory::Fresh);
}

void BM_RedoOfALargePasteAgain(benchmark::State& state)
{
    redoOfALargePaste(state, TMemory::Again);
}

BENCHMARK(BM_LargeBatchOfCopiesInFreshMemory)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LargeBatchOfCopiesInFreshMemoryOneByOne)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LargeBatchOfCopiesAgain)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LargeBatchOfCopiesAgainOneByOne)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteLargeBatchOfCopies)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteLargeBatchOfCopiesOneByOne)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RedoOfALargePasteInFreshMemory)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RedoOfALargePasteAgain)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

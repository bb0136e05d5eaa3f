// Saving and opening the bench document as a project file, beside the plain
// parse of the same bytes by QJsonDocument. Aims: open at most three times
// that parse, save at most two times.
#include "bench_document.h"

#include "canvas/delete_shapes.h"
#include "files/project_file.h"
#include "model/hw_state.h"
#include "model/undo_history.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct TProjectBench {
    std::unique_ptr<TBenchDocument> doc = buildBenchDocument();
    QByteArray bytes = projectFileBytes(doc->doc(), {});
};

TProjectBench& bench()
{
    static TProjectBench b;
    return b;
}

void BM_ProjectSave(benchmark::State& st)
{
    TProjectBench& b = bench();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.hwc"));
    for (auto _ : st) {
        const QByteArray bytes = projectFileBytes(b.doc->doc(), {});
        QString error;
        if (!writeFileAtomically(file, bytes, &error))
            st.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(bytes.size());
    }
    st.counters["MB"] = double(b.bytes.size()) / 1e6;
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bytes to a new document with its meeting points, then what the window does
// before it is idle again: the swap, the first snapshot and the duplicate count.
void BM_ProjectOpen(benchmark::State& st)
{
    TProjectBench& b = bench();
    std::vector<std::unique_ptr<TPrickingIronGroup>> unknown;
    std::unique_ptr<THWState> previous;
    for (auto _ : st) {
        TProjectReadEnv env;
        env.unknownIrons = &unknown;
        TProjectReadResult r = readProjectBytes(b.bytes, env);
        if (!r.ok) {
            st.SkipWithError(r.detail.toStdString().c_str());
            break;
        }
        auto opened = std::make_unique<THWState>();
        THWState& state = *opened;
        adoptProjectContent(state, r.content);
        state.UndoHistory().pushUndoSnapshot();
        benchmark::DoNotOptimize(countOrDeleteDuplicates(state, true));
        st.PauseTiming();
        // Freeing the previous document is not part of opening this one.
        previous = std::move(opened);
        st.ResumeTiming();
    }
}
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QJsonDocumentParse(benchmark::State& st)
{
    TProjectBench& b = bench();
    const QByteArray json = b.bytes.mid(3);
    for (auto _ : st) {
        QJsonParseError err;
        const QJsonDocument d = QJsonDocument::fromJson(json, &err);
        if (err.error != QJsonParseError::NoError)
            st.SkipWithError("parse failed");
        benchmark::DoNotOptimize(d.isObject());
    }
}
BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

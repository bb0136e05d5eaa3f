// Saving and opening the bench document as a project file. Aims: open at most
// 2.5 times the plain parse of the same bytes by QJsonDocument::fromJson, save
// at most 1.1 times QJsonDocument::toJson of the same document. Each round of
// the work is followed by a round of its baseline, and "ratio" is the median
// of the rounds' ratios. Run pinned to one core:
//   taskset -c 3 build/bench/bench_project
#include "bench_aim.h"
#include "bench_document.h"
#include "interleaved_ratio.h"
#include "json_baseline.h"

#include "canvas/delete_shapes.h"
#include "files/project_file.h"
#include "model/hw_state.h"
#include "model/undo_history.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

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

// One round of the save's baseline: QJsonDocument::toJson (compact) of the
// file's own document, in ms, outside the benchmark's timing.
double toJsonRoundMs(benchmark::State& st, const QJsonDocument& d)
{
    st.PauseTiming();
    QElapsedTimer t;
    t.start();
    const QByteArray out = d.toJson(QJsonDocument::Compact);
    benchmark::DoNotOptimize(out.size());
    const double ms = double(t.nsecsElapsed()) / 1e6;
    st.ResumeTiming();
    return ms;
}

// One round of an open's baseline: QJsonDocument::fromJson of the same
// bytes, outside the benchmark's timing.
double fromJsonRoundMs(benchmark::State& st, const QByteArray& json)
{
    st.PauseTiming();
    const double ms = fromJsonOnceMs(json);
    st.ResumeTiming();
    return ms;
}

// The bench document at `scale` times its size (1, 2 or 4) with its project
// file: as many times the outlines and holes on as many times the sheet, so
// that the drawing keeps its density, as a bigger pattern does. The 1x one is
// kept for the whole run; a bigger one lives while its benchmark runs.
struct TScaledBench {
    std::unique_ptr<TBenchDocument> own;
    QByteArray ownBytes;
    const TShapeList* doc = nullptr;
    const QByteArray* bytes = nullptr;

    explicit TScaledBench(int scale)
    {
        if (scale == 1) {
            doc = &bench().doc->doc();
            bytes = &bench().bytes;
            return;
        }
        own = buildBenchDocument(500 * scale, 10, 20240611u, 1000.0f * std::sqrt(float(scale)));
        ownBytes = projectFileBytes(own->doc(), {});
        doc = &own->doc();
        bytes = &ownBytes;
    }
};

// The argument scales the document as the open's does: the ratio to toJson
// should hold as the document grows.
void BM_ProjectSave(benchmark::State& st)
{
    const int scale = int(st.range(0));
    const TScaledBench b(scale);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.hwc"));
    const QJsonDocument json = QJsonDocument::fromJson(b.bytes->mid(3));
    double text = 0, write = 0;
    TInterleavedRatio whole, textOnly;
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        const QByteArray bytes = projectFileBytes(*b.doc, {});
        const double textMs = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        QString error;
        if (!writeFileAtomically(file, bytes, &error))
            st.SkipWithError(error.toStdString().c_str());
        const double writeMs = double(t.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(bytes.size());
        text += textMs;
        write += writeMs;
        const double baseline = toJsonRoundMs(st, json);
        whole.add(textMs + writeMs, baseline);
        textOnly.add(textMs, baseline);
    }
    if (st.iterations() > 0 && !whole.empty()) {
        const double n = double(st.iterations());
        st.counters["toJson_ms"] = whole.medianBaselineMs();
        // The document to its file text, and the atomic write of that text.
        st.counters["text_ms"] = text / n;
        st.counters["write_ms"] = write / n;
        // "ratio" is the whole save over toJson; "text_ratio" leaves out the
        // write to disk, which toJson does not do.
        st.counters["ratio"] = whole.medianRatio();
        st.counters["text_ratio"] = textOnly.medianRatio();
        const std::string what = "project save (text and atomic write) over QJsonDocument::toJson, " +
                                 std::to_string(scale) + "x the bench document (interleaved, median)";
        reportAim(st, what.c_str(), whole.medianRatio(), 1.1, "x");
    }
    st.counters["MB"] = double(b.bytes->size()) / 1e6;
}
BENCHMARK(BM_ProjectSave)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bytes to a new document with its meeting points, then what the window does
// before it is idle again: the swap, the first snapshot and the duplicate count.
// Each step is its own counter (milliseconds per open) so that a stall shows;
// "ratio" is the whole open over the QJsonDocument parse of the same bytes.
// The argument scales the document (1, 2, 4 times the bench document): as
// many times the outlines and holes on as many times the sheet, so that the
// drawing keeps its density, as a bigger pattern does; "meeting_points" shows
// that their number grows with it.
void BM_ProjectOpen(benchmark::State& st)
{
    const int scale = int(st.range(0));
    TProjectBench& b1 = bench();
    std::unique_ptr<TBenchDocument> bigger;
    QByteArray bigBytes;
    if (scale != 1) {
        bigger = buildBenchDocument(500 * scale, 10, 20240611u, 1000.0f * std::sqrt(float(scale)));
        bigBytes = projectFileBytes(bigger->doc(), {});
    }
    const QByteArray& bytes = scale == 1 ? b1.bytes : bigBytes;
    const QByteArray json = bytes.mid(3);  // after the byte-order mark
    TInterleavedRatio ratio;

    std::vector<std::unique_ptr<TPrickingIronGroup>> unknown;
    std::unique_ptr<THWState> previous;
    TProjectReadTimes times;
    double read = 0, adopt = 0, snapshot = 0, duplicates = 0;
    auto lap = [](QElapsedTimer& t, double& into) {
        into += double(t.nsecsElapsed()) / 1e6;
        t.restart();
    };
    for (auto _ : st) {
        const double before = read + adopt + snapshot + duplicates;
        QElapsedTimer t;
        t.start();
        TProjectReadEnv env;
        env.unknownIrons = &unknown;
        env.times = &times;
        TProjectReadResult r = readProjectBytes(bytes, env);
        if (!r.ok) {
            st.SkipWithError(r.detail.toStdString().c_str());
            break;
        }
        lap(t, read);
        auto opened = std::make_unique<THWState>();
        THWState& state = *opened;
        adoptProjectContent(state, r.content);
        lap(t, adopt);
        state.UndoHistory().pushUndoSnapshot();
        lap(t, snapshot);
        benchmark::DoNotOptimize(countOrDeleteDuplicates(state, true));
        lap(t, duplicates);
        st.PauseTiming();
        // Freeing the previous document is not part of opening this one.
        previous = std::move(opened);
        st.ResumeTiming();
        ratio.add(read + adopt + snapshot + duplicates - before, fromJsonRoundMs(st, json));
    }
    const double n = double(st.iterations());
    if (n > 0) {
        st.counters["meeting_points"] = double(previous ? previous->Intersections().Count() : 0);
        st.counters["parse_ms"] = times.parse / n;
        st.counters["shapes_ms"] = times.shapes / n;
        st.counters["meeting_ms"] = times.meeting / n;
        st.counters["rest_ms"] = times.rest / n;
        // What the read spent beyond its steps: freeing the parsed tree.
        st.counters["free_ms"] = (read - times.parse - times.shapes - times.meeting - times.rest) / n;
        st.counters["adopt_ms"] = adopt / n;
        st.counters["snapshot_ms"] = snapshot / n;
        st.counters["duplicates_ms"] = duplicates / n;
        if (!ratio.empty()) {
            st.counters["fromJson_ms"] = ratio.medianBaselineMs();
            st.counters["ratio"] = ratio.medianRatio();
            const std::string what = "project open (read, swap, first snapshot, duplicates) over "
                                     "QJsonDocument::fromJson, " +
                                     std::to_string(scale) + "x the bench document (interleaved, median)";
            reportAim(st, what.c_str(), ratio.medianRatio(), 2.5, "x");
        }
    }
    st.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_ProjectOpen)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// A small project whose one unknown member is an object of many distinct
// short keys (the argument: 40,000 or 80,000): the read must stay linear in
// the size of the file, whatever the keys. "ratio" is the open over the
// QJsonDocument parse of the same bytes.
void BM_ProjectOpenManyKeys(benchmark::State& st)
{
    const int keys = int(st.range(0));
    QByteArray bytes = R"({"layers":[{"id":0,"chk":"-1","nam":"L"}],"shapes":[],"printareas":[],"extra":{)";
    for (int i = 0; i < keys; ++i)
        bytes += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
    bytes += "}}";
    // The file has no byte-order mark: the baseline parses all of it.
    std::vector<std::unique_ptr<TPrickingIronGroup>> unknown;
    TInterleavedRatio ratio;
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        TProjectReadEnv env;
        env.unknownIrons = &unknown;
        const TProjectReadResult r = readProjectBytes(bytes, env);
        if (!r.ok) {
            st.SkipWithError(r.detail.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(r.content.lastId);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        ratio.add(ms, fromJsonRoundMs(st, bytes));
    }
    if (!ratio.empty()) {
        st.counters["fromJson_ms"] = ratio.medianBaselineMs();
        st.counters["ratio"] = ratio.medianRatio();
        reportAim(st, "open of a project with many keys / QJsonDocument::fromJson (interleaved, median)",
                  ratio.medianRatio(), 2.5, "x");
    }
    st.counters["KB"] = double(bytes.size()) / 1e3;
}
BENCHMARK(BM_ProjectOpenManyKeys)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->UseRealTime();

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

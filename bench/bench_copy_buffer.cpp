// Copy and Paste of the whole bench document (select all, 22,000 shapes),
// held against parsing the written "copied_shapes.json" with
// QJsonDocument::fromJson. Aim: Copy and Paste each at most 3 times the parse
// ("ratio": each copy or paste is followed by one parse of the file, and the
// median of the rounds' ratios is taken). Run pinned to one core:
//   taskset -c 3 build/bench/bench_copy_buffer
//
//   BM_CopyAll         copies of every shape, their records, the JSON text and
//                      the atomic write of the file
//   BM_PasteAll        reading the file (parse, shape records, iron lookup)
//                      and the paste core with its undo snapshot
//   BM_QJsonParseFile  QJsonDocument::fromJson of the same file's text
//   BM_OurParseFile    the program's own reader on the same text (where the
//                      paste's time goes: parse, or shape records)
#include "bench_aim.h"
#include "bench_document.h"
#include "interleaved_ratio.h"
#include "json_baseline.h"

#include "editing/copy_buffer.h"
#include "model/json.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/test_editor.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <string>

namespace {

// The bench document at `scale` times its size (1, 2 or 4): as many times the
// outlines and holes on as many times the sheet, so that the drawing keeps its
// density, as a bigger pattern does.
std::unique_ptr<TBenchDocument> scaledBenchDocument(int scale)
{
    if (scale == 1)
        return buildBenchDocument();
    return buildBenchDocument(500 * scale, 10, 20240611u, 1000.0f * std::sqrt(float(scale)));
}

struct TCopyBench {
    QTemporaryDir dir;
    std::unique_ptr<TBenchDocument> bd;
    TTestEditor editor;
    TCopyBuffer buffer;
    TCopyBufferBinding binding{editor, buffer};
    int count = 0;
    QByteArray text;

    explicit TCopyBench(int scale = 1) : bd(scaledBenchDocument(scale))
    {
        buffer.FileName = dir.filePath(QStringLiteral("copied_shapes.json"));
        buffer.FUseMousePasteMode = false;
        TShapeList& from = bd->doc();
        TShapeList& to = editor.state().PathList();
        while (from.Count() > 0)
            to.add(from.takeAt(0), 0);
        count = to.Count();
        selectAll();
        actCopyToClipboardExecute(editor);
        buffer.finishPendingWrite();
        text = fileText();
    }
    void selectAll()
    {
        for (THW_Path* p : editor.state().PathList().shapes())
            p->SetSelected(true);
    }
    QByteArray fileText() const
    {
        QFile f(buffer.FileName);
        f.open(QIODevice::ReadOnly);
        return f.readAll().mid(3);  // after the byte-order mark
    }
    // One round of the baseline: QJsonDocument::fromJson of the copy file,
    // outside the benchmark's timing.
    double baselineRound(benchmark::State& state) const
    {
        state.PauseTiming();
        const double ms = fromJsonOnceMs(text);
        state.ResumeTiming();
        return ms;
    }
};

TCopyBench& bench()
{
    static TCopyBench b;
    return b;
}

void setRatio(benchmark::State& state, const TInterleavedRatio& r)
{
    if (!r.empty()) {
        state.counters["fromJson_ms"] = r.medianBaselineMs();
        state.counters["ratio"] = r.medianRatio();
        state.counters["rounds"] = r.rounds();
    }
}

void BM_CopyAll(benchmark::State& state)
{
    TCopyBench& b = bench();
    b.selectAll();
    TInterleavedRatio ratio;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(actCopyToClipboardExecute(b.editor));
        // The whole work of the copy: a copy this large writes its file on a
        // thread of its own, waited for here.
        b.buffer.finishPendingWrite();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        ratio.add(ms, b.baselineRound(state));
    }
    setRatio(state, ratio);
    state.counters["shapes"] = b.count;
    if (!ratio.empty())
        reportAim(state, "copy of every shape over QJsonDocument::fromJson of the copy file (interleaved, median)",
                  ratio.medianRatio(), 3.0, "x");
}
BENCHMARK(BM_CopyAll)->Unit(benchmark::kMillisecond);

void BM_PasteAll(benchmark::State& state)
{
    // The argument scales the document: the ratio should hold as it grows.
    const int scale = int(state.range(0));
    std::unique_ptr<TCopyBench> bigger = scale == 1 ? nullptr : std::make_unique<TCopyBench>(scale);
    TCopyBench& b = bigger ? *bigger : bench();
    TShapeList& doc = b.editor.state().PathList();
    TInterleavedRatio ratio;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        actPasteFromClipboardExecute(b.editor);
        const double pasteMs = double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        if (doc.Count() != 2 * b.count)
            state.SkipWithError("the paste did not insert every shape");
        // The pasted shapes go with their meeting points, so that every paste
        // meets the same document.
        std::vector<const THW_Path*> gone;
        for (int i = b.count; i < doc.Count(); ++i)
            gone.push_back(doc.shapes()[size_t(i)]);
        b.editor.state().Intersections().removeOf(gone);
        while (doc.Count() > b.count)
            doc.takeAt(doc.Count() - 1);
        b.editor.state().UndoHistory().clearUndoStacks();
        state.ResumeTiming();
        ratio.add(pasteMs, b.baselineRound(state));
    }
    setRatio(state, ratio);
    if (!ratio.empty()) {
        const std::string what = "paste of every shape over QJsonDocument::fromJson of the copy file, " +
                                 std::to_string(scale) + "x the bench document (interleaved, median)";
        reportAim(state, what.c_str(), ratio.medianRatio(), 3.0, "x");
    }
    state.counters["shapes"] = b.count;
    state.counters["meeting_points"] = b.editor.state().Intersections().Count();
}
BENCHMARK(BM_PasteAll)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_QJsonParseFile(benchmark::State& state)
{
    const QByteArray text = bench().fileText();
    for (auto _ : state) {
        QJsonParseError error;
        const QJsonDocument d = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError)
            state.SkipWithError("the file is no JSON");
        benchmark::DoNotOptimize(d);
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_QJsonParseFile)->Unit(benchmark::kMillisecond);

void BM_OurParseFile(benchmark::State& state)
{
    TCopyBench& b = bench();
    const QByteArray& text = b.text;
    TInterleavedRatio ratio;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const TJsonValue root = parseJson(text);
        if (!root.isObject())
            state.SkipWithError("the file is no JSON object");
        benchmark::DoNotOptimize(root);
        ratio.add(double(t.nsecsElapsed()) / 1e6, b.baselineRound(state));
    }
    setRatio(state, ratio);
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_OurParseFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Opening the bench project in the real window, given on the command line as
// at a cold start, with every stitching hole doubled so that the duplicates
// question comes up and is answered "No". Each step of the open is its own
// counter (milliseconds), so that a stall after the answer shows:
//   construct_ms  the window built, the file read and swapped in
//   dialogs_ms    the program's dialogs made, as at every start
//   show_ms       the window shown at full size and its events handled (first
//                 paint, then the question once the drawing is on screen)
// "ratio" is the whole open over QJsonDocument::fromJson of the same bytes.
// Run pinned to one core: taskset -c 3 build/bench/bench_open_window
#include "bench_document.h"
#include "json_baseline.h"

#include "app/frm_hidewright.h"
#include "ui/prompts.h"
#include "files/project_file.h"
#include "bench_window_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct TOpenWindowBench {
    QTemporaryDir dir;
    QString file;
    QByteArray bytes;
    int holes = 0;

    TOpenWindowBench()
    {
        std::unique_ptr<TBenchDocument> bd = buildBenchDocument();
        TShapeList& doc = bd->doc();
        for (THW_Path* h : bd->holes) {
            auto copy = h->createCopy();
            copy->updateId(bd->state->getNewID());
            doc.add(std::move(copy), h->LayerID());
        }
        holes = int(bd->holes.size());
        bytes = projectFileBytes(doc, {});
        file = dir.filePath(QStringLiteral("doubled.hwc"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};

TOpenWindowBench& bench()
{
    static TOpenWindowBench b;
    return b;
}

void BM_OpenWindowWithDuplicates(benchmark::State& st)
{
    TOpenWindowBench& b = bench();
    const double baseline = projectFromJsonMs(b.bytes);
    double construct = 0, dialogs = 0, show = 0;
    int asked = 0;
    for (auto _ : st) {
        TPrompts::clearScript();
        TPrompts::queueButton(mrNo);
        QElapsedTimer t;
        t.start();
        auto w = std::make_unique<TfrmHidewright>(nullptr, QStringList{b.file});
        construct += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        w->createDialogs();
        dialogs += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        w->resize(1600, 1000);
        w->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        show += double(t.nsecsElapsed()) / 1e6;
        asked = int(TPrompts::messages().size());
        st.PauseTiming();
        w.reset();
        st.ResumeTiming();
    }
    const double n = double(st.iterations());
    if (n > 0) {
        st.counters["construct_ms"] = construct / n;
        st.counters["dialogs_ms"] = dialogs / n;
        st.counters["show_ms"] = show / n;
        st.counters["fromJson_ms"] = baseline;
        st.counters["ratio"] = (construct + dialogs + show) / n / baseline;
    }
    st.counters["questions"] = asked;
    st.counters["holes"] = b.holes;
}
BENCHMARK(BM_OpenWindowWithDuplicates)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}

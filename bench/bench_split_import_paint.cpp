// The first paint of the real window after a large SVG is imported split
// into shapes: 95,000 drawings of 8 strokes each (about 20 MB), every piece
// selected, each drawing a group of its own, so that the paint draws 95,000
// group frames beside 760,000 selected shapes. The import is untimed; the
// figure is the first paint (a repaint of the drawing area at 1600 x 1000),
// held against its aim of one second, with the warm second paint beside it.
// Run pinned to one core: taskset -c 3 build/bench/bench_split_import_paint
#include "bench_aim.h"

#include "app/frm_hidewright.h"
#include "files/exchange_commands.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "bench_window_main.h"
#include "split_drawings_svg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPaths = 95000;
constexpr int kPieces = 8;

void BM_FirstPaintAfterSplitImport(benchmark::State& st)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("split.svg"));
    const QByteArray svg = splitDrawingsSvg(kPaths, kPieces, 400);
    {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(svg);
    }
    double first = 0, warm = 0, import = 0;
    int shapes = 0;
    for (auto _ : st) {
        st.PauseTiming();
        auto w = std::make_unique<TfrmHidewright>();
        w->createDialogs();
        w->resize(1600, 1000);
        w->show();
        QCoreApplication::processEvents();
        TPrompts::clearScript();
        // The width of the drawing as it is.
        TPrompts::queueText(QStringLiteral("7995"));
        QElapsedTimer t;
        t.start();
        if (!importSvg(*w, file, true)) {
            st.SkipWithError("the import failed");
            break;
        }
        import += double(t.nsecsElapsed()) / 1e6;
        shapes = w->hwState().PathList().Count();
        st.ResumeTiming();
        t.restart();
        w->pbox->repaint();
        first += double(t.nsecsElapsed()) / 1e6;
        st.PauseTiming();
        t.restart();
        w->pbox->repaint();
        warm += double(t.nsecsElapsed()) / 1e6;
        w.reset();
        st.ResumeTiming();
    }
    const double n = double(st.iterations());
    if (n > 0) {
        st.counters["first_paint_ms"] = first / n;
        st.counters["warm_paint_ms"] = warm / n;
        st.counters["import_ms"] = import / n;
    }
    if (n > 0)
        reportAim(st, "first paint after a split import", first / n, 1000.0, "ms");
    st.counters["shapes"] = shapes;
    st.counters["svg_MB"] = double(svg.size()) / 1e6;
}
BENCHMARK(BM_FirstPaintAfterSplitImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}

// The autosave of the drawing a large split SVG import makes (drawings of 8
// strokes each: 20,000 and 160,000 shapes) in the real window, after one edit
// of the whole drawing (a nudge of everything) and the quiet seconds the
// tick waits for. Figures:
//   tick_ms     the tick on the window's thread (what holds the window):
//               aim <= 500 ms at every size, and linear in the document
//   written_ms  the tick to the file on disk, the write on its own thread
//               included (no aim: the window is free meanwhile)
// Run pinned to one core (the writing thread then shares the core with the
// window, as on a one-core machine):
//   taskset -c 3 build/bench/bench_autosave
#include "bench_aim.h"
#include "bench_window_main.h"
#include "split_drawings_svg.h"

#include "app/frm_hidewright.h"
#include "files/autosave.h"
#include "files/exchange_commands.h"
#include "files/project_commands.h"
#include "model/shape_list.h"
#include "ui/prompts.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPieces = 8;
constexpr double kAimMs = 500.0;

struct TImported {
    QTemporaryDir dir;
    std::unique_ptr<TfrmHidewright> w;
    int drawings = 0;
    int shapes = 0;
};

std::unique_ptr<TImported>& imported()
{
    static std::unique_ptr<TImported> d;
    return d;
}

TfrmHidewright* windowWith(int drawings)
{
    std::unique_ptr<TImported>& d = imported();
    if (d && d->drawings == drawings)
        return d->w.get();
    // The next window would take the last one's autosave file over.
    if (d && d->w)
        QFile::remove(d->w->project().getAutosaveFileName());
    d.reset();
    d = std::make_unique<TImported>();
    d->drawings = drawings;
    const QString file = d->dir.filePath(QStringLiteral("split.svg"));
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(splitDrawingsSvg(drawings, kPieces, 200));
    f.close();
    d->w = std::make_unique<TfrmHidewright>();
    d->w->createDialogs();
    d->w->resize(1600, 1000);
    d->w->show();
    QCoreApplication::processEvents();
    TPrompts::clearScript();
    TPrompts::queueText(QStringLiteral("3995"));
    const bool ok = importSvg(*d->w, file, true);
    QCoreApplication::processEvents();
    d->shapes = d->w->hwState().PathList().Count();
    if (!ok || d->shapes == 0) {
        std::fprintf(stderr, "import of %d drawings: %s, %d shapes\n", drawings, ok ? "read" : "refused", d->shapes);
        for (const QString& m : TPrompts::messages())
            std::fprintf(stderr, "  message: %s\n", qPrintable(m));
        d.reset();
    }
    return d ? d->w.get() : nullptr;
}

void BM_AutosaveTick(benchmark::State& st)
{
    const int drawings = int(st.range(0));
    TfrmHidewright* w = windowWith(drawings);
    if (!w) {
        st.SkipWithError("the import failed");
        return;
    }
    TProjectCommands& project = w->project();
    // The clock of the document is set forward past the quiet seconds.
    QDateTime now = QDateTime::currentDateTime();
    setDocumentClock([&now] { return now; });
    double tickMs = 0, writtenMs = 0;
    for (auto _ : st) {
        st.PauseTiming();
        // One edit of everything, a second after the last save, then quiet.
        now = now.addSecs(1);
        w->action(QStringLiteral("actSelectAll"))->trigger();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::ControlModifier);
        QApplication::sendEvent(w, &release);
        w->action(QStringLiteral("actDeselectAll"))->trigger();
        QCoreApplication::processEvents();
        now = now.addSecs(10);
        const QString file = project.getAutosaveFileName();
        QFile::remove(file);
        st.ResumeTiming();
        QElapsedTimer t;
        t.start();
        project.TimerAutoSaveTimer();
        const double tick = double(t.nsecsElapsed()) / 1e6;
        project.waitForAutosave();
        const double written = double(t.nsecsElapsed()) / 1e6;
        tickMs += tick;
        writtenMs += written;
        if (!QFileInfo::exists(file)) {
            const TShapeList& doc = w->hwState().PathList();
            std::fprintf(stderr, "no file: changed %d change %s saved %s operated %s now %s\n", doc.IsChanged() ? 1 : 0,
                         qPrintable(doc.LastChangeTime().toString(Qt::ISODateWithMs)),
                         qPrintable(doc.LastSavedTime().toString(Qt::ISODateWithMs)),
                         qPrintable(doc.LastOperatedTime().toString(Qt::ISODateWithMs)),
                         qPrintable(now.toString(Qt::ISODateWithMs)));
            st.SkipWithError("no autosave file was written");
            break;
        }
    }
    setDocumentClock({});
    const double n = double(st.iterations());
    if (n > 0) {
        st.counters["tick_ms"] = tickMs / n;
        st.counters["written_ms"] = writtenMs / n;
        const int shapes = imported()->shapes;
        st.counters["shapes"] = shapes;
        const std::string what = "autosave tick on the window's thread, " + std::to_string(shapes) + " shapes";
        reportAim(st, what.c_str(), tickMs / n, kAimMs, "ms");
        reportFigure(st, "autosave written (on its own thread)", writtenMs / n, "ms",
                     "the window is free while it writes");
    }
}
BENCHMARK(BM_AutosaveTick)->Arg(2500)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { imported().reset(); });
}

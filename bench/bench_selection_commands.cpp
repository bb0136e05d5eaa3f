// The commands a user runs on a selection, each once over the drawing a
// large SVG import makes when split into shapes: 20,000 drawings of 8 strokes
// each, 160,000 shapes, in the real window at 1600 x 1000. Every command is
// timed alone from the state a user would run it in (everything selected, or
// nothing for Select All), and the state is put back untimed before the next.
// A command is undone by exactly the undo steps it recorded (none for a
// step that records none), and a command that finds less or more than the
// whole import is not timed, so that every figure is over the same document.
// Each figure is held against its aim of half a second; a held Escape's
// repeat with nothing to clear is held against a tenth of a millisecond.
// Run pinned to one core: taskset -c 3 build/bench/bench_selection_commands
#include "bench_aim.h"

#include "app/drawing_area.h"
#include "app/frm_hidewright.h"
#include "canvas/shift_state.h"
#include "files/exchange_commands.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "bench_window_main.h"
#include "split_drawings_svg.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kDrawings = 20000;
constexpr int kPieces = 8;
constexpr double kAimMs = 500.0;

struct TImported {
    QTemporaryDir dir;
    std::unique_ptr<TfrmHidewright> w;
    bool ok = false;
    int shapes = 0;  // the shapes the import made
};

std::unique_ptr<TImported>& imported()
{
    static std::unique_ptr<TImported> d;
    return d;
}

TfrmHidewright* window()
{
    std::unique_ptr<TImported>& d = imported();
    if (!d) {
        d = std::make_unique<TImported>();
        const QString file = d->dir.filePath(QStringLiteral("split.svg"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(splitDrawingsSvg(kDrawings, kPieces, 200));
        f.close();
        d->w = std::make_unique<TfrmHidewright>();
        d->w->createDialogs();
        d->w->resize(1600, 1000);
        d->w->show();
        QCoreApplication::processEvents();
        TPrompts::clearScript();
        TPrompts::queueText(QStringLiteral("3995"));  // the width of the drawing as it is
        d->ok = importSvg(*d->w, file, true);
        QCoreApplication::processEvents();
        d->shapes = d->w->hwState().PathList().Count();
    }
    return d->ok ? d->w.get() : nullptr;
}

int selectedCount(TfrmHidewright& w)
{
    int n = 0;
    for (const THW_Path* s : w.hwState().PathList().shapes())
        n += s->Selected() ? 1 : 0;
    return n;
}

void trigger(TfrmHidewright& w, const char* name)
{
    if (QAction* a = w.action(QString::fromLatin1(name)))
        a->trigger();
}

// A key as the platform sends it; `text` is what the key types (the + key's
// "+", which the window's rules go by).
void key(TfrmHidewright& w, int k, Qt::KeyboardModifiers m, bool autoRepeat = false, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, m, text, autoRepeat);
    QApplication::sendEvent(&w, &press);
    if (!autoRepeat) {
        QKeyEvent release(QEvent::KeyRelease, k, m, text);
        QApplication::sendEvent(&w, &release);
    }
}

void selectEverything(TfrmHidewright& w)
{
    trigger(w, "actSelectAll");
}

void selectNothing(TfrmHidewright& w)
{
    trigger(w, "actDeselectAll");
}

// The undo steps there were before the timed command.
int& undoStepsBefore()
{
    static int n = 0;
    return n;
}

// Times `run` once after `prepare`, then `restore`; reports the time beside
// the aim and the shapes the command had before it.
void timeCommand(benchmark::State& st, const char* what, const std::function<void(TfrmHidewright&)>& prepare,
                 const std::function<void(TfrmHidewright&)>& run,
                 const std::function<void(TfrmHidewright&)>& restore, double aimMs = kAimMs)
{
    TfrmHidewright* w = window();
    if (!w) {
        st.SkipWithError("the import failed");
        return;
    }
    double ms = 0.0;
    int shapes = 0, selected = 0;
    for (auto _ : st) {
        st.PauseTiming();
        prepare(*w);
        QCoreApplication::processEvents();
        shapes = w->hwState().PathList().Count();
        selected = selectedCount(*w);
        undoStepsBefore() = w->hwState().UndoHistory().UndoCount();
        if (shapes != imported()->shapes) {
            st.SkipWithError("the document is not the whole import");
            return;
        }
        st.ResumeTiming();
        QElapsedTimer t;
        t.start();
        run(*w);
        ms += double(t.nsecsElapsed()) / 1e6;
        st.PauseTiming();
        if (restore)
            restore(*w);
        QCoreApplication::processEvents();
        st.ResumeTiming();
    }
    const double n = double(st.iterations());
    if (n > 0) {
        st.counters["ms"] = ms / n;
        reportAim(st, what, ms / n, aimMs, "ms");
    }
    st.counters["shapes"] = shapes;
    st.counters["selected"] = selected;
}

// Undoes the steps the timed command recorded, and no more.
void undo(TfrmHidewright& w)
{
    TUndoHistory& h = w.hwState().UndoHistory();
    while (h.UndoCount() > undoStepsBefore() && h.canUndo()) {
        const int before = h.UndoCount();
        trigger(w, "actUndo");
        if (h.UndoCount() >= before)
            break;
    }
}

void BM_SelectAll(benchmark::State& st)
{
    timeCommand(st, "select all (Ctrl+A)", selectNothing, selectEverything, selectNothing);
}

void BM_DeselectAll(benchmark::State& st)
{
    timeCommand(st, "deselect all (Ctrl+D)", selectEverything, selectNothing, {});
}

void BM_EscapeDeselects(benchmark::State& st)
{
    timeCommand(st, "deselect by Escape", selectEverything, [](TfrmHidewright& w) { key(w, Qt::Key_Escape, {}); },
                {});
}

// The repeats of a held Escape once the first press cleared everything: a
// hundred of them, the figure per repeat.
void BM_HeldEscapeRepeat(benchmark::State& st)
{
    timeCommand(
        st, "one repeat of a held Escape with nothing selected",
        [](TfrmHidewright& w) {
            selectNothing(w);
            key(w, Qt::Key_Escape, {});
        },
        [](TfrmHidewright& w) {
            for (int i = 0; i < 100; ++i)
                key(w, Qt::Key_Escape, {}, true);
        },
        [](TfrmHidewright& w) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&w, &release);
        },
        0.1 * 100);
}

// Range selection over the whole drawing (the press and release of a drag
// from corner to corner of the area, zoomed out to show it all).
void BM_RangeSelect(benchmark::State& st)
{
    timeCommand(
        st, "range selection of everything", selectNothing,
        [](TfrmHidewright& w) {
            // A little beyond the drawing's corners (it lies within 4 by 2 metres).
            const TPointF a = w.view().realToScreenPt(TPointF(-1000.0f, -1000.0f));
            const TPointF b = w.view().realToScreenPt(TPointF(6000.0f, 4000.0f));
            w.drawingArea().finishRangeSelection(a, b, TShiftState());
        },
        selectNothing);
}

// "Select all of this line type" and "unselect the others" of the palette's
// pop-up menu: the palette's own selection of the document's shapes.
void BM_PaletteSelectLineType(benchmark::State& st)
{
    timeCommand(st, "select the line type's shapes (palette)", selectNothing,
                [](TfrmHidewright& w) { trigger(w, "actLinePaletteSelectAll"); }, selectNothing);
}

void BM_PaletteUnselectOthers(benchmark::State& st)
{
    timeCommand(st, "unselect the other line types (palette)", selectEverything,
                [](TfrmHidewright& w) { trigger(w, "actLinePaletteUnselectOthers"); }, selectNothing);
}

void BM_Delete(benchmark::State& st)
{
    timeCommand(st, "delete the selection", selectEverything,
                [](TfrmHidewright& w) { trigger(w, "actDeleteSelectedShapes"); }, undo);
}

void BM_Copy(benchmark::State& st)
{
    timeCommand(st, "copy the selection", selectEverything,
                [](TfrmHidewright& w) { trigger(w, "actCopyToClipboard"); }, selectNothing);
}

void BM_Nudge(benchmark::State& st)
{
    timeCommand(st, "nudge the selection (Ctrl+Right)", selectEverything,
                [](TfrmHidewright& w) { key(w, Qt::Key_Right, Qt::ControlModifier); }, undo);
}

void BM_FlipHorizontally(benchmark::State& st)
{
    timeCommand(st, "flip the selection", selectEverything,
                [](TfrmHidewright& w) { trigger(w, "actFlipHorizontally"); }, undo);
}

void BM_Rotate(benchmark::State& st)
{
    timeCommand(st, "rotate the selection by 1 degree", selectEverything,
                [](TfrmHidewright& w) { trigger(w, "actRotateCW1Deg"); }, undo);
}

void BM_Group(benchmark::State& st)
{
    timeCommand(st, "group the selection", selectEverything,
                [](TfrmHidewright& w) { trigger(w, "actCreateGroup"); }, undo);
}

void BM_Ungroup(benchmark::State& st)
{
    timeCommand(st, "ungroup the selection", selectEverything,
                [](TfrmHidewright& w) { trigger(w, "actUngroup"); }, undo);
}

// The line-style step of the + key (opacity, or thickness where the stitch
// pattern is off).
void BM_LineStyleStep(benchmark::State& st)
{
    timeCommand(st, "line-style step (+)", selectEverything,
                [](TfrmHidewright& w) { key(w, Qt::Key_Plus, {}, false, QStringLiteral("+")); }, undo);
}

void BM_CountHoles(benchmark::State& st)
{
    timeCommand(st, "count the holes on the selection", selectEverything,
                [](TfrmHidewright& w) { trigger(w, "actCountNumOfStitchingHolesOnSelectedPaths"); }, selectNothing);
}

#define SELECTION_BENCH(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
SELECTION_BENCH(BM_SelectAll);
SELECTION_BENCH(BM_DeselectAll);
SELECTION_BENCH(BM_EscapeDeselects);
SELECTION_BENCH(BM_HeldEscapeRepeat);
SELECTION_BENCH(BM_RangeSelect);
SELECTION_BENCH(BM_PaletteSelectLineType);
SELECTION_BENCH(BM_PaletteUnselectOthers);
SELECTION_BENCH(BM_Delete);
SELECTION_BENCH(BM_Copy);
SELECTION_BENCH(BM_Nudge);
SELECTION_BENCH(BM_FlipHorizontally);
SELECTION_BENCH(BM_Rotate);
SELECTION_BENCH(BM_Group);
SELECTION_BENCH(BM_Ungroup);
SELECTION_BENCH(BM_LineStyleStep);
SELECTION_BENCH(BM_CountHoles);

}  // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { imported().reset(); });
}

// The commands a user runs on a selection, each once over the drawing a
// large SVG import makes when split into shapes: drawings of 8 strokes each,
// 200 to a row, each a group, in the real window at 1600 x 1000; every figure
// is taken at 20,000 shapes (2,500 drawings) and at 160,000 (20,000
// drawings), so that the two show how the time grows with the document.
// Every command is timed alone from the state a user would run it in
// (everything selected, or nothing for Select All), and the state is put
// back untimed before the next. A command is undone by exactly the undo steps
// it recorded (none for a step that records none), and a command that finds
// less or more than the whole import is not timed, so that every figure is
// over the same document. The gestures go through the window's own handlers:
// the range drag, the floating paste and its pointer moves are mouse and key
// events on the drawing area and the window. A figure is the whole hold a
// user meets: from the input until the window has painted what it changed
// (the offscreen paint of the drawing area, counted, so that a figure without
// its paint is not reported) and has nothing left to do. A floating paste is
// timed beside its originals (320,000 shapes at 160,000), into an empty
// second window and after a Cut of everything. Each figure is held against its
// aim of half a second; a held Escape's repeat with nothing to clear is held
// against a tenth of a millisecond, and the processor time a held Escape
// takes with the event loop running against 0.05 s per second.
// Run pinned to one core: taskset -c 3 build/bench/bench_selection_commands
#include "bench_aim.h"

#include "app/drawing_area.h"
#include "app/frm_hidewright.h"
#include "editing/copy_buffer.h"
#include "canvas/shift_state.h"
#include "files/exchange_commands.h"
#include "files/project_commands.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "bench_window_main.h"
#include "split_drawings_svg.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace {

// The two documents: 2,500 and 20,000 drawings of 8 strokes.
constexpr int kSmallDrawings = 2500;
constexpr int kDrawings = 20000;
constexpr int kPieces = 8;
constexpr int kPerRow = 200;
constexpr double kAimMs = 500.0;

struct TImported {
    QTemporaryDir dir;
    std::unique_ptr<TfrmHidewright> w;
    bool ok = false;
    int drawings = 0;
    int shapes = 0;  // the shapes the import made
};

std::unique_ptr<TImported>& imported()
{
    static std::unique_ptr<TImported> d;
    return d;
}

// The window holding the import of `drawings` drawings (the one before is
// closed first), zoomed so that the whole drawing shows with a margin.
TfrmHidewright* window(int drawings = kDrawings)
{
    std::unique_ptr<TImported>& d = imported();
    if (d && d->drawings != drawings) {
        // Closed as after "do not save": its autosave goes with it, so that
        // the next window does not take it over as the work of a lost one.
        if (d->w) {
            d->w->project().deleteAutosaveFile();
            d->w->hwState().PathList().setIsChanged(false);
        }
        d.reset();
    }
    if (!d) {
        d = std::make_unique<TImported>();
        d->drawings = drawings;
        const QString file = d->dir.filePath(QStringLiteral("split.svg"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(splitDrawingsSvg(drawings, kPieces, kPerRow));
        f.close();
        d->w = std::make_unique<TfrmHidewright>();
        d->w->createDialogs();
        d->w->resize(1600, 1000);
        d->w->show();
        d->w->activateWindow();
        QCoreApplication::processEvents();
        TPrompts::clearScript();
        TPrompts::queueText(QStringLiteral("3995"));  // the width of the drawing as it is
        d->ok = importSvg(*d->w, file, true);
        QCoreApplication::processEvents();
        d->shapes = d->w->hwState().PathList().Count();
        if (d->ok && d->w->pbox) {
            // 4 metres wide and up to 2 high, from the area's corner with a
            // margin of 20 pixels.
            const double sx = (d->w->pbox->width() - 40.0) / 4000.0;
            const double sy = (d->w->pbox->height() - 40.0) / 2000.0;
            const float scale = float(std::min(sx, sy));
            d->w->view().FScale = TPointF(scale, scale);
            d->w->view().FOffset = TPointF(20.0f, 20.0f);
            d->w->sbSelect->click();
            QCoreApplication::processEvents();
        }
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

// The figure's name with the document's size.
std::string withShapes(const char* what, int shapes)
{
    return std::string(what) + " at " + std::to_string(shapes) + " shapes";
}

// The shapes the last copy of a benchmark's preparation took.
int& copiedShapes()
{
    static int n = 0;
    return n;
}

// The processor time of this thread (the window's), in seconds.
double windowCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The pages of memory the process has mapped anew so far (its minor page
// faults, counted also where the system maps a block whole ahead). On a
// virtual machine each costs a fault of its own on its first write, a cost
// that varies with the load of the host: this count is the steady measure
// of it.
double freshPages()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_minflt);
}

// What a gesture found wrong (a paste that did not come in, a range that
// picked less than it should): the figure is then not reported.
std::string& gestureFault()
{
    static std::string fault;
    return fault;
}

// Counts the paints of a window's drawing area.
class TPaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++FPaints;
        return QObject::eventFilter(watched, e);
    }
    int paints() const { return FPaints; }

private:
    int FPaints = 0;
};

// The paint counter of a window's drawing area, installed on first use
// (owned by the area).
int paintsOf(TfrmHidewright& w)
{
    static std::map<const QWidget*, QPointer<TPaintCounter>> counters;
    QPointer<TPaintCounter>& counter = counters[w.pbox];
    if (!counter) {
        counter = new TPaintCounter;
        counter->setParent(w.pbox);
        w.pbox->installEventFilter(counter);
    }
    return counter->paints();
}

// Handles every event there is now (posted ones, timers due, the repaints
// asked for); false when there was none.
bool handleWhatIsThere()
{
    QCoreApplication::sendPostedEvents();
    bool any = false;
    // Bounded: a timer that keeps coming back at once would never let it end.
    for (int i = 0; i < 100000 && QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents); ++i) {
        QCoreApplication::sendPostedEvents();
        any = true;
    }
    return any;
}

// Waits for the next event whatever it is, at most `ms` milliseconds.
void waitForAnEvent(int ms)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the window until it has painted its drawing area since `paintsBefore`
// (when `paint`) and has nothing left to do. False when the paint did not
// come within two minutes.
bool untilPaintedAndIdle(TfrmHidewright& w, int paintsBefore, bool paint)
{
    QElapsedTimer guard;
    guard.start();
    while (paint && paintsOf(w) == paintsBefore) {
        if (guard.elapsed() > 120000)
            return false;
        if (!handleWhatIsThere())
            waitForAnEvent(2);
    }
    handleWhatIsThere();
    return true;
}

// Untimed: lets the window finish what it was asked (a repaint waits a few
// milliseconds for its turn) before a figure is taken.
void settle(TfrmHidewright& w)
{
    for (int quiet = 0; quiet < 3;) {
        const int before = paintsOf(w);
        const bool any = handleWhatIsThere();
        QTest::qWait(20);
        quiet = (any || paintsOf(w) != before) ? 0 : quiet + 1;
    }
}

// An empty second window beside the import's (as File > Open New Window
// gives), at the same size and scale.
std::unique_ptr<TfrmHidewright>& secondWindow()
{
    static std::unique_ptr<TfrmHidewright> w;
    return w;
}

TfrmHidewright& emptyWindow(TfrmHidewright& first)
{
    std::unique_ptr<TfrmHidewright>& w = secondWindow();
    if (!w) {
        w = std::make_unique<TfrmHidewright>();
        w->createDialogs();
        w->resize(1600, 1000);
        w->show();
        QCoreApplication::processEvents();
        w->view().FScale = first.view().FScale;
        w->view().FOffset = first.view().FOffset;
        w->sbSelect->click();
        QCoreApplication::processEvents();
    }
    return *w;
}

// Where a command's figure is taken: the window it is run in and whether the
// document is the whole import (with a floating paste beside it, or cut).
enum class TDocumentIs { Whole, WithPaste, Cut, InTheEmptyWindow };

// The step of a run of steps being made (1 for the first).
int& stepOfRun()
{
    static int step = 1;
    return step;
}

// Times `run` once after `prepare`, then `restore`; reports the time beside
// the aim and the shapes the command had before it. The document is the
// import of st.range(0) drawings; `document` tells what it holds once
// prepared (a floating paste besides, the import cut, or a paste in the
// empty second window, whose paints are then awaited); `steps` is how many
// steps `run` makes (the figure is per step, each step's repaint awaited);
// `paint` whether the command changes the picture (its paint is awaited).
void timeCommand(benchmark::State& st, const char* what, const std::function<void(TfrmHidewright&)>& prepare,
                 const std::function<void(TfrmHidewright&)>& run,
                 const std::function<void(TfrmHidewright&)>& restore, double aimMs = kAimMs,
                 TDocumentIs document = TDocumentIs::Whole, int steps = 1, bool paint = true)
{
    gestureFault().clear();
    TfrmHidewright* w = window(int(st.range(0)));
    if (!w) {
        st.SkipWithError("the import failed");
        return;
    }
    TfrmHidewright& target = document == TDocumentIs::InTheEmptyWindow ? emptyWindow(*w) : *w;
    double ms = 0.0, cpuMs = 0.0, fresh = 0.0;
    int shapes = 0, selected = 0;
    bool unpainted = false;
    for (auto _ : st) {
        st.PauseTiming();
        prepare(*w);
        settle(target);
        shapes = w->hwState().PathList().Count();
        selected = selectedCount(target);
        undoStepsBefore() = target.hwState().UndoHistory().UndoCount();
        int expected = imported()->shapes;
        if (document == TDocumentIs::WithPaste)
            expected += copiedShapes();
        else if (document == TDocumentIs::Cut)
            expected -= copiedShapes();
        if (shapes != expected) {
            if (restore)
                restore(*w);
            st.SkipWithError("the document is not the whole import");
            return;
        }
        if (document == TDocumentIs::InTheEmptyWindow)
            shapes = target.hwState().PathList().Count();
        // The keys go to the window the command is run in.
        if (QApplication::activeWindow() != &target) {
            target.activateWindow();
            settle(target);
        }
        const int paintsBefore = paintsOf(target);
        st.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const double cpu0 = windowCpuSeconds();
        const double fresh0 = freshPages();
        if (steps == 1) {
            run(*w);
            unpainted = !untilPaintedAndIdle(target, paintsBefore, paint) || unpainted;
        } else {
            // A run of steps times each step with its repaint: `run` is
            // called with the step to make through stepOfRun().
            for (int i = 1; i <= steps; ++i) {
                const int before = paintsOf(target);
                stepOfRun() = i;
                run(*w);
                unpainted = !untilPaintedAndIdle(target, before, paint) || unpainted;
            }
        }
        ms += double(t.nsecsElapsed()) / 1e6;
        cpuMs += (windowCpuSeconds() - cpu0) * 1e3;
        fresh += freshPages() - fresh0;
        st.PauseTiming();
        if (restore)
            restore(*w);
        settle(target);
        st.ResumeTiming();
    }
    if (unpainted && gestureFault().empty())
        gestureFault() = "the drawing area was not painted after the command";
    if (!gestureFault().empty()) {
        st.SkipWithError(gestureFault().c_str());
        return;
    }
    const double n = double(st.iterations()) * steps;
    if (n > 0) {
        st.counters["ms"] = ms / n;
        // The window thread's processor time beside the time on the clock:
        // on a busy machine the clock also counts the waits for the core.
        st.counters["cpu_ms"] = cpuMs / n;
        // Memory mapped anew, in MB of 4 KB pages.
        st.counters["fresh_mb"] = fresh / n * 4096.0 / (1 << 20);
        reportAim(st, withShapes(what, imported()->shapes).c_str(), ms / n, aimMs, "ms");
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
        [](TfrmHidewright& w) { key(w, Qt::Key_Escape, {}, true); },
        [](TfrmHidewright& w) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&w, &release);
        },
        0.1, TDocumentIs::Whole, 100, false);
}

// Range selection over the whole drawing (the press and release of a drag
// from corner to corner of the area, zoomed out to show it all).
void BM_RangeSelect(benchmark::State& st)
{
    timeCommand(
        st, "range selection of everything (the selection step of the release alone)", selectNothing,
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

// Waits for the file of a copy written on a thread of its own, so that no
// write shares the core with the next figure taken.
void finishCopyWrite(TfrmHidewright& w)
{
    copyBufferOf(w).finishPendingWrite();
}

// The window is held until the copy is taken; a copy this large writes its
// file on a thread of its own, which is waited for untimed afterwards.
void BM_Copy(benchmark::State& st)
{
    timeCommand(st, "copy the selection", selectEverything,
                [](TfrmHidewright& w) { trigger(w, "actCopyToClipboard"); },
                [](TfrmHidewright& w) {
                    finishCopyWrite(w);
                    selectNothing(w);
                },
                kAimMs, TDocumentIs::Whole, 1, false);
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

// The active layer before a move to the layer below, to which the move is
// taken back (undo leaves the active layer as it is).
int& importLayer()
{
    static int layer = -1;
    return layer;
}

// Everything selected on the import's layer, with a layer below it (added
// once: it stays empty between the figures).
void selectEverythingAboveALayer(TfrmHidewright& w)
{
    THWState& s = w.hwState();
    importLayer() = s.FActiveLayer;
    const std::vector<int>& layers = s.PathList().Layers();
    const auto at = std::find(layers.begin(), layers.end(), importLayer());
    if (at == layers.end() || at + 1 == layers.end())
        trigger(w, "actLayer_AddNewLayer");
    selectEverything(w);
}

void BM_MoveToTheLayerBelow(benchmark::State& st)
{
    timeCommand(st, "move the selection to the layer below (Ctrl+Alt+Y)", selectEverythingAboveALayer,
                [](TfrmHidewright& w) {
                    trigger(w, "actLayer_MoveSelectedShapesToTheLayerBelow");
                    if (w.hwState().FActiveLayer == importLayer())
                        gestureFault() = "the selection did not move to another layer";
                },
                [](TfrmHidewright& w) {
                    undo(w);
                    w.hwState().FActiveLayer = importLayer();
                    w.refreshLayerList();
                    selectNothing(w);
                });
}

// The line-style step: one notch of the wheel with Alt held over the
// drawing area thickens the selected lines by half a step. (The + key
// steps the opacity of filled outlines only: over these strokes it has
// nothing to do.)
void lineStyleStep(TfrmHidewright& w)
{
    const QPointF at(w.pbox->width() / 2.0, w.pbox->height() / 2.0);
    QWheelEvent e(at, w.pbox->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::AltModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.pbox, &e);
}

void BM_LineStyleStep(benchmark::State& st)
{
    timeCommand(st, "line-style step (Alt+wheel, thicker)", selectEverything,
                [](TfrmHidewright& w) {
                    const int before = w.hwState().UndoHistory().UndoCount();
                    lineStyleStep(w);
                    if (w.hwState().UndoHistory().UndoCount() <= before)
                        gestureFault() = "the line-style step changed nothing";
                },
                undo);
}

void BM_CountHoles(benchmark::State& st)
{
    timeCommand(st, "count the holes on the selection", selectEverything,
                [](TfrmHidewright& w) { trigger(w, "actCountNumOfStitchingHolesOnSelectedPaths"); }, selectNothing,
                kAimMs, TDocumentIs::Whole, 1, false);
}

// ---- gestures through the window's own mouse and key handlers ---------------------------

void mouseEvent(TfrmHidewright& w, QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, p, w.pbox->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w.pbox, &e);
}

void hover(TfrmHidewright& w, QPointF p)
{
    mouseEvent(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}

// Press at `from`, eight moves on the way, release at `to`.
void dragRange(TfrmHidewright& w, QPointF from, QPointF to)
{
    hover(w, from);
    mouseEvent(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 8; ++i)
        mouseEvent(w, QEvent::MouseMove, from + (to - from) * (i / 8.0), Qt::NoButton, Qt::LeftButton);
    mouseEvent(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void click(TfrmHidewright& w, QPointF p)
{
    mouseEvent(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    mouseEvent(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

QPointF areaCentre(TfrmHidewright& w)
{
    return QPointF(w.pbox->width() / 2.0, w.pbox->height() / 2.0);
}

// A range dragged with the select tool from the area's top left corner over
// the given share of its width and all of its height. Over the whole area it
// picks every stroke of the import (and the few shapes of the window's own
// on the active layer).
void rangeDrag(benchmark::State& st, const char* what, double widthShare, bool all)
{
    timeCommand(
        st, what, selectNothing,
        [widthShare, all](TfrmHidewright& w) {
            dragRange(w, QPointF(4.0, 4.0), QPointF((w.pbox->width() - 4.0) * widthShare, w.pbox->height() - 4.0));
            const int picked = selectedCount(w);
            if (picked == 0 || (all && picked < imported()->drawings * kPieces))
                gestureFault() = "the range picked " + std::to_string(picked) + " shapes";
        },
        [](TfrmHidewright& w) {
            undo(w);
            selectNothing(w);
        });
}

void BM_RangeDragOverEverything(benchmark::State& st)
{
    rangeDrag(st, "range drag over the whole drawing (mouse)", 1.0, true);
}

// A third of the drawing: groups cut by the range's edge are completed.
void BM_RangeDragOverAThird(benchmark::State& st)
{
    rangeDrag(st, "range drag over a third of the drawing (mouse)", 0.35, false);
}

// The undo steps before a paste made in a benchmark's preparation.
int& stepsBeforePaste()
{
    static int n = 0;
    return n;
}

// The shapes of the window a paste goes to before it.
int& shapesBeforePaste()
{
    static int n = 0;
    return n;
}

// Where a paste of everything goes: beside its originals, into an empty
// second window, or back into the window after a Cut of everything.
enum class TPasteInto { Beside, EmptyWindow, AfterCut };

TfrmHidewright& pasteWindow(TfrmHidewright& w, TPasteInto into)
{
    return into == TPasteInto::EmptyWindow ? emptyWindow(w) : w;
}

// Everything copied (or cut), the pointer over the middle of the area the
// paste goes to.
void copyEverything(TfrmHidewright& w, TPasteInto into = TPasteInto::Beside)
{
    TfrmHidewright& target = pasteWindow(w, into);
    selectEverything(w);
    copiedShapes() = selectedCount(w);
    // A cut is taken back with the paste.
    if (into == TPasteInto::AfterCut)
        stepsBeforePaste() = w.hwState().UndoHistory().UndoCount();
    trigger(w, into == TPasteInto::AfterCut ? "actCutToClipboard" : "actCopyToClipboard");
    finishCopyWrite(w);
    selectNothing(w);
    hover(target, areaCentre(target));
    if (into != TPasteInto::AfterCut)
        stepsBeforePaste() = target.hwState().UndoHistory().UndoCount();
    shapesBeforePaste() = target.hwState().PathList().Count();
}

// Ctrl+V as the keyboard sends it (through the window's shortcuts).
void pasteByKey(TfrmHidewright& w)
{
    QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
}

// Untimed: a paste reading its file apart (a large copy in another window)
// has landed.
void untilPasteLanded(TfrmHidewright& w)
{
    QElapsedTimer guard;
    guard.start();
    while (copyBufferOf(w).readPending() && guard.elapsed() < 120000)
        if (!handleWhatIsThere())
            waitForAnEvent(2);
}

// Untimed: the read of a paste has ended and its shapes wait for the event
// loop, which is not run meanwhile.
void untilPasteRead(TfrmHidewright& w)
{
    QElapsedTimer guard;
    guard.start();
    while (copyBufferOf(w).readPending() && !copyBufferOf(w).readEnded() && guard.elapsed() < 120000)
        QThread::msleep(1);
}

// Drops a floating paste where it is, and takes the paste back (and the cut
// before it).
void dropAndTakeBack(TfrmHidewright& w)
{
    untilPasteLanded(w);
    if (w.canvas().FIsShapeDragging)
        click(w, QPointF(w.canvas().FLastMousePos.x, w.canvas().FLastMousePos.y));
    TUndoHistory& h = w.hwState().UndoHistory();
    while (h.UndoCount() > stepsBeforePaste() && h.canUndo()) {
        const int before = h.UndoCount();
        trigger(w, "actUndo");
        if (h.UndoCount() >= before)
            break;
    }
    selectNothing(w);
}

void checkFloating(TfrmHidewright& w, TPasteInto into)
{
    TfrmHidewright& target = pasteWindow(w, into);
    const int expected = shapesBeforePaste() + copiedShapes();
    const int count = target.hwState().PathList().Count();
    if (count != expected || !target.canvas().FIsShapeDragging)
        gestureFault() = "the paste did not float (" + std::to_string(count) + " shapes, " +
                         (target.canvas().FIsShapeDragging ? "dragging)" : "not dragging)");
}

std::string pasteWhat(const char* what, TPasteInto into)
{
    switch (into) {
    case TPasteInto::Beside:
        return std::string(what) + " beside its originals";
    case TPasteInto::EmptyWindow:
        return std::string(what) + " into an empty window";
    case TPasteInto::AfterCut:
        return std::string(what) + " after a cut of everything";
    }
    return what;
}

// The names of the figures live as long as the benchmarks.
const char* kept(std::string name)
{
    static std::vector<std::unique_ptr<std::string>> names;
    names.push_back(std::make_unique<std::string>(std::move(name)));
    return names.back()->c_str();
}

void pasteByKeyInto(benchmark::State& st, TPasteInto into)
{
    // Into another window the copy's file is read on a thread of its own:
    // Ctrl+V holds the window only to start the read and show so in the
    // status bar (the drawing area is not painted); the landing of the
    // shapes read is timed apart (BM_PasteIntoAnEmptyWindowLands).
    const bool readApart = into == TPasteInto::EmptyWindow;
    timeCommand(
        st, kept(pasteWhat(readApart ? "paste everything (Ctrl+V), the read started" : "paste everything (Ctrl+V)", into)),
        [into](TfrmHidewright& w) { copyEverything(w, into); },
        [into, readApart](TfrmHidewright& w) {
            pasteByKey(pasteWindow(w, into));
            if (!readApart)
                checkFloating(w, into);
            else if (!copyBufferOf(pasteWindow(w, into)).readPending())
                gestureFault() = "the paste did not read its file apart";
        },
        [into](TfrmHidewright& w) { dropAndTakeBack(pasteWindow(w, into)); }, kAimMs,
        into == TPasteInto::EmptyWindow ? TDocumentIs::InTheEmptyWindow
        : into == TPasteInto::AfterCut  ? TDocumentIs::Cut
                                        : TDocumentIs::Whole,
        1, !readApart);
}

// The paste into an empty window once its file has been read apart: from
// the read's end (the shapes wait for the event loop, which is not run
// until the clock starts) until they float, painted, and the window is idle.
void BM_PasteIntoAnEmptyWindowLands(benchmark::State& st)
{
    gestureFault().clear();
    TfrmHidewright* w = window(int(st.range(0)));
    if (!w) {
        st.SkipWithError("the import failed");
        return;
    }
    TfrmHidewright& target = emptyWindow(*w);
    double ms = 0.0, cpuMs = 0.0;
    bool unpainted = false;
    for (auto _ : st) {
        st.PauseTiming();
        copyEverything(*w, TPasteInto::EmptyWindow);
        settle(target);
        if (QApplication::activeWindow() != &target) {
            target.activateWindow();
            settle(target);
        }
        pasteByKey(target);
        untilPasteRead(target);
        if (!copyBufferOf(target).readEnded()) {
            gestureFault() = "the paste did not read its file apart";
            break;
        }
        const int paintsBefore = paintsOf(target);
        st.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const double cpu0 = windowCpuSeconds();
        unpainted = !untilPaintedAndIdle(target, paintsBefore, true) || unpainted;
        ms += double(t.nsecsElapsed()) / 1e6;
        cpuMs += (windowCpuSeconds() - cpu0) * 1e3;
        st.PauseTiming();
        checkFloating(*w, TPasteInto::EmptyWindow);
        dropAndTakeBack(target);
        settle(target);
        st.ResumeTiming();
    }
    if (unpainted && gestureFault().empty())
        gestureFault() = "the drawing area was not painted after the landing";
    if (!gestureFault().empty()) {
        st.SkipWithError(gestureFault().c_str());
        return;
    }
    const double n = double(st.iterations());
    if (n > 0) {
        st.counters["ms"] = ms / n;
        st.counters["cpu_ms"] = cpuMs / n;
        reportAim(st, withShapes(kept(pasteWhat("paste everything, the shapes read landing", TPasteInto::EmptyWindow)),
                                 imported()->shapes).c_str(), ms / n, kAimMs, "ms");
    }
    st.counters["shapes"] = copiedShapes();
}

// What the document holds while the paste floats.
TDocumentIs floatingDocument(TPasteInto into)
{
    return into == TPasteInto::EmptyWindow ? TDocumentIs::InTheEmptyWindow
           : into == TPasteInto::AfterCut  ? TDocumentIs::Whole
                                           : TDocumentIs::WithPaste;
}

// The pasted shapes follow the pointer: the figure is per move, of five
// moves 7 pixels apart, each with its repaint.
void floatingPasteFollowsThePointer(benchmark::State& st, TPasteInto into)
{
    timeCommand(
        st, kept(pasteWhat("one pointer move of a floating paste of everything", into)),
        [into](TfrmHidewright& w) {
            copyEverything(w, into);
            pasteByKey(pasteWindow(w, into));
            untilPasteLanded(pasteWindow(w, into));
            checkFloating(w, into);
        },
        [into](TfrmHidewright& w) {
            TfrmHidewright& target = pasteWindow(w, into);
            hover(target, areaCentre(target) + QPointF(7.0 * stepOfRun(), 5.0 * stepOfRun()));
        },
        [into](TfrmHidewright& w) { dropAndTakeBack(pasteWindow(w, into)); }, kAimMs, floatingDocument(into), 5);
}

// The click that drops a floating paste after a move.
void floatingPasteDrop(benchmark::State& st, TPasteInto into)
{
    timeCommand(
        st, kept(pasteWhat("drop of a floating paste of everything (click)", into)),
        [into](TfrmHidewright& w) {
            copyEverything(w, into);
            TfrmHidewright& target = pasteWindow(w, into);
            pasteByKey(target);
            untilPasteLanded(target);
            checkFloating(w, into);
            hover(target, areaCentre(target) + QPointF(30.0, 20.0));
        },
        [into](TfrmHidewright& w) {
            TfrmHidewright& target = pasteWindow(w, into);
            click(target, areaCentre(target) + QPointF(30.0, 20.0));
            if (target.canvas().FIsShapeDragging)
                gestureFault() = "the paste was not dropped";
        },
        [into](TfrmHidewright& w) { dropAndTakeBack(pasteWindow(w, into)); }, kAimMs, floatingDocument(into));
}

void BM_PasteByKey(benchmark::State& st)
{
    pasteByKeyInto(st, TPasteInto::Beside);
}

void BM_FloatingPasteFollowsThePointer(benchmark::State& st)
{
    floatingPasteFollowsThePointer(st, TPasteInto::Beside);
}

void BM_FloatingPasteDrop(benchmark::State& st)
{
    floatingPasteDrop(st, TPasteInto::Beside);
}

void BM_PasteIntoAnEmptyWindow(benchmark::State& st)
{
    pasteByKeyInto(st, TPasteInto::EmptyWindow);
}

void BM_FloatingPasteInAnEmptyWindowFollowsThePointer(benchmark::State& st)
{
    floatingPasteFollowsThePointer(st, TPasteInto::EmptyWindow);
}

void BM_FloatingPasteInAnEmptyWindowDrop(benchmark::State& st)
{
    floatingPasteDrop(st, TPasteInto::EmptyWindow);
}

void BM_PasteAfterCut(benchmark::State& st)
{
    pasteByKeyInto(st, TPasteInto::AfterCut);
}

void BM_FloatingPasteAfterCutFollowsThePointer(benchmark::State& st)
{
    floatingPasteFollowsThePointer(st, TPasteInto::AfterCut);
}

void BM_FloatingPasteAfterCutDrop(benchmark::State& st)
{
    floatingPasteDrop(st, TPasteInto::AfterCut);
}

// ---- redo ---------------------------------------------------------------------------------

// The redo of a command on everything (Ctrl+Shift+Z): the command is run and
// taken back untimed, the redo timed, and taken back again.
void redoOf(benchmark::State& st, const char* what, const std::function<void(TfrmHidewright&)>& command)
{
    timeCommand(
        st, what,
        [command](TfrmHidewright& w) {
            selectEverything(w);
            command(w);
            settle(w);
            trigger(w, "actUndo");
            if (!w.hwState().UndoHistory().canRedo())
                gestureFault() = "the command recorded no step to redo";
        },
        [](TfrmHidewright& w) {
            // (The count of undo steps may stay at the history's length.)
            const int before = w.hwState().UndoHistory().RedoCount();
            QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            if (w.hwState().UndoHistory().RedoCount() >= before)
                gestureFault() = "the redo did nothing";
        },
        [](TfrmHidewright& w) {
            undo(w);
            selectNothing(w);
        });
}

void BM_RedoNudge(benchmark::State& st)
{
    redoOf(st, "redo of a nudge", [](TfrmHidewright& w) { key(w, Qt::Key_Right, Qt::ControlModifier); });
}

void BM_RedoFlip(benchmark::State& st)
{
    redoOf(st, "redo of a flip", [](TfrmHidewright& w) { trigger(w, "actFlipHorizontally"); });
}

void BM_RedoRotate(benchmark::State& st)
{
    redoOf(st, "redo of a rotation by 1 degree", [](TfrmHidewright& w) { trigger(w, "actRotateCW1Deg"); });
}

void BM_RedoGroup(benchmark::State& st)
{
    redoOf(st, "redo of a group", [](TfrmHidewright& w) { trigger(w, "actCreateGroup"); });
}

void BM_RedoUngroup(benchmark::State& st)
{
    redoOf(st, "redo of an ungroup", [](TfrmHidewright& w) { trigger(w, "actUngroup"); });
}

void BM_RedoLineStyleStep(benchmark::State& st)
{
    redoOf(st, "redo of a line-style step", lineStyleStep);
}

void BM_RedoMoveToTheLayerBelow(benchmark::State& st)
{
    timeCommand(
        st, "redo of a move to the layer below",
        [](TfrmHidewright& w) {
            selectEverythingAboveALayer(w);
            trigger(w, "actLayer_MoveSelectedShapesToTheLayerBelow");
            settle(w);
            trigger(w, "actUndo");
        },
        [](TfrmHidewright& w) {
            // (The count of undo steps may stay at the history's length.)
            const int before = w.hwState().UndoHistory().RedoCount();
            QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            if (w.hwState().UndoHistory().RedoCount() >= before)
                gestureFault() = "the redo did nothing";
        },
        [](TfrmHidewright& w) {
            undo(w);
            w.hwState().FActiveLayer = importLayer();
            w.refreshLayerList();
            selectNothing(w);
        });
}

// Escape held down for five seconds with nothing selected, the event loop
// running between its repeats (every 33 ms, a release and a press marked as
// repeats, as the platform sends them), starting right after an edit (a
// nudge taken back), so that the autosave falls due while the key is held:
// the processor time the window's thread takes per second of holding, held
// against 0.05 s (the whole process's beside it).
void BM_HeldEscapeProcessorTime(benchmark::State& st)
{
    TfrmHidewright* w = window(int(st.range(0)));
    if (!w) {
        st.SkipWithError("the import failed");
        return;
    }
    auto cpuSeconds = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    double perSecond = 0.0, processPerSecond = 0.0;
    for (auto _ : st) {
        st.PauseTiming();
        selectEverything(*w);
        key(*w, Qt::Key_Right, Qt::ControlModifier);
        trigger(*w, "actUndo");
        selectNothing(*w);
        key(*w, Qt::Key_Escape, {});
        // The edit's own repaint is done before the key is held (the
        // autosave, due seconds after the edit, still falls in the hold).
        QCoreApplication::processEvents();
        st.ResumeTiming();
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double thread0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        while (wall.elapsed() < 5000) {
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(w, &up);
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(w, &down);
            QTest::qWait(33);
        }
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        processPerSecond = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / seconds;
        perSecond = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0) / seconds;
        st.PauseTiming();
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        st.ResumeTiming();
    }
    // The window's own thread beside the whole process (helpers included).
    st.counters["cpu_s_per_s"] = perSecond;
    st.counters["process_cpu_s_per_s"] = processPerSecond;
    reportAim(st, withShapes("window's processor time while Escape is held with nothing selected", imported()->shapes).c_str(),
              perSecond, 0.05, "s per s");
}

// Each benchmark listed runs at both sizes, every one at 20,000 shapes first,
// so that each document is imported once.
std::vector<std::pair<const char*, void (*)(benchmark::State&)>>& selectionBenches()
{
    static std::vector<std::pair<const char*, void (*)(benchmark::State&)>> list;
    return list;
}

#define SELECTION_BENCH(f) const bool f##Listed = (selectionBenches().emplace_back(#f, f), true)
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
SELECTION_BENCH(BM_MoveToTheLayerBelow);
SELECTION_BENCH(BM_LineStyleStep);
SELECTION_BENCH(BM_CountHoles);

SELECTION_BENCH(BM_RangeDragOverEverything);
SELECTION_BENCH(BM_RangeDragOverAThird);
SELECTION_BENCH(BM_PasteByKey);
SELECTION_BENCH(BM_FloatingPasteFollowsThePointer);
SELECTION_BENCH(BM_FloatingPasteDrop);
SELECTION_BENCH(BM_PasteIntoAnEmptyWindow);
SELECTION_BENCH(BM_PasteIntoAnEmptyWindowLands);
SELECTION_BENCH(BM_FloatingPasteInAnEmptyWindowFollowsThePointer);
SELECTION_BENCH(BM_FloatingPasteInAnEmptyWindowDrop);
SELECTION_BENCH(BM_PasteAfterCut);
SELECTION_BENCH(BM_FloatingPasteAfterCutFollowsThePointer);
SELECTION_BENCH(BM_FloatingPasteAfterCutDrop);
SELECTION_BENCH(BM_RedoNudge);
SELECTION_BENCH(BM_RedoFlip);
SELECTION_BENCH(BM_RedoRotate);
SELECTION_BENCH(BM_RedoGroup);
SELECTION_BENCH(BM_RedoUngroup);
SELECTION_BENCH(BM_RedoLineStyleStep);
SELECTION_BENCH(BM_RedoMoveToTheLayerBelow);
SELECTION_BENCH(BM_HeldEscapeProcessorTime);

void registerSelectionBenches()
{
    for (const int drawings : {kSmallDrawings, kDrawings})
        for (const auto& [name, f] : selectionBenches())
            benchmark::RegisterBenchmark(name, f)
                ->Arg(drawings)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv)
{
    registerSelectionBenches();
    return runWindowBenchmarks(argc, argv, [] {
        if (std::unique_ptr<TfrmHidewright>& second = secondWindow()) {
            second->project().deleteAutosaveFile();
            second->hwState().PathList().setIsChanged(false);
            second.reset();
        }
        imported().reset();
    });
}

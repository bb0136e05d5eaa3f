// The paint alone of a big selection, as the window paints it after an
// ungroup (every line selected and ungrouped: two handle squares each) and
// after a flip or rotate (every line selected, each drawing still a group:
// no squares, a dotted frame round each group), over the drawing of the selection benchmark: drawings of 8
// strokes, 200 to a row, at 20,000 and 160,000 shapes, shown 4 metres wide
// in a drawing area of 1560 x 960. Each figure is one whole paint into an
// image, with the squares and thin lines written straight into the pixels
// (the program's way) and beside it the same paint with every one of them
// drawn by the painter; the two pictures are checked to be the same to the
// bit. The
// paint is part of a user action's hold, whose aim is half a second.
// Run pinned to one core: taskset -c 4 build/bench/bench_selection_paint
#include "bench_aim.h"
#include "bench_offscreen_main.h"

#include "canvas/background_picture.h"
#include "canvas/colour_scheme.h"
#include "canvas/direct_thin_strokes.h"
#include "canvas/paint_context.h"
#include "canvas/groups.h"
#include "canvas/paint_pipeline.h"
#include "canvas/view_transform.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/line_palette.h"
#include "model/options.h"
#include "model/shape_list.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kW = 1560;
constexpr int kH = 960;
constexpr int kPieces = 8;
constexpr int kPerRow = 200;

// The drawing the selection benchmark imports: `drawings` drawings of 8
// strokes as the import makes them (1.5 thick, on the black background),
// each drawing a group when `grouped`, every stroke selected.
struct TSelectionDrawing {
    THWState state;
    TLinePalette pal;
    THW_Options options;
    float gridTick = 1.0f;
    TPointF prevScale;
    TBackgroundPicture background;

    TSelectionDrawing(int drawings, bool grouped)
    {
        TShapeList& doc = state.PathList();
        for (int i = 0; i < drawings; ++i) {
            const float x = float((i % kPerRow) * 20);
            const float y = float((i / kPerRow) * 20);
            for (int k = 0; k < kPieces; ++k) {
                const float px = x + float(k) * 2.0f + 0.123f;
                auto p = std::make_unique<THW_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, state.getNewID());
                p->drawLinePath(TPointF(px, y + 0.456f), TPointF(px + 1.0f, y + 7.5f));
                p->setSelected(true);
                if (grouped)
                    p->setGroupID(i + 1);
                doc.add(std::move(p), 0);
            }
        }
    }

    TPaintContext context()
    {
        TViewTransform view;
        const float scale = std::min((kW - 40.0f) / 4000.0f, (kH - 40.0f) / 2000.0f);
        view.FScale = TPointF(scale, scale);
        view.FOffset = TPointF(20.0f, 20.0f);
        TPaintContext c;
        c.PathList = &state.PathList();
        c.Pallets = &pal;
        c.Options = &options;
        c.View = view;
        c.Scheme = canvasSchemeFor(true, *pal.at(kStitchingHolePallet));
        c.FIsBlackBackgroundMode = true;
        c.GridTick = &gridTick;
        c.PrevScale = &prevScale;
        c.FShowGrid = true;
        c.FSelectionCount = state.PathList().Count();
        // The frames of the groups with a selected member, as the window draws them.
        c.Hooks.drawGroupBoundaries = [this, view](TCanvas& canvas) { drawGroupBoundaries(canvas, state, view); };
        return c;
    }
};

TSelectionDrawing& drawing(int drawings, bool grouped)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<TSelectionDrawing>> made;
    std::unique_ptr<TSelectionDrawing>& d = made[{drawings, grouped}];
    if (!d) {
        made.clear();
        d = std::make_unique<TSelectionDrawing>(drawings, grouped);
    }
    return *d;
}

// One paint into `img` (kept from paint to paint, as a window's backing
// store is), the background and grid laid down from their kept picture as
// on screen.
void paintOnce(TSelectionDrawing& d, QImage& img, double& ms)
{
    TPaintContext ctx = d.context();
    ctx.Background = &d.background;
    const auto t0 = std::chrono::steady_clock::now();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintDrawingArea(p, kW, kH, ctx);
    p.end();
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void paintFigure(benchmark::State& st, bool grouped, const char* what)
{
    TSelectionDrawing& d = drawing(int(st.range(0)), grouped);
    double direct = 0.0, painted = 0.0;
    bool same = true;
    QImage a(kW, kH, QImage::Format_ARGB32_Premultiplied), b(kW, kH, QImage::Format_ARGB32_Premultiplied);
    a.fill(0u);
    b.fill(0u);
    // A first paint of each, untimed, as the window has painted before the
    // command: the background's picture and the groups' boundaries are kept.
    double untimed = 0.0;
    paintOnce(d, a, untimed);
    setDirectThinStrokes(false);
    paintOnce(d, b, untimed);
    setDirectThinStrokes(true);
    for (auto _ : st) {
        paintOnce(d, a, direct);
        setDirectThinStrokes(false);
        paintOnce(d, b, painted);
        setDirectThinStrokes(true);
        same = same && a == b;
    }
    if (!same) {
        st.SkipWithError("the pictures differ");
        return;
    }
    const double n = double(st.iterations());
    const int shapes = d.state.PathList().Count();
    st.counters["ms"] = direct / n;
    st.counters["painter_ms"] = painted / n;
    st.counters["shapes"] = shapes;
    const std::string name = std::string(what) + " at " + std::to_string(shapes) + " shapes";
    reportAim(st, name.c_str(), direct / n, 500.0, "ms");
    reportFigure(st, (name + ", every thin stroke drawn by the painter").c_str(), painted / n, "ms",
                 "the same picture the long way, for comparison");
}

void BM_PaintAfterUngroup(benchmark::State& st)
{
    paintFigure(st, false, "paint of the selection after an ungroup (two squares a line)");
}

void BM_PaintOfGroupedSelection(benchmark::State& st)
{
    paintFigure(st, true, "paint of the grouped selection after a flip or rotate (no squares)");
}

}  // namespace

BENCHMARK(BM_PaintAfterUngroup)->Arg(2500)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintOfGroupedSelection)->Arg(2500)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return runBenchmarksOffscreen<QGuiApplication>(argc, argv);
}

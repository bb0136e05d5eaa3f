// One full paint of the drawing area into a 1920 x 1080 image, on the bench
// document: at fit-to-view and at ten times that zoom (about the centre), and
// beside it a plain QPainter loop drawing the same outlines (prepared painter
// paths, one pen per shape) with no model in between.
#include "bench_document.h"
#include "bench_paint_context.h"

#include "model/options.h"
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/paint_pipeline.h"
#include "canvas/shape_painter.h"
#include "materials/line_palette.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

struct TPaintBench : TBenchPaintSetup {
    TViewTransform fitView;

    TPaintBench()
    {
        fitView.zoomToFit(false, THWState::calcBoundaryOfPaths(doc->doc().shapes()), float(kW), float(kH));
    }
};

TPaintBench& bench()
{
    static TPaintBench b;
    return b;
}

TViewTransform zoomedView()
{
    TViewTransform v = bench().fitView;
    v.zoomAbout(TPointF(kW / 2.0f, kH / 2.0f), 10.0, 0.0f, 1e9f);
    return v;
}

void paintOnce(benchmark::State& state, const TViewTransform& view)
{
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    TPaintContext ctx = bench().context(view);
    for (auto _ : state) {
        QPainter p(&img);
        paintDrawingArea(p, kW, kH, ctx);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_FullPaintFitToView(benchmark::State& state)
{
    paintOnce(state, bench().fitView);
}

void BM_FullPaintZoomTen(benchmark::State& state)
{
    paintOnce(state, zoomedView());
}

// The same outlines in the same order, colours and widths, from painter paths
// prepared in pixels beforehand.
void BM_PlainQPainterLoop(benchmark::State& state)
{
    TPaintBench& b = bench();
    const TViewTransform& view = b.fitView;
    struct TItem {
        QPainterPath path;
        QPen pen;
    };
    std::vector<TItem> items;
    for (THW_Path* p : shapesInPaintOrder(b.doc->doc().shapes())) {
        const TDrawPallet* e = b.pal.at(p->PalletIndex());
        QPen pen(toQColor(e->GetColor()), TShapePainter::screenThickness(p->Thickness(), view.FScale.x));
        items.push_back({screenPainterPath(p->Data(), view, view.FOffset), pen});
    }
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillRect(QRect(0, 0, kW, kH), Qt::black);
        p.setBrush(Qt::NoBrush);
        for (const TItem& it : items) {
            p.setPen(it.pen);
            p.drawPath(it.path);
        }
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

}  // namespace

BENCHMARK(BM_FullPaintFitToView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintZoomTen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQPainterLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

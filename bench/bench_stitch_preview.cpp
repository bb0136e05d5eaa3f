// The stitch tool's preview paint on the bench document (2,000 outlines,
// 20,000 holes): a run is open on a line's end and the cursor rests on the
// same snap point, so every paint draws the route, the search circle and the
// next stroke's holes from the network it keeps. Aim: <= 20 ms a paint.
#include "bench_offscreen_main.h"
#include "bench_document.h"

#include "canvas/canvas_state.h"
#include "canvas/draw_helpers.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "canvas/stitch_canvas_tool.h"
#include "support/test_editor.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void BM_StitchPreviewPaintSameSnapPoint(benchmark::State& state)
{
    auto bd = buildBenchDocument();
    TTestEditor editor;
    TShapeList& doc = editor.state().PathList();
    // The bench document's shapes move into the editor's document.
    while (!bd->doc().isEmpty())
        doc.append(bd->doc().takeAt(0));
    rebuildIntersections(doc, editor.state().Intersections());
    editor.state().updateLastId();
    editor.Iron = bd->iron.get();
    editor.NumOfBlades = 4;
    editor.setChecked(QStringLiteral("rbFixedPitch"), true);
    editor.setValue(QStringLiteral("nbFixedPitchLen1"), 4.0);
    TCanvasState& cs = editor.canvas();
    cs.View.FScale = TPointF(1.0f, 1.0f);
    cs.View.FOffset = TPointF(0.0f, 0.0f);

    // The run starts at the first line's start; the cursor rests on its end.
    THW_Path* first = bd->outlines.front();
    TStitchCanvasTool tool;
    tool.activate(editor);
    tool.click(editor, first->StartPt(), TShiftState());
    cs.FStickyExists = true;
    cs.FStickyPoint = first->EndPt();
    cs.FLastMousePos = cs.View.realToScreenPt(first->EndPt());

    QImage img(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter painter(&img);
        TCanvas canvas(painter, img.width(), img.height());
        tool.paintRunPreview(canvas, editor);
    }
    state.counters["network_builds"] = double(tool.networkBuilds());
    state.counters["run_open"] = double(tool.run().StitchingCount);
}
BENCHMARK(BM_StitchPreviewPaintSameSnapPoint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOffscreen<QGuiApplication>(argc, argv);
}

// The bench document printed to PDF as 24 tiled A4 sheets (6 per row, 15 mm
// margins, 10 mm overlap) through the paint of the drawing area, and beside
// it a plain QPainter loop writing the same sheets from prepared painter paths
// of the same shapes (each sheet skipping the shapes off its paper), with no
// model in between. The PDF size is reported as the counter "pdf_MB".
#include "bench_offscreen_main.h"
#include "bench_document.h"

#include "model/options.h"
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/paint_pipeline.h"
#include "files/print_job.h"
#include "files/print_layout.h"
#include "model/line_palette.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Holds the document, the page layout and the output folder for both benchmarks, so that they
// print the same sheets. The paint function and the contexts it fills point into this object, so
// it must outlive each print.
struct TPrintBench {
    std::unique_ptr<TBenchDocument> doc = buildBenchDocument();
    TLinePalette pal;
    THW_Options options;
    float gridTick = 1.0f;
    TPointF prevScale;
    TPrintJobSettings settings;
    QTemporaryDir dir;

    TPrintBench()
    {
        settings.Setup.PageWidth = 210.0f;
        settings.Setup.PageHeight = 297.0f;
        settings.TilePrint = true;
        settings.Overlap = 10.0f;
        const TRectF bounds = printBoundary(THWState::calcBoundaryOfPaths(doc->doc().shapes()));
        settings.BoundaryTopLeft = bounds.TopLeft();
        TShapeList& d = doc->doc();
        // The loop runs from 1 to 23 and so adds 23 pages; with the page that the cleared list
        // still has, that makes 24, or four rows of six.
        d.clearPrintPagesInfo();
        for (int i = 1; i < 24; ++i)
            d.addPrintPage(TPointF(0.0f, 0.0f), true, 4);
        d.PrintScalePos()[0] = 0;
        // Has to follow the loop: the pages were added at (0, 0), and only this call gives them
        // their places in the grid.
        placeTiles(d.PrintOffset(), pageAreaSize(settings.Setup, settings.CalibrationRatio), settings.Overlap, 6);
    }

    // The page layout has no margins of its own; those of the sheets come from the print settings.
    // The file name stays the same between runs, so each run replaces the file of the last.
    void setUpPrinter(QPrinter& printer, const QString& file)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                          QPageLayout::Millimeter));
    }

    // The returned function captures this and fills a new context at each call, with the view and
    // line factor of the sheet being printed. The context borrows the members by pointer and is
    // used only during that call.
    TSheetPaint painter()
    {
        return [this](QPainter& p, int w, int h, const TViewTransform& view, float factor) {
            TPaintContext c;
            c.PathList = &doc->doc();
            c.Pallets = &pal;
            c.Options = &options;
            c.View = view;
            c.Scheme = canvasSchemeFor(true, *pal.at(kStitchingHolePallet));
            c.GridTick = &gridTick;
            c.PrevScale = &prevScale;
            c.FShowGrid = false;
            c.FIsPrinting = true;
            c.FPrintLineFactor = factor;
            paintDrawingArea(p, w, h, c);
        };
    }
};

// Built at the first call, within a running benchmark and before its timed loop, and not during
// static initialisation, when no application object exists yet.
TPrintBench& bench()
{
    static TPrintBench b;
    return b;
}

void BM_PrintTiledSheetsToPdf(benchmark::State& state)
{
    TPrintBench& b = bench();
    const QString file = b.dir.filePath(QStringLiteral("tiles.pdf"));
    int sheets = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        b.setUpPrinter(printer, file);
        sheets = printDocumentSheets(printer, b.doc->doc(), b.settings, b.painter()).Sheets;
    }
    state.counters["sheets"] = sheets;
    // The size is read after the loop, when the last printer has been destroyed and the file is
    // complete.
    state.counters["pdf_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
}

void BM_PlainQPainterSheetsToPdf(benchmark::State& state)
{
    TPrintBench& b = bench();
    const QString file = b.dir.filePath(QStringLiteral("plain.pdf"));
    // The painter paths are prepared once, outside the timing, at scale 1 and without offset. They
    // stay in document units, and the transform of each sheet places them.
    std::vector<std::pair<QPainterPath, TRectF>> paths;
    for (THW_Path* s : b.doc->doc().shapes()) {
        TViewTransform unit;
        unit.FScale = TPointF(1.0f, 1.0f);
        paths.emplace_back(screenPainterPath(s->Data(), unit, TPointF(0.0f, 0.0f)), s->getBoundary(false));
    }
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        b.setUpPrinter(printer, file);
        printer.setFullPage(true);
        // The resolution must equal the 300 given to sheetViewTransform below, or the drawing
        // would come out at the wrong size. It is set before the painter begins, as it has no
        // effect on a print already started.
        printer.setResolution(300);
        // Declared after the printer and so destroyed before it, which ends the painting while the
        // printer still exists.
        QPainter p(&printer);
        p.setRenderHint(QPainter::Antialiasing, true);
        const TShapeList& d = b.doc->doc();
        for (int i = 0; i < d.printPageCount(); ++i) {
            // The printer begins on its first page, so a call for sheet 0 would put an empty page
            // in front.
            if (i > 0)
                printer.newPage();
            const TRectF page = jobPageRect(d, i, b.settings);
            const TViewTransform v = sheetViewTransform(TPointF(300.0f, 300.0f), TPointF(1.0f, 1.0f),
                                                        page.TopLeft(), b.settings.Setup);
            // The corners of the paper taken back to document coordinates, so that they can be
            // compared with the boxes of the shapes.
            const TRectF sheet(v.screenToRealExact(TPointF(0.0f, 0.0f)),
                               v.screenToRealExact(TPointF(float(printer.width()), float(printer.height()))));
            p.fillRect(QRect(0, 0, printer.width(), printer.height()), Qt::white);
            // Without the save and the restore below, the transform of this sheet would carry over
            // to the next one and displace its white background and its shapes.
            p.save();
            p.translate(v.FOffset.x, v.FOffset.y);
            p.scale(v.FScale.x, v.FScale.y);
            // The painter's scale also applies to the pen, so its width is divided by it to stay
            // at one pixel: at 11.8 pixels per mm the pen is about 0.085 mm wide.
            p.setPen(QPen(Qt::black, 1.0 / v.FScale.x));
            // Draws a shape when its box meets the sheet widened by 1 on each side, which leaves
            // room for the line width. If the sheet ends at 210, a box beginning at 210.5 is drawn
            // and one beginning at 212 is skipped.
            for (const auto& [path, box] : paths)
                if (box.Left <= sheet.Right + 1 && box.Right >= sheet.Left - 1 && box.Top <= sheet.Bottom + 1 &&
                    box.Bottom >= sheet.Top - 1)
                    p.drawPath(path);
            p.restore();
        }
    }
    state.counters["pdf_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
}

}  // namespace

BENCHMARK(BM_PrintTiledSheetsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainQPainterSheetsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return runBenchmarksOffscreen<QApplication>(argc, argv);
}

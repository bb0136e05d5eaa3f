// Printed sheets measured: sheets painted into bitmaps at a known resolution
// and checked by pixel, and whole jobs printed to PDF, read back and
// rasterised finely, with a 100 mm line and the check rulers measured to
// 0.05 mm.
#include "files/print_job.h"

#include "model/options.h"
#include "canvas/paint_pipeline.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

constexpr double kPtPerMM = 72.0 / 25.4;

// A document and everything the paint needs, and the sheet painter the
// window's print job uses: the paint of the drawing area in print mode.
struct TPrintFixture {
    THWState state;
    TLinePalette pal;
    THW_Options options;
    float gridTick = 1.0f;
    TPointF prevScale{-1.0f, -1.0f};
    int sheetsPainted = 0;
    int shapesPainted = 0;

    TShapeList& doc() { return state.PathList(); }

    THW_Path* addLine(TPointF a, TPointF b, float thickness, TAlphaColor color = 0xFF000000u)
    {
        // Palette entry -1: the shape's own colour and thickness.
        auto p = std::make_unique<THW_Path>(-1, color, thickness, TStrokeDash::Solid, state.getNewID());
        p->drawLinePath(a, b);
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }

    TSheetPaint painter()
    {
        return [this](QPainter& painter, int w, int h, const TViewTransform& view, float lineFactor) {
            ++sheetsPainted;
            TPaintContext ctx;
            ctx.PathList = &doc();
            ctx.Pallets = &pal;
            ctx.Options = &options;
            ctx.View = view;
            ctx.GridTick = &gridTick;
            ctx.PrevScale = &prevScale;
            ctx.FShowGrid = false;
            ctx.FIsPrinting = true;
            ctx.FPrintLineFactor = lineFactor;
            ctx.Hooks.dragPathEnd = [this](const THW_Path&, TPointF&, TPointF&, float&) {
                ++shapesPainted;
                return false;
            };
            paintDrawingArea(painter, w, h, ctx);
        };
    }
};

TPrintJobSettings a4Settings(bool landscape = false)
{
    TPrintJobSettings s;
    s.Setup.PageWidth = landscape ? 297.0f : 210.0f;
    s.Setup.PageHeight = landscape ? 210.0f : 297.0f;
    return s;
}

// Darkness (0 white .. 1 black) of a grey or colour pixel.
double ink(const QImage& img, int x, int y)
{
    return 1.0 - qGray(img.pixel(x, y)) / 255.0;
}

// Sum of darkness along a row: the ink length in pixels.
double rowInk(const QImage& img, int y, int x0 = 0, int x1 = -1)
{
    if (x1 < 0)
        x1 = img.width();
    double s = 0;
    for (int x = x0; x < x1; ++x)
        s += ink(img, x, y);
    return s;
}

double columnInk(const QImage& img, int x, int y0 = 0, int y1 = -1)
{
    if (y1 < 0)
        y1 = img.height();
    double s = 0;
    for (int y = y0; y < y1; ++y)
        s += ink(img, x, y);
    return s;
}

// Centres (pixels, ink-weighted) of the dark runs among `n` samples.
std::vector<double> runCentres(int n, const std::function<double(int)>& inkAt)
{
    std::vector<double> centres;
    double sum = 0, weighted = 0;
    for (int i = 0; i <= n; ++i) {
        const double d = i < n ? inkAt(i) : 0.0;
        if (d > 0.02) {
            sum += d;
            weighted += d * (i + 0.5);
        } else if (sum > 0) {
            centres.push_back(weighted / sum);
            sum = weighted = 0;
        }
    }
    return centres;
}

std::vector<double> runCentresInRow(const QImage& img, int y)
{
    return runCentres(img.width(), [&](int x) { return ink(img, x, y); });
}

std::vector<double> runCentresInColumn(const QImage& img, int x)
{
    return runCentres(img.height(), [&](int y) { return ink(img, x, y); });
}

// Prints the document to a PDF file with the given paper.
TPrintJobResult printToPdf(const QString& file, TPrintFixture& f, const TPrintJobSettings& s)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    const QPageSize size(QSizeF(std::min(s.Setup.PageWidth, s.Setup.PageHeight),
                                std::max(s.Setup.PageWidth, s.Setup.PageHeight)),
                         QPageSize::Millimeter);
    printer.setPageLayout(QPageLayout(size,
                                      s.Setup.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    return printDocumentSheets(printer, f.doc(), s, f.painter());
}

// A region of a PDF page (mm from the page's top-left corner) rasterised in
// grey at `dpi` by pdftoppm; a null image when that fails.
QImage renderRegion(const QString& pdfFile, int page, const TRectF& mm, double dpi)
{
    const double pxPerMM = dpi / 25.4;
    QTemporaryDir out;
    const QString base = out.filePath(QStringLiteral("region"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
             QString::number(page + 1), QStringLiteral("-l"), QString::number(page + 1), QStringLiteral("-x"),
             QString::number(std::lround(mm.Left * pxPerMM)), QStringLiteral("-y"),
             QString::number(std::lround(mm.Top * pxPerMM)), QStringLiteral("-W"),
             QString::number(std::lround(mm.Width() * pxPerMM)), QStringLiteral("-H"),
             QString::number(std::lround(mm.Height() * pxPerMM)), QStringLiteral("-singlefile"), pdfFile, base});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QImage();
    return QImage(base + QStringLiteral(".pgm"));
}

class PrintPdfTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("job.pdf")); }
};

}  // namespace

// ---- sheets in bitmaps ---------------------------------------------------------------------

TEST(PrintSheet, LineLandsAtTrueScaleOneMarginIn)
{
    TPrintFixture f;
    f.addLine(P(20, 30), P(120, 30), 10.0f);
    TPrintJobSettings s = a4Settings();
    s.BoundaryTopLeft = P(15, 25);  // page 0 at offset (0, 0): its corner is (15, 25)
    f.doc().PrintScalePos()[0] = 4;
    // 254 dpi: 10 pixels per millimetre of paper.
    QImage img(2100, 2970, QImage::Format_RGB32);
    QPainter p(&img);
    paintSheet(p, img.width(), img.height(), P(254, 254), f.doc(), 0, s, f.painter());
    p.end();
    // Line at y = 30: 5 mm below the page corner, which sits 15 mm in.
    const int y = 150 + 50;
    EXPECT_NEAR(rowInk(img, y), 1000.0, 1.0);
    EXPECT_NEAR(ink(img, 150 + 50, y), 1.0, 0.01);   // x = 20: 5 mm right of the corner
    EXPECT_NEAR(ink(img, 150 + 49, y), 0.0, 0.01);
    EXPECT_NEAR(ink(img, 150 + 1049, y), 1.0, 0.01);
    EXPECT_NEAR(ink(img, 150 + 1050, y), 0.0, 0.01);
    // Stroke 10 device pixels wide.
    EXPECT_NEAR(columnInk(img, 700), 10.0, 0.5);
}

TEST(PrintSheet, MarginsAreBlankedWhenTilingOrWhenPrintingIntoThemIsOff)
{
    // A line across the whole sheet, through the top margin strip.
    struct Case {
        bool tile, intoMargin, inkInMargin;
    } cases[] = {{false, true, true}, {false, false, false}, {true, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        TPrintFixture f;
        f.addLine(P(-50, -10), P(500, -10), 10.0f);  // 5 mm above the page: in the top margin
        f.addLine(P(-50, 100), P(500, 100), 10.0f);  // through the page
        TPrintJobSettings s = a4Settings();
        s.TilePrint = c.tile;
        s.PrintIntoMargin = c.intoMargin;
        f.doc().PrintScalePos()[0] = 4;
        QImage img(2100, 2970, QImage::Format_RGB32);
        QPainter p(&img);
        paintSheet(p, img.width(), img.height(), P(254, 254), f.doc(), 0, s, f.painter());
        p.end();
        // Between the vertical cut marks of a tile (20 mm in from each side).
        const double marginInk = rowInk(img, 50, 300, 1800);
        if (c.inkInMargin)
            EXPECT_NEAR(marginInk, 1500, 1) << c.tile << c.intoMargin;
        else
            EXPECT_LT(marginInk, 1) << c.tile << c.intoMargin;
        // The printable area keeps the line, minus the left and right strips when blanked.
        const double inside = rowInk(img, 150 + 1000, 150, 1950);
        EXPECT_NEAR(inside, 1800, 1) << c.tile << c.intoMargin;
    }
}

TEST(PrintSheet, TiledSheetsCarryRedCutMarks)
{
    TPrintFixture f;
    f.addLine(P(0, 0), P(1, 1), 1.0f);
    TPrintJobSettings s = a4Settings();
    s.TilePrint = true;
    f.doc().PrintScalePos()[0] = 4;
    struct Case {
        float overlap;
        int inset, reach;
    } cases[] = {{4, 2, 8}, {10, 5, 10}, {20, 10, 16}};
    for (const Case& c : cases) {
        s.Overlap = c.overlap;
        QImage img(2100, 2970, QImage::Format_RGB32);
        QPainter p(&img);
        paintSheet(p, img.width(), img.height(), P(254, 254), f.doc(), 0, s, f.painter());
        p.end();
        // The top-left horizontal mark: y = 15 + inset mm, x from 15 - reach to 15 + reach.
        const int y = (15 + c.inset) * 10;
        const QColor red = QColor::fromRgb(img.pixel(150, y));
        EXPECT_GT(red.red(), 200) << c.overlap;
        EXPECT_LT(red.green(), 60) << c.overlap;
        int first = -1, last = -1;
        for (int x = 0; x < 600; ++x)
            if (QColor::fromRgb(img.pixel(x, y)).green() < 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        // Part of the mark lies in the margin strip, which the marks cross.
        EXPECT_NEAR(first, std::max(0, (15 - c.reach) * 10), 1) << c.overlap;
        EXPECT_NEAR(last + 1, (15 + c.reach) * 10, 1) << c.overlap;
    }
}

TEST(PrintSheet, RulerPositionFourPrintsNoRulerAndFactorTwoDoublesItsStroke)
{
    for (int pos : {0, 4}) {
        for (float factor : {1.0f, 2.0f}) {
            TPrintFixture f;
            f.addLine(P(0, 0), P(0.05, 0), 1.0f);  // a 0.05 mm drawing prints without trouble
            TPrintJobSettings s = a4Settings();
            s.LineFactor = factor;
            f.doc().PrintScalePos()[0] = pos;
            QImage img(2100, 2970, QImage::Format_RGB32);
            QPainter p(&img);
            paintSheet(p, img.width(), img.height(), P(254, 254), f.doc(), 0, s, f.painter());
            p.end();
            // The horizontal ruler runs 5 mm below the printable area, from its
            // right end 5 mm out leftwards: y = 297 - 15 + 5 = 287 mm.
            const double across = columnInk(img, 1550, 2800, 2900);
            if (pos == 4)
                EXPECT_LT(across, 0.5) << factor;
            else
                EXPECT_NEAR(across, 3.0 * factor, 0.3) << factor;
        }
    }
}

TEST(PrintSheet, PrintingSkipsShapesOffTheSheetButPaintsThoseTouchingIt)
{
    TPrintFixture f;
    f.addLine(P(10, 10), P(50, 10), 1.0f);        // on the sheet
    f.addLine(P(1000, 1000), P(1050, 1000), 1.0f);  // far away
    f.addLine(P(-20, -14.9), P(-10, -14.9), 1.0f);  // just on the paper's corner (page at 0, 0)
    TPrintJobSettings s = a4Settings();
    QImage img(2100, 2970, QImage::Format_RGB32);
    QPainter p(&img);
    paintSheet(p, img.width(), img.height(), P(254, 254), f.doc(), 0, s, f.painter());
    p.end();
    EXPECT_EQ(f.shapesPainted, 2);
}

// ---- jobs printed to PDF ------------------------------------------------------------------------

TEST_F(PrintPdfTest, HundredMillimetreLineAndRulersMeasureHundredMillimetres)
{
    ASSERT_TRUE(dir.isValid());
    TPrintFixture f;
    f.addLine(P(20, 40), P(120, 40), 12.0f);  // 1 mm stroke at 300 dpi
    TPrintJobSettings s = a4Settings();
    const TPrintJobResult r = printToPdf(file(), f, s);
    ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    ASSERT_EQ(r.Sheets, 1);

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(file()), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 210 * kPtPerMM, 0.5);
    EXPECT_NEAR(pdf.pagePointSize(0).height(), 297 * kPtPerMM, 0.5);

    constexpr double dpi = 1200;
    const double pxPerMM = dpi / 25.4;
    // Boundary (0, 0): the line lies 20 mm right of and 40 mm below the page
    // corner, which sits 15 mm in on the paper.
    const QImage line = renderRegion(file(), 0, TRectF(25, 53, 145, 57), dpi);
    ASSERT_FALSE(line.isNull()) << "pdftoppm (poppler-utils) must be installed";
    const int mid = int(2.0 * pxPerMM);
    const double lengthMM = rowInk(line, mid) / pxPerMM;
    EXPECT_NEAR(lengthMM, 100.0, 0.05);
    // Its left end 35 mm from the paper's edge.
    double weighted = 0, sum = 0;
    for (int x = 0; x < line.width(); ++x) {
        weighted += ink(line, x, mid) * (x + 0.5);
        sum += ink(line, x, mid);
    }
    const double centreMM = 25.0 + weighted / sum / pxPerMM;
    EXPECT_NEAR(centreMM, 35.0 + 50.0, 0.05);
    // Thickness: 12 device pixels at 300 dpi.
    EXPECT_NEAR(columnInk(line, int(50 * pxPerMM)) / pxPerMM, 12 * 25.4 / 300, 0.02);

    // The horizontal check ruler runs at y = 297 - 15 + 5 = 287 mm, from
    // x = 210 - 15 + 5 = 200 leftwards; its 2 mm ticks point up. A row 1 mm
    // above crosses all eleven ticks.
    const QImage ruler = renderRegion(file(), 0, TRectF(95, 285, 205, 287), dpi);
    const std::vector<double> ticks = runCentresInRow(ruler, int(1.0 * pxPerMM));
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_NEAR((ticks.back() - ticks.front()) / pxPerMM, 100.0, 0.05);
    EXPECT_NEAR(95.0 + ticks.back() / pxPerMM, 200.0, 0.05);
    // The vertical ruler at x = 200 mm, ticks pointing left: a column 1 mm left.
    const QImage vruler = renderRegion(file(), 0, TRectF(198, 182, 200, 292), dpi);
    const std::vector<double> vticks = runCentresInColumn(vruler, int(1.0 * pxPerMM));
    ASSERT_EQ(vticks.size(), 11u);
    EXPECT_NEAR((vticks.back() - vticks.front()) / pxPerMM, 100.0, 0.05);
}

TEST_F(PrintPdfTest, CalibrationWidensAcrossOnPortraitAndDownOnLandscape)
{
    ASSERT_TRUE(dir.isValid());
    for (bool landscape : {false, true}) {
        TPrintFixture f;
        f.addLine(P(10, 20), P(110, 20), 12.0f);   // across
        f.addLine(P(150, 5), P(150, 105), 12.0f);  // down (lies on the landscape page only)
        TPrintJobSettings s = a4Settings(landscape);
        f.doc().PrintScalePos()[0] = 4;
        s.CalibrationRatio = printCalibrationScale(s.Setup.PageWidth, s.Setup.PageHeight, P(98, 100));
        const TPrintJobResult r = printToPdf(file(), f, s);
        ASSERT_EQ(r.Sheets, 1);
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(file()), QPdfDocument::Error::None);
        constexpr double dpi = 1200;
        const double pxPerMM = dpi / 25.4;
        const double fx = landscape ? 1.0 : 100.0 / 98.0;
        const double fy = landscape ? 100.0 / 98.0 : 1.0;
        // The line across: y on paper = 15 + 20 * fy.
        const double yAcross = 15 + 20 * fy;
        const QImage across = renderRegion(file(), 0, TRectF(15, float(yAcross - 2), 135, float(yAcross + 2)), dpi);
        EXPECT_NEAR(rowInk(across, int(2 * pxPerMM)) / pxPerMM, 100.0 * fx, 0.05) << landscape;
        if (landscape) {
            const double xDown = 15 + 150 * fx;
            const QImage down = renderRegion(file(), 0, TRectF(float(xDown - 2), 10, float(xDown + 2), 135), dpi);
            EXPECT_NEAR(columnInk(down, int(2 * pxPerMM)) / pxPerMM, 100.0 * fy, 0.05);
        }
    }
}

TEST_F(PrintPdfTest, OnlyMarkedPagesBecomeSheetsAndNoneMakesNoFile)
{
    ASSERT_TRUE(dir.isValid());
    struct Case {
        std::vector<bool> marked;
        int sheets;
    } cases[] = {{{false, true}, 1}, {{true, true, true}, 3}, {{false, false}, 0}};
    for (const Case& c : cases) {
        QFile::remove(file());
        TPrintFixture f;
        f.addLine(P(0, 0), P(300, 300), 2.0f);
        f.doc().clearPrintPagesInfo();
        f.doc().deletePrintPage(0);
        for (size_t i = 0; i < c.marked.size(); ++i)
            f.doc().addPrintPage(P(double(i) * 180, 0), c.marked[i], 0);
        TPrintJobSettings s = a4Settings();
        const TPrintJobResult r = printToPdf(file(), f, s);
        EXPECT_EQ(r.Sheets, c.sheets);
        EXPECT_EQ(f.sheetsPainted, c.sheets);
        if (c.sheets == 0) {
            EXPECT_FALSE(QFile::exists(file()));
            continue;
        }
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(file()), QPdfDocument::Error::None);
        EXPECT_EQ(pdf.pageCount(), c.sheets);
    }
}

TEST_F(PrintPdfTest, AFarPageOffsetPrintsABlankSheetWithoutTrouble)
{
    ASSERT_TRUE(dir.isValid());
    TPrintFixture f;
    f.addLine(P(0, 0), P(100, 0), 2.0f);
    f.doc().PrintOffset()[0] = P(1e6, 1e6);
    const TPrintJobResult r = printToPdf(file(), f, a4Settings());
    EXPECT_EQ(r.Sheets, 1);
    EXPECT_EQ(f.shapesPainted, 0);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(file()), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 1);
}

namespace {

// The ink run of a line of samples: where it starts and ends (pixels, with the
// partly covered pixels at its ends counted by their coverage).
std::pair<double, double> inkRun(int n, const std::function<double(int)>& inkAt)
{
    int first = -1;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double d = inkAt(i);
        if (d > 0.004 && first < 0)
            first = i;
        sum += d;
    }
    const double start = first + (1.0 - inkAt(first));
    return {start, start + sum};
}

}  // namespace

// Tiles without overlap: a line across the seam ends on one sheet where it
// starts on the next, at 300 dpi on A4, whose side is no whole number of
// printer pixels (the right strip on portrait sheets, the bottom strip on
// landscape ones).
TEST(PrintSheet, ALineAcrossASeamWithoutOverlapMeetsOnBothSheets)
{
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        TPrintFixture f;
        TPrintJobSettings s = a4Settings(landscape);
        s.TilePrint = true;
        s.Overlap = 0.0f;
        const float printable = 210.0f - 30.0f;  // across the short side
        // The seam lies across the short side's far margin of the first page.
        const TPointF second = landscape ? P(0, printable) : P(printable, 0);
        if (landscape)
            f.addLine(P(90, -40), P(90, 400), 2.0f);
        else
            f.addLine(P(-40, 120), P(400, 120), 2.0f);
        f.doc().PrintOffset()[0] = P(0, 0);
        f.doc().addPrintPage(second, true, 4);
        f.doc().PrintScalePos()[0] = 4;
        // 300 dpi: 2,479 x 3,507 pixels, as the printer's page gives them.
        const double ppmm = 300.0 / 25.4;
        const int w = landscape ? 3507 : 2479, h = landscape ? 2479 : 3507;
        double end0 = 0, start1 = 0;
        for (int page : {0, 1}) {
            QImage img(w, h, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            paintSheet(p, w, h, P(300, 300), f.doc(), page, s, f.painter());
            p.end();
            // Along the line, well clear of the cut marks.
            const std::pair<double, double> run =
                landscape ? inkRun(h, [&](int y) { return ink(img, int(std::lround((15 + 90) * ppmm)), y); })
                          : inkRun(w, [&](int x) { return ink(img, x, int(std::lround((15 + 120) * ppmm))); });
            // Paper pixels to drawing millimetres along the seam's axis.
            const double pageStart = page == 0 ? 0.0 : double(landscape ? second.y : second.x);
            if (page == 0)
                end0 = pageStart + run.second / ppmm - 15.0;
            else
                start1 = pageStart + run.first / ppmm - 15.0;
        }
        EXPECT_NEAR(end0, printable, 0.02);
        EXPECT_NEAR(start1, printable, 0.02);
        EXPECT_NEAR(end0, start1, 0.02);
    }
}

// A device with no room at all (as a full disk): the check names it rather
// than calling the file only empty.
TEST(CheckWrittenPdf, AFileLeftEmptyByAFullDiskNamesTheFullDisk)
{
    if (!QFile::exists(QStringLiteral("/dev/full"))) {
        GTEST_SKIP() << "no /dev/full";
    }
    EXPECT_EQ(checkWrittenPdf(QStringLiteral("/dev/full")),
              QStringLiteral("The file is empty after printing. No space left on device."));
    // A file left empty where there is room is only empty.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.pdf"));
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(checkWrittenPdf(empty), QStringLiteral("The file is empty after printing."));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

#pragma once
// The printed sheets: one sheet per page marked for printing, each painted
// with the drawing at true scale (device resolution times the calibration
// factor), the margin strips blanked, the cut marks of tiles and the two
// 100 mm check rulers. Works on any QPainter: the printer (also as PDF) or a
// bitmap of a sheet in tests.
#include "canvas/view_transform.h"
#include "files/print_layout.h"
#include "model/hw_types.h"

#include <QString>
#include <functional>

class QPainter;
class QPrinter;
class TCanvas;
class TShapeList;

// What a print job reads of the preview and the options.
struct TPrintJobSettings {
    TPageSetup Setup;
    // Top-left corner (mm) of the drawing's print boundary; page offsets count from it.
    TPointF BoundaryTopLeft{0.0f, 0.0f};
    // The calibration factor of the job (printCalibrationScale).
    TPointF CalibrationRatio{1.0f, 1.0f};
    bool TilePrint = false;
    bool PrintIntoMargin = true;  // "Print shapes outside the print area"
    bool RulerInside = false;
    float Overlap = 10.0f;        // tile overlap, mm
    float LineFactor = 1.0f;      // line thickness factor
};

// Paints the drawing onto a sheet of `width` x `height` device pixels with the
// given view (the sheet's transform) and line-thickness factor.
using TSheetPaint =
    std::function<void(QPainter& painter, int width, int height, const TViewTransform& view, float lineFactor)>;

// The page rectangle (mm) of page `page` of the document.
TRectF jobPageRect(const TShapeList& doc, int page, const TPrintJobSettings& settings);

// Red cut marks of one page on any canvas with the given view; the stroke's
// thickness is the canvas's. The stroke ends opaque black.
void drawPageCutMarks(TCanvas& canvas, const TViewTransform& view, const TRectF& page, float overlap);

// The check rulers of one page: opaque black, 3 x the line factor wide.
void printScaleRuler(TCanvas& canvas, const TViewTransform& view, const TRectF& page, int position, bool inside,
                     float lineFactor);

// One whole sheet: drawing, blank margins (tiling, or printing into the
// margin off), cut marks (tiling) and rulers. `dotsPerInch` is the device's
// resolution.
void paintSheet(QPainter& painter, int width, int height, TPointF dotsPerInch, const TShapeList& doc, int page,
                const TPrintJobSettings& settings, const TSheetPaint& paint);

// Why a PDF file just written is not whole (empty when it is): missing,
// empty, cut short before its end-of-file mark (as on a full disk), or not
// flushed to the disk.
QString checkWrittenPdf(const QString& path);

struct TPrintJobResult {
    int Sheets = 0;  // sheets printed
    QString Error;   // empty on success
};

// Prints every marked page of the document, one sheet each, in page order.
// The printer is set to full page (device 0, 0 is the paper's corner) and 300
// dots per inch. With no page marked nothing is started: no job, no file.
TPrintJobResult printDocumentSheets(QPrinter& printer, const TShapeList& doc, const TPrintJobSettings& settings,
                                    const TSheetPaint& paint);

// The number of pages marked for printing.
int markedPageCount(const TShapeList& doc);

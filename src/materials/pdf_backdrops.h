#pragma once
// PDF pages as backdrops, without widgets: the pixel size a page is rendered
// at, the names of the pages, the render onto white and the backdrop a page
// becomes.
#include "model/hw_types.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>

class QPdfDocument;
class TBackdrop;

// Resolution pages are rendered at, and the most pixels one page may take
// (an A2 page fits at 300 dpi).
inline constexpr double kPdfPageDpi = 300.0;
inline constexpr qint64 kMaxPdfPagePixels = 40LL * 1000 * 1000;

struct TPdfPageRaster {
    QSize pixels;       // width and height in pixels
    double dpi = 0.0;   // the resolution they stand for
};

// 300 dpi, or for a larger page the highest resolution whose pixel count stays
// within kMaxPdfPagePixels; each side rounded to the nearest pixel (halves to
// even). An empty size for a page without area.
TPdfPageRaster pdfPageRaster(const QSizeF& points);

// The file's name without folder and without the text after its last dot,
// which stays: "plan.pdf" gives "plan.".
QString pdfBaseName(const QString& fileName);
// "plan.1", "plan.3" ... for a document of several pages; the base name alone
// for a one-page document.
QString pdfPageName(const QString& baseName, int pageNumber, int pageCount);

// Renders page `page` (0-based) at the size, composited onto opaque white;
// a null image when the document cannot render it.
QImage renderPdfPageOnWhite(QPdfDocument& doc, int page, const QSize& pixels);

// A backdrop of a rendered page: named, at `left` on the top edge, at the
// resolution the page was rendered at, turning about the page's centre, with
// its first history state.
std::unique_ptr<TBackdrop> makePdfPageBackdrop(QImage page, const QString& name, double dpi, float left);

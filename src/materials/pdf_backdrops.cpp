/*
 * Carries a PDF page from its size in points to a finished backdrop. The size first yields a pixel
 * size and a resolution, the render then fills exactly those pixels on white, and the backdrop
 * takes the image with that same resolution. The two must stay paired, because large pages get
 * less than 300 dpi.
 */
#include "materials/pdf_backdrops.h"

#include "materials/backdrop.h"

#include <QPainter>
#include <QtPdf/QPdfDocument>
#include <cmath>

namespace {

QSize roundedPixels(const QSizeF& points, double dpi)
{
    return QSize(int(std::nearbyint(points.width() * dpi / 72.0)), int(std::nearbyint(points.height() * dpi / 72.0)));
}

qint64 pixelCount(const QSize& s)
{
    // Widening one side first makes the product 64-bit; two int sides could overflow.
    return qint64(s.width()) * s.height();
}

} // namespace

TPdfPageRaster pdfPageRaster(const QSizeF& points)
{
    TPdfPageRaster r;
    // The negated comparisons also reject NaN, which would pass a plain "<= 0" test.
    if (!(points.width() > 0.0) || !(points.height() > 0.0) || !std::isfinite(points.width()) ||
        !std::isfinite(points.height()))
        return r;
    r.dpi = kPdfPageDpi;
    r.pixels = roundedPixels(points, r.dpi);
    if (pixelCount(r.pixels) <= kMaxPdfPagePixels)
        return r;
    // The largest resolution that fits; rounding may add a pixel row, so step
    // down until the rounded size fits too.
    const double area = points.width() / 72.0 * points.height() / 72.0;  // square inches
    r.dpi = std::floor(std::sqrt(double(kMaxPdfPagePixels) / area) * 1000.0) / 1000.0;
    r.pixels = roundedPixels(points, r.dpi);
    // For 2880 x 2880 points the start is 158.113 dpi, which rounds to 6325 pixels a side and is
    // over the limit; one step to 158.112 gives 6324, which fits.
    while (pixelCount(r.pixels) > kMaxPdfPagePixels && r.dpi > 0.001) {
        r.dpi -= 0.001;
        r.pixels = roundedPixels(points, r.dpi);
    }
    // A very long, thin page can round to zero pixels on one side.
    if (r.pixels.isEmpty())
        return TPdfPageRaster();
    return r;
}

QString pdfBaseName(const QString& fileName)
{
    QString name = backdropFileName(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot + 1);
    return name;
}

QString pdfPageName(const QString& baseName, int pageNumber, int pageCount)
{
    // A name without a dot gets the number directly: "plan" gives "plan3".
    return pageCount > 1 ? baseName + QString::number(pageNumber) : baseName;
}

QImage renderPdfPageOnWhite(QPdfDocument& doc, int page, const QSize& pixels)
{
    if (pixels.isEmpty())
        return QImage();
    QImage img = doc.render(page, pixels);
    if (img.isNull() || img.size() != pixels)
        return QImage();
    // The page is drawn on a transparent ground: white goes behind it, in place.
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        img.convertTo(QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends the painter before the image it paints on is converted again.
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        p.fillRect(img.rect(), Qt::white);
    }
    img.convertTo(QImage::Format_RGB32);
    return img;
}

std::unique_ptr<TBackdrop> makePdfPageBackdrop(QImage page, const QString& name, double dpi, float left)
{
    auto b = std::make_unique<TBackdrop>();
    b->setBitmap(std::move(page));
    b->setFullPath(name);
    b->setLeftTop(TPointF(left, 0.0f));
    b->setDPI(float(dpi));
    b->setAngle(0.0f);
    b->setRotationCenter(TPointF(double(b->width()) / 2.0, double(b->height()) / 2.0));
    // Comes last so that the first state follows all the setters.
    b->addCurrentStateToUndo();
    return b;
}

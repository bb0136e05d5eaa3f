#include "model/picture_archive.h"

#include "model/zip_archive.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace {

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

QString megabytesText(qint64 bytes)
{
    const double mb = double(bytes) / (1024.0 * 1024.0);
    return QString::number(mb, 'f', mb < 9.95 && bytes % (1024 * 1024) != 0 ? 1 : 0);
}

bool isPictureSizeAllowed(const QSize& size)
{
    return size.isValid() && !size.isEmpty() && size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide &&
           static_cast<qint64>(size.width()) * size.height() <= kMaxPicturePixels;
}

bool decodeCappedImage(const QByteArray& bytes, QImage& out, QString* error, const TPictureDecoding& how)
{
    out = QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("the picture data cannot be read"));
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The pixel caps above bound the picture; Qt's own default limit (128 MB)
    // would refuse a 600-dpi A4 scan that they allow.
    QImageReader::setAllocationLimit(1024);
    if (!reader.canRead())
        return fail(error, QStringLiteral("the data is not a picture of a known format"));
    // The size comes from the header alone: nothing is decoded before it passes.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return fail(error, QStringLiteral("the picture does not declare its size"));
    if (how.header)
        how.header->Size = size;
    if (!isPictureSizeAllowed(size)) {
        if (how.header)
            how.header->OverBound = true;
        return fail(error, QStringLiteral("the picture is %1 x %2 pixels, larger than allowed (%3 a side, %4 in all)")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(kMaxPictureSide)
                               .arg(kMaxPicturePixels));
    }
    // The room the decoded picture takes, from the format the header declares
    // (a few kilobytes of deflated data may stand for hundreds of megabytes).
    const QImage::Format declared = reader.imageFormat();
    const int bitsPerPixel = declared == QImage::Format_Invalid ? 32 : std::max(32, int(QImage::toPixelFormat(declared).bitsPerPixel()));
    const qint64 decodedBytes = qint64(size.width()) * size.height() * (bitsPerPixel / 8);
    if (how.header) {
        how.header->DecodedBytes = decodedBytes;
        how.header->OverBound = decodedBytes > kMaxPictureBytes;
    }
    if (decodedBytes > kMaxPictureBytes)
        return fail(error, QStringLiteral("the picture is %1 x %2 pixels of %3 bits, %4 MB decoded, larger than allowed (%5 MB)")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(bitsPerPixel)
                               .arg(decodedBytes / (1024 * 1024))
                               .arg(kMaxPictureBytes / (1024 * 1024)));
    if (how.headerOnly)
        return how.room < 0 || decodedBytes <= how.room;
    if (how.fitHeight > 0 && size.height() > how.fitHeight) {
        const int w = std::max(1, int(std::lround(double(size.width()) * how.fitHeight / size.height())));
        reader.setScaledSize(QSize(w, how.fitHeight));
    }
    if (how.room >= 0 && decodedBytes > how.room) {
        // Both figures as they are, rounded alike: never "more than the 0 MB
        // left" where 24 MB were left.
        QString need = megabytesText(decodedBytes), left = megabytesText(how.room);
        if (need == left) {
            need = QString::number(double(decodedBytes) / (1024.0 * 1024.0), 'f', 1);
            left = QString::number(double(how.room) / (1024.0 * 1024.0), 'f', 1);
        }
        return fail(error, QStringLiteral("the picture would take %1 MB decoded, more than the %2 MB left for pictures")
                               .arg(need, left));
    }
    if (how.makeRoom)
        how.makeRoom(decodedBytes);
    QImage img;
    if (!reader.read(&img) || img.isNull())
        return fail(error, QStringLiteral("the picture cannot be decoded: %1").arg(reader.errorString()));
    out = std::move(img);
    return true;
}

QByteArray encodePictureArchive(const QImage& picture, const QString& entryName)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (picture.isNull() || !writer.write(picture))
        throw TZipError("the picture cannot be encoded as PNG");
    buffer.close();
    return toBase64Lines(zipSingleEntry(entryName, png));
}

bool decodePictureArchive(const QByteArray& base64Text, QImage& out, QString* error, const TPictureDecoding& how)
{
    out = QImage();
    QByteArray data;
    try {
        data = unzipSingleEntry(fromBase64Lines(base64Text), kMaxPictureEntryBytes);
    } catch (const TZipError& e) {
        return fail(error, QString::fromUtf8(e.what()));
    }
    return decodeCappedImage(data, out, error, how);
}

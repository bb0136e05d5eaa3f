/*
 * Turns pictures into Base64 archive text and back, and decodes picture data whole, scaled down,
 * or a part at a time. Archive text is first unpacked to the picture bytes, then handed to the
 * same decoders that take plain bytes. These check the declared size against the caps before
 * decoding. PNG parts, and PNGs scaled down, go through libpng row by row into a gatherer that
 * averages pixels; the rest goes to Qt's reader, which is also the fallback when the row reader
 * fails on a scaled whole picture. Failures of decoding come back as false, those of encoding as
 * TZipError.
 */
#include "model/picture_archive.h"

#include "model/zip_archive.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// Returns false in all cases, so a caller can store the reason and leave in one statement; a null
// `error` drops the reason.
bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The mean of the picture's pixels over each pixel of a part decoded smaller:
// rows come in one by one (as straight RGBA, 8 bits a channel) and are summed
// into the output row they fall on, premultiplied, so a transparent pixel
// adds no colour. Nothing here throws: it runs between libpng's calls.
class TPartGatherer {
public:
    // Keeps a reference to `out`, so that image must outlive the gatherer. Call start() first,
    // then fill row() and call addRow() with rising y, and flush() at the end.
    TPartGatherer(const QRect& part, const QSize& size, QImage& out) : FPart(part), FSize(size), FOut(out) {}

    // Sets up for rows of the picture's width; false when memory is short.
    bool start(int pictureWidth) noexcept
    {
        try {
            FRow.assign(size_t(pictureWidth) * 4, 0);
            FSums.assign(size_t(FSize.width()) * 4, 0);
            FColumn.resize(size_t(FPart.width()));
            FColumnCount.assign(size_t(FSize.width()), 0);
            // Maps each column of the part to an output column and counts how many fall on it. A
            // part 10 wide at 4 pixels gives columns 0 0 0 1 1 2 2 2 3 3 and counts 3, 2, 3, 2.
            // With the output no wider than the part, no count is 0.
            for (int x = 0; x < FPart.width(); ++x) {
                const int o = int(qint64(x) * FSize.width() / FPart.width());
                FColumn[size_t(x)] = o;
                ++FColumnCount[size_t(o)];
            }
        } catch (...) {
            return false;
        }
        FOut = QImage(FSize, QImage::Format_ARGB32_Premultiplied);
        return !FOut.isNull();
    }
    unsigned char* row() noexcept { return FRow.data(); }
    // The row just read is row `y` of the picture.
    void addRow(int y) noexcept
    {
        // Rows above the part still arrive, because PNG rows can only be unpacked in order; they
        // are dropped here.
        if (y < FPart.top() || y > FPart.bottom())
            return;
        // Rows map as columns do: 100 part rows into 30 give row 3 to output 0 and row 4 to output
        // 1. As y rises, this index never falls, so one row of sums is enough and a change of
        // index means the previous output row is complete.
        const int o = int(qint64(y - FPart.top()) * FSize.height() / FPart.height());
        if (o != FOutRow)
            flush();
        FOutRow = o;
        ++FRows;
        const unsigned char* p = FRow.data() + size_t(FPart.left()) * 4;
        for (int x = 0; x < FPart.width(); ++x, p += 4) {
            quint64* s = FSums.data() + size_t(FColumn[size_t(x)]) * 4;
            const unsigned a = p[3];
            // Premultiplies with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100. The
            // result never exceeds the alpha, even for a channel of 255, so the sums keep the
            // premultiplied rule that colour is at most alpha.
            s[0] += (p[0] * a + 127) / 255;
            s[1] += (p[1] * a + 127) / 255;
            s[2] += (p[2] * a + 127) / 255;
            s[3] += a;
        }
    }
    // Writes the output row being gathered.
    void flush() noexcept
    {
        // Nothing to write before the first row of the part, or when the rows gathered have
        // already been written.
        if (FOutRow < 0 || FRows == 0)
            return;
        auto* line = reinterpret_cast<quint32*>(FOut.scanLine(FOutRow));
        for (int x = 0; x < FSize.width(); ++x) {
            quint64* s = FSums.data() + size_t(x) * 4;
            // The number of picture pixels behind this output pixel. It differs between neighbours
            // when the sizes do not divide evenly, so it is worked out per column and per flush.
            const quint64 n = quint64(FColumnCount[size_t(x)]) * quint64(FRows);
            auto mean = [n](quint64 v) { return quint32(n ? (v + n / 2) / n : 0); };
            line[x] = (mean(s[3]) << 24) | (mean(s[0]) << 16) | (mean(s[1]) << 8) | mean(s[2]);
            // The sums start again from 0 for the next output row, which uses the same buffer.
            s[0] = s[1] = s[2] = s[3] = 0;
        }
        FRows = 0;
    }

private:
    QRect FPart;
    QSize FSize;
    QImage& FOut;
    std::vector<unsigned char> FRow;
    // Four running sums (red, green, blue, alpha) per output column. They need 64 bits: 64,000,000
    // opaque pixels averaged into one sum to 16,320,000,000 in alpha.
    std::vector<quint64> FSums;
    std::vector<int> FColumn;
    std::vector<int> FColumnCount;
    // The output row being gathered, -1 until a row of the part has come in.
    int FOutRow = -1;
    // Picture rows added since the last flush; together with the column count it is the divisor of
    // the mean.
    int FRows = 0;
};

// State shared with libpng's callbacks, passed both as the read pointer and as the error pointer.
// The bytes are borrowed, so their owner must keep them until reading ends. `message`,
// `interlaced` and `noMemory` let the caller choose its reason.
struct TPngPartJob {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    char message[160] = {};
    bool interlaced = false;
    bool tooLarge = false;
    bool noMemory = false;
    QSize pictureSize;
};

void pngReadBytes(png_structp png, png_bytep out, size_t n)
{
    auto* job = static_cast<TPngPartJob*>(png_get_io_ptr(png));
    // `pos` never passes `size`, so the subtraction cannot wrap, as `pos + n` might. png_error
    // does not return, so the copy below is not reached on short data.
    if (n > job->size - job->pos)
        png_error(png, "the picture data ends early");
    std::memcpy(out, job->data + job->pos, n);
    job->pos += n;
}

// libpng's error handler must not return. It keeps the message, cut to 159 characters with the
// zeroed last byte ending it, and jumps back to the setjmp in readPngPart.
[[noreturn]] void pngFail(png_structp png, png_const_charp message)
{
    auto* job = static_cast<TPngPartJob*>(png_get_error_ptr(png));
    std::strncpy(job->message, message, sizeof job->message - 1);
    png_longjmp(png, 1);
}

// Given to libpng so that warnings are dropped instead of printed by its default handler.
void pngWarn(png_structp, png_const_charp) {}

// Reads the PNG's rows down to the part's last one into the gatherer. Only
// plain values live in this frame: libpng leaves it by a long jump on an error.
bool readPngPart(TPngPartJob& job, const QRect& part, TPartGatherer& gather)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, pngFail, pngWarn);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Reached a second time, with a non-zero value, when pngFail jumps. `png` and `info` are set
    // before this point and not changed until they are destroyed, so they still hold their values
    // here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job, pngReadBytes);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    job.pictureSize = QSize(int(width), int(height));
    if (!isPictureSizeAllowed(job.pictureSize)) {
        job.tooLarge = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // An interlaced PNG delivers its pixels in several passes over the picture, so a row read once
    // from top to bottom would not be complete.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        job.interlaced = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colourType = png_get_color_type(png, info);
    // These settings bring the colour kinds to the gatherer's four bytes a pixel: palettes,
    // low-bit grey and transparency entries are expanded, 16 bits cut to 8, grey spread to three
    // channels, and an alpha of 255 added where there is none. The row size check below confirms
    // it.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4 || !part.intersects(QRect(0, 0, int(width), int(height)))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (!gather.start(int(width))) {
        job.noMemory = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Starts at row 0 even for a part further down, since the rows depend on the data before them.
    // `bottom()` is the part's last row, not one past it.
    for (int y = 0; y <= part.bottom(); ++y) {
        png_read_row(png, gather.row(), nullptr);
        gather.addRow(y);
    }
    // No later row comes to push out the last output row, so it is written here.
    gather.flush();
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

QString megabytesText(qint64 bytes)
{
    const double mb = double(bytes) / (1024.0 * 1024.0);
    // One decimal only below 9.95 MB and when the figure is not whole: 1,572,864 bytes read "1.5",
    // 2 MB reads "2". From 9.95 on, one decimal would show "10.0", so it reads "10".
    return QString::number(mb, 'f', mb < 9.95 && bytes % (1024 * 1024) != 0 ? 1 : 0);
}

bool isPictureSizeAllowed(const QSize& size)
{
    // Both caps must hold: 8192 x 8192 is within the side limit but has 67,108,864 pixels and is
    // refused.
    return size.isValid() && !size.isEmpty() && size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide &&
           static_cast<qint64>(size.width()) * size.height() <= kMaxPicturePixels;
}

// Sets `reader` to read `bytes` through `buffer`, the format taken from the
// content. The pixel caps above bound the picture; Qt's own default limit
// (128 MB) would refuse a 600-dpi A4 scan that they allow. False when the
// data cannot be opened.
static bool openPictureReader(const QByteArray& bytes, QBuffer& buffer, QImageReader& reader)
{
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    reader.setDevice(&buffer);
    reader.setDecideFormatFromContent(true);
    // This limit is static in Qt and counted in megabytes, so it applies to all image readers of
    // the process from here on.
    QImageReader::setAllocationLimit(1024);
    return true;
}

bool decodeCappedImage(const QByteArray& bytes, QImage& out, QString* error, const TPictureDecoding& how)
{
    out = QImage();
    // The reader keeps a pointer to the buffer, so the buffer is declared first and destroyed
    // last.
    QBuffer buffer;
    QImageReader reader;
    if (!openPictureReader(bytes, buffer, reader))
        return fail(error, QStringLiteral("the picture data cannot be read"));
    if (!reader.canRead())
        return fail(error, QStringLiteral("the data is not a picture of a known format"));
    // The size comes from the header alone: nothing is decoded before it passes.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return fail(error, QStringLiteral("the picture does not declare its size"));
    // Filled before the caps are checked, so the caller learns the size of a refused picture too.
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
    // An unknown format or one below 32 bits counts as 32. At 64 bits, 6000 x 6000 pixels take
    // 288,000,000 bytes and are refused, while at 32 bits they take 144,000,000 and pass.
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
    // Leaves before makeRoom is called, so asking about a picture does not push others out. A
    // negative room means no shared bound.
    if (how.headerOnly)
        return how.room < 0 || decodedBytes <= how.room;
    if (how.fitHeight > 0 && size.height() > how.fitHeight) {
        // A 4000 x 3000 picture at height 200 becomes 267 wide. The lower bound of 1 matters for
        // narrow pictures: 10 x 10000 would round to a width of 0.
        const int w = std::max(1, int(std::lround(double(size.width()) * how.fitHeight / size.height())));
        reader.setScaledSize(QSize(w, how.fitHeight));
    }
    if (how.room >= 0 && decodedBytes > how.room) {
        // Both figures as they are, rounded alike: never "more than the 0 MB
        // left" where 24 MB were left.
        QString need = megabytesText(decodedBytes), left = megabytesText(how.room);
        // For example, 24.4 MB needed and 23.6 MB left both round to "24"; with one decimal the
        // message shows the difference.
        if (need == left) {
            need = QString::number(double(decodedBytes) / (1024.0 * 1024.0), 'f', 1);
            left = QString::number(double(how.room) / (1024.0 * 1024.0), 'f', 1);
        }
        return fail(error, QStringLiteral("the picture would take %1 MB decoded, more than the %2 MB left for pictures")
                               .arg(need, left));
    }
    if (how.makeRoom)
        how.makeRoom(decodedBytes);
    if (how.fitHeight > 0 && size.height() > how.fitHeight && bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        // A PNG decoded smaller is read row by row into the smaller picture:
        // Qt's reader decodes some kinds (grey, palette, 16 bits) whole
        // first, hundreds of megabytes for a large scan. An interlaced one
        // still goes to Qt's reader.
        const int w = std::max(1, int(std::lround(double(size.width()) * how.fitHeight / size.height())));
        QImage img;
        // No error pointer is passed, because a failure here is not final: Qt's reader, already
        // set to the same scaled size, tries next.
        if (decodeCappedImagePart(bytes, QRect(QPoint(0, 0), size), QSize(w, how.fitHeight), img)) {
            out = std::move(img);
            return true;
        }
    }
    QImage img;
    if (!reader.read(&img) || img.isNull())
        return fail(error, QStringLiteral("the picture cannot be decoded: %1").arg(reader.errorString()));
    out = std::move(img);
    return true;
}

bool decodeCappedImagePart(const QByteArray& bytes, const QRect& part, const QSize& size, QImage& out, QString* error)
{
    out = QImage();
    static const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
    const bool png = bytes.startsWith(QByteArray::fromRawData(kPngSignature, 8));
    QSize full;
    if (png) {
        // The size from the header (bytes 16 to 23), checked again by libpng.
        if (bytes.size() < 24)
            return fail(error, QStringLiteral("the picture data ends early"));
        // The casts to quint8 keep bytes of 0x80 and above from being sign-extended where char is
        // signed. The bytes 00 00 10 00 give 4096.
        auto be32 = [&](int at) {
            return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16) |
                   (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
        };
        const quint32 w = be32(16), h = be32(20);
        // Compared while still unsigned: a side of 2^31 or more would turn negative as an int.
        if (w == 0 || h == 0 || w > quint32(kMaxPictureSide) || h > quint32(kMaxPictureSide))
            return fail(error, QStringLiteral("the picture is %1 x %2 pixels, larger than allowed").arg(w).arg(h));
        full = QSize(int(w), int(h));
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        if (!buffer.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("the picture data cannot be read"));
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        full = reader.size();
    }
    if (!isPictureSizeAllowed(full))
        return fail(error, QStringLiteral("the picture is %1 x %2 pixels, larger than allowed")
                               .arg(full.width())
                               .arg(full.height()));
    const QRect within = part & QRect(QPoint(0, 0), full);
    if (within.isEmpty())
        return fail(error, QStringLiteral("the part lies outside the picture"));
    QSize outSize = size.isEmpty() ? within.size() : size;
    // Each side is clamped on its own, so a 100 x 50 part asked for at 200 x 25 comes out at 100 x
    // 25. The gatherer relies on this: an output larger than the part would have pixels with no
    // source.
    outSize = QSize(std::clamp(outSize.width(), 1, within.width()), std::clamp(outSize.height(), 1, within.height()));
    if (png) {
        TPngPartJob job;
        job.data = reinterpret_cast<const unsigned char*>(bytes.constData());
        job.size = size_t(bytes.size());
        QImage img;
        TPartGatherer gather(within, outSize, img);
        if (!readPngPart(job, within, gather)) {
            if (job.interlaced)
                return fail(error, QStringLiteral("an interlaced PNG cannot be decoded a part at a time"));
            if (job.noMemory)
                return fail(error, QStringLiteral("there is not enough memory for the part of the picture"));
            // The message is empty when the read stopped without a libpng error, such as on an
            // unexpected row size.
            return fail(error, QStringLiteral("the picture cannot be decoded: %1")
                                   .arg(QString::fromUtf8(job.message[0] ? job.message : "unreadable data")));
        }
        out = std::move(img);
        return true;
    }
    QBuffer buffer;
    QImageReader reader;
    if (!openPictureReader(bytes, buffer, reader))
        return fail(error, QStringLiteral("the picture data cannot be read"));
    // Without this support Qt would decode the whole picture and cut it afterwards, which is the
    // cost this function exists to avoid.
    if (!reader.supportsOption(QImageIOHandler::ClipRect))
        return fail(error, QStringLiteral("this picture's format cannot be decoded a part at a time"));
    reader.setClipRect(within);
    // Qt scales after clipping, so this is the size of the clipped part, not of the whole picture.
    if (outSize != within.size())
        reader.setScaledSize(outSize);
    QImage img;
    if (!reader.read(&img) || img.isNull())
        return fail(error, QStringLiteral("the picture cannot be decoded: %1").arg(reader.errorString()));
    // Brings Qt's result to the format the PNG path produces, so callers get the same one either
    // way.
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        img.convertTo(QImage::Format_ARGB32_Premultiplied);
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

namespace {

// The picture file inside the archive text; false (with the reason) when
// the text is no such archive.
bool archivedPicture(const QByteArray& base64Text, QByteArray& data, QString* error)
{
    // Turns the archive code's exception into the false-with-reason form of the decoders. The
    // entry limit is passed along so that unpacking is bounded.
    try {
        data = unzipSingleEntry(fromBase64Lines(base64Text), kMaxPictureEntryBytes);
    } catch (const TZipError& e) {
        return fail(error, QString::fromUtf8(e.what()));
    }
    return true;
}

} // namespace

bool decodePictureArchive(const QByteArray& base64Text, QImage& out, QString* error, const TPictureDecoding& how)
{
    out = QImage();
    QByteArray data;
    // The decoder runs only if unpacking succeeded; otherwise `out` stays the null image set above
    // and `error` keeps the archive's reason.
    return archivedPicture(base64Text, data, error) && decodeCappedImage(data, out, error, how);
}

bool decodePictureArchivePart(const QByteArray& base64Text, const QRect& part, const QSize& size, QImage& out,
                              QString* error)
{
    out = QImage();
    QByteArray data;
    return archivedPicture(base64Text, data, error) && decodeCappedImagePart(data, part, size, out, error);
}

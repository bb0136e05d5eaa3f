/*
 * Checks the way a picture travels as text: encoded as PNG, put into a zip archive with one entry,
 * and written as Base64 in lines, then read back through the same steps in reverse. Size limits
 * are tested with bare PNG headers that have no pixel data, so decoding fails in each such case
 * and the error text alone tells a refusal by limit from a failed read. Further tests decode just
 * a part of a picture, at its own size or smaller, and compare it with the same part cut from the
 * whole. Failed decoding has to leave a null image.
 */
#include "model/picture_archive.h"
#include "model/zip_archive.h"
#include "support/png_declaring.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Each channel follows the position differently, so shifted or swapped rows, columns or channels
// show up in a comparison. Alpha is 255 throughout, which makes the straight and premultiplied
// values the same.
QImage patternImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba((x * 37) & 255, (y * 11) & 255, (x ^ y) & 255, 255));
    return img;
}

// Overwrites the uncompressed size of every local and central header.
QByteArray withDeclaredSize(QByteArray zip, quint32 size)
{
    // Zip headers store their numbers with the low byte first, whatever the machine's own order.
    char le[4];
    qToLittleEndian(size, le);
    // The uncompressed size lies 22 bytes into a local header and 24 bytes into a central one.
    // Replacing four bytes by four keeps the offsets valid, and the search goes on behind the
    // signature just found. It looks through the packed data too, so the archive given must not
    // contain a signature there.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        zip.replace(at + 22, 4, QByteArray(le, 4));
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        zip.replace(at + 24, 4, QByteArray(le, 4));
    return zip;
}

} // namespace

TEST(Base64Lines, SeventySixCharactersJoinedByCrLf)
{
    QByteArray data;
    for (int i = 0; i < 200; ++i)
        data.append(static_cast<char>(i));
    const QByteArray text = toBase64Lines(data);
    const QList<QByteArray> lines = text.split('\n');
    // 200 bytes make 67 groups of three, the last one padded, and each group gives four
    // characters: 67*4 = 268.
    ASSERT_EQ(lines.size(), 4); // 268 characters: 76 + 76 + 76 + 40
    for (int i = 0; i < 3; ++i) {
        // Splitting at the line feed leaves the carriage return on the line, hence 77 and not 76.
        EXPECT_EQ(lines[i].size(), 77) << i;
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    }
    EXPECT_EQ(lines[3].size(), 40);
    EXPECT_FALSE(text.endsWith('\n'));
    EXPECT_EQ(text.count('\r'), 3);
    EXPECT_EQ(fromBase64Lines(text), data);
    // An exact multiple of 76 has no break after its last line.
    EXPECT_EQ(toBase64Lines(QByteArray(57, 'a')).size(), 76);
    // Empty input gives empty text, with no line break of its own.
    EXPECT_EQ(toBase64Lines(QByteArray()), QByteArray());
}

TEST(Base64Lines, ReaderSkipsBreaksAndRefusesOtherCharacters)
{
    const QByteArray data("leather picture bytes");
    QByteArray broken = data.toBase64();
    // Each offset counts the characters inserted before it. The first two breaks fall between
    // groups of four characters, and the blank and tab at 13 fall inside a group, so the reader
    // cannot rely on whole groups per line.
    broken.insert(4, "\r\n");
    broken.insert(10, "\n");
    broken.insert(13, " \t");
    EXPECT_EQ(fromBase64Lines(broken), data);
    EXPECT_THROW(fromBase64(broken), TZipError); // the strict reader refuses them
    // Only breaks and blanks are skipped. The dollar sign has to raise an error and not be
    // dropped, which would shift the characters after it.
    EXPECT_THROW(fromBase64Lines("bGVh$GVy"), TZipError);
}

TEST(SingleEntryArchive, ReadsTheOneEntryWhateverItsName)
{
    // The reader returns the entry's bytes and makes no use of its name, so names that look like
    // paths must read just like a plain one.
    for (const QString& name : {QStringLiteral("image.bmp"), QStringLiteral("../../outside.png"),
                                QStringLiteral("/etc/passwd")}) {
        const QByteArray zip = zipSingleEntry(name, QByteArray("payload"));
        EXPECT_EQ(unzipSingleEntry(zip, 1000), QByteArray("payload")) << name.toStdString();
    }
    const std::vector<TZipEntry> entries = unzipEntries(zipSingleEntry(QStringLiteral("image.bmp"), "x"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, QStringLiteral("image.bmp"));
}

TEST(SingleEntryArchive, RefusesOtherCountsDamageAndOversizedEntries)
{
    const QByteArray two = zipEntries({{QStringLiteral("a"), "1"}, {QStringLiteral("b"), "2"}});
    EXPECT_THROW(unzipSingleEntry(two, 1000), TZipError);
    // A bare end record of 22 bytes with all its counts zero is a well-formed archive without
    // entries. It is refused for having none, not for damage.
    EXPECT_THROW(unzipSingleEntry(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), 1000), TZipError);
    EXPECT_THROW(unzipSingleEntry(QByteArray("not a zip"), 1000), TZipError);
    EXPECT_THROW(unzipSingleEntry(QByteArray(), 1000), TZipError);

    const QByteArray zip = zipSingleEntry(QStringLiteral("image.bmp"), QByteArray(1000, 'z'));
    // The limit is inclusive: 1000 bytes pass at 1000 and fail at 999.
    EXPECT_EQ(unzipSingleEntry(zip, 1000).size(), 1000);
    EXPECT_THROW(unzipSingleEntry(zip, 999), TZipError);

    // An entry that claims 3 GB is refused on its declaration, before inflating.
    try {
        // 3,000,000,000 is more than a signed 32-bit number holds, so the size has to be read as
        // unsigned to be seen as too large.
        unzipSingleEntry(withDeclaredSize(zip, 3000000000u), kMaxPictureEntryBytes);
        ADD_FAILURE() << "an entry declaring 3 GB was read";
    } catch (const TZipError& e) {
        // The word in the message shows that the declared size was the reason, since damaged data
        // throws the same type.
        EXPECT_NE(std::string(e.what()).find("declares"), std::string::npos) << e.what();
    }
    // A smaller false declaration is caught as damage.
    EXPECT_THROW(unzipSingleEntry(withDeclaredSize(zip, 10), 1000), TZipError);
}

TEST(PictureArchive, RoundTripKeepsPixels)
{
    const QImage img = patternImage(37, 23);
    const QByteArray text = encodePictureArchive(img, QStringLiteral("image.bmp"));
    EXPECT_TRUE(text.contains("\r\n"));
    const QByteArray png = unzipSingleEntry(fromBase64Lines(text), kMaxPictureEntryBytes);
    // The entry's content is PNG although its name ends in bmp; the name does not choose the
    // format.
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    QImage back;
    QString error;
    ASSERT_TRUE(decodePictureArchive(text, back, &error)) << error.toStdString();
    // Brought to one format first, because the decoder may return another one and images of
    // different formats do not compare equal. PNG loses nothing, so the pixels must match exactly.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), img);
}

TEST(PictureArchive, SizeCapsAreCheckedBeforeDecoding)
{
    struct Case {
        quint32 w, h;
        bool overCap;
    };
    // Two limits apply: 16384 on a side and 64,000,000 pixels in all. 16384 by 16384 keeps the
    // first but has 268,435,456 pixels, and 8001 by 8000 has 64,008,000. The last two rows are
    // within both and fail only for want of pixel data.
    const Case cases[] = {
        {16385, 1, true}, {1, 16385, true}, {16384, 16384, true}, {8001, 8000, true}, {16384, 1, false}, {30, 20, false},
    };
    for (const Case& c : cases) {
        const QByteArray header = pngHeaderDeclaring(c.w, c.h);
        // Starts as a real image, so that the null check below proves the failed call cleared it.
        QImage out(1, 1, QImage::Format_ARGB32);
        QString error;
        EXPECT_FALSE(decodeCappedImage(header, out, &error)) << c.w << "x" << c.h; // no pixel data at all
        EXPECT_TRUE(out.isNull());
        EXPECT_EQ(error.contains(QStringLiteral("larger than allowed")), c.overCap)
            << c.w << "x" << c.h << ": " << error.toStdString();
        // The same through an embedded archive: no picture, no crash.
        QImage viaArchive;
        EXPECT_FALSE(decodePictureArchive(toBase64Lines(zipSingleEntry(QStringLiteral("image.bmp"), header)),
                                          viaArchive, &error));
        EXPECT_TRUE(viaArchive.isNull());
    }
}

// A few kilobytes of deflated data may declare a picture of hundreds of
// megabytes: 16 bits a channel take twice the room of the pixel count.
TEST(PictureArchive, DecodedBytesAreBoundedBeforeDecoding)
{
    struct Case {
        quint32 w, h;
        char bits;
        bool overCap;
    };
    // At 16 bits a pixel takes 8 bytes, at 8 bits it takes 4. That makes 512,000,000 and
    // 269,120,000 bytes for the refused rows, and 250,880,000 and 256,000,000 for the rows let
    // through. All four are within the pixel limit, so the byte limit alone decides.
    const Case cases[] = {{8000, 8000, 16, true}, {5800, 5800, 16, true}, {5600, 5600, 16, false}, {8000, 8000, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << int(c.bits) << " bits");
        QImage out;
        QString error;
        EXPECT_FALSE(decodeCappedImage(pngHeaderDeclaring(c.w, c.h, c.bits), out, &error));  // no pixel data
        EXPECT_TRUE(out.isNull());
        EXPECT_EQ(error.contains(QStringLiteral("MB decoded, larger than allowed")), c.overCap) << error.toStdString();
    }
}

// Several pictures may share one bound: the room left is checked from the
// header, before anything is decoded; the room asked for is told first.
TEST(PictureArchive, ARoomSharedByPicturesIsCheckedBeforeDecoding)
{
    const QByteArray header = pngHeaderDeclaring(1000, 1000);  // no pixel data
    struct Case {
        qint64 room;
        bool refused;
    };
    // 1000 by 1000 pixels at 4 bytes need 4,000,000 bytes: one byte less is refused, the exact
    // amount is enough. A room of -1 means no shared bound.
    for (const Case& c : {Case{3999999, true}, Case{4000000, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.room);
        qint64 asked = -1;
        TPictureDecoding how;
        how.room = c.room;
        // Called with the bytes needed before decoding starts, and so even for this header that
        // cannot be decoded.
        how.makeRoom = [&asked](qint64 bytes) { asked = bytes; };
        QImage out;
        QString error;
        EXPECT_FALSE(decodeCappedImage(header, out, &error, how));
        EXPECT_EQ(error.contains(QStringLiteral("left for pictures")), c.refused) << error.toStdString();
        // A refused picture must not ask for room, so the -1 set at the start remains.
        EXPECT_EQ(asked, c.refused ? -1 : 4000000);
    }
}

TEST(PictureArchive, SizeCapBoundaries)
{
    EXPECT_TRUE(isPictureSizeAllowed(QSize(16384, 1)));
    EXPECT_TRUE(isPictureSizeAllowed(QSize(1, 16384)));
    EXPECT_TRUE(isPictureSizeAllowed(QSize(8000, 8000))); // 64,000,000 pixels
    EXPECT_TRUE(isPictureSizeAllowed(QSize(16000, 4000)));
    EXPECT_FALSE(isPictureSizeAllowed(QSize(16385, 1)));
    EXPECT_FALSE(isPictureSizeAllowed(QSize(8001, 8000)));
    // One row more than the line that passes: 16000*4001 = 64,016,000 pixels, though both sides
    // are within their limit.
    EXPECT_FALSE(isPictureSizeAllowed(QSize(16000, 4001)));
    EXPECT_FALSE(isPictureSizeAllowed(QSize(0, 10)));
    // A default QSize is -1 by -1, which has to be refused like an empty one.
    EXPECT_FALSE(isPictureSizeAllowed(QSize()));
}

TEST(PictureArchive, NonPicturesAndDamagedTextGiveNoPicture)
{
    QImage out;
    QString error;
    EXPECT_FALSE(decodeCappedImage(QByteArray("plain text, no picture"), out, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(decodePictureArchive("%%%", out, &error));
    EXPECT_FALSE(decodePictureArchive(toBase64Lines("not an archive"), out, &error));
    // Having an entry with the usual name does not help: two entries are refused whatever they are
    // called.
    const QByteArray two = zipEntries({{QStringLiteral("image.bmp"), "1"}, {QStringLiteral("b"), "2"}});
    EXPECT_FALSE(decodePictureArchive(toBase64Lines(two), out, &error));
    EXPECT_TRUE(out.isNull());
}

namespace {

QByteArray encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// The mean of the premultiplied pixels of a block, as the part decoder takes it.
QRgb blockMean(const QImage& premultiplied, const QRect& block)
{
    // Sums are kept in 64 bits and per channel, so a block of any size the tests use cannot
    // overflow them.
    quint64 s[4] = {0, 0, 0, 0};
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x) {
            const QRgb p = premultiplied.pixel(x, y);
            s[0] += qRed(p), s[1] += qGreen(p), s[2] += qBlue(p), s[3] += qAlpha(p);
        }
    const quint64 n = quint64(block.width()) * block.height();
    // Adding half the count before dividing rounds to the nearest value: a sum of 10 over 4 pixels
    // gives (10+2)/4 = 3, where plain division gives 2.
    return qRgba(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n), int((s[3] + n / 2) / n));
}

} // namespace

TEST(PicturePart, APartAtItsOwnSizeKeepsThePicturesPixels)
{
    // Colour with varying alpha, grey, and grey with alpha: all come out premultiplied ARGB.
    QImage colour = patternImage(64, 48);
    // Clears the opaque alpha and puts in one that varies with the position. The value is made
    // unsigned before the shift, because 255 moved up by 24 bits does not fit a signed int.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            colour.setPixel(x, y, (colour.pixel(x, y) & 0x00FFFFFFu) | (quint32((x * 5 + y * 3) & 255) << 24));
    QImage grey(64, 48, QImage::Format_Grayscale8);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            grey.scanLine(y)[x] = uchar((x * 7 + y * 13) & 255);
    for (const QImage& picture : {colour, grey}) {
        const QRect part(10, 5, 20, 16);
        QImage out;
        QString error;
        // An invalid QSize asks for the part at its own size, without scaling.
        ASSERT_TRUE(decodeCappedImagePart(encoded(picture, "png"), part, QSize(), out, &error)) << error.toStdString();
        ASSERT_EQ(out.size(), part.size());
        // The reference is made the long way: the whole picture is converted, then the part is cut
        // out.
        const QImage want = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied).copy(part);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const QRgb a = out.pixel(x, y), b = want.pixel(x, y);
                // Colours may differ by one because multiplying by alpha can be rounded in more
                // than one way. Alpha itself is not recalculated and must be exact.
                ASSERT_LE(std::abs(qRed(a) - qRed(b)), 1) << x << "," << y;
                ASSERT_LE(std::abs(qGreen(a) - qGreen(b)), 1) << x << "," << y;
                ASSERT_LE(std::abs(qBlue(a) - qBlue(b)), 1) << x << "," << y;
                ASSERT_EQ(qAlpha(a), qAlpha(b)) << x << "," << y;
            }
    }
}

TEST(PicturePart, APartDecodedSmallerTakesTheMeanOfThePixelsEachCovers)
{
    const QImage picture = patternImage(64, 48);
    const QRect part(8, 4, 40, 24);
    QImage out;
    ASSERT_TRUE(decodeCappedImagePart(encoded(picture, "png"), part, QSize(10, 6), out));
    ASSERT_EQ(out.size(), QSize(10, 6));
    const QImage pre = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            // 40 by 24 pixels reduced to 10 by 6 gives each result pixel a block of 4 by 4. Pixel
            // 2,1 covers the columns from 8+2*4 = 16 to 19 and the rows from 4+1*4 = 8 to 11.
            const QRgb want = blockMean(pre, QRect(part.left() + x * 4, part.top() + y * 4, 4, 4));
            const QRgb got = out.pixel(x, y);
            EXPECT_LE(std::abs(qRed(got) - qRed(want)), 1) << x << "," << y;
            EXPECT_LE(std::abs(qGreen(got) - qGreen(want)), 1) << x << "," << y;
            EXPECT_LE(std::abs(qBlue(got) - qBlue(want)), 1) << x << "," << y;
        }
}

TEST(PicturePart, PartsOutsideThePictureAndDamagedDataGiveNothing)
{
    const QByteArray png = encoded(patternImage(32, 32), "png");
    QImage out;
    QString error;
    EXPECT_FALSE(decodeCappedImagePart(png, QRect(40, 40, 8, 8), QSize(), out, &error));
    EXPECT_TRUE(out.isNull());
    // Cut short in the middle of its rows.
    EXPECT_FALSE(decodeCappedImagePart(png.left(png.size() / 2), QRect(0, 20, 8, 8), QSize(), out, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(out.isNull());
    EXPECT_FALSE(decodeCappedImagePart(QByteArray("not a picture"), QRect(0, 0, 8, 8), QSize(), out, &error));
    // A part reaching past the picture is kept within it.
    ASSERT_TRUE(decodeCappedImagePart(png, QRect(24, 24, 20, 20), QSize(), out, &error)) << error.toStdString();
    // The picture ends at 32, so of the 20 pixels asked for from 24 on, 8 remain in each
    // direction.
    EXPECT_EQ(out.size(), QSize(8, 8));
}

TEST(PicturePart, AJpegIsClippedByItsReader)
{
    const QImage picture = patternImage(64, 48);
    QImage out;
    QString error;
    // Clips and halves in one call. JPEG does not keep exact pixels, so only the size and the
    // format are checked.
    ASSERT_TRUE(decodeCappedImagePart(encoded(picture, "jpg"), QRect(16, 8, 32, 16), QSize(16, 8), out, &error))
        << error.toStdString();
    EXPECT_EQ(out.size(), QSize(16, 8));
    EXPECT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied);
}

TEST(PicturePart, TheArchivedPictureIsReadFromItsText)
{
    const QImage picture = patternImage(40, 30);
    const QByteArray text = encodePictureArchive(picture, QStringLiteral("a.png"));
    QImage out;
    ASSERT_TRUE(decodePictureArchivePart(text, QRect(5, 5, 10, 10), QSize(), out));
    // Exact equality holds because the pattern is opaque, so premultiplying changes nothing. Pixel
    // 9,9 of the part is 5+9 = 14 in the picture.
    EXPECT_EQ(out.pixel(0, 0), picture.pixel(5, 5));
    EXPECT_EQ(out.pixel(9, 9), picture.pixel(14, 14));
}

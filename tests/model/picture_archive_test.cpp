#include "model/picture_archive.h"
#include "model/zip_archive.h"
#include "support/png_declaring.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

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
    char le[4];
    qToLittleEndian(size, le);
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
    ASSERT_EQ(lines.size(), 4); // 268 characters: 76 + 76 + 76 + 40
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].size(), 77) << i;
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    }
    EXPECT_EQ(lines[3].size(), 40);
    EXPECT_FALSE(text.endsWith('\n'));
    EXPECT_EQ(text.count('\r'), 3);
    EXPECT_EQ(fromBase64Lines(text), data);
    // An exact multiple of 76 has no break after its last line.
    EXPECT_EQ(toBase64Lines(QByteArray(57, 'a')).size(), 76);
    EXPECT_EQ(toBase64Lines(QByteArray()), QByteArray());
}

TEST(Base64Lines, ReaderSkipsBreaksAndRefusesOtherCharacters)
{
    const QByteArray data("leather picture bytes");
    QByteArray broken = data.toBase64();
    broken.insert(4, "\r\n");
    broken.insert(10, "\n");
    broken.insert(13, " \t");
    EXPECT_EQ(fromBase64Lines(broken), data);
    EXPECT_THROW(fromBase64(broken), TZipError); // the strict reader refuses them
    EXPECT_THROW(fromBase64Lines("bGVh$GVy"), TZipError);
}

TEST(SingleEntryArchive, ReadsTheOneEntryWhateverItsName)
{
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
    EXPECT_THROW(unzipSingleEntry(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), 1000), TZipError);
    EXPECT_THROW(unzipSingleEntry(QByteArray("not a zip"), 1000), TZipError);
    EXPECT_THROW(unzipSingleEntry(QByteArray(), 1000), TZipError);

    const QByteArray zip = zipSingleEntry(QStringLiteral("image.bmp"), QByteArray(1000, 'z'));
    EXPECT_EQ(unzipSingleEntry(zip, 1000).size(), 1000);
    EXPECT_THROW(unzipSingleEntry(zip, 999), TZipError);

    // An entry that claims 3 GB is refused on its declaration, before inflating.
    try {
        unzipSingleEntry(withDeclaredSize(zip, 3000000000u), kMaxPictureEntryBytes);
        ADD_FAILURE() << "an entry declaring 3 GB was read";
    } catch (const TZipError& e) {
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
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    QImage back;
    QString error;
    ASSERT_TRUE(decodePictureArchive(text, back, &error)) << error.toStdString();
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), img);
}

TEST(PictureArchive, SizeCapsAreCheckedBeforeDecoding)
{
    struct Case {
        quint32 w, h;
        bool overCap;
    };
    const Case cases[] = {
        {16385, 1, true}, {1, 16385, true}, {16384, 16384, true}, {8001, 8000, true}, {16384, 1, false}, {30, 20, false},
    };
    for (const Case& c : cases) {
        const QByteArray header = pngHeaderDeclaring(c.w, c.h);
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
    for (const Case& c : {Case{3999999, true}, Case{4000000, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.room);
        qint64 asked = -1;
        TPictureDecoding how;
        how.room = c.room;
        how.makeRoom = [&asked](qint64 bytes) { asked = bytes; };
        QImage out;
        QString error;
        EXPECT_FALSE(decodeCappedImage(header, out, &error, how));
        EXPECT_EQ(error.contains(QStringLiteral("left for pictures")), c.refused) << error.toStdString();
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
    EXPECT_FALSE(isPictureSizeAllowed(QSize(16000, 4001)));
    EXPECT_FALSE(isPictureSizeAllowed(QSize(0, 10)));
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
    const QByteArray two = zipEntries({{QStringLiteral("image.bmp"), "1"}, {QStringLiteral("b"), "2"}});
    EXPECT_FALSE(decodePictureArchive(toBase64Lines(two), out, &error));
    EXPECT_TRUE(out.isNull());
}

#pragma once
// Pictures embedded in the program's JSON files (leathers, backdrops): PNG data
// stored as the one deflated entry of a ZIP archive, written as Base64 text in
// lines of 76 characters. Pictures from files, imports and downloads are not
// trusted: sizes are checked before anything is inflated or decoded.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

// Largest entry an embedded archive may declare (checked before inflating).
constexpr qint64 kMaxPictureEntryBytes = 256LL * 1024 * 1024;
// Largest picture decoded: a side of at most 16,384 pixels, 64 megapixels in all.
constexpr int kMaxPictureSide = 16384;
constexpr qint64 kMaxPicturePixels = 64LL * 1000 * 1000;
// Largest decoded picture in bytes: the pixel cap at four bytes a pixel. A
// picture of 16 bits a channel takes twice the room of its pixel count and is
// refused from its header when it would pass this.
constexpr qint64 kMaxPictureBytes = kMaxPicturePixels * 4;

// Bytes as the messages show them: megabytes of 1,048,576 bytes, rounded to
// the nearest (one decimal below 10 MB, so that a small room does not read as 0).
QString megabytesText(qint64 bytes);

// True when a picture of this size may be decoded.
bool isPictureSizeAllowed(const QSize& size);

// How a picture is decoded: `fitHeight` above 0 decodes it scaled down (never
// up) to that height, its proportions kept, as thumbnails are shown;
// `makeRoom`, when set, is told the bytes the decoding will take once the
// header has passed the caps and before anything is decoded, so that a holder
// of other decoded pictures can let some go first; `room`, when not negative,
// is the room left of a bound shared by several pictures: a picture that would
// take more is refused from its header.
// What a picture's header declares, told even when the picture is refused.
struct TPictureHeader {
    QSize Size;               // pixels; empty when the header was not read
    qint64 DecodedBytes = 0;  // the room the whole picture takes decoded
    bool OverBound = false;   // larger than a single picture may be
};

struct TPictureDecoding {
    int fitHeight = 0;
    std::function<void(qint64 bytes)> makeRoom;
    qint64 room = -1;
    // When set, filled from the header as soon as it is read.
    TPictureHeader* header = nullptr;
    // Only the header is read and checked: true when the picture would be
    // decoded, nothing decoded.
    bool headerOnly = false;
};

// Decodes image data (any format Qt reads, recognised from the content) after
// checking the size the data declares against the caps. False, with an English
// reason, for data that is not a picture or is too large.
bool decodeCappedImage(const QByteArray& bytes, QImage& out, QString* error = nullptr,
                       const TPictureDecoding& how = {});

// Decodes the part `part` of a picture (in pixels of the whole picture, kept
// within it) at `size` pixels (the part scaled, never up; an empty size keeps
// its pixels): each pixel of the result is the mean of the picture's pixels it
// covers. A PNG is read row by row, rows below the part are not read and only
// the part is kept, so a part of a picture far larger than memory allows costs
// the part's room; other formats are clipped and scaled by their reader while
// it decodes. False, with a reason, for data that is not a picture, is too
// large, or cannot be decoded a part at a time (an interlaced PNG, a format
// whose reader cannot clip): the caller decodes the whole picture instead.
bool decodeCappedImagePart(const QByteArray& bytes, const QRect& part, const QSize& size, QImage& out,
                           QString* error = nullptr);
bool decodePictureArchivePart(const QByteArray& base64Text, const QRect& part, const QSize& size, QImage& out,
                              QString* error = nullptr);

// The Base64 text (CR LF every 76 characters) of an archive whose single
// deflated entry `entryName` holds the picture as PNG. Throws TZipError when
// the picture cannot be encoded.
QByteArray encodePictureArchive(const QImage& picture, const QString& entryName);

// Reads such a text back: the line breaks are skipped, the archive must hold
// exactly one entry (whatever its name) of at most kMaxPictureEntryBytes, and
// the picture must pass decodeCappedImage. False, with a reason, otherwise.
bool decodePictureArchive(const QByteArray& base64Text, QImage& out, QString* error = nullptr,
                          const TPictureDecoding& how = {});

/*
 * Keeps a tree of leathers in groups in shops, stores each shop as its own JSON file, and decodes
 * leather pictures only when asked for. Loading goes from file text through the nested loadJson
 * calls into the dictionary, which also indexes leathers by GUID; saving runs the same tree
 * through ToJson into atomically written files plus an index file that keeps shop order. Decoded
 * pictures of all leathers share one byte budget, and those used longest ago are dropped and
 * decoded again later. Files that gave no shop are remembered, so that saving or deleting backs
 * them up first.
 */
#include "materials/leather_catalog.h"

#include "model/atomic_file.h"
#include "model/bounded_file.h"
#include "model/number_format.h"
#include "model/picture_archive.h"
#include "model/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <list>

namespace {

const QString kName = QStringLiteral("Name");
const QString kGUID = QStringLiteral("GUID");
const QString kURL = QStringLiteral("URL");
const QString kMemo = QStringLiteral("Memo");
const QString kItems = QStringLiteral("Items");
const QString kShops = QStringLiteral("Shops");
const QString kZipBmp = QStringLiteral("zipbmp");
const QString kDpi = QStringLiteral("dpi");
const QString kPictureEntry = QStringLiteral("image.bmp");

// A text member; a missing one, or one that is not a string or number, reads as empty.
QString readText(const TJsonValue& o, const QString& key)
{
    const TJsonValue* v = o.find(key);
    if (!v || !(v->isString() || v->isNumber()))
        return QString();
    return v->text();
}

// A GUID member in braces; false when it is missing or unreadable.
bool readGuidMember(const TJsonValue& o, TGUID& out)
{
    // The all-zero GUID counts as unreadable. The out value may already have been written when the
    // result is false, so callers must test the result and not the GUID.
    const TJsonValue* v = o.find(kGUID);
    return v && v->isString() && guidFromString(v->text(), out) && !out.isNull();
}

// A decimal member written as text or number; false when missing or unreadable.
bool readFloatMember(const TJsonValue& o, const QString& key, float& out)
{
    const TJsonValue* v = o.find(key);
    if (!v)
        return false;
    try {
        out = jsonToFloat(*v);
        // A number that parses but is infinite or NaN is refused too, after it was written to out;
        // the callers put their default in its place.
        return std::isfinite(out);
    } catch (const TJsonError&) {
        return false;
    }
}

// Both indexes refer to positions in the list as it stands, and `to` is where the element ends up.
// Moving 0 to 2 in A B C D first leaves B C D, then inserts at 2 and gives B C A D. Only the
// owning pointers shift, so raw pointers to the elements stay valid. An index equal to the size is
// refused.
template <typename T>
bool moveWithin(std::vector<std::unique_ptr<T>>& list, int from, int to)
{
    const int n = static_cast<int>(list.size());
    if (from < 0 || from >= n || to < 0 || to >= n)
        return false;
    if (from == to)
        return true;
    auto moved = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
    return true;
}

template <typename T>
int indexIn(const std::vector<std::unique_ptr<T>>& list, const T* p)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == p)
            return static_cast<int>(i);
    return -1;
}

// Hands ownership to the caller and closes the gap in the list. A pointer that is not in the list
// leaves it unchanged and gives null.
template <typename T>
std::unique_ptr<T> takeFrom(std::vector<std::unique_ptr<T>>& list, const T* p)
{
    const int i = indexIn(list, p);
    if (i < 0)
        return nullptr;
    auto out = std::move(list[static_cast<size_t>(i)]);
    list.erase(list.begin() + i);
    return out;
}

// A line of the index that names a file in the folder itself.
bool isPlainCatalogFileName(const QString& name)
{
    // The dot names and both kinds of separator are refused on every platform, so a line such as
    // "..\x.json" cannot lead outside the folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0)
            return false;
    return true;
}


} // namespace

// Text marked as UTF-16 or UTF-32 by its byte order mark is decoded here; UTF-8 and unmarked bytes
// go to parseJson as they are. Bad encoding is thrown as TJsonError, so callers handle it together
// with bad JSON.
TJsonValue parseCatalogFileText(const QByteArray& bytes)
{
    const std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForData(bytes);
    if (!enc || *enc == QStringConverter::Utf8)
        return parseJson(bytes);
    QStringDecoder decoder(*enc);
    // decode() returns a lazy object, and the conversion to QString does the work. Storing it as
    // QString is what makes hasError() below meaningful; with auto the check would come before any
    // decoding.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw TJsonError("the file is not valid text");
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return parseJson(text);
}

// ---- THW_CatalogRecord -------------------------------------------------------------

THW_CatalogRecord::THW_CatalogRecord() : FGUID(newGuid()) {}

// Overwrites all three texts, so a member that is absent from the JSON clears the old value.
void THW_CatalogRecord::readTexts(const TJsonValue& o)
{
    FName = readText(o, kName);
    FURL = readText(o, kURL);
    FMemo = readText(o, kMemo);
}

// Starts the JSON object of a group or a shop; their ToJson methods add the rest. A leather writes
// its members itself, because its category and price come between the GUID and the URL.
TJsonValue THW_CatalogRecord::recordHead() const
{
    TJsonValue o = TJsonValue::object();
    o.add(kName, FName);
    o.add(kGUID, guidToString(FGUID));
    o.add(kURL, FURL);
    o.add(kMemo, FMemo);
    return o;
}

// ---- THW_Catalog -------------------------------------------------------------------

namespace {

// Leathers holding a full picture decoded from their stored text, used
// longest ago first, and the bytes those pictures take. The leathers live on
// the interface thread.
struct TDecodedLeatherPictures {
    std::list<const THW_Catalog*> order;
    // The sum of FCounted over the leathers in the list. A leather's images may change between
    // calls, so the amount once added is remembered there and exactly that amount is taken off
    // again.
    qint64 bytes = 0;
};

TDecodedLeatherPictures& decodedPictures()
{
    static TDecodedLeatherPictures room;
    return room;
}

// A number for each picture a leather is given (pictures on the interface thread).
quint64 nextPictureSerial()
{
    // Counts up before returning, so the first picture gets 1 and 0 is never handed out at the
    // start.
    static quint64 serial = 0;
    return ++serial;
}

} // namespace

qint64 decodedLeatherPictureBytes()
{
    return decodedPictures().bytes;
}

THW_Catalog::THW_Catalog() = default;

// The shared list holds raw pointers, so a leather has to leave it before it goes away; otherwise
// a later search for room would call into a destroyed object.
THW_Catalog::~THW_Catalog()
{
    releaseDecoded();
}

void THW_Catalog::setImageDPI(float v)
{
    // NaN, infinity, 0 and 0.5 all become 300, while 1 is kept. The resolution is therefore always
    // finite and at least 1.
    FImageDPI = (std::isfinite(v) && v >= 1.0f) ? v : 300.0f;
}

// Takes this leather off the list and drops its images. A leather not on the list is left
// untouched: a picture given through setBitmap has no stored text behind it, so its pixels may be
// the only copy. The thumbnail is not counted and stays.
void THW_Catalog::releaseDecoded() const
{
    TDecodedLeatherPictures& room = decodedPictures();
    const auto at = std::find(room.order.begin(), room.order.end(), this);
    if (at == room.order.end())
        return;
    room.order.erase(at);
    room.bytes -= FCounted;
    FCounted = 0;
    if (!FZipBmp.isEmpty()) {
        // Decoded again from the stored text when next asked for.
        FBitmap = QImage();
        FShown = QImage();
        FParts.clear();
        FDecoded = false;
    }
}

// Drops this leather's own counted images first, then those of others from the longest unused on.
// Each release removes the front entry, so the loop ends. A picture larger than the whole budget
// still goes ahead once the list is empty; the budget bounds what is kept beside it, not one
// picture.
void THW_Catalog::makeRoomForPicture(qint64 bytes) const
{
    TDecodedLeatherPictures& room = decodedPictures();
    releaseDecoded();
    while (!room.order.empty() && room.bytes + bytes > kMaxDecodedLeatherPictureBytes)
        room.order.front()->releaseDecoded();
}

// Brings the shared list up to date after this leather's images changed: the old entry goes, the
// bytes are counted afresh, and the leather is put at the end as the latest used. With nothing
// held it simply drops out of the list. Call it after every change to the held images, or the byte
// total drifts.
void THW_Catalog::keepDecoded() const
{
    TDecodedLeatherPictures& room = decodedPictures();
    const auto at = std::find(room.order.begin(), room.order.end(), this);
    if (at != room.order.end()) {
        room.order.erase(at);
        room.bytes -= FCounted;
        FCounted = 0;
    }
    // Without stored text the picture could not be decoded again, so it must not become a
    // candidate for release.
    if (FZipBmp.isEmpty() || (FBitmap.isNull() && FShown.isNull() && FParts.empty()))
        return;
    FCounted = FBitmap.sizeInBytes() + FShown.sizeInBytes() + partBytes();
    room.order.push_back(this);
    room.bytes += FCounted;
}

// Decodes the full picture unless that was already done, a failed attempt included, so that a
// broken picture is not tried again at each call. The error text and the refused size are kept for
// the caller to ask about.
void THW_Catalog::ensureDecoded() const
{
    if (FDecoded) {
        // Used again: the last to be let go.
        TDecodedLeatherPictures& room = decodedPictures();
        const auto at = std::find(room.order.begin(), room.order.end(), this);
        // splice relinks the existing node at the end, without a new allocation and without
        // touching the byte total.
        if (at != room.order.end())
            room.order.splice(room.order.end(), room.order, at);
        return;
    }
    FDecoded = true;
    FPictureError.clear();
    TPictureDecoding how;
    how.makeRoom = [this](qint64 bytes) { makeRoomForPicture(bytes); };
    TPictureHeader header;
    how.header = &header;
    if (!decodePictureArchive(FZipBmp, FBitmap, &FPictureError, how))
        FBitmap = QImage();
    FOversize = header.OverBound ? header.Size : QSize();
    // The whole picture serves every paint.
    FShown = QImage();
    FParts.clear();
    keepDecoded();
}

// Reads only the header of the stored picture, once for each stored text, so that the size is
// known without paying for the pixels. A failure leaves the size invalid, and FProbed keeps it
// from being repeated.
void THW_Catalog::probe() const
{
    if (FProbed)
        return;
    FProbed = true;
    FFullSize = QSize();
    if (FZipBmp.isEmpty())
        return;
    TPictureDecoding how;
    how.headerOnly = true;
    TPictureHeader header;
    how.header = &header;
    QImage none;
    QString error;
    if (decodePictureArchive(FZipBmp, none, &error, how)) {
        FFullSize = header.Size;
    } else {
        FPictureError = error;
        FOversize = header.OverBound ? header.Size : QSize();
    }
}

// After a full decoding the answer comes from the pixels, before it from the header. The size can
// thus be valid at first and turn invalid when the pixels prove unreadable.
QSize THW_Catalog::pictureSize() const
{
    if (FDecoded)
        return FBitmap.isNull() ? QSize() : FBitmap.size();
    probe();
    return FFullSize;
}

// Gives a picture large enough to cover the asked size, decoded smaller than the original where
// that will do. A full picture already at hand is returned as it is. An empty or invalid size asks
// for the largest one that kMaxShownPictureSide allows.
QImage THW_Catalog::shownPicture(const QSize& shown) const
{
    if (FDecoded) {
        ensureDecoded();  // used again
        return FBitmap;
    }
    const QSize full = pictureSize();
    if (!full.isValid() || full.isEmpty())
        return QImage();
    // The scale the paint needs, within the picture's own size and the cap.
    double f = 1.0;
    if (shown.isValid() && !shown.isEmpty())
        f = std::max(double(shown.width()) / full.width(), double(shown.height()) / full.height());
    f = std::min({f, 1.0, double(kMaxShownPictureSide) / std::max(full.width(), full.height())});
    const int h = std::clamp(int(std::ceil(full.height() * f)), 1, full.height());
    const int w = std::clamp(int(std::ceil(full.width() * f)), 1, full.width());
    TDecodedLeatherPictures& room = decodedPictures();
    // The proportions are fixed, so comparing heights is enough. A taller held picture also serves
    // a smaller request, which spares a decoding when zooming out.
    if (!FShown.isNull() && FShown.height() >= h) {
        const auto at = std::find(room.order.begin(), room.order.end(), this);
        if (at != room.order.end())
            room.order.splice(room.order.end(), room.order, at);
        return FShown;
    }
    // Estimated at four bytes a pixel. This also lets go of the smaller picture and the parts this
    // leather holds, so the old and the new ones are not in memory together.
    makeRoomForPicture(qint64(w) * h * 4);
    TPictureDecoding how;
    how.fitHeight = h;
    QImage img;
    QString error;
    if (!decodePictureArchive(FZipBmp, img, &error, how)) {
        FPictureError = error;
        return QImage();
    }
    // Premultiplied ARGB is the format QPainter blends fastest. Only 32-bit images are converted,
    // so the pixel size in bytes stays the same.
    if (img.hasAlphaChannel() && img.format() != QImage::Format_ARGB32_Premultiplied && img.depth() == 32)
        img.convertTo(QImage::Format_ARGB32_Premultiplied);
    FShown = std::move(img);
    keepDecoded();
    return FShown;
}

qint64 THW_Catalog::partBytes() const
{
    qint64 bytes = 0;
    for (const TPicturePart& p : FParts)
        bytes += p.Image.sizeInBytes();
    return bytes;
}

// Gives an image covering at least the wanted part of the picture at the wanted scale, and sets
// `held` to the rectangle it covers, in pixels of the full picture. The image may have fewer
// pixels than that rectangle, so the caller has to map one onto the other. An empty `held` means
// there is nothing to paint.
QImage THW_Catalog::shownPart(const QRect& part, double scale, QRect& held) const
{
    held = QRect();
    const QSize full = pictureSize();
    if (!full.isValid() || full.isEmpty())
        return QImage();
    const QRect whole(QPoint(0, 0), full);
    const QRect wanted = part & whole;
    if (wanted.isEmpty())
        return QImage();
    // FNoParts is set once decoding in parts has failed and stays until another picture is given,
    // so later paints go straight to the whole picture and do not fail anew each time.
    if (FDecoded || FNoParts) {
        held = whole;
        return shownPicture(QSize());
    }
    // Parts are never enlarged: anything above 1, and NaN, becomes 1. Zero and negative scales are
    // lifted to 1/4096, which keeps the sizes computed below positive.
    if (!std::isfinite(scale) || scale > 1.0)
        scale = 1.0;
    scale = std::max(scale, 1.0 / 4096.0);
    TDecodedLeatherPictures& room = decodedPictures();
    auto used = [&] {
        const auto at = std::find(room.order.begin(), room.order.end(), this);
        if (at != room.order.end())
            room.order.splice(room.order.end(), room.order, at);
    };
    for (size_t i = 0; i < FParts.size(); ++i) {
        // A part serves if it contains the whole wanted area and is at least as fine as asked. The
        // small tolerance absorbs rounding in the stored scale, which was computed back from whole
        // pixels.
        if (FParts[i].Part.contains(wanted) && FParts[i].Scale >= scale * 0.999) {
            // Brings the part found to the front and keeps the order of the others: A B C with C
            // found becomes C A B. The front is thus the latest used, and the pop_back below drops
            // the one unused longest.
            std::rotate(FParts.begin(), FParts.begin() + qsizetype(i), FParts.begin() + qsizetype(i) + 1);
            used();
            held = FParts.front().Part;
            return FParts.front().Image;
        }
    }
    // A quarter of the part's size more on every side: a pan by less finds it held.
    const int mx = wanted.width() / 4 + 1, my = wanted.height() / 4 + 1;
    // A wanted width of 400 gets a margin of 101 on each side, so 602 pixels are taken, less
    // whatever lies beyond the picture's edge.
    const QRect take = wanted.adjusted(-mx, -my, mx, my) & whole;
    const QSize size(std::clamp(int(std::ceil(take.width() * scale)), 1, take.width()),
                     std::clamp(int(std::ceil(take.height() * scale)), 1, take.height()));
    // Room for the new part first: the oldest parts of this leather go, then
    // what other leathers hold.
    while (FParts.size() >= size_t(kMaxHeldParts))
        FParts.pop_back();
    // Counts again after the parts dropped above, and puts this leather at the end of the list, so
    // the loop below reaches its own images only when no other leather is left.
    keepDecoded();
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    while (!room.order.empty() && room.bytes + bytes > kMaxDecodedLeatherPictureBytes) {
        const THW_Catalog* oldest = room.order.front();
        if (oldest == this) {
            // Nothing of this leather is left to free, so going on would never end.
            if (FParts.empty() && FShown.isNull())
                break;
            FParts.clear();
            FShown = QImage();
            // With its images gone the leather drops out of the list here, which lets the loop
            // finish.
            keepDecoded();
            continue;
        }
        oldest->releaseDecoded();
    }
    QImage img;
    QString error;
    if (!decodePictureArchivePart(FZipBmp, take, size, img, &error)) {
        // Not to be had in parts (or not at all): the picture whole, as far as it decodes.
        FNoParts = true;
        held = whole;
        return shownPicture(QSize());
    }
    // The scale is computed from the rounded width and not taken from the request: 101 pixels at
    // 0.3 become 31, so the part is kept as about 0.307.
    FParts.insert(FParts.begin(), TPicturePart{std::move(img), take, double(size.width()) / take.width()});
    keepDecoded();
    held = take;
    return FParts.front().Image;
}

// Before a full decoding a readable header is enough for true; the pixels may still turn out to be
// unreadable.
bool THW_Catalog::hasPicture() const
{
    if (FDecoded)
        return !FBitmap.isNull();
    return pictureSize().isValid();
}

QImage THW_Catalog::bitmap() const
{
    ensureDecoded();
    return FBitmap;
}

// Forces the full decoding, since a header that reads well says nothing about errors further on in
// the data.
QString THW_Catalog::pictureError() const
{
    ensureDecoded();
    return FPictureError;
}

// Replaces the stored text by a picture in memory. The release has to come first: it takes the old
// bytes off the shared total, and done later it could throw away the new picture. The text is
// encoded only when it is asked for.
void THW_Catalog::setBitmap(const QImage& picture)
{
    releaseDecoded();
    FThumbnail = QImage();
    FThumbnailHeight = -1;
    FBitmap = picture;
    FZipBmp.clear();
    FPictureError.clear();
    FOversize = QSize();
    FShown = QImage();
    FParts.clear();
    FNoParts = false;
    FProbed = false;
    FSerial = nextPictureSerial();
    FDecoded = true;
}

// Keeps one thumbnail, for the height last asked for; another height makes it anew. The reference
// points to that member, so its content changes with the next height or picture. A height of zero
// or less gives a null image.
const QImage& THW_Catalog::thumbnail(int height) const
{
    if (height != FThumbnailHeight) {
        // Noted before the decoding, so that a failure is remembered as a null thumbnail and not
        // tried again at the same height.
        FThumbnailHeight = height;
        FThumbnail = QImage();
        if (height <= 0)
            return FThumbnail;
        QImage picture;
        if (FDecoded) {
            picture = FBitmap;
        } else {
            // Decoded at the shown size, without keeping the full picture; the
            // room is made for what the decoding takes on its way.
            TPictureDecoding how;
            how.fitHeight = height;
            how.makeRoom = [this](qint64 bytes) { makeRoomForPicture(bytes); };
            TPictureHeader header;
            how.header = &header;
            QString error;
            if (!decodePictureArchive(FZipBmp, picture, &error, how)) {
                // Told as the full decoding would tell it.
                FDecoded = true;
                FPictureError = error;
                FOversize = header.OverBound ? header.Size : QSize();
                return FThumbnail;
            }
        }
        if (picture.isNull())
            FThumbnail = QImage();
        else if (picture.height() <= height)
            FThumbnail = picture;
        else
            FThumbnail = picture.scaledToHeight(height, Qt::SmoothTransformation);
    }
    return FThumbnail;
}

// Takes over the stored text without decoding it, so loading a large catalog costs no picture
// work. Everything derived from the former picture is reset. Empty text counts as already decoded,
// with a null picture.
void THW_Catalog::decodeZippedBitmap(const QByteArray& base64Text)
{
    releaseDecoded();
    FThumbnail = QImage();
    FThumbnailHeight = -1;
    FZipBmp = base64Text;
    FBitmap = QImage();
    FPictureError.clear();
    FOversize = QSize();
    FShown = QImage();
    FParts.clear();
    FNoParts = false;
    FProbed = false;
    FSerial = nextPictureSerial();
    FDecoded = FZipBmp.isEmpty();
}

// Encodes only a picture that came through setBitmap, and keeps the result for the next save. Text
// that was loaded is returned unchanged, so saving neither encodes it again nor loses a picture
// that could not be decoded.
QByteArray THW_Catalog::convertBitmapToBase64Zip() const
{
    if (FZipBmp.isEmpty() && FDecoded && !FBitmap.isNull())
        FZipBmp = encodePictureArchive(FBitmap, kPictureEntry);
    return FZipBmp;
}

QByteArray THW_Catalog::zipbmpText() const
{
    return convertBitmapToBase64Zip();
}

// Every member has a fallback, so a damaged record still gives a leather: texts become empty, the
// price 0, the resolution 300, and a missing GUID is replaced by a new one.
void THW_Catalog::loadJson(const TJsonValue& o)
{
    readTexts(o);
    if (!readGuidMember(o, FGUID))
        FGUID = newGuid();
    FCategory = readText(o, QStringLiteral("Category"));
    float price = 0.0f;
    FUnitPrice = readFloatMember(o, QStringLiteral("UnitPrice"), price) ? price : 0.0f;
    FUnitStr = readText(o, QStringLiteral("UnitStr"));
    const TJsonValue* zip = o.find(kZipBmp);
    decodeZippedBitmap(zip && zip->isString() ? zip->text().toUtf8() : QByteArray());
    float dpi = 300.0f;
    setImageDPI(readFloatMember(o, kDpi, dpi) ? dpi : 300.0f);
}

TJsonValue THW_Catalog::ToJson() const
{
    TJsonValue o = TJsonValue::object();
    o.add(kName, FName);
    o.add(kGUID, guidToString(FGUID));
    o.add(QStringLiteral("Category"), FCategory);
    o.add(QStringLiteral("UnitPrice"), formatNumberText(FUnitPrice));
    o.add(QStringLiteral("UnitStr"), FUnitStr);
    o.add(kURL, FURL);
    o.add(kMemo, FMemo);
    const QByteArray zip = convertBitmapToBase64Zip();
    // Without a picture the member is left out, and loadJson reads its absence as no picture.
    if (!zip.isEmpty())
        o.add(kZipBmp, QString::fromUtf8(zip));
    o.add(kDpi, formatNumberText(FImageDPI));
    return o;
}

// ---- THW_CatalogGroup --------------------------------------------------------------

THW_CatalogGroup::THW_CatalogGroup() = default;

int THW_CatalogGroup::indexOf(const THW_Catalog* item) const
{
    return indexIn(FItems, item);
}

THW_Catalog* THW_CatalogGroup::add(std::unique_ptr<THW_Catalog> item)
{
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

// Indexes out of range are clamped: -5 inserts at the front, and one past the count appends.
THW_Catalog* THW_CatalogGroup::insert(int index, std::unique_ptr<THW_Catalog> item)
{
    index = std::clamp(index, 0, count());
    return FItems.insert(FItems.begin() + index, std::move(item))->get();
}

std::unique_ptr<THW_Catalog> THW_CatalogGroup::take(const THW_Catalog* item)
{
    return takeFrom(FItems, item);
}

bool THW_CatalogGroup::move(int from, int to)
{
    return moveWithin(FItems, from, to);
}

// Adds the loaded leathers to those already held and skips entries that are not objects. Unlike a
// shop, a group without a readable GUID is kept and gets a new one.
void THW_CatalogGroup::loadJson(const TJsonValue& o)
{
    readTexts(o);
    if (!readGuidMember(o, FGUID))
        FGUID = newGuid();
    const TJsonValue* items = o.find(kItems);
    if (!items || !items->isArray())
        return;
    for (const TJsonValue& e : items->items()) {
        if (!e.isObject())
            continue;
        auto item = std::make_unique<THW_Catalog>();
        item->loadJson(e);
        add(std::move(item));
    }
}

TJsonValue THW_CatalogGroup::ToJson() const
{
    TJsonValue o = recordHead();
    TJsonValue arr = TJsonValue::array();
    for (const auto& item : FItems)
        arr.append(item->ToJson());
    o.add(kItems, std::move(arr));
    return o;
}

// ---- THW_CatalogShop ---------------------------------------------------------------

THW_CatalogShop::THW_CatalogShop() = default;

int THW_CatalogShop::indexOf(const THW_CatalogGroup* group) const
{
    return indexIn(FGroups, group);
}

THW_CatalogGroup* THW_CatalogShop::add(std::unique_ptr<THW_CatalogGroup> group)
{
    FGroups.push_back(std::move(group));
    return FGroups.back().get();
}

std::unique_ptr<THW_CatalogGroup> THW_CatalogShop::take(const THW_CatalogGroup* group)
{
    return takeFrom(FGroups, group);
}

bool THW_CatalogShop::move(int from, int to)
{
    return moveWithin(FGroups, from, to);
}

bool THW_CatalogShop::holds(const THW_Catalog* item) const
{
    for (const auto& g : FGroups)
        if (g->indexOf(item) >= 0)
            return true;
    return false;
}

// False means that the record has no usable GUID; the shop is then unchanged, because the GUID is
// read into a local first. A missing or malformed list of groups still gives a valid, empty shop,
// and an unreadable version becomes 0.
bool THW_CatalogShop::loadJson(const TJsonValue& o)
{
    TGUID guid;
    if (!readGuidMember(o, guid))
        return false;
    FGUID = guid;
    readTexts(o);
    if (const TJsonValue* v = o.find(QStringLiteral("Version"))) {
        try {
            FVersion = jsonToInt(*v);
        } catch (const TJsonError&) {
            FVersion = 0;
        }
    }
    const TJsonValue* groups = o.find(kItems);
    if (!groups || !groups->isArray())
        return true;
    for (const TJsonValue& e : groups->items()) {
        if (!e.isObject())
            continue;
        auto group = std::make_unique<THW_CatalogGroup>();
        group->loadJson(e);
        add(std::move(group));
    }
    return true;
}

TJsonValue THW_CatalogShop::ToJson() const
{
    TJsonValue o = recordHead();
    o.add(QStringLiteral("Version"), TJsonValue(FVersion));
    TJsonValue arr = TJsonValue::array();
    for (const auto& g : FGroups)
        arr.append(g->ToJson());
    o.add(kItems, std::move(arr));
    return o;
}

// Depends on the GUID alone, so renaming a shop keeps its file. The form has to match the
// "catalog_shop_*.json" pattern in loadShops, or files missing from the index would not be found.
QString THW_CatalogShop::getFileName() const
{
    return QStringLiteral("catalog_shop_") + guidToString(FGUID) + QStringLiteral(".json");
}

// ---- THW_CatalogDict ---------------------------------------------------------------

THW_CatalogDict::THW_CatalogDict() = default;
THW_CatalogDict::~THW_CatalogDict() = default;

int THW_CatalogDict::indexOf(const THW_CatalogShop* shop) const
{
    return indexIn(FShops, shop);
}

// Takes ownership and enters every leather of the shop in the GUID index. A leather whose GUID is
// already there stays in its shop but is not the one that findCatalogItem returns.
THW_CatalogShop* THW_CatalogDict::addShop(std::unique_ptr<THW_CatalogShop> shop)
{
    if (!shop)
        return nullptr;
    THW_CatalogShop* s = shop.get();
    if (indexOf(s) < 0)
        FShops.push_back(std::move(shop));
    for (int g = 0; g < s->count(); ++g)
        for (int i = 0; i < s->group(g)->count(); ++i)
            registerItem(s->group(g)->item(i));
    return s;
}

// The first leather registered under a GUID keeps the entry. The index does not own its leathers,
// so each has to be unregistered before it is destroyed.
void THW_CatalogDict::registerItem(THW_Catalog* item)
{
    if (item && !FItems.contains(item->GUID()))
        FItems.insert(item->GUID(), item);
}

void THW_CatalogDict::unregisterItem(const THW_Catalog* item)
{
    // Only this very item's entry goes; another item carrying the same GUID
    // (a copy in a second shop) then takes its place, so its shapes keep their fill.
    const TGUID guid = item->GUID();
    // The lookup uses the leather's present GUID, so that GUID must not change while the leather
    // is registered, or its old entry would stay behind.
    auto it = FItems.find(guid);
    if (it == FItems.end() || it.value() != item)
        return;
    FItems.erase(it);
    for (const auto& s : FShops)
        for (int g = 0; g < s->count(); ++g)
            for (int i = 0; i < s->group(g)->count(); ++i) {
                THW_Catalog* c = s->group(g)->item(i);
                if (c != item && c->GUID() == guid) {
                    FItems.insert(guid, c);
                    return;
                }
            }
}

// Destroys the leather if a shop holds it, so the caller's pointer is dead afterwards. One that no
// shop holds is only taken out of the index.
void THW_CatalogDict::deleteCatalog(THW_Catalog* item)
{
    if (!item)
        return;
    // Keeps the leather alive to the end of the method, since unregisterItem still reads its GUID
    // after it has left its group.
    std::unique_ptr<THW_Catalog> owned;
    for (const auto& s : FShops) {
        for (int g = 0; g < s->count() && !owned; ++g)
            owned = s->group(g)->take(item);
        if (owned)
            break;
    }
    unregisterItem(item);
}

// The group leaves its shop before its leathers are unregistered, so the search for a replacement
// with the same GUID cannot pick one that is leaving too. The caller receives the group and may
// put it back, but the leathers then need registering again.
std::unique_ptr<THW_CatalogGroup> THW_CatalogDict::deleteGroup(THW_CatalogGroup* group)
{
    std::unique_ptr<THW_CatalogGroup> owned;
    for (const auto& s : FShops)
        if ((owned = s->take(group)))
            break;
    if (owned)
        for (int i = 0; i < owned->count(); ++i)
            unregisterItem(owned->item(i));
    return owned;
}

std::unique_ptr<THW_CatalogShop> THW_CatalogDict::deleteShop(THW_CatalogShop* shop)
{
    // Taken out of the list first, for the same reason as in deleteGroup: replacements must come
    // from the shops that remain.
    std::unique_ptr<THW_CatalogShop> owned = takeFrom(FShops, shop);
    if (owned)
        for (int g = 0; g < owned->count(); ++g)
            for (int i = 0; i < owned->group(g)->count(); ++i)
                unregisterItem(owned->group(g)->item(i));
    return owned;
}

bool THW_CatalogDict::moveShop(int from, int to)
{
    return moveWithin(FShops, from, to);
}

THW_Catalog* THW_CatalogDict::findCatalogItem(const TGUID& guid) const
{
    return FItems.value(guid, nullptr);
}

// Compares pointers and not GUIDs, so a copy in another shop is not mistaken for this leather.
THW_CatalogShop* THW_CatalogDict::findShopByCatalogItem(const THW_Catalog* item) const
{
    for (const auto& s : FShops)
        if (s->holds(item))
            return s.get();
    return nullptr;
}

THW_CatalogShop* THW_CatalogDict::findShopByGUID(const TGUID& guid) const
{
    for (const auto& s : FShops)
        if (s->GUID() == guid)
            return s.get();
    return nullptr;
}

// True when the file added at least one shop. A file that exists but adds none, be it too large,
// malformed or holding only shops already loaded, is noted as unread. The note uses the absolute
// path, the same form in which writeStore and deleteShopFile look it up.
bool THW_CatalogDict::loadShop(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return false;
    const QString path = QFileInfo(fileName).absoluteFilePath();
    int added = 0;
    const TBoundedRead in = readRegularFile(path, kMaxShopFileBytes);
    if (in.ok()) {
        try {
            const TJsonValue root = parseCatalogFileText(in.bytes);
            const TJsonValue* shops = root.isObject() ? root.find(kShops) : nullptr;
            if (shops && shops->isArray()) {
                for (const TJsonValue& e : shops->items()) {
                    if (!e.isObject())
                        continue;
                    auto shop = std::make_unique<THW_CatalogShop>();
                    // A record without a readable GUID, or one of a shop that is
                    // already loaded, gives no shop.
                    if (!shop->loadJson(e) || findShopByGUID(shop->GUID()))
                        continue;
                    addShop(std::move(shop));
                    ++added;
                }
            }
        } catch (const TJsonError&) {
            added = 0;
        }
    }
    if (added == 0)
        FUnreadFiles.insert(path);
    return added > 0;
}

// The index gives the order, and shop files it does not name follow by name: with b and a in the
// index and a, b and c in the folder, the order is b, a, c. A missing or unreadable index
// therefore costs only the order. Listed files that do not exist are passed over by loadShop.
bool THW_CatalogDict::loadShops(const QString& folder)
{
    const QDir dir(folder);
    QStringList names;
    const TBoundedRead index = readRegularFile(dir.filePath(QString::fromLatin1(kIndexFileName)), 16 * 1024 * 1024);
    if (index.ok()) {
        QString text = QString::fromUtf8(index.bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        for (QString line : text.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (isPlainCatalogFileName(line) && !names.contains(line))
                names << line;
        }
    }
    const QStringList listed = dir.entryList({QStringLiteral("catalog_shop_*.json")},
                                             QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Name);
    for (const QString& name : listed)
        if (!names.contains(name))
            names << name;
    bool any = false;
    for (const QString& name : names)
        if (loadShop(dir.filePath(name)))
            any = true;
    return any;
}

// One shop per file, yet inside a list, which is the same form loadShop reads, so a file with
// several shops loads by the same path.
QByteArray THW_CatalogDict::shopFileBytes(const THW_CatalogShop& shop, const QString& version)
{
    TJsonValue root = TJsonValue::object();
    TJsonValue meta = TJsonValue::object();
    meta.add(QStringLiteral("file_type"), TJsonValue("HidewrightCAD_CatalogShops"));
    meta.add(QStringLiteral("version"), version);
    root.add(QStringLiteral("meta"), std::move(meta));
    TJsonValue shops = TJsonValue::array();
    shops.append(shop.ToJson());
    root.add(kShops, std::move(shops));
    QByteArray bytes = writeJson(root, true);
    bytes += "\r\n";
    return bytes;
}

// True means the file may be replaced or removed, either because nothing needed keeping or because
// the copy was written. On false the caller must leave the file alone.
bool THW_CatalogDict::keepUnreadFile(const QString& path, QString* error)
{
    // A file that could not be read may still hold a user's shops: its bytes
    // go to "<name>.bak" before anything replaces or removes it.
    if (!FUnreadFiles.contains(path) || !QFileInfo::exists(path)) {
        FUnreadFiles.remove(path);
        return true;
    }
    const QString bak = path + QStringLiteral(".bak");
    bool kept = false;
    if (isRegularFile(path)) {
        // Twice the loading limit, so that a file refused for being somewhat too large can still
        // be copied. A larger one is not copied and so blocks the save.
        const TBoundedRead in = readRegularFile(path, kMaxShopFileBytes * 2);
        kept = in.ok() && writeFileAtomically(bak, in.bytes, error);
        if (!in.ok() && error)
            *error = path + QLatin1Char('\n') + in.error;
    } else if (error) {
        *error = path + QStringLiteral("\nis not a regular file");
    }
    if (kept)
        FUnreadFiles.remove(path);
    return kept;
}

bool THW_CatalogDict::saveShops(const QString& folder, const QString& version, QStringList* errors)
{
    return writeStore(folder, version, true, nullptr, errors);
}

// Writes this one shop, and only if it is marked modified; the index is written in any case. With
// a null shop nothing but the index is written.
bool THW_CatalogDict::saveShopNow(const QString& folder, const THW_CatalogShop* shop, const QString& version,
                                  QStringList* errors)
{
    return writeStore(folder, version, false, shop, errors);
}

// Writes the modified shops, or just `only`, and then the index. A failure is added to the errors
// and the remaining shops are still tried, so one bad file does not hold back the others. The
// modified marks are read here but not cleared.
bool THW_CatalogDict::writeStore(const QString& folder, const QString& version, bool all,
                                 const THW_CatalogShop* only, QStringList* errors)
{
    bool ok = true;
    auto fail = [&](const QString& message) {
        ok = false;
        if (errors)
            *errors << message;
    };
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("%1\ncannot be created").arg(folder));
        return false;
    }
    const QDir dir(folder);
    QByteArray index("\xEF\xBB\xBF");
    for (const auto& s : FShops) {
        const QString name = s->getFileName();
        // Every shop is listed in its present order, even one that is skipped or fails below,
        // since this list is what restores the order at the next loading.
        index += name.toUtf8() + "\r\n";
        if (!s->IsModified() || (!all && s.get() != only))
            continue;
        const QString path = QFileInfo(dir.filePath(name)).absoluteFilePath();
        QString error;
        if (!keepUnreadFile(path, &error)) {
            fail(error.isEmpty() ? path : error);
            continue;
        }
        try {
            if (!writeFileAtomically(path, shopFileBytes(*s, version), &error))
                fail(error);
        } catch (const std::exception& e) {
            fail(QStringLiteral("%1\n%2").arg(path, QString::fromUtf8(e.what())));
        }
    }
    QString error;
    if (!writeFileAtomically(dir.filePath(QString::fromLatin1(kIndexFileName)), index, &error))
        fail(error);
    return ok;
}

// Needed when a shop is deleted for good: leaving it out of the index is not enough, because
// loadShops also picks up shop files the index does not name. A file that is already gone counts
// as success.
bool THW_CatalogDict::deleteShopFile(const QString& folder, const THW_CatalogShop* shop, QString* error)
{
    const QString path = QFileInfo(QDir(folder).filePath(shop->getFileName())).absoluteFilePath();
    // exists() follows links and is false for one whose target is missing; the second test makes
    // sure such a link is removed as well.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (!keepUnreadFile(path, error))
        return false;
    if (!QFile::remove(path)) {
        if (error)
            *error = path + QStringLiteral("\ncannot be removed");
        return false;
    }
    return true;
}

bool loadCatalogStore(THW_CatalogDict& dict, const QString& catalogFolder, const QString& appDataFolder)
{
    bool any = false;
    if (QDir(catalogFolder).exists())
        any = dict.loadShops(catalogFolder);
    // Every exit writes the index: once it exists, the older single file has
    // been migrated and deleting every shop must not bring its shops back.
    if (!any && !QFileInfo::exists(QDir(catalogFolder).filePath(QString::fromLatin1(THW_CatalogDict::kIndexFileName)))) {
        // Shops are appended, so those from the older file start at this index. With 2 shops
        // before and 3 loaded, 2 to 4 are marked modified, and the next saveShops writes each to
        // its own file.
        const int before = dict.count();
        if (dict.loadShop(QDir(appDataFolder).filePath(QString::fromLatin1(THW_CatalogDict::kOldStoreFileName)))) {
            for (int i = before; i < dict.count(); ++i)
                dict.shop(i)->setIsModified(true);
            any = true;
        }
    }
    return any;
}

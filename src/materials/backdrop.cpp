/*
 * Holds a picture laid behind the drawing, with its place, angle and resolution, and saves, loads,
 * undoes and paints it. The picture exists in up to three forms: the bitmap, its encoded text for
 * the record, and a reduced copy for painting. The last two are caches of the first, so whatever
 * replaces the bitmap must also see to them. Size in millimetres follows from pixels and DPI,
 * unless a record brings its own.
 */
#include "materials/backdrop.h"

#include "model/hw_path.h"
#include "model/number_format.h"
#include "model/picture_archive.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

// A resolution or size as stored: a positive finite single, else nothing.
bool positiveFinite(const TJsonValue& v, float& out)
{
    // Checked both as double and as single: 1e39 is finite only as a double, and 1e-50 becomes 0
    // as a single. out is written only on success.
    try {
        const double d = jsonToDouble(v);
        const float f = static_cast<float>(d);
        if (!std::isfinite(d) || !std::isfinite(f) || !(f > 0.0f))
            return false;
        out = f;
        return true;
    } catch (const TJsonError&) {
        return false;
    }
}

TJsonValue numberString(float v)
{
    return TJsonValue(formatNumberText(v));
}

TBackdropUndoValues nothingChanged()
{
    // The DPI of -1 is the mark to test for, since an angle of -1 can be a real one.
    return TBackdropUndoValues{TPointF(0.0f, 0.0f), -1.0f, -1.0f};
}

} // namespace

void TBackdrop::setBitmap(QImage image)
{
    // The encoded text must go, or the next ToJson would write the old picture. The reduced copy
    // must go too, because paint compares only its size. The size in millimetres stays as it was
    // until setDPI is called.
    FBitmap = std::move(image);
    FBase64ZippedBitmap.clear();
    FScaled = QImage();
}

void TBackdrop::setDPI(float dpi)
{
    FDpi = dpi;
    // 3000 pixels at 300 DPI make 254 mm. The bitmap must be in place before this call, and dpi
    // must not be 0.
    FWidth = static_cast<float>(double(FBitmap.width()) / double(dpi) * 25.4);
    FHeight = static_cast<float>(double(FBitmap.height()) / double(dpi) * 25.4);
}

bool TBackdrop::contains(const TPointF& p) const
{
    // Tests the unrotated rectangle, edges included.
    return FLeftTop.x <= p.x && p.x <= FLeftTop.x + FWidth && FLeftTop.y <= p.y && p.y <= FLeftTop.y + FHeight;
}

// ---- record --------------------------------------------------------------------------------------

TJsonValue TBackdrop::ToJson()
{
    TJsonValue jo = TJsonValue::object();
    jo.add(QStringLiteral("fullpath"), TJsonValue(FFullPath));
    jo.add(QStringLiteral("topleft"), pointFToJson(FLeftTop));
    jo.add(QStringLiteral("angle"), numberString(FAngle));
    jo.add(QStringLiteral("rotc"), pointFToJson(FRotationCenter));
    jo.add(QStringLiteral("dpi"), numberString(FDpi));
    jo.add(QStringLiteral("w"), numberString(FWidth));
    jo.add(QStringLiteral("h"), numberString(FHeight));
    // Fills the encoded text when it is empty, which is why ToJson is not const.
    convertBitmapToBase64Zip();
    // A backdrop with neither picture nor text has nothing to embed.
    if (!FBase64ZippedBitmap.isEmpty())
        jo.add(QStringLiteral("zipbmp"), TJsonValue(QString::fromLatin1(FBase64ZippedBitmap)));
    return jo;
}

void TBackdrop::loadJson(const TJsonValue& record, qint64 room, QString* pictureError)
{
    const TPointF leftTop = jsonToPointF(record.get(QStringLiteral("topleft")));
    const float angle = jsonToFloat(record.get(QStringLiteral("angle")));
    TPointF rotc(0.0f, 0.0f);
    if (const TJsonValue* rc = record.find(QStringLiteral("rotc")))
        rotc = jsonToPointF(*rc);
    float dpi = 0.0f, w = 0.0f, h = 0.0f;
    // The single & makes all three reads happen even after one has failed. One bad value discards
    // all three, so that a resolution is never paired with a size from another source.
    const bool sizeOk = positiveFinite(record.get(QStringLiteral("dpi")), dpi) &
                        positiveFinite(record.get(QStringLiteral("w")), w) &
                        positiveFinite(record.get(QStringLiteral("h")), h);
    QByteArray text;
    const TJsonValue* zip = record.find(QStringLiteral("zipbmp"));
    if (zip)
        text = jsonToText(*zip).toLatin1();

    // Everything was read: only now does the backdrop change.
    FLeftTop = leftTop;
    FAngle = angle;
    FRotationCenter = rotc;
    // A record without a picture leaves the present bitmap alone. When decoding fails the bitmap
    // becomes null but the text stays, so a later save writes it back unchanged.
    if (zip) {
        FBase64ZippedBitmap = text;
        decodeZippedBitmap(pictureError, room);
    }
    if (sizeOk) {
        FDpi = dpi;
        FWidth = w;
        FHeight = h;
    } else {
        // Must follow the decoding, as the size is taken from the new bitmap: 600 pixels become
        // 50.8 mm.
        setDPI(300.0f);
    }
}

void TBackdrop::convertBitmapToBase64Zip()
{
    // Text that is already there is reused, so repeated saves encode the picture once.
    if (!FBase64ZippedBitmap.isEmpty() || FBitmap.isNull())
        return;
    FBase64ZippedBitmap = encodePictureArchive(FBitmap, QLatin1String(kBackdropImageEntry));
    ++FEncodeCount;
}

bool TBackdrop::decodeZippedBitmap(QString* error, qint64 room)
{
    QImage img;
    TPictureDecoding how;
    how.room = room;
    const bool ok = decodePictureArchive(FBase64ZippedBitmap, img, error, how);
    // Kept premultiplied, the form painting and scaling work in: converted
    // where it lies, so that no second full copy is ever made of it (the
    // stored text, written back unchanged, keeps the picture as it came).
    if (ok && img.hasAlphaChannel() && img.format() != QImage::Format_ARGB32_Premultiplied &&
        img.depth() == 32)
        img.convertTo(QImage::Format_ARGB32_Premultiplied);
    FBitmap = ok ? std::move(img) : QImage();
    FScaled = QImage();
    return ok;
}

// ---- history -------------------------------------------------------------------------------------

void TBackdrop::addCurrentStateToUndo()
{
    // The last undo entry stands for the current state, so this is called after a change, and once
    // beforehand to record the starting state. A new entry ends the redo chain.
    FUndoList.push_back(TBackdropUndoValues{FLeftTop, FAngle, FDpi});
    FRedoList.clear();
}

void TBackdrop::restore(const TBackdropUndoValues& v)
{
    FLeftTop = v.LeftTop;
    FAngle = v.Angle;
    // Width and height are not in the history: setDPI derives them again from the bitmap.
    setDPI(v.Dpi);
}

TBackdropUndoValues TBackdrop::performUndo()
{
    // The first entry is the starting state and is never taken off. With A and B in the list, B
    // moves to the redo list and A is restored.
    if (FUndoList.size() < 2)
        return nothingChanged();
    FRedoList.push_back(FUndoList.back());
    FUndoList.pop_back();
    const TBackdropUndoValues v = FUndoList.back();
    restore(v);
    return v;
}

TBackdropUndoValues TBackdrop::performRedo()
{
    if (FRedoList.empty())
        return nothingChanged();
    const TBackdropUndoValues v = FRedoList.back();
    restore(v);
    FRedoList.pop_back();
    // Pushed directly, because addCurrentStateToUndo would clear the redo steps that are left.
    FUndoList.push_back(v);
    return v;
}

// ---- paint ---------------------------------------------------------------------------------------

void TBackdrop::paint(QPainter& painter, const TPointF& topLeftPx, const TPointF& scale, float opacity, bool outline,
                      TAlphaColor outlineColor, float outlineThickness) const
{
    const double wpx = double(FWidth) * scale.x;
    const double hpx = double(FHeight) * scale.y;
    if (!std::isfinite(wpx) || !std::isfinite(hpx) || wpx <= 0.0 || hpx <= 0.0)
        return;
    // The rotation centre is measured from the top left corner. The painter's origin is moved onto
    // it before turning, and the target starts at minus rc, so the picture turns about that point.
    const QPointF rc(double(FRotationCenter.x) * scale.x, double(FRotationCenter.y) * scale.y);
    painter.save();
    painter.translate(double(topLeftPx.x) + rc.x(), double(topLeftPx.y) + rc.y());
    painter.rotate(FAngle);
    const QRectF target(-rc.x(), -rc.y(), wpx, hpx);
    if (!FBitmap.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setOpacity(painter.opacity() * std::clamp(double(opacity), 0.0, 1.0));
        // The size the picture takes on the device, whatever the painter's own scale.
        const QTransform& t = painter.worldTransform();
        // The length of each matrix row gives the scale without the rotation: a scale of 2 turned
        // by 30 degrees has the row (1.73, 1), whose length is 2.
        const double sx = std::hypot(t.m11(), t.m12());
        const double sy = std::hypot(t.m21(), t.m22());
        const long long dw = std::llround(wpx * sx);
        const long long dh = std::llround(hpx * sy);
        // A copy is kept only where the view shows the picture at a quarter
        // of its pixels or fewer: a copy nearly as large as the picture would
        // double what the backdrops take, for little speed.
        if (dw > 0 && dh > 0 && dw < FBitmap.width() && dh < FBitmap.height() &&
            dw * dh * 4 <= qint64(FBitmap.width()) * FBitmap.height()) {
            // The copy is kept between paints and made again only when the device size changes. A
            // picture of 4000 x 3000 shown at 2000 x 1500 just qualifies, as 3 million pixels
            // times 4 equal its 12 million.
            if (FScaled.width() != dw || FScaled.height() != dh) {
                FScaled = FBitmap.scaled(int(dw), int(dh), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                ++FScaledCopies;
            }
            painter.drawImage(target, FScaled);
        } else {
            painter.drawImage(target, FBitmap);
        }
    }
    if (outline) {
        QPen pen{QColor::fromRgba(outlineColor)};
        // Qt does not take negative pen widths, and a width of 0 draws a line one device pixel
        // wide.
        pen.setWidthF(std::max(0.0f, outlineThickness));
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(target);
    }
    painter.restore();
}

QString backdropFileName(const QString& path)
{
    // Both separators count on every platform, since a stored path may come from another system. A
    // path ending in a separator gives an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

// A backdrop record of a project file: with an embedded picture it makes a
// backdrop of its own; without one it places a backdrop already loaded from
// its picture file.
#include "fuzz_target.h"

#include "materials/backdrop.h"
#include "materials/backdrop_list.h"
#include "model/json.h"
#include "model/picture_archive.h"

#include <QByteArray>
#include <QImage>

#include <cmath>
#include <memory>

namespace {

QByteArray recordBytes(TBackdrop& b)
{
    return writeJson(b.ToJson());
}

void checkSound(const TBackdrop& b)
{
    for (float v : {b.dpi(), b.width(), b.height()})
        HW_FUZZ_CHECK(std::isfinite(v) && v >= 0.0f);
    HW_FUZZ_CHECK(b.dpi() > 0.0f);
    HW_FUZZ_CHECK(std::isfinite(b.leftTop().x) && std::isfinite(b.leftTop().y));
    HW_FUZZ_CHECK(std::isfinite(b.angle()));
    HW_FUZZ_CHECK(std::isfinite(b.rotationCenter().x) && std::isfinite(b.rotationCenter().y));
    if (!b.bitmap().isNull())
        HW_FUZZ_CHECK(isPictureSizeAllowed(b.bitmap().size()));
}

// What was read writes out, reads back as a backdrop of its own and writes the same.
void checkRoundTrip(TBackdrop& b)
{
    const QByteArray written = recordBytes(b);
    std::unique_ptr<TBackdrop> again;
    try {
        again = backdropFromRecord(parseJson(written));
    } catch (const TJsonError&) {
        HW_FUZZ_CHECK(!"the written backdrop record is refused");
    }
    HW_FUZZ_CHECK(recordBytes(*again) == written);
    HW_FUZZ_CHECK(again->bitmap().size() == b.bitmap().size());
}

} // namespace

HW_FUZZ_TARGET(backdrop_record)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TJsonValue record;
    try {
        record = parseJson(bytes);
    } catch (const TJsonError&) {
        return 0;
    }
    if (!record.isObject() || !record.contains(QStringLiteral("fullpath")))
        return 0;

    if (record.contains(QStringLiteral("zipbmp"))) {
        std::unique_ptr<TBackdrop> b;
        try {
            b = backdropFromRecord(record);
        } catch (const TJsonError&) {
            return 0;
        }
        checkSound(*b);
        HW_FUZZ_CHECK(b->undoCount() == 1);
        checkRoundTrip(*b);
        return 0;
    }

    // A backdrop whose picture came from its file, then placed by the record.
    TBackdrop b;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    b.setBitmap(picture);
    b.setFullPath(QStringLiteral("scan.png"));
    b.setDPI(200.0f);
    b.setLeftTop(TPointF(5.0f, 6.0f));
    b.setAngle(30.0f);
    const QByteArray before = recordBytes(b);
    try {
        b.loadJson(record);
    } catch (const TJsonError&) {
        // A refused record leaves the backdrop where it was.
        HW_FUZZ_CHECK(recordBytes(b) == before);
        HW_FUZZ_CHECK(b.bitmap().size() == picture.size());
        return 0;
    }
    HW_FUZZ_CHECK(b.bitmap().size() == picture.size());
    checkSound(b);
    checkRoundTrip(b);
    return 0;
}

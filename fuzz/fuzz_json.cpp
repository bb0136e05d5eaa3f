// The JSON parser every file reader of the program starts with.
#include "fuzz_target.h"

#include "model/json.h"

#include <QByteArray>

HW_FUZZ_TARGET(json)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TJsonValue value;
    try {
        value = parseJson(bytes);
    } catch (const TJsonError&) {
        // Refused text: only a TJsonError may leave the parser.
        return 0;
    }
    // What was read writes out, reads back and writes out the same again,
    // with and without the byte-order mark.
    const QByteArray written = writeJson(value);
    TJsonValue again;
    try {
        again = parseJson(written);
    } catch (const TJsonError&) {
        HW_FUZZ_CHECK(!"the written JSON is refused");
    }
    HW_FUZZ_CHECK(writeJson(again) == written);
    HW_FUZZ_CHECK(again.type() == value.type());
    const QByteArray withBom = writeJson(value, true);
    HW_FUZZ_CHECK(withBom == QByteArray("\xEF\xBB\xBF") + written);
    HW_FUZZ_CHECK(writeJson(parseJson(withBom)) == written);
    // The writer's text is printable ASCII only.
    for (const char c : written)
        HW_FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F);
    // The QString entry reads what the bytes entry read.
    HW_FUZZ_CHECK(writeJson(parseJson(QString::fromLatin1(written))) == written);
    return 0;
}

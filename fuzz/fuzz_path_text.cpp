// Path text as stored in shapes and read from SVG "d" attributes.
#include "fuzz_target.h"

#include "model/path_data.h"

#include <QString>

#include <stdexcept>

HW_FUZZ_TARGET(path_text)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TPathData path;
    path.SetPathString(QStringLiteral("M1,2 L3,4 "));
    const TPathData before = path;
    try {
        path.SetPathString(text);
    } catch (const std::invalid_argument&) {
        // A refused text leaves the path as it was.
        HW_FUZZ_CHECK(path == before);
        return 0;
    }
    // What was read writes out, reads back and writes out the same again.
    const QString written = path.GetPathString();
    TPathData again;
    try {
        again.SetPathString(written);
    } catch (const std::invalid_argument&) {
        HW_FUZZ_CHECK(!"the written path text is refused");
    }
    HW_FUZZ_CHECK(again.GetPathString() == written);
    return 0;
}

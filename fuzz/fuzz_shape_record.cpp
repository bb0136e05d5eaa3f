// The shape's JSON record, as project files, the copy buffer, autosave files
// and repository templates store each shape.
#include "builtin_irons.h"
#include "fuzz_target.h"

#include "model/hw_path.h"
#include "model/json.h"
#include "model/pricking_iron.h"
#include "model/shape_kind.h"
#include "canvas/pricking_iron_presets.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<THW_Path> newShape()
{
    return std::make_unique<THW_Path>(-1, 0xFF000000u, 1.0f, TStrokeDash::Solid, -1);
}

// The iron of the record's "pr" member, looked up as the file readers do;
// false when the reference itself is refused.
bool ironOf(const TJsonValue& rec, std::vector<std::unique_ptr<TPrickingIronGroup>>& unknown, TPrickingIron*& iron)
{
    iron = nullptr;
    if (!rec.isObject())
        return true;
    const TJsonValue* pr = rec.find(QStringLiteral("pr"));
    if (!pr)
        return true;
    try {
        iron = builtinIrons().resolveIronReference(*pr, true, unknown);
    } catch (const TJsonError&) {
        return false;
    }
    return true;
}

} // namespace

HW_FUZZ_TARGET(shape_record)
{
    TJsonValue rec;
    try {
        rec = parseJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const TJsonError&) {
        return 0;
    }
    std::vector<std::unique_ptr<TPrickingIronGroup>> unknown;
    TPrickingIron* iron = nullptr;
    if (!ironOf(rec, unknown, iron))
        return 0;

    auto shape = newShape();
    const auto before = shape->createCopy();
    try {
        shape->loadJson(rec, iron);
    } catch (const TJsonError& e) {
        // A refused record leaves the shape as it was, and says why.
        HW_FUZZ_CHECK(shape->sameFieldsAs(*before, true));
        HW_FUZZ_CHECK(e.what()[0] != '\0');
        return 0;
    }

    const TJsonValue out = shape->toJson();
    // A kind this version does not know keeps its text, byte for byte.
    const TJsonValue& type = rec.get(QStringLiteral("type"));
    if (shape->kind() == THW_ShapeKind::Unknown) {
        HW_FUZZ_CHECK(out.get(QStringLiteral("type")).text() == jsonToText(type));
        if (type.isString())
            HW_FUZZ_CHECK(writeJson(out.get(QStringLiteral("type"))) == writeJson(type));
    }
    HW_FUZZ_CHECK(shapeKindFromText(out.get(QStringLiteral("type")).text()) == shape->kind());

    // What was read writes out, reads back and writes out the same again.
    const QByteArray written = writeJson(out);
    auto again = newShape();
    try {
        again->loadJson(parseJson(written), iron);
    } catch (const TJsonError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        HW_FUZZ_CHECK(!"the written shape record is refused");
    }
    HW_FUZZ_CHECK(writeJson(again->toJson()) == written);
    return 0;
}

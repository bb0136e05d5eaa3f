// An SVG file read by both of the import's routes: the scanner over its
// bytes (with Qt's reader behind it) and Qt's stream reader alone. Whatever
// the bytes, the shapes, what was left out and the refusal are the same.
#include "fuzz_target.h"

#include "files/svg_import.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/json.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdio>

namespace {

// One import as text, the shapes' random GUIDs left out.
QByteArray importedAsText(const QByteArray& bytes, bool split, bool throughQt)
{
    THWState state;
    state.FLastID = 7;
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    TSvgImportEnv env;
    env.state = &state;
    const TSvgReadResult r = throughQt ? readSvgShapesWithQt(buf, split, env) : readSvgShapes(buf, split, env);
    QByteArray out = "error " + r.errorKey.toUtf8() + " / " + r.errorText.toUtf8() + "\n";
    for (const TSvgSkipped& s : r.skipped)
        out += "skipped " + s.key.toUtf8() + " / " + s.text.toUtf8() + " / " + QByteArray::number(s.count) + " / " +
               s.example.toUtf8() + " / " + s.detail.toUtf8() + "\n";
    for (const auto& s : r.shapes) {
        auto c = s->createCopy();
        c->setGUID(TGUID());
        out += writeJson(c->toJson()) + "\n";
    }
    out += "last id " + QByteArray::number(state.FLastID) + "\n";
    return out;
}

} // namespace

HW_FUZZ_TARGET(svg_routes)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool split : {true, false}) {
        const QByteArray ours = importedAsText(bytes, split, false);
        const QByteArray qt = importedAsText(bytes, split, true);
        if (ours != qt)
            std::fprintf(stderr, "routes differ (%s):\n--- scanner\n%.2000s\n--- Qt\n%.2000s\n",
                         split ? "split" : "whole", ours.constData(), qt.constData());
        HW_FUZZ_CHECK(ours == qt);
    }
    return 0;
}

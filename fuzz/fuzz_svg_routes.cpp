// An SVG file read by both of the import's routes: the scanner over its
// bytes (with Qt's reader behind it) and Qt's stream reader alone. Whatever
// the bytes, the shapes, what was left out and the refusal are the same.
#include "fuzz_target.h"

#include "support/svg_import_as_text.h"

#include "model/hw_state.h"

#include <QByteArray>

#include <cstdio>

namespace {

// One import as text, the shapes' random GUIDs left out.
QByteArray importedAsText(const QByteArray& bytes, bool split, bool throughQt)
{
    THWState state;
    state.FLastID = 7;
    return svgImportAsText(bytes, split, throughQt, state);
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

// An SVG file read by both of the import's routes: the scanner over its
// bytes (with Qt's reader behind it) and Qt's stream reader alone. Whatever
// the bytes, the shapes, what was left out and the refusal are the same.
#include "fuzz_target.h"

#include "support/svg_import_as_text.h"

#include "model/hw_state.h"

#include <QByteArray>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// One import as text, the shapes' random GUIDs left out.
QByteArray importedAsText(const QByteArray& bytes, bool split, bool throughQt)
{
    THWState state;
    state.FLastID = 7;
    return svgImportAsText(bytes, split, throughQt, state);
}

} // namespace

#if defined(HW_FUZZ_LIBFUZZER)
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// libFuzzer's own mutations put in one byte-order mark at a time (copied
// from the seeds); a run of them, which a decoding may take apart from one,
// comes from here: one to four marks, mostly just after markup ('>', a
// quote, the ';' of a reference), where a text or a value starts.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    const size_t marks = 1 + random() % 4;
    if (random() % 4 != 0 || size + marks * 3 > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    size_t at = size ? random() % (size + 1) : 0;
    if (random() % 4 != 0) {
        // The next place just after markup, from there on.
        for (size_t i = at; i < size; ++i)
            if (data[i] == '>' || data[i] == '\'' || data[i] == '"' || data[i] == ';') {
                at = i + 1;
                break;
            }
    }
    std::memmove(data + at + marks * 3, data + at, size - at);
    for (size_t k = 0; k < marks; ++k)
        std::memcpy(data + at + k * 3, "\xEF\xBB\xBF", 3);
    return size + marks * 3;
}
#endif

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

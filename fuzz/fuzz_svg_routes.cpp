// An SVG file read along each route its bytes can take to Expat: as they
// stand; as UTF-16, which Expat decodes itself; as UTF-32, which Qt's
// decoder turns into UTF-8 first. For every input that is UTF-8 text
// without an XML declaration (which would name its encoding) or a NUL, the shapes,
// what was left out and the refusal (Expat's reason, line and column
// included) are the same along every route; only the limits set by the
// file's size in bytes (the text entities and declared defaults may add)
// are left out of the comparison, as the same text is more bytes in UTF-16
// and UTF-32. Inputs of any size are taken.
#include "fuzz_target.h"

#include "support/svg_import_as_text.h"

#include "model/hw_state.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// One import as text, the shapes' random GUIDs left out.
// Refusals for more than the file's size in bytes allows.
bool sizeRefusal(const QByteArray& text)
{
    return text.startsWith("error SVGImportEntityExpansion ") || text.startsWith("error SVGImportTooManyAttributesInAll ");
}

QByteArray importedAsText(const QByteArray& bytes, bool split)
{
    THWState state;
    state.FLastID = 7;
    return svgImportAsText(bytes, split, state);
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
    QStringDecoder fromUtf8(QStringConverter::Utf8);
    const QString text = fromUtf8(bytes);
    // A NUL is no character of XML; "<" and three of them are how a UTF-32
    // file starts, and are read as one.
    const bool compared =
        !fromUtf8.hasError() && !text.startsWith(QLatin1String("<?xml")) && !text.contains(QChar(0));
    for (const bool split : {true, false}) {
        const QByteArray asItStands = importedAsText(bytes, split);
        if (!compared)
            continue;
        for (const auto e : {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf32LE,
                             QStringConverter::Utf32BE}) {
            QStringEncoder encoder(e, QStringConverter::Flag::WriteBom);
            const QByteArray other = importedAsText(encoder(text), split);
            if (sizeRefusal(asItStands) || sizeRefusal(other))
                continue;
            if (other != asItStands)
                std::fprintf(stderr, "routes differ (%s, %s):\n--- UTF-8\n%.2000s\n--- other\n%.2000s\n",
                             split ? "split" : "whole", QStringConverter::nameForEncoding(e),
                             asItStands.constData(), other.constData());
            HW_FUZZ_CHECK(other == asItStands);
        }
    }
    return 0;
}

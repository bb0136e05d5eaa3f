// The attribute counting in front of Qt's reader against the reader itself:
// for every document the reader reads whole, the counting device finds the
// same start tags with the same number of attributes, read as it stands and
// again as UTF-16 (little- and big-endian, with a byte-order mark) and as
// UTF-16 declared without a mark. Elements an entity's text makes, and
// attributes a document type declares, are the reader's alone (the import
// counts those from what the reader builds): documents with either are
// compared no further than that.
#include "fuzz_target.h"

#include "files/svg_attribute_count.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringEncoder>
#include <QXmlStreamReader>

#include <vector>

namespace {

struct TReaderCounts {
    bool whole = false;     // read to the end without a fault
    bool comparable = true; // no element from an entity, no declared attribute
    std::vector<qsizetype> counts;
};

TReaderCounts readerCounts(const QByteArray& bytes)
{
    TReaderCounts out;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            out.counts.push_back(xml.attributes().size());
        } else if (t == QXmlStreamReader::DTD) {
            if (xml.text().contains(QLatin1String("ATTLIST")))
                out.comparable = false;
            for (const QXmlStreamEntityDeclaration& e : xml.entityDeclarations())
                if (e.value().contains(QLatin1Char('<')) || e.value().contains(QLatin1Char('&')))
                    out.comparable = false;
        }
    }
    out.whole = !xml.hasError();
    return out;
}

std::vector<qsizetype> deviceCounts(const QByteArray& bytes, TSvgAttributeCountingDevice::TCut& cut)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    TSvgAttributeCountingDevice counted(buf, qsizetype(1) << 40);
    counted.keepCounts();
    counted.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Read as the reader reads: in blocks, here of uneven sizes.
    char block[257];
    qint64 size = 1;
    QByteArray passed;
    for (;;) {
        const qint64 n = counted.read(block, size);
        if (n <= 0)
            break;
        passed.append(block, n);
        size = size % 256 + 7;
    }
    cut = counted.reason();
    // Whatever the device followed, it passes the bytes on as they were.
    HW_FUZZ_CHECK(counted.cut() || passed == bytes);
    return counted.counts();
}

void compare(const QByteArray& bytes)
{
    const TReaderCounts reader = readerCounts(bytes);
    if (!reader.whole || !reader.comparable)
        return;
    auto cut = TSvgAttributeCountingDevice::TCut::None;
    const std::vector<qsizetype> counted = deviceCounts(bytes, cut);
    // Entities may expand a document the reader reads whole beyond what the
    // import allows; nothing else is cut (the limit here is out of reach).
    if (cut == TSvgAttributeCountingDevice::TCut::Expansion)
        return;
    HW_FUZZ_CHECK(cut == TSvgAttributeCountingDevice::TCut::None);
    if (counted != reader.counts) {
        std::fprintf(stderr, "counts differ: %zu tags counted, %zu elements read\n", counted.size(),
                     reader.counts.size());
        for (size_t i = 0; i < counted.size() && i < reader.counts.size(); ++i)
            if (counted[i] != reader.counts[i]) {
                std::fprintf(stderr, "element %zu: %lld counted, %lld read\n", i, (long long)counted[i],
                             (long long)reader.counts[i]);
                break;
            }
    }
    HW_FUZZ_CHECK(counted == reader.counts);
}

} // namespace

HW_FUZZ_TARGET(svg_attribute_count)
{
    if (size > 65536)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    compare(bytes);
    // The same characters in UTF-16, where they are characters at all.
    QStringDecoder fromUtf8(QStringConverter::Utf8);
    const QString text = fromUtf8(bytes);
    if (fromUtf8.hasError() || text.startsWith(QStringLiteral("<?xml")))
        return 0;
    for (const auto e : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder withMark(e, QStringConverter::Flag::WriteBom);
        compare(withMark(text));
    }
    QStringEncoder plain(QStringConverter::Utf16LE);
    compare(plain(QStringLiteral("<?xml version='1.0' encoding='UTF-16'?>") + text));
    return 0;
}

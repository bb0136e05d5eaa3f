#include "files/svg_attribute_count.h"

#include <QByteArrayView>

#include <cstring>

namespace {

bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

TSvgAttributeCountingDevice::TSvgAttributeCountingDevice(QIODevice& source, qsizetype maxAttributes)
    : FSource(source), FMax(maxAttributes)
{
}

qint64 TSvgAttributeCountingDevice::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + (FCut ? 0 : FSource.bytesAvailable());
}

bool TSvgAttributeCountingDevice::atEnd() const
{
    return QIODevice::bytesAvailable() == 0 && (FCut || FSource.atEnd());
}

qint64 TSvgAttributeCountingDevice::readData(char* data, qint64 maxSize)
{
    if (FCut)
        return 0;
    const qint64 n = FSource.read(data, maxSize);
    if (n <= 0)
        return n;
    for (qint64 i = 0; i < n; ++i) {
        if (FState == TState::Text) {
            // Character data: straight on to the next markup.
            const void* lt = std::memchr(data + i, '<', size_t(n - i));
            if (!lt)
                break;
            i = static_cast<const char*>(lt) - data;
        }
        if (!follow(data[i])) {
            FCut = true;
            return i;
        }
    }
    return n;
}

bool TSvgAttributeCountingDevice::follow(char c)
{
    // The markup after '<' once its first bytes tell which it is.
    const auto lead = [this](char b, bool inSubset) {
        FLead += b;
        const QByteArrayView l(FLead);
        FPrev1 = FPrev2 = 0;
        if (!inSubset && l == "/") {
            FState = TState::EndTag;
        } else if (l == "?") {
            FState = TState::Pi;
        } else if (l == "!--") {
            FState = TState::Comment;
        } else if (!inSubset && l == "![CDATA[") {
            FState = TState::CData;
        } else if (!inSubset && l == "!DOCTYPE") {
            FState = TState::Doctype;
        } else if (QByteArrayView("!--").startsWith(l) ||
                   (!inSubset && (QByteArrayView("![CDATA[").startsWith(l) || QByteArrayView("!DOCTYPE").startsWith(l)))) {
            // Not yet known.
        } else if (inSubset || l.startsWith('!')) {
            // A declaration (or markup the reader refuses): up to its '>'.
            FState = TState::Declaration;
            FQuote = 0;
            return false;
        } else {
            FState = TState::StartTag;
            FCount = 0;
            FQuote = 0;
            FInName = false;
            FName.clear();
            return false;
        }
        return true;
    };
    switch (FState) {
    case TState::Text:
        if (c == '<') {
            FState = TState::Lead;
            FLead.clear();
        }
        return true;
    case TState::Lead:
        // Once known, the byte is the first of the start tag (its element's
        // name) or of the declaration.
        return lead(c, false) || follow(c);
    case TState::StartTag:
        if (FQuote) {
            if (c == FQuote)
                FQuote = 0;
            return true;
        }
        if (c == '"' || c == '\'') {
            FQuote = c;
            FInName = false;
        } else if (c == '>') {
            FState = TState::Text;
        } else if (c == '<') {
            FState = TState::Lead;
            FLead.clear();
        } else if (c == '=') {
            FInName = false;
            const QByteArrayView name(FName);
            if (name != "xmlns" && !name.startsWith("xmlns:") && ++FCount > FMax)
                return false;
        } else if (isXmlBlank(c)) {
            FInName = false;
        } else {
            if (!FInName) {
                FInName = true;
                FName.clear();
            }
            if (FName.size() < 6)
                FName += c;
        }
        return true;
    case TState::EndTag:
        if (c == '>')
            FState = TState::Text;
        return true;
    case TState::Comment:
    case TState::CData:
    case TState::Pi: {
        const bool end = c == '>' && (FState == TState::Comment ? FPrev1 == '-' && FPrev2 == '-'
                                      : FState == TState::CData ? FPrev1 == ']' && FPrev2 == ']'
                                                                : FPrev1 == '?');
        FPrev2 = FPrev1;
        FPrev1 = c;
        if (end)
            FState = FInSubset ? TState::Subset : TState::Text;
        return true;
    }
    case TState::Doctype:
        if (FQuote) {
            if (c == FQuote)
                FQuote = 0;
        } else if (c == '"' || c == '\'') {
            FQuote = c;
        } else if (c == '[') {
            FState = TState::Subset;
            FInSubset = true;
        } else if (c == '>') {
            FState = TState::Text;
        }
        return true;
    case TState::Subset:
        if (FQuote) {
            if (c == FQuote)
                FQuote = 0;
        } else if (c == '"' || c == '\'') {
            FQuote = c;
        } else if (c == '<') {
            FState = TState::SubsetLead;
            FLead.clear();
        } else if (c == ']') {
            FInSubset = false;
            FState = TState::Doctype;
        }
        return true;
    case TState::SubsetLead:
        return lead(c, true) || follow(c);
    case TState::Declaration:
        if (FQuote) {
            if (c == FQuote)
                FQuote = 0;
        } else if (c == '"' || c == '\'') {
            FQuote = c;
        } else if (c == '>') {
            FState = FInSubset ? TState::Subset : TState::Text;
        }
        return true;
    }
    return true;
}

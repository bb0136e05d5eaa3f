/*
 * Passes a source device's bytes on unchanged while following their XML markup, and ends the
 * stream early when a start tag has too many attributes, too many are declared, or entity
 * references would expand too far. readData pulls chunks into follow, which turns bytes into
 * characters and drives the state machine in FState one character at a time; helpers gather the
 * declarations that machine meets. State carries over between reads, so the source must be read
 * once, in order, from its start. A broken limit sets FCut: bytes already followed are still given
 * out, and nothing more is read.
 */
#include "files/svg_attribute_count.h"

#include <QByteArrayView>
#include <QStringConverter>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Characters that end a reference's name without ending it well.
bool endsName(char c)
{
    return isXmlBlank(c) || c == '<' || c == '>' || c == '&' || c == '"' || c == '\'' || c == '/' || c == '=';
}

// Longer than any name a file means: a reference or name beyond it is not followed.
constexpr qsizetype kLongestName = 1024;
// What an entity counts for at most: past the reader's own limit, so that
// sums stay far from overflowing.
constexpr qint64 kLongestExpansion = qint64(1) << 30;

} // namespace

// The source is kept by reference and must outlive this device; nothing is read from it before the
// first readData.
TSvgAttributeCountingDevice::TSvgAttributeCountingDevice(QIODevice& source, qsizetype maxAttributes)
    : FSource(source), FMax(maxAttributes)
{
}

qint64 TSvgAttributeCountingDevice::bytesAvailable() const
{
    // Held bytes and the source's remainder count only while there is no cut, because after one
    // they are not given out.
    return QIODevice::bytesAvailable() + FOut.size() - FOutAt + (cut() ? 0 : FHeld.size() + FSource.bytesAvailable());
}

bool TSvgAttributeCountingDevice::atEnd() const
{
    // After a cut the end comes as soon as the followed bytes are gone, even if the source still
    // has more.
    return QIODevice::bytesAvailable() == 0 && FOutAt == FOut.size() &&
           (cut() || (FHeld.isEmpty() && FSource.atEnd()));
}

qint64 TSvgAttributeCountingDevice::readData(char* data, qint64 maxSize)
{
    if (maxSize <= 0)
        return 0;
    // Followed bytes wait in FOut; more are followed once they are gone.
    while (FOutAt == FOut.size() && !cut()) {
        FOut.clear();
        FOutAt = 0;
        QByteArray chunk = FHeld;
        FHeld.clear();
        QByteArray more(std::max<qint64>(maxSize, 4096), Qt::Uninitialized);
        // At least 4096 bytes are asked for however small the request, so a call may follow more
        // than it gives; the surplus waits in FOut.
        const qint64 n = FSource.read(more.data(), more.size());
        if (n > 0)
            chunk.append(more.constData(), n);
        if (chunk.isEmpty())
            return n < 0 ? n : 0;
        // The second argument lets a document shorter than four bytes past the wait for its
        // encoding.
        follow(chunk, n <= 0 && FSource.atEnd());
        if (n <= 0 && FOut.isEmpty()) {
            // Nothing more will come: what is held goes as it is, for the
            // reader to refuse.
            FOut = FHeld;
            FHeld.clear();
            if (FOut.isEmpty())
                return 0;
        }
    }
    // A cut may leave FOut empty; give is then 0 and the caller gets no bytes.
    const qint64 give = std::min<qint64>(maxSize, FOut.size() - FOutAt);
    std::memcpy(data, FOut.constData() + FOutAt, size_t(give));
    FOutAt += give;
    FPassed += give;
    return give;
}

void TSvgAttributeCountingDevice::follow(const QByteArray& chunk, bool last)
{
    if (!FStarted) {
        // The reader picks its decoding from the first four bytes.
        if (chunk.size() < 4 && !last) {
            // Too few bytes to choose by; readData puts them in front of the next ones.
            FHeld = chunk;
            return;
        }
        FStarted = true;
        // Expecting '<' lets UTF-16 and UTF-32 be recognised without a byte-order mark: the bytes
        // 3C 00 3F 00 are "<?" in little-endian UTF-16. UTF-8 and Latin-1 need no decoding here,
        // since their markup characters are single bytes that occur inside no other character.
        const std::optional<QStringConverter::Encoding> e =
            QStringDecoder::encodingForData(QByteArrayView(chunk).first(std::min<qsizetype>(4, chunk.size())), u'<');
        if (e && *e != QStringConverter::Utf8 && *e != QStringConverter::Latin1) {
            FDecoding = true;
            FDecoder = QStringDecoder(*e);
        }
    }
    const qint64 n = chunk.size();
    const char* bytes = chunk.constData();
    // Bytes up to `whole` form whole characters and are passed on.
    qint64 whole = 0;
    std::vector<QChar> units;
    for (qint64 i = 0; i < n && !cut(); ++i) {
        // Asked again for each byte, because the end of the XML declaration, met within this loop,
        // can change FDecoding for the bytes after it.
        if (!FDecoding) {
            if (FState == TState::Text && !FInReference) {
                // Character data: straight on to the next markup or reference.
                const char* from = bytes + i;
                const char* lt = static_cast<const char*>(std::memchr(from, '<', size_t(n - i)));
                const char* stop = lt ? lt : bytes + n;
                // With no entity declared no reference can add to the expansion, so only '<' has
                // to be looked for.
                if (!FEntities.isEmpty()) {
                    const char* amp = static_cast<const char*>(std::memchr(from, '&', size_t(stop - from)));
                    if (amp)
                        stop = amp;
                }
                if (stop != from)
                    FAtStart = false;
                // The skipped run still counts towards the document's length, which the expansion
                // is measured against; the character at stop is counted below.
                FCharacters += stop - from;
                i = stop - bytes;
                if (i >= n) {
                    whole = n;
                    break;
                }
            }
            ++FCharacters;
            // A refused byte stays outside whole, so the reader gets the text up to but not
            // including it. The expansion and declaration limits set FCut themselves; a plain
            // false means the attribute limit.
            if (!follow(bytes[i])) {
                FCut = FCut == TCut::None ? TCut::Attributes : FCut;
                break;
            }
            whole = i + 1;
            continue;
        }
        units.resize(size_t(FDecoder.requiredSpace(1)) + 4);
        // Feeding single bytes ties a character to the byte that completes it: in UTF-16 the first
        // byte gives no unit, the second gives one.
        QChar* const end = FDecoder.appendToBuffer(units.data(), QByteArrayView(bytes + i, 1));
        for (QChar* u = units.data(); u != end && !cut(); ++u) {
            ++FCharacters;
            const char16_t code = u->unicode();
            // The markup characters all lie below 0x80, so every other unit can be followed as the
            // single value 0x80, which no state takes for markup.
            if (!follow(code < 0x80 ? char(code) : char(0x80)))
                FCut = FCut == TCut::None ? TCut::Attributes : FCut;
        }
        if (!cut() && end != units.data())
            whole = i + 1;
    }
    // The original bytes go out, not the decoded units, so the reader still does its own decoding.
    FOut.append(bytes, whole);
    if (!cut())
        FHeld = chunk.mid(whole);
}

// Gives an entity's length with its references filled in, and 0 for an undeclared name such as amp
// or #65. With a 10 characters long and b declared as '&a;&a;', b gives 6 + 10 + 10 = 26, since
// the text of the references counts too. The result is kept in expanded for later calls.
qint64 TSvgAttributeCountingDevice::expandedLength(const QByteArray& name)
{
    const auto found = FEntities.find(name);
    if (found == FEntities.end())
        return 0;
    if (found->expanded >= 0)
        return found->expanded;
    // Worked out without recursion: an entity once its references are known
    // (-2 marks one whose references are being worked out; one referred to
    // again from within itself counts as endless, as the reader refuses it).
    std::vector<QByteArray> stack{name};
    while (!stack.empty()) {
        // Only names found in FEntities reach the stack, so this lookup inserts nothing and e
        // stays valid while more names are pushed.
        TEntity& e = FEntities[stack.back()];
        if (e.expanded >= 0) {
            stack.pop_back();
        } else if (e.expanded == -1) {
            // The entity stays on the stack beneath its references. When it is on top again they
            // have been worked out, apart from those still in progress further down, which close a
            // circle.
            e.expanded = -2;
            for (const QByteArray& r : e.refers) {
                const auto it = FEntities.constFind(r);
                if (it != FEntities.constEnd() && it->expanded == -1)
                    stack.push_back(r);
            }
        } else {
            qint64 sum = e.length;
            for (const QByteArray& r : e.refers) {
                const auto it = FEntities.constFind(r);
                if (it != FEntities.constEnd())
                    sum += it->expanded >= 0 ? it->expanded : kLongestExpansion;
                // Capped after every reference, because nesting multiplies: ten levels of ten
                // references each would make 10 to the power of 10 copies.
                sum = std::min(sum, kLongestExpansion);
            }
            e.expanded = sum;
            stack.pop_back();
        }
    }
    return FEntities.value(name).expanded;
}

// Takes one character after an '&', in text or in an attribute value; false means the expansion
// limit is broken.
bool TSvgAttributeCountingDevice::followReference(char c)
{
    if (c == ';') {
        FInReference = false;
        FExpanded += std::min(expandedLength(FReference), FReaderExpansionLimit);
        // The expansion may grow with the characters read, plus a fixed allowance. An entity a of
        // 1000 characters costs 3 characters as "&a;" and adds 1000, so each use brings the limit
        // about 997 closer.
        if (FExpanded > FCharacters + kExpansionAllowance) {
            FCut = TCut::Expansion;
            return false;
        }
        return true;
    }
    if (endsName(c) || FReference.size() >= kLongestName) {
        // No reference the reader expands: the character is markup as ever.
        FInReference = false;
        // The character goes back through the state machine, so a '<' still opens a tag and a
        // quote still closes its value.
        return follow(c);
    }
    FReference += c;
    return true;
}

// Reads the encoding from the declaration's text, gathered without its "<?" and '>', and sets how
// the bytes after it are followed. Where no usable name is found, the decoding stays as it was.
void TSvgAttributeCountingDevice::endXmlDeclaration()
{
    // encoding = 'name'
    const QByteArray& d = FXmlDeclaration;
    // The blank keeps out other instructions whose names begin the same way, such as
    // xml-stylesheet.
    if (!d.startsWith("xml") || d.size() < 4 || !isXmlBlank(d.at(3)))
        return;
    qsizetype at = d.indexOf("encoding");
    if (at < 0)
        return;
    at += 8;
    while (at < d.size() && isXmlBlank(d.at(at)))
        ++at;
    if (at >= d.size() || d.at(at) != '=')
        return;
    ++at;
    while (at < d.size() && isXmlBlank(d.at(at)))
        ++at;
    if (at >= d.size() || (d.at(at) != '\'' && d.at(at) != '"'))
        return;
    const qsizetype close = d.indexOf(d.at(at), at + 1);
    if (close < 0)
        return;
    const QByteArray name = d.mid(at + 1, close - at - 1);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return; // the reader refuses the document
    const QByteArray upper = name.toUpper();
    // The name UTF-16 does not tell the byte order, and the decoder that has just read this
    // declaration already has it.
    if (FDecoding && (upper.startsWith("UTF-16") || upper.startsWith("UTF-32")))
        return; // read on as the first bytes told
    const std::optional<QStringConverter::Encoding> e = QStringConverter::encodingForName(name.constData());
    if (e && (*e == QStringConverter::Utf8 || *e == QStringConverter::Latin1)) {
        FDecoding = false;
    } else {
        // Other encodings must be decoded even if they share ASCII: in ISO-2022-JP the byte 3C can
        // be half of a character.
        FDecoding = true;
        FDecoder = std::move(decoder);
    }
}

// Takes a declaration's characters after "<!": first the keyword, then, for ATTLIST and ENTITY
// only, the parts that count. It reads FQuote but leaves setting it to follow.
void TSvgAttributeCountingDevice::declarationChar(char c)
{
    if (!FKeywordDone) {
        // The character that ends the keyword is not used up; it goes on to the code below, so a
        // '%' straight after ENTITY is still seen.
        if (!isXmlBlank(c) && c != '>' && c != '"' && c != '\'' && c != '%') {
            if (FKeyword.size() < 16)
                FKeyword += c;
            return;
        }
        FKeywordDone = true;
    }
    const bool attlist = FKeyword == "!ATTLIST";
    const bool entity = FKeyword == "!ENTITY";
    if (FQuote) {
        if (!entity || !FValueSeen || c == FQuote)
            return;
        // Within an entity's value.
        if (FValueInReference) {
            if (c == ';') {
                // A name used twice is stored twice, so that expandedLength adds its length twice.
                FValueRefers.push_back(FValueReference);
                FValueInReference = false;
            } else if (endsName(c) || FValueReference.size() >= kLongestName) {
                FValueInReference = false;
            } else {
                FValueReference += c;
            }
        } else if (c == '&') {
            FValueInReference = true;
            FValueReference.clear();
        }
        ++FValueLength;
        return;
    }
    if (attlist) {
        // Each attribute declared ends with its default: a quoted value,
        // #REQUIRED or #IMPLIED (a #FIXED one is followed by its value).
        if (FHashPending) {
            FHashPending = false;
            if (c == 'R' || c == 'I')
                ++FDeclaredAttributes;
        }
        if (c == '"' || c == '\'')
            ++FDeclaredAttributes;
        else if (c == '#')
            FHashPending = true;
        return;
    }
    if (!entity)
        return;
    // <!ENTITY [%] name 'value'> or an external one (SYSTEM/PUBLIC).
    if (c == '"' || c == '\'') {
        FInToken = false;
        // The value must come straight after the name, which is token 1, or token 2 after a '%'.
        // In <!ENTITY a SYSTEM "x"> the quote comes at token 2, so no value is recorded.
        if (!FEntityName.isEmpty() && FDeclToken == (FParameterEntity ? 2 : 1) && !FValueSeen)
            FValueSeen = true;
        else
            ++FDeclToken; // an external entity's identifiers
        return;
    }
    if (isXmlBlank(c) || c == '>') {
        FInToken = false;
        return;
    }
    if (!FInToken) {
        FInToken = true;
        ++FDeclToken;
        if (FDeclToken == 1 && c == '%') {
            FParameterEntity = true;
            FInToken = false;
            return;
        }
    }
    if (FDeclToken == (FParameterEntity ? 2 : 1) && FEntityName.size() < kLongestName)
        FEntityName += c;
}

// Stores a finished general entity. Parameter entities and external ones, which have no value
// here, are left out and so count 0 when referred to.
void TSvgAttributeCountingDevice::endDeclaration()
{
    if (FKeyword == "!ENTITY" && !FParameterEntity && FValueSeen && !FEntityName.isEmpty() &&
        !FEntities.contains(FEntityName)) {
        // The first declaration of a name is the one that holds.
        TEntity e;
        e.length = FValueLength;
        e.refers = std::move(FValueRefers);
        FEntities.insert(FEntityName, std::move(e));
    }
    // Cleared whether or not the list was moved from, so the next declaration starts with an empty
    // one.
    FValueRefers.clear();
}

bool TSvgAttributeCountingDevice::follow(char c)
{
    // The markup after '<' once its first bytes tell which it is.
    const auto lead = [this](char b, bool inSubset) {
        // Returns true when the byte is used up, false when the new state must take the same byte
        // again.
        FLead += b;
        const QByteArrayView l(FLead);
        // Without this the opening's own bytes could help to close it: "<!-->" must not end the
        // comment it begins.
        FPrev1 = FPrev2 = 0;
        // Only markup at the very start of the document can be the XML declaration, so the mark is
        // used up by the first one met.
        const bool atStart = FAtStart;
        FAtStart = false;
        if (!inSubset && l == "/") {
            FState = TState::EndTag;
        } else if (l == "?") {
            FState = TState::Pi;
            FInXmlDeclaration = atStart;
            FXmlDeclaration.clear();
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
            // The last byte is left off because it is followed again: at "!E" the keyword starts
            // as "!", and the E is then added by declarationChar.
            FKeyword = FLead.chopped(1);
            FKeywordDone = false;
            FDeclToken = 0;
            FInToken = false;
            FParameterEntity = false;
            FEntityName.clear();
            FValueLength = 0;
            FValueSeen = false;
            FHashPending = false;
            FValueRefers.clear();
            FValueInReference = false;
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
        if (FInReference)
            return followReference(c);
        if (c == '<') {
            FState = TState::Lead;
            FLead.clear();
        } else if (c == '&') {
            FInReference = true;
            FReference.clear();
        }
        if (!isXmlBlank(c) && c != '<' && c != char(0x80))
            FAtStart = false;
        return true;
    case TState::Lead:
        // Once known, the byte is the first of the start tag (its element's
        // name) or of the declaration.
        return lead(c, false) || follow(c);
    case TState::StartTag:
        if (FQuote) {
            if (FInReference)
                return followReference(c);
            if (c == FQuote)
                FQuote = 0;
            else if (c == '&') {
                FInReference = true;
                FReference.clear();
            }
            return true;
        }
        if (c == '"' || c == '\'') {
            FQuote = c;
            FInName = false;
        } else if (c == '>') {
            // A start tag that reaches its '>' adds one entry, so FCounts follows the order of the
            // tags; namespace declarations are not in the numbers.
            FState = TState::Text;
            if (FKeepCounts)
                FCounts.push_back(FCount);
        } else if (c == '<') {
            FState = TState::Lead;
            FLead.clear();
        } else if (c == '=') {
            FInName = false;
            const QByteArrayView name(FName);
            // An attribute is counted at its '=', outside quotes. With FMax 3 the fourth '=' in a
            // tag is refused, and the output ends just before it.
            if (name != "xmlns" && !name.startsWith("xmlns:") && ++FCount > FMax)
                return false;
        } else if (isXmlBlank(c)) {
            FInName = false;
        } else {
            if (!FInName) {
                FInName = true;
                // Cleared when the next name begins, not when this one ends, so the name is still
                // there in xmlns = "..." with a blank before the '='.
                FName.clear();
            }
            // Six characters are enough to tell xmlns and xmlns: from a longer name such as
            // xmlnsx.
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
        // Shifted only after the test, so at the '>' of "-->" both remembered characters are
        // dashes.
        FPrev2 = FPrev1;
        FPrev1 = c;
        if (FInXmlDeclaration && FState == TState::Pi && !end && FXmlDeclaration.size() < 512)
            FXmlDeclaration += c;
        if (end) {
            if (FInXmlDeclaration && FState == TState::Pi) {
                FInXmlDeclaration = false;
                endXmlDeclaration();
            }
            // Comments and instructions occur both inside and outside the DOCTYPE's brackets;
            // FInSubset tells which state to go back to.
            FState = FInSubset ? TState::Subset : TState::Text;
        }
        return true;
    }
    case TState::Doctype:
        // Quotes are tracked so that a '>' or '[' within an identifier does not end or open
        // anything.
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
            // Back to Doctype, not Text: the closing '>' is still to come.
            FState = TState::Doctype;
        }
        return true;
    case TState::SubsetLead:
        return lead(c, true) || follow(c);
    case TState::Declaration:
        // Must run before FQuote changes below: declarationChar then sees an opening quote with
        // FQuote still 0 and a closing one with it still set, which keeps both out of the value's
        // length.
        declarationChar(c);
        // This total runs over all attribute lists of the document and is not reset between them,
        // unlike the count of a start tag.
        if (FDeclaredAttributes > FMax) {
            FCut = TCut::Declarations;
            return false;
        }
        if (FQuote) {
            if (c == FQuote)
                FQuote = 0;
        } else if (c == '"' || c == '\'') {
            FQuote = c;
        } else if (c == '>') {
            // Reached only outside quotes, so a '>' inside an entity's value does not end the
            // declaration.
            endDeclaration();
            FState = FInSubset ? TState::Subset : TState::Text;
        }
        return true;
    }
    return true;
}

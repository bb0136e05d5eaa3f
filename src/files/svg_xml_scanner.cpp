/*
 * Walks a restricted form of XML directly over the input bytes, one token per readNext(), and
 * gives up on whatever lies outside that form, such as names beyond ASCII or a document type with
 * an internal subset. begin() must succeed first: it reads the XML declaration and clears the
 * walk's state, after which step() looks at the bytes at FPos and hands them to the routine for
 * that construct. Names, values and texts stay undecoded views of the input, checked while
 * scanning and decoded when value() or text() asks. FOpen, FDeclared and FInnermost carry the open
 * elements and their namespace prefixes from start tag to end tag.
 */
#include "files/svg_xml_scanner.h"

#include "model/utf8_text.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The colon is left out because name() handles it itself, as the divider between prefix and local
// part.
bool isNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Bytes that end a plain run: in an attribute value, in character data;
// and the bytes of a name after its first.
struct TByteClasses {
    // Both quotes end a run, since the table does not know which one opened the value;
    // attributeValue() steps over the other one.
    std::array<bool, 256> attr{};
    // A ']' ends a run so that charData() can look for "]]>", which XML forbids in character data.
    std::array<bool, 256> text{};
    std::array<bool, 256> name{};
    TByteClasses()
    {
        for (int c = 0; c < 256; ++c) {
            // Tab, line feed and carriage return count as odd too, so the scanning loops see each
            // of them and decide what it means there.
            const bool odd = c < 0x20 || c >= 0x7f;
            attr[c] = odd || c == '"' || c == '\'' || c == '<' || c == '&';
            text[c] = odd || c == '<' || c == '&' || c == ']';
            name[c] = isNameChar(static_cast<unsigned char>(c));
        }
    }
};

// Built on the first call and shared from then on; the language makes that first initialisation
// happen once even with several threads.
const TByteClasses& classes()
{
    static const TByteClasses k;
    return k;
}

// The first byte from p on that is a control character, DEL, beyond ASCII or
// one of the given (c1, c2, c3, c4); n when there is none. Sixteen bytes at
// a time where the processor can; the table gives the same bytes.
template <char c1, char c2, char c3, char c4>
size_t skipPlain(const char* s, size_t p, size_t n, const std::array<bool, 256>& table)
{
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7f);
    const __m128i k1 = _mm_set1_epi8(c1), k2 = _mm_set1_epi8(c2), k3 = _mm_set1_epi8(c3), k4 = _mm_set1_epi8(c4);
    // A block is loaded when all its sixteen bytes lie before n, so nothing past the end is read;
    // a shorter tail goes through the table below.
    while (p + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
        // Signed: bytes beyond ASCII are below the blank too.
        __m128i m = _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del));
        m = _mm_or_si128(m, _mm_or_si128(_mm_cmpeq_epi8(v, k1), _mm_cmpeq_epi8(v, k2)));
        m = _mm_or_si128(m, _mm_or_si128(_mm_cmpeq_epi8(v, k3), _mm_cmpeq_epi8(v, k4)));
        const int mask = _mm_movemask_epi8(m);
        // Bit i of the mask stands for byte p + i, so the lowest set bit is the first hit: a mask
        // of binary 11000 gives p + 3.
        if (mask != 0)
            return p + size_t(__builtin_ctz(unsigned(mask)));
        p += 16;
    }
#endif
    // The table has to mark the same bytes as the template's characters. Otherwise the result
    // would depend on whether a byte falls in a block or in the tail.
    while (p < n && !table[static_cast<unsigned char>(s[p])])
        ++p;
    return p;
}

// A character this reader takes as it stands: the XML characters without
// the C1 controls and the noncharacters, which are left to the full reader.
bool plainCharacter(uint32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0a || c == 0x0d;
    // DEL (0x7f) fails this test and the next one refuses it along with the C1 controls.
    if (c < 0x7f)
        return true;
    if (c < 0xa0)
        return false;
    if (c >= 0xd800 && c <= 0xdfff)
        return false;
    if (c >= 0xfdd0 && c <= 0xfdef)
        return false;
    // Matches the last two code points of every plane: both 0xfffe and 0x1ffff give 0xfffe under
    // the mask.
    if ((c & 0xfffe) == 0xfffe)
        return false;
    return c <= 0x10ffff;
}

// The length of the well-formed UTF-8 sequence of a plain character at p (a
// byte of 0x80 or more); 0 for anything else.
size_t utf8Length(std::string_view s, size_t p)
{
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(p);
    size_t n;
    uint32_t v;
    // 0xc0 and 0xc1 are missing because they could lead nothing but overlong forms of ASCII
    // characters.
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
        v = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        v = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        v = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is refused before its missing bytes would be
    // read.
    if (p + n > s.size())
        return 0;
    for (size_t i = 1; i < n; ++i) {
        const unsigned char d = b(p + i);
        if ((d & 0xc0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82 and then
        // 0x20ac.
        v = (v << 6) | (d & 0x3f);
    }
    // Overlong forms.
    if ((n == 3 && v < 0x800) || (n == 4 && v < 0x10000))
        return 0;
    // Surrogates written as UTF-8 end here: ED A0 80 has a valid shape but decodes to 0xd800,
    // which is not a plain character.
    return plainCharacter(v) ? n : 0;
}

// A reference after its '&' at p: the five named ones and numeric ones of
// plain characters. Sets `end` past its ';' and `code` to its character.
bool reference(std::string_view s, size_t p, size_t& end, uint32_t& code)
{
    const std::string_view rest = s.substr(p);
    static const struct {
        std::string_view name;
        char c;
    } named[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
    // The ';' is part of each name compared, so "&lt" without it, or a longer name such as
    // "&ltx;", does not match.
    for (const auto& n : named)
        if (rest.substr(0, n.name.size()) == n.name) {
            end = p + n.name.size();
            code = uint32_t(n.c);
            return true;
        }
    if (rest.empty() || rest[0] != '#')
        return false;
    size_t i = 1;
    // Only a small 'x' marks hexadecimal, as in XML; in "&#X41;" the 'X' is no digit, so no digits
    // are counted and the reference is refused.
    const bool hex = rest.size() > 1 && rest[1] == 'x';
    if (hex)
        ++i;
    uint32_t v = 0;
    size_t digits = 0;
    for (; i < rest.size(); ++i, ++digits) {
        const unsigned char c = static_cast<unsigned char>(rest[i]);
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        // "&#x41;" gives 4 and then 4 * 16 + 1 = 65, an 'A'. The limit tested after each digit
        // keeps v at 0x10ffff or less before the next multiplication, so 32 bits cannot overflow
        // however many digits follow.
        v = v * (hex ? 16 : 10) + uint32_t(d);
        if (v > 0x10ffff)
            return false;
    }
    // `end` and `code` are set only on success; on failure the caller's values stay as they were.
    if (digits == 0 || i >= rest.size() || rest[i] != ';' || !plainCharacter(v))
        return false;
    end = p + i + 1;
    code = v;
    return true;
}

// A QString holds UTF-16, so a code from 0x10000 up takes two units, which fromUcs4() produces.
void appendCode(QString& out, uint32_t code)
{
    if (code < 0x10000) {
        out += QChar(char16_t(code));
    } else {
        const char32_t c = code;
        out += QString::fromUcs4(&c, 1);
    }
}

// UTF-8 bytes decoded with every character kept, each byte-order mark at
// the start of a value or a text too (as Qt's reader keeps them, decoding
// the document whole).
QString decodeUtf8(const char* p, size_t n)
{
    return utf8TextKeepingMarks(p, qsizetype(n));
}

// Appends the bytes [from, to), which hold no reference, decoding UTF-8.
void appendBytes(QString& out, std::string_view s, size_t from, size_t to)
{
    // The range is empty when two references stand side by side or one opens or closes the value.
    if (to > from)
        out += decodeUtf8(s.data() + from, to - from);
}

} // namespace

const TSvgXmlScanner::TAttribute* TSvgXmlScanner::TAttributes::find(std::string_view qualifiedName) const
{
    for (const TAttribute* a = FBegin; a != FEnd; ++a)
        if (a->name == qualifiedName)
            return a;
    return nullptr;
}

QString TSvgXmlScanner::TAttributes::value(std::string_view qualifiedName) const
{
    const TAttribute* a = find(qualifiedName);
    // A null string marks a missing attribute, which a caller can tell from one that is present
    // but empty.
    if (!a)
        return QString();
    if (a->plain) {
        // Never null, as an empty value is not.
        QString v = decodeUtf8(a->raw.data(), a->raw.size());
        if (v.isNull())
            v = QLatin1String("");
        return v;
    }
    return decodeAttribute(a->raw);
}

// Expects a raw value that attributeValue() has accepted. The result of reference() is not tested
// below, and the loop relies on it having moved `end` past the ';'.
QString TSvgXmlScanner::decodeAttribute(std::string_view raw)
{
    QString out = QLatin1String("");
    // The raw length is an upper bound: no UTF-8 sequence has fewer bytes than its UTF-16 form has
    // units, and a reference is longer than its character.
    out.reserve(qsizetype(raw.size()));
    size_t from = 0;
    for (size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c == '&') {
            appendBytes(out, raw, from, i);
            size_t end = i;
            uint32_t code = 0;
            reference(raw, i + 1, end, code); // checked when read
            appendCode(out, code);
            // Scanning goes on behind the reference, so its character is not looked at again:
            // "&#10;" stays a line feed while a line feed written as such becomes a blank, and
            // "&amp;lt;" yields the text "&lt;".
            i = from = end;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            appendBytes(out, raw, from, i);
            out += QLatin1Char(' ');
            // A line break of two characters is one.
            i += (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
            from = i;
        } else {
            ++i;
        }
    }
    appendBytes(out, raw, from, raw.size());
    return out;
}

QString TSvgXmlScanner::text() const
{
    // Plain text has no carriage return and no reference, so its bytes decode directly; tabs and
    // line feeds stand as they are, unlike in attributes.
    if (FTextPlain)
        return decodeUtf8(FText.data(), FText.size());
    QString out;
    out.reserve(qsizetype(FText.size()));
    size_t from = 0;
    for (size_t i = 0; i < FText.size();) {
        const char c = FText[i];
        // In a CDATA section '&' is an ordinary character, so "&lt;" there stays four characters.
        if (c == '&' && !FTextCdata) {
            appendBytes(out, FText, from, i);
            size_t end = i;
            uint32_t code = 0;
            reference(FText, i + 1, end, code);
            appendCode(out, code);
            i = from = end;
        } else if (c == '\r') {
            // Line ends are unified as XML asks: "\r\n" and a lone "\r" both become "\n". A
            // carriage return written as "&#13;" comes in through the branch above and is kept.
            appendBytes(out, FText, from, i);
            out += QLatin1Char('\n');
            i += (i + 1 < FText.size() && FText[i + 1] == '\n') ? 2 : 1;
            from = i;
        } else {
            ++i;
        }
    }
    appendBytes(out, FText, from, FText.size());
    return out;
}

// Puts the walk back just behind the XML declaration. The outcome flags FFailed and
// FTooManyAttributes are not touched here; begin() clears them.
void TSvgXmlScanner::reset()
{
    FPos = FContentStart;
    FSeenRoot = false;
    FSeenDoctype = false;
    FPendingEnd = false;
    FSawHigh = false;
    FToken = NoToken;
    FName = {};
    FQualifiedName = {};
    FForeign = false;
    FText = {};
    FAttributes.clear();
    FOpen.clear();
    FDeclared.clear();
    FInnermost.clear();
}

bool TSvgXmlScanner::begin()
{
    // Cleared before the prolog is read, so that after a failed begin() readNext() answers
    // EndDocument at once.
    FStarted = false;
    FFailed = false;
    FTooManyAttributes = false;
    FPos = 0;
    if (!prolog()) {
        FFailed = true;
        return false;
    }
    // Has to be set before reset(), which takes FPos from it.
    FContentStart = FPos;
    reset();
    FStarted = true;
    return true;
}

// Reads the whole document once to learn whether this scanner can take it, then rewinds so that
// the caller's walk begins at the first token. Stopping at the attribute limit does not count as a
// failure here, since FFailed stays false in that case.
bool TSvgXmlScanner::check()
{
    if (!begin())
        return false;
    while (readNext() != EndDocument) {
    }
    // Saved now because begin() clears FFailed.
    const bool ok = !FFailed;
    begin();
    return ok;
}

TSvgXmlScanner::TokenType TSvgXmlScanner::readNext()
{
    // Once the walk has ended, for whatever reason, further calls keep answering EndDocument and
    // move nothing.
    if (!FStarted || FFailed || FToken == EndDocument)
        return FToken = EndDocument;
    for (;;) {
        TStep s = step();
        // A document declared as US-ASCII is read here only while it is.
        if (FAsciiOnly && FSawHigh) {
            // Beats the attribute limit: with FTooManyAttributes cleared, the test below records a
            // plain failure, even when the same step also met the limit.
            s = TStep::Bad;
            FTooManyAttributes = false;
        }
        if (s == TStep::Token)
            return FToken;
        if (s == TStep::Skip)
            continue;
        // Too many attributes ends the walk without setting FFailed, so the two outcomes can be
        // told apart afterwards.
        if (s == TStep::Bad && !FTooManyAttributes)
            FFailed = true;
        return FToken = EndDocument;
    }
}

// Moves past the blanks in either case; the result is false only when blanks were required and
// none stood there.
bool TSvgXmlScanner::blanks(bool required)
{
    const char* const s = FBytes.data();
    const size_t n = FBytes.size();
    size_t p = FPos;
    while (p < n && isBlank(static_cast<unsigned char>(s[p])))
        ++p;
    const bool any = p > FPos;
    FPos = p;
    return !required || any;
}

// Reads a name with at most one prefix. `colon` is the offset of the colon within the name, 5 for
// "xlink:href", or npos without a prefix. FPos moves only on success.
bool TSvgXmlScanner::name(std::string_view& out, size_t& colon)
{
    const char* const s = FBytes.data();
    const size_t n = FBytes.size();
    const auto& nameChar = classes().name;
    size_t p = FPos;
    colon = std::string_view::npos;
    // An optional prefix and its colon, then the local part.
    for (int part = 0; part < 2; ++part) {
        // Runs for the local part too, so "a:" and "a:1" are refused.
        if (p >= n || !isNameStart(static_cast<unsigned char>(s[p])))
            return false;
        ++p;
        while (p < n && nameChar[static_cast<unsigned char>(s[p])])
            ++p;
        if (part == 0 && p < n && s[p] == ':') {
            colon = p - FPos;
            ++p;
        } else {
            break;
        }
    }
    // Anything that reads on as a name (a second colon, a character beyond
    // ASCII) is not a plain name.
    if (p < n && (s[p] == ':' || static_cast<unsigned char>(s[p]) >= 0x80))
        return false;
    out = FBytes.substr(FPos, p - FPos);
    FPos = p;
    return true;
}

bool TSvgXmlScanner::name(std::string_view& out)
{
    size_t colon;
    return name(out, colon);
}

// The XML declaration at the very start, after an optional UTF-8 byte-order mark.
bool TSvgXmlScanner::prolog()
{
    // Set anew at each begin(), as only a declaration naming US-ASCII turns it on.
    FAsciiOnly = false;
    const bool bom = FBytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom)
        FPos = 3;
    const std::string_view start = FBytes.substr(FPos);
    if (start.substr(0, 5) != "<?xml" || start.size() < 6 || !isBlank(static_cast<unsigned char>(start[5])))
        return true; // no declaration (a target beginning with "xml" is refused later)
    FPos += 5;
    // One pseudo-attribute: blanks, its name, '=', its quoted value.
    auto item = [&](std::string_view key, std::string_view& value) {
        // Every failure puts FPos back here, so an optional item that is absent leaves the
        // position for the next one to be tried.
        const size_t back = FPos;
        if (!blanks(true) || FBytes.substr(FPos, key.size()) != key) {
            FPos = back;
            return false;
        }
        FPos += key.size();
        blanks(false);
        if (FPos >= FBytes.size() || FBytes[FPos] != '=') {
            FPos = back;
            return false;
        }
        ++FPos;
        blanks(false);
        if (FPos >= FBytes.size() || (FBytes[FPos] != '"' && FBytes[FPos] != '\'')) {
            FPos = back;
            return false;
        }
        const char q = FBytes[FPos++];
        const size_t end = FBytes.find(q, FPos);
        if (end == std::string_view::npos) {
            FPos = back;
            return false;
        }
        value = FBytes.substr(FPos, end - FPos);
        FPos = end + 1;
        return true;
    };
    // The items are tried in the one order XML allows. With "standalone" before "encoding", the
    // encoding is still unread when "?>" is expected, and the declaration is refused.
    std::string_view version, encoding, standalone;
    if (!item("version", version) || version != "1.0")
        return false;
    if (item("encoding", encoding)) {
        QByteArray e(encoding.data(), qsizetype(encoding.size()));
        e = e.toLower();
        // A byte-order mark names UTF-8, which another declared encoding contradicts.
        if (e == "us-ascii" && !bom)
            FAsciiOnly = true;
        else if (e != "utf-8")
            return false;
    }
    if (item("standalone", standalone) && standalone != "yes" && standalone != "no")
        return false;
    blanks(false);
    if (FBytes.substr(FPos, 2) != "?>")
        return false;
    FPos += 2;
    return true;
}

// Checks the inside of comments, CDATA sections and processing instructions, where references mean
// nothing. Bytes beyond ASCII are noted in FSawHigh here as well, so they also break a US-ASCII
// declaration.
bool TSvgXmlScanner::validText(size_t from, size_t to)
{
    for (size_t i = from; i < to;) {
        const unsigned char c = static_cast<unsigned char>(FBytes[i]);
        if (c < 0x80) {
            if ((c < 0x20 && !isBlank(c)) || c == 0x7f)
                return false;
            ++i;
            continue;
        }
        // The sequence is bounded by the input, not by `to`, yet cannot run over it: callers pass
        // the start of an ASCII delimiter, which is no continuation byte.
        const size_t n = utf8Length(FBytes, i);
        if (n == 0)
            return false;
        FSawHigh = true;
        i += n;
    }
    return true;
}

TSvgXmlScanner::TStep TSvgXmlScanner::step()
{
    // Attributes belong to the start tag just read, so every step drops those of the one before.
    FAttributes.clear();
    if (FPendingEnd) {
        // The end of an element written as <a/>.
        FPendingEnd = false;
        // Popped before closeDeclarations(), which compares depths with the number of elements
        // still open. FName still holds the name from the start tag.
        FOpen.pop_back();
        closeDeclarations();
        FToken = EndElement;
        return TStep::Token;
    }
    // The input may end only after a root element that has been closed; an empty document or an
    // open element is Bad.
    if (FPos >= FBytes.size())
        return FSeenRoot && FOpen.empty() ? TStep::End : TStep::Bad;
    // Text outside the root has been checked to be blanks and yields no token.
    if (FBytes[FPos] != '<')
        return charData() ? (FOpen.empty() ? TStep::Skip : TStep::Token) : TStep::Bad;
    const std::string_view rest = FBytes.substr(FPos);
    if (rest.substr(0, 2) == "</")
        return endTag() ? TStep::Token : TStep::Bad;
    if (rest.substr(0, 2) == "<?")
        return processingInstruction() ? TStep::Skip : TStep::Bad;
    if (rest.substr(0, 4) == "<!--")
        return comment() ? TStep::Skip : TStep::Bad;
    if (rest.substr(0, 9) == "<![CDATA[")
        return !FOpen.empty() && cdata() ? TStep::Token : TStep::Bad;
    if (rest.substr(0, 9) == "<!DOCTYPE")
        return doctype() ? TStep::Skip : TStep::Bad;
    // Catches other markup declarations. It has to come after the comment, CDATA and DOCTYPE
    // tests, which share this beginning.
    if (rest.substr(0, 2) == "<!")
        return TStep::Bad;
    return startTag() ? TStep::Token : TStep::Bad;
}

bool TSvgXmlScanner::charData()
{
    const auto& table = classes().text;
    const size_t from = FPos;
    bool plain = true;
    const char* const s = FBytes.data();
    const size_t n = FBytes.size();
    size_t p = FPos;
    // Only three characters matter besides the odd ones, so '<' is given twice to fill the fourth
    // place.
    while ((p = skipPlain<'<', '&', ']', '<'>(s, p, n, table)) < n) {
        const unsigned char c = static_cast<unsigned char>(s[p]);
        if (c == '<')
            break;
        if (c == '\t' || c == '\n') {
            ++p;
        } else if (c == '\r') {
            plain = false;
            ++p;
        } else if (c == ']') {
            // Tested at each ']' in turn, so "]]]>" is refused as well: the first ']' passes and
            // the second begins "]]>".
            if (FBytes.substr(p, 3) == "]]>")
                return false;
            ++p;
        } else if (c == '&') {
            size_t end;
            uint32_t code;
            if (!reference(FBytes, p + 1, end, code))
                return false;
            plain = false;
            p = end;
        } else if (c >= 0x80) {
            const size_t len = utf8Length(FBytes, p);
            if (len == 0)
                return false;
            // Set for bytes in the file, not for references: a US-ASCII document may still write
            // "&#233;".
            FSawHigh = true;
            p += len;
        } else {
            return false;
        }
    }
    FPos = p;
    // Outside the root element only blanks may stand.
    if (FOpen.empty())
        for (size_t i = from; i < p; ++i)
            if (!isBlank(static_cast<unsigned char>(s[i])))
                return false;
    FText = FBytes.substr(from, FPos - from);
    FTextPlain = plain;
    FTextCdata = false;
    FToken = Characters;
    return true;
}

// A section is a Characters token of its own, not joined with the text around it, and may be
// empty.
bool TSvgXmlScanner::cdata()
{
    const size_t from = FPos + 9;
    const size_t end = FBytes.find("]]>", from);
    if (end == std::string_view::npos || !validText(from, end))
        return false;
    FText = FBytes.substr(from, end - from);
    FTextCdata = true;
    FTextPlain = FText.find('\r') == std::string_view::npos;
    FPos = end + 3;
    FToken = Characters;
    return true;
}

bool TSvgXmlScanner::comment()
{
    const size_t from = FPos + 4;
    const size_t dashes = FBytes.find("--", from);
    // XML allows "--" in a comment only as part of its end, so the first one found has to be
    // followed by '>'. "<!-- a -- b -->" and "<!-- a --->" are both refused.
    if (dashes == std::string_view::npos || dashes + 2 >= FBytes.size() || FBytes[dashes + 2] != '>')
        return false;
    if (!validText(from, dashes))
        return false;
    FPos = dashes + 3;
    return true;
}

bool TSvgXmlScanner::processingInstruction()
{
    FPos += 2;
    std::string_view target;
    if (!name(target) || target.find(':') != std::string_view::npos)
        return false;
    // The declaration's own target, in any case, stands only at the start.
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
        return false;
    // A target may stand without data, as in "<?a?>"; otherwise a blank has to part the two.
    if (FBytes.substr(FPos, 2) == "?>") {
        FPos += 2;
        return true;
    }
    if (!blanks(true))
        return false;
    const size_t end = FBytes.find("?>", FPos);
    if (end == std::string_view::npos || !validText(FPos, end))
        return false;
    FPos = end + 2;
    return true;
}

bool TSvgXmlScanner::doctype()
{
    // A document type may appear once and only ahead of the root element.
    if (FSeenRoot || FSeenDoctype)
        return false;
    FSeenDoctype = true;
    FPos += 9;
    std::string_view root;
    if (!blanks(true) || !name(root) || root.find(':') != std::string_view::npos)
        return false;
    // Reads a quoted literal and leaves FPos behind its closing quote. A public identifier is held
    // to the characters XML lists for it; a system identifier to printable ASCII without '&' and
    // '<', which is narrower than XML.
    auto literal = [&](bool pubid) {
        if (FPos >= FBytes.size() || (FBytes[FPos] != '"' && FBytes[FPos] != '\''))
            return false;
        const char q = FBytes[FPos++];
        const size_t end = FBytes.find(q, FPos);
        if (end == std::string_view::npos)
            return false;
        for (size_t i = FPos; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(FBytes[i]);
            const bool ok = pubid ? (c == ' ' || c == '\r' || c == '\n' || (c >= 'a' && c <= 'z') ||
                                     (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                     std::string_view("-'()+,./:=?;!*#@$_%").find(char(c)) != std::string_view::npos)
                                  : (c >= 0x20 && c < 0x7f && c != '&' && c != '<');
            if (!ok)
                return false;
        }
        FPos = end + 1;
        return true;
    };
    const size_t back = FPos;
    if (blanks(true)) {
        const std::string_view rest = FBytes.substr(FPos);
        if (rest.substr(0, 6) == "SYSTEM") {
            FPos += 6;
            if (!blanks(true) || !literal(false))
                return false;
        } else if (rest.substr(0, 6) == "PUBLIC") {
            FPos += 6;
            if (!blanks(true) || !literal(true) || !blanks(true) || !literal(false))
                return false;
        } else {
            // The blanks belonged to no identifier, as in "<!DOCTYPE svg >"; they are given back
            // and skipped again below.
            FPos = back;
        }
    }
    blanks(false);
    // An internal subset (entity declarations and the like) is left to the full reader.
    if (FPos >= FBytes.size() || FBytes[FPos] != '>')
        return false;
    ++FPos;
    return true;
}

// Leaves in a.raw the bytes between the quotes and FPos behind the closing one. a.plain says that
// those bytes are the value as they stand, needing only UTF-8 decoding; a.ascii says that the
// value, once its references are replaced, holds nothing beyond ASCII.
bool TSvgXmlScanner::attributeValue(TAttribute& a)
{
    if (FPos >= FBytes.size() || (FBytes[FPos] != '"' && FBytes[FPos] != '\''))
        return false;
    const char q = FBytes[FPos];
    const size_t from = FPos + 1;
    const auto& table = classes().attr;
    const char* const s = FBytes.data();
    const size_t n = FBytes.size();
    a.plain = true;
    a.ascii = true;
    size_t p = from;
    while ((p = skipPlain<'"', '\'', '<', '&'>(s, p, n, table)) < n) {
        const unsigned char c = static_cast<unsigned char>(s[p]);
        if (c == static_cast<unsigned char>(q)) {
            a.raw = FBytes.substr(from, p - from);
            FPos = p + 1;
            return true;
        }
        // The quote that did not open the value is an ordinary character in it.
        if (c == '"' || c == '\'') {
            ++p;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            a.plain = false;
            ++p;
        } else if (c == '&') {
            size_t end;
            uint32_t code;
            if (!reference(FBytes, p + 1, end, code))
                return false;
            a.plain = false;
            // A reference is written in ASCII but may stand for more: "&#233;" makes the value
            // non-ASCII.
            if (code >= 0x80)
                a.ascii = false;
            p = end;
        } else if (c >= 0x80) {
            const size_t len = utf8Length(FBytes, p);
            if (len == 0)
                return false;
            FSawHigh = true;
            a.ascii = false;
            p += len;
        } else {
            return false; // '<', a control character
        }
    }
    // The input ended before the closing quote.
    return false;
}

bool TSvgXmlScanner::startTag()
{
    if (FSeenRoot && FOpen.empty())
        return false; // a second root element
    ++FPos;
    std::string_view qname;
    size_t qcolon;
    if (!name(qname, qcolon))
        return false;
    FNewPrefixes.clear();
    FNewPrefixSet.clear();
    bool defaultDeclared = false;
    bool empty = false;
    for (;;) {
        // Remembers whether blanks came before the next item: an attribute needs them, while '>'
        // and "/>" do not.
        const size_t before = FPos;
        blanks(false);
        const bool spaced = FPos > before;
        if (FPos >= FBytes.size())
            return false;
        if (FBytes[FPos] == '>') {
            ++FPos;
            break;
        }
        if (FBytes.substr(FPos, 2) == "/>") {
            FPos += 2;
            empty = true;
            break;
        }
        // Attributes are parted by blanks.
        if (!spaced)
            return false;
        TAttribute a;
        if (!name(a.name, a.colon))
            return false;
        blanks(false);
        if (FPos >= FBytes.size() || FBytes[FPos] != '=')
            return false;
        ++FPos;
        blanks(false);
        if (!attributeValue(a))
            return false;
        if (a.name == "xmlns") {
            // A default namespace other than SVG's (the reserved ones
            // included) is left to the full reader.
            if (defaultDeclared || !a.plain || a.raw != "http://www.w3.org/2000/svg")
                return false;
            defaultDeclared = true;
        } else if (a.name.substr(0, 6) == "xmlns:") {
            const std::string_view prefix = a.name.substr(6);
            // Empty, reserved or repeated declarations are left to the full reader.
            if (!a.plain || a.raw.empty() || prefix == "xml" || prefix == "xmlns" ||
                a.raw == "http://www.w3.org/XML/1998/namespace" || a.raw == "http://www.w3.org/2000/xmlns/" ||
                !FNewPrefixSet.insert(prefix).second)
                return false;
            FNewPrefixes.push_back({prefix, a.raw});
        } else {
            // Namespace declarations do not get here, so they do not count towards the limit. The
            // tag is given up at the first attribute over it, without reading the rest.
            FAttributes.push_back(a);
            if (qsizetype(FAttributes.size()) > FMaxAttributes) {
                FTooManyAttributes = true;
                return false;
            }
        }
    }
    // Entered only now that the whole tag is read, because the element and its attributes may use
    // a prefix declared later in the same tag. The depth is the number of elements open outside
    // this one, 0 for the root.
    for (TDeclared& d : FNewPrefixes) {
        d.depth = FOpen.size();
        const auto [at, added] = FInnermost.try_emplace(d.prefix, FDeclared.size());
        if (!added) {
            // Remembers the outer declaration this one hides. If the root's "a" is entry 0 and a
            // child declares "a" as entry 1, then `shadowed` is 0 and FInnermost points to 1 until
            // the child closes.
            d.shadowed = at->second;
            at->second = FDeclared.size();
        }
        FDeclared.push_back(d);
    }
    if (!namespacesOk(qname, qcolon))
        return false;
    FOpen.push_back(qname);
    FSeenRoot = true;
    FName = qcolon == std::string_view::npos ? qname : qname.substr(qcolon + 1);
    FQualifiedName = qname;
    // namespacesOk() has made sure that the prefix is declared, so the pointer is not null.
    // Without a prefix the element is in SVG's namespace or in none, as no other default namespace
    // gets this far.
    FForeign = qcolon != std::string_view::npos && *namespaceOf(qname.substr(0, qcolon)) != "http://www.w3.org/2000/svg";
    FPendingEnd = empty;
    FToken = StartElement;
    return true;
}

// Gives the innermost declaration of the prefix, or null when there is none. The pointer leads
// into FDeclared, so use it before declarations are added or removed.
const std::string_view* TSvgXmlScanner::namespaceOf(std::string_view prefix) const
{
    const auto it = FInnermost.find(prefix);
    return it == FInnermost.end() ? nullptr : &FDeclared[it->second].uri;
}

// Call after the element has left FOpen: its declarations then have a depth equal to FOpen.size().
// When a child of the root closes, one element remains open, so entries of depth 1 go and the
// root's, of depth 0, stay.
void TSvgXmlScanner::closeDeclarations()
{
    while (!FDeclared.empty() && FDeclared.back().depth >= FOpen.size()) {
        const TDeclared& d = FDeclared.back();
        // SIZE_MAX means that no outer declaration was hidden, so the prefix becomes unknown
        // again; otherwise the outer one takes effect once more.
        if (d.shadowed == SIZE_MAX)
            FInnermost.erase(d.prefix);
        else
            FInnermost[d.prefix] = d.shadowed;
        FDeclared.pop_back();
    }
}

bool TSvgXmlScanner::namespacesOk(std::string_view qname, size_t elementColon)
{
    if (elementColon != std::string_view::npos) {
        const std::string_view prefix = qname.substr(0, elementColon);
        if (prefix == "xml" || prefix == "xmlns" || !namespaceOf(prefix))
            return false;
    }
    // Prefixed attributes: the prefix declared, and no two of one namespace
    // and local name.
    FPrefixed.clear();
    for (const TAttribute& a : FAttributes) {
        const size_t colon = a.colon;
        // An attribute without a prefix is in no namespace, whatever default is declared, so the
        // check for equal names below is enough for it.
        if (colon == std::string_view::npos)
            continue;
        const std::string_view prefix = a.name.substr(0, colon);
        static const std::string_view xmlNamespace = "http://www.w3.org/XML/1998/namespace";
        // The prefix "xml" is bound by the standard and needs no declaration.
        const std::string_view* uri = prefix == "xml" ? &xmlNamespace : namespaceOf(prefix);
        if (!uri || prefix == "xmlns")
            return false;
        const std::string_view local = a.name.substr(colon + 1);
        // Finds duplicates whose written names differ: with a and b bound to the same namespace,
        // a:x and b:x are one attribute twice.
        if (!FPrefixed.emplace(*uri, local).second)
            return false;
    }
    // The same qualified name twice.
    const size_t n = FAttributes.size();
    // Up to 16 attributes are compared pairwise, at most 120 comparisons and no allocation; longer
    // lists are sorted, so that the work does not grow with the square of their number.
    if (n <= 16) {
        for (size_t i = 1; i < n; ++i) {
            const std::string_view a = FAttributes[i].name;
            for (size_t j = 0; j < i; ++j) {
                // Names are never empty; most differ in their length or last letter.
                const std::string_view b = FAttributes[j].name;
                if (a.size() == b.size() && a.back() == b.back() && a == b)
                    return false;
            }
        }
        return true;
    }
    std::vector<std::string_view> names;
    names.reserve(n);
    for (const TAttribute& a : FAttributes)
        names.push_back(a.name);
    std::sort(names.begin(), names.end());
    // Sorting has put equal names side by side, so comparing neighbours finds every repeat.
    return std::adjacent_find(names.begin(), names.end()) == names.end();
}

bool TSvgXmlScanner::endTag()
{
    FPos += 2;
    std::string_view qname;
    size_t colon;
    // The names have to match as written, prefix included, even if two prefixes stand for the same
    // namespace. The test for an empty FOpen comes first, as back() needs an element.
    if (FOpen.empty() || !name(qname, colon) || qname != FOpen.back())
        return false;
    blanks(false);
    if (FPos >= FBytes.size() || FBytes[FPos] != '>')
        return false;
    ++FPos;
    // Same order as for an element written as <a/>: the element goes first, then its declarations.
    FOpen.pop_back();
    closeDeclarations();
    FName = colon == std::string_view::npos ? qname : qname.substr(colon + 1);
    FToken = EndElement;
    return true;
}

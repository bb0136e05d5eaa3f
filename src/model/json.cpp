#include "model/json.h"

#include "model/number_format.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <charconv>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>

TJsonValue::TJsonValue(int i) : FType(Type::Number), FText(QString::number(i)) {}
TJsonValue::TJsonValue(long long i) : FType(Type::Number), FText(QString::number(i)) {}

TJsonValue::TJsonValue(double d) : FType(Type::Number)
{
    FText = std::isfinite(d) ? formatNumberTextD(d) : QStringLiteral("0.0");
}

TJsonValue::TJsonValue(const TJsonValue& o)
    : FType(o.FType), FBool(o.FBool),
      FText(o.FInPlace ? QString::fromLatin1(o.FInPlace, o.FInPlaceSize) : o.FText), FItems(o.FItems),
      FMembers(o.FMembers)
{
}

TJsonValue& TJsonValue::operator=(const TJsonValue& o)
{
    if (this != &o)
        *this = TJsonValue(o);
    return *this;
}

// Values whose text stays in the parsed bytes, made by the reader only.
struct TJsonInPlace {
    static TJsonValue make(TJsonValue::Type type, const char* p, qsizetype n)
    {
        TJsonValue v;
        v.FType = type;
        v.FInPlace = p;
        v.FInPlaceSize = qint32(n);
        return v;
    }
};

TJsonValue TJsonValue::numberText(const QString& text)
{
    TJsonValue v;
    v.FType = Type::Number;
    v.FText = text;
    return v;
}

TJsonValue TJsonValue::array()
{
    TJsonValue v;
    v.FType = Type::Array;
    return v;
}

TJsonValue TJsonValue::object()
{
    TJsonValue v;
    v.FType = Type::Object;
    return v;
}

TJsonValue TJsonValue::arrayOf(std::vector<TJsonValue>&& items)
{
    TJsonValue v = array();
    v.FItems = std::move(items);
    return v;
}

TJsonValue TJsonValue::objectOf(std::vector<TJsonMember>&& members)
{
    TJsonValue v = object();
    v.FMembers = std::move(members);
    return v;
}

void TJsonValue::reserve(int n)
{
    if (n <= 0)
        return;
    if (FType == Type::Array)
        FItems.reserve(static_cast<size_t>(n));
    else if (FType == Type::Object)
        FMembers.reserve(static_cast<size_t>(n));
}

QString TJsonValue::text() const
{
    switch (FType) {
    case Type::String:
    case Type::Number:
        return FInPlace ? QString::fromLatin1(FInPlace, FInPlaceSize) : FText;
    case Type::Bool:
        return FBool ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

TJsonValue& TJsonValue::append(TJsonValue v)
{
    if (FType != Type::Array)
        throw TJsonError("not a JSON array");
    FItems.push_back(std::move(v));
    return FItems.back();
}

int TJsonValue::size() const
{
    if (FType == Type::Array)
        return static_cast<int>(FItems.size());
    if (FType == Type::Object)
        return static_cast<int>(FMembers.size());
    return 0;
}

const TJsonValue& TJsonValue::at(int i) const
{
    if (FType != Type::Array)
        throw TJsonError("not a JSON array");
    if (i < 0 || i >= static_cast<int>(FItems.size()))
        throw TJsonError("JSON array index out of range");
    return FItems[static_cast<size_t>(i)];
}

TJsonValue& TJsonValue::add(const QString& key, TJsonValue v)
{
    if (FType != Type::Object)
        throw TJsonError("not a JSON object");
    if (TJsonValue* existing = find(key)) {
        *existing = std::move(v);
        return *existing;
    }
    FMembers.push_back({key, std::move(v)});
    return FMembers.back().value;
}

const TJsonValue* TJsonValue::find(const QString& key) const
{
    if (FType != Type::Object)
        return nullptr;
    for (const TJsonMember& m : FMembers)
        if (m.key == key)
            return &m.value;
    return nullptr;
}

TJsonValue* TJsonValue::find(const QString& key)
{
    return const_cast<TJsonValue*>(static_cast<const TJsonValue*>(this)->find(key));
}

const TJsonValue& TJsonValue::get(const QString& key) const
{
    if (FType != Type::Object)
        throw TJsonError("not a JSON object");
    if (const TJsonValue* v = find(key))
        return *v;
    throw TJsonError(QStringLiteral("JSON member \"%1\" not found").arg(key).toStdString());
}

bool TJsonValue::remove(const QString& key)
{
    for (auto it = FMembers.begin(); it != FMembers.end(); ++it) {
        if (it->key == key) {
            FMembers.erase(it);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- writer

namespace {

// Printable ASCII that is written as it stands.
inline bool isPlainJsonChar(char16_t c)
{
    return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\' && c != '/';
}

} // namespace

char* escapeJsonUnits(char* d, const char16_t* p, qsizetype n)
{
    static const char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (isPlainJsonChar(c)) {
            *d++ = static_cast<char>(c);
            continue;
        }
        *d++ = '\\';
        switch (c) {
        case '"': *d++ = '"'; continue;
        case '\\': *d++ = '\\'; continue;
        case '/': *d++ = '/'; continue;
        case '\b': *d++ = 'b'; continue;
        case '\f': *d++ = 'f'; continue;
        case '\n': *d++ = 'n'; continue;
        case '\r': *d++ = 'r'; continue;
        case '\t': *d++ = 't'; continue;
        default: break;
        }
        *d++ = 'u';
        *d++ = hex[(c >> 12) & 0xF];
        *d++ = hex[(c >> 8) & 0xF];
        *d++ = hex[(c >> 4) & 0xF];
        *d++ = hex[c & 0xF];
    }
    return d;
}

namespace {


void writeString(QByteArray& out, const QString& s)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    // In pieces, so that a long text (a picture's Base64) never asks for room
    // of six times its size at once.
    constexpr qsizetype kPiece = 4096;
    char* d = jsonRoom(out, std::min(n, kPiece) * 6 + 2);
    *d++ = '"';
    qsizetype i = 0;
    while (n - i > kPiece) {
        d = escapeJsonUnits(d, p + i, kPiece);
        i += kPiece;
        jsonRoomUsed(out, d);
        d = jsonRoom(out, std::min(n - i, kPiece) * 6 + 1);
    }
    d = escapeJsonUnits(d, p + i, n - i);
    *d++ = '"';
    jsonRoomUsed(out, d);
}

// A number's text is ASCII; it is narrowed in place, without a Latin-1 copy
// (a unit beyond Latin-1 becomes '?', as that conversion made it).
void writeNumber(QByteArray& out, const QString& t)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(t.utf16());
    const qsizetype n = t.size();
    const qsizetype at = out.size();
    if (out.capacity() < at + n)
        out.reserve(std::max(out.capacity() * 2, at + n));
    out.resize(at + n);
    char* d = out.data() + at;
    for (qsizetype k = 0; k < n; ++k)
        d[k] = p[k] < 0x100 ? static_cast<char>(p[k]) : '?';
}

void writeValue(QByteArray& out, const TJsonValue& v)
{
    switch (v.type()) {
    case TJsonValue::Type::Null: out += "null"; break;
    case TJsonValue::Type::Bool: out += v.boolValue() ? "true" : "false"; break;
    case TJsonValue::Type::Number: writeNumber(out, v.text()); break;
    case TJsonValue::Type::String: writeString(out, v.text()); break;
    case TJsonValue::Type::Array: {
        out += '[';
        bool first = true;
        for (const TJsonValue& item : v.items()) {
            if (!first)
                out += ',';
            first = false;
            writeValue(out, item);
        }
        out += ']';
        break;
    }
    case TJsonValue::Type::Object: {
        out += '{';
        bool first = true;
        for (const TJsonMember& m : v.members()) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, m.key);
            out += ':';
            writeValue(out, m.value);
        }
        out += '}';
        break;
    }
    }
}

// ---------------------------------------------------------------- reader

constexpr int kMaxJsonDepth = 512;

struct TStringViewHash {
    size_t operator()(QStringView v) const noexcept { return qHash(v, 0); }
    // The parser's shared texts are short: a few multiplications do.
    size_t operator()(std::string_view v) const noexcept
    {
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(v.size());
        const char* p = v.data();
        size_t n = v.size();
        for (; n >= 8; p += 8, n -= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        if (n > 0) {
            quint64 w = 0;
            std::memcpy(&w, p, n);
            h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
            h ^= h >> 29;
        }
        return size_t(h);
    }
};

// The text the parser walks: UTF-16 units of a QString, or the UTF-8 bytes of
// a file read in place (no UTF-16 copy of the whole file). Offsets in error
// messages count UTF-16 units either way.
template <class Ch>
struct TJsonSource;

template <>
struct TJsonSource<char16_t> {
    using View = QStringView;
    static QString toString(const char16_t* p, qsizetype n) { return QString(reinterpret_cast<const QChar*>(p), n); }
    static void append(QString& out, const char16_t* p, qsizetype n) { out.append(reinterpret_cast<const QChar*>(p), n); }
    static View view(const char16_t* p, qsizetype n) { return View(p, n); }
    static qsizetype utf16Offset(const char16_t*, qsizetype pos) { return pos; }
};

template <>
struct TJsonSource<char> {
    using View = std::string_view;
    // QString::fromUtf8 drops a leading byte-order mark; inside the text it is
    // a character like any other and stays.
    static QString toString(const char* p, qsizetype n)
    {
        if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
            return QChar(0xFEFF) + QString::fromUtf8(p + 3, n - 3);
        return QString::fromUtf8(p, n);
    }
    static void append(QString& out, const char* p, qsizetype n) { out.append(toString(p, n)); }
    static View view(const char* p, qsizetype n) { return View(p, size_t(n)); }
    static qsizetype utf16Offset(const char* p, qsizetype pos) { return toString(p, pos).size(); }
};

template <class Ch>
class JsonParser {
    using Src = TJsonSource<Ch>;
    using View = typename Src::View;

public:
    // One scratch list per nesting level: an object's members and an array's
    // items are gathered there and then moved into storage of the exact size,
    // so that a record of forty members costs one allocation, not seven.
    JsonParser(const Ch* text, qsizetype size, const char* sinkKey = nullptr, TJsonItemSink* sink = nullptr)
        : FText(text), FSize(size), FMemberScratch(kMaxJsonDepth + 2), FKeyIdScratch(kMaxJsonDepth + 2),
          FSeenScratch(kMaxJsonDepth + 2),
          FItemScratch(kMaxJsonDepth + 2),
          FSinkKey(sinkKey ? QString::fromLatin1(sinkKey) : QString()), FSink(sink) {}

    TJsonValue parseDocument()
    {
        skipWs();
        TJsonValue v = parseValue(0);
        skipWs();
        if (FPos != FSize)
            fail("unexpected text after the JSON value");
        return v;
    }

private:
    [[noreturn]] void fail(const char* what) const
    {
        throw TJsonError(QStringLiteral("Invalid JSON at offset %1: %2")
                             .arg(Src::utf16Offset(FText, FPos))
                             .arg(QLatin1String(what))
                             .toStdString());
    }
    char16_t at(qsizetype i) const { return static_cast<char16_t>(static_cast<std::make_unsigned_t<Ch>>(FText[i])); }
    void skipWs()
    {
        while (FPos < FSize) {
            const char16_t c = at(FPos);
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                ++FPos;
            else
                break;
        }
    }
    bool consume(const char* word)
    {
        const qsizetype n = qsizetype(std::strlen(word));
        if (FSize - FPos < n)
            return false;
        for (qsizetype i = 0; i < n; ++i)
            if (at(FPos + i) != char16_t(word[i]))
                return false;
        FPos += n;
        return true;
    }
    TJsonValue parseValue(int depth)
    {
        if (depth > kMaxJsonDepth)
            fail("nesting too deep");
        if (FPos >= FSize)
            fail("value expected");
        const char16_t c = at(FPos);
        if (c == '{')
            return parseObject(depth);
        if (c == '[')
            return parseArray(depth);
        if (c == '"')
            return parseStringValue();
        if (c == '-' || (c >= '0' && c <= '9'))
            return parseNumber();
        if (consume("true"))
            return TJsonValue(true);
        if (consume("false"))
            return TJsonValue(false);
        if (consume("null"))
            return TJsonValue();
        fail("value expected");
    }
    TJsonValue parseObject(int depth)
    {
        ++FPos; // {
        skipWs();
        if (FPos < FSize && at(FPos) == '}') {
            ++FPos;
            return TJsonValue::object();
        }
        std::vector<TJsonMember>& scratch = FMemberScratch[static_cast<size_t>(depth)];
        std::vector<int>& keyIds = FKeyIdScratch[static_cast<size_t>(depth)];
        std::vector<quint64>& seen = FSeenScratch[static_cast<size_t>(depth)];
        if (seen.empty())
            seen.resize(kInternedCount / 64);
        scratch.clear();
        keyIds.clear();
        size_t unnumbered = 0;
        for (;;) {
            skipWs();
            if (FPos >= FSize || at(FPos) != '"')
                fail("member name expected");
            int keyId = -1;
            QString key = parseShortString(&keyId);
            skipWs();
            if (FPos >= FSize || at(FPos) != ':')
                fail("':' expected");
            ++FPos;
            skipWs();
            TJsonValue value = depth == 0 && FSink && key == FSinkKey && FPos < FSize && at(FPos) == '['
                                   ? parseSunkArray()
                                   : parseValue(depth + 1);
            // A repeated key keeps its first place and takes the last value.
            // Two numbered keys are the same exactly when their numbers are
            // (the numbers met so far are marked in `seen`); a key without a
            // number is held against the others by its text.
            size_t same = scratch.size();
            if (keyId >= 0 && (seen[size_t(keyId) / 64] >> (keyId % 64) & 1u)) {
                same = size_t(std::find(keyIds.begin(), keyIds.end(), keyId) - keyIds.begin());
            } else if (keyId < 0 || unnumbered > 0) {
                for (size_t i = 0; i < scratch.size(); ++i)
                    if ((keyId < 0 || keyIds[i] < 0) && scratch[i].key == key) {
                        same = i;
                        break;
                    }
            }
            if (same < scratch.size()) {
                scratch[same].value = std::move(value);
            } else {
                scratch.push_back({std::move(key), std::move(value)});
                keyIds.push_back(keyId);
                if (keyId >= 0)
                    seen[size_t(keyId) / 64] |= quint64(1) << (keyId % 64);
                else
                    ++unnumbered;
            }
            if (moreFollow('}', "'}' expected", "',' or '}' expected"))
                continue;
            for (int id : keyIds)
                if (id >= 0)
                    seen[size_t(id) / 64] &= ~(quint64(1) << (id % 64));
            std::vector<TJsonMember> members;
            members.reserve(scratch.size());
            std::move(scratch.begin(), scratch.end(), std::back_inserter(members));
            scratch.clear();
            return TJsonValue::objectOf(std::move(members));
        }
    }
    TJsonValue parseArray(int depth)
    {
        ++FPos; // [
        skipWs();
        if (FPos < FSize && at(FPos) == ']') {
            ++FPos;
            return TJsonValue::array();
        }
        std::vector<TJsonValue>& scratch = FItemScratch[static_cast<size_t>(depth)];
        scratch.clear();
        for (;;) {
            skipWs();
            scratch.push_back(parseValue(depth + 1));
            if (moreFollow(']', "']' expected", "',' or ']' expected"))
                continue;
            std::vector<TJsonValue> items;
            items.reserve(scratch.size());
            std::move(scratch.begin(), scratch.end(), std::back_inserter(items));
            scratch.clear();
            return TJsonValue::arrayOf(std::move(items));
        }
    }
    // The root's array under the sink's key: each item goes to the sink as
    // soon as it is parsed; the tree keeps an empty array.
    TJsonValue parseSunkArray()
    {
        constexpr int depth = 1;
        FSink->begin();
        ++FPos; // [
        skipWs();
        if (FPos < FSize && at(FPos) == ']') {
            ++FPos;
            return TJsonValue::array();
        }
        for (;;) {
            skipWs();
            // The item's long texts and numbers stay in the bytes, which
            // outlive the sink's use of them.
            FInPlaceOk = std::is_same_v<Ch, char>;
            TJsonValue item = parseValue(depth + 1);
            FInPlaceOk = false;
            FSink->item(std::move(item));
            if (moreFollow(']', "']' expected", "',' or ']' expected"))
                continue;
            return TJsonValue::array();
        }
    }
    // After an item of a list: true past a ',' (another item follows), false
    // past the closing bracket; anything else is refused.
    bool moreFollow(char close, const char* missing, const char* unexpected)
    {
        skipWs();
        if (FPos >= FSize)
            fail(missing);
        if (at(FPos) == ',') {
            ++FPos;
            return true;
        }
        if (at(FPos) != close)
            fail(unexpected);
        ++FPos;
        return false;
    }
    // Member names, short texts and short numbers repeat from record to record
    // ("type", "LINE", "-1", "0"): one shared copy of each serves them all.
    // `id`, when given, is set to the copy's number in the shared list: two
    // texts with numbers are equal exactly when their numbers are. Texts not
    // in the list, and UTF-8 texts beyond ASCII (two faulty byte runs may
    // decode to one text), get -1.
    QString interned(qsizetype start, qsizetype end, int* id = nullptr)
    {
        if (id)
            *id = -1;
        const View view = Src::view(FText + start, end - start);
        TInternSlot* slot = internSlot(view);
        if (slot->used) {
            if (id)
                *id = slot->value.id;
            return slot->value.text;
        }
        QString copy = Src::toString(FText + start, end - start);
        if (FInternedSize < kInternedCount) {
            bool oneToOne = true;
            if constexpr (std::is_same_v<Ch, char>)
                for (qsizetype i = start; i < end && oneToOne; ++i)
                    oneToOne = at(i) < 0x80;
            const int number = oneToOne ? FNextInternedId++ : -1;
            addInterned(slot, view, TInterned{copy, number});
            if (id)
                *id = number;
        }
        return copy;
    }
    // The shared copy of a short text, if there is one or room for one.
    bool sharedCopy(qsizetype start, qsizetype end, QString& out)
    {
        if (const TInternSlot* slot = internSlot(Src::view(FText + start, end - start)); slot->used) {
            out = slot->value.text;
            return true;
        }
        if (FInternedSize >= kInternedCount)
            return false;
        out = interned(start, end);
        return true;
    }
    // A string value. Inside a sink's item, a text of ASCII without escapes
    // that has no shared copy is left in the bytes.
    TJsonValue parseStringValue()
    {
        if constexpr (std::is_same_v<Ch, char>) {
            if (FInPlaceOk) {
                const qsizetype start = FPos + 1;
                const qsizetype end = plainRunEnd<true>(start);
                if (end < FSize && at(end) == '"' && end > start && end - start <= kMaxInPlace) {
                    QString shared;
                    FPos = end + 1;
                    if (end - start <= kInternedLength && sharedCopy(start, end, shared))
                        return TJsonValue(shared);
                    return TJsonInPlace::make(TJsonValue::Type::String, FText + start, end - start);
                }
            }
        }
        return TJsonValue(parseShortString());
    }
    QString parseShortString(int* id = nullptr)
    {
        const qsizetype start = FPos + 1;
        qsizetype end = start;
        while (end < FSize && end - start <= kInternedLength) {
            const char16_t r = at(end);
            if (r == '"')
                break;
            if (r == '\\' || r < 0x20)
                return parseString();
            ++end;
        }
        if (end >= FSize || end - start > kInternedLength)
            return parseString();
        FPos = end + 1;
        return interned(start, end, id);
    }
    // The end of the run from `from` that holds no quote, backslash or
    // control character: where such a character is, or the end of the text.
    // UTF-8 text is looked at eight bytes at a time (long path texts and
    // Base64 pictures are most of a big file). `AsciiOnly` also ends the run
    // at a byte beyond ASCII.
    template <bool AsciiOnly = false>
    qsizetype plainRunEnd(qsizetype from) const
    {
        qsizetype end = from;
        if constexpr (std::is_same_v<Ch, char>) {
            constexpr quint64 ones = 0x0101010101010101ull;
            constexpr quint64 highs = 0x8080808080808080ull;
            while (FSize - end >= 8) {
                quint64 x;
                std::memcpy(&x, FText + end, 8);
                const quint64 q = x ^ (ones * quint64('"'));
                const quint64 b = x ^ (ones * quint64('\\'));
                // Some byte is zero (a quote or a backslash) or below 0x20.
                quint64 hit = ((q - ones) & ~q) | ((b - ones) & ~b) | ((x - ones * 0x20) & ~x);
                if constexpr (AsciiOnly)
                    hit |= x;
                if (hit & highs)
                    break;
                end += 8;
            }
        }
        while (end < FSize) {
            const char16_t r = at(end);
            if (r == '"' || r == '\\' || r < 0x20 || (AsciiOnly && r >= 0x80))
                break;
            ++end;
        }
        return end;
    }
    int hexDigit(char16_t c) const
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // A text in UTF-8 whose escapes are all of one character (a Base64
    // picture has "\/" every few dozen bytes) is unescaped into one byte
    // buffer and converted once, not run by run. False, with nothing read,
    // at a \u escape or anything the full reader must judge.
    bool parseSimpleUtf8String(QString& out)
    {
        QByteArray bytes;
        qsizetype pos = FPos;
        while (pos < FSize) {
            const qsizetype end = plainRunEnd(pos);
            if (end >= FSize || at(end) < 0x20)
                return false;
            if (at(end) == '"') {
                if (pos == FPos) {
                    out = Src::toString(FText + pos, end - pos);
                } else {
                    bytes.append(FText + pos, end - pos);
                    out = Src::toString(bytes.constData(), bytes.size());
                }
                FPos = end + 1;
                return true;
            }
            if (end + 1 >= FSize)
                return false;
            char c = 0;
            switch (at(end + 1)) {
            case '"': c = '"'; break;
            case '\\': c = '\\'; break;
            case '/': c = '/'; break;
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            default: return false;
            }
            bytes.append(FText + pos, end - pos);
            bytes.append(c);
            pos = end + 2;
        }
        return false;
    }
    QString parseString()
    {
        ++FPos; // opening quote
        QString out;
        if constexpr (std::is_same_v<Ch, char>) {
            if (parseSimpleUtf8String(out))
                return out;
        }
        while (FPos < FSize) {
            // A run without quote, backslash or control character is taken in one step.
            const qsizetype end = plainRunEnd(FPos);
            if (end > FPos) {
                if (out.isEmpty() && end < FSize && at(end) == '"') {
                    // The whole text in one run: one conversion, no append.
                    out = Src::toString(FText + FPos, end - FPos);
                    FPos = end + 1;
                    return out;
                }
                Src::append(out, FText + FPos, end - FPos);
                FPos = end;
                if (FPos >= FSize)
                    break;
            }
            const char16_t c = at(FPos++);
            if (c == '"')
                return out;
            if (c < 0x20)
                fail("control character in string");
            if (FPos >= FSize)
                fail("unterminated escape");
            const char16_t e = at(FPos++);
            switch (e) {
            case '"': out += QLatin1Char('"'); break;
            case '\\': out += QLatin1Char('\\'); break;
            case '/': out += QLatin1Char('/'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'u': {
                if (FPos + 4 > FSize)
                    fail("bad \\u escape");
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(at(FPos + i));
                    if (d < 0)
                        fail("bad \\u escape");
                    code = code * 16 + d;
                }
                FPos += 4;
                out += QChar(static_cast<char16_t>(code));
                break;
            }
            default:
                fail("unknown escape");
            }
        }
        fail("unterminated string");
    }
    TJsonValue parseNumber()
    {
        const qsizetype start = FPos;
        auto digit = [&]() { return FPos < FSize && at(FPos) >= '0' && at(FPos) <= '9'; };
        if (at(FPos) == '-')
            ++FPos;
        if (!digit())
            fail("digit expected");
        if (at(FPos) == '0')
            ++FPos;
        else
            while (digit()) ++FPos;
        if (FPos < FSize && at(FPos) == '.') {
            ++FPos;
            if (!digit())
                fail("digit expected");
            while (digit()) ++FPos;
        }
        if (FPos < FSize && (at(FPos) == 'e' || at(FPos) == 'E')) {
            ++FPos;
            if (FPos < FSize && (at(FPos) == '+' || at(FPos) == '-'))
                ++FPos;
            if (!digit())
                fail("digit expected");
            while (digit()) ++FPos;
        }
        if (FPos - start <= kInternedNumberLength)
            return TJsonValue::numberText(interned(start, FPos));
        if constexpr (std::is_same_v<Ch, char>)
            if (FInPlaceOk && FPos - start <= kMaxInPlace)
                return TJsonInPlace::make(TJsonValue::Type::Number, FText + start, FPos - start);
        return TJsonValue::numberText(Src::toString(FText + start, FPos - start));
    }

    const Ch* FText;
    qsizetype FSize;
    qsizetype FPos = 0;
    std::vector<std::vector<TJsonMember>> FMemberScratch;
    std::vector<std::vector<int>> FKeyIdScratch;
    std::vector<std::vector<quint64>> FSeenScratch;
    std::vector<std::vector<TJsonValue>> FItemScratch;
    static constexpr qsizetype kInternedLength = 24;
    static constexpr qsizetype kInternedNumberLength = 3;
    static constexpr size_t kInternedCount = 4096;
    static constexpr qsizetype kMaxInPlace = std::numeric_limits<qint32>::max();
    bool FInPlaceOk = false;
    struct TInterned {
        QString text;
        int id;
    };
    // The shared copies: an open table of a power-of-two size kept at most
    // half full, each text in the slot its hash names or the next free one.
    struct TInternSlot {
        bool used = false;
        View key;
        TInterned value;
    };
    std::vector<TInternSlot> FSlots = std::vector<TInternSlot>(64);
    size_t FInternedSize = 0;
    // The slot holding `v`, or the free slot where it would go.
    TInternSlot* internSlot(View v)
    {
        const size_t mask = FSlots.size() - 1;
        size_t i = TStringViewHash{}(v) & mask;
        while (FSlots[i].used && !(FSlots[i].key == v))
            i = (i + 1) & mask;
        return &FSlots[i];
    }
    void addInterned(TInternSlot* slot, View v, TInterned&& value)
    {
        slot->used = true;
        slot->key = v;
        slot->value = std::move(value);
        if (++FInternedSize * 2 <= FSlots.size())
            return;
        std::vector<TInternSlot> old(FSlots.size() * 2);
        old.swap(FSlots);
        for (TInternSlot& o : old) {
            if (!o.used)
                continue;
            TInternSlot* to = internSlot(o.key);
            to->used = true;
            to->key = o.key;
            to->value = std::move(o.value);
        }
    }
    int FNextInternedId = 0;
    QString FSinkKey;
    TJsonItemSink* FSink = nullptr;
};

} // namespace

QByteArray writeJson(const TJsonValue& v, bool withBom)
{
    QByteArray out;
    if (withBom)
        out += "\xEF\xBB\xBF";
    writeValue(out, v);
    return out;
}

void appendJson(QByteArray& out, const TJsonValue& v)
{
    writeValue(out, v);
}

void appendJsonKey(QByteArray& out, const QString& key)
{
    writeString(out, key);
    out += ':';
}

void appendJsonString(QByteArray& out, const QString& s)
{
    writeString(out, s);
}

char* jsonRoom(QByteArray& out, qsizetype n)
{
    const qsizetype at = out.size();
    if (out.capacity() < at + n)
        out.reserve(std::max(out.capacity() * 2, at + n));
    out.resize(at + n);
    return out.data() + at;
}

TJsonArrayWriter::TJsonArrayWriter(QByteArray& out, qsizetype expected, qsizetype after)
    : FOut(out), FExpected(std::max<qsizetype>(expected, 0)), FAfter(std::max<qsizetype>(after, 0)),
      FStart(out.size())
{
    FOut += '[';
}

void TJsonArrayWriter::append(const TJsonValue& item)
{
    writeValue(beginItem(), item);
    endItem();
}

QByteArray& TJsonArrayWriter::beginItem()
{
    if (FCount > 0)
        FOut += ',';
    return FOut;
}

void TJsonArrayWriter::endItem()
{
    if (++FCount == FNextCheck) {
        reserveForRest();
        FNextCheck *= 8;
    }
}

void TJsonArrayWriter::reserveForRest()
{
    // The items so far stand for the rest, with a quarter more for records
    // larger than the first ones; a short estimate only means the ordinary
    // growth takes over.
    const qsizetype left = FExpected - FCount;
    if (left <= 0)
        return;
    const qsizetype perItem = (FOut.size() - FStart) / FCount + 1;
    const qsizetype want = FOut.size() + left * perItem + left * perItem / 4 + FAfter + 64;
    if (FOut.capacity() < want)
        FOut.reserve(want);
}

void TJsonArrayWriter::reserveItems(qsizetype bytes)
{
    const qsizetype want = FOut.size() + std::max<qsizetype>(bytes, 0) + FExpected + FAfter + 64;
    if (FOut.capacity() < want)
        FOut.reserve(want);
    // The guesses stop; a short bound only means the ordinary growth.
    FNextCheck = std::numeric_limits<qsizetype>::max();
}

void TJsonArrayWriter::close()
{
    FOut += ']';
}

QString writeJsonString(const TJsonValue& v)
{
    return QString::fromLatin1(writeJson(v, false));
}

namespace {

QByteArrayView utf8Json(const QByteArray& utf8)
{
    QByteArrayView data(utf8);
    // The bytes are read in place. Up to three marks are skipped, as many as
    // the decoding to UTF-16 and the text's own leading U+FEFF always took.
    for (int i = 0; i < 3 && data.startsWith("\xEF\xBB\xBF"); ++i)
        data = data.sliced(3);
    return data;
}

QStringView utf16Json(const QString& text)
{
    QStringView view(text);
    if (!view.isEmpty() && view.at(0) == QChar(0xFEFF))
        view = view.sliced(1);
    return view;
}

}  // namespace

TJsonValue parseJson(const QByteArray& utf8)
{
    const QByteArrayView data = utf8Json(utf8);
    return JsonParser<char>(data.data(), data.size()).parseDocument();
}

TJsonValue parseJson(const QString& text)
{
    const QStringView view = utf16Json(text);
    return JsonParser<char16_t>(view.utf16(), view.size()).parseDocument();
}

TJsonValue parseJson(const QByteArray& utf8, const char* key, TJsonItemSink& sink)
{
    const QByteArrayView data = utf8Json(utf8);
    return JsonParser<char>(data.data(), data.size(), key, &sink).parseDocument();
}

TJsonValue parseJson(const QString& text, const char* key, TJsonItemSink& sink)
{
    const QStringView view = utf16Json(text);
    return JsonParser<char16_t>(view.utf16(), view.size(), key, &sink).parseDocument();
}

QString jsonToText(const TJsonValue& v)
{
    if (v.isString() || v.isNumber() || v.isBool())
        return v.text();
    throw TJsonError("a text value was expected");
}

namespace {

// A number's text (a JSON number, or a text such as "12.5" as the shape
// records hold many), read with std::from_chars straight from its UTF-16
// units: no trimming or conversion copies. Where it succeeds the general rule
// gives the same value (the whole text is one plain ASCII number, so there
// is nothing to trim); false for what that rule must judge (signs, spaces,
// long texts, values beyond double).
// A plain decimal ("-12.375": no exponent, at most 19 digits making at most
// 2^53, at most 22 after the point) is its digits over a power of ten, both
// exact doubles: one division gives the correctly rounded value that a full
// conversion gives. False for any other text.
bool plainDecimal(const char* p, const char* e, double& out)
{
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < e && *p == '-';
    if (negative)
        ++p;
    quint64 m = 0;
    const char* whole = p;
    while (p < e && *p >= '0' && *p <= '9')
        m = m * 10 + quint64(*p++ - '0');
    qsizetype digits = p - whole;
    qsizetype after = 0;
    if (p < e && *p == '.') {
        const char* fraction = ++p;
        while (p < e && *p >= '0' && *p <= '9')
            m = m * 10 + quint64(*p++ - '0');
        after = p - fraction;
        digits += after;
    }
    if (p != e || digits == 0 || digits > 19 || m > (quint64(1) << 53) || after > 22)
        return false;
    double v = double(m);
    if (after > 0)
        v /= kPow10[after];
    out = negative ? -v : v;
    return true;
}

// A number spelt in ASCII, read whole: a plain decimal in one exact step,
// anything else by the general conversion; partly read or infinite values
// are refused.
template <class T>
bool asciiNumber(const char* b, const char* e, T& out)
{
    if (b == e)
        return false;
    if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        if (plainDecimal(b, e, d)) {
            out = T(d);
            return true;
        }
    }
    T value{};
    std::from_chars_result res;
    if constexpr (std::is_floating_point_v<T>)
        res = std::from_chars(b, e, value, std::chars_format::general);
    else
        res = std::from_chars(b, e, value, 10);
    if (res.ec != std::errc() || res.ptr != e)
        return false;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value))
            return false;
    out = value;
    return true;
}

template <class T>
bool fastNumber(const TJsonValue& v, T& out)
{
    if (!v.isNumber() && !v.isString())
        return false;
    // Read in place: the bytes are the text.
    if (const QByteArrayView raw = v.asciiBytes(); !raw.isNull())
        return asciiNumber(raw.data(), raw.data() + raw.size(), out);
    const QString t = v.text();
    const qsizetype n = t.size();
    char buf[64];
    if (n == 0 || n > qsizetype(sizeof buf))
        return false;
    const char16_t* u = reinterpret_cast<const char16_t*>(t.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        if (u[i] > 0x7F)
            return false;
        buf[i] = static_cast<char>(u[i]);
    }
    return asciiNumber(buf, buf + n, out);
}

}  // namespace

double jsonToDouble(const TJsonValue& v)
{
    double fast = 0;
    if (fastNumber(v, fast))
        return fast;
    if (v.isNumber() || v.isString()) {
        double d = 0;
        if (parseNumber(v.text(), d))
            return d;
        throw TJsonError(QStringLiteral("\"%1\" is not a number").arg(v.text()).toStdString());
    }
    throw TJsonError("a number was expected");
}

float finiteFloat(double d)
{
    // A double beyond the float range would turn into infinity.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        throw TJsonError(QStringLiteral("%1 is out of range").arg(d).toStdString());
    return static_cast<float>(d);
}

float jsonToFloat(const TJsonValue& v)
{
    // A value beyond the single-precision range would become infinite and
    // poison every computation that meets it.
    const float f = static_cast<float>(jsonToDouble(v));
    if (!std::isfinite(f))
        throw TJsonError(QStringLiteral("\"%1\" is out of range").arg(v.text()).toStdString());
    return f;
}

int jsonToInt(const TJsonValue& v)
{
    long long fast = 0;
    if (fastNumber(v, fast) && fast >= INT32_MIN && fast <= INT32_MAX)
        return static_cast<int>(fast);
    if (v.isNumber() || v.isString()) {
        long long i = 0;
        if (parseInteger(v.text(), i) && i >= INT32_MIN && i <= INT32_MAX)
            return static_cast<int>(i);
        // A JSON number such as 3.0 or 1e2 is accepted when it is whole.
        double d = 0;
        if (v.isNumber() && parseNumber(v.text(), d) && d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX)
            return static_cast<int>(d);
        throw TJsonError(QStringLiteral("\"%1\" is not an integer").arg(v.text()).toStdString());
    }
    throw TJsonError("an integer was expected");
}

bool jsonToBool(const TJsonValue& v)
{
    if (v.isBool())
        return v.boolValue();
    // "-1" and "0", as the files write Booleans: a plain whole number reads
    // as the general rule below reads it, without its copies.
    long long fast = 0;
    if (fastNumber(v, fast))
        return fast != 0;
    if (v.isNumber() || v.isString()) {
        const QString t = v.text().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        long long i = 0;
        if (parseInteger(t, i))
            return i != 0;
    }
    throw TJsonError(QStringLiteral("\"%1\" is not a Boolean").arg(v.text()).toStdString());
}

TJsonValue boolText(bool b)
{
    return TJsonValue(b ? QStringLiteral("-1") : QStringLiteral("0"));
}

#include "model/json.h"

#include "model/number_format.h"
#include "model/utf8_text.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <QStringView>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <charconv>
#include <cstring>
#include <exception>
#include <string_view>
#include <type_traits>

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

// The decoded text of `n` UTF-8 bytes; inside a JSON text every U+FEFF is a
// character like any other and stays, however many come first.
QString utf8Text(const char* p, qsizetype n)
{
    return utf8TextKeepingMarks(p, n);
}

// The shared texts are short: a few multiplications do.
quint64 shortTextHash(const char* p, size_t n)
{
    quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(n);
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
    return h;
}

// True when the n bytes at p are ASCII with no backslash, eight at a time.
bool plainAscii(const char* p, size_t n)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    size_t i = 0;
    for (; n - i >= 8; i += 8) {
        quint64 x;
        std::memcpy(&x, p + i, 8);
        const quint64 b = x ^ (ones * quint64('\\'));
        // A byte beyond ASCII, or a zero byte in `b` (a backslash in `x`).
        if ((x | ((b - ones) & ~b)) & highs)
            return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80 || p[i] == '\\')
            return false;
    return true;
}

// The bytes the library reads, straight from the caller's text (a large file
// is never copied); a zero byte must follow them, which the library takes for
// the end. The library holds this stream by reference, so that the builder
// sees where it stands: a number, or a text without escapes, just read is
// then found in these bytes and can be left there for a sink's item.
// The library unescapes each text into `scratch` from its start ("in place"
// to the library, which writes where PutBegin says): a text unescaped is
// never longer than its bytes, so room for the whole text and its end mark
// is always enough, and only as much of it is touched as the longest text.
// The text is handed over there and read at once; the next text overwrites
// it. The library asks for the scratch at the start of each text (just past
// its opening quote) and behind each number (past its last digit): at the
// start of a text, the run of plain characters that opens it is copied in
// one step, so that the library goes character by character only from the
// first escape on (long path texts and Base64 pictures have none, or few).
class TJsonByteStream {
public:
    using Ch = char;
    TJsonByteStream(const char* text, size_t size, char* scratch)
        : FHead(text), FSrc(text), FEnd(text + size), FScratch(scratch), FDst(scratch)
    {
    }
    Ch Peek() const { return *FSrc; }
    Ch Take() { return *FSrc++; }
    size_t Tell() const { return size_t(FSrc - FHead); }
    const char* here() const { return FSrc; }
    const char* head() const { return FHead; }
    Ch* PutBegin()
    {
        FDst = FScratch;
        if (FSrc > FHead && FSrc[-1] == '"') {
            FRunStart = FSrc;
            const char* end = plainRunEnd(FSrc, FRunAscii);
            std::memcpy(FDst, FSrc, size_t(end - FSrc));
            FDst += end - FSrc;
            FSrc = end;
        }
        return FScratch;
    }
    // The text of n bytes just read where it stands in the parsed text, when
    // it is ASCII without escapes there (its opening run was all of it and
    // the stream is just past its closing quote); else null.
    const char* plainAsciiText(size_t n) const
    {
        if (!FRunAscii || FSrc - FRunStart != qsizetype(n) + 1 || FSrc[-1] != '"')
            return nullptr;
        return FRunStart;
    }
    void Put(Ch c) { *FDst++ = c; }
    void Flush() {}
    size_t PutEnd(Ch* begin) { return size_t(FDst - begin); }

private:
    // Where the run from `p` of characters that stand for themselves in a
    // text ends: at a quote, a backslash or a control character (the zero
    // byte behind the text is one), looked at eight bytes at a time.
    // `ascii` tells whether the run is all ASCII.
    const char* plainRunEnd(const char* p, bool& ascii) const
    {
        constexpr quint64 ones = 0x0101010101010101ull;
        constexpr quint64 highs = 0x8080808080808080ull;
        quint64 seen = 0;
        while (FEnd - p >= 8) {
            quint64 x;
            std::memcpy(&x, p, 8);
            const quint64 q = x ^ (ones * quint64('"'));
            const quint64 b = x ^ (ones * quint64('\\'));
            // Some byte is zero (a quote or a backslash) or below 0x20.
            if ((((q - ones) & ~q) | ((b - ones) & ~b) | ((x - ones * 0x20) & ~x)) & highs)
                break;
            seen |= x;
            p += 8;
        }
        while (*p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
            seen |= static_cast<unsigned char>(*p++);
        ascii = (seen & highs) == 0;
        return p;
    }

    const char* FHead;
    const char* FSrc;
    const char* FEnd;
    char* FScratch;
    char* FDst;
    // The opening run of the last text, and whether it is all ASCII.
    const char* FRunStart = nullptr;
    bool FRunAscii = false;
};

} // namespace

// The library reads a stream through the caller's object unless the stream's
// traits allow a local copy (the default, but said here as the builder reads
// the stream's place while the library reads it). The other ways the library
// drives the stream that this reader relies on are pinned by
// JsonLibraryContract in the tests: where it asks for writing room, which
// pointer and length it hands with a text and with a number, and where the
// stream stands at each hand-over.
namespace rapidjson {
template <>
struct StreamTraits<TJsonByteStream> {
    enum { copyOptimization = 0 };
};
} // namespace rapidjson

namespace {

// Member names, short texts and short numbers repeat from record to record
// ("type", "LINE", "-1", "0"): one shared copy of each serves them all. The
// table is open (a power-of-two list of slots looked at in turn) and keeps
// its own bytes of each text, as the library hands a text over in a buffer
// it reuses. Each entry's place is its number: two member names of ASCII in
// the table are the same name exactly when their numbers are.
class TSharedTexts {
public:
    static constexpr size_t kLength = 24;
    static constexpr size_t kCount = 4096;

    // The entry of the n bytes at p, added when new and there is room; -1
    // for a text too long or when the table is full.
    int find(const char* p, size_t n)
    {
        if (n > kLength)
            return -1;
        if (FSlots.empty())
            FSlots.assign(64, 0);
        const quint64 h = shortTextHash(p, n);
        const size_t mask = FSlots.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            const quint32 slot = FSlots[i];
            if (slot == 0)
                return FEntries.size() < kCount ? add(i, h, p, n) : -1;
            const TEntry& e = FEntries[slot - 1];
            if (e.hash == h && e.size == n && std::memcmp(e.bytes, p, n) == 0)
                return int(slot - 1);
        }
    }
    const QString& text(int entry) const { return FEntries[size_t(entry)].text; }
    bool holds(int entry, const char* p, size_t n) const
    {
        const TEntry& e = FEntries[size_t(entry)];
        return e.size == n && std::memcmp(e.bytes, p, n) == 0;
    }
    // The entry's number as a member name, or -1 for a text beyond ASCII
    // (two faulty byte runs may decode to one text).
    int nameId(int entry) const { return FEntries[size_t(entry)].ascii ? entry : -1; }

private:
    struct TEntry {
        QString text;
        quint64 hash;
        quint8 size;
        bool ascii;
        char bytes[kLength];
    };
    int add(size_t slot, quint64 h, const char* p, size_t n)
    {
        TEntry e{utf8Text(p, qsizetype(n)), h, quint8(n), plainAscii(p, n), {}};
        std::memcpy(e.bytes, p, n);
        FEntries.push_back(std::move(e));
        FSlots[slot] = quint32(FEntries.size());
        // At most half the slots are used, so that a look ends soon.
        if (FEntries.size() * 2 > FSlots.size()) {
            std::vector<quint32> table(FSlots.size() * 2, 0);
            const size_t mask = table.size() - 1;
            for (size_t k = 0; k < FEntries.size(); ++k) {
                size_t i = size_t(FEntries[k].hash) & mask;
                while (table[i] != 0)
                    i = (i + 1) & mask;
                table[i] = quint32(k + 1);
            }
            FSlots = std::move(table);
        }
        return int(FEntries.size() - 1);
    }
    std::vector<TEntry> FEntries;
    std::vector<quint32> FSlots;
};

// A list gathered in blocks that never move, kept from record to record: a
// long list is not moved again and again as it grows, and is then moved once
// into storage of its exact size.
template <class T>
class TBlockList {
public:
    size_t size() const { return FSize; }
    T& operator[](size_t i) { return FBlocks[i / kBlock][i % kBlock]; }
    void push_back(T&& v)
    {
        const size_t b = FSize / kBlock;
        if (b == FBlocks.size()) {
            FBlocks.emplace_back();
            FBlocks.back().reserve(kBlock);
        }
        FBlocks[b].push_back(std::move(v));
        ++FSize;
    }
    void clear()
    {
        for (size_t b = 0; b * kBlock < FSize; ++b)
            FBlocks[b].clear();
        FSize = 0;
    }
    // The items, in storage of their exact size; the list is left empty.
    std::vector<T> take()
    {
        std::vector<T> out;
        out.reserve(FSize);
        for (size_t b = 0; b * kBlock < FSize; ++b)
            std::move(FBlocks[b].begin(), FBlocks[b].end(), std::back_inserter(out));
        clear();
        return out;
    }

private:
    static constexpr size_t kBlock = 512;
    std::vector<std::vector<T>> FBlocks;
    size_t FSize = 0;
};

// Builds the value tree from the events of the library's SAX reader, which
// reads the text where it stands. The texts of an item handed to a sink that
// stand in the text as they are (ASCII without escapes), and its numbers,
// are left there.
class TJsonTreeBuilder {
public:
    // `marked` holds, in the order of the text, the unit each zero byte of the
    // unescaped strings stands for (see markLoneUnits).
    TJsonTreeBuilder(const char* sinkKey, TJsonItemSink* sink, const std::vector<char16_t>& marked,
                     const TJsonByteStream& stream)
        : FSinkKey(sinkKey ? QString::fromLatin1(sinkKey) : QString()), FSink(sink), FMarked(marked),
          FStream(stream)
    {
    }

    bool Null() { return scalar(TJsonValue()); }
    bool Bool(bool b) { return scalar(TJsonValue(b)); }
    // Numbers come as their text (numbers-as-strings), never through a double.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char*, rapidjson::SizeType n, bool)
    {
        // The number stands in the text as it is, just behind the stream
        // (the pointer handed over is where writing room was asked for,
        // which in place is past the number). A library that drives the
        // stream otherwise is refused here rather than misread.
        const char* p = FStream.here() - n;
        if (n == 0 || FStream.here() - FStream.head() < qsizetype(n) || !numberEnds(p, n)) {
            FFault = "the JSON library handed a number not found in the text";
            return false;
        }
        if (n <= kSharedNumberLength) {
            const int e = sharedEntry(p, n);
            return scalar(TJsonValue::numberText(e >= 0 ? FShared.text(e) : QString::fromLatin1(p, qsizetype(n))));
        }
        if (FInPlaceOk)
            return scalar(TJsonInPlace::make(TJsonValue::Type::Number, p, n));
        return scalar(TJsonValue::numberText(QString::fromLatin1(p, qsizetype(n))));
    }
    bool String(const char* p, rapidjson::SizeType n, bool)
    {
        if (hasMarks(p, n))
            return scalar(TJsonValue(markedText(p, n)));
        if (n <= TSharedTexts::kLength)
            if (const int e = sharedEntry(p, n); e >= 0)
                return scalar(TJsonValue(FShared.text(e)));
        if (FInPlaceOk && n > 0)
            if (const char* at = FStream.plainAsciiText(n))
                return scalar(TJsonInPlace::make(TJsonValue::Type::String, at, n));
        return scalar(TJsonValue(utf8Text(p, qsizetype(n))));
    }
    bool Key(const char* p, rapidjson::SizeType n, bool)
    {
        TFrame& f = FFrames[size_t(FDepth - 1)];
        if (hasMarks(p, n)) {
            f.key = markedText(p, n);
            f.keyId = -1;
        } else if (const int e = n <= TSharedTexts::kLength ? sharedEntry(p, n) : -1; e >= 0) {
            f.key = FShared.text(e);
            f.keyId = FShared.nameId(e);
        } else {
            f.key = utf8Text(p, qsizetype(n));
            f.keyId = -1;
        }
        return true;
    }
    bool StartObject() { return open(false); }
    bool StartArray() { return open(true); }
    bool EndObject(rapidjson::SizeType)
    {
        TFrame& f = FFrames[size_t(FDepth - 1)];
        return close(TJsonValue::objectOf(f.members.take()));
    }
    bool EndArray(rapidjson::SizeType)
    {
        TFrame& f = FFrames[size_t(FDepth - 1)];
        if (f.sunk) {
            FInPlaceOk = false;
            return close(TJsonValue::array());
        }
        return close(TJsonValue::arrayOf(f.items.take()));
    }

    TJsonValue takeRoot() { return std::move(FRoot); }
    // Why the builder stopped the reader, if it did.
    const char* fault() const { return FFault; }
    std::exception_ptr sinkError() const { return FSinkError; }

private:
    // Whether the n bytes at p begin and end as a JSON number does.
    static bool numberEnds(const char* p, size_t n)
    {
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        return (p[0] == '-' || digit(p[0])) && digit(p[n - 1]);
    }
    // One open array or object. The frames are kept when closed, so that the
    // lists of a level are reused from record to record: an object's members
    // are gathered there and then moved into storage of the exact size.
    struct TFrame {
        bool isArray = false;
        bool sunk = false;
        QString key;
        // The shared name number of `key`, or -1.
        int keyId = -1;
        TBlockList<TJsonValue> items;
        TBlockList<TJsonMember> members;
        // By shared name number, the member's place + 1 (0: not in this
        // object), and the numbers set, to clear them for the next object.
        std::vector<quint32> placeOfId;
        std::vector<quint32> ids;
        // The members whose names have no number, with the hash of each name;
        // once they are many, an open table of their places + 1 (low half)
        // and hashes (high half) by the hash.
        std::vector<quint32> others;
        std::vector<quint32> otherHashes;
        std::vector<quint64> otherSlots;
        // The shared entries of the short texts (names and values) met in
        // the last object or array of this level, in order, and how many of
        // this one's have been met: records of one kind hold the same names
        // in the same order, and mostly the same short values.
        std::vector<int> guesses;
        size_t met = 0;
    };
    static constexpr size_t kGuesses = 256;
    static constexpr size_t kIndexFrom = 16;
    static constexpr rapidjson::SizeType kSharedNumberLength = 3;

    // The shared entry of the short text at p, tried first against the one
    // met at the same place in the last object or array of this level.
    int sharedEntry(const char* p, size_t n)
    {
        if (FDepth == 0)
            return FShared.find(p, n);
        TFrame& f = FFrames[size_t(FDepth - 1)];
        const size_t k = f.met++;
        if (k < f.guesses.size()) {
            int& guess = f.guesses[k];
            if (guess >= 0 && FShared.holds(guess, p, n))
                return guess;
            return guess = FShared.find(p, n);
        }
        const int e = FShared.find(p, n);
        if (k < kGuesses)
            f.guesses.push_back(e);
        return e;
    }
    bool hasMarks(const char* p, size_t n) const
    {
        return FNextMarked < FMarked.size() && std::memchr(p, 0, n) != nullptr;
    }
    bool tooDeep()
    {
        if (FDepth <= kMaxJsonDepth)
            return false;
        FFault = "nesting too deep";
        return true;
    }
    bool open(bool isArray)
    {
        if (tooDeep())
            return false;
        const bool sunk = isArray && FSink && FDepth == 1 && !FFrames[0].isArray
                          && FFrames[0].key == FSinkKey;
        ++FDepth;
        if (FFrames.size() < size_t(FDepth))
            FFrames.emplace_back();
        TFrame& f = FFrames[size_t(FDepth - 1)];
        f.isArray = isArray;
        f.sunk = sunk;
        f.items.clear();
        f.members.clear();
        for (quint32 id : f.ids)
            f.placeOfId[id] = 0;
        f.ids.clear();
        f.others.clear();
        f.otherHashes.clear();
        f.otherSlots.clear();
        f.met = 0;
        if (sunk) {
            if (!callSink([this] { FSink->begin(); }))
                return false;
            // The item's long texts and numbers stay in the text, which
            // outlives the sink's use of them.
            FInPlaceOk = true;
        }
        return true;
    }
    bool close(TJsonValue&& v)
    {
        --FDepth;
        return place(std::move(v));
    }
    bool scalar(TJsonValue&& v)
    {
        if (tooDeep())
            return false;
        return place(std::move(v));
    }
    template <class F>
    bool callSink(F&& f)
    {
        try {
            f();
            return true;
        } catch (...) {
            FSinkError = std::current_exception();
            return false;
        }
    }
    // The place in `f.members` of the member named `f.key` (whose hash is
    // `hash`) when that name has no number, or -1.
    static qsizetype findOther(TFrame& f, quint32 hash)
    {
        if (f.otherSlots.empty()) {
            for (size_t k = 0; k < f.others.size(); ++k)
                if (f.otherHashes[k] == hash && f.members[f.others[k]].key == f.key)
                    return qsizetype(f.others[k]);
            return -1;
        }
        const size_t mask = f.otherSlots.size() - 1;
        for (size_t s = hash & mask;; s = (s + 1) & mask) {
            const quint64 slot = f.otherSlots[s];
            if (slot == 0)
                return -1;
            const auto place = quint32(slot) - 1;
            if (quint32(slot >> 32) == hash && f.members[place].key == f.key)
                return qsizetype(place);
        }
    }
    static void addOtherSlot(TFrame& f, quint32 place, quint32 hash)
    {
        const size_t mask = f.otherSlots.size() - 1;
        size_t s = hash & mask;
        while (f.otherSlots[s] != 0)
            s = (s + 1) & mask;
        f.otherSlots[s] = quint64(hash) << 32 | (place + 1);
    }
    // Notes the member at `place`, whose name has no number.
    static void addOther(TFrame& f, quint32 place, quint32 hash)
    {
        f.others.push_back(place);
        f.otherHashes.push_back(hash);
        if (f.others.size() < kIndexFrom)
            return;
        // At most half the slots are used, so that a look ends soon.
        if (f.others.size() * 2 <= f.otherSlots.size()) {
            addOtherSlot(f, place, hash);
            return;
        }
        f.otherSlots.assign(std::max<size_t>(64, f.otherSlots.size() * 2), 0);
        for (size_t k = 0; k < f.others.size(); ++k)
            addOtherSlot(f, f.others[k], f.otherHashes[k]);
    }
    // Puts a finished value into the list or object that holds it.
    bool place(TJsonValue&& v)
    {
        if (FDepth == 0) {
            FRoot = std::move(v);
            return true;
        }
        TFrame& f = FFrames[size_t(FDepth - 1)];
        if (f.isArray) {
            if (f.sunk)
                return callSink([&] { FSink->item(std::move(v)); });
            f.items.push_back(std::move(v));
            return true;
        }
        // A repeated key keeps its first place and takes the last value.
        TBlockList<TJsonMember>& members = f.members;
        const auto placeNow = quint32(members.size());
        if (f.keyId >= 0) {
            const auto id = quint32(f.keyId);
            if (id < f.placeOfId.size() && f.placeOfId[id] != 0) {
                members[f.placeOfId[id] - 1].value = std::move(v);
                return true;
            }
            if (id >= f.placeOfId.size())
                f.placeOfId.resize(std::min<size_t>(std::max<size_t>(id + 1, f.placeOfId.size() * 2),
                                                    TSharedTexts::kCount),
                                   0);
            f.placeOfId[id] = placeNow + 1;
            f.ids.push_back(id);
            members.push_back({std::move(f.key), std::move(v)});
            return true;
        }
        const auto hash = quint32(qHash(QStringView(f.key), 0));
        if (const qsizetype same = findOther(f, hash); same >= 0) {
            members[size_t(same)].value = std::move(v);
            return true;
        }
        members.push_back({std::move(f.key), std::move(v)});
        addOther(f, placeNow, hash);
        return true;
    }

    // A text with zero bytes: each is the next marked unit.
    QString markedText(const char* p, size_t n)
    {
        QString out;
        const char* end = p + n;
        while (const void* z = std::memchr(p, 0, size_t(end - p))) {
            const char* at = static_cast<const char*>(z);
            out.append(utf8Text(p, at - p));
            out.append(QChar(FNextMarked < FMarked.size() ? FMarked[FNextMarked++] : char16_t(0)));
            p = at + 1;
        }
        out.append(utf8Text(p, end - p));
        return out;
    }

    QString FSinkKey;
    TJsonItemSink* FSink = nullptr;
    const std::vector<char16_t>& FMarked;
    const TJsonByteStream& FStream;
    size_t FNextMarked = 0;
    std::vector<TFrame> FFrames;
    int FDepth = 0;
    bool FInPlaceOk = false;
    TJsonValue FRoot;
    const char* FFault = nullptr;
    std::exception_ptr FSinkError;
    TSharedTexts FShared;
};

// The offset of byte `at` of the text in UTF-16 units, as the decoded text
// counts them.
qsizetype utf16Offset(const char* p, size_t at)
{
    return utf8Text(p, qsizetype(at)).size();
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The unit of the \u escape at `p` (which has 6 bytes), or -1.
int escapedUnit(const char* p)
{
    if (p[0] != '\\' || p[1] != 'u')
        return -1;
    int unit = 0;
    for (int i = 2; i < 6; ++i) {
        const int d = hexValue(p[i]);
        if (d < 0)
            return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

// The next escape from `p` of half of a surrogate pair alone or of U+0000,
// with its unit; null when there is none.
const char* nextLoneUnit(const char* p, const char* end, char16_t& unitOut)
{
    while (end - p >= 2) {
        const char* slash = static_cast<const char*>(std::memchr(p, '\\', size_t(end - p)));
        if (!slash)
            break;
        p = slash;
        const int unit = end - p >= 6 ? escapedUnit(p) : -1;
        if (unit < 0) {
            p += 2;  // an escape of one character, or one the reader refuses
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && end - p >= 12) {
            const int low = escapedUnit(p + 6);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                p += 12;  // a whole pair
                continue;
            }
        }
        if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) {
            unitOut = char16_t(unit);
            return p;
        }
        p += 6;
    }
    return nullptr;
}

// A text may hold any UTF-16 unit, also half of a surrogate pair alone (the
// writer escapes each unit by itself), which the library refuses or turns
// into bytes that the decoding cannot tell from broken UTF-8. Each such
// escape, and each \u0000, is made \u0000 here (of the same length, so that
// offsets stay) and its unit listed in the order of the text: the zero bytes
// of the unescaped strings are then these units, as no zero byte is left
// unescaped in the text.
std::vector<char16_t> markLoneUnits(char* p, char* end)
{
    std::vector<char16_t> marked;
    char16_t unit = 0;
    while (const char* at = nextLoneUnit(p, end, unit)) {
        marked.push_back(unit);
        p += at - p;
        std::memcpy(p + 2, "0000", 4);
        p += 6;
    }
    return marked;
}

// Where and why the reader refused a text: a byte offset into the text.
struct TJsonFault {
    size_t offset;
    const char* what;
};

// Reads the `size` bytes at `text`, which a zero byte follows. Only a text
// with escapes that need marks (see markLoneUnits), which the program never
// writes but a user's file may hold, is read from a marked copy. Throws
// TJsonFault.
TJsonValue readJson(const char* text, qsizetype size, const char* sinkKey, TJsonItemSink* sink)
{
    Q_ASSERT(text[size] == '\0');
    if (size >= qsizetype(std::numeric_limits<rapidjson::SizeType>::max()))
        throw TJsonFault{0, "text too large"};
    QByteArray markedCopy;
    std::vector<char16_t> marked;
    char16_t unit = 0;
    if (nextLoneUnit(text, text + size, unit)) {
        markedCopy = QByteArray(text, size);
        marked = markLoneUnits(markedCopy.data(), markedCopy.data() + size);
        text = markedCopy.constData();
    }
    // Room for the longest text unescaped (see TJsonByteStream); left as the
    // system gives it, so that only what is written is touched.
    const std::unique_ptr<char[]> scratch(new char[size_t(size) + 1]);
    TJsonByteStream stream(text, size_t(size), scratch.get());
    TJsonTreeBuilder builder(sinkKey, sink, marked, stream);
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, builder);
    // The library takes a zero byte for the end of the text; there is none in
    // valid JSON (a text holds it only as an escape). It is looked for only
    // when the library stopped early.
    if (result.IsError() || stream.Tell() != size_t(size))
        if (const void* zero = std::memchr(text, 0, size_t(size)))
            throw TJsonFault{size_t(static_cast<const char*>(zero) - text), "zero byte in the text"};
    if (std::exception_ptr e = builder.sinkError())
        std::rethrow_exception(e);
    if (result.IsError())
        throw TJsonFault{result.Offset(),
                         builder.fault() ? builder.fault() : rapidjson::GetParseError_En(result.Code())};
    return builder.takeRoot();
}

[[noreturn]] void failAt(QByteArrayView text, const TJsonFault& fault)
{
    throw TJsonError(QStringLiteral("Invalid JSON at offset %1: %2")
                         .arg(utf16Offset(text.data(), std::min(fault.offset, size_t(text.size()))))
                         .arg(QLatin1String(fault.what))
                         .toStdString());
}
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

// Up to three leading marks are skipped, as many as the decoding to UTF-16
// and the text's own leading U+FEFF always took.
QByteArrayView utf8Json(const QByteArray& utf8)
{
    QByteArrayView data(utf8);
    for (int i = 0; i < 3 && data.startsWith("\xEF\xBB\xBF"); ++i)
        data = data.sliced(3);
    return data;
}

TJsonValue parseBytes(const QByteArray& utf8, const char* key, TJsonItemSink* sink)
{
    const QByteArrayView text = utf8Json(utf8);
    // The text is read where it stands: an array of bytes keeps a zero byte
    // after its end, except one over raw data, which is copied.
    QByteArray own;
    const char* bytes = text.data();
    if (!const_cast<QByteArray&>(utf8).data_ptr().isMutable()) {
        own = text.toByteArray();
        bytes = own.constData();
    }
    try {
        return readJson(bytes, text.size(), key, sink);
    } catch (const TJsonFault& fault) {
        failAt(text, fault);
    }
}

TJsonValue parseText(const QString& text, const char* key, TJsonItemSink* sink)
{
    QStringView view(text);
    if (!view.isEmpty() && view.at(0) == QChar(0xFEFF))
        view = view.sliced(1);
    const QByteArray work = view.toUtf8();
    try {
        return readJson(work.constData(), work.size(), key, sink);
    } catch (const TJsonFault& fault) {
        failAt(view.toUtf8(), fault);
    }
}

}  // namespace

TJsonValue parseJson(const QByteArray& utf8)
{
    return parseBytes(utf8, nullptr, nullptr);
}

TJsonValue parseJson(const QString& text)
{
    return parseText(text, nullptr, nullptr);
}

TJsonValue parseJson(const QByteArray& utf8, const char* key, TJsonItemSink& sink)
{
    return parseBytes(utf8, key, &sink);
}

TJsonValue parseJson(const QString& text, const char* key, TJsonItemSink& sink)
{
    return parseText(text, key, &sink);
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

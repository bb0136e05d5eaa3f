#pragma once
// The one JSON value type, writer and reader of the program. Objects keep their
// members in insertion order; numbers keep the exact text they were given or
// read with. Output is compact, "/" is written "\/" and every character outside
// printable ASCII is written as \uXXXX.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>
#include <vector>

class TJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value refused only for lying beyond the coordinate range the program's
// files hold (the text is well formed otherwise).
class TJsonRangeError : public TJsonError {
public:
    using TJsonError::TJsonError;
};

struct TJsonMember;

class TJsonValue {
public:
    enum class Type : quint8 { Null, Bool, Number, String, Array, Object };

    // The constructors are defined after TJsonMember, which the members list
    // needs complete.
    TJsonValue();
    TJsonValue(bool b);
    TJsonValue(int i);
    TJsonValue(long long i);
    // Written by the number-text rule (".0" on whole numbers); non-finite values
    // are written as 0.0 so that the file stays readable.
    TJsonValue(double d);
    TJsonValue(const QString& s);
    TJsonValue(const char* s);
    // A copy owns its text, also of a value read in place (see asciiBytes).
    TJsonValue(const TJsonValue& o);
    TJsonValue& operator=(const TJsonValue& o);
    TJsonValue(TJsonValue&&) noexcept = default;
    TJsonValue& operator=(TJsonValue&&) noexcept = default;

    // A JSON number with exactly this text (must be a valid JSON number).
    static TJsonValue numberText(const QString& text);
    static TJsonValue array();
    static TJsonValue object();
    // An array or object made from parts already built; the members' keys must
    // be distinct (the reader merges repeated keys before it calls this).
    static TJsonValue arrayOf(std::vector<TJsonValue>&& items);
    static TJsonValue objectOf(std::vector<TJsonMember>&& members);

    Type type() const { return FType; }
    bool isNull() const { return FType == Type::Null; }
    bool isBool() const { return FType == Type::Bool; }
    bool isNumber() const { return FType == Type::Number; }
    bool isString() const { return FType == Type::String; }
    bool isArray() const { return FType == Type::Array; }
    bool isObject() const { return FType == Type::Object; }

    // Scalars: the text of a string or number; "true"/"false" for a Boolean.
    QString text() const;
    bool boolValue() const { return FBool; }
    // The text of a string or number that the reader left in the parsed
    // bytes (ASCII without escapes): a reader of long texts and numbers takes
    // them from there with no copy. Null for every other value. Only the items
    // handed to a TJsonItemSink hold such values, and only while item() runs.
    QByteArrayView asciiBytes() const { return FInPlace ? QByteArrayView(FInPlace, FInPlaceSize) : QByteArrayView(); }

    // Room for n items or members, so that a writer that knows its record's size
    // grows the storage once.
    void reserve(int n);

    // Arrays.
    TJsonValue& append(TJsonValue v);
    int size() const;
    // Checked: throws TJsonError when not an array or out of range.
    const TJsonValue& at(int i) const;
    const std::vector<TJsonValue>& items() const { return FItems; }

    // Objects. `add` appends a member (replacing the value of an existing key in place).
    TJsonValue& add(const QString& key, TJsonValue v);
    bool contains(const QString& key) const { return find(key) != nullptr; }
    const TJsonValue* find(const QString& key) const;
    TJsonValue* find(const QString& key);
    // Throws TJsonError naming the key when the member is missing.
    const TJsonValue& get(const QString& key) const;
    bool remove(const QString& key);
    const std::vector<TJsonMember>& members() const { return FMembers; }

private:
    friend struct TJsonInPlace;
    Type FType = Type::Null;
    bool FBool = false;
    qint32 FInPlaceSize = 0;
    const char* FInPlace = nullptr;
    QString FText;
    std::vector<TJsonValue> FItems;
    std::vector<TJsonMember> FMembers;
};

struct TJsonMember {
    QString key;
    TJsonValue value;
};

inline TJsonValue::TJsonValue() = default;
inline TJsonValue::TJsonValue(bool b) : FType(Type::Bool), FBool(b) {}
inline TJsonValue::TJsonValue(const QString& s) : FType(Type::String), FText(s) {}
inline TJsonValue::TJsonValue(const char* s) : FType(Type::String), FText(QString::fromUtf8(s)) {}

// Compact UTF-8 text; with `withBom` the byte-order mark EF BB BF comes first.
QByteArray writeJson(const TJsonValue& v, bool withBom = false);
QString writeJsonString(const TJsonValue& v);
// Appends the compact text of `v` to `out`, exactly as writeJson writes it, so
// that a file writer can put out its envelope and then each record as it is
// made, never holding a tree of the whole list.
void appendJson(QByteArray& out, const TJsonValue& v);
// Appends `"key":` with the writer's escaping, for a member written by hand.
void appendJsonKey(QByteArray& out, const QString& key);
// Appends `s` as a JSON string, escaped as the writer escapes every string.
void appendJsonString(QByteArray& out, const QString& s);
// Writes the n UTF-16 units at `p` as the inside of a JSON string (no quotes),
// escaped as the writer escapes every string, at `d` (room for 6 bytes a
// unit), and returns the end.
char* escapeJsonUnits(char* d, const char16_t* p, qsizetype n);
// Room for `n` more bytes at the end of `out`, written in place by the caller,
// who then gives the end of what it wrote to jsonRoomUsed (the rest is cut).
// The buffer grows by doubling, so that many small records are not copied
// again and again.
char* jsonRoom(QByteArray& out, qsizetype n);
inline void jsonRoomUsed(QByteArray& out, const char* end)
{
    out.resize(end - out.constData());
}

// An array written item by item at the end of a buffer: "[" now, each item
// with its comma as it comes, "]" on close(). From the size of the first items
// the buffer is given room for all of them (and `after` bytes still to come
// behind the array) at once, so that a long list is not copied as it grows.
class TJsonArrayWriter {
public:
    TJsonArrayWriter(QByteArray& out, qsizetype expected, qsizetype after = 0);
    void append(const TJsonValue& item);
    // An item written by the caller straight into the buffer: beginItem puts
    // the comma and gives the buffer, endItem counts the item.
    QByteArray& beginItem();
    void endItem();
    void close();
    // Sets room for items of at most `bytes` in all (and what comes after
    // the array) at once, in place of the guesses from the first items: a
    // buffer that grows as the items come is copied each time it moves, and
    // the copy touches fresh memory.
    void reserveItems(qsizetype bytes);

private:
    void reserveForRest();
    QByteArray& FOut;
    qsizetype FExpected;
    qsizetype FAfter;
    qsizetype FStart;
    qsizetype FCount = 0;
    qsizetype FNextCheck = 8;
};
// Parses JSON text (a leading byte-order mark is skipped). Throws TJsonError with
// the offset of the fault for malformed input; nesting deeper than 512 is refused.
TJsonValue parseJson(const QByteArray& utf8);
TJsonValue parseJson(const QString& text);

// Takes the items of one array of the root object as the parser finishes each,
// so that a reader builds its records as it goes and no tree of the whole list
// is ever held. The array stays in the returned tree, empty.
class TJsonItemSink {
public:
    virtual ~TJsonItemSink() = default;
    // An array under the key starts; items of an earlier one (a repeated key)
    // are to be forgotten, as the tree keeps only a key's last value.
    virtual void begin() = 0;
    // The next item, in order. May throw; the parse then stops with that error.
    virtual void item(TJsonValue&& value) = 0;
};
// As parseJson, handing every item of the root object's array member `key`
// (Latin-1) to `sink`. Errors and what the tree holds otherwise are the same.
// The items may refer to `utf8` (see asciiBytes): a sink copies what it keeps.
TJsonValue parseJson(const QByteArray& utf8, const char* key, TJsonItemSink& sink);
TJsonValue parseJson(const QString& text, const char* key, TJsonItemSink& sink);

// Tolerant conversions of the file readers: numbers may be JSON numbers or
// numeric text; Booleans accept "-1"/"0", any non-zero integer, true/false in
// any letter case. Each throws TJsonError on a value of the wrong form.
QString jsonToText(const TJsonValue& v);
double jsonToDouble(const TJsonValue& v);
// Refuses (throws) a number that is not finite as a float, such as 1e308.
float jsonToFloat(const TJsonValue& v);
// The float of a double; throws TJsonError when it would not be finite.
float finiteFloat(double d);
int jsonToInt(const TJsonValue& v);
bool jsonToBool(const TJsonValue& v);
// Writes a Boolean as the text "-1" or "0".
TJsonValue boolText(bool b);

#include "model/json.h"

#include "model/number_format.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <unordered_map>

TJsonValue::TJsonValue(int i) : FType(Type::Number), FText(QString::number(i)) {}
TJsonValue::TJsonValue(long long i) : FType(Type::Number), FText(QString::number(i)) {}

TJsonValue::TJsonValue(double d) : FType(Type::Number)
{
    FText = std::isfinite(d) ? formatNumberTextD(d) : QStringLiteral("0.0");
}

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
        return FText;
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

void writeString(QByteArray& out, const QString& s)
{
    static const char hex[] = "0123456789ABCDEF";
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    if (out.capacity() < out.size() + n + 2)
        out.reserve(std::max(out.capacity() * 2, out.size() + n + 2));
    out += '"';
    qsizetype i = 0;
    while (i < n) {
        // A run of plain characters is copied in one step (long Base64 texts).
        qsizetype j = i;
        while (j < n && isPlainJsonChar(p[j]))
            ++j;
        if (j > i) {
            const qsizetype at = out.size();
            out.resize(at + (j - i));
            char* d = out.data() + at;
            for (qsizetype k = i; k < j; ++k)
                *d++ = static_cast<char>(p[k]);
            i = j;
            if (i == n)
                break;
        }
        const char16_t c = p[i++];
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '/': out += "\\/"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        out += "\\u";
        out += hex[(c >> 12) & 0xF];
        out += hex[(c >> 8) & 0xF];
        out += hex[(c >> 4) & 0xF];
        out += hex[c & 0xF];
    }
    out += '"';
}

void writeValue(QByteArray& out, const TJsonValue& v)
{
    switch (v.type()) {
    case TJsonValue::Type::Null: out += "null"; break;
    case TJsonValue::Type::Bool: out += v.boolValue() ? "true" : "false"; break;
    case TJsonValue::Type::Number: out += v.text().toLatin1(); break;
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
};

class JsonParser {
public:
    // One scratch list per nesting level: an object's members and an array's
    // items are gathered there and then moved into storage of the exact size,
    // so that a record of forty members costs one allocation, not seven.
    explicit JsonParser(const QString& s)
        : FText(s), FMemberScratch(kMaxJsonDepth + 2), FItemScratch(kMaxJsonDepth + 2) {}

    TJsonValue parseDocument()
    {
        skipWs();
        TJsonValue v = parseValue(0);
        skipWs();
        if (FPos != FText.size())
            fail("unexpected text after the JSON value");
        return v;
    }

private:
    [[noreturn]] void fail(const char* what) const
    {
        throw TJsonError(QStringLiteral("Invalid JSON at offset %1: %2").arg(FPos).arg(QLatin1String(what)).toStdString());
    }
    void skipWs()
    {
        while (FPos < FText.size()) {
            const char16_t c = FText[FPos].unicode();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                ++FPos;
            else
                break;
        }
    }
    bool consume(const char* word)
    {
        const QLatin1String w(word);
        if (FText.mid(FPos, w.size()) == w) {
            FPos += w.size();
            return true;
        }
        return false;
    }
    TJsonValue parseValue(int depth)
    {
        if (depth > kMaxJsonDepth)
            fail("nesting too deep");
        if (FPos >= FText.size())
            fail("value expected");
        const char16_t c = FText[FPos].unicode();
        if (c == '{')
            return parseObject(depth);
        if (c == '[')
            return parseArray(depth);
        if (c == '"')
            return TJsonValue(parseShortString());
        if (consume("true"))
            return TJsonValue(true);
        if (consume("false"))
            return TJsonValue(false);
        if (consume("null"))
            return TJsonValue();
        if (c == '-' || (c >= '0' && c <= '9'))
            return parseNumber();
        fail("value expected");
    }
    TJsonValue parseObject(int depth)
    {
        ++FPos; // {
        skipWs();
        if (FPos < FText.size() && FText[FPos] == QLatin1Char('}')) {
            ++FPos;
            return TJsonValue::object();
        }
        std::vector<TJsonMember>& scratch = FMemberScratch[static_cast<size_t>(depth)];
        scratch.clear();
        for (;;) {
            skipWs();
            if (FPos >= FText.size() || FText[FPos] != QLatin1Char('"'))
                fail("member name expected");
            QString key = parseShortString();
            skipWs();
            if (FPos >= FText.size() || FText[FPos] != QLatin1Char(':'))
                fail("':' expected");
            ++FPos;
            skipWs();
            TJsonValue value = parseValue(depth + 1);
            // A repeated key keeps its first place and takes the last value.
            auto same = std::find_if(scratch.begin(), scratch.end(),
                                     [&](const TJsonMember& m) { return m.key == key; });
            if (same != scratch.end())
                same->value = std::move(value);
            else
                scratch.push_back({std::move(key), std::move(value)});
            skipWs();
            if (FPos >= FText.size())
                fail("'}' expected");
            if (FText[FPos] == QLatin1Char(',')) {
                ++FPos;
                continue;
            }
            if (FText[FPos] == QLatin1Char('}')) {
                ++FPos;
                std::vector<TJsonMember> members;
                members.reserve(scratch.size());
                std::move(scratch.begin(), scratch.end(), std::back_inserter(members));
                scratch.clear();
                return TJsonValue::objectOf(std::move(members));
            }
            fail("',' or '}' expected");
        }
    }
    TJsonValue parseArray(int depth)
    {
        ++FPos; // [
        skipWs();
        if (FPos < FText.size() && FText[FPos] == QLatin1Char(']')) {
            ++FPos;
            return TJsonValue::array();
        }
        std::vector<TJsonValue>& scratch = FItemScratch[static_cast<size_t>(depth)];
        scratch.clear();
        for (;;) {
            skipWs();
            scratch.push_back(parseValue(depth + 1));
            skipWs();
            if (FPos >= FText.size())
                fail("']' expected");
            if (FText[FPos] == QLatin1Char(',')) {
                ++FPos;
                continue;
            }
            if (FText[FPos] == QLatin1Char(']')) {
                ++FPos;
                std::vector<TJsonValue> items;
                items.reserve(scratch.size());
                std::move(scratch.begin(), scratch.end(), std::back_inserter(items));
                scratch.clear();
                return TJsonValue::arrayOf(std::move(items));
            }
            fail("',' or ']' expected");
        }
    }
    // Member names and short texts repeat from record to record ("type",
    // "LINE", "-1"): one shared copy of each serves them all.
    QString parseShortString()
    {
        const QChar* text = FText.constData();
        const qsizetype start = FPos + 1;
        qsizetype end = start;
        while (end < FText.size() && end - start <= kInternedLength) {
            const char16_t r = text[end].unicode();
            if (r == '"')
                break;
            if (r == '\\' || r < 0x20)
                return parseString();
            ++end;
        }
        if (end >= FText.size() || end - start > kInternedLength)
            return parseString();
        const QStringView view(text + start, end - start);
        FPos = static_cast<decltype(FPos)>(end + 1);
        auto it = FInterned.find(view);
        if (it != FInterned.end())
            return it->second;
        QString copy = view.toString();
        if (FInterned.size() < kInternedCount)
            FInterned.emplace(QStringView(copy.constData(), copy.size()), copy);
        return copy;
    }
    int hexDigit(char16_t c) const
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    QString parseString()
    {
        ++FPos; // opening quote
        QString out;
        const QChar* text = FText.constData();
        while (FPos < FText.size()) {
            // A run without quote, backslash or control character is taken in one step.
            qsizetype end = FPos;
            while (end < FText.size()) {
                const char16_t r = text[end].unicode();
                if (r == '"' || r == '\\' || r < 0x20)
                    break;
                ++end;
            }
            if (end > FPos) {
                out.append(text + FPos, end - FPos);
                FPos = static_cast<decltype(FPos)>(end);
                if (FPos >= FText.size())
                    break;
            }
            const QChar qc = FText[FPos++];
            const char16_t c = qc.unicode();
            if (c == '"')
                return out;
            if (c < 0x20)
                fail("control character in string");
            if (FPos >= FText.size())
                fail("unterminated escape");
            const char16_t e = FText[FPos++].unicode();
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
                if (FPos + 4 > FText.size())
                    fail("bad \\u escape");
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(FText[FPos + i].unicode());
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
        const int start = FPos;
        auto digit = [&]() { return FPos < FText.size() && FText[FPos] >= QLatin1Char('0') && FText[FPos] <= QLatin1Char('9'); };
        if (FText[FPos] == QLatin1Char('-'))
            ++FPos;
        if (!digit())
            fail("digit expected");
        if (FText[FPos] == QLatin1Char('0'))
            ++FPos;
        else
            while (digit()) ++FPos;
        if (FPos < FText.size() && FText[FPos] == QLatin1Char('.')) {
            ++FPos;
            if (!digit())
                fail("digit expected");
            while (digit()) ++FPos;
        }
        if (FPos < FText.size() && (FText[FPos] == QLatin1Char('e') || FText[FPos] == QLatin1Char('E'))) {
            ++FPos;
            if (FPos < FText.size() && (FText[FPos] == QLatin1Char('+') || FText[FPos] == QLatin1Char('-')))
                ++FPos;
            if (!digit())
                fail("digit expected");
            while (digit()) ++FPos;
        }
        return TJsonValue::numberText(FText.mid(start, FPos - start));
    }

    // Read through const access only: a shared text must never be detached.
    const QString FText;
    int FPos = 0;
    std::vector<std::vector<TJsonMember>> FMemberScratch;
    std::vector<std::vector<TJsonValue>> FItemScratch;
    static constexpr qsizetype kInternedLength = 24;
    static constexpr size_t kInternedCount = 4096;
    std::unordered_map<QStringView, QString, TStringViewHash> FInterned;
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

QString writeJsonString(const TJsonValue& v)
{
    return QString::fromLatin1(writeJson(v, false));
}

TJsonValue parseJson(const QByteArray& utf8)
{
    QByteArrayView data(utf8);
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    return parseJson(QString::fromUtf8(data));
}

TJsonValue parseJson(const QString& text)
{
    if (!text.isEmpty() && text.at(0) == QChar(0xFEFF))
        return JsonParser(text.sliced(1)).parseDocument();
    return JsonParser(text).parseDocument();
}

QString jsonToText(const TJsonValue& v)
{
    if (v.isString() || v.isNumber() || v.isBool())
        return v.text();
    throw TJsonError("a text value was expected");
}

double jsonToDouble(const TJsonValue& v)
{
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

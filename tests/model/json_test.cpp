#include "model/json.h"
#include "model/number_format.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

TEST(Json, WriterKeepsOrderAndIsCompact)
{
    TJsonValue o = TJsonValue::object();
    o.add(QStringLiteral("z"), TJsonValue(QStringLiteral("1")));
    o.add(QStringLiteral("a"), TJsonValue(2));
    TJsonValue arr = TJsonValue::array();
    arr.append(TJsonValue::numberText(formatNumberText(12.5f)));
    arr.append(TJsonValue::numberText(formatNumberText(-3.0f)));
    o.add(QStringLiteral("pt"), arr);
    o.add(QStringLiteral("b"), TJsonValue(true));
    o.add(QStringLiteral("n"), TJsonValue());
    o.add(QStringLiteral("e"), TJsonValue::object());
    EXPECT_EQ(writeJson(o), QByteArray(R"({"z":"1","a":2,"pt":[12.5,-3.0],"b":true,"n":null,"e":{}})"));
    // Adding an existing key replaces its value where it stands.
    o.add(QStringLiteral("z"), TJsonValue(QStringLiteral("9")));
    EXPECT_TRUE(writeJson(o).startsWith(R"({"z":"9","a":2)"));
}

TEST(Json, EscapingTable)
{
    struct Case { QString in; const char* out; };
    const Case cases[] = {
        {QStringLiteral("a/b"), R"("a\/b")"},
        {QString::fromUtf8("\xC3\xA9"), R"("\u00E9")"},                 // é
        {QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"), R"("\u65E5\u672C")"}, // 日本
        {QStringLiteral("q\"b\\"), R"("q\"b\\")"},
        {QStringLiteral("\n\t\r\b\f"), R"("\n\t\r\b\f")"},
        {QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F), R"("\u0001\u001F\u007F")"},
        {QString::fromUtf8("\xF0\x9F\x91\x9C"), R"("\uD83D\uDC5C")"}, // a handbag, outside the BMP
    };
    for (const Case& c : cases) {
        TJsonValue v(c.in);
        EXPECT_EQ(writeJson(v), QByteArray(c.out));
        EXPECT_EQ(parseJson(writeJson(v)).text(), c.in);
    }
}

TEST(Json, ByteOrderMarkWrittenOnRequestAndSkippedOnRead)
{
    TJsonValue o = TJsonValue::object();
    o.add(QStringLiteral("k"), TJsonValue(QStringLiteral("v")));
    const QByteArray withBom = writeJson(o, true);
    EXPECT_TRUE(withBom.startsWith("\xEF\xBB\xBF{"));
    EXPECT_FALSE(writeJson(o, false).startsWith("\xEF"));
    EXPECT_EQ(parseJson(withBom).get(QStringLiteral("k")).text(), QStringLiteral("v"));
}

TEST(Json, ParserKeepsNumberTextAndOrder)
{
    const TJsonValue v = parseJson(QByteArray(R"( {"b": [1, 2.50, -3e2], "a": {"x": "\u65e5"}, "t": false} )"));
    ASSERT_TRUE(v.isObject());
    ASSERT_EQ(v.members().size(), 3u);
    EXPECT_EQ(v.members()[0].key, QStringLiteral("b"));
    EXPECT_EQ(v.get(QStringLiteral("b")).at(1).text(), QStringLiteral("2.50"));
    EXPECT_EQ(v.get(QStringLiteral("a")).get(QStringLiteral("x")).text(), QString::fromUtf8("\xE6\x97\xA5"));
    EXPECT_FALSE(v.get(QStringLiteral("t")).boolValue());
    // Written back, the document is identical apart from blanks.
    EXPECT_EQ(writeJson(v), QByteArray(R"({"b":[1,2.50,-3e2],"a":{"x":"\u65E5"},"t":false})"));
}

TEST(Json, MalformedInputGivesAnError)
{
    const char* bad[] = {"", "{", "{\"a\"}", "{\"a\":}", "[1,]", "[1 2]", "{\"a\":1,}", "\"abc", "\"\\x\"",
                         "\"\\u12G4\"", "01", "1.", "-", "tru", "{} x", "[\"a\nb\"]", "{'a':1}"};
    for (const char* t : bad)
        EXPECT_THROW(parseJson(QByteArray(t)), TJsonError) << t;
    // Deep nesting is refused rather than exhausting the stack.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_THROW(parseJson(deep), TJsonError);
}

TEST(Json, MissingMembersAndWrongShapesAreErrors)
{
    const TJsonValue v = parseJson(QByteArray(R"({"a":[1]})"));
    EXPECT_THROW(v.get(QStringLiteral("missing")), TJsonError);
    EXPECT_THROW(v.get(QStringLiteral("a")).at(1), TJsonError);
    EXPECT_THROW(v.at(0), TJsonError);
    EXPECT_EQ(v.find(QStringLiteral("missing")), nullptr);
}

TEST(Json, TolerantConversions)
{
    const TJsonValue v = parseJson(QByteArray(
        R"({"n":10,"s":"10.0","i":"-1","f":"1.5","bt":"TRUE","bf":"False","b1":"-1","b0":"0","b7":7,"c":"3,85","w":3.0})"));
    EXPECT_DOUBLE_EQ(jsonToDouble(v.get(QStringLiteral("n"))), 10.0);
    EXPECT_DOUBLE_EQ(jsonToDouble(v.get(QStringLiteral("s"))), 10.0);
    EXPECT_EQ(jsonToInt(v.get(QStringLiteral("i"))), -1);
    EXPECT_EQ(jsonToInt(v.get(QStringLiteral("w"))), 3);
    EXPECT_THROW(jsonToInt(v.get(QStringLiteral("f"))), TJsonError);
    EXPECT_TRUE(jsonToBool(v.get(QStringLiteral("bt"))));
    EXPECT_FALSE(jsonToBool(v.get(QStringLiteral("bf"))));
    EXPECT_TRUE(jsonToBool(v.get(QStringLiteral("b1"))));
    EXPECT_FALSE(jsonToBool(v.get(QStringLiteral("b0"))));
    EXPECT_TRUE(jsonToBool(v.get(QStringLiteral("b7"))));
    EXPECT_THROW(jsonToBool(v.get(QStringLiteral("f"))), TJsonError);
    EXPECT_THROW(jsonToDouble(v.get(QStringLiteral("c"))), TJsonError);
    EXPECT_EQ(writeJson(boolText(true)), QByteArray(R"("-1")"));
    EXPECT_EQ(writeJson(boolText(false)), QByteArray(R"("0")"));
}

TEST(Json, NonFiniteNumbersStayReadable)
{
    TJsonValue a = TJsonValue::array();
    a.append(TJsonValue(std::nan("")));
    a.append(TJsonValue(HUGE_VAL));
    a.append(TJsonValue(-HUGE_VAL));
    // A number that is not finite is written as 0.0, so the file stays JSON.
    const QByteArray written = writeJson(a);
    EXPECT_EQ(written, QByteArray("[0.0,0.0,0.0]"));
    EXPECT_NO_THROW(parseJson(written));
}

TEST(Json, FloatsThatWouldNotBeFiniteAreRefused)
{
    const TJsonValue v = parseJson(QByteArray(
        R"({"big":1e308,"bigText":"1e308","neg":"-3.5e38","max":"3.4e38","small":1e-50,"dbl":1e308})"));
    EXPECT_THROW(jsonToFloat(v.get(QStringLiteral("big"))), TJsonError);
    EXPECT_THROW(jsonToFloat(v.get(QStringLiteral("bigText"))), TJsonError);
    EXPECT_THROW(jsonToFloat(v.get(QStringLiteral("neg"))), TJsonError);
    EXPECT_FLOAT_EQ(jsonToFloat(v.get(QStringLiteral("max"))), 3.4e38f);
    // Underflow is a tiny number, not damage.
    EXPECT_EQ(jsonToFloat(v.get(QStringLiteral("small"))), 0.0f);
    // A double of the same size is still a double.
    EXPECT_DOUBLE_EQ(jsonToDouble(v.get(QStringLiteral("dbl"))), 1e308);
    EXPECT_THROW(finiteFloat(HUGE_VAL), TJsonError);
    EXPECT_THROW(finiteFloat(std::nan("")), TJsonError);
}

// The reader gathers each level's members aside and shares repeated short
// texts: nesting, repeated keys, escapes and long keys must come out as written.
TEST(Json, NestedRecordsRepeatedKeysAndSharedTextsReadBack)
{
    const QString longKey = QString(40, QLatin1Char('k'));
    const QByteArray text = QStringLiteral(
        "{\"a\":[{\"type\":\"LINE\",\"x\":1},{\"type\":\"LINE\",\"x\":2,\"x\":3}],"
        "\"\\u0074ype\":\"A\\/B\",\"%1\":[[],{},[[\"LINE\"]]],\"a\":\"last\"}").arg(longKey).toUtf8();
    const TJsonValue v = parseJson(text);
    ASSERT_EQ(v.members().size(), 3u);
    EXPECT_EQ(v.members()[0].key, QStringLiteral("a"));
    EXPECT_EQ(v.get(QStringLiteral("a")).text(), QStringLiteral("last"));
    EXPECT_EQ(v.get(QStringLiteral("type")).text(), QStringLiteral("A/B"));
    const TJsonValue& nested = v.get(longKey);
    ASSERT_EQ(nested.size(), 3);
    EXPECT_TRUE(nested.at(0).isArray());
    EXPECT_TRUE(nested.at(1).isObject());
    EXPECT_EQ(nested.at(2).at(0).at(0).text(), QStringLiteral("LINE"));
    // Re-reading a written document gives the same text back.
    TJsonValue doc = TJsonValue::object();
    TJsonValue shapes = TJsonValue::array();
    for (int i = 0; i < 3; ++i) {
        TJsonValue rec = TJsonValue::object();
        rec.add(QStringLiteral("type"), TJsonValue(QStringLiteral("LINE")));
        rec.add(QStringLiteral("id"), TJsonValue(i));
        shapes.append(rec);
    }
    doc.add(QStringLiteral("shapes"), shapes);
    const QByteArray written = writeJson(doc);
    TJsonValue back = parseJson(written);
    EXPECT_EQ(writeJson(back), written);
    // Changing one shared text leaves the others alone.
    TJsonValue& first = const_cast<TJsonValue&>(back.get(QStringLiteral("shapes")).at(0));
    first.add(QStringLiteral("type"), TJsonValue(QStringLiteral("ARC")));
    EXPECT_EQ(back.get(QStringLiteral("shapes")).at(1).get(QStringLiteral("type")).text(), QStringLiteral("LINE"));
}

namespace {

// What the bytes give when read in place, and what their decoded text gives:
// the written form of the value, or the error message.
QByteArray readOutcome(const QByteArray& bytes)
{
    try {
        return writeJson(parseJson(bytes));
    } catch (const TJsonError& e) {
        return QByteArray("error: ") + e.what();
    }
}

QByteArray readOutcome(const QString& text)
{
    try {
        return writeJson(parseJson(text));
    } catch (const TJsonError& e) {
        return QByteArray("error: ") + e.what();
    }
}

}  // namespace

TEST(Json, BytesReadInPlaceGiveWhatTheirDecodedTextGives)
{
    const char* cases[] = {
        // Characters beyond ASCII in texts and keys, and an error after them:
        // the offset counts UTF-16 units, not bytes.
        "{\"\xE6\x97\xA5\xE6\x9C\xAC\":\"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\"}",
        "[\"\xE6\x97\xA5\xF0\x9F\x98\x80\", x]",
        "[\"\xC3\xA9\",\"\xC3\xA9\", 1,]",
        // A byte-order mark inside a text is a character of the text.
        "[\"\xEF\xBB\xBF" "a\",\"b\xEF\xBB\xBF\"]",
        // Leading marks: as many are skipped as the decoded text lost.
        "\xEF\xBB\xBF\xEF\xBB\xBF[1]",
        "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[1]",
        "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[1]",
        // Broken UTF-8 inside a text and outside one.
        "[\"a\xE6\x97\",\"\xFF\"]",
        "[\"a\xE6\x97\\n\"]",
        "[1,\xC3\xA9]",
        // Escapes beside multi-byte characters; numbers short and long.
        "{\"k\":\"\xC3\xA9\\u00e9\\\"\xC3\xA9\",\"n\":[0,-1,12.5e-3,123456789012345678901234567890]}",
        "[\"\xC3\xA9\x01\"]",
        // One-character escapes through a text (as "\/" runs through Base64),
        // beside \\u escapes, broken UTF-8 and what ends or breaks the text.
        "[\"\\/\\/ab\\/\\/\",\"x\\/\xC3\xA9\\/\\u00e9\\/\\t\"]",
        "[\"a\xE6\x97\\/b\",\"\xEF\xBB\xBF\\/\"]",
        "[\"ab\\/\\q\"]",
        "[\"ab\\/",
        "[\"ab\\/\x01\"]",
        "[\"ab\\",
    };
    for (const char* c : cases) {
        const QByteArray bytes(c);
        // The decoded text: one mark dropped from the bytes, the next by the
        // decoding (as every reader of the program once read its files).
        QByteArrayView rest(bytes);
        if (rest.startsWith("\xEF\xBB\xBF"))
            rest = rest.sliced(3);
        EXPECT_EQ(readOutcome(bytes), readOutcome(QString::fromUtf8(rest))) << c;
    }
}

TEST(Json, LongTextsWithManyEscapesReadBackWhole)
{
    // A picture's Base64 text: a "/" every few dozen characters, each written "\/".
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("QUJDRE/Vn") + QChar(u'a' + i % 26) + QStringLiteral("+/=");
    TJsonValue o = TJsonValue::object();
    o.add(QStringLiteral("zipbmp"), text);
    const QByteArray bytes = writeJson(o, true);
    ASSERT_TRUE(bytes.contains("\\/"));
    EXPECT_EQ(parseJson(bytes).get(QStringLiteral("zipbmp")).text(), text);
}

TEST(Json, NumbersReadWithTheirExactValue)
{
    const TJsonValue v = parseJson(QByteArray("[0.1,-2.5e-3,7,-7,1e2,3.0,2147483647,-2147483648,2147483648]"));
    EXPECT_EQ(jsonToDouble(v.at(0)), 0.1);
    EXPECT_EQ(jsonToDouble(v.at(1)), -2.5e-3);
    EXPECT_EQ(jsonToInt(v.at(2)), 7);
    EXPECT_EQ(jsonToInt(v.at(3)), -7);
    EXPECT_EQ(jsonToInt(v.at(4)), 100);
    EXPECT_EQ(jsonToInt(v.at(5)), 3);
    EXPECT_EQ(jsonToInt(v.at(6)), 2147483647);
    EXPECT_EQ(jsonToInt(v.at(7)), -2147483648);
    EXPECT_THROW(jsonToInt(v.at(8)), TJsonError);
    EXPECT_EQ(writeJson(v), QByteArray("[0.1,-2.5e-3,7,-7,1e2,3.0,2147483647,-2147483648,2147483648]"));
}

namespace {

// Gathers what a parse hands on: one written item per line, "begin" where an
// array starts.
struct TGatheringSink : TJsonItemSink {
    QByteArrayList seen;
    void begin() override { seen.push_back("begin"); }
    void item(TJsonValue&& v) override { seen.push_back(writeJson(v)); }
};

// The items a reader of the tree would take from the root's "shapes" array:
// those of the last "shapes" member when it is an array.
QByteArrayList shapesOfTree(const TJsonValue& root)
{
    QByteArrayList out;
    if (const TJsonValue* a = root.isObject() ? root.find(QStringLiteral("shapes")) : nullptr; a && a->isArray())
        for (const TJsonValue& item : a->items())
            out.push_back(writeJson(item));
    return out;
}

}  // namespace

TEST(Json, ItemsHandedOnAsParsedAreTheItemsOfTheTree)
{
    const char* cases[] = {
        R"({"meta":{"shapes":[9]},"shapes":[{"id":1,"p":[1,2]},[],"x",null,{"shapes":[3]}],"end":true})",
        R"({"shapes":[]})",
        R"({"shapes":[1,2],"shapes":[3]})",
        R"({"shapes":[1,2],"shapes":{"a":[4]}})",
        R"({"shapes":{"a":1},"shapes":[5,6]})",
        R"({"shapes":"none"})",
        R"({"\u0073hapes":[7]})",
        R"([{"shapes":[1]}])",
        R"({"layers":[{"shapes":[1]}]})",
        "{\"shapes\" : [ 1 , {\"b\" : 2} ] }",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const QByteArray bytes(c);
        const TJsonValue plain = parseJson(bytes);
        for (int utf16 = 0; utf16 < 2; ++utf16) {
            TGatheringSink sink;
            const TJsonValue sunk = utf16 ? parseJson(QString::fromUtf8(bytes), "shapes", sink)
                                          : parseJson(bytes, "shapes", sink);
            // What the sink holds since its last begin.
            const qsizetype last = sink.seen.lastIndexOf(QByteArray("begin"));
            const QByteArrayList handed = last < 0 ? QByteArrayList() : sink.seen.mid(last + 1);
            const QByteArrayList expected = shapesOfTree(plain);
            if (const TJsonValue* a = sunk.isObject() ? sunk.find(QStringLiteral("shapes")) : nullptr;
                a && a->isArray()) {
                EXPECT_EQ(handed, expected);
                EXPECT_EQ(a->size(), 0);
            } else {
                EXPECT_TRUE(expected.isEmpty());
            }
            // Everything else of the tree is as the plain parse has it.
            TJsonValue rest = plain;
            if (TJsonValue* a = rest.isObject() ? rest.find(QStringLiteral("shapes")) : nullptr; a && a->isArray())
                *a = TJsonValue::array();
            EXPECT_EQ(writeJson(sunk), writeJson(rest));
        }
    }
    // A nested list of the same name and a root that is no object hand on nothing.
    TGatheringSink nested;
    parseJson(QByteArray(R"([{"shapes":[1]}])"), "shapes", nested);
    parseJson(QByteArray(R"({"layers":{"shapes":[1]}})"), "shapes", nested);
    EXPECT_TRUE(nested.seen.isEmpty());
}

TEST(Json, ItemsHandedOnAsParsedKeepTheParseErrors)
{
    const char* cases[] = {
        R"({"shapes":[1,2)",
        R"({"shapes":[1,,2]})",
        R"({"shapes":[1],"x":})",
        R"({"shapes":[{"a":1}]} x)",
        R"({"shapes":[[[[)",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const QByteArray bytes(c);
        std::string plainError, sunkError;
        try {
            parseJson(bytes);
        } catch (const TJsonError& e) {
            plainError = e.what();
        }
        TGatheringSink sink;
        try {
            parseJson(bytes, "shapes", sink);
        } catch (const TJsonError& e) {
            sunkError = e.what();
        }
        EXPECT_FALSE(plainError.empty());
        EXPECT_EQ(sunkError, plainError);
    }
    // The nesting limit counts the list's items as deep as the tree does.
    const QByteArray deep = QByteArray(R"({"shapes":)") + QByteArray(520, '[') + QByteArray(520, ']') + "}";
    TGatheringSink sink;
    EXPECT_THROW(parseJson(deep, "shapes", sink), TJsonError);
    EXPECT_THROW(parseJson(deep), TJsonError);
}

TEST(Json, RepeatedKeysAreFoundHoweverTheyAreWritten)
{
    struct TCase {
        const char* text;
        const char* written;
    } cases[] = {
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        // An escaped name is the same name.
        {R"({"a":1,"\u0061":2})", R"({"a":2})"},
        {R"({"\u0061":1,"b":0,"a":2})", R"({"a":2,"b":0})"},
        // A long name beside a short one, and the same long name again.
        {R"({"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk":1,"k":2,"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk":3})",
         R"({"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk":3,"k":2})"},
        // Names beyond ASCII, written as they stand and escaped.
        {"{\"\xC3\xA9\":1,\"\\u00e9\":2}", R"({"\u00E9":2})"},
        // Two different broken byte runs read as the same replacement character.
        {"{\"\xFF\":1,\"\xFE\":2}", R"({"\uFFFD":2})"},
        // Names that only look alike stay apart.
        {R"({"ab":1,"ba":2,"a":3,"b":4})", R"({"ab":1,"ba":2,"a":3,"b":4})"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray bytes(c.text);
        EXPECT_EQ(writeJson(parseJson(bytes)), QByteArray(c.written));
        EXPECT_EQ(writeJson(parseJson(QString::fromUtf8(bytes))), QByteArray(c.written));
    }
    // After the list of shared names is full, names are still matched by their text.
    QByteArray many = "[";
    for (int i = 0; i < 5000; ++i)
        many += "\"t" + QByteArray::number(i) + "\",";
    many += R"({"late":1,"\u006cate":2,"late":3,"other":4}])";
    const TJsonValue v = parseJson(many);
    EXPECT_EQ(writeJson(v.at(5000)), QByteArray(R"({"late":3,"other":4})"));
}

TEST(Json, NumberTextsReadAsTheGeneralRuleReadsThem)
{
    const char* texts[] = {"1.5", "-0.25", "12", "007", "1e3", "-2.5E-3", " 1.5", "1.5 ", "+2", "+-2", ".5", "5.",
                           "1e400", "-1e400", "0x10", "abc", "", "1,5", "2147483648", "-2147483649", "3.0",
                           "nan", "inf", "\xC2\xB2", "1e-400"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const QString text = QString::fromUtf8(t);
        const TJsonValue v(text);
        double expected = 0;
        if (parseNumber(text, expected))
            EXPECT_EQ(jsonToDouble(v), expected);
        else
            EXPECT_THROW(jsonToDouble(v), TJsonError);
        long long whole = 0;
        if (parseInteger(text, whole) && whole >= INT32_MIN && whole <= INT32_MAX)
            EXPECT_EQ(jsonToInt(v), int(whole));
        else
            EXPECT_THROW(jsonToInt(v), TJsonError);
    }
}

TEST(Json, BooleanTextsReadAsTheGeneralRuleReadsThem)
{
    struct TCase {
        const char* text;
        int expected;  // 1 true, 0 false, -1 refused
    } cases[] = {{"-1", 1},   {"0", 0},     {"1", 1},     {"-0", 0},     {" 0 ", 0},   {"+0", 0},
                 {"+5", 1},   {"007", 1},   {"TRUE", 1},  {"false", 0},  {" True", 1}, {"1.0", -1},
                 {"", -1},    {"yes", -1},  {"0x1", -1},  {"99999999999999999999", -1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        for (const TJsonValue& v : {TJsonValue(QString::fromLatin1(c.text)), TJsonValue::numberText(QString::fromLatin1(c.text))}) {
            if (v.isNumber() && (QByteArray(c.text).trimmed() != c.text || !QByteArray(c.text).size()))
                continue;
            if (c.expected < 0)
                EXPECT_THROW(jsonToBool(v), TJsonError);
            else
                EXPECT_EQ(jsonToBool(v), c.expected == 1);
        }
    }
}

namespace {

// Calls `look` on each item handed on, while the parse runs.
struct TLookingSink : TJsonItemSink {
    std::function<void(const TJsonValue&)> look;
    void begin() override {}
    void item(TJsonValue&& v) override { look(v); }
};

// The leaves of a value, depth first: strings and numbers with their type.
void leavesOf(const TJsonValue& v, std::vector<const TJsonValue*>& out)
{
    if (v.isArray())
        for (const TJsonValue& i : v.items())
            leavesOf(i, out);
    else if (v.isObject())
        for (const TJsonMember& m : v.members())
            leavesOf(m.value, out);
    else
        out.push_back(&v);
}

// A first item of 5000 different short texts: the items after it are read
// with no room left for shared copies, so their short texts too are read in
// place.
QByteArray manyShortTexts()
{
    QByteArray out = "[";
    for (int i = 0; i < 5000; ++i)
        out += (i ? ",\"k" : "\"k") + QByteArray::number(i) + '"';
    return out + ']';
}

}  // namespace

TEST(Json, TextsLeftInTheBytesReadAsTheTreeHasThem)
{
    const char* items[] = {
        R"("M0,0 L10.5,20 C1,2 3,4 5,6 Z M-1e-3,+2.5E+2 l.5,5. Z ")",
        R"("a long text of plain ASCII, past what is shared")",
        R"("a long text with an \"escape\" in its middle part")",
        R"("a long text with a slash \/ escaped, as written")",
        R"("a long text with an escaped letter \u00e9 in it")",
        "\"a long text with a letter \xC3\xA9 beyond ASCII in it\"",
        "\"a long text ending in a letter beyond ASCII \xE6\x97\xA5\"",
        R"("short")",
        R"("12.5")",
        R"("")",
        R"(12345.678)",
        R"(-0.000123e-7)",
        R"(1E+300)",
        R"(-1)",
        R"({"path":"M1,2 L3,4 L5,6 L7,8 L9,10 Z ","sp":[12.25,-7.125],"w":"0.300000011920929"})",
    };
    for (int full = 0; full < 2; ++full) {
        for (const char* item : items) {
            SCOPED_TRACE(std::string(item) + (full ? " (no shared copies left)" : ""));
            QByteArray bytes = "{\"shapes\":[" + (full ? manyShortTexts() + ',' : QByteArray()) + item + "]}";
            const TJsonValue plain = parseJson(bytes);
            const TJsonValue& expected = plain.get(QStringLiteral("shapes")).items().back();
            std::vector<const TJsonValue*> want;
            leavesOf(expected, want);

            TLookingSink sink;
            std::vector<TJsonValue> kept;
            int inPlace = 0;
            sink.look = [&](const TJsonValue& v) {
                if (full && kept.empty()) {
                    kept.push_back(v);
                    return;
                }
                std::vector<const TJsonValue*> got;
                leavesOf(v, got);
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i]->type(), want[i]->type());
                    EXPECT_EQ(got[i]->text(), want[i]->text());
                    const QByteArrayView raw = got[i]->asciiBytes();
                    if (!raw.isNull()) {
                        ++inPlace;
                        // Only the text itself stays in the bytes, never an escape or a byte beyond ASCII.
                        EXPECT_EQ(QString::fromLatin1(raw), want[i]->text());
                        for (char c : raw)
                            EXPECT_LT(static_cast<unsigned char>(c), 0x80);
                    }
                }
                kept.push_back(v);
            };
            parseJson(bytes, "shapes", sink);
            // Plain ASCII path texts are the point of the route: they are read in place.
            if (std::strncmp(item, R"("M0,0)", 5) == 0 || std::strncmp(item, R"({"path")", 7) == 0) {
                EXPECT_GT(inPlace, 0);
            }
            // A copy owns its texts: it reads the same once the bytes are overwritten.
            bytes.fill('x');
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(writeJson(kept.back()), writeJson(expected));
            TJsonValue assigned;
            assigned = kept.back();
            EXPECT_EQ(writeJson(assigned), writeJson(expected));
        }
    }
}

TEST(Json, NumbersLeftInTheBytesConvertAsTheTreeConvertsThem)
{
    // Each as a JSON number where it is one, and as a text.
    std::vector<std::string> forms = {
        "12.5", "-12.5", "0.300000011920929", "1e3", "1E-3", "1E+2", "3.0", "-0.0", "2147483647",
        "2147483648", "-2147483649", "1e39", "1e400", "-1e400", "123456789012345678901234567890",
        "0.00000000000000000000000000000000000000000000000000000000000000000000000001",
        "  12.5", "12.5 ", "+12.5", ".5", "5.", "0x1A", "1,5", "12abc", "nan", "inf", "true", "FALSE",
        "-1", "0", "00012",
    };
    // Plain decimals of every length up to 21 digits, the point anywhere.
    std::mt19937 rng(2024);
    for (int i = 0; i < 400; ++i) {
        const int digits = 1 + int(rng() % 21);
        const int point = int(rng() % (digits + 1));
        std::string t = (rng() % 2) ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                t += '.';
            t += char('0' + rng() % 10);
        }
        forms.push_back(t);
    }
    auto outcome = [](auto convert, const TJsonValue& v) -> std::string {
        try {
            const auto r = convert(v);
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, std::string>)
                return r;
            else if constexpr (std::is_floating_point_v<decltype(r)>)
                return QByteArray::number(double(r), 'g', 17).toStdString();
            else
                return std::to_string(r);
        } catch (const TJsonError&) {
            return "refused";
        }
    };
    // Every form in one file, behind the short texts that fill the shared copies.
    QByteArrayList literals;
    std::vector<bool> numbers;
    for (const std::string& f : forms) {
        const QByteArray asNumber = QByteArray::fromStdString(f);
        bool isJsonNumber = false;
        try {
            isJsonNumber = parseJson(asNumber).isNumber();
        } catch (const TJsonError&) {
        }
        if (isJsonNumber) {
            literals << asNumber;
            numbers.push_back(true);
        }
        literals << '"' + asNumber + '"';
        numbers.push_back(false);
    }
    const QByteArray bytes = "{\"shapes\":[" + manyShortTexts() + ',' + literals.join(',') + "]}";
    const TJsonValue plain = parseJson(bytes);
    const std::vector<TJsonValue>& tree = plain.get(QStringLiteral("shapes")).items();
    ASSERT_EQ(tree.size(), size_t(literals.size()) + 1);
    TLookingSink sink;
    size_t index = 0;
    sink.look = [&](const TJsonValue& v) {
        const size_t i = index++;
        if (i == 0)
            return;  // the short texts
        const QByteArray& literal = literals[qsizetype(i - 1)];
        const TJsonValue& want = tree[i];
        SCOPED_TRACE(literal.toStdString());
        // Numbers of three characters or fewer are shared, all others stay in the bytes.
        EXPECT_EQ(v.asciiBytes().isNull(), numbers[i - 1] && literal.size() <= 3);
        EXPECT_EQ(outcome(jsonToDouble, v), outcome(jsonToDouble, want));
        EXPECT_EQ(outcome(jsonToFloat, v), outcome(jsonToFloat, want));
        EXPECT_EQ(outcome(jsonToInt, v), outcome(jsonToInt, want));
        EXPECT_EQ(outcome(jsonToBool, v), outcome(jsonToBool, want));
        EXPECT_EQ(outcome([](const TJsonValue& x) { return jsonToText(x).toStdString(); }, v),
                  outcome([](const TJsonValue& x) { return jsonToText(x).toStdString(); }, want));
    };
    parseJson(bytes, "shapes", sink);
    EXPECT_EQ(index, tree.size());
}

TEST(Json, MarksAtTheStartOfATextAreAllKeptFromBytesAndFromText)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    const QString two(2, QChar(0xFEFF));
    // The text alone, as an item, as a key, and behind a mark that opens the file.
    const QByteArray alone = '"' + mark + mark + '"';
    const QByteArray inList = "[\"" + mark + mark + "\"]";
    const QByteArray asKey = "{\"" + mark + mark + "\":1}";
    const QByteArray behindFileMark = mark + alone;
    ASSERT_EQ(alone.size(), 8);
    auto textOf = [](const TJsonValue& v) -> QString {
        if (v.isArray())
            return v.at(0).text();
        if (v.isObject())
            return v.members().at(0).key;
        return v.text();
    };
    const QString quoted = QLatin1Char('"') + two + QLatin1Char('"');
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {alone, quoted},
        {inList, QLatin1Char('[') + quoted + QLatin1Char(']')},
        {asKey, QLatin1Char('{') + quoted + QStringLiteral(":1}")},
        {behindFileMark, QChar(0xFEFF) + quoted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(textOf(parseJson(c.bytes)), two);
        EXPECT_EQ(textOf(parseJson(c.text)), two);
    }
    // A text of an item handed on as parsed.
    struct TKeepingSink : TJsonItemSink {
        std::vector<TJsonValue> items;
        void begin() override { items.clear(); }
        void item(TJsonValue&& v) override { items.push_back(v); }
    } sink;
    parseJson("{\"shapes\":[" + alone + "]}", "shapes", sink);
    ASSERT_EQ(sink.items.size(), 1u);
    EXPECT_EQ(sink.items[0].text(), two);
}

TEST(JsonReadInTime, AnObjectOfManyDistinctKeysReadsInLinearTime)
{
    // The suite's name ends in InTime: ctest gives it a thirtieth of the usual
    // time, which a read comparing each key with the earlier ones overruns.
    // Keys past every shared copy, some escaped or beyond ASCII, and one
    // repeated at the end: it keeps its first place and takes the last value.
    constexpr int kKeys = 40000;
    QByteArray bytes = "{";
    for (int i = 0; i < kKeys; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += (i % 3 == 0 ? "\"k" + n : i % 3 == 1 ? "\"\\u006b" + n : "\"\xC3\xA9" + n) + "\":" + n + ',';
    }
    bytes += "\"k0\":\"last\"}";
    const TJsonValue v = parseJson(bytes);
    ASSERT_EQ(v.members().size(), size_t(kKeys));
    EXPECT_EQ(v.members()[0].key, QStringLiteral("k0"));
    EXPECT_EQ(v.members()[0].value.text(), QStringLiteral("last"));
    EXPECT_EQ(v.members()[1].key, QStringLiteral("k1"));
    EXPECT_EQ(v.members()[2].key, QString::fromUtf8("\xC3\xA9" "2"));
    EXPECT_EQ(v.get(QString::fromUtf8("\xC3\xA9" "39998")).text(), QStringLiteral("39998"));
}

TEST(Json, BytesOverRawDataAreReadOnlyToTheirEnd)
{
    // The bytes behind the text's end belong to something else: a number or
    // a text cut there is refused, as the text alone would be.
    const char backing[] = R"([1,"ab",{"k":2}]{"x":[12345]})";
    const qsizetype whole = qsizetype(std::strlen(R"([1,"ab",{"k":2}])"));
    const QByteArray text = QByteArray::fromRawData(backing, whole);
    EXPECT_EQ(writeJson(parseJson(text)), QByteArray(R"([1,"ab",{"k":2}])"));
    const struct {
        qsizetype from;
        qsizetype size;
    } cuts[] = {{0, 6}, {0, 2}, {whole, 10}, {whole, 12}, {whole, 4}};
    for (const auto& cut : cuts) {
        const QByteArray bytes = QByteArray::fromRawData(backing + cut.from, cut.size);
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_THROW(parseJson(bytes), TJsonError);
        TGatheringSink sink;
        EXPECT_THROW(parseJson(bytes, "x", sink), TJsonError);
    }
    // The items handed on hold their texts from the caller's bytes.
    const char shapes[] = R"({"shapes":[{"path":"M0,0 L10,0 L10,10 Z","w":12.5}]}trailing)";
    const QByteArray file = QByteArray::fromRawData(shapes, qsizetype(std::strlen(shapes)) - 8);
    TGatheringSink sink;
    parseJson(file, "shapes", sink);
    EXPECT_EQ(sink.seen, (QByteArrayList{"begin", R"({"path":"M0,0 L10,0 L10,10 Z","w":12.5})"}));
}

TEST(Json, AZeroByteIsRefusedWhereItStands)
{
    const struct {
        QByteArray bytes;
        int offset;
    } cases[] = {
        {QByteArray("{}\0", 3), 2},
        {QByteArray("[1]\0 ", 5), 3},
        {QByteArray("{\"a\":1}\0{\"b\":2}", 15), 7},
        {QByteArray("[\"ab\0c\"]", 8), 4},
        {QByteArray("[\"a long plain text before it\0\"]", 32), 29},
        {QByteArray("\0[]", 3), 0},
        {QByteArray("[1,\0 2]", 7), 3},
        // An earlier fault does not hide it.
        {QByteArray("[1 2,\0]", 7), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const std::string want = "Invalid JSON at offset " + std::to_string(c.offset) + ": zero byte in the text";
        std::string plain, sunk;
        try {
            parseJson(c.bytes);
        } catch (const TJsonError& e) {
            plain = e.what();
        }
        TGatheringSink sink;
        try {
            parseJson(c.bytes, "a", sink);
        } catch (const TJsonError& e) {
            sunk = e.what();
        }
        EXPECT_EQ(plain, want);
        EXPECT_EQ(sunk, want);
    }
}

TEST(Json, RepeatedKeysAreFoundAtEveryLevelAndInEveryRecord)
{
    struct TCase {
        QByteArray text;
        QByteArray written;
    } cases[] = {
        // The same names inside and outside an object.
        {R"({"a":{"a":1,"b":2,"a":3},"b":{"a":4},"a":5})", R"({"a":5,"b":{"a":4}})"},
        {R"({"o":{"a":1,"b":{"a":2,"a":3},"a":4}})", R"({"o":{"a":4,"b":{"a":3}}})"},
        {R"({"a":{"b":{"a":1}},"a":{"b":{"c":2,"c":3}}})", R"({"a":{"b":{"c":3}}})"},
        // Records one after the other, their names in other orders.
        {R"([{"x":1,"y":2},{"y":3,"x":4,"y":5},{"x":6},{"y":7,"y":8}])",
         R"([{"x":1,"y":2},{"y":5,"x":4},{"x":6},{"y":8}])"},
        // Texts at the same place as in the record before, but not the same.
        {R"([{"type":"LINE","n":"-1"},{"type":"LIN","n":"-"},{"typ":"LINE","n":"1-"}])",
         R"([{"type":"LINE","n":"-1"},{"type":"LIN","n":"-"},{"typ":"LINE","n":"1-"}])"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(writeJson(parseJson(c.text)), c.written);
        TGatheringSink sink;
        const QByteArray sunk = "{\"shapes\":[" + c.text + "," + c.text + "]}";
        parseJson(sunk, "shapes", sink);
        EXPECT_EQ(sink.seen, (QByteArrayList{"begin", c.written, c.written}));
    }
    // Many names that have no shared number (beyond ASCII), some repeated, in
    // two records of one level: each repeat takes its first place.
    QByteArray record = "{";
    for (int i = 0; i < 40; ++i)
        record += "\"\xC3\xA9" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ',';
    record += "\"\xC3\xA9" "5\":\"five\",\"\xC3\xA9" "39\":\"last\",\"\xC3\xA9" "0\":\"first\"}";
    const TJsonValue v = parseJson("[" + record + "," + record + "]");
    for (int r = 0; r < 2; ++r) {
        const TJsonValue& rec = v.at(r);
        ASSERT_EQ(rec.members().size(), 40u);
        EXPECT_EQ(rec.members()[0].value.text(), QStringLiteral("first"));
        EXPECT_EQ(rec.members()[5].value.text(), QStringLiteral("five"));
        EXPECT_EQ(rec.members()[39].value.text(), QStringLiteral("last"));
        EXPECT_EQ(rec.members()[38].key, QString::fromUtf8("\xC3\xA9" "38"));
    }
}

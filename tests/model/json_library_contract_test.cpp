// How the JSON library drives a stream read in place, beyond its documented
// interface, as the project's JSON reader relies on it: each test names one
// such way, so that a library that drives the stream otherwise fails here
// instead of misreading a file.
#include "model/json.h"

#include <rapidjson/reader.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A stream over text read in place that records where the library asks for
// writing room. Like the reader's own stream it writes into a scratch buffer
// of its own, not over the text.
class TProbeStream {
public:
    using Ch = char;
    explicit TProbeStream(const std::string& text) : FHead(text.c_str()), FSrc(FHead), FScratch(text.size() + 1) {}
    Ch Peek() const { return *FSrc; }
    Ch Take() { return *FSrc++; }
    size_t Tell() const { return size_t(FSrc - FHead); }
    Ch* PutBegin()
    {
        FAskedAt.push_back(Tell());
        FDst = FScratch.data();
        return FScratch.data();
    }
    void Put(Ch c) { *FDst++ = c; }
    void Flush() {}
    size_t PutEnd(Ch* begin)
    {
        FLastPutEnd = size_t(FDst - begin);
        return FLastPutEnd;
    }

    const char* FHead;
    const char* FSrc;
    std::vector<char> FScratch;
    char* FDst = nullptr;
    std::vector<size_t> FAskedAt;
    size_t FLastPutEnd = 0;
};

} // namespace

// As the reader's own stream says of itself.
namespace rapidjson {
template <>
struct StreamTraits<TProbeStream> {
    enum { copyOptimization = 0 };
};
} // namespace rapidjson

namespace {

// Records, for each text and number, where the caller's stream stood when it
// was handed over, with the pointer and length handed.
struct TProbeHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TProbeHandler> {
    explicit TProbeHandler(const TProbeStream& s) : stream(s) {}
    struct TEvent {
        char kind; // 's' text, 'k' name, 'n' number
        std::string value;
        size_t at;        // the caller's stream's place at the hand-over
        const char* ptr;  // the pointer handed
        size_t length;
        char after = 1; // the byte behind the text handed, as handed
    };
    bool String(const char* p, rapidjson::SizeType n, bool) { return note('s', p, n); }
    bool Key(const char* p, rapidjson::SizeType n, bool) { return note('k', p, n); }
    bool RawNumber(const char* p, rapidjson::SizeType n, bool)
    {
        events.push_back({'n', std::string(stream.FSrc - n, n), stream.Tell(), p, n});
        return true;
    }
    bool note(char kind, const char* p, rapidjson::SizeType n)
    {
        events.push_back({kind, std::string(p, n), stream.Tell(), p, n, p[n]});
        return true;
    }
    const TProbeStream& stream;
    std::vector<TEvent> events;
};

constexpr unsigned kInPlaceNumbersAsText = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;

std::vector<TProbeHandler::TEvent> eventsOf(const std::string& text, TProbeStream& stream)
{
    TProbeHandler handler(stream);
    rapidjson::Reader reader;
    const rapidjson::ParseResult r = reader.Parse<kInPlaceNumbersAsText>(stream, handler);
    EXPECT_FALSE(r.IsError()) << text;
    return handler.events;
}

} // namespace

TEST(JsonLibraryContract, ItReadsAStreamWithoutCopyTraitsThroughTheCallersObject)
{
    // The handler sees the caller's stream move with every value read.
    const std::string text = R"({"ab":12,"c":[345,"de"]})";
    TProbeStream s(text);
    const auto events = eventsOf(text, s);
    ASSERT_EQ(events.size(), 5u);
    std::vector<size_t> places;
    for (const auto& e : events)
        places.push_back(e.at);
    EXPECT_EQ(places, (std::vector<size_t>{5, 8, 12, 17, 22}));
    EXPECT_EQ(s.Tell(), text.size());
}

TEST(JsonLibraryContract, ItAsksForWritingRoomJustPastTheOpeningQuoteOfEachTextAndBehindEachNumber)
{
    const std::string text = R"({"ab":12,"c":[-3.5e2,"d\"e"]})";
    TProbeStream s(text);
    eventsOf(text, s);
    // "ab" opens at 1, 12 ends at 8, "c" opens at 9, -3.5e2 ends at 20,
    // "d\"e" opens at 21.
    EXPECT_EQ(s.FAskedAt, (std::vector<size_t>{2, 8, 10, 20, 22}));
    for (size_t at : s.FAskedAt) {
        const char before = text[at - 1];
        EXPECT_TRUE(before == '"' || (before >= '0' && before <= '9')) << at;
    }
}

TEST(JsonLibraryContract, ItHandsATextInTheRoomAskedForWithTheLengthWrittenLessItsEndMark)
{
    const std::string text = R"(["plain","esc\"aped\u00e9"])";
    TProbeStream s(text);
    const auto events = eventsOf(text, s);
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events) {
        EXPECT_EQ(e.kind, 's');
        // Handed in the scratch the stream gave, written with Put, ended
        // by a zero byte the length leaves out.
        EXPECT_EQ(e.ptr, s.FScratch.data());
        EXPECT_EQ(e.after, '\0');
    }
    EXPECT_EQ(events[0].value, "plain");
    EXPECT_EQ(events[1].value, "esc\"aped\xC3\xA9");
    EXPECT_EQ(s.FLastPutEnd, events[1].length + 1);
    // Handed over with the stream just past the closing quote.
    EXPECT_EQ(events[0].at, text.find("\",") + 1);
    EXPECT_EQ(events[1].at, text.size() - 1);
}

TEST(JsonLibraryContract, ItHandsANumberWithItsLengthWhileTheStreamStandsJustBehindIt)
{
    const std::string text = R"([0,-12,3.25,6e-7,1E+300])";
    TProbeStream s(text);
    const auto events = eventsOf(text, s);
    ASSERT_EQ(events.size(), 5u);
    const std::vector<std::string> numbers = {"0", "-12", "3.25", "6e-7", "1E+300"};
    for (size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(events[i].kind, 'n');
        // The n bytes behind the stream are the number as written.
        EXPECT_EQ(events[i].value, numbers[i]);
        EXPECT_EQ(events[i].length, numbers[i].size());
        EXPECT_EQ(text.substr(events[i].at - events[i].length, events[i].length), numbers[i]);
    }
}

TEST(JsonLibraryContract, TheReaderBuiltOnItReadsNumbersAndTextsAsWritten)
{
    // The same forms through the project's reader, at the places above.
    const TJsonValue v = parseJson(QByteArray(R"({"ab":12,"c":[-3.5e2,"d\"e",0,"plain"]})"));
    EXPECT_EQ(v.get(QStringLiteral("ab")).text(), QStringLiteral("12"));
    const TJsonValue& c = v.get(QStringLiteral("c"));
    ASSERT_EQ(c.items().size(), 4u);
    EXPECT_EQ(c.items()[0].text(), QStringLiteral("-3.5e2"));
    EXPECT_EQ(c.items()[1].text(), QStringLiteral("d\"e"));
    EXPECT_EQ(c.items()[2].text(), QStringLiteral("0"));
    EXPECT_EQ(c.items()[3].text(), QStringLiteral("plain"));
}

// Path text parsed into a sink and stored path data walked into one: the
// calls each command makes, arcs handed on whole, and the outputs built on
// the sink (stored points, painter path, path text) agreeing with each other.
#include "model/path_data.h"
#include "model/path_sink.h"

#include <QPainterPath>
#include <QStringList>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <stdexcept>

namespace {

// Records every call as text.
class TRecordingSink : public TPathSink {
public:
    // One entry per call, in call order, so the tests compare both what was called and when.
    QStringList calls;
    // While true, an arc is recorded as a single A entry holding just its end point. When false,
    // it goes to the base class, whose curveTo calls land back in this sink and are recorded as C
    // entries.
    bool keepArcs = true;
    // QString::number keeps six significant digits by default, so 10/3 is recorded as 3.33333 and
    // a tiny rounding error in a coordinate does not show.
    static QString xy(const TPointF& p) { return QString::number(p.x) + QLatin1Char(',') + QString::number(p.y); }
    void moveTo(const TPointF& p) override { calls << QStringLiteral("M") + xy(p); }
    void lineTo(const TPointF& p) override { calls << QStringLiteral("L") + xy(p); }
    void curveTo(const TPointF& a, const TPointF& b, const TPointF& e) override
    {
        calls << QStringLiteral("C") + xy(a) + QLatin1Char(' ') + xy(b) + QLatin1Char(' ') + xy(e);
    }
    void arcTo(const TPathArc& arc) override
    {
        if (keepArcs)
            calls << QStringLiteral("A") + xy(arc.end);
        else
            TPathSink::arcTo(arc);
    }
    void close(const TPointF& start) override { calls << QStringLiteral("Z") + xy(start); }
};

// One row of the table: a path text and the calls expected from it. An empty calls string means
// the sink must not be called.
struct TParseCase {
    const char* text;
    const char* calls; // joined by " | "
};

class PathSinkParseTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(PathSinkParseTest, CommandsBecomeSinkCalls)
{
    TRecordingSink sink;
    parsePathText(QLatin1String(GetParam().text), sink);
    EXPECT_EQ(sink.calls.join(QStringLiteral(" | ")), QLatin1String(GetParam().calls)) << GetParam().text;
}

// Drawing without a first M starts with a move to 0,0, and extra coordinate pairs after M are
// lines. After z the current point is the subpath's start, so m3,3 lands at 1+3 = 4. A zero radius
// turns the arc into a line. A quadratic becomes a cubic with its controls two thirds of the way
// to the single control: from 0,0 that is 5*2/3 = 3.33333, and from 10,0 back it is 10-5*2/3 =
// 6.66667.
INSTANTIATE_TEST_SUITE_P(
    Commands, PathSinkParseTest,
    ::testing::Values(TParseCase{"M1,2 L3,4 Z", "M1,2 | L3,4 | Z1,2"},
                      TParseCase{"L5,5", "M0,0 | L5,5"},
                      TParseCase{"M0,0 10,0 h5 v5", "M0,0 | L10,0 | L15,0 | L15,5"},
                      TParseCase{"m1,1 l2,0 z m3,3 l1,0", "M1,1 | L3,1 | Z1,1 | M4,4 | L5,4"},
                      TParseCase{"M0,0 A5,5 0 0 1 10,0", "M0,0 | A10,0"},
                      TParseCase{"M0,0 A0,5 0 0 1 10,0", "M0,0 | L10,0"},
                      TParseCase{"M0,0 Q5,5 10,0", "M0,0 | C3.33333,3.33333 6.66667,3.33333 10,0"},
                      TParseCase{"Z", ""},
                      TParseCase{"", ""}));

TEST(PathSink, AnArcBecomesQuarterCurvesEndingExactlyAtItsEnd)
{
    TRecordingSink sink;
    // Sends the arc through the default arcTo, which is what this test is about.
    sink.keepArcs = false;
    parsePathText(QStringLiteral("M0,0 A5,5 0 1 1 0.001,0"), sink);
    // The assertion stops the test here when calls are missing, so back() below is not taken from
    // an empty list. The count of five is the move plus four curves.
    ASSERT_GE(sink.calls.size(), 4); // a nearly full turn: four pieces
    EXPECT_EQ(sink.calls.size(), 5);
    // The leading space ties the match to the last point of the entry, since a space stands before
    // the end point and not a digit of a longer number.
    EXPECT_TRUE(sink.calls.back().endsWith(QStringLiteral(" 0.001,0"))) << sink.calls.back().toStdString();
}

TEST(PathSink, MalformedTextThrowsAndLeavesStoredDataAlone)
{
    TPathData d;
    d.SetPathString(QStringLiteral("M1,1 L2,2"));
    // The second coordinate of L is missing. SetPathString must throw before it replaces the
    // points, so the earlier path is still read back below, written with a space after each
    // command.
    EXPECT_THROW(d.SetPathString(QStringLiteral("M1,1 L2")), std::invalid_argument);
    EXPECT_EQ(d.GetPathString(), QStringLiteral("M1,1 L2,2 "));
    TRecordingSink sink;
    EXPECT_THROW(parsePathText(QStringLiteral("M1,1 X"), sink), std::invalid_argument);
    // A sink, unlike SetPathString, is called as the text is read: the move had already arrived
    // when X was refused. A caller that needs all or nothing has to collect the calls first.
    EXPECT_EQ(sink.calls, QStringList({QStringLiteral("M1,1")}));
}

// A character beyond ASCII is refused where it stands; the position counts
// the text's UTF-16 units.
TEST(PathSink, CharactersBeyondAsciiAreRefusedWhereTheyStand)
{
    // Positions count from 0. In the first text M is 0, L is 5 and 2 is 6, so the dash stands at
    // 7. The full-width digit and the no-break space must not pass as a digit or a blank, and the
    // emoji, two UTF-16 units long, is reported at its first unit.
    const struct {
        const char16_t* text;
        const char* message;
    } cases[] = {
        {u"M1,1 L2\u20132", "Invalid path data at 7: number expected"},
        {u"M1,1 \u0100", "Invalid path data at 5: command expected"},
        {u"M1,1 \u00E9", "Invalid path data at 5: command expected"},
        {u"M1,1 \U0001F600 L2,2", "Invalid path data at 5: command expected"},
        {u"M\uFF11,1", "Invalid path data at 1: number expected"},
        {u"M1\u00A0,1", "Invalid path data at 2: number expected"},
    };
    for (const auto& c : cases) {
        TRecordingSink sink;
        try {
            parsePathText(QString::fromUtf16(c.text), sink);
            // Reached only when nothing was thrown; without it an accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Numbers longer than any the program writes still read to their value.
TEST(PathSink, LongNumbersReadToTheirValue)
{
    const QString zeros(70, QLatin1Char('0'));
    TRecordingSink sink;
    // Zeros are put after a fraction, before a whole number, inside an exponent and right after a
    // decimal point. The last number is 5 at the 71st decimal place times 10 to the 71st, which is
    // 5; the one before is -3e1, or -30.
    parsePathText(QStringLiteral("M12.5") + zeros + QStringLiteral(",+") + zeros + QStringLiteral("7 L-") + zeros +
                      QStringLiteral("3e") + zeros + QStringLiteral("1,0.") + zeros + QStringLiteral("5e71"),
                  sink);
    EXPECT_EQ(sink.calls.join(QStringLiteral(" | ")), QStringLiteral("M12.5,7 | L-30,5"));
}

// Short plain numbers, the common case, read to the same points as a full
// conversion of their text gives.
TEST(PathSink, PlainNumbersReadAsAFullConversionDoes)
{
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    QStringList texts = {QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("5."), QStringLiteral(".5"),
                         QStringLiteral("-.125"), QStringLiteral("0.1"), QStringLiteral("999999.999999999"),
                         QStringLiteral("123456789012345"), QStringLiteral("0.000000000000001"),
                         QStringLiteral("1234567890123456"), QStringLiteral("-0.30000000000000004")};
    for (int i = 0; i < 3000; ++i) {
        // One to 17 digits, with the point before any of them. When point equals digits the loop
        // never meets it and the text is a whole number: three digits give .123 for point 0 and
        // 123 for point 3.
        const int digits = 1 + int(rng() % 17);
        QString t = (rng() % 2) ? QStringLiteral("-") : QString();
        const int point = int(rng() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                t += QLatin1Char('.');
            t += QLatin1Char(char('0' + rng() % 10));
        }
        texts << t;
    }
    for (const QString& t : texts) {
        const std::string s = t.toStdString();
        double expected = 0;
        // from_chars takes a leading minus but no plus, so none of the texts carries a plus.
        std::from_chars(s.data(), s.data() + s.size(), expected, std::chars_format::general);
        TPathData d;
        d.SetPathString(QStringLiteral("M") + t + QStringLiteral(",1"));
        ASSERT_EQ(d.Count(), 1) << s;
        const float x = d.Point(0).Point.x;
        // An arc's radius is handed on as the double it was read as.
        if (std::fabs(expected) >= 1e-3) {
            // Keeps just the radius of the arc; rx stays -1 if arcTo is never called. The lower
            // limit on the radius keeps out zero, which would arrive as lineTo, and the arc's end
            // is so near its start that no radius has to be enlarged to reach it.
            struct TRadiusSink : TPathSink {
                double rx = -1;
                void moveTo(const TPointF&) override {}
                void lineTo(const TPointF&) override {}
                void curveTo(const TPointF&, const TPointF&, const TPointF&) override {}
                void close(const TPointF&) override {}
                void arcTo(const TPathArc& arc) override { rx = arc.rx; }
            } radius;
            parsePathText(QStringLiteral("M0,0 A") + t + QStringLiteral(",1000 0 0 1 0.000001,0"), radius);
            // The radius arrives without its sign, so -.125 is expected as 0.125.
            EXPECT_EQ(radius.rx, std::fabs(expected)) << s;
        }
        // The expected value is rounded twice, from text to double and then to float. Reading the
        // text straight to float could differ in the last bit.
        const float want = float(expected);
        // Bit for bit, so that -0 and 0 differ.
        EXPECT_EQ(std::memcmp(&x, &want, sizeof x), 0) << s << " read as " << x << ", not " << want;
    }
}

TEST(PathSink, WalkingStoredDataGivesWhatWasStored)
{
    TPathData d;
    d.SetPathString(QStringLiteral("M0,0 L10,0 C10,5 5,10 0,10 Z M20,20 L30,30"));
    TRecordingSink sink;
    walkPathData(d, sink);
    EXPECT_EQ(sink.calls.join(QStringLiteral(" | ")),
              QStringLiteral("M0,0 | L10,0 | C10,5 5,10 0,10 | Z0,0 | M20,20 | L30,30"));
    TPathTextSink text;
    walkPathData(d, text);
    EXPECT_EQ(text.toString(), d.GetPathString());
    // Parsing the text again gives the same points.
    TPathData again;
    again.SetPathString(text.toString());
    EXPECT_TRUE(again == d);
}

TEST(PathSink, PainterPathFollowsTheSameWalk)
{
    TPathData d;
    d.SetPathString(QStringLiteral("M0,0 L10,0 C10,5 5,10 0,10 Z"));
    QPainterPath expected;
    expected.moveTo(0, 0);
    expected.lineTo(10, 0);
    expected.cubicTo(10, 5, 5, 10, 0, 10);
    // Adds the line from 0,10 back to 0,0, which the painter path made from the stored Z must
    // contain as well.
    expected.closeSubpath();
    EXPECT_EQ(d.toPainterPath(), expected);
}

} // namespace

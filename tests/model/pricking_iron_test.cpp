/*
 * Checks how a pricking iron and a group of irons are written to JSON and read back. Most tests
 * build an object, load or write a record, and compare the fields or the exact text. The failure
 * tests feed faulty records and expect a TJsonError plus an object that still holds its starting
 * values, so loading has to be all or nothing. The group tests add the list of blade counts, which
 * adding and reading order differently. One test shares an iron between two threads and looks for
 * mixed states in the written bytes.
 */
#include "model/pricking_iron.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <atomic>
#include <limits>
#include <thread>

TEST(PrickingIron, DefaultIronRecords)
{
    TPrickingIron iron;
    // Exact text pins the member order as well as the values. Whole numbers keep one decimal, so 4
    // becomes "4.0", and the minimal record carries just blade type and pitch.
    EXPECT_EQ(writeJsonString(iron.toJsonObjectFull()),
              QStringLiteral(R"({"nm":"Unknown","bt":"F","p":"4.0","w":"1.0","h":"2.0","a":"45.0"})"));
    EXPECT_EQ(writeJsonString(iron.toJsonObjectMinimal()), QStringLiteral(R"({"bt":"F","p":"4.0"})"));
}

TEST(PrickingIron, NumbersAreWrittenAsWidenedSingles)
{
    TPrickingIron iron;
    iron.setWidth(0.6f);
    iron.setPitch(3.85f);
    const TJsonValue jo = iron.toJsonObjectFull();
    // The float is widened to double and written with 15 significant digits. The single nearest to
    // 0.6 is 0.60000002384185791, which gives 0.600000023841858. The digits are kept rather than
    // tidied to "0.6", and the value is a JSON string, not a number.
    EXPECT_EQ(jo.get(QStringLiteral("w")).text(), QStringLiteral("0.600000023841858"));
    EXPECT_TRUE(jo.get(QStringLiteral("w")).isString());
    EXPECT_EQ(jo.get(QStringLiteral("p")).text(), QStringLiteral("3.84999990463257"));
}

TEST(PrickingIron, PitchReadsCommaPointAndNumberAlike)
{
    // The three records differ in how the numbers are spelled: decimal comma in a string, point in
    // a string, and bare JSON numbers. The comma appears for the pitch alone; a width of "1,5" is
    // refused in a later test.
    const char* records[] = {
        R"({"nm":"x","bt":"D","p":"3,85","w":"1","h":"2","a":"30"})",
        R"({"nm":"x","bt":"D","p":"3.85","w":"1","h":"2","a":"30"})",
        R"({"nm":"x","bt":"D","p":3.85,"w":1,"h":2,"a":30})",
    };
    for (const char* r : records) {
        TPrickingIron iron;
        iron.loadJson(parseJson(QByteArray(r)));
        EXPECT_FLOAT_EQ(iron.Pitch(), 3.85f) << r;
        EXPECT_EQ(iron.BladeType(), QStringLiteral("D"));
        EXPECT_EQ(iron.Name(), QStringLiteral("x"));
        EXPECT_FLOAT_EQ(iron.Width(), 1.0f);
        EXPECT_FLOAT_EQ(iron.Height(), 2.0f);
        EXPECT_FLOAT_EQ(iron.Angle(), 30.0f);
    }
}

TEST(PrickingIron, RoundTripThroughTheFullRecord)
{
    TPrickingIron a;
    a.setName(QStringLiteral("Diamant 3.0 \u00e9"));
    a.setBladeType(QStringLiteral("R"));
    a.setPitch(3.0f);
    a.setWidth(1.2f);
    a.setHeight(1.2f);
    a.setAngle(0.0f);
    TPrickingIron b;
    // The record goes through real bytes, so the non-ASCII letter in the name is tested too. The
    // comparisons below are exact, not approximate: the written digits must be enough to recover
    // the same float, for example for 1.2f.
    b.loadJson(parseJson(writeJson(a.toJsonObjectFull())));
    EXPECT_EQ(b.Name(), a.Name());
    EXPECT_EQ(b.BladeType(), a.BladeType());
    EXPECT_EQ(b.Pitch(), a.Pitch());
    EXPECT_EQ(b.Width(), a.Width());
    EXPECT_EQ(b.Height(), a.Height());
    EXPECT_EQ(b.Angle(), a.Angle());

    auto c = a.Clone();
    EXPECT_EQ(c->Name(), a.Name());
    EXPECT_EQ(c->Width(), a.Width());
    EXPECT_NE(c.get(), &a);
}

TEST(PrickingIron, MissingOrUnreadableMembersRaiseAndLeaveTheIron)
{
    // The records cover a missing name, pitch or angle, text that is no number, a comma in the
    // width, an array in place of a number, and a top level that is no object.
    const char* bad[] = {
        R"({"bt":"D","p":"3","w":"1","h":"2","a":"30"})",
        R"({"nm":"x","bt":"D","w":"1","h":"2","a":"30"})",
        R"({"nm":"x","bt":"D","p":"3","w":"1","h":"2"})",
        R"({"nm":"x","bt":"D","p":"three","w":"1","h":"2","a":"30"})",
        R"({"nm":"x","bt":"D","p":"3","w":"1,5","h":"2","a":"30"})",
        R"({"nm":"x","bt":"D","p":[3],"w":"1","h":"2","a":"30"})",
        R"([1,2])",
    };
    for (const char* r : bad) {
        TPrickingIron iron;
        EXPECT_THROW(iron.loadJson(parseJson(QByteArray(r))), TJsonError) << r;
        // Several of these records hold a readable name "x", and one a readable pitch of 3 before
        // its angle turns out to be missing. Finding "Unknown" and 4.0 afterwards shows that no
        // field is stored until the whole record has been read.
        EXPECT_EQ(iron.Name(), QStringLiteral("Unknown"));
        EXPECT_FLOAT_EQ(iron.Pitch(), 4.0f);
    }
}

TEST(PrickingIron, BladeTypeIndexes)
{
    const char* letters[] = {"D", "F", "L", "R"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bladeTypeToIndex(QString::fromLatin1(letters[i])), i);
        EXPECT_EQ(indexToBladeType(i), QString::fromLatin1(letters[i]));
    }
    // Letters match by exact case, and anything unmatched, the null string included, maps to -1.
    // The way back gives an empty string for an index outside 0 to 3, so -1 does not turn into a
    // letter.
    EXPECT_EQ(bladeTypeToIndex(QStringLiteral("X")), -1);
    EXPECT_EQ(bladeTypeToIndex(QStringLiteral("d")), -1);
    EXPECT_EQ(bladeTypeToIndex(QString()), -1);
    EXPECT_TRUE(indexToBladeType(7).isEmpty());
    EXPECT_TRUE(indexToBladeType(-1).isEmpty());
}

TEST(PrickingIronGroup, BladeCountsStaySortedAndUniqueWhenAdded)
{
    TPrickingIronGroup g(true);
    ASSERT_NE(g.PrickingIron(), nullptr);
    // A new group already lists the count 1. Adding 6, 2 and 6 then gives 1, 2, 6: the 2 is
    // inserted in order and the second 6 changes nothing.
    EXPECT_EQ(g.AvailableBlades(), std::vector<int>({1}));
    g.addPrickingIron(6);
    g.addPrickingIron(2);
    g.addPrickingIron(6);
    EXPECT_EQ(g.AvailableBlades(), std::vector<int>({1, 2, 6}));
    const QString text = writeJsonString(g.toJsonObject());
    EXPECT_TRUE(text.contains(QStringLiteral(R"("blades":["1","2","6"],"system_iron":true})"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral(R"({"iron":{"nm":"Unknown","bt":"F")"))) << text.toStdString();
}

TEST(PrickingIronGroup, ReadingKeepsFileOrder)
{
    TPrickingIronGroup g;
    // Reading appends in the order of the file instead of sorting. From the starting 1, the 4 is
    // appended, the 1 is skipped as already listed, then 2 and the bare number 5 follow, giving 1,
    // 4, 2, 5.
    g.loadJson(parseJson(QByteArray(
        R"({"iron":{"nm":"n","bt":"L","p":"2.7","w":"0.3","h":"2","a":"0"},"blades":["4","1","2",5]})")));
    EXPECT_EQ(g.AvailableBlades(), std::vector<int>({1, 4, 2, 5}));
    EXPECT_FALSE(g.IsSystemGroup());
    EXPECT_EQ(g.PrickingIron()->BladeType(), QStringLiteral("L"));
    EXPECT_FLOAT_EQ(g.PrickingIron()->Pitch(), 2.7f);

    // A record without "system_iron" leaves the flag as the constructor set it, and one without
    // "blades" yields the single count 1. The second load on the same object shows that a flag in
    // the record does override it.
    TPrickingIronGroup s(true);
    s.loadJson(parseJson(QByteArray(R"({"iron":{"nm":"n","bt":"L","p":"2","w":"0.3","h":"2","a":"0"}})")));
    EXPECT_TRUE(s.IsSystemGroup());
    EXPECT_EQ(s.AvailableBlades(), std::vector<int>({1}));

    s.loadJson(parseJson(QByteArray(
        R"({"iron":{"nm":"n","bt":"L","p":"2","w":"0.3","h":"2","a":"0"},"system_iron":false})")));
    EXPECT_FALSE(s.IsSystemGroup());
}

TEST(PrickingIronGroup, RoundTrip)
{
    TPrickingIronGroup a(true);
    a.PrickingIron()->setName(QStringLiteral("French 3.85"));
    a.PrickingIron()->setPitch(3.85f);
    a.addPrickingIron(10);
    a.addPrickingIron(4);
    TPrickingIronGroup b(false);
    b.loadJson(parseJson(writeJson(a.toJsonObject())));
    EXPECT_EQ(b.AvailableBlades(), a.AvailableBlades());
    EXPECT_TRUE(b.IsSystemGroup());
    EXPECT_EQ(b.PrickingIron()->Name(), QStringLiteral("French 3.85"));
    EXPECT_EQ(b.PrickingIron()->Pitch(), 3.85f);
}

TEST(PrickingIronGroup, FaultyRecordLeavesTheGroup)
{
    const char* bad[] = {
        R"({"blades":["2"]})",
        R"({"iron":"F","blades":["2"]})",
        R"({"iron":{"nm":"n","bt":"L","p":"2","w":"0.3","h":"2","a":"0"},"blades":["two"]})",
        R"({"iron":{"nm":"n","bt":"L","p":"2","w":"0.3","h":"2"},"blades":["2"]})",
    };
    for (const char* r : bad) {
        TPrickingIronGroup g;
        EXPECT_THROW(g.loadJson(parseJson(QByteArray(r))), TJsonError) << r;
        // The third record has a sound iron named "n" and fails at its blades, the fourth has
        // sound blades and an incomplete iron. Neither half may reach the group when the other is
        // faulty.
        EXPECT_EQ(g.AvailableBlades(), std::vector<int>({1}));
        EXPECT_EQ(g.PrickingIron()->Name(), QStringLiteral("Unknown"));
    }
}

TEST(PrickingIronGroup, ManyDistinctBladeCountsAreReadInFileOrderWithoutRepeats)
{
    // Every count up to the largest an iron can have, backwards and twice.
    QByteArray blades;
    // The step is two and the last check expects 2 at the end, so the counts run over the even
    // numbers. With a maximum of 6 the list would be 6,4,2,6,4,2 and the group 1,6,4,2, which is 6
    // / 2 + 1 entries. Two rounds make exactly kMaxIronBlades entries, the longest list that is
    // still accepted.
    for (int round = 0; round < 2; ++round)
        for (int n = kMaxIronBlades; n >= 1; n -= 2)
            blades += (blades.isEmpty() ? "" : ",") + QByteArray::number(n);
    TPrickingIronGroup g;
    g.loadJson(parseJson(R"({"iron":{"nm":"n","bt":"L","p":"2","w":"0.3","h":"2","a":"0"},"blades":[)" + blades +
                         "]}"));
    // 1 is listed from the start; the odd counts follow in file order, once each.
    ASSERT_EQ(g.AvailableBlades().size(), size_t(kMaxIronBlades / 2 + 1));
    EXPECT_EQ(g.AvailableBlades()[0], 1);
    EXPECT_EQ(g.AvailableBlades()[1], kMaxIronBlades);
    EXPECT_EQ(g.AvailableBlades().back(), 2);
}

TEST(PrickingIronGroup, MoreBladesThanAnyIronHasRefusesTheGroup)
{
    const QByteArray iron = R"({"iron":{"nm":"n","bt":"L","p":"2","w":"0.3","h":"2","a":"0"},"blades":[)";
    QByteArray longList;
    // The bound is inclusive, so the list gets kMaxIronBlades + 1 entries, one too many. All are
    // 1, so the length is refused before or regardless of the removal of repeats.
    for (int i = 0; i <= kMaxIronBlades; ++i)
        longList += (i ? ",1" : "1");
    const QByteArray bad[] = {
        iron + QByteArray::number(kMaxIronBlades + 1) + "]}",
        iron + "2,1000000]}",
        iron + longList + "]}", // a list longer than any iron, even of one count
    };
    for (const QByteArray& r : bad) {
        TPrickingIronGroup g;
        EXPECT_THROW(g.loadJson(parseJson(r)), TJsonError) << r.left(120).constData();
        EXPECT_EQ(g.AvailableBlades(), std::vector<int>({1}));
    }
    TPrickingIronGroup ok;
    ok.loadJson(parseJson(iron + QByteArray::number(kMaxIronBlades) + "]}"));
    EXPECT_EQ(ok.AvailableBlades(), std::vector<int>({1, kMaxIronBlades}));
}

TEST(PrickingIron, NumbersBeyondTheFloatRangeAreRefused)
{
    // Values such as 1e308 fit a double but not a float, whose largest value is about 3.4028e38.
    // The range has to be checked before narrowing, or the iron would end up with an infinity. The
    // text "INF" is refused as well.
    const char* records[] = {
        R"({"nm":"x","bt":"D","p":"1e308","w":"1","h":"2","a":"30"})",
        R"({"nm":"x","bt":"D","p":1e39,"w":"1","h":"2","a":"30"})",
        R"({"nm":"x","bt":"D","p":"3","w":"1","h":"1e100","a":"30"})",
        R"({"nm":"x","bt":"D","p":"3,0e300","w":"1","h":"2","a":"30"})",
        R"({"nm":"x","bt":"D","p":"3","w":"-4e38","h":"2","a":"30"})",
        R"({"nm":"x","bt":"D","p":"3","w":"1","h":"2","a":"INF"})",
    };
    for (const char* rec : records) {
        TPrickingIron iron;
        EXPECT_THROW(iron.loadJson(parseJson(QByteArray(rec))), TJsonError) << rec;
        EXPECT_EQ(iron.Pitch(), 4.0f) << rec;
        EXPECT_EQ(iron.Width(), 1.0f) << rec;
    }
    // The largest float is still a float.
    TPrickingIron iron;
    iron.loadJson(parseJson(QByteArray(R"({"nm":"x","bt":"D","p":"3.4e38","w":"1","h":"2","a":"30"})")));
    EXPECT_FLOAT_EQ(iron.Pitch(), 3.4e38f);
}

TEST(PrickingIron, NonFiniteValuesAreNeverWritten)
{
    TPrickingIron iron;
    iron.setPitch(std::numeric_limits<float>::infinity());
    iron.setWidth(-std::numeric_limits<float>::infinity());
    iron.setHeight(std::numeric_limits<float>::quiet_NaN());
    iron.setAngle(30.0f);
    const TJsonValue full = iron.toJsonObjectFull();
    // Each non-finite value comes out as that member's starting value: 4.0, 1.0 and 2.0. The
    // finite angle of 30 is written as set. Since loading refuses infinities, writing one would
    // produce a record that could not be opened again.
    EXPECT_EQ(writeJsonString(full),
              QStringLiteral(R"({"nm":"Unknown","bt":"F","p":"4.0","w":"1.0","h":"2.0","a":"30.0"})"));
    EXPECT_EQ(writeJsonString(iron.toJsonObjectMinimal()), QStringLiteral(R"({"bt":"F","p":"4.0"})"));
    // What is written reads back.
    TPrickingIron back;
    EXPECT_NO_THROW(back.loadJson(full));
}

// The autosave writes holes' iron references on its own thread while the
// window may change the iron in place: the reference written is always one
// whole state of the iron, never a name half replaced.
TEST(PrickingIron, AReferenceWrittenOnAnotherThreadWhileTheIronChangesIsOneWholeState)
{
    TPrickingIron iron;
    // The two texts differ in both letter and length, so a mixture of old and new cannot equal
    // either expected record. The pitch is 3.0 in both states, which leaves exactly two valid
    // outputs.
    const QString a = QString(200, QLatin1Char('A'));
    const QString b = QString(300, QLatin1Char('B'));
    iron.setBladeType(a);
    iron.setPitch(3.0f);
    QByteArray expectA, expectB;
    {
        TPrickingIron x;
        x.setBladeType(a);
        x.setPitch(3.0f);
        x.appendJsonMinimal(expectA);
        x.setBladeType(b);
        x.appendJsonMinimal(expectB);
    }
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> written{0};
    std::thread writer([&] {
        while (!stop.load()) {
            QByteArray out;
            iron.appendJsonMinimal(out);
            if (out != expectA && out != expectB)
                ++wrong;
            ++written;
        }
    });
    // The loop runs on while either condition holds, so it ends after at least 200000 changes and
    // at least 1000 records written during them. A slow start of the writer thread therefore
    // cannot make the test pass without overlap.
    for (int i = 0; i < 200000 || written.load() < 1000; ++i) {
        // Fresh strings each time, so that the old text is freed at once.
        iron.setBladeType(i % 2 ? QString(300, QLatin1Char('B')) : QString(200, QLatin1Char('A')));
        // The assignment switches the letter while the setter replaces the text by an equal one in
        // new memory. Round 0 sets A and assigns B; round 1 sets B again and assigns A. Both ways
        // of changing the iron thus run against the writer.
        TPrickingIron other;
        other.setBladeType(i % 2 ? QString(200, QLatin1Char('A')) : QString(300, QLatin1Char('B')));
        other.setPitch(3.0f);
        iron = other;
    }
    // The flag must be set before the join, because the writer loops until it sees it.
    stop = true;
    writer.join();
    EXPECT_GT(written.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

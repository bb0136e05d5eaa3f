// Letter stamps, stamp sets and their file: the usage report, the file's
// exact bytes, tolerant and refusing reads, and the grid rows.
#include "generators/letter_stamp.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TLetterStamp> stamp(const QString& letter, float width, int qty)
{
    auto s = std::make_unique<TLetterStamp>();
    s->FLetter = letter;
    s->FWidth = width;
    s->FQuantity = qty;
    return s;
}

// The set owns its stamps through unique_ptr, so it is handed out by moving, and each call builds
// fresh stamps with their own counters. The font face is left at its default, which the file tests
// expect to be Arial.
TLS_FontSet exampleSet()
{
    TLS_FontSet set;
    set.FName = QStringLiteral("Example");
    set.FLetterStamps.push_back(stamp(QStringLiteral("A"), 4.0f, 2));
    set.FLetterStamps.push_back(stamp(QStringLiteral("B"), 5.0f, 5));
    return set;
}

}  // namespace

TEST(LetterStampCalc, TheWorkedExample)
{
    // Not const, because the calculation writes its counts into the set's own stamps as well as
    // into the returned report.
    TLS_FontSet set = exampleSet();
    const TStampUsage u = calcStampUsage(set, QStringLiteral("ABA\nC"), 7, 2);
    // The full report in order: a block for each line, a row of dashes, then size and use. C
    // counts among the letters of its line although it has no stamp, and it adds 0.00mm.
    const QStringList want = {QStringLiteral("<LINE #1>"), QStringLiteral("# of letters=3"),
                              QStringLiteral("Total: 13.00mm"), QString(), QStringLiteral("<LINE #2>"),
                              QStringLiteral("# of letters=1"), QStringLiteral("Letter C is not registered."),
                              QStringLiteral("Total: 0.00mm"), QString(), QString(33, QLatin1Char('-')),
                              QStringLiteral("Size: 13.00mm x 7.00mm"), QStringLiteral("[A]=2"),
                              QStringLiteral("[B]=1")};
    EXPECT_EQ(u.report, want);
    EXPECT_DOUBLE_EQ(u.width, 13.0);
    EXPECT_DOUBLE_EQ(u.height, 7.0);
    EXPECT_TRUE(u.hasFrame());
    EXPECT_EQ(set.FLetterStamps[0]->FUsedCount, 2);
    // A second run starts from zero.
    calcStampUsage(set, QStringLiteral("B"), 7, 2);
    // A was used twice before; without a reset at the start of each run it would still show 2, and
    // B would show 2 instead of 1.
    EXPECT_EQ(set.FLetterStamps[0]->FUsedCount, 0);
    EXPECT_EQ(set.FLetterStamps[1]->FUsedCount, 1);
}

TEST(LetterStampCalc, Cases)
{
    struct Case {
        const char* name;
        bool withSpace;
        const char* text;
        // Entries must match complete report lines, since QStringList::contains compares whole
        // strings; other lines may be there too.
        std::vector<const char*> mustHave;
        double width, height;
        bool frame;
    };
    // In the shortfall case six B stand against five owned and three X against two, hence (-1) for
    // both; the width counts the missing ones as well, 6 * 5 + 3 * 2.5 = 37.5. In "AB\n\nBA" the
    // empty line adds nothing, so the height is 7 + 2 + 7 = 16.
    const Case cases[] = {
        {"shortfall", false, "BBBBBBXXX", {"[X]=3 (-1)", "[B]=6 (-1)"}, 6 * 5.0 + 3 * 2.5, 7, true},
        {"letter case counts", false, "a", {"Letter a is not registered.", "Size: 0.00mm x 0.00mm"}, 0, 0, false},
        {"empty middle line adds no gap", false, "AB\n\nBA", {"Size: 9.00mm x 16.00mm"}, 9, 16, true},
        {"blank without a SPACE stamp", false, "A A", {"Letter   is not registered.", "# of letters=3"}, 8, 7, true},
        {"blank with a SPACE stamp", true, "A A", {"[SPACE]=1", "Total: 11.00mm"}, 11, 7, true},
        {"no registered letter", false, "xyz\nq", {"Size: 0.00mm x 0.00mm"}, 0, 0, false},
        {"empty text", false, "", {"<LINE #1>", "# of letters=0", "Size: 0.00mm x 0.00mm"}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the extra stamps and the counts would otherwise carry
        // over.
        TLS_FontSet set = exampleSet();
        set.FLetterStamps.push_back(stamp(QStringLiteral("X"), 2.5f, 2));
        // With the blank registered, "A A" is 4 + 3 + 4 = 11 wide; without it the blank is
        // reported as missing and the width is 8.
        if (c.withSpace)
            set.FLetterStamps.push_back(stamp(QStringLiteral(" "), 3.0f, 1));
        const TStampUsage u = calcStampUsage(set, QString::fromUtf8(c.text), 7, 2);
        for (const char* line : c.mustHave)
            EXPECT_TRUE(u.report.contains(QString::fromUtf8(line))) << line << "\n"
                                                                     << u.report.join('\n').toStdString();
        EXPECT_NEAR(u.width, c.width, 1e-9);
        EXPECT_NEAR(u.height, c.height, 1e-9);
        EXPECT_EQ(u.hasFrame(), c.frame);
    }
}

TEST(LetterStampCalc, ACharacterIsACodePoint)
{
    TLS_FontSet set;
    // This character takes two UTF-16 units in a QString. Counting units would give five letters
    // in the first line instead of three, and neither half would match the stamp. By code points
    // the width is 6 + 4 + 6 = 16.
    set.FLetterStamps.push_back(stamp(QString::fromUtf8("😀"), 6.0f, 1));
    set.FLetterStamps.push_back(stamp(QString::fromUtf8("é"), 4.0f, 1));
    const TStampUsage u = calcStampUsage(set, QString::fromUtf8("😀é😀\n🙂"), 7, 0);
    EXPECT_TRUE(u.report.contains(QStringLiteral("# of letters=3")));
    EXPECT_TRUE(u.report.contains(QStringLiteral("Total: 16.00mm")));
    EXPECT_TRUE(u.report.contains(QString::fromUtf8("Letter 🙂 is not registered.")));
    EXPECT_TRUE(u.report.contains(QString::fromUtf8("[😀]=2 (-1)")));
    EXPECT_TRUE(u.report.contains(QStringLiteral("# of letters=1")));
    // The first stamp of a letter is the one counted.
    set.FLetterStamps.push_back(stamp(QString::fromUtf8("é"), 9.0f, 1));
    calcStampUsage(set, QString::fromUtf8("é"), 7, 0);
    // With two stamps for one letter the later is ignored, both in the counting and in
    // findLetterStamp.
    EXPECT_EQ(set.FLetterStamps[1]->FUsedCount, 1);
    EXPECT_EQ(set.FLetterStamps[2]->FUsedCount, 0);
    EXPECT_EQ(set.findLetterStamp(QString::fromUtf8("é")), set.FLetterStamps[1].get());
}

TEST(LetterStampSets, FindByNameTakesTheLast)
{
    TLS_FontSets sets;
    for (const char* n : {"a", "b", "a"}) {
        sets.push_back(std::make_unique<TLS_FontSet>());
        sets.back()->FName = QString::fromLatin1(n);
    }
    // Names may repeat, and here the last one wins, the reverse of the stamp lookup. The
    // comparison heeds upper and lower case, and an unknown name gives null.
    EXPECT_EQ(sets.findFontSetByName(QStringLiteral("a")), sets[2].get());
    EXPECT_EQ(sets.findFontSetByName(QStringLiteral("b")), sets[1].get());
    EXPECT_EQ(sets.findFontSetByName(QStringLiteral("A")), nullptr);
}

TEST(LetterStampFile, ExactBytesAndRoundTrip)
{
    std::vector<std::unique_ptr<TLS_FontSet>> sets;
    sets.push_back(std::make_unique<TLS_FontSet>(exampleSet()));
    // 3.3 has no exact float form. The nearest float, written with 15 significant digits, is the
    // 3.29999995231628 expected below.
    sets.back()->FLetterStamps.push_back(stamp(QStringLiteral(" "), 3.3f, 1));
    sets.push_back(std::make_unique<TLS_FontSet>());
    sets.back()->FName = QString::fromUtf8("Klein/ä");
    sets.back()->FFontFace = QStringLiteral("DejaVu Sans");
    const QByteArray bytes = stampSetFileBytes(7.0f, 1.5f, sets);
    // Fixes the details of the format: a mark at the start, widths with at least one decimal,
    // quantities without, "/" and non-ASCII characters escaped, and CRLF at the end. A change in
    // any of them alters files that are already in use.
    const QByteArray want =
        "\xEF\xBB\xBF{\"letter_height\":7.0,\"gap\":1.5,\"font_sets\":["
        "{\"name\":\"Example\",\"font_face\":\"Arial\",\"stamps\":[{\"lt\":\"A\",\"w\":4.0,\"q\":2},"
        "{\"lt\":\"B\",\"w\":5.0,\"q\":5},{\"lt\":\" \",\"w\":3.29999995231628,\"q\":1}]},"
        "{\"name\":\"Klein\\/\\u00E4\",\"font_face\":\"DejaVu Sans\",\"stamps\":[]}]}\r\n";
    EXPECT_EQ(bytes, want);

    const TStampSetFileRead r = parseStampSetFile(bytes);
    ASSERT_EQ(r.status, TStampSetFileRead::Status::Read);
    EXPECT_TRUE(r.invalidSets.isEmpty());
    ASSERT_EQ(r.sets.size(), 2u);
    EXPECT_EQ(r.sets[1]->FName, QString::fromUtf8("Klein/ä"));
    // The 15 digits are enough to give back the very same float, which is why writing the sets
    // again can reproduce the bytes.
    EXPECT_EQ(r.sets[0]->FLetterStamps[2]->FWidth, 3.3f);
    EXPECT_EQ(r.letterHeight, 7.0f);
    EXPECT_EQ(r.gap, 1.5f);
    // Written again: byte for byte the same.
    EXPECT_EQ(stampSetFileBytes(r.letterHeight, r.gap, r.sets), bytes);
}

TEST(LetterStampFile, ParsesWithAnIndependentJsonReader)
{
    // The system interpreter starts fastest; any python3 on the path will do.
    QString py = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // The search in /usr/bin found nothing, so the whole path is tried before the test is skipped.
    if (py.isEmpty())
        py = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (py.isEmpty()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    std::vector<std::unique_ptr<TLS_FontSet>> sets;
    sets.push_back(std::make_unique<TLS_FontSet>(exampleSet()));
    // The emoji, the quote and the backslash each need escaping in JSON, and together they make
    // three characters.
    sets.back()->FLetterStamps.push_back(stamp(QString::fromUtf8("😀\"\\"), 3.3f, 1));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.hwls"));
    QString err;
    ASSERT_TRUE(writeStampSetFile(path, stampSetFileBytes(7.0f, 0.0f, sets), &err)) << err.toStdString();
    QProcess p;
    // The script strips the three bytes of the mark itself and decodes the rest as ASCII, which
    // raises an error if any character was left unescaped. Either failure ends python with a
    // non-zero exit code.
    p.start(py, {QStringLiteral("-c"),
                 QStringLiteral("import json,sys;b=open(sys.argv[1],'rb').read();assert b[:3]==b'\\xef\\xbb\\xbf';"
                                "d=json.loads(b[3:].decode('ascii'));s=d['font_sets'][0]['stamps'];"
                                "print(d['letter_height'],d['gap'],s[0]['w'],s[0]['q'],len(s[2]['lt']))"),
                 path});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The emoji is one character of two UTF-16 escapes, read back as one.
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("7.0 0.0 4.0 2 3"));
}

TEST(LetterStampFile, TolerantReading)
{
    const TStampSetFileRead r = parseStampSetFile(
        "{\"letter_height\":null,\"font_sets\":[{\"name\":\"n\",\"stamps\":[1,\"x\",{\"lt\":\"Q\",\"w\":2,\"q\":3},"
        "null]}]}");
    ASSERT_EQ(r.status, TStampSetFileRead::Status::Read);
    // A null counts like a missing key: the flag stays false and the height keeps its default of
    // 7.
    EXPECT_FALSE(r.hasLetterHeight);
    EXPECT_EQ(r.letterHeight, 7.0f);
    EXPECT_FALSE(r.hasGap);
    EXPECT_EQ(r.gap, 0.0f);
    ASSERT_EQ(r.sets.size(), 1u);
    EXPECT_EQ(r.sets[0]->FFontFace, QStringLiteral("Arial"));
    // Entries of "stamps" that aren't objects are passed over without making the set invalid, so
    // only Q remains.
    ASSERT_EQ(r.sets[0]->FLetterStamps.size(), 1u);
    EXPECT_EQ(r.sets[0]->FLetterStamps[0]->FLetter, QStringLiteral("Q"));
    EXPECT_EQ(r.sets[0]->FLetterStamps[0]->FQuantity, 3);

    // "font_sets" of the wrong type is read as no sets, and the gap beside it still counts. Only
    // text that isn't a complete JSON object makes the file unreadable.
    const TStampSetFileRead notArray = parseStampSetFile("{\"gap\":2,\"font_sets\":{\"name\":\"x\"}}");
    EXPECT_EQ(notArray.status, TStampSetFileRead::Status::Read);
    EXPECT_TRUE(notArray.sets.empty());
    EXPECT_TRUE(notArray.hasGap);
    EXPECT_EQ(notArray.gap, 2.0f);

    for (const char* bad : {"", "[1,2]", "{\"font_sets\":[", "not json"})
        EXPECT_EQ(parseStampSetFile(bad).status, TStampSetFileRead::Status::Unreadable) << bad;
}

TEST(LetterStampFile, InvalidSetsAreNamedAndLeftOut)
{
    const TStampSetFileRead r = parseStampSetFile(
        "{\"font_sets\":[{\"name\":\"good\"},{\"font_face\":\"x\"},"
        "{\"name\":\"noq\",\"stamps\":[{\"lt\":\"A\",\"w\":1}]},"
        "{\"name\":\"badq\",\"stamps\":[{\"lt\":\"A\",\"w\":1,\"q\":1.5}]},"
        "{\"name\":\"hugew\",\"stamps\":[{\"lt\":\"A\",\"w\":1e300,\"q\":1}]},"
        "7,{\"name\":\"good2\"}]}");
    ASSERT_EQ(r.status, TStampSetFileRead::Status::Read);
    ASSERT_EQ(r.sets.size(), 2u);
    EXPECT_EQ(r.sets[0]->FName, QStringLiteral("good"));
    EXPECT_EQ(r.sets[1]->FName, QStringLiteral("good2"));
    // Unlike a stray entry in "stamps", an object with a missing or unusable field spoils its
    // whole set: here no name, no quantity, a quantity of 1.5, a width beyond the range of a
    // float, and an entry that is no object.
    ASSERT_EQ(r.invalidSets.size(), 5);
    EXPECT_TRUE(r.invalidSets[0].startsWith(QStringLiteral("set 2:")));
    EXPECT_TRUE(r.invalidSets[1].contains(QStringLiteral("stamp 1"))) << r.invalidSets[1].toStdString();
    // Numbers count every entry of the array from 1, valid ones included, so the bare 7 is set 6
    // although it is the fifth on the list.
    EXPECT_TRUE(r.invalidSets[4].startsWith(QStringLiteral("set 6:")));
}

TEST(LetterStampRows, SetToRowsAndBack)
{
    TLS_FontSet set = exampleSet();
    set.FLetterStamps.push_back(stamp(QStringLiteral(" "), 3.3f, 4));
    const std::vector<TStampGridRow> rows = stampRowsOf(set);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].letter, QStringLiteral("A"));
    EXPECT_EQ(rows[0].quantity, QStringLiteral("2"));
    EXPECT_EQ(rows[0].width, QStringLiteral("4"));
    EXPECT_EQ(rows[2].letter, QStringLiteral("SPACE"));
    // The row holds the float to 15 digits rather than a rounded 3.3, so that editing and saving a
    // set without changes doesn't alter its widths.
    EXPECT_EQ(rows[2].width, QStringLiteral("3.29999995231628"));
    const TStampRowsParse back = parseStampRows(rows);
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.stamps.size(), 3u);
    EXPECT_EQ(back.stamps[2]->FLetter, QStringLiteral(" "));
    EXPECT_EQ(back.stamps[2]->FWidth, 3.3f);
    EXPECT_EQ(back.stamps[1]->FQuantity, 5);
}

TEST(LetterStampRows, ParsingRules)
{
    // Six rows give three stamps. The one without a letter is skipped, "Abc" counts as A and "😀x"
    // as the emoji, and the second A and the second blank lose to the earlier rows. SPACE is the
    // one word taken whole.
    const std::vector<TStampGridRow> rows = {
        {"", "0", "3.0"},       {"Abc", "2", "4.5"},   {"A", "9", "9"},  // A again: ignored
        {"SPACE", "1", "2"},    {"😀x", "1", "6"},     {" ", "3", "1"},  // the blank again
    };
    const TStampRowsParse r = parseStampRows(rows);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.stamps.size(), 3u);
    EXPECT_EQ(r.stamps[0]->FLetter, QStringLiteral("A"));
    EXPECT_EQ(r.stamps[0]->FQuantity, 2);
    EXPECT_EQ(r.stamps[0]->FWidth, 4.5f);
    EXPECT_EQ(r.stamps[1]->FLetter, QStringLiteral(" "));
    EXPECT_EQ(r.stamps[2]->FLetter, QString::fromUtf8("😀"));

    struct Bad {
        TStampGridRow row;
        // Counted from 1 as in the message: 2 is the quantity, 3 the width.
        int column;
    };
    // Covers fractions, words and empty text, the decimal comma, a width no float can hold and a
    // quantity too large for an int.
    const Bad bads[] = {{{"A", "2.5", "3"}, 2}, {{"A", "x", "3"}, 2}, {{"A", "", "3"}, 2},
                        {{"A", "2", "3,5"}, 3}, {{"A", "2", "abc"}, 3}, {{"A", "2", "1e300"}, 3},
                        {{"A", "99999999999", "3"}, 2}};
    for (const Bad& b : bads) {
        // The valid row and the empty one come first to show two things: skipped rows still count,
        // so the error is in row 3, and the good B isn't handed back when a later row fails.
        const TStampRowsParse p = parseStampRows({{"B", "1", "1"}, {"", "", ""}, b.row});
        EXPECT_FALSE(p.ok) << b.row.quantity.toStdString() << " " << b.row.width.toStdString();
        EXPECT_EQ(p.row, 3);
        EXPECT_EQ(p.column, b.column);
        EXPECT_TRUE(p.message.contains(QStringLiteral("Row 3, column %1").arg(b.column))) << p.message.toStdString();
        EXPECT_TRUE(p.stamps.empty());
    }
}

TEST(LetterStampRows, DefaultLetters)
{
    const QStringList l = defaultStampLetters();
    // 26 capitals, 26 small letters, 10 digits, 31 signs and SPACE make 94. The dialog fills its
    // grid in this order, so a change here shifts the rows its tests look at.
    ASSERT_EQ(l.size(), 94);
    EXPECT_EQ(l.first(), QStringLiteral("A"));
    EXPECT_EQ(l[26], QStringLiteral("a"));
    EXPECT_EQ(l[52], QStringLiteral("0"));
    EXPECT_EQ(l.mid(62, 31).join(QString()), QStringLiteral("~!@#$%^&*()-+_=[]{}\\|:;'\",./<>?"));
    EXPECT_EQ(l.last(), QStringLiteral("SPACE"));
}

/*
 * Exercises how the program's options get from memory to an ini file and back. The lowest layer is
 * checked first, the value parsers and TIniDocument, which edits lines in place; readOptionsFile
 * and writeOptionsFile are then checked on top of it. A read fills two records, THW_Options and
 * TOptionsWindowState, and a write takes values from both, so most file tests build a pair, write
 * or read, and compare with a fresh pair. A write needs the current terms to be accepted in
 * THW_Options first. Tests on files share the fixture's temporary folder and path, and failures at
 * exit are observed through the message list of TPrompts.
 */
#include "ui/ini_file.h"
#include "model/options.h"
#include "ui/options_file.h"
#include "ui/prompts.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <functional>
#include <string_view>
#include <gtest/gtest.h>

using namespace std::literals;

namespace {

// Options that writeOptionsFile agrees to save. A default THW_Options has an empty licence version
// and only gets NotAccepted, so a test that expects Written or Failed has to begin here, set the
// version itself, or read it from a file.
THW_Options acceptedOptions()
{
    THW_Options o;
    o.setLastLicenseVer(QString::fromLatin1(kCurrentLicenseVersion));
    return o;
}

// Gives the file's lines without their line feeds. A file that cannot be opened gives an empty
// list, the same as an empty file, so a test that cares about the difference has to check for
// existence itself.
QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    // The final line feed leaves one empty piece after the split: "a\nb\n" gives "a", "b" and "".
    // Only that one is removed, so an extra blank line at the end of the file still shows up in
    // the comparison.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Replaces the whole file. The bytes are flushed when the QFile goes out of scope, so the code
// under test can open the path right after the call. A failed open ends only this helper, since a
// fatal assertion returns from the function it stands in; the calling test runs on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Sections and their keys, in the order of a freshly written file.
std::vector<std::pair<QString, QStringList>> freshLayout(int fontCount)
{
    // FreshFileHasEveryKeyInOrder compares this list line by line, so a new key in the writer
    // needs its entry here at the same position. The million-line test also builds its input and
    // its expected line count from it.
    std::vector<std::pair<QString, QStringList>> s = {
        {"Version", {"AppVersion", "LastLicVer"}},
        {"AutoSave", {"UseAutoSave"}},
        {"AutoPricking", {"IsFixedPitchDefault"}},
        {"AutoPitch", {"ForceFitLastPrick", "AutoPitchSteps2", "AutoPitchPrecision2", "AutoPitchStopGap"}},
        {"Edit", {"IncrementalSelectionMode", "MentoriWithoutCtrl"}},
        {"SVG", {"DotRadius", "AsDots", "WithTemplates", "WithTextShapes"}},
        {"Print", {"CalibrationX", "CalibrationY", "PrintInColor", "PrintRulerInside"}},
        {"BoxStitch", {"Distance"}},
        {"DXF", {"InvertYOnDXFExport", "UseR14"}},
        {"Dimension", {"LineType", "Gap", "FontSize", "Precision"}},
        {"Text", {"FontFace", "FontSize"}},
        {"Stitch", {"ShowStitchPattern", "ThreadThickness"}},
        {"ZoomScroll", {"ReverseMouseWheelZoomDirection", "ReverseCursorKeyGridAreaMove"}},
        {"General", {"LangID", "PinSidebar", "Unit", "NewSet"}},
        {"Demo", {"LoadAtStartup"}},
        {"Notch", {"NotchDepth", "NotchAngle"}},
    };
    // Forty numbered sections, LinePallet0 to LinePallet39, with the same five keys each. They
    // stand between the fixed sections and Font.
    for (int i = 0; i < 40; ++i)
        s.push_back({QStringLiteral("LinePallet%1").arg(i), {"Thickness", "Color", "ColorW", "Dash", "NotForPrint"}});
    // The Font section grows with the list: a fontCount of 2 adds family0 and family1 after the
    // two fixed keys, and 0 adds none.
    QStringList font = {"RequireReset", "count"};
    for (int i = 0; i < fontCount; ++i)
        font << QStringLiteral("family%1").arg(i);
    s.push_back({"Font", font});
    return s;
}

// Gives each test an empty folder of its own, deleted with the fixture, and a path in it where no
// file exists yet. A test that needs a file creates it with writeText or writeOptionsFile.
class OptionsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a path
        // in a folder that could not be made.
        ASSERT_TRUE(FDir.isValid());
        FPath = FDir.filePath(QStringLiteral("hw_options.ini"));
        // The messages are reached through static calls and would otherwise carry over from an
        // earlier test; the tests below count them and expect to start from none.
        TPrompts::clearScript();
    }
    QTemporaryDir FDir;
    QString FPath;
};

} // namespace

// The other tests lean on these values: a damaged or missing key must leave exactly what is listed
// here. A changed default therefore also has to be changed in the tests for fresh files, damaged
// values and ranges.
TEST(OptionsRecord, DefaultsOfEveryField)
{
    const THW_Options o;
    EXPECT_FALSE(o.IsFixedPitchDefault());
    EXPECT_FALSE(o.UseAutoSave());
    EXPECT_TRUE(o.ForceFitLastPrick());
    EXPECT_FALSE(o.IncrementalSelectionMode());
    EXPECT_TRUE(o.MentoriWithoutCtrl());
    EXPECT_FLOAT_EQ(o.SVGDotRadius(), 0.5f);
    EXPECT_TRUE(o.PrintCalibration().exactlyEquals(TPointF(100.0f, 100.0f)));
    EXPECT_FLOAT_EQ(o.BoxStitchDistance(), 100.0f);
    EXPECT_FALSE(o.SVG_with_templates());
    EXPECT_FALSE(o.SVG_with_text_shapes());
    EXPECT_TRUE(o.SVG_as_dots());
    EXPECT_TRUE(o.LangID().isEmpty());
    EXPECT_EQ(o.AutoPitchStopGap(), 0.1f);
    EXPECT_EQ(o.AutoPitchSteps(), 50);
    EXPECT_EQ(o.AutoPitchPrecision(), 0.001f);
    EXPECT_TRUE(o.LastVersion().isEmpty());
    EXPECT_TRUE(o.LastLicenseVer().isEmpty());
    // Follows from the empty licence version above. This is why a save of untouched defaults is
    // refused.
    EXPECT_FALSE(o.currentTermsAccepted());
    EXPECT_EQ(o.StitchColor(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(o.StitchThickness(), 3.0f);
    EXPECT_FALSE(o.ShowStitchPattern());
    EXPECT_FLOAT_EQ(o.StitchOpacity(), 1.0f);
    EXPECT_FALSE(o.ReverseMouseWheelZoomDirection());
    EXPECT_TRUE(o.ReverseCursorKeyGridAreaMove());
    EXPECT_TRUE(o.DXFExportInvertY());
    EXPECT_EQ(o.WhiteBGColor(), 0xFFF8F8F8u);
    EXPECT_TRUE(o.LoadDemoProjectAtStartup());
    EXPECT_TRUE(o.PinSideBar());
    EXPECT_TRUE(o.DefaultFont().isEmpty());
    EXPECT_FALSE(o.PrintInColor());
    EXPECT_TRUE(o.HighlightSnapTargets());
    EXPECT_FLOAT_EQ(o.NotchAngle(), 45.0f);
    EXPECT_FLOAT_EQ(o.NotchDepth(), 2.0f);
    EXPECT_TRUE(o.UseDXFR14());
    EXPECT_FALSE(o.PrintRulerInside());
    EXPECT_EQ(o.UnitMode(), umMM);
    EXPECT_FALSE(o.NewPrickingIronsAdded());
    // Millimetre length format from the first moment.
    const TLengthFormatSettings& s = o.LengthFormatSettings();
    EXPECT_EQ(s.UnitMode, umMM);
    EXPECT_EQ(s.MmDecimalDigits, 2);
    EXPECT_EQ(s.LargeTickInterval, 10);
    EXPECT_EQ(s.SmallTickInterval, 5);
}

// SetUnitMode replaces the whole length format and not just its unit. Five millimetre digits and
// the decimal inch display are set first, and both are gone after the switch to inches. Code that
// wants its own format has to set it after the unit.
TEST(OptionsRecord, SetUnitModeRefillsTheLengthFormat)
{
    THW_Options o;
    TLengthFormatSettings changed = o.LengthFormatSettings();
    changed.MmDecimalDigits = 5;
    changed.InchDisplayMode = idmDecimal;
    o.setLengthFormatSettings(changed);

    o.SetUnitMode(umIN);
    TLengthFormatSettings s = o.LengthFormatSettings();
    EXPECT_EQ(o.UnitMode(), umIN);
    EXPECT_EQ(s.UnitMode, umIN);
    EXPECT_EQ(s.InchDisplayMode, idmHybrid);
    EXPECT_EQ(s.InchDecimalDigits, 6);
    EXPECT_EQ(s.InchFractionDenom, 64);
    // Back to 2 from the 5 set above, although inches are now the unit: the fields of the other
    // unit are reset as well.
    EXPECT_EQ(s.MmDecimalDigits, 2);
    EXPECT_EQ(s.LargeTickInterval, 8);
    EXPECT_EQ(s.SmallTickInterval, 4);

    o.SetUnitMode(umMM);
    s = o.LengthFormatSettings();
    EXPECT_EQ(s.UnitMode, umMM);
    EXPECT_EQ(s.LargeTickInterval, 10);
    EXPECT_EQ(s.SmallTickInterval, 5);

    // Any mode other than millimetres takes the inch intervals.
    o.SetUnitMode(static_cast<TUnitMode>(7));
    EXPECT_EQ(o.LengthFormatSettings().LargeTickInterval, 8);
    EXPECT_EQ(o.LengthFormatSettings().SmallTickInterval, 4);
}

// One text for the integer parser. The value counts only where ok is true; for refused text the
// test checks instead that the output was left alone.
struct IniValueCase {
    const char* text;
    bool ok;
    long long value;
};

TEST(OptionsValueRules, IntegersBooleansAndColours)
{
    // Blanks around the number, a sign, and hexadecimal after 0x or $ are taken, so "$ff" gives
    // 255. A bare prefix, trailing letters and fractions are refused as a whole, with no partial
    // result. 4294967296 is 2 to the power of 32 and does not fit the int, so it is refused and
    // not wrapped.
    const IniValueCase ints[] = {
        {"50", true, 50},         {" -12 ", true, -12}, {"0x1F", true, 31},   {"$ff", true, 255},
        {"+7", true, 7},          {"1.5", false, 0},    {"yes", false, 0},    {"", false, 0},
        {"0x", false, 0},         {"12a", false, 0},    {"4294967296", false, 0},
    };
    for (const auto& c : ints) {
        // A marker that none of the texts produces. If it survives a refused text, the parser
        // wrote nothing, and that is how a default stays in place when its key is damaged.
        int v = -999;
        EXPECT_EQ(iniParseInteger(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
        else
            EXPECT_EQ(v, -999) << c.text;
    }

    // A boolean is read as an integer, and a value other than zero counts as true, so "2" is true.
    // Words such as "yes" are refused.
    bool b = false;
    EXPECT_TRUE(iniParseBool(QStringLiteral("2"), b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(iniParseBool(QStringLiteral("0"), b));
    EXPECT_FALSE(b);
    // Set to true first, so that a parser which wrote false on refusal would be noticed.
    b = true;
    EXPECT_FALSE(iniParseBool(QStringLiteral("yes"), b));
    EXPECT_TRUE(b);

    // Opaque colours lie above 2147483647, the largest signed 32-bit integer, so they need a
    // parser of their own. Unlike the integer parser, which refuses a number that is too large,
    // this one keeps the low 32 bits, and -1 becomes all ones.
    const std::pair<const char*, TAlphaColor> colours[] = {
        {"4278190335", 0xFF0000FFu},
        {"0xFF0000FF", 0xFF0000FFu},
        {"$FF0000FF", 0xFF0000FFu},
        {"4278255615", 0xFF00FFFFu},
        {"8573157631", 0xFF0000FFu}, // 0x1FF0000FF: cut to its low 32 bits
        {"-1", 0xFFFFFFFFu},
    };
    for (const auto& [text, want] : colours) {
        TAlphaColor c = 0;
        EXPECT_TRUE(iniParseColor(QString::fromLatin1(text), c)) << text;
        EXPECT_EQ(c, want) << text;
    }
    TAlphaColor c = 0x12345678u;
    EXPECT_FALSE(iniParseColor(QStringLiteral("#FF0000"), c));
    EXPECT_EQ(c, 0x12345678u);
}

TEST(OptionsValueRules, Floats)
{
    // A comma counts as the decimal point, so "99,5" is 99.5. It does not separate thousands:
    // "1,000.5" is among the refused texts below. Results are compared exactly, so the long text
    // for 0.1f must lead back to the very same float.
    const std::pair<const char*, float> good[] = {
        {"99,5", 99.5f}, {"0.100000001490116", 0.1f}, {"100", 100.0f}, {"1E-5", 1e-5f}, {" 2.25 ", 2.25f},
    };
    for (const auto& [text, want] : good) {
        float v = -1;
        EXPECT_TRUE(iniParseFloat(QString::fromLatin1(text), v)) << text;
        EXPECT_EQ(v, want) << text;
    }
    // "nan" and "inf" are refused although many number parsers take them, and 1e300 is refused
    // because it is beyond the range of a float. In each case the 42 has to survive.
    for (const char* bad : {"abc", "", "1,000.5", "nan", "inf", "1e300", "12mm"}) {
        float v = 42.0f;
        EXPECT_FALSE(iniParseFloat(QString::fromLatin1(bad), v)) << bad;
        EXPECT_EQ(v, 42.0f) << bad;
    }
    // The float is written with the digits it has as a double, cut to 15 significant ones: 0.1f is
    // really 0.10000000149011612. That is more than the nine digits a float needs to be restored
    // exactly. Trailing zeros are dropped, so 100 has no point and could be read as an integer
    // too.
    EXPECT_EQ(iniFloatText(0.1f), QStringLiteral("0.100000001490116"));
    EXPECT_EQ(iniFloatText(100.0f), QStringLiteral("100"));
    EXPECT_EQ(iniFloatText(0.5f), QStringLiteral("0.5"));
}

TEST(IniDocument, KeepsUnknownLinesAndAppendsInPlace)
{
    TIniDocument ini;
    // The input mixes what hand-edited files contain: a UTF-8 mark, CR LF line ends, blanks around
    // the equals sign and names in other case. The mark and the carriage returns vanish on
    // loading, while comments and blank lines stay as lines of their own.
    ini.load("\xEF\xBB\xBF; comment\r\n[A]\r\nx=1\r\n\r\n[b]\r\nY = two words \r\n[Other]\r\nkeep=me\r\n");
    EXPECT_EQ(ini.value("a", "X").value_or("?"), QStringLiteral("1"));
    EXPECT_EQ(ini.value("B", "y").value_or("?"), QStringLiteral("two words"));
    EXPECT_FALSE(ini.value("A", "missing").has_value());
    EXPECT_FALSE(ini.value("Missing", "x").has_value());

    ini.setValue("A", "z", "3");      // appended after the last key of [A]
    ini.setValue("B", "Y", "2");      // replaced in place
    ini.setValue("New", "k", "line\nbreak"); // new section at the end, one line
    // z=3 stands before the blank line that ends [A], since it goes after the last key and not at
    // the end of the section. [New] gets a blank line in front of it. The line break in its value
    // has become a space, because a real one would leave "break" as a separate line in the file.
    const QStringList want = {"; comment", "[A]", "x=1", "z=3", "", "[b]", "Y=2", "[Other]", "keep=me", "",
                              "[New]", "k=line break"};
    EXPECT_EQ(ini.lines(), want);
    EXPECT_EQ(ini.toBytes(), want.join('\n').toUtf8() + "\n");
}

TEST_F(OptionsFileTest, FreshFileHasEveryKeyInOrder)
{
    THW_Options o = acceptedOptions();
    TOptionsWindowState st;
    // Two names here have to match the freshLayout(2) below, which expects family0 and family1.
    st.FontNames = {"DejaVu Sans", "Liberation Sans"};
    st.SelectedFontName = "DejaVu Sans";
    st.LangID = "en";
    ASSERT_EQ(writeOptionsFile(FPath, o, st), TOptionsWriteResult::Written);

    const QStringList lines = readLines(FPath);
    QStringList want;
    for (const auto& [section, keys] : freshLayout(2)) {
        // Sections are separated by one blank line, with none before the first.
        if (!want.isEmpty())
            want << QString();
        want << QLatin1Char('[') + section + QLatin1Char(']');
        for (const QString& k : keys)
            want << k;
    }
    // Reduces each line to its key, the text before the first equals sign, so that order and
    // completeness are compared here without the values. Headers and blank lines are kept whole.
    QStringList got;
    for (const QString& l : lines)
        got << (l.startsWith('[') || l.isEmpty() ? l : l.section('=', 0, 0));
    EXPECT_EQ(got, want);

    // Spot checks of the values. The search covers the whole file, so a key that occurs in several
    // sections, such as FontSize or Thickness, may be matched in any one of them.
    for (const char* line : {"AppVersion=3.0.2", "LastLicVer=20240908", "AutoPitchStopGap=0.100000001490116",
                             "AutoPitchPrecision2=0.00100000004749745", "AutoPitchSteps2=50", "CalibrationX=100",
                             "DotRadius=0.5", "UseR14=1", "UseAutoSave=0", "Unit=0", "LangID=en", "RequireReset=0",
                             "count=2", "family0=DejaVu Sans", "family1=Liberation Sans", "FontFace=DejaVu Sans",
                             "LineType=7", "Gap=0.5", "Thickness=2", "Color=4294967295", "ColorW=4278190080",
                             "Dash=Solid", "NotForPrint=0", "ThreadThickness=3", "NotchAngle=45"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    // With the header of LinePallet0 at n, its five keys take n + 1 to n + 5 and the blank line is
    // n + 6, one before the next header at n + 7.
    EXPECT_EQ(lines.indexOf("[LinePallet0]") + 6, lines.indexOf("[LinePallet1]") - 1);
    EXPECT_LT(lines.indexOf("[LinePallet39]"), lines.indexOf("[Font]"));
}

// A missing acceptance is a result of its own and not a failure: no file appears, and even the
// save at exit shows no message. Acceptance of an older version counts as none.
TEST_F(OptionsFileTest, NothingWrittenUntilTheCurrentTermsAreAccepted)
{
    THW_Options o;
    TOptionsWindowState st;
    EXPECT_EQ(writeOptionsFile(FPath, o, st), TOptionsWriteResult::NotAccepted);
    o.setLastLicenseVer("20230101"); // older terms
    EXPECT_EQ(saveOptionsFileAtExit(FPath, o, st), TOptionsWriteResult::NotAccepted);
    EXPECT_FALSE(QFile::exists(FPath));
    EXPECT_TRUE(TPrompts::messages().isEmpty());

    // An existing file is left exactly as it was.
    writeText(FPath, "[AutoSave]\nUseAutoSave=1\n");
    EXPECT_EQ(writeOptionsFile(FPath, o, st), TOptionsWriteResult::NotAccepted);
    EXPECT_EQ(readLines(FPath), QStringList({"[AutoSave]", "UseAutoSave=1"}));
}

// The options set here differ from the defaults checked in DefaultsOfEveryField. A key that was
// forgotten in the writer or the reader would leave the default in the second pair and fail the
// comparison.
TEST_F(OptionsFileTest, RoundTripOfChangedValues)
{
    THW_Options o = acceptedOptions();
    o.setIsFixedPitchDefault(true);
    o.setUseAutoSave(true);
    o.setForceFitLastPrick(false);
    o.setIncrementalSelectionMode(true);
    o.setMentoriWithoutCtrl(false);
    o.setSVGDotRadius(0.3f);
    o.setPrintCalibration(TPointF(99.25f, 100.75f));
    o.setBoxStitchDistance(12.5f);
    o.setSVG_with_templates(true);
    o.setSVG_with_text_shapes(true);
    o.setSVG_as_dots(false);
    o.setAutoPitchStopGap(0.05f);
    o.setAutoPitchSteps(77);
    o.setAutoPitchPrecision(0.002f);
    o.setStitchThickness(1.5f);
    o.setReverseMouseWheelZoomDirection(true);
    o.setReverseCursorKeyGridAreaMove(false);
    o.setDXFExportInvertY(false);
    o.setPrintInColor(true);
    o.setNotchAngle(60.0f);
    o.setNotchDepth(3.5f);
    o.setUseDXFR14(false);
    o.setPrintRulerInside(true);
    o.SetUnitMode(umIN);
    o.setNewPrickingIronsAdded(true);
    TOptionsWindowState st;
    st.Pallets[3].setThickness(0.3f);
    st.Pallets[3].setColor_BlackMode(0xFF00FF00u);
    st.Pallets[3].setColor_WhiteMode(0x80102030u);
    st.Pallets[3].setDash(TStrokeDash::DashDotDot);
    st.Pallets[3].setIgnoreInPrinting(true);
    // The name with an umlaut shows that text outside ASCII survives the trip through the file.
    st.FontNames = {"Noto Sans CJK JP", "Zeta Ünicode"};
    st.SelectedFontName = "Zeta Ünicode";
    st.DimLineType = 12;
    // 1.25 and 3.5 have exact binary forms, so the doubles can be compared for equality after
    // passing through text.
    st.DimGap = 1.25;
    st.DimFontSize = 3.5;
    st.DimPrecision = 4;
    st.TextFontSize = 14;
    st.LangID = "ja";
    st.PinSideBarChecked = false;
    st.OpenDemoAtStartupChecked = false;
    ASSERT_EQ(writeOptionsFile(FPath, o, st), TOptionsWriteResult::Written);

    // A fresh pair, so that what it holds afterwards can only be a default or come from the file.
    THW_Options r;
    TOptionsWindowState rs;
    ASSERT_TRUE(readOptionsFile(FPath, r, rs));
    EXPECT_TRUE(r.IsFixedPitchDefault());
    EXPECT_TRUE(r.UseAutoSave());
    EXPECT_FALSE(r.ForceFitLastPrick());
    EXPECT_TRUE(r.IncrementalSelectionMode());
    EXPECT_FALSE(r.MentoriWithoutCtrl());
    EXPECT_EQ(r.SVGDotRadius(), 0.3f);
    EXPECT_TRUE(r.PrintCalibration().exactlyEquals(TPointF(99.25f, 100.75f)));
    EXPECT_EQ(r.BoxStitchDistance(), 12.5f);
    EXPECT_TRUE(r.SVG_with_templates());
    EXPECT_TRUE(r.SVG_with_text_shapes());
    EXPECT_FALSE(r.SVG_as_dots());
    EXPECT_EQ(r.AutoPitchStopGap(), 0.05f);
    EXPECT_EQ(r.AutoPitchSteps(), 77);
    EXPECT_EQ(r.AutoPitchPrecision(), 0.002f);
    // The test sets no program version on the options; the writer puts in the current one itself.
    EXPECT_EQ(r.LastVersion(), QStringLiteral("3.0.2"));
    EXPECT_TRUE(r.currentTermsAccepted());
    EXPECT_EQ(r.StitchThickness(), 1.5f);
    EXPECT_TRUE(r.ReverseMouseWheelZoomDirection());
    EXPECT_FALSE(r.ReverseCursorKeyGridAreaMove());
    EXPECT_FALSE(r.DXFExportInvertY());
    EXPECT_TRUE(r.PrintInColor());
    EXPECT_EQ(r.NotchAngle(), 60.0f);
    EXPECT_EQ(r.NotchDepth(), 3.5f);
    EXPECT_FALSE(r.UseDXFR14());
    EXPECT_TRUE(r.PrintRulerInside());
    EXPECT_EQ(r.UnitMode(), umIN);
    // Reading the unit also has to refill the length format, as SetUnitMode does: 8 is the inch
    // interval, 10 the one for millimetres.
    EXPECT_EQ(r.LengthFormatSettings().LargeTickInterval, 8);
    EXPECT_TRUE(r.NewPrickingIronsAdded());
    // The font, the language, the sidebar and the demo setting were set on the window state before
    // the write, yet they come back in THW_Options. The write takes them from the window, the read
    // hands them to the options.
    EXPECT_EQ(r.DefaultFont(), QStringLiteral("Zeta Ünicode"));
    EXPECT_EQ(r.LangID(), QStringLiteral("ja"));
    EXPECT_FALSE(r.PinSideBar());
    EXPECT_FALSE(r.LoadDemoProjectAtStartup());

    const TDrawPallet& p = rs.Pallets[3];
    EXPECT_EQ(p.Thickness(), 0.3f);
    EXPECT_EQ(p.Color_BlackMode(), 0xFF00FF00u);
    EXPECT_EQ(p.Color_WhiteMode(), 0x80102030u);
    EXPECT_EQ(p.Dash(), TStrokeDash::DashDotDot);
    EXPECT_TRUE(p.IgnoreInPrinting());
    EXPECT_FALSE(rs.FontRequireReset);
    EXPECT_EQ(rs.FontNames, QStringList({"Noto Sans CJK JP", "Zeta Ünicode"}));
    EXPECT_EQ(rs.DimLineType, 12);
    EXPECT_EQ(rs.DimGap, 1.25);
    EXPECT_EQ(rs.DimFontSize, 3.5);
    EXPECT_EQ(rs.DimPrecision, 4);
    EXPECT_EQ(rs.TextFontSize, 14.0);
    EXPECT_FALSE(rs.PinSideBarChecked);
    EXPECT_FALSE(rs.OpenDemoAtStartupChecked);
}

// Reads a file in forms that the program itself does not write, then saves over it. Values that
// were understood come back in the program's own spelling, refused ones are replaced by the
// default in use, and comments, unknown sections and unused keys stay.
TEST_F(OptionsFileTest, HandEditedFileIsUnderstoodAndWrittenBackInProgramForm)
{
    writeText(FPath,
              "; edited by hand\n"
              "[Version]\nLastLicVer=20240908\n"
              "[Print]\nCalibrationX=99,5\nCalibrationY = 100.25\n"
              "[DXF]\nUseR14=yes\nInvertYOnDXFExport=0\n"
              "[AutoSave]\nUseAutoSave=2\n"
              "[LinePallet2]\nColor=0xFF0000FF\nColorW=$FF00FF00\nDash=dashdot\n"
              "[LinePallet5]\nColor=4278190335\nThickness=0,75\n"
              "[Stitch]\nShowStitchPattern=1\n"
              "[Font]\nRequireReset=0\ncount=3\nfamily0=Alpha\nfamily1=\nfamily2=Gamma\nfamily3=Leftover\n"
              "[Custom]\nmine=kept\n");
    // Not acceptedOptions: the acceptance has to come from LastLicVer in the file, and without it
    // the write further down would be refused.
    THW_Options o;
    TOptionsWindowState st;
    ASSERT_TRUE(readOptionsFile(FPath, o, st));
    EXPECT_EQ(o.PrintCalibration().x, 99.5f);
    EXPECT_EQ(o.PrintCalibration().y, 100.25f);
    EXPECT_TRUE(o.UseDXFR14()); // "yes" is not an integer: the default stays
    EXPECT_FALSE(o.DXFExportInvertY());
    EXPECT_TRUE(o.UseAutoSave());
    EXPECT_FALSE(o.ShowStitchPattern()); // never read
    EXPECT_EQ(st.Pallets[2].Color_BlackMode(), 0xFF0000FFu);
    EXPECT_EQ(st.Pallets[2].Color_WhiteMode(), 0xFF00FF00u);
    EXPECT_EQ(st.Pallets[2].Dash(), TStrokeDash::DashDot);
    EXPECT_EQ(st.Pallets[5].Color_BlackMode(), 0xFF0000FFu);
    EXPECT_EQ(st.Pallets[5].Thickness(), 0.75f);
    EXPECT_FALSE(st.FontRequireReset);
    // The count of 3 covers family0 to family2. The empty family1 is skipped, which closes the gap
    // in the list, and family3 lies beyond the count and is ignored.
    EXPECT_EQ(st.FontNames, QStringList({"Alpha", "Gamma"}));

    // The window keeps the list and writes it at exit.
    st.SelectedFontName = "Gamma";
    ASSERT_EQ(writeOptionsFile(FPath, o, st), TOptionsWriteResult::Written);
    const QStringList lines = readLines(FPath);
    EXPECT_EQ(lines.first(), QStringLiteral("; edited by hand"));
    // The new list has two names, so count becomes 2 and Gamma moves up to family1. The writer
    // does not remove surplus keys, so family3 is still there. UseAutoSave=2 was read as true and
    // is written as 1, and $FF00FF00 becomes the decimal 4278255360.
    for (const char* line : {"CalibrationX=99.5", "CalibrationY=100.25", "UseR14=1", "InvertYOnDXFExport=0",
                             "UseAutoSave=1", "Color=4278190335", "ColorW=4278255360", "Dash=DashDot",
                             "Thickness=0.75", "count=2", "family0=Alpha", "family1=Gamma",
                             "family3=Leftover", "mine=kept", "ShowStitchPattern=0"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    EXPECT_FALSE(lines.contains("CalibrationX=99,5"));
    EXPECT_FALSE(lines.contains("UseR14=yes"));
    EXPECT_EQ(lines.count("[Print]"), 1);
    // Keys the program adds to an existing section go at its end.
    const int print = lines.indexOf("[Print]");
    EXPECT_EQ(lines.mid(print + 1, 4),
              QStringList({"CalibrationX=99.5", "CalibrationY=100.25", "PrintInColor=0", "PrintRulerInside=0"}));
}

// A file's content and the check to run on both records after reading it. The content is a
// string_view because one case contains NUL bytes: the sv suffix keeps the full length, where a
// plain literal would end at the first NUL.
struct DamagedCase {
    const char* name;
    std::string_view file;
    std::function<void(const THW_Options&, const TOptionsWindowState&)> check;
};

TEST_F(OptionsFileTest, DamagedValuesKeepTheirDefaults)
{
    // Each file is damaged in one way, and the check names what must remain. Numbers that parse
    // but make no sense, such as a calibration of 0 or -5, are treated like unreadable ones. In
    // the last case the header of General is not closed, so the Unit=1 after it must not switch to
    // inches.
    const DamagedCase cases[] = {
        {"float not a number", "[AutoPitch]\nAutoPitchStopGap=abc\n[SVG]\nDotRadius=0.5.5\n"sv,
         [](const THW_Options& o, const TOptionsWindowState&) {
             EXPECT_EQ(o.AutoPitchStopGap(), 0.1f);
             EXPECT_EQ(o.SVGDotRadius(), 0.5f);
         }},
        {"float not finite", "[Print]\nCalibrationX=nan\nCalibrationY=1e999\n[Notch]\nNotchDepth=inf\n"sv,
         [](const THW_Options& o, const TOptionsWindowState&) {
             EXPECT_TRUE(o.PrintCalibration().exactlyEquals(TPointF(100.0f, 100.0f)));
             EXPECT_EQ(o.NotchDepth(), 2.0f);
         }},
        {"zero calibration and precision",
         "[Print]\nCalibrationX=0\nCalibrationY=-5\n[AutoPitch]\nAutoPitchPrecision2=0\nAutoPitchSteps2=-3\n",
         [](const THW_Options& o, const TOptionsWindowState&) {
             EXPECT_TRUE(o.PrintCalibration().exactlyEquals(TPointF(100.0f, 100.0f)));
             EXPECT_EQ(o.AutoPitchPrecision(), 0.001f);
             EXPECT_EQ(o.AutoPitchSteps(), 50);
         }},
        {"integer not an integer", "[AutoPitch]\nAutoPitchSteps2=12.5\n[Dimension]\nPrecision=two\n"sv,
         [](const THW_Options& o, const TOptionsWindowState& st) {
             EXPECT_EQ(o.AutoPitchSteps(), 50);
             EXPECT_EQ(st.DimPrecision, 2);
         }},
        {"unit other than 0 or 1", "[General]\nUnit=2\n"sv,
         [](const THW_Options& o, const TOptionsWindowState&) {
             EXPECT_EQ(o.UnitMode(), umMM);
             EXPECT_EQ(o.LengthFormatSettings().LargeTickInterval, 10);
         }},
        {"unit not a number", "[General]\nUnit=inch\n"sv,
         [](const THW_Options& o, const TOptionsWindowState&) { EXPECT_EQ(o.UnitMode(), umMM); }},
        {"unknown dash name", "[LinePallet4]\nDash=Wavy\n[LinePallet6]\nThickness=1\n"sv,
         [](const THW_Options&, const TOptionsWindowState& st) {
             EXPECT_EQ(st.Pallets[4].Dash(), TStrokeDash::Dot); // the entry's own dash
             EXPECT_EQ(st.Pallets[6].Dash(), TStrokeDash::Solid); // missing key: Solid
             EXPECT_EQ(st.Pallets[6].Thickness(), 1.0f);
         }},
        {"colour not a number", "[LinePallet0]\nColor=red\n"sv,
         [](const THW_Options&, const TOptionsWindowState& st) {
             EXPECT_EQ(st.Pallets[0].Color_BlackMode(), 0xFFFFFFFFu);
         }},
        {"dimension line type out of range", "[Dimension]\nLineType=200\n"sv,
         [](const THW_Options&, const TOptionsWindowState& st) { EXPECT_EQ(st.DimLineType, 7); }},
        {"huge font count without keys", "[Font]\nRequireReset=0\ncount=2000000000\nfamily0=Only\n"sv,
         [](const THW_Options&, const TOptionsWindowState& st) {
             // The list has to follow the family keys that exist and not the count, which would
             // otherwise mean two billion lookups or entries.
             EXPECT_EQ(st.FontNames, QStringList({"Only"}));
         }},
        {"binary junk", "\x01\x02[\xff\xfe=\n==\n[=]\n\x00\x00\n[General\nUnit=1\n"sv,
         [](const THW_Options& o, const TOptionsWindowState&) { EXPECT_EQ(o.UnitMode(), umMM); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The size is passed on so that NUL bytes reach the file.
        writeText(FPath, QByteArray(c.file.data(), qsizetype(c.file.size())));
        THW_Options o;
        TOptionsWindowState st;
        // Both start with a dash that is neither the default Solid nor equal to the other. That
        // separates two outcomes: an unknown name keeps the entry's Dot, while a section without
        // the key turns Dash into Solid.
        st.Pallets[4].setDash(TStrokeDash::Dot);
        st.Pallets[6].setDash(TStrokeDash::Dash);
        // Only the absence of an exception is required here; the return value is left open, and
        // the records are judged by the check that follows.
        EXPECT_NO_THROW(readOptionsFile(FPath, o, st));
        c.check(o, st);
    }
}

TEST_F(OptionsFileTest, MissingFileChangesNothing)
{
    THW_Options o;
    // Differs from the default of 2, so a read that reset the options before finding no file would
    // be noticed.
    o.setNotchDepth(7.0f);
    TOptionsWindowState st;
    EXPECT_FALSE(readOptionsFile(FPath, o, st));
    EXPECT_EQ(o.NotchDepth(), 7.0f);
    EXPECT_TRUE(st.FontRequireReset);
    // A folder in the file's place is not a file either.
    ASSERT_TRUE(QDir().mkpath(FPath));
    EXPECT_FALSE(readOptionsFile(FPath, o, st));
}

// With RequireReset set, the stored list is not used: "Stale" is not taken over and the caller's
// own names stay. The flag is handed on, so the caller knows that it has to supply the fonts.
TEST_F(OptionsFileTest, RequireResetAsksForTheSystemFonts)
{
    writeText(FPath, "[Font]\nRequireReset=1\ncount=1\nfamily0=Stale\n");
    THW_Options o;
    TOptionsWindowState st;
    st.FontNames = {"System"};
    ASSERT_TRUE(readOptionsFile(FPath, o, st));
    EXPECT_TRUE(st.FontRequireReset);
    EXPECT_EQ(st.FontNames, QStringList({"System"}));
}

TEST_F(OptionsFileTest, FailedWriteIsReportedAndLeavesTheOldFile)
{
    // The terms must be accepted, or the result would be NotAccepted and the failing write would
    // not be reached.
    const THW_Options o = acceptedOptions();
    const TOptionsWindowState st;

    // The folder's place is taken by a file: the options file cannot be created.
    const QString blocker = FDir.filePath("blocker");
    writeText(blocker, "x");
    const QString inside = blocker + "/hw_options.ini";
    QString why;
    EXPECT_EQ(writeOptionsFile(inside, o, st, &why), TOptionsWriteResult::Failed);
    EXPECT_FALSE(why.isEmpty());

    // The same failure through the save at exit adds a message that names the file. The count of
    // one also shows that the direct call above put up no message and reported only through its
    // error text.
    EXPECT_EQ(saveOptionsFileAtExit(inside, o, st), TOptionsWriteResult::Failed);
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages().first().contains("hw_options.ini"));

    // A folder where the file should be: reported, the folder untouched.
    TPrompts::clearScript();
    ASSERT_TRUE(QDir().mkpath(FPath));
    EXPECT_EQ(saveOptionsFileAtExit(FPath, o, st), TOptionsWriteResult::Failed);
    EXPECT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(QFileInfo(FPath).isDir());
}

// The written line is checked as text, because a round trip alone would prove nothing: the reader
// takes a decimal comma as well and would return 2.5 either way. The scope object lives to the end
// of the test and so covers both the write and the read.
TEST_F(OptionsFileTest, CommaLocaleStillWritesAPoint)
{
    CommaLocaleScope comma;
    THW_Options o = acceptedOptions();
    o.setNotchDepth(2.5f);
    ASSERT_EQ(writeOptionsFile(FPath, o, TOptionsWindowState()), TOptionsWriteResult::Written);
    EXPECT_TRUE(readLines(FPath).contains("NotchDepth=2.5"));
    THW_Options r;
    TOptionsWindowState rs;
    ASSERT_TRUE(readOptionsFile(FPath, r, rs));
    EXPECT_EQ(r.NotchDepth(), 2.5f);
}

TEST_F(OptionsFileTest, DefaultPathIsInThePerUserFolder)
{
    EXPECT_EQ(optionsFilePath(), QDir(userDataFolder()).filePath("hw_options.ini"));
}

// Where a section name occurs twice, the first one is used for reading and writing, and names
// match without regard to case. The second [a] with x=shadow is neither read nor changed.
TEST(IniDocument, SettingKeysTouchesOnlyTheirOwnSection)
{
    TIniDocument ini;
    ini.load("[A]\nx=1\n; end of A\n[B]\n\n[a]\nx=shadow\n[C]\nc=1\n");
    ini.setValue("a", "y", "2");     // into the first [A], after its last key
    ini.setValue("B", "k", "v");     // a section without keys: right after its header
    ini.setValue("B", "k2", "w");    // then after that key
    ini.setValue("A", "Y", "3");     // the key just added, replaced in place
    ini.setValue("C", "c", "9");
    ini.setValue("D", "d", "4");     // a new section after a non-blank last line
    // Y=3 shows that a replaced line takes the spelling of the latest call, as the key was added
    // as y. It stands before the comment, because a new key follows the last key and not the last
    // line. [D] is set off by a blank line, since the line before it has text.
    const QStringList want = {"[A]", "x=1", "Y=3", "; end of A", "[B]", "k=v", "k2=w", "", "[a]", "x=shadow",
                              "[C]", "c=9", "", "[D]", "d=4"};
    EXPECT_EQ(ini.lines(), want);
    EXPECT_EQ(ini.value("A", "y").value_or("?"), QStringLiteral("3"));
    EXPECT_EQ(ini.value("A", "x").value_or("?"), QStringLiteral("1"));
    // Keys added since loading are counted too, so the count follows the edits.
    EXPECT_EQ(ini.keyCount("B"), 2);

    // In an empty document the first section starts on the first line, with no blank line before
    // it.
    TIniDocument empty;
    empty.setValue("S", "k", "v");
    EXPECT_EQ(empty.lines(), QStringList({"[S]", "k=v"}));
}

TEST(IniDocument, Utf16WithItsMarkIsReadAndNulTextIsRefused)
{
    const QString text = QStringLiteral("[Font]\r\nfamily0=メイリオ\r\n[General]\r\nLangID=ja\r\n");
    // Both byte orders are built by hand from the same text, each starting with its mark: the low
    // byte comes first in le and the high byte in be.
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (QChar c : text) {
        const ushort u = c.unicode();
        le += char(u & 0xFF);
        le += char(u >> 8);
        be += char(u >> 8);
        be += char(u & 0xFF);
    }
    for (const QByteArray& bytes : {le, be}) {
        TIniDocument ini;
        EXPECT_TRUE(ini.load(bytes));
        EXPECT_EQ(ini.value("Font", "family0").value_or("?"), QStringLiteral("メイリオ"));
        EXPECT_EQ(ini.value("General", "LangID").value_or("?"), QStringLiteral("ja"));
        // The order in which the text was read leaves no trace: the output is UTF-8 without a mark
        // and with plain line feeds.
        EXPECT_EQ(ini.toBytes(), text.toUtf8().replace("\r\n", "\n"));
    }
    // Without its mark, UTF-16 is text full of NUL characters.
    TIniDocument ini;
    // Skipping two bytes cuts off the mark. The refusal leaves the document empty, so later
    // lookups find nothing and do not meet half-read lines.
    EXPECT_FALSE(ini.load(le.mid(2)));
    EXPECT_TRUE(ini.lines().isEmpty());
    EXPECT_FALSE(ini.value("General", "LangID").has_value());
}

// A number outside its range is dropped and the default stays; it is not moved to the nearest
// limit. A CalibrationX of 100000 thus gives 100 and not 150.
TEST_F(OptionsFileTest, ValuesOutsideTheirControlsRangeKeepTheirDefaults)
{
    // One key with the way to fetch its value from whichever record holds it. The getter returns a
    // double, so that integer, float and double fields go through the same checks.
    struct Case {
        const char* section;
        const char* key;
        std::function<double(const THW_Options&, const TOptionsWindowState&)> get;
        double def, lo, hi; // default, and the smallest and largest values taken
    };
    const Case cases[] = {
        {"AutoPitch", "AutoPitchPrecision2", [](auto& o, auto&) { return o.AutoPitchPrecision(); }, 0.001f, 0.001f, 0.1f},
        {"AutoPitch", "AutoPitchStopGap", [](auto& o, auto&) { return o.AutoPitchStopGap(); }, 0.1f, 0.01f, 1.0f},
        {"AutoPitch", "AutoPitchSteps2", [](auto& o, auto&) { return o.AutoPitchSteps(); }, 50, 1, 100},
        {"Print", "CalibrationX", [](auto& o, auto&) { return o.PrintCalibration().x; }, 100, 50, 150},
        {"Print", "CalibrationY", [](auto& o, auto&) { return o.PrintCalibration().y; }, 100, 50, 150},
        {"BoxStitch", "Distance", [](auto& o, auto&) { return o.BoxStitchDistance(); }, 100, 0.1f, 1000},
        {"SVG", "DotRadius", [](auto& o, auto&) { return o.SVGDotRadius(); }, 0.5f, 0.001, 100},
        {"Stitch", "ThreadThickness", [](auto& o, auto&) { return o.StitchThickness(); }, 3, 0.001, 100},
        {"Notch", "NotchDepth", [](auto& o, auto&) { return o.NotchDepth(); }, 2, 0, 1000},
        {"Notch", "NotchAngle", [](auto& o, auto&) { return o.NotchAngle(); }, 45, 1, 179},
        {"Dimension", "Gap", [](auto&, auto& st) { return st.DimGap; }, 0.5, 0, 100},
        {"Dimension", "FontSize", [](auto&, auto& st) { return st.DimFontSize; }, 2, 0.5, 100},
        {"Dimension", "Precision", [](auto&, auto& st) { return st.DimPrecision; }, 2, 0, 6},
        {"Text", "FontSize", [](auto&, auto& st) { return st.TextFontSize; }, 10, 0.1f, 1000},
        {"LinePallet7", "Thickness", [](auto&, auto& st) { return st.Pallets[7].Thickness(); }, 2, 0.001, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // Writes a file with just this one key and reads it into new records, so no value from an
        // earlier round can pass for the expected one.
        auto readWith = [&](const QString& value) {
            writeText(FPath, QStringLiteral("[%1]\n%2=%3\n").arg(QLatin1String(c.section), QLatin1String(c.key), value).toUtf8());
            THW_Options o;
            TOptionsWindowState st;
            EXPECT_TRUE(readOptionsFile(FPath, o, st));
            return c.get(o, st);
        };
        // 100000 lies above the largest limit in the table, which is 1000, and the powers of ten
        // test values that an int cannot hold.
        for (const char* bad : {"1e20", "-1e20", "100000", "-1"}) {
            // A range that reaches down to -1 would rightly take that value, so it is no bad input
            // there.
            if (c.lo <= -1 && QLatin1String(bad) == QLatin1String("-1"))
                continue;
            EXPECT_FLOAT_EQ(float(readWith(QLatin1String(bad))), float(c.def)) << bad;
        }
        // Both ends of the range are taken.
        for (double good : {c.lo, c.hi})
            EXPECT_FLOAT_EQ(float(readWith(iniFloatText(float(good)))), float(good)) << good;
    }
}

TEST_F(OptionsFileTest, Utf16FileIsReadAndWrittenBackAsUtf8)
{
    const QString text = QStringLiteral("[General]\r\nLangID=ja\r\nUnit=1\r\n[Mine]\r\nkeep=日本\r\n");
    QByteArray le("\xFF\xFE", 2);
    for (QChar c : text) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
    }
    writeText(FPath, le);
    THW_Options o = acceptedOptions();
    TOptionsWindowState st;
    ASSERT_TRUE(readOptionsFile(FPath, o, st));
    EXPECT_EQ(o.LangID(), QStringLiteral("ja"));
    EXPECT_EQ(o.UnitMode(), umIN);
    // The file has no LastLicVer. Setting the version again after the read keeps the write from
    // depending on what the read does with a missing one.
    o.setLastLicenseVer(QString::fromLatin1(kCurrentLicenseVersion));
    ASSERT_EQ(writeOptionsFile(FPath, o, st), TOptionsWriteResult::Written);
    const QStringList lines = readLines(FPath);
    EXPECT_TRUE(lines.contains(QStringLiteral("keep=日本")));
    EXPECT_TRUE(lines.contains(QStringLiteral("LangID=ja")));
    // A file that could be read in full is converted in place. A copy is set aside only where
    // content would be lost, as in the next test.
    EXPECT_FALSE(QFile::exists(FPath + QStringLiteral(".bak")));
}

TEST_F(OptionsFileTest, LinesWithNulCharactersAreDroppedAndTheFileSetAside)
{
    // UTF-16 without its mark: every other byte is NUL.
    QByteArray junk;
    for (char c : QByteArray("[General]\r\nLangID=de\r\n")) {
        junk += c;
        junk += '\0';
    }
    writeText(FPath, junk);
    THW_Options o;
    TOptionsWindowState st;
    readOptionsFile(FPath, o, st);
    o.setLastLicenseVer(QString::fromLatin1(kCurrentLicenseVersion));
    ASSERT_EQ(writeOptionsFile(FPath, o, st), TOptionsWriteResult::Written);
    QFile bak(FPath + QStringLiteral(".bak"));
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    // The copy must match the old file byte for byte, so that nothing the program could not read
    // is lost.
    EXPECT_EQ(bak.readAll(), junk);
    QFile fresh(FPath);
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    const QByteArray written = fresh.readAll();
    EXPECT_FALSE(written.contains('\0'));
    // None of the unreadable lines were carried over, so the new file begins like a freshly
    // written one.
    EXPECT_TRUE(written.startsWith("[Version]\n"));

    // Zeros after good lines (as a crash leaves them): the good lines count.
    writeText(FPath, "[General]\nLangID=de\n[Mine]\nkeep=1\n" + QByteArray(64, '\0'));
    THW_Options o2;
    TOptionsWindowState st2;
    readOptionsFile(FPath, o2, st2);
    EXPECT_EQ(o2.LangID(), QStringLiteral("de"));
    o2.setLastLicenseVer(QString::fromLatin1(kCurrentLicenseVersion));
    ASSERT_EQ(writeOptionsFile(FPath, o2, st2), TOptionsWriteResult::Written);
    const QStringList lines = readLines(FPath);
    EXPECT_TRUE(lines.contains(QStringLiteral("keep=1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("LangID=de")));
    EXPECT_FALSE(lines.join('\n').contains(QChar(0)));
    // Shows that the copy was renewed. The first one has 22 characters at two bytes each, 44 bytes
    // in all, while the second file has 34 bytes of text and 64 zeros, 98 in all.
    EXPECT_TRUE(QFile(FPath + QStringLiteral(".bak")).size() > 64);
}

TEST_F(OptionsFileTest, MillionLineFileIsWrittenWithoutReindexingIt)
{
    // Unknown lines in every section the program writes to, so that each new
    // key lands in the middle of a very large document.
    const int kLines = 1000000;
    QByteArray big;
    big.reserve(kLines * 12);
    const auto layout = freshLayout(0);
    // The layout has 57 sections, 16 fixed, 40 LinePallet and Font, so each gets 17543 notes. The
    // division drops the remainder, which is why the expected total below is computed from
    // perSection and not from kLines.
    const int perSection = kLines / int(layout.size());
    for (const auto& [section, keys] : layout) {
        big += "[" + section.toUtf8() + "]\n";
        for (int i = 0; i < perSection; ++i)
            big += "; note " + QByteArray::number(i) + "\n";
    }
    writeText(FPath, big);
    const qint64 before = QFileInfo(FPath).size();
    THW_Options o = acceptedOptions();
    TOptionsWindowState st;
    // Re-parsing after every new key took minutes here: the test's time-out
    // in CTest catches a return of that.
    ASSERT_EQ(writeOptionsFile(FPath, o, st), TOptionsWriteResult::Written);
    const QStringList lines = readLines(FPath);
    EXPECT_GT(QFileInfo(FPath).size(), before);
    // Each new key follows its section's header (the section has no key yet).
    const int notch = int(lines.indexOf(QStringLiteral("[Notch]")));
    // Stops the test if the header is missing, because the lines after it are then accessed by
    // index.
    ASSERT_GE(notch, 0);
    EXPECT_TRUE(lines[notch + 1].startsWith(QStringLiteral("NotchDepth=")));
    EXPECT_TRUE(lines[notch + 2].startsWith(QStringLiteral("NotchAngle=")));
    EXPECT_EQ(lines[notch + 3], QStringLiteral("; note 0"));
    // Each section counts its header and its notes, and each key adds one line: 57 * 17544 + 240 =
    // 1000248. No blank lines are added, as every section already exists. Equality also rules out
    // keys written twice and notes that went missing.
    EXPECT_EQ(lines.size(), qsizetype(layout.size()) * (perSection + 1) + [&] {
                  qsizetype keys = 0;
                  for (const auto& [section, k] : layout)
                      keys += k.size();
                  return keys;
              }());
}

/*
 * Moves the program's settings between an ini document and two records in memory, the options and
 * the window state. Loading reads the file into a document, then takes value after value through a
 * small reader class that falls back to a given value when a key is missing or its text is
 * damaged. Saving starts from the file as it is on disk, lets a callback set keys in it and
 * replaces the file, so keys the callback does not touch survive. The text parsers write their
 * result only on success, and the fallback of the whole load rests on that.
 */
#include "ui/options_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <functional>
#include <limits>

#include "ui/ini_file.h"
#include "ui/prompts.h"
#include "model/bounded_file.h"
#include "model/number_format.h"
#include "model/save_file.h"
#include "model/version.h"

namespace {

// Number of entries of the dimension line-type list ("Line Type #1" to "#39").
constexpr int kDimLineTypeCount = 39;
// Line widths and radii that no box edits are taken above zero and up to this
// many millimetres; a wider pen is damage, not a setting.
constexpr float kMinPositive = std::numeric_limits<float>::min();
constexpr float kMaxPenWidth = 100.0f;

// Decimal or "0x"/"$" hexadecimal, with an optional sign, into 64 bits.
bool parseInt64Text(const QString& text, long long& out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    // The sign has been taken off before the prefix is looked for, so "-$10" gives -16, while
    // "$-10" fails at the digit check below.
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    } else if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    }
    // A sign or prefix with nothing after it ("-", "0x", "$") is no number.
    if (t.isEmpty())
        return false;
    // Checked here because Qt's own conversion is more lenient: it would take a second sign or
    // blanks after the first one. QChar::isDigit also accepts digits of other scripts, hence the
    // limit to ASCII; for hexadecimal the same limit comes first and keeps the argument of
    // std::isxdigit in its valid range.
    for (QChar c : t) {
        const bool ok = base == 10 ? c.isDigit() && c.unicode() < 128
                                   : (c.unicode() < 128 && std::isxdigit(c.toLatin1()));
        if (!ok)
            return false;
    }
    bool ok = false;
    if (base == 16) {
        // Hexadecimal gives the bit pattern: FFFFFFFFFFFFFFFF is -1.
        const qulonglong u = t.toULongLong(&ok, 16);
        if (!ok)
            return false;
        long long v = static_cast<long long>(u);
        out = negative ? -v : v;
        return true;
    }
    // Decimal digits that do not fit a signed 64-bit number are refused, whereas hexadecimal ones
    // may fill all 64 bits.
    const long long v = t.toLongLong(&ok, 10);
    if (!ok)
        return false;
    out = negative ? -v : v;
    return true;
}

// Typed access to a document for the loading code. Each method takes the value to keep and hands
// it back when the key is missing or the text does not parse. It does so by presetting the result
// and ignoring the parser's return value, so a parser that wrote to its output before failing
// would break this.
class TOptionsReader {
public:
    explicit TOptionsReader(const TIniDocument& ini) : FIni(ini) {}

    bool readBool(const char* section, const char* key, bool current) const
    {
        bool v = current;
        if (auto t = text(section, key))
            iniParseBool(*t, v);
        return v;
    }
    // A number outside 32 bits counts as damage too: "3000000000" gives back the current value.
    int readInt(const char* section, const char* key, int current) const
    {
        int v = current;
        if (auto t = text(section, key))
            iniParseInteger(*t, v);
        return v;
    }
    // The section is a QString here and in readFloat because the palette sections have names built
    // at run time, such as "LinePallet7".
    TAlphaColor readColor(const QString& section, const char* key, TAlphaColor current) const
    {
        TAlphaColor v = current;
        if (auto t = FIni.value(section, QLatin1String(key)))
            iniParseColor(*t, v);
        return v;
    }
    // A text that is not a number keeps the current value.
    float readFloat(const QString& section, const char* key, float current) const
    {
        float v = current;
        if (auto t = FIni.value(section, QLatin1String(key)))
            iniParseFloat(*t, v);
        return v;
    }
    // A value outside the range its control takes is damage as well: the
    // current value stays.
    float readFloatIn(const QString& section, const char* key, float current, float lo, float hi) const
    {
        const float v = readFloat(section, key, current);
        // Both ends belong to the range. The value is dropped, not clamped: with limits 0.001 and
        // 0.1 a text of "0.5" leaves a current 0.01 at 0.01, not at 0.1. The current value itself
        // is not checked.
        return v >= lo && v <= hi ? v : current;
    }
    float readFloatIn(const char* section, const char* key, float current, float lo, float hi) const
    {
        // The QLatin1String selects the QString overload above; passing the bare pointer on would
        // make this method call itself.
        return readFloatIn(QLatin1String(section), key, current, lo, hi);
    }
    int readIntIn(const char* section, const char* key, int current, int lo, int hi) const
    {
        const int v = readInt(section, key, current);
        return v >= lo && v <= hi ? v : current;
    }
    // Whatever text is found is returned unchecked, even an empty one, so callers for which empty
    // means "not set" test for that themselves.
    QString readString(const char* section, const QString& key, const QString& current) const
    {
        if (auto t = FIni.value(QLatin1String(section), key))
            return *t;
        return current;
    }
    std::optional<QString> text(const char* section, const char* key) const
    {
        return FIni.value(QLatin1String(section), QLatin1String(key));
    }

private:
    // Held by reference, not owned: the document must outlive the reader.
    const TIniDocument& FIni;
};

QString boolText(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Parses in 64 bits and then checks the range instead of cutting. So "0xFFFFFFFF" is 4294967295
// and refused, while "0xFFFFFFFFFFFFFFFF" is the bit pattern of -1 and accepted.
bool iniParseInteger(const QString& text, int& out)
{
    long long v = 0;
    if (!parseInt64Text(text, v))
        return false;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    out = int(v);
    return true;
}

// Cutting to 32 bits lets a colour be stored as a signed or an unsigned number: "-16777216",
// "4278190080" and "$FF000000" all give 0xFF000000.
bool iniParseColor(const QString& text, TAlphaColor& out)
{
    long long v = 0;
    if (!parseInt64Text(text, v))
        return false;
    out = static_cast<TAlphaColor>(static_cast<unsigned long long>(v) & 0xFFFFFFFFull);
    return true;
}

// Words are not understood: "true" fails and leaves `out` alone. The 32-bit limit of
// iniParseInteger applies as well, so "4294967296" is refused rather than read as true.
bool iniParseBool(const QString& text, bool& out)
{
    int v = 0;
    if (!iniParseInteger(text, v))
        return false;
    out = v != 0;
    return true;
}

bool iniParseFloat(const QString& text, float& out)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    double d = 0;
    if (!parseNumber(t, d))
        return false;
    // Tested while still a double, because converting a double beyond the float range is undefined
    // in C++; "1e39" stops here. A tiny value such as 1e-60 passes and becomes 0, which the
    // callers' lower limit kMinPositive then rejects where zero is not allowed.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

QString iniFloatText(double v)
{
    return formatPlainNumber(v);
}

QString optionsFilePath()
{
    return QDir(userDataFolder()).filePath(QStringLiteral("hw_options.ini"));
}

// Most reads pass the field's present value as the fallback, so a partial document changes just
// what it holds. The exceptions are the two version texts, the font reset flag and the palette
// dash, which have fixed fallbacks.
void readOptionsDocument(const TIniDocument& ini, THW_Options& o, TOptionsWindowState& st)
{
    const TOptionsReader r(ini);

    o.setUseAutoSave(r.readBool("AutoSave", "UseAutoSave", o.UseAutoSave()));
    o.setIsFixedPitchDefault(r.readBool("AutoPricking", "IsFixedPitchDefault", o.IsFixedPitchDefault()));
    o.setForceFitLastPrick(r.readBool("AutoPitch", "ForceFitLastPrick", o.ForceFitLastPrick()));
    // Each number is taken only within the range of the box that edits it
    // (pitch fitting divides by the precision; print scale by the
    // calibration), or a sane range where no box edits it.
    o.setAutoPitchPrecision(r.readFloatIn("AutoPitch", "AutoPitchPrecision2", o.AutoPitchPrecision(), 0.001f, 0.1f));
    o.setAutoPitchStopGap(r.readFloatIn("AutoPitch", "AutoPitchStopGap", o.AutoPitchStopGap(), 0.01f, 1.0f));
    o.setAutoPitchSteps(r.readIntIn("AutoPitch", "AutoPitchSteps2", o.AutoPitchSteps(), 1, 100));
    o.setIncrementalSelectionMode(r.readBool("Edit", "IncrementalSelectionMode", o.IncrementalSelectionMode()));
    o.setMentoriWithoutCtrl(r.readBool("Edit", "MentoriWithoutCtrl", o.MentoriWithoutCtrl()));
    o.setSVGDotRadius(r.readFloatIn("SVG", "DotRadius", o.SVGDotRadius(), kMinPositive, kMaxPenWidth));
    // X and Y are read separately and stored together, so a damaged X keeps its old value while a
    // good Y is still taken.
    TPointF cal = o.PrintCalibration();
    cal.x = r.readFloatIn("Print", "CalibrationX", cal.x, 50.0f, 150.0f);
    cal.y = r.readFloatIn("Print", "CalibrationY", cal.y, 50.0f, 150.0f);
    o.setPrintCalibration(cal);
    o.setBoxStitchDistance(r.readFloatIn("BoxStitch", "Distance", o.BoxStitchDistance(), 0.1f, 1000.0f));
    // The fallback is an empty text, not the current one: a document without these keys clears
    // both versions in the record.
    o.setLastVersion(r.readString("Version", QStringLiteral("AppVersion"), QString()));
    o.setLastLicenseVer(r.readString("Version", QStringLiteral("LastLicVer"), QString()));

    // The value is an index, so 39 line types allow 0 to 38.
    st.DimLineType = r.readIntIn("Dimension", "LineType", st.DimLineType, 0, kDimLineTypeCount - 1);
    // The window state holds doubles but the range check works in single precision, so the current
    // value passes through float as well. The defaults 0.5, 2.0 and 10.0 are exact in both.
    st.DimGap = r.readFloatIn("Dimension", "Gap", float(st.DimGap), 0.0f, 100.0f);
    st.DimFontSize = r.readFloatIn("Dimension", "FontSize", float(st.DimFontSize), 0.5f, 100.0f);
    st.DimPrecision = r.readIntIn("Dimension", "Precision", st.DimPrecision, 0, 6);
    o.setDefaultFont(r.readString("Text", QStringLiteral("FontFace"), o.DefaultFont()));
    st.TextFontSize = r.readFloatIn("Text", "FontSize", float(st.TextFontSize), 0.1f, 1000.0f);

    o.setSVG_as_dots(r.readBool("SVG", "AsDots", o.SVG_as_dots()));
    o.setSVG_with_templates(r.readBool("SVG", "WithTemplates", o.SVG_with_templates()));
    o.setSVG_with_text_shapes(r.readBool("SVG", "WithTextShapes", o.SVG_with_text_shapes()));
    o.setDXFExportInvertY(r.readBool("DXF", "InvertYOnDXFExport", o.DXFExportInvertY()));
    o.setUseDXFR14(r.readBool("DXF", "UseR14", o.UseDXFR14()));
    // [Stitch] ShowStitchPattern is written but never read: the stitch
    // simulation is off at every start.

    o.setReverseMouseWheelZoomDirection(
        r.readBool("ZoomScroll", "ReverseMouseWheelZoomDirection", o.ReverseMouseWheelZoomDirection()));
    o.setReverseCursorKeyGridAreaMove(
        r.readBool("ZoomScroll", "ReverseCursorKeyGridAreaMove", o.ReverseCursorKeyGridAreaMove()));
    o.setPrintInColor(r.readBool("Print", "PrintInColor", o.PrintInColor()));
    o.setPrintRulerInside(r.readBool("Print", "PrintRulerInside", o.PrintRulerInside()));
    o.setStitchThickness(r.readFloatIn("Stitch", "ThreadThickness", o.StitchThickness(), kMinPositive, kMaxPenWidth));
    o.setNotchDepth(r.readFloatIn("Notch", "NotchDepth", o.NotchDepth(), 0.0f, 1000.0f));
    o.setNotchAngle(r.readFloatIn("Notch", "NotchAngle", o.NotchAngle(), 1.0f, 179.0f));

    // Bounded by the vector too, since a caller may hand in fewer than 40 entries; sections beyond
    // its size are not read, and entries beyond 40 stay as they are.
    for (int i = 0; i < int(st.Pallets.size()) && i < kOptionsPalletCount; ++i) {
        TDrawPallet& p = st.Pallets[size_t(i)];
        const QString sec = QStringLiteral("LinePallet") + QString::number(i);
        p.setThickness(r.readFloatIn(sec, "Thickness", p.Thickness(), kMinPositive, kMaxPenWidth));
        p.setColor_BlackMode(r.readColor(sec, "Color", p.Color_BlackMode()));
        p.setColor_WhiteMode(r.readColor(sec, "ColorW", p.Color_WhiteMode()));
        // Parsed by hand because readBool takes a literal section name and this one is a QString;
        // the preset gives the same fallback.
        bool notForPrint = p.IgnoreInPrinting();
        if (auto t = ini.value(sec, QStringLiteral("NotForPrint")))
            iniParseBool(*t, notForPrint);
        p.setIgnoreInPrinting(notForPrint);
        // A missing Dash key means "Solid"; a name that is none of the six
        // keeps the entry's dash.
        const QString dashName = ini.value(sec, QStringLiteral("Dash")).value_or(QStringLiteral("Solid"));
        TStrokeDash dash = p.Dash();
        if (strokeDashFromName(dashName, dash))
            p.setDash(dash);
    }

    // A file without this key asks for a new font list. writeOptionsDocument stores 0, so a file
    // it has written supplies its own list from then on. When the flag is true, FontNames is left
    // untouched.
    st.FontRequireReset = r.readBool("Font", "RequireReset", true);
    if (!st.FontRequireReset) {
        int count = r.readInt("Font", "count", 0);
        // No more family keys can exist than the section has keys.
        count = std::min(count, ini.keyCount(QStringLiteral("Font")));
        QStringList names;
        for (int i = 0; i < count; ++i) {
            const QString name = r.readString("Font", QStringLiteral("family") + QString::number(i), QString());
            // Missing or empty names are skipped, so the list has no gaps and may be shorter than
            // count.
            if (!name.isEmpty())
                names.append(name);
        }
        st.FontNames = names;
    }

    o.setLangID(r.readString("General", QStringLiteral("LangID"), o.LangID()));
    // Language, side-bar pin and demo flag are copied into the window state as well, because
    // writeOptionsDocument takes these three from there and not from the options. Without the
    // copy, a load followed by a save could write back the old values.
    st.LangID = o.LangID();
    o.setPinSideBar(r.readBool("General", "PinSidebar", o.PinSideBar()));
    st.PinSideBarChecked = o.PinSideBar();
    o.setLoadDemoProjectAtStartup(r.readBool("Demo", "LoadAtStartup", o.LoadDemoProjectAtStartup()));
    st.OpenDemoAtStartupChecked = o.LoadDemoProjectAtStartup();

    // Only 0 (millimetres) and 1 (inches) are units; anything else keeps the
    // current mode.
    const int unit = r.readInt("General", "Unit", int(o.UnitMode()));
    o.SetUnitMode(unit == 1 ? umIN : unit == 0 ? umMM : o.UnitMode());

    o.setNewPrickingIronsAdded(r.readBool("General", "NewSet", o.NewPrickingIronsAdded()));

    for (const char* kind : kFileDialogKinds) {
        const QString folder = r.readString("Folders", QLatin1String(kind), QString());
        // An empty entry does not wipe a folder already remembered.
        if (!folder.isEmpty())
            o.setLastFolder(QLatin1String(kind), folder);
    }
}

bool readOptionsFile(const QString& path, THW_Options& options, TOptionsWindowState& state, QString* error)
{
    const TBoundedRead in = readRegularFile(path, kMaxOptionsFileBytes);
    if (!in.ok()) {
        if (error)
            *error = in.status == TBoundedRead::Status::Missing ? QString() : in.error;
        return false;
    }
    TIniDocument ini;
    // Both records are untouched up to here, so a failed read changes nothing. The result of load
    // is not checked: values that are not found fall back like any missing key.
    ini.load(in.bytes);
    readOptionsDocument(ini, options, state);
    return true;
}

// Reading goes by section and key, so the order of these calls matters to the layout of a fresh
// file but not to its meaning. A key added here needs its counterpart in readOptionsDocument, with
// a range that admits what is written.
void writeOptionsDocument(TIniDocument& ini, const THW_Options& o, const TOptionsWindowState& st)
{
    auto put = [&ini](const QString& section, const char* key, const QString& value) {
        ini.setValue(section, QLatin1String(key), value);
    };
    auto putBool = [&](const char* section, const char* key, bool v) { put(QLatin1String(section), key, boolText(v)); };
    auto putFloat = [&](const char* section, const char* key, double v) {
        put(QLatin1String(section), key, iniFloatText(v));
    };
    // Takes long long so that both int fields and the size of a Qt list fit without narrowing.
    auto putInt = [&](const char* section, const char* key, long long v) {
        put(QLatin1String(section), key, QString::number(v));
    };
    auto putString = [&](const char* section, const char* key, const QString& v) { put(QLatin1String(section), key, v); };

    // Stores the running version, not the LastVersion held in the options; the next load then
    // finds the version that last wrote the file.
    putString("Version", "AppVersion", QStringLiteral(HW_VERSION));
    putBool("AutoSave", "UseAutoSave", o.UseAutoSave());
    putBool("AutoPricking", "IsFixedPitchDefault", o.IsFixedPitchDefault());
    putBool("AutoPitch", "ForceFitLastPrick", o.ForceFitLastPrick());
    putInt("AutoPitch", "AutoPitchSteps2", o.AutoPitchSteps());
    putFloat("AutoPitch", "AutoPitchPrecision2", o.AutoPitchPrecision());
    putFloat("AutoPitch", "AutoPitchStopGap", o.AutoPitchStopGap());
    putBool("Edit", "IncrementalSelectionMode", o.IncrementalSelectionMode());
    putBool("Edit", "MentoriWithoutCtrl", o.MentoriWithoutCtrl());
    putFloat("SVG", "DotRadius", o.SVGDotRadius());
    putFloat("Print", "CalibrationX", o.PrintCalibration().x);
    putFloat("Print", "CalibrationY", o.PrintCalibration().y);
    putFloat("BoxStitch", "Distance", o.BoxStitchDistance());
    putBool("SVG", "AsDots", o.SVG_as_dots());
    putBool("SVG", "WithTemplates", o.SVG_with_templates());
    putBool("SVG", "WithTextShapes", o.SVG_with_text_shapes());
    putBool("DXF", "InvertYOnDXFExport", o.DXFExportInvertY());
    putBool("DXF", "UseR14", o.UseDXFR14());
    putString("Version", "LastLicVer", o.LastLicenseVer());
    putInt("Dimension", "LineType", st.DimLineType);
    putFloat("Dimension", "Gap", st.DimGap);
    putFloat("Dimension", "FontSize", st.DimFontSize);
    putInt("Dimension", "Precision", st.DimPrecision);
    putString("Text", "FontFace", st.SelectedFontName.isEmpty() ? QStringLiteral("Arial") : st.SelectedFontName);
    putFloat("Text", "FontSize", st.TextFontSize);
    putBool("Stitch", "ShowStitchPattern", o.ShowStitchPattern());
    putBool("ZoomScroll", "ReverseMouseWheelZoomDirection", o.ReverseMouseWheelZoomDirection());
    putBool("ZoomScroll", "ReverseCursorKeyGridAreaMove", o.ReverseCursorKeyGridAreaMove());
    putString("General", "LangID", st.LangID);
    putBool("General", "PinSidebar", st.PinSideBarChecked);
    putInt("General", "Unit", o.UnitMode() == umMM ? 0 : 1);
    putBool("Demo", "LoadAtStartup", st.OpenDemoAtStartupChecked);
    putBool("Print", "PrintInColor", o.PrintInColor());
    putBool("Print", "PrintRulerInside", o.PrintRulerInside());
    putFloat("Stitch", "ThreadThickness", o.StitchThickness());
    putFloat("Notch", "NotchDepth", o.NotchDepth());
    putFloat("Notch", "NotchAngle", o.NotchAngle());

    // Stands in for entries the vector lacks, so 40 palette sections are written even when the
    // window state holds fewer.
    const TDrawPallet fallback;
    for (int i = 0; i < kOptionsPalletCount; ++i) {
        const TDrawPallet& p = i < int(st.Pallets.size()) ? st.Pallets[size_t(i)] : fallback;
        const QString sec = QStringLiteral("LinePallet") + QString::number(i);
        put(sec, "Thickness", iniFloatText(p.Thickness()));
        put(sec, "Color", QString::number(p.Color_BlackMode()));
        put(sec, "ColorW", QString::number(p.Color_WhiteMode()));
        put(sec, "Dash", strokeDashName(p.Dash()));
        put(sec, "NotForPrint", boolText(p.IgnoreInPrinting()));
    }

    putBool("Font", "RequireReset", false);
    putInt("Font", "count", st.FontNames.size());
    // When the list shrinks, say from 5 to 3, family3 and family4 may remain from the old file;
    // the reader stops at count and ignores them. The temporary behind constData() lives until the
    // put call has ended.
    for (int i = 0; i < st.FontNames.size(); ++i)
        put(QStringLiteral("Font"), QStringLiteral("family%1").arg(i).toLatin1().constData(), st.FontNames[i]);

    putBool("General", "NewSet", o.NewPrickingIronsAdded());

    for (const char* kind : kFileDialogKinds) {
        const QString folder = o.LastFolder(QLatin1String(kind));
        // An empty folder is not written, so an entry already in the file stays.
        if (!folder.isEmpty())
            putString("Folders", kind, folder);
    }
}

namespace {

// Writes the options file at `path` with `fill` applied to what it holds now:
// keys of the existing file are kept (read again here, so that what another
// window wrote meanwhile stays), and the new content replaces the file
// atomically. Only once the current terms of use were accepted.
TOptionsWriteResult updateOptionsFile(const QString& path, const THW_Options& options, QString* error,
                                      const std::function<void(TIniDocument&)>& fill)
{
    // Comes before any access to the disk, so without acceptance neither the file, its backup nor
    // the folder is touched.
    if (!options.currentTermsAccepted())
        return TOptionsWriteResult::NotAccepted;

    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return TOptionsWriteResult::Failed;
    };

    TIniDocument ini;
    const QFileInfo info(path);
    if (info.exists()) {
        if (!info.isFile())
            return fail(QStringLiteral("\"%1\" is not a file").arg(QDir::toNativeSeparators(path)));
        // Keys of the existing file are kept; an unreadable (or absurdly
        // large) file would be replaced by one that has lost them, so it is
        // left alone.
        const TBoundedRead in = readRegularFile(path, kMaxOptionsFileBytes);
        if (!in.ok())
            return fail(in.error);
        const QByteArray& old = in.bytes;
        // The backup must succeed before the work goes on: if it fails, the function returns with
        // the original still in place.
        if (!ini.load(old)) {
            // Lines that are not text (UTF-16 without its mark, binary junk)
            // are not written back: the file as it was is set aside whole.
            QString why;
            if (!saveFileAtomically(path + QStringLiteral(".bak"), old, &why))
                return fail(why);
        }
    }
    // Runs on the content just read from disk, or on an empty document when there is no file yet.
    fill(ini);

    // On a first save the folder may not exist; mkpath also succeeds when it already does.
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create the folder \"%1\"").arg(QDir::toNativeSeparators(info.absolutePath())));
    QString why;
    if (!saveFileAtomically(path, ini.toBytes(), &why))
        return fail(why);
    return TOptionsWriteResult::Written;
}

}  // namespace

TOptionsWriteResult writeOptionsFile(const QString& path, const THW_Options& options,
                                     const TOptionsWindowState& state, QString* error)
{
    // The callback captures by reference, which holds because updateOptionsFile runs it before
    // returning and does not keep it.
    return updateOptionsFile(path, options, error,
                             [&](TIniDocument& ini) { writeOptionsDocument(ini, options, state); });
}

// The options serve only for the check of the terms here; none of their values reach the file.
TOptionsWriteResult writeReleaseNotesShown(const QString& path, const THW_Options& options, QString* error)
{
    return updateOptionsFile(path, options, error, [](TIniDocument& ini) {
        ini.setValue(QStringLiteral("Version"), QStringLiteral("AppVersion"), QStringLiteral(HW_VERSION));
    });
}

TOptionsWriteResult saveOptionsFileAtExit(const QString& path, const THW_Options& options,
                                          const TOptionsWindowState& state)
{
    QString why;
    // Preset to Failed so that an exception, which skips the assignment, still leads to the
    // message below.
    TOptionsWriteResult r = TOptionsWriteResult::Failed;
    try {
        r = writeOptionsFile(path, options, state, &why);
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    } catch (...) {
        why = QStringLiteral("unknown error");
    }
    // NotAccepted stays silent, as it is no error. Path and reason go into one arg call, which
    // fills both places in a single pass; with chained calls a "%2" inside the path would be taken
    // for a placeholder.
    if (r == TOptionsWriteResult::Failed)
        TPrompts::messageDlg(QStringLiteral("The settings could not be saved to \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(path), why),
                             TMsgDlgType::Error, mbOK);
    return r;
}

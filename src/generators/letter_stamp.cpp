/*
 * Reads and writes letter-stamp sets as JSON, works out which stamps a text needs and how large it
 * becomes, and converts stamps to and from grid rows. A file passes through a size-limited read
 * and the JSON parser, then each set parses its own stamps; saving goes the opposite way. The
 * calculation leaves its counts in the stamps of the set it is given, so a set holds the result of
 * its latest run. Characters are handled as whole code points, so a surrogate pair is one letter.
 */
#include "generators/letter_stamp.h"

#include "model/bounded_file.h"
#include "model/number_format.h"
#include "model/save_file.h"

#include <QHash>
#include <QSaveFile>
#include <cmath>
#include <limits>

namespace {

// The code point at `i` (a surrogate pair counts as one); `i` moves past it.
// A lone surrogate stands for itself.
char32_t nextCodePoint(const QString& s, qsizetype& i)
{
    // Needs i < s.size(). For U+1F600, stored as two units, i moves on by 2; for "A" by 1.
    const QChar c = s.at(i++);
    if (c.isHighSurrogate() && i < s.size() && s.at(i).isLowSurrogate())
        return QChar::surrogateToUcs4(c, s.at(i++));
    return c.unicode();
}

QString codePointText(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

}  // namespace

// ---- stamps and sets ---------------------------------------------------------------------

void TLetterStamp::parseJson(const TJsonValue& jo)
{
    if (!jo.isObject())
        throw TJsonError("a stamp is not an object");
    const TJsonValue& lt = jo.get(QStringLiteral("lt"));
    if (!lt.isString())
        throw TJsonError("the stamp's \"lt\" is not a text");
    const float w = jsonToFloat(jo.get(QStringLiteral("w")));
    const int q = jsonToInt(jo.get(QStringLiteral("q")));
    // Members are set after all three values have been read, so an exception leaves the stamp as
    // it was.
    FLetter = lt.text();
    FWidth = w;
    FQuantity = q;
}

// FUsedCount is left out, as it belongs to a calculation and not to the stamp.
TJsonValue TLetterStamp::toJson() const
{
    TJsonValue o = TJsonValue::object();
    o.add(QStringLiteral("lt"), TJsonValue(FLetter));
    o.add(QStringLiteral("w"), TJsonValue::numberText(formatNumberText(FWidth)));
    o.add(QStringLiteral("q"), TJsonValue(FQuantity));
    return o;
}

void TLS_FontSet::parseJson(const TJsonValue& jo)
{
    if (!jo.isObject())
        throw TJsonError("a font set is not an object");
    const TJsonValue& name = jo.get(QStringLiteral("name"));
    if (!name.isString())
        throw TJsonError("the set's \"name\" is not a text");
    // A missing or null face falls back to Arial, while a missing name fails the set.
    QString face = QStringLiteral("Arial");
    if (const TJsonValue* f = jo.find(QStringLiteral("font_face")); f && !f->isNull())
        face = jsonToText(*f);
    std::vector<std::unique_ptr<TLetterStamp>> stamps;
    // Without a "stamps" array the set is valid and empty.
    if (const TJsonValue* st = jo.find(QStringLiteral("stamps")); st && st->isArray()) {
        int i = 0;
        for (const TJsonValue& item : st->items()) {
            // Counted before the skip, so the number is the item's place in the array: in [5, {bad
            // stamp}] the error names stamp 2.
            ++i;
            if (!item.isObject())
                continue;
            auto s = std::make_unique<TLetterStamp>();
            try {
                s->parseJson(item);
            } catch (const TJsonError& e) {
                // One bad stamp object rejects the whole set, while an item that is not an object
                // is passed over. parseStampSetFile puts the set's number in front, as in "set 1:
                // stamp 2: ...".
                throw TJsonError(QStringLiteral("stamp %1: %2").arg(i).arg(QString::fromUtf8(e.what())).toStdString());
            }
            stamps.push_back(std::move(s));
        }
    }
    // Only a whole set replaces this one.
    FName = name.text();
    FFontFace = face;
    FLetterStamps = std::move(stamps);
}

TJsonValue TLS_FontSet::toJson() const
{
    TJsonValue o = TJsonValue::object();
    o.add(QStringLiteral("name"), TJsonValue(FName));
    o.add(QStringLiteral("font_face"), TJsonValue(FFontFace));
    TJsonValue arr = TJsonValue::array();
    for (const auto& s : FLetterStamps)
        arr.append(s->toJson());
    o.add(QStringLiteral("stamps"), std::move(arr));
    return o;
}

TLetterStamp* TLS_FontSet::findLetterStamp(const QString& text) const
{
    // The whole text must match, including case, and the first of several equal stamps wins.
    for (const auto& s : FLetterStamps)
        if (s->FLetter == text)
            return s.get();
    return nullptr;
}

TLetterStamp* TLS_FontSet::addCount(const QString& text)
{
    // Returns null for a letter without a stamp, and then nothing is counted.
    TLetterStamp* s = findLetterStamp(text);
    if (s)
        ++s->FUsedCount;
    return s;
}

void TLS_FontSet::clearUsedCount()
{
    for (const auto& s : FLetterStamps)
        s->FUsedCount = 0;
}

TLS_FontSet* TLS_FontSets::findFontSetByName(const QString& name) const
{
    TLS_FontSet* found = nullptr;
    // The loop does not stop at a match, so of several sets with one name the last is returned,
    // unlike the stamp lookup, which takes the first.
    for (const auto& s : *this)
        if (s->FName == name)
            found = s.get();
    return found;
}

// ---- file ----------------------------------------------------------------------------------

namespace {

// A missing, null or unusable value returns false and leaves `out` alone, so the caller's default
// survives.
bool readOptionalFloat(const TJsonValue& root, const char* key, float& out)
{
    const TJsonValue* v = root.find(QString::fromLatin1(key));
    if (!v || v->isNull())
        return false;
    try {
        out = jsonToFloat(*v);
        return true;
    } catch (const TJsonError&) {
        return false;
    }
}

}  // namespace

TStampSetFileRead parseStampSetFile(const QByteArray& bytes)
{
    TStampSetFileRead r;
    TJsonValue root;
    try {
        root = parseJson(bytes);
    } catch (const TJsonError& e) {
        r.status = TStampSetFileRead::Status::Unreadable;
        r.error = QString::fromUtf8(e.what());
        return r;
    }
    if (!root.isObject()) {
        r.status = TStampSetFileRead::Status::Unreadable;
        r.error = QStringLiteral("the file does not hold a JSON object");
        return r;
    }
    r.status = TStampSetFileRead::Status::Read;
    r.hasLetterHeight = readOptionalFloat(root, "letter_height", r.letterHeight);
    r.hasGap = readOptionalFloat(root, "gap", r.gap);
    const TJsonValue* sets = root.find(QStringLiteral("font_sets"));
    // A file without a list of sets still counts as read, with whatever height and gap it holds.
    if (!sets || !sets->isArray())
        return r;
    int i = 0;
    for (const TJsonValue& item : sets->items()) {
        ++i;
        auto s = std::make_unique<TLS_FontSet>();
        // A bad set is noted with its place, counted from 1, and the others are kept. An item that
        // is not an object ends up here too, since the set's parser throws on it.
        try {
            s->parseJson(item);
            r.sets.push_back(std::move(s));
        } catch (const TJsonError& e) {
            r.invalidSets << QStringLiteral("set %1: %2").arg(i).arg(QString::fromUtf8(e.what()));
        }
    }
    return r;
}

TStampSetFileRead readStampSetFile(const QString& path)
{
    const TBoundedRead in = readRegularFile(path, kMaxStampSetFileBytes);
    // A file that does not exist returns a default-constructed result, apart from the Unreadable
    // case with its error text.
    if (in.status == TBoundedRead::Status::Missing)
        return TStampSetFileRead();
    if (!in.ok()) {
        TStampSetFileRead r;
        r.status = TStampSetFileRead::Status::Unreadable;
        r.error = in.error;
        return r;
    }
    TStampSetFileRead r = parseStampSetFile(in.bytes);
    // The raw bytes are kept even when they could not be parsed.
    r.bytes = in.bytes;
    return r;
}

QByteArray stampSetFileBytes(float letterHeight, float gap, const std::vector<std::unique_ptr<TLS_FontSet>>& sets)
{
    // The keys must stay the same as those parseStampSetFile looks up.
    TJsonValue root = TJsonValue::object();
    root.add(QStringLiteral("letter_height"), TJsonValue::numberText(formatNumberText(letterHeight)));
    root.add(QStringLiteral("gap"), TJsonValue::numberText(formatNumberText(gap)));
    TJsonValue arr = TJsonValue::array();
    for (const auto& s : sets)
        arr.append(s->toJson());
    root.add(QStringLiteral("font_sets"), std::move(arr));
    return writeJson(root, true) + QByteArrayLiteral("\r\n");
}

bool writeStampSetFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return saveFileAtomically(path, bytes, error);
}

// ---- calculation -----------------------------------------------------------------------------

namespace {

// A space would be invisible in the report and the grid. parseStampRows turns the word back into a
// space.
QString stampCaption(const QString& letter)
{
    return letter == QLatin1String(" ") ? QStringLiteral("SPACE") : letter;
}

}  // namespace

TStampUsage calcStampUsage(TLS_FontSet& set, const QString& text, double letterHeight, double gap)
{
    TStampUsage u;
    // Counts of an earlier run would otherwise add up with this one.
    set.clearUsedCount();
    // The lookup of a single character: the first stamp of that letter.
    QHash<char32_t, TLetterStamp*> byChar;
    for (const auto& s : set.FLetterStamps) {
        const QString& l = s->FLetter;
        // nextCodePoint must not be called on an empty text.
        if (l.isEmpty())
            continue;
        qsizetype at = 0;
        const char32_t c = nextCodePoint(l, at);
        // Stamps of more than one character are left out, because the text is looked up character
        // by character. Of equal letters the first stamp takes all the uses.
        if (at == l.size() && !byChar.contains(c))
            byChar.insert(c, s.get());
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    int lineNo = 0;
    for (const QString& line : lines) {
        ++lineNo;
        u.report << QStringLiteral("<LINE #%1>").arg(lineNo);
        // Holds the place of the letter count, which is known after the line has been read, while
        // messages about unregistered letters are appended below it. An index stays valid when the
        // list grows; a reference might not.
        const int letterCountAt = u.report.size();
        u.report << QString();
        int letters = 0;
        double lineWidth = 0.0;
        bool usesStamp = false;
        qsizetype at = 0;
        while (at < line.size()) {
            const char32_t c = nextCodePoint(line, at);
            ++letters;
            TLetterStamp* s = byChar.value(c, nullptr);
            if (s) {
                ++s->FUsedCount;
                lineWidth += static_cast<double>(s->FWidth);
                usesStamp = true;
            } else {
                // Such a letter is in the letter count but adds no width, and is reported at each
                // occurrence.
                u.report << QStringLiteral("Letter ") + codePointText(c) + QStringLiteral(" is not registered.");
            }
        }
        u.report[letterCountAt] = QStringLiteral("# of letters=%1").arg(letters);
        u.report << QStringLiteral("Total: ") + formatFixed(lineWidth, 2) + QStringLiteral("mm");
        u.report << QString();
        // The flag decides, not the width, so a line of zero-width stamps counts too. Empty lines
        // and lines without a stamp do not: three counted lines with height 5 and gap 2 give 3 * 5
        // + 2 * 2 = 19.
        if (usesStamp) {
            ++u.countedLines;
            u.width = std::max(u.width, lineWidth);
        }
    }
    // Without a line that uses a stamp there is no block (the plain formula
    // would give a height of minus the gap).
    u.height = u.countedLines > 0 ? letterHeight * u.countedLines + (u.countedLines - 1) * gap : 0.0;
    u.report << QString(33, QLatin1Char('-'));
    u.report << QStringLiteral("Size: ") + formatFixed(u.width, 2) + QStringLiteral("mm x ") + formatFixed(u.height, 2) +
                    QStringLiteral("mm");
    // Listed in the order of the set, not of the text.
    for (const auto& s : set.FLetterStamps) {
        if (s->FUsedCount <= 0)
            continue;
        QString line = QStringLiteral("[") + stampCaption(s->FLetter) + QStringLiteral("]=") +
                       QString::number(s->FUsedCount);
        // The shortage is shown as a negative number: 2 in stock and 5 used gives "[A]=5 (-3)".
        if (s->FQuantity < s->FUsedCount)
            line += QStringLiteral(" (%1)").arg(s->FQuantity - s->FUsedCount);
        u.report << line;
    }
    return u;
}

// ---- grid rows ---------------------------------------------------------------------------------

QString firstCharacter(const QString& text)
{
    if (text.isEmpty())
        return QString();
    qsizetype at = 0;
    return codePointText(nextCodePoint(text, at));
}

// The counterpart of parseStampRows, which cuts a longer letter text to its first character on the
// way back.
std::vector<TStampGridRow> stampRowsOf(const TLS_FontSet& set)
{
    std::vector<TStampGridRow> rows;
    rows.reserve(set.FLetterStamps.size());
    for (const auto& s : set.FLetterStamps)
        rows.push_back({stampCaption(s->FLetter), QString::number(s->FQuantity),
                        formatPlainNumber(static_cast<double>(s->FWidth))});
    return rows;
}

TStampRowsParse parseStampRows(const std::vector<TStampGridRow>& rows)
{
    TStampRowsParse r;
    // Names the bad cell; the stamps read so far are dropped.
    auto fail = [&r](size_t index, int column, const char* header, const QString& cell, const char* what) {
        // The index counts skipped rows too, so the number matches the row in the grid.
        r.row = int(index) + 1;
        r.column = column;
        // The last three texts are filled in by one call, so a cell that itself contains "%5" is
        // not taken for a placeholder.
        r.message = QStringLiteral("Row %1, column %2 (%3): \"%4\" is %5.")
                        .arg(r.row)
                        .arg(column)
                        .arg(QString::fromLatin1(header), cell, QString::fromLatin1(what));
        r.stamps.clear();
        // r is captured by reference, so the move has to be written out; its stamps are held by
        // unique pointers and cannot be copied.
        return std::move(r);
    };
    QHash<QString, bool> taken;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TStampGridRow& row = rows[i];
        // A row without a letter is ignored, whatever its other cells hold.
        if (row.letter.isEmpty())
            continue;
        // The word is compared before the text is cut, or it would become the letter "S". The
        // match is exact, so "Space" does give "S".
        const QString letter = row.letter == QLatin1String("SPACE") ? QStringLiteral(" ") : firstCharacter(row.letter);
        // The first row of a letter wins; the numbers of a repeated row are not checked.
        if (taken.contains(letter))
            continue;
        long long q = 0;
        // The range is tested on the wide type before the cast to int: 3000000000 is refused,
        // while a negative quantity passes.
        if (!parseInteger(row.quantity, q) || q < std::numeric_limits<int>::min() ||
            q > std::numeric_limits<int>::max())
            return fail(i, 2, "Qty.", row.quantity, "not a whole number");
        double w = 0.0;
        // Tested as the float it is stored in: 1e39 is a valid double but too large for FWidth.
        if (!parseNumber(row.width, w) || !std::isfinite(static_cast<float>(w)))
            return fail(i, 3, "Width (mm)", row.width, "not a number");
        taken.insert(letter, true);
        auto s = std::make_unique<TLetterStamp>();
        s->FLetter = letter;
        s->FQuantity = static_cast<int>(q);
        s->FWidth = static_cast<float>(w);
        r.stamps.push_back(std::move(s));
    }
    // Reached when no row failed; an empty grid is also a success, with no stamps.
    r.ok = true;
    return r;
}

QStringList defaultStampLetters()
{
    QStringList out;
    for (char c = 'A'; c <= 'Z'; ++c)
        out << QString(QLatin1Char(c));
    for (char c = 'a'; c <= 'z'; ++c)
        out << QString(QLatin1Char(c));
    for (char c = '0'; c <= '9'; ++c)
        out << QString(QLatin1Char(c));
    // The loop stops at the terminating zero. The backslash and the double quote are escaped here
    // and count as one sign each.
    const char* signs = "~!@#$%^&*()-+_=[]{}\\|:;'\",./<>?";
    for (const char* p = signs; *p; ++p)
        out << QString(QLatin1Char(*p));
    // Given as the caption and not as a blank, the form parseStampRows expects in a grid cell.
    out << QStringLiteral("SPACE");
    return out;
}

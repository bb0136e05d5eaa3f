#include "ui/multilang.h"

#include "model/bounded_file.h"

#include <QFile>
#include <QStringDecoder>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <stdexcept>

const QString TMultiLang::BuiltinTablePath = QStringLiteral(":/translations/translations.tsv");
const QString TMultiLang::CodesKey = QStringLiteral("two-letter-codes");
const QString TMultiLang::LanguageNameKey = QStringLiteral("LanguageName");

// The table is compiled into a static library: its resource must be registered
// by hand, or the linker leaves it out.
static void initBuiltinTableResource()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(translations);
        return true;
    }();
    (void)done;
}

namespace {

const QString kEnglish = QStringLiteral("en");

// Text of a translation file: UTF-8 without its byte-order mark. False for
// anything else (NUL characters or byte sequences that are not UTF-8).
bool decodeUtf8Text(const QByteArray& bytes, QString& text)
{
    QByteArrayView b(bytes);
    if (b.startsWith("\xEF\xBB\xBF"))
        b = b.sliced(3);
    if (b.indexOf('\0') >= 0)
        return false;
    QStringDecoder dec(QStringConverter::Utf8);
    text = dec.decode(b);
    return !dec.hasError();
}

// Walks the phrases of translation-file text as parseTSV reads them, without
// copying a cell: cell(line, code, key, phrase) for each phrase, in file
// order, until it returns false or the line `endLine` (0: to the end).
template <class F>
void walkPhrases(QStringView text, int endLine, F&& cell)
{
    QList<QStringView> codes;
    QList<QStringView> cells;
    qsizetype pos = 0;
    for (int n = 0; pos <= text.size() && (endLine == 0 || n < endLine); ++n) {
        // The line ends at its first CR or LF (searched for, not stepped over).
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        if (const qsizetype cr = text.sliced(pos, end - pos).indexOf(u'\r'); cr >= 0)
            end = pos + cr;
        const QStringView line = text.sliced(pos, end - pos);
        pos = end + ((end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ? 2 : 1);
        if (line.startsWith(u"//"))
            continue;
        cells.clear();
        for (qsizetype from = 0;;) {
            const qsizetype tab = line.indexOf(u'\t', from);
            cells.append(line.sliced(from, (tab < 0 ? line.size() : tab) - from));
            if (tab < 0)
                break;
            from = tab + 1;
        }
        if (cells.size() < 4)
            continue;
        const QStringView key = cells[1];
        if (key == TMultiLang::CodesKey)
            codes.append(cells.mid(2));
        for (int col = 1; col + 1 < cells.size(); ++col) {
            const QStringView phrase = cells[col + 1];
            if (phrase.isEmpty() || col > codes.size())
                continue;
            const QStringView code = codes[col - 1];
            if (code.isEmpty())
                continue;
            if (!cell(n, code, key, phrase))
                return;
        }
    }
}

// Calls line(view) for each line of translation-file bytes, split as
// walkPhrases splits text (at CR LF, CR or LF), until it returns false.
template <class F>
void walkByteLines(QByteArrayView bytes, F&& line)
{
    qsizetype pos = 0;
    while (pos <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        if (const qsizetype cr = bytes.sliced(pos, end - pos).indexOf('\r'); cr >= 0)
            end = pos + cr;
        const QByteArrayView l = bytes.sliced(pos, end - pos);
        pos = end + ((end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ? 2 : 1);
        if (!line(l))
            return;
    }
}

// The cell `index` (0-based) of a tab-separated line; false when the line
// has fewer cells.
bool cellOf(QByteArrayView line, qsizetype index, QByteArrayView& cell)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < index; ++i) {
        const qsizetype tab = line.indexOf('\t', from);
        if (tab < 0)
            return false;
        from = tab + 1;
    }
    const qsizetype tab = line.indexOf('\t', from);
    cell = line.sliced(from, (tab < 0 ? line.size() : tab) - from);
    return true;
}

} // namespace

TMultiLang::TMultiLang(bool ALoadBuiltin)
{
    if (ALoadBuiltin)
        loadBuiltinTable();
}

bool TMultiLang::addTo(TLangTable& table, const QString& ALangID, const QString& key, const QString& phrase)
{
    TIndividualLang& lang = table[ALangID];
    if (lang.contains(key))
        return false;
    lang.insert(key, phrase);
    return true;
}

void TMultiLang::addTranslation(const QString& ALangID, const QString& key, const QString& phrase)
{
    ensureLoaded(ALangID);
    auto it = FLangDict.find(ALangID);
    if (it != FLangDict.end() && it->second.contains(key))
        throw std::invalid_argument(
            QStringLiteral("Duplicates not allowed: key \"%1\" in language \"%2\"").arg(key, ALangID).toStdString());
    addTo(FLangDict, ALangID, key, phrase);
}

void TMultiLang::clearLanguages()
{
    FLangDict.clear();
    FPendingLangs.clear();
}

void TMultiLang::ensureLoaded(const QString& ALangID) const
{
    if (FPendingLangs.isEmpty() || !FPendingLangs.removeOne(ALangID))
        return;
    TIndividualLang& lang = FLangDict[ALangID];
    if (const auto column = FBuiltinColumns.find(ALangID); column != FBuiltinColumns.end()) {
        // Only this language's column of each row is read.
        lang.reserve(lang.size() + qsizetype(FBuiltinRows.size()));
        const qsizetype index = column->second + 1;
        for (const QByteArrayView row : FBuiltinRows) {
            // Every row kept has its key between its first two tabs.
            const qsizetype t1 = row.indexOf('\t');
            const qsizetype t2 = row.indexOf('\t', t1 + 1);
            QByteArrayView phrase;
            if (!cellOf(row.sliced(t2 + 1), index - 2, phrase) || phrase.isEmpty())
                continue;
            const QString k = QString::fromUtf8(row.sliced(t1 + 1, t2 - t1 - 1));
            if (!lang.contains(k))
                lang.insert(k, QString::fromUtf8(phrase));
        }
        return;
    }
    const auto phrases = FBuiltinPhrases.find(ALangID);
    if (phrases == FBuiltinPhrases.end())
        return;
    for (const auto& [key, phrase] : phrases->second) {
        const QString k = key.toString();
        if (!lang.contains(k))
            lang.insert(k, phrase.toString());
    }
}

void TMultiLang::ensureAllLoaded() const
{
    while (!FPendingLangs.isEmpty())
        ensureLoaded(FPendingLangs.constFirst());
}

const TLangTable& TMultiLang::table() const
{
    ensureAllLoaded();
    return FLangDict;
}

QString TMultiLang::getTranslation(const QString& ALangID, const QString& key) const
{
    ensureLoaded(ALangID);
    auto it = FLangDict.find(ALangID);
    if (it == FLangDict.end())
        return QString();
    auto p = it->second.constFind(key);
    if (p != it->second.constEnd())
        return *p;
    if (ALangID != kEnglish) {
        ensureLoaded(kEnglish);
        auto en = FLangDict.find(kEnglish);
        if (en != FLangDict.end()) {
            auto q = en->second.constFind(key);
            if (q != en->second.constEnd())
                return *q;
        }
    }
    return QString();
}

bool TMultiLang::isSupported(const QString& ALangID) const
{
    return FLangDict.find(ALangID) != FLangDict.end();
}

bool TMultiLang::findPhrase(const QString& ALangID, const QString& key, QString& phrase) const
{
    // A language's name and code are known without reading its phrases: the
    // Language menu lists every language.
    if (!(FPendingLangs.contains(ALangID) && (key == LanguageNameKey || key == CodesKey)))
        ensureLoaded(ALangID);
    auto it = FLangDict.find(ALangID);
    if (it == FLangDict.end())
        return false;
    auto p = it->second.constFind(key);
    if (p == it->second.constEnd())
        return false;
    phrase = *p;
    return true;
}

QStringList TMultiLang::languageCodes() const
{
    QStringList codes;
    for (const auto& [code, lang] : FLangDict)
        codes << code;
    return codes;
}

int TMultiLang::phraseCount() const
{
    ensureAllLoaded();
    int n = 0;
    for (const auto& [code, lang] : FLangDict)
        n += int(lang.size());
    return n;
}

void TMultiLang::loadBuiltinTable()
{
    initBuiltinTableResource();
    loadTableByLanguage(BuiltinTablePath);
}

void TMultiLang::loadTableByLanguage(const QString& filename)
{
    // Languages already waiting for the built-in phrases get them now, so
    // that the table is read once per language.
    ensureAllLoaded();
    FBuiltinPhrases.clear();
    FBuiltinColumns.clear();
    FBuiltinRows.clear();
    FBuiltinBytes.clear();
    FBuiltinText.clear();
    QFile f(filename);
    if (!f.open(QIODevice::ReadOnly))
        return;
    FBuiltinBytes = f.readAll();
    if (readByColumns())
        return;
    FBuiltinColumns.clear();
    FBuiltinRows.clear();
    QByteArrayView bytes(FBuiltinBytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const QString text = QString::fromUtf8(bytes);
    FBuiltinBytes.clear();
    // The views below point into the kept text.
    FBuiltinText = text;
    struct TCell {
        int line;
        QStringView key, phrase;
    };
    std::vector<std::vector<TCell>> cellsOf; // by language, in `langs` order
    // One pass over the table finds its languages and where a whole read
    // would stop: the built-in table holds no repeated pair; should one slip
    // in, every phrase before it is still better than an interface without
    // text. The phrases themselves are read language by language, when used.
    QList<QStringView> langs;
    QHash<QStringView, quint64> seen; // key -> languages (bits in `langs` order) holding it
    struct TNamePhrase {
        int line;
        QStringView code, key, phrase;
    };
    QList<TNamePhrase> names; // each language's name and code
    int endLine = std::numeric_limits<int>::max(); // no stop
    // The cells of a row share their key, and the codes are the same views
    // row after row: both are looked up by their text only when they change.
    QStringView lastKey;
    quint64* lastHeld = nullptr;
    walkPhrases(FBuiltinText, 0, [&](int n, QStringView code, QStringView key, QStringView phrase) {
        if (key == LanguageNameKey || key == CodesKey)
            names.append({n, code, key, phrase});
        // `langs` holds each text once: the view itself found is the one.
        qsizetype i = -1;
        for (qsizetype j = 0; j < langs.size() && i < 0; ++j)
            if (langs[j].data() == code.data() && langs[j].size() == code.size())
                i = j;
        if (i < 0)
            i = langs.indexOf(code);
        if (i < 0) {
            if (langs.size() >= kMaxLanguages) {
                endLine = n;
                return false;
            }
            langs.append(code);
            cellsOf.emplace_back();
            i = langs.size() - 1;
        }
        if (!lastHeld || key.data() != lastKey.data() || key.size() != lastKey.size()) {
            lastHeld = &seen[key];
            lastKey = key;
        }
        quint64& held = *lastHeld;
        if (held & (quint64(1) << i)) {
            endLine = n;
            return false;
        }
        held |= quint64(1) << i;
        cellsOf[size_t(i)].push_back({n, key, phrase});
        return true;
    });
    FBuiltinEndLine = endLine;
    for (qsizetype li = 0; li < langs.size(); ++li) {
        // Only the lines before the stopping line are read.
        std::vector<std::pair<QStringView, QStringView>> phrases;
        for (const TCell& cell : cellsOf[size_t(li)]) {
            if (cell.line >= endLine)
                break;
            phrases.emplace_back(cell.key, cell.phrase);
        }
        // A language seen only past the stopping line has no phrase.
        if (phrases.empty())
            continue;
        const QString c = langs[li].toString();
        FBuiltinPhrases[c] = std::move(phrases);
        const bool known = FLangDict.find(c) != FLangDict.end();
        FLangDict[c];
        FPendingLangs.append(c);
        if (known)
            ensureLoaded(c);
    }
    for (const TNamePhrase& p : names) {
        const QString c = p.code.toString();
        if (p.line < endLine && FPendingLangs.contains(c)) {
            TIndividualLang& lang = FLangDict[c];
            const QString k = p.key.toString();
            if (!lang.contains(k))
                lang.insert(k, p.phrase.toString());
        }
    }
}

bool TMultiLang::readByColumns()
{
    QByteArrayView bytes(FBuiltinBytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // The rows that hold phrases: those of four cells or more from the row of
    // codes on (before it no column names a language), comments left out.
    const QByteArray codesKey = CodesKey.toUtf8();
    const QByteArray nameKey = LanguageNameKey.toUtf8();
    std::vector<QByteArrayView> keys;
    QByteArrayView codesRow, namesRow;
    bool readable = true;
    walkByteLines(bytes, [&](QByteArrayView line) {
        if (line.startsWith("//"))
            return true;
        const qsizetype t1 = line.indexOf('\t');
        const qsizetype t2 = t1 < 0 ? -1 : line.indexOf('\t', t1 + 1);
        if (t2 < 0 || line.indexOf('\t', t2 + 1) < 0)
            return true;
        const QByteArrayView key = line.sliced(t1 + 1, t2 - t1 - 1);
        if (key == QByteArrayView(codesKey)) {
            // A second row of codes adds columns to the first: the whole read.
            if (!codesRow.isNull()) {
                readable = false;
                return false;
            }
            codesRow = line;
        }
        if (codesRow.isNull())
            return true;
        if (key == QByteArrayView(nameKey))
            namesRow = line;
        FBuiltinRows.push_back(line);
        keys.push_back(key);
        return true;
    });
    if (!readable || codesRow.isNull())
        return false;
    // A key on two rows may repeat a pair, as may a code named twice; more
    // languages than the menu takes stop the read part way. Such a table is
    // read whole, as a file would be.
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
        return false;
    QStringList codes;
    QByteArrayView cell;
    for (qsizetype i = 2; cellOf(codesRow, i, cell); ++i)
        codes << QString::fromUtf8(cell);
    QStringList langs;
    for (const QString& code : std::as_const(codes)) {
        if (code.isEmpty())
            continue;
        if (langs.contains(code))
            return false;
        langs << code;
    }
    if (langs.size() > kMaxLanguages)
        return false;

    for (qsizetype col = 1; col <= codes.size(); ++col) {
        const QString& c = codes[col - 1];
        if (c.isEmpty())
            continue;
        FBuiltinColumns[c] = col;
        const bool known = FLangDict.find(c) != FLangDict.end();
        FLangDict[c];
        FPendingLangs.append(c);
        if (known)
            ensureLoaded(c);
    }
    // Each language's name and code are known before its phrases are read.
    for (const QByteArrayView row : {codesRow, namesRow}) {
        if (row.isNull())
            continue;
        QByteArrayView key;
        cellOf(row, 1, key);
        const QString k = QString::fromUtf8(key);
        for (qsizetype col = 1; col <= codes.size(); ++col) {
            const QString& c = codes[col - 1];
            if (c.isEmpty() || !cellOf(row, col + 1, cell) || cell.isEmpty() || !FPendingLangs.contains(c))
                continue;
            TIndividualLang& lang = FLangDict[c];
            if (!lang.contains(k))
                lang.insert(k, QString::fromUtf8(cell));
        }
    }
    return true;
}

bool TMultiLang::parseTSV(const QString& text, TLangTable& out, int& phraseCount, QString& error, int& errorLine)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak);
    QStringList codes;
    phraseCount = 0;
    errorLine = 0;
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.startsWith(QStringLiteral("//")))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        if (cells.size() < 4)
            continue;
        const QString& key = cells[1];
        if (key == CodesKey)
            codes.append(cells.mid(2));
        for (int col = 1; col + 1 < cells.size(); ++col) {
            const QString& phrase = cells[col + 1];
            if (phrase.isEmpty() || col > codes.size())
                continue;
            const QString& code = codes[col - 1];
            // A column without a code names no language.
            if (code.isEmpty())
                continue;
            if (out.size() >= size_t(kMaxLanguages) && out.find(code) == out.end()) {
                errorLine = n + 1;
                error = QStringLiteral("Line %1: the file has more than %2 languages.").arg(errorLine).arg(kMaxLanguages);
                return false;
            }
            if (!addTo(out, code, key, phrase)) {
                errorLine = n + 1;
                error = QStringLiteral("Line %1: the key \"%2\" appears twice for the language \"%3\".")
                            .arg(errorLine)
                            .arg(key, code);
                return false;
            }
            ++phraseCount;
        }
    }
    return true;
}

TTranslationImportResult TMultiLang::importTSV(const QString& filename, const QString& AKeepLangID)
{
    TTranslationImportResult r;
    // Only a regular file within the size limit is read: a pipe or a device
    // would hold the window forever, a huge file would freeze it.
    const TBoundedRead in = readRegularFile(filename, kMaxTranslationFileBytes);
    if (in.status == TBoundedRead::Status::Missing) {
        r.status = TTranslationImportResult::Status::FileMissing;
        return r;
    }
    if (!in.ok()) {
        r.status = TTranslationImportResult::Status::Failed;
        r.error = in.error;
        return r;
    }
    QString text;
    if (!decodeUtf8Text(in.bytes, text)) {
        r.status = TTranslationImportResult::Status::Failed;
        r.error = QStringLiteral("The file is not UTF-8 text.");
        return r;
    }
    TLangTable table;
    if (!parseTSV(text, table, r.phraseCount, r.error, r.errorLine)) {
        r.status = TTranslationImportResult::Status::Failed;
        return r;
    }
    if (r.phraseCount == 0) {
        clearLanguages();
        loadBuiltinTable();
        r.status = TTranslationImportResult::Status::BuiltinRestored;
        r.error = QStringLiteral("The file holds no phrase (it needs a \"%1\" row naming its languages).").arg(CodesKey);
        return r;
    }
    if (!AKeepLangID.isEmpty() && table.find(AKeepLangID) == table.end() && table.find(kEnglish) == table.end()) {
        // Neither the shown language nor the fallback: keep both as they are,
        // so the interface and its messages keep their texts.
        for (const QString& code : {AKeepLangID, kEnglish}) {
            ensureLoaded(code);
            auto it = FLangDict.find(code);
            if (it != FLangDict.end())
                table[code] = it->second;
        }
        if (table.find(AKeepLangID) != table.end())
            r.keptLangID = AKeepLangID;
    }
    FLangDict.swap(table);
    FPendingLangs.clear();
    r.status = TTranslationImportResult::Status::Imported;
    return r;
}

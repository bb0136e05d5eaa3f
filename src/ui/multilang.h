#pragma once
// The translator: every text of the interface in every interface language.
// Keys are component and action names, message identifiers and the GUIDs of the
// built-in repository folders; English ("en") is the fallback of every lookup.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

// The phrases of one language: key -> phrase, both compared and kept exactly
// (case-sensitive, blanks included).
using TIndividualLang = QHash<QString, QString>;

// Language code -> its phrases.
using TLangTable = std::map<QString, TIndividualLang>;

// A translation file larger than this is not read.
inline constexpr qint64 kMaxTranslationFileBytes = qint64(64) << 20;
// A translation file with more languages than this is refused: the Language
// menu lists every one of them.
inline constexpr int kMaxLanguages = 64;

// Outcome of reading a translation file.
struct TTranslationImportResult {
    enum class Status {
        Imported,        // the file's languages replaced the table
        BuiltinRestored, // the file held no usable phrase: the built-in table is back
        FileMissing,     // no such file: the table is unchanged
        Failed,          // not a regular UTF-8 text file within the size limit, more
                         // than kMaxLanguages languages, or a repeated key: the
                         // table is unchanged
    };
    Status status = Status::FileMissing;
    QString error;       // English description of a failure, or why nothing was read
                         // when the built-in table came back
    int errorLine = 0;   // 1-based line of a repeated key, else 0
    int phraseCount = 0; // phrases read from the file
    // The language kept from the previous table because the file had neither it
    // nor English (empty when nothing was carried over).
    QString keptLangID;

    bool ok() const { return status == Status::Imported || status == Status::BuiltinRestored; }
};

class TMultiLang {
public:
    // The resource holding the built-in table, in the translation-file format.
    static const QString BuiltinTablePath;
    // Key of the row naming each column's language code.
    static const QString CodesKey;
    // Key of the caption of a language in the Language menu.
    static const QString LanguageNameKey;

    // Fills the table with the built-in languages unless ALoadBuiltin is false.
    explicit TMultiLang(bool ALoadBuiltin = true);

    // Adds one phrase, creating the language on its first phrase. A key the
    // language already holds throws std::invalid_argument and changes nothing.
    void addTranslation(const QString& ALangID, const QString& key, const QString& phrase);
    void clearLanguages();

    // The phrase of the language; when the language is in the table but lacks the
    // key, the English phrase; an empty text when the language is not in the table
    // at all or neither has the key. Never fails.
    QString getTranslation(const QString& ALangID, const QString& key) const;
    // True when the table holds exactly this code (case-sensitive).
    bool isSupported(const QString& ALangID) const;

    // The phrase the language itself holds for the key, without fallback.
    bool findPhrase(const QString& ALangID, const QString& key, QString& phrase) const;
    // Codes of the table, in the table's own (case-sensitive) order.
    QStringList languageCodes() const;
    const TLangTable& table() const;
    int phraseCount() const;

    // Adds the built-in table (expects none of its entries to be present).
    // Its languages are known at once; the phrases of each are read from the
    // table the first time that language is looked up.
    void loadBuiltinTable();
    // Adds a table in the translation-file format the way the built-in one is
    // added: its languages at once, each one's phrases at its first lookup.
    void loadTableByLanguage(const QString& filename);

    // Replaces the whole table by the contents of a UTF-8 tab-separated
    // translation file. The file is read into a new table first; the table is
    // swapped only when the whole file was read, so a failure (a key repeated in
    // one language, an unreadable file) leaves the current table as it was.
    // A file without any phrase brings the built-in table back.
    // AKeepLangID: the language the interface shows now. When the file has
    // neither that language nor English, that language's phrases and English's
    // are carried over from the current table, so no message turns empty.
    TTranslationImportResult importTSV(const QString& filename, const QString& AKeepLangID = QString());

    // Parses translation-file text into `out` (which should be empty). Returns
    // false with `error` and `errorLine` set at a repeated key or at the first
    // phrase of a language past kMaxLanguages; `out` then holds what was read
    // before that line.
    static bool parseTSV(const QString& text, TLangTable& out, int& phraseCount, QString& error, int& errorLine);

private:
    static bool addTo(TLangTable& table, const QString& ALangID, const QString& key, const QString& phrase);
    // Takes the table's languages from its bytes when no pair of it can
    // repeat (every key on one row, every code once): each language is then
    // read from its own column when first used. False for any other table.
    bool readByColumns();
    // Reads the built-in phrases of a language still waiting for them.
    void ensureLoaded(const QString& ALangID) const;
    void ensureAllLoaded() const;

    mutable TLangTable FLangDict;
    // The built-in table's text, the languages whose phrases are still in it,
    // and the line where reading stops (as a whole read would stop there).
    QString FBuiltinText;
    mutable QStringList FPendingLangs;
    int FBuiltinEndLine = 0;
    // Each language's phrases of the built-in table before that line, in
    // table order, as views of FBuiltinText (key, phrase): a language is
    // read from them without walking the table again.
    std::map<QString, std::vector<std::pair<QStringView, QStringView>>> FBuiltinPhrases;
    // A table read by columns: its bytes, its rows of phrases as views of
    // them, and each language's column (1 for the first language).
    QByteArray FBuiltinBytes;
    std::vector<QByteArrayView> FBuiltinRows;
    std::map<QString, qsizetype> FBuiltinColumns;
};

#pragma once
// Letter stamps and stamp sets: the model of the letter-stamp simulator, its
// ".hwls" file, the usage calculation and the conversion between a set and
// the rows of its editing grid. Qt Core only.
//
// A "character" is one Unicode code point throughout: the letter of a stamp,
// the lookup of a text's characters, the count of letters in a line.
#include "model/json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TLetterStamp {
public:
    QString FLetter;       // the character it prints; a blank is " "
    float FWidth = 5.0f;   // width of its impression, mm
    int FQuantity = 5;     // copies the user owns
    int FUsedCount = 0;    // copies the last calculation needed (not saved)

    // Throws TJsonError when "lt", "w" or "q" is missing or of the wrong form.
    void parseJson(const TJsonValue& jo);
    TJsonValue toJson() const;
};

class TLS_FontSet {
public:
    std::vector<std::unique_ptr<TLetterStamp>> FLetterStamps;
    QString FName;
    QString FFontFace = QStringLiteral("Arial");

    // Throws TJsonError when "name" is missing or a stamp object is invalid.
    void parseJson(const TJsonValue& jo);
    TJsonValue toJson() const;
    // The first stamp whose letter equals the text exactly (case counts).
    TLetterStamp* findLetterStamp(const QString& text) const;
    // findLetterStamp, counting the use of a found stamp.
    TLetterStamp* addCount(const QString& text);
    void clearUsedCount();
    void clearStamps() { FLetterStamps.clear(); }
};

class TLS_FontSets : public std::vector<std::unique_ptr<TLS_FontSet>> {
public:
    void clearAll() { clear(); }
    // The set with exactly that name (the last one when several share it).
    TLS_FontSet* findFontSetByName(const QString& name) const;
};

// ---- the stamp-set file ------------------------------------------------------------------

inline constexpr const char* kStampSetFileName = "hw_fontsets.hwls";
// Larger files are not read: no real stamp collection comes near it.
inline constexpr qint64 kMaxStampSetFileBytes = 32 * 1024 * 1024;

struct TStampSetFileRead {
    enum class Status {
        Missing,     // no such file
        Unreadable,  // not a regular file, too large, or not a JSON object
        Read,        // parsed; `sets` holds every valid set
    };
    Status status = Status::Missing;
    bool hasLetterHeight = false;
    float letterHeight = 7.0f;
    bool hasGap = false;
    float gap = 0.0f;
    std::vector<std::unique_ptr<TLS_FontSet>> sets;
    // One line per set that could not be read ("set 3: ...").
    QStringList invalidSets;
    // The bytes as read (empty unless the file was read).
    QByteArray bytes;
    QString error;
};

// Parses the file's text. Sets that cannot be read are listed in
// `invalidSets` and left out; the others are kept.
TStampSetFileRead parseStampSetFile(const QByteArray& bytes);
TStampSetFileRead readStampSetFile(const QString& path);

// The whole file: byte-order mark, compact JSON, one closing CR LF.
QByteArray stampSetFileBytes(float letterHeight, float gap, const std::vector<std::unique_ptr<TLS_FontSet>>& sets);
// Writes atomically; false with `error` filled when it failed (the old file
// is then whole).
bool writeStampSetFile(const QString& path, const QByteArray& bytes, QString* error);

// ---- the usage calculation -----------------------------------------------------------------

struct TStampUsage {
    QStringList report;
    double width = 0.0;   // widest line that uses a stamp
    double height = 0.0;  // lines that use a stamp, with the gaps between them
    int countedLines = 0;
    // A frame can be drawn: at least one line uses a stamp.
    bool hasFrame() const { return countedLines > 0; }
};

// Counts every character of every line (lines split at "\n") against the
// set; the set's used counts are left as the calculation found them.
TStampUsage calcStampUsage(TLS_FontSet& set, const QString& text, double letterHeight, double gap);

// ---- grid rows -----------------------------------------------------------------------------

struct TStampGridRow {
    QString letter;    // "SPACE" for the blank
    QString quantity;  // decimal integer
    QString width;     // a number with a point
};

// The rows of a set: letter (a blank as "SPACE"), quantity and width texts.
std::vector<TStampGridRow> stampRowsOf(const TLS_FontSet& set);

struct TStampRowsParse {
    bool ok = false;
    std::vector<std::unique_ptr<TLetterStamp>> stamps;
    // On failure: the 1-based row and column of the bad cell, and a message.
    int row = 0;
    int column = 0;
    QString message;
};

// Rows with an empty letter are skipped; "SPACE" is the blank, any other
// text gives its first character; a later row with a letter already taken
// is ignored. Fails on the first quantity that is not a whole number or
// width that is not a finite number.
TStampRowsParse parseStampRows(const std::vector<TStampGridRow>& rows);

// The letters of a new set's grid, in order: A-Z, a-z, 0-9, 31 signs, SPACE.
QStringList defaultStampLetters();

// The first code point of a text as a text of its own (empty for empty).
QString firstCharacter(const QString& text);

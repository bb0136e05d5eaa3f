#pragma once
// ZIP archives in memory (read and written by libzip) and Base64
// text of them, as the program's files embed images and ship their built-in
// archives.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <stdexcept>
#include <vector>

class TZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TZipEntry {
    QString name; // path inside the archive, "/" separated; a trailing "/" makes a folder entry
    QByteArray data;
    // The entry's DOS date and time, read as local time (whole seconds are
    // kept to two). Invalid: the time of writing.
    QDateTime modified = QDateTime();
};

// Builds an archive holding the entries in order: files deflated, folder
// entries stored.
QByteArray zipEntries(const std::vector<TZipEntry>& entries);

// True for names that stay inside the folder they are extracted into: not
// empty, not absolute (no leading "/" or "\\", no drive letter) and no ".."
// part.
bool isSafeZipEntryName(const QString& name);

// One entry as the archive's central directory lists it.
struct TZipItem {
    QByteArray rawName; // the stored name bytes, whatever the archive says of their encoding
    bool isFolder = false;
    QDateTime modified; // the DOS date and time, as local time
    quint64 size = 0;
};

// An archive opened from memory for listing and reading entry by entry.
// Throws TZipError for damaged data. Not for reads from several threads at
// once.
class TZipReader {
public:
    explicit TZipReader(const QByteArray& archive);
    ~TZipReader();
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;
    // Every entry, folders included, in archive order.
    const std::vector<TZipItem>& items() const { return FItems; }
    // The uncompressed data of entry `index` (throws TZipError when damaged).
    QByteArray read(size_t index) const;

private:
    QByteArray FArchive; // libzip reads from this buffer as long as the reader lives
    struct zip* FZip = nullptr; // opened by the constructor
    std::vector<TZipItem> FItems;
};

// Reads every file entry of an archive (folders are skipped). Throws TZipError
// for damaged data, and for entries whose names would leave the target folder
// when extracted (absolute paths, "..").
std::vector<TZipEntry> unzipEntries(const QByteArray& archive);

QByteArray toBase64(const QByteArray& data);
// Strict decoding: throws TZipError for text that is not Base64.
QByteArray fromBase64(const QByteArray& text);

// Base64 as the program's JSON files embed it: lines of 76 characters joined
// by CR LF (no line break after the last one).
QByteArray toBase64Lines(const QByteArray& data);
// Reads Base64 text broken into lines: CR, LF, blanks and tabs are skipped,
// anything else outside the alphabet throws TZipError.
QByteArray fromBase64Lines(const QByteArray& text);

// Embedded pictures: an archive with exactly one deflated entry (for example
// "image.bmp") holding PNG data.
QByteArray zipSingleEntry(const QString& entryName, const QByteArray& data);
// The data of the one entry of an archive, whatever its name (the name is never
// used as a path). Throws TZipError when the archive is damaged, holds no entry
// or more than one, or when the entry declares more than `maxBytes` bytes; the
// declared size is checked before anything is inflated.
QByteArray unzipSingleEntry(const QByteArray& archive, qint64 maxBytes);

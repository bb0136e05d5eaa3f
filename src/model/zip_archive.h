#pragma once
// ZIP archives in memory (libzip) and Base64 text of them, as the program's
// files embed images and ship their built-in archives.
#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

class TZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TZipEntry {
    QString name; // path inside the archive, "/" separated
    QByteArray data;
};

// Builds a deflated archive holding the entries in order.
QByteArray zipEntries(const std::vector<TZipEntry>& entries);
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

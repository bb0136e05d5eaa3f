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

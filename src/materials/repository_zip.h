#pragma once
// The built-in archives (the system parts repository and the demo projects),
// carried as Base64 text of ZIP archives, and the routine that unpacks such a
// text into a folder without disturbing what the user already has.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// An entry's stored name read as UTF-8, whatever the archive's own flags say
// about the name's encoding.
QString zipEntryNameToString(const QByteArray& rawName);

// Unpacks the archive in `base64Text` into `destFolder` and returns one full
// path per entry, in archive order (a folder entry's path ends in "/"),
// whether that entry was written this time or not.
//
// A missing file is written; an existing one is replaced only when the entry
// is strictly newer than the file, and never when it is the repository's
// tree or order file. Each file is written whole through a temporary file and
// then given the entry's time, so an interrupted write never leaves a
// truncated file that looks current.
//
// Throws TZipError for text that is not Base64, data that is not an archive,
// and archives holding a name that would leave the folder ("..", absolute
// names): then nothing is written. A file that cannot be written does not end
// the run: its reason goes to `failures` (one line per file) and the next
// entry is unpacked.
QStringList extractBase64Zip(const QByteArray& base64Text, const QString& destFolder,
                             QStringList* failures = nullptr);

// Unpacks a built-in archive as extractBase64Zip does, deciding first from the
// archive's `listing` (as the pack tool writes it beside the archive) whether
// anything needs writing: when every listed folder exists and every listed
// file exists and is no older than its entry (or is kept), the archive is not
// opened, and `archiveText` is not called, at all. Otherwise, or when the
// listing cannot be read, the archive is unpacked from `archiveText()`.
// Returns the same paths as extractBase64Zip.
QStringList extractListedBase64Zip(const QByteArray& listing, const std::function<QByteArray()>& archiveText,
                                   const QString& destFolder, QStringList* failures = nullptr);

// The stored texts of the built-in archives and their listings. The demo archive is the two
// pieces joined, first then second.
QByteArray getSystemRepositoryZip();
QByteArray getDemoProjectsZipPart1();
QByteArray getDemoProjectsZipPart2();
QByteArray getDemoProjectsZip();
QByteArray getSystemRepositoryListing();
QByteArray getDemoProjectsListing();

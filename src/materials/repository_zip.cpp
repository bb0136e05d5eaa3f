/*
 * Turns Base64 ZIP text into files below a folder, and skips the work when the folder already
 * holds everything. extractBase64Zip checks the names in one pass, then writes or skips the
 * entries in a second, judging each by its time against the file on disk. extractListedBase64Zip
 * makes the same judgement from a text listing and falls back to extractBase64Zip at the first
 * outdated entry or an unreadable listing, so the two time tests must agree.
 */
#include "materials/repository_zip.h"

#include "model/save_file.h"
#include "model/zip_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Writes the whole file through a temporary one and gives it `modified`
// before it takes the file's place.
bool writeEntryFile(const QString& path, const QByteArray& data, const QDateTime& modified, QString& reason)
{
    // An archive may hold a file without an entry for its folder, so the folder is made here; an
    // existing one counts as success.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        reason = QStringLiteral("the folder cannot be created");
        return false;
    }
    // The time goes on the finished temporary file; the rename keeps it.
    return saveFileAtomically(path, data, &reason, modified);
}

// Only the part after the last slash is compared, so files with these names are kept in subfolders
// too.
bool isKeptUserFile(const QString& entryName)
{
    const QString base = entryName.mid(entryName.lastIndexOf(QLatin1Char('/')) + 1);
    return base == QLatin1String("repository_tree.json") || base == QLatin1String("repository_index.txt");
}

} // namespace

QString zipEntryNameToString(const QByteArray& rawName)
{
    return QString::fromUtf8(rawName);
}

QStringList extractBase64Zip(const QByteArray& base64Text, const QString& destFolder, QStringList* failures)
{
    const TZipReader zip(fromBase64(base64Text));
    std::vector<QString> names;
    names.reserve(zip.items().size());
    // A separate pass before the first write, so a bad name in the last entry still leaves the
    // folder untouched.
    for (const TZipItem& item : zip.items()) {
        const QString name = zipEntryNameToString(item.rawName);
        if (!isSafeZipEntryName(name))
            throw TZipError(("unsafe entry name in ZIP archive: " + name).toStdString());
        names.push_back(name);
    }

    const QDir dest(destFolder);
    QStringList result;
    for (size_t i = 0; i < names.size(); ++i) {
        const TZipItem& item = zip.items()[i];
        const QString& name = names[i];
        const QString target = dest.filePath(name);
        // Recorded before the skips and failures below, so the result stays parallel to the
        // entries.
        result << target;
        if (item.isFolder) {
            if (!QDir().mkpath(target) && failures)
                *failures << target + QStringLiteral(": the folder cannot be created");
            continue;
        }
        const QFileInfo existing(target);
        if (existing.exists()) {
            // Equal times do not count as newer. Written files carry their entry's time, so
            // unpacking again leaves them alone; an entry without a valid time replaces nothing.
            const bool newer = item.modified.isValid() && item.modified > existing.lastModified();
            if (!newer || isKeptUserFile(name))
                continue;
        }
        QString reason;
        try {
            if (!writeEntryFile(target, zip.read(i), item.modified, reason) && failures)
                *failures << target + QStringLiteral(": ") + reason;
        } catch (const TZipError& e) {
            // A damaged entry costs only itself; the loop goes on with the next one.
            if (failures)
                *failures << target + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    return result;
}

namespace {

// The entries of a listing in order, or false when a line is not
// "YYYY-MM-DDTHH:MM:SS NAME" with a safe name and a valid time.
bool readListing(const QByteArray& listing, std::vector<std::pair<QString, QDateTime>>& entries)
{
    for (const QByteArray& line : listing.split('\n')) {
        if (line.isEmpty())
            continue;
        // Only the first blank separates, so a name may itself contain blanks.
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0)
            return false;
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(line.left(blank)), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        const QString name = QString::fromUtf8(line.mid(blank + 1));
        if (!when.isValid() || !isSafeZipEntryName(name))
            return false;
        entries.emplace_back(name, when);
    }
    // An empty listing counts as unreadable; otherwise it would pass as "nothing to write".
    return !entries.empty();
}

} // namespace

QStringList extractListedBase64Zip(const QByteArray& listing, const std::function<QByteArray()>& archiveText,
                                   const QString& destFolder, QStringList* failures)
{
    std::vector<std::pair<QString, QDateTime>> entries;
    if (!readListing(listing, entries))
        return extractBase64Zip(archiveText(), destFolder, failures);
    const QDir dest(destFolder);
    QStringList result;
    result.reserve(static_cast<qsizetype>(entries.size()));
    bool upToDate = true;
    for (const auto& [name, modified] : entries) {
        const QString target = dest.filePath(name);
        result << target;
        if (!upToDate)
            continue;
        const QFileInfo existing(target);
        // The reverse of the test in extractBase64Zip: a file with the entry's own time is
        // current. A change to one needs the same change in the other.
        if (name.endsWith(QLatin1Char('/')))
            upToDate = existing.isDir();
        else
            upToDate = existing.exists() && (modified <= existing.lastModified() || isKeptUserFile(name));
    }
    if (upToDate)
        return result;
    return extractBase64Zip(archiveText(), destFolder, failures);
}

QByteArray getDemoProjectsZip()
{
    return getDemoProjectsZipPart1() + getDemoProjectsZipPart2();
}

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
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        reason = QStringLiteral("the folder cannot be created");
        return false;
    }
    // The time goes on the finished temporary file; the rename keeps it.
    return saveFileAtomically(path, data, &reason, modified);
}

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
        result << target;
        if (item.isFolder) {
            if (!QDir().mkpath(target) && failures)
                *failures << target + QStringLiteral(": the folder cannot be created");
            continue;
        }
        const QFileInfo existing(target);
        if (existing.exists()) {
            const bool newer = item.modified.isValid() && item.modified > existing.lastModified();
            if (!newer || isKeptUserFile(name))
                continue;
        }
        QString reason;
        try {
            if (!writeEntryFile(target, zip.read(i), item.modified, reason) && failures)
                *failures << target + QStringLiteral(": ") + reason;
        } catch (const TZipError& e) {
            if (failures)
                *failures << target + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    return result;
}

QByteArray getDemoProjectsZip()
{
    return getDemoProjectsZipPart1() + getDemoProjectsZipPart2();
}

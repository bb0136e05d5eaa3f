#pragma once
// A folder for the files a target writes before the reader reads them: in
// memory where the system has such a place, so that each input costs no disk
// writes (a file truncated and rewritten on a journalled disk is flushed).
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// The folder of one target (targets share a program in the replay).
inline QString fuzzScratchDir(const char* target)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/hw_fuzz_XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/hw_fuzz_XXXXXX"));
    const QString path = dir.filePath(QLatin1String(target));
    QDir().mkpath(path);
    return path;
}

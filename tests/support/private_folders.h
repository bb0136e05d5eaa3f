#pragma once
// A test, benchmark or fuzzing process of its own: Qt's offscreen platform
// unless another is asked for, and the per-user data, settings and cache
// folders inside `home`, so that nothing a user keeps is read or written.
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

inline void useOffscreenAndPrivateFolders(const QTemporaryDir& home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
}

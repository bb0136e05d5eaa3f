#pragma once
// This process's memory figures as the kernel counts them.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// KiB of a line of /proc/self/status ("VmRSS:", "VmHWM:"); -1 where there is none.
inline long long processStatusKiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).simplified().split(' ').value(0).toLongLong();
    return -1;
}

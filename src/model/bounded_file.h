#pragma once
// Reading a per-user or chosen file whole, safely: only a regular file is
// read (a pipe, a device or a socket would hang the reader or never end), and
// only up to a size limit, so a huge or endless file cannot fill the memory.
// A link is followed; what it points at must be a regular file.
#include <QByteArray>
#include <QString>

struct TBoundedRead {
    enum class Status {
        Read,        // `bytes` holds the whole file
        Missing,     // there is no such file
        NotRegular,  // a folder, pipe, device or socket: not opened for reading
        TooLarge,    // larger than the limit: nothing read
        Failed,      // it could not be opened or read
    };
    Status status = Status::Missing;
    QByteArray bytes;
    QString error; // English reason of anything but Read

    bool ok() const { return status == Status::Read; }
};

// The content of a regular file of at most `maxBytes` bytes.
TBoundedRead readRegularFile(const QString& path, qint64 maxBytes);

// True when the path names a regular file (after following links).
bool isRegularFile(const QString& path);

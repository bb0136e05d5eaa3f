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

// Limits by kind of file the user names: far beyond any real file of the
// kind, small enough that a mistaken choice cannot fill the memory.
inline constexpr qint64 kMaxProjectFileBytes = qint64(2) << 30;
inline constexpr qint64 kMaxSvgFileBytes = qint64(1) << 30;
inline constexpr qint64 kMaxPictureFileBytes = qint64(256) << 20;
inline constexpr qint64 kMaxPdfFileBytes = qint64(1) << 30;
inline constexpr qint64 kMaxOptionsFileBytes = qint64(16) << 20;
inline constexpr qint64 kMaxCopyBufferFileBytes = qint64(1) << 30;

// The content of a regular file of at most `maxBytes` bytes. The kind of file
// is checked by name before it is opened, so a pipe or a device is never
// opened at all, and again on the open descriptor.
TBoundedRead readRegularFile(const QString& path, qint64 maxBytes);

// The same checks without reading, for a library that opens the file by name
// itself (a PDF or picture reader): status Read means the file may be handed
// over; `bytes` stays empty.
TBoundedRead checkRegularFile(const QString& path, qint64 maxBytes);

// True when the path names a regular file (after following links).
bool isRegularFile(const QString& path);

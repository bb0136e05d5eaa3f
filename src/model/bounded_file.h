#pragma once
// Reading a per-user or chosen file whole, safely: only a regular file is
// read (a pipe, a device or a socket would hang the reader or never end), and
// only up to a size limit, so a huge or endless file cannot fill the memory.
// A link is followed; what it points at must be a regular file.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Which file a name led to and in what state: the same identity means the
// same file, unchanged since (a file replaced by another, even under the same
// name, or written in place, has another). Invalid when there was no file.
struct TFileIdentity {
    bool valid = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 statusChangedNs = 0;

    bool operator==(const TFileIdentity& o) const = default;
    // True when both name one file in one state.
    bool sameFileAs(const TFileIdentity& o) const { return valid && o.valid && *this == o; }
};

// The identity of the file a path leads to (links followed); invalid when
// there is none.
TFileIdentity fileIdentity(const QString& path);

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
    // The file the bytes were read from, as it was opened (valid with Read).
    TFileIdentity identity;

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

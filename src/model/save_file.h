#pragma once
// Writing a file whole or not at all. The bytes go to a temporary file in the
// target's folder, which is flushed to the disk and only then put in the
// target's place; a save that fails at any step leaves the old file whole and
// no temporary behind, and says why in the system's words ("No space left on
// device", "Permission denied", "File too large"), never "Unknown error".
#include <QByteArray>
#include <QDateTime>
#include <QString>

// Writes `bytes` to `path`. False with `reason` (when given) set to the
// system's reason alone; the caller names the file. A target that exists but
// is no regular file (a device, a pipe, a folder) is refused, not replaced.
// A valid `modified` becomes the new file's modification time.
bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason,
                        const QDateTime& modified = QDateTime());

// Writes all of `size` bytes to an open descriptor, going on after short
// writes and interruptions. False with the failing call's errno in `err`.
bool writeAllToDescriptor(int fd, const char* data, qint64 size, int* err);

// The system's text for an errno value.
QString systemErrorText(int err);

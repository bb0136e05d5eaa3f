#pragma once
// Writing a file whole or not at all. The bytes go to a temporary file in the
// target's folder, which is flushed to the disk and only then put in the
// target's place; a save that fails at any step leaves the old file whole and
// no temporary behind, and says why in the system's words ("No space left on
// device", "Permission denied", "File too large"), never "Unknown error".
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

// Writes `bytes` to `path`. False with `reason` (when given) set to the
// system's reason alone; the caller names the file. A target that exists but
// is no regular file (a device, a pipe, a folder) is refused, not replaced.
// A valid `modified` becomes the new file's modification time.
bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason,
                        const QDateTime& modified = QDateTime());
// The same for bytes given piece by piece: `nextPiece` sets the next piece
// and is true, or is false after the last. The pieces are written as they
// come, so a long file need not be held whole.
bool saveFileAtomically(const QString& path, const std::function<bool(QByteArray& piece)>& nextPiece,
                        QString* reason, const QDateTime& modified = QDateTime());

// The file a write to `path` changes: where a symbolic link (or a chain of
// them) leads, else `path` itself. The link is kept.
QString fileWrittenFor(const QString& path);

// A name for a temporary file in the folder of `target`: a dot, as much of
// the target's name as fits, a dot and `suffix`, no longer than the file
// system allows a name to be, however long the target's name.
QString temporaryNameBeside(const QString& target, const QString& suffix);

// Writes all of `size` bytes to an open descriptor, going on after short
// writes and interruptions. False with the failing call's errno in `err`.
bool writeAllToDescriptor(int fd, const char* data, qint64 size, int* err);

// The system's text for an errno value.
QString systemErrorText(int err);

// A file beside `target` (beside the file a link leads to, for a link) that
// another writer fills by its name (a PDF printer) and that then takes that
// file's place; the link stays. It is made as any new
// file of the user is (the umask applies: 0644 under 022), and when it
// replaces a file it takes that file's mode. Removed when it goes unless it
// took the target's place.
class TFileBeside {
public:
    explicit TFileBeside(const QString& target);
    ~TFileBeside();
    TFileBeside(const TFileBeside&) = delete;
    TFileBeside& operator=(const TFileBeside&) = delete;

    // Empty when no file could be made beside the target.
    const QString& fileName() const { return FName; }
    // Puts the file in the target's place; false with the system's reason.
    bool replaceTarget(QString* reason);

private:
    QString FTarget;
    QString FName;
};

#pragma once
// Writing a file whole or not at all. The bytes go to a temporary file in the
// target's folder that no one else can open (unnamed where the file system
// allows it, so that a crash leaves nothing behind), are flushed to the disk,
// take the target's mode and group, and only then take the target's place;
// the folder is then flushed too. A save that fails at any step leaves the
// old file whole and no temporary behind, and says why in the system's words
// ("No space left on device", "Permission denied", "File too large"), never
// "Unknown error".
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

// Writes `bytes` to `path`. False with `reason` (when given) set to the
// system's reason alone; the caller names the file. A target that exists but
// is no regular file (a device, a pipe, a folder) is refused, not replaced;
// so is a file the user may not write (write-protected), though its folder
// would let a new file take its name. A valid `modified` becomes the new
// file's modification time.
bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason,
                        const QDateTime& modified = QDateTime());
// The same for bytes given piece by piece: `nextPiece` sets the next piece
// and is true, or is false after the last. The pieces are written as they
// come, so a long file need not be held whole.
bool saveFileAtomically(const QString& path, const std::function<bool(QByteArray& piece)>& nextPiece,
                        QString* reason, const QDateTime& modified = QDateTime());

// The file a write to `path` changes: where a symbolic link (or a chain of
// them) leads, else `path` itself, in its real folder. A link's relative
// text is taken from the folder the link really lies in, as the system takes
// it (not from the folder named in `path`, which may be a link itself). The
// link is kept. Empty with `reason` set when there is no such file to write:
// a loop of links, a folder on the way that is missing or no folder.
QString fileWrittenFor(const QString& path, QString* reason);
// The same, `path` itself where it cannot be resolved (the write then fails
// on it and says why).
QString fileWrittenFor(const QString& path);

// Why a write to `path` would be refused before anything is written (a loop
// of links, a folder or a device in the file's place, a file the user may
// not write, a missing folder); empty when the write may go ahead.
QString whyFileCannotBeWritten(const QString& path);

// A name for a temporary file in the folder of `target`: a dot, as much of
// the target's name as fits, a dot and `suffix`, no longer than the file
// system allows a name to be, however long the target's name.
QString temporaryNameBeside(const QString& target, const QString& suffix);

// Removes the temporary files of this program's own naming in `folder` that
// no living process writes (left by a save that was killed, or by a power
// cut); the files of other users and of other programs stay. The number
// removed.
int removeLeftoverTemporaries(const QString& folder);

// Whether a save may use an unnamed temporary file where the file system
// offers one (on by default). Off, every save uses a named temporary file,
// as on a file system without unnamed files (tests of that path).
void setUnnamedTemporaryFiles(bool allowed);

// The steps of a save, told (with the temporary file's descriptor) to the
// hook below as they are done.
enum class TSaveStep {
    Opened,        // the temporary file is open, nothing written
    Written,       // every byte is written
    Synced,        // its mode and group are final and it is flushed to the disk
    Named,         // it has a name in the target's folder
    Renamed,       // it has taken the target's place
    FolderSynced,  // the folder is flushed to the disk
};
// Called on the saving thread at each step (tests: what a process killed
// there leaves, what others may see meanwhile, the order of the steps).
std::function<void(TSaveStep step, int fd)>& saveStepHook();

// Writes all of `size` bytes to an open descriptor, going on after short
// writes and interruptions. False with the failing call's errno in `err`.
bool writeAllToDescriptor(int fd, const char* data, qint64 size, int* err);

// The system's text for an errno value.
QString systemErrorText(int err);

// A file beside `target` (beside the file a link leads to, for a link) that
// another writer fills by its name (a PDF printer) and that then takes that
// file's place; the link stays. No one else can open it while it is filled;
// when it takes the target's place it gets the mode of any new file of the
// user (the umask applies: 0644 under 022), or the mode and group of the file
// it replaces. Removed when it goes unless it took the target's place; while
// it lives no other process takes it for a leftover.
class TFileBeside {
public:
    explicit TFileBeside(const QString& target);
    ~TFileBeside();
    TFileBeside(const TFileBeside&) = delete;
    TFileBeside& operator=(const TFileBeside&) = delete;

    // Empty when no file could be made beside the target (failure() says why).
    const QString& fileName() const { return FName; }
    const QString& failure() const { return FFailure; }
    // Puts the file in the target's place; false with the system's reason.
    bool replaceTarget(QString* reason);

private:
    QString FTarget;
    QString FName;
    QString FFailure;
    int FFd = -1;
};

#include "model/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#ifndef Q_OS_UNIX
#include <QSaveFile>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString systemErrorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

bool writeAllToDescriptor(int fd, const char* data, qint64 size, int* err)
{
#ifdef Q_OS_UNIX
    qint64 done = 0;
    while (done < size) {
        // Pieces of at most 1 GB: some systems refuse larger single writes.
        const size_t piece = size_t(std::min<qint64>(size - done, qint64(1) << 30));
        const ssize_t n = ::write(fd, data + done, piece);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (err)
                *err = errno;
            return false;
        }
        if (n == 0) {
            // A write that takes nothing and reports nothing: the device is full.
            if (err)
                *err = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
#else
    Q_UNUSED(fd);
    Q_UNUSED(data);
    Q_UNUSED(size);
    if (err)
        *err = ENOSYS;
    return false;
#endif
}

std::function<void(TSaveStep step, int fd)>& saveStepHook()
{
    static std::function<void(TSaveStep step, int fd)> hook;
    return hook;
}

namespace {

std::atomic<bool> gUnnamedAllowed{true};

void told(TSaveStep step, int fd)
{
    if (const auto& hook = saveStepHook())
        hook(step, fd);
}

const QString kNotRegular = QStringLiteral("It is a device or a pipe, not a regular file.");

QString randomLetters(int count)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString letters;
    for (int i = 0; i < count; ++i)
        letters += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
    return letters;
}

#ifndef Q_OS_UNIX
// The reason of a failed QSaveFile call: its own error text, else what the
// folder says about itself.
QString reasonAfter(const QFileDevice& f, const QString& path)
{
    const QString own = f.errorString();
    if (!own.isEmpty() && own != QLatin1String("Unknown error"))
        return own;
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.exists())
        return systemErrorText(ENOENT);
    if (!folder.isDir())
        return systemErrorText(ENOTDIR);
    if (!folder.isWritable())
        return systemErrorText(EACCES);
    return QStringLiteral("The file could not be written.");
}
#endif

#ifdef Q_OS_UNIX
// The temporary files of this program: a dot, "hwtmp-" and eight letters or
// digits, whatever the target's name (so the name always fits).
constexpr char kTempPrefix[] = ".hwtmp-";
constexpr int kTempPrefixLength = int(sizeof(kTempPrefix) - 1);
constexpr int kTempLetters = 8;

bool isTemporaryName(const char* name)
{
    if (std::strncmp(name, kTempPrefix, size_t(kTempPrefixLength)) != 0 ||
        std::strlen(name) != size_t(kTempPrefixLength + kTempLetters))
        return false;
    for (const char* c = name + kTempPrefixLength; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

QByteArray temporaryNameIn(const QByteArray& folder)
{
    return folder + '/' + kTempPrefix + randomLetters(kTempLetters).toLatin1();
}

// Why the user may not write into the existing file `name` (through the
// effective user, as an open for writing would be judged); empty when they may.
QString whyNotWritable(const QByteArray& name)
{
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0)
        return QString();
    const int err = errno;
    if (err == EACCES || err == EPERM)
        return QStringLiteral("The file is write-protected (%1).").arg(systemErrorText(err));
    return systemErrorText(err);
}

// Why an existing file cannot be replaced by a save; empty when it can.
QString whyNotReplaceable(const QByteArray& name, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return systemErrorText(EISDIR);
    // Putting a new file in place of a device or a pipe would take it away
    // (as any user for a pipe in their folder, as root even for /dev/full).
    if (!S_ISREG(st.st_mode))
        return kNotRegular;
    // Replacing a file needs only its folder to be writable; a file its user
    // may not write (write-protected, or on a file system mounted read-only)
    // is refused as a write into it would be, and stays as it is.
    return whyNotWritable(name);
}

// The process's umask, read without changing it (changing it would race
// with every other thread that makes a file).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    return 022;
}

// Makes a new empty file of this program's naming in `folder`, open for
// reading and writing by its owner alone and locked for as long as it is
// open, so that no sweep for leftovers takes it. The descriptor (or -1 with
// errno set) and its name.
int createNamedTemporary(const QByteArray& folder, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryNameIn(folder);
        const int fd =
            ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // A sweep may have taken the file between its making and its lock:
        // it then has no name any more, and another is made.
        struct stat st {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// A temporary file in `folder` that no one else can open: unnamed where the
// file system allows it (`name` stays empty), else named and locked.
int openTemporary(const QByteArray& folder, QByteArray& name)
{
    name.clear();
    if (gUnnamedAllowed.load()) {
        const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            // Locked from the start: its short name, given at the end, is
            // never taken for a leftover.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        // File systems without unnamed files say so in one of these ways.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return -1;
    }
    return createNamedTemporary(folder, name);
}

// Gives the unnamed file `fd` a short name of its own in `folder`.
bool nameUnnamed(int fd, const QByteArray& folder, QByteArray& name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryNameIn(folder);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        // Without /proc, the descriptor itself (which may need privileges).
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0)
            return true;
        const int err = errno;
        name.clear();
        errno = err;
        return false;
    }
    name.clear();
    errno = EEXIST;
    return false;
}

// Gives the temporary file the mode and group it ends with: those of the file
// it replaces (the group where the user may set it), else those of any new
// file of the user.
bool giveFinalAttributes(int fd, const struct stat* replaced)
{
    if (replaced) {
        struct stat own {};
        if (::fstat(fd, &own) == 0 && own.st_gid != replaced->st_gid &&
            ::fchown(fd, uid_t(-1), replaced->st_gid) != 0 && errno != EPERM && errno != EINVAL)
            return false;
        // After the group: a change of group clears the set-group-ID bit.
        return ::fchmod(fd, replaced->st_mode & 07777) == 0;
    }
    return ::fchmod(fd, mode_t(0666) & ~currentUmask()) == 0;
}

// Flushes the file to the disk; a file system that cannot is no failure.
bool syncFile(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

// Flushes the folder's list of names to the disk, so that the new name
// survives a power cut. 0, or the errno of the failure.
int syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;  // a folder that cannot be read is synced by the system in time
    int err = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != EBADF)
        err = errno;
    ::close(fd);
    return err;
}

QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// Removes `name` in the folder `dirFd` when it is this user's regular file
// and no living process holds it (a process that writes one holds its lock).
bool removeIfAbandoned(int dirFd, const char* name)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Still the same file under that name.
        struct stat now {};
        if (::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
            now.st_dev == st.st_dev)
            removed = ::unlinkat(dirFd, name, 0) == 0;
    }
    ::close(fd);
    return removed;
}
#endif

} // namespace

void setUnnamedTemporaryFiles(bool allowed)
{
    gUnnamedAllowed.store(allowed);
}

int removeLeftoverTemporaries(const QString& folder)
{
#ifdef Q_OS_UNIX
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryName(entry->d_name) && removeIfAbandoned(::dirfd(dir), entry->d_name))
            ++removed;
    ::closedir(dir);
    return removed;
#else
    Q_UNUSED(folder);
    return 0;
#endif
}

QString fileWrittenFor(const QString& path, QString* reason)
{
    auto fail = [reason](int err) {
        if (reason)
            *reason = systemErrorText(err);
        return QString();
    };
    if (path.isEmpty())
        return fail(ENOENT);
#ifdef Q_OS_UNIX
    // Joined as written: ".." is the system's to take, from the real folder.
    QByteArray at = QFile::encodeName(path);
    if (!at.startsWith('/'))
        at = QFile::encodeName(QDir::currentPath()) + '/' + at;
    // The system follows at most 40 links in a row.
    for (int depth = 0;; ++depth) {
        while (at.size() > 1 && at.endsWith('/'))
            at.chop(1);
        const int slash = at.lastIndexOf('/');
        const QByteArray name = at.mid(slash + 1);
        char real[PATH_MAX];
        if (name.isEmpty() || name == "." || name == "..") {
            // No file name: whatever this is (a folder), it is named whole.
            if (!::realpath(at.constData(), real))
                return fail(errno);
            return QFile::decodeName(real);
        }
        if (!::realpath(folderOf(at).constData(), real))
            return fail(errno);
        QByteArray folder(real);
        if (!folder.endsWith('/'))
            folder += '/';
        const QByteArray candidate = folder + name;
        struct stat st {};
        if (::lstat(candidate.constData(), &st) != 0) {
            if (errno == ENOENT)
                return QFile::decodeName(candidate);  // a new file
            return fail(errno);
        }
        if (!S_ISLNK(st.st_mode))
            return QFile::decodeName(candidate);
        if (depth == 40)
            return fail(ELOOP);
        QByteArray text(PATH_MAX, '\0');
        const ssize_t n = ::readlink(candidate.constData(), text.data(), size_t(text.size()));
        if (n < 0)
            return fail(errno);
        text.truncate(n);
        if (text.isEmpty())
            return fail(ENOENT);
        // The link's text is taken from the folder it really lies in.
        at = text.startsWith('/') ? text : folder + text;
    }
#else
    Q_UNUSED(reason);
    QFileInfo at(path);
    for (int depth = 0; at.isSymLink(); ++depth) {
        if (depth == 40)
            return fail(ELOOP);
        at.setFile(at.symLinkTarget());
    }
    return at.absoluteFilePath();
#endif
}

QString fileWrittenFor(const QString& path)
{
    const QString target = fileWrittenFor(path, nullptr);
    return target.isEmpty() ? path : target;
}

QString whyFileCannotBeWritten(const QString& path)
{
    QString why;
    const QString target = fileWrittenFor(path, &why);
    if (target.isEmpty())
        return why;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(target);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (const QString why = whyNotReplaceable(name, st); !why.isEmpty())
            return why;
    } else if (errno != ENOENT) {
        return systemErrorText(errno);
    }
    // The new content is made in the file's folder and renamed there.
    const QByteArray folder = folderOf(name);
    struct stat folderStat {};
    if (::stat(folder.constData(), &folderStat) != 0)
        return systemErrorText(errno);
    if (!S_ISDIR(folderStat.st_mode))
        return systemErrorText(ENOTDIR);
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return systemErrorText(errno);
    return QString();
#else
    const QFileInfo fi(target);
    if (fi.isDir())
        return systemErrorText(EISDIR);
    if (fi.exists() && !fi.isFile())
        return kNotRegular;
    if (fi.exists() && !fi.isWritable())
        return QStringLiteral("The file is write-protected.");
    if (!fi.absoluteDir().exists())
        return systemErrorText(ENOENT);
    return QString();
#endif
}

QString temporaryNameBeside(const QString& target, const QString& suffix)
{
    const QFileInfo fi(target);
    const QString folder = fi.absolutePath();
    long limit = 255;
#ifdef Q_OS_UNIX
    const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (max > 0)
        limit = max;
#endif
    // The target's own name as far as it fits before the suffix, cut between
    // whole characters.
    QString stem = fi.fileName();
    const QString tail = QLatin1Char('.') + suffix;
    auto bytesOf = [](const QString& name) { return QFile::encodeName(name).size(); };
    while (!stem.isEmpty() && bytesOf(QLatin1Char('.') + stem + tail) > limit) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return QDir(folder).filePath(QLatin1Char('.') + stem + tail);
}

bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason, const QDateTime& modified)
{
    bool given = false;
    return saveFileAtomically(
        path,
        [&](QByteArray& piece) {
            if (given)
                return false;
            piece = bytes;
            given = true;
            return true;
        },
        reason, modified);
}

bool saveFileAtomically(const QString& path, const std::function<bool(QByteArray& piece)>& nextPiece, QString* reason,
                        const QDateTime& modified)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
#ifdef Q_OS_UNIX
    // A link is written where it leads, as any editor does: the link stays.
    QString why;
    const QString target = fileWrittenFor(path, &why);
    if (target.isEmpty())
        return fail(why);
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray folder = folderOf(targetName);
    struct stat old {};
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    if (!replacing && errno != ENOENT)
        return fail(systemErrorText(errno));
    if (replacing) {
        why = whyNotReplaceable(targetName, old);
        if (!why.isEmpty())
            return fail(why);
    }
    // What an earlier save beside this file left when it was killed goes first.
    removeLeftoverTemporaries(QFile::decodeName(folder));

    QByteArray tempName;
    const int fd = openTemporary(folder, tempName);
    if (fd < 0)
        return fail(systemErrorText(errno));
    auto abandon = [&](int err) {
        if (!tempName.isEmpty())
            ::unlink(tempName.constData());
        ::close(fd);
        return fail(systemErrorText(err));
    };
    told(TSaveStep::Opened, fd);
    int err = 0;
    for (QByteArray bytes; nextPiece(bytes);)
        if (!writeAllToDescriptor(fd, bytes.constData(), bytes.size(), &err))
            return abandon(err);
    told(TSaveStep::Written, fd);
    if (modified.isValid()) {
        const qint64 ms = modified.toMSecsSinceEpoch();
        const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        struct timespec times[2] {};
        times[0].tv_nsec = UTIME_OMIT;  // the access time as the system sets it
        times[1].tv_sec = time_t(seconds);
        times[1].tv_nsec = long((ms - seconds * 1000) * 1000000);
        if (::futimens(fd, times) != 0)
            return abandon(errno);
    }
    // The file is private until it is complete; it takes the mode others
    // see only now, before it has the target's name.
    if (!giveFinalAttributes(fd, replacing ? &old : nullptr))
        return abandon(errno);
    // Space a file system only finds short when the data reach the disk
    // shows here, while the old file is still in place.
    if (!syncFile(fd))
        return abandon(errno);
    told(TSaveStep::Synced, fd);
    if (tempName.isEmpty() && !nameUnnamed(fd, folder, tempName))
        return abandon(errno);
    told(TSaveStep::Named, fd);
    if (::rename(tempName.constData(), targetName.constData()) != 0)
        return abandon(errno);
    told(TSaveStep::Renamed, fd);
    // The bytes are on the disk already; the lock goes with the descriptor.
    ::close(fd);
    if (const int folderErr = syncFolder(folder); folderErr != 0)
        return fail(systemErrorText(folderErr));
    told(TSaveStep::FolderSynced, -1);
    return true;
#else
    const QString target = fileWrittenFor(path);
    const QFileInfo info(target);
    if (info.exists() && !info.isFile())
        return fail(kNotRegular);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(reasonAfter(out, target));
    for (QByteArray bytes; nextPiece(bytes);) {
        if (out.write(bytes) != bytes.size()) {
            const QString why = reasonAfter(out, target);
            out.cancelWriting();
            return fail(why);
        }
    }
    if (modified.isValid())
        out.setFileTime(modified, QFileDevice::FileModificationTime);
    if (!out.commit())
        return fail(reasonAfter(out, target));
    return true;
#endif
}

TFileBeside::TFileBeside(const QString& target)
{
    FTarget = fileWrittenFor(target, &FFailure);
    if (FTarget.isEmpty())
        return;
#ifdef Q_OS_UNIX
    const QByteArray folder = folderOf(QFile::encodeName(FTarget));
    removeLeftoverTemporaries(QFile::decodeName(folder));
    QByteArray name;
    FFd = createNamedTemporary(folder, name);
    if (FFd < 0) {
        FFailure = systemErrorText(errno);
        return;
    }
    FName = QFile::decodeName(name);
#else
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = temporaryNameBeside(FTarget, randomLetters(6));
        QFile f(name);
        if (f.exists())
            continue;
        if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
            FFailure = f.errorString();
            return;
        }
        f.close();
        FName = name;
        return;
    }
#endif
}

TFileBeside::~TFileBeside()
{
    if (!FName.isEmpty())
        QFile::remove(FName);
#ifdef Q_OS_UNIX
    if (FFd >= 0)
        ::close(FFd);
#endif
}

bool TFileBeside::replaceTarget(QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (FName.isEmpty())
        return fail(FFailure.isEmpty() ? QStringLiteral("The file could not be written.") : FFailure);
#ifdef Q_OS_UNIX
    const QByteArray from = QFile::encodeName(FName);
    const QByteArray to = QFile::encodeName(FTarget);
    struct stat old {};
    const bool replacing = ::stat(to.constData(), &old) == 0;
    if (replacing) {
        if (const QString why = whyNotReplaceable(to, old); !why.isEmpty())
            return fail(why);
    }
    // The writer filled the file by its name: the descriptor held since its
    // making is the same file unless the writer put another in its place.
    int fd = FFd;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || ::stat(from.constData(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
        fd = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return fail(systemErrorText(errno));
    }
    // Every byte is written by now.
    told(TSaveStep::Written, fd);
    const bool ready = giveFinalAttributes(fd, replacing ? &old : nullptr) && syncFile(fd);
    const int err = errno;
    if (ready) {
        told(TSaveStep::Synced, fd);
        told(TSaveStep::Named, fd);
    }
    if (fd != FFd)
        ::close(fd);
    if (!ready)
        return fail(systemErrorText(err));
    if (::rename(from.constData(), to.constData()) != 0)
        return fail(systemErrorText(errno));
    FName.clear();
    told(TSaveStep::Renamed, -1);
    if (const int folderErr = syncFolder(folderOf(to)); folderErr != 0)
        return fail(systemErrorText(folderErr));
    told(TSaveStep::FolderSynced, -1);
#else
    if (QFileInfo::exists(FTarget) && !QFileInfo(FTarget).isWritable())
        return fail(QStringLiteral("The file is write-protected."));
    QFile::remove(FTarget);
    if (!QFile::rename(FName, FTarget))
        return fail(QStringLiteral("The file could not be put in place."));
    FName.clear();
#endif
    return true;
}

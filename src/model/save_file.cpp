#include "model/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#ifndef Q_OS_UNIX
#include <QSaveFile>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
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

#ifndef Q_OS_UNIX
namespace {

// The reason of a failed QSaveFile call: the errno it left when there is one
// (its own error text may read "Unknown error"), else its text, else what the
// folder says about itself.
QString reasonAfter(int err, const QFileDevice& f, const QString& path)
{
    if (err != 0)
        return systemErrorText(err);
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

} // namespace
#endif

QString fileWrittenFor(const QString& path)
{
    // Through every link of a chain; a loop of links is left to the write,
    // which fails on it and says so.
    QFileInfo at(path);
    for (int depth = 0; at.isSymLink(); ++depth) {
        if (depth == 40)
            return path;
        at.setFile(at.symLinkTarget());
    }
    return at.filePath();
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

namespace {

QString randomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
    return suffix;
}

#ifdef Q_OS_UNIX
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

// Makes a new empty file beside `target` under a name that fits, as any new
// file of the user is made (the umask applies to 0666). The open descriptor
// (or -1 with errno set) and its name.
int createFileBeside(const QString& target, QString& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryNameBeside(target, randomSuffix());
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}
#endif

} // namespace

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
    const QString target = fileWrittenFor(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    // Putting a new file in place of a device or a pipe would take it away
    // (as any user for a pipe in their folder, as root even for /dev/full);
    // such a target is not written at all.
    if (replacing && !S_ISREG(old.st_mode))
        return fail(S_ISDIR(old.st_mode) ? systemErrorText(EISDIR)
                                         : QStringLiteral("It is a device or a pipe, not a regular file."));
    // Replacing a file needs only the folder to be writable; a file its user
    // may not write (write-protected, or on a file system mounted read-only)
    // is refused as a write into it would be, and stays as it is.
    if (replacing) {
        const QString why = whyNotWritable(targetName);
        if (!why.isEmpty())
            return fail(why);
    }
    // The bytes go to a file beside the target whose name fits the file
    // system's limit whatever the target's length, and take its place only
    // once they are all on the disk.
    QString temp;
    const int fd = createFileBeside(target, temp);
    if (fd < 0)
        return fail(systemErrorText(errno));
    const QByteArray tempName = QFile::encodeName(temp);
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tempName.constData());
        return fail(systemErrorText(err));
    };
    int err = 0;
    for (QByteArray bytes; nextPiece(bytes);)
        if (!writeAllToDescriptor(fd, bytes.constData(), bytes.size(), &err))
            return abandon(err);
    // A file replaced keeps its own permissions; a new one has the user's.
    if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0)
        return abandon(errno);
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
    // Space a file system only finds short when the data reach the disk
    // shows here, while the old file is still in place.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return abandon(errno);
    if (::close(fd) != 0) {
        err = errno;
        ::unlink(tempName.constData());
        return fail(systemErrorText(err));
    }
    if (::rename(tempName.constData(), targetName.constData()) != 0) {
        err = errno;
        ::unlink(tempName.constData());
        return fail(systemErrorText(err));
    }
    return true;
#else
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return fail(QStringLiteral("It is a device or a pipe, not a regular file."));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(reasonAfter(0, out, path));
    for (QByteArray bytes; nextPiece(bytes);) {
        if (out.write(bytes) != bytes.size()) {
            const QString why = reasonAfter(0, out, path);
            out.cancelWriting();
            return fail(why);
        }
    }
    if (modified.isValid())
        out.setFileTime(modified, QFileDevice::FileModificationTime);
    if (!out.commit())
        return fail(reasonAfter(0, out, path));
    return true;
#endif
}

TFileBeside::TFileBeside(const QString& target) : FTarget(fileWrittenFor(target))
{
#ifdef Q_OS_UNIX
    QString name;
    const int fd = createFileBeside(FTarget, name);
    if (fd < 0)
        return;
    ::close(fd);
    FName = name;
#else
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = temporaryNameBeside(FTarget, randomSuffix());
        QFile f(name);
        if (f.exists())
            continue;
        if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            return;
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
}

bool TFileBeside::replaceTarget(QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (FName.isEmpty())
        return fail(QStringLiteral("The file could not be written."));
#ifdef Q_OS_UNIX
    const QByteArray from = QFile::encodeName(FName);
    const QByteArray to = QFile::encodeName(FTarget);
    // A file replaced keeps its own permissions.
    struct stat st {};
    if (::stat(to.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return fail(S_ISDIR(st.st_mode) ? systemErrorText(EISDIR)
                                            : QStringLiteral("It is a device or a pipe, not a regular file."));
        if (const QString why = whyNotWritable(to); !why.isEmpty())
            return fail(why);
        if (::chmod(from.constData(), st.st_mode & 07777) != 0)
            return fail(systemErrorText(errno));
    }
    if (::rename(from.constData(), to.constData()) != 0)
        return fail(systemErrorText(errno));
#else
    QFile::remove(FTarget);
    if (!QFile::rename(FName, FTarget))
        return fail(QStringLiteral("The file could not be put in place."));
#endif
    FName.clear();
    return true;
}

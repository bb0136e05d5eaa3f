#include "model/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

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
    {
        // Putting a new file in place of a device or a pipe would take it
        // away (as any user for a pipe in their folder, as root even for
        // /dev/full); such a target is not written at all.
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
            return fail(S_ISDIR(st.st_mode) ? systemErrorText(EISDIR)
                                            : QStringLiteral("It is a device or a pipe, not a regular file."));
    }
    QSaveFile out(path);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly))
        return fail(reasonAfter(errno, out, path));
    // The bytes go straight to the temporary file's descriptor: a write
    // buffered inside the file object could fail unseen when the buffer is
    // flushed at commit, and the cut file would take the old one's place.
    const int fd = out.handle();
    int err = 0;
    for (QByteArray bytes; nextPiece(bytes);) {
        if (!writeAllToDescriptor(fd, bytes.constData(), bytes.size(), &err)) {
            out.cancelWriting();
            return fail(systemErrorText(err));
        }
    }
    // Space a file system only finds short when the data reach the disk
    // shows here, while the old file is still in place.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        err = errno;
        out.cancelWriting();
        return fail(systemErrorText(err));
    }
    if (modified.isValid())
        out.setFileTime(modified, QFileDevice::FileModificationTime);
    errno = 0;
    if (!out.commit()) {
        // Putting the file in place tries more than one call; the object's
        // own text names the one that failed, when it has one.
        const int last = errno;
        const QString own = out.errorString();
        if (!own.isEmpty() && own != QLatin1String("Unknown error"))
            return fail(own);
        return fail(reasonAfter(last, out, path));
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

TFileBeside::TFileBeside(const QString& target) : FTarget(target)
{
    const QFileInfo fi(target);
    const QDir dir = fi.absoluteDir();
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix;
        for (int i = 0; i < 6; ++i)
            suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
        const QString name = dir.filePath(QStringLiteral(".") + fi.fileName() + QLatin1Char('.') + suffix);
#ifdef Q_OS_UNIX
        // Made as any new file: the system applies the user's umask to 0666.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        ::close(fd);
#else
        QFile f(name);
        if (f.exists())
            continue;
        if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            return;
        f.close();
#endif
        FName = name;
        return;
    }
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
    if (::stat(to.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::chmod(from.constData(), st.st_mode & 07777) != 0)
        return fail(systemErrorText(errno));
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

/*
 * Reads a whole file or refuses it with a status and an English reason, and describes a file's
 * state so that a later change can be noticed. On Unix a read goes through a check by name, a
 * non-blocking open, a second check on the descriptor and then a loop with a capped buffer.
 * Elsewhere the same questions are put to QFileInfo and QFile does the reading. Refusals are built
 * by one helper and carry no bytes, and only a finished read fills in the identity.
 */
#include "model/bounded_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Whole megabytes are shown as such, anything else to the byte, so a limit is never rounded: 16 <<
// 20 gives "16 MB", 1500000 gives "1500000 bytes".
QString sizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 20) && bytes % (qint64(1) << 20) == 0)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 bytes").arg(bytes);
}

TBoundedRead fail(TBoundedRead::Status s, const QString& why)
{
    TBoundedRead r;
    r.status = s;
    r.error = why;
    return r;
}

// Without a `kind` the sentence only says that the file is not regular; this serves platforms that
// cannot tell the kinds apart here, and modes kindOf() does not know.
QString notRegularText(const QString& path, const char* kind = nullptr)
{
    const QString name = QDir::toNativeSeparators(path);
    if (!kind)
        return QStringLiteral("\"%1\" is not a regular file.").arg(name);
    return QStringLiteral("\"%1\" is %2, not a regular file.").arg(name, QLatin1String(kind));
}

QString tooLargeText(const QString& path, qint64 maxBytes)
{
    return QStringLiteral("\"%1\" is larger than %2.").arg(QDir::toNativeSeparators(path), sizeText(maxBytes));
}

#ifdef Q_OS_UNIX
// Null for a mode outside these kinds, which notRegularText() accepts.
const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return nullptr;
}

// Checks by name, without opening: whether the path (links followed) is a
// regular file within the limit.
TBoundedRead statCheck(const QString& path, qint64 maxBytes, struct stat& st)
{
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // Copied at once, because building the strings below may call functions that change errno.
        const int err = errno;
        if (err == ENOENT)
            return fail(TBoundedRead::Status::Missing, QStringLiteral("\"%1\" does not exist.").arg(path));
        return fail(TBoundedRead::Status::Failed,
                    QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(path),
                                                      QString::fromLocal8Bit(std::strerror(err))));
    }
    // The kind comes before the size, since st_size tells nothing useful about a pipe or a device.
    if (!S_ISREG(st.st_mode))
        return fail(TBoundedRead::Status::NotRegular, notRegularText(path, kindOf(st.st_mode)));
    if (st.st_size > maxBytes)
        return fail(TBoundedRead::Status::TooLarge, tooLargeText(path, maxBytes));
    TBoundedRead ok;
    ok.status = TBoundedRead::Status::Read;
    return ok;
}
#else
// Checks by name: whether the path is a regular file within the limit.
TBoundedRead infoCheck(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return fail(TBoundedRead::Status::Missing, QStringLiteral("\"%1\" does not exist.").arg(path));
    if (!info.isFile())
        return fail(TBoundedRead::Status::NotRegular, notRegularText(path));
    if (info.size() > maxBytes)
        return fail(TBoundedRead::Status::TooLarge, tooLargeText(path, maxBytes));
    TBoundedRead ok;
    ok.status = TBoundedRead::Status::Read;
    return ok;
}
#endif

#ifdef Q_OS_UNIX
// Times are joined into one count of nanoseconds: 2 s and 5 ns become 2000000005. The status
// change time is kept beside the modification time because a program can set the latter back after
// writing, while the former still moves on.
TFileIdentity identityOf(const struct stat& st)
{
    TFileIdentity id;
    id.valid = true;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    id.statusChangedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + qint64(st.st_ctim.tv_nsec);
    return id;
}
#else
// Device and inode stay 0 here, so two identities are told apart by size and the two times alone.
// Those come in milliseconds and are scaled to the nanoseconds the fields hold.
TFileIdentity identityOf(const QFileInfo& info)
{
    TFileIdentity id;
    if (!info.exists())
        return id;
    id.valid = true;
    id.size = info.size();
    id.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    id.statusChangedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
    return id;
}
#endif

} // namespace

TFileIdentity fileIdentity(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    // Every failure gives an invalid identity, not just a missing file, and sameFileAs() never
    // matches an invalid one.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return TFileIdentity();
    return identityOf(st);
#else
    return identityOf(QFileInfo(path));
#endif
}

bool isRegularFile(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}

TBoundedRead checkRegularFile(const QString& path, qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    return statCheck(path, maxBytes, st);
#else
    return infoCheck(path, maxBytes);
#endif
}

// Returns Read only once the end of the file was seen within `maxBytes`. A file of exactly
// `maxBytes` bytes is accepted; one byte more is TooLarge.
TBoundedRead readRegularFile(const QString& path, qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    {
        // A device is not even opened: opening one may wait or act (a tape
        // rewinds, a terminal becomes the controlling one).
        struct stat named {};
        TBoundedRead check = statCheck(path, maxBytes, named);
        if (!check.ok())
            return check;
    }
    // Opened without blocking, so that a pipe with no writer cannot hold the
    // open; the kind of file is then checked on the descriptor itself, so a
    // file swapped after a check by name cannot slip through.
    const QByteArray native = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile, and O_NOCTTY keeps a
    // terminal from becoming the controlling one should the name lead to one by now.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return fail(TBoundedRead::Status::Missing, QStringLiteral("\"%1\" does not exist.").arg(path));
        return fail(TBoundedRead::Status::Failed, QString::fromLocal8Bit(std::strerror(err)));
    }
    // Closes the descriptor on every way out below, the failing ones included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(TBoundedRead::Status::Failed, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return fail(TBoundedRead::Status::NotRegular, notRegularText(path, kindOf(st.st_mode)));
    if (st.st_size > maxBytes)
        return fail(TBoundedRead::Status::TooLarge, tooLargeText(path, maxBytes));
    // Regular files never block; clear the flag anyway for plain reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    TBoundedRead r;
    // One byte more than allowed tells a file that grew past the limit since
    // the check.
    const qint64 cap = maxBytes + 1;
    // One byte beyond the known size leaves room to see the end without growing: a 100-byte file
    // gets 101 bytes, the first read typically fills 100 and the next returns 0.
    r.bytes.resize(qsizetype(std::min<qint64>(cap, qint64(st.st_size) + 1)));
    qint64 got = 0;
    for (;;) {
        // A full buffer means the file has grown since fstat. It is enlarged to twice its size
        // plus 4096, 101 becoming 4298, but never past `cap`; filled up to `cap`, it holds the one
        // byte too many that the test after the loop reports.
        if (got == r.bytes.size()) {
            if (got >= cap)
                break;
            r.bytes.resize(qsizetype(std::min<qint64>(cap, got * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, r.bytes.data() + got, size_t(r.bytes.size() - got));
        if (n < 0) {
            // A signal broke in before any byte was read; the read is simply repeated.
            if (errno == EINTR)
                continue;
            return fail(TBoundedRead::Status::Failed, QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        return fail(TBoundedRead::Status::TooLarge, tooLargeText(path, maxBytes));
    // Cuts off the unused tail, so the size of `bytes` is the size of the content.
    r.bytes.resize(qsizetype(got));
    r.status = TBoundedRead::Status::Read;
    // Taken from the fstat before the first read, so a file written during the read differs from
    // this identity as soon as its size or times have moved.
    r.identity = identityOf(st);
    return r;
#else
    {
        TBoundedRead check = infoCheck(path, maxBytes);
        if (!check.ok())
            return check;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(TBoundedRead::Status::Failed, f.errorString());
    TBoundedRead r;
    // Asks for one byte over the limit, so a file that grew after the check shows up as too large.
    r.bytes = f.read(maxBytes + 1);
    if (r.bytes.size() > maxBytes)
        return fail(TBoundedRead::Status::TooLarge, tooLargeText(path, maxBytes));
    r.status = TBoundedRead::Status::Read;
    r.identity = identityOf(QFileInfo(path));
    return r;
#endif
}

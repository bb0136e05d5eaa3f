#pragma once
// What the tests of the program's saves need to see them keep their
// promises: the umask of a test, a group a file may be given, the names,
// modes and groups of files as the system keeps them, and a save killed in
// the middle of its write.
#include "model/save_file.h"

#include <QByteArray>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

#include <csignal>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Sets the process's umask for a test and puts the old one back.
struct TUmask {
    explicit TUmask(mode_t m) : old(::umask(m)) {}
    ~TUmask() { ::umask(old); }
    TUmask(const TUmask&) = delete;
    TUmask& operator=(const TUmask&) = delete;
    mode_t old;
};

// The whole file; empty when it cannot be read.
inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether `name` is of the naming of the program's temporary files.
inline bool isTemporaryOfOurs(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.hwtmp-[A-Za-z0-9]{8}$"));
    return pattern.match(name).hasMatch();
}

// Every name in a folder, hidden ones and links included.
inline QStringList everyNameIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

inline struct stat statOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// A group other than `other` that this user may give a file: for the
// superuser "users" (or any other group), else one of the user's own
// groups. gid_t(-1) where there is none.
inline gid_t settableGroupOtherThan(gid_t other)
{
    if (::geteuid() == 0) {
        if (const group* g = ::getgrnam("users"); g && g->gr_gid != other)
            return g->gr_gid;
        return other == 100 ? gid_t(101) : gid_t(100);
    }
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != other)
            return groups[i];
    return gid_t(-1);
}

// Runs `save` in a child process (a fork of this one) that is killed with
// SIGKILL once the save has written its bytes, before they are put in place,
// as a crash or a power cut would end it. True when the child was killed
// there; false when it ended otherwise or never got there.
inline bool saveKilledMidWrite(const std::function<void()>& save, int waitMs = 30000)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::close(pipeFds[0]);
        const int tell = pipeFds[1];
        saveStepHook() = [tell](TSaveStep step, int) {
            if (step != TSaveStep::Written)
                return;
            const char c = 'w';
            if (::write(tell, &c, 1) != 1)
                ::_exit(4);
            for (;;)
                ::pause();
        };
        save();
        ::_exit(3);
    }
    ::close(pipeFds[1]);
    pollfd p{pipeFds[0], POLLIN, 0};
    char c = 0;
    const bool reached = ::poll(&p, 1, waitMs) == 1 && ::read(pipeFds[0], &c, 1) == 1 && c == 'w';
    ::close(pipeFds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

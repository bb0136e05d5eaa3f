#pragma once
// Runs a test as an ordinary user. Permissions bind every user but the
// superuser, who may write any file: a test of what an ordinary user may not
// do is run, under the superuser, again in a child process of this test
// program that gives up the superuser's rights (becomes "nobody") before its
// body runs. The child works in a temporary folder that nobody can reach.
//
//   TEST(Suite, Name) {
//       if (ranInChildAsOrdinaryUser())
//           return;  // the child's outcome is checked
//       ...          // the body, as an ordinary user
//   }
#include "support/child_test_run.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordinary_user_detail {

constexpr const char* kChildVariable = "HW_TEST_AS_NOBODY";

// True when every folder from `path` up to the root lets others through.
inline bool othersReach(const QString& path)
{
    for (QString at = QFileInfo(path).absoluteFilePath();; at = QFileInfo(at).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(at).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (at == QLatin1String("/"))
            return true;
    }
}

// Gives up the superuser's rights for the rest of the process.
inline bool becomeNobody()
{
    const passwd* pw = ::getpwnam("nobody");
    if (!pw)
        return false;
    return ::setgroups(0, nullptr) == 0 && ::setgid(pw->pw_gid) == 0 && ::setuid(pw->pw_uid) == 0 &&
           ::geteuid() == pw->pw_uid;
}

} // namespace ordinary_user_detail

// The uid and gid of "nobody"; false where there is no such user.
inline bool nobodyIds(uid_t* uid, gid_t* gid)
{
    const passwd* pw = ::getpwnam("nobody");
    if (!pw)
        return false;
    *uid = pw->pw_uid;
    *gid = pw->pw_gid;
    return true;
}

// False when the calling test should run its body here: this process is an
// ordinary user's, or the child that has just become nobody. True under the
// superuser, after the test has run in such a child and its outcome has been
// checked (a failure in the child fails this test with the child's output).
inline bool ranInChildAsOrdinaryUser(int msecs = 120000)
{
    using namespace ordinary_user_detail;
    if (::geteuid() != 0)
        return false;
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        if (!becomeNobody())
            ADD_FAILURE() << "the child could not become nobody";
        return false;
    }
    uid_t uid = 0;
    gid_t gid = 0;
    if (!nobodyIds(&uid, &gid)) {
        ADD_FAILURE() << "no user nobody to run the test as";
        return true;
    }
    // A temporary folder that nobody reaches and writes in.
    QString base = QDir::tempPath();
    if (!othersReach(base))
        base = QStringLiteral("/tmp");
    if (!othersReach(base)) {
        ADD_FAILURE() << "no temporary folder that nobody reaches";
        return true;
    }
    QTemporaryDir shared(QDir(base).filePath(QStringLiteral("hw-nobody-XXXXXX")));
    if (!shared.isValid() || ::chmod(QFile::encodeName(shared.path()).constData(), 01777) != 0) {
        ADD_FAILURE() << "no shared temporary folder";
        return true;
    }
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
    const TChildTestRun run = runTestInChild(
        name, {{QString::fromLatin1(kChildVariable), QStringLiteral("1")}, {QStringLiteral("TMPDIR"), shared.path()}},
        msecs);
    EXPECT_TRUE(run.succeeded()) << run.output.toStdString();
    // The child ran the test, not nothing.
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
    return true;
}

// An options file that is no regular file or is far too large is neither read
// nor replaced: the start takes the defaults and the save at exit leaves the
// user's file alone.
#include "ui/options_file.h"
#include "model/bounded_file.h"
#include "model/options.h"
#include "test_support.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(OptionsFileHostile, AnOptionsFileThatIsNoRegularFileIsNeitherReadNorReplaced)
{
    QTemporaryDir dir;
    for (const THostileFile& h : makeHostileFiles(dir.path(), QStringLiteral("ini"), kMaxOptionsFileBytes)) {
        SCOPED_TRACE(h.path.toStdString());
        const QFileInfo before(h.path);
        THW_Options options;
        // Terms accepted, as a user's own options file has them: the save is tried.
        options.setLastLicenseVer(QString::fromLatin1(kCurrentLicenseVersion));
        TOptionsWindowState state;
        EXPECT_FALSE(readOptionsFile(h.path, options, state));
        QString error;
        EXPECT_EQ(writeOptionsFile(h.path, options, state, &error), TOptionsWriteResult::Failed);
        EXPECT_FALSE(error.isEmpty());
        const QFileInfo after(h.path);
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        if (before.isFile() && !before.isSymLink()) {
            EXPECT_EQ(after.size(), kMaxOptionsFileBytes + 1);
            EXPECT_TRUE(error.contains(QLatin1String(h.says))) << error.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(h.path + QStringLiteral(".bak")));
    }
}

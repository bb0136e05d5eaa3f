// A stamp set file that is no regular file or is far too large is refused at
// once, saying what it is.
#include "generators/letter_stamp.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StampSetHostile, AStampSetFileThatIsNoRegularFileIsRefusedSayingWhatItIs)
{
    QTemporaryDir dir;
    for (const THostileFile& h : makeHostileFiles(dir.path(), QStringLiteral("json"), kMaxStampSetFileBytes)) {
        SCOPED_TRACE(h.path.toStdString());
        const TStampSetFileRead r = readStampSetFile(h.path);
        EXPECT_EQ(r.status, TStampSetFileRead::Status::Unreadable);
        EXPECT_TRUE(r.sets.empty());
        EXPECT_TRUE(r.error.contains(QLatin1String(h.says))) << r.error.toStdString();
    }
}

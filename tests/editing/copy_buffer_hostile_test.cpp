// The copy buffer's file read only when it is a regular file of a sane size:
// a pipe or a device in its place is no buffer, a huge file is refused
// without being read.
#include "editing/copy_buffer.h"
#include "model/bounded_file.h"
#include "model/hw_path.h"
#include "model/pricking_iron.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CopyBufferHostile, AFileThatIsNoRegularFileOrTooLargeGivesNoShapes)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<TPrickingIronGroup>> irons;
    TCopyBufferReadEnv env;
    env.UnknownIrons = &irons;
    for (const THostileFile& h : makeHostileFiles(dir.path(), QStringLiteral("json"), kMaxCopyBufferFileBytes)) {
        SCOPED_TRACE(h.path.toStdString());
        std::vector<std::unique_ptr<THW_Path>> out;
        const TCopyBufferReadResult r = loadCopyBuffer(h.path, env, out);
        EXPECT_EQ(r, QByteArray(h.says) == "is larger than" ? TCopyBufferReadResult::Unreadable
                                                             : TCopyBufferReadResult::NoFile);
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(irons.empty());
    }
}

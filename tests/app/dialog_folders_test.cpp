// Where a file dialog opens: the open project's folder, else the folder last
// used for the kind of file, else the documents folder; never a folder that is
// gone, and never the process's working folder by accident. The folders last
// used live in the options file.
#include "app/dialog_folders.h"
#include "ui/ini_file.h"
#include "ui/options_file.h"
#include "model/options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DialogFolders, ProjectFolderThenLastUsedThenDocuments)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // The project file itself is never written. The rows that expect this folder get it from the
    // folder part of the name alone.
    const QString projects = base.filePath(QStringLiteral("projects"));
    const QString svgs = base.filePath(QStringLiteral("svgs"));
    ASSERT_TRUE(QDir().mkpath(projects));
    ASSERT_TRUE(QDir().mkpath(svgs));
    // Never created, so it stands for a folder that was deleted or unmounted since its last use.
    const QString gone = base.filePath(QStringLiteral("gone"));
    // Asked of the program rather than spelled out, as the documents folder differs between
    // machines and users.
    const QString docs = documentsFolder();

    struct Case {
        const char* what;
        QString project, lastUsed, expected;
    };
    const Case cases[] = {
        {"named project", projects + "/bag.hwc", svgs, projects},
        {"named project, nothing used yet", projects + "/bag.hwc", QString(), projects},
        {"untitled, folder used before", QString(), svgs, svgs},
        {"untitled, nothing used yet", QString(), QString(), docs},
        {"project's folder gone", gone + "/bag.hwc", svgs, svgs},
        {"folder used before gone", QString(), gone, docs},
        {"both gone", gone + "/bag.hwc", gone, docs},
        {"a relative folder is not taken", QString(), QStringLiteral("svgs"), docs},
        {"a file is not a folder", QString(), projects + "/bag.hwc", docs},
    };
    // A working folder that holds a "svgs" folder must not be taken for it.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base.path()));
    // EXPECT lets every row run and always reaches the line that restores the working folder. That
    // folder belongs to the whole process, and this one is deleted with the temporary directory at
    // the end of the test.
    for (const Case& c : cases)
        EXPECT_EQ(chooseDialogFolder(c.project, c.lastUsed), c.expected) << c.what;
    QDir::setCurrent(cwd);
}

TEST(DialogFolders, DocumentsFolderIsAFullPathThatExists)
{
    const QString docs = documentsFolder();
    // chooseDialogFolder falls back on this path when nothing else fits, so a relative or missing
    // one would bring back the dependence on the working folder.
    EXPECT_TRUE(QDir::isAbsolutePath(docs)) << docs.toStdString();
    EXPECT_TRUE(QFileInfo(docs).isDir()) << docs.toStdString();
}

TEST(DialogFolders, ChosenFileKeepsItsFolderPerKind)
{
    THW_Options o;
    // The file name is cut off and the rest kept: "/home/u/bags/wallet.hwc" gives "/home/u/bags".
    // Nothing checks the disk at this point, so the paths need not exist; a missing folder is
    // ruled out later, when a dialog opens.
    rememberDialogFolder(o, QStringLiteral("Project"), QStringLiteral("/home/u/bags/wallet.hwc"));
    rememberDialogFolder(o, QStringLiteral("ImportSVG"), QStringLiteral("/home/u/icons/star.svg"));
    // An empty name is what a cancelled file dialog returns. It must leave the kind without a
    // folder.
    rememberDialogFolder(o, QStringLiteral("Export"), QString());
    EXPECT_EQ(o.LastFolder(QStringLiteral("Project")), QStringLiteral("/home/u/bags"));
    EXPECT_EQ(o.LastFolder(QStringLiteral("ImportSVG")), QStringLiteral("/home/u/icons"));
    EXPECT_TRUE(o.LastFolder(QStringLiteral("Export")).isEmpty());
}

TEST(DialogFolders, FoldersLastUsedGoThroughTheOptionsFile)
{
    THW_Options o;
    o.setLastFolder(QStringLiteral("Project"), QStringLiteral("/home/u/bags"));
    // The blank in the folder name has to survive writing and reading.
    o.setLastFolder(QStringLiteral("Export"), QStringLiteral("/home/u/cut files"));
    TIniDocument ini;
    writeOptionsDocument(ini, o, TOptionsWindowState());
    EXPECT_EQ(ini.value(QStringLiteral("Folders"), QStringLiteral("Project")), QStringLiteral("/home/u/bags"));
    // A kind without a folder gets no key at all, which is not the same as a key with an empty
    // value.
    EXPECT_FALSE(ini.value(QStringLiteral("Folders"), QStringLiteral("ImportSVG")).has_value());

    TIniDocument back;
    // Going through the bytes, not the same document object, puts the file syntax under test as
    // well.
    back.load(ini.toBytes());
    THW_Options read;
    TOptionsWindowState st;
    readOptionsDocument(back, read, st);
    EXPECT_EQ(read.LastFolder(QStringLiteral("Project")), QStringLiteral("/home/u/bags"));
    EXPECT_EQ(read.LastFolder(QStringLiteral("Export")), QStringLiteral("/home/u/cut files"));
    EXPECT_TRUE(read.LastFolder(QStringLiteral("ImportSVG")).isEmpty());
}

} // namespace

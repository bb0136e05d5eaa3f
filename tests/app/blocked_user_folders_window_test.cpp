// A regular file where the per-user "repository" or "catalogs" folder belongs:
// the window starts anyway, says so once, works without that folder for the
// session (the recovery of autosaved work included) and leaves the user's
// file exactly as it was, also at exit.
#include "app/frm_hidewright.h"
#include "ui/prompts.h"
#include "files/project_file.h"
#include "model/bounded_file.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray twoLineProject()
{
    TShapeList doc;
    doc.addLayer(0, QStringLiteral("Layer 1"), true);
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<THW_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, i + 1);
        p->drawLinePath(TPointF(0.0f, i ? 20.0f : 0.0f), TPointF(20.0f, i ? 0.0f : 20.0f));
        doc.add(std::move(p), 0);
    }
    return projectFileBytes(doc, {});
}

QStringList folderMessages()
{
    QStringList out;
    for (const QString& m : TPrompts::messages())
        if (m.contains(QStringLiteral("cannot be used")))
            out << m;
    return out;
}

class BlockedUserFolders : public ::testing::TestWithParam<QStringList> {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        ASSERT_TRUE(FHome.ready());
        TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
        FCwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(FWork.path()));
    }
    void TearDown() override
    {
        QDir::setCurrent(FCwd);
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        TPrompts::clearScript();
    }
    QString appFile(const QString& name) const
    {
        return QDir(FHome.path()).filePath(QStringLiteral("hidewright_cad/") + name);
    }

    TAcceptedUserFolder FHome{"[Demo]\r\nLoadAtStartup=0\r\n"};
    QTemporaryDir FWork;
    QString FCwd;
};

TEST_P(BlockedUserFolders, StartsReportsOnceRecoversAndKeepsTheFile)
{
    const QStringList blocked = GetParam();
    for (const QString& name : blocked)
        ASSERT_TRUE(writeTestFile(appFile(name), "my own notes, not a folder\n"));
    ASSERT_TRUE(writeTestFile(appFile(QStringLiteral("autosave_7.tmp")), twoLineProject()));

    QStringList exitErrors;
    {
        std::unique_ptr<TfrmHidewright> w;
        ASSERT_NO_THROW(w = std::make_unique<TfrmHidewright>());
        w->attachUndoHistory();
        EXPECT_FALSE(w->startupAborted());
        EXPECT_EQ(w->repositoryFolderUsable(), !blocked.contains(QStringLiteral("repository")));
        EXPECT_EQ(w->catalogFolderUsable(), !blocked.contains(QStringLiteral("catalogs")));

        // The autosaved work came back.
        EXPECT_EQ(w->hwState().PathList().Count(), 2);
        EXPECT_TRUE(w->FFilename.isEmpty());
        EXPECT_TRUE(w->hwState().PathList().IsChanged());
        EXPECT_FALSE(QFile::exists(appFile(QStringLiteral("autosave_7.tmp"))));

        // The window shows and works; the folder problem was told once,
        // naming each folder.
        w->show();
        QCoreApplication::processEvents();
        ASSERT_EQ(folderMessages().size(), 1) << TPrompts::messages().join('|').toStdString();
        for (const QString& name : blocked)
            EXPECT_TRUE(folderMessages()[0].contains(QDir::toNativeSeparators(appFile(name))))
                << folderMessages()[0].toStdString();
        auto p = w->hwState().createPath(0);
        p->drawLinePath(TPointF(5.0f, 5.0f), TPointF(50.0f, 5.0f));
        w->hwState().addNewShape(std::move(p));
        w->pushUndoSnapshot();
        EXPECT_EQ(w->hwState().PathList().Count(), 3);

        w->hwState().PathList().setIsChanged(false);
        w->close();
        w->FormDestroy();
        exitErrors = w->exitSaveErrors();
    }
    // Nothing failed at exit and nothing was said again.
    EXPECT_TRUE(exitErrors.isEmpty()) << exitErrors.join('\n').toStdString();
    EXPECT_EQ(folderMessages().size(), 1) << TPrompts::messages().join('|').toStdString();
    // The user's files are as they were, and nothing landed in the working folder.
    for (const QString& name : blocked) {
        EXPECT_TRUE(QFileInfo(appFile(name)).isFile()) << name.toStdString();
        EXPECT_EQ(fileBytes(appFile(name)), QByteArray("my own notes, not a folder\n")) << name.toStdString();
    }
    EXPECT_TRUE(QDir(FWork.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Folders, BlockedUserFolders,
                         ::testing::Values(QStringList{QStringLiteral("repository")},
                                           QStringList{QStringLiteral("catalogs")},
                                           QStringList{QStringLiteral("repository"), QStringLiteral("catalogs")}));

} // namespace

namespace {

// Something that is no settings file where the options file belongs (a pipe,
// a link to a device, a folder, a file far too large): the start says so
// once, the window works on the defaults, and the exit neither writes nor
// says anything more about it.
TEST(BlockedOptionsFile, IsToldOnceAtStartAndLeftAloneAtExit)
{
    QTemporaryDir made;
    for (const THostileFile& h : makeHostileFiles(made.path(), QStringLiteral("ini"), kMaxOptionsFileBytes)) {
        SCOPED_TRACE(h.path.toStdString());
        TAcceptedUserFolder home;
        ASSERT_TRUE(home.ready());
        const QString options = QDir(home.path()).filePath(QStringLiteral("hidewright_cad/hw_options.ini"));
        ASSERT_TRUE(QFile::remove(options));
        ASSERT_TRUE(QFile::rename(h.path, options));
        const QFileInfo before(options);
        TPrompts::clearScript();
        TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
        auto aboutOptions = [] {
            QStringList out;
            for (const QString& m : TPrompts::messages())
                if (m.contains(QStringLiteral("settings")))
                    out << m;
            return out;
        };
        QStringList exitErrors;
        {
            std::unique_ptr<TfrmHidewright> w;
            ASSERT_NO_THROW(w = std::make_unique<TfrmHidewright>());
            w->attachUndoHistory();
            EXPECT_FALSE(w->startupAborted());
            // Said before the window is used, naming the file and what it is.
            ASSERT_EQ(aboutOptions().size(), 1) << TPrompts::messages().join('|').toStdString();
            EXPECT_TRUE(aboutOptions()[0].contains(QDir::toNativeSeparators(options))) << aboutOptions()[0].toStdString();
            EXPECT_TRUE(aboutOptions()[0].contains(QLatin1String(h.says))) << aboutOptions()[0].toStdString();
            w->show();
            QCoreApplication::processEvents();
            w->hwState().PathList().setIsChanged(false);
            w->close();
            w->FormDestroy();
            exitErrors = w->exitSaveErrors();
        }
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        EXPECT_TRUE(exitErrors.isEmpty()) << exitErrors.join('\n').toStdString();
        EXPECT_EQ(aboutOptions().size(), 1) << TPrompts::messages().join('|').toStdString();
        const QFileInfo after(options);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
        TPrompts::clearScript();
    }
}

} // namespace

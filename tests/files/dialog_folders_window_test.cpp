// The window's file dialogs start where the user's files are: in the open
// project's folder, else in the folder last used for that kind of file (kept
// across starts in the options file), else in the documents folder; never in
// the process's working folder nor in the program's own per-user folder.
#include "app/dialog_folders.h"
#include "app/frm_hidewright.h"
#include "ui/prompts.h"
#include "files/frm_svg_export_options.h"
#include "files/project_file.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "test_support.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray oneLineProject()
{
    TShapeList doc;
    doc.addLayer(0, QStringLiteral("Layer 1"), true);
    auto p = std::make_unique<THW_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, 1);
    p->drawLinePath(TPointF(0.0f, 0.0f), TPointF(30.0f, 10.0f));
    doc.add(std::move(p), 0);
    return projectFileBytes(doc, {});
}

class DialogFoldersWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        ASSERT_TRUE(FHome->ready());
        ASSERT_TRUE(FDir.isValid());
        TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
        TfrmSVGExportOptions::modalRunner() = [](TfrmSVGExportOptions&) { return 1; };
        FBags = FDir.filePath(QStringLiteral("bags"));
        FIcons = FDir.filePath(QStringLiteral("icons"));
        ASSERT_TRUE(QDir().mkpath(FBags));
        ASSERT_TRUE(QDir().mkpath(FIcons));
        FProject = QDir(FBags).filePath(QStringLiteral("wallet.hwc"));
        ASSERT_TRUE(writeTestFile(FProject, oneLineProject()));
        // The working folder holds nothing of the user's.
        FCwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(FWork.path()));
        open();
    }
    void TearDown() override
    {
        w.reset();
        QDir::setCurrent(FCwd);
        TfrmSVGExportOptions::modalRunner() = nullptr;
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        TPrompts::clearScript();
    }
    void open()
    {
        w = std::make_unique<TfrmHidewright>();
        w->attachUndoHistory();
        w->createDialogs();
    }
    // Runs the command with the dialog cancelled (or answered with `answer`)
    // and gives the folder or name the dialog was asked to start in.
    QString startOf(const char* command, const QString& answer = QString())
    {
        TPrompts::clearScript();
        if (answer.isEmpty())
            TPrompts::queueCancel();
        else
            TPrompts::queueText(answer);
        QAction* a = w->action(QString::fromLatin1(command));
        if (!a || !a->isEnabled()) {
            ADD_FAILURE() << command << " cannot be triggered";
            return QString();
        }
        a->trigger();
        for (const TPromptRecord& r : TPrompts::log())
            if (r.kind == TPromptRecord::Kind::OpenFile || r.kind == TPromptRecord::Kind::SaveFile ||
                r.kind == TPromptRecord::Kind::Folder)
                return r.dir;
        ADD_FAILURE() << command << " showed no file dialog";
        return QString();
    }

    TAcceptedUserFolder* home() { return FHome.get(); }

    std::unique_ptr<TAcceptedUserFolder> FHome =
        std::make_unique<TAcceptedUserFolder>("[Demo]\r\nLoadAtStartup=0\r\n");
    QTemporaryDir FDir, FWork;
    QString FBags, FIcons, FProject, FCwd;
    std::unique_ptr<TfrmHidewright> w;
};

TEST_F(DialogFoldersWindowTest, AtTheFirstStartDialogsOpenInTheDocumentsFolder)
{
    const QString docs = documentsFolder();
    ASSERT_NE(docs, QDir::currentPath());
    EXPECT_EQ(startOf("actLoadProject"), docs);
    EXPECT_EQ(startOf("actSaveProjectAs"), docs);
    EXPECT_EQ(startOf("actImportSVG"), docs);
    EXPECT_EQ(startOf("actAddBackdrop"), docs);
}

TEST_F(DialogFoldersWindowTest, WithAProjectOpenEveryDialogStartsInItsFolder)
{
    EXPECT_EQ(startOf("actLoadProject", FProject), documentsFolder());
    ASSERT_EQ(w->FFilename, FProject);
    EXPECT_EQ(startOf("actLoadProject"), FBags);
    EXPECT_EQ(startOf("actImportSVG"), FBags);
    EXPECT_EQ(startOf("actAddBackdrop"), FBags);
    // The saving dialogs propose the project's name there, with their own extension.
    EXPECT_EQ(startOf("actSaveProjectAs"), QDir(FBags).filePath(QStringLiteral("wallet.hwc")));
    EXPECT_EQ(startOf("actExportAsSVG"), QDir(FBags).filePath(QStringLiteral("wallet.svg")));
    EXPECT_EQ(startOf("actExportAsDXF"), QDir(FBags).filePath(QStringLiteral("wallet.dxf")));
}

TEST_F(DialogFoldersWindowTest, UntitledDialogsStartWhereThatKindOfFileWasLastChosenAlsoAfterARestart)
{
    // An SVG chosen in one folder, a project in another.
    startOf("actImportSVG", QDir(FIcons).filePath(QStringLiteral("missing.svg")));
    startOf("actLoadProject", FProject);
    w->action(QStringLiteral("actNewProject"))->trigger();
    ASSERT_TRUE(w->FFilename.isEmpty());
    EXPECT_EQ(startOf("actImportSVG"), FIcons);
    EXPECT_EQ(startOf("actLoadProject"), FBags);
    EXPECT_EQ(startOf("actAddBackdrop"), documentsFolder());

    // The options file keeps them for the next start.
    w.reset();
    QFile ini(QDir(home()->path()).filePath(QStringLiteral("hidewright_cad/hw_options.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("[Folders]")) << text.toStdString();
    open();
    EXPECT_EQ(startOf("actImportSVG"), FIcons);
    EXPECT_EQ(startOf("actLoadProject"), FBags);

    // A folder deleted since is passed over.
    ASSERT_TRUE(QDir(FIcons).removeRecursively());
    EXPECT_EQ(startOf("actImportSVG"), documentsFolder());
}

TEST_F(DialogFoldersWindowTest, TheDemoProjectDoesNotSendDialogsIntoTheProgramsOwnFolder)
{
    startOf("actLoadProject", FProject);
    w->action(QStringLiteral("actNewProject"))->trigger();
    w->project().actOpenDemoProjectExecute();
    ASSERT_TRUE(w->FFilename.startsWith(w->appDataPath()));
    EXPECT_EQ(startOf("actLoadProject"), FBags);
    EXPECT_EQ(startOf("actImportSVG"), documentsFolder());
}

} // namespace

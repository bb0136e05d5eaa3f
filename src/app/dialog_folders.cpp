#include "app/dialog_folders.h"

#include "app/frm_hidewright.h"
#include "model/options.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString documentsFolder()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isFolder(docs))
        return QDir::cleanPath(docs);
    return QDir::homePath();
}

QString chooseDialogFolder(const QString& projectFile, const QString& lastUsed)
{
    if (!projectFile.isEmpty()) {
        const QString folder = QFileInfo(projectFile).absolutePath();
        if (isFolder(folder))
            return folder;
    }
    // Only a full path: a relative one would name a folder below wherever the
    // program happens to run.
    if (isFolder(lastUsed) && QDir::isAbsolutePath(lastUsed))
        return QDir::cleanPath(lastUsed);
    return documentsFolder();
}

void rememberDialogFolder(THW_Options& options, const QString& kind, const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    const QFileInfo info(chosenFile);
    options.setLastFolder(kind, info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

// ---- the window's side ---------------------------------------------------------------

QString TfrmHidewright::fileDialogFolder(const QString& kind) const
{
    // The demo project lives in the per-user folder: a user who has it open
    // is not sent into the program's own files.
    QString project = FFilename;
    if (!FAppDataPath.isEmpty() &&
        QFileInfo(project).absoluteFilePath().startsWith(QDir(FAppDataPath).absolutePath() + QLatin1Char('/')))
        project.clear();
    return chooseDialogFolder(project, FOptions ? FOptions->LastFolder(kind) : QString());
}

void TfrmHidewright::rememberFileDialogFolder(const QString& kind, const QString& chosenFile)
{
    if (FOptions)
        rememberDialogFolder(*FOptions, kind, chosenFile);
}

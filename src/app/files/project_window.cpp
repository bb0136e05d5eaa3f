// The main window's side of the project file: saving (with the Save As
// dialog), loading with the swap of the whole document, and the duplicates
// question after a load.
#include "ui/command_line.h"
#include "app/frm_hidewright.h"
#include "ui/multilang.h"
#include "ui/prompts.h"
#include "editing/shape_commands.h"
#include "files/autosave.h"
#include "files/project_file.h"
#include "model/hole_chains.h"
#include "materials/backdrop_window.h"
#include "model/line_palette.h"
#include "model/bounded_file.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/json.h"
#include "model/undo_history.h"
#include "canvas/pricking_iron_presets.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The whole file, or the system's reason why it cannot be read.
bool readWholeFile(const QString& fileName, QByteArray& bytes, QString& reason)
{
    // A pipe would wait for ever and a device never end: only a regular
    // file of a sane size is read.
    TBoundedRead in = readRegularFile(fileName, kMaxProjectFileBytes);
    if (!in.ok()) {
        reason = in.error;
        return false;
    }
    bytes = std::move(in.bytes);
    return true;
}

}  // namespace

void TfrmHidewright::updateLastId()
{
    hwState().updateLastId();
}

void TfrmHidewright::installProjectFile()
{
    // A reader registered before (a test's) stays.
    if (hasCommandLineProjectLoader())
        return;
    setCommandLineProjectLoader([](TfrmHidewright* w, const QString& f) { return w && w->loadProject(f); });
}

bool TfrmHidewright::saveProject(QString* error)
{
    const TBusyScope busy(FProjectIoBusy);
    if (FFilename.isEmpty())
        return saveProjectAs();
    TShapeList& doc = hwState().PathList();
    if (memoProject) {
        const QString memo = memoWithCrLf(memoProject->toPlainText());
        if (memo != doc.Memo())
            doc.setMemo(memo);
    }
    const QByteArray bytes = projectFileBytes(doc, backdropRecordsOf(*this));
    QString failure;
    if (!writeFileAtomically(FFilename, bytes, &failure)) {
        if (error)
            *error = failure;
        else
            TPrompts::messageDlg(failure, TMsgDlgType::Error, mbOK, this);
        return false;
    }
    setWindowCaption(FFilename);
    setProjectChanged(false);
    if (lblStatus)
        lblStatus->setText(QStringLiteral("Saved ") + QFileInfo(FFilename).fileName());
    doc.setLastSavedTime(documentNow());
    if (TimerAutoSave) {
        // Its period starts anew.
        TimerAutoSave->stop();
        TimerAutoSave->start();
    }
    return true;
}

bool TfrmHidewright::saveProjectAs()
{
    // The dialog proposes the project's own name in the folder it opens in.
    QString start = fileDialogFolder(QStringLiteral("Project"));
    if (!FFilename.isEmpty())
        start = QDir(start).filePath(QFileInfo(FFilename).fileName());
    const QString chosen = TPrompts::saveFileName(this, QString(), start, QStringLiteral("Hidewright CAD|*.hwc"),
                                                  QLatin1String(kProjectFileExt));
    if (chosen.isEmpty())
        return false;
    rememberFileDialogFolder(QStringLiteral("Project"), chosen);
    const QString previous = FFilename;
    FFilename = chosen;
    if (saveProject())
        return true;
    // Nothing was written under the new name.
    FFilename = previous;
    return false;
}

bool TfrmHidewright::loadProject(const QString& fileName, TProjectLoadOutcome* outcome)
{
    const TBusyScope busy(FProjectIoBusy);
    auto tr = [this](const char* key) {
        return FMultiLang ? FMultiLang->getTranslation(FLangID, QLatin1String(key)) : QString();
    };
    auto finish = [outcome](TProjectLoadOutcome o) {
        if (outcome)
            *outcome = o;
        return o != TProjectLoadOutcome::Unreadable;
    };

    QByteArray bytes;
    QString reason;
    if (!readWholeFile(fileName, bytes, reason)) {
        TPrompts::messageDlg(QStringLiteral("%1\n%2").arg(fileName, reason), TMsgDlgType::Error, mbOK, this);
        return finish(TProjectLoadOutcome::Unreadable);
    }

    // The new document is built whole before anything of the open one changes;
    // no event is processed meanwhile.
    TProjectReadResult read;
    {
        TWaitCursor wait;
        TProjectReadEnv env;
        env.translate = [this](const QString& key, const QString& lang) {
            return FMultiLang ? FMultiLang->getTranslation(lang, key) : QString();
        };
        env.langId = FLangID.isEmpty() ? QStringLiteral("en") : FLangID;
        env.color = currentColor();
        env.thickness = currentThickness();
        env.dash = currentDash();
        env.palletIndexOf = [this](const THW_Path* p) {
            const TDrawPallet* entry = getPalletOfPath(p);
            return entry && pallets() ? pallets()->indexOf(entry) : -1;
        };
        env.irons = prickingIrons();
        env.unknownIrons = &unknownIrons();
        env.repairStitchLinks = [](TShapeList& doc) { ::repairStitchLinks(doc); };
        read = readProjectBytes(bytes, env);
    }
    if (!read.ok) {
        QString text = tr("NotHWCFile");
        if (text.isEmpty())
            text = QStringLiteral("Not a Hidewright CAD file or the file is corrupted.");
        TPrompts::messageDlg(QStringLiteral("%1\n%2\n%3").arg(text, fileName, read.detail), TMsgDlgType::Error, mbOK,
                             this);
        return finish(TProjectLoadOutcome::NotProject);
    }

    // Swap: the open project goes only now.
    attachUndoHistory();
    forgetShapePointers();
    Clicked_Points.clear();
    hwState().UndoHistory().clearUndoStacks();
    hwState().UndoHistory().clearRedoStacks();
    adoptProjectContent(hwState(), read.content);
    clearBackdrops(*this);

    TShapeList& doc = hwState().PathList();
    if (memoProject)
        memoProject->setPlainText(memoForBox(doc.Memo()));
    FFilename = fileName;
    setWindowCaption(FFilename);
    FIsRotationCenterSpecified = false;
    FIsSnapPointManuallySet = false;
    FIsPrintAreaAvailable = false;

    const int firstLayer = doc.Layers().empty() ? 0 : doc.Layers().front();
    hwState().FActiveLayer = firstLayer;
    refreshUndoActions();
    repaintDrawingArea();
    refreshLayerList();
    pushUndoSnapshot();
    setProjectChanged(false);
    doc.setLastChangeTime(QDateTime());
    doc.setLastSavedTime(QDateTime());

    // The backdrops come after the document: a missing image asks nothing
    // of the document and costs only its own backdrop.
    loadBackdropRecords(*this, read.content.backdrops, fileName);
    repaintDrawingArea();

    const int duplicates = countOrDeleteDuplicates(hwState(), true);
    if (duplicates > 0) {
        const QString ask = tr("num_duplicates") + QString::number(duplicates) + QStringLiteral("\r\n") +
                            tr("ask_duplicates_deleted");
        if (TPrompts::messageDlg(ask, TMsgDlgType::Confirmation, mbYes | mbNo, this) == mrYes) {
            const int deleted = countOrDeleteDuplicates(hwState(), false, deleteEnvOf(*this));
            TPrompts::messageDlg(tr("duplicates_deleted") + QString::number(deleted), TMsgDlgType::Information, mbOK,
                                 this);
        }
    }
    // Once the document is whole: whichever road opened it, the view shows it.
    fitViewToOpenedProject();
    return finish(TProjectLoadOutcome::Loaded);
}

// The project file of a window: saving (with the Save As dialog), loading
// with the swap of the whole document, and the duplicates question after a
// load.
#include "files/project_commands.h"

#include "ui/named_controls.h"
#include "ui/command_line.h"
#include "ui/prompts.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/delete_shapes.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "editing/shape_commands.h"
#include "files/autosave.h"
#include "files/project_file.h"
#include "model/hole_chains.h"
#include "model/line_palette.h"
#include "model/bounded_file.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/json.h"
#include "model/undo_history.h"
#include "canvas/pricking_iron_presets.h"
#include "ui/paint_box.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The whole file, or the system's reason why it cannot be read.
bool readWholeFile(const QString& fileName, QByteArray& bytes, QString& reason, TBoundedRead::Status& status)
{
    // A pipe would wait for ever and a device never end: only a regular
    // file of a sane size is read.
    TBoundedRead in = readRegularFile(fileName, kMaxProjectFileBytes);
    status = in.status;
    if (!in.ok()) {
        reason = in.error;
        return false;
    }
    bytes = std::move(in.bytes);
    return true;
}

QPlainTextEdit* memoOf(TPanelHost& host)
{
    return findNamedControl<QPlainTextEdit>(host.hostWidget(), QStringLiteral("memoProject"));
}

}  // namespace

void TProjectCommands::updateLastId()
{
    FEditor.state().updateLastId();
}

void TProjectCommands::installProjectFile(std::function<TProjectCommands*(TfrmHidewright*)> of)
{
    // A reader registered before (a test's) stays.
    if (hasCommandLineProjectLoader())
        return;
    setCommandLineProjectLoader([of = std::move(of)](TfrmHidewright* w, const QString& f) {
        TProjectCommands* project = w && of ? of(w) : nullptr;
        return project && project->loadProject(f);
    });
}

void TProjectCommands::commitMemoBox()
{
    TShapeList& doc = FEditor.state().PathList();
    if (QPlainTextEdit* memoProject = memoOf(FHost)) {
        const QString memo = memoWithCrLf(memoProject->toPlainText());
        if (memo != doc.Memo())
            doc.setMemo(memo);
    }
}

bool TProjectCommands::saveProject(QString* error)
{
    const TBusyScope busy(FProjectIoBusy);
    const QString fileName = FHost.projectFileName();
    if (fileName.isEmpty())
        return saveProjectAs();
    // This save is newer than an autosave being written, which may be
    // writing this very file: that one is given up, never let in after.
    stopAutosaveWriting();
    TShapeList& doc = FEditor.state().PathList();
    commitMemoBox();
    // A file its reader would refuse is never written: the old one stays.
    QString failure;
    bool written = false;
    if (const QString beyond = projectRangeFault(doc); !beyond.isEmpty()) {
        failure = QStringLiteral("%1\n%2").arg(fileName, beyond);
    } else {
        const QByteArray bytes = projectFileBytes(doc, FHost.backdropRecords());
        written = writeFileAtomically(fileName, bytes, &failure);
    }
    if (!written) {
        if (error)
            *error = failure;
        else
            TPrompts::messageDlg(QStringLiteral("The project could not be saved:\n") + failure, TMsgDlgType::Error,
                                 mbOK, FHost.hostWidget());
        return false;
    }
    FHost.setWindowCaption(fileName);
    setProjectChanged(false);
    QString saved = translated("StatusSaved", "Saved %1");
    saved = saved.contains(QLatin1String("%1")) ? saved.arg(QFileInfo(fileName).fileName())
                                                : saved + QLatin1Char(' ') + QFileInfo(fileName).fileName();
    FEditor.setText(QStringLiteral("lblStatus"), saved);
    doc.setLastSavedTime(documentNow());
    if (auto* TimerAutoSave = findNamedControl<QTimer>(FHost.hostWidget(), QStringLiteral("TimerAutoSave"))) {
        // Its period starts anew.
        TimerAutoSave->stop();
        TimerAutoSave->start();
    }
    return true;
}

bool TProjectCommands::saveProjectAs()
{
    // The dialog proposes the project's own name in the folder it opens in.
    const QString previous = FHost.projectFileName();
    QString start = FHost.fileDialogFolder(QStringLiteral("Project"));
    if (!previous.isEmpty())
        start = QDir(start).filePath(QFileInfo(previous).fileName());
    const QString chosen = TPrompts::saveFileName(FHost.hostWidget(), QString(), start,
                                                  QStringLiteral("Hidewright CAD|*.hwc"),
                                                  QLatin1String(kProjectFileExt));
    if (chosen.isEmpty())
        return false;
    FHost.rememberFileDialogFolder(QStringLiteral("Project"), chosen);
    FHost.setProjectFileName(chosen);
    if (saveProject())
        return true;
    // Nothing was written under the new name.
    FHost.setProjectFileName(previous);
    return false;
}

bool TProjectCommands::loadProject(const QString& fileName, TProjectLoadOutcome* outcome)
{
    const TBusyScope busy(FProjectIoBusy);
    // The document an autosave is writing may be freed below (with the irons
    // its holes name): that write is given up; a later tick writes again.
    stopAutosaveWriting();
    QWidget* window = FHost.hostWidget();
    auto tr = [this](const char* key) { return FHost.translationIn(FHost.langID(), QLatin1String(key)); };
    auto finish = [outcome](TProjectLoadOutcome o) {
        if (outcome)
            *outcome = o;
        return o != TProjectLoadOutcome::Unreadable;
    };

    QByteArray bytes;
    QString reason;
    TBoundedRead::Status status = TBoundedRead::Status::Failed;
    if (!readWholeFile(fileName, bytes, reason, status)) {
        // A project that is not there (a path mistyped on the command line,
        // a file moved since) is said in the user's language, its path once.
        // The other reasons name the path themselves.
        const QString text =
            status == TBoundedRead::Status::Missing
                ? QStringLiteral("%1\n%2").arg(translated("ProjectFileMissing", "The project file does not exist:"),
                                               QDir::toNativeSeparators(fileName))
            : reason.contains(fileName) ? reason
                                        : QStringLiteral("%1\n%2").arg(fileName, reason);
        TPrompts::messageDlg(text, TMsgDlgType::Error, mbOK, window);
        return finish(TProjectLoadOutcome::Unreadable);
    }

    // The new document is built whole before anything of the open one changes;
    // no event is processed meanwhile.
    TProjectReadResult read;
    {
        TWaitCursor wait;
        TProjectReadEnv env;
        env.translate = [this](const QString& key, const QString& lang) { return FHost.translationIn(lang, key); };
        const QString langId = FHost.langID();
        env.langId = langId.isEmpty() ? QStringLiteral("en") : langId;
        const TLinePalette& palette = FEditor.palette();
        env.color = palette.currentColor();
        env.thickness = palette.currentThickness();
        env.dash = palette.currentDash();
        env.palletIndexOf = [&palette](const THW_Path* p) {
            const TDrawPallet* entry = palette.getPalletOfPath(p);
            return entry ? palette.indexOf(entry) : -1;
        };
        env.irons = FHost.prickingIrons();
        env.unknownIrons = &FHost.unknownIrons();
        env.repairStitchLinks = [](TShapeList& doc) { ::repairStitchLinks(doc); };
        read = readProjectBytes(bytes, env);
    }
    if (!read.ok) {
        // A project refused for one number beyond the range is a project
        // all the same: the heading says so, the line under it which number.
        QString text = tr(read.beyondRange ? "ProjectNotOpened" : "NotHWCFile");
        if (text.isEmpty() || text == QLatin1String(read.beyondRange ? "ProjectNotOpened" : "NotHWCFile"))
            text = read.beyondRange ? QStringLiteral("The project could not be opened:")
                                    : QStringLiteral("Not a Hidewright CAD file or the file is corrupted.");
        TPrompts::messageDlg(QStringLiteral("%1\n%2\n%3").arg(text, fileName, read.detail), TMsgDlgType::Error, mbOK,
                             window);
        return finish(TProjectLoadOutcome::NotProject);
    }

    // Swap: the open project goes only now, and a question about it with it.
    FDuplicatesQuestion.reset();
    THWState& state = FEditor.state();
    TCanvasState& canvas = FEditor.canvas();
    FHost.attachUndoHistory();
    FHost.forgetShapePointers();
    canvas.Clicked_Points.clear();
    state.UndoHistory().clearUndoStacks();
    state.UndoHistory().clearRedoStacks();
    adoptProjectContent(state, read.content);
    FHost.dropBackdrops();

    TShapeList& doc = state.PathList();
    if (QPlainTextEdit* memoProject = memoOf(FHost))
        memoProject->setPlainText(memoForBox(doc.Memo()));
    FHost.setProjectFileName(fileName);
    FHost.setWindowCaption(fileName);
    canvas.FIsRotationCenterSpecified = false;
    canvas.FIsSnapPointManuallySet = false;
    FHost.setPrintAreaAvailable(false);

    const int firstLayer = doc.Layers().empty() ? 0 : doc.Layers().front();
    state.FActiveLayer = firstLayer;
    FHost.refreshUndoActions();
    FEditor.repaintDrawingArea();
    FEditor.refreshLayerList();
    FEditor.pushUndoSnapshot();
    setProjectChanged(false);
    doc.setLastChangeTime(QDateTime());
    doc.setLastSavedTime(QDateTime());

    // The backdrops come after the document: a missing image asks nothing
    // of the document and costs only its own backdrop.
    FHost.loadBackdrops(read.content.backdrops, fileName);
    FEditor.repaintDrawingArea();

    // Once the document is whole: whichever road opened it, the view shows it.
    fitViewToOpenedProject();
    // The user sees the drawing the question is about.
    askAboutDuplicatesWhenShown();
    return finish(TProjectLoadOutcome::Loaded);
}

namespace {

// Waits for the first paint of the drawing area, then runs its work once, at
// the next turn of the event loop (never inside the paint).
class TAfterFirstPaint : public QObject {
public:
    TAfterFirstPaint(QWidget* area, std::function<void()> work) : FWork(std::move(work))
    {
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !FQueued) {
            FQueued = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                if (std::function<void()> work = std::move(FWork)) {
                    FWork = nullptr;
                    work();
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FWork;
    bool FQueued = false;
};

}  // namespace

void TProjectCommands::askAboutDuplicatesWhenShown()
{
    // A question about the document that was open before goes with it.
    FDuplicatesQuestion.reset();
    QWidget* window = FHost.hostWidget();
    if (window->isVisible()) {
        askAboutDuplicates();
        return;
    }
    // The count is taken when asking: one pass over the document.
    QWidget* area = findNamedControl<TPaintBox>(window, QStringLiteral("pbox"));
    FDuplicatesQuestion = std::make_unique<TAfterFirstPaint>(area ? area : window, [this] {
        // The waiter ends once this has run.
        QObject* waiter = FDuplicatesQuestion.release();
        waiter->deleteLater();
        // A window closed meanwhile asks nothing.
        if (FHost.hostWidget()->isVisible())
            askAboutDuplicates();
    });
}

void TProjectCommands::askAboutDuplicates()
{
    QWidget* window = FHost.hostWidget();
    auto tr = [this](const char* key) { return FHost.translationIn(FHost.langID(), QLatin1String(key)); };
    THWState& state = FEditor.state();
    const int duplicates = countOrDeleteDuplicates(state, true);
    if (duplicates <= 0)
        return;
    const QString ask =
        tr("num_duplicates") + QString::number(duplicates) + QStringLiteral("\r\n") + tr("ask_duplicates_deleted");
    if (TPrompts::messageDlg(ask, TMsgDlgType::Confirmation, mbYes | mbNo, window) != mrYes)
        return;
    const int deleted = countOrDeleteDuplicates(state, false, deleteEnvOf(FEditor));
    // Copies gone leave the drawing's extent as it was.
    keepFitAcrossOwnEdit();
    TPrompts::messageDlg(tr("duplicates_deleted") + QString::number(deleted), TMsgDlgType::Information, mbOK, window);
}

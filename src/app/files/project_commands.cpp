// The main window's project commands: the changed mark and its time, the save
// question, New, Open, Save, Save As and the demo project, the memo box's
// handlers, the built-in archives unpacked at start, and the autosave with
// its recovery at start-up.
#include "app/frm_hidewright.h"
#include "materials/backdrop_window.h"

#include "ui/multilang.h"
#include "model/options.h"
#include "ui/prompts.h"
#include "files/autosave.h"
#include "files/project_file.h"
#include "materials/repository_zip.h"
#include "ui/paint_box.h"
#include "canvas/view_transform.h"
#include "model/hw_state.h"
#include "model/undo_history.h"
#include "model/zip_archive.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTimer>

// What one window keeps between project commands: its autosave slot, the record of failed
// autosaves, and what is needed to tell whether the view is still the one fitted after an open.
struct TProjectSession {
    TAutosaveSlot slot;
    TAutosaveFailureReport failures;
    // The fit after an open follows the drawing area's size while the view is
    // still the fitted one and the document's newest snapshot the one it had.
    bool fitFollowsArea = false;
    // Refreshed after every refit, so that the next resize compares against the view the program
    // set last and not against the first fit.
    TViewTransform fittedView;
    // Compared by address only and not followed, so it does no harm when the history has dropped
    // that snapshot.
    const void* fittedSnapshot = nullptr;
    // Set once the resize handler is in place; without it every further open would wrap the
    // handler once more.
    bool areaWatched = false;
};

namespace {

// Typing raises the changed mark but does not store the text; that happens when the pointer leaves
// the box. Filling the box with the memo the document already holds marks nothing, and a document
// already marked skips the comparison. Typing the old text back does not take the mark away.
static void memoProjectChangeTracking(TfrmHidewright& w)
{
    if (!w.memoProject || !w.FState)
        return;
    TShapeList& doc = w.hwState().PathList();
    if (!doc.IsChanged() && memoWithCrLf(w.memoProject->toPlainText()) != doc.Memo())
        w.setProjectChanged(true);
}

// Commits the memo only if the box has the focus, so a pointer merely passing over it changes
// nothing. The text goes through memoWithCrLf before both the comparison and the storing, so the
// two sides have the same line ends.
static void memoProjectMouseLeave(TfrmHidewright& w)
{
    if (!w.memoProject || !w.memoProject->hasFocus() || !w.FState)
        return;
    w.memoProject->clearFocus();
    TShapeList& doc = w.hwState().PathList();
    const QString memo = memoWithCrLf(w.memoProject->toPlainText());
    if (memo != doc.Memo()) {
        doc.setMemo(memo);
        w.setProjectChanged(true);
    }
}

// The pointer leaving the memo box commits its text.
class TMemoLeaveFilter : public QObject {
public:
    TMemoLeaveFilter(TfrmHidewright* window, QObject* parent) : QObject(parent), FWindow(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The event is only observed: the base class's answer lets the box still receive its
        // Leave.
        if (e->type() == QEvent::Leave)
            memoProjectMouseLeave(*FWindow);
        return QObject::eventFilter(watched, e);
    }

private:
    TfrmHidewright* FWindow;
};

} // namespace

// Made on first use, so callers need no set-up order and all of them share the same slot, failure
// record and fit state.
TProjectSession& TfrmHidewright::projectSession()
{
    if (!FProjectSession)
        FProjectSession = std::make_shared<TProjectSession>();
    return *FProjectSession;
}

// Without a language table, or when the lookup gives an empty text, the English wording passed by
// the caller is shown, read as UTF-8.
QString TfrmHidewright::translated(const char* key, const char* english) const
{
    QString text = FMultiLang ? FMultiLang->getTranslation(FLangID, QLatin1String(key)) : QString();
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

void TfrmHidewright::installProjectCommands()
{
    const std::pair<const char*, const char*> keys[] = {
        {"actNewProject", "Ctrl+N"},
        {"actLoadProject", "Ctrl+O"},
        {"actSaveProject", "Ctrl+S"},
        {"actSaveProjectAs", "Ctrl+Shift+S"},
    };
    // Here and in the loop below, an action name the window does not know is passed over, so a
    // missing action costs only its own command.
    for (const auto& k : keys)
        if (QAction* a = action(QString::fromLatin1(k.first)))
            a->setShortcut(QKeySequence(QString::fromLatin1(k.second)));
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"actNewProject", [this] { newProject(); }},
        {"actLoadProject", [this] { openProject(); }},
        {"actSaveProject", [this] { saveProjectCommand(); }},
        {"actSaveProjectAs", [this] { saveProjectAsCommand(); }},
    };
    // The function is copied into the connection because the commands array is gone when this
    // method returns.
    for (const auto& c : commands)
        if (QAction* a = action(QString::fromLatin1(c.first)))
            connect(a, &QAction::triggered, this, [run = c.second] { run(); });
    if (memoProject) {
        connect(memoProject, &QPlainTextEdit::textChanged, this, [this] { memoProjectChangeTracking(*this); });
        // The memo box is the filter's parent, so the filter is deleted together with the box it
        // watches.
        memoProject->installEventFilter(new TMemoLeaveFilter(this, memoProject));
    }
}

// ---- the changed mark ---------------------------------------------------------------

void TfrmHidewright::setProjectChanged(bool changed)
{
    TShapeList& doc = hwState().PathList();
    doc.setIsChanged(changed);
    if (changed)
        doc.setLastChangeTime(documentNow());
}

// ---- the save question ------------------------------------------------------------------

bool TfrmHidewright::confirmSaveChanges()
{
    if (!FState || !hwState().PathList().IsChanged())
        return true;
    const TModalResult r = TPrompts::messageDlg(
        translated("SaveProject?", "Do you want to save the changes to the current project?"), TMsgDlgType::Warning,
        mbYes | mbNo | mbCancel, this);
    // Stays false on Cancel and when the save after Yes does not succeed; the caller then stops,
    // and the document and its autosave file both remain.
    bool mayDrop = false;
    if (r == mrYes)
        mayDrop = saveProject();
    else if (r == mrNo)
        mayDrop = true;
    if (mayDrop)
        deleteAutosaveFile();
    return mayDrop;
}

// ---- commands ------------------------------------------------------------------------------

void TfrmHidewright::newProject()
{
    // Text editing is left before the save question, so that whatever leaving it does to the
    // document happens before the changed mark is read.
    if (canvasServices.leaveTextEditing)
        canvasServices.leaveTextEditing();
    if (!confirmSaveChanges())
        return;
    if (memoProject)
        memoProject->clear();
    pnlOpenDemoAtStartup->hide();
    clearUndoStacks();
    deselectAll();
    clearDrawing();
    clearBackdrops(*this);
    FIsPrintAreaAvailable = false;
    FIsRotationCenterSpecified = false;
    FIsSnapPointManuallySet = false;
    FFilename.clear();
    setAllPalletsVisible(true);
    setWindowCaption(QString());
    hwState().FActiveLayer = 0;
    refreshLayerList();
    // The stacks were emptied above, so this snapshot of the cleared drawing becomes the first
    // entry of the new history.
    pushUndoSnapshot();
    // Has to come after the clearing: emptying the memo box fires its textChanged handler, which
    // can raise the changed mark on a document that was just saved.
    setProjectChanged(false);
    actResetViewExecute();
    if (auto* c = findChild<QCheckBox*>(QStringLiteral("chkHighlightActiveLayer")))
        c->setChecked(false);
    setMemoExpanded(false);
    repaintDrawingArea();
}

void TfrmHidewright::openProject()
{
    if (canvasServices.leaveTextEditing)
        canvasServices.leaveTextEditing();
    if (!confirmSaveChanges())
        return;
    const QString file = TPrompts::openFileName(this, QString(), fileDialogFolder(QStringLiteral("Project")),
                                                QStringLiteral("Hidewright CAD|*.hwc"));
    if (file.isEmpty())
        return;
    rememberFileDialogFolder(QStringLiteral("Project"), file);
    // The open document stays whole until the reader has read the new one.
    pnlOpenDemoAtStartup->hide();
    if (auto* c = findChild<QCheckBox*>(QStringLiteral("chkHighlightActiveLayer")))
        c->setChecked(false);
    setAllPalletsVisible(true);
    // Starts as a failure, so the memo box is opened or closed for the new document only when the
    // loader has reported Loaded.
    TProjectLoadOutcome outcome = TProjectLoadOutcome::Unreadable;
    loadProject(file, &outcome);
    if (outcome == TProjectLoadOutcome::Loaded)
        setMemoExpanded(!hwState().PathList().Memo().isEmpty());
}

bool TfrmHidewright::saveProjectCommand()
{
    if (!saveProject())
        return false;
    // Reached only after a successful save; a failed or cancelled one returns above and leaves the
    // autosave file as the remaining copy.
    deleteAutosaveFile();
    return true;
}

bool TfrmHidewright::saveProjectAsCommand()
{
    if (!saveProjectAs())
        return false;
    deleteAutosaveFile();
    return true;
}

QString TfrmHidewright::demoProjectFileName() const
{
    // Only the language code "ja" selects the Japanese demo; any other language gets the English
    // one.
    const QString name = FLangID == QLatin1String("ja") ? QStringLiteral("demo_2.0.8_ja.hwc")
                                                        : QStringLiteral("demo_2.0.8_en.hwc");
    return QDir(FAppDataPath).filePath(QStringLiteral("demo/") + name);
}

void TfrmHidewright::actOpenDemoProjectExecute()
{
    const QString file = demoProjectFileName();
    if (canvasServices.leaveTextEditing)
        canvasServices.leaveTextEditing();
    if (!confirmSaveChanges())
        return;
    // Unpacked only when the file is absent, so a demo file already in the folder is not
    // overwritten here. The second check below is needed because unpacking can fail, and it
    // reports that without throwing.
    if (!QFileInfo::exists(file))
        extractDemoProjects();
    setAllPalletsVisible(true);
    if (!QFileInfo::exists(file)) {
        TPrompts::messageDlg(QStringLiteral("Demo project file not found."), TMsgDlgType::Error, mbOK, this);
        return;
    }
    if (auto* c = findChild<QCheckBox*>(QStringLiteral("chkHighlightActiveLayer")))
        c->setChecked(true);
    loadProject(file);
    pnlOpenDemoAtStartup->show();
    setMemoExpanded(false);
}

// ---- built-in archives --------------------------------------------------------------------------

namespace {

// Unpacks a built-in archive into the per-user folder; whatever fails is
// reported in one message and the caller goes on with what was written.
QStringList unpackBuiltinArchive(const QByteArray& text, const QString& folder, const QString& what,
                                 QWidget* parent)
{
    QStringList failures, paths;
    // The failure list is filled during the unpacking, so entries made before an exception are
    // kept and its text joins them. In that case paths stays empty, as the assignment never took
    // place.
    try {
        paths = extractBase64Zip(text, folder, &failures);
    } catch (const std::exception& e) {
        failures << QString::fromUtf8(e.what());
    }
    if (!failures.isEmpty())
        TPrompts::messageDlg(what + QStringLiteral(" could not all be unpacked:\n") + failures.join(QLatin1Char('\n')),
                             TMsgDlgType::Error, mbOK, parent);
    return paths;
}

} // namespace

void TfrmHidewright::extractSystemRepository()
{
    // Unpacking never stops the start.
    FSystemRepositoryFiles =
        unpackBuiltinArchive(getSystemRepositoryZip(), FAppDataPath, QStringLiteral("The built-in parts"), this);
}

void TfrmHidewright::extractDemoProjects()
{
    unpackBuiltinArchive(getDemoProjectsZip(), FAppDataPath, QStringLiteral("The demo projects"), this);
}

// ---- autosave --------------------------------------------------------------------------------------

void TfrmHidewright::acquireAutosaveSlot()
{
    TProjectSession& s = projectSession();
    // The generator offers numbers from 0 to 9999. The slot's number goes into FRandomStr, from
    // which the autosave file name is built, so the slot must be acquired before that name is
    // used.
    s.slot.acquire(FAppDataPath, [] { return static_cast<int>(QRandomGenerator::global()->bounded(10000)); });
    FRandomStr = s.slot.number();
}

QString TfrmHidewright::getAutosaveFileName() const
{
    return autosaveFileName(FAppDataPath, FRandomStr);
}

void TfrmHidewright::deleteAutosaveFile()
{
    const QString file = getAutosaveFileName();
    if (QFileInfo::exists(file))
        QFile::remove(file);
}

bool TfrmHidewright::writeOwnAutosave(QString* error)
{
    // Saving works on FFilename, so the autosave name stands in for the project's during the call
    // and is put back whether or not the save succeeded.
    const QString kept = FFilename;
    FFilename = getAutosaveFileName();
    QString failure;
    const bool ok = saveProject(&failure);
    FFilename = kept;
    // An autosave is not the user's own save: the mark is raised again so that the save question
    // still comes. setProjectChanged is not used because it would also stamp a new time of change.
    hwState().PathList().setIsChanged(true);
    setWindowCaption(FFilename);
    if (error)
        *error = failure;
    return ok;
}

void TfrmHidewright::TimerAutoSaveTimer()
{
    // A tick that comes while a project is being read or written is simply dropped; a later tick
    // asks again.
    if (FProjectIoBusy || !FState || !FOptions)
        return;
    TShapeList& doc = hwState().PathList();
    if (!autosaveDue(doc, documentNow()))
        return;
    QString failure;
    bool ok = false;
    // With the option on, a project that has a name is saved into its own file. An untitled
    // project, or any project with the option off, goes to the separate autosave file.
    if (FOptions->UseAutoSave() && !FFilename.isEmpty()) {
        ok = saveProject(&failure);
        doc.setIsChanged(true);
        setWindowCaption(FFilename);
    } else {
        ok = writeOwnAutosave(&failure);
    }
    TAutosaveFailureReport& report = projectSession().failures;
    // Each attempt is entered in the report exactly once, as written or failed, and the report
    // answers whether the user is to be told. None keeps a tick silent.
    switch (ok ? report.written() : report.failed()) {
    case TAutosaveFailureReport::Action::ReportFailure:
        if (lblStatus)
            lblStatus->setText(QStringLiteral("Autosave failed"));
        TPrompts::messageDlg(QStringLiteral("Autosave failed; it is tried again while you work.\n") + failure,
                             TMsgDlgType::Error, mbOK, this);
        break;
    case TAutosaveFailureReport::Action::ReportRecovered:
        if (lblStatus)
            lblStatus->setText(QStringLiteral("Autosave works again: ") + lblStatus->text());
        break;
    case TAutosaveFailureReport::Action::None:
        break;
    }
}

bool TfrmHidewright::recoverAutosave()
{
    TRecoveryEnv env;
    env.folder = FAppDataPath;
    QDateTime written;
    env.load = [this, &written](const QString& file) {
        // The rename kept the time of the last autosave.
        written = QFileInfo(file).lastModified();
        TProjectLoadOutcome outcome = TProjectLoadOutcome::Unreadable;
        loadProject(file, &outcome);
        if (outcome != TProjectLoadOutcome::Loaded)
            return false;
        setMemoExpanded(!hwState().PathList().Memo().isEmpty());
        // The recovered work is made untitled, so a later save does not go to the recovery file,
        // and it is marked as changed so that closing asks about it.
        FFilename.clear();
        setWindowCaption(QString());
        setProjectChanged(true);
        return true;
    };
    env.saveOwn = [this] { return writeOwnAutosave(nullptr); };
    env.error = [this](const QString& text) { TPrompts::messageDlg(text, TMsgDlgType::Error, mbOK, this); };
    // An empty result means no work was recovered; no notice is shown then and the caller learns
    // it from false.
    if (recoverAutosaveFiles(env).isEmpty())
        return false;
    announceRecoveredWork(written);
    return true;
}

void TfrmHidewright::announceRecoveredWork(const QDateTime& written)
{
    const QString when = written.isValid() ? written.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
    QString text = translated("RecoveredUnsavedWork", "Unsaved work was recovered (saved automatically at %1). "
                                                      "It is an untitled project now: save it to keep it.");
    // A translation may lack the %1 mark. arg would then drop the time, so it is appended after a
    // space instead.
    text = text.contains(QLatin1String("%1")) ? text.arg(when) : text + QLatin1Char(' ') + when;
    if (lblStatus)
        lblStatus->setText(QStringLiteral("Recovered unsaved work of ") + when);
    // Said over the window once it is up, not before it shows.
    QTimer::singleShot(0, this, [this, text] { TPrompts::messageDlg(text, TMsgDlgType::Information, mbOK, this); });
}

// ---- the view after an open ----------------------------------------------------------------------

namespace {

// An empty history gives null, which compares like any other snapshot: the first one pushed later
// counts as an edit.
const void* newestSnapshot(const THWState& state)
{
    const auto& list = state.UndoHistory().UndoList();
    return list.empty() ? nullptr : list.back().get();
}

} // namespace

void TfrmHidewright::fitViewToOpenedProject()
{
    TProjectSession& s = projectSession();
    if (!s.areaWatched && pbox) {
        // The drawing area's size is final only once the window is shown
        // (and laid out again whenever it is resized).
        s.areaWatched = true;
        // The handler set before is kept in the capture and runs first, so other users of the
        // resize are not cut off.
        pbox->onResize = [this, before = pbox->onResize](TPaintBox* box) {
            if (before)
                before(box);
            TProjectSession& session = projectSession();
            if (!session.fitFollowsArea || !FState)
                return;
            // For example, a window resized twice straight after an open is refitted twice. If the
            // user zooms in between, FView differs from fittedView, and the second resize and all
            // later ones leave the view alone until another open.
            if (!(FView == session.fittedView) || newestSnapshot(hwState()) != session.fittedSnapshot) {
                // The user moved the view or edited: the view is theirs now.
                session.fitFollowsArea = false;
                return;
            }
            actResetViewExecute();
            session.fittedView = FView;
        };
    }
    // The view is reset first and recorded afterwards; recorded the other way round, the next
    // resize would take the program's own fit for a move by the user.
    actResetViewExecute();
    s.fitFollowsArea = true;
    s.fittedView = FView;
    s.fittedSnapshot = newestSnapshot(hwState());
}

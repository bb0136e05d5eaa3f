// The project commands of a window: the changed mark and its time, the save
// question, New, Open, Save, Save As and the demo project, the memo box's
// handlers, the built-in archives unpacked at start, and the autosave with
// its recovery at start-up.
#include "files/project_commands.h"

#include "ui/named_controls.h"
#include "model/options.h"
#include "ui/prompts.h"
#include "files/autosave.h"
#include "files/background_project_writer.h"
#include "files/project_file.h"
#include "materials/repository_zip.h"
#include "ui/paint_box.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "canvas/view_transform.h"
#include "model/hw_state.h"
#include "model/line_palette.h"
#include "model/memory_release.h"
#include "model/undo_history.h"
#include "model/zip_archive.h"

#include <QAbstractButton>
#include <algorithm>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

struct TProjectSession {
    TAutosaveSlot slot;
    TAutosaveFailureReport failures;
    // The fit after an open follows the drawing area's size while the view is
    // still the fitted one and the document's newest snapshot the one it had.
    bool fitFollowsArea = false;
    TViewTransform fittedView;
    const void* fittedSnapshot = nullptr;
    bool areaWatched = false;
};

namespace {

// Shapes follow the pointer or a button is held on the drawing area: what
// the document shows is not committed yet (a floating paste, a drag of
// shapes, of ends or of a backdrop).
bool gestureUnderWay(const TCanvasState& c)
{
    return c.FIsShapeDragging || c.FIsEdgeDragging || c.FIsMouseDown || c.FDraggingBackdrop != nullptr;
}

// The pointer leaving the memo box commits its text.
class TMemoLeaveFilter : public QObject {
public:
    TMemoLeaveFilter(std::function<void()> onLeave, QObject* parent) : QObject(parent), FOnLeave(std::move(onLeave))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Leave)
            FOnLeave();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> FOnLeave;
};

QPlainTextEdit* memoOf(TPanelHost& host)
{
    return findNamedControl<QPlainTextEdit>(host.hostWidget(), QStringLiteral("memoProject"));
}

void setChecked(TPanelHost& host, const char* name, bool checked)
{
    if (auto* c = findNamedControl<QAbstractButton>(host.hostWidget(), QString::fromLatin1(name)))
        c->setChecked(checked);
}

void setDemoPanelVisible(TPanelHost& host, bool visible)
{
    if (auto* panel = findNamedControl<QWidget>(host.hostWidget(), QStringLiteral("pnlOpenDemoAtStartup")))
        panel->setVisible(visible);
}

// Every line type visible again, on the swatches too.
void showAllPallets(TEditor& editor, TPanelHost& host)
{
    editor.palette().setAllPalletsVisible(true);
    host.repaintPalettePanels();
}

void leaveTextEditing(TEditor& editor)
{
    if (editor.services().leaveTextEditing)
        editor.services().leaveTextEditing();
}

} // namespace

TProjectCommands::TProjectCommands(TEditor& editor)
    : FEditor(editor), FHost(*panelHostOf(editor)), FContext(std::make_unique<QObject>()),
      FAutosaveWriter(std::make_unique<TBackgroundProjectWriter>())
{
}

TProjectCommands::~TProjectCommands()
{
    stopAutosaveWriting();
}

TProjectSession& TProjectCommands::projectSession()
{
    if (!FProjectSession)
        FProjectSession = std::make_unique<TProjectSession>();
    return *FProjectSession;
}

QString TProjectCommands::translated(const char* key, const char* english) const
{
    const QString text = FHost.translationIn(FHost.langID(), QLatin1String(key));
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

void TProjectCommands::memoProjectChangeTracking()
{
    QPlainTextEdit* memoProject = memoOf(FHost);
    if (!memoProject)
        return;
    TShapeList& doc = FEditor.state().PathList();
    if (!doc.IsChanged() && memoWithCrLf(memoProject->toPlainText()) != doc.Memo())
        setProjectChanged(true);
}

void TProjectCommands::memoProjectMouseLeave()
{
    QPlainTextEdit* memoProject = memoOf(FHost);
    if (!memoProject || !memoProject->hasFocus())
        return;
    memoProject->clearFocus();
    TShapeList& doc = FEditor.state().PathList();
    const QString memo = memoWithCrLf(memoProject->toPlainText());
    if (memo != doc.Memo()) {
        doc.setMemo(memo);
        setProjectChanged(true);
    }
}

void TProjectCommands::installProjectCommands()
{
    const std::pair<const char*, const char*> keys[] = {
        {"actNewProject", "Ctrl+N"},
        {"actLoadProject", "Ctrl+O"},
        {"actSaveProject", "Ctrl+S"},
        {"actSaveProjectAs", "Ctrl+Shift+S"},
    };
    for (const auto& k : keys)
        if (QAction* a = FHost.action(QString::fromLatin1(k.first)))
            a->setShortcut(QKeySequence(QString::fromLatin1(k.second)));
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"actNewProject", [this] { newProject(); }},
        {"actLoadProject", [this] { openProject(); }},
        {"actSaveProject", [this] { saveProjectCommand(); }},
        {"actSaveProjectAs", [this] { saveProjectAsCommand(); }},
        {"actOpenDemoProject", [this] { actOpenDemoProjectExecute(); }},
    };
    QObject* context = FContext.get();
    for (const auto& c : commands)
        if (QAction* a = FHost.action(QString::fromLatin1(c.first)))
            QObject::connect(a, &QAction::triggered, context, [run = c.second] { run(); });
    if (QPlainTextEdit* memoProject = memoOf(FHost)) {
        QObject::connect(memoProject, &QPlainTextEdit::textChanged, context, [this] { memoProjectChangeTracking(); });
        memoProject->installEventFilter(new TMemoLeaveFilter([this] { memoProjectMouseLeave(); }, context));
    }
}

// ---- the changed mark ---------------------------------------------------------------

void TProjectCommands::setProjectChanged(bool changed)
{
    TShapeList& doc = FEditor.state().PathList();
    doc.setIsChanged(changed);
    if (changed)
        doc.setLastChangeTime(documentNow());
}

// ---- the save question ------------------------------------------------------------------

bool TProjectCommands::confirmSaveChanges()
{
    if (!FEditor.state().PathList().IsChanged())
        return true;
    const TModalResult r = TPrompts::messageDlg(
        translated("SaveProject?", "Do you want to save the changes to the current project?"), TMsgDlgType::Warning,
        mbYes | mbNo | mbCancel, FHost.hostWidget());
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

namespace {

// The most shapes the document or any snapshot of its history holds.
int largestKeptDocument(THWState& state)
{
    int most = state.PathList().Count();
    const TUndoHistory& history = state.UndoHistory();
    for (const auto* list : {&history.UndoList(), &history.RedoList()})
        for (const auto& snap : *list)
            most = std::max(most, snap->shapeCount());
    return most;
}

} // namespace

void TProjectCommands::newProject()
{
    leaveTextEditing(FEditor);
    if (!confirmSaveChanges())
        return;
    stopAutosaveWriting();
    // The document and its history as they were: a large one leaves much of
    // the heap free once it is dropped.
    const bool largeDropped = largestKeptDocument(FEditor.state()) >= kLargeDocumentShapes;
    if (QPlainTextEdit* memoProject = memoOf(FHost))
        memoProject->clear();
    setDemoPanelVisible(FHost, false);
    FHost.clearUndoStacks();
    FEditor.deselectAll();
    FDuplicatesQuestion.reset();
    FHost.clearDrawing();
    FHost.dropBackdrops();
    FHost.setPrintAreaAvailable(false);
    FEditor.canvas().FIsRotationCenterSpecified = false;
    FEditor.canvas().FIsSnapPointManuallySet = false;
    FHost.setProjectFileName(QString());
    showAllPallets(FEditor, FHost);
    FHost.setWindowCaption(QString());
    FEditor.state().FActiveLayer = 0;
    FEditor.refreshLayerList();
    FEditor.pushUndoSnapshot();
    setProjectChanged(false);
    FHost.actResetViewExecute();
    setChecked(FHost, "chkHighlightActiveLayer", false);
    FHost.setMemoExpanded(false);
    FEditor.repaintDrawingArea();
    if (largeDropped)
        giveFreedMemoryBack();
}

void TProjectCommands::openProject()
{
    leaveTextEditing(FEditor);
    if (!confirmSaveChanges())
        return;
    const QString file = TPrompts::openFileName(FHost.hostWidget(), QString(),
                                                FHost.fileDialogFolder(QStringLiteral("Project")),
                                                QStringLiteral("Hidewright CAD|*.hwc"));
    if (file.isEmpty())
        return;
    FHost.rememberFileDialogFolder(QStringLiteral("Project"), file);
    // The open document stays whole until the reader has read the new one.
    setDemoPanelVisible(FHost, false);
    setChecked(FHost, "chkHighlightActiveLayer", false);
    showAllPallets(FEditor, FHost);
    TProjectLoadOutcome outcome = TProjectLoadOutcome::Unreadable;
    loadProject(file, &outcome);
    if (outcome == TProjectLoadOutcome::Loaded)
        FHost.setMemoExpanded(!FEditor.state().PathList().Memo().isEmpty());
}

bool TProjectCommands::saveProjectCommand()
{
    if (!saveProject())
        return false;
    deleteAutosaveFile();
    return true;
}

bool TProjectCommands::saveProjectAsCommand()
{
    if (!saveProjectAs())
        return false;
    deleteAutosaveFile();
    return true;
}

QString TProjectCommands::demoProjectFileName() const
{
    const QString name = FHost.langID() == QLatin1String("ja") ? QStringLiteral("demo_2.0.8_ja.hwc")
                                                               : QStringLiteral("demo_2.0.8_en.hwc");
    return QDir(FHost.appDataPath()).filePath(QStringLiteral("demo/") + name);
}

void TProjectCommands::actOpenDemoProjectExecute()
{
    const QString file = demoProjectFileName();
    leaveTextEditing(FEditor);
    if (!confirmSaveChanges())
        return;
    if (!QFileInfo::exists(file))
        extractDemoProjects();
    showAllPallets(FEditor, FHost);
    if (!QFileInfo::exists(file)) {
        TPrompts::messageDlg(QStringLiteral("Demo project file not found."), TMsgDlgType::Error, mbOK,
                             FHost.hostWidget());
        return;
    }
    setChecked(FHost, "chkHighlightActiveLayer", true);
    loadProject(file);
    setDemoPanelVisible(FHost, true);
    FHost.setMemoExpanded(false);
}

// ---- built-in archives --------------------------------------------------------------------------

namespace {

// Unpacks a built-in archive into the per-user folder when its listing shows
// anything missing or out of date (otherwise the archive is not opened);
// whatever fails is reported in one message and the caller goes on with what
// was written.
QStringList unpackBuiltinArchive(const QByteArray& listing, const std::function<QByteArray()>& text,
                                 const QString& folder, const QString& what, QWidget* parent)
{
    QStringList failures, paths;
    try {
        paths = extractListedBase64Zip(listing, text, folder, &failures);
    } catch (const std::exception& e) {
        failures << QString::fromUtf8(e.what());
    }
    if (!failures.isEmpty())
        TPrompts::messageDlg(what + QStringLiteral(" could not all be unpacked:\n") + failures.join(QLatin1Char('\n')),
                             TMsgDlgType::Error, mbOK, parent);
    return paths;
}

} // namespace

void TProjectCommands::extractSystemRepository()
{
    // Unpacking never stops the start.
    FSystemRepositoryFiles =
        unpackBuiltinArchive(getSystemRepositoryListing(), getSystemRepositoryZip, FHost.appDataPath(),
                             QStringLiteral("The built-in parts"), FHost.hostWidget());
}

void TProjectCommands::extractDemoProjects()
{
    unpackBuiltinArchive(getDemoProjectsListing(), getDemoProjectsZip, FHost.appDataPath(),
                         QStringLiteral("The demo projects"), FHost.hostWidget());
}

// ---- autosave --------------------------------------------------------------------------------------

void TProjectCommands::acquireAutosaveSlot()
{
    TProjectSession& s = projectSession();
    s.slot.acquire(FHost.appDataPath(), [] { return static_cast<int>(QRandomGenerator::global()->bounded(10000)); });
    FRandomStr = s.slot.number();
}

QString TProjectCommands::getAutosaveFileName() const
{
    return autosaveFileName(FHost.appDataPath(), FRandomStr);
}

void TProjectCommands::deleteAutosaveFile()
{
    // A write under way would bring the file back.
    stopAutosaveWriting();
    const QString file = getAutosaveFileName();
    if (QFileInfo::exists(file))
        QFile::remove(file);
}

bool TProjectCommands::writeOwnAutosave(QString* error)
{
    const QString kept = FHost.projectFileName();
    FHost.setProjectFileName(getAutosaveFileName());
    QString failure;
    const bool ok = saveProject(&failure);
    FHost.setProjectFileName(kept);
    // The file is the program's own: the user hears that the work was kept,
    // not the name of a temporary file.
    if (ok) {
        const QString when = documentNow().time().toString(QStringLiteral("HH:mm"));
        QString text = translated("StatusWorkKept", "Unsaved work kept automatically at %1");
        text = text.contains(QLatin1String("%1")) ? text.arg(when) : text + QLatin1Char(' ') + when;
        FEditor.setText(QStringLiteral("lblStatus"), text);
    }
    FEditor.state().PathList().setIsChanged(true);
    FHost.setWindowCaption(kept);
    if (error)
        *error = failure;
    return ok;
}

bool TProjectCommands::autosaveWriting() const
{
    return FAutosaveWriter->running();
}

void TProjectCommands::waitForAutosave()
{
    FAutosaveWriter->finishNow();
}

void TProjectCommands::stopAutosaveWriting()
{
    FAutosaveWriter->cancelAndWait();
}

void TProjectCommands::TimerAutoSaveTimer()
{
    if (FProjectIoBusy || !FHost.documentOpen())
        return;
    // One write at a time: a tick after its end looks again.
    if (FAutosaveWriter->running())
        return;
    TShapeList& doc = FEditor.state().PathList();
    const QDateTime now = documentNow();
    if (!autosaveDue(doc, now))
        return;
    const bool toProject = FEditor.options().UseAutoSave() && !FHost.projectFileName().isEmpty();
    const QString target = toProject ? FHost.projectFileName() : getAutosaveFileName();
    commitMemoBox();
    // The document as the newest snapshot holds it, written on a thread of
    // its own: here only the records are taken (no shape is copied).
    std::shared_ptr<const TProjectCapture> capture = captureProject(FEditor.state(), FHost.backdropRecords());
    // Wheel steps not recorded yet are recorded now (the wheel has been still
    // for seconds), so that their records are what is written.
    if (!capture && FEditor.state().UndoHistory().takePendingUndoSnapshot())
        capture = captureProject(FEditor.state(), FHost.backdropRecords());
    // Shapes that follow the pointer (a floating paste, a drag) are no
    // edit yet: nothing new is committed until they are dropped, and the
    // tick after the drop writes them. Writing the live shapes here would
    // hold the window for the whole document at every tick of the gesture.
    if (!capture && gestureUnderWay(FEditor.canvas()))
        return;
    if (capture && FAutosaveWriter->start(capture, target, FContext.get(),
                                          [this, target, now, capture](bool ok, const QString& failure) {
                                              autosaveWritten(ok, failure, target, now, *capture);
                                          }))
        return;
    // An edit the undo history does not record, or no thread to be had: the
    // live shapes are written here, as a save does.
    QString failure;
    bool ok = false;
    if (toProject) {
        ok = saveProject(&failure);
        doc.setIsChanged(true);
        FHost.setWindowCaption(FHost.projectFileName());
    } else {
        ok = writeOwnAutosave(&failure);
    }
    reportAutosave(ok, failure);
}

bool TProjectCommands::changedSince(const TProjectCapture& capture) const
{
    const TShapeList& doc = FEditor.state().PathList();
    if (FEditor.state().UndoHistory().topRecordingLiveDocument() != capture.snapshot)
        return true;
    const TShapeList& head = *capture.head;
    if (const QPlainTextEdit* memoProject = memoOf(FHost))
        if (memoWithCrLf(memoProject->toPlainText()) != head.Memo())
            return true;
    return doc.Memo() != head.Memo() || doc.PrintOffset() != head.PrintOffset() ||
           doc.PrintTarget() != head.PrintTarget() || doc.PrintScalePos() != head.PrintScalePos();
}

void TProjectCommands::autosaveWritten(bool ok, const QString& failure, const QString& fileName,
                                       const QDateTime& taken, const TProjectCapture& capture)
{
    if (ok) {
        // Saved as the document stood when it was taken. A change since is
        // newer than the save, even one stamped in the same millisecond as
        // the capture: a later tick writes it.
        TShapeList& doc = FEditor.state().PathList();
        QDateTime saved = taken;
        if (changedSince(capture) && doc.LastChangeTime().isValid() && doc.LastChangeTime() <= saved)
            saved = doc.LastChangeTime().addMSecs(-1);
        doc.setLastSavedTime(saved);
        // The program's own file is no name to tell: the work was kept.
        QString text;
        if (fileName == getAutosaveFileName()) {
            const QString when = taken.time().toString(QStringLiteral("HH:mm"));
            text = translated("StatusWorkKept", "Unsaved work kept automatically at %1");
            text = text.contains(QLatin1String("%1")) ? text.arg(when) : text + QLatin1Char(' ') + when;
        } else {
            text = translated("StatusSaved", "Saved %1");
            text = text.contains(QLatin1String("%1")) ? text.arg(QFileInfo(fileName).fileName())
                                                      : text + QLatin1Char(' ') + QFileInfo(fileName).fileName();
        }
        FEditor.setText(QStringLiteral("lblStatus"), text);
        if (auto* TimerAutoSave = findNamedControl<QTimer>(FHost.hostWidget(), QStringLiteral("TimerAutoSave"))) {
            // Its period starts anew.
            TimerAutoSave->stop();
            TimerAutoSave->start();
        }
    }
    reportAutosave(ok, failure);
}

void TProjectCommands::reportAutosave(bool ok, const QString& failure)
{
    TAutosaveFailureReport& report = projectSession().failures;
    switch (ok ? report.written() : report.failed()) {
    case TAutosaveFailureReport::Action::ReportFailure:
        FEditor.setText(QStringLiteral("lblStatus"), QStringLiteral("Autosave failed"));
        TPrompts::messageDlg(QStringLiteral("Autosave failed; it is tried again while you work.\n") + failure,
                             TMsgDlgType::Error, mbOK, FHost.hostWidget());
        break;
    case TAutosaveFailureReport::Action::ReportRecovered:
        FEditor.setText(QStringLiteral("lblStatus"),
                        QStringLiteral("Autosave works again: ") + FEditor.textOf(QStringLiteral("lblStatus")));
        break;
    case TAutosaveFailureReport::Action::None:
        break;
    }
}

bool TProjectCommands::recoverAutosave()
{
    TRecoveryEnv env;
    env.folder = FHost.appDataPath();
    QDateTime written;
    env.load = [this, &written](const QString& file) {
        // The rename kept the time of the last autosave.
        written = QFileInfo(file).lastModified();
        TProjectLoadOutcome outcome = TProjectLoadOutcome::Unreadable;
        loadProject(file, &outcome);
        if (outcome != TProjectLoadOutcome::Loaded)
            return false;
        FHost.setMemoExpanded(!FEditor.state().PathList().Memo().isEmpty());
        FHost.setProjectFileName(QString());
        FHost.setWindowCaption(QString());
        setProjectChanged(true);
        return true;
    };
    env.saveOwn = [this] { return writeOwnAutosave(nullptr); };
    env.error = [this](const QString& text) {
        TPrompts::messageDlg(text, TMsgDlgType::Error, mbOK, FHost.hostWidget());
    };
    if (recoverAutosaveFiles(env).isEmpty())
        return false;
    announceRecoveredWork(written);
    return true;
}

void TProjectCommands::announceRecoveredWork(const QDateTime& written)
{
    const QString when = written.isValid() ? written.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
    QString text = translated("RecoveredUnsavedWork", "Unsaved work was recovered (saved automatically at %1). "
                                                      "It is an untitled project now: save it to keep it.");
    text = text.contains(QLatin1String("%1")) ? text.arg(when) : text + QLatin1Char(' ') + when;
    FEditor.setText(QStringLiteral("lblStatus"), QStringLiteral("Recovered unsaved work of ") + when);
    // Said over the window once it is up, not before it shows. A question
    // about duplicate shapes in the recovered work waits for the note to be
    // closed: one box at a time, never one above the other.
    QWidget* window = FHost.hostWidget();
    const bool questionWaits = FDuplicatesQuestion != nullptr;
    FDuplicatesQuestion.reset();
    QPointer<QObject> question;
    if (questionWaits) {
        FDuplicatesQuestion = std::make_unique<QObject>();
        question = FDuplicatesQuestion.get();
    }
    QTimer::singleShot(0, window, [this, window, text, question] {
        TPrompts::messageDlg(text, TMsgDlgType::Information, mbOK, window);
        // Another document opened meanwhile took its question with it.
        if (question && question == FDuplicatesQuestion.get())
            askAboutDuplicatesWhenShown();
    });
}

// ---- the view after an open ----------------------------------------------------------------------

namespace {

const void* newestSnapshot(const THWState& state)
{
    const auto& list = state.UndoHistory().UndoList();
    return list.empty() ? nullptr : list.back().get();
}

} // namespace

void TProjectCommands::fitViewToOpenedProject()
{
    TProjectSession& s = projectSession();
    TViewTransform& view = FEditor.canvas().View;
    TPaintBox* pbox = findNamedControl<TPaintBox>(FHost.hostWidget(), QStringLiteral("pbox"));
    if (!s.areaWatched && pbox) {
        // The drawing area's size is final only once the window is shown
        // (and laid out again whenever it is resized).
        s.areaWatched = true;
        pbox->onResize = [this, viewOf = &view, before = pbox->onResize](TPaintBox* box) {
            const TViewTransform& view = *viewOf;
            if (before)
                before(box);
            TProjectSession& session = projectSession();
            if (!session.fitFollowsArea)
                return;
            if (!(view == session.fittedView) || newestSnapshot(FEditor.state()) != session.fittedSnapshot) {
                // The user moved the view or edited: the view is theirs now.
                session.fitFollowsArea = false;
                return;
            }
            FHost.actResetViewExecute();
            session.fittedView = view;
        };
    }
    FHost.actResetViewExecute();
    s.fitFollowsArea = true;
    s.fittedView = view;
    s.fittedSnapshot = newestSnapshot(FEditor.state());
}

void TProjectCommands::keepFitAcrossOwnEdit()
{
    TProjectSession& s = projectSession();
    if (s.fitFollowsArea && s.fittedView == FEditor.canvas().View)
        s.fittedSnapshot = newestSnapshot(FEditor.state());
}

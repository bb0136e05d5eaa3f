#pragma once
// The project of a window: the project file (save, Save As, load with the
// swap of the whole document), the project commands (New, Open, Save, Save As,
// the demo project, the save question), the built-in archives unpacked at
// start, and the autosave with its recovery at start-up.
//
// The window makes one and holds it for its life; it reaches the window only
// as an editor (canvas/editor.h) and the editor's panel host
// (canvas/panel_host.h).
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDateTime;
class QObject;
class TBackgroundProjectWriter;
class TEditor;
class TPanelHost;
class TfrmHidewright;
struct TProjectCapture;
struct TProjectSession;

// How a project load ended: the file was read, it was not a project (the
// open project stays), or it could not be read at all (the open project stays).
enum class TProjectLoadOutcome { Loaded, NotProject, Unreadable };

class TProjectCommands {
public:
    // `editor` is the window, and the window is its panel host; the window
    // makes its document first, and it lives as long as this.
    explicit TProjectCommands(TEditor& editor);
    ~TProjectCommands();
    TProjectCommands(const TProjectCommands&) = delete;
    TProjectCommands& operator=(const TProjectCommands&) = delete;

    // ---- project file ----------------------------------------------------------------
    // Writes the document to the project file (Save As when untitled). A failed
    // write leaves everything as it was and returns false; the failure goes to
    // `error` when given (the autosave), else to an error message.
    bool saveProject(QString* error = nullptr);
    // Asks for a file name (preset from the project file) and saves there;
    // false when cancelled or when the save failed (the file name then stays).
    bool saveProjectAs();
    // Replaces the document by the file's project. Nothing of the open project
    // changes unless the whole file was read. True once it has run, also after
    // the "NotHWCFile" message; false only for a file that cannot be read.
    bool loadProject(const QString& fileName, TProjectLoadOutcome* outcome = nullptr);
    // The ID counter := the largest shape or group ID of the document.
    void updateLastId();
    // Hands the project reader to the command line; `of` finds the project
    // of the window the command line belongs to. A reader registered before
    // (a test's) stays.
    static void installProjectFile(std::function<TProjectCommands*(TfrmHidewright*)> of);

    // ---- project commands, autosave and recovery ---------------------------------------
    // Gives the project actions their shortcuts and commands, and the memo box
    // its handlers.
    void installProjectCommands();
    // Marks the document changed, stamping its change time, or unchanged (the
    // time stays).
    void setProjectChanged(bool changed);
    // The save question; true when the caller may drop the document (this
    // window's autosave file is then deleted).
    bool confirmSaveChanges();
    void newProject();
    void openProject();
    // Save and Save As; a written project deletes this window's autosave file.
    bool saveProjectCommand();
    bool saveProjectAsCommand();
    QString demoProjectFileName() const;
    void actOpenDemoProjectExecute();
    // Unpacks the built-in parts into the per-user folder (FSystemRepositoryFiles)
    // and the demo projects; a failure is reported once and the start goes on.
    void extractSystemRepository();
    void extractDemoProjects();
    // The autosave file's number: one whose file does not exist, held by a
    // lock for the window's life.
    void acquireAutosaveSlot();
    QString getAutosaveFileName() const;
    void deleteAutosaveFile();
    // The once-a-second tick of the autosave. The document is written on a
    // thread of its own from the undo history's records (the window is not
    // held while it is turned into text and written); only when the newest
    // snapshot does not hold the document as it stands is it written here.
    void TimerAutoSaveTimer();
    // An autosave being written in the background.
    bool autosaveWriting() const;
    // Waits for the autosave being written and takes its end now.
    void waitForAutosave();
    // Gives up the autosave being written (nothing of it is written) and
    // waits for its thread: before a save, a deletion of the autosave file
    // and the window's end.
    void stopAutosaveWriting();
    bool recoverAutosave();
    // Every road that opens a project (File > Open, the command line, the
    // demo, the recovery) ends here: the view is fitted to the drawing, and it
    // is fitted again while the drawing area takes its size (the window shown
    // or resized) until the user moves the view or edits.
    void fitViewToOpenedProject();
    // Says that unsaved work was recovered and when it was last autosaved.
    void announceRecoveredWork(const QDateTime& written);

    // The paths unpacking the system parts gave, one per entry.
    QStringList FSystemRepositoryFiles;
    // Set while a project is read or written; the autosave tick waits.
    bool FProjectIoBusy = false;
    // The number that names this window's autosave file.
    QString FRandomStr;

private:
    bool writeOwnAutosave(QString* error);
    // The memo box's text into the document (CR LF breaks).
    void commitMemoBox();
    // The end of an autosave write: the save time, the status line, the
    // report of failures.
    void autosaveWritten(bool ok, const QString& failure, const QString& fileName, const QDateTime& taken,
                         const TProjectCapture& capture);
    // The document, memo or print pages differ from the capture.
    bool changedSince(const TProjectCapture& capture) const;
    void reportAutosave(bool ok, const QString& failure);
    QString translated(const char* key, const char* english) const;
    TProjectSession& projectSession();
    // The memo box: its edits mark the project changed, and the pointer
    // leaving it commits its text.
    void memoProjectChangeTracking();
    void memoProjectMouseLeave();
    // The duplicates question of the opened document: asked now when the
    // window shows it, else once the window has shown and painted it.
    void askAboutDuplicatesWhenShown();
    void askAboutDuplicates();
    // An edit the program makes right after an open (not the user's) keeps
    // the view following the drawing area's size.
    void keepFitAcrossOwnEdit();

    TEditor& FEditor;
    TPanelHost& FHost;
    std::unique_ptr<TProjectSession> FProjectSession;
    // The receiver of the actions' and the memo box's signals: they end with
    // this object, not with the window.
    std::unique_ptr<QObject> FContext;
    // The duplicates question waiting for the first paint of the drawing; it
    // goes with the document it is about.
    std::unique_ptr<QObject> FDuplicatesQuestion;
    // The autosave's writing thread; it ends before FContext, which receives
    // its end.
    std::unique_ptr<TBackgroundProjectWriter> FAutosaveWriter;
};

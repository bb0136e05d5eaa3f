#pragma once
// Autosave and recovery without a window: the clock of the document's times,
// the tick's decision, the window's own autosave file (a number whose file
// does not exist, held by a lock for the window's life), the name a taken-over
// file gets, the walk over files left behind, and the report of failing
// autosave writes.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLockFile;
class TShapeList;

// ---- the clock of change, save and operation times -----------------------------------
// The current time of the document's stamps: the real clock unless a test set
// another.
QDateTime documentNow();
// Installs a clock (an empty function restores the real one).
void setDocumentClock(std::function<QDateTime()> clock);

// ---- the tick ------------------------------------------------------------------------
// Whether the once-a-second tick saves now: the document is marked changed,
// its change is later than its last save, and both the last operation and the
// last save lie at least three seconds back. A time never set counts as long
// ago.
bool autosaveDue(bool changed, const QDateTime& lastChange, const QDateTime& lastSaved,
                 const QDateTime& lastOperated, const QDateTime& now);
bool autosaveDue(const TShapeList& doc, const QDateTime& now);

// ---- file names ------------------------------------------------------------------------
// "<folder>/autosave_<number>.tmp" and the lock beside it, "autosave_<number>.lock".
QString autosaveFileName(const QString& folder, const QString& number);
QString autosaveLockName(const QString& autosaveFile);
// The name a taken-over file gets: "autosave" becomes "delete_anytime" in the
// file name (never in the folders above it), and while a file of that name
// exists an "a" goes before ".tmp".
QString takenOverName(const QString& autosaveFile);

// This window's autosave file: a number whose file does not exist yet, kept by
// a lock for as long as the object lives, so that no other window draws the
// same number and no starting window takes the file over.
class TAutosaveSlot {
public:
    TAutosaveSlot();
    ~TAutosaveSlot();
    TAutosaveSlot(const TAutosaveSlot&) = delete;
    TAutosaveSlot& operator=(const TAutosaveSlot&) = delete;
    // Draws numbers (0 .. 9999 from `draw`) until one is free; false when none
    // could be taken after many draws (the number is then the last drawn, unlocked).
    bool acquire(const QString& folder, const std::function<int()>& draw);
    QString number() const { return FNumber; }
    QString fileName() const { return FFileName; }
    bool locked() const;

private:
    QString FNumber;
    QString FFileName;
    std::unique_ptr<QLockFile> FLock;
};

// ---- recovery at start-up ------------------------------------------------------------------
struct TRecoveryEnv {
    QString folder;
    // Reads a project into the window; true when the document now holds it.
    std::function<bool(const QString& file)> load;
    // Writes the window's own autosave file of the document just read; true
    // when written.
    std::function<bool()> saveOwn;
    // Shows an error message.
    std::function<void(const QString& text)> error;
};

// Takes over the first autosave file another window left behind: files whose
// lock a live window holds are skipped, as are files that vanish before the
// rename (another starting window took them). A file is renamed, read, this
// window's own copy written, and only then is the taken-over file deleted. A
// file that cannot be renamed or read stays and "Autosave data error: " + CR +
// its name is shown; the next file is tried. Returns the taken-over file's
// new name (deleted by now), or an empty text when none was taken.
QString recoverAutosaveFiles(const TRecoveryEnv& env);

// Sets a flag for the scope's life (the window's "a project is being read or
// written", which the tick respects).
struct TBusyScope {
    explicit TBusyScope(bool& flag) : FFlag(flag), FWas(flag) { FFlag = true; }
    ~TBusyScope() { FFlag = FWas; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
    bool& FFlag;
    bool FWas;
};

// ---- failing autosave writes -------------------------------------------------------------------
// Reports a run of failing autosave writes once and says when writing works
// again; the tick keeps trying quietly in between.
class TAutosaveFailureReport {
public:
    enum class Action { None, ReportFailure, ReportRecovered };
    Action written();
    Action failed();
    bool failing() const { return FFailing; }

private:
    bool FFailing = false;
};

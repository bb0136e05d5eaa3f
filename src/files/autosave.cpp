/*
 * Decides when an unsaved document is written to its autosave file, and brings back files left by
 * windows that ended without removing them. The pure decision autosaveDue works on time stamps,
 * while TAutosaveSlot and recoverAutosaveFiles coordinate windows through a lock file beside each
 * autosave file. A slot takes a number under its lock, and recovery takes a file only after
 * winning that same lock, then renames it out of the search pattern. TAutosaveFailureReport is a
 * separate two-state switch that turns repeated results into single messages.
 */
#include "files/autosave.h"

#include "model/shape_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {

// Setter and reader share this one function object; being a local static it is built on first use,
// so a call during static initialisation finds it ready.
std::function<QDateTime()>& clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// Milliseconds from `from` to `to`; a time never set lies long ago.
qint64 msSince(const QDateTime& from, const QDateTime& to)
{
    // msecsTo gives 0 for an invalid time, which would read as "just now" and hold the save back.
    if (!from.isValid())
        return std::numeric_limits<qint64>::max();
    return from.msecsTo(to);
}

constexpr qint64 kQuietMs = 3000;

} // namespace

QDateTime documentNow()
{
    const auto& clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setDocumentClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

bool autosaveDue(bool changed, const QDateTime& lastChange, const QDateTime& lastSaved,
                 const QDateTime& lastOperated, const QDateTime& now)
{
    if (!changed || !lastChange.isValid())
        return false;
    // Equal stamps count as saved, so a change in the same millisecond as the save does not
    // trigger another.
    if (lastSaved.isValid() && lastChange <= lastSaved)
        return false;
    // With now at 12:00:10.000, an operation at 12:00:07.000 gives 3000 and passes, while one at
    // 12:00:07.001 gives 2999 and waits.
    return msSince(lastOperated, now) >= kQuietMs && msSince(lastSaved, now) >= kQuietMs;
}

bool autosaveDue(const TShapeList& doc, const QDateTime& now)
{
    return autosaveDue(doc.IsChanged(), doc.LastChangeTime(), doc.LastSavedTime(), doc.LastOperatedTime(), now);
}

QString autosaveFileName(const QString& folder, const QString& number)
{
    return QDir(folder).filePath(QStringLiteral("autosave_") + number + QStringLiteral(".tmp"));
}

QString autosaveLockName(const QString& autosaveFile)
{
    QString name = autosaveFile;
    if (name.endsWith(QLatin1String(".tmp")))
        name.chop(4);
    return name + QStringLiteral(".lock");
}

QString takenOverName(const QString& autosaveFile)
{
    const QFileInfo info(autosaveFile);
    const QDir dir = info.dir();
    QString base = info.fileName();
    // The new name no longer matches "autosave*.tmp", so a later recovery walk does not pick the
    // file up again.
    base.replace(QLatin1String("autosave"), QLatin1String("delete_anytime"));
    QString candidate = dir.filePath(base);
    while (QFileInfo::exists(candidate)) {
        if (base.endsWith(QLatin1String(".tmp")))
            base.insert(base.size() - 4, QLatin1Char('a'));
        else
            base += QLatin1Char('a');
        candidate = dir.filePath(base);
    }
    return candidate;
}

// Constructor and destructor are defined here because unique_ptr needs the complete QLockFile,
// which the header only forward-declares.
TAutosaveSlot::TAutosaveSlot() = default;
TAutosaveSlot::~TAutosaveSlot() = default;

bool TAutosaveSlot::acquire(const QString& folder, const std::function<int()>& draw)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        FNumber = QString::number(draw());
        FFileName = autosaveFileName(folder, FNumber);
        if (QFileInfo::exists(FFileName))
            continue;
        auto lock = std::make_unique<QLockFile>(autosaveLockName(FFileName));
        // Only a dead owner makes a lock stale, never its age.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        // Another window may have written the file between the look and the lock.
        if (QFileInfo::exists(FFileName))
            continue;
        // The lock reaches the member only after both checks; on the paths that continue, the
        // local lock is destroyed and thereby released.
        FLock = std::move(lock);
        return true;
    }
    FLock.reset();
    return false;
}

bool TAutosaveSlot::locked() const
{
    return FLock && FLock->isLocked();
}

QString recoverAutosaveFiles(const TRecoveryEnv& env)
{
    const QDir dir(env.folder);
    // The list is a snapshot in name order, so autosave_10.tmp comes before autosave_9.tmp, and a
    // listed file may be gone when its turn comes.
    const QStringList names =
        dir.entryList({QStringLiteral("autosave*.tmp")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString file = dir.filePath(name);
        if (!QFileInfo::exists(file))
            continue;
        // A live window holds the lock of its own file.
        QLockFile lock(autosaveLockName(file));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        const QString newName = takenOverName(file);
        if (!QFile::rename(file, newName)) {
            // Gone before the rename: another starting window took it.
            if (QFileInfo::exists(file) && env.error)
                env.error(QStringLiteral("Autosave data error: \r") + newName);
            continue;
        }
        // The lock guards the old name, which is free after the rename, so it need not be held
        // during the load.
        lock.unlock();
        if (!env.load || !env.load(newName)) {
            if (env.error)
                env.error(QStringLiteral("Autosave data error: \r") + newName);
            continue;
        }
        // The work lives in this window's own file before the old one goes.
        if (env.saveOwn && env.saveOwn())
            QFile::remove(newName);
        // Also reached when saveOwn is unset or fails; the renamed file then stays on disk.
        return newName;
    }
    return QString();
}

TAutosaveFailureReport::Action TAutosaveFailureReport::written()
{
    // The results failed, failed, written, written give ReportFailure, None, ReportRecovered,
    // None.
    if (!FFailing)
        return Action::None;
    FFailing = false;
    return Action::ReportRecovered;
}

TAutosaveFailureReport::Action TAutosaveFailureReport::failed()
{
    if (FFailing)
        return Action::None;
    FFailing = true;
    return Action::ReportFailure;
}

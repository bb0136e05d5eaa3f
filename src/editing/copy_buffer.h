#pragma once
// The copy buffer: Copy and Cut write the selection to "copied_shapes.json"
// in the per-user folder, and every Paste reads that file again, so that a
// copy made in one window of the user can be pasted in any other (further
// windows are processes of their own sharing the folder). The file is the
// only buffer: whatever was copied last, in whichever window, is pasted.
//
// The writer and the reader need no window; the commands work on a TEditor.
#include "model/bounded_file.h"
#include "model/hw_types.h"
#include "model/json.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TEditor;
class THW_Path;
struct TCopyBufferReadEnv;
class TPrickingIronGroup;
class TPrickingIronPresets;

// What the move-or-copy dialog hands back.
struct TMoveOrCopyRequest {
    double DistanceX = 0.0;  // mm, positive to the right
    double DistanceY = 0.0;  // mm, positive downwards
    bool CopyInsteadOfMove = false;
};

// A copy of at least this many shapes writes its file on a thread of its
// own (about a twentieth of a second of work on one core).
inline constexpr size_t kCopyWrittenApartFrom = 20000;
// A file of at least this many bytes (some 7,000 shapes) is read by Paste on
// a thread of its own.
inline constexpr qint64 kCopyReadApartFromBytes = qint64(4) << 20;

class TCopyBuffer {
public:
    TCopyBuffer();
    // Waits for a write still under way (its end is not shown then).
    ~TCopyBuffer();
    TCopyBuffer(const TCopyBuffer&) = delete;
    TCopyBuffer& operator=(const TCopyBuffer&) = delete;

    // The full name of "copied_shapes.json" (empty: nothing can be copied).
    QString FileName;
    // The shapes last copied or cut in this window, or last read by Paste
    // (FCopyBuffer). Never changed once here: a Copy may share them with
    // the undo history's records, and every Paste inserts copies.
    std::vector<std::shared_ptr<const THW_Path>> Shapes;
    // The file `Shapes` stand for, as this window wrote or read it. While the
    // file is still that one (no window has written it since), Paste takes
    // `Shapes` without reading the file again: every value a record holds is
    // a value of its shape, so they are what a read would give.
    TFileIdentity FShapesFile;
    // The presets holes are matched against (null: none), and the list that
    // keeps the irons made for references no preset matches. That list is
    // shared with the project reader and lives as long as the window, since
    // shapes, snapshots and this buffer point at its irons. Null: the
    // buffer's own list.
    const TPrickingIronPresets* Presets = nullptr;
    std::vector<std::unique_ptr<TPrickingIronGroup>>* UnknownIrons = nullptr;
    // Shows the move-or-copy dialog; false when it was not left with OK.
    // Unset: the command does nothing.
    std::function<bool(TMoveOrCopyRequest& request)> askMoveOrCopy;
    // Brings the select tool to the front for the pasted shapes. Unset: the
    // select button is checked.
    std::function<void()> switchToSelectTool;
    // Paste centres the shapes on the mouse pointer (off only while a move or
    // copy by distance runs).
    bool FUseMousePasteMode = true;

    // Run by copyBufferOf before the buffer is handed out: the window fills in
    // the file name and the presets, which it knows only once it is created.
    std::function<void(TCopyBuffer&)> Prepare;

    std::vector<std::unique_ptr<TPrickingIronGroup>>& unknownIrons();

    // A copy of many shapes is written on a thread of its own, from the
    // copied records, so that the window is not held while they are turned
    // into text. Meanwhile Paste in this window takes `Shapes` (the file will
    // hold them), and every write and read of the file, in any window, waits
    // for it through the lock beside the file, so that the copy made last is
    // the one the file keeps. Its end is taken on the window's thread as soon
    // as the event loop runs: the identity of the file written, or the error
    // shown.
    // Nothing thrown while the file is made leaves that thread: it ends as a
    // write that failed (the old file whole, no temporary file, the lock
    // beside the file released).
    bool writePending() const { return FPending != nullptr; }
    // Waits for the pending write and takes its end now, the error shown.
    void finishPendingWrite();
    // Waits for the pending write and takes its end now without showing it:
    // false, with `failure` (when given) set, when it failed. The window's
    // end calls this before it frees the irons the copied holes name.
    bool waitForPendingWrite(QString* failure);
    // Starts writing `shapes` to FileName on a thread of its own.
    void startWriting(std::vector<std::shared_ptr<const THW_Path>> shapes);

    // Called on the writing thread before the file is made (tests: a slow
    // write, or one that throws).
    static std::function<void()>& beforeWritingHook();

    // Paste reads a large file, or one another window is still writing, on
    // a thread of its own, so that the window is not held meanwhile: the
    // status bar says that it reads, and the shapes are pasted, following
    // the pointer, when the read has ended (as the event loop runs). The
    // thread reads only what it owns: the file's bytes, the shapes it makes
    // and the irons' references, which are matched against the presets on
    // the window's thread when the shapes arrive.
    bool readPending() const { return FReading != nullptr; }
    // The pending read has ended: its shapes are pasted as soon as the event
    // loop runs (benchmarks time that landing by itself).
    bool readEnded() const;
    // Starts reading the file for a paste in `editor` (the shapes read
    // replace `Shapes`, as a read by Paste does).
    void startReading(TEditor& editor, const TCopyBufferReadEnv& env);
    // Gives the read under way up (Escape, or any other command): nothing
    // of it is pasted, and the status bar shows what it showed before.
    void giveUpReading();
    // Called on the reading thread before the file is looked at (tests: a
    // slow read, or one that throws).
    static std::function<void()>& beforeReadingHook();

private:
    std::vector<std::unique_ptr<TPrickingIronGroup>> FOwnUnknownIrons;
    struct TPendingWrite;
    static void writeJob(TPendingWrite& job, const QString& fileName);
    std::shared_ptr<TPendingWrite> FPending;
    struct TPendingRead;
    static void readJob(TPendingRead& job);
    void takeRead(TPendingRead* job);
    void joinEndedReads(bool all);
    std::shared_ptr<TPendingRead> FReading;
    // Reads given up whose threads may still run; joined once they ended.
    std::vector<std::shared_ptr<TPendingRead>> FGivenUpReads;
    // Where the end of a write is told (on the thread that made the buffer).
    std::unique_ptr<QObject> FReceiver;
};

// The buffer bound to the editor (a window binds its own when it is built).
// An editor without one gets a shared buffer without a file: Copy then
// reports that it cannot write and Paste finds nothing.
TCopyBuffer& copyBufferOf(TEditor& editor);

// Binds a buffer to an editor for the life of the binding.
class TCopyBufferBinding {
public:
    TCopyBufferBinding(TEditor& editor, TCopyBuffer& buffer);
    ~TCopyBufferBinding();
    TCopyBufferBinding(const TCopyBufferBinding&) = delete;
    TCopyBufferBinding& operator=(const TCopyBufferBinding&) = delete;

private:
    TEditor* FEditor;
};

// ---- the file ---------------------------------------------------------------------------
// The file's bytes: UTF-8 byte-order mark, one compact JSON object
// {"meta":{"file_type":"HidewrightCAD_Copied_Shapes","version":"3.0.2"},
// "shapes":[...]} with every character outside printable ASCII escaped, CR LF.
QByteArray copyBufferFileBytes(const std::vector<const THW_Path*>& shapes);
// Writes the file atomically. False, with `error` set, when it could not be
// written; the old file is then left whole. `written`, when given, receives
// the identity of the file written (invalid on failure).
bool saveCopyBuffer(const QString& fileName, const std::vector<const THW_Path*>& shapes, QString* error = nullptr,
                    TFileIdentity* written = nullptr);

// How a read ended.
enum class TCopyBufferReadResult { Read, NoFile, Unreadable };

struct TCopyBufferReadEnv {
    const TPrickingIronPresets* Presets = nullptr;
    // Where irons made for unknown references go (required).
    std::vector<std::unique_ptr<TPrickingIronGroup>>* UnknownIrons = nullptr;
    // Defaults of the shapes read: the current line type.
    TAlphaColor Color = 0xFF000000u;
    float Thickness = 1.0f;
    TStrokeDash Dash = TStrokeDash::Solid;
    // Set: the irons' references ("pr") are kept here, with the index of
    // their shape, in place of being matched (the presets are not read and
    // no iron is made); resolveOpenIrons matches them afterwards.
    std::vector<std::pair<size_t, TJsonValue>>* OpenIrons = nullptr;
    // Set: the read stops, as unreadable, once this turns true.
    const std::atomic<bool>* GiveUp = nullptr;
};

// Matches the references kept by a read with OpenIrons against the presets
// and gives each shape its iron. False when a reference is refused: the
// read is then refused as a whole (no iron is added to `unknownIrons`).
bool resolveOpenIrons(std::vector<std::unique_ptr<THW_Path>>& shapes,
                      const std::vector<std::pair<size_t, TJsonValue>>& open, const TPrickingIronPresets* presets,
                      std::vector<std::unique_ptr<TPrickingIronGroup>>& unknownIrons);

// Empties `out` and fills it from the file's bytes. All or nothing: text that
// is no JSON object, a "shapes" that is no array, or any record the shape
// reader refuses leaves `out` empty (and adds no iron to the unknown list).
TCopyBufferReadResult readCopyBufferBytes(const QByteArray& bytes, const TCopyBufferReadEnv& env,
                                          std::vector<std::unique_ptr<THW_Path>>& out);
// The same from the file; a missing file is NoFile and reads as empty.
// `read`, when given, receives the identity of the file the bytes came from
// (invalid unless the result is Read).
TCopyBufferReadResult loadCopyBuffer(const QString& fileName, const TCopyBufferReadEnv& env,
                                     std::vector<std::unique_ptr<THW_Path>>& out, TFileIdentity* read = nullptr);

// ---- the commands ------------------------------------------------------------------------
// Inserts copies of the editor's buffer into the document on the active layer,
// selected, with fresh ids and group ids; in mouse-paste mode centred on the
// last mouse position, else moved by `offset` (mm). Pushes one undo snapshot.
// Returns the pasted shapes (null-free, owned by the document). `made`, when
// given, holds copies of the buffer's shapes in its order, made beforehand:
// they are inserted in place of new copies when every shape is pasted.
std::vector<THW_Path*> pasteCopyBuffer(TEditor& editor, const TPointF& offset, bool addIntersections,
                                       std::vector<std::unique_ptr<THW_Path>>* made = nullptr);

// Copy: the selected shapes (every layer) to the buffer and the file. False
// when nothing was selected or the file could not be written (then the
// message is shown).
bool actCopyToClipboardExecute(TEditor& editor);
// Cut: writes the file first and removes the shapes only when it was written.
bool actCutToClipboardExecute(TEditor& editor);
void actPasteFromClipboardExecute(TEditor& editor);
void actMoveOrCopyWithSetDistanceExecute(TEditor& editor);

void registerCopyBufferCommands();

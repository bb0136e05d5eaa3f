#pragma once
// Writes a project file on a thread of its own, so that the window is not
// held while a large document is turned into text and written (the
// autosave). One write at a time: it starts from a capture (the document as
// the undo history's shared records hold it, project_file.h) and ends with an
// atomic write, so that the file on disk is always one whole document, old
// or new. Its end is told on the thread of `receiver` (the window's).
//
// A write that is cancelled writes nothing: once cancelAndWait returns, this
// object writes no file until it is started again, and no older document can
// land on a file after a newer one.
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QObject;
struct TProjectCapture;

class TBackgroundProjectWriter {
public:
    // ok: the file was written; failure: why not.
    using TDone = std::function<void(bool ok, const QString& failure)>;

    TBackgroundProjectWriter();
    // Cancels a running write and waits for its thread.
    ~TBackgroundProjectWriter();
    TBackgroundProjectWriter(const TBackgroundProjectWriter&) = delete;
    TBackgroundProjectWriter& operator=(const TBackgroundProjectWriter&) = delete;

    // Starts writing the capture to `fileName`; `done` runs on the thread of
    // `receiver` once it has ended (never when cancelled first, nor when the
    // receiver is gone). False (nothing started) while a write runs or when
    // no thread can be started.
    bool start(std::shared_ptr<const TProjectCapture> capture, const QString& fileName, QObject* receiver,
               TDone done);
    // A write started and not yet told to its receiver.
    bool running() const { return FRunning; }
    // Gives up the running write (nothing is written when the text is not
    // complete yet; a write that is being committed ends) and waits for its
    // thread; its `done` is not called.
    void cancelAndWait();
    // Waits for the running write to end and runs its `done` now, on the
    // calling thread (the receiver's).
    void finishNow();

    // Called on the writing thread before the text is made (tests: on which
    // thread the work runs, and that the window is free meanwhile).
    static std::function<void()>& beforeSerialisingHook();

private:
    struct TJob;
    void run(const std::shared_ptr<TJob>& job, QObject* receiver);
    // Takes the job by value: it may be the one FJob holds, which it lets go.
    void deliver(std::shared_ptr<TJob> job);
    void joinThread();

    std::thread FThread;
    std::shared_ptr<TJob> FJob;
    bool FRunning = false;
};

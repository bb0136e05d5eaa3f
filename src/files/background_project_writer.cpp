#include "files/background_project_writer.h"

#include "files/project_file.h"
#include "model/atomic_file.h"
#include "model/exception_text.h"

#include <QMetaObject>
#include <QObject>

#include <system_error>

struct TBackgroundProjectWriter::TJob {
    std::shared_ptr<const TProjectCapture> capture;
    QString fileName;
    TDone done;
    // Set by the window's thread to give the write up; read by the writer.
    std::atomic<bool> cancel{false};
    // Set by the writer before it tells its end.
    bool ok = false;
    QString failure;
    // Window's thread only: the job was given up or told already.
    bool abandoned = false;
    bool delivered = false;
};

std::function<void()>& TBackgroundProjectWriter::beforeSerialisingHook()
{
    static std::function<void()> hook;
    return hook;
}

TBackgroundProjectWriter::TBackgroundProjectWriter() = default;

TBackgroundProjectWriter::~TBackgroundProjectWriter()
{
    cancelAndWait();
}

bool TBackgroundProjectWriter::start(std::shared_ptr<const TProjectCapture> capture, const QString& fileName,
                                     QObject* receiver, TDone done)
{
    if (FRunning || !capture || !receiver)
        return false;
    joinThread();
    auto job = std::make_shared<TJob>();
    job->capture = std::move(capture);
    job->fileName = fileName;
    job->done = std::move(done);
    FJob = job;
    FRunning = true;
    try {
        FThread = std::thread([this, job, receiver] { run(job, receiver); });
    } catch (const std::system_error&) {
        // No thread to be had: the caller writes on its own.
        FJob.reset();
        FRunning = false;
        return false;
    }
    return true;
}

void TBackgroundProjectWriter::run(const std::shared_ptr<TJob>& job, QObject* receiver)
{
    {
        // Nothing thrown leaves this thread: out of memory, or a failure of a
        // piece made on another core, ends the write as a failed one. The
        // text is made whole before the file is begun, so no file is begun
        // then.
        try {
            // Only reads: the capture's records never change.
            if (const auto& hook = beforeSerialisingHook())
                hook();
            // A file its reader would refuse is never written: the old one stays.
            if (const QString beyond = projectRangeFault(*job->capture); !beyond.isEmpty()) {
                job->failure = QStringLiteral("%1\n%2").arg(job->fileName, beyond);
            } else {
                const QByteArray bytes = projectFileBytes(*job->capture, &job->cancel);
                // Given up: nothing is written, whatever was made.
                if (!job->cancel.load() && !bytes.isEmpty())
                    job->ok = writeFileAtomically(job->fileName, bytes, &job->failure);
            }
        } catch (...) {
            job->ok = false;
            job->failure = QStringLiteral("%1\n%2").arg(job->fileName, currentExceptionText());
        }
        // The capture is let go on the window's thread (deliver, or the end
        // of the event that carries the job): the records are freed where
        // the history frees them.
        // The receiver outlives this thread: the writer's owner ends the
        // thread before it lets the receiver go.
        QMetaObject::invokeMethod(receiver, [this, job] { deliver(job); }, Qt::QueuedConnection);
    }
}

void TBackgroundProjectWriter::deliver(std::shared_ptr<TJob> job)
{
    // A job given up (the writer may be gone by now) or told already.
    if (job->abandoned || job->delivered || job != FJob)
        return;
    joinThread();
    job->delivered = true;
    job->capture.reset();
    FJob.reset();
    FRunning = false;
    if (job->done)
        job->done(job->ok, job->failure);
}

void TBackgroundProjectWriter::cancelAndWait()
{
    const std::shared_ptr<TJob> job = std::move(FJob);
    if (job) {
        job->cancel.store(true);
        job->abandoned = true;
    }
    joinThread();
    // The event that would have told the end still holds the job: the
    // document it was writing is let go now, not when that event comes.
    if (job) {
        job->capture.reset();
        job->done = nullptr;
    }
    FRunning = false;
}

void TBackgroundProjectWriter::finishNow()
{
    if (!FJob)
        return;
    joinThread();
    deliver(FJob);
}

void TBackgroundProjectWriter::joinThread()
{
    if (FThread.joinable())
        FThread.join();
}

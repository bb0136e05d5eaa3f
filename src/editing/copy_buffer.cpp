#include "editing/copy_buffer.h"

#include "ui/prompts.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/selection.h"
#include "canvas/delete_shapes.h"
#include "canvas/editor_envs.h"
#include "model/move_shape.h"
#include "editing/shape_commands.h"
#include "editing/undo_commands.h"
#include "canvas/mandala_items.h"
#include "model/bounded_file.h"
#include "model/exception_text.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections_in_order.h"
#include "model/json.h"
#include "model/parallel_pieces.h"
#include "model/pricking_iron.h"
#include "model/save_file.h"
#include "model/shared_copies.h"
#include "model/shape_list.h"
#include "model/shape_range.h"
#include "model/undo_history.h"
#include "model/version.h"
#include "canvas/pricking_iron_presets.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMetaObject>
#include <QSaveFile>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

// A write of the file under way on a thread of its own.
struct TCopyBuffer::TPendingWrite {
    std::vector<std::shared_ptr<const THW_Path>> shapes;
    std::unique_ptr<QLockFile> lock;
    std::thread thread;
    // Set by the writing thread; read once it was joined.
    bool ok = false;
    QString error;
    TFileIdentity written;
};

// A read of the file for a paste, on a thread of its own. The thread reads
// and writes only this record until it has ended (`ended`); the window's
// thread reads the results once it has joined the thread.
struct TCopyBuffer::TPendingRead {
    QString fileName;
    TCopyBufferReadEnv env;
    // The file the buffer's shapes stand for when the read began: a file
    // still in that state is not read again.
    TFileIdentity known;
    TEditor* editor = nullptr;
    QString statusBefore;
    QString statusShown;
    std::atomic<bool> giveUp{false};
    std::atomic<bool> ended{false};
    std::thread thread;
    // Set by the reading thread.
    bool current = false;
    TCopyBufferReadResult result = TCopyBufferReadResult::NoFile;
    std::vector<std::unique_ptr<THW_Path>> shapes;
    std::vector<std::pair<size_t, TJsonValue>> openIrons;
    TFileIdentity identity;
    // Copies of the shapes read, for the paste the read is for (the shapes
    // themselves stay in the buffer for later pastes).
    std::vector<std::unique_ptr<THW_Path>> copies;
};

TCopyBuffer::TCopyBuffer() : FReceiver(std::make_unique<QObject>()) {}

TCopyBuffer::~TCopyBuffer()
{
    if (FReading) {
        FReading->giveUp = true;
        FGivenUpReads.push_back(std::move(FReading));
    }
    joinEndedReads(true);
    waitForPendingWrite(nullptr);
}

std::vector<std::unique_ptr<TPrickingIronGroup>>& TCopyBuffer::unknownIrons()
{
    return UnknownIrons ? *UnknownIrons : FOwnUnknownIrons;
}

namespace {

QHash<const TEditor*, TCopyBuffer*>& bindings()
{
    static QHash<const TEditor*, TCopyBuffer*> map;
    return map;
}

} // namespace

TCopyBuffer& copyBufferOf(TEditor& editor)
{
    static TCopyBuffer unbound;
    TCopyBuffer* b = bindings().value(&editor, &unbound);
    if (b->Prepare)
        b->Prepare(*b);
    return *b;
}

TCopyBufferBinding::TCopyBufferBinding(TEditor& editor, TCopyBuffer& buffer) : FEditor(&editor)
{
    bindings().insert(&editor, &buffer);
}

TCopyBufferBinding::~TCopyBufferBinding()
{
    bindings().remove(FEditor);
}

// ---- the file --------------------------------------------------------------------------------

namespace {

// Records written on one core in a row.
constexpr size_t kRecordsPerPiece = 2048;

// The text of the file in pieces, in order: {"meta":{...},"shapes":[ with a
// byte-order mark, the records a piece of the list at a time (made on the
// machine's cores while the earlier pieces are taken), and ]}. No tree of
// the whole list is ever held.
class TCopyBufferText {
public:
    explicit TCopyBufferText(const std::vector<const THW_Path*>& shapes)
        : FRecords(shapes.size(), kRecordsPerPiece, [&shapes](size_t begin, size_t end) {
              qsizetype bound = 0;
              for (size_t i = begin; i < end; ++i)
                  bound += shapes[i]->recordSizeBound() + 1;
              QByteArray out;
              out.reserve(bound);
              for (size_t i = begin; i < end; ++i) {
                  if (i > 0)
                      out += ',';
                  shapes[i]->appendRecord(out);
              }
              return out;
          })
    {
    }

    bool next(QByteArray& piece)
    {
        if (!FHeadGiven) {
            FHeadGiven = true;
            TJsonValue meta = TJsonValue::object();
            meta.add(QStringLiteral("file_type"), QStringLiteral("HidewrightCAD_Copied_Shapes"));
            meta.add(QStringLiteral("version"), QStringLiteral(HW_VERSION));
            piece = QByteArray("\xEF\xBB\xBF{");
            appendJsonKey(piece, QStringLiteral("meta"));
            appendJson(piece, meta);
            piece += ',';
            appendJsonKey(piece, QStringLiteral("shapes"));
            piece += '[';
            return true;
        }
        if (FRecords.next(piece))
            return true;
        if (FTailGiven)
            return false;
        FTailGiven = true;
        piece = QByteArray("]}\r\n");
        return true;
    }

private:
    TPiecesInOrder FRecords;
    bool FHeadGiven = false;
    bool FTailGiven = false;
};

} // namespace

QByteArray copyBufferFileBytes(const std::vector<const THW_Path*>& shapes)
{
    TCopyBufferText text(shapes);
    QByteArray bytes;
    for (QByteArray piece; text.next(piece);)
        bytes += piece;
    return bytes;
}

namespace {

// The shapes a list holds, as the writer takes them.
template <class TPtr>
std::vector<const THW_Path*> constShapes(const std::vector<TPtr>& list)
{
    std::vector<const THW_Path*> out;
    out.reserve(list.size());
    for (const auto& p : list)
        out.push_back(p.get());
    return out;
}

// How long a write or read waits for the write of another window (or of a
// thread of this one) before it goes ahead anyway.
constexpr int kCopyBufferLockWaitMs = 30000;

// The lock beside the file, taken: every write holds it, so that windows
// write one after another, and every read waits for a write under way. A
// lock left by a window that ended is taken over.
std::unique_ptr<QLockFile> lockCopyBufferFile(const QString& fileName, int waitMs = kCopyBufferLockWaitMs)
{
    auto lock = std::make_unique<QLockFile>(fileName + QStringLiteral(".lock"));
    if (!lock->tryLock(waitMs))
        return nullptr;
    return lock;
}

bool writeCopyBufferFile(const QString& fileName, const std::vector<const THW_Path*>& shapes, QString* error,
                         TFileIdentity* written)
{
    if (written)
        *written = TFileIdentity();
    QString reason;
    bool saved = false;
    if (!fileName.isEmpty()) {
        // The whole text is made before the file is begun: making it may
        // fail (out of memory), and a failure then leaves no file begun.
        // Its pieces are handed on as they stand, without being joined.
        std::vector<QByteArray> pieces;
        {
            TCopyBufferText text(shapes);
            for (QByteArray piece; text.next(piece);)
                pieces.push_back(std::move(piece));
        }
        size_t next = 0;
        saved = saveFileAtomically(
            fileName,
            [&pieces, &next](QByteArray& piece) {
                if (next == pieces.size())
                    return false;
                piece = std::move(pieces[next++]);
                return true;
            },
            &reason);
    }
    if (!saved) {
        if (error)
            *error = fileName.isEmpty() ? QStringLiteral("No file name for the copied shapes")
                                        : QStringLiteral("%1: %2").arg(fileName, reason);
        return false;
    }
    if (written)
        *written = fileIdentity(fileName);
    return true;
}

} // namespace

bool saveCopyBuffer(const QString& fileName, const std::vector<const THW_Path*>& shapes, QString* error,
                    TFileIdentity* written)
{
    const std::unique_ptr<QLockFile> lock = fileName.isEmpty() ? nullptr : lockCopyBufferFile(fileName);
    return writeCopyBufferFile(fileName, shapes, error, written);
}

std::function<void()>& TCopyBuffer::beforeWritingHook()
{
    static std::function<void()> hook;
    return hook;
}

void TCopyBuffer::writeJob(TPendingWrite& job, const QString& fileName)
{
    // Nothing thrown leaves the writing thread: the copy fails as a write
    // that could not be made does, and the lock beside the file goes.
    try {
        if (const auto& hook = beforeWritingHook())
            hook();
        job.ok = writeCopyBufferFile(fileName, constShapes(job.shapes), &job.error, &job.written);
    } catch (...) {
        job.ok = false;
        job.error = QStringLiteral("%1: %2").arg(fileName, currentExceptionText());
    }
    if (!job.ok)
        job.written = TFileIdentity();
    job.lock.reset();
}

void TCopyBuffer::startWriting(std::vector<std::shared_ptr<const THW_Path>> shapes)
{
    finishPendingWrite();
    auto job = std::make_shared<TPendingWrite>();
    job->shapes = std::move(shapes);
    // Taken here, before this returns: a paste in another window from now on
    // waits for this copy.
    job->lock = lockCopyBufferFile(FileName);
    FShapesFile = TFileIdentity();
    TPendingWrite* raw = job.get();
    const QString fileName = FileName;
    QObject* receiver = FReceiver.get();
    try {
        // The thread reads the records it holds and the irons they name:
        // the window waits for it before it frees those (waitForPendingWrite).
        job->thread = std::thread([this, raw, fileName, receiver] {
            writeJob(*raw, fileName);
            QMetaObject::invokeMethod(
                receiver,
                [this, raw] {
                    if (FPending.get() == raw)
                        finishPendingWrite();
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: written here and now.
        writeJob(*job, fileName);
    }
    FPending = std::move(job);
    if (!FPending->thread.joinable())
        finishPendingWrite();
}

TCopyBufferReadResult readCopyBufferBytes(const QByteArray& bytes, const TCopyBufferReadEnv& env,
                                          std::vector<std::unique_ptr<THW_Path>>& out)
{
    out.clear();
    static const TPrickingIronPresets noPresets;
    const TPrickingIronPresets& presets = env.Presets ? *env.Presets : noPresets;
    std::vector<std::unique_ptr<TPrickingIronGroup>> spare;
    auto& irons = env.UnknownIrons ? *env.UnknownIrons : spare;
    const size_t ironsBefore = irons.size();
    // Each record becomes its shape as soon as it is parsed, and its tree is
    // freed. A refused record refuses the file unless a later list of shapes
    // replaces its list; the parse goes on so that such a list is found.
    struct TShapeSink : TJsonItemSink {
        const TPrickingIronPresets& presets;
        const TCopyBufferReadEnv& env;
        std::vector<std::unique_ptr<TPrickingIronGroup>>& irons;
        std::vector<std::unique_ptr<THW_Path>> read;
        bool refused = false;
        const size_t ironsBefore;
        TShapeSink(const TPrickingIronPresets& p, const TCopyBufferReadEnv& e,
                   std::vector<std::unique_ptr<TPrickingIronGroup>>& i)
            : presets(p), env(e), irons(i), ironsBefore(i.size()) {}
        // A repeated "shapes" list: only the last one counts, so the shapes
        // and irons made for an earlier one go.
        void begin() override
        {
            read.clear();
            refused = false;
            if (irons.size() > ironsBefore)
                irons.resize(ironsBefore);
            if (env.OpenIrons)
                env.OpenIrons->clear();
        }
        void item(TJsonValue&& rec) override
        {
            if (env.GiveUp && env.GiveUp->load(std::memory_order_relaxed))
                throw TJsonError("the read was given up");
            if (refused)
                return;
            try {
                readRecord(rec);
            } catch (const std::exception&) {
                refused = true;
                read.clear();
            }
        }
        void readRecord(const TJsonValue& rec)
        {
            TPrickingIron* iron = nullptr;
            if (rec.isObject())
                if (const TJsonValue* pr = rec.find(QStringLiteral("pr"))) {
                    if (env.OpenIrons)
                        env.OpenIrons->emplace_back(read.size(), *pr);
                    else
                        iron = presets.resolveIronReference(*pr, true, irons);
                }
            auto p = std::make_unique<THW_Path>(-1, env.Color, env.Thickness, env.Dash, -1);
            p->loadJsonIntoNew(rec, iron);
            read.push_back(std::move(p));
        }
    };
    TShapeSink sink(presets, env, irons);
    bool readable = false;
    try {
        const TJsonValue root = parseJson(bytes, "shapes", sink);
        const TJsonValue* shapes = root.isObject() ? root.find(QStringLiteral("shapes")) : nullptr;
        // An array there is the one whose records the sink holds.
        readable = shapes && shapes->isArray() && !sink.refused;
    } catch (const std::exception&) {
        readable = false;
    }
    if (!readable) {
        // A refused record refuses the file: no shape, and no iron made for it.
        sink.read.clear();
        if (env.OpenIrons)
            env.OpenIrons->clear();
        if (irons.size() > ironsBefore)
            irons.resize(ironsBefore);
        return TCopyBufferReadResult::Unreadable;
    }
    out = std::move(sink.read);
    return TCopyBufferReadResult::Read;
}

namespace {

// loadCopyBuffer with the lock beside the file held by the caller.
TCopyBufferReadResult loadLockedCopyBuffer(const QString& fileName, const TCopyBufferReadEnv& env,
                                           std::vector<std::unique_ptr<THW_Path>>& out, TFileIdentity* read)
{
    out.clear();
    if (read)
        *read = TFileIdentity();
    if (fileName.isEmpty())
        return TCopyBufferReadResult::NoFile;
    const TBoundedRead in = readRegularFile(fileName, kMaxCopyBufferFileBytes);
    if (in.status == TBoundedRead::Status::Missing || in.status == TBoundedRead::Status::NotRegular)
        return TCopyBufferReadResult::NoFile;
    if (!in.ok())
        return TCopyBufferReadResult::Unreadable;
    const TCopyBufferReadResult r = readCopyBufferBytes(in.bytes, env, out);
    if (read && r == TCopyBufferReadResult::Read)
        *read = in.identity;
    return r;
}

} // namespace

TCopyBufferReadResult loadCopyBuffer(const QString& fileName, const TCopyBufferReadEnv& env,
                                     std::vector<std::unique_ptr<THW_Path>>& out, TFileIdentity* read)
{
    // A write under way ends first: the copy made last is the one pasted.
    const std::unique_ptr<QLockFile> lock = fileName.isEmpty() ? nullptr : lockCopyBufferFile(fileName);
    return loadLockedCopyBuffer(fileName, env, out, read);
}

bool resolveOpenIrons(std::vector<std::unique_ptr<THW_Path>>& shapes,
                      const std::vector<std::pair<size_t, TJsonValue>>& open, const TPrickingIronPresets* presets,
                      std::vector<std::unique_ptr<TPrickingIronGroup>>& unknownIrons)
{
    static const TPrickingIronPresets noPresets;
    const TPrickingIronPresets& from = presets ? *presets : noPresets;
    const size_t ironsBefore = unknownIrons.size();
    try {
        for (const auto& [index, pr] : open) {
            if (index >= shapes.size())
                throw TJsonError("a reference to no shape");
            shapes[index]->setPrickingIron(from.resolveIronReference(pr, true, unknownIrons));
        }
    } catch (const std::exception&) {
        if (unknownIrons.size() > ironsBefore)
            unknownIrons.resize(ironsBefore);
        return false;
    }
    return true;
}

std::function<void()>& TCopyBuffer::beforeReadingHook()
{
    static std::function<void()> hook;
    return hook;
}

void TCopyBuffer::readJob(TPendingRead& job)
{
    // Nothing thrown leaves the reading thread: the read ends as one of a
    // file that cannot be read (nothing is pasted), the lock beside the file
    // released.
    try {
        if (const auto& hook = beforeReadingHook())
            hook();
        // A write under way anywhere ends first: the copy made last is the
        // one pasted.
        const std::unique_ptr<QLockFile> lock = lockCopyBufferFile(job.fileName);
        if (job.known.sameFileAs(fileIdentity(job.fileName))) {
            job.current = true;
        } else {
            job.env.OpenIrons = &job.openIrons;
            job.env.GiveUp = &job.giveUp;
            job.result = loadLockedCopyBuffer(job.fileName, job.env, job.shapes, &job.identity);
            if (job.result == TCopyBufferReadResult::Read)
                job.copies = createCopies(constShapes(job.shapes));
        }
    } catch (...) {
        job.current = false;
        job.result = TCopyBufferReadResult::Unreadable;
        job.shapes.clear();
        job.openIrons.clear();
        job.copies.clear();
        job.identity = TFileIdentity();
    }
}

bool TCopyBuffer::readEnded() const
{
    return FReading && FReading->ended;
}

void TCopyBuffer::joinEndedReads(bool all)
{
    for (auto it = FGivenUpReads.begin(); it != FGivenUpReads.end();) {
        if (all || (*it)->ended) {
            if ((*it)->thread.joinable())
                (*it)->thread.join();
            it = FGivenUpReads.erase(it);
        } else {
            ++it;
        }
    }
}

void TCopyBuffer::startReading(TEditor& editor, const TCopyBufferReadEnv& env)
{
    giveUpReading();
    joinEndedReads(false);
    auto job = std::make_shared<TPendingRead>();
    job->fileName = FileName;
    job->env.Color = env.Color;
    job->env.Thickness = env.Thickness;
    job->env.Dash = env.Dash;
    if (!Shapes.empty())
        job->known = FShapesFile;
    job->editor = &editor;
    job->statusBefore = editor.textOf(QStringLiteral("lblStatus"));
    TPendingRead* raw = job.get();
    QObject* receiver = FReceiver.get();
    FReading = job;
    try {
        job->thread = std::thread([this, raw, receiver] {
            readJob(*raw);
            raw->ended = true;
            QMetaObject::invokeMethod(receiver, [this, raw] { takeRead(raw); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: read here and now.
        readJob(*raw);
        raw->ended = true;
        takeRead(raw);
        return;
    }
    job->statusShown = translatedOr(editor, "StatusReadingCopiedShapes", "Reading the copied shapes...");
    editor.setText(QStringLiteral("lblStatus"), job->statusShown);
}

void TCopyBuffer::giveUpReading()
{
    if (!FReading)
        return;
    const std::shared_ptr<TPendingRead> job = std::move(FReading);
    FReading.reset();
    job->giveUp = true;
    if (job->editor->textOf(QStringLiteral("lblStatus")) == job->statusShown)
        job->editor->setText(QStringLiteral("lblStatus"), job->statusBefore);
    FGivenUpReads.push_back(job);
    joinEndedReads(false);
}

namespace {
void pasteToFollowThePointer(TEditor& editor, std::vector<std::unique_ptr<THW_Path>>* made = nullptr);
} // namespace

void TCopyBuffer::takeRead(TPendingRead* raw)
{
    // A read given up, or replaced by a newer one, is not pasted (a newer
    // read that has not ended is told by its own thread).
    if (FReading.get() != raw || !FReading->ended) {
        joinEndedReads(false);
        return;
    }
    const std::shared_ptr<TPendingRead> job = std::move(FReading);
    FReading.reset();
    if (job->thread.joinable())
        job->thread.join();
    TEditor& editor = *job->editor;
    if (editor.textOf(QStringLiteral("lblStatus")) == job->statusShown)
        editor.setText(QStringLiteral("lblStatus"), job->statusBefore);
    if (!job->current) {
        // The irons are matched here, where the presets live; a reference
        // refused refuses the file, as a read on this thread does.
        if (job->result == TCopyBufferReadResult::Read &&
            !resolveOpenIrons(job->shapes, job->openIrons, Presets, unknownIrons())) {
            job->shapes.clear();
            job->identity = TFileIdentity();
        }
        if (job->copies.size() == job->shapes.size()) {
            for (const auto& open : job->openIrons)
                job->copies[open.first]->setPrickingIron(job->shapes[open.first]->PrickingIron());
        } else {
            job->copies.clear();
        }
        Shapes.assign(std::make_move_iterator(job->shapes.begin()), std::make_move_iterator(job->shapes.end()));
        FShapesFile = job->result == TCopyBufferReadResult::Read ? job->identity : TFileIdentity();
    }
    pasteToFollowThePointer(editor, job->copies.empty() ? nullptr : &job->copies);
}

// ---- the commands ---------------------------------------------------------------------------

namespace {

bool anySelected(const TEditor& editor)
{
    for (const THW_Path* s : editor.state().PathList().shapes())
        if (s->Selected())
            return true;
    return false;
}

void showWriteError(const QString& error)
{
    TPrompts::messageDlg(error, TMsgDlgType::Error, mbOK);
}

// The shapes a paste inserts: outside mandala mode all of them; in mandala
// mode the shapes of no set and, of each set, the members of its smallest
// section in the buffer.
std::vector<const THW_Path*> shapesToPaste(const std::vector<std::shared_ptr<const THW_Path>>& buffer, bool mandalaMode)
{
    std::vector<const THW_Path*> out;
    if (!mandalaMode) {
        for (const auto& p : buffer)
            out.push_back(p.get());
        return out;
    }
    QHash<int, int> smallestSection;
    for (const auto& p : buffer)
        if (p->MandalaID() >= 1) {
            auto it = smallestSection.find(p->MandalaID());
            if (it == smallestSection.end())
                smallestSection.insert(p->MandalaID(), p->MandalaSectionID());
            else if (p->MandalaSectionID() < *it)
                *it = p->MandalaSectionID();
        }
    for (const auto& p : buffer)
        if (p->MandalaID() < 1 || p->MandalaSectionID() == smallestSection.value(p->MandalaID()))
            out.push_back(p.get());
    return out;
}

} // namespace

bool TCopyBuffer::waitForPendingWrite(QString* failure)
{
    if (!FPending)
        return true;
    const std::shared_ptr<TPendingWrite> job = std::move(FPending);
    FPending.reset();
    if (job->thread.joinable())
        job->thread.join();
    FShapesFile = job->written;
    if (!job->ok && failure)
        *failure = job->error;
    return job->ok;
}

void TCopyBuffer::finishPendingWrite()
{
    QString failure;
    if (!waitForPendingWrite(&failure))
        showWriteError(failure);
}

std::vector<THW_Path*> pasteCopyBuffer(TEditor& editor, const TPointF& offset, bool addIntersections,
                                       std::vector<std::unique_ptr<THW_Path>>* made)
{
    TCopyBuffer& buffer = copyBufferOf(editor);
    std::vector<THW_Path*> pasted;
    if (buffer.Shapes.empty())
        return pasted;
    editor.setBusy(true);
    struct TRestoreCursor {
        TEditor& e;
        ~TRestoreCursor() { e.setBusy(false); }
    } restore{editor};

    THWState& st = editor.state();
    TCanvasState& c = editor.canvas();
    TShapeList& doc = st.PathList();
    editor.deselectAll();
    if (buffer.switchToSelectTool)
        buffer.switchToSelectTool();
    else
        editor.setChecked(QStringLiteral("sbSelect"), true);

    const bool mandalaMode = c.FIsMandalaMode;
    // The copies come first: the buffer's shapes may be shared with other
    // threads and are only ever read, while a box is measured on a copy.
    const std::vector<const THW_Path*> sources = shapesToPaste(buffer.Shapes, mandalaMode);
    std::vector<std::unique_ptr<THW_Path>> copies;
    if (made && made->size() == sources.size() && sources.size() == buffer.Shapes.size()) {
        copies = std::move(*made);
    } else {
        // A large paste takes one region for all its copies.
        copies = createCopies(sources);
    }

    // Placement: at the mouse pointer, or by the given offset. The centre is
    // that of every shape in the buffer, pasted or not.
    TPointF shift = offset;
    if (buffer.FUseMousePasteMode) {
        std::vector<THW_Path*> all;
        std::vector<std::unique_ptr<THW_Path>> unpasted;
        if (sources.size() == buffer.Shapes.size()) {
            for (const auto& p : copies)
                all.push_back(p.get());
        } else {
            for (const auto& p : buffer.Shapes) {
                unpasted.push_back(p->createCopy());
                all.push_back(unpasted.back().get());
            }
        }
        const TPointF centre = THWState::calcCenterOfPaths(all);
        const TPointF mouse = c.View.screenToRealPt(c.FLastMousePos);
        shift = TPointF(mouse.x - centre.x, mouse.y - centre.y);
    }

    // Mandala copies made along the way are met by the shapes after them
    // only, so that mode finds the meeting points shape by shape.
    const bool batchMeetingPoints = !mandalaMode;
    TMandalaEnv mandala = mandalaEnvOf(editor);
    QHash<int, int> groupMap;
    QHash<int, int> holeIds;
    std::vector<THW_Path*> holes;
    for (size_t k = 0; k < sources.size(); ++k) {
        const THW_Path* src = sources[k];
        std::unique_ptr<THW_Path> copy = std::move(copies[k]);
        // One new group per old group and paste; no group stays none.
        if (copy->GroupID() != 0) {
            auto it = groupMap.find(copy->GroupID());
            if (it == groupMap.end())
                it = groupMap.insert(copy->GroupID(), st.getNewID());
            copy->setGroupID(*it);
        }
        moveShapeBy(*copy, shift);
        const int oldId = copy->ID();
        copy->updateId(st.getNewID());
        copy->SetSelected(true);
        THW_Path* raw = copy.get();
        doc.add(std::move(copy), st.FActiveLayer);
        pasted.push_back(raw);
        if (isKind(raw, THW_ShapeKind::StitchHole)) {
            holeIds.insert(oldId, raw->ID());
            holes.push_back(raw);
        }
        if (mandalaMode && raw->MandalaID() < 1 && !isKind(src, THW_ShapeKind::Dot) &&
            !isKind(src, THW_ShapeKind::StitchHole)) {
            const bool ellipse = isKind(raw, THW_ShapeKind::Ellipse);
            if (!ellipse || isSamePoint(raw->GetCenter(), raw->MandalaCenter(), 0.0f))
                raw->setMandalaID(st.getNewID());
        }
        if (raw->MandalaID() > 0) {
            if (mandalaMode) {
                raw->SetSelected(false);
                raw->setMandalaID(st.getNewID());
                raw->setMandalaCenter(c.FLastMandalaCenter);
                raw->setMandalaRotation(float(mandala.Rotation));
                raw->setNumMandalaSections(currentMandalaSections(mandala));
                updateMandalaCopies(mandala, raw, false);
                raw->SetSelected(true);
            } else {
                raw->setMandalaID(0);
            }
        }
        if (addIntersections && !batchMeetingPoints)
            st.addPathIntersections(doc.shapes(), st.Intersections(), raw);
    }
    // Outside mandala mode nothing but the pasted shapes joins the document
    // meanwhile: one pass finds the meeting points the shapes would have found
    // one by one (each with the shapes before it), same points, same order.
    if (addIntersections && batchMeetingPoints && !(st.FIsGeometryBeingDragged && st.FIsGeometryBeingDragged()))
        renewIntersectionsOf(doc, st.Intersections(), pasted);
    // A chain keeps its order among the pasted holes; links to holes left
    // behind are cut.
    for (THW_Path* h : holes) {
        h->setPrevStitchID(holeIds.value(h->PrevStitchID(), -1));
        h->setNextStitchID(holeIds.value(h->NextStitchID(), -1));
        h->calcStitchInOutPos();
    }
    doc.countNumOfAlwaysShowStitchSimulator();
    editor.repaintDrawingArea();
    // The push ends with the selection's facts taken anew (a paste selects
    // every shape of a large drawing: they are gathered once).
    editor.pushUndoSnapshot();
    return pasted;
}

bool actCopyToClipboardExecute(TEditor& editor)
{
    if (!anySelected(editor))
        return false;
    TCopyBuffer& buffer = copyBufferOf(editor);
    buffer.finishPendingWrite();
    const std::vector<THW_Path*>& live = editor.state().PathList().shapes();
    std::vector<const THW_Path*> selected;
    for (const THW_Path* s : live)
        if (s->Selected())
            selected.push_back(s);
    buffer.Shapes.clear();
    // When the newest undo step records the document as it stands, its
    // records are the buffer: they hold every value of their shapes and are
    // never changed, so no copy is made.
    std::vector<std::shared_ptr<const THW_Path>> kept;
    if (const std::shared_ptr<const TUndoSnapshot> top = editor.state().UndoHistory().topRecordingLiveDocument()) {
        kept.reserve(selected.size());
        size_t i = 0;
        for (const auto& chunk : top->shapeChunks())
            for (const TUndoSnapshot::TShapeRecord& rec : *chunk) {
                if (i < live.size() && live[i]->Selected())
                    kept.push_back(rec);
                ++i;
            }
        if (i != live.size() || kept.size() != selected.size())
            kept.clear();
        // A scattered selection would keep most of the records' room alive
        // (records of neighbouring shapes share theirs) after the document
        // went: it is copied anew, close together.
        if (!kept.empty() && roomHeldBy(kept) > 2 * kept.size())
            kept = createSharedCopies(selected);
    }
    // Many shapes: the file is written on a thread of its own, from the
    // records (copied first when the undo history holds none).
    if (selected.size() >= kCopyWrittenApartFrom && !buffer.FileName.isEmpty()) {
        if (kept.empty())
            kept = createSharedCopies(selected);
        buffer.Shapes = kept;
        buffer.startWriting(std::move(kept));
        editor.refreshSelectionInfo();
        return true;
    }
    // Otherwise the copies are made on other cores while this thread writes
    // the file from the same (unchanging) shapes.
    const bool copying = kept.empty();
    QFuture<std::vector<std::unique_ptr<THW_Path>>> copies;
    if (copying)
        copies = QtConcurrent::run([&selected] { return createCopies(selected); });
    struct TJoin {
        QFuture<std::vector<std::unique_ptr<THW_Path>>>& f;
        ~TJoin()
        {
            // Left only when the file's writing threw: the copies' own
            // failure is of no interest then.
            try {
                if (f.isValid())
                    f.waitForFinished();
            } catch (...) {
            }
        }
    } join{copies};
    QString error;
    TFileIdentity written;
    const bool ok = saveCopyBuffer(buffer.FileName, selected, &error, &written);
    if (copying) {
        std::vector<std::unique_ptr<THW_Path>> made = copies.takeResult();
        kept.reserve(made.size());
        for (std::unique_ptr<THW_Path>& p : made)
            kept.push_back(std::move(p));
    }
    buffer.Shapes = std::move(kept);
    buffer.FShapesFile = written;
    editor.refreshSelectionInfo();
    if (!ok)
        showWriteError(error);
    return ok;
}

bool actCutToClipboardExecute(TEditor& editor)
{
    if (!anySelected(editor))
        return false;
    copyBufferOf(editor).finishPendingWrite();
    THWState& st = editor.state();
    std::vector<THW_Path*> doomed;
    std::vector<int> sets;
    for (THW_Path* s : st.PathList().shapes()) {
        if (!s->Selected())
            continue;
        if (s->MandalaID() == 0)
            doomed.push_back(s);
        else if (std::find(sets.begin(), sets.end(), s->MandalaID()) == sets.end())
            sets.push_back(s->MandalaID());
    }
    // A large cut takes one region for all its copies.
    std::vector<std::unique_ptr<THW_Path>> cut = createCopies({doomed.begin(), doomed.end()});
    // Of a mandala set one copy of its first member goes to the buffer.
    std::vector<int> liveSets;
    for (int id : sets) {
        const std::vector<THW_Path*> items = getMandalaItems(st.PathList(), id);
        if (items.empty())
            continue;
        cut.push_back(items.front()->createCopy());
        liveSets.push_back(id);
    }
    // The file comes first: when it cannot be written nothing is removed, so
    // the cut shapes are never lost.
    QString error;
    TCopyBuffer& buffer = copyBufferOf(editor);
    TFileIdentity written;
    if (!saveCopyBuffer(buffer.FileName, constShapes(cut), &error, &written)) {
        showWriteError(error);
        return false;
    }
    buffer.Shapes.assign(std::make_move_iterator(cut.begin()), std::make_move_iterator(cut.end()));
    buffer.FShapesFile = written;
    const TDeleteEnv env = deleteEnvOf(editor);
    const QSet<const THW_Path*> marked(doomed.begin(), doomed.end());
    int count = removeShapesWhere(st, [&marked](const THW_Path* p) { return marked.contains(p); }, env);
    for (int id : liveSets)
        count += deleteMandalaSet(st, id, env);
    editor.refreshSelectionInfo();
    if (count > 0) {
        editor.repaintDrawingArea();
        editor.pushUndoSnapshot();
    }
    editor.refreshSelectionInfo();
    return true;
}

void actPasteFromClipboardExecute(TEditor& editor)
{
    TCopyBuffer& buffer = copyBufferOf(editor);
    THWState& st = editor.state();
    TCopyBufferReadEnv env;
    env.Presets = buffer.Presets;
    env.UnknownIrons = &buffer.unknownIrons();
    env.Color = st.FCurrentColor;
    env.Thickness = st.FCurrentThickness;
    env.Dash = st.FCurrentDash;
    // The file is read again unless it is still the one the buffer's shapes
    // came from or went to (a copy of a large drawing would otherwise be read
    // back whole at every paste in the window that made it).
    // A copy of this window still being written is what the file will hold.
    // Otherwise a write under way anywhere (another window's copy) ends
    // first: the file is looked at with the lock beside it held, so that the
    // copy made last is the one pasted.
    // A large file, or one another window is writing, is read on a thread
    // of its own: the paste lands when the read ends.
    buffer.giveUpReading();
    std::unique_ptr<QLockFile> lock;
    bool current = false;
    if (!buffer.FileName.isEmpty() && buffer.writePending() && !buffer.Shapes.empty()) {
        current = true;
    } else if (!buffer.FileName.isEmpty()) {
        lock = lockCopyBufferFile(buffer.FileName, 0);
        if (!lock) {
            buffer.startReading(editor, env);
            return;
        }
        const TFileIdentity now = fileIdentity(buffer.FileName);
        current = !buffer.Shapes.empty() && buffer.FShapesFile.sameFileAs(now);
        if (!current && now.valid && now.size >= kCopyReadApartFromBytes) {
            lock.reset();
            buffer.startReading(editor, env);
            return;
        }
    }
    if (!current) {
        // No file yet, or one that cannot be read: nothing is pasted, silently.
        TFileIdentity read;
        std::vector<std::unique_ptr<THW_Path>> shapes;
        loadLockedCopyBuffer(buffer.FileName, env, shapes, &read);
        buffer.Shapes.assign(std::make_move_iterator(shapes.begin()), std::make_move_iterator(shapes.end()));
        buffer.FShapesFile = read;
    }
    lock.reset();
    pasteToFollowThePointer(editor);
}

namespace {

// Pastes the buffer centred on the pointer; the shapes follow it until
// they are dropped.
void pasteToFollowThePointer(TEditor& editor, std::vector<std::unique_ptr<THW_Path>>* made)
{
    TCopyBuffer& buffer = copyBufferOf(editor);
    if (buffer.Shapes.empty())
        return;
    const std::vector<THW_Path*> pasted = pasteCopyBuffer(editor, TPointF(0.0f, 0.0f), false, made);
    // Shapes pasted beyond the coordinate range were refused: none follows the mouse.
    if (pasted.empty() || editor.state().UndoHistory().lastPushRefused())
        return;
    // The pasted shapes follow the mouse until they are dropped; the drop adds
    // their meeting points and records the step.
    TCanvasState& c = editor.canvas();
    c.FIsShapeDragging = true;
    c.FShow_intersections = true;
    // They were centred on the pointer: the drag starts there, not at the
    // last press (or the area's corner in a window not yet clicked).
    c.FFirstMousePos = c.FLastMousePos;
    c.FCummulativeShiftDistance = TPointF(0.0f, 0.0f);
}

} // namespace

void actMoveOrCopyWithSetDistanceExecute(TEditor& editor)
{
    TCopyBuffer& buffer = copyBufferOf(editor);
    if (!buffer.askMoveOrCopy)
        return;
    TMoveOrCopyRequest request;
    if (!buffer.askMoveOrCopy(request))
        return;
    // A move or copy that would put a shape beyond the coordinate range is
    // refused before anything is cut.
    TUndoHistory& history = editor.state().UndoHistory();
    const TPointF shift(float(request.DistanceX), float(request.DistanceY));
    for (const THW_Path* s : editor.state().PathList().shapes()) {
        if (!s->Selected())
            continue;
        const std::unique_ptr<THW_Path> moved = s->createCopy();
        moveShapeBy(*moved, shift);
        if (const QString why = shapeRangeFaultText(*moved); !why.isEmpty()) {
            if (history.FOnEditRefused)
                history.FOnEditRefused(why);
            return;
        }
    }
    // With nothing selected there is nothing to move: the buffer is not pasted.
    const bool ok = request.CopyInsteadOfMove ? actCopyToClipboardExecute(editor) : actCutToClipboardExecute(editor);
    if (!ok)
        return;
    const bool mousePaste = buffer.FUseMousePasteMode;
    buffer.FUseMousePasteMode = false;
    struct TRestoreMode {
        TCopyBuffer& b;
        bool mode;
        ~TRestoreMode() { b.FUseMousePasteMode = mode; }
    } restore{buffer, mousePaste};
    editor.canvas().FShow_intersections = true;
    pasteCopyBuffer(editor, shift, true);
    // What the check above did not foresee is refused at the paste; a move
    // then takes its cut back, so that the shapes stay where they were.
    if (history.lastPushRefused() && !request.CopyInsteadOfMove) {
        actUndoExecute(editor);
        history.clearRedoStacks();
    }
}

void registerCopyBufferCommands()
{
    registerCommand(QStringLiteral("actCopyToClipboard"), [](TEditor& e) { actCopyToClipboardExecute(e); });
    registerCommand(QStringLiteral("actCutToClipboard"), [](TEditor& e) { actCutToClipboardExecute(e); });
    registerCommand(QStringLiteral("actPasteFromClipboard"), actPasteFromClipboardExecute);
    registerCommand(QStringLiteral("actMoveOrCopyWithSetDistance"), actMoveOrCopyWithSetDistanceExecute);
}

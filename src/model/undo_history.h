#pragma once
// TUndoHistory: undo and redo by whole-document snapshots.
//
// Every command that changes the document ends with pushUndoSnapshot, which
// records the document's layers, its shapes in drawing order and its meeting
// points; undo and redo put such a record back into the live document. The
// record of an unchanged shape is shared between snapshots: a push copies
// only the shapes that differ (field by field) from the previous snapshot's
// copies (a shape with no change noted since it was recorded is not even
// compared), and the lists of a snapshot are cut into chunks that the next
// snapshot re-uses where nothing changed. The meeting points are taken from
// the journal of the document's list (which points went, which came) and the
// previous snapshot's records, not read whole. So a push and the memory a
// snapshot holds grow with what changed, not with the size of the document,
// while every restore gives the whole document back as it was pushed (a
// restore still lists every meeting point anew).
//
// The memo, the print pages, the backdrops, the view, the palette, the
// pricking irons, the active layer and the copy buffer are not recorded, and
// undo and redo leave them as they are.
#include "model/hw_path.h"
#include "model/hw_types.h"
#include "model/populated_memory.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class THW_Path;
class THWState;
class TShapeList;

// A meeting point as a snapshot keeps it: its two shapes by id.
struct TStoredIntersection {
    TPointF FPoint;
    int FPathID1 = -1;
    int FPathID2 = -1;
    bool FIsCrossing = false;

    // Bit for bit.
    bool operator==(const TStoredIntersection& o) const;
};

// A list kept in two levels of chunks whose ends depend on the items
// themselves, so that snapshots share every chunk in which nothing changed.
template <class T>
struct TChunkedList {
    using Leaf = std::vector<T>;
    using LeafPtr = std::shared_ptr<const Leaf>;
    using Node = std::vector<LeafPtr>;
    using NodePtr = std::shared_ptr<const Node>;

    std::vector<NodePtr> FNodes;
    int FCount = 0;

    std::vector<LeafPtr> leaves() const
    {
        std::vector<LeafPtr> out;
        for (const NodePtr& n : FNodes)
            out.insert(out.end(), n->begin(), n->end());
        return out;
    }
};

// One snapshot. Its records are immutable and may be shared with other
// snapshots; nothing in it points at a live shape. The selection is kept
// beside the records, a bit per shape: a record's own selection flag is that
// of the moment it was copied, so a shape whose selection alone changed keeps
// its record.
class TUndoSnapshot {
public:
    using TShapeRecord = std::shared_ptr<const THW_Path>;
    using TShapeChunk = std::vector<TShapeRecord>;
    using TIntersectionChunk = std::vector<TStoredIntersection>;

    int shapeCount() const { return FShapes.FCount; }
    int intersectionCount() const { return FIntersections.FCount; }
    // The recorded shapes in drawing order (the records, not live shapes).
    std::vector<const THW_Path*> shapes() const;
    std::vector<TStoredIntersection> intersections() const;
    // Whether the shape at `i` (drawing order) was selected when recorded.
    bool selectedAt(size_t i) const
    {
        return FSelection && i / 64 < FSelection->size() && (((*FSelection)[i / 64] >> (i % 64)) & 1u) != 0;
    }
    // The recorded layers (a document holding no shapes).
    const TShapeList& layers() const { return *FLayers; }
    // Always true: a restored document counts as changed.
    bool IsChanged() const { return FIsChanged; }

    // The chunks the lists are stored in, shared with other snapshots.
    std::vector<std::shared_ptr<const TShapeChunk>> shapeChunks() const { return FShapes.leaves(); }
    std::vector<std::shared_ptr<const TIntersectionChunk>> intersectionChunks() const
    {
        return FIntersections.leaves();
    }

private:
    friend class TUndoHistory;

    std::shared_ptr<const TShapeList> FLayers;
    TChunkedList<TShapeRecord> FShapes;
    TChunkedList<TStoredIntersection> FIntersections;
    // The selection, shared with the snapshots that recorded the same one.
    std::shared_ptr<const std::vector<uint64_t>> FSelection;
    bool FIsChanged = true;
};

class TUndoHistory {
public:
    // Works on the state's document and meeting points.
    explicit TUndoHistory(THWState& state);
    ~TUndoHistory();
    TUndoHistory(const TUndoHistory&) = delete;
    TUndoHistory& operator=(const TUndoHistory&) = delete;

    // Stamps the operated and change times, marks the document changed, rounds
    // every LINE of the live document to 0.0001 mm, records the document on
    // the undo stack and empties the redo stack. True when it recorded.
    //
    // An edit whose result the project file could not hold is refused here,
    // where every command commits: when a shape changed or added since the
    // top was recorded lies beyond the coordinate range (shapeRangeFault),
    // nothing is recorded and the document is put back as the top recorded
    // it (the live selection, the changed mark and the times stay), and
    // FOnEditRefused is told which shape and why. The result is false then.
    bool pushUndoSnapshot();
    // Pushes one snapshot when wheel rotation or scaling is pending (either
    // counter non-zero) and zeroes both counters. True when it pushed.
    bool takePendingUndoSnapshot();
    // Takes a pending wheel snapshot, then puts the snapshot below the top
    // back with every shape unselected; the top goes to the redo stack. False
    // (and nothing changed) with one snapshot or none.
    bool performUndo();
    // Takes a pending wheel snapshot (which, being a change, empties the redo
    // stack), then puts the top of the redo stack back with the selection it
    // was recorded with. False (and nothing changed) with nothing to redo.
    bool performRedo();
    // Drop every snapshot of one stack or both.
    void clearUndoStacks();
    void clearRedoStacks();
    // Empties the document (shapes, layers back to the first, memo, print
    // pages, times) and its meeting points; the stacks stay.
    void clearDrawing();

    // The top of the undo stack when it holds the live document as it stands
    // (its list of shapes, every shape's values, its layers; the selection
    // aside): no change since it was recorded or put back, and no wheel step
    // pending. Null otherwise. Its records are immutable, so the document can
    // be read from them on another thread while this one goes on editing.
    // Costs one look at each shape's change mark.
    std::shared_ptr<const TUndoSnapshot> topRecordingLiveDocument() const;

    int UndoCount() const { return static_cast<int>(FUndoList.size()); }
    int RedoCount() const { return static_cast<int>(FRedoList.size()); }
    // The last push refused its edit (the document is as the top recorded it).
    bool lastPushRefused() const { return FLastPushRefused; }
    bool canUndo() const { return FUndoList.size() > 1; }
    bool canRedo() const { return !FRedoList.empty(); }
    // Oldest first; the last entry is the top.
    const std::vector<std::shared_ptr<const TUndoSnapshot>>& UndoList() const { return FUndoList; }
    const std::vector<std::shared_ptr<const TUndoSnapshot>>& RedoList() const { return FRedoList; }

    // Net wheel steps applied to the selection since the last snapshot (+1 or
    // -1 a step); the wheel handler counts, takePendingUndoSnapshot pushes.
    int FRequireSnapshotRotate = 0;
    int FRequireSnapshotScale = 0;

    // Called before undo, redo or clearing replaces or frees the document's
    // shapes: whoever holds a shape pointer outside the document forgets it.
    std::function<void()> FOnShapesFreed;
    // Called after a push, a restore or a clearing changed the stacks (the
    // window enables its undo and redo commands by them).
    std::function<void()> FOnStacksChanged;
    // Called when a push refused an edit, with the shape at fault and why
    // ("shape 12 (LINE): \"sp\": [...] is beyond the coordinate range of ±1e+30"),
    // once the document is back as it was.
    std::function<void(const QString& why)> FOnEditRefused;
    // The clock of the time stamps (the current time unless a test sets it).
    std::function<QDateTime()> FNow;

private:
    // Puts the snapshot back. A live shape equal to its record is kept as it
    // is; without `leftovers`, a live shape standing where a record goes is
    // made a copy of it in its own memory. Live shapes it does not take are
    // freed, or, given `leftovers`, moved there untouched.
    void restore(const TUndoSnapshot& snap, bool keepSelection,
                 std::vector<std::unique_ptr<THW_Path>>* leftovers = nullptr);
    struct TDocumentTimes {
        bool changed = false;
        QDateTime changeTime, operatedTime;
    };
    // While the list of shapes is as the top recorded it: the first shape the
    // change log names that lies beyond the range, with why; else empty.
    QString notedShapeBeyondRange() const;
    // Puts the top back after a refused edit (the live selection kept, the
    // changed mark and the times as `before`), tells FOnEditRefused; false.
    bool refuseEdit(const QString& why, const TDocumentTimes& before);
    // Takes the live document as the snapshot's: the records of its shapes
    // and their change marks, read from the shapes unless `marks` holds them
    // (one a shape, taken over).
    void syncWith(const TUndoSnapshot& snap, TPopulatedList<THW_Path::TChangeMark>* marks = nullptr);
    // A push by the document's change log: only the shapes noted there are
    // looked at. False (nothing recorded) when the list of shapes changed
    // since the top was recorded or the log does not fit it.
    // `idsChanged` is set when a shape noted there took another id.
    bool pushChangedShapes(TUndoSnapshot& snap, const TUndoSnapshot& top, bool& idsChanged);
    // A push of the meeting points by the journal of the state's list: the
    // top's records less those removed, with those added. False (nothing
    // recorded) when the journal does not start from the top's records.
    bool pushChangedIntersections(TUndoSnapshot& snap, const TUndoSnapshot& top);
    QDateTime now() const;
    void stacksChanged() const;

    THWState& FState;
    std::vector<std::shared_ptr<const TUndoSnapshot>> FUndoList;
    std::vector<std::shared_ptr<const TUndoSnapshot>> FRedoList;
    // The live shapes as the top of the undo stack recorded them: the live
    // shape FSyncedLive[i] was recorded as FSyncedCopies[i]. Only a hint for
    // finding the record of a live shape; the pointers are compared, never
    // followed.
    // FSyncedCopies point into the records of the top snapshot.
    // These lists are as long as the document; their memory is kept for the
    // next push when they are replaced.
    TPopulatedList<const THW_Path*> FSyncedLive;
    TPopulatedList<const std::shared_ptr<const THW_Path>*> FSyncedCopies;
    // The change mark each live shape had when it was recorded: a shape whose
    // mark is still the same equals its record and shares it unseen.
    TPopulatedList<THW_Path::TChangeMark> FSyncedMarks;
    // The stamp of the document's list of shapes when it was recorded (0:
    // none); while it stays, the change log names every shape that changed.
    uint64_t FSyncedListStamp = 0;
    // The stamp of the meeting points' journal taken when the top of the undo
    // stack was recorded or put back (0: none); while the list's journal keeps
    // it, the journal tells how the list differs from the top's records.
    uint64_t FSyncedJournal = 0;
    // Where each live shape stands in FSyncedLive; built on first need.
    std::unordered_map<const THW_Path*, size_t> FSyncedIndex;
    // The shapes a refused edit made or changed, out of the document: the
    // command that refused may still hold them until it returns. Freed at
    // the next push, undo, redo or clearing.
    std::vector<std::unique_ptr<THW_Path>> FRefusedShapes;
    bool FLastPushRefused = false;
};

// Frees every shape of the list and empties it (layers and the rest stay).
void freePathList(TShapeList& list);

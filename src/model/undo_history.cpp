#include "model/undo_history.h"

#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_range.h"
#include "model/shape_list.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <unordered_map>

namespace {

// A chunk closes at an item whose key has the mask's bits all zero, or at
// this many items.
constexpr size_t kMaxChunk = 1024;
// The mask of the nodes of leaves.
constexpr uint64_t kNodeMask = 15;

uint64_t mix64(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

template <class U>
uint64_t keyOf(const std::shared_ptr<const U>& p)
{
    return mix64(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p.get())));
}

template <class U>
bool sameItem(const std::shared_ptr<const U>& a, const std::shared_ptr<const U>& b)
{
    return a.get() == b.get();
}

uint64_t keyOf(const TStoredIntersection& r)
{
    uint64_t h = mix64((uint64_t(std::bit_cast<uint32_t>(r.FPoint.x)) << 32) | std::bit_cast<uint32_t>(r.FPoint.y));
    h = mix64(h ^ ((uint64_t(uint32_t(r.FPathID1)) << 32) | uint32_t(r.FPathID2)));
    return r.FIsCrossing ? mix64(h) : h;
}

bool sameItem(const TStoredIntersection& a, const TStoredIntersection& b)
{
    return a == b;
}

// Cuts a list into chunks whose ends depend on the items themselves (an item
// whose key has the mask's bits all zero closes a chunk), so that an
// insertion or a removal changes only the chunk around it. While the items
// added repeat a chunk of the previous list, they are only compared with it;
// a chunk that ends equal to the previous one is handed on as it was.
template <class T, class Emit>
class TChunker {
public:
    using Chunk = std::vector<T>;
    using ChunkPtr = std::shared_ptr<const Chunk>;

    TChunker(const std::vector<const ChunkPtr*>& prev, uint64_t mask, Emit sink)
        : FPrev(prev), FMask(mask), FEmit(std::move(sink))
    {
    }

    template <class U>
    void add(U&& item)
    {
        const uint64_t key = keyOf(item);
        if (FCount == 0)
            FCandidate = findCandidate(item, key);
        if (FCandidate >= 0) {
            const Chunk& c = **FPrev[static_cast<size_t>(FCandidate)];
            if (FCount < c.size() && sameItem(c[FCount], item)) {
                ++FCount;
            } else {
                FPending.assign(c.begin(), c.begin() + static_cast<long>(FCount));
                FPending.push_back(std::forward<U>(item));
                ++FCount;
                FCandidate = -1;
            }
        } else {
            FPending.push_back(std::forward<U>(item));
            ++FCount;
        }
        if ((key & FMask) == 0 || FCount >= kMaxChunk)
            flush();
    }

    void finish()
    {
        if (FCount > 0)
            flush();
    }

private:
    long findCandidate(const T& first, uint64_t key)
    {
        if (FCursor < FPrev.size() && sameItem((**FPrev[FCursor])[0], first))
            return static_cast<long>(FCursor);
        if (!FIndexBuilt) {
            for (size_t i = 0; i < FPrev.size(); ++i)
                FByFirstKey.emplace(keyOf((**FPrev[i])[0]), i);
            FIndexBuilt = true;
        }
        const auto range = FByFirstKey.equal_range(key);
        for (auto it = range.first; it != range.second; ++it)
            if (sameItem((**FPrev[it->second])[0], first))
                return static_cast<long>(it->second);
        return -1;
    }

    void flush()
    {
        if (FCandidate >= 0) {
            const ChunkPtr& c = *FPrev[static_cast<size_t>(FCandidate)];
            if (FCount == c->size()) {
                FEmit(c);
                FCursor = static_cast<size_t>(FCandidate) + 1;
                FCount = 0;
                return;
            }
            FPending.assign(c->begin(), c->begin() + static_cast<long>(FCount));
        }
        // The chunk takes exactly its items; the pending list keeps its
        // memory for the next one, so that a long list of new items is
        // gathered without growing a list anew for every chunk.
        auto chunk = std::make_shared<Chunk>();
        chunk->reserve(FPending.size());
        std::move(FPending.begin(), FPending.end(), std::back_inserter(*chunk));
        FPending.clear();
        FEmit(ChunkPtr(std::move(chunk)));
        FCount = 0;
    }

    const std::vector<const ChunkPtr*>& FPrev;
    uint64_t FMask;
    Emit FEmit;
    size_t FCursor = 0;
    bool FIndexBuilt = false;
    std::unordered_multimap<uint64_t, size_t> FByFirstKey;
    long FCandidate = -1;
    size_t FCount = 0;
    Chunk FPending;
};

// Builds a two-level chunked list: leaves of items, nodes of leaves.
template <class T>
class TListBuilder {
public:
    using List = TChunkedList<T>;

    TListBuilder(const List* prev, uint64_t leafMask)
    {
        if (prev) {
            for (const typename List::NodePtr& n : prev->FNodes) {
                FPrevNodes.push_back(&n);
                for (const typename List::LeafPtr& l : *n)
                    FPrevLeaves.push_back(&l);
            }
        }
        FNodes.emplace(FPrevNodes, kNodeMask, [this](auto&& node) { FOut.FNodes.push_back(node); });
        FLeaves.emplace(FPrevLeaves, leafMask, [this](auto&& leaf) { FNodes->add(std::forward<decltype(leaf)>(leaf)); });
    }

    template <class U>
    void add(U&& item)
    {
        FLeaves->add(std::forward<U>(item));
        ++FOut.FCount;
    }

    List finish()
    {
        FLeaves->finish();
        FNodes->finish();
        return std::move(FOut);
    }

private:
    using NodeEmit = std::function<void(const typename List::NodePtr&)>;
    using LeafEmit = std::function<void(const typename List::LeafPtr&)>;

    std::vector<const typename List::NodePtr*> FPrevNodes;
    std::vector<const typename List::LeafPtr*> FPrevLeaves;
    List FOut;
    std::optional<TChunker<typename List::LeafPtr, NodeEmit>> FNodes;
    std::optional<TChunker<T, LeafEmit>> FLeaves;
};

// The redo steps a push ends: dropped before the push makes its copies, so
// that the memory of their records (a paste or a move undone) takes the new
// ones, instead of the heap growing by both for a moment.
void dropRedoSteps(std::vector<std::shared_ptr<const TUndoSnapshot>>& redo)
{
    std::vector<std::shared_ptr<const TUndoSnapshot>> gone;
    gone.swap(redo);
}

// Finds a pointer in a list where it is expected (at the position of the
// last hit, shifted by the items inserted or removed so far), looking a few
// places ahead and at last through an index built on first need.
class TPointerFinder {
public:
    explicit TPointerFinder(std::span<const THW_Path* const> keys) : FKeys(keys) {}

    long find(const THW_Path* p, size_t expected)
    {
        const long size = static_cast<long>(FKeys.size());
        long j = static_cast<long>(expected) + FOffset;
        for (int k = 0; k < 4; ++k, ++j) {
            if (j >= 0 && j < size && FKeys[static_cast<size_t>(j)] == p) {
                FOffset = j - static_cast<long>(expected);
                return j;
            }
        }
        if (!FIndexBuilt) {
            FIndex.reserve(FKeys.size());
            for (size_t i = 0; i < FKeys.size(); ++i)
                FIndex.emplace(FKeys[i], i);
            FIndexBuilt = true;
        }
        const auto it = FIndex.find(p);
        if (it == FIndex.end()) {
            // A new item: the next one is expected one place earlier.
            --FOffset;
            return -1;
        }
        FOffset = static_cast<long>(it->second) - static_cast<long>(expected);
        return static_cast<long>(it->second);
    }

private:
    std::span<const THW_Path* const> FKeys;
    long FOffset = 0;
    bool FIndexBuilt = false;
    std::unordered_map<const THW_Path*, size_t> FIndex;
};

// The shapes of a list by id, the first one where ids repeat (as a search of
// the list from its start finds). Ids of a document are mostly numbered
// from 1 up: while they stay within a few times the number of shapes they
// index a table; others go to a hash map.
class TShapesById {
public:
    explicit TShapesById(const std::vector<THW_Path*>& shapes)
    {
        const size_t limit = shapes.size() * 4 + 1024;
        FTable.assign(std::min(limit, largestId(shapes) + 1), nullptr);
        for (THW_Path* p : shapes) {
            const int id = p->ID();
            if (id >= 0 && static_cast<size_t>(id) < FTable.size()) {
                if (!FTable[static_cast<size_t>(id)])
                    FTable[static_cast<size_t>(id)] = p;
            } else {
                FOthers.emplace(id, p);
            }
        }
    }

    THW_Path* find(int id) const
    {
        if (id >= 0 && static_cast<size_t>(id) < FTable.size())
            return FTable[static_cast<size_t>(id)];
        const auto it = FOthers.find(id);
        return it == FOthers.end() ? nullptr : it->second;
    }

private:
    static size_t largestId(const std::vector<THW_Path*>& shapes)
    {
        int most = -1;
        for (const THW_Path* p : shapes)
            most = std::max(most, p->ID());
        return most < 0 ? 0 : static_cast<size_t>(most);
    }

    std::vector<THW_Path*> FTable;
    std::unordered_map<int, THW_Path*> FOthers;
};

bool sameLayers(const TShapeList& a, const TShapeList& b)
{
    if (a.Layers() != b.Layers())
        return false;
    for (const int id : a.Layers())
        if (a.LayerName(id) != b.LayerName(id) || a.layerVisible(id) != b.layerVisible(id) ||
            a.IsIndependentLayer(id) != b.IsIndependentLayer(id))
            return false;
    return true;
}

int idOf(const THW_Path* p)
{
    return p ? p->ID() : -1;
}

TStoredIntersection recordOf(const TIntersection& it)
{
    TStoredIntersection r;
    r.FPoint = it.Point();
    r.FPathID1 = idOf(it.Path1());
    r.FPathID2 = idOf(it.Path2());
    r.FIsCrossing = it.IsCrossing();
    return r;
}

}  // namespace

bool TStoredIntersection::operator==(const TStoredIntersection& o) const
{
    return std::bit_cast<uint32_t>(FPoint.x) == std::bit_cast<uint32_t>(o.FPoint.x) &&
           std::bit_cast<uint32_t>(FPoint.y) == std::bit_cast<uint32_t>(o.FPoint.y) && FPathID1 == o.FPathID1 &&
           FPathID2 == o.FPathID2 && FIsCrossing == o.FIsCrossing;
}

// ---- TUndoSnapshot -------------------------------------------------------------------

std::vector<const THW_Path*> TUndoSnapshot::shapes() const
{
    std::vector<const THW_Path*> out;
    out.reserve(static_cast<size_t>(FShapes.FCount));
    for (const auto& node : FShapes.FNodes)
        for (const auto& leaf : *node)
            for (const auto& rec : *leaf)
                out.push_back(rec.get());
    return out;
}

std::vector<TStoredIntersection> TUndoSnapshot::intersections() const
{
    std::vector<TStoredIntersection> out;
    out.reserve(static_cast<size_t>(FIntersections.FCount));
    for (const auto& node : FIntersections.FNodes)
        for (const auto& leaf : *node)
            out.insert(out.end(), leaf->begin(), leaf->end());
    return out;
}

// ---- TUndoHistory ----------------------------------------------------------------------

namespace {
// Average chunk lengths: 32 shapes, 16 meeting points.
constexpr uint64_t kShapeLeafMask = 31;
constexpr uint64_t kIntersectionLeafMask = 15;
}  // namespace

TUndoHistory::TUndoHistory(THWState& state) : FState(state) {}

TUndoHistory::~TUndoHistory() = default;

QDateTime TUndoHistory::now() const
{
    return FNow ? FNow() : QDateTime::currentDateTime();
}

void TUndoHistory::stacksChanged() const
{
    // The shapes may stand elsewhere now: group boxes are taken anew.
    FState.FGroupBoundary.clear();
    if (FOnStacksChanged)
        FOnStacksChanged();
}

void TUndoHistory::syncWith(const TUndoSnapshot& snap, TPopulatedList<THW_Path::TChangeMark>* marks)
{
    const std::vector<THW_Path*>& live = FState.PathList().shapes();
    FSyncedLive.assign(live.begin(), live.end());
    FSyncedCopies.clear();
    FSyncedCopies.reserve(live.size());
    for (const auto& node : snap.FShapes.FNodes)
        for (const auto& leaf : *node)
            for (const auto& rec : *leaf)
                FSyncedCopies.push_back(&rec);
    if (marks && marks->size() == live.size()) {
        FSyncedMarks.swap(*marks);
    } else {
        FSyncedMarks.resize(live.size());
        for (size_t i = 0; i < live.size(); ++i)
            FSyncedMarks[i] = live[i]->changeMark();
    }
    FSyncedIndex.clear();
    FState.PathList().changeLog().take();
    FSyncedListStamp = FState.PathList().changeLog().FListStamp;
}

bool TUndoHistory::pushChangedShapes(TUndoSnapshot& snap, const TUndoSnapshot& top, bool& idsChanged)
{
    TShapeChangeLog& log = FState.PathList().changeLog();
    const std::vector<THW_Path*>& live = FState.PathList().shapes();
    if (FSyncedListStamp == 0 || log.FListStamp != FSyncedListStamp || live.size() != FSyncedLive.size() ||
        FSyncedCopies.size() != live.size() || static_cast<size_t>(top.FShapes.FCount) != live.size())
        return false;

    // Where each noted shape stands, in the order of the list. When a good
    // part of the list is noted (a command on everything), the list is read
    // once for the shapes the log names; else a few are searched for and more
    // are looked up in an index of the list.
    const std::vector<THW_Path*>& noted = log.FShapes;
    std::vector<std::pair<size_t, THW_Path*>> at;
    at.reserve(noted.size());
    if (noted.size() > 8 && noted.size() >= live.size() / 32) {
        for (size_t j = 0; j < live.size(); ++j) {
            THW_Path* p = live[j];
            if (!p->notedIn(log))
                continue;
            if (FSyncedLive[j] != p)
                return false;
            at.emplace_back(j, p);
        }
        if (at.size() != noted.size())
            return false;
    } else {
        if (noted.size() > 8 && FSyncedIndex.empty()) {
            FSyncedIndex.reserve(FSyncedLive.size());
            for (size_t i = 0; i < FSyncedLive.size(); ++i)
                FSyncedIndex.emplace(FSyncedLive[i], i);
        }
        for (THW_Path* p : noted) {
            size_t j = 0;
            if (!FSyncedIndex.empty()) {
                const auto it = FSyncedIndex.find(p);
                if (it == FSyncedIndex.end())
                    return false;
                j = it->second;
            } else {
                const auto it = std::find(FSyncedLive.begin(), FSyncedLive.end(), p);
                if (it == FSyncedLive.end())
                    return false;
                j = static_cast<size_t>(it - FSyncedLive.begin());
            }
            if (live[j] != p)
                return false;
            at.emplace_back(j, p);
        }
        std::sort(at.begin(), at.end());
    }

    // New records for the shapes that differ from theirs; the copies are
    // made together once the shapes are known.
    std::vector<std::pair<size_t, TUndoSnapshot::TShapeRecord>> fresh;
    std::vector<const THW_Path*> toCopy;
    // A command on everything changes every noted shape: the lists take
    // their room once rather than moving their records as they grow.
    fresh.reserve(at.size());
    toCopy.reserve(at.size());
    // The top's selection, copied at the first shape whose selection changed.
    std::shared_ptr<std::vector<uint64_t>> selection;
    for (const auto& [j, p] : at) {
        const TUndoSnapshot::TShapeRecord& c = *FSyncedCopies[j];
        if (p->Selected() != top.selectedAt(j)) {
            if (!selection) {
                selection = std::make_shared<std::vector<uint64_t>>();
                if (top.FSelection)
                    *selection = *top.FSelection;
                selection->resize((live.size() + 63) / 64, 0);
            }
            (*selection)[j / 64] ^= uint64_t(1) << (j % 64);
        }
        bool same = true;
        if (!(FSyncedMarks[j] == p->changeMark())) {
            THWState::roundLinePoints(p);
            same = p->sameFieldsAs(*c, false);
        }
        FSyncedMarks[j] = p->changeMark();
        if (!same) {
            idsChanged |= c->ID() != p->ID();
            fresh.emplace_back(j, nullptr);
            toCopy.push_back(p);
        }
    }
    dropRedoSteps(FRedoList);
    std::vector<TUndoSnapshot::TShapeRecord> copies = createSharedCopies(toCopy);
    for (size_t k = 0; k < copies.size(); ++k)
        fresh[k].second = std::move(copies[k]);

    // The top's chunks, with those holding a new record copied.
    using List = TChunkedList<TUndoSnapshot::TShapeRecord>;
    List out;
    out.FCount = top.FShapes.FCount;
    out.FNodes.reserve(top.FShapes.FNodes.size());
    size_t r = 0;
    size_t base = 0;
    for (const List::NodePtr& node : top.FShapes.FNodes) {
        // Past the last new record the nodes are handed on unseen.
        if (r == fresh.size()) {
            out.FNodes.push_back(node);
            continue;
        }
        size_t nodeSize = 0;
        for (const List::LeafPtr& leaf : *node)
            nodeSize += leaf->size();
        if (r < fresh.size() && fresh[r].first < base + nodeSize) {
            auto newNode = std::make_shared<List::Node>(*node);
            size_t leafBase = base;
            for (List::LeafPtr& leaf : *newNode) {
                const size_t n = leaf->size();
                if (r < fresh.size() && fresh[r].first < leafBase + n) {
                    auto newLeaf = std::make_shared<List::Leaf>(*leaf);
                    for (; r < fresh.size() && fresh[r].first < leafBase + n; ++r)
                        (*newLeaf)[fresh[r].first - leafBase] = std::move(fresh[r].second);
                    for (size_t k = 0; k < n; ++k)
                        FSyncedCopies[leafBase + k] = &(*newLeaf)[k];
                    leaf = std::move(newLeaf);
                }
                leafBase += n;
            }
            out.FNodes.push_back(std::move(newNode));
        } else {
            out.FNodes.push_back(node);
        }
        base += nodeSize;
    }
    snap.FShapes = std::move(out);
    if (selection)
        snap.FSelection = std::move(selection);
    else
        snap.FSelection = top.FSelection;
    // Rounding above may have noted shapes again; their marks are taken.
    log.take();
    return true;
}

bool TUndoHistory::pushChangedIntersections(TUndoSnapshot& snap, const TUndoSnapshot& top)
{
    using List = TChunkedList<TStoredIntersection>;
    const TIntersections& live = FState.Intersections();
    const TIntersectionJournal& journal = live.journal();
    const int added = journal.addedSince(live.Count());
    if (FSyncedJournal == 0 || journal.FStamp != FSyncedJournal || added < 0 ||
        top.FIntersections.FCount != journal.FTakenCount)
        return false;
    const std::vector<int>& removed = journal.FRemoved;

    // Leaves worn down by removals to a few items each are gathered again by
    // reading the list whole.
    size_t leafCount = 0;
    for (const List::NodePtr& node : top.FIntersections.FNodes)
        leafCount += node->size();
    if (leafCount > static_cast<size_t>(top.FIntersections.FCount) / 4 + 64)
        return false;

    // The top's chunks, with those that held a removed record copied without
    // it (and dropped when nothing is left).
    List out;
    out.FCount = top.FIntersections.FCount - static_cast<int>(removed.size()) + added;
    out.FNodes.reserve(top.FIntersections.FNodes.size() + 1);
    size_t r = 0;
    size_t base = 0;
    for (const List::NodePtr& node : top.FIntersections.FNodes) {
        // Past the last removal the nodes are handed on unseen.
        if (r == removed.size()) {
            out.FNodes.push_back(node);
            continue;
        }
        size_t nodeSize = 0;
        for (const List::LeafPtr& leaf : *node)
            nodeSize += leaf->size();
        if (r < removed.size() && static_cast<size_t>(removed[r]) < base + nodeSize) {
            auto newNode = std::make_shared<List::Node>();
            newNode->reserve(node->size());
            size_t leafBase = base;
            for (const List::LeafPtr& leaf : *node) {
                const size_t n = leaf->size();
                if (r < removed.size() && static_cast<size_t>(removed[r]) < leafBase + n) {
                    auto newLeaf = std::make_shared<List::Leaf>();
                    newLeaf->reserve(n);
                    for (size_t k = 0; k < n; ++k) {
                        if (r < removed.size() && static_cast<size_t>(removed[r]) == leafBase + k)
                            ++r;
                        else
                            newLeaf->push_back((*leaf)[k]);
                    }
                    if (!newLeaf->empty())
                        newNode->push_back(std::move(newLeaf));
                } else {
                    newNode->push_back(leaf);
                }
                leafBase += n;
            }
            if (!newNode->empty())
                out.FNodes.push_back(std::move(newNode));
        } else {
            out.FNodes.push_back(node);
        }
        base += nodeSize;
    }
    if (r != removed.size())
        return false;

    // The records added since, after the last leaf. A last leaf the chunker
    // left open (it ended with the list) is filled on, and its node too, so
    // that the leaves end where reading the list whole would end them.
    if (added > 0) {
        std::vector<List::LeafPtr> nodeLeaves;
        List::Leaf leaf;
        if (!out.FNodes.empty() && out.FNodes.back()->size() < 64) {
            nodeLeaves = *out.FNodes.back();
            out.FNodes.pop_back();
            const List::Leaf& last = *nodeLeaves.back();
            if (last.size() < kMaxChunk && (keyOf(last.back()) & kIntersectionLeafMask) != 0) {
                leaf = last;
                nodeLeaves.pop_back();
            }
        }
        auto closeNode = [&] {
            out.FNodes.push_back(std::make_shared<const List::Node>(std::move(nodeLeaves)));
            nodeLeaves = {};
        };
        auto closeLeaf = [&] {
            auto ptr = std::make_shared<const List::Leaf>(std::move(leaf));
            leaf = {};
            const bool ends = (keyOf(ptr) & kNodeMask) == 0;
            nodeLeaves.push_back(std::move(ptr));
            if (ends || nodeLeaves.size() >= kMaxChunk)
                closeNode();
        };
        const std::vector<TIntersection*>& items = live.items();
        for (size_t i = items.size() - static_cast<size_t>(added); i < items.size(); ++i) {
            leaf.push_back(recordOf(*items[i]));
            if ((keyOf(leaf.back()) & kIntersectionLeafMask) == 0 || leaf.size() >= kMaxChunk)
                closeLeaf();
        }
        if (!leaf.empty())
            closeLeaf();
        if (!nodeLeaves.empty())
            closeNode();
    }
    snap.FIntersections = std::move(out);
    return true;
}

QString TUndoHistory::notedShapeBeyondRange() const
{
    if (FUndoList.empty())
        return QString();
    const TShapeList& doc = FState.PathList();
    const TShapeChangeLog& log = doc.changeLog();
    if (FSyncedListStamp == 0 || log.FListStamp != FSyncedListStamp || doc.shapes().size() != FSyncedLive.size())
        return QString();
    // The list is as recorded: the log names every shape that changed.
    for (const THW_Path* p : log.FShapes) {
        const QString why = shapeRangeFaultText(*p);
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

bool TUndoHistory::refuseEdit(const QString& why, const TDocumentTimes& before)
{
    TShapeList& doc = FState.PathList();
    // The selection by id: the shapes put back are copies where they changed.
    std::unordered_set<int> selected;
    for (const THW_Path* p : doc.shapes())
        if (p->Selected())
            selected.insert(p->ID());
    if (FOnShapesFreed)
        FOnShapesFreed();
    restore(*FUndoList.back(), true, &FRefusedShapes);
    for (THW_Path* p : doc.shapes()) {
        const bool want = selected.count(p->ID()) > 0;
        if (p->Selected() != want)
            p->SetSelected(want);
    }
    doc.setIsChanged(before.changed);
    doc.setLastChangeTime(before.changeTime);
    doc.setLastOperatedTime(before.operatedTime);
    FLastPushRefused = true;
    stacksChanged();
    if (FOnEditRefused)
        FOnEditRefused(why);
    return false;
}

bool TUndoHistory::pushUndoSnapshot()
{
    FRefusedShapes.clear();
    FLastPushRefused = false;
    {
        const TShapeList& doc = FState.PathList();
        const TDocumentTimes before{doc.IsChanged(), doc.LastChangeTime(), doc.LastOperatedTime()};
        if (const QString why = notedShapeBeyondRange(); !why.isEmpty())
            return refuseEdit(why, before);
    }
    TShapeList& doc = FState.PathList();
    const TDocumentTimes before{doc.IsChanged(), doc.LastChangeTime(), doc.LastOperatedTime()};
    const QDateTime t = now();
    doc.setLastOperatedTime(t);
    doc.setIsChanged(true);
    doc.setLastChangeTime(t);

    const TUndoSnapshot* top = FUndoList.empty() ? nullptr : FUndoList.back().get();
    auto snap = std::make_shared<TUndoSnapshot>();

    if (top && sameLayers(*top->FLayers, doc)) {
        snap->FLayers = top->FLayers;
    } else {
        std::unique_ptr<TShapeList> layers = FState.createShapeList();
        layers->copyLayersFrom(doc);
        snap->FLayers = std::move(layers);
    }

    // Shapes: the record of the previous snapshot where the live shape still
    // equals it, a new copy where it does not.
    const std::vector<THW_Path*>& live = doc.shapes();
    // A meeting point is recorded by the ids of its shapes: a shape whose id
    // changed changes the records of its meeting points too.
    bool idsChanged = false;
    const bool byLog = top && pushChangedShapes(*snap, *top, idsChanged);
    TPopulatedList<THW_Path::TChangeMark> marks;
    if (!byLog) {
        // The record each shape keeps (null: a new copy), then the copies,
        // made together once the shapes are known.
        TPopulatedList<const TUndoSnapshot::TShapeRecord*> kept(live.size(), nullptr);
        // As long as the list at most: only the pages written are taken, and
        // the list is not moved as it grows.
        std::vector<const THW_Path*> toCopy;
        toCopy.reserve(live.size());
        TPointerFinder finder(FSyncedLive);
        // Shapes only added after those recorded (a paste, a drawing): the
        // recorded ones stand where they stood and every other one is new,
        // so none is looked for.
        const size_t recorded = FSyncedLive.size();
        const bool appended =
            live.size() >= recorded && std::equal(FSyncedLive.begin(), FSyncedLive.end(), live.begin());
        std::vector<uint64_t> selection((live.size() + 63) / 64, 0);
        // The marks the shapes have once recorded (after their line points
        // were rounded), taken on the way for the next push.
        marks.resize(live.size());
        for (size_t i = 0; i < live.size(); ++i) {
            THW_Path* p = live[i];
            const TUndoSnapshot::TShapeRecord* prev = nullptr;
            const TUndoSnapshot::TShapeRecord* c = nullptr;
            bool unchanged = false;
            if (top) {
                const long j = appended ? (i < recorded ? static_cast<long>(i) : -1L) : finder.find(p, i);
                if (j >= 0) {
                    c = FSyncedCopies[static_cast<size_t>(j)];
                    marks[i] = p->changeMark();
                    unchanged = FSyncedMarks[static_cast<size_t>(j)] == marks[i];
                }
            }
            if (p->Selected())
                selection[i / 64] |= uint64_t(1) << (i % 64);
            if (unchanged) {
                // Untouched since its record was made (and its line points
                // rounded then): the record still holds every value.
                prev = c;
            } else {
                // A shape changed or added since the top was recorded: an
                // edit that left it beyond the range is refused.
                if (top)
                    if (const QString why = shapeRangeFaultText(*p); !why.isEmpty())
                        return refuseEdit(why, before);
                THWState::roundLinePoints(p);
                marks[i] = p->changeMark();
                if (c && p->sameFieldsAs(**c, false))
                    prev = c;
                if (c && (*c)->ID() != p->ID())
                    idsChanged = true;
            }
            kept[i] = prev;
            if (!prev)
                toCopy.push_back(p);
        }
        dropRedoSteps(FRedoList);
        std::vector<TUndoSnapshot::TShapeRecord> copies = createSharedCopies(toCopy);
        TListBuilder<TUndoSnapshot::TShapeRecord> shapes(top ? &top->FShapes : nullptr, kShapeLeafMask);
        size_t k = 0;
        for (size_t i = 0; i < live.size(); ++i) {
            if (kept[i])
                shapes.add(*kept[i]);
            else
                shapes.add(std::move(copies[k++]));
        }
        snap->FShapes = shapes.finish();
        if (top && top->FSelection && *top->FSelection == selection)
            snap->FSelection = top->FSelection;
        else
            snap->FSelection = std::make_shared<const std::vector<uint64_t>>(std::move(selection));
    }

    // Meeting points by the ids of their shapes: the top's records less those
    // gone and with those added, as the list's journal tells, or else read
    // from the whole list.
    TIntersections& liveIcts = FState.Intersections();
    const bool byJournal = top && !idsChanged && pushChangedIntersections(*snap, *top);
    if (!byJournal) {
        TListBuilder<TStoredIntersection> icts(top ? &top->FIntersections : nullptr, kIntersectionLeafMask);
        for (const TIntersection* it : liveIcts)
            icts.add(recordOf(*it));
        snap->FIntersections = icts.finish();
    }
    liveIcts.takeJournal();
    FSyncedJournal = liveIcts.journal().FStamp;
    snap->FIsChanged = true;

    FUndoList.push_back(std::move(snap));
    if (!byLog)
        syncWith(*FUndoList.back(), &marks);
    decltype(FRedoList)().swap(FRedoList);
    stacksChanged();
    return true;
}

std::shared_ptr<const TUndoSnapshot> TUndoHistory::topRecordingLiveDocument() const
{
    if (FUndoList.empty() || FRequireSnapshotRotate != 0 || FRequireSnapshotScale != 0)
        return nullptr;
    const std::shared_ptr<const TUndoSnapshot>& top = FUndoList.back();
    const TShapeList& doc = FState.PathList();
    const std::vector<THW_Path*>& live = doc.shapes();
    // The list of shapes as recorded: no shape added, removed or moved since.
    if (FSyncedListStamp == 0 || doc.changeLog().FListStamp != FSyncedListStamp || live.size() != FSyncedLive.size() ||
        FSyncedCopies.size() != live.size() || FSyncedMarks.size() != live.size() ||
        static_cast<size_t>(top->FShapes.FCount) != live.size())
        return nullptr;
    if (!sameLayers(*top->FLayers, doc))
        return nullptr;
    // Every shape with the change mark it had when recorded keeps the values
    // of its record (the selection aside, which no file holds).
    for (size_t i = 0; i < live.size(); ++i)
        if (live[i] != FSyncedLive[i] || !(live[i]->changeMark() == FSyncedMarks[i]))
            return nullptr;
    return top;
}

bool TUndoHistory::takePendingUndoSnapshot()
{
    if (FRequireSnapshotRotate == 0 && FRequireSnapshotScale == 0)
        return false;
    FRequireSnapshotRotate = 0;
    FRequireSnapshotScale = 0;
    pushUndoSnapshot();
    return true;
}

bool TUndoHistory::performUndo()
{
    // Wheel steps refused when taken are undone by the refusal: the
    // document is back where they started.
    if (takePendingUndoSnapshot() && FLastPushRefused)
        return true;
    FRefusedShapes.clear();
    if (FUndoList.size() <= 1)
        return false;
    if (FOnShapesFreed)
        FOnShapesFreed();
    FRedoList.push_back(std::move(FUndoList.back()));
    FUndoList.pop_back();
    restore(*FUndoList.back(), false);
    stacksChanged();
    return true;
}

bool TUndoHistory::performRedo()
{
    takePendingUndoSnapshot();
    FRefusedShapes.clear();
    if (FRedoList.empty())
        return false;
    if (FOnShapesFreed)
        FOnShapesFreed();
    FUndoList.push_back(std::move(FRedoList.back()));
    FRedoList.pop_back();
    restore(*FUndoList.back(), true);
    stacksChanged();
    return true;
}

void TUndoHistory::restore(const TUndoSnapshot& snap, bool keepSelection,
                           std::vector<std::unique_ptr<THW_Path>>* leftovers)
{
    TShapeList& doc = FState.PathList();
    // Meeting points point at shapes that may go: drop them first.
    FState.Intersections().clear();
    FState.StitchIntersections().clear();

    // Take the live shapes out. A live shape that still equals its record in
    // every field goes back as it is; one that differs, or one standing where
    // a record goes that no live shape stands for, becomes a copy of that
    // record in the memory it holds (so a restore of a command on everything
    // takes no memory and frees none); records left over are copied anew and
    // shapes left over are freed. Shapes a refused edit leaves are kept whole
    // for the command that may still hold them.
    const int n = doc.Count();
    std::vector<std::unique_ptr<THW_Path>> pool(static_cast<size_t>(n));
    for (int i = n - 1; i >= 0; --i)
        pool[static_cast<size_t>(i)] = doc.takeAt(i);
    std::vector<const THW_Path*> poolKeys(pool.size());
    for (size_t i = 0; i < pool.size(); ++i)
        poolKeys[i] = pool[i].get();
    std::vector<const THW_Path*> syncedKeys(FSyncedCopies.size());
    for (size_t i = 0; i < FSyncedCopies.size(); ++i)
        syncedKeys[i] = FSyncedCopies[i]->get();
    TPointerFinder recordFinder(syncedKeys);
    TPointerFinder poolFinder(poolKeys);

    // Shapes put back unselected that the snapshot records selected: they
    // differ from it, though nothing changed them since.
    std::vector<THW_Path*> unselected;
    size_t k = 0;
    for (const auto& node : snap.FShapes.FNodes) {
        for (const auto& leaf : *node) {
            for (const TUndoSnapshot::TShapeRecord& rec : *leaf) {
                std::unique_ptr<THW_Path> shape;
                const long j = recordFinder.find(rec.get(), k);
                if (j >= 0) {
                    const long at = poolFinder.find(FSyncedLive[static_cast<size_t>(j)], static_cast<size_t>(j));
                    if (at >= 0) {
                        std::unique_ptr<THW_Path>& candidate = pool[static_cast<size_t>(at)];
                        if (candidate && candidate->sameFieldsAs(*rec, true)) {
                            shape = std::move(candidate);
                        } else if (candidate && !leftovers) {
                            rec->copyInto(*candidate);
                            shape = std::move(candidate);
                        }
                    }
                }
                // A record the live shapes do not stand for (a command on
                // everything undone) takes the memory of the shape in its
                // place.
                if (!shape && !leftovers && k < pool.size() && pool[k]) {
                    rec->copyInto(*pool[k]);
                    shape = std::move(pool[k]);
                }
                if (!shape)
                    shape = rec->createCopy();
                const bool wasSelected = snap.selectedAt(k);
                shape->SetSelected(keepSelection && wasSelected);
                if (shape->Selected() != wasSelected)
                    unselected.push_back(shape.get());
                doc.append(std::move(shape));
                ++k;
            }
        }
    }
    if (leftovers)
        for (std::unique_ptr<THW_Path>& p : pool)
            if (p)
                leftovers->push_back(std::move(p));
    pool.clear();
    doc.copyLayersFrom(*snap.FLayers);

    // Meeting points between the restored shapes, found by id (the first
    // shape with the id, as the document is searched from the start).
    if (snap.FIntersections.FCount > 0) {
        const TShapesById byId(doc.shapes());
        TIntersections& icts = FState.Intersections();
        for (const auto& node : snap.FIntersections.FNodes) {
            for (const auto& leaf : *node) {
                for (const TStoredIntersection& r : *leaf) {
                    THW_Path* a = byId.find(r.FPathID1);
                    THW_Path* b = byId.find(r.FPathID2);
                    // A record whose shape is gone would leave a meeting point
                    // on nothing; it is dropped.
                    if (!a || !b)
                        continue;
                    auto it = std::make_unique<TIntersection>(r.FPoint, a, b);
                    it->setIsCrossing(r.FIsCrossing);
                    icts.Add(std::move(it));
                }
            }
        }
    }

    // The list now holds the snapshot's records unless one was dropped: only
    // then may the next push start from them.
    if (FState.Intersections().Count() == snap.FIntersections.FCount) {
        FState.Intersections().takeJournal();
        FSyncedJournal = FState.Intersections().journal().FStamp;
    } else {
        FSyncedJournal = 0;
    }

    // The restored document is a change of its own: the autosave stores it.
    // Memo, print pages and the saved and operated times stay as they are.
    doc.setIsChanged(snap.IsChanged());
    doc.setLastChangeTime(now());
    doc.countNumOfAlwaysShowStitchSimulator();

    syncWith(snap);
    // The next push looks only at the shapes the change log names: those
    // differing from the snapshot in the selection are named from the start,
    // or the push would share its selection and a redo to it would select
    // them again.
    // (Selecting and deselecting again notes a shape as any change of its
    // selection does, and leaves it as it was.)
    for (THW_Path* p : unselected) {
        p->SetSelected(true);
        p->SetSelected(false);
    }
}

void TUndoHistory::clearUndoStacks()
{
    // Swapped with empty ones, not cleared: a cleared history of a large
    // document would otherwise keep room for all its shapes.
    decltype(FUndoList)().swap(FUndoList);
    decltype(FSyncedLive)().swap(FSyncedLive);
    decltype(FSyncedCopies)().swap(FSyncedCopies);
    decltype(FSyncedMarks)().swap(FSyncedMarks);
    decltype(FSyncedIndex)().swap(FSyncedIndex);
    FSyncedListStamp = 0;
    FSyncedJournal = 0;
    stacksChanged();
}

void TUndoHistory::clearRedoStacks()
{
    FRedoList.clear();
    stacksChanged();
}

void TUndoHistory::clearDrawing()
{
    if (FOnShapesFreed)
        FOnShapesFreed();
    FRefusedShapes.clear();
    FState.Intersections().clear();
    FState.StitchIntersections().clear();
    FState.PathList().clearAll();
    FState.FGroupBoundary.clear();
}

void freePathList(TShapeList& list)
{
    for (int i = list.Count() - 1; i >= 0; --i)
        list.takeAt(i);
}

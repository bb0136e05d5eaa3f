#pragma once
// Meeting points of shapes: crossings and end-to-end joints. The document's
// list follows the shapes: when a shape is created or changed its meeting
// points with the others are added again; the whole list can be rebuilt.
// Stitching holes, dots, texts and free outlines take part in none.
#include "model/hw_types.h"
#include "model/populated_memory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class THW_Path;
class TShapeList;

class TIntersection {
public:
    TIntersection(const TPointF& pt, THW_Path* APath1, THW_Path* APath2)
        : FPoint(pt), FPath1(APath1), FPath2(APath2)
    {
    }
    // Same point, shapes and crossing flag; the shape ids of the copy are -1.
    std::unique_ptr<TIntersection> createCopy() const;

    TPointF Point() const { return FPoint; }
    void setPoint(const TPointF& v) { FPoint = v; }
    THW_Path* Path1() const { return FPath1; }
    void setPath1(THW_Path* v) { FPath1 = v; }
    THW_Path* Path2() const { return FPath2; }
    void setPath2(THW_Path* v) { FPath2 = v; }
    bool IsCrossing() const { return FIsCrossing; }
    void setIsCrossing(bool v) { FIsCrossing = v; }
    int PathID1() const { return FPathID1; }
    void setPathID1(int v) { FPathID1 = v; }
    int PathID2() const { return FPathID2; }
    void setPathID2(int v) { FPathID2 = v; }

private:
    friend class TIntersections;

    TPointF FPoint;
    THW_Path* FPath1 = nullptr;  // not owned
    THW_Path* FPath2 = nullptr;  // not owned
    bool FIsCrossing = false;
    int FPathID2 = -1;
    int FPathID1 = -1;
    // The pair of shapes under which a list indexes this item.
    uint64_t FListKey = 0;
};

using TIntersectionPtr = std::unique_ptr<TIntersection>;
using TIntersectionResult = std::vector<TIntersectionPtr>;

// What happened to a list of meeting points since its journal was taken,
// told without reading the list: items only ever come at the end, so the list
// is the items it held then, less those removed since, followed by those
// added since.
struct TIntersectionJournal {
    // Unique over all lists of the run; renewed at every take.
    uint64_t FStamp = 0;
    // Items the list held when the journal was taken.
    int FTakenCount = 0;
    // Where the items removed since stood in the list as taken, ascending.
    std::vector<int> FRemoved;
    // True until the journal is taken, and after a change it does not tell
    // (the list emptied, or too many removals to be worth telling): then only
    // the list itself says what it holds.
    bool FWhole = true;

    // The items added since the journal was taken (the last ones of a list of
    // `count` items), or -1 when the journal tells nothing.
    int addedSince(int count) const;
};

// A list of meeting points. It owns its items: removing one frees it and
// `clear` frees them all. The duplicate test of `Add` looks items up by their
// pair of shapes; give an item its shapes before adding it. An item is not
// changed in place while listed (take it out, change it and add it again):
// the journal only hears of items coming and going (translateAmong, which
// moves many in place, drops it).
class TIntersections {
public:
    using const_iterator = std::vector<TIntersection*>::const_iterator;

    TIntersections() = default;
    ~TIntersections() { clear(); }
    TIntersections(const TIntersections&) = delete;
    TIntersections& operator=(const TIntersections&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool isEmpty() const { return FItems.empty(); }
    // Checked: throws std::out_of_range.
    TIntersection* Items(int index) const;
    TIntersection* operator[](int index) const { return Items(index); }
    const std::vector<TIntersection*>& items() const { return FItems; }
    const_iterator begin() const { return FItems.begin(); }
    const_iterator end() const { return FItems.end(); }

    // Appends and returns the index, unless an item with the same two shapes
    // (either order) and a point equal to within 0.01 mm (rounded to
    // hundredths) is already listed: then -1, and the refused item is freed.
    int Add(TIntersectionPtr ict);
    // Frees every item and empties the list.
    void clear();
    // Exchanges the items, and their index, with `other`.
    void swap(TIntersections& other) noexcept
    {
        FItems.swap(other.FItems);
        FByPair.swap(other.FByPair);
        std::swap(FPairCount, other.FPairCount);
    }
    // Takes the item at `index` out and hands it to the caller.
    TIntersectionPtr takeAt(int index);
    // Removes and frees every item whose first or second shape is `path`;
    // returns how many went.
    int removeOf(const THW_Path* path);
    // The same for every shape of the list, in one pass over the items.
    int removeOf(const std::vector<const THW_Path*>& paths);
    // After the shapes of `paths` were all moved by `offset`: moves the items
    // both of whose shapes are among them by the offset and removes (frees)
    // those with one of them only. A few moved items go to the end of the
    // list; when many do they are moved where they stand, and the journal is
    // dropped.
    void translateAmong(const std::vector<const THW_Path*>& paths, const TPointF& offset);

    // The changes since the journal was last taken (see TIntersectionJournal).
    const TIntersectionJournal& journal() const { return FJournal; }
    // Starts a new journal from the list as it is now.
    void takeJournal();
    // Forgets the journal: until it is taken again it tells nothing.
    void dropJournal();

private:
    static uint64_t pairKey(const THW_Path* a, const THW_Path* b);
    // The first slot of the pair index to look in for `key`.
    size_t homeSlot(uint64_t key) const;
    // Puts `it` into the pair index (its key set), growing the index first when needed.
    void index(TIntersection* it);
    void unindex(TIntersection* it);
    // removeOf, or with `keepAmong` the items with one shape of `paths` only.
    int removeOfInto(const std::vector<const THW_Path*>& paths, bool keepAmong);
    // Notes the removal of the items that stood at `at` (ascending indices of
    // the list before they went).
    void journalRemoved(const std::vector<int>& at);

    std::vector<TIntersection*> FItems;  // owned
    // Items by their pair of shapes (either order), for the duplicate test: an
    // open table, one slot per item (the items of one pair wherever their key
    // leads), searched from the key's home slot to the next empty one. Empty
    // until the first item comes; a power of two at least twice the items.
    // Its room, megabytes for a large drawing, is taken where the room of the
    // tables given up before is kept, so that a list growing again fills
    // memory already in use.
    TPopulatedList<TIntersection*> FByPair;
    size_t FPairCount = 0;
    TIntersectionJournal FJournal;
};

// All meeting points of two shapes. With `shapeList` given, a shape on an
// independent layer meets only shapes of its own layer. With `extend`, the
// crossings of the segments' lines beyond the segments count too.
TIntersectionResult findIntersections(THW_Path* path1, THW_Path* path2, const TShapeList* shapeList, bool extend);

// True when the point lies within 0.1 mm of the shape's flattened outline.
bool isPointNearPathOutline(const THW_Path* path, const TPointF& point);

// Shapes that never take part in meeting points: stitching holes, dots,
// texts and free outlines.
bool takesNoIntersections(const THW_Path* path);

// Adds to `intersections` the meeting points of `path` with every other shape
// of `paths` whose layer in `doc` is visible; an independent layer meets only
// its own. Circles meeting open shapes are solved exactly first.
void addPathIntersectionsOf(const TShapeList& doc, const std::vector<THW_Path*>& paths,
                            TIntersections& intersections, THW_Path* path);

// Empties `intersections` and fills it with the meeting points of every pair
// of shapes of the document (hidden layers included). With `pairsMet`, it is
// set to the number of pairs of shapes handed to the finder.
void rebuildIntersections(const TShapeList& doc, TIntersections& intersections, size_t* pairsMet = nullptr);

namespace intersections_detail {
// The finder and the rebuild without their box prefilters: every segment
// pair and every shape pair is examined. Slow; they give the same results and
// serve to check that the prefilters drop nothing.
TIntersectionResult findIntersectionsExhaustive(THW_Path* path1, THW_Path* path2, const TShapeList* shapeList,
                                                bool extend);
void rebuildIntersectionsExhaustive(const TShapeList& doc, TIntersections& intersections);
}  // namespace intersections_detail

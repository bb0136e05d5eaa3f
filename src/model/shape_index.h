#pragma once
// TShapeIndex: a uniform grid over the boxes of a document's shapes, so that
// hit testing, snapping, the range selection and the paint's culling look at
// the shapes near a point or a rectangle instead of walking all of them.
//
// Each shape's box covers everything those questions look at: its outline
// points, its cached bounding box, its ends, centre, Bezier handles, the full
// circle of an arc. A question
// answers the positions in the document (ascending, so callers keep the
// document's order) of every shape whose box meets the rectangle; callers
// then apply their exact tests, so the answer is the full walk's.
//
// The grid keeps itself in step without being told: every shape made and
// every outline rebuilt (each builder drops the shape's cached box) is noted
// in a shared change log; a question first compares the document's list with
// the list the grid was built for (rebuilt when shapes were added, taken out
// or reordered) and then moves the shapes noted since the last question to
// their new cells.
#include "model/hw_types.h"
#include "model/populated_memory.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class THW_Path;
class TShapeList;

class TShapeIndex {
public:
    // Brings the grid in step with the document.
    void sync(const TShapeList& doc);
    // Document positions, ascending, of the shapes whose box meets `r`
    // (edges included), and of the texts and the shapes whose box is not
    // finite. The list
    // is valid until the next question.
    const std::vector<int>& query(const TRectF& r);
    // The box the grid keeps for the shape at `position` (after sync).
    const TRectF& boxAt(int position) const { return FBoxes[size_t(position)]; }
    int count() const { return static_cast<int>(FBoxes.size()); }
    // Lets go of the document the grid was built for, keeping the memory for
    // the next one: the next sync builds it anew.
    void forget() { FBuilt = false; }

    // The box the grid keeps for a shape (see above); not normalised boxes
    // are normalised, a box with a coordinate that is not finite is reported
    // as such by `finite`.
    static TRectF searchBox(THW_Path& p, bool& finite);

private:
    // `sameList`: the document's list is the one in FShapes (only the boxes
    // changed), so the lookup of positions is kept.
    void rebuild(const TShapeList& doc, bool sameList = false);
    // Fills the cells in one pass over the boxes (counted first, then laid
    // out cell after cell in one block); a question over most of the grid
    // needs no cells, so they wait for the first question that does.
    void buildCells();
    void refresh(int id);
    void place(int id);
    void unplace(int id);
    void cellRange(const TRectF& r, int& x0, int& y0, int& x1, int& y1) const;
    int positionOf(const THW_Path* shape) const;

    // The lists that follow the document's length take their blocks mapped
    // whole: a paste that doubles a large drawing grows each of them by
    // megabytes, fresh pages that cost far more touched one by one.
    template <class T>
    using TList = std::vector<T, TPopulatedAllocator<T>>;

    bool FBuilt = false;
    uint64_t FLogSeen = 0;
    // The stamp of the document's list when it was last compared with FShapes.
    uint64_t FListStamp = 0;
    // The list the grid was built for, and where each shape is in it (by
    // address, sorted).
    TList<THW_Path*> FShapes;
    TList<std::pair<const THW_Path*, int>> FPosition;
    TList<TRectF> FBoxes;
    // Shapes kept outside the cells: too large for them or not finite.
    TList<uint8_t> FOutside;
    std::vector<int> FAlways;
    // The grid.
    float FLeft = 0.0f, FTop = 0.0f, FCell = 1.0f;
    int FNx = 1, FNy = 1;
    // The cells as built in one pass: the shapes of cell c are
    // FCellItems[FCellStart[c] .. FCellStart[c + 1]). A shape whose box
    // changed since is marked moved: its entries there are passed over, and
    // it is kept in the cells' later lists instead.
    bool FCellsBuilt = false;
    TList<int> FCellStart;
    TList<int> FCellItems;
    TList<uint8_t> FMoved;
    std::vector<std::vector<int>> FLater;
    // Per question: which shapes were seen already, and the answer.
    TList<uint32_t> FSeen;
    uint32_t FQuestion = 0;
    std::vector<int> FResult;
};

// Notes that the shape was made or its outline changed (thread-safe); the
// shape's constructor and its box reset call it.
void noteShapeChanged(const THW_Path* shape);

// The running number of the next note, and whether any shape noted from
// `seen` on passes `ofInterest` (true also when the log no longer reaches back
// to `seen`); `seen` moves on to the next note.
uint64_t shapeChangeLogHead();
bool shapesChangedSince(uint64_t& seen, const std::function<bool(const THW_Path*)>& ofInterest);

// The index of a document's shapes, in step with it. A few recent documents
// keep theirs.
TShapeIndex& shapeIndexOf(const TShapeList& doc);

// The index is used by the searches unless switched off; the checks that hold
// it against the full walk and the benchmarks' baselines switch it off.
bool shapeIndexEnabled();
void setShapeIndexEnabled(bool on);

// When `L` is the shape list of `doc` itself and the index is on: `near` :=
// the positions (ascending) of the shapes of `L` whose box meets `r`, and
// true. Otherwise false (the caller then walks all of `L`).
bool documentShapesNear(const TShapeList* doc, const std::vector<THW_Path*>& L, const TRectF& r,
                        std::vector<int>& near);

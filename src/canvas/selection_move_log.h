#pragma once
// TSelectionMoveLog: what a drag of the selection did to the selected shapes
// since it began: a run of moves in which nothing else changed them, named
// by a number, and how far they went in it. The paint shows the moving
// shapes as one picture painted once and laid down further along on the
// next frames while the run goes on; any other change of a selected shape,
// or of which shapes are selected, ends the run.
#include "model/hw_path.h"
#include "model/hw_types.h"
#include "model/populated_memory.h"

#include <cstdint>
#include <vector>

class TSelectionMoveLog {
public:
    // Called before the selected shapes of `shapes` are moved, and after
    // they all moved by `moved` (mm): the run goes on when they stood as the
    // last move left them, and a new one begins otherwise.
    void beforeMove(const std::vector<THW_Path*>& shapes);
    void afterMove(const std::vector<THW_Path*>& shapes, const TPointF& moved);
    // The run the selected shapes of `shapes` are in now, 0 when none (they
    // changed otherwise since the last move, or no move was logged); and how
    // far they moved in it since it began.
    uint64_t currentRun(const std::vector<THW_Path*>& shapes) const;
    TPointF offset() const { return FOffset; }
    // Forgets the run (the drag ended); the memory of its list is kept for
    // the next drag's (on this thread).
    void clear();

private:
    bool standsAsLeft(const std::vector<THW_Path*>& shapes) const;

    uint64_t FRun = 0;
    bool FContinues = false;
    TPointF FOffset;
    struct TEntry {
        const THW_Path* Shape = nullptr;
        THW_Path::TChangeMark Mark;
    };
    // The selected shapes in document order as the last move left them
    // (mapped whole when large, see populated_memory.h).
    std::vector<TEntry, TPopulatedAllocator<TEntry>> FLeft;
};

/*
 * Recognises an unbroken run of selection moves by comparing the selected shapes and their change
 * marks with the list recorded after the last move. Calls come in pairs: beforeMove decides
 * whether the run goes on, then afterMove adds the distance or opens a new run and records the
 * list again.
 */
#include "canvas/selection_move_log.h"

#include "canvas/kept_memory.h"

#include <atomic>

namespace {

// The use of the memory of the list of selected shapes kept between drags.
struct TLeftUse;

uint64_t nextRun()
{
    // Counting up before returning makes the first run 1, which leaves 0 free to mean no run.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

bool TSelectionMoveLog::standsAsLeft(const std::vector<THW_Path*>& shapes) const
{
    if (FRun == 0)
        return false;
    size_t k = 0;
    for (const THW_Path* p : shapes) {
        if (!p || !p->Selected())
            continue;
        if (k >= FLeft.size() || FLeft[k].Shape != p || !(FLeft[k].Mark == p->changeMark()))
            return false;
        ++k;
    }
    return k == FLeft.size();
}

void TSelectionMoveLog::beforeMove(const std::vector<THW_Path*>& shapes)
{
    FContinues = standsAsLeft(shapes);
    if (!FContinues) {
        FRun = 0;
        FOffset = TPointF(0.0f, 0.0f);
    }
}

void TSelectionMoveLog::afterMove(const std::vector<THW_Path*>& shapes, const TPointF& moved)
{
    if (!FContinues) {
        FRun = nextRun();
        FOffset = TPointF(0.0f, 0.0f);
    }
    // Used up here, so an afterMove without its own beforeMove opens a new run.
    FContinues = false;
    FOffset = FOffset + moved;
    // A new drag starts in the memory of the last one's list.
    if (FLeft.capacity() == 0)
        takeKeptMemory<TLeftUse>(FLeft);
    FLeft.clear();
    for (const THW_Path* p : shapes)
        if (p && p->Selected())
            FLeft.push_back({p, p->changeMark()});
}

uint64_t TSelectionMoveLog::currentRun(const std::vector<THW_Path*>& shapes) const
{
    return standsAsLeft(shapes) ? FRun : 0;
}

void TSelectionMoveLog::clear()
{
    FRun = 0;
    FContinues = false;
    FOffset = TPointF(0.0f, 0.0f);
    keepMemory<TLeftUse>(FLeft);
}

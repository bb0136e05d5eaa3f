#include "model/shape_regions.h"

#include "model/populated_memory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define HW_REGION_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define HW_REGION_POISONING 1
#endif
#endif

namespace {

// Marks memory that no shape may be read from (a slot whose shape went, a
// region kept for reuse) and takes the mark off again.
void poisonShapeMemory([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes)
{
#if defined(HW_REGION_POISONING)
    ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
}

void unpoisonShapeMemory([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes)
{
#if defined(HW_REGION_POISONING)
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
}

// ---- regions holding the shapes of a batch --------------------------------------------------

// The regions whose shapes are deleted one by one, looked up by address when
// a shape is deleted. Every shape's deletion asks, so the common answer (the
// shape is of the heap) is found without the lock while no region is live,
// or the address lies outside every live region's span.
constinit std::mutex gLiveShapeRegionMutex;
constinit std::vector<TShapeBatchRoom::TLiveRegion*> gLiveShapeRegions;
constinit std::atomic<std::size_t> gLiveShapeRegionCount{0};
constinit std::atomic<std::uintptr_t> gLiveShapeRegionsLow{std::numeric_limits<std::uintptr_t>::max()};
constinit std::atomic<std::uintptr_t> gLiveShapeRegionsHigh{0};

}  // namespace

struct TShapeBatchRoom::TLiveRegion {
    unsigned char* begin;
    std::size_t bytes;
    // The shapes alive in it, and one more while the batch is being made.
    std::atomic<std::size_t> live;
};

namespace {

// Every span read while a region is live covers it: a span only narrows when
// a region goes, and is then taken from the regions that stay.
void renewLiveShapeRegionSpan()
{
    std::uintptr_t low = std::numeric_limits<std::uintptr_t>::max();
    std::uintptr_t high = 0;
    for (const TShapeBatchRoom::TLiveRegion* r : gLiveShapeRegions) {
        low = std::min(low, reinterpret_cast<std::uintptr_t>(r->begin));
        high = std::max(high, reinterpret_cast<std::uintptr_t>(r->begin + r->bytes));
    }
    gLiveShapeRegionsLow.store(low, std::memory_order_release);
    gLiveShapeRegionsHigh.store(high, std::memory_order_release);
    gLiveShapeRegionCount.store(gLiveShapeRegions.size(), std::memory_order_release);
}

// Drops `n` of the region's holds; the last takes it out of the live regions
// and keeps its memory for the next batch.
void dropLiveShapeRegionHolds(TShapeBatchRoom::TLiveRegion* r, std::size_t n)
{
    if (n == 0 || r->live.fetch_sub(n, std::memory_order_acq_rel) != n)
        return;
    {
        std::lock_guard<std::mutex> lock(gLiveShapeRegionMutex);
        gLiveShapeRegions.erase(std::find(gLiveShapeRegions.begin(), gLiveShapeRegions.end(), r));
        renewLiveShapeRegionSpan();
    }
    // Kept for the next large block, poisoned until it is taken again.
    givePopulatedMemory(r->begin, r->bytes);
    delete r;
}

}  // namespace


TShapeBatchRoom::TShapeBatchRoom(std::size_t count, std::size_t slotBytes) : FSlotBytes(slotBytes)
{
    if (count == 0 || slotBytes == 0 || count > std::numeric_limits<std::size_t>::max() / slotBytes ||
        count * slotBytes < kShapeRegionFromBytes)
        return;
    const std::size_t taken = count * slotBytes;
    void* memory = takePopulatedMemory(taken);
    if (!memory)
        return;
    TLiveRegion* r = new (std::nothrow) TLiveRegion{static_cast<unsigned char*>(memory), taken, {count + 1}};
    if (!r) {
        givePopulatedMemory(memory, taken);
        return;
    }
    try {
        std::lock_guard<std::mutex> lock(gLiveShapeRegionMutex);
        gLiveShapeRegions.push_back(r);
        renewLiveShapeRegionSpan();
    } catch (const std::bad_alloc&) {
        givePopulatedMemory(memory, taken);
        delete r;
        return;
    }
    // Only the slots a shape is made in may be read.
    poisonShapeMemory(memory, taken);
    FRegion = r;
}

TShapeBatchRoom::~TShapeBatchRoom()
{
    if (FRegion)
        dropLiveShapeRegionHolds(FRegion, 1);
}

void* TShapeBatchRoom::slot(std::size_t i) noexcept
{
    void* p = FRegion->begin + i * FSlotBytes;
    unpoisonShapeMemory(p, FSlotBytes);
    return p;
}

void TShapeBatchRoom::notMade(std::size_t empty) noexcept
{
    if (FRegion)
        dropLiveShapeRegionHolds(FRegion, empty);
}

bool releaseShapeSlot(void* p, std::size_t slotBytes) noexcept
{
    // A shape of a batch was made after its region came and the region stays
    // while it lives, so these read the region's presence and span.
    if (gLiveShapeRegionCount.load(std::memory_order_acquire) == 0)
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (at < gLiveShapeRegionsLow.load(std::memory_order_acquire) ||
        at >= gLiveShapeRegionsHigh.load(std::memory_order_acquire))
        return false;
    TShapeBatchRoom::TLiveRegion* holder = nullptr;
    {
        std::lock_guard<std::mutex> lock(gLiveShapeRegionMutex);
        for (TShapeBatchRoom::TLiveRegion* r : gLiveShapeRegions) {
            if (at >= reinterpret_cast<std::uintptr_t>(r->begin) &&
                at < reinterpret_cast<std::uintptr_t>(r->begin + r->bytes)) {
                holder = r;
                break;
            }
        }
    }
    if (!holder)
        return false;
    poisonShapeMemory(p, slotBytes);
    dropLiveShapeRegionHolds(holder, 1);
    return true;
}

std::size_t liveShapeRegionCount() noexcept
{
    return gLiveShapeRegionCount.load(std::memory_order_acquire);
}

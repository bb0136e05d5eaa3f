#include "model/heap_room.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define HW_HEAP_ROOM 1
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Bigger bursts take no more room than this: the rest grows as usual.
constexpr std::size_t kMostRoom = std::size_t(1) << 30;
// What a start takes from the heap up to its idle window (about 6 MiB with
// the window's picture), with room to spare for the dialogs made at the first
// idle moment.
constexpr std::size_t kStartupRoom = std::size_t(16) << 20;
// Files smaller than this make too few shapes to be worth a room.
constexpr long long kLeastFile = 1 << 20;
// The heap is grown in blocks of this size.
constexpr std::size_t kBlock = std::size_t(16) << 20;

#ifdef HW_HEAP_ROOM
std::mutex& roomLock()
{
    static std::mutex lock;
    return lock;
}

// Blocks of the room's size must come from the heap's top, not from mappings
// of their own, and the room must stay at the top once they are freed. False
// where the allocator takes no such settings. Called with roomLock() held.
bool keepRoomOnTheHeap(std::size_t bytes)
{
    static std::size_t trimAbove = 0;
    static const bool blocksFromTheHeap = mallopt(M_MMAP_THRESHOLD, int(kBlock * 2)) == 1;
    if (!blocksFromTheHeap)
        return false;
    if (bytes + kBlock * 4 > trimAbove) {
        trimAbove = bytes + kBlock * 4;
        if (mallopt(M_TRIM_THRESHOLD, int(std::min<std::size_t>(trimAbove, 0x7fffffff))) != 1)
            return false;
    }
    return true;
}
#endif

} // namespace

std::size_t heapRoomForFile(long long fileBytes, std::size_t perByte)
{
    if (fileBytes < kLeastFile)
        return 0;
    const long double want = static_cast<long double>(fileBytes) * static_cast<long double>(perByte);
    return want >= static_cast<long double>(kMostRoom) ? kMostRoom : static_cast<std::size_t>(want);
}

std::size_t readyHeapForBurst(std::size_t bytes)
{
#ifdef HW_HEAP_ROOM
    bytes = std::min(bytes, kMostRoom);
    if (bytes < kHugePage)
        return 0;
    const std::lock_guard<std::mutex> hold(roomLock());
    if (!keepRoomOnTheHeap(bytes))
        return 0;
    auto* const before = static_cast<char*>(sbrk(0));
    std::vector<void*> blocks;
    blocks.reserve(bytes / kBlock + 1);
    for (std::size_t got = 0; got < bytes; got += kBlock) {
        void* p = std::malloc(kBlock);
        if (!p)
            break;
        blocks.push_back(p);
    }
    auto* const after = static_cast<char*>(sbrk(0));
    // Freed last to first, they join the heap's free top.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    if (before == reinterpret_cast<char*>(-1) || after == reinterpret_cast<char*>(-1) || after <= before)
        return 0;
    const auto from = (reinterpret_cast<std::uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(after) & ~(kHugePage - 1);
    if (to <= from)
        return 0;
    if (madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0)
        return 0;
    return to - from;
#else
    (void)bytes;
    return 0;
#endif
}

std::size_t readyHeapForStartup()
{
#ifdef HW_HEAP_ROOM
    const std::lock_guard<std::mutex> hold(roomLock());
    if (!keepRoomOnTheHeap(kStartupRoom))
        return 0;
    // Unlike a burst's room, this one begins right at the heap's top: the stretch
    // from the top to the next 2 MiB boundary can never get a large page (the
    // pages below it are in use), and a start would otherwise fill it first, a
    // fault for every 4 KiB. So one block takes the room, the room above the
    // boundary is advised before anything touches it, and the block is then
    // cut back to end at the boundary: what follows it returns to the heap's
    // top, where the start's objects begin. The block stays taken for good, as
    // address space only (its pages are never touched).
    void* const block = std::malloc(kStartupRoom + kHugePage);
    if (!block)
        return 0;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    // A heap block's header lies 16 bytes before it, and it ends at its
    // header plus a size that is a multiple of 16.
    const auto from = (at + 64 + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = (at + kStartupRoom + kHugePage) & ~(kHugePage - 1);
    if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) {
        std::free(block);
        return 0;
    }
    static void* aside = nullptr;
    void* const kept = std::realloc(block, from - at + 8);
    if (kept == block) {
        aside = kept;
    } else {
        // Moved, or not cut back at all: the room is still advised, only the
        // start's first objects may land below it.
        std::free(kept ? kept : block);
    }
    return to - from;
#else
    return 0;
#endif
}

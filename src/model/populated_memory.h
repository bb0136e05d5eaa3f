#pragma once
// Large blocks whose pages cost no fault to write.
//
// Memory the program has not written before is cleared and mapped by the
// system page by page, on the first write to each page; on a virtual machine
// each of those faults costs several microseconds, so a command that fills a
// hundred megabytes of new copies spends most of its time in them. A block
// taken here is mapped whole in one call instead, and a block given back is
// kept, its pages still mapped, for the next large block: the lists a gesture
// builds and drops on a big drawing are written again at the speed of memory.
// Up to kKeptPopulatedBytes are kept; giveFreedMemoryBack gives them back.
// Small blocks come from the heap as usual.
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

// Blocks from this size on are mapped whole and kept when given back.
constexpr std::size_t kPopulatedFromBytes = std::size_t(256) << 10;
// At most this much of what was given back is kept for reuse (the scratch
// of a meeting-point search over 640,000 shapes takes about 390 MB).
constexpr std::size_t kKeptPopulatedBytes = std::size_t(512) << 20;

// A block of `bytes`, aligned for any type (a page, when mapped); null when
// the system has no room. Its content is unspecified.
void* takePopulatedMemory(std::size_t bytes) noexcept;
// Gives back a block taken with takePopulatedMemory for the same `bytes`.
void givePopulatedMemory(void* block, std::size_t bytes) noexcept;
// How much of what was given back is kept for reuse now.
std::size_t keptPopulatedBytes() noexcept;

// An allocator for the large lists a command on a big drawing builds and
// drops: std::vector<T, TPopulatedAllocator<T>> (TPopulatedList<T>).
template <class T>
struct TPopulatedAllocator {
    using value_type = T;

    TPopulatedAllocator() noexcept = default;
    template <class U>
    TPopulatedAllocator(const TPopulatedAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t), "a heap block is aligned for the usual types only");
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        void* block = takePopulatedMemory(n * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n) noexcept { givePopulatedMemory(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const TPopulatedAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using TPopulatedList = std::vector<T, TPopulatedAllocator<T>>;

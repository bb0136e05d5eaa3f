#pragma once
// Large scratch blocks kept from one use to the next.
//
// A search over a large drawing fills lists of hundreds of kilobytes or more
// and drops them when it ends. Memory the program has not used before is
// cleared and mapped by the system page by page, on the first write to each
// page (see populated_memory.h), so every such search would pay for all its
// pages again. A large block taken here is one given back before (the
// smallest kept one that holds it, when it is not much larger), or else is
// mapped whole with its pages present; given back, it is kept for the next
// taker, up to kKeptMemoryBytes in all. giveFreedMemoryBack lets go of every
// kept block. Small blocks come from the heap as usual.
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

// At most this much is kept between uses; the blocks kept longest go first.
constexpr std::size_t kKeptMemoryBytes = std::size_t(512) << 20;
// A large block takes this much beside the bytes asked for: a user of many
// blocks asks for a power of two less this, which is mapped without waste.
constexpr std::size_t kKeptBlockHead = 64;

// A block of at least `bytes`, aligned for any type; null when the system
// has no room.
void* takeKeptMemory(std::size_t bytes) noexcept;
// Gives back a block taken with takeKeptMemory for the same `bytes`.
void giveKeptMemory(void* block, std::size_t bytes) noexcept;
// The bytes of the blocks kept now (none of them lent out).
std::size_t keptMemoryBytes() noexcept;
// Lets go of every kept block (giveFreedMemoryBack calls it).
void releaseKeptMemory() noexcept;

// An allocator for the scratch lists of a search over a large drawing:
// std::vector<T, TKeptAllocator<T>> (TKeptList<T>).
template <class T>
struct TKeptAllocator {
    using value_type = T;

    TKeptAllocator() noexcept = default;
    template <class U>
    TKeptAllocator(const TKeptAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t), "a kept block is aligned for any plain type only");
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        void* block = takeKeptMemory(n * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n) noexcept { giveKeptMemory(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const TKeptAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using TKeptList = std::vector<T, TKeptAllocator<T>>;

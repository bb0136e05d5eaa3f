#include "model/populated_memory.h"

#include "model/memory_release.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define HW_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define HW_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define HW_POISON(p, n) ((void)(p), (void)(n))
#define HW_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#if defined(__linux__) && defined(MAP_POPULATE)

namespace {

std::size_t pageSize()
{
    static const std::size_t size = [] {
        const long s = sysconf(_SC_PAGESIZE);
        return s > 0 ? std::size_t(s) : std::size_t(4096);
    }();
    return size;
}

std::size_t pagesFor(std::size_t bytes)
{
    const std::size_t page = pageSize();
    return (bytes + page - 1) / page * page;
}

// The mapped ranges given back and kept, by address; neighbours are joined,
// so that a large block can be served from several smaller ones given back
// side by side.
struct TKeptRanges {
    std::mutex mutex;
    std::map<std::uintptr_t, std::size_t> ranges;
    std::size_t total = 0;
};

// Never destroyed: blocks may be given back while the program ends.
TKeptRanges& kept()
{
    static TKeptRanges* all = new TKeptRanges;
    return *all;
}

void unmap(std::uintptr_t at, std::size_t bytes)
{
    HW_UNPOISON(reinterpret_cast<void*>(at), bytes);
    munmap(reinterpret_cast<void*>(at), bytes);
}

void releaseKeptRanges()
{
    std::map<std::uintptr_t, std::size_t> gone;
    {
        TKeptRanges& k = kept();
        std::lock_guard<std::mutex> lock(k.mutex);
        gone.swap(k.ranges);
        k.total = 0;
    }
    for (const auto& [at, bytes] : gone)
        unmap(at, bytes);
}

// The smallest kept range that holds `bytes`, cut to them (the rest stays
// kept); 0 when none does.
std::uintptr_t takeKept(std::size_t bytes)
{
    TKeptRanges& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    auto best = k.ranges.end();
    for (auto it = k.ranges.begin(); it != k.ranges.end(); ++it)
        if (it->second >= bytes && (best == k.ranges.end() || it->second < best->second))
            best = it;
    if (best == k.ranges.end())
        return 0;
    const std::uintptr_t at = best->first;
    const std::size_t had = best->second;
    k.ranges.erase(best);
    if (had > bytes)
        k.ranges.emplace(at + bytes, had - bytes);
    k.total -= bytes;
    return at;
}

void keep(std::uintptr_t at, std::size_t bytes)
{
    HW_POISON(reinterpret_cast<void*>(at), bytes);
    std::map<std::uintptr_t, std::size_t> gone;
    {
        TKeptRanges& k = kept();
        std::lock_guard<std::mutex> lock(k.mutex);
        auto next = k.ranges.lower_bound(at);
        std::size_t length = bytes;
        if (next != k.ranges.end() && next->first == at + length) {
            length += next->second;
            next = k.ranges.erase(next);
        }
        if (next != k.ranges.begin()) {
            auto before = std::prev(next);
            if (before->first + before->second == at) {
                at = before->first;
                length += before->second;
                k.ranges.erase(before);
            }
        }
        k.ranges.emplace(at, length);
        k.total += bytes;
        // Beyond the bound, the ends of the largest ranges go first: the most
        // kept with the fewest pieces.
        while (k.total > kKeptPopulatedBytes) {
            auto largest = k.ranges.begin();
            for (auto it = k.ranges.begin(); it != k.ranges.end(); ++it)
                if (it->second > largest->second)
                    largest = it;
            const std::size_t excess = k.total - kKeptPopulatedBytes;
            const std::size_t cut = std::min(largest->second, pagesFor(excess));
            gone.emplace(largest->first + largest->second - cut, cut);
            k.total -= cut;
            if (cut == largest->second)
                k.ranges.erase(largest);
            else
                largest->second -= cut;
        }
    }
    for (const auto& [gAt, gBytes] : gone)
        unmap(gAt, gBytes);
}

} // namespace

void* takePopulatedMemory(std::size_t bytes) noexcept
{
    if (bytes < kPopulatedFromBytes)
        return ::operator new(bytes == 0 ? 1 : bytes, std::nothrow);
    const std::size_t length = pagesFor(bytes);
    if (const std::uintptr_t at = takeKept(length)) {
        HW_UNPOISON(reinterpret_cast<void*>(at), length);
        return reinterpret_cast<void*>(at);
    }
    // What is kept is given back with the rest of the spare memory. Known
    // when a block is first mapped, never while the program ends (a block
    // given back then finds the list of keepers gone).
    static std::once_flag known;
    std::call_once(known, [] { addSpareMemoryRelease(&releaseKeptRanges); });
    void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void givePopulatedMemory(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes < kPopulatedFromBytes) {
        ::operator delete(block);
        return;
    }
    keep(reinterpret_cast<std::uintptr_t>(block), pagesFor(bytes));
}

std::size_t keptPopulatedBytes() noexcept
{
    TKeptRanges& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    return k.total;
}

#else

void* takePopulatedMemory(std::size_t bytes) noexcept
{
    return ::operator new(bytes == 0 ? 1 : bytes, std::nothrow);
}

void givePopulatedMemory(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

std::size_t keptPopulatedBytes() noexcept
{
    return 0;
}

#endif

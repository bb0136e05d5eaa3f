#include "model/kept_memory.h"

#include "model/memory_release.h"
#include "model/populated_memory.h"

#include <bit>
#include <cstdint>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define HW_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define HW_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define HW_POISON(p, n) ((void)(p), (void)(n))
#define HW_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// A large block is a mapping whose first bytes tell its length; what the
// taker gets starts after them, aligned for any type.
constexpr std::size_t kHead = kKeptBlockHead;
static_assert(kHead % alignof(std::max_align_t) == 0 && kHead >= sizeof(std::size_t));

struct TKeptBlock {
    void* mapping;
    std::size_t bytes;  // the whole mapping
};

// The kept blocks, oldest first; given back to the system when the program ends.
struct TKeeper {
    std::mutex mutex;
    std::vector<TKeptBlock> blocks;
    std::size_t bytes = 0;
    ~TKeeper();
};

// Set once the keeper has ended: blocks given back later go straight to the system.
bool gKeeperGone = false;

TKeeper& keeper()
{
    static TKeeper k;
    return k;
}

void unmap(const TKeptBlock& b)
{
    // The system may hand these addresses out again: nothing of them stays poisoned.
    HW_UNPOISON(b.mapping, b.bytes);
    givePopulatedMemory(b.mapping, b.bytes);
}

TKeeper::~TKeeper()
{
    for (const TKeptBlock& b : blocks)
        unmap(b);
    blocks.clear();
    gKeeperGone = true;
}

bool isLarge(std::size_t bytes)
{
    return bytes >= kPopulatedFromBytes;
}

// The length of a new mapping for `bytes` after the head: rounded up to an
// eighth of its power of two, so that a slightly longer list next time still
// finds it large enough.
std::size_t mappingFor(std::size_t bytes)
{
    const std::size_t whole = bytes + kHead;
    const std::size_t step = std::bit_floor(whole) / 8;
    return (whole + step - 1) / step * step;
}

void* payloadOf(void* mapping)
{
    return static_cast<unsigned char*>(mapping) + kHead;
}

} // namespace

void* takeKeptMemory(std::size_t bytes) noexcept
{
    if (bytes == 0)
        bytes = 1;
    if (!isLarge(bytes))
        return ::operator new(bytes, std::nothrow);
    if (bytes > std::size_t(-1) / 2)
        return nullptr;
    const std::size_t wanted = mappingFor(bytes);
    TKeptBlock block{nullptr, 0};
    {
        TKeeper& k = keeper();
        std::lock_guard<std::mutex> lock(k.mutex);
        // The smallest that holds it, unless twice as large: a small list
        // must not take the block a larger one will want.
        std::size_t best = k.blocks.size();
        for (std::size_t i = 0; i < k.blocks.size(); ++i) {
            const std::size_t b = k.blocks[i].bytes;
            if (b >= bytes + kHead && b <= 2 * wanted && (best == k.blocks.size() || b < k.blocks[best].bytes))
                best = i;
        }
        if (best < k.blocks.size()) {
            block = k.blocks[best];
            k.blocks.erase(k.blocks.begin() + static_cast<std::ptrdiff_t>(best));
            k.bytes -= block.bytes;
        }
    }
    if (!block.mapping) {
        block.mapping = takePopulatedMemory(wanted);
        if (!block.mapping)
            return nullptr;
        block.bytes = wanted;
    }
    HW_UNPOISON(block.mapping, kHead);
    *static_cast<std::size_t*>(block.mapping) = block.bytes;
    // Under the address sanitizer the head and whatever lies past the bytes
    // asked for stay out of reach.
    HW_POISON(block.mapping, block.bytes);
    HW_UNPOISON(payloadOf(block.mapping), bytes);
    return payloadOf(block.mapping);
}

void giveKeptMemory(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes == 0)
        bytes = 1;
    if (!isLarge(bytes)) {
        ::operator delete(block);
        return;
    }
    void* mapping = static_cast<unsigned char*>(block) - kHead;
    HW_UNPOISON(mapping, kHead);
    const TKeptBlock given{mapping, *static_cast<const std::size_t*>(mapping)};
    if (gKeeperGone) {
        unmap(given);
        return;
    }
    // Kept: nothing may read or write it until it is taken again.
    HW_POISON(given.mapping, given.bytes);
    static const bool releasable = (addSpareMemoryRelease(&releaseKeptMemory), true);
    (void)releasable;
    TKeeper& k = keeper();
    std::unique_lock<std::mutex> lock(k.mutex);
    try {
        k.blocks.push_back(given);
    } catch (...) {
        // No room to note it: it goes back to the system now.
        lock.unlock();
        unmap(given);
        return;
    }
    k.bytes += given.bytes;
    // The oldest go first; their count is small, so they go one by one.
    while (k.bytes > kKeptMemoryBytes) {
        const TKeptBlock oldest = k.blocks.front();
        k.blocks.erase(k.blocks.begin());
        k.bytes -= oldest.bytes;
        lock.unlock();
        unmap(oldest);
        lock.lock();
    }
}

std::size_t keptMemoryBytes() noexcept
{
    TKeeper& k = keeper();
    std::lock_guard<std::mutex> lock(k.mutex);
    return k.bytes;
}

void releaseKeptMemory() noexcept
{
    std::vector<TKeptBlock> gone;
    {
        TKeeper& k = keeper();
        std::lock_guard<std::mutex> lock(k.mutex);
        gone.swap(k.blocks);
        k.bytes = 0;
    }
    for (const TKeptBlock& b : gone)
        unmap(b);
}

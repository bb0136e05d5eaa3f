#include "model/populated_memory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void* takePopulatedMemory(std::size_t bytes) noexcept
{
    if (bytes == 0)
        bytes = 1;
#if defined(__linux__) && defined(MAP_POPULATE)
    if (bytes >= kPopulatedFromBytes) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        return block == MAP_FAILED ? nullptr : block;
    }
#endif
    return ::operator new(bytes, std::nothrow);
}

void givePopulatedMemory(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes == 0)
        bytes = 1;
#if defined(__linux__) && defined(MAP_POPULATE)
    if (bytes >= kPopulatedFromBytes) {
        munmap(block, bytes);
        return;
    }
#endif
    ::operator delete(block);
}

#include "model/populated_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__)
// How many of the block's pages the system holds for it now.
size_t residentPages(void* block, size_t bytes, size_t& pages)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    pages = (bytes + page - 1) / page;
    std::vector<unsigned char> in(pages);
    if (mincore(block, bytes, in.data()) != 0)
        return 0;
    return size_t(std::count_if(in.begin(), in.end(), [](unsigned char c) { return (c & 1u) != 0; }));
}

TEST(PopulatedMemory, ALargeBlockHasEveryPageBeforeItIsWritten)
{
    const size_t bytes = size_t(8) << 20;
    void* block = takePopulatedMemory(bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % size_t(sysconf(_SC_PAGESIZE)), 0u);
    size_t pages = 0;
    EXPECT_EQ(residentPages(block, bytes, pages), pages);
    // Cleared, as new memory from the system is.
    const auto* bytesIn = static_cast<const unsigned char*>(block);
    EXPECT_EQ(std::count(bytesIn, bytesIn + bytes, 0), static_cast<std::ptrdiff_t>(bytes));
    givePopulatedMemory(block, bytes);
}
#endif

TEST(PopulatedMemory, BlocksOnEitherSideOfTheLargeSizeHoldWhatIsWritten)
{
    for (const size_t bytes : {size_t(1), size_t(24), kPopulatedFromBytes - 1, kPopulatedFromBytes,
                               kPopulatedFromBytes + 1, size_t(3) << 20}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(takePopulatedMemory(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
        for (size_t i = 0; i < bytes; ++i)
            block[i] = static_cast<unsigned char>(i * 7u);
        size_t wrong = 0;
        for (size_t i = 0; i < bytes; ++i)
            wrong += block[i] != static_cast<unsigned char>(i * 7u);
        EXPECT_EQ(wrong, 0u);
        givePopulatedMemory(block, bytes);
    }
}

TEST(PopulatedMemory, AListGrowingPastTheLargeSizeKeepsItsItems)
{
    std::vector<uint64_t, TPopulatedAllocator<uint64_t>> list;
    const size_t n = 3 * kPopulatedFromBytes / sizeof(uint64_t) + 17;
    for (size_t i = 0; i < n; ++i)
        list.push_back(i * i);
    ASSERT_EQ(list.size(), n);
    size_t wrong = 0;
    for (size_t i = 0; i < n; ++i)
        wrong += list[i] != i * i;
    EXPECT_EQ(wrong, 0u);
    list.resize(5);
    list.shrink_to_fit();
    EXPECT_EQ(std::accumulate(list.begin(), list.end(), uint64_t(0)), uint64_t(0 + 1 + 4 + 9 + 16));
}

TEST(PopulatedMemory, AListTooLongForMemoryThrowsBadAlloc)
{
    TPopulatedAllocator<uint64_t> a;
    EXPECT_THROW((void)a.allocate(std::numeric_limits<size_t>::max() / 4), std::bad_array_new_length);
}

} // namespace

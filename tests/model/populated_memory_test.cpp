/*
 * Exercises an allocator that treats blocks from a certain size on specially: their pages are
 * present before the first write, and blocks given back are kept for later requests up to a bound.
 * The kept store is shared by the whole process, so tests that count its bytes or look at
 * addresses empty it first with giveFreedMemoryBack, and the tests empty it again when done. Page
 * presence is asked of the system and so checked on Linux only, and a further test needs the
 * address sanitizer.
 */
#include "model/populated_memory.h"

#include "model/memory_release.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t kMB = size_t(1) << 20;

TEST(PopulatedMemory, BlocksOnEitherSideOfTheLargeSizeHoldWhatIsWritten)
{
    // The sizes sit one byte below, at and one byte above the point where large blocks begin, so
    // both ways of allocating and the comparison between them are covered.
    for (const size_t bytes : {size_t(1), size_t(24), kPopulatedFromBytes - 1, kPopulatedFromBytes,
                               kPopulatedFromBytes + 1, size_t(3) * kMB}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(takePopulatedMemory(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
        // The pattern takes all 256 byte values before it repeats, so bytes moved by a small
        // distance are noticed.
        for (size_t i = 0; i < bytes; ++i)
            block[i] = static_cast<unsigned char>(i * 7u);
        size_t wrong = 0;
        for (size_t i = 0; i < bytes; ++i)
            wrong += block[i] != static_cast<unsigned char>(i * 7u);
        EXPECT_EQ(wrong, 0u);
        // The size is passed again and must be the one the block was taken with, as the test has
        // no other record of it.
        givePopulatedMemory(block, bytes);
    }
    giveFreedMemoryBack();
}

TEST(PopulatedMemory, AListGrowingPastTheLargeSizeKeepsItsItems)
{
    std::vector<uint64_t, TPopulatedAllocator<uint64_t>> list;
    // Three times the large size in bytes, plus 17 items, so that growth moves the items from
    // small blocks into large ones and then between large ones.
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
    // The first five squares must survive the shrinking, which may copy them back into a small
    // block.
    EXPECT_EQ(std::accumulate(list.begin(), list.end(), uint64_t(0)), uint64_t(0 + 1 + 4 + 9 + 16));
    list = {};
    giveFreedMemoryBack();
}

TEST(PopulatedMemory, AListTooLongForMemoryThrows)
{
    TPopulatedAllocator<uint64_t> a;
    // A quarter of the largest size_t times 8 bytes an item exceeds size_t. Unchecked, the product
    // would wrap around and a block far too short could be returned.
    EXPECT_THROW((void)a.allocate(std::numeric_limits<size_t>::max() / 4), std::bad_array_new_length);
}

#if defined(__linux__)
// How many of the block's pages the system holds for it now.
size_t residentPages(void* block, size_t bytes, size_t& pages)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Rounded up, so a last page used in part counts as well. The caller receives the total even
    // when the query below fails.
    pages = (bytes + page - 1) / page;
    std::vector<unsigned char> in(pages);
    // mincore needs a start on a page boundary and fails when part of the range is not mapped;
    // that counts as no page present.
    if (mincore(block, bytes, in.data()) != 0)
        return 0;
    return size_t(std::count_if(in.begin(), in.end(), [](unsigned char c) { return (c & 1u) != 0; }));
}

TEST(PopulatedMemory, ANewLargeBlockHasEveryPageBeforeItIsWritten)
{
    // Without this a kept block, already written to, could be returned and the test would prove
    // nothing about new memory.
    giveFreedMemoryBack();
    const size_t bytes = 8 * kMB;
    void* block = takePopulatedMemory(bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % size_t(sysconf(_SC_PAGESIZE)), 0u);
    size_t pages = 0;
    // EXPECT_EQ takes both arguments by reference, so pages is compared after the call has filled
    // it in.
    EXPECT_EQ(residentPages(block, bytes, pages), pages);
    givePopulatedMemory(block, bytes);
    giveFreedMemoryBack();
}

TEST(PopulatedMemory, ABlockGivenBackServesTheNextAndWhatIsLeftOfItStaysKept)
{
    giveFreedMemoryBack();
    ASSERT_EQ(keptPopulatedBytes(), 0u);
    auto* first = static_cast<unsigned char*>(takePopulatedMemory(8 * kMB));
    ASSERT_NE(first, nullptr);
    std::fill(first, first + 8 * kMB, 0x5A);
    givePopulatedMemory(first, 8 * kMB);
    EXPECT_EQ(keptPopulatedBytes(), 8 * kMB);

    // The same pages serve the next block, still mapped.
    auto* again = static_cast<unsigned char*>(takePopulatedMemory(3 * kMB));
    // A smaller request is cut from the front of the kept 8 MB; the remaining 5 MB start 3 MB
    // further on and serve the next request exactly.
    EXPECT_EQ(again, first);
    EXPECT_EQ(keptPopulatedBytes(), 5 * kMB);
    auto* rest = static_cast<unsigned char*>(takePopulatedMemory(5 * kMB));
    EXPECT_EQ(rest, first + 3 * kMB);
    EXPECT_EQ(keptPopulatedBytes(), 0u);
    size_t pages = 0;
    EXPECT_EQ(residentPages(first, 8 * kMB, pages), pages);

    // Given back side by side, the two are one again: a block as large as
    // both takes their place rather than new memory.
    givePopulatedMemory(rest, 5 * kMB);
    givePopulatedMemory(again, 3 * kMB);
    EXPECT_EQ(keptPopulatedBytes(), 8 * kMB);
    void* whole = takePopulatedMemory(8 * kMB);
    EXPECT_EQ(whole, first);
    givePopulatedMemory(whole, 8 * kMB);

    giveFreedMemoryBack();
    EXPECT_EQ(keptPopulatedBytes(), 0u);
    // Only the address is used here, nothing is read through it. Zero is the answer whether the
    // range is unmapped or merely has no pages left.
    EXPECT_EQ(residentPages(first, 8 * kMB, pages), 0u) << "the kept pages were not given back";
}

TEST(PopulatedMemory, NoMoreThanTheBoundIsKept)
{
    giveFreedMemoryBack();
    const size_t each = 64 * kMB;
    std::vector<void*> blocks;
    // The comparison includes the bound itself, so one block more than fits is taken. All are
    // taken before any is given back; otherwise the same kept block would be handed out again and
    // the bound never reached.
    for (size_t kept = 0; kept <= kKeptPopulatedBytes; kept += each) {
        blocks.push_back(takePopulatedMemory(each));
        ASSERT_NE(blocks.back(), nullptr);
    }
    for (void* b : blocks)
        givePopulatedMemory(b, each);
    // Equality, not just an upper limit: the store fills up completely, which works out because
    // the bound is a multiple of 64 MB.
    EXPECT_EQ(keptPopulatedBytes(), kKeptPopulatedBytes);
    giveFreedMemoryBack();
    EXPECT_EQ(keptPopulatedBytes(), 0u);
}
#endif

#if defined(__SANITIZE_ADDRESS__)
TEST(PopulatedMemory, AKeptBlockCannotBeReadUnseen)
{
    giveFreedMemoryBack();
    auto* block = static_cast<unsigned char*>(takePopulatedMemory(2 * kMB));
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(__asan_address_is_poisoned(block + kMB));
    givePopulatedMemory(block, 2 * kMB);
    // First and last byte are checked, so the whole kept block is marked as unreadable. Taking it
    // again has to lift the mark, or its new owner's first access would be reported.
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 2 * kMB - 1));
    void* again = takePopulatedMemory(2 * kMB);
    EXPECT_EQ(again, block);
    EXPECT_FALSE(__asan_address_is_poisoned(block + 2 * kMB - 1));
    givePopulatedMemory(again, 2 * kMB);
    giveFreedMemoryBack();
}
#endif

} // namespace

/*
 * Exercises the store that holds on to freed large blocks and lends them out again. Tests take and
 * give back blocks in a chosen order, then compare pointers and the kept byte count, so the order
 * of those calls decides what each one proves. Blocks go back with the byte count of the request
 * that obtained them. The later tests cover the list and allocator built on the store and, under
 * AddressSanitizer, the poisoning of bytes that are not lent.
 */
#include "model/kept_memory.h"
#include "model/memory_release.h"
#include "model/populated_memory.h"

#include "sanitizer_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(HW_TEST_UNDER_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t kMB = size_t(1) << 20;

// Each test starts with nothing kept.
class KeptMemory : public ::testing::Test {
protected:
    // Kept blocks outlive a test, so leftovers would upset the checks for exactly 0 bytes and for
    // certain pointers.
    void SetUp() override { releaseKeptMemory(); }
    // Runs after a failed ASSERT too, so blocks already given back do not stay behind for later
    // tests.
    void TearDown() override { releaseKeptMemory(); }
};

TEST_F(KeptMemory, ALargeBlockGivenBackServesTheNextTakerOfAboutItsSize)
{
    void* first = takeKeptMemory(3 * kMB);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(keptMemoryBytes(), 0u);
    giveKeptMemory(first, 3 * kMB);
    // Only a lower bound, because a block may take up more than the bytes asked for.
    EXPECT_GE(keptMemoryBytes(), 3 * kMB);
    // A little smaller, and a little larger (a list one item longer next
    // time): the same block, and nothing kept while it is lent.
    for (const size_t bytes : {3 * kMB - 4096, 3 * kMB + 100}) {
        SCOPED_TRACE(bytes);
        void* again = takeKeptMemory(bytes);
        EXPECT_EQ(again, first);
        EXPECT_EQ(keptMemoryBytes(), 0u);
        // Goes back with the size of this loan. The block returned as 3 MB - 4096 must still serve
        // 3 MB + 100 in the next round, so a smaller loan must not shrink what the store knows of
        // its room.
        giveKeptMemory(again, bytes);
    }
}

TEST_F(KeptMemory, ASmallListDoesNotTakeABlockMoreThanTwiceItsSize)
{
    void* large = takeKeptMemory(16 * kMB);
    ASSERT_NE(large, nullptr);
    giveKeptMemory(large, 16 * kMB);
    // Read rather than computed, as the count may exceed 16 MB.
    const size_t keptLarge = keptMemoryBytes();
    void* small = takeKeptMemory(kPopulatedFromBytes);
    ASSERT_NE(small, nullptr);
    EXPECT_NE(small, large);
    // An unchanged count shows that the large block stayed in the store and the small one came
    // from elsewhere.
    EXPECT_EQ(keptMemoryBytes(), keptLarge);
    giveKeptMemory(small, kPopulatedFromBytes);
    // Of two that hold it, the smaller.
    void* again = takeKeptMemory(kPopulatedFromBytes + 1);
    EXPECT_EQ(again, small);
    giveKeptMemory(again, kPopulatedFromBytes + 1);
}

TEST_F(KeptMemory, SmallBlocksComeFromTheHeapAndAreNotKept)
{
    // Runs up to one byte below the size from which blocks are kept. Zero bytes must still give a
    // usable, non-null pointer.
    for (const size_t bytes : {size_t(0), size_t(1), size_t(100), kPopulatedFromBytes - 1}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(takeKeptMemory(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
        // Writing the full length lets a sanitizer build catch a block shorter than requested.
        for (size_t i = 0; i < bytes; ++i)
            block[i] = static_cast<unsigned char>(i);
        giveKeptMemory(block, bytes);
        EXPECT_EQ(keptMemoryBytes(), 0u);
    }
}

TEST_F(KeptMemory, TheMemoryReleaseLetsGoOfEveryKeptBlock)
{
    // All three are taken before any goes back, so none can be reused for a later request and
    // three separate blocks end up kept.
    std::vector<void*> blocks;
    for (const size_t bytes : {kPopulatedFromBytes, 2 * kMB, 5 * kMB})
        blocks.push_back(takeKeptMemory(bytes));
    giveKeptMemory(blocks[0], kPopulatedFromBytes);
    giveKeptMemory(blocks[1], 2 * kMB);
    giveKeptMemory(blocks[2], 5 * kMB);
    EXPECT_GE(keptMemoryBytes(), 7 * kMB + kPopulatedFromBytes);
    // This is the general release, not the releaseKeptMemory that the fixture calls, so it shows
    // that the store takes part in it.
    giveFreedMemoryBack();
    EXPECT_EQ(keptMemoryBytes(), 0u);
}

TEST_F(KeptMemory, NoMoreThanTheLimitIsKeptAndTheBlocksKeptLongestGoFirst)
{
    // Blocks taken at once (each new), given back in turn: past the limit the
    // first given go.
    const size_t bytes = 64 * kMB;
    // Two more than fit by their plain size. If the limit were 256 MB, this would be 4 + 2 = 6
    // blocks.
    const size_t count = kKeptMemoryBytes / bytes + 2;
    std::vector<void*> blocks;
    for (size_t i = 0; i < count; ++i) {
        blocks.push_back(takeKeptMemory(bytes));
        ASSERT_NE(blocks.back(), nullptr);
    }
    for (void* b : blocks)
        giveKeptMemory(b, bytes);
    EXPECT_LE(keptMemoryBytes(), kKeptMemoryBytes);
    // Extra bytes in each block can cost a place under the limit, hence the slack of two blocks.
    EXPECT_GE(keptMemoryBytes(), kKeptMemoryBytes - 2 * bytes);
    // What is kept is the blocks given last, in one stretch up to the last.
    std::vector<void*> again;
    // Ends because the kept blocks all fit this size, so each take removes one from the count.
    while (keptMemoryBytes() > 0)
        again.push_back(takeKeptMemory(bytes));
    ASSERT_GE(again.size(), 1u);
    ASSERT_LE(again.size(), count - 2);
    // The order of lending is not part of the check, so both lists are sorted before they are
    // compared.
    std::sort(again.begin(), again.end());
    std::vector<void*> last(blocks.end() - static_cast<std::ptrdiff_t>(again.size()), blocks.end());
    std::sort(last.begin(), last.end());
    EXPECT_EQ(again, last);
    for (void* b : again)
        giveKeptMemory(b, bytes);
}

TEST_F(KeptMemory, AListGrowingPastTheLargeSizeKeepsItsItemsInBlocksUsedBefore)
{
    // Three times the large size plus 17 items, so growth has to move the list from small storage
    // into large blocks.
    const size_t n = 3 * kPopulatedFromBytes / sizeof(uint64_t) + 17;
    size_t keptAfterFirst = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            TKeptList<uint64_t> list;
            // The round is part of the value, so items left in a reused block show up as wrong:
            // item 5 is 25 in the first round and 26 in the second.
            for (size_t i = 0; i < n; ++i)
                list.push_back(i * i + uint64_t(round));
            size_t wrong = 0;
            for (size_t i = 0; i < n; ++i)
                wrong += list[i] != i * i + uint64_t(round);
            EXPECT_EQ(wrong, 0u);
        }
        if (round == 0) {
            // Read after the list's scope has closed, since its last block only comes back when it
            // is destroyed.
            keptAfterFirst = keptMemoryBytes();
            EXPECT_GE(keptAfterFirst, n * sizeof(uint64_t));
        } else {
            // Every large block of the second round was one of the first.
            EXPECT_EQ(keptMemoryBytes(), keptAfterFirst);
        }
    }
    TKeptAllocator<uint64_t> a;
    // A quarter of the size_t range times 8 bytes is about twice what size_t can hold. Without the
    // check the product would wrap to a wrong size.
    EXPECT_THROW((void)a.allocate(std::numeric_limits<size_t>::max() / 4), std::bad_array_new_length);
}

#if defined(HW_TEST_UNDER_ASAN)
TEST_F(KeptMemory, AKeptBlockIsOutOfReachUntilItIsTakenAgain)
{
    auto* block = static_cast<unsigned char*>(takeKeptMemory(kMB));
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(__asan_address_is_poisoned(block));
    EXPECT_FALSE(__asan_address_is_poisoned(block + kMB - 1));
    // The head before it and the room past the bytes asked for.
    EXPECT_TRUE(__asan_address_is_poisoned(block - 1));
    EXPECT_TRUE(__asan_address_is_poisoned(block + kMB));
    giveKeptMemory(block, kMB);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    // The middle is checked as well, so poisoning just the first bytes would not pass.
    EXPECT_TRUE(__asan_address_is_poisoned(block + kMB / 2));
    void* again = takeKeptMemory(kMB);
    EXPECT_EQ(again, block);
    EXPECT_FALSE(__asan_address_is_poisoned(block + kMB / 2));
    giveKeptMemory(again, kMB);
}
#endif

} // namespace

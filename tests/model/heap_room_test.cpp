#include "model/heap_room.h"
#include "huge_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

TEST(HeapRoom, RoomGrowsWithTheFileUpToItsCap)
{
    struct Case {
        long long file;
        std::size_t perByte;
        std::size_t room;
    };
    const Case cases[] = {
        {0, 40, 0},
        {-5, 40, 0},
        {(1 << 20) - 1, 40, 0},       // too small to be worth it
        {1 << 20, 40, 40 * kMiB},
        {7 << 20, 8, 56 * kMiB},
        {100ll << 20, 40, 1024 * kMiB}, // capped
        {1ll << 62, 40, 1024 * kMiB},   // no overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(heapRoomForFile(c.file, c.perByte), c.room) << c.file << " x " << c.perByte;
}

TEST(HeapRoom, SmallRequestsLeaveTheHeapAlone)
{
    EXPECT_EQ(readyHeapForBurst(0), 0u);
    EXPECT_EQ(readyHeapForBurst(kMiB), 0u);
}

#if defined(__linux__) && defined(__GLIBC__)
TEST(HeapRoom, ShapesMadeAfterwardsLandInRoomBackedByLargePages)
{
    const std::size_t room = readyHeapForBurst(64 * kMiB);
    if (room == 0)
        GTEST_SKIP() << "this heap or kernel gives no large pages on request";
    EXPECT_GE(room, 48 * kMiB);
    EXPECT_LE(room, 1024 * kMiB);
    auto* const top = static_cast<char*>(sbrk(0));
    // A burst of small objects, as an import makes them, is served from the
    // room: the heap does not grow for it, and its pages may be large ones.
    std::vector<std::unique_ptr<char[]>> made;
    for (int i = 0; i < 100000; ++i) {
        made.push_back(std::make_unique<char[]>(300));
        made.back()[0] = char(i);
    }
    EXPECT_EQ(static_cast<char*>(sbrk(0)), top);
    if (hugePagesOnRequest()) {
        EXPECT_EQ(hugePageEligibility(made[50000].get()), 1);
        EXPECT_EQ(hugePageEligibility(made.back().get()), 1);
    }
    // The memory is ordinary memory: it is written, read back and freed.
    for (int i = 0; i < 100000; i += 997)
        EXPECT_EQ(made[size_t(i)][0], char(i));
    made.clear();
    // Asking again with the room still free takes nothing more than needed.
    auto* const again = static_cast<char*>(sbrk(0));
    readyHeapForBurst(16 * kMiB);
    EXPECT_LE(static_cast<char*>(sbrk(0)) - again, std::ptrdiff_t(34 * kMiB));
}
#endif

} // namespace

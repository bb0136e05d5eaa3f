// The memory of a gesture's lists is lent to the next list of the same use:
// empty, the larger of the two kept, apart for each use, and dropped when the
// memory kept for reuse is given back.
#include "canvas/kept_memory.h"

#include "model/memory_release.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct TFirstUse;
struct TSecondUse;

TEST(KeptMemory, TheNextListOfTheSameUseTakesTheMemoryEmptyAndTheLargerIsKept)
{
    giveFreedMemoryBack();
    std::vector<int> a(5000, 7);
    const size_t big = a.capacity();
    const int* block = a.data();
    keepMemory<TFirstUse>(a);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.capacity(), 0u) << "the list gave its memory away";

    // A smaller list given back does not push out the larger memory.
    std::vector<int> small(10, 1);
    keepMemory<TFirstUse>(small);

    std::vector<int> b{1, 2, 3};
    takeKeptMemory<TFirstUse>(b);
    EXPECT_TRUE(b.empty()) << "the content of both is dropped";
    EXPECT_EQ(b.capacity(), big);
    EXPECT_EQ(b.data(), block) << "the same memory, not a copy";

    // Taken once: the next list of that use starts without it.
    std::vector<int> c;
    takeKeptMemory<TFirstUse>(c);
    EXPECT_EQ(c.capacity(), 0u);

    // A list holding more than is kept keeps its own memory.
    std::vector<int> d(100, 0);
    keepMemory<TFirstUse>(d);
    std::vector<int> e(200, 0);
    const size_t own = e.capacity();
    takeKeptMemory<TFirstUse>(e);
    EXPECT_TRUE(e.empty());
    EXPECT_EQ(e.capacity(), own);
}

TEST(KeptMemory, EachUseKeepsItsOwnAndAllGoWhenFreedMemoryIsGivenBack)
{
    giveFreedMemoryBack();
    std::vector<int> first(3000, 1), second(100, 2);
    const size_t firstCapacity = first.capacity(), secondCapacity = second.capacity();
    keepMemory<TFirstUse>(first);
    keepMemory<TSecondUse>(second);
    std::vector<int> x, y;
    takeKeptMemory<TSecondUse>(y);
    takeKeptMemory<TFirstUse>(x);
    EXPECT_EQ(x.capacity(), firstCapacity);
    EXPECT_EQ(y.capacity(), secondCapacity);

    keepMemory<TFirstUse>(x);
    {
        TKeptList<TSecondUse, int> scoped;
        EXPECT_EQ(scoped.list.capacity(), 0u) << "the second use's memory was taken above";
        scoped.list.assign(4000, 3);
    }
    giveFreedMemoryBack();
    std::vector<int> afterFirst, afterSecond;
    takeKeptMemory<TFirstUse>(afterFirst);
    takeKeptMemory<TSecondUse>(afterSecond);
    EXPECT_EQ(afterFirst.capacity(), 0u);
    EXPECT_EQ(afterSecond.capacity(), 0u);
}

TEST(KeptMemory, AScopedListKeepsItsMemoryForTheNextScope)
{
    giveFreedMemoryBack();
    const int* block = nullptr;
    size_t capacity = 0;
    {
        TKeptList<TFirstUse, int> scoped;
        scoped.list.assign(6000, 4);
        block = scoped.list.data();
        capacity = scoped.list.capacity();
    }
    TKeptList<TFirstUse, int> next;
    EXPECT_TRUE(next.list.empty());
    EXPECT_EQ(next.list.capacity(), capacity);
    EXPECT_EQ(next.list.data(), block);
}

// Memory is kept per thread: a list given back on another thread is not
// lent here, and goes with its thread.
TEST(KeptMemory, EachThreadKeepsItsOwn)
{
    giveFreedMemoryBack();
    size_t takenThere = 1;
    std::thread other([&] {
        std::vector<int> list(7000, 5);
        keepMemory<TFirstUse>(list);
        std::vector<int> again;
        takeKeptMemory<TFirstUse>(again);
        takenThere = again.capacity();
        keepMemory<TFirstUse>(again);
    });
    other.join();
    EXPECT_GE(takenThere, 7000u) << "the thread took back what it kept";
    std::vector<int> here;
    takeKeptMemory<TFirstUse>(here);
    EXPECT_EQ(here.capacity(), 0u);
}

}  // namespace

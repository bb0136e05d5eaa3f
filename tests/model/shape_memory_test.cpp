#include "model/hw_path.h"
#include "model/shape_memory.h"
#include "model/shared_copies.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

std::unique_ptr<THW_Path> lineShape(int id)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 0.3f, TStrokeDash::Solid, id);
    p->drawLinePath(TPointF(float(id), 1.0f), TPointF(float(id) + 0.25f, 2.0f));
    return p;
}

bool holdsItsLine(const THW_Path& p)
{
    return p.StartPt().exactlyEquals(TPointF(float(p.ID()), 1.0f)) &&
           p.EndPt().exactlyEquals(TPointF(float(p.ID()) + 0.25f, 2.0f)) && p.Data().Points().size() == 2;
}

constexpr std::size_t kCopiesPerRoom = kShapeRoomBytes / sizeof(THW_Path);

} // namespace

// Shapes made by the thousand each keep their own place; freed places are
// taken again before a new room is mapped, and the rooms go back to the
// system with their last shape (one empty room is kept for the next).
TEST(ShapeMemory, ShapesKeepTheirPlacesAndTheRoomsGoBackWithTheirLastShape)
{
    const std::size_t before = shapeRoomsHeld();
    std::vector<std::unique_ptr<THW_Path>> shapes;
    for (int i = 0; i < 10000; ++i)
        shapes.push_back(lineShape(i + 1));
    std::set<const THW_Path*> places;
    for (const auto& p : shapes)
        places.insert(p.get());
    EXPECT_EQ(places.size(), shapes.size());
    for (const auto& p : shapes)
        ASSERT_TRUE(holdsItsLine(*p)) << p->ID();
    const std::size_t full = shapeRoomsHeld();
    if (shapeRoomsInUse()) {
        EXPECT_GE(full, before + 2);
    }

    // Every other shape goes; as many new ones take their places.
    for (std::size_t i = 0; i < shapes.size(); i += 2)
        shapes[i].reset();
    for (std::size_t i = 0; i < shapes.size(); i += 2)
        shapes[i] = lineShape(int(i) + 1);
    EXPECT_LE(shapeRoomsHeld(), full);
    for (const auto& p : shapes)
        ASSERT_TRUE(holdsItsLine(*p)) << p->ID();

    // Making and freeing one shape again and again maps nothing new.
    shapes.clear();
    const std::size_t emptied = shapeRoomsHeld();
    EXPECT_LE(emptied, before + 1);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(holdsItsLine(*lineShape(i + 1)));
    EXPECT_LE(shapeRoomsHeld(), emptied + 1);
}

// A long list is copied into rooms of their own, the rest into heap blocks;
// the room a copy holds is counted as its room, and a room goes with the
// last copy held in it.
TEST(ShapeMemory, SharedCopiesOfALongListHoldTheirRoomWhileAnyIsHeld)
{
    std::vector<std::unique_ptr<THW_Path>> shapes;
    std::vector<const THW_Path*> sources;
    const std::size_t n = 2 * kCopiesPerRoom + 10;
    for (std::size_t i = 0; i < n; ++i) {
        shapes.push_back(lineShape(int(i) + 1));
        sources.push_back(shapes.back().get());
    }
    const std::size_t before = shapeRoomsHeld();
    std::vector<std::shared_ptr<const THW_Path>> copies = createSharedCopies(sources);
    ASSERT_EQ(copies.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_NE(copies[i].get(), sources[i]);
        ASSERT_TRUE(copies[i]->sameFieldsAs(*sources[i], true)) << i;
    }
    const std::size_t heapRoom = (n % 96 == 0 ? n : n + 96 - n % 96);
    if (shapeRoomsInUse()) {
        EXPECT_EQ(shapeRoomsHeld(), before + 2);
        EXPECT_EQ(roomHeldBy(copies), 2 * kCopiesPerRoom + 96);
    } else {
        EXPECT_EQ(roomHeldBy(copies), heapRoom);
    }

    // One copy of the second room outlives the others and its sources.
    std::shared_ptr<const THW_Path> kept = copies[kCopiesPerRoom + 5];
    copies.clear();
    shapes.clear();
    EXPECT_TRUE(holdsItsLine(*kept));
    EXPECT_EQ(kept->ID(), int(kCopiesPerRoom) + 6);
    if (shapeRoomsInUse()) {
        EXPECT_EQ(roomHeldBy({kept}), kCopiesPerRoom);
        EXPECT_LE(shapeRoomsHeld(), before + 1);
        const std::size_t withKept = shapeRoomsHeld();
        kept.reset();
        EXPECT_EQ(shapeRoomsHeld(), withKept - 1);
    }
}

// Threads making and freeing shapes at once (the copies of a long list are
// made on all cores) each keep their own shapes, and the rooms go back.
TEST(ShapeMemory, ThreadsMakingAndFreeingShapesAtOnceKeepTheirOwn)
{
    const std::size_t before = shapeRoomsHeld();
    constexpr int kThreads = 4;
    std::vector<std::vector<std::unique_ptr<THW_Path>>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &kept] {
            for (int i = 0; i < 6000; ++i) {
                kept[size_t(t)].push_back(lineShape(t * 100000 + i + 1));
                // Every third shape goes again at once.
                if (i % 3 == 0)
                    kept[size_t(t)].pop_back();
            }
        });
    for (std::thread& th : threads)
        th.join();
    std::set<const THW_Path*> places;
    for (const auto& list : kept) {
        EXPECT_EQ(list.size(), 4000u);
        for (const auto& p : list) {
            ASSERT_TRUE(holdsItsLine(*p)) << p->ID();
            places.insert(p.get());
        }
    }
    EXPECT_EQ(places.size(), size_t(kThreads) * 4000u);
    kept.clear();
    EXPECT_LE(shapeRoomsHeld(), before + 1);
}

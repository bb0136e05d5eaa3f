// Shared, unchangeable copies of shapes, made many to an allocation.
#include "model/shared_copies.h"
#include "model/hw_path.h"
#include "model/parallel_pieces.h"
#include "model/shape_memory.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

// Copies of neighbouring shapes in one allocation from the heap (about 52 KB,
// used again once freed).
constexpr size_t kCopiesPerBlock = 96;

// A long list is copied into rooms of the shapes' own kind (model/shape_memory.h).
constexpr size_t kCopiesPerLargeRoom = kShapeRoomBytes / sizeof(THW_Path);

// The starts of the large rooms alive, to tell how much room a copy holds.
std::mutex gLargeRoomsMutex;
std::unordered_set<std::uintptr_t>& largeRoomStarts()
{
    static std::unordered_set<std::uintptr_t>* starts = new std::unordered_set<std::uintptr_t>;
    return *starts;
}

class TCopyRoom {
public:
    TCopyRoom(unsigned char* start, size_t capacity, bool mapped)
        : FStart(start), FCapacity(capacity), FMapped(mapped)
    {
    }
    TCopyRoom(const TCopyRoom&) = delete;
    TCopyRoom& operator=(const TCopyRoom&) = delete;
    ~TCopyRoom()
    {
        for (size_t i = 0; i < FCount; ++i)
            std::launder(reinterpret_cast<THW_Path*>(FStart + i * sizeof(THW_Path)))->~THW_Path();
        if (FMapped) {
            {
                const std::lock_guard<std::mutex> lock(gLargeRoomsMutex);
                largeRoomStarts().erase(reinterpret_cast<std::uintptr_t>(FStart));
            }
            unmapShapeRoom(FStart);
            return;
        }
        ::operator delete(FStart, std::align_val_t(alignof(THW_Path)));
    }

    size_t capacity() const { return FCapacity; }
    // The next copy, made in the next free place.
    const THW_Path* add(const THW_Path& shape)
    {
        const THW_Path* copy = shape.createCopyAt(FStart + FCount * sizeof(THW_Path));
        ++FCount;
        return copy;
    }

    static std::shared_ptr<TCopyRoom> onHeap()
    {
        void* room = ::operator new(kCopiesPerBlock * sizeof(THW_Path), std::align_val_t(alignof(THW_Path)));
        try {
            return std::make_shared<TCopyRoom>(static_cast<unsigned char*>(room), kCopiesPerBlock, false);
        } catch (...) {
            ::operator delete(room, std::align_val_t(alignof(THW_Path)));
            throw;
        }
    }

    // A large room, or null where the system gives none.
    static std::shared_ptr<TCopyRoom> mapped()
    {
        auto* room = static_cast<unsigned char*>(mapShapeRoom());
        if (!room)
            return nullptr;
        const auto start = reinterpret_cast<std::uintptr_t>(room);
        try {
            const std::lock_guard<std::mutex> lock(gLargeRoomsMutex);
            largeRoomStarts().insert(start);
            return std::make_shared<TCopyRoom>(room, kCopiesPerLargeRoom, true);
        } catch (...) {
            {
                const std::lock_guard<std::mutex> lock(gLargeRoomsMutex);
                largeRoomStarts().erase(start);
            }
            unmapShapeRoom(room);
            throw;
        }
    }

private:
    unsigned char* FStart;
    size_t FCapacity;
    size_t FCount = 0;
    bool FMapped;
};

// The room, in shapes, of the allocation holding this copy.
size_t roomOf(const THW_Path* copy)
{
    if (shapeRoomsInUse()) {
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(copy) & ~std::uintptr_t(kShapeRoomBytes - 1);
        const std::lock_guard<std::mutex> lock(gLargeRoomsMutex);
        if (largeRoomStarts().count(start) != 0)
            return kCopiesPerLargeRoom;
    }
    return kCopiesPerBlock;
}

} // namespace

std::size_t roomHeldBy(const std::vector<std::shared_ptr<const THW_Path>>& copies)
{
    std::size_t room = 0;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const bool sameAsBefore =
            i > 0 && !copies[i - 1].owner_before(copies[i]) && !copies[i].owner_before(copies[i - 1]);
        if (!sameAsBefore)
            room += roomOf(copies[i].get());
    }
    return room;
}

std::vector<std::shared_ptr<const THW_Path>> createSharedCopies(const std::vector<const THW_Path*>& shapes)
{
    const size_t n = shapes.size();
    std::vector<std::shared_ptr<const THW_Path>> out(n);
    // The rooms are taken on this thread, so that heap blocks are of the heap
    // this thread frees into and gives back (the heaps of the cores' threads
    // keep much of what is freed in them); the copies are made in them on all
    // cores. Only full large rooms are taken; the rest goes into heap blocks.
    std::vector<std::shared_ptr<TCopyRoom>> rooms;
    std::vector<size_t> firsts;
    size_t next = 0;
    bool large = false;
    while (n - next >= kCopiesPerLargeRoom) {
        std::shared_ptr<TCopyRoom> room = TCopyRoom::mapped();
        if (!room)
            break;
        rooms.push_back(std::move(room));
        firsts.push_back(next);
        next += kCopiesPerLargeRoom;
        large = true;
    }
    for (; next < n; next += kCopiesPerBlock) {
        rooms.push_back(TCopyRoom::onHeap());
        firsts.push_back(next);
    }
    forEachPiece(rooms.size(), large ? 1 : 48, [&](size_t, size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r) {
            TCopyRoom& room = *rooms[r];
            const size_t last = std::min(n, firsts[r] + room.capacity());
            for (size_t i = firsts[r]; i < last; ++i)
                // Shares the room's count: the room lives while any copy does.
                out[i] = std::shared_ptr<const THW_Path>(rooms[r], room.add(*shapes[i]));
        }
    });
    return out;
}

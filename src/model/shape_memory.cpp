// Rooms of shapes: see shape_memory.h.
#include "model/shape_memory.h"
#include "model/hw_path.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr bool kRooms = true;
#else
constexpr bool kRooms = false;
#endif

// The head of a room; its places follow, each free one holding the next.
struct TRoom {
    TRoom* prev = nullptr;  // among the rooms with a free place
    TRoom* next = nullptr;
    void* freePlaces = nullptr;
    std::size_t used = 0;
    std::size_t handedOut = 0;  // places given from the untouched end
};

// Rounded up to a multiple of 16: a shape of 200 bytes would take 208.
constexpr std::size_t kPlace = (sizeof(THW_Path) + 15) & ~std::size_t(15);
// The head fills whole places too, so each place starts at a multiple of kPlace from the room's
// start and keeps the 16-byte alignment.
constexpr std::size_t kHead = (sizeof(TRoom) + kPlace - 1) / kPlace * kPlace;
constexpr std::size_t kPlaces = (kShapeRoomBytes - kHead) / kPlace;

// The lock guards the list, the spare and the heads of the rooms. A full room is in neither; it is
// found again through the address of a shape freed in it.
struct TRooms {
    std::mutex lock;
    TRoom* withFreePlace = nullptr;
    TRoom* spare = nullptr;
};

std::atomic<std::size_t> gRoomsMapped{0};

// Never destroyed: shapes may outlive every other static.
TRooms& rooms()
{
    static TRooms* r = new TRooms;
    return *r;
}

void link(TRooms& r, TRoom* room)
{
    room->prev = nullptr;
    room->next = r.withFreePlace;
    if (r.withFreePlace)
        r.withFreePlace->prev = room;
    r.withFreePlace = room;
}

// The room must be in the list: one without a prev is taken for the first, and the list's head is
// overwritten with its next.
void unlink(TRooms& r, TRoom* room)
{
    if (room->prev)
        room->prev->next = room->next;
    else
        r.withFreePlace = room->next;
    if (room->next)
        room->next->prev = room->prev;
    room->prev = room->next = nullptr;
}

} // namespace

bool shapeRoomsInUse()
{
    return kRooms;
}

void* mapShapeRoom()
{
#if defined(__linux__)
    if constexpr (kRooms) {
        // Twice the size is asked for, and what lies outside the aligned
        // middle is given back.
        void* raw = mmap(nullptr, 2 * kShapeRoomBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            return nullptr;
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(raw);
        // Rounds up to a multiple of the room size R, which must be a power of two. From 3.25 R
        // the room starts at 4 R; the 0.75 R before it and the 0.25 R behind it are given back.
        // freeShapeMemory relies on this alignment.
        const std::uintptr_t start = (first + kShapeRoomBytes - 1) & ~std::uintptr_t(kShapeRoomBytes - 1);
        const std::uintptr_t end = first + 2 * kShapeRoomBytes;
        if (start > first)
            munmap(raw, start - first);
        if (end > start + kShapeRoomBytes)
            munmap(reinterpret_cast<void*>(start + kShapeRoomBytes), end - start - kShapeRoomBytes);
        void* room = reinterpret_cast<void*>(start);
        // Only advice: if it is refused, the room works with ordinary pages, so the result is not
        // looked at.
        madvise(room, kShapeRoomBytes, MADV_HUGEPAGE);
        gRoomsMapped.fetch_add(1, std::memory_order_relaxed);
        return room;
    }
#endif
    return nullptr;
}

void unmapShapeRoom(void* room) noexcept
{
#if defined(__linux__)
    if (room) {
        munmap(room, kShapeRoomBytes);
        gRoomsMapped.fetch_sub(1, std::memory_order_relaxed);
    }
#else
    (void)room;
#endif
}

void* allocateShapeMemory(std::size_t bytes)
{
    if (!kRooms)
        return ::operator new(bytes);
    // A class derived from THW_Path that outgrows a place is refused.
    if (bytes > kPlace)
        throw std::bad_alloc();
    TRooms& r = rooms();
    const std::lock_guard<std::mutex> guard(r.lock);
    TRoom* room = r.withFreePlace;
    if (!room) {
        if (r.spare) {
            room = r.spare;
            r.spare = nullptr;
        } else {
            void* memory = mapShapeRoom();
            if (!memory)
                throw std::bad_alloc();
            room = new (memory) TRoom;
        }
        link(r, room);
    }
    void* place = nullptr;
    if (room->freePlaces) {
        place = room->freePlaces;
        room->freePlaces = *static_cast<void**>(place);
    } else {
        // With no freed place left, handedOut equals used, and a listed room has used below
        // kPlaces, so this place still lies inside the room.
        place = reinterpret_cast<unsigned char*>(room) + kHead + room->handedOut * kPlace;
        ++room->handedOut;
    }
    if (++room->used == kPlaces)
        unlink(r, room);
    return place;
}

void freeShapeMemory(void* memory) noexcept
{
    if (!memory)
        return;
    if (!kRooms) {
        ::operator delete(memory);
        return;
    }
    TRooms& r = rooms();
    const std::lock_guard<std::mutex> guard(r.lock);
    // Rooms are aligned to their size, so clearing the low bits of a place's address gives the
    // head of its room.
    auto* room = reinterpret_cast<TRoom*>(reinterpret_cast<std::uintptr_t>(memory) & ~std::uintptr_t(kShapeRoomBytes - 1));
    *static_cast<void**>(memory) = room->freePlaces;
    room->freePlaces = memory;
    // A room that was full is in no list; it has to be linked here, also because the unlink below
    // expects to find it there.
    if (room->used-- == kPlaces)
        link(r, room);
    if (room->used != 0)
        return;
    unlink(r, room);
    if (!r.spare) {
        // Kept for the next shape, so that making and freeing one shape
        // again and again does not map and give back a room each time.
        room->freePlaces = nullptr;
        room->handedOut = 0;
        r.spare = room;
        return;
    }
    // The head was built by placement new, so its destructor is called by hand, before the memory
    // goes.
    room->~TRoom();
    unmapShapeRoom(room);
}

std::size_t shapeRoomsHeld()
{
    return gRoomsMapped.load(std::memory_order_relaxed);
}

void* THW_Path::operator new(std::size_t bytes)
{
    return allocateShapeMemory(bytes);
}

void THW_Path::operator delete(void* memory) noexcept
{
    freeShapeMemory(memory);
}

#pragma once
// Regions of memory that hold many shapes made at once.
//
// A command on a large drawing makes a hundred thousand shapes or more in one
// go (the copies of a paste, the records of an undo step). Taken one by one
// from the heap they fill memory the system must clear and map page by page,
// which on a virtual machine costs more than making the shapes; a batch takes
// one region instead, mapped whole, and a region whose shapes all went is
// kept for the next large block (populated_memory.h).
//
// Two kinds of batch use them: the undo records, whose region goes with the
// last record (their owner ends them all at once), and shapes that enter a
// document (TShapeBatchRoom), which are deleted one by one, in any order, on
// any thread; the shape's own operator delete hands its slot back through
// releaseShapeSlot, and the region goes with its last shape.
//
// Under AddressSanitizer a slot whose shape was deleted, and a region kept
// for reuse, is poisoned: a use of a deleted shape is still reported.
#include <cstddef>

// A batch of shapes from this many bytes on takes a region of its own.
constexpr std::size_t kShapeRegionFromBytes = std::size_t(4) << 20;

// Room for a batch of `count` shapes of `slotBytes` each that enter a
// document and are deleted one by one. A batch below kShapeRegionFromBytes,
// or one the system has no region for, gets none (valid() is false): its
// shapes come from the heap as usual.
//
// The caller makes a shape in slot(i) for each i it can, on any threads,
// then tells with notMade how many slots it left empty (a copy that threw).
// The region stays while this object or any shape made in it lives.
class TShapeBatchRoom {
public:
    TShapeBatchRoom(std::size_t count, std::size_t slotBytes);
    ~TShapeBatchRoom();
    TShapeBatchRoom(const TShapeBatchRoom&) = delete;
    TShapeBatchRoom& operator=(const TShapeBatchRoom&) = delete;

    bool valid() const { return FRegion != nullptr; }
    // The room for the shape at `i` (each slot taken once, from any thread).
    void* slot(std::size_t i) noexcept;
    // Slots left without a shape: the region does not wait for them.
    void notMade(std::size_t empty) noexcept;

    struct TLiveRegion;

private:
    TLiveRegion* FRegion = nullptr;
    std::size_t FSlotBytes;
};

// Called for a shape being deleted, its life already ended: when `p` lies in
// the room of a batch, its slot is handed back (poisoned under
// AddressSanitizer, the region given back with its last shape) and the
// answer is true; for memory of the heap it is false.
bool releaseShapeSlot(void* p, std::size_t slotBytes) noexcept;

// The regions that hold shapes of a batch now (for tests and checks).
std::size_t liveShapeRegionCount() noexcept;

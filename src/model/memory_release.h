#pragma once
// Hands the heap's free pages back to the system. A large document freed
// leaves hundreds of megabytes free inside the heap, held below blocks that
// stay in use, and the allocator's own rules give back only what lies free at
// the heap's top; this returns every free page. It costs a walk over the
// heap's free blocks, so call it once after a large document went, not after
// every change.
//
// Before that it lets go of the memory the program keeps for reuse whose
// size follows the largest document held so far (the shape index cache,
// scratch lists kept from one paint or search to the next): each keeper
// registers how to drop it with addSpareMemoryRelease. What stays after a
// large document went then does not grow with that document.
void giveFreedMemoryBack();

// Registers `release`, which drops memory kept for reuse (on the calling
// thread, for memory kept per thread); registering the same function again
// does nothing. giveFreedMemoryBack calls each on its own thread.
void addSpareMemoryRelease(void (*release)());

// Shapes from which a document counts as large for giveFreedMemoryBack.
constexpr int kLargeDocumentShapes = 10000;

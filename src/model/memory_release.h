#pragma once
// Hands the heap's free pages back to the system. A large document freed
// leaves hundreds of megabytes free inside the heap, held below blocks that
// stay in use, and the allocator's own rules give back only what lies free at
// the heap's top; this returns every free page. It costs a walk over the
// heap's free blocks, so call it once after a large document went, not after
// every change.
void giveFreedMemoryBack();

// Shapes from which a document counts as large for giveFreedMemoryBack.
constexpr int kLargeDocumentShapes = 10000;

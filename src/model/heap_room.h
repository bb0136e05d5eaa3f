#pragma once

#include <cstddef>

// Room on the heap for a burst of many small allocations (an import or an
// open that makes a hundred thousand shapes). The heap is grown once by about
// `bytes` and the kernel is asked to back the new room with 2 MiB pages, so
// that the first touches of the new shapes fault once per 2 MiB instead of
// once per 4 KiB; on a busy machine those faults cost more than building the
// shapes. The room stays at the heap's top for the allocations that follow
// and is handed back by the allocator's own rules once it is free again.
//
// Only the room taken here is affected: nothing is allocated for good, and
// where the C library or the kernel offers no such pages (or the calling
// thread allocates from its own arena) this does nothing. Returns the bytes
// of new room that were advised.
std::size_t readyHeapForBurst(std::size_t bytes);

// The room a burst made from a file of `fileBytes` needs, at `perByte` heap
// bytes per file byte, or 0 when the file is too small to be worth it.
std::size_t heapRoomForFile(long long fileBytes, std::size_t perByte);

// Room for the start of the program: building, showing and first painting the
// main window makes many thousands of small objects and the window's first
// picture, and without the room each of their fresh 4 KiB pages is a fault of
// its own. Returns the bytes of new room that were advised (0 where no large
// pages are offered).
std::size_t readyHeapForStartup();

#pragma once
// Memory for shapes. A large drawing holds hundreds of thousands of shapes
// and an edit of all of them makes as many new ones; on some systems the
// first write to each fresh small page costs more than the shape made there.
// Shapes are therefore kept in rooms of 2 MB aligned to their size, which
// the system can back with one large page each; a room goes back to the
// system when its last shape goes (one empty room is kept for the next).
// Builds with a memory checker keep to the heap, which the checker watches.
#include <cstddef>

// Whether rooms of their own are used (else the heap serves).
bool shapeRoomsInUse();

// The memory of one shape of `bytes`; throws std::bad_alloc when none is
// left. freeShapeMemory takes back what allocateShapeMemory gave (null: nothing).
void* allocateShapeMemory(std::size_t bytes);
void freeShapeMemory(void* memory) noexcept;

// A room of kShapeRoomBytes aligned to its size, with large pages asked for;
// null when the system gives none or rooms are not in use.
constexpr std::size_t kShapeRoomBytes = std::size_t(2) << 20;
void* mapShapeRoom();
void unmapShapeRoom(void* room) noexcept;

// How many rooms are mapped, for shapes and for their shared copies (the
// tests check that they are given back).
std::size_t shapeRoomsHeld();

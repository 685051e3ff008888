#pragma once

#include <cstddef>

// Recycles coroutine frames of routines: a pop starts a short routine, and the game thread would
// otherwise go to the heap for each one. Frames are kept per size class and reused on this thread;
// big frames and sanitizer builds use the heap directly.
namespace RoutineFrames {
// Storage for a frame of that many bytes; throws std::bad_alloc like operator new.
void* Allocate(std::size_t size);
// Takes back storage from Allocate with the same size.
void Free(void* frame, std::size_t size) noexcept;
} // namespace RoutineFrames

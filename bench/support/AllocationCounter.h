#pragma once

// Heap allocations through operator new since the program started; linked into every benchmark.
// Scene objects and components cut from a world's pool of earlier chunks are not among them.
long long AllocationCount();
// Bytes the process's heap holds in use, mapped blocks included (the worlds' pool chunks are).
long long HeapBytesHeld();

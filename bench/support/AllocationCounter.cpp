#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {
std::atomic<long long> allocations{0};
}

long long AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

long long HeapBytesHeld() {
    // Emscripten's malloc has only the older mallinfo, whose int fields fit a web page's heap.
#ifdef __EMSCRIPTEN__
    const struct mallinfo info = mallinfo();
#else
    const struct mallinfo2 info = mallinfo2();
#endif
    return static_cast<long long>(info.uordblks) + static_cast<long long>(info.hblkhd);
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The counting new hands out malloc memory, so free is the matching release; GCC cannot tell
// once both are inlined into one caller.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

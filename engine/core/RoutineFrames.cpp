/*
 * Keeps freed blocks of up to 1 KiB in linked lists on each thread, one list per 64-byte size
 * class, and hands the last one freed out first. Allocate and Free both work out the list from the
 * size, so a block must come back with the size it was asked for. Larger blocks, and builds with
 * pooling off, go straight to the heap.
 */
#include "engine/core/RoutineFrames.h"

#include <array>
#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false; // the heap finds a use after free that a reused frame would hide
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif
#else
constexpr bool pooled = true;
#endif

constexpr std::size_t classBytes = 64;
constexpr std::size_t classCount = 16; // frames up to 1 KiB
constexpr std::size_t keptPerClass = 4096;

struct FreeFrame {
    FreeFrame* next;
};

struct Pool {
    std::array<FreeFrame*, classCount> heads{};
    std::array<std::size_t, classCount> counts{};
    ~Pool() {
        for (FreeFrame* head : heads)
            while (head) {
                FreeFrame* next = head->next;
                ::operator delete(head);
                head = next;
            }
    }
};

// Frames freed on another thread join that thread's lists, so no lock is needed.
thread_local Pool pool;

// Rounds up to a class: 1 to 64 bytes give 0, 65 gives 1, 1024 gives 15. Size 0 wraps to the
// largest value and so goes to the heap.
std::size_t ClassOf(std::size_t size) {
    return (size + classBytes - 1) / classBytes - 1;
}

} // namespace

void* RoutineFrames::Allocate(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (!pooled || c >= classCount)
        return ::operator new(size);
    if (FreeFrame* frame = pool.heads[c]) {
        pool.heads[c] = frame->next;
        --pool.counts[c];
        return frame;
    }
    // Allocates the full class size, so the block fits any later request of its class.
    return ::operator new((c + 1) * classBytes);
}

void RoutineFrames::Free(void* frame, std::size_t size) noexcept {
    std::size_t c = ClassOf(size);
    if (!pooled || c >= classCount || pool.counts[c] >= keptPerClass) {
        ::operator delete(frame);
        return;
    }
    auto* kept = static_cast<FreeFrame*>(frame);
    kept->next = pool.heads[c];
    pool.heads[c] = kept;
    ++pool.counts[c];
}

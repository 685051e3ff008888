#include "engine/core/ObjectPool.h"

#include "engine/core/Assert.h"

#include <cstdlib>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define BALLOONPOP_HUGE_PAGES 1
#endif

// The sanitizers see each object's own life only when it has its own heap block.
#if defined(__SANITIZE_ADDRESS__)
#define BALLOONPOP_POOL_PASSTHROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BALLOONPOP_POOL_PASSTHROUGH 1
#endif
#endif

namespace {

// The first chunk is small, so that a world of a few menus costs little to start; a crowd's
// chunks are huge pages.
constexpr std::size_t firstChunkSize = std::size_t{256} << 10;
constexpr std::size_t chunkSize = std::size_t{2} << 20;

void* NewChunk(std::size_t size) {
#ifdef BALLOONPOP_HUGE_PAGES
    // Mapped at twice the size and trimmed to the aligned run inside, so that only the chunk
    // itself stays mapped (the heap's aligned allocation keeps the whole double run).
    void* raw = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + size - 1) & ~(std::uintptr_t{size} - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + 2 * size - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* chunk = reinterpret_cast<void*>(aligned);
    if (size == chunkSize)
        madvise(chunk, size, MADV_HUGEPAGE); // a hint: without it the chunk still works
#else
    void* chunk = std::malloc(size);
    if (!chunk)
        throw std::bad_alloc();
#endif
    return chunk;
}

void FreeChunk(void* chunk, std::size_t size) {
#ifdef BALLOONPOP_HUGE_PAGES
    munmap(chunk, size);
#else
    static_cast<void>(size);
    std::free(chunk);
#endif
}

std::size_t ChunkSize(std::size_t index) {
    return index == 0 ? firstChunkSize : chunkSize;
}

} // namespace

ObjectPool::~ObjectPool() {
    EngineAssert(live == 0, "ObjectPool: scene objects or components outlived their world");
    if (live != 0)
        return; // kept rather than freed under objects that may still be read
    for (std::size_t i = 0; i < chunks.size(); ++i)
        FreeChunk(chunks[i], ChunkSize(i));
}

ObjectPool::Header& ObjectPool::HeaderOf(const void* block) {
    return *(static_cast<Header*>(const_cast<void*>(block)) - 1);
}

void* ObjectPool::AllocateUnpooled(std::size_t size, ObjectPool* pool) {
    auto* header = static_cast<Header*>(::operator new(sizeof(Header) + size));
    *header = {pool, 0};
    if (pool)
        ++pool->live;
    return header + 1;
}

void* ObjectPool::Cut(std::size_t bytes) {
    if (static_cast<std::size_t>(end - next) < bytes) {
        const std::size_t size = ChunkSize(chunks.size());
        chunks.push_back(NewChunk(size));
        reserved += size;
        next = static_cast<char*>(chunks.back());
        end = next + size;
    }
    void* at = next;
    next += bytes;
    cut += bytes;
    return at;
}

void* ObjectPool::Allocate(std::size_t size) {
#ifdef BALLOONPOP_POOL_PASSTHROUGH
    return AllocateUnpooled(size, this);
#else
    if (size > largestPooled)
        return AllocateUnpooled(size, this);
    const std::size_t sizeClass = (size + granule - 1) / granule + (size == 0 ? 1 : 0);
    void*& head = freeBlocks[sizeClass];
    void* block;
    if (head) {
        block = head;
        head = *static_cast<void**>(block);
    } else {
        block = static_cast<Header*>(Cut(sizeof(Header) + sizeClass * granule)) + 1;
    }
    HeaderOf(block) = {this, static_cast<std::uint32_t>(sizeClass)};
    ++live;
    return block;
#endif
}

void ObjectPool::Release(void* block) {
    if (!block)
        return;
    Header& header = HeaderOf(block);
    ObjectPool* pool = header.pool;
    if (pool)
        --pool->live;
    if (header.sizeClass == 0) {
        ::operator delete(&header);
        return;
    }
    void*& head = pool->freeBlocks[header.sizeClass];
    *static_cast<void**>(block) = head;
    head = block;
}

ObjectPool* ObjectPool::Of(const void* block) {
    return HeaderOf(block).pool;
}

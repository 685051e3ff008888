#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Memory for one world's scene objects and components. Blocks come in a few sizes, cut in the
// order they are asked for from large chunks, so that what one template builds lies together; a
// freed block waits for the next request of its size. On Linux the chunks after the first are on
// huge pages, so a crowd of thousands of balloons stays within what the processor's address
// cache covers.
class ObjectPool {
public:
    ObjectPool() = default;
    // Every block must have been released by then.
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A block of at least size bytes, aligned as operator new aligns; throws std::bad_alloc.
    void* Allocate(std::size_t size);
    // A block from the general heap that still names pool (which may be null) as its owner's.
    static void* AllocateUnpooled(std::size_t size, ObjectPool* pool);
    // Gives a block from either back to where it came from.
    static void Release(void* block);
    // The pool a block names, null for none: the parts of an object come from the object's pool.
    static ObjectPool* Of(const void* block);
    // Blocks handed out and not released yet.
    std::size_t LiveBlocks() const { return live; }
    // Bytes cut from the chunks for blocks, free ones waiting for reuse included; and the chunks'
    // own size, their uncut rest included.
    std::size_t BytesCut() const { return cut; }
    std::size_t BytesReserved() const { return reserved; }

private:
    // In front of every block.
    struct alignas(16) Header {
        ObjectPool* pool;
        std::uint32_t sizeClass; // 0: from the general heap
    };
    static constexpr std::size_t granule = 16;
    static constexpr std::size_t largestPooled = 1024;
    static Header& HeaderOf(const void* block);
    void* Cut(std::size_t bytes);

    std::vector<void*> chunks;
    std::vector<void*> freeBlocks = std::vector<void*>(largestPooled / granule + 1, nullptr); // by class
    char* next = nullptr; // the current chunk's uncut rest
    char* end = nullptr;
    std::size_t live = 0;
    std::size_t cut = 0;
    std::size_t reserved = 0;
};

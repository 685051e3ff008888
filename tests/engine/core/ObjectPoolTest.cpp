#include "engine/core/ObjectPool.h"

#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Blocks of every size, some given back and asked for again, never overlap and keep what was
// written into them; each is aligned for any object.
TEST(ObjectPool, BlocksOfMixedSizesNeverOverlapAndAreReused) {
    ObjectPool pool;
    struct Block {
        unsigned char* at;
        size_t size;
        unsigned char fill;
    };
    std::vector<Block> blocks;
    auto add = [&](size_t size) {
        auto* at = static_cast<unsigned char*>(pool.Allocate(size));
        auto fill = static_cast<unsigned char>(blocks.size() * 7 + 1);
        std::memset(at, fill, size);
        blocks.push_back({at, size, fill});
    };
    const size_t sizes[] = {0, 1, 15, 16, 17, 100, 350, 1023, 1024, 1025, 5000};
    for (int round = 0; round < 300; ++round)
        for (size_t size : sizes)
            add(size);
    // Every third back, then as many again: these take the freed blocks.
    for (size_t i = 0; i < blocks.size(); i += 3) {
        ObjectPool::Release(blocks[i].at);
        blocks[i].at = nullptr;
    }
    std::erase_if(blocks, [](const Block& b) { return !b.at; });
    const size_t kept = blocks.size();
    for (size_t i = 0; i < kept / 2; ++i)
        add(sizes[i % std::size(sizes)]);
    EXPECT_EQ(pool.LiveBlocks(), blocks.size());

    std::vector<std::pair<uintptr_t, uintptr_t>> spans;
    for (const Block& b : blocks) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.at) % alignof(std::max_align_t), 0u);
        EXPECT_EQ(ObjectPool::Of(b.at), &pool);
        EXPECT_TRUE(std::all_of(b.at, b.at + b.size, [&](unsigned char c) { return c == b.fill; }));
        spans.emplace_back(reinterpret_cast<uintptr_t>(b.at), reinterpret_cast<uintptr_t>(b.at) + b.size);
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first);
    for (const Block& b : blocks)
        ObjectPool::Release(b.at);
    EXPECT_EQ(pool.LiveBlocks(), 0u);
}

// A world's objects and their components come from the world's pool and go back to it when
// destroyed; ones made apart from a world come from the general heap.
TEST(ObjectPool, AWorldsObjectsAndComponentsLiveInItsPoolUntilDestroyed) {
    World world{EngineConfig()};
    SceneObject& balloon = world.CreateObject("Balloon");
    auto& collider = balloon.AddComponent<CircleCollider2D>();
    SceneObject& string = world.CreateObject("String", &balloon);
    ObjectPool* pool = ObjectPool::Of(&balloon);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(ObjectPool::Of(&collider), pool);
    EXPECT_EQ(ObjectPool::Of(&string), pool);
    const size_t before = pool->LiveBlocks();
    world.Destroy(balloon);
    world.Step(1 / 60.f);
    EXPECT_EQ(pool->LiveBlocks(), before - 3);

    auto apart = std::make_unique<SceneObject>(world, "Apart");
    EXPECT_EQ(ObjectPool::Of(apart.get()), nullptr);
    EXPECT_EQ(ObjectPool::Of(&apart->AddComponent<CircleCollider2D>()), nullptr);
}

} // namespace

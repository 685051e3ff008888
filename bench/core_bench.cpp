// Frame-loop costs: after-frame callbacks against a plain loop, heap use of steady frames, and a
// minute of a 200-object scene at 60 frames per second.
#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/main/Engine.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

namespace {

class Mover : public Component {
public:
    const char* TypeName() const override { return "Mover"; }
    // The same arithmetic as the inner loop of BM_PlainLoop, one multiply and one add per object,
    // so the gap between the two ns/object figures is what the engine adds around it.
    void LateUpdate() override {
        Vec3& p = Object().localPosition;
        p.y += speed * GetWorld().time.deltaTime;
    }
    float speed = 1.5f;
};

void Populate(World& world, int count) {
    SceneObject& holder = world.CreateObject("Holder");
    for (int i = 0; i < count; ++i)
        world.CreateObject("O", &holder).AddComponent<Mover>();
}

void BM_FrameWithMovingObjects(benchmark::State& state) {
    World world{EngineConfig()};
    const int count = static_cast<int>(state.range(0));
    Populate(world, count);
    // The first frame runs before the counter is read, so work done once for the new objects does
    // not show up in allocs/frame.
    world.Step(1.0f / 60);
    long long before = AllocationCount();
    for (auto _ : state)
        world.Step(1.0f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
    // Inverting the rate turns objects per second into time per object: 1000 objects in a frame of
    // 20 microseconds read as 20 ns.
    state.counters["ns/object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithMovingObjects)->Arg(1000);

void BM_PlainLoop(benchmark::State& state) {
    std::vector<float> y(static_cast<size_t>(state.range(0)), 0.0f);
    const float speed = 1.5f, dt = 1.0f / 60;
    for (auto _ : state) {
        for (float& v : y)
            v += speed * dt;
        // A compiler barrier, meant to keep each pass's stores from being merged with the next
        // pass or dropped.
        benchmark::ClobberMemory();
    }
    state.counters["ns/object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoop)->Arg(1000);

// Building and tearing down the world are timed too, next to 3600 frames that make 720,000
// LateUpdate calls.
void BM_MinuteOf200Objects(benchmark::State& state) {
    for (auto _ : state) {
        World world{EngineConfig()};
        Populate(world, 200);
        for (int frame = 0; frame < 60 * 60; ++frame)
            world.Step(1.0f / 60);
    }
}
BENCHMARK(BM_MinuteOf200Objects)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

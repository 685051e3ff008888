// The level as it plays: frames with crowds of 200 to 5,000 balloons rising at the level's own
// speeds beside the same bodies moved directly on Box2D, a hundred destroys in one frame among a
// crowd, and a headless app's start to its first frame.
#include "bench/support/AllocationCounter.h"
#include "bench/support/CrowdedLevel.h"
#include "platform/headless/Runner.h"
#include "platform/sdl/SdlFrontEnd.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::CrowdedLevel;
using bench::frame;
using bench::RawLevelPhysics;

// A second up and a second down: at 250-400 units a second the crowd stays between the edges.
constexpr int turnFrames = 60;
// Balloons start where a second's rise keeps body and toy inside the edge triggers.
constexpr Vec2 crowdCentre{0, -225};
constexpr Vec2 crowdHalf{550, 625};

void Turn(CrowdedLevel& scene) {
    for (auto& b : scene.balloons)
        b->GetComponent<Baloon>()->movingSpeed *= -1;
}

void BM_LevelFrameAtGameSpeed(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CrowdedLevel scene;
    // The crowd's memory: the heap's growth and the blocks cut from the world's pool for it, and
    // beside it what that pool has mapped in whole chunks.
    const long long heapBefore = HeapBytesHeld();
    const auto cutBefore = static_cast<long long>(scene.world.Pool().BytesCut());
    const auto reservedBefore = static_cast<long long>(scene.world.Pool().BytesReserved());
    scene.Refill(0, crowdHalf, count, crowdCentre, true);
    int frames = 0;
    auto step = [&] {
        scene.world.Step(frame);
        if (++frames % turnFrames == 0)
            Turn(scene);
    };
    for (int i = 0; i < 2 * turnFrames; ++i)
        step();
    const long long heap = HeapBytesHeld() - heapBefore;
    const long long cut = static_cast<long long>(scene.world.Pool().BytesCut()) - cutBefore;
    const long long reserved = static_cast<long long>(scene.world.Pool().BytesReserved()) - reservedBefore;
    long long before = AllocationCount();
    for (auto _ : state)
        step();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
    state.counters["colliders"] = static_cast<double>(scene.world.FindObjectsOfType<Collider2D>().size());
    state.counters["balloons left"] = static_cast<double>(scene.level->baloonsHolder->Children().size());
    state.counters["bytes_per_balloon"] = static_cast<double>(heap + cut) / count;
    state.counters["mapped_per_balloon"] = static_cast<double>(heap + reserved) / count;
}
BENCHMARK(BM_LevelFrameAtGameSpeed)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_RawBox2DLevelFrameAtGameSpeed(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CrowdedLevel scene;
    scene.Refill(0, crowdHalf, count, crowdCentre, true);
    RawLevelPhysics physics(scene, turnFrames);
    for (int i = 0; i < 2 * turnFrames; ++i)
        physics.Frame();
    for (auto _ : state)
        physics.Frame();
    state.counters["colliders"] = static_cast<double>(physics.box.GetBodyCount());
    state.counters["moving"] = static_cast<double>(physics.moving.size());
}
BENCHMARK(BM_RawBox2DLevelFrameAtGameSpeed)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A hundred balloons spread over a still crowd destroyed in one frame; the untimed part puts a
// hundred fresh ones back, so the crowd keeps its size.
void BM_HundredDestroysAmong(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CrowdedLevel scene;
    scene.Refill(0, crowdHalf, count, crowdCentre, false);
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SceneObject*> doomed;
        for (int i = 0; i < 100; ++i) {
            next = (next + static_cast<size_t>(count) / 100 + 1) % scene.balloons.size();
            doomed.push_back(scene.balloons[next].Get());
        }
        state.ResumeTiming();
        for (SceneObject* b : doomed)
            scene.world.Destroy(*b);
        scene.world.Step(frame);
        state.PauseTiming();
        scene.Prune();
        while (scene.balloons.size() < static_cast<size_t>(count))
            scene.Add(0, crowdCentre, crowdHalf, false);
        scene.world.Step(frame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HundredDestroysAmong)->Arg(200)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The app as it starts headless: the program's own start to the end of its first frame, in a
// fresh data folder each time.
void BM_FirstFrame(benchmark::State& state) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bp-first-frame-" + std::to_string(getpid()));
    int run = 0;
    SdlFrontEnd window;
    for (auto _ : state) {
        state.PauseTiming();
        std::string data = (dir / std::to_string(run++)).string();
        std::vector<const char*> argv = {"balloonpop", "--headless", "--frames",
                                         "1",          "--data-dir", data.c_str()};
        state.ResumeTiming();
        if (RunProgram(static_cast<int>(argv.size()), argv.data(), window) != 0) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

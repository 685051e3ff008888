// Main-menu costs: a steady frame of the finished menu (floating balloons, popups, overlay) and a
// return to it from the level, which builds the whole scene again.
#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "scenes/AppScenes.h"
#include "scenes/PersistentObjects.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

WorldConfig MenuConfig() {
    WorldConfig config = EngineConfig();
    // Goes from this source file up past bench to the directory above and into its assets, so the
    // path as compiled must still lead there when the benchmark runs.
    config.assetsDir = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
    return config;
}

void BM_MainMenuFrame(benchmark::State& state) {
    World world{MenuConfig()};
    world.log.SetEchoInfo(false);
    world.scenes.SetTable(AppScenes());
    CreatePersistentObjects(world);
    world.scenes.LoadNow("MainScene");
    // Two simulated seconds let the new scene settle, so the cost of loading it stays out of
    // allocs/frame.
    for (int i = 0; i < 120; ++i)
        world.Step(1.0f / 60);
    long long before = AllocationCount();
    for (auto _ : state)
        world.Step(1.0f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MainMenuFrame);

void BM_ReturnToMainMenu(benchmark::State& state) {
    World world{MenuConfig()};
    world.log.SetEchoInfo(false);
    world.scenes.SetTable(AppScenes());
    CreatePersistentObjects(world);
    world.scenes.LoadNow("MainScene");
    world.Step(1.0f / 60);
    // An iteration loads MainScene over the MainScene already running and adds the first frame
    // after the load, so work put off until that frame is timed as well.
    for (auto _ : state) {
        world.scenes.LoadNow("MainScene");
        world.Step(1.0f / 60);
    }
}
BENCHMARK(BM_ReturnToMainMenu)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

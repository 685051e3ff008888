// Stored settings on a slow disk: every fsync and fdatasync of the program takes 10 ms longer (the
// program's own definitions stand in front of the C library's). What the game thread pays for a
// frame of the main menu that saves, and for a start to the main menu's first frame, with the
// settings' writer thread (background:1) and with saves committed on the game thread (background:0).
// Forty iterations each: every one waits untimed for its save to reach the slow disk.
#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "scenes/AppScenes.h"
#include "scenes/PersistentObjects.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto slowSync = std::chrono::milliseconds(10);
std::atomic<long long> syncs{0};

int SlowSync(const char* name, int fd) {
    using Sync = int (*)(int);
    auto* real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, name));
    syncs.fetch_add(1, std::memory_order_relaxed);
    std::this_thread::sleep_for(slowSync);
    return real ? real(fd) : -1;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct DataFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("bp-storage-bench-" + std::to_string(getpid()));
    ~DataFolder() { std::filesystem::remove_all(path); }
};

WorldConfig Config(const std::filesystem::path& data, bool background) {
    WorldConfig config = EngineConfig();
    config.assetsDir = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
    config.dataDir = data;
    config.workers = background ? WorkerMode::Thread : WorkerMode::MainLoop;
    // A window's world, whose saves go to the writer; a headless one saves in its frame.
    config.headless = !background;
    config.adMode = AdMode::Off; // no start ad stands between the intro and the splash
    return config;
}

std::unique_ptr<World> StartInMainMenu(const DataFolder& data, bool background) {
    auto world = std::make_unique<World>(Config(data.path, background));
    world->log.SetEchoInfo(false);
    world->scenes.SetTable(AppScenes());
    CreatePersistentObjects(*world);
    world->scenes.LoadNow("MainScene");
    world->Step(1.0f / 60);
    return world;
}

void BM_FrameThatSavesOnASlowDisk(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    DataFolder data;
    auto world = StartInMainMenu(data, background);
    world->settings.Flush();
    int score = 0;
    const long long syncsBefore = syncs.load();
    double cpu = 0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuSeconds();
        world->settings.SetInt("ScoreOfTheHighes", ++score);
        world->settings.Save();
        world->Step(1.0f / 60);
        cpu += ThreadCpuSeconds() - cpuStart;
        state.PauseTiming();
        // The save is on the disk before the next one, as when saves are a few seconds apart.
        world->settings.Flush();
        state.ResumeTiming();
    }
    state.counters["syncs/save"] = benchmark::Counter(static_cast<double>(syncs.load() - syncsBefore),
                                                      benchmark::Counter::kAvgIterations);
    state.counters["game thread cpu ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameThatSavesOnASlowDisk)
    ->ArgName("background")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(40)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The app's first start as a player meets it, in a fresh data folder: the store is made, and the
// start goes from the intro through the splash to the main menu's first frame.
std::unique_ptr<World> StartThroughTheSplash(const std::filesystem::path& data, bool background) {
    auto world = std::make_unique<World>(Config(data, background));
    world->log.SetEchoInfo(false);
    world->scenes.SetTable(AppScenes());
    CreatePersistentObjects(*world);
    world->scenes.LoadNow("Intro");
    for (int frame = 0; frame < 60 * 30 && world->scenes.ActiveName() != "MainScene"; ++frame)
        world->Step(1.0f / 60);
    world->Step(1.0f / 60);
    return world;
}

void BM_StartToMainMenuOnASlowDisk(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    DataFolder data;
    const long long syncsBefore = syncs.load();
    double cpu = 0;
    int run = 0;
    for (auto _ : state) {
        const std::filesystem::path fresh = data.path / std::to_string(run++);
        const double cpuStart = ThreadCpuSeconds();
        std::unique_ptr<World> world = StartThroughTheSplash(fresh, background);
        if (world->scenes.ActiveName() != "MainScene") {
            state.SkipWithError("the start did not reach the main menu");
            break;
        }
        cpu += ThreadCpuSeconds() - cpuStart;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["syncs/start"] = benchmark::Counter(static_cast<double>(syncs.load() - syncsBefore),
                                                       benchmark::Counter::kAvgIterations);
    state.counters["game thread cpu ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToMainMenuOnASlowDisk)
    ->ArgName("background")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(40)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

extern "C" int fsync(int fd) {
    return SlowSync("fsync", fd);
}

extern "C" int fdatasync(int fd) {
    return SlowSync("fdatasync", fd);
}

BENCHMARK_MAIN();

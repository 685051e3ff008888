// The ads SDK's hand-over from the network's thread to the main thread: what frame phase 1 costs
// when no ad event is due (it must take no lock and allocate nothing), and one event's round trip.
#include "bench/support/AllocationCounter.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/MobileAds.h"
#include "engine/ads/RewardedVideoAd.h"
#include "engine/core/World.h"
#include "engine/main/Engine.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>

namespace {
thread_local bool countLocks = false;
long long mainThreadLocks = 0;
using LockFunction = int (*)(pthread_mutex_t*);
} // namespace

// Every std::mutex lock of this program passes here; only the measuring thread's are counted.
extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
    // The C library's own, looked up on first use; glibc's lookup takes no lock through here.
    static LockFunction real = reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (countLocks)
        ++mainThreadLocks;
    return real(mutex);
}

namespace {

WorldConfig AdsConfig(double latency) {
    WorldConfig config = EngineConfig();
    config.adLatency = latency;
    return config;
}

void Report(benchmark::State& state, long long allocations, long long locks) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["locks/frame"] =
        benchmark::Counter(static_cast<double>(locks), benchmark::Counter::kAvgIterations);
}

// Heap allocations and main-thread locks over exactly that many calls, outside the library's
// timing loop (which takes a few locks of its own per run).
template <class Frame> void CountExactly(benchmark::State& state, int frames, Frame frame) {
    long long allocations = AllocationCount();
    mainThreadLocks = 0;
    countLocks = true;
    for (int i = 0; i < frames; ++i)
        frame();
    countLocks = false;
    state.counters["allocs in 100k"] = static_cast<double>(AllocationCount() - allocations);
    state.counters["locks in 100k"] = static_cast<double>(mainThreadLocks);
}

// Phase 1 of a frame with the network's thread running, a loaded interstitial, and a video load
// whose answer has arrived but is not due yet: the usual frame of a game.
void BM_AdEventsNoneDue(benchmark::State& state) {
    World world(AdsConfig(1e6));
    auto ad = world.Ads().CreateInterstitial("unit");
    ad->LoadAd(AdRequest{});
    world.Ads().RewardedVideo().LoadAd(AdRequest{}, "video");
    // Both answers are in, waiting for their time.
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    world.Step(1.0f / 60);
    CountExactly(state, 100000, [&] { world.Ads().Step(); });
    for (auto _ : state)
        world.Ads().Step();
}
BENCHMARK(BM_AdEventsNoneDue);

// A whole frame of an otherwise empty world, for scale.
void BM_EmptyWorldFrame(benchmark::State& state) {
    World world(AdsConfig(1e6));
    world.Ads().RewardedVideo().LoadAd(AdRequest{}, "video");
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    world.Step(1.0f / 60);
    CountExactly(state, 100000, [&] { world.Step(1.0f / 60); });
    for (auto _ : state)
        world.Step(1.0f / 60);
}
BENCHMARK(BM_EmptyWorldFrame);

// One load answered at once: the command to the network's thread, its answer back, the handler.
void BM_AdEventRoundTrip(benchmark::State& state) {
    World world(AdsConfig(0));
    auto ad = world.Ads().CreateInterstitial("unit");
    long long delivered = 0;
    ad->OnAdLoaded.Subscribe([&] { ++delivered; });
    long long allocations = AllocationCount();
    mainThreadLocks = 0;
    countLocks = true;
    for (auto _ : state) {
        ad->LoadAd(AdRequest{});
        world.Ads().Step();
    }
    countLocks = false;
    Report(state, AllocationCount() - allocations, mainThreadLocks);
    if (delivered != static_cast<long long>(state.iterations()))
        state.SkipWithError("an event was not delivered in its frame");
}
BENCHMARK(BM_AdEventRoundTrip);

} // namespace

BENCHMARK_MAIN();

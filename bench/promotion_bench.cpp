// Costs a frame pays while a downloaded promotion catalogue loads: one picture decoded per frame
// on the game thread or on the decoder's thread, and the per-frame polls.
#include "engine/assets/Assets.h"
#include "engine/assets/PictureDecoder.h"
#include "engine/diag/Log.h"
#include "engine/net/AssetArchive.h"
#include "engine/net/WebRequests.h"
#include "promotion/CrosspromotionAsset.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

const std::filesystem::path archive = std::filesystem::path(BALLOONPOP_ASSETS).parent_path() / "examples" /
                                      "promotion-server" / "content" / "CrossPromotionPlexa" / "New" /
                                      "Android" / "PlayfulPixels" / "Kids" / "1.0" / "crosspromotionsettings";

// One Step decoding on the game thread (no decoder): a 540x960 cover.
void BM_CataloguePictureStep(benchmark::State& state) {
    Log log;
    log.SetEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        Assets assets({}, log);
        AssetArchive source(CatalogueLimits::maxTotalBytes);
        std::string error;
        source.Open(archive, CatalogueLimits::maxEntries, error);
        CrosspromotionAsset asset(source, assets, "b/");
        asset.Begin(error);
        asset.Step(error); // the icon
        state.ResumeTiming();
        benchmark::DoNotOptimize(asset.Step(error)); // the portrait cover
    }
}
BENCHMARK(BM_CataloguePictureStep)->Unit(benchmark::kMillisecond);

// The whole catalogue at once, for comparison with the per-frame step.
void BM_CatalogueWhole(benchmark::State& state) {
    Log log;
    log.SetEnabled(false);
    for (auto _ : state) {
        Assets assets({}, log);
        AssetArchive source(CatalogueLimits::maxTotalBytes);
        std::string error;
        source.Open(archive, CatalogueLimits::maxEntries, error);
        CrosspromotionAsset asset(source, assets, "b/");
        benchmark::DoNotOptimize(asset.LoadAll(error));
    }
}
BENCHMARK(BM_CatalogueWhole)->Unit(benchmark::kMillisecond);

// A whole archive load at 60 frames a second, as the loader runs it: each frame the decoder's
// poll and one Step. Time is the game thread's work for the whole catalogue; the counters are its
// longest and mean frame. Argument 0 decodes on the game thread, 1 on the decoder's thread.
void BM_CatalogueLoadFrames(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const bool threaded = state.range(0) == 1;
    Log log;
    log.SetEnabled(false);
    double longest = 0, total = 0;
    long frames = 0;
    for (auto _ : state) {
        Assets assets({}, log);
        AssetArchive source(CatalogueLimits::maxTotalBytes);
        std::string error;
        source.Open(archive, CatalogueLimits::maxEntries, error);
        auto decoder = threaded ? std::make_unique<PictureDecoder>(false) : nullptr;
        CrosspromotionAsset asset(source, assets, "b/", decoder.get());
        asset.Begin(error);
        double work = 0;
        CrosspromotionAsset::Progress progress = CrosspromotionAsset::Progress::Working;
        while (progress == CrosspromotionAsset::Progress::Working) {
            const Clock::time_point start = Clock::now();
            if (decoder)
                decoder->Poll();
            progress = asset.Step(error);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            work += seconds;
            longest = std::max(longest, seconds);
            ++frames;
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
        state.SetIterationTime(work);
        total += work;
    }
    state.counters["longestFrameMs"] = longest * 1000;
    state.counters["meanFrameMs"] = frames ? total * 1000 / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CatalogueLoadFrames)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The decoder's poll in a frame with nothing due.
void BM_PictureDecoderPollIdle(benchmark::State& state) {
    PictureDecoder decoder(false);
    for (auto _ : state)
        decoder.Poll();
}
BENCHMARK(BM_PictureDecoderPollIdle);

void BM_WebPollIdle(benchmark::State& state) {
    Log log;
    WebRequests web(log, nullptr);
    for (auto _ : state)
        web.Poll();
}
BENCHMARK(BM_WebPollIdle);

} // namespace

BENCHMARK_MAIN();

// Costs a frame pays while a downloaded promotion catalogue loads: one picture decoded per frame,
// and the per-frame poll of the web requests.
#include "platform/AssetArchive.h"
#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/WebRequests.h"
#include "promotion/CrosspromotionAsset.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

const std::filesystem::path archive = std::filesystem::path(BALLOONPOP_ASSETS).parent_path() / "examples" /
                                      "promotion-server" / "content" / "CrossPromotionPlexa" / "New" /
                                      "Android" / "PlayfulPixels" / "Kids" / "1.0" / "crosspromotionsettings";

// One Step: the largest piece of work of one frame of an archive load (a 960x540 picture).
void BM_CataloguePictureStep(benchmark::State& state) {
    Log log;
    log.SetEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        Assets assets({}, log);
        AssetArchive source(CatalogueLimits::maxTotalBytes);
        std::string error;
        source.Open(archive, error);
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
        source.Open(archive, error);
        CrosspromotionAsset asset(source, assets, "b/");
        benchmark::DoNotOptimize(asset.LoadAll(error));
    }
}
BENCHMARK(BM_CatalogueWhole)->Unit(benchmark::kMillisecond);

void BM_WebPollIdle(benchmark::State& state) {
    Log log;
    WebRequests web(log, nullptr);
    for (auto _ : state)
        web.Poll();
}
BENCHMARK(BM_WebPollIdle);

} // namespace

BENCHMARK_MAIN();

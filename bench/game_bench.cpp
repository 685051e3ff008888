// A whole headless game through the runner: a minute of the level with ten taps every other frame,
// reported as simulated seconds per wall second.
#include "platform/headless/Runner.h"
#include "platform/sdl/SdlFrontEnd.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int seconds = 60;
constexpr int fps = 60;

// Ten taps every other frame over the play area below the top bar.
std::string TapScript() {
    // The fixed seed gives each run of the same build the same taps, which keeps timings
    // comparable.
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> x(40, 680), y(300, 1240);
    std::string text;
    char word[32];
    // 3600 frames in steps of two give 1800 lines and 18,000 taps. A line is the frame, the word
    // touch and ten x,y pairs. The longest pieces, such as "f3598 touch" with 11 characters, fit
    // well inside the 32 bytes of word.
    for (int frame = 0; frame < seconds * fps; frame += 2) {
        std::snprintf(word, sizeof word, "f%d touch", frame);
        text += word;
        for (int i = 0; i < 10; ++i) {
            std::snprintf(word, sizeof word, " %d,%d", static_cast<int>(x(engine)),
                          static_cast<int>(y(engine)));
            text += word;
        }
        text += '\n';
    }
    return text;
}

void BM_HeadlessMinuteWithTenTapsEveryOtherFrame(benchmark::State& state) {
    // The process id keeps benchmarks running at the same time out of each other's files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bp-game-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::path script = dir / "taps.txt";
    // The unnamed stream is destroyed at the end of this statement, so the script is flushed and
    // closed before a run reads it.
    std::ofstream(script) << TapScript();
    // These strings must outlive the loop, because argv holds bare pointers into them.
    std::string scriptArg = script.string(), dataArg = (dir / "data").string();
    std::string secondsArg = std::to_string(seconds);
    std::vector<const char*> argv = {"balloonpop", "--headless",       "--scene",  "Level",
                                     "--seconds",  secondsArg.c_str(), "--script", scriptArg.c_str(),
                                     "--data-dir", dataArg.c_str(),    "--trace",  "/dev/null"};
    SdlFrontEnd window;
    for (auto _ : state)
        if (RunProgram(static_cast<int>(argv.size()), argv.data(), window) != 0) {
            // Leaving the loop by break still reaches remove_all below, so a failed run cleans up
            // its directory too.
            state.SkipWithError("the run failed");
            break;
        }
    std::filesystem::remove_all(dir);
    // The 60 simulated seconds are multiplied by the iterations and divided by the measured time:
    // half a second per run reads as 120.
    state.counters["sim s per wall s"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeadlessMinuteWithTenTapsEveryOtherFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

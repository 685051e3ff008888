#pragma once

#include "engine/ads/AdTypes.h"
#include "engine/thread/Worker.h"
#include "platform/headless/DesktopApp.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Command-line settings of the balloonpop program.
struct RunOptions {
    bool headless = false;
    double seconds = -1;
    long long frames = -1;
    unsigned seed = 1;
    std::string scene;
    int width = 720;
    int height = 1280;
    bool sizeGiven = false;
    int fps = 60;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::filesystem::path scriptFile;
    std::string traceFile;
    std::filesystem::path screenshot;
    double at = -1;
    bool showFps = false;
    // --clock: the local date and time the run starts at.
    std::optional<std::tm> clock;
    AdMode adMode = AdMode::Fill;
    double adLatency = 1.0;
    // Promotion server's base address and the connectivity probe's, kept as stored settings.
    std::string promotionServer;
    std::string probe;
    // --parental-gate on|off: the grown-up check before links out, kept as a stored setting.
    std::optional<bool> parentalGate;
    bool help = false;
    bool version = false;
};

// Answers false with a message for an unknown or malformed option.
bool ParseOptions(int argc, const char* const* argv, RunOptions& out, std::string& error);
std::string UsageText();
// "balloonpop 1.0.0": the name and the version the build was made as.
std::string VersionText();
// The default data folder: $XDG_DATA_HOME/balloonpop or ~/.local/share/balloonpop.
std::filesystem::path DefaultDataDir();
// The assets the program was installed with (from its own folder, whatever the prefix), else the
// source tree's that a build runs from.
std::filesystem::path DefaultAssetsDir();
// The default cache folder: $XDG_CACHE_HOME/balloonpop or ~/.cache/balloonpop.
std::filesystem::path DefaultCacheDir();
class Trace;
class World;

// A windowed run's world, its settings, scene table, clock and lasting objects in place, and how
// the front end should run it; null after a message when the start scene is unknown.
std::unique_ptr<World> MakeWindowedWorld(const RunOptions& options, Trace* trace, DesktopOptions& desktop,
                                         WorkerMode workers = WorkerMode::Thread);
// The whole program, with window drawing through window: 0 on success, 2 for bad options or a bad
// script, 1 for other failures.
int RunProgram(int argc, const char* const* argv, WindowFrontEnd& window);

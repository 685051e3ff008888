/*
 * Runs the program from its command line: it parses the options, refuses bad input early, then
 * steps a world headless at a fixed rate or hands one to the window front end. RunProgram sets the
 * order: options, script, scene, trace and data folder are checked, then the lock is taken, the
 * trace opened and the run started. Both kinds of run build their world through MakeConfig,
 * ApplySettings, PrepareWorld and StartScene, in that order. The exit status is 2 for a refused
 * command line, script or scene, and 1 for a run that could not be carried out.
 */
#include "platform/headless/Runner.h"

#include "engine/core/Snapshot.h"
#include "engine/core/World.h"
#include "engine/diag/FromChars.h"
#include "engine/main/Engine.h"
#include "engine/net/DownloadCache.h"
#include "engine/net/WebRequests.h"
#include "menus/ParentalGate.h"
#include "platform/headless/CrashFlush.h"
#include "platform/headless/DataFolderLock.h"
#include "platform/headless/DesktopApp.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/ProgramFolder.h"
#include "platform/headless/Script.h"
#include "promotion/Crosspromotion.h"
#include "scenes/AppScenes.h"
#include "scenes/FpsCounterObject.h"
#include "scenes/PersistentObjects.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#ifndef BALLOONPOP_ASSETS
// Stands in when the build names no assets folder; being relative, it is resolved from the working
// directory.
#define BALLOONPOP_ASSETS "assets"
#endif

namespace {

// The whole text must be one number: comparing the end pointer refuses 12abc, where the parse
// itself stops after 12. The value may have been written even when the answer is false.
template <class T> bool ParseNumber(std::string_view s, T& out) {
    auto [p, ec] = FromChars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// A length of run or a moment in it: finite, not negative, at most the longest run.
bool ParseSeconds(std::string_view s, double& out) {
    double value = 0;
    // A NaN would pass both range tests, since comparisons with it are false, so the finite test
    // is needed as well. Parsing into a local leaves out unchanged on refusal.
    if (!ParseNumber(s, value) || !std::isfinite(value) || value < 0 || value > longestRunSeconds)
        return false;
    out = value;
    return true;
}

// 1,048,576 bytes; a script of exactly this size is still read.
constexpr std::uintmax_t maxScriptBytes = 1 << 20;

bool ReadScript(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    // The size is looked at before reading, so an oversized file is not pulled into memory. The
    // error_code form turns a missing file into a message instead of an exception.
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read script " + file.string() + ": " + ec.message();
        return false;
    }
    if (size > maxScriptBytes) {
        error = "script " + file.string() + " is larger than 1 MB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Starts from EngineConfig and overrides what the options decide; an empty folder option means the
// default place. trace may be null and is passed on as a bare pointer: RunProgram owns it and
// keeps it alive past the world.
WorldConfig MakeConfig(const RunOptions& options, Trace* trace, bool headless) {
    WorldConfig config = EngineConfig();
    config.seed = options.seed;
    config.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    config.assetsDir = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
    config.headless = headless;
    config.screenWidth = options.width;
    config.screenHeight = options.height;
    config.trace = trace;
    config.adMode = options.adMode;
    config.adLatency = options.adLatency;
    return config;
}

// "2026-03-01T08:30" as a local date and time; false for anything else.
bool ParseClock(std::string_view text, std::tm& out) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    auto field = [&](size_t at, size_t width, int& value) {
        return ParseNumber(text.substr(at, width), value);
    };
    // The length is tested first, which keeps the indexing and the substr calls in range: year at
    // 0, month at 5, day at 8, hour at 11 and minute at 14, with one separator between neighbours.
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        !field(0, 4, year) || !field(5, 2, month) || !field(8, 2, day) || !field(11, 2, hour) ||
        !field(14, 2, minute))
        return false;
    // Years before 1970 are refused here, and so is anything LocalTime gives no time for.
    std::optional<std::tm> start = year >= 1970 ? LocalTime(year, month, day, hour, minute) : std::nullopt;
    if (!start)
        return false;
    out = *start;
    return true;
}

// The scene table, the clock and the objects that outlive every scene, before the first load.
void PrepareWorld(World& world, const RunOptions& options) {
    world.scenes.SetTable(AppScenes());
    // The clock gets the start time and the world's own elapsed time to run on. The function
    // captures the world by reference, so it must not be called once the world is gone.
    if (options.clock)
        world.system.SetClock(*options.clock, [&world] { return world.time.realtimeSinceStartup; });
    CreatePersistentObjects(world);
}

// The start scene: --scene, or the first of the table. Null (after a message) when unknown.
const SceneInfo* StartScene(const World& world, const RunOptions& options) {
    const auto& table = world.scenes.Table();
    const SceneInfo* start =
        options.scene.empty() ? (table.empty() ? nullptr : &table[0]) : world.scenes.Lookup(options.scene);
    // RunProgram has already refused unknown names, so for its runs this catches an empty table;
    // MakeWindowedWorld can also be called without that check.
    if (!start) {
        std::cerr << "balloonpop: no scene called '" << options.scene << "'; scenes:";
        for (auto& s : table)
            std::cerr << " " << s.name;
        std::cerr << "\n";
    }
    return start;
}

// Addresses given on the command line become the stored settings the promotion loader reads;
// without --data-dir the cache is the XDG one.
void ApplySettings(World& world, const RunOptions& options) {
    // With a folder given, the cache stays where the world's configuration put it.
    if (options.dataDir.empty())
        world.Cache().SetFolder(DefaultCacheDir());
    // An address is stored just when its option is given, so without the option a value stored
    // earlier stays in force.
    if (!options.promotionServer.empty())
        world.settings.SetString(promotionServerKey, options.promotionServer);
    if (!options.probe.empty())
        world.settings.SetString(promotionProbeKey, options.probe);
    // The option has three states: not given leaves the stored choice alone, while on and off are
    // stored as 1 and 0.
    if (options.parentalGate)
        world.settings.SetInt(ParentalGate::settingKey, *options.parentalGate ? 1 : 0);
    // No command-line option sets this one; it comes from the stored settings alone and replaces
    // the system's page when present.
    if (world.settings.HasKey(storeWebPageKey))
        world.system.storeWebPage = world.settings.GetString(storeWebPageKey);
    world.settings.Save();
}

// Tests the form alone: a lower-case http or https scheme and no space, tab or line break
// anywhere. Nothing is looked up.
bool WebAddress(std::string_view v) {
    return (v.starts_with("http://") || v.starts_with("https://")) &&
           v.find_first_of(" \t\r\n") == std::string_view::npos;
}

void WriteSnapshots(World& world, HeadlessBackend& backend, Trace* trace) {
    // The requests are taken even without a trace, so they do not pile up in the backend over a
    // long run.
    for (const std::string& path : backend.TakeSnapshots()) {
        if (!trace)
            continue;
        if (path.empty()) {
            trace->Snapshot("", SnapshotJson(world));
        } else if (SceneObject* target = world.Find(path)) {
            trace->Snapshot(path, SnapshotJson(*target));
        } else {
            // An object may be gone by the time its snapshot is due, so this warns and the run
            // goes on.
            world.log.Warning("Snapshot: no object at " + path);
        }
    }
}

int RunHeadless(const RunOptions& options, Script script, Trace* trace, WindowFrontEnd& window) {
    World world(MakeConfig(options, trace, true));
    world.log.SetEchoInfo(trace == nullptr);
    ApplySettings(world, options);
    PrepareWorld(world, options);
    const SceneInfo* start = StartScene(world, options);
    if (!start)
        return 2;
    // The length comes from the first of these that is given: --frames, --seconds, the script's
    // quit, then 10 seconds. A negative number stands for not given. At 60 fps, 2.5 seconds make
    // 150 frames and the default makes 600.
    long long frames = options.frames;
    if (frames < 0 && options.seconds >= 0)
        frames = static_cast<long long>(std::llround(options.seconds * options.fps));
    // A script's quit ends the run where no length is given, however late it comes.
    const std::optional<unsigned long long> quit = script.QuitFrame(options.fps);
    // One is added so that the frame of the quit itself is still run: a quit in frame 120 gives a
    // limit of 121.
    if (frames < 0)
        frames = quit ? static_cast<long long>(*quit) + 1 : std::llround(10.0 * options.fps);
    // The script is moved away here, so QuitFrame has to be asked before this line.
    HeadlessBackend backend(std::move(script));
    world.SetBackend(&backend);
    // The start scene is loaded before the first step, so that commands due right away have its
    // objects to look up.
    world.scenes.LoadNow(start->name);
    if (options.showFps)
        ShowFpsCounter(world, true);

    // The same step is used for every frame, about 0.0167 seconds at 60 fps, however long the
    // machine takes to compute it.
    const float dt = 1.0f / static_cast<float>(options.fps);
    // With no screenshot asked for it counts as taken, which switches off both the test in the
    // loop and the one after it.
    bool shotTaken = options.screenshot.empty();
    long long ran = 0;
    for (; ran < frames; ++ran) {
        world.Step(dt);
        // Simulated time keeps to the clock while the network is in use.
        world.Web().WaitForActivity(static_cast<int>(1000 / options.fps));
        // Comes after the step, so a snapshot shows the finished frame, and before the failure
        // test, so requests made ahead of a failing line in the same frame are still written.
        WriteSnapshots(world, backend, trace);
        if (!backend.Failure().empty()) {
            std::cerr << "balloonpop: " << options.scriptFile.string() << " " << backend.Failure() << "\n";
            return 2;
        }
        // The first frame at or past --at is the one written, with the same slack for rounding as
        // the script's times. The run then goes on to its full length.
        if (!shotTaken && world.time.realtimeSinceStartup >= options.at - 1e-9) {
            shotTaken = true;
            std::string error;
            if (!window.WriteScreenshot(world, options.screenshot, error)) {
                std::cerr << "balloonpop: screenshot failed: " << error << "\n";
                return 1;
            }
        }
        if (backend.QuitRequested() || world.QuitRequested()) {
            // The break skips the loop's own increment, so the frame just run is counted here;
            // otherwise the trace would end one frame short.
            ++ran;
            break;
        }
    }
    if (!world.QuitRequested())
        world.SendApplicationQuit();
    if (trace)
        trace->End(static_cast<unsigned long long>(ran));
    // With --seconds 5 --at 8 no frame reaches the moment, so the run answers 1 although its
    // frames all went through.
    if (!shotTaken) {
        std::cerr << "balloonpop: the run ended before --at " << options.at << "; no screenshot\n";
        return 1;
    }
    return 0;
}

int RunWindowed(const RunOptions& options, Trace* trace, WindowFrontEnd& window) {
    DesktopOptions desktop;
    // Null means the scene was unknown, which StartScene has already reported.
    std::unique_ptr<World> world = MakeWindowedWorld(options, trace, desktop);
    if (!world)
        return 2;
    int status = window.RunDesktop(*world, desktop);
    // The front end decides how many frames run, so the closing count is taken from the world,
    // which must still exist here.
    if (trace)
        trace->End(world->time.frameCount);
    return status;
}

} // namespace

// Builds a world for the window front end and fills in desktop to match. Unlike the headless run
// it does not load the start scene but passes its name on. When the scene is unknown it answers
// null and leaves desktop as it was.
std::unique_ptr<World> MakeWindowedWorld(const RunOptions& options, Trace* trace, DesktopOptions& desktop,
                                         WorkerMode workers) {
    RunOptions sized = options;
    // Without --size a window opens at 540x960, while a screenshot keeps the size already in the
    // options. The change is made on a copy, as options is the caller's.
    if (!options.sizeGiven && options.screenshot.empty()) {
        sized.width = 540;
        sized.height = 960;
    }
    // headless is false for an offscreen screenshot too, since that also goes through RunDesktop.
    WorldConfig config = MakeConfig(sized, trace, false);
    config.workers = workers;
    auto world = std::make_unique<World>(config);
    world->log.SetEchoInfo(trace == nullptr);
    ApplySettings(*world, options);
    PrepareWorld(*world, options);
    const SceneInfo* start = StartScene(*world, options);
    if (!start)
        return nullptr;
    desktop.width = sized.width;
    desktop.height = sized.height;
    desktop.startScene = start->name;
    desktop.screenshot = options.screenshot;
    // ParseOptions raises a negative moment to 0 just when a screenshot is asked for, so one may
    // still arrive here.
    desktop.at = std::max(0.0, options.at);
    desktop.fps = options.fps;
    desktop.showFps = options.showFps;
    return world;
}

// A variable that is set but empty counts as unset, and the temporary folder is the last resort.
// With HOME=/home/player and no XDG_DATA_HOME the answer is /home/player/.local/share/balloonpop.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "balloonpop";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "balloonpop";
    return std::filesystem::temp_directory_path() / "balloonpop";
}

std::filesystem::path DefaultAssetsDir() {
#ifdef BALLOONPOP_ASSETS_FROM_PROGRAM
    // A build's program has the source tree's assets linked beside it; an installed one has its
    // own where the install put them. Without either, the installed place is named in the errors.
    std::string error;
    // If the program's folder cannot be told, program is empty and the first place tried is plain
    // assets in the working directory.
    const std::filesystem::path program = ProgramFolder(error);
    // Normalizing folds the dots by text alone, without asking the disk: /opt/game/bin joined with
    // ../share becomes /opt/game/share.
    const std::filesystem::path installed = (program / BALLOONPOP_ASSETS_FROM_PROGRAM).lexically_normal();
    std::error_code ec;
    if (std::filesystem::is_directory(program / "assets", ec))
        return program / "assets";
    return installed;
#else
    return BALLOONPOP_ASSETS;
#endif
}

std::filesystem::path DefaultCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "balloonpop";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "balloonpop";
    // Named apart from DefaultDataDir's last resort, which lies in the same temporary folder, so
    // that cache and data do not mix.
    return std::filesystem::temp_directory_path() / "balloonpop-cache";
}

std::string VersionText() {
    return std::string("balloonpop ") + BALLOONPOP_VERSION;
}

// Shown by --help and after a refused command line. It is not built from optionRules, so a new
// option has to be added in both places.
std::string UsageText() {
    return "usage: balloonpop [--headless] [--seconds S | --frames N] [--seed N] [--scene NAME]\n"
           "                  [--size WxH] [--fps N] [--data-dir DIR] [--assets DIR]\n"
           "                  [--script FILE] [--trace FILE|-] [--screenshot FILE --at T]\n"
           "                  [--show-fps]\n"
           "                  [--clock YYYY-MM-DDTHH:MM]\n"
           "                  [--ads fill|fail|off] [--ad-latency S]\n"
           "                  [--promotion-server URL] [--probe URL]\n"
           "                  [--parental-gate on|off] [--version] [--help]\n"
           "Headless runs last 10 seconds unless --seconds, --frames or a script's quit say otherwise.\n";
}

namespace {

// One command-line option: its name, whether a value follows, and what the value does; apply
// answers false for a bad value.
struct OptionRule {
    const char* name;
    // When set, ParseOptions takes the next argument as the value whatever it looks like, even one
    // that begins with dashes.
    bool takesValue;
    // A plain function pointer, so a rule's lambda cannot capture anything. It gets an empty view
    // when no value is taken.
    bool (*apply)(std::string_view value, RunOptions& out);
};

bool ParseSize(std::string_view v, RunOptions& o) {
    const size_t x = v.find('x');
    int width = 0, height = 0;
    // The split is at the first x, so in 100x200x3 the height part is 200x3 and fails as a number.
    // Each side must lie between 16 and 16384, and nothing is stored unless both do.
    if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), width) ||
        !ParseNumber(v.substr(x + 1), height) || width < 16 || height < 16 || width > 16384 || height > 16384)
        return false;
    o.width = width;
    o.height = height;
    // Lets MakeWindowedWorld tell a size that was asked for from the one the options start with.
    o.sizeGiven = true;
    return true;
}

bool ParseAddress(std::string_view v, std::string& out, bool folder) {
    if (!WebAddress(v))
        return false;
    out = std::string(v);
    // A folder address is stored with its closing slash, so a value ending in /promo and one
    // ending in /promo/ come out the same.
    if (folder && !out.ends_with("/"))
        out += "/";
    return true;
}

// An option that keeps its value as given; `mayBeEmpty` false refuses an empty one.
template <auto field, bool mayBeEmpty = true> bool TextOption(std::string_view v, RunOptions& o) {
    // The field is a template argument instead of a capture, which is what lets TextOption fit the
    // rule's function pointer.
    o.*field = std::string(v);
    return mayBeEmpty || !v.empty();
}

// Searched from the top for an exact name. A switch's lambda answers with the value of its own
// assignment, which is true, so a switch is not refused. An option given twice is applied twice
// and the last value stays.
const OptionRule optionRules[] = {
    {"--headless", false, [](std::string_view, RunOptions& o) { return o.headless = true; }},
    {"--help", false, [](std::string_view, RunOptions& o) { return o.help = true; }},
    {"-h", false, [](std::string_view, RunOptions& o) { return o.help = true; }},
    {"--version", false, [](std::string_view, RunOptions& o) { return o.version = true; }},
    {"--show-fps", false, [](std::string_view, RunOptions& o) { return o.showFps = true; }},
    {"--seconds", true, [](std::string_view v, RunOptions& o) { return ParseSeconds(v, o.seconds); }},
    {"--frames", true,
     [](std::string_view v, RunOptions& o) { return ParseNumber(v, o.frames) && o.frames >= 0; }},
    {"--seed", true, [](std::string_view v, RunOptions& o) { return ParseNumber(v, o.seed); }},
    {"--scene", true, TextOption<&RunOptions::scene>},
    {"--size", true, ParseSize},
    {"--fps", true,
     [](std::string_view v, RunOptions& o) { return ParseNumber(v, o.fps) && o.fps >= 1 && o.fps <= 1000; }},
    {"--data-dir", true, TextOption<&RunOptions::dataDir, false>},
    {"--assets", true, TextOption<&RunOptions::assetsDir>},
    {"--script", true, TextOption<&RunOptions::scriptFile>},
    {"--trace", true, TextOption<&RunOptions::traceFile, false>},
    {"--screenshot", true, TextOption<&RunOptions::screenshot>},
    {"--promotion-server", true,
     [](std::string_view v, RunOptions& o) { return ParseAddress(v, o.promotionServer, true); }},
    {"--probe", true, [](std::string_view v, RunOptions& o) { return ParseAddress(v, o.probe, false); }},
    {"--parental-gate", true,
     [](std::string_view v, RunOptions& o) {
         if (v != "on" && v != "off")
             return false;
         // Either word fills the optional, so ApplySettings can tell an explicit off from an
         // option that was not given.
         o.parentalGate = v == "on";
         return true;
     }},
    {"--clock", true,
     [](std::string_view v, RunOptions& o) {
         std::tm start{};
         if (!ParseClock(v, start))
             return false;
         o.clock = start;
         return true;
     }},
    {"--at", true, [](std::string_view v, RunOptions& o) { return ParseSeconds(v, o.at); }},
    {"--ads", true,
     [](std::string_view v, RunOptions& o) {
         if (v == "fill")
             o.adMode = AdMode::Fill;
         else if (v == "fail")
             o.adMode = AdMode::Fail;
         else if (v == "off")
             o.adMode = AdMode::Off;
         else
             return false;
         return true;
     }},
    {"--ad-latency", true,
     [](std::string_view v, RunOptions& o) {
         // The limit is 0 to 60 seconds, both ends included; a NaN fails these comparisons and is
         // refused without a test of its own.
         return ParseNumber(v, o.adLatency) && o.adLatency >= 0 && o.adLatency <= 60;
     }},
};

} // namespace

bool ParseOptions(int argc, const char* const* argv, RunOptions& out, std::string& error) {
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto rule = std::find_if(std::begin(optionRules), std::end(optionRules),
                                       [arg](const OptionRule& r) { return arg == r.name; });
        if (rule == std::end(optionRules)) {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
        std::string_view value;
        if (rule->takesValue) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            // Moves i past the value, so the loop does not read it as an option.
            value = argv[++i];
        }
        // A rule may have written its field before refusing: --fps 0 stores the 0 first. After a
        // false answer the options must not be used.
        if (!rule->apply(value, out)) {
            error = "bad value '" + std::string(value) + "' for " + std::string(arg);
            return false;
        }
    }
    // Checked after the loop because the limit depends on the frame rate, and --fps may stand
    // after --frames. At 60 fps it allows twice as many frames as at 30.
    if (const auto longest = static_cast<long long>(longestRunSeconds * out.fps); out.frames > longest) {
        error = "--frames " + std::to_string(out.frames) + " is past the longest run, " +
                std::to_string(longest) + " frames at " + std::to_string(out.fps) + " fps";
        return false;
    }
    // A screenshot without --at is taken at the start. --at itself refuses negative values, so a
    // negative one means it was not given.
    if (!out.screenshot.empty() && out.at < 0)
        out.at = 0;
    return true;
}

namespace {

// Whether the trace file can be written, without creating or truncating it.
bool TraceWritable(const std::string& file, std::string& error) {
    if (file == "-")
        return true;
    const std::filesystem::path path(file);
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // A bare name such as run.trace has no parent path, so the working directory is the folder to
    // test.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // An existing path must be something other than a folder and writable by this process; for a
    // new file it is the folder that must exist and be writable.
    if (exists ? std::filesystem::is_directory(path, ec) || ::access(path.c_str(), W_OK) != 0
               : !std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0) {
        error = "cannot write the trace " + file;
        return false;
    }
    return true;
}

// Reads AppScenes directly, the table PrepareWorld later gives the world, because no world exists
// yet when RunProgram asks.
bool KnownScene(const std::string& name) {
    // No name given means the first scene of the table, which StartScene picks.
    if (name.empty())
        return true;
    const auto table = AppScenes();
    if (std::any_of(table.begin(), table.end(), [&](const SceneInfo& s) { return s.name == name; }))
        return true;
    std::cerr << "balloonpop: no scene called '" << name << "'; scenes:";
    for (auto& s : table)
        std::cerr << " " << s.name;
    std::cerr << "\n";
    return false;
}

} // namespace

int RunProgram(int argc, const char* const* argv, WindowFrontEnd& window) {
    RunOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::cerr << "balloonpop: " << error << "\n" << UsageText();
        return 2;
    }
    // Reached after the whole command line has parsed, so --help beside a bad option still ends
    // with status 2.
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << VersionText() << "\n";
        return 0;
    }
    // Everything is checked before the data folder or the trace is touched: a refused run writes
    // nothing.
    Script script;
    if (!options.scriptFile.empty()) {
        std::string text;
        if (!ReadScript(options.scriptFile, text, error)) {
            std::cerr << "balloonpop: " << error << "\n";
            return 2;
        }
        // The frame rate is settled by now, wherever --fps stood on the command line, and the
        // script is parsed against it.
        if (!Script::Parse(text, script, error, options.fps)) {
            std::cerr << "balloonpop: " << options.scriptFile.string() << " " << error << "\n";
            return 2;
        }
    }
    if (!KnownScene(options.scene))
        return 2;
    if (!options.traceFile.empty() && !TraceWritable(options.traceFile, error)) {
        std::cerr << "balloonpop: " << error << "\n";
        return 1;
    }
    // The same choice as in MakeConfig; the two must agree, or the lock would guard a different
    // folder from the one the world uses.
    const std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    // A folder that does not exist yet passes, because DataFolderLock creates it.
    if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec)) {
        std::cerr << "balloonpop: the data folder " << dataDir.string() << " is not a folder\n";
        return 1;
    }
    // Lives until RunProgram returns, so the lock outlasts the world of either kind of run and
    // whatever that writes while closing.
    DataFolderLock lock(dataDir);
    if (!lock.Held()) {
        std::cerr << "balloonpop: another copy of the game is running on the data folder " << dataDir.string()
                  << "\n";
        return 1;
    }
    if (!lock.Problem().empty()) {
        // A folder named on the command line must work; the default one may go without the lock.
        if (!options.dataDir.empty()) {
            std::cerr << "balloonpop: cannot use the data folder " << dataDir.string() << ", "
                      << lock.Problem() << "\n";
            return 1;
        }
        std::cerr << "balloonpop: running without the one-copy lock, " << lock.Problem() << "\n";
    }
    // Opened after the lock is settled, so a second copy on the same data folder is turned away
    // before it can touch the first one's trace.
    std::unique_ptr<Trace> trace;
    if (!options.traceFile.empty()) {
        trace = std::make_unique<Trace>(options.traceFile);
        if (!trace->Ok())
            return 1;
    }
    // Declared after trace, so it is destroyed first, while the trace it was given still exists.
    // Without --trace it gets null.
    CrashFlush crashFlush(trace.get());
    // A script is played in a headless run; with a window it is read and checked above but not
    // handed on.
    return options.headless ? RunHeadless(options, std::move(script), trace.get(), window)
                            : RunWindowed(options, trace.get(), window);
}

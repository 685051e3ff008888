/*
 * Plays one start-to-quit run of the app for a test. The constructor builds a world over the given
 * data folder, stores the loader's addresses, creates the loader and loads scene A; the destructor
 * sends the quit. In between, a test steps the world with Settle and LoadScene, then reads the
 * loader, the settings or the trace. Runs made one after another over the same data folder act as
 * restarts.
 */
#pragma once

#include "engine/diag/Trace.h"
#include "promotion/Crosspromotion.h"
#include "scenes/CrosspromotionObject.h"
#include "tests/promotion/PromotionFixture.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <filesystem>
#include <optional>
#include <string>

// One run of the app: a loader on a two-scene table, the data folder kept between runs; a
// probe of nullopt leaves its address unset (the description file is the probe).
struct AppRun {
    AppRun(const std::filesystem::path& dataDir, const std::string& base, std::optional<std::string> probe,
           std::filesystem::path assets = SourceAssets())
        : path(dataDir.parent_path() / "run.trace"), trace(path.string()), world([&] {
              WorldConfig config = TestConfig(&trace, 1, dataDir);
              config.assetsDir = std::move(assets);
              return config;
          }()) {
        // The addresses are stored before the loader is created, so it finds them from its first
        // step.
        world.settings.SetString(promotionServerKey, base);
        if (probe)
            world.settings.SetString(promotionProbeKey, *probe);
        else
            world.settings.DeleteKey(promotionProbeKey);
        world.scenes.SetTable({{0, "A", {}}, {1, "B", {}}});
        CreateCrosspromotionObject(world);
        world.scenes.LoadNow("A");
        world.Step(1.0f / 60);
    }
    // The destructor's body runs before the members go, so the world and its trace still exist
    // when the quit arrives.
    ~AppRun() { world.SendApplicationQuit(); }

    Crosspromotion& Loader() { return *Crosspromotion::Instance(world); }
    // Every request and archive load of the loader has ended.
    bool Settled() {
        Crosspromotion& l = Loader();
        return !l.downloadingPromotionActive && l.RunningRoutineCount("checkInternetConnection") == 0 &&
               l.RunningRoutineCount("LoadAssetsPathXML") == 0 &&
               l.RunningRoutineCount("LoadPromotionDataFromServer") == 0 && world.Web().Running() == 0;
    }
    // Tests assert the result, because checks made on a loader still at work would read a
    // half-finished state.
    bool Settle(int limitMs = 5000) {
        return RunUntil(
            world, [this] { return Settled(); }, limitMs);
    }
    // No catalogue or an empty list gives an empty name, so a comparison fails instead of reading
    // past the list.
    std::string FirstApp() {
        auto data = Loader().promotionData;
        return data && !data->PlatformApps().empty() ? data->PlatformApps()[0].appName : "";
    }
    void LoadScene(const char* name) {
        world.scenes.LoadScene(name);
        world.Step(1.0f / 60);
    }
    std::vector<std::string> Logs(const std::string& level) {
        std::vector<std::string> texts;
        for (auto& line : LinesOfKind(ReadTrace(path), "log"))
            if (line["level"] == level && line["text"].get<std::string>().starts_with("Crosspromotion"))
                texts.push_back(line["text"]);
        return texts;
    }
    int Warnings() { return static_cast<int>(Logs("warning").size()); }
    // Requests this run made for the catalogue archive, counted as they started.
    int ArchiveRequests() {
        int n = 0;
        // A request line carrying bytes is left out, or one request could count twice.
        for (auto& line : LinesOfKind(ReadTrace(path), "request"))
            n += line["url"].get<std::string>().ends_with("/crosspromotionsettings") &&
                 !line.contains("bytes");
        return n;
    }
    // The trace is opened from path and the world gets a pointer to the trace, so these three must
    // stay in this order.
    std::filesystem::path path;
    Trace trace;
    World world;
};

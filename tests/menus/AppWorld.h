#pragma once

#include "engine/core/World.h"
#include "engine/diag/Trace.h"
#include "scenes/AppScenes.h"
#include "scenes/PersistentObjects.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A headless world on its own data folder and trace, with the app's assets; a second world on
// the same folder stands for the next start of the app.
struct AppWorld {
    TempDir dir;
    std::filesystem::path tracePath = dir.path / "trace.jsonl";
    std::optional<Trace> trace;
    std::optional<World> world;

    AppWorld() { Start(); }

    void Start() {
        world.reset();
        trace.reset();
        trace.emplace(tracePath.string());
        WorldConfig config;
        config.dataDir = dir.path / "data";
        config.trace = &*trace;
        config.assetsDir =
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
        world.emplace(config);
    }

    // The app's persistent objects and scene table, the main menu loaded, as at a start.
    void StartInMainMenu() {
        StartApp(*world, "MainScene");
        Step();
    }

    void Step(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            world->Step(dt);
    }

    std::vector<std::string> LogTexts() {
        std::fflush(nullptr);
        std::vector<std::string> texts;
        for (const auto& line : LinesOfKind(ReadTrace(tracePath), "log"))
            texts.push_back(line.value("text", ""));
        return texts;
    }
};

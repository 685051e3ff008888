#pragma once

#include "engine/core/Backend.h"
#include "engine/core/World.h"
#include "engine/diag/Trace.h"
#include "engine/main/Engine.h"
#include "engine/ui/Ui.h"
#include "menus/DailyRewards.h"
#include "menus/MenuManager.h"
#include "menus/Rate.h"
#include "scenes/AppScenes.h"
#include "scenes/PersistentObjects.h"
#include "sound/SoundManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The app on its real scenes, as at a start: the scene table set, the objects that live through
// every scene made, then the scene loaded. Every test on the real scenes starts here.
inline void StartApp(World& world, const std::string& scene) {
    world.scenes.SetTable(AppScenes());
    CreatePersistentObjects(world);
    world.scenes.LoadNow(scene);
}

// Presses the back key in the frame after Back() asks for it, as a platform would.
struct BackKeyBackend : Backend {
    bool due = false;
    void PollEvents(World& world) override {
        world.input.SetBackKeyDown(due);
        due = false;
    }
};

// One app start on the real scenes over a data folder that later starts can share.
struct AppStart {
    explicit AppStart(const std::filesystem::path& dataDir, std::string scene = "Intro",
                      std::optional<std::tm> clock = std::nullopt)
        : trace((dataDir / "trace.jsonl").string()), world(WithoutAds(TestConfig(&trace, 1, dataDir))) {
        world.SetBackend(&backend);
        if (clock)
            world.system.SetClock(*clock, [this] { return world.time.realtimeSinceStartup; });
        StartApp(world, scene);
    }
    ~AppStart() {
        if (!world.QuitRequested())
            world.SendApplicationQuit();
    }

    void Run(int frames) {
        for (int i = 0; i < frames && !world.QuitRequested(); ++i)
            world.Step(1 / 60.f);
    }
    void RunSeconds(float seconds) { Run(static_cast<int>(seconds * 60 + 0.5f)); }
    // The menus' flow on its own: the intro waits its 3 s without a start interstitial.
    static WorldConfig WithoutAds(WorldConfig config) {
        config.adMode = AdMode::Off;
        return config;
    }
    // Runs until the named scene has loaded, at most a minute.
    void RunUntilScene(const std::string& name) {
        for (int i = 0; i < 3600 && world.scenes.ActiveName() != name; ++i)
            Run(1);
    }
    void Back() {
        backend.due = true;
        Run(1);
    }
    SceneObject& Obj(const std::string& path) {
        if (SceneObject* found = world.Find(path))
            return *found;
        throw std::runtime_error("no object " + path);
    }
    void Press(const std::string& path) { Obj(path).GetComponent<Button>()->Invoke(); }
    MenuManager& Menus() { return *Obj("Canvas").GetComponent<MenuManager>(); }
    bool Shown(const std::string& path) {
        SceneObject* found = world.Find(path);
        return found && found->ActiveInHierarchy();
    }
    std::vector<nlohmann::json> Lines(const std::string& kind) {
        return LinesOfKind(ReadTrace(tracePath()), kind);
    }
    std::filesystem::path tracePath() const { return world.Config().dataDir / "trace.jsonl"; }

    Trace trace;
    BackKeyBackend backend;
    World world;
};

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
        WorldConfig config = EngineConfig();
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

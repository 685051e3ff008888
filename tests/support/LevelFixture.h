#pragma once

#include "engine/ui/Ui.h"
#include "level/DoublePointsSpawner.h"
#include "level/LevelManager.h"
#include "level/Timer.h"
#include "menus/MenuManager.h"
#include "scenes/AppScenes.h"
#include "scenes/PersistentObjects.h"
#include "tests/support/TestWorld.h"

// The real level scene of the app's scene table at a fixed step, optionally with a trace to read back.
struct LevelFixture : TestWorld {
    explicit LevelFixture(unsigned seed = 1, Trace* trace = nullptr, AdMode ads = AdMode::Fill,
                          std::filesystem::path dataDir = {})
        : TestWorld(Config(seed, trace, ads, std::move(dataDir))) {
        world.scenes.SetTable(AppScenes());
        CreatePersistentObjects(world);
        world.scenes.LoadNow("Level");
    }

    static WorldConfig Config(unsigned seed, Trace* trace, AdMode ads, std::filesystem::path dataDir) {
        WorldConfig config = TestConfig(trace, seed, std::move(dataDir));
        config.adMode = ads;
        return config;
    }

    LevelManager& Level() { return *LevelManager::Instance(world); }
    Timer& Countdown() { return *world.Find("TimerText")->GetComponent<Timer>(); }
    Text& TimerLabel() { return *world.Find("TimerText")->GetComponent<Text>(); }
    MenuManager& Menus() { return *world.Find("Canvas")->GetComponent<MenuManager>(); }
    void Press(const std::string& path) { Obj(path).GetComponent<Button>()->Invoke(); }
    // Runs until the restart routine has ended; the timer then holds its fresh values.
    void RunUntilRestarted() {
        for (int i = 0; i < 200 && Level().RunningRoutineCount("RestartGameCoroutine") > 0; ++i)
            Run(1);
    }
    // Lets the countdown run out at the next frame.
    void EndTimeNow() {
        Countdown().minutes = 0;
        Countdown().seconds = 0;
        Countdown().miliseconds = 0;
    }
    // Ends both spawners' routines after the first frame, so that a test places the balloons it needs.
    void StopSpawners() {
        Run(1);
        Level().StopRoutines("SpawnBaloon");
        if (auto* spawner = world.FindObjectOfType<DoublePointsSpawner>())
            spawner->StopRoutines("DropDoublePointsBaloon");
        Run(2);
    }
};

// The level with its spawners stopped.
struct StoppedLevel : LevelFixture {
    explicit StoppedLevel(unsigned seed = 1, Trace* trace = nullptr) : LevelFixture(seed, trace) {
        StopSpawners();
    }
};

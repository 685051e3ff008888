#pragma once

#include "app/MenuManager.h"
#include "content/AppScenes.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Timer.h"
#include "platform/Trace.h"
#include "platform/Ui.h"
#include "platform/World.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

inline std::filesystem::path SourceAssets() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

// The real level scene at a fixed step, optionally with a trace to read back.
struct LevelFixture {
    explicit LevelFixture(unsigned seed = 1, Trace* trace = nullptr, AdMode ads = AdMode::Fill)
        : world(WorldConfig{seed, {}, SourceAssets(), true, 720, 1280, trace, ads}) {
        world.scenes.SetTable(AppScenes());
        world.scenes.LoadNow("Level");
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Step(1 / 60.f);
    }
    void RunSeconds(float seconds) { Run(static_cast<int>(seconds * 60 + 0.5f)); }

    LevelManager& Level() { return *LevelManager::levelManager; }
    Timer& Countdown() { return *world.Find("TimerText")->GetComponent<Timer>(); }
    Text& TimerLabel() { return *world.Find("TimerText")->GetComponent<Text>(); }
    MenuManager& Menus() { return *world.Find("Canvas")->GetComponent<MenuManager>(); }
    // The object at the path; a missing one fails the test.
    SceneObject& Obj(const std::string& path) {
        if (SceneObject* found = world.Find(path))
            return *found;
        throw std::runtime_error("no object " + path);
    }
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

    World world;
};

/*
 * Runs the game on the SDL backend, either in a window until the world asks to quit or offscreen
 * for one screenshot at a chosen time. Both ways attach the backend to the world, load the start
 * scene, step the world and detach the backend before it is destroyed. The window run measures
 * real time for its steps, while the screenshot run uses a fixed step.
 */
#include "platform/sdl/SdlFrontEnd.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlMixerAudio.h"
#include "scenes/FpsCounterObject.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <iostream>

namespace {

// Without vsync (software drawing, some X servers) frames would spin a core.
constexpr double shortestFrame = 1.0 / 60;

void LoadStart(World& world, const DesktopOptions& options) {
    if (!options.startScene.empty())
        world.scenes.LoadNow(options.startScene);
    if (options.showFps)
        ShowFpsCounter(world, true);
}

int RunScreenshot(World& world, const DesktopOptions& options) {
    std::string error;
    auto backend = SdlBackend::CreateOffscreen(world, options.width, options.height, error);
    if (!backend) {
        std::cerr << "balloonpop: " << error << "\n";
        return 1;
    }
    world.SetBackend(backend.get());
    LoadStart(world, options);
    // The floor of 1 keeps an fps of zero or less from dividing by zero or stepping backwards.
    const float dt = 1.0f / static_cast<float>(std::max(1, options.fps));
    // Steps at least once, so even a time of 0 shows a world that has run a frame. The small
    // tolerance avoids an extra step when the summed time falls just short of the target.
    do
        world.Step(dt);
    while (world.time.realtimeSinceStartup < options.at - 1e-9 && !world.QuitRequested());
    bool saved = backend->SaveScreenshot(options.screenshot, error);
    // The world outlives the backend, which is destroyed on return, so it must not keep the
    // pointer.
    world.SetBackend(nullptr);
    if (!world.QuitRequested())
        world.SendApplicationQuit();
    if (!saved) {
        std::cerr << "balloonpop: " << error << "\n";
        return 1;
    }
    return 0;
}

int RunWindow(World& world, const DesktopOptions& options) {
    std::string error;
    auto backend = SdlBackend::CreateWindowed(world, options.width, options.height, error);
    if (!backend) {
        std::cerr << "balloonpop: " << error << "\n";
        return 1;
    }
    SdlMixerAudio mixer(world.GetAssets(), world.log);
    // Without a sound device the game runs on with no sound backend attached.
    if (mixer.Open())
        world.Sound().SetBackend(&mixer);
    world.SetBackend(backend.get());
    LoadStart(world, options);

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Taken after loading, so the time spent on the start scene does not land in the first step.
    Uint64 last = SDL_GetPerformanceCounter();
    while (!world.QuitRequested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        world.Step(static_cast<float>(static_cast<double>(now - last) / frequency));
        // The next step is measured from this frame's start, so it includes the delay below.
        last = now;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        // A frame that took 5 ms waits 11 ms, the remaining 11.67 cut to whole milliseconds; one
        // that already took a sixtieth of a second or longer does not wait.
        if (spent < shortestFrame)
            SDL_Delay(static_cast<Uint32>((shortestFrame - spent) * 1000));
    }
    world.SetBackend(nullptr);
    world.Sound().SetBackend(nullptr);
    return 0;
}

} // namespace

bool WriteScreenshot(World& world, const std::filesystem::path& file, std::string& error) {
    auto backend = SdlBackend::CreateOffscreen(world, world.ScreenWidth(), world.ScreenHeight(), error);
    // The error comes from whichever of the two steps failed, as saving is tried only with a
    // backend. This backend is never attached to the world.
    return backend && backend->SaveScreenshot(file, error);
}

bool DisplayAvailable() {
    std::string error;
    if (!SdlBackend::StartVideo(error))
        return false;
    // Gives back the start that StartVideo made; SDL counts starts, so video begun elsewhere keeps
    // running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return true;
}

int RunDesktop(World& world, const DesktopOptions& options) {
    return options.screenshot.empty() ? RunWindow(world, options) : RunScreenshot(world, options);
}

WindowFrontEnd* BalloonpopMakeSdlFrontEnd() {
    return new SdlFrontEnd();
}

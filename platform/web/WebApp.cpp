#include "platform/web/WebApp.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Snapshot.h"
#include "engine/core/World.h"
#include "engine/diag/Log.h"
#include "engine/diag/Trace.h"
#include "platform/headless/Runner.h"
#include "platform/headless/ScreenPoint.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlMixerAudio.h"
#include "platform/web/AddressOptions.h"
#include "platform/web/Crowd.h"
#include "platform/web/WebStore.h"
#include "scenes/FpsCounterObject.h"

#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <iostream>
#include <memory>

namespace {

// The page's canvas, where SDL's window lives, and the one touch device SDL gives it.
constexpr const char* canvasId = "#canvas";
constexpr SDL_TouchID sdlTouchDevice = 1;

// Everything a page's game keeps; it lives as long as the page.
struct WebRun {
    std::unique_ptr<Trace> trace;
    std::unique_ptr<World> world;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<SdlMixerAudio> mixer;
    WebStore store;
    double lastMs = 0;
    double frameMs = 0;
    std::string answer; // WebLocate's last answer, read by the page at once
};

void Frame(void* arg) {
    auto& run = *static_cast<WebRun*>(arg);
    const double now = emscripten_get_now();
    run.world->Step(static_cast<float>((now - run.lastMs) / 1000.0));
    // A value set is a value kept: the page may go away before any later save.
    if (run.world->settings.HasUnsaved())
        run.world->settings.Save();
    run.lastMs = now;
    run.frameMs = emscripten_get_now() - now;
}

// SDL's own listener, registered with the window and so called first, reports a cancelled touch
// as its finger's up; this one then says that it was a cancel, so it neither clicks nor pops.
EM_BOOL TouchCancelled(int, const EmscriptenTouchEvent* event, void* arg) {
    auto& run = *static_cast<WebRun*>(arg);
    const Uint32 type = run.backend->FingerCancelEvent();
    double width = 0, height = 0;
    if (type == 0 ||
        emscripten_get_element_css_size(canvasId, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS ||
        width <= 0 || height <= 0)
        return EM_FALSE;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        if (!point.isChanged)
            continue;
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = sdlTouchDevice;
        e.tfinger.fingerId = point.identifier;
        e.tfinger.x = static_cast<float>(point.targetX / width);
        e.tfinger.y = static_cast<float>(point.targetY / height);
        SDL_PushEvent(&e);
    }
    return EM_FALSE;
}

void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

} // namespace

extern "C" {

// The phone's back gesture (the page's history entry popped): the back key in the next frame.
EMSCRIPTEN_KEEPALIVE void WebBack(WebRun* run) {
    if (!run)
        return;
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK);
    PushKey(SDL_KEYUP, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK);
}

// The page hidden or shown. A hidden page gets no more animation frames, so the pause (and the
// save it brings) runs in a frame of its own now.
EMSCRIPTEN_KEEPALIVE void WebVisibility(WebRun* run, int hidden) {
    if (!run)
        return;
    SDL_Event e{};
    e.type = hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    if (hidden)
        Frame(run);
}

// Main-thread milliseconds the last frame took, for the page's measurements.
EMSCRIPTEN_KEEPALIVE double WebFrameMs(WebRun* run) {
    return run ? run->frameMs : 0;
}

// For the page's tests: where the object at a path shows, in the canvas's pixels, with its
// snapshot: {"x":..,"y":..,"snapshot":{..}}, or null when there is no such object on screen.
EMSCRIPTEN_KEEPALIVE const char* WebLocate(WebRun* run, const char* path) {
    if (!run || !path)
        return "null";
    SceneObject* target = run->world->Find(path);
    Vec2 at;
    if (!target || !ScreenPointOf(*run->world, *target, at))
        return "null";
    run->answer = "{\"x\":" + std::to_string(at.x) + ",\"y\":" + std::to_string(at.y) +
                  ",\"snapshot\":" + SnapshotJson(*target) + "}";
    return run->answer.c_str();
}

// For the page's tests: a stored setting's whole-number value, 0 when it has none.
EMSCRIPTEN_KEEPALIVE int WebSetting(WebRun* run, const char* key) {
    return run && key ? run->world->settings.GetInt(key, 0) : 0;
}

// For the page's tests and measurements: the level's balloons replaced by a crowd (see
// FillLevelWithCrowd); how many were placed.
EMSCRIPTEN_KEEPALIVE int WebCrowd(WebRun* run, int count, float speed) {
    return run ? FillLevelWithCrowd(*run->world, count, speed) : 0;
}

} // extern "C"

int RunWebProgram(int argc, const char* const* argv) {
    // The page's console says which version is playing, as --version does on the desktop.
    std::cout << VersionText() << std::endl;
    std::vector<std::string> warnings;
    const RunOptions options = AddressOptions(argc, argv, warnings);
    for (const std::string& warning : warnings)
        std::cerr << "balloonpop: " << warning << "\n";
    auto run = new WebRun();
    if (!options.traceFile.empty())
        run->trace = std::make_unique<Trace>(options.traceFile);
    Log storeLog(run->trace.get());
    run->store.Restore(options.dataDir, storeLog);
    DesktopOptions desktop;
    // No threads without cross-origin isolation: the services' worker runs as a main-loop step.
    run->world = MakeWindowedWorld(options, run->trace.get(), desktop, WorkerMode::MainLoop);
    if (!run->world) {
        EM_ASM({ Module.gameFailed("no start scene"); });
        return 2;
    }
    World& world = *run->world;
    run->store.Keep(world.settings);
    std::string error;
    run->backend = SdlBackend::CreateWindowed(world, desktop.width, desktop.height, error);
    if (!run->backend) {
        std::cerr << "balloonpop: " << error << "\n";
        EM_ASM({ Module.gameFailed(UTF8ToString($0)); }, error.c_str());
        return 1;
    }
    run->mixer = std::make_unique<SdlMixerAudio>(world.GetAssets(), world.log);
    if (run->mixer->Open())
        world.Sound().SetBackend(run->mixer.get());
    world.SetBackend(run->backend.get());
    emscripten_set_touchcancel_callback(canvasId, run, EM_FALSE, TouchCancelled);
    world.scenes.LoadNow(desktop.startScene);
    if (desktop.showFps)
        ShowFpsCounter(world, true);
    run->lastMs = emscripten_get_now();
    EM_ASM({ Module.gameStarted($0); }, run);
    emscripten_set_main_loop_arg(Frame, run, 0, false);
    return 0;
}

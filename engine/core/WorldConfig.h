#pragma once

#include "engine/thread/Worker.h"

#include <filesystem>
#include <memory>

class Trace;
class World;
class WorldServices;

// How the sandbox ad network answers: every load fills, every load fails, or no ads at all.
enum class AdMode { Fill, Fail, Off };

// What a world starts from: its random seed, folders, screen, trace, ad network and services.
struct WorldConfig {
    unsigned seed = 1;
    std::filesystem::path dataDir; // empty: the XDG folders
    std::filesystem::path assetsDir;
    bool headless = true;
    int screenWidth = 720;
    int screenHeight = 1280;
    Trace* trace = nullptr; // may be null
    AdMode adMode = AdMode::Fill;
    double adLatency = 1.0; // seconds the sandbox ad network takes to answer a load
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    WorkerMode workers = WorkerMode::MainLoop; // a web page without threads
#else
    WorkerMode workers = WorkerMode::Thread;
#endif
    // Makes the services above the core (EngineConfig in engine/main sets it); null: the core
    // alone, without physics, UI, animation, sound or ads.
    std::unique_ptr<WorldServices> (*makeServices)(World& world) = nullptr;
};

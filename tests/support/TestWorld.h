#pragma once

#include "engine/core/World.h"
#include "engine/main/Engine.h"

#include <filesystem>
#include <stdexcept>
#include <string>

// The repository's generated sprites and sounds.
inline std::filesystem::path SourceAssets() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

// A headless world on the repository's assets; dataDir empty keeps settings in memory.
inline WorldConfig TestConfig(Trace* trace = nullptr, unsigned seed = 1, std::filesystem::path dataDir = {}) {
    WorldConfig config = EngineConfig();
    config.seed = seed;
    config.dataDir = std::move(dataDir);
    config.assetsDir = SourceAssets();
    config.trace = trace;
    return config;
}

// The engine's world with no assets and no data folder, on the given trace, screen height and
// sandbox ad network.
inline WorldConfig BareConfig(Trace* trace, int screenHeight = 1280, AdMode adMode = AdMode::Fill,
                              double adLatency = 1.0) {
    WorldConfig config = EngineConfig();
    config.screenHeight = screenHeight;
    config.trace = trace;
    config.adMode = adMode;
    config.adLatency = adLatency;
    return config;
}

// A world stepped at a fixed rate, with the lookups tests make again and again.
struct TestWorld {
    static constexpr float frame = 1.0f / 60;

    explicit TestWorld(WorldConfig config = TestConfig()) : world(std::move(config)) {}

    void Run(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(frame);
    }
    // The frames nearest to that many seconds at the fixed rate.
    void RunSeconds(float seconds) { Run(static_cast<int>(seconds / frame + 0.5f)); }

    // The object at the path; a missing one fails the test.
    SceneObject& Obj(const std::string& path) {
        if (SceneObject* found = world.Find(path))
            return *found;
        throw std::runtime_error("no object " + path);
    }

    World world;
};

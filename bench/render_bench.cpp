// Renderer frame time: 200 balloons on a world canvas, 10 particle bursts and a small HUD,
// drawn offscreen with the software renderer and, when a display is there, in a window.
// Peak memory of the process is reported with each run.
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "engine/ui/Ui.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlFrontEnd.h"

#include <array>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

// Measures the time World::Step takes with a renderer attached. Each benchmark builds its own
// scene, creates an SdlBackend over that world, offscreen or windowed, and hands both to
// RunFrames. RunFrames attaches the backend, runs warm-up steps, times one Step per iteration and
// detaches the backend again. The world must exist before its backend and outlive it, which the
// order of the locals in both benchmarks ensures.
const std::filesystem::path assetsDir = BALLOONPOP_ASSETS;

// Rises and wraps round, so every frame draws balloons at new places.
class Riser : public Component {
public:
    const char* TypeName() const override { return "Riser"; }
    void LateUpdate() override {
        // With steps of 1/60 s a balloon rises about 3.3 units a frame and crosses the 1,400 units
        // in about seven seconds. The wrap sets -700 outright, so the bit of rise past 700 is
        // dropped.
        Vec3& p = Object().localPosition;
        p.y += 200 * GetWorld().time.deltaTime;
        if (p.y > 700)
            p.y = -700;
    }
};

// Turned balloons lean by up to 9 degrees either way.
std::unique_ptr<World> BuildScene(bool turned) {
    WorldConfig config = EngineConfig();
    config.assetsDir = assetsDir;
    config.headless = false;
    auto world = std::make_unique<World>(config);
    World& w = *world;
    SceneObject& camera = w.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.localPosition = {0, 0, -10};
    camera.AddComponent<Camera>();

    SceneObject& worldCanvas = w.CreateObject("GameCanvas");
    worldCanvas.AddComponent<Canvas>().mode = CanvasMode::World;
    // 1280 canvas units become 10 world units, so the 720x1280 sky covers 5.625 by 10.
    worldCanvas.localScale = {10.0f / 1280, 10.0f / 1280, 1};
    SceneObject& sky = w.CreateObject("Sky", &worldCanvas);
    sky.AddComponent<RectTransform>().sizeDelta = {720, 1280};
    sky.AddComponent<Image>().sprite = w.GetAssets().GetSprite("Sky");

    const std::array<const char*, 6> colours = {"BaloonRed",  "BaloonBlue",   "BaloonGreen",
                                                "BaloonPink", "BaloonYellow", "BaloonPurple"};
    SceneObject& holder = w.CreateObject("BaloonsHolder", &worldCanvas);
    for (int i = 0; i < 200; ++i) {
        SceneObject& baloon = w.CreateObject("Baloon", &holder);
        // Ten columns from -315 to 315 and twenty rows from -700 to 630; the integer division
        // picks the row. Balloon 47 is in column 7, row 4, at (175, -420). The 70 unit spacing is
        // less than the 100x150 bodies, so neighbours overlap.
        baloon.localPosition = {static_cast<float>(i % 10) * 70 - 315, static_cast<float>(i / 10) * 70 - 700,
                                0};
        // The angles run -9, -6, -3, 0, 3, 6, 9, so one balloon in seven stays upright even in the
        // turned scene.
        if (turned)
            baloon.localRotation = static_cast<float>(i % 7) * 3 - 9;
        baloon.AddComponent<Riser>();
        SceneObject& body = w.CreateObject("Body", &baloon);
        body.AddComponent<RectTransform>().sizeDelta = {100, 150};
        Image& image = body.AddComponent<Image>();
        image.sprite = w.GetAssets().GetSprite(colours[static_cast<size_t>(i) % colours.size()]);
    }
    SceneObject& effects = w.CreateObject("Effects", &worldCanvas);
    for (int i = 0; i < 10; ++i) {
        SceneObject& burst = w.CreateObject("BaloonParticle", &effects);
        // Two rows of five: x from -280 to 280, y at -200 and 200.
        burst.localPosition = {static_cast<float>(i % 5) * 140 - 280, static_cast<float>(i / 5) * 400 - 200,
                               0};
        auto& particles = burst.AddComponent<ParticleSystem>();
        particles.sprite = w.GetAssets().GetSprite("Particle");
        particles.startColor = {1, 0.8f, 0.2f, 1};
        particles.lifetime = 1e6f; // a burst that never ends: the same load every frame
        particles.gravity = 0;
        particles.minSpeed = particles.maxSpeed = 0.01f;
        particles.Play();
    }

    SceneObject& hud = w.CreateObject("Canvas");
    hud.AddComponent<Canvas>();
    SceneObject& score = w.CreateObject("ScoreText", &hud);
    score.AddComponent<RectTransform>().Set({0, 1}, {0, 1}, {0, 1}, {20, -20}, {200, 100});
    score.AddComponent<Text>().text = "42";
    SceneObject& timer = w.CreateObject("TimerText", &hud);
    timer.AddComponent<RectTransform>().Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {300, 100});
    timer.AddComponent<Text>().text = "0:59:99";
    SceneObject& pause = w.CreateObject("PauseButton", &hud);
    pause.AddComponent<RectTransform>().Set({1, 1}, {1, 1}, {1, 1}, {-20, -20}, {150, 150});
    pause.AddComponent<Image>().sprite = w.GetAssets().GetSprite("ButtonPause");
    return world;
}

void ReportMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024. It is the peak of the whole
    // process and never falls, so a later benchmark in the same run shows at least the peak of the
    // earlier ones.
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void RunFrames(benchmark::State& state, World& world, SdlBackend& backend) {
    world.SetBackend(&backend);
    for (int i = 0; i < 10; ++i) // textures loaded and rasterised before timing
        world.Step(1.0f / 60);
    for (auto _ : state)
        world.Step(1.0f / 60);
    // The callers' backend is destroyed before their world, so the world must let go of it here.
    world.SetBackend(nullptr);
    state.counters["textures"] = backend.Drawer().SpriteTextureCount();
    ReportMemory(state);
}

void BM_FrameOffscreen(benchmark::State& state) {
    auto world = BuildScene(state.range(2) != 0);
    std::string error;
    auto backend = SdlBackend::CreateOffscreen(*world, static_cast<int>(state.range(0)),
                                               static_cast<int>(state.range(1)), error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    backend->SetDrawEachFrame(true);
    RunFrames(state, *world, *backend);
}
// The order of Args matches range(0) to range(2). The first and third runs differ only in the
// turning; the second has about 1.78 times the pixels of the first.
BENCHMARK(BM_FrameOffscreen)
    ->ArgNames({"w", "h", "turned"})
    ->Args({540, 960, 0})
    ->Args({720, 1280, 0})
    ->Args({540, 960, 1})
    ->Unit(benchmark::kMillisecond);

void BM_FrameInWindow(benchmark::State& state) {
    // Checked before the scene is built, so a machine without a display skips this benchmark
    // cheaply.
    if (!DisplayAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    auto world = BuildScene(state.range(0) != 0);
    std::string error;
    auto backend = SdlBackend::CreateWindowed(*world, 540, 960, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    RunFrames(state, *world, *backend);
}
// The window stays at 540x960, the size of the first and third offscreen runs, so the two can be
// compared.
BENCHMARK(BM_FrameInWindow)->ArgName("turned")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

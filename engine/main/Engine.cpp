#include "engine/ads/MobileAds.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/assets/Assets.h"
#include "engine/assets/PictureDecoder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assert.h"
#include "engine/core/Backend.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/net/DownloadCache.h"
#include "engine/net/WebRequests.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"

#include <algorithm>

// The world's making and its frame live here, above every service, so that the core below
// needs none of the services' headers.

World::World(WorldConfig worldConfig)
    : random(worldConfig.seed), log(worldConfig.trace), settings(log, worldConfig.trace),
      system(log, worldConfig.trace, worldConfig.headless), scenes(*this), config(std::move(worldConfig)),
      screenWidth(config.screenWidth), screenHeight(config.screenHeight) {
    Statics::StartAll();
    sceneRoot = std::unique_ptr<SceneObject>(new (&pool) SceneObject(*this, "<scene>"));
    sceneRoot->isContainer = true;
    persistentRoot = std::unique_ptr<SceneObject>(new (&pool) SceneObject(*this, "<persistent>"));
    persistentRoot->isContainer = true;
    persistentRoot->persistent = true;
    types = {&ComponentTypeOf<Canvas>::info, &ComponentTypeOf<Text>::info,
             &ComponentTypeOf<Collider2D>::info};
    live.reserve(1024);
    updaters.reserve(256);
    lateUpdaters.reserve(512);
    unstarted.reserve(256);
    texts.reserve(64);
    added.reserve(256);
    destroyQueue.reserve(256);
    scheduler = std::make_unique<Scheduler>(*this);
    assets = std::make_unique<Assets>(config.assetsDir, log);
    system.SetOwnPages(config.assetsDir);
    physics = std::make_unique<Physics2D>(*this);
    ui = std::make_unique<EventSystem>(*this);
    animation = std::make_unique<AnimationSystem>(*this);
    particles = std::make_unique<ParticleSystems>(*this);
    audio = std::make_unique<Audio>(*this);
    ads = std::make_unique<MobileAds>(*this, config.adMode, config.adLatency);
    web = std::make_unique<WebRequests>(log, config.trace);
    cache = std::make_unique<DownloadCache>(config.dataDir.empty() ? std::filesystem::path{}
                                                                   : config.dataDir / "cache",
                                            *web, config.headless, config.workers);
    // A headless run waits for each picture at the next frame, so its frames repeat exactly.
    pictures = std::make_unique<PictureDecoder>(config.headless, config.workers);
    if (!config.dataDir.empty())
        settings.Open(config.dataDir, config.workers == WorkerMode::Thread);
}

World::~World() {
    // Objects go first, while the services their components talk to still exist.
    sceneRoot.reset();
    persistentRoot.reset();
    live.clear();
    updaters.clear();
    lateUpdaters.clear();
    unstarted.clear();
    texts.clear();
    cameras.clear();
    added.clear();
    scheduler.reset();
}

// The frame, in its one fixed order.
void World::Step(float dt) {
    EngineAssert(!InCallback(), "World::Step called from inside a frame, a build or an unload; "
                                "a callback must leave the frame loop to its caller");
    StepScope scope(*this);
    dt = std::max(0.0f, dt);
    // A full-screen ad over the app sends it to the background, as on a phone: its game clock
    // stands and its frames stop after the platform's events until the ad closes.
    const bool covered = ads->CoversApp();
    time.unscaledDeltaTime = std::min(dt, time.maximumDeltaTime);
    time.deltaTime = covered ? 0 : time.unscaledDeltaTime * time.timeScale;
    time.time += time.deltaTime;
    time.realtimeSinceStartup += dt;
    // The frame's trace lines go out in one write, however the frame ends.
    struct TraceFrame {
        Trace* trace;
        ~TraceFrame() {
            if (trace)
                trace->EndFrame();
        }
    } traceFrame{config.trace};
    if (config.trace) {
        config.trace->SetClock(time.frameCount, time.realtimeSinceStartup);
        config.trace->BeginFrame();
    }

    // 1. Platform events, then the ads SDK's: a shown ad takes the input, its events are delivered.
    input.SetBackKeyDown(false);
    if (backend)
        backend->PollEvents(*this);
    ads->Step();
    settings.Poll();
    web->Poll();
    cache->Poll();
    pictures->Poll();
    if (ads->CoversApp()) {
        if (backend)
            backend->Render(*this);
        ++time.frameCount;
        return;
    }
    // 2. UI event system.
    ui->Step();
    // 3. Physics and trigger callbacks.
    physics->Step();
    // 4. Before the first frame.
    FlushNewComponents();
    RunStarts();
    // 5. Per-frame callbacks in execution order.
    for (size_t i = 0; i < updaters.size(); ++i)
        if (Component* c = updaters[i]; c->started && c->IsActiveAndEnabled())
            c->Update();
    // 6. Timed routines.
    scheduler->ResumeWaits();
    // 7. Animators, particles, after-frame callbacks.
    animation->Step(time.deltaTime);
    particles->Step(time.deltaTime);
    for (size_t i = 0; i < lateUpdaters.size(); ++i) {
        // Bound by memory in a crowd: the components ahead are asked for first, then their objects.
        if (i + 16 < lateUpdaters.size())
            __builtin_prefetch(lateUpdaters[i + 16]);
        if (i + 8 < lateUpdaters.size())
            lateUpdaters[i + 8]->owner->PrefetchLocal();
        if (Component* c = lateUpdaters[i]; c->started && c->IsActiveAndEnabled())
            c->LateUpdate();
    }
    // 8. Render.
    if (backend)
        backend->Render(*this);
    // 9. End of frame.
    scheduler->ResumeEndOfFrame();
    ui->EndOfFrame();
    RemoveDestroyed();
    scenes.Advance();
    scenes.ApplyPending();
    ++time.frameCount;
}

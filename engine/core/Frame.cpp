#include "engine/assets/PictureDecoder.h"
#include "engine/core/Assert.h"
#include "engine/core/Backend.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"
#include "engine/net/DownloadCache.h"
#include "engine/net/WebRequests.h"

#include <algorithm>

// The frame, in its one fixed order.
void World::Step(float dt) {
    EngineAssert(!InCallback(), "World::Step called from inside a frame, a build or an unload; "
                                "a callback must leave the frame loop to its caller");
    StepScope scope(*this);
    dt = std::max(0.0f, dt);
    // A full-screen ad over the app sends it to the background, as on a phone: its game clock
    // stands and its frames stop after the platform's events until the ad closes.
    const bool covered = services && services->CoversApp();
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
    if (services)
        services->StepAds();
    settings.Poll();
    web->Poll();
    cache->Poll();
    pictures->Poll();
    if (services && services->CoversApp()) {
        if (backend)
            backend->Render(*this);
        ++time.frameCount;
        return;
    }
    // 2. UI event system.
    if (services)
        services->StepUi();
    // 3. Physics and trigger callbacks.
    if (services)
        services->StepPhysics();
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
    if (services)
        services->StepAnimation(time.deltaTime);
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
    if (services)
        services->EndOfFrame();
    RemoveDestroyed();
    scenes.Advance();
    scenes.ApplyPending();
    ++time.frameCount;
}

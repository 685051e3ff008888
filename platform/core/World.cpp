/*
 * Owns the scene objects and the services around them, and drives both one frame at a time through
 * Step. A new component is registered at once but joins the ordered lists, which the per-frame
 * passes walk, only when FlushNewComponents runs. Destroy merely queues an object; RemoveDestroyed
 * takes it apart near the end of the frame, so plain pointers to it hold until then. Objects hang
 * under one of two hidden roots, and UnloadScene empties only the scene root.
 */
#include "platform/core/World.h"

#include "platform/ads/MobileAds.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/assets/Assets.h"
#include "platform/assets/PictureDecoder.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assert.h"
#include "platform/core/Backend.h"
#include "platform/core/Camera.h"
#include "platform/core/Scheduler.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/WebRequests.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <charconv>

World::World(WorldConfig worldConfig)
    : random(worldConfig.seed), log(worldConfig.trace), settings(log, worldConfig.trace),
      system(log, worldConfig.trace, worldConfig.headless), scenes(*this), config(std::move(worldConfig)),
      screenWidth(config.screenWidth), screenHeight(config.screenHeight) {
    sceneRoot = std::make_unique<SceneObject>(*this, "<scene>");
    // Destroy ignores containers, so neither root can be removed by a call from game code.
    sceneRoot->isContainer = true;
    persistentRoot = std::make_unique<SceneObject>(*this, "<persistent>");
    persistentRoot->isContainer = true;
    persistentRoot->persistent = true;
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
    // An empty dataDir must stay an empty path: joined with "cache" it would name a folder in the
    // working directory. The cache also keeps to the order here, as it is built on web.
    cache = std::make_unique<DownloadCache>(
        config.dataDir.empty() ? std::filesystem::path{} : config.dataDir / "cache", *web);
    // A headless run waits for each picture at the next frame, so its frames repeat exactly.
    pictures = std::make_unique<PictureDecoder>(config.headless, config.workers);
    if (!config.dataDir.empty())
        settings.Open(config.dataDir);
}

World::~World() {
    // Objects go first, while the services their components talk to still exist.
    sceneRoot.reset();
    persistentRoot.reset();
    // These lists hold plain pointers to components that went with the two roots, so they are
    // emptied without being read.
    live.clear();
    updaters.clear();
    lateUpdaters.clear();
    unstarted.clear();
    texts.clear();
    cameras.clear();
    added.clear();
    scheduler.reset();
}

void World::SetScreenSize(int width, int height) {
    // A size of zero or less is stored as 1.
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}

void World::SetTimeScale(float scale) {
    // Setting the scale it already has writes no trace line.
    if (scale == time.timeScale)
        return;
    time.timeScale = scale;
    if (config.trace)
        config.trace->TimeScale(scale);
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
    // Only the frame's step is capped, not the real-time clock. With maximumDeltaTime 0.1 and
    // timeScale 0.5, a dt of 0.25 gives an unscaled step of 0.1 and a game step of 0.05, while
    // realtimeSinceStartup grows by the full 0.25.
    time.unscaledDeltaTime = std::min(dt, time.maximumDeltaTime);
    time.deltaTime = covered ? 0 : time.unscaledDeltaTime * time.timeScale;
    time.time += time.deltaTime;
    time.realtimeSinceStartup += dt;
    if (config.trace)
        config.trace->SetClock(time.frameCount, time.realtimeSinceStartup);

    // 1. Platform events, then the ads SDK's: a shown ad takes the input, its events are delivered.
    input.SetBackKeyDown(false);
    if (backend)
        backend->PollEvents(*this);
    ads->Step();
    web->Poll();
    cache->Poll();
    pictures->Poll();
    // Asked again because the events just handled may have opened or closed an ad. If one has
    // opened, the frame ends here, and queued destroys and scene changes wait for a later full
    // frame. If one has closed, the frame goes on with the zero deltaTime set above.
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
    // Runs after the flush, so a component made since the last frame gets its Start before its
    // first Update.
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
    for (size_t i = 0; i < lateUpdaters.size(); ++i)
        if (Component* c = lateUpdaters[i]; c->started && c->IsActiveAndEnabled())
            c->LateUpdate();
    // 8. Render.
    if (backend)
        backend->Render(*this);
    // 9. End of frame.
    scheduler->ResumeEndOfFrame();
    ui->EndOfFrame();
    // Comes after all callbacks and rendering, so an object destroyed during the frame stays in
    // place until here. Pending scene changes follow once the lists are clean of it.
    RemoveDestroyed();
    scenes.Advance();
    scenes.ApplyPending();
    ++time.frameCount;
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    // Without a parent the object becomes a root of the current scene.
    SceneObject* under = parent ? parent : sceneRoot.get();
    SceneObject& object = under->AdoptChild(std::make_unique<SceneObject>(*this, std::move(name)));
    object.activeInHierarchy = under->activeInHierarchy;
    return object;
}

SceneObject& World::Instantiate(const Template& prefab, Vec3 position, float rotation, SceneObject* parent) {
    // While the build is open, new components only queue for Awake, so each finds the whole
    // template tree in place when its Awake runs.
    BeginBuild();
    SceneObject& root = CreateObject(prefab.name, parent);
    if (parent)
        root.SetWorldPosition(position);
    else
        root.localPosition = position;
    // The rotation given is in world terms, so the parent's share is taken off: 90 under a parent
    // turned by 30 is stored as 60.
    root.localRotation = rotation - (parent ? parent->WorldRotation() : 0);
    root.fromTemplate = true;
    if (prefab.build)
        prefab.build(root);
    EndBuild();
    if (config.trace)
        config.trace->Object("spawn", root.Path());
    return root;
}

void World::EndBuild() {
    // Only the outermost build wakes components; an inner one leaves them to it.
    if (--buildDepth > 0)
        return;
    // Awake may build more; those join the queue and run in this loop.
    for (size_t i = 0; i < awakeQueue.size(); ++i) {
        // An Instantiate inside an Awake reaches depth zero in its own EndBuild, which walks this
        // queue from the start and clears it; the loop out here then ends. The awoken flag, set
        // before Awake is called, keeps that inner walk from waking a component twice. A component
        // on an inactive object is passed over and stays unawoken.
        Component* c = awakeQueue[i];
        if (!c->destroyed && !c->awoken && c->Object().ActiveInHierarchy())
            ComponentEnabledChanged(*c, true);
    }
    awakeQueue.clear();
}

void World::RegisterComponent(Component& component) {
    // The rising number settles the running order between components of equal Order: the one
    // registered first runs first.
    component.sequence = nextSequence++;
    added.push_back(&component);
    if (ComponentCast<Camera>(&component))
        cameras.push_back(&component);
    else if (ComponentCast<Canvas>(&component))
        HierarchyChanged();
    // Outside a build, a component on an active object gets Awake, and OnEnable if it is enabled,
    // before this call returns.
    if (buildDepth > 0)
        awakeQueue.push_back(&component);
    else if (component.Object().ActiveInHierarchy())
        ComponentEnabledChanged(component, true);
}

// Gives Awake once, at the first activation, even to a component that is disabled. OnDisable goes
// only to components that had their Awake.
void World::ComponentEnabledChanged(Component& c, bool nowActive) {
    if (c.destroyed)
        return;
    if (nowActive) {
        if (!c.awoken) {
            c.awoken = true;
            c.Awake();
        }
        // Tested after Awake, which may have disabled the component or deactivated its object.
        if (c.enabled && c.Object().ActiveInHierarchy())
            c.OnEnable();
    } else if (c.awoken) {
        c.OnDisable();
    }
}

namespace {

// Lower Order first, then lower Sequence: (0, 7), (0, 9), (5, 1). Insertion and removal both
// search the lists by this rule, so neither value may change while a component is listed.
bool RunsBefore(const Component* a, const Component* b) {
    return a->Order() != b->Order() ? a->Order() < b->Order() : a->Sequence() < b->Sequence();
}

void InsertInOrder(std::vector<Component*>& list, Component* c) {
    list.insert(std::upper_bound(list.begin(), list.end(), c, RunsBefore), c);
}

} // namespace

void World::FlushNewComponents() {
    if (added.empty())
        return;
    for (Component* c : added) {
        // DestroyNow can mark a component before it was ever listed; such a one must not enter the
        // lists.
        if (c->destroyed)
            continue;
        InsertInOrder(live, c);
        if (c->hasUpdate)
            InsertInOrder(updaters, c);
        if (c->hasLateUpdate)
            InsertInOrder(lateUpdaters, c);
        if (!c->started)
            InsertInOrder(unstarted, c);
        if (ComponentCast<Text>(c))
            InsertInOrder(texts, c);
    }
    added.clear();
}

void World::RunStarts() {
    bool anyStarted = false;
    for (size_t i = 0; i < unstarted.size(); ++i) {
        Component* c = unstarted[i];
        // A component that is not active yet stays in unstarted and is tried again on the next
        // call.
        if (!c->started && c->awoken && c->IsActiveAndEnabled()) {
            // Set before the call, so a nested pass cannot start the same component twice.
            c->started = true;
            anyStarted = true;
            c->Start();
        }
    }
    if (anyStarted)
        std::erase_if(unstarted, [](const Component* c) { return c->started; });
}

void World::Destroy(SceneObject& object, float delay) {
    // A second Destroy before the removal has no effect, so an object is queued once.
    if (object.isContainer || object.destroyPending)
        return;
    if (delay > 0) {
        // The delay runs on game time, so it stretches and stops with the time scale: 2 seconds
        // asked for at time 10 fall due at 12. destroyPending stays unset, so an immediate Destroy
        // can still come first.
        scheduler->DestroyAt(object, time.time + delay);
        return;
    }
    object.destroyPending = true;
    destroyQueue.emplace_back(&object);
}

void World::CollectForDestroy(SceneObject& object, std::vector<SceneObject*>& out) {
    // Parents come before their children, which is also the order in which their callbacks run.
    out.push_back(&object);
    for (auto& child : object.children)
        CollectForDestroy(*child, out);
}

void World::RemoveDestroyed() {
    // OnDestroy may queue more; they go in the same pass.
    for (size_t i = 0; i < destroyQueue.size(); ++i) {
        // The entry is copied because OnDestroy may grow the queue and move its storage. If a
        // parent queued earlier has already taken this object with it, the reference reads null
        // and is skipped.
        Ref<SceneObject> queued = destroyQueue[i];
        if (SceneObject* o = queued.Get())
            DestroyNow(*o);
    }
    destroyQueue.clear();
}

// Runs in strict steps: callbacks for the whole tree, removal from every list, expiry of
// references, then the freeing of memory. Freeing any sooner would leave the lists with dangling
// pointers.
void World::DestroyNow(SceneObject& object) {
    if (config.trace && object.fromTemplate && !unloading)
        config.trace->Object("destroy", object.Path());
    std::vector<SceneObject*> tree;
    CollectForDestroy(object, tree);
    for (SceneObject* o : tree) {
        o->destroyPending = true;
        for (auto& c : o->components) {
            if (c->destroyed)
                continue;
            bool wasActive = c->awoken && c->IsActiveAndEnabled();
            // Set before the callbacks, so one that changes the active state cannot bring OnEnable
            // or a second OnDisable through ComponentEnabledChanged.
            c->destroyed = true;
            if (wasActive)
                c->OnDisable();
            if (c->awoken)
                c->OnDestroy();
            scheduler->StopAll(*c);
        }
    }
    auto gone = [](const Component* c) { return c->destroyed; };
    // The ordered lists hold nothing destroyed before the earliest of these, so their passes start there.
    const Component* earliest = nullptr;
    for (SceneObject* o : tree)
        for (auto& c : o->components)
            if (!earliest || RunsBefore(c.get(), earliest))
                earliest = c.get();
    for (auto* list : {&live, &updaters, &lateUpdaters, &unstarted, &texts}) {
        // With equal Order and sequences 3, 8, 12 and 20 listed, destroying 12 and 20 starts the
        // pass at the third entry. This works even if the earliest component is not in that list,
        // since the search needs only its place in the order.
        auto from =
            earliest ? std::lower_bound(list->begin(), list->end(), earliest, RunsBefore) : list->begin();
        list->erase(std::remove_if(from, list->end(), gone), list->end());
    }
    // These three are in order of arrival, not sorted, so they are searched whole.
    for (auto* list : {&cameras, &added, &awakeQueue})
        std::erase_if(*list, gone);
    for (SceneObject* o : tree) {
        // Expiry waits until the callbacks are done, so references to any part of the tree still
        // resolve inside OnDisable and OnDestroy.
        for (auto& c : o->components)
            c->Expire();
        o->Expire();
    }
    object.parent->ReleaseChild(object).reset();
}

void World::UnloadScene() {
    unloading = true;
    // The list is read afresh each time, so a root added by an OnDestroy is removed as well.
    // Objects go at once here, without the destroy queue.
    while (!sceneRoot->children.empty())
        DestroyNow(*sceneRoot->children.back());
    unloading = false;
}

void World::DontDestroyOnLoad(SceneObject& object) {
    // The whole tree moves, not just the object given: for a child, its topmost ancestor goes
    // under the persistent root, out of UnloadScene's reach.
    SceneObject* top = &object;
    while (top->Parent())
        top = top->Parent();
    if (top->parent == persistentRoot.get())
        return;
    // Ownership passes straight from one parent to the other, so the object is never freed on the
    // way.
    persistentRoot->AdoptChild(top->parent->ReleaseChild(*top));
    HierarchyChanged();
}

std::vector<SceneObject*> World::RootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& c : sceneRoot->children)
        out.push_back(c.get());
    for (auto& c : persistentRoot->children)
        out.push_back(c.get());
    return out;
}

// Searches depth first and does not test the starting object itself. An inactive object hides
// everything below it.
SceneObject* World::FindByName(const SceneObject& under, std::string_view name) const {
    for (auto& c : under.children) {
        if (!c->activeSelf)
            continue;
        if (c->name == name)
            return c.get();
        if (SceneObject* found = FindByName(*c, name))
            return found;
    }
    return nullptr;
}

// A segment is a child's name or its number after '#'. Inactive children count in both forms.
static SceneObject* ChildBySegment(const SceneObject& at, std::string_view segment) {
    if (!segment.empty() && segment[0] == '#') {
        // Script paths come from outside: a number of any length names no child rather than wrapping.
        std::string_view digits = segment.substr(1);
        long long n = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            return nullptr;
        // Negative numbers count from the end: with four children, #-1 becomes 3, the last one,
        // and #-5 becomes -1 and finds nothing.
        if (digits[0] == '-')
            n += at.ChildCount();
        if (n < 0 || n >= at.ChildCount())
            return nullptr;
        return at.GetChild(static_cast<int>(n));
    }
    for (auto& c : at.Children())
        if (c->name == segment)
            return c.get();
    return nullptr;
}

// Tries the roots by the first segment, then active objects at any depth, the scene before the
// persistent tree each time. An inactive root is accepted only if more path follows. There is no
// going back: if a later segment fails, other objects with the same first name are not tried.
SceneObject* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    SceneObject* at = nullptr;
    for (const SceneObject* root : {sceneRoot.get(), persistentRoot.get()}) {
        for (auto& c : root->children)
            if (c->name == first && (slash != std::string_view::npos || c->activeSelf)) {
                at = c.get();
                break;
            }
        if (at)
            break;
    }
    if (!at)
        at = FindByName(*sceneRoot, first);
    if (!at)
        at = FindByName(*persistentRoot, first);
    while (at && slash != std::string_view::npos) {
        // For "Menu/List/#0" the rest is "List/#0", then "#0"; with no slash left the loop ends on
        // List's first child.
        path = path.substr(slash + 1);
        slash = path.find('/');
        at = ChildBySegment(*at, path.substr(0, slash));
    }
    return at;
}

void World::ForEachComponent(auto&& fn) {
    // Brings in components registered since the last flush, so they get the message too.
    FlushNewComponents();
    for (size_t i = 0; i < live.size(); ++i)
        if (Component* c = live[i]; c->awoken && c->IsActiveAndEnabled())
            fn(*c);
}

void World::SendApplicationPause(bool paused) {
    // The callbacks run before the save, so settings they change are written with it.
    ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
    if (paused)
        settings.Save();
}

void World::SendApplicationQuit() {
    ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
    settings.Save();
    quitRequested = true;
}

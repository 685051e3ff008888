/*
 * Keeps the object tree under two container roots, one for the scene and one for objects that
 * outlive it, and carries components through their life. On an active object a registered
 * component gets Awake at once or, inside a build, when the outermost build ends;
 * FlushNewComponents then enters it in lists sorted by execution order, and RunStarts gives it
 * Start. Destroy only queues an object; RemoveDestroyed runs the callbacks, takes the components
 * out of the lists and frees the memory last. The lists hold plain pointers, so that order
 * matters.
 */
#include "engine/core/World.h"

#include "engine/assets/Assets.h"
#include "engine/assets/PictureDecoder.h"
#include "engine/core/Assert.h"
#include "engine/core/Camera.h"
#include "engine/core/Scheduler.h"
#include "engine/diag/FromChars.h"
#include "engine/net/DownloadCache.h"
#include "engine/net/WebRequests.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

// Members initialise in declaration order, so those that read worldConfig must be declared before
// config, which moves it away, and the screen sizes, which read config, after it.
World::World(WorldConfig worldConfig)
    : random(worldConfig.seed), log(worldConfig.trace), settings(log, worldConfig.trace),
      system(log, worldConfig.trace, worldConfig.headless), scenes(*this), config(std::move(worldConfig)),
      screenWidth(config.screenWidth), screenHeight(config.screenHeight) {
    // CreateObject needs a root to put objects under, so both roots are made by hand. The
    // container flag makes Destroy ignore them.
    sceneRoot = std::unique_ptr<SceneObject>(new (&pool) SceneObject(*this, "<scene>"));
    sceneRoot->isContainer = true;
    persistentRoot = std::unique_ptr<SceneObject>(new (&pool) SceneObject(*this, "<persistent>"));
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
    // The callback gets a world that already has its scheduler and assets; web, cache and pictures
    // are made only after it.
    if (config.makeServices)
        services = config.makeServices(*this);
    web = std::make_unique<WebRequests>(log, config.trace);
    cache = std::make_unique<DownloadCache>(config.dataDir.empty() ? std::filesystem::path{}
                                                                   : config.dataDir / "cache",
                                            *web, config.headless, config.workers);
    // A headless run waits for each picture at the next frame, so its frames repeat exactly.
    pictures = std::make_unique<PictureDecoder>(config.headless, config.workers);
    if (!config.dataDir.empty())
        // A headless run saves in the frame that asks, so its trace repeats exactly, as its pictures'
        // do; a window hands its saves to the store's writer, so no frame waits for the disk.
        settings.Open(config.dataDir, config.workers == WorkerMode::Thread && !config.headless);
}

World::~World() {
    // Objects go first, while the services their components talk to still exist.
    sceneRoot.reset();
    persistentRoot.reset();
    // These hold plain pointers into the trees just released, so they are emptied without being
    // read.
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
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}

void World::SetTimeScale(float scale) {
    if (scale == time.timeScale)
        return;
    time.timeScale = scale;
    if (config.trace)
        config.trace->TimeScale(scale);
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    SceneObject* under = parent ? parent : sceneRoot.get();
    SceneObject& object =
        under->AdoptChild(std::unique_ptr<SceneObject>(new (&pool) SceneObject(*this, std::move(name))));
    // Set before components are added: under an inactive parent RegisterComponent then holds back
    // their Awake.
    object.activeInHierarchy = under->activeInHierarchy;
    return object;
}

SceneObject& World::Instantiate(const Template& prefab, Vec3 position, float rotation, SceneObject* parent) {
    BeginBuild();
    SceneObject& root = CreateObject(prefab.name, parent);
    if (parent)
        root.SetWorldPosition(position);
    else
        root.localPosition = position;
    // The angle asked for is in world space: 90 under a parent turned by 30 is stored as 60.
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
    if (--buildDepth > 0)
        return;
    // Awake may build more; those join the queue and run in this loop.
    for (size_t i = 0; i < awakeQueue.size(); ++i) {
        Component* c = awakeQueue[i];
        // An Awake that instantiates reaches EndBuild again, and that inner call walks the queue
        // from the start and clears it. The awoken test keeps components from waking twice, and
        // the outer loop then finds the queue empty and ends.
        if (!c->destroyed && !c->awoken && c->Object().ActiveInHierarchy())
            ComponentEnabledChanged(*c, true);
    }
    awakeQueue.clear();
}

void World::RegisterComponent(Component& component) {
    component.sequence = nextSequence++;
    // The sorted lists are left alone until FlushNewComponents, so adding a component from a
    // callback does not shift a list being walked.
    added.push_back(&component);
    if (ComponentCast<Camera>(&component))
        cameras.push_back(&component);
    else if (IsOfType(component, types.canvas))
        HierarchyChanged();
    if (buildDepth > 0)
        awakeQueue.push_back(&component);
    else if (component.Object().ActiveInHierarchy())
        ComponentEnabledChanged(component, true);
}

void World::ComponentEnabledChanged(Component& c, bool nowActive) {
    if (c.destroyed)
        return;
    if (nowActive) {
        if (!c.awoken) {
            // Set before the call, so a change of state made inside Awake cannot start it a second
            // time. A disabled component on an active object still gets its Awake.
            c.awoken = true;
            c.Awake();
        }
        // Tested after Awake, which may have disabled the component or its object.
        if (c.enabled && c.Object().ActiveInHierarchy())
            c.OnEnable();
    } else if (c.awoken) {
        c.OnDisable();
    }
}

namespace {

bool RunsBefore(const Component* a, const Component* b) {
    // Sequence numbers differ between components, so ties in Order are settled and the sort is
    // total: order -10 with sequence 9 runs before order 0 with sequence 2.
    return a->Order() != b->Order() ? a->Order() < b->Order() : a->Sequence() < b->Sequence();
}

void InsertInOrder(std::vector<Component*>& list, Component* c) {
    list.insert(std::upper_bound(list.begin(), list.end(), c, RunsBefore), c);
}

// The bits of Component::listedIn.
enum : unsigned char { inLive = 1, inUpdaters = 2, inLateUpdaters = 4, inUnstarted = 8, inTexts = 16 };

} // namespace

void World::InsertListed(std::vector<Component*>& list, Component* c, unsigned char bit) {
    InsertInOrder(list, c);
    // EraseInOrder looks for a component only in lists whose bit is set, so the bit must change
    // together with the list.
    c->listedIn |= bit;
}

// Takes the doomed components (in execution order) that the list holds out of it. Being in the
// list's own order, they are found in one forward pass by address alone: a crowd's components are
// never read, and the ones just destroyed stay in the cache for their release.
void World::EraseInOrder(std::vector<Component*>& list, const std::vector<Component*>& doomed,
                         unsigned char bit) {
    // Kept runs slide down over the gaps. From A B C D E with B and D doomed, finding B puts out
    // on its slot and in on C; finding D moves C into slot 1; the tail moves E into slot 2, and
    // the last two slots are erased.
    auto out = list.begin();
    auto in = list.begin();
    bool lost = false;
    for (const Component* c : doomed) {
        if (!(c->listedIn & bit))
            continue;
        auto at = std::find(in, list.end(), c);
        if (at == list.end()) {
            lost = true;
            break;
        }
        out = out == in ? at : std::move(in, at, out);
        in = at + 1;
    }
    out = out == in ? list.end() : std::move(in, list.end(), out);
    list.erase(out, list.end());
    EngineAssert(!lost, "a component's list bits disagree with the lists");
    if (lost) // the pass that reads every component is still right
        std::erase_if(list, [](const Component* c) { return c->destroyed; });
}

void World::FlushNewComponents() {
    if (added.empty())
        return;
    for (Component* c : added) {
        if (c->destroyed)
            continue;
        InsertListed(live, c, inLive);
        if (c->hasUpdate)
            InsertListed(updaters, c, inUpdaters);
        if (c->hasLateUpdate)
            InsertListed(lateUpdaters, c, inLateUpdaters);
        if (!c->started)
            InsertListed(unstarted, c, inUnstarted);
        if (IsOfType(*c, types.text))
            InsertListed(texts, c, inTexts);
    }
    added.clear();
}

void World::RunStarts() {
    bool anyStarted = false;
    for (size_t i = 0; i < unstarted.size(); ++i) {
        Component* c = unstarted[i];
        if (!c->started && c->awoken && c->IsActiveAndEnabled()) {
            // Set first, so Start runs once. Components that are not yet awake or active stay in
            // the list and are tried again at the next call.
            c->started = true;
            anyStarted = true;
            c->Start();
        }
    }
    if (anyStarted)
        std::erase_if(unstarted, [](Component* c) {
            // The list is shortened only after the loop, so its indices held while Start ran.
            if (c->started)
                c->listedIn &= static_cast<unsigned char>(~inUnstarted);
            return c->started;
        });
}

void World::Destroy(SceneObject& object, float delay) {
    if (object.isContainer || object.destroyPending)
        return;
    if (delay > 0) {
        // The object is not marked pending here, so a later call without delay can still destroy
        // it sooner.
        scheduler->DestroyAt(object, time.time + delay);
        return;
    }
    object.destroyPending = true;
    destroyQueue.emplace_back(&object);
}

void World::CollectForDestroy(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (auto& child : object.children)
        CollectForDestroy(*child, out);
}

void World::RemoveDestroyed() {
    if (destroyQueue.empty())
        return;
    // OnDestroy may queue more; they go in the same pass. Each object leaves the hierarchy and its
    // references expire at once; the lists, the scheduler and the sibling indices are put right
    // once for all of them, and only then is their memory given back.
    destroyingQueued = true;
    for (size_t i = 0; i < destroyQueue.size(); ++i) {
        // Copied because a callback may grow the queue and move its storage. The reference is
        // empty if an ancestor destroyed earlier in this pass took the object with it.
        Ref<SceneObject> queued = destroyQueue[i];
        if (SceneObject* o = queued.Get())
            DestroyNow(*o);
    }
    destroyQueue.clear();
    destroyingQueued = false;
    // EraseInOrder needs doomed in the same order as the lists, while destruction filled it tree
    // by tree.
    std::sort(doomed.begin(), doomed.end(), RunsBefore);
    EraseInOrder(live, doomed, inLive);
    EraseInOrder(updaters, doomed, inUpdaters);
    EraseInOrder(lateUpdaters, doomed, inLateUpdaters);
    EraseInOrder(unstarted, doomed, inUnstarted);
    EraseInOrder(texts, doomed, inTexts);
    doomed.clear();
    auto gone = [](const Component* c) { return c->destroyed; };
    for (auto* list : {&cameras, &added, &awakeQueue})
        std::erase_if(*list, gone);
    scheduler->StopExpired();
    for (SceneObject* parent : releasedFrom)
        parent->Renumber();
    releasedFrom.clear();
    // Last, because the steps above still read destroyed components, and a parent in releasedFrom
    // may itself have been destroyed later in the pass and lie here.
    graveyard.clear();
}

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
            // Read before the flag and the callbacks can change the answer. OnDisable goes only to
            // components that were active, OnDestroy to those that ever awoke.
            bool wasActive = c->awoken && c->IsActiveAndEnabled();
            c->destroyed = true;
            if (destroyingQueued)
                doomed.push_back(c.get());
            if (wasActive)
                c->OnDisable();
            if (c->awoken)
                c->OnDestroy();
            // After OnDestroy, so routines and calls started there are ended too. In a queued pass
            // StopExpired does this once for all components.
            if (!destroyingQueued)
                scheduler->StopAll(*c);
        }
    }
    if (destroyingQueued) {
        for (SceneObject* o : tree) {
            for (auto& c : o->components)
                c->Expire();
            o->Expire();
        }
        SceneObject* parent = object.parent;
        // Comparing with the last entry is enough for a run of siblings destroyed together; a
        // parent listed twice is merely renumbered twice.
        if (releasedFrom.empty() || releasedFrom.back() != parent)
            releasedFrom.push_back(parent);
        graveyard.push_back(parent->ReleaseChild(object));
        return;
    }
    auto gone = [](const Component* c) { return c->destroyed; };
    // The ordered lists hold nothing destroyed before the earliest of these, so their passes start there.
    const Component* earliest = nullptr;
    for (SceneObject* o : tree)
        for (auto& c : o->components)
            if (!earliest || RunsBefore(c.get(), earliest))
                earliest = c.get();
    for (auto* list : {&live, &updaters, &lateUpdaters, &unstarted, &texts}) {
        // The lists are sorted, so a binary search finds the start. A tree without components
        // gives no earliest one, and the pass begins at the front.
        auto from =
            earliest ? std::lower_bound(list->begin(), list->end(), earliest, RunsBefore) : list->begin();
        list->erase(std::remove_if(from, list->end(), gone), list->end());
    }
    for (auto* list : {&cameras, &added, &awakeQueue})
        std::erase_if(*list, gone);
    for (SceneObject* o : tree) {
        for (auto& c : o->components)
            c->Expire();
        o->Expire();
    }
    object.parent->ReleaseChild(object).reset();
}

void World::UnloadScene() {
    unloading = true;
    // Each object goes at once, without the queue. The test is repeated because an OnDestroy may
    // create new scene objects, which are then destroyed as well. Objects under the persistent
    // root stay.
    while (!sceneRoot->children.empty())
        DestroyNow(*sceneRoot->children.back());
    unloading = false;
}

void World::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* top = &object;
    // The whole tree moves, not just the object: asked for a gun held by an enemy inside a level
    // object, this moves the level object.
    while (top->Parent())
        top = top->Parent();
    if (top->parent == persistentRoot.get())
        return;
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

SceneObject* World::FindByName(const SceneObject& under, std::string_view name) const {
    // Depth first, so a match deep under one child wins over a later sibling. An inactive object
    // hides its whole subtree from the search.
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

static SceneObject* ChildBySegment(const SceneObject& at, std::string_view segment) {
    if (!segment.empty() && segment[0] == '#') {
        // Script paths come from outside: a number of any length names no child rather than wrapping.
        std::string_view digits = segment.substr(1);
        long long n = 0;
        auto [end, error] = FromChars(digits.data(), digits.data() + digits.size(), n);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            return nullptr;
        // A minus counts from the end: with 3 children, #-1 gives index 2 and #-4 gives -1, which
        // is refused below. Even #-0 becomes 3 and finds nothing.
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

SceneObject* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    SceneObject* at = nullptr;
    // The scene is searched before the persistent objects. An inactive top-level object matches
    // only when more path follows its name; failing that, the name is looked for deeper in the
    // trees.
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
    // Each round drops one segment, and these steps also enter inactive children. A segment
    // without a match ends with null; other objects that share the first name are not tried.
    while (at && slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        at = ChildBySegment(*at, path.substr(0, slash));
    }
    return at;
}

void World::ForEachComponent(auto&& fn) {
    // Components added since the last flush are entered first, so they get the call too.
    FlushNewComponents();
    for (size_t i = 0; i < live.size(); ++i)
        if (Component* c = live[i]; c->awoken && c->IsActiveAndEnabled())
            fn(*c);
}

void World::SendApplicationPause(bool paused) {
    ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
    if (paused)
        settings.Save();
}

void World::SendApplicationQuit() {
    ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
    // The app ends after this frame: what it saved is on the disk first.
    settings.Save();
    // Where saves go through the store's writer, Save alone may return before the data is on the
    // disk.
    settings.Flush();
    quitRequested = true;
}

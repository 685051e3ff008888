#pragma once

#include "engine/core/Assert.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/WorldConfig.h"
#include "engine/core/WorldServices.h"
#include "engine/core/WorldSlots.h"
#include "engine/diag/Log.h"
#include "engine/diag/Trace.h"
#include "engine/storage/Settings.h"
#include "engine/system/System.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Backend;
class Assets;
class Camera;
class Scheduler;
class WebRequests;
class DownloadCache;
class PictureDecoder;

// The engine: owns the scene, the services and the frame loop. One per running app (tests make
// several). Everything runs on the thread that calls Step.
class World {
    // First, so that it goes last: every scene object and component of the world lives in it.
    ObjectPool pool;

public:
    // Makes the core's services, then the ones above it that the config asks for.
    explicit World(WorldConfig config);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time time;
    Input input;
    Random random;
    Log log;
    Settings settings;
    System system;
    SceneManager scenes;

    // This world's slot of type T (see WorldSlots), made on first use.
    template <class T> T& Slot() { return slots.Get<T>(); }

    // The services above the core; a world of the core alone has none (debug builds stop).
    Physics2D& Physics() { return *Services().physics; }
    EventSystem& Ui() { return *Services().ui; }
    AnimationSystem& Animation() { return *Services().animation; }
    ParticleSystems& Particles() { return *Services().particles; }
    Audio& Sound() { return *Services().audio; }
    Assets& GetAssets() { return *assets; }
    MobileAds& Ads() { return *Services().ads; }
    bool HasServices() const { return services != nullptr; }
    WebRequests& Web() { return *web; }
    DownloadCache& Cache() { return *cache; }
    PictureDecoder& Pictures() { return *pictures; }
    Trace* GetTrace() const { return config.trace; }
    const WorldConfig& Config() const { return config; }
    // Where the world's objects and components live, for a count of the memory they take.
    const ObjectPool& Pool() const { return pool; }
    bool Headless() const { return config.headless; }
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    void SetScreenSize(int width, int height);
    void SetBackend(Backend* value) { backend = value; }

    // Runs one frame of dt real seconds, in the order of the frame (see engine/core/Frame.cpp).
    void Step(float dt);

    // Time scale 0 freezes scaled time; every change is a trace line.
    void SetTimeScale(float scale);

    // A new object at the top of the scene, or under parent.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Copies a template into the scene; the copies' creation callbacks run before this returns.
    SceneObject& Instantiate(const Template& prefab, Vec3 position, float rotation,
                             SceneObject* parent = nullptr);
    SceneObject& Instantiate(const Template& prefab) { return Instantiate(prefab, {}, prefab.rotation); }
    // Marks the object and its children for removal at the end of the frame (or after delay
    // scaled seconds); calling it again on a pending object changes nothing.
    void Destroy(SceneObject& object, float delay = 0);
    // Moves a top-level object (or the top of its tree) to the root that survives scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    // First active object with that name anywhere (scene, then persistent root), or the path
    // "Root/Child/..." from a top-level object; segments "#N" pick child N, "#-1" the last.
    SceneObject* Find(std::string_view nameOrPath) const;
    // Top-level objects of the loaded scene, then the persistent ones.
    std::vector<SceneObject*> RootObjects() const;
    // The one live component of class T (or derived), searching active objects.
    template <class T> T* FindObjectOfType() const;
    // The first live component of class T on an active object for which match(component) holds.
    template <class T, class Match> T* FindObjectOfType(Match match) const;
    template <class T> std::vector<T*> FindObjectsOfType() const;

    // App pause and resume reach every component; a pause saves unsaved settings.
    void SendApplicationPause(bool paused);
    // Quits the app: quit callbacks, settings saved, and the loop ends after this frame.
    void SendApplicationQuit();
    bool QuitRequested() const { return quitRequested; }

    // Called by content while building a scene or template: creation callbacks wait until the
    // outermost build ends, so components see their whole tree.
    void BeginBuild() { ++buildDepth; }
    void EndBuild();
    bool Building() const { return buildDepth > 0; }
    // True while a frame, a build or a scene unload runs, that is inside any component callback.
    // Step, an immediate scene load and a new scene table are refused then (debug builds stop).
    bool InCallback() const { return stepping || buildDepth > 0 || unloading; }

    // While a transform pass is open nothing moves, so each object's world transform is checked
    // once in it; 0 when none is open. Only engine code that runs no callbacks opens one.
    unsigned long long TransformPass() const { return transformPass; }
    const unsigned long long& OpenTransformPass() const { return transformPass; }
    class TransformPassScope {
    public:
        explicit TransformPassScope(World& world) : world(world) {
            world.transformPass = ++world.transformPasses;
        }
        ~TransformPassScope() { world.transformPass = 0; }
        TransformPassScope(const TransformPassScope&) = delete;
        TransformPassScope& operator=(const TransformPassScope&) = delete;

    private:
        World& world;
    };
    unsigned long long NextTransformStamp() { return ++transformStamps; }
    // Counts reparenting and new canvases, so caches of what lies above an object know when to look again.
    unsigned long long HierarchyVersion() const { return hierarchyVersion; }
    void HierarchyChanged() { ++hierarchyVersion; }

    // The classes of higher services that the core keeps track of without knowing them; the
    // engine names them.
    struct TrackedTypes {
        const ComponentTypeInfo* canvas = nullptr;   // a new one changes what lies above objects
        const ComponentTypeInfo* text = nullptr;     // kept in a list for the trace
        const ComponentTypeInfo* collider = nullptr; // counted per object for point queries
    };
    const TrackedTypes& Types() const { return types; }
    void SetTrackedTypes(const TrackedTypes& tracked) { types = tracked; }

    // The live cameras in creation order, for the main camera's lookup.
    const std::vector<Component*>& Cameras() const { return cameras; }
    // The live labels, for the UI's text trace.
    const std::vector<Component*>& Texts() const { return texts; }

    // Internal hooks used by components and objects.
    void RegisterComponent(Component& component);
    void ComponentEnabledChanged(Component& component, bool nowActive);
    Scheduler& Routines() { return *scheduler; }

private:
    friend class SceneManager;
    void FlushNewComponents();
    static void InsertListed(std::vector<Component*>& list, Component* c, unsigned char bit);
    static void EraseInOrder(std::vector<Component*>& list, const std::vector<Component*>& doomed,
                             unsigned char bit);
    void RunStarts();
    void RemoveDestroyed();
    void DestroyNow(SceneObject& object);
    void CollectForDestroy(SceneObject& object, std::vector<SceneObject*>& out);
    void UnloadScene();
    void ForEachComponent(auto&& fn);
    WorldServices& Services() const {
        EngineAssert(services != nullptr, "this world has no services above the core: make its config "
                                          "with EngineConfig() (engine/main/Engine.h)");
        return *services;
    }
    struct StepScope {
        explicit StepScope(World& w) : world(w) { world.stepping = true; }
        ~StepScope() { world.stepping = false; }
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;
        World& world;
    };
    SceneObject* FindByName(const SceneObject& under, std::string_view name) const;

    WorldConfig config;
    int screenWidth, screenHeight;
    Backend* backend = nullptr;
    bool quitRequested = false;
    int buildDepth = 0;
    bool unloading = false;
    bool stepping = false;
    unsigned long long nextSequence = 0;
    unsigned long long transformPass = 0;
    unsigned long long transformPasses = 0;
    unsigned long long transformStamps = 0;
    unsigned long long hierarchyVersion = 0;

    TrackedTypes types;
    std::unique_ptr<SceneObject> sceneRoot;
    std::unique_ptr<SceneObject> persistentRoot;
    std::vector<Component*> live;               // sorted by execution order, then creation
    std::vector<Component*> updaters;           // the ones of live that override Update, in its order
    std::vector<Component*> lateUpdaters;       // the ones of live that override LateUpdate
    std::vector<Component*> unstarted;          // the ones of live whose Start has not run
    std::vector<Component*> texts;              // the labels of live, for the trace
    std::vector<Component*> cameras;            // every camera not destroyed, in creation order
    std::vector<Component*> added;              // created since the last merge
    std::vector<Component*> awakeQueue;         // waiting for the outermost build to end
    std::vector<Ref<SceneObject>> destroyQueue; // safe: a queued object may go first in an unload
    // While the end of a frame destroys: the trees taken out, kept until the lists are compacted.
    bool destroyingQueued = false;
    std::vector<std::unique_ptr<SceneObject>> graveyard;
    std::vector<Component*> doomed; // the components those trees hold
    std::vector<SceneObject*> releasedFrom;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<WorldServices> services;
    std::unique_ptr<Assets> assets;
    std::unique_ptr<WebRequests> web;
    std::unique_ptr<DownloadCache> cache;
    std::unique_ptr<PictureDecoder> pictures;
    // ~World takes every object down first, so a component reads its class's slot to the last.
    WorldSlots slots;
};

template <class T> T* World::FindObjectOfType() const {
    for (Component* c : live)
        if (T* t = ComponentCast<T>(c); t && !c->destroyed && c->Object().ActiveInHierarchy())
            return t;
    for (Component* c : added)
        if (T* t = ComponentCast<T>(c); t && !c->destroyed && c->Object().ActiveInHierarchy())
            return t;
    return nullptr;
}

template <class T, class Match> T* World::FindObjectOfType(Match match) const {
    for (const auto* list : {&live, &added})
        for (Component* c : *list)
            if (T* t = ComponentCast<T>(c);
                t && !c->destroyed && c->Object().ActiveInHierarchy() && match(*t))
                return t;
    return nullptr;
}

template <class T> std::vector<T*> World::FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto* list : {&live, &added})
        for (Component* c : *list)
            if (T* t = ComponentCast<T>(c); t && !c->destroyed && c->Object().ActiveInHierarchy())
                out.push_back(t);
    return out;
}

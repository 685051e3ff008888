/*
 * Notes requests to change scene and carries them out later, in ApplyPending, which unloads the
 * old scene, builds the new one and then tells the listeners. A background load first waits in
 * Advance, which makes its target the pending scene once the time is up. A newer request replaces
 * an earlier one of its kind that has not been applied. The scenes are held as pointers into the
 * table, so replacing the table means finding them again.
 */
#include "engine/core/Scenes.h"

#include "engine/core/Assert.h"
#include "engine/core/World.h"

#include <algorithm>

void SceneManager::SetTable(std::vector<SceneInfo> scenes) {
    EngineAssert(!world.InCallback(), "SceneManager::SetTable called from inside a frame or a callback");
    // The old entries go, so what points into them is found again by name.
    std::vector<SceneInfo> previous = std::move(table);
    table = std::move(scenes);
    auto find = [this](const SceneInfo* old) -> const SceneInfo* {
        if (!old)
            return nullptr;
        for (auto& s : table)
            if (s.name == old->name)
                return &s;
        return nullptr;
    };
    active = find(active);
    pending = find(pending);
    asyncTarget = find(asyncTarget);
    if (!asyncTarget)
        pendingAsync.reset();
}

const SceneInfo* SceneManager::Lookup(std::string_view name) const {
    for (auto& s : table)
        if (s.name == name)
            return &s;
    return nullptr;
}

void SceneManager::LoadScene(std::string_view name) {
    const SceneInfo* info = Lookup(name);
    if (!info) {
        world.log.Error("Scene not found: " + std::string(name));
        return;
    }
    pending = info;
}

void SceneManager::LoadScene(int index) {
    // Compares the entry's own index field, not its position in the table.
    for (auto& s : table)
        if (s.index == index) {
            pending = &s;
            return;
        }
    world.log.Error("Scene not found: " + std::to_string(index));
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    const SceneInfo* info = Lookup(name);
    if (!info) {
        world.log.Error("Scene not found: " + std::string(name));
        return nullptr;
    }
    pendingAsync = std::make_shared<AsyncLoad>();
    asyncTarget = info;
    asyncStart = world.time.realtimeSinceStartup;
    return pendingAsync;
}

// A background load takes half a real second, so progress bars have something to show.
void SceneManager::Advance() {
    if (!pendingAsync)
        return;
    constexpr double loadSeconds = 0.5;
    double elapsed = world.time.realtimeSinceStartup - asyncStart;
    // Stops at 0.9, with 0.45 after a quarter of a second; ApplyPending sets the final 1 once the
    // scene is built.
    pendingAsync->progress = static_cast<float>(std::min(0.9, 0.9 * elapsed / loadSeconds));
    // A scene already pending goes first, and the background one waits for a later call.
    if (elapsed >= loadSeconds && !pending)
        pending = asyncTarget;
}

void SceneManager::OnSceneLoaded(Component& listener, std::function<void(const SceneInfo&)> fn) {
    listeners.push_back({Ref<Component>(&listener), std::move(fn)});
}

void SceneManager::RemoveSceneLoaded(const Component& listener) {
    // Cleared rather than erased, so a dispatch under way keeps its place in the list.
    for (Listener& l : listeners)
        if (l.owner.Get() == &listener)
            l.owner = nullptr;
}

bool SceneManager::ApplyPending() {
    if (!pending)
        return false;
    const SceneInfo* info = pending;
    // Cleared before the build and the listeners run, so a scene they ask for stays pending for
    // the next call.
    pending = nullptr;
    std::shared_ptr<AsyncLoad> finished;
    // A plain LoadScene of the same scene completes the background load too. Moving the handle out
    // keeps it apart from any load started during the build.
    if (pendingAsync && asyncTarget == info) {
        finished = std::move(pendingAsync);
        asyncTarget = nullptr;
    }
    world.UnloadScene();
    active = info;
    world.BeginBuild();
    if (info->build)
        info->build(world);
    world.EndBuild();
    if (finished) {
        finished->progress = 1;
        finished->isDone = true;
    }
    if (Trace* trace = world.GetTrace())
        trace->Scene(info->name, info->index);
    // Entries without an owner are erased only here, before the dispatch. One cleared during the
    // loop is passed over by the check and goes at the next load.
    std::erase_if(listeners, [](const Listener& l) { return !l.owner; });
    for (size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i].owner)
            listeners[i].fn(*info);
    return true;
}

void SceneManager::LoadNow(std::string_view name) {
    EngineAssert(!world.InCallback(), "SceneManager::LoadNow called from inside a frame, a build or an "
                                      "unload; a callback asks for LoadScene, which takes effect at the "
                                      "end of the frame");
    LoadScene(name);
    ApplyPending();
}

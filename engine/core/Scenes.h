#pragma once

#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class World;
class Component;

struct SceneInfo {
    int index = -1;
    std::string name;
    std::function<void(World&)> build; // creates the scene's top-level objects
};

// Progress of a background scene load; the scene becomes active at the end of the frame in
// which progress reaches 0.9, and isDone turns true with it.
struct AsyncLoad {
    float progress = 0;
    bool isDone = false;
};

// The app's scenes by build index and name, and scene loading.
class SceneManager {
public:
    explicit SceneManager(World& world) : world(world) {}

    // Replaces the scene table between frames; a load requested before stays requested by name.
    void SetTable(std::vector<SceneInfo> scenes);
    const std::vector<SceneInfo>& Table() const { return table; }
    const SceneInfo* Lookup(std::string_view name) const;

    // Loads at the end of this frame; an unknown name logs and changes nothing.
    void LoadScene(std::string_view name);
    void LoadScene(int index);
    // Loads over the next frames; null for an unknown name.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);

    std::string ActiveName() const { return active ? active->name : ""; }
    int ActiveIndex() const { return active ? active->index : -1; }

    // Called after each scene load, while the listener's component lives.
    void OnSceneLoaded(Component& listener, std::function<void(const SceneInfo&)> fn);
    // Ends every subscription of the listener; safe to call from a scene-loaded callback.
    void RemoveSceneLoaded(const Component& listener);

    // Frame phase 9: applies a requested load. Returns true if a scene was loaded.
    bool ApplyPending();
    // Loads at once, for start-up and tests; never from inside a frame or a callback.
    void LoadNow(std::string_view name);

private:
    void Advance();
    World& world;
    std::vector<SceneInfo> table;
    const SceneInfo* active = nullptr;
    const SceneInfo* pending = nullptr;
    std::shared_ptr<AsyncLoad> pendingAsync;
    const SceneInfo* asyncTarget = nullptr;
    double asyncStart = 0;
    struct Listener {
        Ref<Component> owner;
        std::function<void(const SceneInfo&)> fn;
    };
    std::vector<Listener> listeners;
    friend class World;
};

#pragma once

#include "platform/Ref.h"
#include "platform/Routine.h"

#include <functional>
#include <string_view>

class SceneObject;
class World;
class Collider2D;
class FieldWriter;

// Execution-order marker: a component class declares
// `static constexpr ScriptOrder scriptOrder{-10};` to run its per-frame step earlier.
struct ScriptOrder {
    int order = 0;
};

// Base of every behaviour attached to a scene object. The engine calls the virtual callbacks
// in the frame order written in World::Step; a component never deletes itself.
class Component : public Tracked {
public:
    ~Component() override = default;

    SceneObject& Object() const { return *owner; }
    World& GetWorld() const;

    // Class name as the trace's snapshot shows it ("Baloon").
    virtual const char* TypeName() const = 0;
    // Main fields for the trace's snapshot.
    virtual void Describe(FieldWriter&) const {}

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // On creation: when added, or once the whole tree of a template copy or scene is built.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    // Starts a timed routine under a name; its first step runs before this returns.
    void StartRoutine(std::string_view name, Routine routine);
    // Ends every routine of this component started under the name, mid-wait; safe from inside one.
    void StopRoutines(std::string_view name);
    void StopAllRoutines();
    // How many routines of this component run under the name.
    int RunningRoutineCount(std::string_view name) const;
    // Calls fn after delay scaled seconds unless cancelled by name first.
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool destroyed = false;
    int order = 0;
    unsigned long long sequence = 0;
};

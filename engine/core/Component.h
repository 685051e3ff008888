#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string_view>
#include <type_traits>

class SceneObject;
class World;
class Collider2D;
class FieldWriter;

// Execution-order marker: a component class declares
// `static constexpr ScriptOrder scriptOrder{-10};` to run its per-frame step earlier.
struct ScriptOrder {
    int order = 0;
};

// Per-class type id of a component class: a node of its chain of base classes up to Component.
struct ComponentTypeInfo {
    const ComponentTypeInfo* base = nullptr;
    // The chain names every component class this one derives from, so it answers "is it a T" alone.
    bool complete = false;
};

// Base of every behaviour attached to a scene object. The engine calls the virtual callbacks
// in the frame order written in World::Step; a component never deletes itself.
class Component : public Tracked {
public:
    // The class whose id a component of this class gets; see ComponentType.
    using TypeSelf = Component;

    ~Component() override = default;

    SceneObject& Object() const { return *owner; }
    // Id of the component's own class, set when it is added.
    const ComponentTypeInfo& Type() const { return *type; }
    // Which per-frame callbacks the class overrides; the frame visits only those.
    bool HasUpdate() const { return hasUpdate; }
    bool HasLateUpdate() const { return hasLateUpdate; }
    // Execution order and creation number, which sort the per-frame callbacks.
    int Order() const { return order; }
    unsigned long long Sequence() const { return sequence; }
    inline World& GetWorld() const;

    // Class name as the trace's snapshot shows it ("Baloon").
    virtual const char* TypeName() const = 0;
    // Main fields for the trace's snapshot.
    virtual void Describe(FieldWriter&) const {}

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object active in the hierarchy.
    inline bool IsActiveAndEnabled() const;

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
    const ComponentTypeInfo* type = nullptr;
    bool hasUpdate = true;
    bool hasLateUpdate = true;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool destroyed = false;
    bool isCollider = false;    // counted in its object's enabled colliders while enabled
    unsigned char listedIn = 0; // which of the world's ordered lists hold it
    int order = 0;
    unsigned long long sequence = 0;
};

// Opt-in base for a component class that wants its lookups answered by type id alone:
// `class Image : public ComponentType<Image, Graphic>`. Classes that do not opt in still work;
// lookups of them fall back to dynamic_cast where the ids cannot tell.
template <class Self, class Base = Component> class ComponentType : public Base {
public:
    using TypeSelf = Self;
    using TypeBase = Base;
};

template <class T> struct ComponentTypeOf {
    static_assert(std::is_base_of_v<Component, T>);
    // Whether T itself derives through ComponentType<T, ...>.
    static constexpr bool optedIn = std::is_same_v<typename T::TypeSelf, T>;

    static constexpr const ComponentTypeInfo* Base() {
        if constexpr (std::is_same_v<T, Component>)
            return nullptr;
        else if constexpr (optedIn)
            return &ComponentTypeOf<typename T::TypeBase>::info;
        else // the nearest class above that opted in, or Component
            return &ComponentTypeOf<typename T::TypeSelf>::info;
    }
    static constexpr bool Complete() {
        if constexpr (std::is_same_v<T, Component>)
            return true;
        else if constexpr (optedIn)
            return ComponentTypeOf<typename T::TypeBase>::info.complete;
        else
            return false;
    }
    static constexpr ComponentTypeInfo info{Base(), Complete()};
};

// The component as a T (or a class derived from T), or null; no RTTI unless neither the
// component's class nor T has opted in.
template <class T> T* ComponentCast(Component* component) {
    if (!component)
        return nullptr;
    const ComponentTypeInfo* wanted = &ComponentTypeOf<T>::info;
    const ComponentTypeInfo& own = component->Type();
    for (const ComponentTypeInfo* t = &own; t; t = t->base)
        if (t == wanted)
            return static_cast<T*>(component);
    if constexpr (ComponentTypeOf<T>::optedIn || std::is_final_v<T>)
        return nullptr;
    else
        return own.complete ? nullptr : dynamic_cast<T*>(component);
}

// Whether the component's class is the one with this id or derives from it: what ComponentCast
// answers for a class that opted in, for code that cannot name the class.
inline bool IsOfType(const Component& component, const ComponentTypeInfo* wanted) {
    for (const ComponentTypeInfo* t = &component.Type(); t; t = t->base)
        if (t == wanted)
            return true;
    return false;
}

template <class T> const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}

// The inline members above that read the object are defined with it.
#include "engine/core/SceneObject.h"

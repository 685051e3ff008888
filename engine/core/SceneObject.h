#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class World;

// A node of the scene hierarchy: name, tag, active flag, transform, ordered children and
// components. Created and destroyed only through World; structural changes apply at once
// except destruction, which waits for the end of the frame.
class SceneObject : public Tracked {
public:
    // Made with new (World::CreateObject does), never on the stack or inside another object: its
    // components come from the pool its block names.
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";

    World& GetWorld() const { return *world; }

    // Own active flag; enabling or disabling runs the components' enable callbacks.
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    // Transform: local values relative to the parent, rotation in degrees about z.
    Vec3 localPosition;
    float localRotation = 0;
    Vec3 localScale{1, 1, 1};
    Vec3 WorldPosition() const;
    float WorldRotation() const;
    Vec2 WorldScale() const;
    void SetWorldPosition(Vec3 position);
    // A hint for loops over many objects: starts loading what reading the world transform touches,
    // the parent's too once this object's own fields have arrived. Changes nothing.
    void PrefetchTransform() const;
    void PrefetchParentTransform() const;
    // The same for the local transform and the active flags, which a frame's callbacks read.
    void PrefetchLocal() const {
        __builtin_prefetch(&localPosition);
        __builtin_prefetch(&activeInHierarchy);
    }
    // Where a point of this object's frame lies in the world, with the world rotation and scale,
    // from one read of the transform.
    struct WorldPose {
        Vec3 point;
        float rotation = 0;
        Vec2 scale;
    };
    WorldPose PoseOf(Vec3 local) const;
    // Maps a point of this object's local frame into the world.
    Vec3 LocalToWorld(Vec3 local) const;
    Vec3 WorldToLocal(Vec3 world) const;

    // Hierarchy. Parent() is null for an object at the top of its scene.
    SceneObject* Parent() const { return parentObject; }
    // Reparents keeping the world position, rotation and scale; null moves to the top.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    // Child by index, counting children whose destruction is still pending; null when out of range.
    SceneObject* GetChild(int index) const;
    int SiblingIndex() const { return parent ? Index() : 0; }
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Direct child by name; "a/b/c" walks down several levels. Null when missing.
    SceneObject* Find(std::string_view path) const;
    // Path from the top of the scene, "Root/Child/Leaf".
    std::string Path() const;
    bool IsDestroyPending() const { return destroyPending; }
    // Whether a is drawn before b: hierarchy order, the scene before the persistent objects and a
    // parent before its children. False for the same object.
    static bool DrawnBefore(const SceneObject& a, const SceneObject& b);
    // The object's place in drawing order as numbers to compare in sequence, appended to out: its
    // root's (0 for the scene, 1 for the persistent objects), then the sibling index of each object
    // from the top down to this one. A key drawn earlier compares lower; a parent's key is the
    // start of its children's. Lets a sort of many objects walk each one's parents once.
    void AppendDrawKey(std::vector<int>& out) const;
    // The same key packed into words that compare as the whole key does: sixteen bits a level from
    // the top, each number one up so that a parent's key is below its children's. False, and the
    // key untouched, when the object lies deeper than twelve levels or a number is too large.
    using PackedDrawKey = std::array<std::uint64_t, 3>;
    bool PackDrawKey(PackedDrawKey& key) const;
    // Whether the object lives under the root that survives scene loads (drawn after the scene).
    bool IsPersistent() const {
        const SceneObject* top = this;
        while (top->parent && !top->parent->isContainer)
            top = top->parent;
        return top->parent && top->parent->persistent;
    }

    template <class T, class... Args> T& AddComponent(Args&&... args);
    // The first component of class T (or derived) on this object, alive or about to go.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Whether any of the components is a 2D collider.
    bool HasColliders() const { return colliderCount > 0; }
    // Whether any collider on this object or below it is enabled; lets a walk over a tree for
    // colliders to turn off pass the rest by.
    bool HasEnabledColliders() const { return enabledColliders > 0; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children; }

private:
    friend class Component;
    friend class World;
    // 2D affine map with a z offset; enough for a portrait game with rotations about z.
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
        Affine operator*(const Affine& o) const;
        Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
        Vec3 ApplyInverse(Vec3 p) const;
    };
    // World values as last computed, and what they were computed from: the local fields are
    // public, so a change is seen by comparing them (the position with the local map's offset),
    // and a parent's change by its stamp. What a child reads of its parent comes first, within one
    // cache line.
    struct TransformCache {
        unsigned long long checkedPass = 0;
        unsigned long long stamp = 0; // new whenever the world values change; 0 before the first
        Affine world;
        float worldRotation = 0;
        Vec2 worldScale;
        unsigned long long parentStamp = 0; // 0 for none; stamps are unique, so a new parent differs
        float rotation = 0;
        Vec3 scale;
        Affine local;
    };
    const TransformCache& Transform() const { return TransformIn(*openPass); }
    // The pass is handed down the parents, so each level reads it without a load of its own.
    const TransformCache& TransformIn(unsigned long long pass) const;
    const TransformCache& RefreshTransform(unsigned long long pass) const;
    void AttachComponent(std::unique_ptr<Component> component, int order, const ComponentTypeInfo& type,
                         bool hasUpdate, bool hasLateUpdate);
    void RunEnableChange(bool nowActive);
    void CacheActive(bool nowActive);
    void RunEnableCallbacks(bool nowActive);
    // Children come and go only through these, which keep every sibling index right. A release
    // leaves the later siblings' indices to be put right once, by Renumber or the next reader.
    SceneObject& AdoptChild(std::unique_ptr<SceneObject> child);
    std::unique_ptr<SceneObject> ReleaseChild(SceneObject& child);
    void RenumberChildren(size_t from, size_t to);
    // Adds to the enabled colliders of this object and each one above it.
    void CountEnabledColliders(int change);
    void Renumber();
    int Index() const;

    World* world;
    const unsigned long long* openPass; // the world's open transform pass
    SceneObject* parent = nullptr;
    int siblingIndex = 0;
    size_t staleFrom = SIZE_MAX; // children from here on may hold too large an index
    bool isContainer = false;
    bool activeSelf = true;
    bool activeInHierarchy = true; // kept up to date by SetActive and SetParent
    bool destroyPending = false;
    bool persistent = false;
    bool fromTemplate = false;
    SceneObject* parentObject = nullptr; // parent unless that is a root container; kept by AdoptChild
    int colliderCount = 0;
    int enabledColliders = 0; // on this object and below it
    mutable TransformCache transform;
    std::vector<std::unique_ptr<SceneObject>> children;
    std::vector<std::unique_ptr<Component>> components;
};

inline const SceneObject::TransformCache& SceneObject::TransformIn(unsigned long long pass) const {
    return pass != 0 && transform.checkedPass == pass ? transform : RefreshTransform(pass);
}

inline void SceneObject::PrefetchTransform() const {
    // Every cache line from the local fields to the end of the cached world values.
    const char* from = reinterpret_cast<const char*>(&localPosition);
    const char* to = reinterpret_cast<const char*>(&transform + 1);
    for (const char* line = from; line < to; line += 64)
        __builtin_prefetch(line);
    __builtin_prefetch(to - 1);
}

inline void SceneObject::PrefetchParentTransform() const {
    if (parentObject)
        parentObject->PrefetchTransform();
}

inline Vec3 SceneObject::WorldPosition() const {
    const Affine& m = Transform().world;
    return {m.tx, m.ty, m.tz};
}

inline float SceneObject::WorldRotation() const {
    return Transform().worldRotation;
}

inline Vec2 SceneObject::WorldScale() const {
    return Transform().worldScale;
}

inline SceneObject::WorldPose SceneObject::PoseOf(Vec3 local) const {
    const TransformCache& t = Transform();
    return {t.world.Apply(local), t.worldRotation, t.worldScale};
}

inline Vec3 SceneObject::LocalToWorld(Vec3 local) const {
    return Transform().world.Apply(local);
}

template <class T> constexpr int ScriptOrderOf() {
    if constexpr (requires { T::scriptOrder.order; })
        return T::scriptOrder.order;
    else
        return 0;
}

// A class that does not override a callback names it through Component's member; one whose
// override cannot be named from here counts as overriding.
template <class T> constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; })
        return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else
        return true;
}

template <class T> constexpr bool OverridesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    else
        return true;
}

template <class T, class... Args> T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    std::unique_ptr<T> component(new (ObjectPool::Of(this)) T(std::forward<Args>(args)...));
    T& ref = *component;
    AttachComponent(std::move(component), ScriptOrderOf<T>(), ComponentTypeOf<T>::info, OverridesUpdate<T>(),
                    OverridesLateUpdate<T>());
    return ref;
}

template <class T> T* SceneObject::GetComponent() const {
    for (auto& c : components)
        if (T* t = ComponentCast<T>(c.get()))
            return t;
    return nullptr;
}

template <class T> T* SceneObject::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>())
        return t;
    for (auto& child : children)
        if (auto* t = child->GetComponentInChildren<T>())
            return t;
    return nullptr;
}

inline World& Component::GetWorld() const {
    return owner->GetWorld();
}

inline bool Component::IsActiveAndEnabled() const {
    return enabled && !destroyed && owner->ActiveInHierarchy();
}

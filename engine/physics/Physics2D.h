#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Math.h"

#include <cstddef>
#include <memory>
#include <vector>

class World;
class SceneObject;

// A 2D collider on a scene object; it follows the object's world transform every frame.
// The component's enabled flag is the collider's: a disabled collider is hit by nothing.
class Collider2D : public ComponentType<Collider2D> {
public:
    ~Collider2D() override;
    bool isTrigger = false;
    Vec2 offset;

    // Whether the world point lies inside the collider as placed at the last physics step.
    bool OverlapPoint(Vec2 point) const;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    friend class Physics2D;
    // The two shapes there are; the per-frame sizing switches on it rather than a virtual call.
    enum class Shape { Circle, Box };
    Shape shape = Shape::Circle; // set by the shape's class
    // Radius (x) or half extents of the shape in world units at this world scale.
    Vec2 Extent(Vec2 scale) const;
    void DescribeCollider(FieldWriter& w) const;
    Vec2 fitted;

private:
    bool Registered() const { return proxy >= 0; }
    int proxy = -1;               // the physics' handle while registered
    bool filteredTrigger = false; // isTrigger as the contact filter last saw it
};

class CircleCollider2D : public ComponentType<CircleCollider2D, Collider2D> {
public:
    CircleCollider2D() { shape = Shape::Circle; }
    const char* TypeName() const override { return "CircleCollider2D"; }
    void Describe(FieldWriter& w) const override;
    float radius = 0.5f;
};

class BoxCollider2D : public ComponentType<BoxCollider2D, Collider2D> {
public:
    BoxCollider2D() { shape = Shape::Box; }
    const char* TypeName() const override { return "BoxCollider2D"; }
    void Describe(FieldWriter& w) const override;
    Vec2 size{1, 1};
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    explicit operator bool() const { return collider != nullptr; }
};

// 2D physics: point queries and trigger contacts, colliders placed from their objects' transforms
// each frame. The colliders sit in a query-only tree; only the pairs with a trigger are ever
// looked for, so a crowd of moving balloons costs no pair finding among themselves.
class Physics2D {
public:
    explicit Physics2D(World& world);
    ~Physics2D();

    // Frame phase 3: colliders follow their objects, the contact step runs, and trigger-enter
    // callbacks are delivered after it, never from inside Box2D.
    void Step();

    // A ray with direction (0, 0) is a point query: the topmost collider under origin as drawn
    // (later in hierarchy drawing order first). Non-zero directions are not supported.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction);
    // Every collider under the point, topmost first. The buffer is reused by the next query.
    const std::vector<RaycastHit2D>& RaycastAll(Vec2 origin, Vec2 direction);

    // Colliders call these as they come and go.
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    // Whether the world point lies inside the registered collider as last placed.
    bool OverlapPoint(const Collider2D& collider, Vec2 point) const;

private:
    struct Impl;
    void SyncColliders();
    // Closes the gaps colliders taken out left in the list, keeping its order.
    void CloseGaps();
    void DeliverEnters();
    World& world;
    std::unique_ptr<Impl> impl;
};

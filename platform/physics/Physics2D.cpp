#include "platform/physics/Physics2D.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>
#include <cstdint>

namespace {

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}

// Where a point query starts looking; TestPoint then decides exactly.
b2AABB PointBox(Vec2 p) {
    constexpr float pad = 1e-4f;
    b2AABB box;
    box.lowerBound = {p.x - pad, p.y - pad};
    box.upperBound = {p.x + pad, p.y + pad};
    return box;
}

} // namespace

// Everything Box2D-facing. Bodies only exist to find overlaps: all fixtures are sensors and the
// step never integrates, so nothing is ever pushed.
struct Physics2D::Impl : b2ContactListener, b2ContactFilter {
    struct Enter {
        Ref<Collider2D> trigger;
        Ref<Collider2D> other;
    };
    // What the per-frame sync reads, side by side, so it follows fewer pointers; placed is
    // the body's transform as last set, which only the sync sets.
    struct Entry {
        Collider2D* collider;
        const SceneObject* object;
        b2Body* body;
        b2Vec2 placed;
        float placedAngle;
        bool due;
        bool circle;
        float radius; // the circle's, as fitted
        int proxyId;  // the body's one broad-phase proxy, which lives as long as the body
    };
    b2World box{b2Vec2(0, 0)};
    std::vector<Entry> colliders;
    std::vector<int> slotOfProxy; // proxy id to index in colliders, -1 for none
    std::vector<Enter> enters;
    Vec2 queryPoint;
    std::vector<Collider2D*> found;
    std::vector<RaycastHit2D> hits;
    bool warnedDirection = false;

    Impl() {
        box.SetContactListener(this);
        box.SetContactFilter(this);
        box.SetAllowSleeping(false);
        box.SetContinuousPhysics(false);
        colliders.reserve(256);
        enters.reserve(64);
        found.reserve(32);
        hits.reserve(32);
    }

    // Only pairs with a trigger can ever report anything; the rest are not worth a contact.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return ColliderOf(a)->isTrigger || ColliderOf(b)->isTrigger;
    }

    // Runs inside b2World::Step with the world locked, so events only queue here.
    void BeginContact(b2Contact* contact) override {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (a->isTrigger)
            enters.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b)});
        if (b->isTrigger)
            enters.push_back({Ref<Collider2D>(b), Ref<Collider2D>(a)});
    }

    // Called by the broad phase for each proxy whose box holds the query point. The entry
    // answers without a visit to the candidate's proxy, fixture, shape or body; for a circle the
    // test is Box2D's own arithmetic on the same values, so the answer is the same.
    bool QueryCallback(int32 proxyId) {
        const Entry& e = colliders[static_cast<size_t>(slotOfProxy[static_cast<size_t>(proxyId)])];
        bool inside;
        if (e.circle) {
            b2Vec2 d{queryPoint.x - e.placed.x, queryPoint.y - e.placed.y};
            inside = b2Dot(d, d) <= e.radius * e.radius;
        } else {
            inside = e.body->GetFixtureList()->TestPoint(ToB2(queryPoint));
        }
        // A collider on an inactive object is hit by nothing, also while it still holds a body.
        if (inside && e.collider->IsActiveAndEnabled())
            found.push_back(e.collider);
        return true;
    }

    static int ProxyOf(const b2Body& body) {
        // The proxy's box is its first member, so the fixture's box leads to the whole proxy.
        return reinterpret_cast<const b2FixtureProxy*>(&body.GetFixtureList()->GetAABB(0))->proxyId;
    }

    // Where the collider's body belongs now; a body that has not moved keeps its broad-phase
    // entry untouched unless forced, so only a changed one is marked due.
    static void Aim(Entry& e, const SceneObject::WorldPose& pose, bool force) {
        b2Vec2 position{pose.point.x, pose.point.y};
        float angle = pose.rotation * DegToRad;
        if (force || !(position == e.placed) || angle != e.placedAngle) {
            e.placed = position;
            e.placedAngle = angle;
            e.due = true;
        }
    }

    static int ComponentIndex(const Collider2D& c) {
        const auto& list = c.Object().Components();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == &c)
                return static_cast<int>(i);
        return 0;
    }

    // True when a is drawn after b: later in the hierarchy, or later on the same object.
    static bool DrawnAfter(const Collider2D* a, const Collider2D* b) {
        const SceneObject& oa = a->Object();
        const SceneObject& ob = b->Object();
        if (&oa != &ob)
            return SceneObject::DrawnBefore(ob, oa);
        return ComponentIndex(*a) > ComponentIndex(*b);
    }

    void SortFound(Vec2 point) {
        // Hits are few; insertion keeps it cheap and stable.
        for (size_t i = 1; i < found.size(); ++i)
            for (size_t j = i; j > 0 && DrawnAfter(found[j], found[j - 1]); --j)
                std::swap(found[j], found[j - 1]);
        hits.clear();
        for (Collider2D* c : found)
            hits.push_back({c, point});
    }
};

Physics2D::Physics2D(World& owner) : world(owner), impl(std::make_unique<Impl>()) {}

Physics2D::~Physics2D() {
    for (const Impl::Entry& e : impl->colliders)
        e.collider->body = nullptr;
}

void Physics2D::Register(Collider2D& collider) {
    if (collider.body)
        return;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.allowSleep = false;
    def.fixedRotation = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    b2Body* body = impl->box.CreateBody(&def);
    collider.fitted = collider.Extent(collider.Object().WorldScale());
    collider.filteredTrigger = collider.isTrigger;
    collider.FitShape(*body, collider.fitted);
    collider.body = body;
    collider.slot = impl->colliders.size();
    const bool circle = collider.shape == Collider2D::Shape::Circle;
    Impl::Entry& entry = impl->colliders.emplace_back(Impl::Entry{
        &collider, &collider.Object(), body, {}, 0, false, circle, collider.fitted.x, Impl::ProxyOf(*body)});
    auto proxy = static_cast<size_t>(entry.proxyId);
    if (proxy >= impl->slotOfProxy.size())
        impl->slotOfProxy.resize(proxy + 1, -1);
    impl->slotOfProxy[proxy] = static_cast<int>(collider.slot);
    Impl::Aim(entry, collider.Object().PoseOf({collider.offset.x, collider.offset.y, 0}), true);
    body->SetTransform(entry.placed, entry.placedAngle);
    entry.due = false;
}

void Physics2D::Unregister(Collider2D& collider) {
    if (!collider.body)
        return;
    impl->box.DestroyBody(collider.body);
    collider.body = nullptr;
    auto& list = impl->colliders;
    const int gone = list[collider.slot].proxyId;
    list[collider.slot] = list.back();
    list[collider.slot].collider->slot = collider.slot;
    impl->slotOfProxy[static_cast<size_t>(list[collider.slot].proxyId)] = static_cast<int>(collider.slot);
    impl->slotOfProxy[static_cast<size_t>(gone)] = -1; // last, as the moved entry may be this one
    list.pop_back();
}

void Physics2D::Step() {
    {
        // No callback runs while the colliders follow their objects.
        World::TransformPassScope pass(world);
        SyncColliders();
    }
    // A zero step runs pair finding and the contact update, which is all that is wanted.
    impl->box.Step(0, 1, 1);
    DeliverEnters();
}

void Physics2D::SyncColliders() {
    // Two passes: first every collider works out where its body belongs, then the bodies are
    // moved, so each pass keeps to its own memory.
    auto& list = impl->colliders;
    for (size_t i = 0; i < list.size(); ++i) {
        // The walk is bound by memory, not arithmetic: ask early for what the next ones will read.
        if (i + 8 < list.size()) {
            const Impl::Entry& ahead = list[i + 8];
            ahead.object->PrefetchTransform();
            __builtin_prefetch(ahead.collider);
        }
        if (i + 4 < list.size())
            list[i + 4].object->PrefetchParentTransform();
        Impl::Entry& e = list[i];
        Collider2D* c = e.collider;
        const SceneObject::WorldPose pose = e.object->PoseOf({c->offset.x, c->offset.y, 0});
        Vec2 extent = c->Extent(pose.scale);
        bool changed = !(extent == c->fitted);
        if (changed) {
            c->fitted = extent;
            e.radius = extent.x;
            c->FitShape(*c->body, extent);
        }
        if (c->isTrigger != c->filteredTrigger) {
            c->filteredTrigger = c->isTrigger;
            c->body->GetFixtureList()->Refilter();
            changed = true; // placing it again is what makes the step look for its new pairs
        }
        Impl::Aim(e, pose, changed);
    }
    // Only the bodies that move are visited; what SetTransform reads is asked for ahead, link by link.
    const b2BroadPhase& broadPhase = impl->box.GetContactManager().m_broadPhase;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i + 8 < list.size() && list[i + 8].due) {
            __builtin_prefetch(list[i + 8].body);
            __builtin_prefetch(&broadPhase.GetFatAABB(list[i + 8].proxyId));
        }
        if (i + 4 < list.size() && list[i + 4].due)
            __builtin_prefetch(list[i + 4].body->GetFixtureList());
        if (i + 2 < list.size() && list[i + 2].due) {
            const b2Fixture* fixture = list[i + 2].body->GetFixtureList();
            __builtin_prefetch(&fixture->GetAABB(0));
            __builtin_prefetch(fixture->GetShape());
        }
        if (Impl::Entry& e = list[i]; e.due) {
            e.due = false;
            e.body->SetTransform(e.placed, e.placedAngle);
        }
    }
}

void Physics2D::DeliverEnters() {
    // Callbacks may destroy or disable anything, so each event is checked right before it goes.
    for (size_t i = 0; i < impl->enters.size(); ++i) {
        Impl::Enter event = impl->enters[i];
        Collider2D* trigger = event.trigger.Get();
        Collider2D* other = event.other.Get();
        if (!trigger || !other || !trigger->IsActiveAndEnabled() || !other->IsActiveAndEnabled())
            continue;
        Ref<SceneObject> object(&trigger->Object());
        size_t count = object->Components().size();
        for (size_t k = 0; k < count; ++k) {
            SceneObject* target = object.Get();
            other = event.other.Get();
            if (!target || !other || k >= target->Components().size())
                break;
            Component& receiver = *target->Components()[k];
            if (receiver.IsActiveAndEnabled())
                receiver.OnTriggerEnter2D(*other);
        }
    }
    impl->enters.clear();
}

const std::vector<RaycastHit2D>& Physics2D::RaycastAll(Vec2 origin, Vec2 direction) {
    if ((direction.x != 0 || direction.y != 0) && !impl->warnedDirection) {
        impl->warnedDirection = true;
        world.log.Warning("Physics2D: rays with a direction are not supported, using a point query");
    }
    impl->found.clear();
    impl->queryPoint = origin;
    impl->box.GetContactManager().m_broadPhase.Query(impl.get(), PointBox(origin));
    impl->SortFound(origin);
    return impl->hits;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction) {
    const auto& all = RaycastAll(origin, direction);
    return all.empty() ? RaycastHit2D{} : all.front();
}

Collider2D::~Collider2D() {
    if (body)
        GetWorld().Physics().Unregister(*this);
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    return body && body->GetFixtureList()->TestPoint(ToB2(point));
}

void Collider2D::OnEnable() {
    GetWorld().Physics().Register(*this);
}

void Collider2D::OnDisable() {
    GetWorld().Physics().Unregister(*this);
}

void Collider2D::OnDestroy() {
    GetWorld().Physics().Unregister(*this);
}

void Collider2D::DescribeCollider(FieldWriter& w) const {
    w.Field("enabled", Enabled());
    w.Field("isTrigger", isTrigger);
}

namespace {

b2FixtureDef SensorDef(const b2Shape& shape, Collider2D& owner) {
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&owner);
    return def;
}

} // namespace

Vec2 Collider2D::Extent(Vec2 scale) const {
    if (shape == Shape::Circle) {
        float r = std::fabs(static_cast<const CircleCollider2D*>(this)->radius) *
                  std::max(std::fabs(scale.x), std::fabs(scale.y));
        return {r, r};
    }
    Vec2 size = static_cast<const BoxCollider2D*>(this)->size;
    return {std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2};
}

void CircleCollider2D::FitShape(b2Body& target, Vec2 extent) {
    float r = extent.x;
    if (b2Fixture* fixture = target.GetFixtureList()) {
        static_cast<b2CircleShape*>(fixture->GetShape())->m_radius = r;
        return;
    }
    b2CircleShape shape;
    shape.m_radius = r;
    b2FixtureDef def = SensorDef(shape, *this);
    target.CreateFixture(&def);
}

void CircleCollider2D::Describe(FieldWriter& w) const {
    DescribeCollider(w);
    w.Field("radius", radius);
    w.Field("offset", offset);
}

void BoxCollider2D::FitShape(b2Body& target, Vec2 extent) {
    if (b2Fixture* fixture = target.GetFixtureList()) {
        static_cast<b2PolygonShape*>(fixture->GetShape())->SetAsBox(extent.x, extent.y);
        return;
    }
    b2PolygonShape shape;
    shape.SetAsBox(extent.x, extent.y);
    b2FixtureDef def = SensorDef(shape, *this);
    target.CreateFixture(&def);
}

void BoxCollider2D::Describe(FieldWriter& w) const {
    DescribeCollider(w);
    w.Field("size", size);
    w.Field("offset", offset);
}

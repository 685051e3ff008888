/*
 * Finds which colliders overlap and which lie under a point, with Box2D as the search engine.
 * Enabling a collider registers a body with one sensor fixture, and disabling or destroying it
 * takes the body away. Step first moves the bodies to their objects, then lets Box2D queue new
 * contacts, and last hands the queued events to the components on each trigger's object. Point
 * queries run apart from Step and see the bodies where they were last placed.
 */
#include "platform/Physics2D.h"

#include "platform/SceneObject.h"
#include "platform/World.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>
#include <cstdint>

namespace {

// SensorDef stores this pointer. A collider's destructor unregisters it, which destroys the
// fixture along with the pointer.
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
struct Physics2D::Impl : b2ContactListener, b2ContactFilter, b2QueryCallback {
    // Refs, because a callback for an earlier event may destroy either collider before this one is
    // delivered.
    struct Enter {
        Ref<Collider2D> trigger;
        Ref<Collider2D> other;
    };
    b2World box{b2Vec2(0, 0)};
    std::vector<Collider2D*> colliders;
    std::vector<Enter> enters;
    // RaycastAll sets the point, ReportFixture fills found, and SortFound turns that into hits.
    Vec2 queryPoint;
    std::vector<Collider2D*> found;
    std::vector<RaycastHit2D> hits;
    bool warnedDirection = false;

    Impl() {
        box.SetContactListener(this);
        box.SetContactFilter(this);
        // Box2D does not update a contact while both its bodies sleep.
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
        // Two overlapping triggers queue two events, one for each side.
        if (a->isTrigger)
            enters.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b)});
        if (b->isTrigger)
            enters.push_back({Ref<Collider2D>(b), Ref<Collider2D>(a)});
    }

    // A collider on an inactive object is hit by nothing, also while it still holds a body.
    bool ReportFixture(b2Fixture* fixture) override {
        Collider2D* c = ColliderOf(fixture);
        if (fixture->TestPoint(ToB2(queryPoint)) && c->IsActiveAndEnabled())
            found.push_back(c);
        // True asks for the next fixture; false would end the query at the first hit.
        return true;
    }

    // A body that has not moved keeps its broad-phase entry untouched, unless forced.
    static void Place(Collider2D& c, b2Body& body, bool force) {
        // The offset goes into the body's position, so the shape itself stays centred on the body.
        // Exact comparison works because an unmoved object gives the same floats again.
        const SceneObject& object = c.Object();
        Vec3 at = object.LocalToWorld({c.offset.x, c.offset.y, 0});
        b2Vec2 position{at.x, at.y};
        float angle = object.WorldRotation() * DegToRad;
        if (force || !(position == body.GetPosition()) || angle != body.GetAngle())
            body.SetTransform(position, angle);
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

    // Puts the topmost collider first, the one Raycast returns.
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

// Colliders may outlive this object. With a null body their destructors no longer reach for the
// physics, and the bodies go with the Box2D world.
Physics2D::~Physics2D() {
    for (Collider2D* c : impl->colliders)
        c->body = nullptr;
}

// Does nothing for a collider that already has a body, so it never gets a second one.
void Physics2D::Register(Collider2D& collider) {
    if (collider.body)
        return;
    b2BodyDef def;
    // Box2D makes contacts only where at least one body is dynamic, so static bodies would never
    // meet each other.
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.allowSleep = false;
    def.fixedRotation = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    b2Body* body = impl->box.CreateBody(&def);
    // The size and trigger flag in use are remembered, so that SyncColliders can tell when they
    // change.
    collider.fitted = collider.Extent(collider.Object().WorldScale());
    collider.filteredTrigger = collider.isTrigger;
    collider.FitShape(*body, collider.fitted);
    Impl::Place(collider, *body, true);
    collider.body = body;
    collider.slot = impl->colliders.size();
    impl->colliders.push_back(&collider);
}

// Disabling, destroying and the destructor may each come here; a null body makes the later calls
// do nothing. The last collider fills the gap: with five registered, removing slot 1 moves slot 4
// there, and its slot number must follow.
void Physics2D::Unregister(Collider2D& collider) {
    if (!collider.body)
        return;
    impl->box.DestroyBody(collider.body);
    collider.body = nullptr;
    auto& list = impl->colliders;
    Collider2D* last = list.back();
    list[collider.slot] = last;
    last->slot = collider.slot;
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
    // Callbacks may enable or disable colliders, and Box2D forbids creating or destroying bodies
    // during its step, so delivery waits until that has returned.
    DeliverEnters();
}

void Physics2D::SyncColliders() {
    for (Collider2D* c : impl->colliders) {
        // Comparing extents catches a change of the object's scale as well as of the collider's
        // own size.
        Vec2 extent = c->Extent(c->Object().WorldScale());
        bool changed = !(extent == c->fitted);
        if (changed) {
            c->fitted = extent;
            // This edits the shape in place and leaves the broad phase with the old bounds; the
            // forced Place below refreshes them.
            c->FitShape(*c->body, extent);
        }
        if (c->isTrigger != c->filteredTrigger) {
            c->filteredTrigger = c->isTrigger;
            // Makes Box2D ask ShouldCollide again for the contacts this fixture already has.
            c->body->GetFixtureList()->Refilter();
            changed = true; // placing it again is what makes the step look for its new pairs
        }
        Impl::Place(*c, *c->body, changed);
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
        // Taken before the first callback: if one of three components adds a fourth, the fourth
        // does not get this event. The size check below covers components that go away.
        size_t count = object->Components().size();
        for (size_t k = 0; k < count; ++k) {
            SceneObject* target = object.Get();
            // Looked up again for each receiver, since the previous callback may have destroyed
            // it.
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

// Answers for the origin alone; a direction is ignored after one warning. The returned list is
// reused, so it holds only until the next RaycastAll or Raycast.
const std::vector<RaycastHit2D>& Physics2D::RaycastAll(Vec2 origin, Vec2 direction) {
    if ((direction.x != 0 || direction.y != 0) && !impl->warnedDirection) {
        impl->warnedDirection = true;
        world.log.Warning("Physics2D: rays with a direction are not supported, using a point query");
    }
    impl->found.clear();
    impl->queryPoint = origin;
    impl->box.QueryAABB(impl.get(), PointBox(origin));
    impl->SortFound(origin);
    return impl->hits;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction) {
    const auto& all = RaycastAll(origin, direction);
    // With nothing under the point, the caller gets a default-made hit.
    return all.empty() ? RaycastHit2D{} : all.front();
}

Collider2D::~Collider2D() {
    // The body is null once the collider is unregistered or the physics is gone, and then the
    // world is not touched.
    if (body)
        GetWorld().Physics().Unregister(*this);
}

// Tests the body as last placed, so a move since then is not seen; false without a body.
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

// A circle cannot be stretched, so the larger axis scale counts: radius 0.5 at scale (2, -3) gives
// 0.5 * 3 = 1.5, in both parts.
Vec2 CircleCollider2D::Extent(Vec2 scale) const {
    float r = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return {r, r};
}

void CircleCollider2D::FitShape(b2Body& target, Vec2 extent) {
    float r = extent.x;
    // Later calls resize the existing shape. Replacing the fixture would end its contacts and
    // report overlaps that still last as new.
    if (b2Fixture* fixture = target.GetFixtureList()) {
        static_cast<b2CircleShape*>(fixture->GetShape())->m_radius = r;
        return;
    }
    b2CircleShape shape;
    shape.m_radius = r;
    b2FixtureDef def = SensorDef(shape, *this);
    // Box2D copies the shape, so the local one may go out of scope.
    target.CreateFixture(&def);
}

void CircleCollider2D::Describe(FieldWriter& w) const {
    DescribeCollider(w);
    w.Field("radius", radius);
    w.Field("offset", offset);
}

// Half sizes, as SetAsBox expects: size (2, 4) at scale (-1.5, 1) gives (1.5, 2). The absolute
// value keeps a mirrored object's box valid.
Vec2 BoxCollider2D::Extent(Vec2 scale) const {
    return {std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2};
}

void BoxCollider2D::FitShape(b2Body& target, Vec2 extent) {
    if (b2Fixture* fixture = target.GetFixtureList()) {
        // The cast holds because this class creates the body's only fixture, with a polygon shape.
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

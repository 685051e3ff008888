#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Enters = std::vector<std::string>;

// Box2D finds one collider's new pairs by walking its own tree, whose shape only its own history
// decides; the physics' tree catches up lazily, so when one collider meets several triggers in a
// frame those enters may come in another order among themselves (in the game they all remove the
// same balloon). Each such run is put in one order before comparing.
Enters Normalized(Enters log) {
    auto other = [](const std::string& e) { return e.substr(e.find('>') + 1); };
    for (size_t i = 0; i < log.size();) {
        size_t end = i + 1;
        while (end < log.size() && other(log[end]) == other(log[i]))
            ++end;
        std::sort(log.begin() + static_cast<std::ptrdiff_t>(i),
                  log.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
    }
    return log;
}

struct EnterLog : Component {
    const char* TypeName() const override { return "EnterLog"; }
    Enters* log = nullptr;
    void OnTriggerEnter2D(Collider2D& other) override {
        log->push_back(Object().name + ">" + other.Object().name);
    }
};

// The same colliders as bodies of a bare Box2D world with sensors, as the physics once was built:
// the pairs with a trigger make contacts, and each one that begins touching is an enter.
struct RawWorld : b2ContactFilter, b2ContactListener {
    b2World box{b2Vec2(0, 0)};
    std::vector<b2Body*> bodies;
    std::vector<std::string> names;
    std::vector<b2Shape*> shapes; // of the bodies taken out, to make them again
    b2BlockAllocator allocator;
    Enters log;

    static bool Trigger(b2Fixture* f) { return f->IsSensor() && f->GetUserData().pointer % 2 == 1; }
    static size_t Index(b2Fixture* f) { return f->GetUserData().pointer / 2; }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return Trigger(a) || Trigger(b); }
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (Trigger(a))
            log.push_back(names[Index(a)] + ">" + names[Index(b)]);
        if (Trigger(b))
            log.push_back(names[Index(b)] + ">" + names[Index(a)]);
    }
    RawWorld() {
        box.SetContactFilter(this);
        box.SetContactListener(this);
        box.SetAllowSleeping(false);
        box.SetContinuousPhysics(false);
    }
    void Add(size_t index, const b2Shape& shape, bool trigger, b2Vec2 at) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.gravityScale = 0;
        def.allowSleep = false;
        def.fixedRotation = true;
        b2Body* body = box.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.isSensor = true;
        fixture.userData.pointer = index * 2 + (trigger ? 1 : 0);
        body->CreateFixture(&fixture);
        body->SetTransform(at, 0);
        bodies[index] = body;
    }
};

// A crowd rising at different speeds through four edge triggers, jumping back to the bottom and
// now and then taken out and put back: every frame's enters, and their order, are Box2D's own.
// The edges meet each other in the first frame, in the order of their trees: compared as a set.
TEST(TriggerOrder, EntersComeInTheFramesAndOrderOfBox2DsContacts) {
    World world{EngineConfig()};
    RawWorld raw;
    Enters enters;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-5, 5), up(-7, 5), speed(0.02f, 0.09f), size(0.2f, 0.6f);
    struct Mover {
        SceneObject* object;
        Collider2D* collider;
        float speed;
    };
    std::vector<Mover> movers;
    const Vec2 edges[4][2] = {{{0, 8}, {24, 4}}, {{0, -9}, {24, 4}}, {{-7, 0}, {4, 30}}, {{7, 0}, {4, 30}}};
    const char* edgeNames[4] = {"Top", "Bottom", "Left", "Right"};
    for (int i = 0; i < 4; ++i) {
        SceneObject& edge = world.CreateObject(edgeNames[i]);
        edge.localPosition = {edges[i][0].x, edges[i][0].y, 0};
        auto& box = edge.AddComponent<BoxCollider2D>();
        box.size = edges[i][1];
        box.isTrigger = true;
        edge.AddComponent<EnterLog>().log = &enters;
        raw.names.push_back(edgeNames[i]);
        raw.bodies.push_back(nullptr);
        raw.shapes.push_back(nullptr);
        b2PolygonShape shape;
        shape.SetAsBox(edges[i][1].x / 2, edges[i][1].y / 2);
        raw.Add(static_cast<size_t>(i), shape, true, {edges[i][0].x, edges[i][0].y});
    }
    for (int i = 0; i < 150; ++i) {
        std::string name = "B" + std::to_string(i);
        SceneObject& o = world.CreateObject(name);
        o.localPosition = {across(random), up(random), 0};
        const float extent = size(random);
        const size_t index = raw.names.size();
        raw.names.push_back(name);
        raw.bodies.push_back(nullptr);
        raw.shapes.push_back(nullptr);
        Collider2D* collider;
        if (i % 5 == 0) {
            auto& box = o.AddComponent<BoxCollider2D>();
            box.size = {2 * extent, extent};
            collider = &box;
            b2PolygonShape shape;
            shape.SetAsBox(extent, extent / 2);
            raw.Add(index, shape, false, {o.localPosition.x, o.localPosition.y});
        } else {
            auto& circle = o.AddComponent<CircleCollider2D>();
            circle.radius = extent;
            collider = &circle;
            b2CircleShape shape;
            shape.m_radius = extent;
            raw.Add(index, shape, false, {o.localPosition.x, o.localPosition.y});
        }
        movers.push_back({&o, collider, speed(random)});
    }
    // The physics' own list of colliders: in the order they came, closing up where one went.
    std::vector<size_t> order;
    for (size_t i = 0; i < raw.bodies.size(); ++i)
        order.push_back(i);
    world.Step(1 / 60.f);
    raw.box.Step(0, 1, 1);
    std::sort(enters.begin(), enters.end());
    std::sort(raw.log.begin(), raw.log.end());
    ASSERT_EQ(enters, raw.log);
    size_t total = enters.size();
    enters.clear();
    raw.log.clear();
    for (int frame = 0; frame < 900; ++frame) {
        for (size_t i = 0; i < movers.size(); ++i) {
            Mover& m = movers[i];
            Vec3& at = m.object->localPosition;
            at.y += m.speed;
            if (at.y > 9)
                at.y = -8;
            if ((frame + static_cast<int>(i)) % 97 != 0)
                continue;
            // Out for a while and back, as a popped and refilled collider is.
            const size_t index = i + 4;
            if (m.collider->Enabled()) {
                m.collider->SetEnabled(false);
                order.erase(std::find(order.begin(), order.end(), index));
                raw.shapes[index] = raw.bodies[index]->GetFixtureList()->GetShape()->Clone(&raw.allocator);
                raw.box.DestroyBody(raw.bodies[index]);
                raw.bodies[index] = nullptr;
            } else {
                m.collider->SetEnabled(true);
                order.push_back(index);
                raw.Add(index, *raw.shapes[index], false, {at.x, at.y});
            }
        }
        for (size_t index : order)
            if (index >= 4) {
                const Vec3& at = movers[index - 4].object->localPosition;
                raw.bodies[index]->SetTransform({at.x, at.y}, 0);
            }
        world.Step(1 / 60.f);
        raw.box.Step(0, 1, 1);
        ASSERT_EQ(Normalized(enters), Normalized(raw.log)) << "frame " << frame;
        total += enters.size();
        enters.clear();
        raw.log.clear();
    }
    EXPECT_GT(total, 300u);
}

// Colliders taken out give their places back to the ones made next, as Box2D's bodies do, so two
// triggers made after a crowd went meet each other in Box2D's order, which no sort evens out.
TEST(TriggerOrder, TriggersMadeAfterACrowdWentMeetInBox2DsOrder) {
    World world{EngineConfig()};
    RawWorld raw;
    Enters enters;
    std::vector<SceneObject*> crowd;
    b2PolygonShape small;
    small.SetAsBox(0.5f, 0.5f);
    for (size_t i = 0; i < 6; ++i) {
        SceneObject& o = world.CreateObject("C" + std::to_string(i));
        o.localPosition = {3.0f * static_cast<float>(i), 20, 0};
        o.AddComponent<BoxCollider2D>().size = {1, 1};
        crowd.push_back(&o);
        raw.names.push_back(o.name);
        raw.bodies.push_back(nullptr);
        raw.Add(i, small, false, {o.localPosition.x, o.localPosition.y});
    }
    world.Step(1 / 60.f);
    raw.box.Step(0, 1, 1);
    for (size_t i = 0; i < crowd.size(); ++i) {
        world.Destroy(*crowd[i]);
        raw.box.DestroyBody(raw.bodies[i]);
    }
    world.Step(1 / 60.f);
    raw.box.Step(0, 1, 1);
    const char* names[] = {"A", "B"};
    b2PolygonShape big;
    big.SetAsBox(1, 1);
    for (size_t i = 0; i < 2; ++i) {
        SceneObject& o = world.CreateObject(names[i]);
        o.localPosition = {static_cast<float>(i), 0, 0};
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = {2, 2};
        box.isTrigger = true;
        o.AddComponent<EnterLog>().log = &enters;
        raw.names.push_back(names[i]);
        raw.bodies.push_back(nullptr);
        raw.Add(raw.names.size() - 1, big, true, {o.localPosition.x, 0});
    }
    world.Step(1 / 60.f);
    raw.box.Step(0, 1, 1);
    ASSERT_EQ(raw.log.size(), 2u);
    EXPECT_EQ(enters, raw.log);
}

// Colliders that become triggers in the same frame look for their pairs in the order the colliders
// came, whatever order the flags were set in, as Box2D's bodies refiltered in that order do.
TEST(TriggerOrder, CollidersTurnedTriggersInOneFrameMeetInTheOrderTheyCame) {
    World world{EngineConfig()};
    RawWorld raw;
    Enters enters;
    // Around a ball, each touching it and none another, so each new trigger finds one pair.
    const Vec2 places[] = {{1.6f, 0}, {0, 1.6f}, {-1.6f, 0}, {0, -1.6f}, {1.3f, 1.3f}};
    std::vector<BoxCollider2D*> zones;
    b2PolygonShape square;
    square.SetAsBox(0.5f, 0.5f);
    for (size_t i = 0; i < std::size(places); ++i) {
        SceneObject& o = world.CreateObject("Z" + std::to_string(i));
        o.localPosition = {places[i].x, places[i].y, 0};
        auto& box = o.AddComponent<BoxCollider2D>();
        zones.push_back(&box);
        o.AddComponent<EnterLog>().log = &enters;
        raw.names.push_back(o.name);
        raw.bodies.push_back(nullptr);
        raw.Add(i, square, false, {places[i].x, places[i].y});
    }
    world.CreateObject("Ball").AddComponent<CircleCollider2D>().radius = 1.5f;
    b2CircleShape ball;
    ball.m_radius = 1.5f;
    raw.names.push_back("Ball");
    raw.bodies.push_back(nullptr);
    raw.Add(raw.names.size() - 1, ball, false, {0, 0});
    world.Step(1 / 60.f);
    raw.box.Step(0, 1, 1);
    ASSERT_TRUE(enters.empty());
    for (size_t i : {3, 0, 4, 1})
        zones[i]->isTrigger = true;
    for (size_t i : {0, 1, 3, 4}) {
        b2Fixture* fixture = raw.bodies[i]->GetFixtureList();
        fixture->GetUserData().pointer = i * 2 + 1;
        fixture->Refilter();
    }
    // Box2D looks for new pairs in a step only once something was placed.
    raw.bodies[2]->SetTransform(raw.bodies[2]->GetPosition(), 0);
    world.Step(1 / 60.f);
    raw.box.Step(0, 1, 1);
    ASSERT_EQ(raw.log.size(), 4u);
    EXPECT_EQ(enters, raw.log);
}

} // namespace

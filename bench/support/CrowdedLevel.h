#pragma once

// The real level scene with its spawners stopped and a crowd of balloons placed by the benchmark,
// and the same physics written directly on Box2D as the reference for its frames.
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "engine/physics/Physics2D.h"
#include "level/Baloon.h"
#include "level/DoublePointsSpawner.h"
#include "level/LevelManager.h"
#include "level/Timer.h"
#include "scenes/LevelScene.h"
#include "scenes/PersistentObjects.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>
#include <filesystem>
#include <vector>

namespace bench {

constexpr float frame = 1.0f / 60;

// Refill replaces the crowd in the same world, so that the engine's lists have the sizes of a
// level that has run for a while.
struct CrowdedLevel {
    World world{Config()};
    LevelManager* level = nullptr;
    std::vector<Ref<SceneObject>> balloons;

    // Forgets the balloons that are gone.
    void Prune() {
        std::erase_if(balloons, [](const Ref<SceneObject>& b) { return !b; });
    }

    static WorldConfig Config() {
        WorldConfig config = EngineConfig();
        config.assetsDir =
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
        // The start ad's one-off loaded event comes in the warm-up, not under a measurement.
        config.adLatency = 0;
        return config;
    }

    CrowdedLevel() {
        world.scenes.SetTable({{3, "Level", BuildLevelScene}});
        CreatePersistentObjects(world);
        world.scenes.LoadNow("Level");
        world.Step(frame);
        level = LevelManager::Instance(world);
        level->StopRoutines("SpawnBaloon");
        if (auto* doubler = world.FindObjectOfType<DoublePointsSpawner>())
            doubler->StopRoutines("DropDoublePointsBaloon");
        // A countdown that outlasts any run, so the game never ends under the measurement.
        level->timer->minutes = 100000;
        // Past the level's opening: the blocker is gone and the music fade has run.
        for (int i = 0; i < 60; ++i)
            world.Step(frame);
    }

    // One balloon of the kind at a random place in the box around the holder point centre;
    // moving keeps the speed the balloon drew for itself.
    SceneObject& Add(int kind, Vec2 centre, Vec2 half, bool moving) {
        SceneObject& b = world.Instantiate(level->baloonPrefab, {}, 0, level->baloonsHolder.Get());
        b.localPosition = {centre.x + world.random.Range(-half.x, half.x),
                           centre.y + world.random.Range(-half.y, half.y), 0};
        auto* baloon = b.GetComponent<Baloon>();
        baloon->baloonType = kind;
        if (!moving)
            baloon->movingSpeed = 0;
        balloons.push_back(&b);
        return b;
    }

    // A fresh crowd; the frames run meanwhile let the last crowd's delayed destroys finish and
    // place the new colliders.
    void Refill(int kind, Vec2 half, int count = 200, Vec2 centre = {}, bool moving = false) {
        world.input.EditTouches().clear();
        for (SceneObject* holder : {level->baloonsHolder.Get(), level->toysHolder.Get()})
            for (auto& child : holder->Children())
                world.Destroy(*child);
        world.Step(frame);
        balloons.clear();
        for (int i = 0; i < count; ++i)
            Add(kind, centre, half, moving);
        for (int i = 0; i < 10; ++i)
            world.Step(frame);
    }

    Vec2 Screen(Vec2 holderPoint) {
        Vec3 at = level->baloonsHolder->LocalToWorld({holderPoint.x, holderPoint.y, 0});
        return Camera::Main(world)->WorldToScreenPoint(at);
    }
};

// The reference for a level frame: what its physics amounts to, written directly on Box2D. The
// level's own colliders (balloons, the toys they carry, edge triggers, clouds) as sensors at the
// same places and sizes, the moving ones moved by SetTransform every frame at their balloons'
// speeds, a zero step, and the level's filter (only pairs with a trigger make contacts).
struct RawLevelPhysics : b2ContactFilter, b2ContactListener {
    b2World box{b2Vec2(0, 0)};
    std::vector<b2Body*> moving;
    std::vector<b2Vec2> positions;
    std::vector<float> rises; // world units per frame
    long long enters = 0;
    int turnFrames = 0;
    int frames = 0;

    static bool IsTrigger(b2Fixture* f) { return f->GetUserData().pointer != 0; }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return IsTrigger(a) || IsTrigger(b); }
    void BeginContact(b2Contact*) override { ++enters; }

    b2Body* Add(b2Vec2 at, const b2Shape& shape, bool trigger) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = at;
        def.gravityScale = 0;
        def.allowSleep = false;
        def.fixedRotation = true;
        b2Body* body = box.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.isSensor = true;
        fixture.userData.pointer = trigger ? 1 : 0;
        body->CreateFixture(&fixture);
        return body;
    }

    // The balloon straight under the holder that carries the object, if any.
    static const SceneObject* CarrierUnder(const SceneObject& object, const SceneObject& holder) {
        for (const SceneObject* o = &object; o->Parent(); o = o->Parent())
            if (o->Parent() == &holder)
                return o;
        return nullptr;
    }

    // speedOverride >= 0 moves every balloon at that many holder units a second; otherwise each
    // moves at its own speed. The moving ones turn round every turnEvery frames.
    RawLevelPhysics(const CrowdedLevel& scene, int turnEvery, float speedOverride = -1)
        : turnFrames(turnEvery) {
        box.SetContactFilter(this);
        box.SetContactListener(this);
        box.SetAllowSleeping(false);
        box.SetContinuousPhysics(false);
        const SceneObject& holder = *scene.level->baloonsHolder;
        const float unit = holder.LocalToWorld({0, 1, 0}).y - holder.LocalToWorld({0, 0, 0}).y;
        for (Collider2D* c : scene.world.FindObjectsOfType<Collider2D>()) {
            const SceneObject& object = c->Object();
            Vec2 scale = object.WorldScale();
            Vec3 at = object.LocalToWorld({c->offset.x, c->offset.y, 0});
            b2Vec2 position{at.x, at.y};
            b2Body* body;
            if (auto* circle = ComponentCast<CircleCollider2D>(c)) {
                b2CircleShape shape;
                shape.m_radius = circle->radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
                body = Add(position, shape, c->isTrigger);
            } else {
                Vec2 size = ComponentCast<BoxCollider2D>(c)->size;
                b2PolygonShape shape;
                shape.SetAsBox(std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2);
                body = Add(position, shape, c->isTrigger);
            }
            if (const SceneObject* carrier = CarrierUnder(object, holder)) {
                moving.push_back(body);
                positions.push_back(position);
                const auto* baloon = carrier->GetComponent<Baloon>();
                float speed = speedOverride >= 0 ? speedOverride : (baloon ? baloon->movingSpeed : 0);
                rises.push_back(speed * unit * frame);
            }
        }
    }

    void Frame() {
        for (size_t i = 0; i < moving.size(); ++i) {
            positions[i].y += rises[i];
            moving[i]->SetTransform(positions[i], 0);
        }
        box.Step(0, 1, 1);
        if (++frames % turnFrames == 0)
            for (float& rise : rises)
                rise = -rise;
    }
};

} // namespace bench

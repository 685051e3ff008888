// Costs of popping in the real level scene: ten fingers over a crowd in pierce mode, a bomb chain
// through 200 balloons, and a steady frame of a running level with its heap use.
#include "bench/support/AllocationCounter.h"
#include "content/DoublePointsSpawner.h"
#include "content/LevelScene.h"
#include "content/PersistentObjects.h"
#include "gameplay/Baloon.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Timer.h"
#include "platform/core/Camera.h"
#include "platform/core/World.h"
#include "platform/physics/Physics2D.h"
#include "touch/FingerPower.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr float frame = 1.0f / 60;
constexpr int crowd = 200;
constexpr int turnFrames = 3000; // the steady crowd's moving balloons turn round after 50 s

// The level with its spawners stopped and a crowd of still balloons of one kind in the middle of
// the screen, clear of the clouds. Refill replaces the crowd in the same world, so that the
// engine's lists have the sizes of a level that has run for a while.
struct CrowdedLevel {
    World world{Config()};
    LevelManager* level = nullptr;
    std::vector<SceneObject*> balloons;

    static WorldConfig Config() {
        WorldConfig config;
        config.assetsDir = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
        config.adLatency =
            0; // the start ad's one-off loaded event comes in the warm-up, not under a measurement
        return config;
    }

    CrowdedLevel() {
        world.scenes.SetTable({{3, "Level", BuildLevelScene}});
        CreatePersistentObjects(world);
        world.scenes.LoadNow("Level");
        world.Step(frame);
        level = LevelManager::levelManager.Get();
        level->StopRoutines("SpawnBaloon");
        if (auto* doubler = world.FindObjectOfType<DoublePointsSpawner>())
            doubler->StopRoutines("DropDoublePointsBaloon");
        // A countdown that outlasts any run, so the game never ends under the measurement.
        level->timer->minutes = 100000;
        // Past the level's opening: the blocker is gone and the music fade has run.
        for (int i = 0; i < 60; ++i)
            world.Step(frame);
    }

    // A fresh crowd; the frames run meanwhile let the last crowd's delayed destroys finish and
    // place the new colliders.
    void Refill(int kind, Vec2 half) {
        world.input.EditTouches().clear();
        for (SceneObject* holder : {level->baloonsHolder.Get(), level->toysHolder.Get()})
            for (auto& child : holder->Children())
                world.Destroy(*child);
        world.Step(frame);
        balloons.clear();
        SceneObject& holder = *level->baloonsHolder;
        for (int i = 0; i < crowd; ++i) {
            SceneObject& b = world.Instantiate(level->baloonPrefab, {}, 0, &holder);
            b.localPosition = {world.random.Range(-half.x, half.x), world.random.Range(-half.y, half.y), 0};
            auto* baloon = b.GetComponent<Baloon>();
            baloon->baloonType = kind;
            baloon->movingSpeed = 0;
            balloons.push_back(&b);
        }
        for (int i = 0; i < 10; ++i)
            world.Step(frame);
    }

    Vec2 Screen(Vec2 holderPoint) {
        Vec3 at = level->baloonsHolder->LocalToWorld({holderPoint.x, holderPoint.y, 0});
        return Camera::Main(world)->WorldToScreenPoint(at);
    }
};

void BM_TenFingersOverACrowd(benchmark::State& state) {
    CrowdedLevel scene;
    long long touchesHit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Refill(0, {130, 250});
        auto& touches = scene.world.input.EditTouches();
        for (int i = 0; i < 10; ++i) {
            Vec2 at{scene.world.random.Range(-110.0f, 110.0f), scene.world.random.Range(-230.0f, 230.0f)};
            touches.push_back({i, TouchPhase::Began, scene.Screen(at)});
        }
        int before = scene.level->pointsScored;
        state.ResumeTiming();
        scene.world.Step(frame);
        state.PauseTiming();
        touchesHit += scene.level->pointsScored - before;
        state.ResumeTiming();
    }
    state.counters["per touch"] =
        benchmark::Counter(10, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pops/frame"] =
        benchmark::Counter(static_cast<double>(touchesHit), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TenFingersOverACrowd)->Unit(benchmark::kMicrosecond);

// The handlers' own share of that frame: the same ten touches handed straight to Click, without the
// frame's UI pass over the touches.
void BM_TenClicksOverACrowd(benchmark::State& state) {
    CrowdedLevel scene;
    FingerPower* finger = Camera::Main(scene.world)->Object().GetComponent<FingerPower>();
    std::vector<Vec2> points(10);
    for (auto _ : state) {
        state.PauseTiming();
        scene.Refill(0, {130, 250});
        for (Vec2& p : points)
            p = scene.Screen(
                {scene.world.random.Range(-110.0f, 110.0f), scene.world.random.Range(-230.0f, 230.0f)});
        state.ResumeTiming();
        for (Vec2 p : points)
            finger->Click({p.x, p.y, 0});
    }
    state.counters["per touch"] =
        benchmark::Counter(10, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TenClicksOverACrowd)->Unit(benchmark::kMicrosecond);

void BM_BombChainThroughACrowd(benchmark::State& state) {
    CrowdedLevel scene;
    long long popped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Everything within 350 of the middle, so one bomb there reaches the whole crowd.
        scene.Refill(0, {130, 240});
        SceneObject& bomb = *scene.balloons.front();
        bomb.localPosition = {0, 0, 0};
        bomb.GetComponent<Baloon>()->baloonType = 5;
        scene.world.Step(frame);
        scene.world.input.EditTouches() = {{0, TouchPhase::Began, scene.Screen({0, 0})}};
        int before = scene.level->pointsScored;
        state.ResumeTiming();
        scene.world.Step(frame);
        state.PauseTiming();
        popped += scene.level->pointsScored - before;
        state.ResumeTiming();
    }
    state.counters["score/chain"] =
        benchmark::Counter(static_cast<double>(popped), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BombChainThroughACrowd)->Unit(benchmark::kMicrosecond);

void BM_SteadyLevelFrame(benchmark::State& state) {
    CrowdedLevel scene;
    scene.Refill(0, {300, 500});
    for (SceneObject* b : scene.balloons)
        b->GetComponent<Baloon>()->movingSpeed = 1;
    for (int i = 0; i < 10; ++i)
        scene.world.Step(frame);
    long long before = AllocationCount();
    int frames = 0;
    for (auto _ : state) {
        scene.world.Step(frame);
        // Up and down by turns, so that however long the run the crowd stays clear of the edges.
        if (++frames % turnFrames == 0)
            for (SceneObject* b : scene.balloons)
                b->GetComponent<Baloon>()->movingSpeed *= -1;
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
    state.counters["colliders"] = static_cast<double>(scene.world.FindObjectsOfType<Collider2D>().size());
    state.counters["per balloon"] =
        benchmark::Counter(static_cast<double>(crowd),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SteadyLevelFrame)->Unit(benchmark::kMicrosecond);

// The reference for the steady frame: what its physics amounts to, written directly on Box2D. The
// steady frame's own colliders (balloons, the toys they carry, edge triggers, clouds) as sensors at
// the same places and sizes, the moving ones moved by SetTransform every frame, a zero step, and the
// level's filter (only pairs with a trigger make contacts).
struct RawLevelPhysics : b2ContactFilter, b2ContactListener {
    b2World box{b2Vec2(0, 0)};
    std::vector<b2Body*> moving;
    std::vector<b2Vec2> positions;
    long long enters = 0;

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

    static bool Under(const SceneObject& object, const SceneObject& holder) {
        for (const SceneObject* p = object.Parent(); p; p = p->Parent())
            if (p == &holder)
                return true;
        return false;
    }

    explicit RawLevelPhysics(const CrowdedLevel& scene) {
        box.SetContactFilter(this);
        box.SetContactListener(this);
        box.SetAllowSleeping(false);
        box.SetContinuousPhysics(false);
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
            if (Under(object, *scene.level->baloonsHolder)) {
                moving.push_back(body);
                positions.push_back(position);
            }
        }
    }

    void Frame() {
        for (size_t i = 0; i < moving.size(); ++i) {
            positions[i].y += rise;
            moving[i]->SetTransform(positions[i], 0);
        }
        box.Step(0, 1, 1);
        if (++frames % turnFrames == 0)
            rise = -rise;
    }
    float rise = 1.0f / 60 * 10.0f / 1280;
    int frames = 0;
};

void BM_RawBox2DLevelFrame(benchmark::State& state) {
    CrowdedLevel scene;
    scene.Refill(0, {300, 500});
    RawLevelPhysics physics(scene);
    for (int i = 0; i < 20; ++i)
        physics.Frame();
    for (auto _ : state)
        physics.Frame();
    state.counters["colliders"] = static_cast<double>(physics.box.GetBodyCount());
    state.counters["moving"] = static_cast<double>(physics.moving.size());
}
BENCHMARK(BM_RawBox2DLevelFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

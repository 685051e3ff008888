// 2D physics costs: a touch's point query among 200 balloons, and the per-frame collider sync and
// trigger step with 200 rising balloons, with heap use of steady frames.
#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "engine/physics/Physics2D.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace {

constexpr int balloonCount = 200;
constexpr float top = 6, bottom = -6;

// Sends a balloon that leaves at the top back to the bottom, so the scene stays the same size.
class WrapEdge : public Component {
public:
    const char* TypeName() const override { return "WrapEdge"; }
    // The collider sits on the balloon's Body child, so it is the parent that has to move.
    // Subtracting the full 12 units, rather than setting a fixed height, keeps how far the balloon
    // had risen and with it the spacing of the rows. A collider without a parent is counted but
    // not moved.
    void OnTriggerEnter2D(Collider2D& other) override {
        if (SceneObject* balloon = other.Object().Parent())
            balloon->localPosition.y -= top - bottom;
        ++enters;
    }
    long long enters = 0;
};

// The members' order matters: holder is created from world, so world has to be declared first.
// edge points to a component living in that world and must not be used after the scene is gone.
struct BalloonScene {
    World world{EngineConfig()};
    SceneObject& holder = world.CreateObject("BaloonsHolder");
    WrapEdge* edge = nullptr;

    BalloonScene() {
        // Ten columns of twenty, packed so that neighbours overlap as stacked balloons do.
        for (int i = 0; i < balloonCount; ++i) {
            SceneObject& balloon = world.CreateObject("Baloon", &holder);
            balloon.tag = "Baloon";
            // The remainder picks the column and the quotient the row: balloon 37 is in column 7,
            // row 3, at (1.35, -4.2). Steps of 0.55 and 0.6 are less than the 0.9 diameter, hence
            // the overlap. Twenty rows of 0.6 make 12, the wrap distance, so a wrapped row
            // continues the pattern below the lowest one.
            balloon.localPosition = {-2.5f + 0.55f * static_cast<float>(i % 10),
                                     bottom + 0.6f * static_cast<float>(i / 10), 0};
            SceneObject& body = world.CreateObject("Body", &balloon);
            body.tag = "PointBaloon";
            body.AddComponent<CircleCollider2D>().radius = 0.45f;
        }
        SceneObject& cloud = world.CreateObject("Cloud");
        cloud.tag = "Cloud";
        cloud.localPosition = {0, 3, 0};
        cloud.AddComponent<BoxCollider2D>().size = {2, 1};
        SceneObject& edgeObject = world.CreateObject("TopEdge");
        edgeObject.localPosition = {0, top, 0};
        auto& box = edgeObject.AddComponent<BoxCollider2D>();
        // Wide enough for the ten columns and reaching down to 5.75, so a body of radius 0.45
        // touches it once its centre passes 5.3.
        box.size = {20, 0.5f};
        box.isTrigger = true;
        edge = &edgeObject.AddComponent<WrapEdge>();
        // The point query benchmarks do not step the world themselves, so they rely on this frame
        // having run.
        world.Step(1.0f / 60);
    }
};

// Bytes that malloc has handed out and not got back. A block freed again leaves no trace, so the
// difference of two readings shows what was kept; it is signed because the heap may also shrink.
long long HeapInUse() {
    return static_cast<long long>(mallinfo2().uordblks);
}

std::vector<Vec2> QueryPoints() {
    std::vector<Vec2> points;
    // A diagonal from (-3, -5.5) to (3.3, 5.21). It crosses the crowd, whose bodies reach from
    // -2.95 to 2.9 in x, and both ends lie outside it, so crowded and empty answers are both
    // measured.
    for (int i = 0; i < 64; ++i)
        points.push_back({-3 + 0.1f * static_cast<float>(i), -5.5f + 0.17f * static_cast<float>(i)});
    return points;
}

void BM_PointQueryAmong200(benchmark::State& state) {
    BalloonScene scene;
    std::vector<Vec2> points = QueryPoints();
    Physics2D& physics = scene.world.Physics();
    // One untimed pass over the points, so that buffers which grow with the number of hits have
    // met the largest answer before allocations are counted.
    for (Vec2 p : points)
        physics.RaycastAll(p, {0, 0});
    long long before = AllocationCount();
    size_t hits = 0, next = 0;
    for (auto _ : state) {
        const auto& all = physics.RaycastAll(points[next], {0, 0});
        hits += all.size();
        next = (next + 1) % points.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["allocs/query"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
    state.counters["hits/query"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PointQueryAmong200);

// The reference for a point query: the same bodies in a bare Box2D world, asked with QueryAABB and
// TestPoint, the hits collected without any ordering.
struct RawPointQuery : b2QueryCallback {
    b2Vec2 point;
    std::vector<b2Fixture*> found;
    // QueryAABB reports fixtures whose bounding boxes overlap the query, which a point beside a
    // circle can also do, so the exact test is needed. Returning true goes on to the next fixture;
    // false would stop at the first.
    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->TestPoint(point))
            found.push_back(fixture);
        return true;
    }
};

void BM_RawBox2DPointQueryAmong200(benchmark::State& state) {
    b2World box(b2Vec2(0, 0));
    auto addBody = [&box](b2Vec2 at, const b2Shape& shape) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = at;
        def.gravityScale = 0;
        b2FixtureDef fixture;
        fixture.shape = &shape;
        // Sensors do not push each other apart, so the overlapping circles stay where they are
        // put.
        fixture.isSensor = true;
        // CreateFixture copies the shape, which is why one circle can serve 200 bodies.
        box.CreateBody(&def)->CreateFixture(&fixture);
    };
    b2CircleShape circle;
    circle.m_radius = 0.45f;
    for (int i = 0; i < balloonCount; ++i)
        addBody({-2.5f + 0.55f * static_cast<float>(i % 10), bottom + 0.6f * static_cast<float>(i / 10)},
                circle);
    b2PolygonShape cloud;
    // SetAsBox takes half sizes, so 1 by 0.5 matches the cloud's size of 2 by 1 in BalloonScene,
    // and 10 by 0.25 below matches the edge.
    cloud.SetAsBox(1, 0.5f);
    addBody({0, 3}, cloud);
    b2PolygonShape edge;
    edge.SetAsBox(10, 0.25f);
    addBody({0, top}, edge);
    box.Step(0, 1, 1);
    std::vector<Vec2> points = QueryPoints();
    RawPointQuery query;
    // Room is reserved once, and clear() keeps it, so collecting up to 32 hits allocates nothing
    // in the loop.
    query.found.reserve(32);
    size_t hits = 0, next = 0;
    for (auto _ : state) {
        Vec2 p = points[next];
        query.found.clear();
        query.point = {p.x, p.y};
        b2AABB aabb;
        // The tiny box just selects candidates; the hit itself is decided at the exact point.
        aabb.lowerBound = {p.x - 1e-4f, p.y - 1e-4f};
        aabb.upperBound = {p.x + 1e-4f, p.y + 1e-4f};
        box.QueryAABB(&query, aabb);
        hits += query.found.size();
        next = (next + 1) % points.size();
        benchmark::DoNotOptimize(query.found.data());
    }
    state.counters["hits/query"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RawBox2DPointQueryAmong200);

void BM_FirstHitAmong200(benchmark::State& state) {
    BalloonScene scene;
    Physics2D& physics = scene.world.Physics();
    // The point lies inside the cloud and within several circles, such as the one placed at (0.25,
    // 3), so there is a choice to make between hits.
    for (auto _ : state)
        benchmark::DoNotOptimize(physics.Raycast({0.3f, 2.9f}, {0, 0}).collider);
}
BENCHMARK(BM_FirstHitAmong200);

// Every frame all balloons rise, the physics step syncs them and the edge wraps those that leave.
void BM_SyncAndTriggerStep200Moving(benchmark::State& state) {
    BalloonScene scene;
    Physics2D& physics = scene.world.Physics();
    auto frame = [&] {
        // Moves the balloons, not their bodies, so each step has 200 changed parents to carry over
        // to the colliders.
        for (auto& balloon : scene.holder.Children())
            balloon->localPosition.y += 0.05f;
        physics.Step();
    };
    // At 0.05 a frame, 600 frames are a rise of 30 units, or two and a half laps of 12.
    for (int i = 0; i < 600; ++i)
        frame(); // every balloon wraps at least once, so buffers have their steady size
    long long before = AllocationCount(), heapBefore = HeapInUse(), entersBefore = scene.edge->enters;
    for (auto _ : state)
        frame();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
    state.counters["heapGrowthBytes"] = static_cast<double>(HeapInUse() - heapBefore);
    // A check that triggers still fire: a lap takes 12 / 0.05 = 240 frames, so 200 balloons should
    // give about 0.83 enters a frame.
    state.counters["enters/frame"] = benchmark::Counter(
        static_cast<double>(scene.edge->enters - entersBefore), benchmark::Counter::kAvgIterations);
    // Divides by the 200 balloons alone; the cloud and the edge are not counted.
    state.counters["ns/collider"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * balloonCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SyncAndTriggerStep200Moving);

// The whole frame of the same scene, for scale.
void BM_WorldFrame200Moving(benchmark::State& state) {
    BalloonScene scene;
    auto frame = [&] {
        for (auto& balloon : scene.holder.Children())
            balloon->localPosition.y += 0.05f;
        // The motion is that of the benchmark above, so the extra time is what a frame does
        // besides physics.
        scene.world.Step(1.0f / 60);
    };
    for (int i = 0; i < 600; ++i)
        frame();
    long long before = AllocationCount();
    for (auto _ : state)
        frame();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WorldFrame200Moving);

} // namespace

BENCHMARK_MAIN();

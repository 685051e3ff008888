// Costs of popping in the real level scene: ten fingers over a crowd in pierce mode, a bomb chain
// through 200 balloons, and a steady frame of a running level with its heap use.
#include "bench/support/AllocationCounter.h"
#include "bench/support/CrowdedLevel.h"
#include "bench/support/FrameTimer.h"
#include "level/FingerPower.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

using bench::CrowdedLevel;
using bench::frame;
using bench::RawLevelPhysics;
using bench::TimeIteration;

constexpr int crowd = 200;
constexpr int turnFrames = 3000; // the steady crowd's moving balloons turn round after 50 s
constexpr Vec2 crowdHalf{130, 250};
// The pop benchmarks spend some twenty times their measured time on the untimed refill between
// frames, so they measure for less than the default half second each and a whole run of five
// repetitions stays within two minutes.
constexpr double popMinTime = 0.1;

// Brings the crowd back to its size after a measured frame: the popped balloons' delayed destroys
// run out, and only they are replaced, so the untimed part stays a few frames of a crowd.
void TopUp(CrowdedLevel& scene) {
    scene.world.input.EditTouches().clear();
    for (int i = 0; i < 8; ++i)
        scene.world.Step(frame);
    scene.Prune();
    while (scene.balloons.size() < crowd)
        scene.Add(0, {}, crowdHalf, false);
    scene.world.Step(frame);
}

void BM_TenFingersOverACrowd(benchmark::State& state) {
    CrowdedLevel scene;
    scene.Refill(0, crowdHalf);
    long long touchesHit = 0;
    int before = scene.level->pointsScored;
    for (auto _ : state) {
        touchesHit += scene.level->pointsScored - before;
        TopUp(scene);
        auto& touches = scene.world.input.EditTouches();
        for (int i = 0; i < 10; ++i) {
            Vec2 at{scene.world.random.Range(-110.0f, 110.0f), scene.world.random.Range(-230.0f, 230.0f)};
            touches.push_back({i, TouchPhase::Began, scene.Screen(at)});
        }
        before = scene.level->pointsScored;
        TimeIteration(state, [&] { scene.world.Step(frame); });
    }
    touchesHit += scene.level->pointsScored - before;
    state.counters["per touch"] =
        benchmark::Counter(10, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pops/frame"] =
        benchmark::Counter(static_cast<double>(touchesHit), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TenFingersOverACrowd)->Unit(benchmark::kMicrosecond)->MinTime(popMinTime)->UseManualTime();

// The anchor for that frame: the same crowd as flat arrays in a uniform grid of cells one body
// across; each of the ten touches finds every body under it, takes the balloon out of its cell and
// puts a fresh one in at a random place, so the crowd keeps its size.
void BM_TenFingersGridAnchor(benchmark::State& state) {
    constexpr float radius = 120 * 0.48f; // the body's circle, in holder units
    constexpr float lift = 18;            // its centre above the balloon's place
    constexpr float cell = 2 * radius;
    constexpr int columns = 4, rows = 6; // cover the crowd's box around the holder point
    const Vec2 low{-2 * cell, -3 * cell};
    std::mt19937 random(5);
    auto range = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    std::vector<Vec2> centres(crowd);
    std::vector<std::vector<int>> cells(columns * rows);
    auto cellOf = [&](Vec2 p) {
        const int x = std::clamp(static_cast<int>((p.x - low.x) / cell), 0, columns - 1);
        const int y = std::clamp(static_cast<int>((p.y - low.y) / cell), 0, rows - 1);
        return y * columns + x;
    };
    auto place = [&](int i) {
        centres[static_cast<size_t>(i)] = {range(-crowdHalf.x, crowdHalf.x),
                                           range(-crowdHalf.y, crowdHalf.y) + lift};
        cells[static_cast<size_t>(cellOf(centres[static_cast<size_t>(i)]))].push_back(i);
    };
    for (auto& c : cells)
        c.reserve(crowd);
    for (int i = 0; i < crowd; ++i)
        place(i);
    std::vector<Vec2> touches(10);
    std::vector<int> hits;
    hits.reserve(crowd);
    long long popped = 0;
    for (auto _ : state) {
        for (Vec2& t : touches)
            t = {range(-110.0f, 110.0f), range(-230.0f, 230.0f)};
        TimeIteration(state, [&] {
            // A popped balloon is out of reach for the rest of the frame; fresh ones come at its end.
            hits.clear();
            for (Vec2 t : touches) {
                const size_t first = hits.size();
                const int cx = cellOf(t) % columns, cy = cellOf(t) / columns;
                for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, rows - 1); ++y)
                    for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, columns - 1); ++x)
                        for (int i : cells[static_cast<size_t>(y * columns + x)]) {
                            const Vec2 d{t.x - centres[static_cast<size_t>(i)].x,
                                         t.y - centres[static_cast<size_t>(i)].y};
                            if (d.x * d.x + d.y * d.y <= radius * radius)
                                hits.push_back(i);
                        }
                for (size_t k = first; k < hits.size(); ++k)
                    std::erase(cells[static_cast<size_t>(cellOf(centres[static_cast<size_t>(hits[k])]))],
                               hits[k]);
            }
            for (int i : hits)
                place(i);
            benchmark::DoNotOptimize(centres.data());
        });
        popped += static_cast<long long>(hits.size());
    }
    state.counters["pops/frame"] =
        benchmark::Counter(static_cast<double>(popped), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TenFingersGridAnchor)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The handlers' own share of that frame: the same ten touches handed straight to Click, without the
// frame's UI pass over the touches.
void BM_TenClicksOverACrowd(benchmark::State& state) {
    CrowdedLevel scene;
    FingerPower* finger = Camera::Main(scene.world)->Object().GetComponent<FingerPower>();
    std::vector<Vec2> points(10);
    scene.Refill(0, crowdHalf);
    for (auto _ : state) {
        TopUp(scene);
        for (Vec2& p : points)
            p = scene.Screen(
                {scene.world.random.Range(-110.0f, 110.0f), scene.world.random.Range(-230.0f, 230.0f)});
        TimeIteration(state, [&] {
            for (Vec2 p : points)
                finger->Click({p.x, p.y, 0});
        });
    }
    state.counters["per touch"] =
        benchmark::Counter(10, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TenClicksOverACrowd)->Unit(benchmark::kMicrosecond)->MinTime(popMinTime)->UseManualTime();

void BM_BombChainThroughACrowd(benchmark::State& state) {
    CrowdedLevel scene;
    long long popped = 0;
    for (auto _ : state) {
        // Everything within 350 of the middle, so one bomb there reaches the whole crowd.
        scene.Refill(0, {130, 240});
        SceneObject& bomb = *scene.balloons.front();
        bomb.localPosition = {0, 0, 0};
        bomb.GetComponent<Baloon>()->baloonType = 5;
        scene.world.Step(frame);
        scene.world.input.EditTouches() = {{0, TouchPhase::Began, scene.Screen({0, 0})}};
        int before = scene.level->pointsScored;
        TimeIteration(state, [&] { scene.world.Step(frame); });
        popped += scene.level->pointsScored - before;
    }
    state.counters["score/chain"] =
        benchmark::Counter(static_cast<double>(popped), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BombChainThroughACrowd)->Unit(benchmark::kMicrosecond)->MinTime(popMinTime)->UseManualTime();

void BM_SteadyLevelFrame(benchmark::State& state) {
    CrowdedLevel scene;
    scene.Refill(0, {300, 500});
    for (auto& b : scene.balloons)
        b->GetComponent<Baloon>()->movingSpeed = 1;
    for (int i = 0; i < 10; ++i)
        scene.world.Step(frame);
    long long before = AllocationCount();
    int frames = 0;
    for (auto _ : state) {
        scene.world.Step(frame);
        // Up and down by turns, so that however long the run the crowd stays clear of the edges.
        if (++frames % turnFrames == 0)
            for (auto& b : scene.balloons)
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

void BM_RawBox2DLevelFrame(benchmark::State& state) {
    CrowdedLevel scene;
    scene.Refill(0, {300, 500});
    RawLevelPhysics physics(scene, turnFrames, 1);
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

// Animators, particle bursts and sound sources in steady frames: time per frame and heap use.
#include "bench/support/AllocationCounter.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "engine/ui/Ui.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr float Frame = 1.0f / 60;

// Labels floating in a loop: position and scale on the label, colour on its text child.
void AddLabels(World& world, int count) {
    AnimationClip floating{0.35f, true, {}, {}};
    floating.tracks.push_back({"", AnimatedProperty::Position, {{0, {0, 0}}, {0.35f, {0, 120}}}});
    // The three tracks end together at 0.35 s, the clip's length. Scale starts and ends at 1, so
    // it passes the loop point smoothly, while position jumps from 120 back to 0 and alpha from 0
    // back to 1.
    floating.tracks.push_back(
        {"", AnimatedProperty::Scale, {{0, {1, 1, 1}}, {0.1f, {1.3f, 1.3f, 1}}, {0.35f, {1, 1, 1}}}});
    floating.tracks.push_back({"Text", AnimatedProperty::Color, {{0, {1, 1, 1, 1}}, {0.35f, {1, 1, 1, 0}}}});
    world.BeginBuild();
    SceneObject& holder = world.CreateObject("Labels");
    for (int i = 0; i < count; ++i) {
        SceneObject& label = world.CreateObject("Label", &holder);
        world.CreateObject("Text", &label).AddComponent<Text>();
        auto& a = label.AddComponent<Animator>();
        a.states = {{"TextAnimationActive", floating}};
        a.defaultState = "TextAnimationActive";
    }
    world.EndBuild();
}

// Bursts that replay every 1.4 s, as the effect pools do.
class Replay : public Component {
public:
    const char* TypeName() const override { return "Replay"; }
    void Update() override {
        elapsed += GetWorld().time.deltaTime;
        // Starting again from 0 drops the time past 1.4 s, so a period is stretched by up to one
        // frame.
        if (elapsed >= 1.4f) {
            elapsed = 0;
            // The result is used unchecked: the object must carry a ParticleSystem as well, which
            // AddBursts sees to.
            Object().GetComponent<ParticleSystem>()->Play();
        }
    }
    float elapsed = 0;
};

void AddBursts(World& world, int count) {
    world.BeginBuild();
    for (int i = 0; i < count; ++i) {
        SceneObject& o = world.CreateObject("BaloonParticle");
        o.AddComponent<ParticleSystem>().playOnAwake = true;
        // Staggers the replays so that they do not fall into one frame. With 20 bursts the head
        // starts run from 0 to 1.33 s in steps of 0.07, which fills the 1.4 s period evenly; a
        // 21st would start at 1.4 and replay on its first Update.
        o.AddComponent<Replay>().elapsed = static_cast<float>(i) * 0.07f;
    }
    world.EndBuild();
}

void BM_EffectsFrame(benchmark::State& state) {
    World world{EngineConfig()};
    const int labels = static_cast<int>(state.range(0));
    AddLabels(world, labels);
    AddBursts(world, 20);
    world.BeginBuild();
    auto& music = world.CreateObject("Music").AddComponent<AudioSource>();
    music.clip = {"Music", 30};
    music.loop = true;
    music.playOnAwake = true;
    world.EndBuild();
    // Two simulated seconds, longer than the 1.4 s replay period and several label loops, so the
    // bursts have replayed before allocations are counted.
    for (int i = 0; i < 120; ++i)
        world.Step(Frame);
    long long before = AllocationCount();
    for (auto _ : state) {
        world.Step(Frame);
        benchmark::DoNotOptimize(music.IsPlaying());
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}
// Only the number of labels changes between the two runs; the 20 bursts and the music stay, so the
// difference in time is the cost of 450 labels.
BENCHMARK(BM_EffectsFrame)->Arg(50)->Arg(500);

} // namespace

BENCHMARK_MAIN();

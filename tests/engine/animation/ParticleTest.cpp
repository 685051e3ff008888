/*
 * Checks particle bursts by stepping a small world at a fixed 60 frames a second and reading the
 * live particle list afterwards. The shared fixture builds one world with one configured system,
 * and a test then plays it, runs some frames and compares counts, positions or ages. Time is
 * counted in frames, so the lifetime of 0.5 s equals 30 frames and the checks keep a few frames
 * clear of that edge.
 */
#include "engine/animation/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/main/Engine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr float Frame = 1.0f / 60;

WorldConfig Seeded(unsigned seed) {
    WorldConfig config = EngineConfig();
    config.seed = seed;
    return config;
}

// The two pointers refer to things that live in the world held here, so they are good only as long
// as this struct and the object itself exist.
struct Burst {
    World world;
    SceneObject* object = nullptr;
    ParticleSystem* particles = nullptr;

    explicit Burst(unsigned seed = 1, bool playOnAwake = false) : world(Seeded(seed)) {
        world.BeginBuild();
        object = &world.CreateObject("BaloonParticle");
        // The fields are set before EndBuild, because playOnAwake must already have its value when
        // the object wakes; one test finds 12 particles as soon as the constructor returns, with
        // no step run.
        particles = &object->AddComponent<ParticleSystem>();
        particles->burstCount = 12;
        particles->lifetime = 0.5f;
        particles->minSpeed = 100;
        particles->maxSpeed = 300;
        particles->gravity = -400;
        particles->playOnAwake = playOnAwake;
        world.EndBuild();
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Step(Frame);
    }
};

float Speed(const Particle& p) {
    return std::hypot(p.velocity.x, p.velocity.y);
}

TEST(ParticleSystem, ABurstLeavesTheOriginInRandomDirectionsWithinTheSpeedRange) {
    Burst b;
    EXPECT_FALSE(b.particles->IsPlaying());
    b.particles->Play();
    const auto& ps = b.particles->Particles();
    ASSERT_EQ(ps.size(), 12u);
    float minX = 1e9f, maxX = -1e9f;
    for (const Particle& p : ps) {
        EXPECT_EQ(p.position, (Vec2{0, 0}));
        EXPECT_GE(Speed(p), 100 - 1e-3f);
        EXPECT_LE(Speed(p), 300 + 1e-3f);
        EXPECT_FLOAT_EQ(p.size, b.particles->startSize);
        minX = std::min(minX, p.velocity.x);
        maxX = std::max(maxX, p.velocity.x);
    }
    // With 12 random directions both signs of x are expected, and the fixed seed makes the outcome
    // repeatable.
    EXPECT_LT(minX, 0);
    EXPECT_GT(maxX, 0);

    // A copy, since ps refers to the live list that the step changes. One frame takes 400 / 60,
    // about 6.67, off the y velocity, while x keeps its speed.
    Particle before = ps[0];
    b.Run(1);
    EXPECT_NEAR(ps[0].velocity.y, before.velocity.y - 400 * Frame, 1e-3f);
    EXPECT_NEAR(ps[0].position.x, before.velocity.x * Frame, 1e-3f);
}

TEST(ParticleSystem, ParticlesLiveForTheirLifetimeInScaledSeconds) {
    Burst b;
    b.particles->Play();
    b.Run(27); // 0.45 s
    EXPECT_EQ(b.particles->Particles().size(), 12u);
    b.Run(6); // 0.55 s
    EXPECT_FALSE(b.particles->IsPlaying());
    EXPECT_TRUE(b.particles->Particles().empty());
}

TEST(ParticleSystem, TimeScaleZeroFreezesTheBurst) {
    Burst b;
    b.particles->Play();
    b.Run(6);
    std::vector<Particle> before = b.particles->Particles();
    b.world.SetTimeScale(0);
    // Two seconds of frames, four times the lifetime, must neither move nor age a particle. After
    // the scale returns, 6 + 30 frames make 0.6 s, past the end.
    b.Run(120);
    ASSERT_EQ(b.particles->Particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(b.particles->Particles()[i].position, before[i].position);
        EXPECT_FLOAT_EQ(b.particles->Particles()[i].age, before[i].age);
    }
    b.world.SetTimeScale(1);
    b.Run(30);
    EXPECT_FALSE(b.particles->IsPlaying());
}

TEST(ParticleSystem, ABurstOnAnInactiveObjectWaitsForIt) {
    Burst b;
    b.particles->Play();
    b.object->SetActive(false);
    b.Run(60);
    EXPECT_EQ(b.particles->Particles().size(), 12u);
    b.object->SetActive(true);
    b.Run(60);
    EXPECT_FALSE(b.particles->IsPlaying());
}

TEST(ParticleSystem, PlayAddsABurstAndStopClearsThem) {
    Burst b;
    b.particles->Play();
    b.Run(6);
    b.particles->Play();
    EXPECT_EQ(b.particles->Particles().size(), 24u);
    // The first burst dies first; the second lives on for its own lifetime.
    b.Run(25);
    // The first burst has now run 6 + 25 = 31 frames, about 0.52 s, and the second only 25, about
    // 0.42 s.
    EXPECT_EQ(b.particles->Particles().size(), 12u);
    b.particles->Stop();
    EXPECT_FALSE(b.particles->IsPlaying());
}

TEST(ParticleSystem, PlayOnAwakeBurstsAtCreation) {
    Burst b(1, true);
    EXPECT_EQ(b.particles->Particles().size(), 12u);
}

TEST(ParticleSystem, TheSameSeedGivesTheSameBurst) {
    Burst a(7), b(7), c(8);
    for (Burst* x : {&a, &b, &c})
        x->particles->Play();
    EXPECT_EQ(a.particles->Particles()[3].velocity, b.particles->Particles()[3].velocity);
    EXPECT_NE(a.particles->Particles()[3].velocity, c.particles->Particles()[3].velocity);
}

TEST(ParticleSystem, ADestroyedSystemLeavesTheStep) {
    Burst b;
    b.particles->Play();
    // The object is gone after the next step, so b.particles is not touched again.
    b.world.Destroy(*b.object);
    b.Run(1);
    auto& next = b.world.CreateObject("Next").AddComponent<ParticleSystem>();
    next.Play();
    b.Run(1);
    EXPECT_TRUE(next.IsPlaying());
}

} // namespace

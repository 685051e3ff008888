/*
 * Simulates bursts of particles: Play appends a burst, Advance ages, moves and drops its
 * particles, and ParticleSystems steps the registered systems that are active and enabled. A
 * system joins that list in Awake and leaves it in OnDestroy, because the list holds raw pointers.
 * Whether a system counts as playing follows from its vector being non-empty.
 */
#include "engine/animation/ParticleSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

void ParticleSystem::Describe(FieldWriter& w) const {
    w.Field("playing", IsPlaying());
    w.Field("count", static_cast<int>(particles.size()));
}

void ParticleSystem::Awake() {
    // Room for two overlapping bursts, so a replay while one still runs does not allocate.
    particles.reserve(static_cast<size_t>(std::max(0, burstCount)) * 2);
    GetWorld().Particles().Register(*this);
    if (playOnAwake)
        Play();
}

void ParticleSystem::OnDestroy() {
    GetWorld().Particles().Unregister(*this);
}

void ParticleSystem::Play() {
    Random& random = GetWorld().random;
    for (int i = 0; i < burstCount; ++i) {
        float angle = random.Range(0.0f, 360.0f);
        float speed = random.Range(minSpeed, maxSpeed);
        Particle p;
        p.velocity = Vec2{std::cos(angle * DegToRad), std::sin(angle * DegToRad)} * speed;
        p.lifetime = lifetime;
        p.size = startSize;
        p.rotation = angle;
        particles.push_back(p);
    }
}

void ParticleSystem::Stop() {
    particles.clear();
}

void ParticleSystem::Advance(float dt) {
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still advanced
            // this step. Order in the vector is not kept.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        // Velocity changes before position: at gravity -400 and dt 0.1, an upward speed of 100
        // becomes 60 and the particle rises 6.
        p.velocity.y += gravity * dt;
        p.position = p.position + p.velocity * dt;
        ++i;
    }
}

ParticleSystems::ParticleSystems(World&) {
    systems.reserve(256);
}

void ParticleSystems::Step(float dt) {
    for (ParticleSystem* s : systems)
        if (s->IsActiveAndEnabled())
            s->Advance(dt);
}

void ParticleSystems::Register(ParticleSystem& system) {
    // A system listed twice would advance twice per step.
    if (std::find(systems.begin(), systems.end(), &system) == systems.end())
        systems.push_back(&system);
}

void ParticleSystems::Unregister(ParticleSystem& system) {
    std::erase(systems, &system);
}

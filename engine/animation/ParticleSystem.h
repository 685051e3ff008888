#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Math.h"

#include <vector>

class World;

struct Particle {
    Vec2 position; // in the particle system object's local frame
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;
};

// A burst of particles simulated in scaled time, for the renderer.
class ParticleSystem : public ComponentType<ParticleSystem> {
public:
    const char* TypeName() const override { return "ParticleSystem"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void OnDestroy() override;

    Sprite sprite;
    Color startColor = Color::White();
    int burstCount = 16;
    float lifetime = 0.6f;
    float minSpeed = 100, maxSpeed = 300; // local units per second
    float startSize = 24;                 // local units
    float gravity = -400;                 // local units per second squared
    bool playOnAwake = false;

    // Emits a new burst from the object's position (also while one still runs).
    void Play();
    // Stops emitting and clears the live particles.
    void Stop();
    bool IsPlaying() const { return !particles.empty(); }
    const std::vector<Particle>& Particles() const { return particles; }

    void Advance(float dt);

private:
    std::vector<Particle> particles;
};

// Advances every particle system in frame phase 7.
class ParticleSystems {
public:
    explicit ParticleSystems(World& world);
    void Step(float dt);
    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);

private:
    std::vector<ParticleSystem*> systems;
};

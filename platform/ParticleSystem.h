#pragma once

class World;

class ParticleSystems {
public:
    explicit ParticleSystems(World& world);
    // Frame phase 7: live particles move in scaled time.
    void Step(float dt);

private:
    World& world;
};

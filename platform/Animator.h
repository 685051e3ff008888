#pragma once

class World;

class AnimationSystem {
public:
    explicit AnimationSystem(World& world);
    // Frame phase 7: every enabled animator advances.
    void Step(float dt);

private:
    World& world;
};

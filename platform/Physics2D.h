#pragma once

class World;

class Physics2D {
public:
    explicit Physics2D(World& world);
    ~Physics2D();
    // Frame phase 3: colliders follow their objects; trigger-enter callbacks are delivered.
    void Step();

private:
    World& world;
};

#pragma once

class World;

class EventSystem {
public:
    explicit EventSystem(World& world);
    // Frame phase 2: button selection and clicks from this frame's touches.
    void Step();

private:
    World& world;
};

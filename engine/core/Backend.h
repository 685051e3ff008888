#pragma once

class World;

// What runs the world: the headless script runner or the desktop window. It feeds platform
// events at the start of each frame and draws between the after-frame callbacks and the end
// of the frame.
class Backend {
public:
    virtual ~Backend() = default;
    // Frame phase 1: touches, back key, pause, resume and quit into the world's input.
    virtual void PollEvents(World& world) = 0;
    // Frame phase 8.
    virtual void Render(World&) {}
};

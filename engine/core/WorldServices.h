#pragma once

class Physics2D;
class EventSystem;
class AnimationSystem;
class ParticleSystems;
class Audio;
class MobileAds;

// The services above the core, as a world holds them. The engine (engine/main) makes them for a
// world whose config asks for them, and the frame calls them at their phases; a world made
// without them, the core on its own, runs objects, components, routines and scenes.
class WorldServices {
public:
    virtual ~WorldServices() = default;

    // Phase 1, after the platform's events: the ads SDK's events are delivered.
    virtual void StepAds() = 0;
    // Whether a shown full-screen ad covers the app, which then runs only phase 1 and the render.
    virtual bool CoversApp() const = 0;
    // Phase 2: button presses and clicks, and which touches began over UI.
    virtual void StepUi() = 0;
    // Phase 3: colliders follow their objects, trigger callbacks after the step.
    virtual void StepPhysics() = 0;
    // Phase 7, before the after-frame callbacks: animators, then particles.
    virtual void StepAnimation(float deltaTime) = 0;
    // Phase 9, after the routines that wait for the end of the frame.
    virtual void EndOfFrame() = 0;

    // Set by the engine as it makes each; they live as long as this.
    Physics2D* physics = nullptr;
    EventSystem* ui = nullptr;
    AnimationSystem* animation = nullptr;
    ParticleSystems* particles = nullptr;
    Audio* audio = nullptr;
    MobileAds* ads = nullptr;
};

/*
 * Connects the engine's subsystems to a world through a factory stored in the config. Calling that
 * factory makes one object that owns physics, UI, animation, particles, audio and ads, and the
 * overridden methods only forward to those members. Code that holds a WorldServices can therefore
 * drive them without knowing this class.
 */
#include "engine/main/Engine.h"

#include "engine/ads/MobileAds.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"

#include <memory>

namespace {

// The engine's services of one world, made in the order they depend on each other and gone in
// the reverse one.
class EngineServices final : public WorldServices {
public:
    explicit EngineServices(World& world)
        : physicsService(world), uiService(world), animationService(world), particleService(world),
          audioService(world), adsService(world, world.Config().adMode, world.Config().adLatency) {
        // The inherited pointers lead to members of this same object, so they are valid only while
        // it lives.
        physics = &physicsService;
        ui = &uiService;
        animation = &animationService;
        particles = &particleService;
        audio = &audioService;
        ads = &adsService;
        world.SetTrackedTypes({&ComponentTypeOf<Canvas>::info, &ComponentTypeOf<Text>::info,
                               &ComponentTypeOf<Collider2D>::info});
    }

    void StepAds() override { adsService.Step(); }
    bool CoversApp() const override { return adsService.CoversApp(); }
    void StepUi() override { uiService.Step(); }
    void StepPhysics() override { physicsService.Step(); }
    void StepAnimation(float deltaTime) override {
        animationService.Step(deltaTime);
        particleService.Step(deltaTime);
    }
    void EndOfFrame() override { uiService.EndOfFrame(); }

private:
    // C++ constructs members in the order declared here, whatever the initialiser list says, and
    // destroys them in reverse. Moving a declaration changes which services exist while another is
    // being made.
    Physics2D physicsService;
    EventSystem uiService;
    AnimationSystem animationService;
    ParticleSystems particleService;
    Audio audioService;
    MobileAds adsService;
};

std::unique_ptr<WorldServices> MakeEngineServices(World& world) {
    return std::make_unique<EngineServices>(world);
}

} // namespace

WorldConfig EngineConfig() {
    WorldConfig config;
    config.makeServices = MakeEngineServices;
    return config;
}

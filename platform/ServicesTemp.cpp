/*
 * Defines the constructors of the physics, event, animation, particle, audio and asset services.
 * Assets takes over its root path; the others bind to their World, and their Step bodies are
 * empty.
 */
#include "platform/Animator.h"
#include "platform/Assets.h"
#include "platform/AudioSource.h"
#include "platform/EventSystem.h"
#include "platform/ParticleSystem.h"
#include "platform/Physics2D.h"
Physics2D::Physics2D(World& w) : world(w) {}
Physics2D::~Physics2D() = default;
void Physics2D::Step() {}
EventSystem::EventSystem(World& w) : world(w) {}
void EventSystem::Step() {}
AnimationSystem::AnimationSystem(World& w) : world(w) {}
void AnimationSystem::Step(float) {}
ParticleSystems::ParticleSystems(World& w) : world(w) {}
void ParticleSystems::Step(float) {}
Audio::Audio(World& w) : world(w) {}
Assets::Assets(std::filesystem::path r) : root(std::move(r)) {}

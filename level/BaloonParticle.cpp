/*
 * Plays a balloon's effects as timed routines: a particle burst, or a label for time or points.
 * Each Play method starts a routine that sets active, shows its effect, waits, and ends in Done,
 * which clears active and raises a counter shared through the World. Awake raises that counter
 * too, and nothing here lowers it, so it is a running total and not the number free now.
 */
#include "level/BaloonParticle.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <string>

namespace {
constexpr float particleSeconds = 1.4f;
constexpr float labelSeconds = 0.35f;
} // namespace

void BaloonParticle::Describe(FieldWriter& w) const {
    w.Field("active", active);
}

BaloonParticle::Shared& BaloonParticle::In(World& world) {
    return world.Slot<Shared>();
}

void BaloonParticle::Awake() {
    ++In(GetWorld()).freed;
}

void BaloonParticle::PlayBaloonParticle() {
    StartRoutine("BaloonParticleCoroutine", BaloonParticleCoroutine());
}

void BaloonParticle::PlayAddTimeAnimation() {
    StartRoutine("AddTimeCoroutine", AddTimeCoroutine());
}

void BaloonParticle::PlayLoseTimeAnimation() {
    StartRoutine("LoseTimeCoroutine", LoseTimeCoroutine());
}

void BaloonParticle::PlayAddPointAnimation(int points) {
    StartRoutine("AddPointCoroutine", AddPointCoroutine(points));
}

// The text sits on the first child of the first child; if either or its Text is absent, nothing
// changes.
void BaloonParticle::ShowLabelText(std::string text) {
    SceneObject* label = Object().GetChild(0);
    SceneObject* textObject = label ? label->GetChild(0) : nullptr;
    if (Text* shown = textObject ? textObject->GetComponent<Text>() : nullptr)
        shown->text = std::move(text);
}

void BaloonParticle::Done() {
    active = false;
    ++In(GetWorld()).freed;
}

void BaloonParticle::PlayLabel() {
    SceneObject* label = Object().GetChild(0);
    if (Animator* animator = label ? label->GetComponent<Animator>() : nullptr)
        animator->Play("TextAnimationActive", 0, 0);
}

Routine BaloonParticle::BaloonParticleCoroutine() {
    active = true;
    // The reference is kept across the wait and tested again before Stop.
    Ref<ParticleSystem> particles = Object().GetComponent<ParticleSystem>();
    if (particles)
        particles->Play();
    co_await WaitForSeconds(particleSeconds);
    if (particles)
        particles->Stop();
    Done();
}

Routine BaloonParticle::AddTimeCoroutine() {
    active = true;
    PlayLabel();
    co_await WaitForSeconds(labelSeconds);
    Done();
}

Routine BaloonParticle::LoseTimeCoroutine() {
    active = true;
    PlayLabel();
    co_await WaitForSeconds(labelSeconds);
    Done();
}

Routine BaloonParticle::AddPointCoroutine(int points) {
    active = true;
    // Set before the label plays, so the animation shows this call's points: 5 reads "+5".
    ShowLabelText("+" + std::to_string(points));
    PlayLabel();
    co_await WaitForSeconds(labelSeconds);
    Done();
}
